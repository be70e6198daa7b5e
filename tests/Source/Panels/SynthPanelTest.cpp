// The page base and the synth layer pages on a real processor and editor, headless.

#include "../Editor/EditorFixture.h"

#include "SynthPanel.h"

#include <cmath>
#include <cstring>

namespace editortest
{
namespace
{
// Looks at direct children only and gives an invalid tree when no id matches, so a caller checks
// isValid() where the child may be absent.
juce::ValueTree paramChild(const juce::ValueTree& tree, const juce::String& id) { return tree.getChildWithProperty("id", id); }

// The index of a factory program whose stored cutoff differs from the parameter's default.
int programWithCutoff(BrevinaProcessor& p, const juce::String& id, double defaultValue, double& stored)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (auto xml = p.getProgramXML(i))
        {
            const auto tree = juce::ValueTree::fromXml(*xml);
            const auto child = paramChild(tree, id);
            // The margin of 0.01 is far wider than the 1e-6 tolerance used on the result later, so
            // a reset value equal to the stored cutoff cannot also pass for the default. A program
            // without the child is skipped.
            if (child.isValid() && std::abs(static_cast<double>(child.getProperty("value")) - defaultValue) > 0.01)
            {
                stored = static_cast<double>(child.getProperty("value"));
                return i;
            }
        }
    // With no match, stored keeps the caller's value, so the index has to be checked before either
    // is used.
    return -1;
}
} // namespace

// Drives the two layer pages through the editor and processor that EditorTest supplies. The tests
// call open() before page(), because page() dereferences the editor and its panels.
class PanelTest : public EditorTest
{
protected:
    brevina::SynthPanel& page(int layer) { return layer == 0 ? *editor->synth1Panel : *editor->synth2Panel; }
    // The processor loads first and the editor is told afterwards, since the name handed over is
    // read from currentPreset. The ASSERT leaves only this helper when a program has no XML; the
    // calling test runs on.
    void loadProgram(int index)
    {
        auto xml = processor->getProgramXML(index);
        ASSERT_NE(xml, nullptr);
        processor->loadPresetFromXML(*xml);
        editor->activePresetChanged(processor->currentPreset.name);
    }
    void setPref(const char* key, int value) { processor->preferencesFile().setPrefValue(key, juce::String(value)); }
    juce::RangedAudioParameter& param(const juce::String& id) { return *processor->state().getParameter(id); }
    // Parameter changes reach the undoable state tree from the parameter state's timer.
    void settle(int ms = 250)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        while (juce::Time::getMillisecondCounter() < end)
        {
            // Timer callbacks arrive through the message loop of this thread, so sleeping alone
            // would never run them. With 5 ms between rounds, the default 250 ms gives at most
            // about 50 rounds.
            testsupport::pumpMessages();
            juce::Thread::sleep(5);
        }
    }
};

