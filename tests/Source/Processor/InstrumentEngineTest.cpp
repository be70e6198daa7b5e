/*
 * Runs the complete instrument without plugin or editor: its start-up state, access to values by
 * row and by id, and its sound. Values set on the engine reach the patch parameters through
 * processBlock, so these tests render a block before reading them. The last test renders one note
 * at several host block sizes and compares the level window by window.
 */
#include "InstrumentEngine.h"
#include "Platform/Random.h"
#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

TEST(InstrumentEngine, OwnsARunningInstrumentWithItsModulationStep)
{
    brevina::InstrumentEngine engine;
    EXPECT_TRUE(engine.front().isStarted());
    EXPECT_TRUE(engine.patch().ready.load());
    EXPECT_EQ(engine.front().settingsName, "brevinaSettings");
    EXPECT_EQ(engine.front().patchName, "brevinaPatch");
    EXPECT_EQ(engine.front().productName, "Brevina");
    EXPECT_TRUE(engine.modulation().isServing());
    // A bare engine has two steps; it registers none for cv.
    ASSERT_EQ(engine.host().stepCount(), 2);
    EXPECT_EQ(engine.host().stepAt(0).name, "own parameters");
    EXPECT_EQ(engine.host().stepAt(0).stage, brevina::EngineHost::Stage::ownParameters);
    EXPECT_EQ(engine.host().stepAt(1).name, "modulation");
    EXPECT_EQ(engine.host().stepAt(1).stage, brevina::EngineHost::Stage::modulation);
}

TEST(InstrumentEngine, ValuesByRowAndById)
{
    brevina::InstrumentEngine engine;
    ASSERT_EQ(engine.rowCount(), 154);
    EXPECT_EQ(engine.rowIndex("synth1LowPassCutoff"), 0);
    EXPECT_EQ(engine.rowIndex("synthVolumeParam"), 153);
    EXPECT_EQ(engine.rowIndex("noSuchRow"), -1);
    // Looks up each row by its own name. A name used twice would fail, since a lookup returns a
    // single index.
    for (int row = 0; row < engine.rowCount(); ++row)
        ASSERT_EQ(engine.rowIndex(engine.patch().definitionParams[static_cast<size_t>(row)]->name), row);
    EXPECT_TRUE(engine.setValue("synth1LowPassRes", 0.6f));
    EXPECT_FALSE(engine.setValue("noSuchRow", 0.6f));
    // The engine hands back the new value at once; the patch parameter is checked only after the
    // block below.
    EXPECT_EQ(engine.getValue(engine.rowIndex("synth1LowPassRes")), 0.6f);

    engine.prepare(44100.0f, 128);
    std::vector<float> l(128), r(128);
    engine.processBlock(l.data(), r.data(), 128, nullptr, 0);
    EXPECT_FLOAT_EQ(engine.patch().getParam("synth1LowPassRes")->value, 0.6f);
}

TEST(InstrumentEngine, AValueThatIsNotANumberCountsAsTheRowDefault)
{
    brevina::InstrumentEngine engine;
    engine.prepare(44100.0f, 64);
    zelk::Param* res = engine.patch().getParam("synth1LowPassRes");
    // Moves the parameter to 0.6 first, so the final check cannot pass merely because the value
    // was never changed.
    engine.setValue("synth1LowPassRes", 0.6f);
    std::vector<float> l(64), r(64);
    engine.processBlock(l.data(), r.data(), 64, nullptr, 0);
    engine.setValue("synth1LowPassRes", std::nanf(""));
    engine.processBlock(l.data(), r.data(), 64, nullptr, 0);
    EXPECT_EQ(res->value, res->resetValue);
}

namespace
{
// Note 36 held for a second at 44.1 kHz, in host blocks of `block` frames.
std::vector<float> defaultNote(int block)
{
    // Seeding comes before the rig is built, and the sequence is withdrawn once the rig exists.
    platform::setRandomSeedSequence(11u); // the same noise and drift draws at every size
    InstrumentRig rig(44100.0f, block);
    platform::setRandomSeedSequence(std::nullopt);
    rig.noteOn(36);
    auto out = rig.render(1.0);
    rig.noteOff(36);
    auto tail = rig.render(0.2);
    out.left.insert(out.left.end(), tail.left.begin(), tail.left.end());
    return out.left;
}
} // namespace

TEST(InstrumentEngine, TheDefaultSoundIsTheSameAtEveryHostBlockSize)
{
    // Per 50 ms window, peak and RMS within 1 dB of the render in blocks of 256 frames;
    // the attack included (it once peaked at 0.99 in small blocks and at 0.59 in large ones).
    const auto reference = defaultNote(256);
    // 50 ms at 44.1 kHz are 2205 frames; an incomplete window at the end is left out.
    const size_t window = 2205;
    for (int block : { 16, 64, 100 })
    {
        const auto other = defaultNote(block);
        for (size_t start = 0; start + window <= reference.size(); start += window)
        {
            const double r0 = rms(reference, start, start + window), r1 = rms(other, start, start + window);
            const double p0 = peak(reference, start, start + window), p1 = peak(other, start, start + window);
            if (r0 < 0.03)
                continue; // the end of the release: noise floor
            // Within 1 dB means a ratio between about 0.89 and 1.12.
            EXPECT_NEAR(20.0 * std::log10(r1 / r0), 0.0, 1.0) << "block " << block << " window " << start / window;
            EXPECT_NEAR(20.0 * std::log10(p1 / p0), 0.0, 1.0) << "block " << block << " window " << start / window;
        }
    }
}
