/*
 * Joins the strip's wheels, knob, buttons and scale keyboard to the processor and the synth graph.
 * User input arrives through the slider, button and change callbacks, which write parameters and
 * send MIDI; in the other direction, syncState copies host values into the controls, and update
 * polls the graph, the scale mask and the key states. Changes to the key layout are only flagged
 * in keyboard.layoutNeeded, and update carries them out once, after mask and scroll offset are
 * settled. Values from outside are set without notification, so they do not come back as user
 * input.
 */
#include "KeyboardPanel.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"

#include "graph/Graph.h"

#include <cmath>

namespace brevina
{
namespace
{
// Bit n stands for pitch class n: note 61 gives 61 % 12 = 1, bit 1 is clear, and the key takes the
// sharp look.
constexpr int naturalMask = 2741; // C D E F G A B
constexpr float keyPictureWidth = 110.0f;

// Reads the parameter's atomic directly. A missing editor and an unknown id both read as 0, so a
// caller that needs another default must test for the editor itself, as syncState does for the
// correction.
float hostValue(BrevinaEditor* e, const char* id)
{
    if (e == nullptr)
        return 0.0f;
    auto* v = e->processor.state().getRawParameterValue(id);
    return v != nullptr ? v->load(std::memory_order_relaxed) : 0.0f;
}
} // namespace

juce::String KeyboardPanel::keyName(int note)
{
    // The range test covers negative notes too. Note 0 is named C-3, note 60 C2 and note 127 G7.
    return note >= 0 && note <= 127 ? juce::MidiMessage::getMidiNoteName(note, true, true, 2) : juce::String();
}

// gestures is bound to the keyboard's tracker in this list, so keyboard must stay declared before
// it in the class. The two key looks are also declared before the keyboard and so are still there
// when it is destroyed.
KeyboardPanel::KeyboardPanel(BrevinaEditor* e, const juce::String& pageName, zelk::Sugar* front)
    : LayerPanel(e, pageName), sugar(front), pitchWheel(juce::Image(), juce::NormalisableRange<double>(-1.0, 1.0), this),
      modWheel(juce::Image(), juce::NormalisableRange<double>(0.0, 1.0), this),
      correctionKnob(juce::Image(), juce::NormalisableRange<double>(0.0, 1.0), this), holdButton("Hold", this, nullptr),
      scaleButton("Scale", this, nullptr),
      naturalKeyLook(BrevinaImages::get("key_natural.png"), BrevinaImages::get("key_ring_natural.png"),
                     BrevinaImages::get("key_shutter.png")),
      sharpKeyLook(BrevinaImages::get("key_sharp.png"), BrevinaImages::get("key_ring_sharp.png"),
                   BrevinaImages::get("key_shutter.png")),
      keyboard(front), gestures(*keyboard.tracker)
{
    // The keyboard lays out no key until the first refresh brings the processor's mask.
    keyboard.scaleMask = 0;
    for (auto* key : keyboard.keys)
    {
        key->setComponentID(keyName(key->note));
        // The key components ignore the mouse; their travel is set from the key states in update.
        key->setInterceptsMouseClicks(false, false);
        key->setLookAndFeel((naturalMask >> (key->note % 12)) & 1 ? &naturalKeyLook : &sharpKeyLook);
    }

    pitchWheel.setSliderStyle(juce::Slider::LinearVertical);
    pitchWheel.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    pitchWheel.setRange(-1.0, 1.0);
    pitchWheel.setValue(0.0, juce::dontSendNotification);
    pitchWheel.setLookAndFeel(&wheelLook);
    addAndMakeVisible(pitchWheel);
    modWheel.setSliderStyle(juce::Slider::LinearVertical);
    modWheel.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    modWheel.setRange(0.0, 1.0);
    // Only a start position: once modWheelParam exists, update replaces it with the parameter's
    // value.
    modWheel.setValue(0.5, juce::dontSendNotification);
    modWheel.setLookAndFeel(&wheelLook);
    addAndMakeVisible(modWheel);
    correctionKnob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    correctionKnob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    correctionKnob.setRange(0.0, 1.0);
    correctionKnob.setValue(1.0, juce::dontSendNotification);
    // A full sweep from 0 to 1 takes 150 pixels of dragging.
    correctionKnob.setMouseDragSensitivity(150);
    correctionKnob.setLookAndFeel(&correctionLook);
    addAndMakeVisible(correctionKnob);
    for (auto* b : { &holdButton, &scaleButton })
    {
        // The button flips its own state before buttonClicked runs, so that method reads the new
        // state.
        b->setClickingTogglesState(true);
        b->setLookAndFeel(&holdLook);
        addAndMakeVisible(*b);
    }
    keyboard.scroller->addChangeListener(this);
    addAndMakeVisible(keyboard);

    registerKnob("keyboardCorrection", correctionKnob);
    registerButton("syn_hold_t", holdButton);

    if (sugar != nullptr && sugar->graph != nullptr)
    {
        // Both pointers stay null without a graph, so each use tests them first.
        pitchWheelParam = sugar->graph->getParam("pitchWheelParam");
        modWheelParam = sugar->graph->getParam("modWheelParam");
    }
}

KeyboardPanel::~KeyboardPanel()
{
    keyboard.scroller->removeChangeListener(this);
    // The wheel, hold and correction looks are declared after the controls that use them and are
    // destroyed before them. Detaching them here keeps a control from pointing at a dead look.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &pitchWheel, &modWheel, &holdButton, &scaleButton,
                                                                        &correctionKnob })
        c->setLookAndFeel(nullptr);
    releaseSliderLooks();
}

