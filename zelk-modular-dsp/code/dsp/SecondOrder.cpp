/*
 * Turns filter parameters into biquad coefficients. Set is the entry point: it applies a pending
 * reset or type change, glides frequency and gain one step, then calls the coefficient function
 * stored in the handler and checks its result. Those functions read only the current values, not
 * the targets, so the glide has to run first. Nothing here touches w1 or w2, so the section's
 * signal state carries on through type changes and resets.
 */
#include "dsp/SecondOrder.h"

#include <cmath>

namespace NRDX::DSP::Filter
{
namespace
{
constexpr float pi = 3.14159265f;
constexpr float glideEpsilon = 1.1920929e-7f; // 2^-23

// Square root that gives 0 for arguments below the smallest normal float (negatives too),
// so a degenerate design yields a zero term rather than NaN.
inline float rootOf(float x) noexcept
{
    return x < 1.1754944e-38f ? 0.0f : std::sqrt(x);
}

inline float magnitude(float x) noexcept
{
    return x < 0.0f ? -x : x;
}

// One glide step of a smoothed value: restarts with N steps when the target moved by more
// than 2^-23, snaps to the target when the countdown ends.
template <typename T>
void glide(T target, T& current, uint8_t& moving, int64_t& countdown, T& lastTarget, int64_t steps, T c, T complement)
{
    // A target written without raising its flag does not start a glide.
    if (moving == 0)
        return;
    // The restart keeps current where it is, so a target that moves during a glide bends the path
    // instead of jumping. A target already reached gets a countdown of 1 and snaps in this same
    // call.
    if (countdown == 0 || magnitude(target - lastTarget) > glideEpsilon)
    {
        countdown = magnitude(target - current) >= glideEpsilon ? steps : 1;
        lastTarget = target;
    }
    // Approach by a fixed ratio never quite arrives. After N steps about e^(-2 pi), or 0.2 %, of
    // the distance would remain, so the last step lands exactly and clears the flag, which lets
    // Set return early again.
    if (--countdown <= 0)
    {
        countdown = 0;
        current = target;
        moving = 0;
    }
    else
    {
        current = c * current + complement * target;
    }
}

// T sits in a nested type and cannot be deduced, so callers must spell out finite<T>.
template <typename T>
bool finite(const typename SecondOrder<T>::State& s)
{
    return std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2);
}

struct Common
{
    float cs, sn, alpha;
};

// Shared terms of the designs that use the bilinear transform. For 1000 Hz at 44100 Hz and q =
// 0.7071, w is 0.1425, cs 0.9899, sn 0.1420 and alpha 0.1004.
template <typename P>
Common common(const P& p)
{
    const float w = 2.0f * pi * p.frequency / p.sampleRate;
    const float cs = std::cos(w);
    const float sn = std::sin(w);
    return { cs, sn, sn / (2.0f * p.q) };
}
} // namespace

template <typename T>
typename SecondOrder<T>::State::Handler SecondOrder<T>::State::HandlerFor(uint8_t type)
{
    switch (type)
    {
        case 1: return &State::SetHiPass;
        case 2: return &State::SetBandPass;
        case 3: return &State::SetNotch;
        case 4: return &State::SetBell;
        case 5: return &State::SetLoShelf;
        case 6: return &State::SetHiShelf;
        case 7: return &State::SetAllPass;
        case 8: return &State::SetLoPass6dB;
        case 9: return &State::SetHiPass6dB;
        case 10: return &State::SetLoPassMassberg;
        case 11: return &State::SetBypass;
        case 12: return &State::SetMute;
        default: return &State::SetLoPass;
    }
}

