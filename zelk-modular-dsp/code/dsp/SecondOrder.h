#pragma once

// Normalised second-order (biquad) sections for thirteen response types. The owner writes
// parameter targets and raises their moving flags; Set() glides frequency and gain towards
// their targets, one step per call, and rewrites the coefficients only while something
// moves, so it may be called every sample. The owner runs the section itself (direct form
// II, Process or ProcessLanes).

#include "Platform/Vec4.h"

#include <cstdint>

namespace NRDX::DSP::Filter
{
enum class Type : uint8_t
{
    loPass = 0, // also every value above 12
    hiPass = 1,
    bandPass = 2,
    notch = 3,
    bell = 4,
    loShelf = 5,
    hiShelf = 6,
    allPass = 7,
    loPass6dB = 8,
    hiPass6dB = 9,
    loPassMassberg = 10,
    bypass = 11,
    mute = 12,
};

template <typename T>
struct SecondOrder
{
    struct Parameters;

    // Normalised so that a0 = 1. w1, w2 are the direct-form-II state words.
    struct State
    {
        T w1 = 0;
        T w2 = 0;
        T a1 = 0;
        T a2 = 0;
        T b0 = 1;
        T b1 = 0;
        T b2 = 0;

        // One smoothing step; recomputes the coefficients when anything moves or the type
        // changed. Coefficients that come out non-finite fall back to bypass.
        static void Set(State& s, Parameters& p);

        // Coefficient functions: write a1, a2, b0, b1, b2 from the current values.
        static void SetLoPass(State& s, const Parameters& p);
        static void SetHiPass(State& s, const Parameters& p);
        static void SetBandPass(State& s, const Parameters& p);
        static void SetNotch(State& s, const Parameters& p);
        static void SetBell(State& s, const Parameters& p);
        static void SetLoShelf(State& s, const Parameters& p);
        static void SetHiShelf(State& s, const Parameters& p);
        static void SetAllPass(State& s, const Parameters& p);
        static void SetLoPass6dB(State& s, const Parameters& p);
        static void SetHiPass6dB(State& s, const Parameters& p);
        static void SetLoPassMassberg(State& s, const Parameters& p);
        static void SetBypass(State& s, const Parameters& p);
        static void SetMute(State& s, const Parameters& p);

        // The coefficient function of a type byte (low-pass for values above 12).
        using Handler = void (*)(State&, const Parameters&);
        static Handler HandlerFor(uint8_t type);

        // One sample through the section (direct form II).
        static T Process(State& s, T x)
        {
            const T w = x - s.a1 * s.w1 - s.a2 * s.w2;
            const T y = s.b0 * w + s.b1 * s.w1 + s.b2 * s.w2;
            s.w2 = s.w1;
            s.w1 = w;
            return y;
        }
    };

    struct Parameters
    {
        typename State::Handler handler = nullptr;

        int64_t smoothingReady = 0;
        int64_t smoothingSteps = 0; // N
        T smoothingCoeff = 0;       // c
        T smoothingComplement = 1;  // 1 - c

        T pendingSampleRate = 44100;
        T sampleRate = 44100;
        uint8_t resetRequest = 1; // the first Set installs the targets without gliding

        uint8_t requestedType = 0;
        uint8_t activeType = 0;
        uint8_t typeChanged = 0;

        T frequencyTarget = 1000;
        T frequency = 1000;
        uint8_t frequencyMoving = 0;
        int64_t frequencyCountdown = 0;
        T frequencyLastTarget = 1000;

        T gainTarget = 1; // linear amplitude ratio (bell and shelves)
        T gain = 1;
        uint8_t gainMoving = 0;
        int64_t gainCountdown = 0;
        T gainLastTarget = 1;

        T qTarget = static_cast<T>(0.70710677);
        T q = static_cast<T>(0.70710677);
        uint8_t qMoving = 0;

        T outputGainTarget = 1; // applied to b0, b1, b2
        T outputGain = 1;
        uint8_t outputGainMoving = 0;
    };
};

// Runs one coefficient set over four independent lanes (each lane its own w1, w2 lane).
inline Vec4 ProcessLanes(const SecondOrder<float>::State& c, Vec4& w1, Vec4& w2, Vec4 x) noexcept
{
    const Vec4 w = x - w1 * c.a1 - w2 * c.a2;
    const Vec4 y = w * c.b0 + w1 * c.b1 + w2 * c.b2;
    w2 = w1;
    w1 = w;
    return y;
}

extern template struct SecondOrder<float>;
} // namespace NRDX::DSP::Filter
