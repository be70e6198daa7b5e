/*
 * Sends clicks, tones and noise-like bursts through the delay in a test graph and checks when the
 * echoes arrive, how large they are and which sign they have. DelayRig turns a Settings value into
 * a wired graph, and run() renders on from wherever the previous call stopped, so the line's
 * contents, smoothers and source position persist between calls. Echo tests put their click two
 * seconds in, after the smoothers have settled, then search a window around the computed delay.
 * Further tests cover clearing, rate changes, the blink counter, extreme control values and
 * allocation.
 */
#include "modules/effects/DelayNode.h"

#include "dsp/DspMath.h"
#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace testsupport;

namespace
{
constexpr double pi = 3.14159265358979323846;

// The delay's ports: 0 the audio input, 1 ... 6 the controls (the length wired only on
// request), 7 the output; a parameter is the duophonic switch.
constexpr int outPort = 7;
// The numbers are the port indices and also the order of the value table in DelayRig, so the two
// have to change together.
enum Control { clocksync = 1, timeControl, lenControl, fedControl, hpfControl, mixControl };

struct Settings
{
    float sync = 0.0f;
    float time = 0.0f;
    float fed = 0.0f;
    float hpfreq = 0.0f;
    // Fully wet by default: at mix 1 the dry share is zero, so a click is seen only through its
    // echoes.
    float mix = 1.0f;
    float len = 0.0f;
    bool wireLen = false;
    bool highPass = false;
    bool poly = false;
    float hostRate = 44100.0f;
};

struct DelayRig : ModuleRig
{
    // The default signal is silence. The settings are captured by value because the lambdas hold
    // their own copy while the graph is built.
    explicit DelayRig(Settings s, SourceNode::Function signal = [](int64_t) { return Vec4(); })
        : ModuleRig(
              [s](TestGraph& g) {
                  auto* d = new zelk::DelayNode(&g, 0);
                  d->setHighPassEnabled(s.highPass);
                  return d;
              },
              s.wireLen ? std::vector<int> { 0, clocksync, timeControl, lenControl, fedControl, hpfControl, mixControl }
                        : std::vector<int> { 0, clocksync, timeControl, fedControl, hpfControl, mixControl },
              s.hostRate,
              [s](TestGraph& g) {
                  g.monoPolyParam =
                      static_cast<zelk::Param*>(g.addTParam("poly", firstFreeNode, firstFreePort, s.poly ? 1.0f : 0.0f, 0, 0, 0, {}));
              }),
          source(&input(0)),
          delay(&node<zelk::DelayNode>())
    {
        source->setFunction(std::move(signal));
        // Same order as Control: entry c - clocksync belongs to control c, for example fedControl
        // (4) to entry 3.
        const float values[6] = { s.sync, s.time, s.len, s.fed, s.hpfreq, s.mix };
        // An unwired length port has no source to set, so it is skipped.
        for (int c = clocksync; c <= mixControl; ++c)
            if (c != lenControl || s.wireLen)
                set(c, values[c - clocksync]);
    }

    std::vector<Vec4> run(int frames) { return lanes(outPort, frames); }

