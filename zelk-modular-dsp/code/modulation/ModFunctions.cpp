#include "modulation/ModFunctions.h"

#include <cfloat>
#include <cmath>

namespace zelk
{
namespace
{
constexpr float amountUnit = 0.0001f;

inline float signedPow(float x, float e) noexcept
{
    return x >= 0.0f ? std::pow(x, e) : -std::pow(-x, e);
}

// Scale: 10x at +100 %, 0.1x at -100 %.
inline float scaleFactor(int16_t amount) noexcept
{
    return 1.0f + static_cast<float>(amount) * (amount >= 0 ? 0.0009f : 0.00009f);
}

// Exponent from 0.25 (-100 %) to 4 (+100 %).
inline float exponentOf(int16_t amount) noexcept
{
    return 1.0f + static_cast<float>(amount) * (amount >= 0 ? 0.0003f : 0.000075f);
}

void multiply(Vec4* p, int n, float k) noexcept
{
    const Vec4 kk(k);
    for (int f = 0; f < n; ++f)
        p[f] *= kk;
}

void add(Vec4* p, int n, float k) noexcept
{
    const Vec4 kk(k);
    for (int f = 0; f < n; ++f)
        p[f] += kk;
}

// Values strictly inside (-a, a) are pushed out to the nearer edge by sign (0 goes to +a).
void invertedClip(Vec4* p, int n, float a) noexcept
{
    const Vec4 hi(a), lo(-a);
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = p[f];
        const Vec4 inside = vec4::bitAnd(vec4::greaterThan(x, lo), vec4::lessThan(x, hi));
        const Vec4 edge = vec4::select(vec4::lessThan(x, Vec4()), lo, hi);
        p[f] = vec4::select(inside, edge, x);
    }
}

void clip(Vec4* p, int n, float a) noexcept
{
    const Vec4 hi(a), lo(-a);
    for (int f = 0; f < n; ++f)
        p[f] = vec4::clamp(p[f], lo, hi);
}

void exponent(Vec4* p, int n, float e, float gain) noexcept
{
    for (int f = 0; f < n; ++f)
    {
        Vec4 x = p[f];
        for (int lane = 0; lane < 4; ++lane)
        {
            const float v = x[lane];
            x.set(lane, v == 0.0f ? 0.0f : signedPow(v, e) * gain);
        }
        p[f] = x;
    }
}

// One-pole low-pass with coefficient k per frame; the high-pass output is the input minus it.
void onePole(Vec4* p, int n, float k, bool highPass, Vec4& s) noexcept
{
    const Vec4 kk(k);
    Vec4 y = s;
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = p[f];
        y += (x - y) * kk;
        p[f] = highPass ? x - y : y;
    }
    s = y;
}

// Moves toward the input by at most k per frame; holds while within k of it.
void slew(Vec4* p, int n, float k, Vec4& s) noexcept
{
    const Vec4 kk(k);
    Vec4 y = s;
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = p[f];
        const Vec4 down = y - kk;
        const Vec4 t = vec4::select(vec4::greaterEqual(x, down), y, down);
        const Vec4 up = t + kk;
        y = vec4::select(vec4::lessEqual(x, up), t, up);
        p[f] = y;
    }
    s = y;
}

// Falls limited to k per frame, rises at once.
void lowSlew(Vec4* p, int n, float k, Vec4& s) noexcept
{
    const Vec4 kk(k);
    Vec4 y = s;
    for (int f = 0; f < n; ++f)
    {
        y = vec4::max(y - kk, p[f]);
        p[f] = y;
    }
    s = y;
}

// Rises limited to k per frame, falls at once.
void highSlew(Vec4* p, int n, float k, Vec4& s) noexcept
{
    const Vec4 kk(k);
    Vec4 y = s;
    for (int f = 0; f < n; ++f)
    {
        y = vec4::min(y + kk, p[f]);
        p[f] = y;
    }
    s = y;
}

// Takes a sample when the countdown has run out and holds it for 1 / r frames.
void sampleAndHold(Vec4* p, int n, float r, ModFunctionMemory& m) noexcept
{
    for (int f = 0; f < n; ++f)
    {
        if (m.phase > 0.0f)
        {
            m.phase -= r;
            p[f] = m.state;
        }
        else
        {
            m.phase += 1.0f;
            m.state = p[f];
        }
    }
}

