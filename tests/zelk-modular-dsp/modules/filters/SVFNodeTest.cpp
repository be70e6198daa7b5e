/*
 * Checks a state-variable filter node against the magnitude responses of its six modes and a
 * double-precision model run frame by frame. The helpers map the frequency and modulation controls
 * to a cutoff and compute the expected gain, and the rig feeds the node from five settable
 * sources. A rig keeps its filter state between renders, so gain measurements first let the filter
 * settle, and the stress tests carry the state from one setting to the next. The remaining tests
 * cover mode selection, shared damping, undamped ringing and allocations.
 */
#include "modules/filters/SVFNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using namespace testsupport;

namespace
{
// The expected responses are computed at this rate, so it has to equal the internal rate of a rig
// built with default settings.
constexpr double fs = 4.0 * 44100.0;

// Cutoff of the control x: notes 11.623683 .. 119.21309 (16 Hz .. 8 kHz), 15 semitones per
// unit of modulation, through the shared note formula.
double cutoffHz(double x, double control = 0.0)
{
    // At x = 0.5 and control 0 the note is about 65.42, or 358 Hz; a control of 1 multiplies that
    // by about 2.38, to 851 Hz. x is not clamped here, so callers do it.
    const double note = 11.623683 + x * (119.21309 - 11.623683) + 15.0 * control;
    return 8.1757994 * std::exp(0.057762265 * note);
}

// The trapezoidal state-variable filter is the bilinear image of the analog prototype with
// g = pi fc / fs: s = j tan(pi f / fs) / g, damping k = 2 - 2 res.
double response(int mode, double fc, double res, double f)
{
    const double g = M_PI * fc / fs;
    const std::complex<double> s(0.0, std::tan(M_PI * f / fs) / g);
    const double k = 2.0 - 2.0 * res;
    // At the cutoff s is close to j, so d is close to jk. With res 0.5, k is 1: modes 0, 1, 2 and
    // 5 give a gain of 1, mode 3 nearly 0 and mode 4 about 2. With res 1, d vanishes there and the
    // gain has no finite value.
    const std::complex<double> d = s * s + k * s + 1.0;
    switch (mode)
    {
    case 0: return std::abs(1.0 / d);
    case 1: return std::abs(s / d);
    case 2: return std::abs(s * s / d);
    case 3: return std::abs((s * s + 1.0) / d);
    case 4: return std::abs((1.0 - s * s) / d);
    // For imaginary s the numerator is the complex conjugate of d, so the gain is 1 at every
    // frequency where d is not 0.
    default: return std::abs((s * s - k * s + 1.0) / d);
    }
}

// An SVFNode (ports 0..5) fed by a sine and constants.
struct SvfRig : ModuleRig
{
    SvfRig()
        : ModuleRig([](TestGraph& g) { return new zelk::SVFNode(&g, 0, zelk::svfLowPass); },
                    { zelk::SVFNode::inPort, zelk::SVFNode::freqPort, zelk::SVFNode::resPort, zelk::SVFNode::typePort,
                      zelk::SVFNode::controlPort }),
          in(&input(zelk::SVFNode::inPort)),
          freq(&input(zelk::SVFNode::freqPort)),
          res(&input(zelk::SVFNode::resPort)),
          type(&input(zelk::SVFNode::typePort)),
          control(&input(zelk::SVFNode::controlPort)),
          svf(&node<zelk::SVFNode>())
    {
        freq->set(0.5f);
    }

    std::vector<Vec4> out(int frames) { return lanes(zelk::SVFNode::outPort, frames); }

    double gain(double hz)
    {
        in->setSine(Vec4(static_cast<float>(hz)), Vec4(0.1f));
        // Lets the response to the previous tone or setting die away before measuring. Inside the
        // struct, fs() is the rig's member, which hides the constant above.
        out(static_cast<int>(fs() * 0.15));
        return toneAmplitude(lane(out(static_cast<int>(fs() * 0.2)), 0), fs(), hz) / 0.1;
    }

