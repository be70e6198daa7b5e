/*
 * Renders the chorus node over known inputs and checks its samples and its published state in both
 * modes, the normal four-lane one and the expand one. Tests put their controls in a Settings,
 * build a ChorusRig from it, run it for a number of frames and mostly look at the wet part, which
 * is the output minus the same frames of the input function. Frames are counted at four times the
 * host rate, so 44.1 kHz gives 176400 a second and 512 frames match 128 host samples. Runs on one
 * rig continue each other, so a test can let the smoothers settle first and then measure an echo
 * from a known frame. Expected values are worked out independently in the tests from delays, gains
 * and rates.
 */
#include "modules/effects/ChorusNode.h"

#include "Platform/Random.h"
#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace testsupport;

namespace
{
constexpr double pi = 3.14159265358979323846;

// The chorus's ports: 0 the audio input, 1 ... 6 the controls, 7 the output.
constexpr int outPort = 7;
// The values double as port numbers and must stay consecutive: the rig and the random-control test
// loop from rateControl to mixControl.
enum Control { rateControl = 1, depthControl, rateCvControl, syncControl, hpfControl, mixControl };

// Starting controls of a rig. The defaults give a fully wet normal chorus without modulation
// depth; a rate of 0 still turns the LFO at 0.05 Hz, so it does not mean a stopped one.
struct Settings
{
    float rate = 0.0f;
    float depth = 0.0f;
    float rateCv = 0.0f;
    float sync = 0.0f;
    float hpfreq = 0.0f;
    float mix = 1.0f;
    bool expand = false;
    float hostRate = 44100.0f;
};

// A ModuleRig holding one chorus, fed by a function of the frame number. The base is constructed
// before the members, which is why the node factory works on the parameter s and not on a member.
struct ChorusRig : ModuleRig
{
    explicit ChorusRig(Settings s, SourceNode::Function sig = [](int64_t) { return Vec4(); })
        : ModuleRig(
              [s](TestGraph& g) {
                  // The seed and the generator restart come before the node is created, so rigs
                  // built one after another start from the same random state. Tests that compare
                  // two renders sample by sample depend on this, since the taps wander randomly.
                  // The nullopt afterwards ends the fixed seeding once the node exists.
                  platform::setRandomSeedSequence(42u);
                  zelk::restartSharedGeneratorsForTesting();
                  auto* c = new zelk::ChorusNode(&g, 0);
                  platform::setRandomSeedSequence(std::nullopt);
                  c->setExpand(s.expand);
                  return c;
              },
              { 0, rateControl, depthControl, rateCvControl, syncControl, hpfControl, mixControl }, s.hostRate),
          signal(sig),
          source(&input(0)),
          chorus(&node<zelk::ChorusNode>())
    {
        source->setFunction(signal);
        // The order must follow the Control enum, because the loop finds a value by its port
        // number minus rateControl: hpfControl is 5, so it takes values[4], the hpfreq.
        const float values[6] = { s.rate, s.depth, s.rateCv, s.sync, s.hpfreq, s.mix };
        for (int c = rateControl; c <= mixControl; ++c)
            set(c, values[c - rateControl]);
    }

    std::vector<Vec4> run(int frames) { return lanes(outPort, frames); }

