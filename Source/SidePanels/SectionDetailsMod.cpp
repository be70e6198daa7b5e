/*
 * Shows and edits one modulation route on a card whose arrow points at the chosen row. setSelected
 * stores the row and its source key, loads the controls from the route's cell and places the card
 * beside the row. cell() finds the route anew from sourceKey and the processor's selected
 * destination, and the handlers write single record fields or send the enable state through
 * routes. Loading sets the controls without notification, so values read from the record are not
 * written back. bipolarShown decides whether the bipolar line is shown, and resized, paint and
 * pointerTop must agree on it.
 */
#include "SectionDetailsMod.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"
#include "ModRoutes.h"

#include <cmath>

namespace brevina
{
namespace
{
// Limit for the card's bottom edge in updatePosition: a card 500 high starts at y 709 at most.
constexpr int canvasHeight = 1209;

struct FunctionItem
{
    const char* text;
    int id;
};
// These ids go into the route record unchanged, so renumbering one would alter what existing
// records select. The order is for display, hence 13 between 5 and 6. A JUCE combo box reports 0
// when nothing is selected, so no item may use it.
const FunctionItem functionItems[] = { { "None", -1 },       { "Scale (0.1x-10x)", 1 }, { "Offset", 2 },    { "Low Clip", 3 },
                                       { "High Clip", 4 },   { "Expon.", 5 },           { "Norm. Expon.", 13 }, { "Low Pass", 6 },
                                       { "High Pass", 7 },   { "Slew", 8 },             { "Low Slew", 9 },  { "High Slew", 10 },
                                       { "Sample & Hold", 11 }, { "Bounce", 12 } };
} // namespace

SectionDetailsMod::SectionDetailsMod(BrevinaEditor* e)
    : SectionDetailsMod(e, e != nullptr ? &e->processor.engine().modulation() : nullptr)
{
}

// Either pointer may be null. Without a processor the controller menu holds just "None" and cell()
// returns null, so the edit handlers store nothing.
SectionDetailsMod::SectionDetailsMod(BrevinaEditor* e, zelk::ZKModProcessor* mod) : editor(e), modProcessor(mod) { build(); }

void SectionDetailsMod::build()
{
    menuLook.setColour(juce::ComboBox::outlineColourId, ZKLookAndFeel::DARK_FONT_COLOR);
    menuLook.setColour(juce::ComboBox::backgroundColourId, ZKLookAndFeel::COMBOBOX_BACKGROUND);
    menuLook.setColour(juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
    toggleLook = std::make_unique<SettingsToggleButtonLookAndFeel>(ZKLookAndFeel::MENU_BACKGROUND, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR,
                                                                   ZKLookAndFeel::BASE_FONT_COLOR);
    bipolarToggle.setToggleState(false, juce::dontSendNotification);

    setLookAndFeel(&ownLook);
    enabledToggle.setLookAndFeel(toggleLook.get());
    bipolarToggle.setLookAndFeel(toggleLook.get());
    for (auto* s : { &directSlider, &controllerAmountSlider, &functionAmountSlider })
        s->setLookAndFeel(&sliderLook);
    controllerMenu.setLookAndFeel(&menuLook);
    functionMenu.setLookAndFeel(&menuLook);

    controllerMenu.setTextWhenNothingSelected("None");
    functionMenu.setTextWhenNothingSelected("None");
    controllerMenu.addItem("None", -1);
    if (modProcessor != nullptr)
        for (const zelk::ModEndpoint* entry : modProcessor->getModControllers())
        {
            // Key 0 cannot be a menu id; no table holds it.
            if (entry->portIndex == zelk::ModEndpoint::emptyKey || entry->portIndex == 0)
                continue;
            const bool withSection = entry->category == zelk::ModEndpoint::categoryEnvelope
                                  || entry->category == zelk::ModEndpoint::categoryLfo;
            // The item id is the source's port key, not its table row; comboBoxChanged and
            // updateValues translate between the two.
            controllerMenu.addItem(juce::String(withSection ? entry->section + " " + entry->name : entry->name), entry->portIndex);
        }
    for (const auto& item : functionItems)
        functionMenu.addItem(item.text, item.id);
    controllerMenu.addListener(this);
    functionMenu.addListener(this);

    for (auto* s : { &directSlider, &controllerAmountSlider, &functionAmountSlider })
    {
        s->setSliderStyle(juce::Slider::LinearHorizontal);
        s->setTextBoxStyle(juce::Slider::TextBoxRight, false, 0, 0);
        s->setRange(-100.0, 100.0, ZKJuceSliderFine::stepFor(2));
        s->minimumLevel = 2;
        s->setValue(s == &directSlider ? 100.0 : 0.0, juce::dontSendNotification);
        s->addListener(this);
        s->setDoubleClickReturnValue(true, 0.0, juce::ModifierKeys::altModifier);
    }
    // The toggle is read each time the text is made, so code that changes it must call updateText.
    // With bipolar on, -25 shows as plusMinus followed by 25.00%.
    directSlider.textFromValueFunction = [this](double v) {
        return bipolarToggle.getToggleState() ? plusMinus + percentText(std::abs(v)) : percentText(v);
    };
    controllerAmountSlider.textFromValueFunction = [](double v) { return percentText(v); };
    functionAmountSlider.textFromValueFunction = [](double v) { return percentText(v); };
    for (auto* s : { &directSlider, &controllerAmountSlider, &functionAmountSlider })
        s->updateText();

    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 42.0f));
    for (auto* l : { &enabledLabel, &bipolarLabel, &directLabel, &controllerLabel, &controllerAmountLabel, &functionLabel,
                     &functionAmountLabel })
        l->setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    for (auto* l : { &directLabel, &controllerAmountLabel, &functionAmountLabel })
        l->setJustificationType(juce::Justification::topLeft);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &titleLabel, &enabledLabel, &enabledToggle, &bipolarLabel, &bipolarToggle, &directLabel, &directSlider, &controllerLabel,
             &controllerMenu, &controllerAmountLabel, &controllerAmountSlider, &functionLabel, &functionMenu, &functionAmountLabel,
             &functionAmountSlider })
        addAndMakeVisible(c);
    juce::Component::setVisible(false);
}

