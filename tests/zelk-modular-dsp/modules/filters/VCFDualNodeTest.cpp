#include "modules/filters/VCFDualNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace testsupport;

namespace
{
constexpr double hostRate = 44100.0;
constexpr double fs = 4.0 * hostRate;

// Cutoff in Hz of the control x (no modulation), drift excluded: the note range 17.623684 ..
// 141.07623 less 6 semitones, then the shared note formula, plus 1 Hz.
double cutoffHz(double x)
{
    const double note = 17.623684 + x * (141.07623 - 17.623684) - 6.0;
    return 8.1757994 * std::exp(0.057762265 * note) + 1.0;
}

// The trapezoidal one-pole low-pass at hz, evaluated at frequency f.
std::complex<double> onePoleLowPass(double hz, double f)
{
    const double g = M_PI * hz / fs;
    const double G = g / (1.0 + g);
    const std::complex<double> z = std::polar(1.0, 2.0 * M_PI * f / fs);
    return G * (z + 1.0) / (z - (1.0 - 2.0 * G));
}

// Both DC blockers sit at 18.783 Hz.
std::complex<double> dcBlocker(double f)
{
    return 1.0 - onePoleLowPass(18.783, f);
}

// Small-signal response of the two-pole low-pass tap without resonance: inverted, two
// one-poles at the cutoff, the input and output DC blockers.
double lowPassGain(double hz, double f)
{
    const auto lp = onePoleLowPass(hz, f);
    const auto dc = dcBlocker(f);
    return std::abs(lp * lp * dc * dc);
}

// A VCFDualNode fed by sines on in1/in2 and constants on every control.
struct VcfRig : ModuleRig
{
    explicit VcfRig(zelk::VCFType type, double rate = hostRate)
        : ModuleRig([type](TestGraph& g) { return new zelk::VCFDualNode(&g, 0, 0.0f, 0.0f, type); },
                    { zelk::VCFDualNode::in1Port, zelk::VCFDualNode::in2Port, zelk::VCFDualNode::freq1Port,
                      zelk::VCFDualNode::freq2Port, zelk::VCFDualNode::regen1Port, zelk::VCFDualNode::regen2Port,
                      zelk::VCFDualNode::control1Port, zelk::VCFDualNode::control2Port },
                    static_cast<float>(rate)),
          in1(&input(zelk::VCFDualNode::in1Port)),
          in2(&input(zelk::VCFDualNode::in2Port)),
          vcf(&node<zelk::VCFDualNode>())
    {
    }

    SourceNode& freq1() { return input(zelk::VCFDualNode::freq1Port); }
    SourceNode& freq2() { return input(zelk::VCFDualNode::freq2Port); }
    SourceNode& regen1() { return input(zelk::VCFDualNode::regen1Port); }
    SourceNode& regen2() { return input(zelk::VCFDualNode::regen2Port); }
    SourceNode& control1() { return input(zelk::VCFDualNode::control1Port); }
    SourceNode& control2() { return input(zelk::VCFDualNode::control2Port); }

    void setLayer1(float freq, float regen, float control = 0.0f)
    {
        freq1().set(freq);
        regen1().set(regen);
        control1().set(control);
    }

    std::vector<Vec4> out1(int frames) { return lanes(zelk::VCFDualNode::out1Port, frames); }
    std::vector<Vec4> out2(int frames) { return lanes(zelk::VCFDualNode::out2Port, frames); }

    // Gain of layer 1 left (lane 0) for a small sine at hz, after the filter settled.
    double layer1Gain(double hz)
    {
        in1->setSine(Vec4(static_cast<float>(hz)), Vec4(0.01f));
        out1(static_cast<int>(fs() * 0.1));
        const auto y = lane(out1(static_cast<int>(fs() * 0.25)), 0);
        return toneAmplitude(y, fs(), hz) / 0.01;
    }

    SourceNode *in1, *in2;
    zelk::VCFDualNode* vcf;
};

std::vector<float> flatten(const std::vector<Vec4>& x)
{
    std::vector<float> all;
    for (const Vec4& v : x)
        for (int l = 0; l < 4; ++l)
            all.push_back(v[l]);
    return all;
}
} // namespace

TEST(VCFDualNode, CutoffControlMapsOntoTheNoteRangeWithMinusSixDecibelsAtTheCutoff)
{
    // Without resonance the two-pole tap is 6 dB down at the cutoff of the note formula.
    for (double x : { 0.35, 0.5, 0.65, 0.8 })
    {
        VcfRig rig(zelk::lowPassVCF);
        rig.setLayer1(static_cast<float>(x), 0.0f);
        const double hz = cutoffHz(x);
        const double measured = toDb(rig.layer1Gain(hz));
        EXPECT_NEAR(measured, toDb(lowPassGain(hz, hz)), 0.1) << "x " << x;
        EXPECT_NEAR(measured, -6.0, 0.25) << "x " << x;
    }
}