    // Both point into the graph that the base class has already built when these members are
    // initialised.
    SourceNode* source;
    zelk::DelayNode* delay;
};

// Frames of the line at host rate 44.1 kHz (internal 176.4 kHz): trunc(fs * 1.4).
constexpr double span44 = 246960.0 - 1.0;
// Deepest wobble of each lane, in frames.
const double wobble[4] = { 0.036883168 * 1200, 0.036883168 * 912.3, 0.036883168 * 720, 0.036883168 * 1025 };
// DC blocker gain on a click: b = 1 / (1 + pi / sr).
const double dcB = 1.0 / (1.0 + pi / 44100.0);

// Sum with sign over an inclusive window, cut to the recorded frames. A fractional delay spreads a
// click over neighbouring frames, and the sum restores its size: 0.03 and 0.07 add up to 0.1. An
// empty window gives 0.
double windowSum(const std::vector<float>& x, double from, double to)
{
    double s = 0.0;
    for (size_t i = static_cast<size_t>(std::max(0.0, from)); i < x.size() && static_cast<double>(i) <= to; ++i)
        s += x[i];
    return s;
}

// Area-weighted position of the signal in a window.
double centroid(const std::vector<float>& x, double from, double to)
{
    double s = 0.0, w = 0.0;
    for (size_t i = static_cast<size_t>(std::max(0.0, from)); i < x.size() && static_cast<double>(i) <= to; ++i)
    {
        s += std::fabs(x[i]) * static_cast<double>(i);
        w += std::fabs(x[i]);
    }
    // With 0.03 at frame 100 and 0.07 at frame 101 the position is 100.7. Silence has no position
    // and gives -1.
    return w > 0.0 ? s / w : -1.0;
}

// An echo inside a search window: its area and position, taken over a few frames around its
// peak (the DC blocker's slow tail stays out of the measurement).
struct Echo
{
    double area = 0.0;
    double position = -1.0;
};

Echo echoIn(const std::vector<float>& x, double from, double to)
{
    size_t best = 0;
    // Below any magnitude, so the first frame of a window is taken even when it is silent; later
    // frames replace it only if they are strictly larger.
    float bestValue = -1.0f;
    for (size_t i = static_cast<size_t>(std::max(0.0, from)); i < x.size() && static_cast<double>(i) <= to; ++i)
        if (std::fabs(x[i]) > bestValue)
        {
            bestValue = std::fabs(x[i]);
            best = i;
        }
    // Seven frames hold the whole spread of a click, and may reach slightly past the search
    // window.
    const double lo = static_cast<double>(best) - 3, hi = static_cast<double>(best) + 3;
    return { windowSum(x, lo, hi), centroid(x, lo, hi) };
}

constexpr int64_t settle = 352800; // 2 s: the smoothers have reached their targets
} // namespace

TEST(DelayNode, SyncedQuarterNoteAt120BpmGivesHalfSecondEchoesOfAlternatingSign)
{
    Settings s;
    s.sync = 1.0f;
    // Half a step above 6/11, so that rounding cannot tip the choice into the neighbouring note
    // value.
    s.time = 6.5f / 11.0f; // note value 6: four sixteenths
    s.fed = 0.5f;
    DelayRig rig(s, impulse(settle, Vec4(0.1f)));
    ASSERT_EQ(rig.engine.graph.tempo, 120.0f);

    // 15 / tempo is a sixteenth in seconds, and 0.71428573 (1 / 1.4) turns seconds into a share of
    // the 1.4 s line: 0.5 s is 0.357 of it, about 88200 frames.
    const double d = 4.0 * (15.0 / 120.0) * 0.71428573 * span44; // 0.5 s less a frame
    EXPECT_NEAR(d / 176400.0, 0.5, 1e-4);
    const auto out = rig.run(static_cast<int>(settle + 2.0 * d + 400));

    for (int l = 0; l < 4; ++l)
    {
        SCOPED_TRACE("lane " + std::to_string(l));
        const auto x = lane(out, l);
        const double t0 = static_cast<double>(settle);
        EXPECT_EQ(peak(x, 0, static_cast<size_t>(t0 + d - wobble[l] - 2)), 0.0) << "nothing before the first echo";
        const Echo first = echoIn(x, t0 + d - wobble[l] - 2, t0 + d + 2);
        // The soft clip takes about 0.05 % off a click of 0.1, which the tolerance covers.
        EXPECT_NEAR(first.area, 0.1, 2e-4);
        EXPECT_GE(first.position, t0 + d - wobble[l] - 1);
        EXPECT_LE(first.position, t0 + d + 1);
        // The echo is subtracted from the line: the second one has the opposite sign.
        const Echo second = echoIn(x, t0 + 2 * d - 2 * wobble[l] - 4, t0 + 2 * d + 4);
        // The second echo has gone through the feedback once more: factor 0.5, sign turned, and
        // the DC blocker's share.
        EXPECT_NEAR(second.area / first.area, -0.5 * dcB, 2e-3);
    }
}

