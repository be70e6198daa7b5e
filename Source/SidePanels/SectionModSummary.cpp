/*
 * Lists the routes in use, grouped by destination or by source, and lets the user toggle them,
 * open the route popup or arm a source for a new destination. The work is centred on update(): it
 * takes the processor's change flags, collects the counting routes and adds groups and rows not
 * yet recorded in builtSections and builtRows. Between rebuilds rows are only added; rebuild()
 * discards them all after a view switch, a clear or a reset of the routes. Button and tick
 * handlers set dirty or rebuildPending and leave the list itself to the next update().
 */
#include "SectionModSummary.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"
#include "ModRoutes.h"

namespace brevina
{
// k is a destination key in the destination view and a source key in the source view; mouseUp()
// reads it back to complete the route of a clicked row.
SectionModSummary::SectionModSummary(SectionPanel* panel, zelk::ZKModProcessor* processor, const juce::String& title, int k)
    : SectionModSelect(panel, processor, title, 26.0f, false), sectionKey(k)
{
}

SectionPanelModSummary::SectionPanelModSummary(BrevinaEditor* e, SectionDetailsMod* popup)
    : SectionPanelModSummary(e, popup, e != nullptr ? &e->processor.engine().modulation() : nullptr)
{
}

SectionPanelModSummary::SectionPanelModSummary(BrevinaEditor* e, SectionDetailsMod* popup, zelk::ZKModProcessor* processor)
    : SectionPanel(e), modProcessor(processor), routePopup(popup)
{
    closeOnOutsideClick = false;
    header.setText("Mod Summary", juce::dontSendNotification);
    header.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 40.0f));
    sourcesButton.setToggleState(false, juce::dontSendNotification);
    destinationsButton.setToggleState(true, juce::dontSendNotification);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &header, &sourcesButton, &destinationsButton, &clearButton })
        addAndMakeVisible(c);
    update();
}

SectionPanelModSummary::~SectionPanelModSummary()
{
    clearPopup();
    for (auto* b : newDestinationButtons)
        b->setLookAndFeel(nullptr);
}

void SectionPanelModSummary::clearPopup()
{
    if (routePopup != nullptr && routePopup->selectedRow != nullptr)
        for (auto* s : sections)
            if (s->isParentOf(routePopup->selectedRow))
            {
                routePopup->setSelected(nullptr, -1, -1);
                return;
            }
}

SectionModSummary* SectionPanelModSummary::groupTitled(const juce::String& title) const
{
    for (auto* s : sections)
        if (s->title == title)
            return dynamic_cast<SectionModSummary*>(s);
    return nullptr;
}

std::vector<SectionPanelModSummary::Route> SectionPanelModSummary::countingRoutes() const
{
    std::vector<Route> list;
    if (modProcessor == nullptr || !modProcessor->isServing())
        return list;
    const int sources = modProcessor->getSourceCount(), destinations = modProcessor->getDestinationCount();
    for (int i = 0; i < modProcessor->getCellCount(); ++i)
    {
        const zelk::ModCell* cell = modProcessor->getCell(i);
        // A stored route counts even while it is disabled, so its row can stay in the list,
        // unticked.
        if (!cell->isEnabled() && !cell->isStored())
            continue;
        const zelk::ModRecord r = cell->record.load();
        // The indices come from the cell's record, so they are checked against the table sizes
        // before use; a record without a valid row or column is left out.
        if (r.sourceRow < 0 || r.sourceRow >= sources || r.destinationColumn < 0 || r.destinationColumn >= destinations)
            continue;
        const zelk::ModEndpoint& s = modProcessor->getSources()[r.sourceRow];
        const zelk::ModEndpoint& d = modProcessor->getDestinations()[r.destinationColumn];
        list.push_back({ s.portIndex, d.portIndex, s.category, cell->isEnabled() });
    }
    return list;
}

juce::String SectionPanelModSummary::sourceTitle(int key) const
{
    const auto* s = routes::sourceFor(*modProcessor, key);
    return s != nullptr ? juce::String(s->section + " " + s->name) : juce::String();
}

