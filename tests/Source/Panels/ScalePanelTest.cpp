// The scale page on a real processor and editor, headless: masks and menus, the base
// frequency and its tuning, Lock through loads, layout and drawing.

#include "../Editor/EditorFixture.h"

#include "ScalePanel.h"

#include <cmath>

namespace editortest
{
// Helpers that drive the scale page through the ways a user or host would: mouse clicks on the
// toggles, and state chunks through setStateInformation and getStateInformation. page() goes
// through the editor, so a test calls open() or show() before it. restore(), stored() and tuning()
// need just the processor and also work with no editor.
class ScaleTest : public EditorTest
{
protected:
    brevina::ScalePanel& page() { return *editor->scalePanel; }
    BrevinaEditor& show()
    {
        auto& e = open();
        e.switchToPanel(BrevinaEditor::SCALE_PANEL);
        return e;
    }
    // A real click flips the toggle, so the result depends on its state before; tests bring the
    // toggles in line with the mask first. The point (20, 20) lies inside every key.
    void clickKey(int pitchClass) { testsupport::Mouse(*page().keyToggles[static_cast<size_t>(pitchClass)]).click({ 20.0f, 20.0f }); }
    juce::String scaleText() { return page().scaleMenu.getText(); }
    juce::String rootText() { return page().rootMenu.getText(); }
    float tuning() { return processor->patch().getParam("baseTuning")->value; }
    // The text must be well-formed: parseXML returns null otherwise, and the result is
    // dereferenced here.
    void restore(const juce::String& xml)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), chunk);
        processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    }
    // Makes a full save and reads one attribute of it. An unreadable chunk and a missing attribute
    // both give an empty string.
    juce::String stored(const char* key)
    {
        juce::MemoryBlock chunk;
        processor->getStateInformation(chunk);
        auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
        return xml != nullptr ? xml->getStringAttribute(key) : juce::String();
    }
};

TEST_F(ScaleTest, MasksShowTheFirstMatchingScaleAndRoot)
{
    show();
    auto& p = page();
    struct Case
    {
        int mask;
        const char* scale;
        const char* root;
    };
    // Bit n of a mask is pitch class n, with C as 0. 2741 has bits 0, 2, 4, 5, 7, 9 and 11, the C
    // major notes. 1453 has bits 0, 2, 3, 5, 7, 8 and 10, the same pattern started from 3, hence
    // "D#". Masks 0 and 3 match no scale.
    for (const Case c : { Case { 4095, "CHROMATIC", "C" }, Case { 2741, "IONIAN", "C" }, Case { 0, "", "" },
                          Case { 1453, "IONIAN", "D#" }, Case { 3, "", "" } })
    {
        p.updateTexts(static_cast<juce::uint16>(c.mask));
        EXPECT_EQ(scaleText(), c.scale) << c.mask;
        EXPECT_EQ(rootText(), c.root) << c.mask;
        if (juce::String(c.scale).isEmpty())
        {
            // Id 0 is a ComboBox with nothing selected. The dash is just its placeholder, so
            // getText() stays empty.
            EXPECT_EQ(p.scaleMenu.getSelectedId(), 0);
            EXPECT_EQ(p.scaleMenu.getTextWhenNothingSelected(), "-");
        }
    }

    // Toggles: every key on is chromatic; all off is the empty mask and the manager keeps its scale.
    processor->setScaleMask(4095);
    // Brings the twelve toggles to the on state of mask 4095. Without it the clicks below could
    // switch keys on instead of off.
    editor->activePresetChanged("x");
    p.update();
    for (int i = 11; i >= 0; --i)
        clickKey(i);
    EXPECT_EQ(processor->getScaleMask(), 0);
    EXPECT_EQ(scaleText(), "");
    EXPECT_EQ(rootText(), "");
    EXPECT_EQ(p.scaleManager.currentScale->name, "CHROMATIC");
    // The strip shows no key.
    editor->keyboardPanel->update();
    for (auto* k : editor->keyboardPanel->keyboard.keys)
        EXPECT_FALSE(k->isVisible()) << k->note;
    // From the empty mask, these clicks add 1 + 4 + 16 + 32 + 128 + 512 + 2048 = 2741.
    for (int i : { 0, 2, 4, 5, 7, 9, 11 })
        clickKey(i);
    EXPECT_EQ(processor->getScaleMask(), 2741);
    EXPECT_EQ(scaleText(), "IONIAN");
    EXPECT_EQ(rootText(), "C");
}

