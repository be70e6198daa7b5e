#include "modules/effects/DelayNode.h"

#include "dsp/DspMath.h"
#include "dsp/HeldOutput.h"
#include "dsp/SilenceRest.h"
#include "graph/Graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelk
{
namespace
{
constexpr float lowestNote = 27.48682f;  // 40 Hz
constexpr float highestNote = 95.21310f; // 2 kHz
constexpr float noteSpan = 67.72627f;
constexpr float maxFeedback = 0.95f;

// Clamp that maps NaN to the lower bound.
inline float clampf(float x, float lo, float hi) noexcept
{
    x = x > lo ? x : lo;
    return x < hi ? x : hi;
}

inline float laneSum(Vec4 v) noexcept
{
    return v[0] + v[1] + v[2] + v[3];
}

} // namespace

const float delay::syncValues[syncValueCount] = { 1.0f,       1.3333334f, 1.5f, 2.0f, 2.6666667f, 3.0f,
                                                  4.0f,       5.0f,       5.3333335f, 6.0f, 8.0f };

delay::delay(DspGlobals* globals)
    : dsp(globals),
      wobbleRate(0.14732806f, 0.11200617f, 0.08839683f, 0.12584272f),
      wobbleDepth(Vec4(1200.0f, 912.3f, 720.0f, 1025.0f) * 0.036883168f),
      timeSmoother(globals, 1e-4f, 0.0f),
      feedbackSmoother(globals, 1e-4f, 0.0f),
      mixSmoother(globals, 1e-4f, 0.0f)
{
    sizeLine();
    const float fs = dsp != nullptr ? dsp->fs : 176400.0f;
    highPassCoeff = Vec4(dsp::onePoleCoefficient(40.0f, 3.1415927f / fs));
    lastNote = Vec4(lowestNote);
}

int delay::framesFor(float fs) noexcept
{
    const float frames = fs * maxTime;
    if (!(frames >= 1.0f))
        return 1;
    return frames >= static_cast<float>(capacity) ? capacity : static_cast<int>(frames);
}

void delay::sizeLine()
{
    // Frames beyond the high-water mark of the length are zero.
    if (!line.resize(framesFor(dsp != nullptr ? dsp->fs : 176400.0f), std::max(framesInUse, length)))
        return;
    framesInUse = std::min(framesInUse, line.size);
    length = std::min(length, line.size);
}

void delay::clearLine() noexcept
{
    const int frames = framesInUse > length ? framesInUse : length;
    std::memset(static_cast<void*>(line.get()), 0, sizeof(Vec4) * static_cast<size_t>(frames));
    framesInUse = length;
    lastRead = dcX1 = dcY1 = inputLowPass = feedbackLowPass = Vec4();
}

void delay::process(const Vec4* in, float clocksync, const Vec4* time, const Vec4* len, const Vec4* fed,
                    const Vec4* hpfreq, const Vec4* mix, Vec4* out, bool poly, bool silence) noexcept
{
    if (rest.resting)
        run<true>(in, clocksync, time, len, fed, hpfreq, mix, out, poly, silence);
    else
    {
        restingOut.forget();
        run<false>(in, clocksync, time, len, fed, hpfreq, mix, out, poly, silence);
    }
}

bool delay::tailBelowRest() const noexcept
{
    return dsp::belowRest(lastRead) && dsp::belowRest(dcX1) && dsp::belowRest(dcY1) && dsp::belowRest(inputLowPass)
           && dsp::belowRest(feedbackLowPass) && dsp::peakOf(line.get(), framesInUse) < dsp::restThreshold;
}

void delay::updateRest(bool quietInput) noexcept
{
    rest.update(quietInput, dsp->blockFrames, dsp->fs, [this] { return tailBelowRest(); });
}

template <bool rest>
void delay::run(const Vec4* in, float clocksync, const Vec4* time, const Vec4* len, const Vec4* fed,
                const Vec4* hpfreq, const Vec4* mix, Vec4* out, bool poly, bool silence) noexcept
{
    const int n = dsp->blockFrames;
    const float fs = dsp->fs;
    const float sr = dsp->sampleRate;

    length = lengthFor(fs);
    if (length > framesInUse)
        framesInUse = length;
    // A rate change can leave the write index beyond the new length.
    if (writeIndex >= length || writeIndex < 0)
        writeIndex %= length;
    if (writeIndex < 0)
        writeIndex += length;
    const float span = static_cast<float>(length - 1);

    // DC blocker on the feedback, from the host rate.
    const float wc = 3.1415927f / sr;
    const float dcB = 1.0f / (1.0f + wc);
    const float dcA = (1.0f - wc) * dcB;

    const float sixteenth = tempo > 0.0f ? 15.0f / tempo : 1500000.0f;
    const float sixteenthFraction = sixteenth * 0.71428573f;
    const bool synced = clocksync != 0.0f;
    const bool crossed = stereo.load(std::memory_order_relaxed);

    const Vec4 wobbleStep = wobbleRate * (1.0f / sr);
    const float piOverFs = dsp->piOverFs;
    float t = 0.0f;
    const int frameCount = std::min(n, DspGlobals::maxBlockFrames);

    Vec4 phase = wobblePhase, coeff = highPassCoeff, seenNote = lastNote;
    RateSmoother timeGlide = timeSmoother, feedbackGlide = feedbackSmoother, mixGlide = mixSmoother;
    Vec4* const memory = line.get();
    const float* const frames = reinterpret_cast<const float*>(memory);
    int32_t w = writeIndex;
    Vec4 last = lastRead, x1 = dcX1, y1 = dcY1, inLow = inputLowPass, fbLow = feedbackLowPass;
    const bool filtered = highPassEnabled;
    // A block-long cutoff sets the coefficients at its first frame alone.
    bool steadyCutoff = filtered;
    for (int f = 1; f < frameCount && steadyCutoff; ++f)
        steadyCutoff = vec4::allTrue(vec4::equal(hpfreq[f], hpfreq[0]));
    const __m128i lineLength = _mm_set1_epi32(length);
    const __m128i laneIndex = _mm_setr_epi32(0, 1, 2, 3);

    // A short run of frames at a time: the controls, then the line, each loop keeping its
    // own state in registers (the compiler cannot keep members there across the stores into
    // the line), the controls between them staying in the first-level cache.
    // Controls: lane 0, or the lane average while playing duophonically. Sets the glides'
    // targets for frame f.
    const auto aimGlides = [&](int f) {
        t = time[f][0];
        if (synced)
        {
            const int i = static_cast<int>(clampf(t * 11.0f, 0.0f, 10.0f));
            t = syncValues[i] * sixteenthFraction;
        }
        float lenV, fedV, mixV;
        if (poly)
        {
            lenV = len != nullptr ? -laneSum(len[f]) * 0.25f : 0.0f;
            fedV = laneSum(fed[f]) * 0.25f;
            mixV = laneSum(mix[f]) * 0.25f;
        }
        else
        {
            lenV = len != nullptr ? -len[f][0] : 0.0f;
            fedV = fed[f][0];
            mixV = mix[f][0];
        }
        timeGlide.target = clampf(t + 0.08f * lenV, 0.0f, 1.0f);
        feedbackGlide.target = clampf(fedV, 0.0f, maxFeedback);
        mixGlide.target = clampf(mixV, 0.0f, 1.0f);
    };
    // High-pass cutoff per lane; the exponential only when the note moves.
    const auto followCutoff = [&](int f) {
        const Vec4 h = hpfreq[f];
        Vec4 note = vec4::clamp(h * noteSpan + lowestNote, Vec4(lowestNote), Vec4(highestNote));
        note = vec4::select(vec4::greaterEqual(h, Vec4(1.0f)), Vec4(highestNote), note);
        if (f == 0 || vec4::anyTrue(vec4::greaterThan(vec4::abs(note - seenNote), Vec4(1e-5f))))
        {
            seenNote = note;
            for (int lane = 0; lane < 4; ++lane)
                coeff.set(lane, dsp::onePoleCoefficient(dsp::noteToHz(note[lane]), piOverFs));
        }
    };
    // Wobble: a parabolic sine from 0 to 1 per lane; returns the shape before the step.
    const auto stepWobble = [&]() {
        const Vec4 p = phase;
        const Vec4 shape = vec4::max(Vec4(), p * 0.5f * (Vec4(8.0f) - vec4::abs(p) * 16.0f) + 0.5f);
        phase = p + wobbleStep;
        // A wrap comes a few times a second: as a branch it stays off the phase's chain.
        const Vec4 wrapped = vec4::greaterThan(phase, Vec4(0.5f));
        if (vec4::anyTrue(wrapped))
            phase = phase - vec4::bitAnd(wrapped, Vec4(1.0f));
        return shape;
    };

    // With every control standing and every glide at its target, each frame would set the
    // same targets and step the glides onto them: the glides hold, and resting, only the
    // wobble's phase moves.
    Vec4 unused;
    bool settled = frameCount > 0 && (!filtered || steadyCutoff) && dsp::steadyBlock(time, frameCount, unused)
                   && (len == nullptr || dsp::steadyBlock(len, frameCount, unused))
                   && dsp::steadyBlock(fed, frameCount, unused) && dsp::steadyBlock(mix, frameCount, unused);
    if (settled)
    {
        aimGlides(0);
        settled = !timeGlide.isGliding() && !feedbackGlide.isGliding() && !mixGlide.isGliding();
    }
    if (settled)
    {
        timeGlide.updateCoefficient();
        feedbackGlide.updateCoefficient();
        mixGlide.updateCoefficient();
    }
    if (rest && settled)
    {
        if (filtered)
            followCutoff(0);
        for (int f = 0; f < frameCount; ++f)
            stepWobble();
    }

    constexpr int run = 64;
    alignas(16) Vec4 offsets[run];
    alignas(16) Vec4 coeffs[run];
    float feedbacks[run];
    float mixes[run];
    for (int f0 = rest && settled ? frameCount : 0; f0 < frameCount; f0 += run)
    {
        const int count = std::min(run, frameCount - f0);
        for (int j = 0; j < count; ++j)
        {
            const int f = f0 + j;
            float timeS;
            if (settled)
            {
                timeS = timeGlide.current;
                feedbacks[j] = feedbackGlide.current;
                mixes[j] = mixGlide.current;
            }
            else
            {
                aimGlides(f);
                timeS = timeGlide.step();
                feedbacks[j] = feedbackGlide.step();
                mixes[j] = mixGlide.step();
            }

            if (filtered && (f == 0 || !steadyCutoff))
            {
                followCutoff(f);
                coeffs[j] = coeff;
            }

            const Vec4 shape = stepWobble();

            const Vec4 offsetBase(timeS * span);
            const Vec4 depth = vec4::min(wobbleDepth, offsetBase);
            offsets[j] = vec4::clamp(offsetBase - depth * vec4::min(shape, Vec4(1.0f)), Vec4(), Vec4(span));
        }

        if constexpr (rest)
        {
            // The line and its filters hold nothing audible: they rest.
            continue;
        }

        for (int j = 0; j < count; ++j)
        {
            const int f = f0 + j;
            // Feedback path and input filtering.
            const Vec4 x0 = silence ? Vec4() : in[f];
            Vec4 fb = (crossed ? Vec4(last[1], last[0], last[2], last[3]) : last) * feedbacks[j];
            Vec4 x = x0;
            if (filtered)
            {
                const Vec4 c = steadyCutoff ? coeff : coeffs[j];
                x = x0 - dsp::onePoleStep(x0, inLow, c);
                fb = fb - dsp::onePoleStep(fb, fbLow, c);
            }
            const Vec4 bfb = fb * dcB;
            const Vec4 y = bfb - x1 + y1 * dcA;
            x1 = bfb;
            y1 = y;

            memory[w] = x - y;

            // Linear read per lane; offset 0 is the frame just written. The indices in vector
            // lanes: offsets lie within [0, span], so one wrap suffices.
            const Vec4 offset = offsets[j];
            const __m128i whole = _mm_cvttps_epi32(offset.v);
            const Vec4 frac = offset - Vec4(_mm_cvtepi32_ps(whole));
            const __m128i i0 = dsp::wrapOnce(_mm_sub_epi32(_mm_set1_epi32(w), whole), lineLength);
            const __m128i i1 = dsp::wrapOnce(_mm_sub_epi32(i0, _mm_set1_epi32(1)), lineLength);
            alignas(16) int32_t at0[4], at1[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at0), _mm_add_epi32(_mm_slli_epi32(i0, 2), laneIndex));
            _mm_store_si128(reinterpret_cast<__m128i*>(at1), _mm_add_epi32(_mm_slli_epi32(i1, 2), laneIndex));
            float s0[4], s1[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                s0[lane] = frames[at0[lane]];
                s1[lane] = frames[at1[lane]];
            }
            // Built from scalars: a vector load of the just-stored array would stall.
            const Vec4 r0(s0[0], s0[1], s0[2], s0[3]);
            const Vec4 r = r0 + (Vec4(s1[0], s1[1], s1[2], s1[3]) - r0) * frac;
            if (++w >= length)
                w = 0;

            // Unity for small signals, limited to about +-2.21.
            const Vec4 read = dsp::softClip(r * 0.4f) * 2.5f;
            last = read;

            const float m = mixes[j];
            out[f] = x0 * ((1.0f + m) * (1.0f - m)) + read * (m - m * m + m * m * m);
        }
    }

    if constexpr (rest)
    {
        // The write position runs on.
        (void) in;
        (void) silence;
        (void) crossed;
        (void) dcA;
        (void) dcB;
        (void) frames;
        restingOut.clear(out, frameCount);
        w += frameCount % length;
        if (w >= length)
            w -= length;
    }

    wobblePhase = phase;
    highPassCoeff = coeff;
    lastNote = seenNote;
    timeSmoother = timeGlide;
    feedbackSmoother = feedbackGlide;
    mixSmoother = mixGlide;
    writeIndex = w;
    lastRead = last;
    dcX1 = x1;
    dcY1 = y1;
    inputLowPass = inLow;
    feedbackLowPass = fbLow;

    // Blink once per delay period. The counter stays within a period plus a block.
    periodCounter += n;
    const float period = span * clampf(t, 0.0f, 1.0f);
    if (period < static_cast<float>(periodCounter))
    {
        periodCounter -= static_cast<int32_t>(period);
        periodToggle.store(1 - periodToggle.load(std::memory_order_relaxed), std::memory_order_relaxed);
        const int32_t bound = static_cast<int32_t>(period) + n;
        if (periodCounter > bound)
            periodCounter = bound;
    }
}

