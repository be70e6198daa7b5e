/*
 * Renders the chorus block by block and ties it to the graph's ports. ChorusNode::process gathers
 * the controls, handles clearing and muting and settles the rest state, then hands the block to
 * chorus::process, which picks one of two renderers. Both renderers copy member state into locals,
 * run their frames and store it back at the end. They have separate delay lines and modulators but
 * share the wet high-pass, whose state carries over when the expand flag changes. Constants tied
 * to the host rate are rebuilt at the top of a block when that rate has changed, while the normal
 * line is resized only through sizeLine.
 */
#include "modules/effects/ChorusNode.h"

#include "dsp/DspMath.h"
#include "dsp/SilenceRest.h"
#include "graph/Graph.h"

#include <cmath>
#include <cstring>

namespace zelk
{
namespace
{
using NRDX::DSP::Filter::ProcessLanes;
using Section = NRDX::DSP::Filter::SecondOrder<float>;
using Line = NRDX::DSP::Tool::Buffer<float>::State;

constexpr float lowestNote = 27.48682f;  // 40 Hz
constexpr float highestNote = 95.2131f;  // 2 kHz
constexpr float noteSpan = 67.72627f;

// Expand delay ranges in seconds, by mode and variant.
constexpr float minDelays[2][10] = {
    { 0.00442f, 0.00428f, 0.0045f, 0.00472f, 0.00408f, 0.00436f, 0.00432f, 0.00456f, 0.00508f, 0.00478f },
    { 0.00762f, 0.00582f, 0.00618f, 0.00762f, 0.00428f, 0.0045f, 0.00418f, 0.00498f, 0.00504f, 0.00528f },
};
constexpr float maxDelays[2][10] = {
    { 0.00744f, 0.0082f, 0.00788f, 0.008f, 0.00904f, 0.00832f, 0.00842f, 0.00788f, 0.0081f, 0.00826f },
    { 0.01016f, 0.00928f, 0.00878f, 0.01018f, 0.0085f, 0.00798f, 0.0084f, 0.00748f, 0.00826f, 0.00912f },
};

// Per-lane tap scales of the normal chorus.
const Vec4 tapScale(0.125f, 0.09123f, 0.072f, 0.1025f);

// Clamp that maps NaN to the lower bound.
inline float clampf(float x, float lo, float hi) noexcept
{
    x = x > lo ? x : lo;
    return x < hi ? x : hi;
}

// Needs a length above 0. One remainder covers any distance: with length 10, -13 becomes -3 and
// then 7.
inline int32_t wrapInto(int32_t i, int32_t length) noexcept
{
    if (i >= 0 && i < length)
        return i;
    i %= length;
    return i < 0 ? i + length : i;
}

inline Vec4 swapSides(Vec4 v) noexcept
{
    return Vec4(v[1], v[0], 0.0f, 0.0f);
}

// At 44100 Hz this is 529 + 1 = 530 frames. The 0.012 s lie above the longest delay in the tables,
// 0.01018 s, which leaves room for the neighbouring points of the Hermite read.
size_t expandBufferSize(float sr) noexcept
{
    return static_cast<size_t>(std::lround(0.012f * sr)) + 1;
}

void designShelf(Section::State& s, uint8_t type, float hz, float gain, float q, float outputGain, float sr)
{
    Section::Parameters p;
    p.pendingSampleRate = sr;
    p.resetRequest = 1;
    p.requestedType = type;
    p.typeChanged = 1;
    // Keep the shelf below the Nyquist frequency, where the design is stable.
    p.frequencyTarget = hz < 0.45f * sr ? hz : 0.45f * sr;
    p.gainTarget = gain;
    p.qTarget = q;
    p.outputGainTarget = outputGain;
    Section::State::Set(s, p);
    // processExpand keeps the running filter memory in lowW1 to highW2, so the memory inside the
    // designed state starts and stays at zero.
    s.w1 = s.w2 = 0.0f;
}
} // namespace

chorus::chorus(DspGlobals* globals)
    : syncedEffect(globals),
      lfo(globals),
      lfoSmoother(globals, 0.0005f, 0.0f),
      depthSmoother(globals, 1e-4f, 0.0f),
      centreSmoother(globals, 1e-4f, 0.0f),
      feedbackSmoother(globals, 1e-4f, 0.0f),
      random(sharedGenerator(SharedGenerator::chorus))
{
    sizeLine();
    // Draws from the generator shared with other users, so constructing a chorus moves that
    // generator's sequence on.
    randomPhase = random.next();
    // Reserved for the highest supported rate before setUpForHostRate, which reads this capacity
    // to limit the size it sets.
    Line::Reserve(left, expandBufferSize(maxExpandRate));
    Line::Reserve(right, expandBufferSize(maxExpandRate));
    setUpForHostRate(globals != nullptr ? globals->sampleRate : 44100.0f);
    wetFilter.lastNote = Vec4(lowestNote);
    wetFilter.coeff = Vec4(dsp::onePoleCoefficient(40.0f, globals != nullptr ? globals->piOverFs : 3.1415927f / 176400.0f));
}

int chorus::framesFor(float fs) noexcept
{
    // At 176400 Hz this is about 246960 frames. The negated test below also catches NaN, which
    // would otherwise reach the integer conversion.
    const float frames = fs * 1.4f;
    if (!(frames >= 1.0f))
        return 1;
    return frames >= static_cast<float>(capacity) ? capacity : static_cast<int>(frames);
}

void chorus::sizeLine()
{
    const DspGlobals* g = syncedEffect::dsp;
    // Frames beyond the high-water mark of the length are zero.
    if (!line.resize(framesFor(g != nullptr ? g->fs : 176400.0f), std::max(framesInUse, length)))
        return;
    // After a shrink both counts must fit the new line, because clearLines and tailBelowRest walk
    // framesInUse frames from its start.
    framesInUse = std::min(framesInUse, line.size);
    length = std::min(length, line.size);
}

void chorus::setUpForHostRate(float sr) noexcept
{
    if (!(sr > 0.0f))
        sr = 44100.0f;
    setUpRate = sr;

    // Coefficients of a one-pole high-pass; at 44100 Hz feedbackK2 is about 0.99986. runNormal
    // folds feedbackK1 into the feedback gain and uses feedbackK2 as the decay per frame.
    const float w = 3.1415927f / sr;
    feedbackK1 = 1.0f / (1.0f + w);
    feedbackK2 = (1.0f - w) / (1.0f + w);
    randomSmoothing = std::exp(-1.0001f / sr);

    // Both one-pole coefficients are limited to where their filters stay stable: the delay
    // glide to (0, 1], the input smoothing cascade to 1.2 (it turns unstable near 1.24).
    const float x = 200.0f / sr;
    // At 44100 Hz x is about 0.00454 and the result about 0.028, so each frame covers roughly 3 %
    // of the remaining way to the wanted delay.
    delaySmoothing = clampf(x * (6.2831853f + 17.7f * (x * x - x)), 0.0f, 1.0f);
    // Gives about 0.672 at 44100 Hz and 0.202 at 192000 Hz. The 1.2 limit takes hold only below
    // roughly 19.8 kHz.
    const float ki = sr <= 64000.0f ? 19051.0f / sr + 0.24f : 33290.0f / sr + 0.029f;
    inputSmoothing = clampf(ki, 0.0f, 1.2f);

    designShelf(lowShelf, 5, 100.0f, 1.2589254f, 0.7f, 0.5f, sr);
    designShelf(highShelf, 6, 5000.0f, 1.7782794f, 0.7f, 1.0f, sr);

    const int mode = delayMode;
    const int variant = delayVariant;
    const size_t capacityFrames = left.data.capacity();
    size_t size = expandBufferSize(sr);
    if (size > capacityFrames)
        size = capacityFrames;
    Line::Resize(left, size);
    Line::Resize(right, size);
    // With the fixed mode and variant at 44100 Hz, the minimum is about 232.8 frames and the span
    // about 169.3. delayLeft and delayRight are not reset; they glide into the new range.
    minDelayFrames = minDelays[mode][variant] * sr;
    delaySpanFrames = (maxDelays[mode][variant] - minDelays[mode][variant]) * sr;
    // These memories belong to the old rate's coefficients and start from zero with the new ones.
    lowW1 = lowW2 = highW1 = highW2 = Vec4();
    smooth1 = smooth2 = smooth3 = smooth4 = Vec4();
}

void chorus::clearLines() noexcept
{
    // When the internal rate falls, length shrinks but older sound stays beyond it. Clearing up to
    // the high-water mark stops that sound from returning when the length grows again; only then
    // may the mark drop to length.
    const int frames = framesInUse > length ? framesInUse : length;
    std::memset(static_cast<void*>(line.get()), 0, sizeof(Vec4) * static_cast<size_t>(frames));
    framesInUse = length;
    Line::Clear(left);
    Line::Clear(right);
    feedbackState = feedbackPrevious = lastWet = wetFilter.state = Vec4();
    smooth1 = smooth2 = smooth3 = smooth4 = Vec4();
    lowW1 = lowW2 = highW1 = highW2 = Vec4();
}

float chorus::baseRate(const Controls& c) const noexcept
{
    if (c.sync)
        return bpmcalc::syncedRate(c.tempo, bpmcalc::divisionIndex(c.rate));
    return freeRateHz(c.rate);
}

void chorus::WetFilter::update(Vec4 h, bool first, float piOverFs) noexcept
{
    // Maps 0 to 1 onto a note scale, so equal steps of h are equal frequency ratios: h = 0.5 gives
    // note 61.35, about 283 Hz.
    Vec4 note = vec4::clamp(h * noteSpan + lowestNote, Vec4(lowestNote), Vec4(highestNote));
    note = vec4::select(vec4::greaterEqual(h, Vec4(1.0f)), Vec4(highestNote), note);
    // Skips four exponentials while no lane has moved. lastNote stays put on a skip, so a slow
    // drift adds up until it passes the threshold. The first frame of a block recomputes
    // regardless and so picks up a changed piOverFs.
    if (!first && !vec4::anyTrue(vec4::greaterThan(vec4::abs(note - lastNote), Vec4(1e-5f))))
        return;
    lastNote = note;
    for (int lane = 0; lane < 4; ++lane)
        coeff.set(lane, dsp::onePoleCoefficient(8.175799f * std::exp(note[lane] * 0.057762265f), piOverFs));
}

inline Vec4 chorus::WetFilter::run(Vec4 x) noexcept
{
    // Subtracting the one-pole low-pass from the input leaves the high-pass.
    return x - dsp::onePoleStep(x, state, coeff);
}

// Needs the globals to be present, although the constructor accepts null. The caller must have run
// updateRest for this block, since the normal path reads its outcome.
void chorus::process(const Vec4* in, const Controls& c, Vec4* out, bool expand, bool silence) noexcept
{
    synced.store(c.sync, std::memory_order_relaxed);
    bpm.setTempo(c.tempo);
    if (syncedEffect::dsp->sampleRate != setUpRate)
        setUpForHostRate(syncedEffect::dsp->sampleRate);

    const float w = baseRate(c);
    // The CV adds 50 Hz per unit: a base of 2 Hz with a CV of 0.1 publishes 7 Hz. Negative sums
    // and NaN become 0.
    lfoRate.store(clampf(50.0f * c.rateCv[0][0] + w, 0.0f, 1e9f), std::memory_order_relaxed);
    if (expand)
        processExpand(in, c, out, w, silence);
    else
        processNormal(in, c, out, w, silence);
}

// The few filter states are tested first, so the scan of the whole line runs only when they are
// all quiet. It covers framesInUse, not length, to include sound left from a longer setting.
bool chorus::tailBelowRest() const noexcept
{
    return dsp::belowRest(feedbackState) && dsp::belowRest(feedbackPrevious) && dsp::belowRest(lastWet)
           && dsp::belowRest(wetFilter.state) && dsp::peakOf(line.get(), framesInUse) < dsp::restThreshold;
}

void chorus::updateRest(bool quietInput) noexcept
{
    rest.update(quietInput, syncedEffect::dsp->blockFrames, syncedEffect::dsp->fs, [this] { return tailBelowRest(); });
}

void chorus::processNormal(const Vec4* in, const Controls& c, Vec4* out, float w, bool silence) noexcept
{
    if (rest.resting)
        runNormal<true>(in, c, out, w, silence);
    else
        runNormal<false>(in, c, out, w, silence);
}

// The template parameter hides the member of the same name, so the choice between rendering and
// resting is made at compile time. The resting version still advances all modulation.
template <bool rest>
void chorus::runNormal(const Vec4* in, const Controls& c, Vec4* out, float w, bool silence) noexcept
{
    const DspGlobals& g = *syncedEffect::dsp;
    // The cap matches the size of lfoFrames and noOffsets.
    const int n = std::min(g.blockFrames, DspGlobals::maxBlockFrames);
    length = lengthFor(g.fs);
    if (length > framesInUse)
        framesInUse = length;
    const int32_t len = length;

    depthSmoother.target = clampf(c.depth, 0.0f, 1.0f) * 200.0f;
    // At 246960 frames the centre is about 2963.5 frames.
    centreSmoother.target = 0.012f * static_cast<float>(len) - 0.012f;
    feedbackSmoother.target = 0.2f;
    const Vec4 phaseStep(g.invFs);
    const float piOverFs = g.piOverFs;
    const float k1 = feedbackK1, k2 = feedbackK2, cr = randomSmoothing;

    RateSmoother depthGlide = depthSmoother, centreGlide = centreSmoother, feedbackGlide = feedbackSmoother;
    RateSmoother lfoGlide = lfoSmoother;
    Vec4 phase = randomPhase, held = randomHeld, smoothed = randomSmoothed;
    // The generator's lanes are worked on locally until random.give below; another user drawing in
    // between would not see these steps.
    SharedLaneRandom::Lanes lanes = random.take();

    // At a steady rate the modulator renders its block at once (the same values as frame by
    // frame); a moving rate steps it in the frame loop.
    bool steadyRate = n > 0;
    for (int k = 1; k < n && steadyRate; ++k)
        steadyRate = c.rateCv[k][0] == c.rateCv[0][0];
    if (steadyRate)
        lfo.render(lfoShape::sine, clampf(50.0f * c.rateCv[0][0] + w, 0.0f, 1e9f), noOffsets, false, lfoFrames, n);

    // A glide at its target steps to the target every frame.
    depthGlide.updateCoefficient();
    centreGlide.updateCoefficient();
    feedbackGlide.updateCoefficient();
    // The finiteness tests send a NaN or infinite target down the stepping path instead of using
    // it directly.
    const bool steadyGlides = !depthGlide.isGliding() && !centreGlide.isGliding() && !feedbackGlide.isGliding()
                              && std::isfinite(depthGlide.target) && std::isfinite(centreGlide.target)
                              && std::isfinite(feedbackGlide.target);
    const float feedbackScale = k1 * feedbackGlide.target;

    // The wet high-pass's coefficients move only with the cutoff: a block-long cutoff sets
    // them at its first frame alone.
    bool steadyCutoff = true;
    for (int k = 1; k < n && steadyCutoff && !rest; ++k)
        steadyCutoff = vec4::allTrue(vec4::equal(c.hpfreq[k], c.hpfreq[0]));

    Vec4* const memory = line.get();
    const float* const frames = reinterpret_cast<const float*>(memory);
    // The length may have shrunk since the last block, which would leave the stored index past the
    // end.
    int32_t wi = wrapInto(writeIndex, len);
    Vec4 fbState = feedbackState, fbPrevious = feedbackPrevious, previousWet = lastWet;
    WetFilter filter = wetFilter;
    const __m128i lineLength = _mm_set1_epi32(len);
    // back must be at least -len and below len. Comparing greater than -len - 1 expresses the
    // inclusive lower bound.
    const __m128i belowReach = _mm_set1_epi32(-len - 1);
    const __m128i laneIndex = _mm_setr_epi32(0, 1, 2, 3);

    // A short run of frames at a time: the controls, then the line, each loop keeping its
    // own state in registers, the positions between them staying in the first-level cache.
    constexpr int run = 64;
    alignas(16) Vec4 positions[run];
    float feedbackScales[run];
    for (int k0 = 0; k0 < n; k0 += run)
    {
        const int count = std::min(run, n - k0);
        for (int j = 0; j < count; ++j)
        {
            const int k = k0 + j;
            float d, centre;
            if (steadyGlides)
            {
                d = depthGlide.target;
                centre = centreGlide.target;
            }
            else
            {
                d = depthGlide.step();
                centre = centreGlide.step();
                feedbackScales[j] = k1 * feedbackGlide.step();
            }

            const float modulator = steadyRate ? lfoFrames[k][0]
                                               : lfo.step(lfoShape::sine, clampf(50.0f * c.rateCv[k][0] + w, 0.0f, 1e9f),
                                                          0.0f, false);
            lfoGlide.target = clampf(modulator, 0.0f, 1.0f);
            const float lfoOut = lfoGlide.step();

            // Random offsets: the shared generator advances every frame; a lane takes its
            // value when its ramp passes 1.
            phase += phaseStep;
            const Vec4 drawn = SharedLaneRandom::draw(lanes);
            // Each lane wraps on its own: on passing 1 it drops by 2 to just above -1, so it holds
            // a value for about 2 / invFs frames. The one-pole below turns the jumps into a slow
            // drift.
            const Vec4 wrapped = vec4::greaterThan(phase, Vec4(1.0f));
            held = vec4::select(wrapped, drawn, held);
            phase = vec4::select(wrapped, phase - Vec4(2.0f), phase);
            smoothed = (smoothed - held) * cr + held;

            const Vec4 offset = tapScale * (smoothed + 99.2f) * (lfoOut * d);
            // At full depth d is 200; with lfoOut 1 and smoothed 0, lane 0's offset is 0.125 *
            // 99.2 * 200 = 2480. A centre of 2963.5 passes the 2500 limit and gives position
            // 483.5. On a 100000-frame line the centre is about 1200, so the offset is added,
            // giving 3680, instead of pushing the position below zero.
            positions[j] = centre >= 12.5f * d ? Vec4(centre) - offset : Vec4(centre) + offset;
        }

        if constexpr (rest)
        {
            // The line and the feedback and wet filters hold nothing audible: they rest.
            continue;
        }

        for (int j = 0; j < count; ++j)
        {
            const int k = k0 + j;
            // Negative feedback through a DC-blocking high-pass.
            const Vec4 y = previousWet * (steadyGlides ? feedbackScale : feedbackScales[j]);
            // High-pass recurrence on the previous frame's wet signal; k1 is already in y. The
            // write below must come before the tap read, so that a position under 1 finds the
            // current frame.
            fbState = fbState * k2 + (y - fbPrevious);
            fbPrevious = y;
            const Vec4 x = silence ? Vec4() : in[k];
            memory[wi] = x - fbState;

            // Tap m reads lane m; positions are taken modulo the line length.
            const Vec4 position = positions[j];
            const Vec4 whole = vec4::floor(position);
            const Vec4 frac = position - whole;
            // Within a line length either way of the write position one wrap suffices, in
            // vector lanes; further out every lane wraps on its own.
            const __m128i back = _mm_sub_epi32(_mm_set1_epi32(wi), _mm_cvttps_epi32(whole.v));
            const __m128i inReach = _mm_and_si128(_mm_cmpgt_epi32(back, belowReach), _mm_cmplt_epi32(back, lineLength));
            alignas(16) int32_t at0[4], at1[4];
            if (_mm_movemask_epi8(inReach) == 0xffff)
            {
                // i0 is the newer frame and i1 the one before it. With wi = 100, position 483.5
                // and 246960 frames, back is -383, i0 is 246577, i1 is 246576, and the two are
                // mixed half and half. Frame i, lane m lies at float 4 * i + m.
                const __m128i i0 = dsp::wrapOnce(back, lineLength);
                const __m128i i1 = dsp::wrapOnce(_mm_sub_epi32(i0, _mm_set1_epi32(1)), lineLength);
                _mm_store_si128(reinterpret_cast<__m128i*>(at0), _mm_add_epi32(_mm_slli_epi32(i0, 2), laneIndex));
                _mm_store_si128(reinterpret_cast<__m128i*>(at1), _mm_add_epi32(_mm_slli_epi32(i1, 2), laneIndex));
            }
            else
            {
                alignas(16) float wholeLanes[4];
                whole.store(wholeLanes);
                for (int lane = 0; lane < 4; ++lane)
                {
                    const int32_t i0 = wrapInto(wi - static_cast<int32_t>(wholeLanes[lane]), len);
                    const int32_t i1 = i0 == 0 ? len - 1 : i0 - 1;
                    at0[lane] = 4 * i0 + lane;
                    at1[lane] = 4 * i1 + lane;
                }
            }
            float s0[4], s1[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                s0[lane] = frames[at0[lane]];
                s1[lane] = frames[at1[lane]];
            }
            const Vec4 t0(s0[0], s0[1], s0[2], s0[3]);
            const Vec4 tap = t0 + (Vec4(s1[0], s1[1], s1[2], s1[3]) - t0) * frac;
            if (++wi >= len)
                wi = 0;

            // Scaling down by 10 before the curve and up by 10 after it lets signals ten times
            // larger through before they bend.
            const Vec4 saturated = dsp::softClip(tap * 0.1f) * 10.0f;
            if (k == 0 || !steadyCutoff)
                filter.update(c.hpfreq[k], k == 0, piOverFs);
            const Vec4 wet = filter.run(saturated);
            previousWet = wet;

            const float o = clampf(c.mix[k][0], 0.0f, 1.0f);
            // Eases the mix while keeping its ends: 0 gives 0, 0.5 gives 0.375 and 1 gives 1.
            const float m = o - o * o + o * o * o;
            out[k] = wet * m + x;
        }
    }
    random.give(lanes);

    if constexpr (rest)
    {
        (void) in;
        (void) silence;
        (void) k2;
        (void) piOverFs;
        (void) frames;
        (void) feedbackScale;
        std::memset(static_cast<void*>(out), 0, sizeof(Vec4) * static_cast<size_t>(n));
        // Moves on as if n frames had been written. The remainder makes one subtraction enough:
        // with len 100, wi 90 and n 230 the index becomes 20.
        wi += n % len;
        if (wi >= len)
            wi -= len;
    }

    // The steady path never stepped these glides, so they are placed on their targets before being
    // stored.
    if (steadyGlides)
    {
        depthGlide.current = depthGlide.target;
        centreGlide.current = centreGlide.target;
        feedbackGlide.current = feedbackGlide.target;
    }
    depthSmoother = depthGlide;
    centreSmoother = centreGlide;
    feedbackSmoother = feedbackGlide;
    lfoSmoother = lfoGlide;
    randomPhase = phase;
    randomHeld = held;
    randomSmoothed = smoothed;
    lfoValue.exchange(lfoGlide.current, std::memory_order_relaxed);
    writeIndex = wi;
    feedbackState = fbState;
    feedbackPrevious = fbPrevious;
    lastWet = previousWet;
    wetFilter = filter;
}

void chorus::processExpand(const Vec4* in, const Controls& c, Vec4* out, float w, bool silence) noexcept
{
    const int n = syncedEffect::dsp->blockFrames;
    const float sr = setUpRate;
    // Here the rate CV and the mix are taken from frame 0 for the whole block, unlike in
    // runNormal.
    const float e = clampf(50.0f * c.rateCv[0][0] + w, 0.0f, 1e9f);
    // More than a full sweep per frame means nothing; the limit keeps the phase bounded.
    const float increment = clampf(e * 0.5f / sr, 0.0f, 2.0f);
    const float depth = clampf(c.depth, 0.0f, 1.0f);
    // Depth sets stereo width here, not sweep. Depth 1 gives weights 1 and 0, depth 0 gives 0.5
    // and 0.5, and wetGain rises from 1 to 2 times the mix as depth falls to 0.
    const float wa = 0.5f + depth * 0.5f;
    const float wb = 0.5f - depth * 0.5f;
    const float wetGain = clampf(c.mix[0][0], 0.0f, 1.0f) * (2.0f - depth);
    const float kd = delaySmoothing;
    const float ki = inputSmoothing;
    const float piOverFs = syncedEffect::dsp->piOverFs;
    const float dMin = minDelayFrames, dSpan = delaySpanFrames;
    const Section::State low = lowShelf, high = highShelf;
    float phase = expandPhase, dl = delayLeft, dr = delayRight;
    Vec4 z1 = smooth1, z2 = smooth2, z3 = smooth3, z4 = smooth4;
    Vec4 lw1 = lowW1, lw2 = lowW2, hw1 = highW1, hw2 = highW2;
    WetFilter filter = wetFilter;

    for (int k = 0; k < n; ++k)
    {
        // The phase runs from -1 to 1 and its magnitude is the triangle. With e = 4 and sr = 48000
        // the increment is about 0.0000417, so one triangle cycle takes 48000 frames.
        phase += increment;
        if (phase > 1.0f)
            phase -= 2.0f;
        const float t = std::fabs(phase);

        // The two targets mirror each other: at t = 0 left heads for the minimum and right for the
        // maximum.
        dl += (dMin + t * dSpan - dl) * kd;
        dr += (dMin + (1.0f - t) * dSpan - dr) * kd;

        // Hermite reads of both lines, computed together in lanes 0 and 1.
        float yl[4], yr[4], xl = 0.0f, xr = 0.0f;
        // Both lines are read before this frame's input is written to them further down.
        Line::Points(dl, left, yl, xl);
        Line::Points(dr, right, yr, xr);
        const Vec4 v = NRDX::DSP::Tool::HermiteCurve(Vec4(xl, xr, 0.0f, 0.0f), Vec4(yl[0], yr[0], 0.0f, 0.0f),
                                                     Vec4(yl[1], yr[1], 0.0f, 0.0f), Vec4(yl[2], yr[2], 0.0f, 0.0f),
                                                     Vec4(yl[3], yr[3], 0.0f, 0.0f));

        // Cross-feed, then the low and high shelves of each side.
        const Vec4 u = v * 1.2f - swapSides(v) * 0.2f;
        const Vec4 shelved = ProcessLanes(high, hw1, hw2, ProcessLanes(low, lw1, lw2, u));

        // Input smoothing, then into the lines.
        const Vec4 x = silence ? Vec4() : Vec4(in[k][0], in[k][1], 0.0f, 0.0f);
        z1 += (x - z1) * ki;
        const Vec4 s2 = z2 + (z1 - z2) * ki;
        // Uses the old z2 together with its new value s2, so z2 may be replaced only after this
        // step. For a constant input x the cascade settles at z3 = 0 and z4 = 2x; the low shelf is
        // designed with an output gain of 0.5.
        z3 += (z2 + s2 - z3 - z4) * ki;
        z4 += z3 * ki;
        z2 = s2;
        Line::Write(left, z4[0]);
        Line::Write(right, z4[1]);

        // Width: depth 0 gives both sides the same (mono) wet signal.
        const Vec4 wet = (shelved * wa + swapSides(shelved) * wb) * wetGain;
        filter.update(c.hpfreq[k], k == 0, piOverFs);
        const Vec4 dry = silence ? Vec4() : in[k];
        // The dry signal keeps all four lanes; the wet signal fed to the filter is zero in lanes 2
        // and 3.
        out[k] = dry + filter.run(wet);
    }

    expandPhase = phase;
    delayLeft = dl;
    delayRight = dr;
    smooth1 = z1;
    smooth2 = z2;
    smooth3 = z3;
    smooth4 = z4;
    lowW1 = lw1;
    lowW2 = lw2;
    highW1 = hw1;
    highW2 = hw2;
    wetFilter = filter;
    lfoValue.exchange(std::fabs(expandPhase), std::memory_order_relaxed);
}

// Node is the first base, so Node::dsp is set before effect is built from it. The qualifier is
// needed because syncedEffect has a dsp member too.
ChorusNode::ChorusNode(Graph* g, int base, const std::string& nodeName)
    : Node(g, base), syncedEffect(g != nullptr ? &g->dspGlobals : nullptr), effect(Node::dsp)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { inPort, "in", PortDirection::input },
        { ratePort, "rate", PortDirection::input },
        { depthPort, "depth", PortDirection::input },
        { rateCvPort, "rateCv", PortDirection::input },
        { syncPort, "sync", PortDirection::input },
        { highPassPort, "hpfreq", PortDirection::input },
        { mixPort, "mix", PortDirection::input },
        { outPort, "out", PortDirection::output },
    };
    claimPorts(ports);
}