SectionModSummary* SectionPanelModSummary::addGroup(const juce::String& title, int key, bool atTop)
{
    auto* group = new SectionModSummary(this, modProcessor, title, key);
    // Groups and buttons are inserted at matching positions, because resized() pairs them by
    // index. An insert at the top of only one array would put the buttons under the wrong groups.
    sections.insert(atTop ? 0 : sections.size(), group);
    content.addAndMakeVisible(group);
    if (!byDestination)
    {
        auto* button = new ZKJuceButtonText("+ New Destination", this, &settingsLook);
        button->setComponentID(juce::String(key));
        button->setWantsKeyboardFocus(false);
        newDestinationButtons.insert(atTop ? 0 : newDestinationButtons.size(), button);
        content.addAndMakeVisible(button);
    }
    return group;
}

void SectionPanelModSummary::addRow(SectionModSummary& group, int groupKey, const juce::String& text, int rowKey, int category,
                                    bool enabled)
{
    group.addOption(text, juce::String(rowKey), category);
    for (auto* row : group.options)
        if (row->label.getText() == text)
        {
            row->checkbox.setToggleState(enabled, juce::dontSendNotification);
            row->setToggleFunc([this, groupKey, row] { optionToggled(groupKey, row); });
            break;
        }
}

void SectionPanelModSummary::buildDestinations(const std::vector<Route>& list)
{
    std::vector<int> destinations;
    for (const Route& r : list)
        if (std::find(destinations.begin(), destinations.end(), r.destinationKey) == destinations.end())
            destinations.push_back(r.destinationKey);
    for (const int d : destinations)
    {
        const auto* entry = routes::destinationFor(*modProcessor, d);
        const juce::String title = entry != nullptr ? juce::String(entry->name) : juce::String();
        // insert() reports true only for a key not yet present, so a later update() reuses the
        // existing group instead of adding a second one.
        if (builtSections.insert(d).second)
            addGroup(title, d, false);
        SectionModSummary* group = groupTitled(title);
        if (group == nullptr)
            continue;
        std::vector<const Route*> ordered;
        // Orders the rows by category, with a last pass, 0, for whatever is not 1, 2 or 3: routes
        // of categories 4, 2 and 1 come out as 1, 2, 4. Within a pass the list order is kept, and
        // none_of drops a source already taken.
        for (const int wanted : { 1, 2, 3, 0 })
            for (const Route& r : list)
            {
                const bool inList = wanted == 0 ? (r.category != 1 && r.category != 2 && r.category != 3) : r.category == wanted;
                if (r.destinationKey == d && inList
                    && std::none_of(ordered.begin(), ordered.end(), [&](const Route* o) { return o->sourceKey == r.sourceKey; }))
                    ordered.push_back(&r);
            }
        for (const Route* r : ordered)
        {
            if (!builtRows[d].insert(r->sourceKey).second)
                continue;
            const auto* s = routes::sourceFor(*modProcessor, r->sourceKey);
            if (s == nullptr)
                continue;
            const bool nameOnly = s->category == 1 || s->category == 4;
            addRow(*group, d, juce::String(nameOnly ? s->name : s->section + " " + s->name), r->sourceKey, s->category, r->enabled);
        }
        if (dirty)
            group->updateParam(d, true);
    }
}

void SectionPanelModSummary::buildSources(const std::vector<Route>& list)
{
    std::vector<int> sourceKeys;
    for (const int wanted : { 1, 2, 3, 0 })
        for (const Route& r : list)
        {
            const bool inList = wanted == 0 ? (r.category != 1 && r.category != 2 && r.category != 3) : r.category == wanted;
            if (inList && std::find(sourceKeys.begin(), sourceKeys.end(), r.sourceKey) == sourceKeys.end())
                sourceKeys.push_back(r.sourceKey);
        }
    for (const int s : sourceKeys)
    {
        const juce::String title = sourceTitle(s);
        if (builtSections.insert(s).second)
        {
            auto* group = addGroup(title, s, false);
            // Applies only to groups created in this pass. With focusSourceKey 12, new groups for
            // 5 and 9 start collapsed and the one for 12 does not; with -1 none of them is
            // collapsed.
            group->collapsed = focusSourceKey != -1 && focusSourceKey != s;
        }
        SectionModSummary* group = groupTitled(title);
        if (group == nullptr)
            continue;
        const auto* source = routes::sourceFor(*modProcessor, s);
        for (const Route& r : list)
        {
            // The source test must come first: otherwise the insert would mark destinations of
            // other sources as built under this one, and its own rows for them would be left out.
            if (r.sourceKey != s || !builtRows[s].insert(r.destinationKey).second)
                continue;
            const auto* d = routes::destinationFor(*modProcessor, r.destinationKey);
            addRow(*group, s, d != nullptr ? juce::String(d->name) : juce::String(), r.destinationKey,
                   source != nullptr ? source->category : 0, r.enabled);
        }
        if (dirty)
            group->updateParam(s, false);
    }
    // A focused source without routes got no group above. It gets an empty one at the top, so that
    // its button for a new destination is within reach.
    if (focusSourceKey != -1 && builtSections.count(focusSourceKey) == 0 && routes::sourceFor(*modProcessor, focusSourceKey) != nullptr)
    {
        builtSections.insert(focusSourceKey);
        auto* group = addGroup(sourceTitle(focusSourceKey), focusSourceKey, true);
        if (dirty)
            group->updateParam(focusSourceKey, false);
    }
}