// The controls drop their looks, and the sliders and menus their listener, while everything still
// exists, so the order in which members are destroyed does not matter.
SectionDetailsMod::~SectionDetailsMod()
{
    setLookAndFeel(nullptr);
    enabledToggle.setLookAndFeel(nullptr);
    bipolarToggle.setLookAndFeel(nullptr);
    for (auto* s : { &directSlider, &controllerAmountSlider, &functionAmountSlider })
    {
        s->removeListener(this);
        s->setLookAndFeel(nullptr);
    }
    controllerMenu.removeListener(this);
    functionMenu.removeListener(this);
    controllerMenu.setLookAndFeel(nullptr);
    functionMenu.setLookAndFeel(nullptr);
}

// Both toggles take the new look before the move assignment frees the old one; the other order
// would destroy a look still in use.
void SectionDetailsMod::setToggleLook(juce::Colour onTrack)
{
    auto next = std::make_unique<SettingsToggleButtonLookAndFeel>(ZKLookAndFeel::COMBOBOX_BACKGROUND, onTrack,
                                                                  ZKLookAndFeel::BASE_FONT_COLOR);
    enabledToggle.setLookAndFeel(next.get());
    bipolarToggle.setLookAndFeel(next.get());
    toggleLook = std::move(next);
}

// A small negative such as -0.004 formats as "-0.00%", which is shown without its sign.
juce::String SectionDetailsMod::percentText(double v)
{
    juce::String t = juce::String::formatted("%0.2f%%", v);
    return t == "-0.00%" ? juce::String("0.00%") : t;
}

// Turns percent into the record's hundredths: 12.34 gives 1234. The clamp to 10000 either way
// keeps the cast within int16_t, and non-finite values give 0 because casting NaN to an integer is
// undefined.
int16_t SectionDetailsMod::amountOf(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double a = juce::jlimit(-10000.0, 10000.0, std::round(v * 100.0));
    return static_cast<int16_t>(a);
}

// Null without a processor, a selected row or a selected destination (-1), so callers must test
// the result. The lookup is repeated on each call, which makes edits follow a changed destination
// at once.
zelk::ModCell* SectionDetailsMod::cell()
{
    if (editor == nullptr && modProcessor == nullptr)
        return nullptr;
    if (modProcessor == nullptr || selectedRow == nullptr || modProcessor->selectedDestinationKey == -1)
        return nullptr;
    return routes::cellFor(*modProcessor, sourceKey, modProcessor->selectedDestinationKey);
}

void SectionDetailsMod::setVisible(bool v)
{
    juce::Component::setVisible(v);
    ZKJuceComboBox::dismissAllActiveMenus();
}

// The row and key are stored first because cell() depends on them. The final resized() is needed
// since setBounds skips it at an unchanged size, while the pointer may have changed sides.
void SectionDetailsMod::setSelected(SectionOption* row, int source, int)
{
    selectedRow = row;
    sourceKey = source;
    if (row == nullptr)
    {
        setVisible(false);
        return;
    }
    titleLabel.setText(row->label.getText(), juce::dontSendNotification);
    setToggleLook(row->colour);
    for (auto* s : { &directSlider, &controllerAmountSlider, &functionAmountSlider })
        s->setColour(juce::Slider::trackColourId, row->colour);
    updateValues();
    setVisible(true);
    updatePosition(row->getPosition());
    resized();
}

