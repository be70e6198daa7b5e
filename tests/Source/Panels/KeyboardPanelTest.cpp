// The keyboard strip on a real processor and editor, headless: layout and drawing, the
// wheels' MIDI-out records read back from the engine queue, Hold, Scale, the scale mask and
// scroller, the touch-release word and a played key heard in the render.

#include "../Editor/EditorFixture.h"

#include "KeyboardPanel.h"

#include <cmath>
#include <limits>

namespace editortest
{
class StripTest : public EditorTest
{
protected:
    brevina::KeyboardPanel& strip() { return *editor->keyboardPanel; }
    struct Sent
    {
        int status, data1, data2;
    };
    std::vector<Sent> sent()
    {
        std::vector<Sent> out;
        for (const auto& r : drainQueue())
            if (r.type >= 0x80 && r.type <= 0xEF)
                out.push_back({ r.type, (r.data >> 7) & 127, r.data & 127 });
        return out;
    }
    // Parameter changes reach the undoable state tree from the parameter state's timer.
    void settle(int ms = 200)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        while (juce::Time::getMillisecondCounter() < end)
        {
            testsupport::pumpMessages();
            juce::Thread::sleep(5);
        }
    }
    float hostValue(const char* id) { return processor->state().getRawParameterValue(id)->load(); }
    int visibleKeys(int& naturals)
    {
        int n = 0;
        naturals = 0;
        for (auto* k : strip().keyboard.keys)
            if (k->isVisible())
            {
                ++n;
                naturals += ((2741 >> (k->note % 12)) & 1) != 0 ? 1 : 0;
            }
        return n;
    }
    // Peak of the next frames of the processor's render.
    float render(int blocks)
    {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            processor->processBlock(buffer, midi);
            peak = std::max(peak, buffer.getMagnitude(0, 256));
        }
        return peak;
    }
    ZKKeyWidget& visibleKey(int note)
    {
        auto& kb = strip().keyboard;
        // Bring the note into view: move the window until its key lies inside the keyboard.
        for (int step = 0; step <= 20; ++step)
        {
            strip().applyScroller(static_cast<float>(step) / 20.0f, 300.0f);
            strip().update();
            auto* key = kb.keys[note];
            if (key->isVisible() && key->getX() > 20 && key->getRight() < kb.getWidth() - 20)
                return *key;
        }
        ADD_FAILURE() << "key " << note << " never comes into view";
        return *kb.keys[note];
    }
};

