/*
 * Lets the user choose which sources modulate the selected destination, and holds the row-click
 * rules that the route summary shares. Rows are built once, in the constructor, from the
 * processor's source table; after that update() only re-reads cells and shows or hides groups.
 * Ticks go the other way: a checkbox sends its command through routes::sendToggle and marks both
 * panels dirty, so that their next update() reads the cells again. Mouse releases pass takeRelease
 * and applyClick before the popup is told which row is selected. Header text and layout wait for
 * the next paint().
 */
#include "SectionModSelect.h"

#include "BrevinaEditor.h"
#include "ModRoutes.h"
#include "ZKKeyboard.h"

namespace brevina
{
// ---------------------------------------------------------------- group

SectionModSelect::SectionModSelect(SectionPanel* panel, zelk::ZKModProcessor* processor, const juce::String& title)
    : SectionModSelect(panel, processor, title, 28.0f, true)
{
}

// Only a group with ownLookOn installs its own look; with false it keeps the look it inherits from
// its parent component, as the summary's groups do.
SectionModSelect::SectionModSelect(SectionPanel* panel, zelk::ZKModProcessor* processor, const juce::String& title, float titleHeight,
                                   bool ownLookOn)
    : Section(panel), modProcessor(processor)
{
    if (ownLookOn)
        setLookAndFeel(&ownLook);
    setTitle(title, titleHeight);
}

SectionModSelect::~SectionModSelect()
{
    // The rows sit in the base class's options and would outlive ownLook, a member of this class.
    // Deleting them here and then detaching the look leaves no component that still refers to
    // ownLook when it is destroyed.
    for (int i = options.size(); --i >= 0;)
        options.remove(i);
    setLookAndFeel(nullptr);
}

void SectionModSelect::addOption(const juce::String& text, const juce::String& id, int colourGroup)
{
    auto* row = options.add(new SectionOptionMod(id, colourGroup));
    row->label.setText(text, juce::dontSendNotification);
    row->checkbox.setToggleState(false, juce::dontSendNotification);
    addAndMakeVisible(row);
}

// Each row holds one half of the route and k supplies the other. With keyIsDestination, k 31 and a
// row with ID 7 look up source 7, destination 31; without it the same numbers look up source 31,
// destination 7. A k of -1 leaves the rows as they were.
void SectionModSelect::updateParam(int k, bool keyIsDestination)
{
    if (k == -1 || modProcessor == nullptr)
        return;
    for (auto* option : options)
    {
        auto* row = dynamic_cast<SectionOptionMod*>(option);
        if (row == nullptr || row->getComponentID().isEmpty())
            continue;
        const int rowKey = row->getComponentID().getIntValue();
        int source = rowKey, destination = k;
        key = k;
        if (!keyIsDestination)
        {
            source = k;
            destination = rowKey;
            key = rowKey;
        }
        const zelk::ModCell* cell = routes::cellFor(*modProcessor, source, destination);
        const zelk::ModRecord r = cell != nullptr ? cell->record.load() : zelk::ModRecord();
        row->checkbox.setToggleState(cell != nullptr && cell->isEnabled(), juce::dontSendNotification);
        row->bipolar = cell != nullptr && r.isBipolar();
        // Stored units are ten-thousandths of full scale: 2500 gives 0.25, and -12000 is clamped
        // to -1.
        row->amount = cell != nullptr ? juce::jlimit(-1.0f, 1.0f, static_cast<float>(r.directAmount) * 0.0001f) : 0.0f;
        row->repaint();
    }
}

// ---------------------------------------------------------------- row selection

namespace rowselection
{
bool isExcluded(const juce::MouseEvent& e, SectionDetailsMod* popup)
{
    auto* c = e.eventComponent;
    if (popup != nullptr && popup->isVisible())
    {
        auto* parent = popup->getParentComponent();
        const auto p = parent != nullptr ? e.getEventRelativeTo(parent).getPosition() : e.getPosition();
        // The component test also covers a drag that starts in the popup and ends outside its
        // bounds, because JUCE delivers the release to the component that was pressed.
        if (popup->getBounds().contains(p) || (c != nullptr && (c == popup || popup->isParentOf(c))))
            return true;
    }
    return dynamic_cast<ZKJuceSliderFine*>(c) != nullptr || dynamic_cast<ZKJuceButtonText*>(c) != nullptr
        || dynamic_cast<ZKKeyboardWidget*>(c) != nullptr || dynamic_cast<ZKKeyboardScrollerWidget*>(c) != nullptr;
}

SectionOption* applyClick(juce::OwnedArray<Section>& sections, const juce::MouseEvent& e, Section** sectionOfRow)
{
    SectionOption* chosen = nullptr;
    for (auto* section : sections)
        for (auto* row : section->options)
        {
            const auto p = e.getEventRelativeTo(row).getPosition();
            if (!reallyHits(*row, p))
            {
                if (row->selected)
                    row->setSelected(false);
                continue;
            }
            // e.x belongs to the component that received the event, not to the row. On a selected
            // row, a click at x 25 keeps it selected, while one at x 120 deselects it, so that
            // null is returned and the callers clear the popup's selection.
            row->setSelected(e.x < 40 ? true : !row->selected);
            if (row->selected)
            {
                chosen = row;
                if (sectionOfRow != nullptr)
                    *sectionOfRow = section;
            }
        }
    return chosen;
}

void notePress(const juce::MouseEvent& e, const juce::Component* panel, juce::int64& lastDownTime, bool& skipNextMouseUp)
{
    // Both deliveries of one press carry the same event time, so the second is recognised by its
    // equal millisecond value. Clearing the skip on a new press stops one left by an earlier
    // toggle from swallowing an unrelated click.
    if (!isEventInOwnEditor(e, panel) || e.eventTime.toMilliseconds() == lastDownTime)
        return;
    lastDownTime = e.eventTime.toMilliseconds();
    skipNextMouseUp = false;
}

bool takeRelease(const juce::MouseEvent& e, const juce::Component* panel, SectionDetailsMod* popup, juce::int64& lastUpTime,
                 bool& skipNextMouseUp)
{
    if (!isEventInOwnEditor(e, panel) || e.eventTime.toMilliseconds() == lastUpTime)
        return false;
    // The time is stored before the other tests, so the second delivery is rejected even when the
    // first was excluded or skipped. Otherwise the first would use up the skip and the second
    // would act on the row.
    lastUpTime = e.eventTime.toMilliseconds();
    if (isExcluded(e, popup))
        return false;
    if (skipNextMouseUp)
    {
        skipNextMouseUp = false;
        return false;
    }
    return true;
}

void followContent(SectionPanel& panel, juce::Component& moved, bool wasMoved, SectionDetailsMod* popup)
{
    if (&moved == &panel.content && wasMoved && popup != nullptr)
        popup->updatePosition(panel.viewport.getPosition());
}
} // namespace rowselection

// ---------------------------------------------------------------- panel

namespace
{
// The title is the caption shown on the group; the section is the text compared with an endpoint's
// section to choose its rows.
struct Group
{
    const char* title;
    const char* section;
};
const Group groups[] = { { "Global", "Global" }, { "Controllers 1", "Cntrl 1" }, { "Controllers 2", "Cntrl 2" }, { "Control Voltage", "CV" } };
const char* const hint = "Click a knob for modulation";
} // namespace

SectionPanelModSelect::SectionPanelModSelect(BrevinaEditor* e, SectionDetailsMod* popup, zelk::ZKModProcessor* processor)
    : SectionPanel(e), modProcessor(processor), routePopup(popup)
{
    closeOnOutsideClick = false;
    header.setText(hint, juce::dontSendNotification);
    header.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 32.0f));
    header.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(header);
    viewport.setVisible(false);

    const int n = modProcessor != nullptr ? modProcessor->getSourceCount() : 0;
    for (const Group& g : groups)
    {
        auto* section = sections.add(new SectionModSelect(this, modProcessor, g.title));
        for (int i = 0; i < n; ++i)
        {
            const zelk::ModEndpoint& s = modProcessor->getSources()[i];
            if (s.section == g.section)
                section->addOption(juce::String(s.name), juce::String(s.portIndex), s.category);
        }
    }
    for (auto* section : sections)
    {
        for (auto* row : section->options)
            row->setToggleFunc([this, row] { optionToggled(row); });
        content.addChildComponent(section);
    }
    update();
}

