// The delay and the chorus rest on silence (input and state below -120 dBFS): renders with and
// without the rest stay within the sound tolerance (difference 80 dB below the signal, every
// third-octave band from 20 Hz to 20 kHz within 0.1 dB), a muted layer unmuted mid-tail is
// the same sample for sample, a note after a rest sounds at the same sample, and resting and
// waking allocate nothing.

#include "dsp/SharedLaneRandom.h"
#include "dsp/SilenceRest.h"
#include "modules/effects/ChorusNode.h"
#include "modules/effects/DelayNode.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include "Platform/Fft.h"
#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

using namespace testsupport;

namespace
{
bool allResting(InstrumentRig& rig)
{
    return rig.graph.delay->effect.isResting() && rig.graph.chorus->effect.isResting();
}

// One take of a scene from the same start (seeds and per-class generators), with or
// without the rest; `play` drives the rig and returns the left channel.
std::vector<float> take(float rate, int block, bool rest, const std::function<std::vector<float>(InstrumentRig&)>& play)
{
    zelk::restartSharedGeneratorsForTesting();
    platform::setRandomSeedSequence(11u);
    InstrumentRig rig(rate, block);
    rig.graph.restOnSilence = rest ? 1 : 0;
    std::vector<float> out = play(rig);
    platform::setRandomSeedSequence(std::nullopt);
    return out;
}

void append(std::vector<float>& to, const Stereo& s)
{
    to.insert(to.end(), s.left.begin(), s.left.end());
}

// Renders in tenths of a second until the effects rest (at most 15 s), counting the tenths
// in `steps`; a take without the rest (steps counted already) renders as many.
void untilRested(InstrumentRig& rig, std::vector<float>& out, int& steps)
{
    if (rig.graph.restOnSilence != 0)
    {
        steps = 0;
        for (; steps < 150 && !allResting(rig); ++steps)
            append(out, rig.render(0.1));
        return;
    }
    for (int i = 0; i < steps; ++i)
        append(out, rig.render(0.1));
}

// Power per third-octave band (centres 20 Hz .. 20 kHz) of the whole signal, in dB.
std::vector<double> thirdOctaveBands(const std::vector<float>& x, double rate)
{
    size_t size = 1;
    while (size < x.size())
        size <<= 1;
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    fft::forward(a);
    std::vector<double> bands;
    for (int k = -17; k <= 13; ++k) // 1 kHz x 2^(k/3): 20 Hz .. 20 kHz
    {
        const double centre = 1000.0 * std::pow(2.0, k / 3.0);
        const double lo = centre * std::pow(2.0, -1.0 / 6.0), hi = centre * std::pow(2.0, 1.0 / 6.0);
        double power = 0.0;
        for (size_t bin = 1; bin < size / 2; ++bin)
        {
            const double hz = static_cast<double>(bin) * rate / static_cast<double>(size);
            if (hz >= lo && hz < hi)
                power += std::norm(a[bin]);
        }
        bands.push_back(10.0 * std::log10(power + 1e-30));
    }
    return bands;
}
} // namespace

// The bass line and the held note of the ladder's worst case, each with long silences in
// between so that the effects rest, then wake on a note in mid-block.
TEST(SilenceRest, RendersWithAndWithoutTheRestStayWithinTheTolerance)
{
    struct Case
    {
        const char* what;
        float rate;
        bool heldNote;
    };
    const Case cases[] = {
        { "bass line 44.1", 44100.0f, false },
        { "bass line 48", 48000.0f, false },
        { "held note 44.1", 44100.0f, true },
        { "held note 48", 48000.0f, true },
    };
    for (const Case& c : cases)
    {
        bool rested = false;
        int steps = -1;
        auto play = [&](InstrumentRig& rig) {
            rig.setNow("synth2MixerMute", 0.0f);
            rig.setNow("synth1DelayMix", 0.5f);
            rig.setNow("synth1DelayFeedback", 0.6f);
            rig.setNow("synth2ChorusMix", 0.5f);
            rig.setNow("synth2ChorusDepth", 0.7f);
            if (c.heldNote)
                for (const char* id : { "synth1LowPassCutoff", "synth2LowPassCutoff" })
                    rig.setNow(id, 1.0f);
            if (c.heldNote)
                for (const char* id : { "synth1LowPassRes", "synth2LowPassRes" })
                    rig.setNow(id, 0.9f);
            std::vector<float> out;
            auto phrase = [&](int offset) {
                static constexpr int line[] = { 28, 40, 31, 43, 33, 45, 35, 38 };
                const int steps = c.heldNote ? 1 : 8;
                const double length = c.heldNote ? 1.0 : 0.125;
                for (int i = 0; i < steps; ++i)
                {
                    const int key = c.heldNote ? 33 : line[i];
                    rig.events.push_back({ offset, 3, { 0x90, static_cast<uint8_t>(key), 100 } });
                    append(out, rig.render(length));
                    rig.events.push_back({ 0, 3, { 0x80, static_cast<uint8_t>(key), 0 } });
                }
            };
            phrase(0);
            untilRested(rig, out, steps);
            append(out, rig.render(1.0)); // a second at rest
            rested = allResting(rig);
            phrase(77); // wakes in mid-block
            append(out, rig.render(0.5));
            return out;
        };
        const std::vector<float> resting = take(c.rate, 256, true, play);
        EXPECT_TRUE(rested) << c.what;
        const std::vector<float> full = take(c.rate, 256, false, play);
        ASSERT_EQ(resting.size(), full.size());
        std::vector<float> difference(full.size());
        for (size_t i = 0; i < full.size(); ++i)
            difference[i] = resting[i] - full[i];
        const double signal = rms(full);
        ASSERT_GT(signal, 1e-3) << c.what;
        const double ratio = toDb(rms(difference) / signal);
        EXPECT_LT(ratio, -80.0) << c.what;
        const std::vector<double> a = thirdOctaveBands(resting, c.rate), b = thirdOctaveBands(full, c.rate);
        double widest = 0.0;
        for (size_t k = 0; k < a.size(); ++k)
        {
            EXPECT_NEAR(a[k], b[k], 0.1) << c.what << " band " << k;
            widest = std::max(widest, std::fabs(a[k] - b[k]));
        }
        std::printf("%s: difference %.1f dB below the signal, bands within %.2g dB, rest after %.1f s of silence\n",
                    c.what, -ratio, widest, steps * 0.1);
    }
}