void SectionPanelModSummary::rebuild()
{
    // The order matters: the popup drops its row before the row is deleted, and the button list is
    // emptied before deleteAllChildren() deletes what is left in the content. Both built sets are
    // cleared too, or the next update() would take the deleted groups for existing ones and not
    // create them again.
    clearPopup();
    for (auto* b : newDestinationButtons)
        b->setLookAndFeel(nullptr);
    builtSections.clear();
    builtRows.clear();
    deleteSections();
    newDestinationButtons.clear();
    content.deleteAllChildren();
    rebuildPending = false;
}

void SectionPanelModSummary::update()
{
    if (editor == nullptr || !isVisible() || modProcessor == nullptr)
        return;
    bool expected = true;
    const bool routeChanged = modProcessor->routesChanged.compare_exchange_strong(expected, false);
    // A failed exchange writes the flag's real value into expected. With routesChanged false,
    // expected would now be false, the second exchange would succeed on an unset routesReset, and
    // each update() would rebuild the whole list.
    expected = true;
    const bool routesReset = modProcessor->routesReset.compare_exchange_strong(expected, false);
    if (!dirty && !rebuildPending && !routeChanged && !routesReset)
        return;
    if (rebuildPending || routesReset)
        rebuild();
    const auto list = countingRoutes();
    if (byDestination)
        buildDestinations(list);
    else
        buildSources(list);
    resized();
    // Both fields are reset only after the builders have read them, so a focus holds for a single
    // pass.
    dirty = false;
    focusSourceKey = -1;
    if ((routeChanged || routesReset) && routePopup != nullptr)
        routePopup->updateValues();
}

void SectionPanelModSummary::optionToggled(int sectionKey, SectionOption* row)
{
    if (row == nullptr || row->getComponentID().isEmpty() || modProcessor == nullptr)
        return;
    const int rowKey = row->getComponentID().getIntValue();
    // In the destination view, row 7 in group 31 means source 7, destination 31; in the source
    // view, row 31 in group 7 names the same route.
    const int source = byDestination ? rowKey : sectionKey, destination = byDestination ? sectionKey : rowKey;
    routes::sendToggle(*modProcessor, source, destination, row->checkbox.getToggleState());
    dirty = true;
    if (editor != nullptr && editor->modSelectPanel != nullptr)
        editor->modSelectPanel->dirty = true;
    if (routePopup != nullptr)
        routePopup->updateValues();
    skipNextMouseUp = true;
}

void SectionPanelModSummary::showView(bool sources)
{
    if (routePopup != nullptr)
        routePopup->setSelected(nullptr, -1, -1);
    byDestination = !sources;
    sourcesButton.setToggleState(sources, juce::dontSendNotification);
    destinationsButton.setToggleState(!sources, juce::dontSendNotification);
    // Nothing is rebuilt here: the old rows stay until an update() that finds the panel visible
    // runs rebuild() and fills the view chosen by byDestination.
    dirty = rebuildPending = true;
}