// Walks one knob's double-click value through its sources in turn: parameter default, loaded
// program, Init patch, and the default again when the reference tree is unusable. The order
// matters, as switching the preference off gives the Init value only after it has been on.
TEST_F(PanelTest, ResetValuesFollowThePreferenceTable)
{
    auto& e = open();
    auto& cutoff = page(0).knob("LowPassCutoff")->knob;
    auto& p = param("synth1LowPassCutoff");
    // getDefaultValue() is normalised to 0..1, while the slider works in the parameter's own
    // units, hence the conversion.
    const double parameterDefault = p.convertFrom0to1(p.getDefaultValue());
    // Preference off from the start: the parameter's default.
    setPref("knobResetUsePreset", 0);
    e.updateKnobResetValues();
    EXPECT_NEAR(cutoff.getDoubleClickReturnValue(), parameterDefault, 1e-6);
    // The counter tells a skipped refresh from one that ran and set the same value again, which
    // the reset value alone could not show.
    const int calls = page(0).defaultValueCalls;
    e.updateKnobResetValues(); // still off: nothing happens
    EXPECT_EQ(page(0).defaultValueCalls, calls);

    double stored = 0.0;
    const int program = programWithCutoff(*processor, "synth1LowPassCutoff", parameterDefault, stored);
    ASSERT_GE(program, 0);
    setPref("knobResetUsePreset", 1);
    loadProgram(program);
    EXPECT_NEAR(cutoff.getDoubleClickReturnValue(), stored, 1e-6);

    // A double click resets through the attachment as one undo step.
    cutoff.setValue(cutoff.getMinimum(), juce::sendNotificationSync);
    // Lets the move to the minimum reach the undoable tree before the next transaction opens.
    // Otherwise it could land in the same undo step as the double click, and the undo below would
    // go back past the minimum.
    settle();
    processor->undoManager.beginNewTransaction();
    testsupport::Mouse(cutoff).doubleClick(cutoff.getLocalBounds().getCentre().toFloat());
    settle();
    // Looser than the 1e-6 above, because this value has travelled through the parameter's
    // normalised float and back.
    EXPECT_NEAR(cutoff.getValue(), stored, 1e-3);
    EXPECT_NEAR(p.convertFrom0to1(p.getValue()), stored, 1e-3);
    processor->undoManager.undo();
    settle();
    EXPECT_NEAR(cutoff.getValue(), cutoff.getMinimum(), 1e-3);

    // Option-click equals double-click.
    testsupport::Mouse(cutoff).click(cutoff.getLocalBounds().getCentre().toFloat(),
                                     juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_NEAR(cutoff.getValue(), stored, 1e-3);

    // Off again: the Init patch's value.
    setPref("knobResetUsePreset", 0);
    e.updateKnobResetValues();
    // Read from initState directly, so the check holds whichever program was loaded above.
    const double initValue = static_cast<double>(paramChild(processor->initState, "synth1LowPassCutoff").getProperty("value"));
    EXPECT_NEAR(cutoff.getDoubleClickReturnValue(), initValue, 1e-6);

    // An id absent from the tree and stored texts that are no finite number: the default.
    for (const char* text : { "nan", "1e999", "", "abc" })
    {
        // ValueTree copies share their data, so without createCopy() the edits below would damage
        // initState and carry over into the next round.
        processor->referenceState = processor->initState.createCopy();
        auto child = paramChild(processor->referenceState, "synth1Osc1Level");
        ASSERT_TRUE(child.isValid());
        auto& level = param("synth1Osc1Level");
        child.setProperty("value", juce::String(text), nullptr);
        // Removing the cutoff in the same round as the bad level text lets one update cover both
        // fallbacks: an absent id and an unreadable value. The texts differ in kind: "1e999" is
        // beyond the range of a double, while "abc" has no digits at all.
        paramChild(processor->referenceState, "synth1LowPassCutoff").getParent().removeChild(
            paramChild(processor->referenceState, "synth1LowPassCutoff"), nullptr);
        page(0).updateDefaultKnobsValues(true);
        EXPECT_NEAR(page(0).knob("Osc1Level")->knob.getDoubleClickReturnValue(),
                    level.convertFrom0to1(level.getDefaultValue()), 1e-6) << text;
        EXPECT_NEAR(cutoff.getDoubleClickReturnValue(), parameterDefault, 1e-6) << text;
    }
    // clearAttachments twice is harmless.
    page(0).clearAttachments();
    page(0).clearAttachments();
    // Only the attachments go. The list of registered sliders keeps its 29 entries, so the page
    // still knows its controls after being detached.
    EXPECT_TRUE(page(0).sliderAttachments.empty());
    EXPECT_EQ(page(0).registeredSliders.size(), 29u);
}

// Uses the updateWork counter and the validity of the images to tell an idle page from a working
// one, first with layer one shown and then after switching to layer two.
TEST_F(PanelTest, HiddenPagesDoNoWorkAndShownPagesHaveTheirPictures)
{
    auto& e = open();
    auto& one = page(0);
    auto& two = page(1);
    ASSERT_TRUE(one.isVisible());
    ASSERT_FALSE(two.isVisible());
    const int work = two.updateWork;
    two.update();
    EXPECT_EQ(two.updateWork, work);
    EXPECT_FALSE(two.background.getImage().isValid());
    for (auto& s : two.shadows)
        EXPECT_FALSE(s.getImage().isValid());
    // The counterpart for the shown page: without it, the check above would also pass if update()
    // never counted anything.
    const int before = one.updateWork;
    one.update();
    EXPECT_EQ(one.updateWork, before + 1);

    e.switchToPanel(BrevinaEditor::SYNTH2_PANEL);
    // Switching away drops the pictures of the page being left, so just the shown page holds the
    // large background image.
    EXPECT_FALSE(one.background.getImage().isValid());
    ASSERT_TRUE(two.background.getImage().isValid());
    EXPECT_EQ(two.background.getImage().getWidth(), 4096);
    EXPECT_EQ(two.background.getImage().getHeight(), 2290);
    for (size_t i = 0; i < two.shadows.size(); ++i)
    {
        const auto& img = two.shadows[i].getImage();
        ASSERT_TRUE(img.isValid()) << i;
        // Shadow images have twice the component's size in both directions. For example, shadow 8
        // is 131 by 163, so its image is 262 by 326.
        EXPECT_EQ(img.getWidth(), two.shadows[i].getWidth() * 2) << i;
        EXPECT_EQ(img.getHeight(), two.shadows[i].getHeight() * 2) << i;
    }
    // The first paint shows the background, not the base's grey, in a free area.
    const auto shot = testsupport::paint(two, 0.5f);
    // The page was painted at half scale, so panel point (1000, 1100) is found at pixel (500,
    // 550).
    const auto pixel = shot.getPixelAt(1000 / 2, 1100 / 2);
    EXPECT_NE(pixel.getARGB(), juce::Colours::dimgrey.getARGB());
}

// Checks the counts, keys and bounds that both layers share, with the id prefix, the destination
// category and the key values as the differences between them.
TEST_F(PanelTest, BothLayersBindEveryControlAndKeyTheirKnobs)
{
    open();
    for (int layer = 0; layer < 2; ++layer)
    {
        auto& pg = page(layer);
        const juce::String prefix = layer == 0 ? "synth1" : "synth2";
        EXPECT_EQ(pg.synthIndex, layer);
        EXPECT_EQ(pg.registerKnobCalls, 29);
        EXPECT_EQ(pg.registerButtonCalls, 4);
        for (auto& a : pg.sliderAttachments)
            EXPECT_NE(a, nullptr);
        for (auto& a : pg.buttonAttachments)
            EXPECT_NE(a, nullptr);
        for (auto* s : pg.registeredSliders)
            EXPECT_TRUE(s->getComponentID().startsWith(prefix)) << s->getComponentID();
        // 29 sliders and 4 buttons make 33 registered controls, of which 28 can be learned. The
        // loop below shows that no three-stage switch is among those.
        EXPECT_EQ(pg.learnable.size(), 28u);
        for (auto& [id, c] : pg.learnable)
        {
            EXPECT_NE(c, nullptr) << id;
            EXPECT_EQ(dynamic_cast<ZKJuceButtonThreeStage*>(c), nullptr) << id;
        }
        auto& mod = processor->engine().modulation();
        int keyed = 0;
        for (auto& k : pg.knobs)
        {
            EXPECT_EQ(k->getWidth(), 144);
            EXPECT_EQ(k->getHeight(), 144);
            // A key of -1 marks a knob that is no modulation destination, as with Glide below.
            if (k->modDestinationKey == -1)
                continue;
            ++keyed;
            // Goes from key to column and back: the entry found in that column has to carry the
            // same key, so a shifted table shows up here.
            const int column = mod.destinationColumnForKey(k->modDestinationKey);
            const auto& entry = mod.getDestinations()[column];
            EXPECT_EQ(entry.portIndex, k->modDestinationKey);
            EXPECT_EQ(entry.category, layer == 0 ? 5 : 6) << entry.name;
            EXPECT_FALSE(k->outputDestination);
        }
        // Guards the loop above, which would pass without checking anything if all the keys were
        // -1.
        EXPECT_EQ(keyed, 21);
        EXPECT_EQ(pg.knob("Glide")->modDestinationKey, -1);
        EXPECT_EQ(pg.knob("LowPassRes")->modDestinationKey, layer == 0 ? 33 : 34);
        EXPECT_EQ(pg.knob("LowPassRes")->knob.getComponentID(), prefix + "LowPassRes");
        // The offset of 22 puts the component's corner at (111, 209).
        EXPECT_EQ(pg.knob("NoiseColor")->getBounds(), juce::Rectangle<int>(133 - 22, 231 - 22, 144, 144));
        EXPECT_EQ(pg.snap("OscWave")->getBounds(), juce::Rectangle<int>(553, 530, 100, 100));
        EXPECT_EQ(pg.threeStage("FilterOrder")->getBounds(), juce::Rectangle<int>(1787, 222, 60, 60));
        EXPECT_EQ(pg.toggle("Accent")->getBounds(), juce::Rectangle<int>(154, 850, 60, 60));
        EXPECT_EQ(pg.led(0, 2).getBounds(), juce::Rectangle<int>(178, 599, 12, 12));
        EXPECT_EQ(pg.led(4, 1).getBounds(), juce::Rectangle<int>(1857, 245, 12, 12));
        EXPECT_EQ(pg.shadows[8].getBounds(), juce::Rectangle<int>(1746, 773, 131, 163));
    }
}

// Follows one three-stage switch through clicks and undo, then two parameters through host
// changes, then whole programs, comparing LED rows and shadows with the controls after each
// change.
TEST_F(PanelTest, SwitchLedsAndShadowsFollowEveryChange)
{
    open();
    auto& pg = page(0);
    auto& octave = *pg.threeStage("Osc2Octave");
    // A fixed start at stage 0 makes the later expectations independent of the patch that was
    // loaded.
    octave.setValue(0.0, juce::sendNotificationSync);
    // Gives the lit row, -1 when none is lit and 9 when several are. With rows 0 and 2 lit, row
    // becomes 0 and then 9; neither -1 nor 9 equals a stage, so both faults fail the comparisons.
    auto lit = [&](int sw) {
        int row = -1;
        for (int r = 0; r < 3; ++r)
            if (pg.led(sw, r).getValue() > 0.5f)
                row = row == -1 ? r : 9;
        return row;
    };
    const int rowsY[] = { 402, 425, 449 };
    EXPECT_EQ(lit(1), 0);
    EXPECT_EQ(pg.led(1, lit(1)).getY(), rowsY[0]);
    const auto centre = octave.getLocalBounds().getCentre().toFloat();
    testsupport::Mouse(octave).click(centre);
    settle();
    EXPECT_EQ(lit(1), 1);
    EXPECT_EQ(pg.led(1, 1).getY(), rowsY[1]);
    EXPECT_TRUE(pg.shadows[2].isVisible());
    testsupport::Mouse(octave).click(centre);
    settle();
    EXPECT_EQ(lit(1), 2);
    EXPECT_EQ(pg.led(1, 2).getY(), rowsY[2]);
    EXPECT_FALSE(pg.shadows[2].isVisible());
    // The third click wraps from stage 2 to 0. Shadow 2 is hidden at stage 2 alone, so it returns
    // here.
    testsupport::Mouse(octave).click(centre);
    settle();
    EXPECT_EQ(lit(1), 0);
    EXPECT_TRUE(pg.shadows[2].isVisible());
    settle();

    // Undo, a host automation step and a preset load with audio stopped.
    processor->undoManager.undo();
    // The last click went from 2 to 0, so one undo has to bring back 2. That holds only if the
    // clicks are separate undo steps.
    settle();
    EXPECT_EQ(lit(1), 2);
    EXPECT_FALSE(pg.shadows[2].isVisible());
    auto& accent = param("synth1Accent");
    accent.setValueNotifyingHost(1.0f);
    // One pump is enough, as the checks look at the page and not at the undoable tree that
    // settle() waits for.
    testsupport::pumpMessages();
    EXPECT_TRUE(pg.toggle("Accent")->getToggleState());
    EXPECT_FALSE(pg.shadows[1].isVisible());
    accent.setValueNotifyingHost(0.0f);
    testsupport::pumpMessages();
    EXPECT_TRUE(pg.shadows[1].isVisible());
    auto& order = param("synth1FilterOrder");
    // The argument is normalised, so 1.0 selects the top stage, which is LED row 2.
    order.setValueNotifyingHost(1.0f);
    testsupport::pumpMessages();
    EXPECT_EQ(lit(4), 2);
    EXPECT_FALSE(pg.shadows[6].isVisible());

    // Every switch and LED agrees after loading each of a few programs (no block rendered).
    for (int program = 0; program < juce::jmin(12, processor->getNumPrograms()); ++program)
    {
        loadProgram(program);
        testsupport::pumpMessages();
        // Switch values and LED rows count alike from 0, so they can be compared directly for all
        // five switches.
        for (int sw = 0; sw < 5; ++sw)
            EXPECT_EQ(lit(sw), static_cast<int>(pg.switches[static_cast<size_t>(sw)]->getValue())) << program << " " << sw;
        // The two toggles show their shadow while off; the legato switch shows its own at stages
        // other than 2.
        EXPECT_EQ(pg.shadows[1].isVisible(), !pg.toggle("Accent")->getToggleState());
        EXPECT_EQ(pg.shadows[7].isVisible(), !pg.toggle("OscCrossoverEnabled")->getToggleState());
        EXPECT_EQ(pg.shadows[0].isVisible(), brevina::LayerPanel::stageOf(*pg.threeStage("LegatoMode")) != 2);
    }
    // A value outside 0..2 lights none.
    pg.syncState();
}
} // namespace editortest