// Cuts the strip into two side columns and the keyboard between them. At 2000 by 300, sideWidth is
// 208, the right-hand controls start at x = 2000 - 208 + 50 = 1842 and are 108 wide, and the
// keyboard starts at 211 and is 1580 wide. paint reuses sideWidth and stripHeight from here.
void KeyboardPanel::resized()
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    sideWidth = W * 0.104f;
    stripHeight = H;
    const double h = static_cast<double>(getHeight());
    pitchWheel.setBounds(32, static_cast<int>(h * 0.15), 62, static_cast<int>(h * 0.75));
    modWheel.setBounds(116, static_cast<int>(h * 0.15), 62, static_cast<int>(h * 0.75));
    const int s = static_cast<int>(std::floor(sideWidth));
    const int m = juce::jmax(getHeight() - 10, 0);
    // The buttons share the height from the bottom up, and Scale is served first. With m = 290
    // both get 85, less 30 of margin, and 90 remain for the knob; with m = 90 Scale still gets 85
    // but Hold only 5, which the margin turns into height 0.
    const int a = juce::jmin(m, 85), b = juce::jmin(m - a, 85);
    const int x = getWidth() - s + 50, w = juce::jmax(s - 100, 0);
    scaleButton.setBounds(x, m + 15 - a, w, juce::jmax(a - 30, 0));
    holdButton.setBounds(x, (m - a) + 15 - b, w, juce::jmax(b - 30, 0));
    correctionKnob.setBounds(x, 40, w, juce::jmax(m - a - b - 30, 0));
    keyboard.setBounds(static_cast<int>(std::floor(sideWidth + 3.0f)), 0, static_cast<int>(std::floor(W - 4.0f - 2.0f * sideWidth)),
                       static_cast<int>(std::floor(stripHeight)));
}

void KeyboardPanel::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.drawLine(0.0f, 0.0f, W, 0.0f, 4.0f);
    g.drawLine(sideWidth, 0.0f, sideWidth, H, 2.0f);
    const float right = std::floor(W - sideWidth);
    g.drawLine(right, 0.0f, right, H, 2.0f);
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    // The captions take 15% of the height because the wheels start at that same share in resized.
    const int h = juce::jmax(static_cast<int>(std::floor(stripHeight * 0.15f)), 0);
    g.drawText("PW", pitchWheel.getX(), 10, pitchWheel.getWidth(), h, juce::Justification::centred, true);
    g.drawText("MW", modWheel.getX(), 10, modWheel.getWidth(), h, juce::Justification::centred, true);
    g.drawText("Correction", correctionKnob.getX(), correctionKnob.getY() - 25, correctionKnob.getWidth(), h,
               juce::Justification::centred, true);
}