TEST(SilenceRest, AMutedLayerUnmutedMidTailIsTheSameSampleForSample)
{
    bool rested = false;
    auto play = [&](InstrumentRig& rig) {
        // The muted layer runs, so its effects rest rather than being left out with it.
        rig.graph.leaveOutMutedLayer = 0;
        rig.setNow("synth2ChorusMix", 0.5f);
        rig.setNow("synth2ChorusDepth", 0.7f);
        rig.setNow("synth1DelayMix", 0.5f);
        rig.setNow("synth2MixerMute", 1.0f);
        std::vector<float> out;
        append(out, rig.render(0.3)); // long enough for the rest to begin before the note
        rested = allResting(rig);
        rig.noteOn(36);
        append(out, rig.render(0.3));
        rig.noteOff(36);
        append(out, rig.render(0.15));
        rig.set("synth2MixerMute", 0.0f); // the chorus tail of the muted layer is still sounding
        append(out, rig.render(0.5));
        return out;
    };
    const std::vector<float> resting = take(48000.0f, 128, true, play);
    EXPECT_TRUE(rested);
    const std::vector<float> full = take(48000.0f, 128, false, play);
    ASSERT_EQ(resting.size(), full.size());
    EXPECT_GT(peak(full, full.size() - 24000), 1e-4);
    // The closed amplifier's leak (about 1e-34) that the resting effects leave out of their
    // lines is lost in rounding.
    size_t differing = 0;
    for (size_t i = 0; i < full.size(); ++i)
        differing += resting[i] != full[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST(SilenceRest, ANoteAfterTheRestSoundsAtItsOwnSample)
{
    for (int frame : { 0, 77, 255 })
    {
        bool rested = false;
        int steps = -1;
        auto play = [&](InstrumentRig& rig) {
            rig.noteOn(40);
            rig.render(0.2);
            rig.noteOff(40);
            std::vector<float> ignored;
            untilRested(rig, ignored, steps);
            rig.render(0.5);
            rested = allResting(rig);
            rig.events.push_back({ frame, 3, { 0x90, 45, 100 } });
            return rig.render(0.05).left;
        };
        const std::vector<float> resting = take(48000.0f, 256, true, play);
        EXPECT_TRUE(rested);
        const std::vector<float> full = take(48000.0f, 256, false, play);
        auto onset = [](const std::vector<float>& x) {
            for (size_t i = 0; i < x.size(); ++i)
                if (std::fabs(x[i]) > 1e-6f)
                    return static_cast<int>(i);
            return -1;
        };
        // The engine takes a note at the start of the sub-block it falls in, rested or not.
        EXPECT_EQ(onset(resting), onset(full)) << frame;
        EXPECT_GE(onset(resting), 0);
        EXPECT_LE(onset(resting), frame);
        double worst = 0.0;
        for (size_t i = 0; i < full.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(resting[i] - full[i])));
        EXPECT_LT(worst, 1e-5) << frame;
    }
}

TEST(SilenceRest, RestingAndWakingAllocateNothing)
{
    InstrumentRig rig(48000.0f, 100); // sub-blocks of changing length
    rig.setNow("synth2MixerMute", 0.0f);
    rig.noteOn(40);
    rig.render(0.1);
    rig.noteOff(40);
    std::vector<float> ignored;
    int steps = -1;
    untilRested(rig, ignored, steps);
    ASSERT_TRUE(allResting(rig));
    size_t allocations = 0;
    for (int round = 0; round < 6; ++round)
    {
        rig.noteOn(40 + round);
        for (int b = 0; b < 200; ++b) // a note, its release and the rest again
        {
            if (b == 20)
                rig.noteOff(40 + round);
            AllocationScope allocationScope;
            rig.renderBlock();
            allocations += allocationScope.count();
        }
    }
    EXPECT_EQ(allocations, 0u);
}
