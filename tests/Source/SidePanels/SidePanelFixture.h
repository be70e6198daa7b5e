#pragma once

// The side panels on a real processor and editor, headless: modes entered as a user would,
// global mouse events delivered as the desktop delivers them (to the listening panel, with
// the component under the pointer as the event's component), ticks and clicks synthetic.

#include "../Editor/EditorFixture.h"

#include "ModRoutes.h"
#include "SidePanels.h"

#include <cstring>

namespace sidepaneltest
{
using brevina::BrevinaEditor;
using brevina::BrevinaProcessor;
using editortest::EditorTest;

// A mouse event on `c` at a point in c's coordinates, at its own time (so the panels'
// guard against hearing one event twice never merges two test events).
inline juce::MouseEvent eventOn(juce::Component& c, juce::Point<float> at,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    static juce::int64 clock = 1000;
    const juce::Time t(clock += 10);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, t, at, t, 1, false);
}

// A click that a global listener hears: press and release on `c` at `at`.
inline void globalClick(juce::MouseListener& listener, juce::Component& c, juce::Point<float> at)
{
    listener.mouseDown(eventOn(c, at));
    listener.mouseUp(eventOn(c, at));
}

// A click on a row's tick box: the box flips, then its click callback runs.
inline void tick(brevina::SectionOption& row)
{
    row.checkbox.setToggleState(!row.checkbox.getToggleState(), juce::dontSendNotification);
    if (row.checkbox.onClick)
        row.checkbox.onClick();
}

// The same for a CV list row, whose checkbox covers the row.
inline void tick(CVSectionOption& row)
{
    row.checkbox.setToggleState(!row.checkbox.getToggleState(), juce::dontSendNotification);
    if (row.checkbox.onClick)
        row.checkbox.onClick();
}

class SidePanelTest : public EditorTest
{
protected:
    // The editor as a host shows it (hit tests need a visible editor), with the commands
    // queued by its construction applied.
    BrevinaEditor& openShown()
    {
        open();
        editor->setVisible(true);
        renderBlock();
        return *editor;
    }
    // One 33 ms tick, then the paint that follows it (the selector lays out at its paint).
    void tickTimer()
    {
        editor->timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
        if (editor->modSelectPanel->isVisible())
            testsupport::paint(*editor->modSelectPanel);
    }
    // Keys from the instrument's tables, by section and name.
    int sourceKey(const std::string& section, const std::string& name)
    {
        for (int i = 0; i < mod().getSourceCount(); ++i)
            if (mod().getSources()[i].section == section && mod().getSources()[i].name == name)
                return mod().getSources()[i].portIndex;
        ADD_FAILURE() << "no source " << section << " " << name;
        return -1;
    }
    int destinationKey(const std::string& name)
    {
        for (int i = 0; i < mod().getDestinationCount(); ++i)
            if (mod().getDestinations()[i].name == name)
                return mod().getDestinations()[i].portIndex;
        ADD_FAILURE() << "no destination " << name;
        return -1;
    }
    zelk::ModCell& cell(int source, int destination)
    {
        auto* c = brevina::routes::cellFor(mod(), source, destination);
        EXPECT_NE(c, nullptr);
        static zelk::ModCell none;
        return c != nullptr ? *c : none;
    }
    std::vector<zelk::ModCommand> takeCommands()
    {
        std::vector<zelk::ModCommand> list;
        mod().takeQueuedCommands([&](const zelk::ModCommand& c) { list.push_back(c); });
        return list;
    }
    // Select mode with a destination, as a knob click sets it.
    void selectDestination(int key)
    {
        brevina::LayerPanel::selectDestination(mod(), key);
        editor->modSelectPanel->dirty = true;
        tickTimer();
    }
    brevina::SectionOption* rowOf(brevina::SectionPanel& panel, const juce::String& sectionTitle, const juce::String& text)
    {
        for (auto* s : panel.sections)
            if (s->title == sectionTitle || sectionTitle.isEmpty())
                for (auto* r : s->options)
                    if (r->label.getText() == text)
                        return r;
        return nullptr;
    }
    // A route stored and on, with the given direct amount, through the matrix's own commands.
    void addRoute(int source, int destination, int16_t direct, uint16_t flags = 0)
    {
        auto c = brevina::routes::command(zelk::ModCommandType::enableWithSettings, mod().findSourceRow(source),
                                          mod().findDestinationColumn(destination));
        c.record.directAmount = direct;
        c.record.flags = flags;
        ASSERT_TRUE(mod().postCommand(c));
        renderBlock();
    }
};
} // namespace sidepaneltest