void KeyboardPanel::sliderValueChanged(juce::Slider* s)
{
    valueChangedDuringDrag = true;
    const float v = static_cast<float>(s->getValue());
    if (s == &pitchWheel)
    {
        if (pitchWheelParam != nullptr)
            pitchWheelParam->setValue(v);
        // Maps -1..1 onto the 14-bit bend range by truncation: -1 gives 0, 0 gives the centre
        // 8192, and 1 gives 16383. The low seven bits are sent first, so the centre goes out as 0,
        // 64.
        const int m = static_cast<int>(static_cast<double>(v) * 8191.5 + 8192.0) & 0xFFFF;
        // Small moves that land on the same step send nothing, although the parameter above still
        // gets the finer value.
        if (m != pitchWheel.lastSentValue)
        {
            pitchWheel.lastSentValue = m;
            if (sugar != nullptr)
                sugar->sendMidiChannelMessage(0xE0, m & 0x7F, m >> 7);
        }
    }
    else if (s == &modWheel)
    {
        if (modWheelParam != nullptr)
            modWheelParam->setValue(v);
        // Controller 1 carries 7 bits, also truncated: 0.5 gives 63, and 127 is reached only at
        // the very top.
        const int m = static_cast<int>(static_cast<double>(v) * 127.0);
        if (m != modWheel.lastSentValue)
        {
            modWheel.lastSentValue = m;
            if (sugar != nullptr)
                sugar->sendMidiChannelMessage(0xB0, 1, m);
        }
    }
    else if (s == &correctionKnob)
    {
        if (editor != nullptr && editor->processor.patch().keyboardCorrectionParam != nullptr)
            editor->processor.patch().keyboardCorrectionParam->setValue(v);
        if (keyboard.glideShare != v)
            keyboard.glideShare = v;
    }
    if (editor != nullptr)
        editor->sendMidiForWidget(dynamic_cast<ZKJuceWidget*>(s));
}

void KeyboardPanel::sliderDragEnded(juce::Slider* s)
{
    if (s == &pitchWheel)
    {
        // The wheel springs back: the parameter goes to 0 and one centre bend is sent.
        pitchWheel.setValue(0.0, juce::dontSendNotification);
        // The silent setValue does not bring the handler in, so it is called by hand to write the
        // parameter and send the bend. If 8192 was already the last value sent, no second message
        // goes out.
        sliderValueChanged(&pitchWheel);
    }
    // Must stay last, because the direct call above sets the flag again.
    valueChangedDuringDrag = false;
}

void KeyboardPanel::buttonClicked(juce::Button* b)
{
    if (b == &holdButton)
    {
        const bool t = holdButton.getToggleState();
        keyboard.setHold(t);
        auto* hold = editor != nullptr ? editor->processor.patch().holdParam : nullptr;
        // The parameter is written only when its on/off state really differs from the button,
        // which spares a redundant write when it has already followed.
        if (hold != nullptr && (hold->convertedValue() != 0.0f) != t)
            hold->setValue(t ? 1.0f : 0.0f);
    }
    else if (b == &scaleButton && editor != nullptr)
    {
        // Switching on opens the scale page, switching off returns to the page the editor
        // remembers as previous. update later sets the button from the page actually shown.
        if (scaleButton.getToggleState())
            editor->switchToPanel(BrevinaEditor::SCALE_PANEL);
        else
            editor->switchToPanel(editor->previousPanel);
    }
    if (editor != nullptr)
        editor->sendMidiForWidget(dynamic_cast<ZKJuceWidget*>(b));
}

void KeyboardPanel::applyScroller(float position, float width)
{
    auto& sc = *keyboard.scroller;
    const float p = std::isfinite(position) ? juce::jlimit(0.0f, 1.0f, position) : 0.25f;
    const float w = std::isfinite(width) ? juce::jlimit(180.0f, 300.0f, width) : 300.0f;
    bool mark = false;
    // Only real changes are marked, so calling this with the current values costs no repaint. A
    // new position needs no layout flag here: update derives the scroll offset from it and sets
    // the flag itself.
    if (p != sc.position)
    {
        sc.position = p;
        mark = true;
    }
    if (w != sc.windowWidth)
    {
        sc.windowWidth = w;
        // The key spacing depends on the window width alone, and the keys need a new layout only
        // if it moves.
        const float spacing = ZKKeyboardScrollerWidget::keyPitchForWidth(w);
        if (spacing != keyboard.keyPitch)
        {
            keyboard.keyPitch = spacing;
            keyboard.layoutNeeded = true;
        }
        mark = true;
    }
    if (mark)
    {
        // Runs once even when position and width both changed, and after both are stored, since
        // the geometry is rebuilt from them.
        sc.updateGeometry();
        sc.repaint();
    }
}

void KeyboardPanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != keyboard.scroller.get())
        return;
    const float p = keyboard.scroller->position, w = keyboard.scroller->windowWidth;
    // The processor keeps the scroller state so that syncState can restore it; it is written only
    // when one of the two values differs.
    if (editor != nullptr
        && (p != editor->processor.getKeyboardScrollerPos() || w != editor->processor.getKeyboardScrollerWidth()))
        editor->processor.setKeyboardScroller(p, w);
    applyScroller(p, w);
    // Requests a layout in any case; the work itself waits for the next visible update.
    keyboard.layoutNeeded = true;
}

// Rebuilds the distance in semitones from each scale note to its neighbours. Mask 145 (bits 0, 4
// and 7) gives glideRight 4, 3 and 5 and glideLeft 5, 4 and 3 for those notes, with three keys per
// octave. Notes outside the scale keep 0, and an empty mask leaves all gaps and the key count at
// 0.
void KeyboardPanel::applyScaleMask(int mask)
{
    const int m = mask & 4095;
    keyboard.scaleMask = m;
    keyboard.glideLeft.fill(0.0f);
    keyboard.glideRight.fill(0.0f);
    int first = -1, last = -1, previous = -1;
    for (int c = 0; c < 12; ++c)
    {
        if ((m & (1 << c)) == 0)
            continue;
        if (previous >= 0)
        {
            keyboard.glideRight[static_cast<size_t>(previous)] = static_cast<float>(c - previous);
            keyboard.glideLeft[static_cast<size_t>(c)] = static_cast<float>(c - previous);
        }
        if (first < 0)
            first = c;
        last = previous = c;
    }
    if (first >= 0)
    {
        // Closes the circle across the octave: with first = 0 and last = 7 the gap is 0 - 7 + 12 =
        // 5. A scale of one note is its own neighbour at distance 12.
        keyboard.glideLeft[static_cast<size_t>(first)] = static_cast<float>(first - last + 12);
        keyboard.glideRight[static_cast<size_t>(last)] = static_cast<float>(first - last + 12);
    }
    keyboard.keysPerOctave = juce::countNumberOfBits(static_cast<juce::uint32>(m));
    keyboard.layoutNeeded = true;
}

