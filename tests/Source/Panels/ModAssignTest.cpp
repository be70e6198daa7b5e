// Knob-click modulation assignment on the synth pages of a real editor, with the real
// modulation processor consuming the commands.

#include "../Editor/EditorFixture.h"

#include "SynthPanel.h"

#include <cstring>

namespace editortest
{
// Simulates knob releases on the synth pages and checks the selection, the armed source, the
// editor's mode and the routes that result. A test first puts the shared modulation state into a
// known condition, then calls release, which sets the page's two gesture flags and runs its
// drag-end handler without a mouse event. Selection and disarming show at once. A route shows only
// after renderBlock, when the processor has taken the queued command, so enabled cells are counted
// after a block.
class ModAssignTest : public EditorTest
{
protected:
    // Layer 0 picks the Synth 1 page and any other value Synth 2. The suffix is the parameter name
    // without the layer's prefix, and it must name a knob of that page because the result is
    // dereferenced.
    ZKJuceKnobMod& knob(int layer, const char* suffix)
    {
        return *(layer == 0 ? editor->synth1Panel : editor->synth2Panel)->knob(suffix);
    }
    brevina::SynthPanel& page(int layer) { return layer == 0 ? *editor->synth1Panel : *editor->synth2Panel; }
    // A release on the knob after a drag that moved it or not, with the left or right button.
    void release(int layer, const char* suffix, bool turned, bool rightButton)
    {
        auto& p = page(layer);
        // Both flags are written for each release because the page keeps them between gestures; a
        // leftover value would otherwise decide the outcome.
        p.valueChangedDuringDrag = turned;
        p.contextGesture = rightButton;
        // The handler gets the inner slider, the part that reports drags, and not the modulation
        // knob around it.
        p.sliderDragEnded(&knob(layer, suffix).knob);
    }
    juce::String nameOf(int key)
    {
        // Destinations are indexed by column, not by key, so the key is translated first. Callers
        // handle -1, which stands for no selection, themselves.
        return mod().getDestinations()[mod().destinationColumnForKey(key)].name;
    }
    void arm(int sourceKey, bool global)
    {
        mod().sourceArmed.exchange(true);
        mod().armedSourceKey = sourceKey;
        mod().armedSourceIsGlobal.exchange(global);
    }
    void clearFlags()
    {
        // Cleared just before a release, so that a flag found set afterwards can only come from
        // that release.
        editor->modSelectPanel->dirty = false;
        editor->modSummaryPanel->dirty = false;
    }
};

TEST_F(ModAssignTest, TheEnableCommandHasItsExactBytes)
{
    open();
    const auto c = brevina::LayerPanel::enableCommand(mod(), 255, 34);
    unsigned char bytes[32];
    // Guards the copy below: a command of another size would overrun the buffer or leave bytes
    // unchecked.
    static_assert(sizeof(c) == 32);
    std::memcpy(bytes, &c, 32);
    // Low byte first: 0x10 followed by 0x27 gives 0x2710, which is 10000.
    auto u16 = [&](int at) { return static_cast<int>(bytes[at] | (bytes[at + 1] << 8)); };
    // The same two bytes read as signed: 0xFF 0xFF is 65535 through u16 and -1 here.
    auto i16 = [&](int at) { return static_cast<int>(static_cast<int16_t>(u16(at))); };
    EXPECT_EQ(u16(0), 1);
    // Raw bytes are compared, so uninitialised padding in this stretch would fail as well.
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // The command carries matrix positions, so both keys must already be turned into row and
    // column.
    EXPECT_EQ(u16(16), mod().sourceRowForKey(255));
    EXPECT_EQ(u16(18), mod().destinationColumnForKey(34));
    EXPECT_EQ(i16(20), 10000);
    EXPECT_EQ(i16(22), 0);
    EXPECT_EQ(i16(24), 0);
    EXPECT_EQ(i16(26), -1);
    EXPECT_EQ(i16(28), -1);
    EXPECT_EQ(u16(30), 0);
}

TEST_F(ModAssignTest, ReleaseTable)
{
    auto& e = open();
    struct Case
    {
        bool selectMode, turned, right, armed, global, outputKnob;
        const char* knob;
        // -1 means that nothing is selected, both here and in the expected key.
        int startKey;          // selection before the release
        int expectKey;         // selection after
        bool expectArmed;      // source still armed after
        bool expectDirty;      // side panels told to refresh
        int expectModMode;     // the editor's mode after
        int expectEnabled;     // routes enabled after one block
    };
    const Case cases[] = {
        // select mode: click selects, click again deselects, right-click keeps, a turn changes nothing
        { true, false, false, false, false, false, "LowPassCutoff", -1, 35, false, true, 1, 0 },
        { true, false, false, false, false, false, "LowPassCutoff", 35, -1, false, true, 1, 0 },
        { true, false, true, false, false, false, "LowPassCutoff", 35, 35, false, true, 1, 0 },
        { true, true, false, false, false, false, "LowPassCutoff", 35, 35, false, false, 1, 0 },
        { true, true, true, false, false, false, "Osc1Level", -1, -1, false, false, 1, 0 },
        // an armed source completes the route, turned or not, global or not
        { false, false, false, true, false, false, "LowPassRes", -1, 33, false, true, 0, 1 },
        { false, true, false, true, true, false, "LowPassRes", -1, 33, false, true, 0, 1 },
        // ...but a click in select mode selects instead
        { true, false, false, true, false, false, "LowPassRes", -1, 33, true, true, 1, 0 },
        // a global source never reaches an output-stage knob
        { false, false, false, true, true, true, "LowPassRes", -1, -1, true, false, 0, 0 },
        { false, false, false, true, false, true, "LowPassRes", -1, 33, false, true, 0, 1 },
        // outside select mode: right button opens it on the knob, a plain click does nothing
        { false, false, true, false, false, false, "SubCutoff", -1, 206, false, true, 1, 0 },
        { false, false, false, false, false, false, "SubCutoff", -1, -1, false, false, 0, 0 },
        { false, true, true, false, false, false, "SubCutoff", -1, 206, false, true, 1, 0 },
        // the glide knob takes no modulation
        { true, false, false, true, false, false, "Glide", -1, -1, true, false, 1, 0 },
        { false, false, true, false, false, false, "Glide", -1, -1, false, false, 0, 0 },
    };
    int row = 0;
    for (const auto& c : cases)
    {
        // Rows count from 0, so a failure traced as 5 is the first one in which an armed source
        // completes a route.
        SCOPED_TRACE(row++);
        // Fresh routes and mode for every row.
        mod().postCommand(zelk::ModCommandType::resetAll, {});
        // The reset is only queued until a block runs. Without this one, the route made by row 5
        // would still be counted in row 6.
        renderBlock();
        // Passing the mode that is already open closes it, which the assertion below depends on
        // for rows outside select mode.
        if (e.modMode != 0)
            e.setModMode(e.modMode, -1);
        if (c.selectMode)
            e.setModMode(1, -1);
        ASSERT_EQ(mod().selectMode.load(), c.selectMode);
        mod().selectedDestinationKey = c.startKey;
        mod().selectedDestinationName = c.startKey == -1 ? std::string() : nameOf(c.startKey).toStdString();
        if (c.armed)
            arm(255, c.global);
        clearFlags();
        auto& k = knob(0, c.knob);
        // The same editor serves the whole table, so the borrowed flag is put back after the
        // release; otherwise LowPassRes would stay an output knob for later rows.
        const bool wasOutput = k.outputDestination;
        k.outputDestination = c.outputKnob;
        release(0, c.knob, c.turned, c.right);
        k.outputDestination = wasOutput;
        EXPECT_FALSE(page(0).valueChangedDuringDrag);
        EXPECT_EQ(mod().selectedDestinationKey, c.expectKey);
        EXPECT_EQ(juce::String(mod().selectedDestinationName), c.expectKey == -1 ? juce::String() : nameOf(c.expectKey));
        EXPECT_EQ(mod().sourceArmed.load(), c.expectArmed);
        // Disarming also resets the key to -1, so the flag and the key have to change together.
        EXPECT_EQ(mod().armedSourceKey, c.expectArmed ? 255 : -1);
        EXPECT_EQ(editor->modSelectPanel->dirty, c.expectDirty);
        EXPECT_EQ(editor->modSummaryPanel->dirty, c.expectDirty);
        EXPECT_EQ(e.modMode, c.expectModMode);
        renderBlock();
        EXPECT_EQ(enabledCells(), c.expectEnabled);
        if (c.expectEnabled == 1)
        {
            // Key 33 is Synth 1's LowPassRes, the knob used in each row that expects an enabled
            // route.
            const int cell = mod().cellIndex(mod().sourceRowForKey(255), mod().destinationColumnForKey(33));
            EXPECT_NE(mod().getCell(cell)->enabled.load(), 0);
        }
        // Rows that leave the source armed would hand it on to the next row.
        mod().sourceArmed.exchange(false);
        mod().armedSourceKey = -1;
    }
}

TEST_F(ModAssignTest, NewDestinationOnSynth2ResonanceQueuesOneCommandThenNothing)
{
    open();
    processor->prepareToPlay(48000.0, 256);
    arm(255, false);
    release(1, "LowPassRes", false, false);
    EXPECT_EQ(mod().selectedDestinationKey, 34);
    EXPECT_EQ(juce::String(mod().selectedDestinationName), nameOf(34));
    EXPECT_FALSE(mod().sourceArmed.load());
    renderBlock();
    const int cell = mod().cellIndex(mod().sourceRowForKey(255), mod().destinationColumnForKey(34));
    EXPECT_NE(mod().getCell(cell)->enabled.load(), 0);
    EXPECT_EQ(enabledCells(), 1);
    // Cleared after the first route has been applied, so only the second release could set it
    // again.
    mod().routesChanged.exchange(false);
    // Nothing is armed and select mode is off, so this release must not post a command.
    release(1, "HighPassRes", false, false);
    renderBlock();
    EXPECT_EQ(enabledCells(), 1);
    EXPECT_FALSE(mod().routesChanged.load());
}

TEST_F(ModAssignTest, AFullRingDropsTheCommandButDisarmsAndSelects)
{
    open();
    int posted = 0;
    zelk::ModCommand filler; // type 0: ignored by the processor
    // No block runs inside the loop, so nothing drains the ring and postCommand finally returns
    // false.
    while (mod().postCommand(filler))
        ++posted;
    // The engine keeps one command slot free.
    EXPECT_GE(posted, zelk::ZKModProcessor::commandRingBytes / 32 - 1);
    arm(255, false);
    release(0, "LowPassCutoff", false, false);
    EXPECT_FALSE(mod().hasRoomForCommand());
    EXPECT_FALSE(mod().sourceArmed.load());
    EXPECT_EQ(mod().armedSourceKey, -1);
    EXPECT_EQ(mod().selectedDestinationKey, 35);
    // This block empties the ring of fillers. Finding no enabled cell afterwards shows that the
    // route was dropped and not kept for later.
    renderBlock();
    EXPECT_EQ(enabledCells(), 0);
}
} // namespace editortest