TEST_F(StripTest, LayoutAndDrawingAtTheEditorsSize)
{
    auto& e = open();
    auto& s = strip();
    EXPECT_EQ(s.getBounds(), juce::Rectangle<int>(0, 1209, 2048, 370));
    const struct
    {
        juce::Component* c;
        juce::Rectangle<int> bounds;
    } table[] = {
        { &s.pitchWheel, { 32, 55, 62, 277 } },       { &s.modWheel, { 116, 55, 62, 277 } },
        { &s.correctionKnob, { 1886, 40, 112, 160 } }, { &s.holdButton, { 1886, 205, 112, 55 } },
        { &s.scaleButton, { 1886, 290, 112, 55 } },   { &s.keyboard, { 215, 0, 1618, 370 } },
    };
    for (const auto& row : table)
        EXPECT_EQ(row.c->getBounds(), row.bounds) << row.c->getName();
    EXPECT_FLOAT_EQ(s.sideWidth, 212.992f);
    EXPECT_EQ(s.correctionKnob.getMouseDragSensitivity(), 150);
    EXPECT_EQ(s.correctionKnob.getComponentID(), "keyboardCorrection");
    EXPECT_EQ(s.holdButton.getComponentID(), "syn_hold_t");

    const auto image = testsupport::paint(s);
    EXPECT_TRUE(testsupport::probes(image, {
                                               { "left separator", { 212, 100 }, 0xff0a0a0a, 3 },
                                               { "right separator", { 1835, 100 }, 0xff0a0a0a, 3 },
                                               { "top line", { 200, 1 }, 0xff0a0a0a, 3 },
                                               { "background", { 200, 100 }, 0xff1a1a1a, 3 },
                                               { "beside the right separator", { 1840, 100 }, 0xff1a1a1a, 3 },
                                           }));
    // The three labels print ink in their rectangles.
    auto inkIn = [&](juce::Rectangle<int> r) { return testsupport::countInk(image.getClippedImage(r), juce::Colour(0xff1a1a1a)); };
    EXPECT_GT(inkIn({ 32, 12, 62, 40 }), 20);   // "PW"
    EXPECT_GT(inkIn({ 116, 12, 62, 40 }), 20);  // "MW"
    EXPECT_GT(inkIn({ 1886, 17, 112, 22 }), 40); // "Correction"
    EXPECT_EQ(inkIn({ 1886, 12, 112, 3 }), 0);

    // Key names: sharps, middle C in octave 2; nothing above 127.
    for (const auto& [note, name] : { std::pair { 0, "C-3" }, std::pair { 36, "C0" }, std::pair { 60, "C2" },
                                      std::pair { 61, "C#2" }, std::pair { 127, "G7" }, std::pair { 128, "" },
                                      std::pair { 132, "" } })
        EXPECT_EQ(s.keyboard.keys[note]->getComponentID(), juce::String(name)) << note;
    EXPECT_EQ(&s.keyboard.keys[60]->getLookAndFeel(), &s.naturalKeyLook);
    EXPECT_EQ(&s.keyboard.keys[61]->getLookAndFeel(), &s.sharpKeyLook);
    bool self = true, children = true;
    s.keyboard.keys[60]->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    // Many layouts, one badge each for Hold and the correction knob.
    for (int i = 0; i < 100; ++i)
        e.resized();
    ASSERT_EQ(s.learnable.size(), 2u);
    EXPECT_EQ(s.learnable[0].id, "syn_hold_t");
    EXPECT_EQ(s.learnable[0].target, &s.holdButton);
    EXPECT_EQ(s.learnable[0].dx, 28.0f);
    EXPECT_EQ(s.learnable[0].dy, 1145.0f);
    EXPECT_EQ(s.learnable[1].id, "keyboardCorrection");
    EXPECT_EQ(s.learnable[1].dy, 1169.0f);
}

TEST_F(StripTest, WheelsSendMidiOnlyWhenTheirIntegerValueChanges)
{
    open();
    auto& s = strip();
    ASSERT_NE(s.pitchWheelParam, nullptr);
    ASSERT_NE(s.modWheelParam, nullptr);
    drainQueue();
    struct Bend
    {
        double value;
        int lsb, msb;
    };
    for (const Bend b : { Bend { -1.0, 0x00, 0x00 }, Bend { 0.0, 0x00, 0x40 }, Bend { 1.0, 0x7F, 0x7F } })
    {
        s.pitchWheel.setValue(b.value, juce::sendNotificationSync);
        const auto got = sent();
        ASSERT_EQ(got.size(), 1u) << b.value;
        EXPECT_EQ(got[0].status, 0xE0);
        EXPECT_EQ(got[0].data1, b.lsb) << b.value;
        EXPECT_EQ(got[0].data2, b.msb) << b.value;
        EXPECT_FLOAT_EQ(s.pitchWheelParam->value, static_cast<float>(b.value));
    }
    // Released after a drag: back to the centre, one centre bend.
    s.sliderDragStarted(&s.pitchWheel);
    s.pitchWheel.setValue(0.6, juce::sendNotificationSync);
    drainQueue();
    s.sliderDragEnded(&s.pitchWheel);
    auto got = sent();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data1 | got[0].data2 << 7, 8192);
    EXPECT_EQ(s.pitchWheel.getValue(), 0.0);
    EXPECT_EQ(s.pitchWheelParam->value, 0.0f);
    s.sliderDragEnded(&s.pitchWheel);
    EXPECT_TRUE(sent().empty());

    s.modWheel.setValue(0.4, juce::sendNotificationSync);
    s.modWheel.setValue(0.5, juce::sendNotificationSync);
    drainQueue();
    s.modWheel.setValue(0.503, juce::sendNotificationSync); // 63 both times
    EXPECT_TRUE(sent().empty());
    EXPECT_FLOAT_EQ(s.modWheelParam->value, 0.503f);
    s.modWheel.setValue(1.0, juce::sendNotificationSync);
    got = sent();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, 0xB0);
    EXPECT_EQ(got[0].data1, 1);
    EXPECT_EQ(got[0].data2, 127);

    // Values set on the graph show within one refresh and send nothing.
    s.pitchWheelParam->setValue(-0.25f);
    s.modWheelParam->setValue(0.125f);
    drainQueue();
    s.update();
    EXPECT_FLOAT_EQ(static_cast<float>(s.pitchWheel.getValue()), -0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(s.modWheel.getValue()), 0.125f);
    EXPECT_TRUE(sent().empty());
}