void SectionDetailsMod::updateValues()
{
    auto* c = cell();
    if (c == nullptr)
        return;
    enabledToggle.setToggleState(c->isEnabled(), juce::dontSendNotification);
    const auto* source = routes::sourceFor(*modProcessor, sourceKey);
    const bool canBeBipolar = source != nullptr && source->canBeBipolar();
    const zelk::ModRecord r = c->record.load();
    bipolarToggle.setToggleState(canBeBipolar && r.isBipolar(), juce::dontSendNotification);
    if (canBeBipolar != bipolarShown)
    {
        bipolarShown = canBeBipolar;
        bipolarLabel.setVisible(bipolarShown);
        bipolarToggle.setVisible(bipolarShown);
        resized();
    }
    directSlider.setValue(static_cast<double>(static_cast<float>(r.directAmount) * 0.01f), juce::dontSendNotification);
    controllerAmountSlider.setValue(static_cast<double>(static_cast<float>(r.controllerAmount) * 0.01f), juce::dontSendNotification);
    functionAmountSlider.setValue(static_cast<double>(static_cast<float>(r.functionAmount) * 0.01f), juce::dontSendNotification);
    // setValue may leave the text of an unchanged value alone, yet the bipolar toggle set above
    // may have changed its prefix.
    directSlider.updateText();
    // A controller row outside the table (foreign route data) shows "None"; the cell keeps it.
    int controllerId = -1;
    if (r.controller >= 0 && r.controller < modProcessor->getSourceCount())
    {
        const int key = modProcessor->getSources()[r.controller].portIndex;
        for (int i = 0; i < controllerMenu.getNumItems(); ++i)
            if (controllerMenu.getItemId(i) == key)
                controllerId = key;
    }
    controllerMenu.setSelectedId(controllerId, juce::dontSendNotification);
    functionMenu.setSelectedId(r.function, juce::dontSendNotification);
    controllerMenu.update();
    functionMenu.update();
    raiseRefreshFlags();
}

void SectionDetailsMod::updatePosition(juce::Point<int> p)
{
    if (selectedRow == nullptr)
        return;
    auto* parent = getParentComponent();
    const auto rowPos = parent != nullptr ? parent->getLocalPoint(selectedRow, juce::Point<int>()) : selectedRow->getPosition();
    const int y = juce::jmin(canvasHeight - getHeight(), juce::jmax(p.y, rowPos.y) - verticalOffset);
    int x = getX();
    // A card whose left edge lies left of the row is set flush against it: with the row at 600 and
    // a width of 400, x becomes 200. Otherwise x stays.
    if (x < rowPos.x)
        x = rowPos.x - getWidth();
    setBounds(x, y, getWidth(), getHeight());
    rowOrigin = rowPos;
    repaint();
    ZKJuceComboBox::dismissAllActiveMenus();
    controllerMenu.configure(parent, x, y);
    functionMenu.configure(parent, x, y);
}

void SectionDetailsMod::resized()
{
    const int W = getWidth();
    if (selectedRow != nullptr)
        if (auto* parent = getParentComponent())
            rowOrigin = parent->getLocalPoint(selectedRow, juce::Point<int>());
    // With the card level with or right of the row's left edge, the arrow is on the left and the
    // content moves right by arrowWidth.
    const bool pointerLeft = getX() >= rowOrigin.x;
    const int L = pointerLeft ? 18 + arrowWidth : 18;
    // Makes the sliders end at W - arrowWidth - 18 for either pointer side, the same right edge as
    // the toggles.
    const int R = L + arrowWidth + 18;
    // Without the bipolar line the controls below it move up 58, into its place at 158.
    const int Y = bipolarShown ? 216 : 158;
    titleLabel.setBounds(L, 26, W, 47);
    enabledLabel.setBounds(L, 100, W / 3, 33);
    enabledToggle.setBounds(W - arrowWidth - 82, 100, 64, 40);
    bipolarLabel.setBounds(L, 158, W / 3, 33);
    bipolarToggle.setBounds(W - arrowWidth - 82, 158, 64, 40);
    const int menuX = static_cast<int>(0.35 * W), menuW = static_cast<int>(0.65 * W) - 29;
    directLabel.setBounds(L, Y, W / 2, 24); // as wide as the other amount captions, so it reads unsquashed
    directSlider.setBounds(L, Y + 1, W - R, 56);
    controllerLabel.setBounds(L, Y + 87, W / 4, 24);
    controllerMenu.setBounds(menuX, Y + 82, menuW, 32);
    controllerAmountLabel.setBounds(L, Y + 133, W / 2, 24);
    controllerAmountSlider.setBounds(L, Y + 134, W - R, 56);
    functionLabel.setBounds(L, Y + 220, W / 4, 24);
    functionMenu.setBounds(menuX, Y + 215, menuW, 32);
    functionAmountLabel.setBounds(L, Y + 266, W / 2, 24);
    functionAmountSlider.setBounds(L, Y + 267, W - R, 56);
}