TEST(VCFDualNode, ControlEndsGiveTheExactBoundsAndControlsBeyondAreClamped)
{
    EXPECT_NEAR(cutoffHz(0.0) - 1.0, 16.0, 0.05);
    EXPECT_NEAR(cutoffHz(1.0) - 1.0, 20000.0, 5.0);

    // Each pair renders alike from the same seeds: beyond the ends the control is held.
    const std::pair<float, float> same[] = { { 0.0f, -3.0f }, { 1.0f, 5.0f } };
    for (auto [inside, beyond] : same)
    {
        std::vector<Vec4> renders[2];
        for (int r = 0; r < 2; ++r)
        {
            platform::setRandomSeedSequence(7u);
            zelk::restartSharedGeneratorsForTesting();
            VcfRig rig(zelk::lowPassVCF);
            platform::setRandomSeedSequence(std::nullopt);
            rig.setLayer1(r == 0 ? inside : beyond, 0.5f);
            rig.in1->setSine(Vec4(300.0f), Vec4(0.5f));
            renders[r] = rig.out1(4096);
        }
        EXPECT_EQ(flatten(renders[0]), flatten(renders[1])) << inside << " vs " << beyond;
    }
}

TEST(VCFDualNode, SlopeAboveTheCutoffIsTwelveDecibelsPerOctave)
{
    VcfRig rig(zelk::lowPassVCF);
    rig.setLayer1(0.45f, 0.0f);
    const double hz = cutoffHz(0.45);
    double previous = 0.0;
    for (double octave : { 4.0, 8.0, 16.0 })
    {
        const double gain = rig.layer1Gain(octave * hz);
        EXPECT_NEAR(toDb(gain), toDb(lowPassGain(hz, octave * hz)), 0.15) << octave;
        if (octave == 16.0)
        {
            EXPECT_NEAR(toDb(gain) - toDb(previous), -12.0, 0.2); // the asymptote
        }
        previous = gain;
    }
}

TEST(VCFDualNode, PassbandWithoutResonanceInvertsAtUnityGain)
{
    VcfRig rig(zelk::lowPassVCF);
    rig.setLayer1(1.0f, 0.0f);
    rig.in1->setSine(Vec4(440.0f), Vec4(0.01f));
    rig.out1(8192);
    const auto y = lane(rig.out1(44100), 0);
    const double gain = toneAmplitude(y, fs, 440.0) / 0.01;
    EXPECT_NEAR(toDb(gain), toDb(lowPassGain(cutoffHz(1.0), 440.0)), 0.05);
    EXPECT_NEAR(gain, 1.0, 0.01);

    // Inverted: the output correlates negatively with the input (the blockers' phase shift
    // at 440 Hz is a few degrees).
    double product = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        product += y[i] * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i + 8192) / fs);
    EXPECT_LT(product, -0.9 * 0.5 * 0.01 * static_cast<double>(y.size()));
}

TEST(VCFDualNode, LowPassSelfOscillatesAboveTheResonanceThresholdFromSilence)
{
    // The loop gain is 2k at the frequency where the four stages turn by 180 degrees, with
    // k = 0.9 r^2: it sustains an oscillation for r above sqrt(0.5 / 0.9) = 0.745.
    struct Case
    {
        float regen;
        bool oscillates;
    };
    for (const Case c : { Case { 0.6f, false }, Case { 0.72f, false }, Case { 0.78f, true }, Case { 0.9f, true },
                          Case { 1.0f, true }, Case { 3.0f, true } })
    {
        VcfRig rig(zelk::lowPassVCF);
        rig.setLayer1(0.6f, c.regen);
        rig.out1(static_cast<int>(fs * 1.0));
        const auto y = lane(rig.out1(static_cast<int>(fs * 0.2)), 0);
        if (c.oscillates)
        {
            EXPECT_GT(rms(y), 0.1) << "regen " << c.regen;
            // It sings near the cutoff.
            const double hz = cutoffHz(0.6);
            const std::vector<float> tail(y.end() - 16384, y.end());
            EXPECT_LT(std::fabs(cents(dominantFrequency(tail, fs, 0.7 * hz, 1.3 * hz), hz)), 100.0) << c.regen;
        }
        else
        {
            EXPECT_LT(rms(y), 1e-3) << "regen " << c.regen;
        }
    }
}