void KeyboardPanel::update()
{
    ++updateCalls;
    // A hidden panel does no work, so updateCalls counts the calls and updateWork those that got
    // past this test.
    if (!isVisible())
        return;
    ++updateWork;
    if (pitchWheelParam != nullptr)
        pitchWheel.setValue(pitchWheelParam->convertedValue(), juce::dontSendNotification);
    if (modWheelParam != nullptr)
        modWheel.setValue(modWheelParam->convertedValue(), juce::dontSendNotification);

    if (editor != nullptr)
    {
        // Masked just as applyScaleMask stores it; otherwise a stray high bit would make the two
        // differ on every refresh and rebuild the tables each time.
        const int mask = editor->processor.getScaleMask() & 4095;
        if (mask != keyboard.scaleMask)
            applyScaleMask(mask);
    }

    // Scroll offset in keys from the scroller position.
    {
        const float n = static_cast<float>(keyboard.keysPerOctave), s = keyboard.keyPitch;
        const float iw = static_cast<float>(juce::jmax(keyboard.getWidth() - 20, 0));
        // Notes become key positions through n / 12. With n = 7, a spacing of 110, notes 24 to 108
        // and an inner width of 1100, lo = 14 - 1 + 1 = 14 and hi = 63 - 10 = 53, so position 0.25
        // gives 14 + 39 * 0.25 = 23.75.
        const float lo = static_cast<float>(keyboard.firstNote) * n / 12.0f - 1.0f + keyPictureWidth / s;
        const float hi = static_cast<float>(keyboard.lastNote) * n / 12.0f - iw / s;
        const float p = keyboard.scroller->position;
        // When the whole range fits into the width, hi falls below lo and the view stays at the
        // low end.
        const float offset = hi < lo ? lo : juce::jmax(juce::jmin(lo + (hi - lo) * p, hi), lo);
        // A spacing of 0 would make the offset infinite or not a number; the previous offset is
        // then kept.
        if (std::isfinite(offset) && offset != keyboard.scrollOffset)
        {
            keyboard.scrollOffset = offset;
            keyboard.layoutNeeded = true;
        }
    }

    // Key travel from the key-state layers.
    const auto& layers = keyboard.keyStates->layers;
    for (auto* key : keyboard.keys)
    {
        if (!key->isVisible())
            continue;
        const int k = key->note;
        double value = 0.0;
        if (k >= 1 && k <= 127)
        {
            const auto i = static_cast<size_t>(k);
            bool held = false;
            // Any layer can hold a key, by touch or by latch, but the travel shown is the larger
            // pressure of layers 0 and 1.
            for (const auto& l : layers)
                held = held || l.down[i] != 0 || l.latched[i] != 0;
            if (held)
                value = juce::jmax(layers[0].pressure[i], layers[1].pressure[i]);
        }
        key->setValue(value, juce::dontSendNotification);
    }

    if (keyboard.layoutNeeded)
        keyboard.updateKeyFramesInternal();

    // Touches the engine ended while hold was on: marked once, freed the second time.
    if (sugar != nullptr && sugar->graph != nullptr && sugar->graph->ready.load())
    {
        // Reading and clearing in one atomic step means a bit set meanwhile by another thread is
        // neither lost nor handled twice.
        const int32_t word = sugar->graph->droppedTouchMask.exchange(0);
        if (word != 0)
        {
            auto& slots = gestures.slots;
            for (int i = 0; i < ZKKeyboardGestureRecognizer::slotCount; ++i)
            {
                // Bit i + 1 belongs to slot i: a word of 4 has bit 2 set and addresses slot 1.
                if ((word & (1 << (i + 1))) == 0)
                    continue;
                auto& slot = slots[static_cast<size_t>(i)];
                if (!slot.releasedWhileLatched)
                {
                    slot.releasedWhileLatched = true;
                    continue;
                }
                // The note is saved first, because the reset on the next line wipes it.
                const int note = slot.key;
                slot = ZKKeyboardGestureRecognizer::Slot {};
                if (note < 1 || note > 127)
                    continue;
                bool other = false;
                // Two slots may rest on one note; it stays down until the last of them is freed.
                for (int j = 0; j < ZKKeyboardGestureRecognizer::slotCount; ++j)
                    other = other || (j != i && slots[static_cast<size_t>(j)].key == note);
                auto& touches = keyboard.keyStates->layers[0];
                const auto n = static_cast<size_t>(note);
                if (other)
                    continue;
                touches.pressure[n] = 0.0f;
                touches.down[n] = 0;
                const auto& l1 = keyboard.keyStates->layers[1];
                const auto& l2 = keyboard.keyStates->layers[2];
                const bool elsewhere = l1.down[n] != 0 || l1.latched[n] != 0 || l2.down[n] != 0 || l2.latched[n] != 0;
                // The travel loop has already run in this pass, so the key is raised here unless
                // layer 1 or 2 still holds it.
                if (!elsewhere)
                    keyboard.keys[note]->setValue(0.0, juce::dontSendNotification);
            }
        }
    }

    // Follows page changes made elsewhere too, and being silent it cannot trigger a page switch.
    if (editor != nullptr)
        scaleButton.setToggleState(editor->currentPanel == BrevinaEditor::SCALE_PANEL, juce::dontSendNotification);
}

void KeyboardPanel::syncState()
{
    ++syncCalls;
    // From the host parameters, without notification: a refresh never writes a parameter
    // back, and the graph's values are stale while audio is stopped.
    const bool hold = hostValue(editor, "syn_hold_t") != 0.0f;
    // Without an editor the correction is 1, the knob's start value, not the 0 that hostValue
    // would return.
    const float c = editor != nullptr ? hostValue(editor, "keyboardCorrection") : 1.0f;
    holdButton.setToggleState(hold, juce::dontSendNotification);
    correctionKnob.setValue(c, juce::dontSendNotification);
    // The silent toggle above does not reach buttonClicked, so the keyboard is told directly.
    keyboard.setHold(hold);
    if (keyboard.glideShare != c)
        keyboard.glideShare = c;
    if (editor != nullptr)
        applyScroller(editor->processor.getKeyboardScrollerPos(), editor->processor.getKeyboardScrollerWidth());
    keyboard.layoutNeeded = true;
}

void KeyboardPanel::addToMidiMapOverlay()
{
    ++midiMapRegistrations;
    // The editor calls this after every layout; the badges are added once.
    if (midiLearnAdded)
        return;
    midiLearnAdded = true;
    // The offset is taken from the button's width once, on the first call, so the panel must be
    // laid out by then; a width of 108 gives 27.
    learnable.push_back({ "syn_hold_t", &holdButton, static_cast<float>(holdButton.getWidth() / 4), 1145.0f });
    learnable.push_back({ "keyboardCorrection", &correctionKnob, 0.0f, 1169.0f });
}
} // namespace brevina