    // The wet part of one lane: output minus the input of the same frames.
    std::vector<float> wet(const std::vector<Vec4>& out, int64_t firstFrame, int l) const
    {
        // firstFrame is the absolute source frame of out[0]: 0 for a fresh rig, settle after a
        // settling run. A wrong one would subtract the wrong stretch of input and leave dry signal
        // in the result.
        std::vector<float> w(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            w[i] = out[i][l] - signal(firstFrame + static_cast<int64_t>(i))[l];
        return w;
    }

    // A second copy of what the source plays, used by wet(). A test that gives the source another
    // function in mid-run has to assign this one too, or the subtraction no longer matches.
    SourceNode::Function signal;
    SourceNode* source;
    zelk::ChorusNode* chorus;
};

// Area-weighted position of |x| in a window.
double centroid(const std::vector<float>& x, size_t from, size_t to)
{
    // Both window ends are inclusive, and the end is cut at the vector's length. The result is a
    // fractional index from the start of x, so an echo split evenly between frames 10 and 11 gives
    // 10.5. A silent window gives -1, which no real position can equal.
    double s = 0.0, w = 0.0;
    for (size_t i = from; i < x.size() && i <= to; ++i)
    {
        s += std::fabs(x[i]) * static_cast<double>(i);
        w += std::fabs(x[i]);
    }
    return w > 0.0 ? s / w : -1.0;
}

// Adds signed samples, so an echo that interpolation spreads over several frames gives back its
// whole gain, with its sign. Both ends are inclusive.
double sum(const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < x.size() && i <= to; ++i)
        s += x[i];
    return s;
}

// Position of the strongest click in a window: the centroid of a few frames around its peak.
double echoPosition(const std::vector<float>& x, size_t from, size_t to)
{
    // The strict comparison keeps the earliest of equal peaks. The peak has to lie at index 3 or
    // later, because best - 3 is unsigned arithmetic.
    size_t best = from;
    for (size_t i = from; i < x.size() && i <= to; ++i)
        if (std::fabs(x[i]) > std::fabs(x[best]))
            best = i;
    return centroid(x, best - 3, best + 3);
}

// A signal that depends on nothing but the frame number, so calling music() again reproduces the
// input exactly. With a flag it falls silent while the flag is false; the pointer is captured, so
// the flag must outlive the rig and can be flipped between runs.
SourceNode::Function music(const bool* playing = nullptr)
{
    return [playing](int64_t k) {
        if (playing != nullptr && !*playing)
            return Vec4();
        const float t = static_cast<float>(k);
        // The product of a fast and a slow sine gives a tone that swells and fades. The lanes get
        // different mixes of a and b, so left and right differ at the input and a mono wet signal
        // cannot come from equal inputs.
        const float a = 0.4f * std::sin(0.021f * t) * std::sin(0.0009f * t);
        const float b = 0.3f * std::sin(0.0137f * t + 1.0f);
        return Vec4(a, b, a - b, 0.5f * b);
    };
}

// Being a multiple of 512, it leaves the source exactly at this frame after a run, which two tests
// assert before they place a click there.
constexpr int64_t settle = 689 * 512; // 2 s at 44.1 kHz, whole sub-blocks: the smoothers have settled
// Length of the delay line in frames at 44.1 kHz: 44100 x 4 x 1.4 = 246960. The normal centre
// delay is 0.012 of it less 0.012, about 2963.5 frames.
constexpr double lineLength44 = 246960.0;

// The first frame at which two renders differ in any bit; the length where none does.
size_t firstDifferentFrame(const std::vector<Vec4>& a, const std::vector<Vec4>& b)
{
    // Compares bits, so 0.0 and -0.0 count as different while identical NaNs count as equal.
    // Vectors of different lengths with a common start also give a.size(), so callers assert equal
    // sizes first.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Vec4)) != 0)
            return i;
    return a.size();
}

} // namespace

TEST(ChorusNode, NormalMixScalesOnlyTheWetPart)
{
    const auto input = music();
    std::vector<std::vector<float>> wets;
    for (float m : { 1.0f, 0.5f, 0.25f, 0.0f })
    {
        Settings s;
        s.depth = 0.6f;
        s.rate = 0.5f;
        s.mix = m;
        ChorusRig rig(s, input);
        const auto out = rig.run(static_cast<int>(settle));
        wets.push_back(rig.wet(out, 0, 0));
        if (m == 0.0f)
        {
            for (size_t k = 0; k < out.size(); ++k)
                for (int l = 0; l < 4; ++l)
                    ASSERT_EQ(out[k][l], input(static_cast<int64_t>(k))[l]) << "mix 0 passes the input unchanged";
        }
    }
    ASSERT_GT(rms(wets[0], 176400), 0.01);
    // m' = o - o^2 + o^3: 0.375 at 0.5, 0.203125 at 0.25.
    for (size_t k = 0; k < wets[0].size(); k += 7)
    {
        // A fixed ratio at every sampled frame also shows that the feedback is taken before the
        // mix gain. Were the scaled signal fed back, the second echo would shrink by the gain
        // twice and the ratio would drift.
        ASSERT_NEAR(wets[1][k], 0.375 * wets[0][k], 1e-6) << k;
        ASSERT_NEAR(wets[2][k], 0.203125 * wets[0][k], 1e-6) << k;
    }
}

