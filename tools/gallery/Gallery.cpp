/*
 * Builds four sheets of controls in titled rows and turns them into PNG files in memory, with no
 * window involved. Each builder fills a SheetComponent in the same order: own() stores a look,
 * row() opens a titled row, add() places a control in the next free cell, and finish() sizes the
 * sheet after the last cell. Values and button states are set through the reference that add()
 * returns. writeAll() makes the sheets once, then has render() paint each of them at every entry
 * of scales and saves the result under the name from fileNameFor().
 */
#include "Gallery.h"

#include "BrevinaButtonLookAndFeels.h"
#include "BrevinaImages.h"
#include "BrevinaKeyLookAndFeels.h"
#include "MenuLookAndFeels.h"
#include "ToggleLookAndFeels.h"
#include "ValueSliderLookAndFeels.h"
#include "ZKJuceButtonThreeStage.h"
#include "ZKJuceButtons.h"
#include "ZKJuceComboBox.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobMod.h"
#include "ZKJuceKnobs.h"

namespace brevina::gallery
{
namespace
{
enum class State
{
    off,
    on,
    pressed,
    hovered,
    disabled
};
// The order here is the left-to-right order of the cells in every button row. The sheets that loop
// over it have five columns, so one pass fills a row exactly; a sixth state would wrap onto a
// second row unless those sheets get another column.
constexpr State allStates[] = { State::off, State::on, State::pressed, State::hovered, State::disabled };
const char* stateName(State s)
{
    // There is no default label, so a compiler that checks enum switches can point out a State
    // added without a caption. The return after the switch covers a value outside the enum.
    switch (s)
    {
        case State::off: return "off";
        case State::on: return "on";
        case State::pressed: return "pressed";
        case State::hovered: return "hovered";
        case State::disabled: return "disabled";
    }
    return "";
}

// Call this after the button has been added to its sheet: becoming visible makes a juce::Button
// work out its over/down state from the mouse again, which would wipe a forced one. Pressed,
// hovered and disabled buttons are all shown toggled off, so only "on" shows the toggled look.
void applyState(juce::Button& b, State s)
{
    // No notification is sent, so showing a state doesn't run click or state handlers through the
    // toggle change.
    b.setToggleState(s == State::on, juce::dontSendNotification);
    if (s == State::pressed)
        b.setState(juce::Button::buttonDown);
    if (s == State::hovered)
        b.setState(juce::Button::buttonOver);
    b.setEnabled(s != State::disabled);
}

// A grid of captioned cells on the editor's panel colour; owns its controls and looks.
class SheetComponent : public juce::Component
{
public:
    SheetComponent(int cellWidth, int cellHeight, int columns) : cw(cellWidth), ch(cellHeight), cols(columns) {}
    ~SheetComponent() override
    {
        // Controls must let go of their looks before the looks are destroyed, since JUCE asserts
        // when a LookAndFeel dies while a component still uses it.
        for (auto& c : cells)
            c.component->setLookAndFeel(nullptr);
        // Detaches the children while they still exist; clearing the cells then deletes them, and
        // looks goes last as an ordinary member.
        removeAllChildren();
        cells.clear();
    }

    // Constructs a look from the given arguments and keeps it for the life of the sheet. The
    // reference stays valid when the vector grows, because the look itself sits on the heap, and
    // it has the concrete type so that callers can set members such as offIcon.
    template <typename Look, typename... Args>
    Look& own(Args&&... args)
    {
        auto look = std::make_unique<Look>(std::forward<Args>(args)...);
        auto& ref = *look;
        looks.push_back(std::move(look));
        return ref;
    }

    // Adds a row title; the next cells start a new row.
    void row(const juce::String& title)
    {
        // When the previous row was filled to its last column, add() has already moved on and
        // nextRow() changes nothing, so no blank row appears. A row needs at least one cell before
        // the next title, or both titles land on the same rowIndex.
        if (!cells.empty() || !titles.empty())
            nextRow();
        titles.push_back({ title, rowIndex });
    }

