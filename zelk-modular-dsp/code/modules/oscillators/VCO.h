#pragma once

// What the two oscillator nodes share: the five waveforms with their edge correction, the
// pitch drift, the frequency cache, the key reset and the per-frame loop. VCO4Node runs one
// oscillator per lane; VCODualNode runs two per voice (lanes 0/1 and 2/3).
//
// Frequency in Hz is 8.175799 * 2^(pitch + offsets), pitches in octaves, so a total of 0
// is MIDI note 0. The phase runs from 0 to 1 per cycle at the internal rate.

#include "modules/GateRouting.h"
#include "graph/Node.h"
#include "graph/PhaseTracking.h"
#include "dsp/Vec4Math.h"

#include "dsp/SharedLaneRandom.h"

namespace zelk
{
// Kept for the patch's constructor calls; no value changes the sound.
enum class VCONodeVariation : int
{
    standard = 0,
};

namespace VCO
{
enum Waveform : int
{
    none = 0, // a wave number outside 1..5: nothing is written
    sine = 1,
    triangle = 2,
    sharktooth = 3,
    sawtooth = 4,
    square = 5,
};

// Wave number of a control value: truncated toward zero, none outside 1..5.
inline int waveformOf(float control) noexcept
{
    return (control >= 1.0f && control < 6.0f) ? static_cast<int>(control) : none;
}

// The polyBLEP residual of a distance u measured in phase steps: u + u^2/2 + 1/2 before an
// edge, u - u^2/2 - 1/2 after it, 0 at u = 0. Beyond one step on either side it is 0.
inline Vec4 blepResidual(Vec4 u) noexcept
{
    u = vec4::clamp(u, Vec4(-1.0f), Vec4(1.0f));
    const Vec4 half = u * u * 0.5f;
    const Vec4 g = vec4::select(vec4::lessEqual(u, Vec4(0.0f)), u + half + 0.5f, u - half - 0.5f);
    return vec4::bitAndNot(vec4::equal(u, Vec4(0.0f)), g);
}

// Band-limited pulse of duty cycle w: 2 while p < w, else 0, both edges corrected.
// p is the read phase (0..1), dt the phase step and r its reciprocal.
inline Vec4 _sqr(Vec4 p, Vec4 dt, Vec4 r, Vec4 w) noexcept
{
    const Vec4 one(1.0f);
    const Vec4 e = vec4::clamp(w, Vec4(0.0f), one);
    const Vec4 low = vec4::greaterEqual(p, e);
    // The rising edge sits at the wrap, the falling edge at e; the rising one wins where
    // both are within a step.
    const Vec4 nearRise = vec4::select(low, vec4::greaterThan(p, one - dt), vec4::lessThan(p, dt));
    const Vec4 riseDistance = vec4::select(low, p - one, p);
    const Vec4 nearFall = vec4::bitAndNot(
        nearRise, vec4::select(low, vec4::lessThan(p, e + dt), vec4::greaterThan(p, e - dt)));
    const Vec4 rise = vec4::bitAnd(nearRise, blepResidual(riseDistance * r));
    const Vec4 fall = vec4::bitAnd(nearFall, -blepResidual((p - e) * r));
    return vec4::bitAndNot(low, Vec4(2.0f)) + (rise + fall) * 2.0f;
}

namespace detail
{
// Widths away from 0.5 squeeze waves 1..4 into the first 1 / (1 + c) of the cycle,
// c = 6 |2w - 1|, and silence the rest.
struct Compression
{
    Vec4 scaled; // p (1 + c): runs 0..1 over the squeezed part
    Vec4 active; // mask of frames inside the squeezed part
};

inline Compression compression(Vec4 p, Vec4 w) noexcept
{
    // Far beyond any sensible width the squeeze stops growing, so the phase stays finite.
    w = vec4::clamp(w, Vec4(-1000.0f), Vec4(1000.0f));
    const Vec4 stretch = Vec4(1.0f) + vec4::abs(w * 2.0f - Vec4(1.0f)) * 6.0f;
    const Vec4 scaled = p * stretch;
    return { scaled, vec4::lessEqual(scaled, Vec4(1.0f)) };
}

// 1 / dt; a step flushed to zero must not make it infinite.
inline Vec4 stepReciprocal(Vec4 dt) noexcept
{
    return dsp::reciprocal(vec4::max(dt, Vec4(1e-20f)));
}

// One wrap back into 0..1 from above: what is folded is a read phase (never negative),
// scaled and shifted up, so a wrap from below would never be taken.
inline Vec4 fold(Vec4 x) noexcept
{
    const Vec4 one(1.0f);
    return vec4::select(vec4::greaterThan(x, one), x - one, x);
}

// Triangle core T of a (scaled) phase: rises with slope k from the quarter-shifted phase,
// falls back from 0.5.
inline Vec4 triangleCore(Vec4 scaled, float k) noexcept
{
    const Vec4 r = fold(scaled + Vec4(0.25f));
    return vec4::select(vec4::greaterEqual(r, Vec4(0.5f)), Vec4(1.0f) - r, r * k);
}
} // namespace detail

// Value of waveform `wave` at read phase p with phase step dt and width w. `compressed` false
// is the fast form for a width of exactly 0.5, which leaves waves 1..4 whole.
template <int wave, bool compressed = true>
inline Vec4 waveform(Vec4 p, Vec4 dt, Vec4 w) noexcept
{
    if constexpr (wave == square)
    {
        return _sqr(p, dt, detail::stepReciprocal(dt), w) * 0.65f;
    }
    else
    {
        detail::Compression c;
        if constexpr (compressed)
            c = detail::compression(p, w);
        else
            c.scaled = p;
        auto squeeze = [&c](Vec4 v) {
            if constexpr (compressed)
                return vec4::bitAnd(c.active, v);
            else
                return v;
        };

        if constexpr (wave == sawtooth)
        {
            const Vec4 one(1.0f);
            const Vec4 d = vec4::select(vec4::greaterThan(p, one - dt), p - one,
                                        vec4::bitAnd(vec4::lessThan(p, dt), p));
            const Vec4 falling = compressed ? detail::fold(c.scaled) : p;
            return squeeze((blepResidual(d * detail::stepReciprocal(dt)) - falling) * 1.3f + Vec4(0.65f));
        }
        else if constexpr (wave == sharktooth)
        {
            return squeeze(detail::triangleCore(c.scaled, 0.8f) * 5.72f - Vec4(1.43f));
        }
        else
        {
            const Vec4 t = squeeze(detail::triangleCore(c.scaled, 0.99f) * 4.0f - Vec4(1.0f));
            if constexpr (wave == triangle)
                return t * 1.105f;
            // Odd polynomial of sin(2 pi y), fed with the triangle: a sine of the phase.
            const Vec4 x = t * 0.25f;
            const Vec4 f = vec4::abs(x - vec4::floor(x));
            const Vec4 y = vec4::min(Vec4(0.5f) - f, f);
            const Vec4 y2 = y * y;
            Vec4 s = y2 * 39.6528f + Vec4(-76.56467f);
            s = s * y2 + Vec4(81.60163f);
            s = s * y2 + Vec4(-41.341663f);
            s = s * y2 + Vec4(6.283185f);
            return y * s * 0.97499996f;
        }
    }
}
} // namespace VCO

class VCOBase : public Node
{
public:
    // Scales the random pitch drift (a frequency factor of 1 +- 2 * depth at most).
    float driftDepth = 0.0006f;