DelayNode::DelayNode(Graph* g, int base) : Node(g, base), effect(dsp)
{
    name = "delay";
    static constexpr PortSpec ports[] = {
        { inPort, "in", PortDirection::input, 10000.0f },
        { clockSyncPort, "clocksync", PortDirection::input, 0.0f },
        { timePort, "time", PortDirection::input, 0.0f },
        { lengthPort, "len", PortDirection::input, 250.0f },
        { feedbackPort, "fed", PortDirection::input, 1750.0f },
        { highPassPort, "hpfreq", PortDirection::input, 0.0f },
        { mixPort, "mix", PortDirection::input, 1750.0f },
        { outPort, "out", PortDirection::output, 680.0f },
    };
    claimPorts(ports);
}

DelayNode::~DelayNode() = default;

void DelayNode::requestClear() noexcept
{
    // The acknowledgement is withdrawn first so that it cannot be lost to a clear that runs
    // in between.
    effect.cleared.store(0, std::memory_order_release);
    effect.clearRequest.store(1, std::memory_order_release);
}

void DelayNode::process()
{
    const Vec4* in = port(inPort).collect();

    // A clear request, or a state switch of the patch, empties the line once and mutes the
    // input; while the switch lasts the input stays muted.
    const bool switching = graph->stateSwitching.load(std::memory_order_relaxed);
    const bool requested = effect.clearRequest.exchange(0, std::memory_order_acq_rel) != 0;
    const bool silence = requested || switching;
    if (requested || (switching && !effect.switchCleared))
    {
        effect.clearLine();
        effect.cleared.store(1, std::memory_order_release);
    }
    effect.switchCleared = switching;

    const float clocksync = port(clockSyncPort).collectOne()[0];
    const Vec4* time = port(timePort).collect();
    Port& lenPort = port(lengthPort);
    const Vec4* len = lenPort.hasWiredOrParamSource() ? lenPort.collect() : nullptr;
    const Vec4* fed = port(feedbackPort).collect();
    const Vec4* hpfreq = port(highPassPort).collect();
    const Vec4* mix = port(mixPort).collect();
    const bool poly = graph->isOperatingAsPoly();
    effect.tempo = graph->tempo;
    effect.updateRest(graph->restOnSilence != 0 && !silence && dsp::quietBlock(in, dsp->blockFrames));

    effect.process(in, clocksync, time, len, fed, hpfreq, mix, port(outPort).main, poly, silence);
}
} // namespace zelk