template <typename T>
void SecondOrder<T>::State::Set(State& s, Parameters& p)
{
    // A reset installs the targets at the new rate with no glide. Raising typeChanged matters:
    // with all the moving flags cleared, Set would otherwise return before computing coefficients
    // for that rate.
    const bool reset = p.resetRequest != 0;
    if (reset)
    {
        p.sampleRate = p.pendingSampleRate;
        p.resetRequest = 0;
        p.frequency = p.frequencyLastTarget = p.frequencyTarget;
        p.gain = p.gainLastTarget = p.gainTarget;
        p.q = p.qTarget;
        p.outputGain = p.outputGainTarget;
        p.frequencyMoving = p.gainMoving = p.qMoving = p.outputGainMoving = 0;
        p.frequencyCountdown = p.gainCountdown = 0;
        p.typeChanged = 1;
    }
    if (reset || p.smoothingReady == 0)
    {
        // An eighth of a second of calls, if Set runs once per sample: 44100 Hz gives 5513 steps.
        // At least one step is kept because the count divides in the exponent below.
        const int64_t n = std::llround(static_cast<double>(p.sampleRate) * 0.125);
        p.smoothingSteps = n < 1 ? 1 : n;
        p.smoothingCoeff = std::exp(-2.0f * pi / static_cast<T>(p.smoothingSteps));
        p.smoothingComplement = 1 - p.smoothingCoeff;
        p.smoothingReady = 1;
    }

    if (p.typeChanged != 0)
    {
        p.activeType = p.requestedType;
        p.typeChanged = 0;
        p.handler = HandlerFor(p.activeType);
        // If the frequency already sits on its target, the glide below snaps and drops this flag
        // again within the call, so a type change alone costs one recomputation.
        p.frequencyMoving = 1;
    }
    else if (p.frequencyMoving == 0 && p.gainMoving == 0 && p.qMoving == 0 && p.outputGainMoving == 0)
    {
        return;
    }

    glide(p.frequencyTarget, p.frequency, p.frequencyMoving, p.frequencyCountdown, p.frequencyLastTarget,
          p.smoothingSteps, p.smoothingCoeff, p.smoothingComplement);
    glide(p.gainTarget, p.gain, p.gainMoving, p.gainCountdown, p.gainLastTarget, p.smoothingSteps, p.smoothingCoeff,
          p.smoothingComplement);
    // Q and output gain jump rather than glide. They are picked up on every call that gets this
    // far, even when only another value's flag was raised.
    p.q = p.qTarget;
    p.qMoving = 0;
    p.outputGain = p.outputGainTarget;
    p.outputGainMoving = 0;

    if (p.handler == nullptr)
        p.handler = HandlerFor(p.activeType);
    p.handler(s, p);
    // A NaN coefficient would enter w1 and w2 and stay there through the feedback. The handler is
    // left in place, so the next call in which something moves tries the real design again.
    if (!finite<T>(s))
        SetBypass(s, p);
}

// With the 1000 Hz example of common() and g = 1, d is 0.9088, b0 and b2 0.0046, b1 0.0092, a1
// -1.7991 and a2 0.8175. The gain at DC is g.
template <typename T>
void SecondOrder<T>::State::SetLoPass(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float d = 1.0f / (1.0f + c.alpha);
    const float g = p.outputGain;
    s.b0 = s.b2 = g * (1.0f - c.cs) * 0.5f * d;
    s.b1 = g * (1.0f - c.cs) * d;
    s.a1 = -2.0f * c.cs * d;
    s.a2 = (1.0f - c.alpha) * d;
}

// The low-pass with the sign of cs turned in the numerator: b0 + b1 + b2 is zero, so DC is
// blocked, and the gain at Nyquist is g.
template <typename T>
void SecondOrder<T>::State::SetHiPass(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float d = 1.0f / (1.0f + c.alpha);
    const float g = p.outputGain;
    s.b0 = s.b2 = g * (1.0f + c.cs) * 0.5f * d;
    s.b1 = -g * (1.0f + c.cs) * d;
    s.a1 = -2.0f * c.cs * d;
    s.a2 = (1.0f - c.alpha) * d;
}

// Scaling by alpha holds the peak at g whatever q is; q changes only the width.
template <typename T>
void SecondOrder<T>::State::SetBandPass(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float d = 1.0f / (1.0f + c.alpha);
    const float g = p.outputGain;
    s.b0 = g * c.alpha * d;
    s.b1 = 0.0f;
    s.b2 = -g * c.alpha * d;
    s.a1 = -2.0f * c.cs * d;
    s.a2 = (1.0f - c.alpha) * d;
}

template <typename T>
void SecondOrder<T>::State::SetNotch(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float d = 1.0f / (1.0f + c.alpha);
    const float g = p.outputGain;
    s.b0 = s.b2 = g * d;
    s.b1 = -2.0f * g * c.cs * d;
    s.a1 = -2.0f * c.cs * d;
    s.a2 = (1.0f - c.alpha) * d;
}