TEST(DelayNode, SyncedTimeStepsThroughElevenNoteValues)
{
    struct Case
    {
        float time;
        float tempo;
        double sixteenths; // 0: the time saturates at the whole line
    };
    // The step is the time control times 11, cut to a whole number and held at 10, so a control of
    // exactly 1 still selects the last value, 8 sixteenths. At 90 BPM these last 1.33 s, which
    // just fits into the 1.4 s line.
    const Case cases[] = {
        { 0.0f, 120, 1 },          { 1.5f / 11, 120, 1.3333334 }, { 2.5f / 11, 120, 1.5 }, { 3.5f / 11, 120, 2 },
        { 4.5f / 11, 120, 2.6666667 }, { 5.5f / 11, 120, 3 },     { 6.5f / 11, 120, 4 },   { 7.5f / 11, 120, 5 },
        { 8.5f / 11, 120, 5.3333335 }, { 9.5f / 11, 120, 6 },     { 1.0f, 120, 8 },        { 10.5f / 11, 90, 8 },
        { 0.5f, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("time " + std::to_string(c.time) + " at " + std::to_string(c.tempo) + " BPM");
        Settings s;
        s.sync = 1.0f;
        s.time = c.time;
        DelayRig rig(s, impulse(settle, Vec4(0.1f)));
        // Set before the first frame is rendered, so the smoothers head for the right time from
        // the start.
        rig.engine.graph.tempo = c.tempo;
        // A tempo of 0 would divide by zero; the delay is expected to use the whole line then.
        const double t = c.sixteenths > 0 ? c.sixteenths * (15.0 / c.tempo) * 0.71428573 : 1.0;
        const double d = std::min(t, 1.0) * span44;
        const auto x = lane(rig.run(static_cast<int>(settle + d + 600)), 0);
        const double t0 = static_cast<double>(settle);
        const Echo echo = echoIn(x, t0 + d - wobble[0] - 2, t0 + d + 2);
        EXPECT_NEAR(echo.area, 0.1, 2e-4);
        EXPECT_GE(echo.position, t0 + d - wobble[0] - 1);
        EXPECT_LE(echo.position, t0 + d + 1);
    }
}

TEST(DelayNode, FeedbackIsLimitedTo095)
{
    // Negative feedback amounts count as 0, and anything above 0.95 as 0.95, so the echoes always
    // decay.
    const std::pair<float, double> cases[] = { { 0.3f, 0.3 }, { 0.95f, 0.95 }, { 3.0f, 0.95 }, { 1e9f, 0.95 }, { -2.0f, 0.0 } };
    for (const auto& [fed, expected] : cases)
    {
        SCOPED_TRACE("fed " + std::to_string(fed));
        Settings s;
        s.time = 0.25f;
        s.fed = fed;
        DelayRig rig(s, impulse(settle, Vec4(0.1f)));
        const double d = 0.25 * span44;
        const auto x = lane(rig.run(static_cast<int>(settle + 2 * d + 400)), 0);
        const double t0 = static_cast<double>(settle);
        const Echo first = echoIn(x, t0 + d - wobble[0] - 2, t0 + d + 2);
        const Echo second = echoIn(x, t0 + 2 * d - 2 * wobble[0] - 4, t0 + 2 * d + 4);
        EXPECT_NEAR(second.area / first.area, -expected * dcB, 2e-3);
    }
}

TEST(DelayNode, MixLawAndTimeZeroGiveTheDryAndWetShares)
{
    // Time 0 reads the frame just written: the wet part is the input through the soft clip.
    const auto input = [](int64_t k) {
        const float v = 0.3f * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(k) / 176400.0f);
        return Vec4(v, -v, 0.5f * v, 0.0f);
    };
    for (float m : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE("mix " + std::to_string(m));
        Settings s;
        s.mix = m;
        DelayRig rig(s, input);
        const auto out = rig.run(static_cast<int>(settle) + 2048);
        // The shares are not a linear crossfade: they are 1 and 0 at mix 0, 0.75 and 0.375 at one
        // half, 0 and 1 at mix 1.
        const double dry = (1.0 + m) * (1.0 - m), wet = m - m * m + m * m * m;
        if (m == 0.5f)
        {
            EXPECT_DOUBLE_EQ(dry, 0.75);
            EXPECT_DOUBLE_EQ(wet, 0.375);
        }
        for (int64_t k = settle; k < settle + 2048; ++k)
            for (int l = 0; l < 4; ++l)
            {
                const double x = input(k)[l];
                // Soft clip with unity gain for small signals: 0.3 comes out as 0.3 / 1.004608,
                // about 0.2986.
                const double read = 2.5 * (0.4 * x) / (1.0 + 0.32 * (0.4 * x) * (0.4 * x));
                ASSERT_NEAR(out[static_cast<size_t>(k)][l], dry * x + wet * read, 2e-6) << "frame " << k << " lane " << l;
            }
        if (m == 0.0f)
        {
            for (int64_t k = settle; k < settle + 2048; ++k)
                ASSERT_EQ(out[static_cast<size_t>(k)][1], input(k)[1]);
        }
    }
}