    // Takes ownership of the control, centres it in the current cell and returns it with its own
    // type, so calls such as setValue() can be chained. A w or h of 0 means the cell size less 20,
    // which leaves 10 units on each side. Without a look, the control keeps whatever it would use
    // by itself.
    template <typename C>
    C& add(std::unique_ptr<C> c, const juce::String& caption, int w = 0, int h = 0, juce::LookAndFeel* look = nullptr)
    {
        // Taken before the pointer is moved into cells; c is null after that move.
        auto& ref = *c;
        if (look != nullptr)
            c->setLookAndFeel(look);
        // With 240-wide cells, a control 200 wide in column 1 gets x = 260 + 240 + (240 - 200) / 2
        // = 520.
        const int x = titleWidth + column * cw + (cw - (w > 0 ? w : cw - 20)) / 2;
        // With 90-high cells, a control 50 high in row 2 gets y = 20 + 2 * (90 + 30) + (90 - 50) /
        // 2 = 280.
        const int y = margin + rowIndex * (ch + captionHeight) + (ch - (h > 0 ? h : ch - 20)) / 2;
        c->setBounds(x, y, w > 0 ? w : cw - 20, h > 0 ? h : ch - 20);
        addAndMakeVisible(*c);
        // Column and row are stored before the cursor advances, because paint() needs them later
        // to place the caption under this control.
        cells.push_back({ std::move(c), caption, column, rowIndex });
        if (++column >= cols)
            nextRow();
        return ref;
    }

    // Must be the last layout call, since the size depends on how many rows were used; a sheet
    // that skips it keeps a size of zero.
    void finish()
    {
        // A partly filled last row still counts, while a full one has already advanced rowIndex.
        // The menus sheet ends at rowIndex 6 with two of four columns used, giving 7 rows; the
        // keys sheet ends on a full row with rowIndex 2 and column 0, giving 2.
        const int rows = rowIndex + (column > 0 ? 1 : 0);
        setSize(titleWidth + cols * cw + margin, margin + rows * (ch + captionHeight) + margin);
    }

    // Draws only the background, captions and titles; the controls are child components and paint
    // themselves on top afterwards.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 22.0f));
        for (const auto& c : cells)
        {
            g.setColour(ZKLookAndFeel::INACTIVE_FONT_COLOR);
            // The caption band starts ch below the top of the row, so it lies under the cell and
            // not inside it. Text too long for the cell width ends in an ellipsis.
            g.drawText(c.caption, titleWidth + c.column * cw, margin + c.row * (ch + captionHeight) + ch, cw, captionHeight,
                       juce::Justification::centredTop, true);
        }
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 24.0f));
        g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
        for (const auto& t : titles)
            g.drawFittedText(t.first, margin, margin + t.second * (ch + captionHeight), titleWidth - 2 * margin, ch,
                             juce::Justification::centredLeft, 2);
    }

private:
    struct Cell
    {
        std::unique_ptr<juce::Component> component;
        juce::String caption;
        int column, row;
    };
    // Moves to the start of the next row, but stays put when the current row has no cells. Both
    // row() and add() rely on this to avoid counting a full row twice.
    void nextRow()
    {
        if (column > 0)
            ++rowIndex;
        column = 0;
    }

    // A row is ch + captionHeight deep. The placing in add(), the size in finish() and the text in
    // paint() all use these same values, so a change to the formula in one has to be made in the
    // others.
    static constexpr int titleWidth = 260, margin = 20, captionHeight = 30;
    int cw, ch, cols;
    // The cursor: the cell that the next add() will fill.
    int column = 0, rowIndex = 0;
    // Declared before cells, so that even by default member order the controls would be destroyed
    // ahead of the looks.
    std::vector<std::unique_ptr<juce::LookAndFeel>> looks;
    std::vector<Cell> cells;
    // Each title with the rowIndex it belongs to.
    std::vector<std::pair<juce::String, int>> titles;
};