TEST_F(ScaleTest, AMenuChoiceStaysShownUntilTheMaskChanges)
{
    show();
    auto& p = page();
    p.scaleMenu.setSelectedId(7, juce::sendNotificationSync); // "AEOLIAN"
    p.rootMenu.setSelectedId(10, juce::sendNotificationSync); // "A"
    // A minor has the same seven notes as C major, so both choices share this mask. The refresh
    // that follows must not replace the user's choice with the first match.
    EXPECT_EQ(processor->getScaleMask(), 2741);
    p.update();
    EXPECT_EQ(scaleText(), "AEOLIAN");
    EXPECT_EQ(rootText(), "A");
    for (int i : { 0, 2, 4, 5, 7, 9, 11 })
        EXPECT_TRUE(p.keyToggles[static_cast<size_t>(i)]->getToggleState()) << i;
    // One toggle off and on again: the same mask, now shown as its first match.
    clickKey(4);
    // The first click took bit 4 out (2741 - 16 = 2725) and this one puts it back. The mask did
    // change in between, so the texts are worked out afresh.
    clickKey(4);
    EXPECT_EQ(processor->getScaleMask(), 2741);
    EXPECT_EQ(scaleText(), "IONIAN");
    EXPECT_EQ(rootText(), "C");

    // Root "D" while "MIN PENTA" is current: the toggles follow within one refresh.
    p.scaleMenu.setSelectedId(13, juce::sendNotificationSync);
    // Menu ids start at 1, so id 3 is pitch class 2, "D".
    p.rootMenu.setSelectedId(3, juce::sendNotificationSync);
    // The pattern 0, 3, 5, 7, 10 moved up by 2 gives 2, 5, 7, 9 and 12. The last wraps to 0, so
    // the mask is 677.
    const int minorPentaOnD = (1 << 2) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 0);
    EXPECT_EQ(processor->getScaleMask(), minorPentaOnD);
    EXPECT_EQ(scaleText(), "MIN PENTA");
    EXPECT_EQ(rootText(), "D");
    p.update();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p.keyToggles[static_cast<size_t>(i)]->getToggleState(), ((minorPentaOnD >> i) & 1) != 0) << i;
    // The strip picks the mask up at its next refresh.
    editor->keyboardPanel->update();
    EXPECT_EQ(editor->keyboardPanel->keyboard.scaleMask, minorPentaOnD);
}