    SourceNode *in, *freq, *res, *type, *control;
    zelk::SVFNode* svf;
};
} // namespace

TEST(SVFNode, SixResponsesFollowTheirTransferFunctions)
{
    const double fc = cutoffHz(0.5);
    for (int mode = 0; mode < 6; ++mode)
    {
        SvfRig rig;
        rig.type->set(Vec4(static_cast<float>(mode)));
        rig.res->set(Vec4(0.5f));
        for (double ratio : { 0.25, 0.5, 1.0, 2.0, 4.0 })
        {
            const double expected = response(mode, fc, 0.5, ratio * fc);
            const double measured = rig.gain(ratio * fc);
            // Mode 3 at ratio 1 is the case that lands here: its expected gain is almost zero, so
            // a difference in decibels would say little and an upper bound is checked instead.
            if (toDb(expected) < -40.0)
            {
                EXPECT_LT(toDb(measured), -35.0) << "mode " << mode << " ratio " << ratio;
            }
            else
            {
                EXPECT_NEAR(toDb(measured), toDb(expected), 0.1) << "mode " << mode << " ratio " << ratio;
            }
        }
        EXPECT_EQ(rig.svf->currentMode(), mode);
    }
}

TEST(SVFNode, CutoffMapsSixteenHertzToEightKilohertzPlusFifteenSemitonesPerControlUnit)
{
    EXPECT_NEAR(cutoffHz(0.0), 16.0, 0.01);
    EXPECT_NEAR(cutoffHz(1.0), 8000.0, 1.0);
    struct Case
    {
        float freq;
        float control;
    };
    // At the cutoff the undamped-most setting (res 0, k = 2) gives 1 / k = -6 dB.
    for (const Case c : { Case { 0.0f, 0.0f }, Case { 0.5f, 0.0f }, Case { 1.0f, 0.0f }, Case { 0.5f, 1.0f },
                          Case { 0.5f, -1.0f }, Case { 2.0f, 0.0f }, Case { -1.0f, 0.0f } })
    {
        SvfRig rig;
        rig.freq->set(Vec4(c.freq));
        rig.control->set(Vec4(c.control));
        // Frequency values of 2 and -1 must act as 1 and 0, while the modulation is added after
        // that clamp and can move the cutoff beyond either end.
        const double fc = cutoffHz(std::clamp(c.freq, 0.0f, 1.0f), c.control);
        EXPECT_NEAR(toDb(rig.gain(fc)), toDb(response(0, fc, 0.0, fc)), 0.1) << c.freq << " " << c.control;
    }
}

TEST(SVFNode, ControlsSteppingInsideSubBlocksTakeEffectOnTheirFrame)
{
    // One control moves at a time, every 300 frames (anywhere in a sub-block), and values
    // come back; the output follows the trapezoidal filter at each frame's controls.
    struct Step
    {
        float freq, res, control;
    };
    // The fourth and fifth entries are equal, so nothing moves between them. The last returns all
    // three controls at once and equals the first, so the wrap holds those values for 600 frames.
    const std::vector<Step> steps = { { 0.5f, 0.5f, 0.0f }, { 0.45f, 0.5f, 0.0f }, { 0.45f, 0.8f, 0.0f },
                                      { 0.45f, 0.8f, 0.2f }, { 0.45f, 0.8f, 0.2f }, { 0.5f, 0.5f, 0.0f } };
    const int hold = 300;
    const auto at = [&](int64_t k) { return steps[static_cast<size_t>(k / hold) % steps.size()]; };
    SvfRig rig;
    rig.type->set(Vec4(1.0f));
    rig.in->setSine(Vec4(700.0f), Vec4(0.3f));
    rig.freq->setFunction([&](int64_t k) { return Vec4(at(k).freq); });
    rig.res->setFunction([&](int64_t k) { return Vec4(at(k).res); });
    rig.control->setFunction([&](int64_t k) { return Vec4(at(k).control); });
    const int frames = 4096;
    const auto out = lane(rig.out(frames), 0);
    double ic1 = 0.0, ic2 = 0.0;
    for (int k = 0; k < frames; ++k)
    {
        const Step c = at(k);
        const double g = M_PI * cutoffHz(c.freq, c.control) / fs;
        const double damping = 2.0 - 2.0 * c.res;
        // These coefficients solve the trapezoidal step directly, although the band-pass and
        // low-pass values depend on each other within the same frame.
        const double a1 = 1.0 / (g * (g + damping) + 1.0), a2 = a1 * g, a3 = a2 * g;
        const double x = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 700.0 * k / fs));
        const double e = x - ic2;
        // Both outputs need the old ic1 and ic2, so the integrators are updated after them. Type 1
        // selects the band pass, which is why bp is the value compared.
        const double bp = a1 * ic1 + a2 * e;
        const double lp = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * bp - ic1;
        ic2 = 2.0 * lp - ic2;
        ASSERT_NEAR(out[static_cast<size_t>(k)], bp, 1e-5) << k;
    }
}