// Adds one row holding a TextButton in each State, all sharing a single look built from args. The
// look is created once, outside the loop, because forwarded arguments may be moved from and can't
// be used twice.
template <typename Look, typename... Args>
void buttonRow(SheetComponent& s, const juce::String& title, const juce::String& text, int w, int h, Args&&... args)
{
    auto& look = s.own<Look>(std::forward<Args>(args)...);
    s.row(title);
    for (State st : allStates)
    {
        auto b = std::make_unique<juce::TextButton>(text);
        b->setColour(juce::TextButton::buttonOnColourId, ZKLookAndFeel::SETTING_SELECTED);
        b->setColour(juce::TextButton::buttonColourId, ZKLookAndFeel::COMBOBOX_BACKGROUND);
        b->setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::BASE_FONT_COLOR);
        b->setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::INACTIVE_FONT_COLOR);
        auto& ref = s.add(std::move(b), stateName(st), w, h, &look);
        applyState(ref, st);
    }
}

std::unique_ptr<juce::Component> buttonsSheet()
{
    auto s = std::make_unique<SheetComponent>(240, 90, 5);
    buttonRow<ZKLookAndFeel>(*s, "ZKLookAndFeel text button", "Button", 200, 50);
    buttonRow<PresetsMenuLookAndFeel>(*s, "PresetsMenuLookAndFeel", "Preset", 200, 50);
    buttonRow<ActionMenuLookAndFeel>(*s, "ActionMenuLookAndFeel", "Action", 200, 50);
    buttonRow<SaveMenuLookAndFeel>(*s, "SaveMenuLookAndFeel", "Save", 200, 50);
    buttonRow<TagButtonLookAndFeel>(*s, "TagButtonLookAndFeel", "Techno", 160, 44);
    buttonRow<SettingToggleLookAndFeel>(*s, "SettingToggleLookAndFeel", "Option", 200, 44);
    buttonRow<ButtonGroupLookAndFeel>(*s, "ButtonGroupLookAndFeel", "Group", 200, 44);
    buttonRow<SettingsLookAndFeel>(*s, "SettingsLookAndFeel", "Settings", 200, 54);
    buttonRow<SelectionToggleLookAndFeel>(*s, "SelectionToggleLookAndFeel", "Ch 1", 120, 50);
    buttonRow<SettingsToggleButtonLookAndFeel>(*s, "SettingsToggleButtonLookAndFeel", "", 60, 30, ZKLookAndFeel::COMBOBOX_BACKGROUND,
                                               ZKLookAndFeel::MOD_GROUP_LFO_COLOUR, ZKLookAndFeel::BASE_FONT_COLOR);
    buttonRow<CVButtonLookAndFeel>(*s, "CVButtonLookAndFeel", "CV 1", 200, 50, BrevinaImages::get("led_mode_glow.png"));
    buttonRow<PopupButtonLookAndFeel>(*s, "PopupButtonLookAndFeel", "Drop", 200, 50, BrevinaImages::chevron());
    buttonRow<PopupOptionLookAndFeel>(*s, "PopupOptionLookAndFeel", "Option", 200, 44);
    {
        // Written out instead of using buttonRow(), which keeps its look to itself: here the two
        // icons have to be set on the look after it is constructed.
        auto& f = s->own<FilterButtonLookAndFeel>(BrevinaImages::chevron());
        f.offIcon = BrevinaImages::get("funnel_off.png");
        f.onIcon = BrevinaImages::get("funnel_on.png");
        s->row("FilterButtonLookAndFeel");
        for (State st : allStates)
            applyState(s->add(std::make_unique<juce::TextButton>("Filter"), stateName(st), 200, 56, &f), st);
    }
    buttonRow<LayerButtonLookAndFeel>(*s, "LayerButtonLookAndFeel", "Synth 1", 200, 50);
    buttonRow<TransparentButtonLookAndFeel>(*s, "TransparentButtonLookAndFeel", "Store", 200, 50);
    buttonRow<IconTextButtonLookAndFeel>(*s, "IconTextButtonLookAndFeel", "Tags", 200, 56, BrevinaImages::get("funnel_on.png"));
    buttonRow<LibrarianSortButtonLookAndFeel>(*s, "LibrarianSortButtonLookAndFeel", "Name", 200, 50);
    buttonRow<BrevinaPresetNameButtonLookAndFeel>(*s, "BrevinaPresetNameButtonLookAndFeel", "Deep Bass", 200, 50);
    buttonRow<BrevinaScaleKeyLookAndFeel>(*s, "BrevinaScaleKeyLookAndFeel", "", 70, 70);
    buttonRow<BrevinaHoldButtonLookAndFeel>(*s, "BrevinaHoldButtonLookAndFeel", "HOLD", 160, 50);
    {
        // buttonRow() makes TextButtons, so rows of ToggleButtons need their own loop.
        auto& look = s->own<ZKJuceButtonCheckboxLookAndFeel>();
        s->row("ZKJuceButtonCheckboxLookAndFeel");
        for (State st : allStates)
            applyState(s->add(std::make_unique<juce::ToggleButton>(), stateName(st), 60, 40, &look), st);
    }
    // No look is passed to add(), so these buttons take the default look that the caller must be
    // holding.
    s->row("ZKLookAndFeel toggle button");
    for (State st : allStates)
        applyState(s->add(std::make_unique<juce::ToggleButton>("Toggle"), stateName(st), 200, 44), st);
    s->finish();
    return s;
}