TEST(DelayNode, HighPassSpansFortyHertzToTwoKilohertz)
{
    struct Case
    {
        float h;
        double toneHz;
    };
    const Case cases[] = { { 0.0f, 40.0 }, { 0.0f, 400.0 }, { 1.0f, 2000.0 }, { 1.0f, 200.0 }, { 0.5f, 300.0 } };
    const double fs = 176400.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("hpfreq " + std::to_string(c.h) + " tone " + std::to_string(c.toneHz));
        Settings s;
        s.highPass = true;
        s.hpfreq = c.h;
        const double hz = c.toneHz;
        DelayRig rig(s, [hz](int64_t k) {
            // Time stays at 0, so the output is the filtered input itself; the low level of 0.05
            // keeps the soft clip's effect far below the 1 % tolerance.
            return Vec4(0.05f * static_cast<float>(std::sin(2.0 * pi * hz * static_cast<double>(k) / 176400.0)));
        });
        const auto x = lane(rig.run(2 * 176400), 0);
        // Drops the first second, in which filter and smoothers settle. The remaining second holds
        // whole cycles of each tone.
        const std::vector<float> tail(x.begin() + 176400, x.end());
        // Note number to Hz: 0.057762265 is ln 2 / 12, so 12 notes double the frequency. The
        // control moves the note linearly, which puts h = 0.5 at the geometric mean, about 283 Hz.
        const double cutoff = 8.1757994 * std::exp(0.057762265 * (27.48682 + 67.72627 * c.h));
        if (c.h == 0.0f)
        {
            EXPECT_NEAR(cutoff, 40.0, 0.01);
        }
        if (c.h == 1.0f)
        {
            EXPECT_NEAR(cutoff, 2000.0, 0.5);
        }
        // The one-pole high-pass: |H| = t / sqrt(t^2 + g^2), t = tan(pi f / fs), g = pi fc / fs.
        const double t = std::tan(pi * c.toneHz / fs), g = pi * cutoff / fs;
        const double expected = 0.05 * t / std::sqrt(t * t + g * g);
        EXPECT_NEAR(toneAmplitude(tail, fs, c.toneHz), expected, 0.01 * expected);
    }
}

// Within a block the high-pass moves only when the cutoff moves by more than 1e-5 of a note:
// a cutoff that wobbles below that step on odd frames (never a block's first, where the
// coefficients are set afresh) renders as the steady one, echoes and all.
TEST(DelayNode, ACutoffWobblingBelowTheNoteStepGivesTheSteadyEchoes)
{
    Settings s;
    s.time = 0.05f;
    s.fed = 0.6f;
    s.mix = 0.5f;
    s.hpfreq = 0.3f;
    s.highPass = true;
    const auto tone = [](int64_t k) { return Vec4(0.3f * std::sin(0.013f * static_cast<float>(k))); };
    auto render = [&](bool wobbling) {
        DelayRig rig(s, tone);
        if (wobbling)
            rig.input(hpfControl).setFunction([](int64_t k) { return Vec4(k % 2 == 1 ? 0.30000006f : 0.3f); });
        return rig.run(44100);
    };
    const std::vector<Vec4> steady = render(false);
    const std::vector<Vec4> wobbling = render(true);
    ASSERT_EQ(steady.size(), wobbling.size());
    // Compares bits, so even a rounding difference in one coefficient fed back through the echoes
    // would fail.
    EXPECT_EQ(std::memcmp(steady.data(), wobbling.data(), sizeof(Vec4) * steady.size()), 0);
    float peak = 0.0f;
    for (const Vec4& v : steady)
        peak = std::max(peak, std::fabs(v[0]));
    // Guards against a pass on two silent renders.
    EXPECT_GT(peak, 0.1f);
}

