#pragma once

// The 32-bit xorshift (13, 17, 5) and its jump ahead: the step is linear over GF(2), so a
// run of k steps is one 32 x 32 bit matrix, and any count is a product of the matrices of
// its binary digits. A node that rests advances its generator by the draws it skipped in
// a few hundred operations instead of one dependent step per draw.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelk::dsp
{
constexpr uint32_t xorshift32(uint32_t u) noexcept
{
    u ^= u << 13;
    u ^= u >> 17;
    u ^= u << 5;
    return u;
}

namespace detail
{
// A matrix as its columns: column i is the image of bit i.
using BitMatrix = std::array<uint32_t, 32>;

constexpr uint32_t times(const BitMatrix& m, uint32_t u) noexcept
{
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i)
        r ^= ((u >> i) & 1u) != 0 ? m[static_cast<std::size_t>(i)] : 0u;
    return r;
}

// Entry k steps the generator 2^k times.
constexpr std::array<BitMatrix, 32> makeJumpTable() noexcept
{
    std::array<BitMatrix, 32> table {};
    for (int i = 0; i < 32; ++i)
        table[0][static_cast<std::size_t>(i)] = xorshift32(1u << i);
    for (std::size_t k = 1; k < table.size(); ++k)
        for (std::size_t i = 0; i < 32; ++i)
            table[k][i] = times(table[k - 1], table[k - 1][i]);
    return table;
}

inline constexpr std::array<BitMatrix, 32> jumpTable = makeJumpTable();
} // namespace detail

// The state `count` steps on: what `count` calls of xorshift32 would leave.
constexpr uint32_t xorshift32Jump(uint32_t u, uint32_t count) noexcept
{
    for (std::size_t k = 0; count != 0; ++k, count >>= 1)
        if ((count & 1u) != 0)
            u = detail::times(detail::jumpTable[k], u);
    return u;
}
} // namespace zelk::dsp