std::unique_ptr<juce::Component> controlsSheet()
{
    auto s = std::make_unique<SheetComponent>(240, 220, 5);
    const juce::NormalisableRange<double> unit(0.0, 1.0);
    const std::pair<const char*, juce::Image> strips[] = { { "ZKJuceKnob, strip A", BrevinaImages::knobA() },
                                                           { "ZKJuceKnob, strip B", BrevinaImages::knobB() },
                                                           { "ZKJuceKnob, strip C", BrevinaImages::knobC() } };
    for (const auto& [title, strip] : strips)
    {
        s->row(title);
        // Three values plus the pointer and disabled cells make five, which fills the row for each
        // strip.
        for (double v : { 0.0, 0.5, 1.0 })
            s->add(std::make_unique<ZKJuceKnob>(strip, unit, nullptr), juce::String(v, 1), 160, 160).setValue(v);
        auto& pointed = s->add(std::make_unique<ZKJuceKnob>(strip, unit, nullptr), "pointer at 0.5", 160, 160);
        pointed.setValue(0.5);
        pointed.setAccessibility(BrevinaImages::pointer(), pointed);
        auto& disabled = s->add(std::make_unique<ZKJuceKnob>(strip, unit, nullptr), "disabled", 160, 160);
        disabled.setEnabled(false);
    }
    s->row("ZKJuceKnobSnap (5 steps)");
    // The range 0 to 4 with an interval of 1 has five legal values, one for each cell.
    for (double v : { 0.0, 1.0, 2.0, 3.0, 4.0 })
        s->add(std::make_unique<ZKJuceKnobSnap>(BrevinaImages::knobA(), 4, 0, 32, juce::NormalisableRange<double>(0.0, 4.0, 1.0),
                                                nullptr, nullptr, 0),
               juce::String(static_cast<int>(v)), 160, 160)
            .setValue(v);
    s->row("ZKJuceKnobMod");
    {
        auto& k = s->add(std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobA(), unit, nullptr, nullptr), "no routes", 200, 200);
        k.knob.setValue(0.5);
        // Used by both the "four groups" and "bars" cells, so the two display modes can be
        // compared on the same ranges. The set mixes signs: upward only, symmetric, downward only
        // and uneven around zero.
        const ModGroupRange all[4] = { { 0.0f, 0.3f }, { -0.2f, 0.2f }, { 0.0f, -0.25f }, { -0.1f, 0.4f } };
        auto& m = s->add(std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobA(), unit, nullptr, nullptr), "four groups", 200, 200);
        m.knob.setValue(0.5);
        for (int i = 0; i < 4; ++i)
            m.groups[i] = all[i];
        m.liveOffset = 0.15f;
        m.hasRoutes = 1;
        auto& low = s->add(std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobB(), unit, nullptr, nullptr), "LFO at 0", 200, 200);
        low.groups[2] = { 0.0f, 1.0f };
        auto& high = s->add(std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobC(), unit, nullptr, nullptr), "bipolar at 1", 200, 200);
        high.knob.setValue(1.0);
        high.groups[0] = { -0.5f, 0.5f };
        auto& bars = s->add(std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobA(), unit, nullptr, nullptr), "bars", 200, 200);
        bars.displayMode = 1;
        bars.knob.setValue(0.4);
        for (int i = 0; i < 4; ++i)
            bars.groups[i] = all[i];
    }
    s->row("ZKJuceButtonToggle");
    for (State st : allStates)
        applyState(s->add(std::make_unique<ZKJuceButtonToggle>(BrevinaImages::get("switch.png"), nullptr, nullptr, 0), stateName(st), 100,
                          100),
                   st);
    // Three stages and one pressed cell leave the fifth column empty; the next row() call moves
    // past it.
    s->row("ZKJuceButtonThreeStage");
    for (double v : { 0.0, 1.0, 2.0 })
        s->add(std::make_unique<ZKJuceButtonThreeStage>(BrevinaImages::get("switch3_stage2.png"), BrevinaImages::get("switch3_stage1.png"),
                                                        BrevinaImages::get("switch3_stage0.png"), nullptr, nullptr, nullptr, nullptr, 0),
               "stage " + juce::String(static_cast<int>(v)), 100, 100)
            .setValue(v, juce::sendNotificationSync);
    {
        auto& pressed = s->add(std::make_unique<ZKJuceButtonThreeStage>(BrevinaImages::get("switch3_stage2.png"),
                                                                        BrevinaImages::get("switch3_stage1.png"),
                                                                        BrevinaImages::get("switch3_stage0.png"), nullptr, nullptr,
                                                                        nullptr, nullptr, 0),
                               "pressed", 100, 100);
        pressed.button.setState(juce::Button::buttonDown);
    }
    s->row("LEDs, glow and fader");
    for (float v : { 0.0f, 0.5f, 1.0f })
    {
        auto& led = s->add(std::make_unique<ZKJuceLed>(BrevinaImages::get("led_activity.png"), 64), "LED " + juce::String(v, 1), 50, 50);
        led.setValue(v);
    }
    {
        auto& mode = s->add(std::make_unique<ZKJuceLedGlow>(BrevinaImages::get("led_mode.png"), BrevinaImages::get("led_mode_glow.png"), 2),
                            "mode LED on", 24, 24);
        mode.setValue(1.0f);
        // The look is created inside the argument list, so own() has stored it before add()
        // attaches it.
        auto& fader = s->add(std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox), "fader 0.7", 60, 200,
                             &s->own<SliderVerticalLookAndFeel>(BrevinaImages::get("fader_cap.png")));
        fader.setValue(0.7);
        fader.setRange(0.0, 1.0);
        fader.setValue(0.7);
    }
    s->finish();
    return s;
}

