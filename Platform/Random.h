#pragma once

// Random sources. The system source (arc4random) gives seeds; everything that runs on the
// audio thread draws from a per-instance RandomGenerator seeded once, never from a system
// call. Tests make renders reproducible by injecting the seed sequence.

#include <cstdint>
#include <optional>

namespace platform
{
// Cryptographic-quality system random number (arc4random).
uint32_t systemRandom() noexcept;

// A seed for a new random generator: the next value of the injected sequence when one is
// set, otherwise a system random number.
uint32_t randomSeed() noexcept;

// Makes randomSeed() return a reproducible sequence starting from `seed`; nullopt restores
// system seeds.
void setRandomSeedSequence(std::optional<uint32_t> seed) noexcept;

// Small fast generator (xorshift with a splitmix-scrambled seed) for per-instance use.
class RandomGenerator
{
public:
    explicit RandomGenerator(uint32_t seed = randomSeed()) noexcept { reseed(seed); }

    void reseed(uint32_t seed) noexcept
    {
        uint64_t z = static_cast<uint64_t>(seed) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state = z ^ (z >> 31);
        if (state == 0)
            state = 0x2545F4914F6CDD1Dull;
    }

    uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 32);
    }

    // Like the C library's rand(): 0 ... 2^31 - 1.
    int32_t nextRand() noexcept { return static_cast<int32_t>(next() >> 1); }

    // Uniform in [0, 1).
    float nextUnit() noexcept { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

    // Uniform in [-1, 1).
    float nextBipolar() noexcept { return nextUnit() * 2.0f - 1.0f; }

    // Uniform in 0 ... bound - 1 (0 when bound is 0), like arc4random_uniform.
    uint32_t nextBelow(uint32_t bound) noexcept
    {
        return bound == 0 ? 0u : static_cast<uint32_t>((static_cast<uint64_t>(next()) * bound) >> 32);
    }

private:
    uint64_t state = 1;
};
} // namespace platform