TEST_F(StripTest, HoldFollowsTheClickAndPresetsFollowTheHostParameters)
{
    open();
    auto& s = strip();
    auto* hold = processor->patch().holdParam;
    ASSERT_NE(hold, nullptr);
    testsupport::Mouse(s.holdButton).click({ 10.0f, 10.0f });
    EXPECT_TRUE(s.holdButton.getToggleState());
    EXPECT_TRUE(s.keyboard.hold);
    EXPECT_EQ(hold->value, 1.0f);
    EXPECT_EQ(hostValue("syn_hold_t"), 1.0f);
    // A latched note, then Hold off: the keyboard lets it go and the engine's hold ends.
    s.keyboard.keyStates->layers[1].latched[60] = 1;
    testsupport::Mouse(s.holdButton).click({ 10.0f, 10.0f });
    EXPECT_FALSE(s.keyboard.hold);
    EXPECT_EQ(s.keyboard.keyStates->layers[1].latched[60], 0);
    EXPECT_EQ(hold->value, 0.0f);
    EXPECT_EQ(hostValue("syn_hold_t"), 0.0f);
    // The engine already holds: the click changes only the keyboard and the host parameter.
    hold->setValue(1.0f);
    testsupport::Mouse(s.holdButton).click({ 10.0f, 10.0f });
    EXPECT_TRUE(s.keyboard.hold);
    EXPECT_EQ(hold->value, 1.0f);
    EXPECT_EQ(hostValue("syn_hold_t"), 1.0f);

    // A preset load while audio is stopped: the graph is stale, the host parameters hold the
    // preset. The strip shows the parameters and writes nothing back.
    processor->state().getParameter("syn_hold_t")->setValueNotifyingHost(0.0f);
    processor->state().getParameter("keyboardCorrection")->setValueNotifyingHost(0.25f);
    processor->patch().keyboardCorrectionParam->setValue(0.9f);
    hold->setValue(1.0f);
    settle();
    processor->undoManager.clearUndoHistory();
    s.syncState();
    EXPECT_FALSE(s.holdButton.getToggleState());
    EXPECT_FALSE(s.keyboard.hold);
    EXPECT_NEAR(s.correctionKnob.getValue(), 0.25, 1e-6);
    EXPECT_NEAR(s.keyboard.glideShare, 0.25f, 1e-6);
    settle();
    EXPECT_NEAR(hostValue("keyboardCorrection"), 0.25f, 1e-6);
    EXPECT_FALSE(processor->undoManager.canUndo());
}