std::unique_ptr<juce::Component> menusSheet()
{
    auto s = std::make_unique<SheetComponent>(300, 110, 4);
    // Item ids start at 1 because juce::ComboBox uses 0 for "nothing selected". Id 2 selects
    // "Saw".
    auto fillItems = [](juce::ComboBox& c) {
        c.addItem("Sine", 1);
        c.addItem("Saw", 2);
        c.addItem("Square", 3);
        c.setSelectedId(2, juce::dontSendNotification);
    };
    auto& mod = s->own<ModComboBoxLookAndFeel>();
    auto& icon = s->own<PopupComboBoxLookAndFeel>(BrevinaImages::chevron());
    s->row("ModComboBoxLookAndFeel");
    for (bool enabled : { true, false })
    {
        auto& c = s->add(std::make_unique<juce::ComboBox>(), enabled ? "closed" : "disabled", 260, 44, &mod);
        fillItems(c);
        c.setEnabled(enabled);
    }
    s->row("PopupComboBoxLookAndFeel");
    for (bool enabled : { true, false })
    {
        auto& c = s->add(std::make_unique<juce::ComboBox>(), enabled ? "closed" : "disabled", 260, 44, &icon);
        fillItems(c);
        c.setEnabled(enabled);
    }
    s->row("ZKJuceComboBox");
    {
        auto& c = s->add(std::make_unique<ZKJuceComboBox>(), "selected", 260, 44);
        fillItems(c);
        c.update();
        auto& none = s->add(std::make_unique<ZKJuceComboBox>(), "nothing selected", 260, 44);
        none.setTextWhenNothingSelected("Choose");
        none.update();
    }
    // Adds an enabled and a disabled slider that share one look. Mind the parameter order: value
    // comes before interval, unlike in setRange().
    auto sliderRow = [&](const char* title, ZKLookAndFeel& look, double min, double max, double value, double interval) {
        s->row(title);
        for (bool enabled : { true, false })
        {
            auto& sl = s->add(std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
                              enabled ? "at rest" : "disabled", 260, 80, &look);
            // The range has to come before the value. A new juce::Slider runs from 0 to 10, so a
            // tempo of 120 set first would be clamped to 10 and then raised to 40 by the new
            // range.
            sl.setRange(min, max, interval);
            sl.setValue(value);
            sl.setColour(juce::Slider::trackColourId, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR);
            sl.setEnabled(enabled);
        }
    };
    sliderRow("ModSliderLookAndFeel", s->own<ModSliderLookAndFeel>(), -100.0, 100.0, 40.0, 0.1);
    sliderRow("TempoSliderLookAndFeel", s->own<TempoSliderLookAndFeel>(), 40.0, 240.0, 120.0, 1.0);
    sliderRow("TuningSliderLookAndFeel", s->own<TuningSliderLookAndFeel>(), 400.0, 480.0, 440.0, 0.1);
    sliderRow("BrevinaBaseFreqSliderLookAndFeel", s->own<BrevinaBaseFreqSliderLookAndFeel>(), -1.0, 1.0, 0.4, 0.01);
    s->finish();
    return s;
}