TEST_F(ScaleTest, BaseFrequencySetsTheTuningAndOnlyUserMovesWriteIt)
{
    show();
    auto& p = page();
    auto& slider = p.baseFrequencySlider;
    // Drops whatever opening the page may have recorded, so canUndo() at the end speaks for the
    // slider moves alone.
    processor->undoManager.clearUndoHistory();
    struct Case
    {
        double hz;
        float tuning;
    };
    // The expected values are half the base-2 logarithm of hz / 440: for 430 that is -0.033166 / 2
    // = -0.016583, and for 440 exactly 0.
    for (const Case c : { Case { 430.0, -0.016583f }, Case { 450.0, 0.016211f }, Case { 440.0, 0.0f } })
    {
        slider.setValue(c.hz, juce::sendNotificationSync);
        EXPECT_EQ(processor->getBaseFrequency(), static_cast<float>(c.hz));
        EXPECT_NEAR(tuning(), c.tuning, 1e-6) << c.hz;
    }
    // Moved off 440 first, so that the double click has something to reset. Its point is the
    // centre of the 500 by 60 slider.
    slider.setValue(445.0, juce::sendNotificationSync);
    testsupport::Mouse(slider).doubleClick({ 250.0f, 30.0f });
    EXPECT_EQ(slider.getValue(), 440.0);
    EXPECT_EQ(processor->getBaseFrequency(), 440.0f);
    EXPECT_EQ(tuning(), 0.0f);
    // Nothing of it is a host parameter or undoable.
    EXPECT_FALSE(processor->undoManager.canUndo());

    // The value label truncates.
    slider.setValue(449.9, juce::dontSendNotification);
    // The label belongs to the page's picture, not the slider's: it sits at y 80, above the
    // slider's top at 120. The value was set without notification, so the processor's frequency
    // stays as it was.
    p.repaint();
    const auto image = testsupport::paint(p);
    // Above the slider's track: the label as drawn, against "449Hz" and "450Hz".
    const auto label = image.getClippedImage({ 1024, 80, 250, 36 });
    // The text is centred in a box 60 high but the picture is 36 high, like the crop, which ends
    // at y 116 before the slider begins.
    auto drawn = [](const char* text) {
        return testsupport::paintWith(250, 36, [&](juce::Graphics& g) {
            g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
            g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
            g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 30.0f));
            g.drawText(text, 0, 0, 250, 60, juce::Justification::centredRight, true);
        });
    };
    const int near449 = testsupport::countDifferent(label, drawn("449Hz"), 60);
    const int near450 = testsupport::countDifferent(label, drawn("450Hz"), 60);
    // Both checks are needed: the label must be close to "449Hz", and clearly further from
    // "450Hz", which shows that the comparison can tell the two apart.
    EXPECT_LT(near449, 10);
    EXPECT_GT(near450, near449 + 20);
}

TEST_F(ScaleTest, AStoredFrequencyOutsideTheSliderSurvivesTheEditorAndARoundTrip)
{
    restore("<Brev baseFreq=\"415\"/>");
    EXPECT_EQ(processor->getBaseFrequency(), 415.0f);
    const float t = tuning();
    auto& e = show();
    // The preset notice, the queued messages and the refresh timer all run here, because each
    // could write the slider's clamped 430 back to the processor.
    e.activePresetChanged("x");
    testsupport::pumpMessages();
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    EXPECT_EQ(page().baseFrequencySlider.getValue(), 430.0); // shown clamped
    EXPECT_EQ(processor->getBaseFrequency(), 415.0f);        // kept
    EXPECT_EQ(tuning(), t);
    EXPECT_EQ(stored("baseFreq").getFloatValue(), 415.0f);
    // With the editor closed, the round trip goes from processor to processor, with no slider
    // between them.
    editor.reset();
    auto fresh = std::make_unique<BrevinaProcessor>();
    juce::MemoryBlock chunk;
    processor->getStateInformation(chunk);
    fresh->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(fresh->getBaseFrequency(), 415.0f);
}

TEST_F(ScaleTest, LockKeepsScaleFrequencyAndScrollerThroughAPresetLoad)
{
    show();
    auto& p = page();
    restore("<Brev scale=\"2741\" baseFreq=\"450\" keyboardScrollerPos=\"0.5\"/>");
    editor->activePresetChanged("x");
    testsupport::Mouse(p.lockButton).click({ 20.0f, 20.0f });
    EXPECT_TRUE(processor->isScaleLocked());
    // The count is taken after the lock click, so any later rise would come from the load.
    const int texts = p.textUpdates;
    restore("<Brev scale=\"129\" baseFreq=\"430\" keyboardScrollerPos=\"0.7\"/>");
    editor->activePresetChanged("x");
    EXPECT_EQ(processor->getScaleMask(), 2741);
    EXPECT_EQ(processor->getBaseFrequency(), 450.0f);
    EXPECT_EQ(processor->getKeyboardScrollerPos(), 0.5f);
    EXPECT_EQ(p.textUpdates, texts); // the menus are left alone
    EXPECT_TRUE(p.lockButton.getToggleState());
    testsupport::Mouse(p.lockButton).click({ 20.0f, 20.0f });
    EXPECT_FALSE(processor->isScaleLocked());
    // The same chunk as under Lock. Now its values arrive, so it was the lock that held them back
    // before.
    restore("<Brev scale=\"129\" baseFreq=\"430\" keyboardScrollerPos=\"0.7\"/>");
    editor->activePresetChanged("x");
    EXPECT_EQ(processor->getScaleMask(), 129);
    EXPECT_EQ(processor->getBaseFrequency(), 430.0f);
    EXPECT_EQ(p.baseFrequencySlider.getValue(), 430.0);
    EXPECT_EQ(processor->getKeyboardScrollerPos(), 0.7f);
}

