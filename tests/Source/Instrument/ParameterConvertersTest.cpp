// Value converters against their formulas, at the edges the rows use, and beyond the range.

#include "ParameterConverters.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace brevina;

TEST(ParameterConverters, LevelIsTheSquare)
{
    // 0.707 * 0.707 = 0.499849, which needs a tolerance; 0, 0.5 and 1 have squares that a float
    // holds exactly, so those are compared for equality.
    EXPECT_NEAR(levelConstant(nullptr, 0.707f), 0.499849f, 1e-6f);
    EXPECT_EQ(levelConstant(nullptr, 0.0f), 0.0f);
    EXPECT_EQ(levelConstant(nullptr, 1.0f), 1.0f);
    EXPECT_EQ(levelConstant(nullptr, 0.5f), 0.25f);
}

TEST(ParameterConverters, GlideCoefficientAtTheGraphsInternalRate)
{
    testsupport::EngineHarness engine({ 4, 8, 0 }, {}, 44100.0f, false);
    zelk::Sugar* front = engine.sugar.get();
    // 1 - e^(-1 / (t fs)) with t = 1000^(x - 1) s and fs = 4 x 44.1 kHz.
    const auto expected = [](double x, double fs) { return 1.0 - std::exp(-1.0 / (std::pow(1000.0, x - 1.0) * fs)); };
    // At x = 0 the time is 1 ms, or 176.4 internal samples, and 1 - e^(-1/176.4) = 0.0056529. At x
    // = 1 it is 1 s, or 176400 samples.
    EXPECT_NEAR(glideDecayConstant(front, 0.0f), 0.0056529f, 1e-7f);
    EXPECT_NEAR(glideDecayConstant(front, 1.0f), 0.00000566892f, 1e-10f);
    EXPECT_NEAR(glideDecayConstant(front, 0.5f), 0.000179251f, 1e-8f);
    // The tolerance is relative because the coefficient shrinks about a thousandfold over the
    // range: a fixed 1e-7 would be nearly 2 percent of the value at x = 1.
    for (int i = 0; i <= 20; ++i)
    {
        const double x = i / 20.0;
        const double want = expected(x, 176400.0);
        EXPECT_NEAR(glideDecayConstant(front, static_cast<float>(x)), want, want * 1e-4) << x;
    }

    // The rate follows the host rate.
    engine.prepare(48000.0f, 512);
    // The same front pointer now yields about 0.0051948, so the converter has to take the rate at
    // each call and not keep one from before prepare.
    EXPECT_NEAR(glideDecayConstant(front, 0.0f), expected(0.0, 192000.0), 1e-7);
    // Without an engine front: the rate of a 44.1 kHz host.
    EXPECT_NEAR(glideDecayConstant(nullptr, 0.0f), 0.0056529f, 1e-7f);
}

TEST(ParameterConverters, EffectHighPassIsTheRoot)
{
    EXPECT_NEAR(chorusDelayHpfConstant(nullptr, 0.34644f), 0.588592f, 1e-6f);
    EXPECT_EQ(chorusDelayHpfConstant(nullptr, 0.0f), 0.0f);
    // A subnormal input counts as 0; its plain root would be about 3e-20. The negative input below
    // must likewise give 0, where a root would give NaN.
    EXPECT_EQ(chorusDelayHpfConstant(nullptr, 1e-39f), 0.0f);
    EXPECT_EQ(chorusDelayHpfConstant(nullptr, -0.5f), 0.0f);
    EXPECT_EQ(chorusDelayHpfConstant(nullptr, 0.25f), 0.5f);
}