TEST(VCFDualNode, NoSelfOscillationBelowFourHundredHertzOrOnTheHighPass)
{
    // Below 400 Hz the feedback fades with the cutoff: at 0.9 resonance k drops under the
    // threshold 0.5 for cutoffs below 0.5 / 0.729 * 400 = 274 Hz.
    {
        VcfRig rig(zelk::lowPassVCF);
        rig.setLayer1(0.34f, 0.9f);
        ASSERT_LT(cutoffHz(0.34), 274.0);
        rig.out1(static_cast<int>(fs * 1.0));
        EXPECT_LT(rms(lane(rig.out1(static_cast<int>(fs * 0.2)), 0)), 1e-3);
    }
    // The high-pass holds resonance at 0.74 (k = 0.493), whatever arrives.
    for (float regen : { 0.74f, 1.0f, 10.0f })
    {
        VcfRig rig(zelk::highPassVCF);
        rig.setLayer1(0.6f, regen);
        // A burst at the cutoff excites the resonance, which then has to die away.
        rig.in1->setSine(Vec4(static_cast<float>(cutoffHz(0.6))), Vec4(0.5f), static_cast<int64_t>(fs * 0.05));
        rig.out1(static_cast<int>(fs * 1.5));
        EXPECT_LT(rms(lane(rig.out1(static_cast<int>(fs * 0.2)), 0)), 1e-3) << "regen " << regen;
    }
}

TEST(VCFDualNode, ResonanceIsClippedToTheCeilingOfEachType)
{
    struct Case
    {
        zelk::VCFType type;
        float ceiling;
        float beyond;
    };
    for (const Case c : { Case { zelk::lowPassVCF, 1.0f, 1.7f }, Case { zelk::highPassVCF, 0.74f, 0.95f } })
    {
        std::vector<Vec4> renders[2];
        for (int r = 0; r < 2; ++r)
        {
            platform::setRandomSeedSequence(11u);
            zelk::restartSharedGeneratorsForTesting();
            VcfRig rig(c.type);
            platform::setRandomSeedSequence(std::nullopt);
            EXPECT_FLOAT_EQ(rig.vcf->resonanceCeiling(), c.ceiling);
            rig.setLayer1(0.55f, r == 0 ? c.ceiling : c.beyond);
            rig.in1->setSine(Vec4(200.0f), Vec4(0.3f));
            renders[r] = rig.out1(8192);
        }
        EXPECT_EQ(flatten(renders[0]), flatten(renders[1])) << "type " << c.type;
    }
}

TEST(VCFDualNode, HighPassPassesHighAndAttenuatesLowFrequencies)
{
    VcfRig rig(zelk::highPassVCF);
    rig.setLayer1(0.5f, 0.0f);
    const double hz = cutoffHz(0.5);
    // The high band passes at half the input level; far below the cutoff it falls away.
    const double high = rig.layer1Gain(8.0 * hz);
    const double low = rig.layer1Gain(hz / 8.0);
    EXPECT_NEAR(high, 0.5, 0.05);
    EXPECT_LT(toDb(low) - toDb(high), -15.0);
}

TEST(VCFDualNode, LayersAndStereoSidesAreIndependentLanes)
{
    VcfRig rig(zelk::lowPassVCF);
    // Layer 1: left 300 Hz, right 500 Hz, open; layer 2: left 700 Hz, right 900 Hz, closed
    // down to about 40 Hz. Lanes 1 and 3 of the inputs are not read.
    rig.in1->setSine(Vec4(300.0f, 0.0f, 500.0f, 0.0f), Vec4(0.05f, 1.0f, 0.05f, 1.0f));
    rig.in2->setSine(Vec4(700.0f, 0.0f, 900.0f, 0.0f), Vec4(0.05f, 1.0f, 0.05f, 1.0f));
    rig.setLayer1(1.0f, 0.0f);
    rig.freq2().set(Vec4(0.2f));
    rig.out1(8192);

    std::vector<Vec4> o1, o2;
    std::vector<float> out(2 * 128);
    while (o1.size() < 32768)
        rig.engine.renderHostBlock(out.data(), 128, {}, [&](int) {
            for (int f = 0; f < rig.engine.graph.dspGlobals.blockFrames; ++f)
            {
                o1.push_back(rig.engine.graph.getPort(zelk::VCFDualNode::out1Port).main[f]);
                o2.push_back(rig.engine.graph.getPort(zelk::VCFDualNode::out2Port).main[f]);
            }
        });

    const auto l1 = lane(o1, 0), r1 = lane(o1, 2);
    EXPECT_NEAR(toneAmplitude(l1, fs, 300.0), 0.05, 0.002);
    EXPECT_LT(toneAmplitude(l1, fs, 500.0), 1e-4);
    EXPECT_NEAR(toneAmplitude(r1, fs, 500.0), 0.05, 0.002);
    EXPECT_LT(toneAmplitude(r1, fs, 300.0), 1e-4);

    const auto l2 = lane(o2, 0), r2 = lane(o2, 2);
    const double expected700 = 0.05 * lowPassGain(cutoffHz(0.2), 700.0);
    EXPECT_NEAR(toneAmplitude(l2, fs, 700.0), expected700, 0.1 * expected700);
    EXPECT_LT(toneAmplitude(l2, fs, 900.0), 1e-5);
    EXPECT_LT(toneAmplitude(r2, fs, 700.0), 1e-5);

    // out1 keeps only layer 1; out2's odd lanes are never written.
    for (size_t i = 0; i < o1.size(); ++i)
    {
        ASSERT_EQ(o1[i][1], 0.0f);
        ASSERT_EQ(o1[i][3], 0.0f);
        ASSERT_EQ(o2[i][1], 0.0f);
        ASSERT_EQ(o2[i][3], 0.0f);
    }
}