TEST_F(ScaleTest, AHiddenPageCatchesUpWhenShown)
{
    auto& e = open();
    auto& p = page();
    processor->setScaleMask(2741);
    e.activePresetChanged("x");
    p.update(); // hidden: nothing
    // Bit 0 is set in 2741, so a toggle still off shows that the hidden page skipped the refresh;
    // needsRefresh keeps it due.
    EXPECT_FALSE(p.keyToggles[0]->getToggleState());
    EXPECT_TRUE(p.needsRefresh);
    e.switchToPanel(BrevinaEditor::SCALE_PANEL);
    p.update();
    EXPECT_FALSE(p.needsRefresh);
    EXPECT_TRUE(p.keyToggles[0]->getToggleState());
    // Bit 1 is clear in 2741. With key 0 on, this shows that the toggles follow the mask and were
    // not all switched on.
    EXPECT_FALSE(p.keyToggles[1]->getToggleState());
}

TEST_F(ScaleTest, LayoutAndDrawing)
{
    show();
    auto& p = page();
    EXPECT_EQ(p.getBounds().getWidth(), 2048);
    EXPECT_EQ(p.baseFrequencySlider.getBounds(), juce::Rectangle<int>(774, 120, 500, 60));
    EXPECT_EQ(p.scaleMenu.getBounds(), juce::Rectangle<int>(160, 90, 200, 40));
    EXPECT_EQ(p.rootMenu.getBounds(), juce::Rectangle<int>(1878, 90, 100, 40));
    EXPECT_EQ(p.lockButton.getBounds(), juce::Rectangle<int>(954, 1005, 140, 70));
    for (int k = 0; k < 12; ++k)
    {
        // 2741 serves here as the list of white keys, which get the taller toggles. For k = 1 the
        // bit is clear: x is 70 + 162 = 232 and the height 327.
        const bool natural = ((2741 >> k) & 1) != 0;
        EXPECT_EQ(p.keyToggles[static_cast<size_t>(k)]->getBounds(), juce::Rectangle<int>(70 + 162 * k, 490, 122, natural ? 385 : 327)) << k;
        EXPECT_EQ(p.keyToggles[static_cast<size_t>(k)]->getComponentID(), p.rootNames[k]);
    }
    EXPECT_EQ(p.scaleMenu.getNumItems(), 22);
    // getItemText takes an index from 0, unlike the ids, so 21 is the last of 22 items.
    EXPECT_EQ(p.scaleMenu.getItemText(21), "5TH");
    EXPECT_EQ(p.rootMenu.getItemText(1), "C#");
    const auto image = testsupport::paint(p);
    EXPECT_TRUE(testsupport::probes(image, { { "separator", { 500, 2 }, 0xff0a0a0a, 3 }, { "background", { 500, 300 }, 0xff1a1a1a, 3 } }));
    // Counts what differs from the page's background colour, so an area where no text was drawn
    // gives about 0.
    auto inkIn = [&](juce::Rectangle<int> r) { return testsupport::countInk(image.getClippedImage(r), juce::Colour(0xff1a1a1a)); };
    EXPECT_GT(inkIn({ 70, 350, 300, 70 }), 100); // "Keyboard Scale Entry"
    // The area spans y 420 to 490 and stops where the toggle begins, so the toggle's own drawing
    // is not counted.
    EXPECT_GT(inkIn({ 70 + 162 * 1, 420, 122, 70 }), 20); // "C#" above its toggle
}
} // namespace editortest