void SectionPanelModSummary::buttonClicked(juce::Button* b)
{
    if (b == &destinationsButton)
        showView(false);
    else if (b == &sourcesButton)
        showView(true);
    else if (b == &clearButton)
    {
        if (routePopup != nullptr)
            routePopup->setSelected(nullptr, -1, -1);
        // No cell is touched here: the command goes to the processor, and the next rebuild lists
        // whatever countingRoutes() still finds.
        if (modProcessor != nullptr)
            modProcessor->postCommand(routes::command(zelk::ModCommandType::forgetStored, -1, -1));
        dirty = rebuildPending = true;
    }
    else if (b != nullptr && b->getComponentID().isNotEmpty() && modProcessor != nullptr)
    {
        // A button that is none of the three above but has an ID is one made by addGroup(), and
        // its ID is the source key.
        const int key = b->getComponentID().getIntValue();
        const auto* s = routes::sourceFor(*modProcessor, key);
        modProcessor->armedSourceKey = key;
        modProcessor->sourceArmed.exchange(true);
        modProcessor->armedSourceIsGlobal.exchange(s != nullptr && s->category == zelk::ModEndpoint::categoryGlobal);
        if (editor != nullptr)
            editor->repaint();
    }
}

void SectionPanelModSummary::mouseDown(const juce::MouseEvent& e)
{
    rowselection::notePress(e, this, lastDownTime, skipNextMouseUp);
}

void SectionPanelModSummary::mouseUp(const juce::MouseEvent& e)
{
    if (!rowselection::takeRelease(e, this, routePopup, lastUpTime, skipNextMouseUp))
        return;
    Section* owner = nullptr;
    SectionOption* chosen = rowselection::applyClick(sections, e, &owner);
    auto* group = dynamic_cast<SectionModSummary*>(owner);
    if (routePopup != nullptr)
    {
        if (chosen != nullptr && group != nullptr && chosen->getComponentID().isNotEmpty() && modProcessor != nullptr)
        {
            const int rowKey = chosen->getComponentID().getIntValue();
            const int source = byDestination ? rowKey : group->sectionKey, destination = byDestination ? group->sectionKey : rowKey;
            // The source selector compares this key with its own in update(), so it follows to the
            // destination of the clicked route.
            modProcessor->selectedDestinationKey = destination;
            routePopup->setSelected(chosen, source, destination);
        }
        else
            routePopup->setSelected(nullptr, -1, -1);
    }
    skipNextMouseUp = false;
}

void SectionPanelModSummary::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::COMBOBOX_BACKGROUND);
    // Uses the same integer halves as resized(), so the plate spans exactly the two view buttons:
    // at width 401 each button is 184 wide and the plate 368.
    g.fillRoundedRectangle(16.0f, 96.0f, static_cast<float>(2 * (getWidth() / 2 - 16)), 42.0f, 10.0f);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    for (const float y : { 1.5f, 80.0f, 154.0f, H - 74.0f })
        g.drawLine(0.0f, y, W, y, 3.0f);
    g.drawLine(0.0f, 0.0f, 0.0f, H, 3.0f);
}

void SectionPanelModSummary::resized()
{
    const int W = getWidth(), H = getHeight();
    constexpr int b = 5;
    header.setBounds(16, 0, W, 80);
    sourcesButton.setBounds(16, 96, W / 2 - 16, 42);
    destinationsButton.setBounds(W / 2, 96, W / 2 - 16, 42);
    clearButton.setBounds(16, H - 58, W - 32, 42);
    int y = 0;
    for (int i = 0; i < sections.size(); ++i)
    {
        auto* s = sections[i];
        const int h = s->sectionHeight();
        int extra = 0;
        auto* button = i < newDestinationButtons.size() ? newDestinationButtons[i] : nullptr;
        if (!byDestination && !s->collapsed)
        {
            // Makes room below the rows for the button, which starts 8 pixels above the height h,
            // is 42 high and so leaves 26 of the added 60 free.
            extra = 60;
            if (button != nullptr)
            {
                button->setBounds(16, y + h - 8, W - 32, 42);
                button->setVisible(true);
            }
        }
        else if (button != nullptr)
            button->setVisible(false);
        s->setBounds(0, y, W - b, h + extra);
        s->resized();
        y += h + extra;
    }
    if (y != content.getHeight())
        content.setSize(y > H - 80 ? W - b : W, y);
    // 228 is the 154 pixels above the viewport plus the 74 below it that hold the clear button. At
    // height 800 the viewport is at most 572 high and ends at 726, on the line that paint() draws
    // there.
    viewport.setBounds(0, 154, W, juce::jmin(H - 228, y));
}

void SectionPanelModSummary::componentMovedOrResized(juce::Component& c, bool wasMoved, bool)
{
    rowselection::followContent(*this, c, wasMoved, routePopup);
}
} // namespace brevina