SectionPanelModSelect::~SectionPanelModSelect()
{
    // The popup keeps a raw pointer to its row, which may belong to the other panel. It is cleared
    // only when the row is one of this panel's, before these rows are deleted.
    if (routePopup != nullptr && routePopup->selectedRow != nullptr)
        for (auto* section : sections)
            if (section->isParentOf(routePopup->selectedRow))
                routePopup->setSelected(nullptr, -1, -1);
}

SectionModSelect* SectionPanelModSelect::sectionTitled(const juce::String& title) const
{
    for (auto* s : sections)
        if (s->title == title)
            return dynamic_cast<SectionModSelect*>(s);
    return nullptr;
}

void SectionPanelModSelect::optionToggled(SectionOption* row)
{
    if (destinationKey == -1 || row == nullptr || row->getComponentID().isEmpty() || modProcessor == nullptr)
        return;
    // A key missing from the tables sends nothing; a full ring drops the command.
    routes::sendToggle(*modProcessor, row->getComponentID().getIntValue(), destinationKey, row->checkbox.getToggleState());
    dirty = true;
    if (editor != nullptr && editor->modSummaryPanel != nullptr)
        editor->modSummaryPanel->dirty = true;
    if (routePopup != nullptr)
        routePopup->updateValues();
    // The release that flipped the checkbox can also reach this panel's mouseUp; without the skip
    // it would select or deselect the row as well.
    skipNextMouseUp = true;
}