// A ball dropped from the level of lane 0 of the input, falling under gravity 9.8 a and
// bouncing back to 0.64 of its height; a louder input relaunches it. a = 0 passes lane 0.
void bounce(Vec4* p, int n, float a, float dt, ModFunctionMemory& m) noexcept
{
    float h = m.state[0];
    float t = m.phase;
    const float halfGravity = 4.9f * a;
    for (int f = 0; f < n; ++f)
    {
        const float x = p[f][0];
        float height = 0.0f;
        bool launch = true;
        if (a > 0.0f)
        {
            if (h != 0.0f)
            {
                height = h - halfGravity * t * t;
                if (height > 0.0f)
                {
                    t += dt;
                }
                else
                {
                    // On the floor: the next arc peaks at 0.64 h, and t restarts at the time
                    // that arc needs to rise to its peak, less one step.
                    h = h * (6.2720008f * a) * 0.10204081f * (1.0f / a);
                    const float rise = h * 0.20408162f / a;
                    t = dt - (rise < FLT_MIN ? 0.0f : std::sqrt(rise));
                    height = 0.0f;
                    launch = false;
                }
            }
            launch = launch && height < std::fabs(x);
        }
        if (launch)
        {
            m.bounceSign = x >= 0.0f ? 1 : 0;
            t = 0.0f;
            h = std::fabs(x);
            height = h;
        }
        p[f] = Vec4(m.bounceSign == 1 ? std::fabs(height) : -std::fabs(height));
    }
    m.state = Vec4(h);
    m.phase = t;
}
} // namespace

void applyModFunction(const ModRecord& settings, bool bipolarRoute, Vec4* p, int n, float dt, ModFunctionMemory& memory) noexcept
{
    const int16_t amount = settings.functionAmount;
    const float f = static_cast<float>(amount) * amountUnit;
    const float a = std::fabs(f);
    const bool bypassed = 1.0f - a == 1.0f;

    switch (static_cast<ModFunction>(settings.function))
    {
        case ModFunction::scale:
            multiply(p, n, scaleFactor(amount));
            break;
        case ModFunction::offset:
            add(p, n, f);
            break;
        case ModFunction::lowClip:
            invertedClip(p, n, a);
            break;
        case ModFunction::highClip:
            clip(p, n, a);
            break;
        case ModFunction::exponent:
            exponent(p, n, exponentOf(amount), 1.0f);
            break;
        case ModFunction::normalisedExponent:
        {
            // Scaled so that the route's peak, its direct amount, maps onto itself.
            const float e = exponentOf(amount);
            const float peak = static_cast<float>(settings.directAmount) * (bipolarRoute ? 0.00005f : amountUnit);
            float gain = 0.0f;
            if (peak != 0.0f)
            {
                const float q = signedPow(peak, e);
                gain = q != 0.0f ? peak / q : 0.0f;
            }
            exponent(p, n, e, gain);
            break;
        }
        case ModFunction::lowPass:
        case ModFunction::highPass:
            if (!bypassed)
                onePole(p, n, (10.0f * (1.0f - a) + 1.0f) * dt, settings.function == static_cast<int16_t>(ModFunction::highPass),
                        memory.state);
            break;
        case ModFunction::slew:
            if (!bypassed)
                slew(p, n, (1.1f - a) * dt, memory.state);
            break;
        case ModFunction::lowSlew:
            if (!bypassed)
                lowSlew(p, n, (1.1f - a) * dt, memory.state);
            break;
        case ModFunction::highSlew:
            if (!bypassed)
                highSlew(p, n, (1.1f - a) * dt, memory.state);
            break;
        case ModFunction::sampleAndHold:
        {
            const float rate = static_cast<float>(amount) * 0.001f;
            if (rate != 0.0f)
                sampleAndHold(p, n, std::fabs(rate) * dt, memory);
            break;
        }
        case ModFunction::bounce:
            bounce(p, n, a, dt, memory);
            break;
        case ModFunction::none:
        default:
            break;
    }
}
} // namespace zelk