TEST(ChorusNode, NormalDepthZeroPutsEveryTapAtTheCentreDelay)
{
    Settings s;
    s.depth = 0.0f;
    s.rate = 0.9f;
    ChorusRig rig(s, impulse(settle, Vec4(0.1f)));
    // About 2963.5 frames, so the click falls between two frames. The checks therefore use the
    // centroid for its position and the window sum for its size, not a single sample.
    const double centre = 0.012 * lineLength44 - 0.012;
    const auto out = rig.run(static_cast<int>(settle + 2 * centre + 200));
    // Gain just below 1 (about 0.99993) that the fed-back echo takes on top of the -0.2.
    const double k1 = 1.0 / (1.0 + pi / 44100.0);
    for (int l = 0; l < 4; ++l)
    {
        SCOPED_TRACE("lane " + std::to_string(l));
        const auto w = rig.wet(out, 0, l);
        const size_t t0 = static_cast<size_t>(settle);
        const size_t at = t0 + static_cast<size_t>(centre);
        EXPECT_EQ(peak(w, t0 + 1, at - 1), 0.0);
        EXPECT_NEAR(centroid(w, at - 2, at + 3), static_cast<double>(t0) + centre, 0.05);
        const double first = sum(w, at - 2, at + 3);
        EXPECT_NEAR(first, 0.1, 1e-3);
        // The wet signal is fed back negatively, 0.2 of it, one frame later.
        const size_t at2 = t0 + static_cast<size_t>(2 * centre + 1);
        EXPECT_NEAR(sum(w, at2 - 3, at2 + 4) / first, -0.2 * k1, 2e-3);
    }
}

TEST(ChorusNode, NormalTapsMoveBelowTheCentreByTheirOwnScale)
{
    Settings s;
    s.depth = 1.0f;
    s.rate = 0.0f; // 0.05 Hz: the LFO barely moves while the echo is measured
    ChorusRig rig(s, impulse(settle, Vec4(0.1f)));
    rig.run(static_cast<int>(settle));
    ASSERT_EQ(rig.source->frame, settle);
    // Has to be read between the two runs, because it is the modulation at the moment the click
    // goes in. The lower bound on it keeps the offsets large enough to tell the lanes apart.
    const double g = rig.chorus->getLfoValue(); // smoothed LFO: G
    ASSERT_GT(g, 0.05);
    const auto out = rig.run(4000);
    const double centre = 0.012 * lineLength44 - 0.012;
    const double scale[4] = { 0.125, 0.09123, 0.072, 0.1025 };
    double previous = -1.0;
    for (int l = 0; l < 4; ++l)
    {
        SCOPED_TRACE("lane " + std::to_string(l));
        const auto w = rig.wet(out, settle, l);
        // Offsets G d scale (r + 99.2) with the wandering random r in [-1, 1], below the centre
        // because the centre exceeds 12.5 d. G still rises a little (by well under 5 %) until
        // the echo sounds.
        const double nearest = centre - g * 200.0 * scale[l] * 98.2;
        const double farthest = centre - g * 1.05 * 200.0 * scale[l] * 100.2;
        const double at = echoPosition(w, static_cast<size_t>(farthest) - 20, static_cast<size_t>(nearest) + 20);
        EXPECT_GE(at, farthest - 1);
        EXPECT_LE(at, nearest + 1);
        EXPECT_NE(at, previous);
        previous = at;
    }
}

TEST(ChorusNode, LfoRateFollowsSyncFreeRateAndRateCv)
{
    struct Case
    {
        float sync, rate, cv, tempo;
        double hz;
    };
    // The free rate is 0.05 + 49.895905 x rate^6.265364, so 0.7 gives about 5.39 Hz. The CV adds
    // 50 Hz per unit: 0.05 brings it to 7.89 Hz. In the synced cases the rate control of 0.5
    // selects the division.
    const Case cases[] = {
        { 1.0f, 0.5f, 0.0f, 120.0f, 120.0 / (60.0 * 2.0 / 3.0) }, // "Triplet quarter": 3 Hz
        { 1.0f, 0.5f, 0.0f, 90.0f, 90.0 / (60.0 * 2.0 / 3.0) },
        { 0.0f, 0.7f, 0.0f, 120.0f, 0.05 + 49.895905 * std::pow(0.7, 6.265364) },
        { 0.0f, 0.7f, 0.05f, 120.0f, 0.05 + 49.895905 * std::pow(0.7, 6.265364) + 2.5 },
    };
    for (bool expand : { false, true })
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(expand ? "expand" : "normal") + " expecting " + std::to_string(c.hz) + " Hz");
            Settings s;
            s.sync = c.sync;
            s.rate = c.rate;
            s.rateCv = c.cv;
            s.expand = expand;
            ChorusRig rig(s);
            rig.engine.graph.tempo = c.tempo;
            std::vector<float> out(256);
            int crossings = 0;
            float last = rig.chorus->getLfoValue();
            const int blocks = 4 * 344; // about 4 s
            for (int b = 0; b < blocks; ++b)
            {
                rig.engine.renderHostBlock(out.data(), 128);
                const float v = rig.chorus->getLfoValue();
                // Counts one upward pass through 0.5 per LFO turn. The value is looked at once per
                // 512 frames, about 344 times a second, far more often than the fastest case
                // turns.
                crossings += last < 0.5f && v >= 0.5f ? 1 : 0;
                last = v;
            }
            // The blocks last about 3.99 s, so one crossing more or less, depending on where the
            // LFO started, shifts the result by about 0.25 Hz. The tolerance of 0.3 just covers
            // that.
            EXPECT_NEAR(crossings / (blocks * 512.0 / 176400.0), c.hz, 0.3);
            EXPECT_EQ(rig.chorus->bpm.getTempo(), c.tempo);
            EXPECT_EQ(rig.chorus->isSynced(), c.sync != 0.0f);
        }

    // A rate sum below zero stops the LFO.
    Settings s;
    s.rate = 0.7f;
    // The sum is 5.39 - 500 Hz, far below zero. The first run lets the smoothed LFO value come to
    // rest, so the second can demand exact equality.
    s.rateCv = -10.0f;
    ChorusRig rig(s);
    rig.run(20 * 512);
    const float stopped = rig.chorus->getLfoValue();
    rig.run(100 * 512);
    EXPECT_EQ(rig.chorus->getLfoValue(), stopped);
}