TEST(VCFDualNode, SilentInputStillDriftsTheCutoffWithinTwoHertz)
{
    VcfRig rig(zelk::lowPassVCF);
    rig.setLayer1(0.5f, 0.0f);
    rig.freq2().set(Vec4(0.5f));
    const double expected = cutoffHz(0.5);
    double lo = 1e9, hi = -1e9;
    std::vector<float> out(2 * 128);
    for (int block = 0; block < 1400; ++block) // 4 s
    {
        rig.engine.renderHostBlock(out.data(), 128);
        const Vec4 hz = rig.vcf->kernel().lastCutoffHz();
        for (int l = 0; l < 4; ++l)
        {
            lo = std::min(lo, static_cast<double>(hz[l]));
            hi = std::max(hi, static_cast<double>(hz[l]));
        }
    }
    EXPECT_GE(lo, expected - 2.0);
    EXPECT_LE(hi, expected + 2.0);
    EXPECT_GT(hi - lo, 0.05); // it moves
    // The output of a silent input is the tiny input noise at most.
    EXPECT_LT(peak(lane(rig.out1(4096), 0)), 1e-5);
}

TEST(VCFDualNode, EveryControlWithinAndBeyondItsRangeKeepsTheOutputFiniteAndBounded)
{
    const float freqs[] = { -1e6f, -10.0f, 0.0f, 0.3f, 0.7f, 1.0f, 10.0f, 1e6f };
    const float regens[] = { -10.0f, 0.0f, 0.5f, 0.9f, 1.0f, 10.0f, 1e6f };
    const float controls[] = { -1e6f, -10.0f, -1.0f, 0.0f, 1.0f, 10.0f, 1e6f };
    const float amplitudes[] = { 0.0f, 1.0f, 100.0f, 1e7f };
    for (double rate : { 22050.0, 44100.0, 192000.0 })
        for (zelk::VCFType type : { zelk::lowPassVCF, zelk::highPassVCF })
        {
            VcfRig rig(type, rate);
            const Vec4 hz1(110.0f, 0.0f, 3000.0f, 0.0f), hz2(55.0f, 0.0f, 9000.0f, 0.0f);
            float worst = 0.0f;
            for (float a : amplitudes)
                for (float f : freqs)
                    for (float r : regens)
                        for (float c : controls)
                        {
                            rig.in1->setSine(hz1, Vec4(a));
                            rig.in2->setSine(hz2, Vec4(a * 0.5f));
                            rig.setLayer1(f, r, c);
                            rig.freq2().set(Vec4(1.0f - f));
                            rig.regen2().set(Vec4(r * 0.5f));
                            rig.control2().set(Vec4(-c));
                            std::vector<float> out(2 * 64);
                            rig.engine.renderHostBlock(out.data(), 64);
                            for (int p : { zelk::VCFDualNode::out1Port, zelk::VCFDualNode::out2Port })
                            {
                                const zelk::Port& port = rig.engine.graph.getPort(p);
                                for (int i = 0; i < rig.engine.graph.dspGlobals.blockFrames; ++i)
                                    for (int l = 0; l < 4; ++l)
                                    {
                                        const float v = port.main[i][l];
                                        ASSERT_TRUE(std::isfinite(v))
                                            << "rate " << rate << " type " << type << " a " << a << " f " << f
                                            << " r " << r << " c " << c;
                                        worst = std::max(worst, std::fabs(v));
                                    }
                            }
                        }
            // Soft-clipped and DC-blocked: the output never leaves +-2.
            EXPECT_LE(worst, 2.0f) << "rate " << rate << " type " << type;
        }
}