TEST(SVFNode, TypeIsTruncatedAndAnUnknownTypeLeavesTheOutputUntouched)
{
    std::vector<float> renders[2];
    for (int r = 0; r < 2; ++r)
    {
        SvfRig rig;
        rig.type->set(Vec4(r == 0 ? 2.0f : 2.9f));
        rig.in->setSine(Vec4(200.0f), Vec4(0.5f));
        renders[r] = lane(rig.out(4096), 0);
        EXPECT_EQ(rig.svf->currentMode(), 2);
    }
    EXPECT_EQ(renders[0], renders[1]);

    for (float unknown : { 6.0f, -1.0f, 1e9f, NAN })
    {
        SvfRig rig;
        rig.in->setSine(Vec4(200.0f), Vec4(0.5f));
        rig.out(2048);
        const auto before = rig.out(512);
        rig.type->set(Vec4(unknown));
        const auto after = rig.out(512);
        // An untouched output still holds the samples of the preceding sub-block. A running filter
        // would differ, because 200 Hz has a period of 882 frames and does not repeat after 512.
        // Both renders must therefore be one sub-block long.
        EXPECT_EQ(lane(before, 0), lane(after, 0)) << unknown;
        EXPECT_EQ(rig.svf->currentMode(), -1);
    }
}

TEST(SVFNode, DampingOfLaneZeroServesAllLanes)
{
    std::vector<Vec4> renders[2];
    for (int r = 0; r < 2; ++r)
    {
        SvfRig rig;
        rig.type->set(Vec4(1.0f));
        // The second render differs from the first in lanes 1 to 3 alone, where 1.0 would ring
        // undamped if it were used. Exact equality shows that these lanes take their damping from
        // lane 0.
        rig.res->set(r == 0 ? Vec4(0.8f) : Vec4(0.8f, 0.0f, 0.3f, 1.0f));
        rig.in->setSine(Vec4(300.0f, 400.0f, 500.0f, 600.0f), Vec4(0.4f));
        renders[r] = rig.out(4096);
    }
    for (size_t i = 0; i < renders[0].size(); ++i)
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ(renders[0][i][l], renders[1][i][l]);
}