    // Left out of a sub-block: the shared generator moves by the draws computeSteps takes.
    void passOver() noexcept override;

protected:
    // `driftRandom` is the generator the node's class shares among its instances.
    VCOBase(Graph* graph, int basePort, int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode,
            SharedLaneRandom& driftRandom);

    // A slow or fast random source: a new held value whenever its phase passes 1, smoothed.
    struct DriftGenerator
    {
        Vec4 phase;
        float rate = 0.5f;
        Vec4 held;
        Vec4 smoothed;
        float coefficient = 0.9999999f;
    };

    // The module's gate (plus the keyboard's when routed) for this block.
    Vec4 blockGate(Port& gateIn) noexcept;
    // Lanes whose gate rose to exactly 1 with key reset on; remembers the gate.
    Vec4 keyResetLanes(Vec4 gate, Vec4 keyReset) noexcept;
    // Rates and smoothing of both drift generators for this block.
    void prepareDrift() noexcept;
    // Width input, or a block of 0.5 when neither a wire nor a parameter feeds it.
    const Vec4* widthInput(Port& width) noexcept;

    struct Block
    {
        const Vec4* pitch; // octaves, per frame
        Vec4 offset;       // octaves added to every frame
        const Vec4* phase; // phase offsets, per frame
        const Vec4* width;
        Port* out;
        int frames;
        bool pairedDrift; // lanes 2/3 take the drift of lanes 0/1
    };

    // The frame loop for one waveform; `sync` shapes the accumulator after each read phase.
    // `phased` false: the phase offsets are all +0, so they need not be added.
    template <int wave, bool compressed, bool phased, typename Sync>
    void renderFrames(const Block& block, Sync& sync) noexcept;

    template <int wave, bool compressed, typename Sync>
    void renderFrames(const Block& block, Sync& sync, bool phased) noexcept
    {
        phased ? renderFrames<wave, compressed, true>(block, sync) : renderFrames<wave, compressed, false>(block, sync);
    }

    template <typename Sync>
    void render(int wave, const Block& block, Sync& sync) noexcept;