TEST_F(StripTest, ScaleOpensTheScalePageAndFollowsThePageShown)
{
    auto& e = open();
    auto& s = strip();
    e.switchToPanel(BrevinaEditor::SYNTH2_PANEL);
    testsupport::Mouse(s.scaleButton).click({ 10.0f, 10.0f });
    EXPECT_EQ(e.currentPanel, BrevinaEditor::SCALE_PANEL);
    EXPECT_TRUE(e.scalePanel->isVisible());
    testsupport::Mouse(s.scaleButton).click({ 10.0f, 10.0f });
    EXPECT_EQ(e.currentPanel, BrevinaEditor::SYNTH2_PANEL);
    EXPECT_TRUE(e.synth2Panel->isVisible());
    EXPECT_FALSE(e.scalePanel->isVisible());

    testsupport::Mouse(s.scaleButton).click({ 10.0f, 10.0f });
    EXPECT_TRUE(s.scaleButton.getToggleState());
    e.switchToPanel(BrevinaEditor::OUTPUT_PANEL); // from the top bar
    s.update();
    EXPECT_FALSE(s.scaleButton.getToggleState());
}

TEST_F(StripTest, TheKeyboardFollowsTheProcessorsMask)
{
    open();
    auto& s = strip();
    auto& kb = s.keyboard;
    struct Case
    {
        int mask;
        int keysPerOctave;
        bool onlyNaturals;
    };
    int naturals = 0;
    for (const Case c : { Case { 1, 1, true }, Case { 0, 0, true }, Case { 2741, 7, true }, Case { 4095, 12, false },
                          Case { 4096 | 1, 1, true } })
    {
        processor->setScaleMask(c.mask);
        s.update();
        EXPECT_EQ(kb.scaleMask, c.mask & 4095) << c.mask;
        const int shown = visibleKeys(naturals);
        if (c.mask % 4096 == 0)
        {
            EXPECT_EQ(shown, 0);
        }
        else
        {
            EXPECT_EQ(s.keyboard.keysPerOctave, c.keysPerOctave) << c.mask;
            EXPECT_GT(shown, 0) << c.mask;
            if (c.onlyNaturals)
            {
                EXPECT_EQ(naturals, shown) << c.mask;
            }
        }
        for (auto* k : kb.keys)
        {
            if (k->isVisible())
            {
                EXPECT_NE(c.mask & (1 << (k->note % 12)), 0) << c.mask << " shows " << k->note;
            }
        }
    }
    // Gap tables: one class goes 12 both ways; C major has whole and half steps.
    processor->setScaleMask(1);
    s.update();
    EXPECT_EQ(kb.glideLeft[0], 12.0f);
    EXPECT_EQ(kb.glideRight[0], 12.0f);
    processor->setScaleMask(2741);
    s.update();
    EXPECT_EQ(kb.glideRight[0], 2.0f);  // C up to D
    EXPECT_EQ(kb.glideLeft[5], 1.0f);   // F down to E
    EXPECT_EQ(kb.glideLeft[0], 1.0f);   // C down to B
    EXPECT_EQ(kb.glideRight[11], 1.0f); // B up to C
    EXPECT_EQ(kb.glideRight[1], 0.0f);  // C# is not in the scale

    // Hidden, the strip changes nothing; the first refresh after showing applies the mask.
    s.setVisible(false);
    processor->setScaleMask(1);
    s.update();
    EXPECT_EQ(kb.scaleMask, 2741);
    s.setVisible(true);
    s.update();
    EXPECT_EQ(kb.scaleMask, 1);
}