TEST(ChorusNode, PublishesTheModulatorRateOncePerBlock)
{
    // The editor's chorus LED reads the rate: 50 x rate CV + the base rate, never below 0.
    struct Case
    {
        float sync, rate, cv, tempo;
        double hz;
    };
    const Case cases[] = {
        { 1.0f, 0.5f, 0.0f, 120.0f, 3.0 },
        { 0.0f, 0.7f, 0.0f, 120.0f, 0.05 + 49.895905 * std::pow(0.7, 6.265364) },
        { 0.0f, 0.7f, 0.05f, 120.0f, 0.05 + 49.895905 * std::pow(0.7, 6.265364) + 2.5 },
        { 0.0f, 0.0f, 0.3f, 120.0f, 0.05 + 15.0 },
        { 0.0f, 0.7f, -10.0f, 120.0f, 0.0 },
    };
    for (bool expand : { false, true })
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(expand ? "expand" : "normal") + " expecting " + std::to_string(c.hz) + " Hz");
            Settings s;
            s.sync = c.sync;
            s.rate = c.rate;
            s.rateCv = c.cv;
            s.expand = expand;
            ChorusRig rig(s);
            rig.engine.graph.tempo = c.tempo;
            EXPECT_EQ(rig.chorus->getLfoRate(), 0.0f); // nothing rendered yet
            rig.run(512);
            // The relative tolerance shrinks to nothing at 0 Hz, so the small constant covers the
            // stopped case. One sub-block is enough for the rate to be published.
            EXPECT_NEAR(rig.chorus->getLfoRate(), c.hz, 1e-3 * c.hz + 1e-4);
            EXPECT_GE(rig.chorus->getLfoRate(), 0.0f);
        }
}

TEST(ChorusNode, NormalLanesAreIndependent)
{
    Settings s;
    s.depth = 0.8f;
    s.rate = 0.6f;
    // Sound goes into lane 2 alone. Silence in the others is checked as exactly 0, so the
    // slightest leak through the delay line or the feedback would show.
    ChorusRig rig(s, [](int64_t k) {
        return Vec4(0.0f, 0.0f, 0.3f * std::sin(0.02f * static_cast<float>(k)), 0.0f);
    });
    const auto out = rig.run(176400);
    EXPECT_EQ(peak(lane(out, 0)), 0.0);
    EXPECT_EQ(peak(lane(out, 1)), 0.0);
    EXPECT_EQ(peak(lane(out, 3)), 0.0);
    EXPECT_GT(rms(rig.wet(out, 0, 2), 88200), 0.01);
}

TEST(ChorusNode, ExpandAtZeroDepthIsMonoAndWidensWithDepth)
{
    for (float depth : { 0.0f, 1.0f })
    {
        SCOPED_TRACE("depth " + std::to_string(depth));
        Settings s;
        s.expand = true;
        s.depth = depth;
        s.rate = 0.6f;
        s.mix = 0.7f;
        ChorusRig rig(s, music());
        const auto out = rig.run(176400);
        // Expand treats lane 0 as left and lane 1 as right. Both inputs differ, so equal wet sides
        // at depth 0 come from the mixing.
        const auto left = rig.wet(out, 0, 0), right = rig.wet(out, 0, 1);
        ASSERT_GT(rms(left, 4410), 0.01);
        double difference = 0.0;
        for (size_t k = 0; k < out.size(); ++k)
        {
            difference = std::max(difference, static_cast<double>(std::fabs(left[k] - right[k])));
            ASSERT_EQ(out[k][2], music()(static_cast<int64_t>(k))[2]) << "lanes 2 and 3 carry no wet signal";
            ASSERT_EQ(out[k][3], music()(static_cast<int64_t>(k))[3]);
        }
        if (depth == 0.0f)
        {
            EXPECT_LT(difference, 1e-6);
        }
        else
        {
            EXPECT_GT(difference, 0.01);
        }
    }
}