std::unique_ptr<juce::Component> keysSheet()
{
    // Six columns fit both rows exactly: six keys, then three wheels followed by three correction
    // knobs.
    auto s = std::make_unique<SheetComponent>(160, 320, 6);
    auto& natural = s->own<BrevinaKeyLookAndFeel>(BrevinaImages::get("key_natural.png"), BrevinaImages::get("key_ring_natural.png"),
                                                  BrevinaImages::get("key_shutter.png"));
    auto& sharp = s->own<BrevinaKeyLookAndFeel>(BrevinaImages::get("key_sharp.png"), BrevinaImages::get("key_ring_sharp.png"),
                                                BrevinaImages::get("key_shutter.png"));
    s->row("BrevinaKeyLookAndFeel");
    // Name, slider value, and whether the key is natural; the flag picks both the look and the
    // height.
    const std::tuple<const char*, double, bool> keys[] = { { "C", 0.0, true }, { "D", 0.3, true }, { "E", 1.0, true },
                                                           { "C#", 0.0, false }, { "D#", 0.6, false }, { "F#", 1.0, false } };
    for (const auto& [name, value, isNatural] : keys)
    {
        // Natural keys are 295 high and sharp ones 279, each centred in the 320-high cell. Integer
        // division rounds the gap down, so the offsets are 12 and 20.
        auto& k = s->add(std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox),
                         juce::String(name) + " " + juce::String(value, 1), 110, isNatural ? 295 : 279, isNatural ? &natural : &sharp);
        k.setRange(0.0, 1.0);
        k.setValue(value);
        // The ID holds the bare key name, such as "C#", while the caption also carries the value,
        // as in "C# 0.0".
        k.setComponentID(name);
    }
    auto& wheel = s->own<BrevinaKeyboardWheelLookAndFeel>(10);
    auto& correction = s->own<BrevinaCorrectionKnobLookAndFeel>();
    s->row("Wheels and correction knob");
    for (double v : { 0.0, 0.5, 1.0 })
    {
        auto& w = s->add(std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox),
                         "wheel " + juce::String(v, 1), 90, 280, &wheel);
        w.setRange(0.0, 1.0);
        w.setValue(v);
    }
    for (double v : { 0.0, 0.5, 1.0 })
    {
        auto& k = s->add(std::make_unique<juce::Slider>(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
                         "correction " + juce::String(v, 1), 150, 150, &correction);
        k.setRange(0.0, 1.0);
        k.setValue(v);
    }
    s->finish();
    return s;
}
} // namespace