TEST(SVFNode, FullResonanceRingsUndampedAndStaysBoundedWhenDrivenAtResonance)
{
    const double fc = cutoffHz(0.4);
    // A short burst, then silence: with res 1 (and beyond, clipped to 1) the ringing holds.
    for (float res : { 1.0f, 4.0f })
    {
        SvfRig rig;
        rig.freq->set(Vec4(0.4f));
        rig.res->set(Vec4(res));
        rig.type->set(Vec4(1.0f));
        // The burst is about 10 percent above the 192 Hz cutoff and faint, which keeps the ringing
        // far below the integrator limit; clipping there would change the level being compared.
        rig.in->setSine(Vec4(static_cast<float>(fc * 1.1)), Vec4(0.01f), 2000);
        const auto y = lane(rig.out(static_cast<int>(fs)), 0);
        // The windows cover 0.1 to 0.2 s and 0.9 to 1.0 s, both well after the 2000-frame burst.
        // The check on early also rules out a ratio of two silent stretches.
        const double early = peak(y, 17640, 35280), late = peak(y, 158760, 176400);
        EXPECT_GT(early, 1e-3) << res;
        EXPECT_NEAR(late / early, 1.0, 0.01) << res; // float rounding only
    }
    // Driven exactly at its resonance an undamped filter would grow without end; its
    // integrators are held, so the output stays finite and bounded.
    SvfRig rig;
    rig.freq->set(Vec4(0.4f));
    rig.res->set(Vec4(1.0f));
    // Without a limit the level would grow by roughly pi fc, about 600 per second, and pass 64
    // after some 0.1 s. Each mode runs for 2 s and starts from the state the previous mode left.
    rig.in->setSine(Vec4(static_cast<float>(fc)), Vec4(1.0f));
    for (int mode = 0; mode < 6; ++mode)
    {
        rig.type->set(Vec4(static_cast<float>(mode)));
        const auto y = lane(rig.out(static_cast<int>(fs * 2)), 0);
        EXPECT_TRUE(allFinite(y));
        EXPECT_LT(peak(y), 4.0 * zelk::SVFNode::stateLimit) << mode;
    }
}

TEST(SVFNode, EveryControlWithinAndBeyondItsRangeKeepsTheOutputFiniteAndBounded)
{
    SvfRig rig;
    const Vec4 hz(50.0f, 400.0f, 3000.0f, 15000.0f);
    float worst = 0.0f;
    for (float a : { 0.0f, 1.0f, 1e4f, 1e8f })
        for (float type : { -3.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 5.99f, 100.0f })
            for (float f : { -1e6f, -10.0f, 0.0f, 0.5f, 1.0f, 10.0f, 1e6f })
                for (float r : { -10.0f, 0.0f, 0.9f, 1.0f, 10.0f })
                    for (float c : { -1e6f, -10.0f, 0.0f, 1.0f, 10.0f, 1e6f })
                    {
                        rig.in->setSine(hz, Vec4(a));
                        rig.type->set(Vec4(type));
                        rig.freq->set(Vec4(f));
                        // Only lane 0 varies, since its damping serves all four lanes.
                        rig.res->set(Vec4(r, 0.0f, 0.0f, 0.0f));
                        rig.control->set(Vec4(c, -c, c * 0.5f, 0.0f));
                        for (const Vec4& v : rig.out(256))
                            for (int l = 0; l < 4; ++l)
                            {
                                // The finite check comes before std::max, which could otherwise
                                // drop a NaN and leave worst looking normal.
                                ASSERT_TRUE(std::isfinite(v[l])) << a << " " << type << " " << f << " " << r << " " << c;
                                worst = std::max(worst, std::fabs(v[l]));
                            }
                    }
    // Inputs are held to +-1e6 and the integrators to +-64.
    EXPECT_LE(worst, 2.0f * 1e6f + 8.0f * zelk::SVFNode::stateLimit);
}

TEST(SVFNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    SvfRig rig;
    rig.in->setSine(Vec4(100.0f), Vec4(0.5f));
    const size_t allocations = allocationsWhileRendering(rig.engine, 512, 20, growingBlocks, [&](int block) {
        // The cycle 0 to 6 includes one type without a response, so the path that leaves the
        // output untouched is counted too.
        rig.type->set(Vec4(static_cast<float>(block % 7)));
        rig.control->set(Vec4(static_cast<float>(block) * 0.1f));
    });
    EXPECT_EQ(allocations, 0u);
}