TEST(ChorusNode, ExpandDelaysCrossFeedAndWetGain)
{
    // A click in the left input only. The left line is read at Dmin + t S, t = |LFO phase|.
    const double sr = 44100.0;
    const double dMin = 0.00528 * sr, span = (0.00912 - 0.00528) * sr;
    const double freeHz = 0.05; // rate 0
    // The phase covers two units per LFO turn: 2 s at 0.05 Hz are a tenth of a turn, giving 0.2.
    // The left delay is then 232.8 + 0.2 x 169.3, about 266.7 frames.
    const double phase = static_cast<double>(settle) * freeHz * 0.5 / sr;
    const double dLeft = dMin + std::fabs(phase) * span;

    std::vector<std::vector<float>> left;
    // The order matters below: left[0] is the full-width reference, left[1] the same at depth 0
    // and left[2] the same at half mix.
    for (const auto& [depth, mix] : { std::pair { 1.0f, 1.0f }, { 0.0f, 1.0f }, { 1.0f, 0.5f } })
    {
        Settings s;
        s.expand = true;
        s.depth = depth;
        s.mix = mix;
        ChorusRig rig(s, impulse(settle, Vec4(0.5f, 0.0f, 0.0f, 0.0f)));
        rig.run(static_cast<int>(settle));
        ASSERT_EQ(rig.source->frame, settle);
        const auto out = rig.run(1024);
        const auto l = rig.wet(out, settle, 0), r = rig.wet(out, settle, 1);
        EXPECT_EQ(peak(l, 0, static_cast<size_t>(dMin) - 1), 0.0) << "nothing before the shortest delay";
        const double at = echoPosition(l, 0, 1023);
        EXPECT_GT(at, dLeft - 1.0);
        EXPECT_LT(at, dLeft + 6.0);
        if (depth == 1.0f)
        {
            // Full width: the right side hears only the -0.2 / 1.2 cross-feed of the left.
            const double tolerance = 1e-5 * peak(l);
            for (size_t k = 0; k < l.size(); ++k)
                ASSERT_NEAR(r[k], -l[k] / 6.0, tolerance);
        }
        left.push_back(l);
    }
    // Depth 0 mixes both sides half and half at twice the mix gain: (1 - 1/6) of the full-width
    // left; mix scales the wet part linearly.
    const double tolerance = 1e-5 * peak(left[0]);
    for (size_t k = 0; k < left[0].size(); ++k)
    {
        ASSERT_NEAR(left[1][k], left[0][k] * 5.0 / 6.0, tolerance);
        ASSERT_NEAR(left[2][k], left[0][k] * 0.5, tolerance);
    }
}

TEST(ChorusNode, WetHighPassSpansFortyHertzToTwoKilohertz)
{
    const double fs = 176400.0;
    // Magnitude of a one-pole high-pass at a tone. The tone is warped by the tangent while the
    // cutoff enters as plain pi x cutoff / fs; the two nearly agree this far below the sample
    // rate.
    const auto response = [fs](double tone, double cutoff) {
        const double t = std::tan(pi * tone / fs), g = pi * cutoff / fs;
        return t / std::sqrt(t * t + g * g);
    };
    // The cutoff is laid out in notes: twelve steps of 0.057762265 make ln 2, so twelve notes
    // double the frequency, counted up from 8.175799 Hz at note 0.
    const double lowCut = 8.175799 * std::exp(27.48682 * 0.057762265);
    const double highCut = 8.175799 * std::exp(95.2131 * 0.057762265);
    EXPECT_NEAR(lowCut, 40.0, 0.01);
    EXPECT_NEAR(highCut, 2000.0, 0.5);

    for (double tone : { 2000.0, 300.0, 60.0 })
    {
        SCOPED_TRACE("tone " + std::to_string(tone));
        double amplitude[2] = {};
        for (int h = 0; h < 2; ++h)
        {
            Settings s;
            s.expand = true;
            s.depth = 0.5f;
            s.hpfreq = static_cast<float>(h);
            ChorusRig rig(s, [tone](int64_t k) {
                return Vec4(0.2f * static_cast<float>(std::sin(2.0 * pi * tone * static_cast<double>(k) / 176400.0)));
            });
            const auto out = rig.run(2 * 176400);
            const auto w = rig.wet(out, 0, 0);
            amplitude[h] = toneAmplitude(std::vector<float>(w.begin() + 88200, w.end()), fs, tone);
        }
        // Taking the ratio of the two renders cancels the delays, shelves and gains that both
        // share, leaving the high-pass alone. For 300 Hz that is about 0.148 / 0.991 = 0.150. The
        // first half second is skipped as the start-up.
        EXPECT_NEAR(amplitude[1] / amplitude[0], response(tone, highCut) / response(tone, lowCut),
                    0.01 * response(tone, highCut) / response(tone, lowCut));
    }
}