TEST(VCFDualNode, KernelRunsAnyLengthFrameByFrameAlike)
{
    zelk::DspGlobals globals;
    globals.sampleRate = 44100.0f;
    globals.hostFrames = 512;
    globals.sync();
    std::vector<Vec4> in(1500), freq(1500, Vec4(0.6f)), regen(1500, Vec4(0.9f)), control(1500);
    for (size_t i = 0; i < in.size(); ++i)
    {
        in[i] = Vec4(static_cast<float>(std::sin(0.01 * static_cast<double>(i))));
        control[i] = Vec4(static_cast<float>(i) / 1500.0f);
    }
    // Both kernels start from the shared drift generator's start.
    std::vector<Vec4> a(1500), b(1500);
    zelk::restartSharedGeneratorsForTesting();
    zelk::VCF whole(&globals, 5u);
    whole.process(17.623684f, 141.07623f, in.data(), freq.data(), regen.data(), control.data(), a.data(), 1500);
    zelk::restartSharedGeneratorsForTesting();
    zelk::VCF pieces(&globals, 5u);
    for (int start = 0; start < 1500; start += 300)
        pieces.process(17.623684f, 141.07623f, in.data() + start, freq.data() + start, regen.data() + start,
                       control.data() + start, b.data() + start, 300);
    EXPECT_EQ(flatten(a), flatten(b));
    EXPECT_TRUE(allFinite(flatten(a)));
}

TEST(VCFDualNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    VcfRig rig(zelk::lowPassVCF);
    rig.setLayer1(0.5f, 0.9f, 0.3f);
    rig.in1->setSine(Vec4(100.0f), Vec4(0.5f));
    const size_t allocations = allocationsWhileRendering(rig.engine, 512, 20, growingBlocks, [&](int block) {
        rig.control1().set(Vec4(static_cast<float>(block) * 0.05f));
    });
    EXPECT_EQ(allocations, 0u);
}

// The feedback solve must land on a fixed point of the ladder, |F(y) - y| within 1e-6 of the
// terms of F, on every frame: at the Init settings and at the extremes (full cutoff, full
// resonance), on a low sawtooth with notes changing (a bass line) and the cutoff swept.
TEST(VCFDualNode, FeedbackSolveConvergesOnEveryFrameAtInitAndExtremeSettings)
{
    struct Case
    {
        zelk::VCFType type;
        float cutoff, resonance;
        bool swept;
    };
    const Case cases[] = {
        { zelk::lowPassVCF, 0.5f, 0.475f, false }, { zelk::lowPassVCF, 1.0f, 0.9f, false },
        { zelk::lowPassVCF, 1.0f, 0.9f, true },    { zelk::lowPassVCF, 0.5f, 0.9f, true },
        { zelk::highPassVCF, 0.0f, 0.475f, false }, { zelk::highPassVCF, 1.0f, 0.9f, true },
    };
    for (double rate : { 44100.0, 96000.0 })
        for (const Case& c : cases)
        {
            VcfRig rig(c.type, rate);
            rig.vcf->kernel().trackResidual = true;
            for (int layer = 0; layer < 2; ++layer)
            {
                rig.input(zelk::VCFDualNode::freq1Port + layer).set(c.cutoff);
                rig.input(zelk::VCFDualNode::regen1Port + layer).set(c.resonance);
                if (c.swept)
                    rig.input(zelk::VCFDualNode::control1Port + layer)
                        .setFunction(line(Vec4(0.4f), -1.0f / static_cast<float>(rig.fs())));
            }
            const float internal = static_cast<float>(rig.fs());
            // Sixteenth notes on a low sawtooth, then the note held.
            for (float hz : { 41.2f, 55.0f, 82.4f, 49.0f, 110.0f, 41.2f })
            {
                rig.in1->setFunction(saw(Vec4(hz, 0.0f, hz * 1.01f, 0.0f), 0.8f, internal));
                rig.in2->setFunction(saw(Vec4(hz * 1.5f, 0.0f, hz * 1.49f, 0.0f), 0.8f, internal));
                rig.out1(static_cast<int>(rig.fs() * 0.125));
            }
            const auto& k = rig.vcf->kernel();
            EXPECT_GT(k.residualFrames, 0u);
            EXPECT_EQ(k.framesOverTolerance, 0u)
                << "rate " << rate << " type " << c.type << " cutoff " << c.cutoff << " resonance " << c.resonance
                << " swept " << c.swept << ": worst " << k.worstResidual << " over " << k.residualFrames << " frames";
        }
}