TEST(DelayNode, DuophonicPlayAveragesTheControlLanes)
{
    // Chosen so that the mean is 0.5 whether lanes are averaged in pairs or all together, while no
    // single lane holds that value.
    const Vec4 fed(0.9f, 0.1f, 0.3f, 0.7f);
    for (bool poly : { false, true })
    {
        SCOPED_TRACE(poly ? "duophonic" : "mono");
        Settings s;
        s.time = 0.25f;
        s.poly = poly;
        DelayRig rig(s, impulse(settle, Vec4(0.1f)));
        rig.set(fedControl, fed);
        ASSERT_EQ(rig.engine.graph.isOperatingAsPoly(), poly);
        const double d = 0.25 * span44;
        const auto out = rig.run(static_cast<int>(settle + 2 * d + 400));
        for (int l : { 0, 2 })
        {
            const auto x = lane(out, l);
            const double t0 = static_cast<double>(settle);
            const Echo first = echoIn(x, t0 + d - wobble[l] - 2, t0 + d + 2);
            const Echo second = echoIn(x, t0 + 2 * d - 2 * wobble[l] - 4, t0 + 2 * d + 4);
            // In mono lane 2 also repeats at 0.9, lane 0's feedback, not at its own 0.3.
            EXPECT_NEAR(second.area / first.area, -(poly ? 0.5 : 0.9) * dcB, 2e-3) << "lane " << l;
        }
    }
}

TEST(DelayNode, LanesAreIndependentLines)
{
    Settings s;
    s.time = 0.1f;
    s.fed = 0.6f;
    s.highPass = true;
    s.hpfreq = 0.3f;
    // Two lanes get clicks of different sign, 1000 frames apart, while lanes 0 and 2 stay silent
    // to reveal any leakage.
    DelayRig rig(s, [](int64_t k) {
        if (k == settle)
            return Vec4(0.0f, 0.2f, 0.0f, 0.0f);
        if (k == settle + 1000)
            return Vec4(0.0f, 0.0f, 0.0f, -0.2f);
        return Vec4();
    });
    const double d = 0.1 * span44;
    const auto out = rig.run(static_cast<int>(settle + 3 * d));
    const auto silent = lane(out, 0);
    const auto lane2 = lane(out, 2);
    // Exact zero, so not even a tiny share of another lane is let through.
    EXPECT_EQ(peak(silent), 0.0);
    EXPECT_EQ(peak(lane2), 0.0);
    const auto one = lane(out, 1), three = lane(out, 3);
    const double t0 = static_cast<double>(settle);
    const double atOne = echoIn(one, t0 + d - 60, t0 + d + 40).position;
    const double atThree = echoIn(three, t0 + 1000 + d - 60, t0 + 1000 + d + 40).position;
    EXPECT_GT(atOne, t0 + d - wobble[1] - 2);
    EXPECT_LT(atOne, t0 + d + 2);
    EXPECT_GT(atThree, t0 + 1000 + d - wobble[3] - 2);
    EXPECT_LT(atThree, t0 + 1000 + d + 2);
    EXPECT_GT(peak(one, static_cast<size_t>(t0 + 2 * d - 200)), 0.01); // later echoes keep to their lane
    EXPECT_GT(peak(three, static_cast<size_t>(t0 + 2 * d - 200)), 0.01);
}

namespace
{
// Noise bursts that end when `playing` is cleared.
SourceNode::Function burst(const bool* playing)
{
    return [playing](int64_t k) {
        if (!*playing)
            return Vec4();
        const float v = 0.5f * std::sin(0.013f * static_cast<float>(k)) * std::sin(0.0007f * static_cast<float>(k));
        return Vec4(v, -v, v * 0.5f, v * 0.25f);
    };
}
} // namespace

TEST(DelayNode, ClearRequestEmptiesTheLineOnceAndAcknowledges)
{
    for (bool clear : { false, true })
    {
        bool playing = true;
        Settings s;
        s.time = 0.4f;
        // High enough that the old echoes are still plainly audible during the three seconds
        // examined below.
        s.fed = 0.9f;
        s.mix = 0.5f;
        s.highPass = true;
        DelayRig rig(s, burst(&playing));
        rig.run(static_cast<int>(settle));
        playing = false;
        if (clear)
        {
            rig.delay->requestClear();
            // The request only marks the work; the line is emptied by the next rendered block,
            // which also sets the acknowledgement.
            EXPECT_FALSE(rig.delay->isCleared());
        }
        const auto after = rig.run(3 * 176400);
        if (clear)
        {
            EXPECT_TRUE(rig.delay->isCleared());
            // Zero from the first frame on, so the clear has to come before that block's output
            // and leave no tail in the wet path either.
            EXPECT_EQ(peak(after), 0.0) << "no echo of the old sound survives";
        }
        else
        {
            EXPECT_GT(peak(after), 0.05) << "echoes ring on without the clear";
        }
    }
}