TEST(ChorusNode, StateSwitchAndClearRequestLeaveNoEcho)
{
    for (bool expand : { false, true })
        for (int how = 0; how < 3; ++how) // 0 nothing, 1 clear request, 2 state switch
        {
            SCOPED_TRACE(std::string(expand ? "expand" : "normal") + " way " + std::to_string(how));
            // Declared before the rig because the input function keeps its address.
            bool playing = true;
            Settings s;
            s.expand = expand;
            s.depth = 0.5f;
            s.rate = 0.4f;
            ChorusRig rig(s, music(&playing));
            rig.run(88200);
            // A state switch mutes the input while it lasts, even if sound keeps coming.
            playing = how == 2;
            if (how == 1)
                rig.chorus->requestClear();
            if (how == 2)
                rig.engine.graph.stateSwitching.store(true);
            // 4096 frames exceed the centre delay of about 2964 frames and the longest expand
            // delay of about 402, so sound left in the lines would come out within this run.
            const auto first = rig.run(512 * 8);
            playing = false;
            rig.engine.graph.stateSwitching.store(false);
            // The second run starts after the switch has ended. It catches an echo that was only
            // muted during the switch and would return from the lines.
            const auto later = rig.run(512 * 8);
            if (how == 0)
            {
                EXPECT_GT(peak(first), 0.01) << "the lines still sound without a clear";
                EXPECT_FALSE(rig.chorus->isCleared());
            }
            else
            {
                EXPECT_EQ(peak(first), 0.0);
                EXPECT_EQ(peak(later), 0.0);
                EXPECT_TRUE(rig.chorus->isCleared());
            }
        }
}