// Sheet names become file name prefixes, so they must be unique or a later sheet would replace the
// files of an earlier one. Sheets are pushed one by one because they hold a unique_ptr and an
// initializer list would need to copy them.
std::vector<Sheet> makeSheets()
{
    std::vector<Sheet> sheets;
    sheets.push_back({ "buttons", buttonsSheet() });
    sheets.push_back({ "controls", controlsSheet() });
    sheets.push_back({ "menus", menusSheet() });
    sheets.push_back({ "keys", keysSheet() });
    return sheets;
}

// Paints a sheet and its children into a new image. The scale is applied as a transform while
// drawing, so text and shapes are rasterised at the final size instead of being shrunk from a
// full-size picture.
juce::Image render(juce::Component& sheet, float scale)
{
    // Rounded to whole pixels: the keys sheet is 1240 by 740 units, and at 0.375 that gives 465 by
    // 277.5, stored as 465 by 278.
    const int w = juce::roundToInt(static_cast<float>(sheet.getWidth()) * scale);
    const int h = juce::roundToInt(static_cast<float>(sheet.getHeight()) * scale);
    // At least one pixel each way, so a sheet without a size still gives a valid image. The
    // software image type keeps the pixels in ordinary memory and the image starts out cleared.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, w), juce::jmax(1, h), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    sheet.paintEntireComponent(g, true);
    return image;
}

juce::String fileNameFor(const juce::String& sheet, float scale)
{
    // Three decimals are needed to keep 0.375 intact. Zeros go first and then a dot left at the
    // end: 0.5 becomes "0.500" and then "0.5", while 1.0 becomes "1.000", "1." and finally "1".
    // The dot also stops the first trim from eating zeros of the whole part.
    return sheet + "-" + juce::String(scale, 3).trimCharactersAtEnd("0").trimCharactersAtEnd(".") + ".png";
}

bool writeAll(const juce::File& folder, juce::String& error)
{
    // Also succeeds when the folder already exists. Checked first, so a bad path fails before any
    // sheet is built.
    if (!folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }
    // Built once and reused for all scales, as painting leaves the layout alone. Four sheets at
    // three scales give 12 files.
    auto sheets = makeSheets();
    for (auto& sheet : sheets)
        for (float scale : scales)
        {
            const auto image = render(*sheet.content, scale);
            const auto file = folder.getChildFile(fileNameFor(sheet.name, scale));
            // FileOutputStream appends to an existing file, so without this a second run would
            // leave the old picture at the front and add the new data behind it.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat png;
            // Stops at the first failure; files written before it stay in the folder, and error
            // names the one that failed.
            if (!out.openedOk() || !png.writeImageToStream(image, out))
            {
                error = "cannot write " + file.getFullPathName();
                return false;
            }
        }
    return true;
}
} // namespace brevina::gallery