TEST(DelayNode, StateSwitchMutesTheInputAndLeavesNoEcho)
{
    bool playing = true;
    Settings s;
    s.time = 0.3f;
    s.fed = 0.8f;
    s.mix = 0.5f;
    DelayRig rig(s, burst(&playing));
    rig.run(static_cast<int>(settle));

    rig.engine.graph.stateSwitching.store(true);
    const auto during = rig.run(10 * 512);
    // The source is still playing here, and at mix 0.5 its dry share would be heard if the input
    // were not muted.
    EXPECT_EQ(peak(during), 0.0) << "input muted and line empty while switching";
    EXPECT_TRUE(rig.delay->isCleared());

    // The source stops before the flag drops, so any sound after it could only come out of the
    // line.
    playing = false;
    rig.engine.graph.stateSwitching.store(false);
    const auto after = rig.run(2 * 176400);
    EXPECT_EQ(peak(after), 0.0);

    // New sound after the switch plays and echoes again.
    playing = true;
    const auto again = rig.run(176400);
    EXPECT_GT(peak(again), 0.05);
}

// The write index and the stored sound outlive a change of rate, so a shorter line needs its index
// brought back into range, and a clear has to cover more than the part in use.
TEST(DelayNode, RateChangesWrapTheWriteIndexAndClearsReachEveryUsedFrame)
{
    bool playing = true;
    Settings s;
    s.time = 0.9f;
    s.fed = 0.9f;
    s.hostRate = 96000.0f;
    DelayRig rig(s, burst(&playing));
    rig.run(384000 * 2); // 2 s at 96 kHz: the whole 537600-frame line holds sound

    // At 44.1 kHz the line is 246960 frames long; the write index was beyond that.
    rig.engine.prepare(44100.0f, 512);
    playing = false;
    // Writes with the shorter line in effect before the clear is requested.
    rig.run(512 * 4);
    rig.delay->requestClear();
    rig.run(512);
    ASSERT_TRUE(rig.delay->isCleared());
    auto atLow = rig.run(176400 * 2);
    EXPECT_EQ(peak(atLow), 0.0);

    // Back at 96 kHz the whole line is read again: the frames beyond the short line were
    // cleared as well.
    rig.engine.prepare(96000.0f, 512);
    const auto atHigh = rig.run(384000 * 2);
    EXPECT_EQ(peak(atHigh), 0.0);

    // An impulse at 44.1 kHz after a long 96 kHz run echoes at the 44.1 kHz time.
    Settings t;
    t.time = 0.5f;
    t.hostRate = 96000.0f;
    DelayRig other(t);
    other.run(384000);
    other.engine.prepare(44100.0f, 512);
    // The source counts frames from the rig's creation, while the next run() returns a vector
    // starting at 0; hence start + 1000 here but 1000 in the search below.
    const int64_t start = other.source->frame;
    other.source->setFunction(impulse(start + 1000, Vec4(0.1f)));
    const double d = 0.5 * span44;
    const auto x = lane(other.run(static_cast<int>(1000 + d + 100)), 0);
    EXPECT_NEAR(echoIn(x, 1000 + d - wobble[0] - 2, 1000 + d + 2).area, 0.1, 2e-4);
    EXPECT_TRUE(allFinite(x));
}

TEST(DelayNode, BlinkTogglesOncePerPeriodAndItsCounterStaysBounded)
{
    Settings s;
    s.time = 0.25f;
    DelayRig rig(s);
    int toggles = 0;
    int last = rig.delay->getPeriodToggle();
    const int blocks = 2000; // about 5.8 s
    std::vector<float> out(256);
    for (int b = 0; b < blocks; ++b)
    {
        rig.engine.renderHostBlock(out.data(), 128);
        // Counting at most one change per block is enough, since a period of about 61740 frames
        // spans many blocks of 512.
        toggles += rig.delay->getPeriodToggle() != last ? 1 : 0;
        last = rig.delay->getPeriodToggle();
    }
    const double period = 0.25 * span44;
    // 1024000 frames over 61740 make about 16.6 periods; the tolerance allows for the partial one
    // and the starting phase.
    EXPECT_NEAR(toggles, blocks * 512.0 / period, 1.5);

    // Time 0 or controls far out of range: the counter never runs away.
    for (float t : { 0.0f, -1e30f, 1e30f, std::numeric_limits<float>::quiet_NaN() })
    {
        rig.set(timeControl, Vec4(t));
        for (int b = 0; b < 3000; ++b)
            rig.engine.renderHostBlock(out.data(), 128);
        EXPECT_GE(rig.delay->effect.periodCounter, 0);
        // At most the full line plus one block of 512 frames by which the counter may run over.
        EXPECT_LE(rig.delay->effect.periodCounter, static_cast<int32_t>(span44) + 512) << t;
    }
}