TEST_F(StripTest, ScrollerWidthSetsTheKeySpacingAndStoredValuesAreOnlyClamped)
{
    open();
    auto& s = strip();
    auto& sc = *s.keyboard.scroller;
    struct Case
    {
        float width;
        float spacing;
    };
    for (const Case c : { Case { 180.0f, 400.0f }, Case { 240.0f, 245.0f }, Case { 300.0f, 90.0f } })
    {
        // As a drag of the scroller: its values, then its change message.
        sc.windowWidth = c.width;
        s.keyboard.keyPitch = ZKKeyboardScrollerWidget::keyPitchForWidth(c.width);
        sc.position = 0.4f;
        sc.sendSynchronousChangeMessage();
        EXPECT_FLOAT_EQ(s.keyboard.keyPitch, c.spacing) << c.width;
        EXPECT_EQ(processor->getKeyboardScrollerWidth(), c.width);
        EXPECT_EQ(processor->getKeyboardScrollerPos(), 0.4f);
    }
    struct Stored
    {
        float position, width;
        float shownPosition, shownWidth, spacing;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Stored c : { Stored { 0.5f, 400.0f, 0.5f, 300.0f, 90.0f }, Stored { -1.0f, 100.0f, 0.0f, 180.0f, 400.0f },
                            Stored { nan, nan, 0.25f, 300.0f, 90.0f }, Stored { inf, -inf, 0.25f, 300.0f, 90.0f } })
    {
        processor->setKeyboardScroller(c.position, c.width);
        s.syncState();
        EXPECT_EQ(sc.position, c.shownPosition) << c.position;
        EXPECT_EQ(sc.windowWidth, c.shownWidth) << c.width;
        EXPECT_FLOAT_EQ(s.keyboard.keyPitch, c.spacing) << c.width;
        // The processor keeps what it holds until the user moves the scroller.
        EXPECT_TRUE(processor->getKeyboardScrollerWidth() == c.width || (std::isnan(c.width) && std::isnan(processor->getKeyboardScrollerWidth())));
        s.update();
        EXPECT_TRUE(std::isfinite(s.keyboard.scrollOffset));
    }
}

TEST_F(StripTest, TheTouchReleaseWordIsTakenInTwoSteps)
{
    open();
    auto& s = strip();
    auto& slot = s.gestures.slots[3];
    slot.sourceKey = 0;
    slot.latched = true;
    slot.key = 60;
    s.keyboard.keyStates->layers[0].down[60] = 1;
    s.keyboard.keys[60]->setValue(1.0, juce::dontSendNotification);
    graph().droppedTouchMask.fetch_or(1 << 4);
    s.update();
    EXPECT_EQ(graph().droppedTouchMask.load(), 0);
    EXPECT_TRUE(slot.releasedWhileLatched);
    EXPECT_EQ(slot.key, 60);
    graph().droppedTouchMask.fetch_or(1 << 4);
    s.update();
    EXPECT_EQ(slot.key, -1);
    EXPECT_FALSE(slot.latched);
    EXPECT_EQ(s.keyboard.keyStates->layers[0].down[60], 0);
    EXPECT_EQ(s.keyboard.keys[60]->getValue(), 0.0);
    // Another slot still holding the note keeps its key down.
    auto& a = s.gestures.slots[1];
    auto& b = s.gestures.slots[2];
    a.key = b.key = 62;
    a.releasedWhileLatched = true;
    s.keyboard.keyStates->layers[0].down[62] = 1;
    graph().droppedTouchMask.fetch_or(1 << 2);
    s.update();
    EXPECT_EQ(a.key, -1);
    EXPECT_EQ(s.keyboard.keyStates->layers[0].down[62], 1);
}

TEST_F(StripTest, APressedKeySoundsAndItsReleaseDecaysToSilence)
{
    open();
    processor->prepareToPlay(48000.0, 256);
    render(8);
    ASSERT_LT(render(4), 1e-4f);
    auto& s = strip();
    auto& key = visibleKey(60);
    ASSERT_EQ(key.getComponentID(), "C2");
    const auto at = key.getBounds().getCentre().toFloat().translated(0.0f, 60.0f);
    testsupport::Mouse mouse(s.keyboard);
    mouse.press(at);
    EXPECT_EQ(s.keyboard.keyStates->layers[0].down[60], 1);
    EXPECT_GT(render(40), 0.01f);
    mouse.release();
    render(400); // about two seconds of release
    EXPECT_LT(render(20), 1e-3f);

    // With Hold the note stays until Hold goes off.
    testsupport::Mouse(s.holdButton).click({ 10.0f, 10.0f });
    render(2);
    mouse.press(at);
    render(20);
    mouse.release();
    render(400);
    EXPECT_GT(render(20), 0.01f);
    testsupport::Mouse(s.holdButton).click({ 10.0f, 10.0f });
    render(400);
    EXPECT_LT(render(20), 1e-3f);
}
} // namespace editortest