    // What the frame loop carries from frame to frame and block to block. The loop works on
    // a local copy so that its stores to the output cannot force it back to memory.
    struct FrameState
    {
        Vec4 accumulator;  // phase, 0 <= value < 1
        Vec4 previousSync; // last sync sample (VCO4Node) or last accumulator (VCODualNode)
        bool cacheValid = false;
        Vec4 cachedSemitones;
        Vec4 cachedHz;
        DriftGenerator slowDrift;
        DriftGenerator fastDrift;
    };

    FrameState state;
    Vec4 previousGate;
    GateRouting routing;
    bool phaseTracking;
    SharedLaneRandom& random;

private:
    static Vec4 frequency(FrameState& s, Vec4 octaves) noexcept
    {
        const Vec4 semitones = octaves * 12.0f;
        const Vec4 close = vec4::lessEqual(vec4::abs(semitones - s.cachedSemitones), Vec4(0.00001f));
        if (!s.cacheValid || !vec4::allTrue(close))
        {
            s.cachedSemitones = semitones;
            s.cachedHz = dsp::exp2(octaves) * 8.175799f;
            s.cacheValid = true;
        }
        return s.cachedHz;
    }

    // The phase steps of a block: pitch, frequency cache and drift, in a loop of their own
    // so that neither this nor the waveform loop runs out of registers.
    void computeSteps(const Block& block, FrameState& s) noexcept;

    Vec4 slowStep;
    Vec4 fastStep;
    Vec4 steps[DspGlobals::maxBlockFrames];
};

// ---- Frame loop

template <int wave, bool compressed, bool phased, typename Sync>
void VCOBase::renderFrames(const Block& block, Sync& sync) noexcept
{
    const Vec4 one(1.0f);
    const Vec4 zero(0.0f);
    Vec4* out = block.out->main;
    Vec4* phaseOut = phaseTracking ? block.out->phase : nullptr;
    FrameState s = state;
    computeSteps(block, s);
    const int n = block.frames < DspGlobals::maxBlockFrames ? block.frames : DspGlobals::maxBlockFrames;
    Vec4 accumulator = s.accumulator;
    Vec4 previousSync = s.previousSync;

    for (int i = 0; i < n; ++i)
    {
        const Vec4 dt = steps[i];
        accumulator += dt;
        accumulator -= vec4::bitAnd(vec4::greaterEqual(accumulator, one), one);

        Vec4 p = accumulator;
        if constexpr (phased)
            p = vec4::clamp(block.phase[i], zero, one) + accumulator;
        p -= vec4::bitAnd(vec4::greaterEqual(p, one), one);

        sync(i, dt, accumulator, previousSync);

        if constexpr (wave != VCO::none)
            out[i] = VCO::waveform<wave, compressed>(p, dt, block.width[i]);
        if (phaseOut != nullptr)
            phaseOut[i] = p;
    }
    s.accumulator = accumulator;
    s.previousSync = previousSync;
    state = s;
}

template <typename Sync>
void VCOBase::render(int wave, const Block& block, Sync& sync) noexcept
{
    // A width of exactly 0.5 everywhere (always so when unconnected) compresses nothing.
    bool whole = true;
    for (int i = 0; i < block.frames && whole; ++i)
        whole = vec4::allTrue(vec4::equal(block.width[i], Vec4(0.5f)));

    // Adding a phase of +0 gives the accumulator back bit for bit, unless it is -0 (a sync to
    // a phase of -0 can leave it there).
    __m128i bits = _mm_setzero_si128();
    for (int i = 0; i < block.frames; ++i)
        bits = _mm_or_si128(bits, _mm_castps_si128(block.phase[i].v));
    const bool phased = _mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) != 0xFFFF
                        || vec4::movemask(state.accumulator) != 0;

    switch (wave)
    {
        case VCO::sine:
            whole ? renderFrames<VCO::sine, false>(block, sync, phased) : renderFrames<VCO::sine, true>(block, sync, phased);
            break;
        case VCO::triangle:
            whole ? renderFrames<VCO::triangle, false>(block, sync, phased)
                  : renderFrames<VCO::triangle, true>(block, sync, phased);
            break;
        case VCO::sharktooth:
            whole ? renderFrames<VCO::sharktooth, false>(block, sync, phased)
                  : renderFrames<VCO::sharktooth, true>(block, sync, phased);
            break;
        case VCO::sawtooth:
            whole ? renderFrames<VCO::sawtooth, false>(block, sync, phased)
                  : renderFrames<VCO::sawtooth, true>(block, sync, phased);
            break;
        case VCO::square: renderFrames<VCO::square, true>(block, sync, phased); break;
        default: renderFrames<VCO::none, true>(block, sync, phased); break;
    }
}

// No sync: the accumulator runs freely.
struct NoSync
{
    void operator()(int, Vec4, Vec4&, Vec4&) noexcept {}
};
} // namespace zelk