// The gain at the centre is a x a, hence the root: gain 4 gives a = 2, and alpha x 2 over alpha /
// 2 is 4 again. A gain of 0 makes alpha / a infinite and a2 NaN, which Set replaces with bypass.
template <typename T>
void SecondOrder<T>::State::SetBell(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float a = rootOf(p.gain);
    const float d = 1.0f / (1.0f + c.alpha / a);
    const float g = p.outputGain;
    s.b0 = g * (1.0f + c.alpha * a) * d;
    s.b1 = -2.0f * g * c.cs * d;
    s.b2 = g * (1.0f - c.alpha * a) * d;
    s.a1 = -2.0f * c.cs * d;
    s.a2 = (1.0f - c.alpha / a) * d;
}

// DC gets g x gain, while Nyquist stays at g.
template <typename T>
void SecondOrder<T>::State::SetLoShelf(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float a = rootOf(p.gain);
    const float slope = 2.0f * rootOf(a) * c.alpha;
    const float g = p.outputGain;
    const float inv = 1.0f / ((a + 1.0f) + (a - 1.0f) * c.cs + slope);
    s.b0 = g * a * ((a + 1.0f) - (a - 1.0f) * c.cs + slope) * inv;
    s.b1 = 2.0f * g * a * ((a - 1.0f) - (a + 1.0f) * c.cs) * inv;
    s.b2 = g * a * ((a + 1.0f) - (a - 1.0f) * c.cs - slope) * inv;
    s.a1 = -2.0f * ((a - 1.0f) + (a + 1.0f) * c.cs) * inv;
    s.a2 = ((a + 1.0f) + (a - 1.0f) * c.cs - slope) * inv;
}

// The low shelf mirrored by flipping the sign of cs: Nyquist gets g x gain, while DC stays at g.
template <typename T>
void SecondOrder<T>::State::SetHiShelf(State& s, const Parameters& p)
{
    const Common c = common(p);
    const float a = rootOf(p.gain);
    const float slope = 2.0f * rootOf(a) * c.alpha;
    const float g = p.outputGain;
    const float inv = 1.0f / ((a + 1.0f) - (a - 1.0f) * c.cs + slope);
    s.b0 = g * a * ((a + 1.0f) + (a - 1.0f) * c.cs + slope) * inv;
    s.b1 = -2.0f * g * a * ((a - 1.0f) + (a + 1.0f) * c.cs) * inv;
    s.b2 = g * a * ((a + 1.0f) + (a - 1.0f) * c.cs - slope) * inv;
    s.a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * c.cs) * inv;
    s.a2 = ((a + 1.0f) - (a - 1.0f) * c.cs - slope) * inv;
}

template <typename T>
void SecondOrder<T>::State::SetAllPass(State& s, const Parameters& p)
{
    const float w = 2.0f * pi * p.frequency / p.sampleRate;
    const float cs = std::cos(w);
    const float t = std::tan(w * p.q * 0.5f); // Q acts as a bandwidth factor here
    const float k = (1.0f - t) / (1.0f + t);
    const float g = p.outputGain;
    // The numerator is the denominator reversed, which makes the magnitude g at every frequency;
    // at the set frequency the phase is inverted. a1 must be written before b1 reads it.
    s.a1 = -(1.0f + k) * cs;
    s.a2 = k;
    s.b0 = g * k;
    s.b1 = g * s.a1;
    s.b2 = g;
}

template <typename T>
void SecondOrder<T>::State::SetLoPass6dB(State& s, const Parameters& p)
{
    const float x = pi * p.frequency / p.sampleRate;
    // Equals (tan x - 1) / (tan x + 1), but the sines stay finite at Nyquist, where tan does not.
    // At a quarter of the sample rate k is 0 and the filter averages two samples.
    const float k = std::sin(x - pi * 0.25f) / std::sin(x + pi * 0.25f);
    const float g = p.outputGain;
    s.a1 = k;
    s.a2 = 0.0f;
    s.b0 = s.b1 = g * (0.5f + 0.5f * k);
    s.b2 = 0.0f;
}