ChorusNode::~ChorusNode() = default;

void ChorusNode::requestClear() noexcept
{
    // The flag is lowered before the request is raised. In the other order process() could clear
    // and report in between, and this store would then erase its report.
    cleared.store(0, std::memory_order_release);
    clearRequest.store(1, std::memory_order_release);
}

void ChorusNode::process()
{
    const Vec4* in = port(inPort).collect();

    // A clear request or a state switch empties the lines once and mutes the input; while
    // the switch lasts the input stays muted.
    const bool switching = graph->stateSwitching.load(std::memory_order_relaxed);
    // Taking the request with an exchange means it is served once and mutes one block. A state
    // switch clears on its first block only, and switchCleared re-arms when the switch ends.
    const bool requested = clearRequest.exchange(0, std::memory_order_acq_rel) != 0;
    if (requested || (switching && !switchCleared))
    {
        effect.clearLines();
        // The release store pairs with the acquire load in isCleared(), so a reader that sees 1
        // also sees the emptied lines. A state switch sets it as well.
        cleared.store(1, std::memory_order_release);
    }
    switchCleared = switching;

    chorus::Controls c;
    c.rate = port(ratePort).collectOne()[0];
    c.depth = port(depthPort).collectOne()[0];
    c.rateCv = port(rateCvPort).collect();
    c.sync = port(syncPort).collectOne()[0] != 0.0f;
    c.hpfreq = port(highPassPort).collect();
    c.mix = port(mixPort).collect();
    c.tempo = graph->currentTempo();
    // The node and its effect are separate syncedEffect objects, so each is given the tempo.
    bpm.setTempo(c.tempo);

    const bool expand = getExpand();
    // A muted block counts as not quiet below, so it renders normally rather than resting.
    const bool silence = requested || switching;
    // Only the normal chorus rests; the expander renders on.
    effect.updateRest(graph->restOnSilence != 0 && !silence && !expand && dsp::quietBlock(in, Node::dsp->blockFrames));
    effect.process(in, c, port(outPort).main, expand, silence);
}
} // namespace zelk