TEST(ChorusNode, ExpandCoefficientsFollowTheHostRateAndStayStable)
{
    Settings s;
    s.expand = true;
    ChorusRig rig(s);
    const zelk::chorus& c = rig.chorus->effect;
    EXPECT_EQ(c.setUpRate, 44100.0f);
    // x is about 0.004535, which makes the delay smoothing about 0.0281. The input smoothing comes
    // to 0.432 + 0.24 = 0.672.
    const double x = 200.0 / 44100.0;
    EXPECT_NEAR(c.delaySmoothing, x * (2 * pi + 17.7 * (x * x - x)), 1e-6);
    EXPECT_NEAR(c.inputSmoothing, 19051.0 / 44100.0 + 0.24, 1e-6);

    for (float rate : { 8000.0f, 11025.0f, 16000.0f, 22050.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE("host rate " + std::to_string(rate));
        rig.engine.prepare(rate, 512);
        rig.run(512);
        EXPECT_EQ(c.setUpRate, rate);
        EXPECT_GT(c.delaySmoothing, 0.0f);
        EXPECT_LE(c.delaySmoothing, 1.0f);
        EXPECT_GT(c.inputSmoothing, 0.0f);
        EXPECT_LE(c.inputSmoothing, 1.2f);
        // The formula changes above 64 kHz: 48 kHz gives 0.637 and 96 kHz gives 0.376. At 8,
        // 11.025 and 16 kHz it exceeds 1.2 (2.62 at 8 kHz), so there only the bound is checked.
        const double ki = rate <= 64000.0f ? 19051.0 / rate + 0.24 : 33290.0 / rate + 0.029;
        if (ki <= 1.2)
        {
            EXPECT_NEAR(c.inputSmoothing, ki, 1e-6);
        }
        // Both shelves are stable biquads at every rate.
        for (const auto* sh : { &c.lowShelf, &c.highShelf })
        {
            // The two conditions together keep both poles of z^2 + a1 z + a2 inside the unit
            // circle.
            EXPECT_LT(std::fabs(sh->a2), 1.0f);
            EXPECT_LT(std::fabs(sh->a1), 1.0f + sh->a2);
        }
    }
}

TEST(ChorusNode, EveryControlValueKeepsTheOutputFiniteAndBounded)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { -inf, -1e30f, -10.0f, -1.0f, -0.01f, 0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.5f, 10.0f, 1e30f, inf,
                             std::numeric_limits<float>::quiet_NaN() };
    const float tempos[] = { 120.0f, 0.0f, -10.0f, 1e-5f, 1e9f };
    const float rates[] = { 8000.0f, 16000.0f, 44100.0f, 192000.0f };
    // The fixed seed repeats the same sequence of control values on each run of a given build, so
    // the round printed by a failing assertion can be replayed.
    std::mt19937 rng(5);
    std::uniform_int_distribution<size_t> pick(0, std::size(values) - 1);
    for (float rate : rates)
    {
        Settings s;
        s.hostRate = rate;
        ChorusRig rig(s, [](int64_t k) {
            const float v = std::sin(0.05f * static_cast<float>(k)) * std::sin(0.00031f * static_cast<float>(k));
            return Vec4(v, -v, v * 0.7f, 1.0f);
        });
        for (int round = 0; round < 150; ++round)
        {
            // Lanes draw their values separately, so a NaN or infinity in one can sit beside
            // ordinary values in the others.
            for (int c = rateControl; c <= mixControl; ++c)
                rig.set(c, Vec4(values[pick(rng)], values[pick(rng)], values[pick(rng)], values[pick(rng)]));
            // The mode changes every three rounds and the tempo every round in a cycle of five.
            // The periods 6 and 5 share no factor, so 30 rounds meet each tempo in both modes, and
            // 150 rounds do so five times.
            rig.chorus->setExpand((round / 3) % 2 == 1);
            rig.engine.graph.tempo = tempos[static_cast<size_t>(round) % std::size(tempos)];
            const auto out = rig.run(4 * 512);
            for (const Vec4& v : out)
                for (int l = 0; l < 4; ++l)
                {
                    ASSERT_TRUE(std::isfinite(v[l])) << "rate " << rate << " round " << round;
                    ASSERT_LE(std::fabs(v[l]), 20.0f) << "rate " << rate << " round " << round;
                }
        }
        // Long expand runs at the rate: the input smoothing stays stable.
        rig.chorus->setExpand(true);
        rig.set(mixControl, Vec4(1.0f));
        rig.set(depthControl, Vec4(1.0f));
        rig.set(hpfControl, Vec4(0.0f));
        // One second of sound. Rate, rate CV and sync still hold the random values of the last
        // round; mix, depth and high-pass were just set to plain ones, which allows the tighter
        // bound of 8.
        const auto out = rig.run(static_cast<int>(rate) * 4);
        EXPECT_TRUE(allFinite(lane(out, 0)));
        EXPECT_LT(peak(out), 8.0) << "rate " << rate;
    }
}

TEST(ChorusNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    Settings s;
    s.depth = 0.7f;
    s.rate = 0.5f;
    ChorusRig rig(s, music());
    // The callback changes the controls by block number, so mode, cutoff, sync, a clear, a state
    // switch and two new host rates all happen inside the counted stretch.
    const size_t allocations = allocationsWhileRendering(rig.engine, 128, 300, fullBlocks, [&](int b) {
        rig.chorus->setExpand((b / 20) % 2 == 1);
        rig.set(hpfControl, Vec4(static_cast<float>(b % 10) * 0.1f));
        rig.set(syncControl, Vec4(static_cast<float>((b / 7) % 2)));
        if (b == 50)
            rig.chorus->requestClear();
        rig.engine.graph.stateSwitching.store(b >= 100 && b < 110);
        if (b == 150 || b == 200)
        {
            // Keeps the allocations of prepare out of the count. The braces matter: the pause has
            // to end before the next block renders, or allocations made there would go unnoticed.
            AllocationPause prepareOnTheMessageThread;
            rig.engine.prepare(b == 150 ? 96000.0f : 22050.0f, 512);
        }
    });
    EXPECT_EQ(allocations, 0u);
    // Block 200 prepared 22050 Hz last, so the line must have that rate's length.
    EXPECT_EQ(rig.chorus->effect.lineFrames(), zelk::chorus::framesFor(22050.0f * 4.0f));
}