TEST(DelayNode, EveryControlValueKeepsTheOutputFiniteAndBounded)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { -inf, -1e30f, -10.0f, -1.0f, -0.01f, 0.0f, 0.1f, 0.5f, 0.95f, 1.0f, 1.5f, 10.0f, 1e30f, inf,
                             std::numeric_limits<float>::quiet_NaN() };
    const float tempos[] = { 120.0f, 0.0f, -10.0f, 1e-5f, 1e9f };
    const float rates[] = { 8000.0f, 44100.0f, 192000.0f };
    // A fixed seed draws the same control values on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> pick(0, std::size(values) - 1);
    for (float rate : rates)
    {
        Settings s;
        s.wireLen = true;
        s.highPass = true;
        s.hostRate = rate;
        s.poly = rate == 44100.0f;
        // Stays within -1 and 1, which the bound below relies on.
        DelayRig rig(s, [](int64_t k) {
            const float v = std::sin(0.05f * static_cast<float>(k)) * std::sin(0.00031f * static_cast<float>(k));
            return Vec4(v, -v, v * 0.7f, 1.0f);
        });
        for (int round = 0; round < 120; ++round)
        {
            // Each lane gets its own value. The rig lives through all 120 rounds, so a NaN that
            // got into the line or a smoother would surface in a later round.
            for (int c = clocksync; c <= mixControl; ++c)
                rig.set(c, Vec4(values[pick(rng)], values[pick(rng)], values[pick(rng)], values[pick(rng)]));
            rig.engine.graph.tempo = tempos[static_cast<size_t>(round) % std::size(tempos)];
            const auto out = rig.run(3 * 512);
            for (const Vec4& v : out)
                for (int l = 0; l < 4; ++l)
                {
                    ASSERT_TRUE(std::isfinite(v[l])) << "rate " << rate << " round " << round;
                    // The dry share adds at most 1. The soft clip 2.5y / (1 + 0.32y^2) peaks at y
                    // = 1.77 with 2.2097, so the wet share adds at most 2.21, whatever the line
                    // holds.
                    ASSERT_LE(std::fabs(v[l]), 1.0f + 2.21f) << "rate " << rate << " round " << round;
                }
        }
    }
}

TEST(DelayNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    Settings s;
    s.wireLen = true;
    s.highPass = true;
    s.fed = 0.7f;
    s.time = 0.3f;
    DelayRig rig(s, [](int64_t k) { return Vec4(std::sin(0.01f * static_cast<float>(k))); });
    // The callback changes the controls between blocks and brings in the rarer paths as well: a
    // clear at block 50, a state switch over blocks 100 to 109 and a new rate at block 150.
    const size_t allocations = allocationsWhileRendering(rig.engine, 128, 200, fullBlocks, [&](int b) {
        rig.set(hpfControl, Vec4(static_cast<float>(b % 10) * 0.1f));
        rig.set(clocksync, Vec4(static_cast<float>(b % 2)));
        if (b == 50)
            rig.delay->requestClear();
        rig.engine.graph.stateSwitching.store(b >= 100 && b < 110);
        if (b == 150)
        {
            // Preparing may allocate the longer line, so its allocations are kept out of the
            // count.
            AllocationPause prepareOnTheMessageThread;
            rig.engine.prepare(96000.0f, 512);
        }
    });
    EXPECT_EQ(allocations, 0u);
    // Confirms that the change of rate took effect while the blocks were rendering.
    EXPECT_EQ(rig.delay->effect.lineFrames(), zelk::delay::framesFor(96000.0f * 4.0f));
}