TEST(ParameterConverters, MasterVolumeCurve)
{
    struct Case
    {
        float x;
        float gain;
        float tolerance;
    };
    // A tolerance of 0 demands the exact value: silence below 0.00001, 0.5 at the joint and 2 at
    // the top. The pair 0.000009 and 0.00001 brackets the step from silence to the first audible
    // piece of the curve.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },       { 0.000009f, 0.0f, 0.0f },     { 0.00001f, 0.0000235740f, 1e-10f },
        { 0.5f, 0.133182f, 1e-6f }, { 0.7499f, 0.499681f, 1e-6f }, { 0.75f, 0.5f, 0.0f },
        { 0.9f, 1.16f, 1e-5f },     { 1.0f, 2.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(masterVolumeConstant(nullptr, c.x), c.gain, c.tolerance) << c.x;

    // The two pieces meet at 0.75 and the curve rises throughout.
    float previous = 0.0f;
    for (int i = 0; i <= 1000; ++i)
    {
        const float gain = masterVolumeConstant(nullptr, static_cast<float>(i) / 1000.0f);
        // Equal neighbours pass; only a fall between steps of 0.001 fails, which would also expose
        // a downward jump at the joint.
        EXPECT_GE(gain, previous) << i;
        previous = gain;
    }
}

TEST(ParameterConverters, ValuesBeyondTheRangeStayFiniteAndBounded)
{
    testsupport::EngineHarness engine({ 4, 8, 0 }, {}, 44100.0f, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    float (*const converters[])(zelk::Sugar*, float) = { levelConstant, glideDecayConstant, chorusDelayHpfConstant,
                                                         masterVolumeConstant };
    // Non-finite, huge and subnormal inputs come first; the loop then adds -10 to 10 in steps of
    // 0.01, covering the valid range and well past both ends.
    std::vector<float> inputs = { nan, inf, -inf, 1e30f, -1e30f, 1e-40f, -1e-40f };
    for (int i = -1000; i <= 1000; ++i)
        inputs.push_back(static_cast<float>(i) / 100.0f);
    for (auto* converter : converters)
        for (float x : inputs)
        {
            const float y = converter(engine.sugar.get(), x);
            EXPECT_TRUE(std::isfinite(y)) << x;
            EXPECT_GE(y, 0.0f) << x;
            // 2 is the master volume's top gain and serves as the common ceiling for all four
            // converters.
            EXPECT_LE(y, 2.0f) << x;
        }
    // Beyond the range the ends hold.
    EXPECT_EQ(levelConstant(nullptr, 4.0f), 1.0f);
    EXPECT_EQ(masterVolumeConstant(nullptr, 10.0f), 2.0f);
    EXPECT_EQ(masterVolumeConstant(nullptr, -10.0f), 0.0f);
    // The bounds above cannot show this: unclamped, x = -10 would mean a time of 1e-33 s and a
    // coefficient of 1, which still lies between 0 and 2.
    EXPECT_EQ(glideDecayConstant(nullptr, -10.0f), glideDecayConstant(nullptr, 0.0f));
}

TEST(ParameterConverters, ParametersFeedConvertedValuesWithoutAllocating)
{
    float (*const converters[])(zelk::Sugar*, float) = { levelConstant, glideDecayConstant, chorusDelayHpfConstant,
                                                        masterVolumeConstant };
    const char* const names[] = { "level", "glide", "hpf", "volume" };
    const char* const readers[] = { "levelReader", "glideReader", "hpfReader", "volumeReader" };
    // Parameter k (node k, port k) feeds gain node 4 + k ("in" 4 + 2k, "out" 5 + 2k).
    testsupport::EngineHarness engine({ 8, 12, 5 }, [&](testsupport::TestGraph& g) {
        // Each parameter gets its own reader, so the four chains stay independent; at k = 3 the
        // reader is node 7 with ports 10 and 11.
        for (int k = 0; k < 4; ++k)
        {
            g.addKParam(names[k], k, k, 0.0f, 1.0f, 0.5f, 0, converters[k]);
            g.addNode(readers[k], new testsupport::GainNode(&g, 4 + 2 * k), 4 + k);
            g.getPort(4 + 2 * k).wire(g.getPort(k));
        }
    });
    std::vector<float> out(2 * 128);
    // Rendered before the counting starts, so that allocations made by the first block are not
    // counted.
    engine.renderHostBlock(out.data(), 128);

    // Counts from here on, so looking up the parameters, setting them and converting their values
    // all have to be free of allocations, as well as the rendering.
    testsupport::AllocationScope scope;
    for (float value : { 0.0f, 0.3f, 1.0f, 0.75f })
    {
        for (int k = 0; k < 4; ++k)
            engine.graph.getParam(names[k])->setValue(value);
        // 40 blocks are 5120 host frames, which let the output settle on the new value before it
        // is read.
        for (int block = 0; block < 40; ++block)
            engine.renderHostBlock(out.data(), 128);
        for (int k = 0; k < 4; ++k)
        {
            const float want = converters[k](engine.sugar.get(), value);
            // 128 host frames become 512 at the fourfold internal rate, so index 511 is the
            // block's last frame. The fixed part of the tolerance serves targets near 0 and the
            // relative part larger ones: a volume of 0.75 expects 0.5 within 0.0006.
            EXPECT_NEAR(engine.graph.getPort(5 + 2 * k).main[511][0], want, 1e-4f + want * 1e-3f) << k << " " << value;
        }
    }
    EXPECT_EQ(scope.count(), 0u);
}

TEST(ParameterConverters, ConverterOfAParameterFeedsItsPort)
{
    // An engine parameter with a converter writes the converted value into its port.
    testsupport::EngineHarness engine(
        { 4, 8, 0 }, [](testsupport::TestGraph& g)
        { g.addKParam("synthVolumeParam", 0, 0, 0.0f, 1.0f, 0.75f, 0, masterVolumeConstant); });
    zelk::Param* volume = engine.graph.getParam("synthVolumeParam");
    ASSERT_NE(volume, nullptr);
    // The test neither sets the value nor renders a block first, so the default must already be
    // converted: 0.75 maps to 0.5, while an unconverted value would read 0.75.
    EXPECT_FLOAT_EQ(volume->convertedValue(), 0.5f);
}
