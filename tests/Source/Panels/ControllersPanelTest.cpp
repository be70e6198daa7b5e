// The controllers pages of both layers on a real processor and editor, headless.

#include "../Editor/EditorFixture.h"

#include "ControllersPanel.h"
#include "modules/modulators/LFOShapeNode.h"

namespace editortest
{
class ControllersTest : public EditorTest
{
protected:
    // The pages belong to the editor, so a test has to call open() before this.
    brevina::ControllersPanel& page(int layer) { return layer == 0 ? *editor->controllers1Panel : *editor->controllers2Panel; }
    // The id must name an existing parameter, since the pointer is dereferenced without a check.
    juce::RangedAudioParameter& param(const juce::String& id) { return *processor->state().getParameter(id); }
    int litMode(brevina::ControllersPanel& p, int random)
    {
        int row = -1;
        // Gives the one lit row, -1 when none is lit and 9 when several are. With rows 0 and 2
        // lit, row goes from 0 to 9, which matches no expected mode. The LEDs lie three to a
        // random section, so section 1, row 2 is index 5.
        for (int r = 0; r < 3; ++r)
            if (p.modeLeds[static_cast<size_t>(random * 3 + r)]->getValue() > 0.5f)
                row = row == -1 ? r : 9;
        return row;
    }
};

TEST_F(ControllersTest, BothLayersBindEveryControlAndKeyTheirKnobs)
{
    open();
    const auto& first = page(0);
    for (int layer = 0; layer < 2; ++layer)
    {
        auto& pg = page(layer);
        const juce::String prefix = layer == 0 ? "synth1" : "synth2";
        EXPECT_EQ(pg.registerKnobCalls, 27);
        EXPECT_EQ(pg.registerButtonCalls, 10);
        for (auto& a : pg.sliderAttachments)
            EXPECT_NE(a, nullptr);
        for (auto& a : pg.buttonAttachments)
            EXPECT_NE(a, nullptr);
        // 27 knobs and 10 buttons, each of them learnable.
        EXPECT_EQ(pg.learnable.size(), 37u);
        for (auto& [id, c] : pg.learnable)
        {
            EXPECT_NE(c, nullptr) << id;
            EXPECT_TRUE(id.startsWith(prefix)) << id;
        }
        auto& mod = processor->engine().modulation();
        for (size_t i = 0; i < pg.knobs.size(); ++i)
        {
            const int key = pg.knobs[i]->modDestinationKey;
            // Both layers use the same order of keys, 263 apart. For layer 0 this compares the
            // page with itself; the fixed numbers after the loop pin the actual values.
            EXPECT_EQ(key, first.knobs[i]->modDestinationKey + 263 * layer);
            const auto& entry = mod.getDestinations()[mod.destinationColumnForKey(key)];
            // The lookup goes from key to column and must come back to the same key, or a knob
            // would show another destination's modulation.
            EXPECT_EQ(entry.portIndex, key);
            EXPECT_EQ(entry.category, layer == 0 ? 5 : 6) << entry.name;
            EXPECT_EQ(pg.knobs[i]->getWidth(), 144);
        }
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(pg.sourceKey(b), first.sourceKey(b) + 263 * layer);
        EXPECT_EQ(pg.knob("Lfo1Rate")->getBounds(), juce::Rectangle<int>(111, 209, 144, 144));
        EXPECT_EQ(pg.snap("Lfo3Wave")->getBounds(), juce::Rectangle<int>(414, 831, 100, 100));
        EXPECT_EQ(pg.threeStage("Random2Mode")->getBounds(), juce::Rectangle<int>(1774, 611, 60, 60));
        EXPECT_EQ(pg.modeLeds[5]->getBounds(), juce::Rectangle<int>(1844, 657, 12, 12));
        EXPECT_EQ(pg.activityLeds[4]->getBounds(), juce::Rectangle<int>(1614, 481, 25, 25));
        EXPECT_EQ(pg.sourceButtons[5]->getBounds(), juce::Rectangle<int>(1915, 723, 40, 40));
        EXPECT_EQ(pg.overlays[4].getBounds(), juce::Rectangle<int>(1592, 505, 188, 171));
        EXPECT_EQ(pg.shadows[11].getBounds(), juce::Rectangle<int>(1774, 610, 86, 81));
    }
    // 517 is 254 + 263 and 508 is 245 + 263. Without these, keys shifted by the same amount on
    // both pages would go unnoticed.
    EXPECT_EQ(page(1).knob("Lfo1Rate")->modDestinationKey, 517);
    EXPECT_EQ(page(1).sourceKey(5), 508);
}

TEST_F(ControllersTest, SourceButtonsOpenTheSummaryAndNeverCloseIt)
{
    auto& e = open();
    e.switchToPanel(BrevinaEditor::CONTROLLERS2_PANEL);
    auto& pg = page(1);
    for (int i = 0; i < 3; ++i)
    {
        // The buttons pressed are 5, 0 and 5 again. If a press toggled the summary, one of the
        // later ones would hide it.
        const int button = i == 1 ? 0 : 5;
        pg.buttonClicked(pg.sourceButtons[static_cast<size_t>(button)].get());
        EXPECT_EQ(e.modMode, 2);
        EXPECT_TRUE(e.modSummaryPanel->isVisible());
    }
}

TEST_F(ControllersTest, ActivityLedsFollowTheRenderedLfoPositiveHalfOnly)
{
    auto& e = open();
    e.switchToPanel(BrevinaEditor::CONTROLLERS1_PANEL);
    auto& pg = page(0);
    auto* lfo = processor->patch().lfos[0];
    ASSERT_NE(lfo, nullptr);
    // Published values of either sign: dark below 0, the last frame at 1.
    for (float v : { -1.0f, -0.25f, 0.0f, 0.3f, 0.75f, 1.0f })
    {
        lfo->currentValue.store(v);
        pg.update();
        // The LED takes only the positive half: -0.25 shows as 0, 0.75 as 0.75.
        EXPECT_FLOAT_EQ(pg.activityLeds[0]->getValue(), juce::jlimit(0.0f, 1.0f, v)) << v;
        if (v <= 0.0f)
        {
            EXPECT_EQ(pg.activityLeds[0]->getFrameIndex(), 0) << v;
        }
    }
    // The loop ended on 1.0, so this looks at the LED fully lit.
    EXPECT_GE(pg.activityLeds[0]->getFrameIndex(), 63);
    // With the processor rendering, the LED shows the block's published value.
    processor->prepareToPlay(48000.0, 256);
    for (int i = 0; i < 20; ++i)
    {
        renderBlock();
        pg.update();
        // No block is rendered between update() and this load, so both see the same value and the
        // comparison can be exact.
        const float v = lfo->currentValue.load();
        EXPECT_FLOAT_EQ(pg.activityLeds[0]->getValue(), juce::jlimit(0.0f, 1.0f, v));
    }
    // Lit LEDs are brighter than dark ones.
    lfo->currentValue.store(1.0f);
    pg.update();
    const auto lit = testsupport::paint(*pg.activityLeds[0]);
    lfo->currentValue.store(-1.0f);
    pg.update();
    const auto dark = testsupport::paint(*pg.activityLeds[0]);
    auto brightness = [](const juce::Image& img) {
        double sum = 0.0;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
                sum += img.getPixelAt(x, y).getBrightness() * img.getPixelAt(x, y).getFloatAlpha();
        // Weighted by alpha, so transparent pixels add nothing whatever colour they carry.
        return sum;
    };
    // The added 1.0 keeps the check meaningful when the dark LED sums to 0, where the factor alone
    // would accept almost any light.
    EXPECT_GT(brightness(lit), brightness(dark) * 1.5 + 1.0);
}

TEST_F(ControllersTest, ModeLedsSyncOverlaysAndShadowsFollowEveryChange)
{
    auto& e = open();
    e.switchToPanel(BrevinaEditor::CONTROLLERS1_PANEL);
    auto& pg = page(0);
    auto& mode = *pg.threeStage("Random1Mode");
    // A known start, so the three clicks give 1, 2 and then 0 again.
    mode.setValue(0.0, juce::sendNotificationSync);
    const auto centre = mode.getLocalBounds().getCentre().toFloat();
    for (int expected : { 1, 2, 0 })
    {
        testsupport::Mouse m(mode);
        m.press(centre);
        EXPECT_FALSE(pg.shadows[8].isVisible()); // held
        m.release();
        EXPECT_TRUE(pg.shadows[8].isVisible());
        EXPECT_EQ(litMode(pg, 0), expected);
    }
    // Host automation of a sync toggle: overlay and shadow in the same pass.
    param("synth1Lfo2Sync").setValueNotifyingHost(1.0f);
    // The change reaches the page's controls through the message thread, so nothing is visible
    // before this pump.
    testsupport::pumpMessages();
    // Overlay and shadow are opposites: with sync on the overlay covers the control and its shadow
    // goes, and with sync off it is the other way round.
    EXPECT_TRUE(pg.overlays[1].isVisible());
    EXPECT_FALSE(pg.shadows[2].isVisible());
    param("synth1Lfo2Sync").setValueNotifyingHost(0.0f);
    testsupport::pumpMessages();
    EXPECT_FALSE(pg.overlays[1].isVisible());
    EXPECT_TRUE(pg.shadows[2].isVisible());

    // Preset loads with audio stopped: the LEDs and pictures agree with the switches.
    for (int program = 0; program < juce::jmin(12, processor->getNumPrograms()); ++program)
    {
        auto xml = processor->getProgramXML(program);
        processor->loadPresetFromXML(*xml);
        // The editor is told of the load by hand, and no audio block runs, so the page has to
        // catch up from the parameters alone.
        e.activePresetChanged(processor->currentPreset.name);
        testsupport::pumpMessages();
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(litMode(pg, r), static_cast<int>(pg.switches[static_cast<size_t>(r)]->getValue())) << program;
        EXPECT_EQ(pg.overlays[3].isVisible(), pg.toggle("Random1Sync")->getToggleState()) << program;
        EXPECT_EQ(pg.shadows[6].isVisible(), !pg.toggle("Random1Sync")->getToggleState()) << program;
    }
}

TEST_F(ControllersTest, HighlightReachesKnobsOnlyAndPicturesReloadOnShow)
{
    auto& e = open();
    auto& pg = page(0);
    pg.setKnobPosHighlight(true);
    for (auto& k : pg.knobs)
        EXPECT_TRUE(k->knob.look.highlight.isValid());
    for (auto& s : pg.snaps)
        EXPECT_TRUE(s->look.highlight.isValid());
    pg.setKnobPosHighlight(false);
    for (auto& k : pg.knobs)
        EXPECT_FALSE(k->knob.look.highlight.isValid());

    // The page has not been shown yet, so it holds no pictures.
    EXPECT_FALSE(pg.background.getImage().isValid());
    const int work = pg.updateWork;
    pg.update();
    // update() on a hidden page must return before doing any work, which the unchanged counter
    // shows.
    EXPECT_EQ(pg.updateWork, work);
    // The second round shows that pictures dropped on leaving the page are loaded again on return.
    for (int round = 0; round < 2; ++round)
    {
        e.switchToPanel(BrevinaEditor::CONTROLLERS1_PANEL);
        int pictures = pg.background.getImage().isValid() ? 1 : 0;
        for (auto& o : pg.overlays)
            pictures += o.getImage().isValid() && o.getImage().getWidth() == o.getWidth() * 2 ? 1 : 0;
        for (auto& s : pg.shadows)
            pictures += s.getImage().isValid() && s.getImage().getWidth() == s.getWidth() * 2 ? 1 : 0;
        // One background, 5 overlays and 12 shadows.
        EXPECT_EQ(pictures, 18);
        e.switchToPanel(BrevinaEditor::SYNTH1_PANEL);
        EXPECT_FALSE(pg.background.getImage().isValid());
        for (auto& s : pg.shadows)
            EXPECT_FALSE(s.getImage().isValid());
    }
}
} // namespace editortest