TEST(DelayNode, LenShortensTheTimeOnlyWhenConnected)
{
    struct Case
    {
        bool wired;
        float len;
        double time;
    };
    // Each unit of length takes 0.08 off the time: 0.5 - 0.08 = 0.42, and -2 adds 0.16 to give
    // 0.66. A length of 10 would lead to -0.3 and is held at 0.
    const Case cases[] = { { true, 1.0f, 0.42 }, { true, -2.0f, 0.66 }, { false, 1.0f, 0.5 }, { true, 10.0f, 0.0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("len " + std::to_string(c.len) + (c.wired ? " wired" : " unwired"));
        Settings s;
        s.time = 0.5f;
        s.len = c.len;
        s.wireLen = c.wired;
        DelayRig rig(s, impulse(settle, Vec4(0.1f)));
        const double d = c.time * span44;
        const auto x = lane(rig.run(static_cast<int>(settle + d + 600)), 0);
        const double t0 = static_cast<double>(settle);
        const Echo echo = echoIn(x, t0 + d - wobble[0] - 2, t0 + d + 2);
        EXPECT_NEAR(echo.area, 0.1, 2e-4);
        EXPECT_GE(echo.position, t0 + d - wobble[0] - 1);
        EXPECT_LE(echo.position, t0 + d + 1);
    }
}

TEST(DelayNode, StereoSendsEachRepeatToTheOtherSide)
{
    // A click on the left only, two echoes: without stereo every repeat stays left; with
    // stereo the first echo is left and the repeat of it comes back on the right.
    Settings s;
    s.sync = 1.0f;
    s.time = 6.5f / 11.0f;
    s.fed = 0.5f;
    const double d = 4.0 * (15.0 / 120.0) * 0.71428573 * span44;
    for (bool stereo : { false, true })
    {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        DelayRig rig(s, impulse(settle, Vec4(0.1f, 0.0f, 0.0f, 0.0f)));
        rig.delay->setStereo(stereo);
        EXPECT_EQ(rig.delay->getStereo(), stereo);
        const auto out = rig.run(static_cast<int>(settle + 2.0 * d + 400));
        const auto left = lane(out, 0), right = lane(out, 1);
        const double t0 = static_cast<double>(settle);
        const Echo first = echoIn(left, t0 + d - wobble[0] - 2, t0 + d + 2);
        EXPECT_NEAR(first.area, 0.1, 2e-4);
        // The right side stays exactly silent until the first echo has passed, in both modes.
        EXPECT_EQ(peak(right, 0, static_cast<size_t>(t0 + d + 2)), 0.0);
        const Echo secondLeft = echoIn(left, t0 + 2 * d - 2 * wobble[1] - 4, t0 + 2 * d + 4);
        const Echo secondRight = echoIn(right, t0 + 2 * d - 2 * wobble[1] - 4, t0 + 2 * d + 4);
        if (stereo)
        {
            // The repeat keeps its size and turned sign when it changes sides; only the lane
            // differs.
            EXPECT_NEAR(secondRight.area / first.area, -0.5 * dcB, 6e-3); // the right lane wobbles its own way
            EXPECT_NEAR(secondLeft.area, 0.0, 1e-4);
        }
        else
        {
            EXPECT_NEAR(secondLeft.area / first.area, -0.5 * dcB, 3e-3);
            EXPECT_EQ(peak(right), 0.0);
        }
    }
}

TEST(DelayNode, TheLineHoldsTheLongestTimeAtThePreparedRateOnly)
{
    // Built at one rate, prepared at another: the line follows the prepare, 1.4 s of frames.
    struct Case
    {
        float built, prepared;
    };
    for (const Case c : { Case { 44100.0f, 48000.0f }, Case { 48000.0f, 44100.0f }, Case { 44100.0f, 96000.0f },
                          Case { 96000.0f, 22050.0f } })
    {
        Settings s;
        s.hostRate = c.built;
        DelayRig rig(s);
        // Four internal frames per host frame, times 1.4 s: 44.1 kHz gives 246960 frames and 48
        // kHz gives 268800.
        EXPECT_EQ(rig.delay->effect.lineFrames(), static_cast<int>(c.built * 4.0f * 1.4f)) << c.built;
        rig.engine.prepare(c.prepared, 512);
        // Holds for falling rates too: from 96 kHz to 22.05 kHz the line shrinks from 537600 to
        // 123480 frames.
        EXPECT_EQ(rig.delay->effect.lineFrames(), static_cast<int>(c.prepared * 4.0f * 1.4f)) << c.prepared;
    }
}