TEST(ChorusNode, RateChangeKeepsTheLineConsistent)
{
    // After a long run at 96 kHz the write index lies beyond the 22.05 kHz line length.
    Settings s;
    s.depth = 0.0f;
    s.hostRate = 96000.0f;
    ChorusRig rig(s);
    // One second at 4 x 96000 frames, well past the 123480 frames of the later line.
    rig.run(384000);
    rig.engine.prepare(22050.0f, 512);
    rig.run(static_cast<int>(settle) / 2); // the centre delay settles at the new length
    // Read from the source, not computed: half of settle is 176384 frames, which is no whole
    // number of 512-frame sub-blocks.
    const int64_t start = rig.source->frame;
    rig.signal = impulse(start + 1000, Vec4(0.1f));
    rig.source->setFunction(rig.signal);
    const auto out = rig.run(4096);
    // 123480 is 22050 x 4 x 1.4, so the centre delay is about 1481.7 frames and the echo is
    // expected near frame 2481.7 of this render.
    const double centre = 0.012 * 123480.0 - 0.012;
    for (int l = 0; l < 4; ++l)
    {
        const auto w = rig.wet(out, start, l);
        EXPECT_TRUE(allFinite(w));
        EXPECT_NEAR(echoPosition(w, 1001, 4000), 1000 + centre, 0.05) << "lane " << l;
    }
}

// At a steady rate CV the modulator renders its block at once; a CV that moves but gives the
// same rate (steps far below the rate's precision) takes the frame-by-frame path: both give
// the same samples.
TEST(ChorusNode, SteadyAndMovingRateCvGiveTheSameModulation)
{
    Settings s;
    s.depth = 0.8f;
    s.rate = 0.6f;
    // 50 x 1e-10 adds 5e-9 Hz to a rate of about 2.08 Hz, where neighbouring floats lie about
    // 2.4e-7 apart. Neither this CV nor the 2e-10 of the moving one can change the sum.
    s.rateCv = 1e-10f;
    auto render = [&s](bool moving) {
        ChorusRig rig(s, music());
        if (moving)
            rig.input(rateCvControl).setFunction([](int64_t k) { return Vec4(k % 3 == 0 ? 2e-10f : 1e-10f); });
        return rig.run(44100);
    };
    const std::vector<Vec4> steady = render(false);
    const std::vector<Vec4> moving = render(true);
    ASSERT_EQ(steady.size(), moving.size());
    EXPECT_EQ(firstDifferentFrame(steady, moving), steady.size());
    EXPECT_GT(rms(lane(steady, 0), 0), 0.01);
}

// Within a block the wet high-pass moves only when the cutoff moves by more than 1e-5 of a
// note: a cutoff that wobbles below that step on odd frames (never a block's first, where
// the coefficients are set afresh) renders as the steady one.
TEST(ChorusNode, ACutoffWobblingBelowTheNoteStepGivesTheSteadyWet)
{
    Settings s;
    s.depth = 0.6f;
    s.rate = 0.4f;
    s.hpfreq = 0.3f;
    auto render = [&s](bool wobbling) {
        ChorusRig rig(s, music());
        // 0.30000006f is a different float from 0.3f, so the control really moves. Sub-blocks of
        // 512 frames begin on even frames, which keeps the raised value off their first frame.
        if (wobbling)
            rig.input(hpfControl).setFunction([](int64_t k) { return Vec4(k % 2 == 1 ? 0.30000006f : 0.3f); });
        return rig.run(44100);
    };
    const std::vector<Vec4> steady = render(false);
    const std::vector<Vec4> wobbling = render(true);
    ASSERT_EQ(steady.size(), wobbling.size());
    EXPECT_EQ(firstDifferentFrame(steady, wobbling), steady.size());
    EXPECT_GT(rms(lane(steady, 0), 0), 0.01);
}

TEST(ChorusNode, TheLineFollowsThePreparedRate)
{
    struct Case
    {
        float built, prepared;
    };
    // The pairs cover a growing and a shrinking line, such as 246960 frames becoming 268800 from
    // 44.1 to 48 kHz. The length is read right after prepare, with nothing rendered in between.
    for (const Case c : { Case { 44100.0f, 48000.0f }, Case { 48000.0f, 44100.0f }, Case { 44100.0f, 96000.0f },
                          Case { 96000.0f, 22050.0f } })
    {
        Settings s;
        s.hostRate = c.built;
        ChorusRig rig(s);
        EXPECT_EQ(rig.chorus->effect.lineFrames(), static_cast<int>(c.built * 4.0f * 1.4f)) << c.built;
        rig.engine.prepare(c.prepared, 512);
        EXPECT_EQ(rig.chorus->effect.lineFrames(), static_cast<int>(c.prepared * 4.0f * 1.4f)) << c.prepared;
    }
}