void SectionPanelModSelect::update()
{
    if (editor == nullptr || !isVisible() || modProcessor == nullptr)
        return;
    bool expected = true;
    // Test and clear are one atomic step, so a change raised afterwards sets the flag again for
    // the next call.
    const bool changed = modProcessor->routesChanged.compare_exchange_strong(expected, false);
    if (!dirty && !changed && modProcessor->selectedDestinationKey == destinationKey)
        return;
    const int previous = destinationKey;
    destinationKey = modProcessor->selectedDestinationKey;
    if (destinationKey != -1)
    {
        viewport.setVisible(true);
        header.setVisible(true);
        const auto* destination = routes::destinationFor(*modProcessor, destinationKey);
        const bool output = destination != nullptr && destination->category == zelk::ModEndpoint::categoryOutput;
        for (auto* s : sections)
        {
            static_cast<SectionModSelect*>(s)->updateParam(destinationKey, true);
            s->setVisible(!(output && s->title == "Global"));
        }
    }
    else
    {
        viewport.setVisible(false);
        header.setVisible(true);
        for (auto* s : sections)
            s->setVisible(false);
    }
    headerDirty = true;
    dirty = false;
    // Which groups are visible depends on the destination, so their positions are stale until
    // paint() runs resized().
    if (destinationKey != previous)
        relayoutPending = true;
    repaint();
    if (changed && routePopup != nullptr)
        routePopup->updateValues();
}

void SectionPanelModSelect::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.drawLine(0.0f, 1.5f, W, 1.5f, 3.0f);
    g.drawLine(0.0f, 80.0f, W, 80.0f, 3.0f);
    g.drawLine(W - 3.0f, 0.0f, W - 3.0f, H, 3.0f);
    if (headerDirty)
    {
        if (destinationKey != -1 && modProcessor != nullptr)
        {
            header.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 40.0f));
            header.setText(juce::String(modProcessor->selectedDestinationName), juce::dontSendNotification);
        }
        else
        {
            header.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 32.0f));
            header.setJustificationType(juce::Justification::centredLeft);
            header.setText(hint, juce::dontSendNotification);
        }
        headerDirty = false;
    }
    if (relayoutPending)
    {
        resized();
        relayoutPending = false;
    }
}

void SectionPanelModSelect::resized()
{
    const int W = getWidth(), H = getHeight();
    const int b = viewport.getScrollBarThickness();
    header.setBounds(10, 0, W - 10, 80);
    const int top = header.getBottom() + lineThickness;
    int y = 0;
    for (auto* s : sections)
    {
        const int h = s->sectionHeight();
        if (s->isVisible())
        {
            y += 14;
            s->setBounds(0, y, W - b, h);
            y += h;
        }
        else
            s->setBounds(0, y, W - b, h);
        // setBounds() calls resized() only when the size changes, so the explicit call makes the
        // rows lay out again in any case.
        s->resized();
    }
    // With H 600 and top 83 there are 517 pixels: content 700 high is narrowed to leave room for
    // the scroll bar, whereas content 300 high takes the full width and the viewport shrinks to
    // 300.
    content.setBounds(0, 0, y > H - top ? W - b : W, y);
    viewport.setBounds(0, top, W, juce::jmin(H - top, y));
}

void SectionPanelModSelect::componentMovedOrResized(juce::Component& c, bool wasMoved, bool)
{
    rowselection::followContent(*this, c, wasMoved, routePopup);
}

void SectionPanelModSelect::mouseDown(const juce::MouseEvent& e)
{
    rowselection::notePress(e, this, lastDownTime, skipNextMouseUp);
}

void SectionPanelModSelect::mouseUp(const juce::MouseEvent& e)
{
    if (!rowselection::takeRelease(e, this, routePopup, lastUpTime, skipNextMouseUp))
        return;
    SectionOption* chosen = rowselection::applyClick(sections, e, nullptr);
    if (routePopup != nullptr)
    {
        // A null chosen row covers both a click that hit no row and a row just deselected; either
        // one clears the popup.
        if (chosen != nullptr && chosen->getComponentID().isNotEmpty() && modProcessor != nullptr)
            routePopup->setSelected(chosen, chosen->getComponentID().getIntValue(), modProcessor->selectedDestinationKey);
        else
            routePopup->setSelected(nullptr, -1, -1);
    }
    skipNextMouseUp = false;
}
} // namespace brevina