namespace editortest
{
TEST_F(ModAssignTest, ALongPressActsAsARightButtonRelease)
{
    auto& e = open();
    // With both flags off, an ordinary release would do nothing, so the mode change must come from
    // the long press itself.
    page(0).contextGesture = false;
    page(0).valueChangedDuringDrag = false;
    page(0).sliderDragEndedLongPress(&knob(0, "OscFreq").knob);
    EXPECT_EQ(e.modMode, 1);
    EXPECT_TRUE(mod().selectMode.load());
    EXPECT_EQ(mod().selectedDestinationKey, 161);
    EXPECT_EQ(juce::String(mod().selectedDestinationName), nameOf(161));
}

TEST_F(ModAssignTest, AnUnknownPrefixTakesTheSecondLayersKeysAndBindsNothing)
{
    auto& e = open();
    brevina::SynthPanel odd(&e, "Odd panel", "other", nullptr);
    EXPECT_EQ(odd.synthIndex, 0);
    // 34 is also the key of Synth 2's LowPassRes, although synthIndex is 0 here.
    EXPECT_EQ(odd.knob("LowPassRes")->modDestinationKey, 34);
    EXPECT_EQ(odd.knob("NoiseColor")->modDestinationKey, 421);
    for (auto& a : odd.sliderAttachments)
        EXPECT_EQ(a, nullptr);
    // The sliders are registered even though their attachments stay null.
    EXPECT_EQ(odd.registeredSliders.size(), 29u);
    EXPECT_EQ(odd.knob("LowPassRes")->knob.getComponentID(), "otherLowPassRes");
    odd.clearAttachments();
}
} // namespace editortest