void SectionDetailsMod::paint(juce::Graphics& g)
{
    if (selectedRow == nullptr)
        return;
    const int W = getWidth(), H = getHeight();
    const bool pointerLeft = isPointerOnLeft();
    const int B = bipolarShown ? H : H - 58;
    const int t = pointerTop();
    g.setColour(ZKLookAndFeel::MENU_BACKGROUND);
    juce::Path arrow;
    const float a = static_cast<float>(arrowWidth), tf = static_cast<float>(t), w = static_cast<float>(W);
    if (pointerLeft)
        arrow.addTriangle(a, tf, 0.0f, tf + 14.0f, a, tf + 28.0f);
    else
        arrow.addTriangle(w - a, tf, w, tf + 14.0f, w - a, tf + 28.0f);
    g.fillPath(arrow);
    g.fillRoundedRectangle(pointerLeft ? a : 0.0f, 0.0f, w - a, static_cast<float>(B), 10.0f);
}

// The arrow's top follows the row but stays beside the body. At a height of 600 it stops at 565,
// so its 28 pixels end 7 above the bottom; without the bipolar line it stops at 505 and ends 9
// above the body's end at 542.
int SectionDetailsMod::pointerTop() const
{
    return juce::jmax(verticalOffset, juce::jmin(bipolarShown ? getHeight() - 35 : getHeight() - 95, rowOrigin.y - getY()));
}

void SectionDetailsMod::raiseRefreshFlags()
{
    if (editor == nullptr)
        return;
    if (editor->modSelectPanel != nullptr)
        editor->modSelectPanel->dirty = true;
    if (editor->modSummaryPanel != nullptr)
        editor->modSummaryPanel->dirty = true;
}

void SectionDetailsMod::buttonClicked(juce::Button* b)
{
    auto* c = cell();
    if (c == nullptr)
        return;
    if (b == &enabledToggle)
        routes::sendToggle(*modProcessor, sourceKey, modProcessor->selectedDestinationKey, enabledToggle.getToggleState());
    else if (b == &bipolarToggle)
    {
        // Replaces the whole flags value with 1 or 0. The direct slider's text is then rebuilt
        // because its prefix depends on the toggle.
        c->record.flags.store(bipolarToggle.getToggleState() ? 1 : 0, std::memory_order_relaxed);
        directSlider.updateText();
    }
    else
        return;
    raiseRefreshFlags();
}

// Reads the current keyboard state, since the slider callbacks carry no mouse event.
bool SectionDetailsMod::modifierNow() const
{
    const auto m = juce::ModifierKeys::currentModifiers;
    return m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown();
}

// modifierHeld is stored first, so a value change set off by the new step would not switch again.
// The three sliders change together because they share that flag.
void SectionDetailsMod::applyStep(bool held)
{
    modifierHeld = held;
    for (auto* s : { &directSlider, &controllerAmountSlider, &functionAmountSlider })
    {
        s->minimumLevel = held ? 2 : 0;
        s->applyFineness();
    }
}

void SectionDetailsMod::sliderDragStarted(juce::Slider*) { applyStep(modifierNow()); }

void SectionDetailsMod::sliderValueChanged(juce::Slider* s)
{
    // Catches a key pressed or released in mid-drag, before the value is read for storing.
    if (modifierNow() != modifierHeld)
        applyStep(modifierNow());
    auto* c = cell();
    if (c == nullptr)
        return;
    const int16_t amount = amountOf(s->getValue());
    // Just the field behind the moved slider is written. Relaxed stores give no order between
    // fields, so a reader must not expect two edits to arrive together.
    if (s == &directSlider)
        c->record.directAmount.store(amount, std::memory_order_relaxed);
    else if (s == &controllerAmountSlider)
        c->record.controllerAmount.store(amount, std::memory_order_relaxed);
    else if (s == &functionAmountSlider)
        c->record.functionAmount.store(amount, std::memory_order_relaxed);
    else
        return;
    raiseRefreshFlags();
}

void SectionDetailsMod::comboBoxChanged(juce::ComboBox* box)
{
    auto* c = cell();
    if (c == nullptr)
        return;
    const int id = box->getSelectedId();
    if (box == &controllerMenu)
    {
        // The record holds a table row, the menu a port key. A key the table lacks gives a
        // negative row and leaves the record as it was.
        if (id == -1)
            c->record.controller.store(-1, std::memory_order_relaxed);
        else if (const int row = modProcessor->findSourceRow(id); row >= 0)
            c->record.controller.store(static_cast<int16_t>(row), std::memory_order_relaxed);
    }
    else if (box == &functionMenu && id != 0)
        c->record.function.store(static_cast<int16_t>(id), std::memory_order_relaxed);
}
} // namespace brevina