template <typename T>
void SecondOrder<T>::State::SetHiPass6dB(State& s, const Parameters& p)
{
    const float x = pi * p.frequency / p.sampleRate;
    const float k = std::sin(x - pi * 0.25f) / std::sin(x + pi * 0.25f);
    const float g = p.outputGain;
    s.a1 = k;
    s.a2 = 0.0f;
    // Shares k with the 6 dB low-pass, so the two outputs add up to the input times g.
    s.b0 = g * (0.5f - 0.5f * k);
    s.b1 = -s.b0;
    s.b2 = 0.0f;
}

// Low-pass matched to the analog prototype's magnitude at the Nyquist frequency
// (Massberg's design).
template <typename T>
void SecondOrder<T>::State::SetLoPassMassberg(State& s, const Parameters& p)
{
    const float theta = 2.0f * pi * p.frequency / p.sampleRate;
    const float q = p.q;
    const float q2 = q * q;
    const float q4 = q2 * q2;

    // Real and imaginary parts of the analog denominator at Nyquist; g1 is the magnitude there.
    const float nr = 1.0f - (pi / theta) * (pi / theta);
    const float ni = pi / (q * theta);
    const float g1 = 1.0f / rootOf(nr * nr + ni * ni);

    float os;
    // Up to this q the response has no resonant peak. Above it, gr2 is the squared peak height
    // (4/3 for q = 1) and orr the warped peak frequency.
    if (q <= 0.70710677f)
    {
        const float t1 = (1.0f - 4.0f * q2) / (4.0f * q4) + 1.0f / g1;
        const float t2 = 1.0f - 1.0f / (2.0f * q2) + rootOf(t1);
        const float om = std::tan(theta * 0.5f * rootOf(t2));
        const float limit = theta * 0.5f * rootOf(rootOf(1.0f - g1 * g1));
        os = om < limit ? om : limit;
    }
    else
    {
        const float orr = std::tan(theta * 0.5f * rootOf(1.0f - 1.0f / (2.0f * q2)));
        const float gr2 = 4.0f * q4 / (4.0f * q2 - 1.0f);
        os = orr * rootOf(rootOf((gr2 - g1 * g1) / (gr2 - 1.0f)));
    }

    const float wp = 2.0f * std::atan(os);
    const float sg1 = rootOf(g1);
    const float wz = 2.0f * std::atan(os / sg1);
    // Returns the squared magnitude, unlike g1, which is already rooted.
    const auto prototype = [&](float w) {
        const float r = 1.0f - (w / theta) * (w / theta);
        const float i = w / (q * theta);
        return 1.0f / (r * r + i * i);
    };
    const float gp2 = prototype(wp);
    const float gz2 = prototype(wz);
    const float dg = (g1 - 1.0f) * (g1 - 1.0f);
    // If the term under the root is not positive, qp becomes 0 and os / qp spoils a2, so Set falls
    // back to bypass.
    const float qp = rootOf(g1 * (gp2 - gz2) / ((g1 + gz2) * dg));
    const float qz = rootOf(g1 * g1 * (gp2 - gz2) / (gz2 * (g1 + gp2) * dg));

    const float os2 = os * os;
    const float inv = 1.0f / (os2 + os / qp + 1.0f);
    const float g = p.outputGain;
    // Whatever qp and qz are, these sums give a gain of g at DC and g x g1 at Nyquist.
    s.b0 = g * (os2 + sg1 * os / qz + g1) * inv;
    s.b1 = 2.0f * g * (os2 - g1) * inv;
    s.b2 = g * (os2 - sg1 * os / qz + g1) * inv;
    s.a1 = (2.0f * os2 - 2.0f) * inv;
    s.a2 = (os2 - os / qp + 1.0f) * inv;
}

// Output gain is not applied here, so the fallback in Set passes the input at unity.
template <typename T>
void SecondOrder<T>::State::SetBypass(State& s, const Parameters&)
{
    s.a1 = s.a2 = 0.0f;
    s.b0 = 1.0f;
    s.b1 = s.b2 = 0.0f;
}

template <typename T>
void SecondOrder<T>::State::SetMute(State& s, const Parameters&)
{
    s.a1 = s.a2 = s.b0 = s.b1 = s.b2 = 0.0f;
}

// The member definitions live in this file, so another sample type needs its own instantiation
// here.
template struct SecondOrder<float>;
} // namespace NRDX::DSP::Filter
