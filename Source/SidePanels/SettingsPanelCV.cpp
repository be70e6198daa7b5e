/*
 * Lets the user pick a source for each CV input and output: a jack button opens a list, and
 * ticking a row writes the choice to the CV link. The link holds the selection; ticks and button
 * texts are read from it whenever they are filled or refreshed. buttonClicked leads to placeList,
 * which calls updatePanel to refill the list; a ticked row leads to optionToggled and then
 * afterTick, which hides the list and refreshes the buttons. The two lists share mouse handling
 * and filling steps and differ in how a row maps to a source.
 */
#include "SettingsPanelCV.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"
#include "JuceUtils.h"
#include "ProcessorCvLink.h"
#include "Section.h"

namespace brevina
{
namespace
{
// The order is tied to the stored numbers: output source n is shown as entry n - 1, so 4 is "Synth
// 1 Env Filter". Moving an entry would relabel existing choices.
const char* const sourceNames[] = { "Synth 1 LFO 1",      "Synth 1 LFO 2",   "Synth 1 LFO 3",    "Synth 1 Env Filter",
                                    "Synth 1 Env Amp",    "Synth 1 Env Mod", "Synth 1 Random 1", "Synth 1 Random 2",
                                    "Synth 2 LFO 1",      "Synth 2 LFO 2",   "Synth 2 LFO 3",    "Synth 2 Env Filter",
                                    "Synth 2 Env Amp",    "Synth 2 Env Mod", "Synth 2 Random 1", "Synth 2 Random 2" };

// The names may hold UTF-8, which juce::String's plain char constructor does not decode.
juce::String fromUtf8(const std::string& s) { return juce::String::fromUTF8(s.c_str(), static_cast<int>(s.size())); }
} // namespace

cv::ZKCVProcessor* cvProcessorOf(BrevinaProcessor* processor)
{
    if (processor == nullptr)
        return nullptr;
    // A pointer cast, so a link of another kind gives null instead of an exception; callers treat
    // null as no CV available.
    auto* link = dynamic_cast<cv::ProcessorCvLink*>(&processor->cvLink());
    return link != nullptr ? &link->processor() : nullptr;
}

// ---------------------------------------------------------------- sections

SectionCVChannel::SectionCVChannel(juce::Component* o, cv::ZKCVProcessor* p, const juce::String& t, int ch, juce::int64 id)
    : CVSection(o), cvProcessor(p), channel(ch), uuid(id)
{
    title = t;
    if (title.isNotEmpty())
    {
        titleLabel.setText(title, juce::dontSendNotification);
        titleLabel.setEnabled(true);
        addAndMakeVisible(titleLabel);
    }
}

SectionCVIn::SectionCVIn(juce::Component* o, cv::ZKCVProcessor* p, const juce::String& t, const juce::StringArray& rows, int ch,
                         juce::int64 id)
    : SectionCVChannel(o, p, t, ch, id)
{
    // With no processor the values stay 0 and 0, which match row 0 of the section with id 0, so
    // "None" is ticked.
    juce::int64 source = 0;
    int output = 0;
    if (cvProcessor != nullptr)
    {
        auto& in = cvProcessor->link().input(channel);
        source = in.sourceId.load();
        output = in.outputIndex.load();
    }
    for (int o = 0; o < rows.size(); ++o)
    {
        auto* row = options.add(new CVSectionOption(juce::String(uuid), 0));
        row->checkbox.setButtonText(rows[o]);
        // A row is ticked when both the section's id and the row's position match, so rows has to
        // keep the order of the instance's outputs.
        row->checkbox.setToggleState(uuid == source && o == output, juce::dontSendNotification);
        addAndMakeVisible(row);
    }
}

SectionCVOut::SectionCVOut(juce::Component* o, cv::ZKCVProcessor* p, const juce::String& t, const juce::StringArray& rows, int ch,
                           juce::int64 id)
    : SectionCVChannel(o, p, t, ch, id)
{
    // What the jack reads: an output that is off ticks "None".
    int shown = 0;
    if (cvProcessor != nullptr)
    {
        auto& out = cvProcessor->link().output(channel);
        const int source = out.source.load();
        shown = out.enabled.load() && source > 0 ? juce::jmin(16, source) : 0;
    }
    for (int j = 0; j < rows.size(); ++j)
    {
        auto* row = options.add(new CVSectionOption({}, 0));
        row->checkbox.setButtonText(rows[j]);
        // Here uuid is a source number, not an instance id: with shown at 5, the section made with
        // id 5 ticks its single row.
        row->checkbox.setToggleState(uuid == shown - j, juce::dontSendNotification);
        addAndMakeVisible(row);
    }
}

// ---------------------------------------------------------------- lists

SectionPanelCVList::SectionPanelCVList(BrevinaEditor* e) : CVSectionPanel(nullptr), owner(e)
{
    backgroundColour = ZKLookAndFeel::COMBOBOX_BACKGROUND;
}

void SectionPanelCVList::clearSections()
{
    // deleteAllChildren deletes whatever is still parented to content, so sections is emptied
    // first and is not left with pointers to deleted components.
    sections.clear();
    content.deleteAllChildren();
    // With an editor the processor is looked up again at each refill; without one the pointer
    // assigned from outside is kept.
    cvProcessor = owner != nullptr ? cvProcessorOf(&owner->processor) : cvProcessor;
}

CVSection* SectionPanelCVList::sectionOf(CVSectionOption* row, int& index) const
{
    for (auto* section : sections)
        if ((index = section->options.indexOf(row)) >= 0)
            return section;
    return nullptr;
}

void SectionPanelCVList::finishFilling()
{
    for (auto* section : sections)
    {
        // The toggle callbacks capture plain row pointers, which hold until clearSections removes
        // the rows, so a refill must end here to connect the new ones.
        for (auto* row : section->options)
            row->setToggleFunc([this, row] { optionToggled(row); });
        section->setVisible(true);
        content.addAndMakeVisible(section);
    }
    resized();
}

void SectionPanelCVList::enableRows(bool on)
{
    for (auto* section : sections)
        for (auto* row : section->options)
            row->checkbox.setEnabled(on);
}

void SectionPanelCVList::afterTick()
{
    // The list is hidden before update runs, because clearMarks removes a jack's outline only when
    // it finds the list invisible.
    setVisible(false);
    if (cvProcessor != nullptr)
        cvProcessor->updateWires();
    if (owner != nullptr && owner->cvPanel != nullptr)
        owner->cvPanel->update();
}

void SectionPanelCVList::mouseDown(const juce::MouseEvent& e)
{
    if (!isEventInOwnEditor(e, this))
        return;
    if (closeOnOutsideClick && isVisible())
    {
        // The press may come from another component, so it is converted to this panel's
        // coordinates. Anything except the viewport and what it contains counts as outside; the
        // closing itself waits for mouseUp.
        const auto p = e.getEventRelativeTo(this).getPosition();
        auto* hit = getLocalBounds().contains(p) ? getComponentAt(p) : nullptr;
        if (hit == nullptr || !(hit == &viewport || viewport.isParentOf(hit)))
            pendingClose = true;
    }
    dragged = false;
    enableRows(true);
}

void SectionPanelCVList::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEventInOwnEditor(e, this))
        return;
    dragged = true;
    // Disabled checkboxes cannot be ticked by the release that ends a drag; mouseUp enables them
    // again.
    enableRows(false);
}

void SectionPanelCVList::mouseUp(const juce::MouseEvent& e)
{
    if (!isEventInOwnEditor(e, this))
        return;
    if (!dragged)
    {
        // Hits are gathered before the choice is made, because optionToggled can hide the list;
        // isVisible then stops a second row from being applied.
        std::vector<CVSectionOption*> hit;
        for (auto* section : sections)
            for (auto* row : section->options)
                if (reallyHits(*row, e.getEventRelativeTo(row).getPosition()))
                    hit.push_back(row);
        for (auto* row : hit)
            if (isVisible())
                optionToggled(row);
    }
    if (closeOnOutsideClick && pendingClose)
    {
        pendingClose = false;
        setVisible(false);
    }
    enableRows(true);
    dragged = false;
}

void SectionPanelCVIn::updatePanel(int n)
{
    channel = n;
    clearSections();
    sections.add(new SectionCVIn(this, cvProcessor, {}, juce::StringArray("None"), n, 0));
    if (cvProcessor != nullptr)
        for (const cv::LiveInstance& li : cvProcessor->link().liveInstances())
        {
            juce::StringArray rows;
            for (const auto& name : li.outputs)
                rows.add(fromUtf8(name));
            const juce::String title = juce::String(cv::pluginTypeName(li.type)) + " (" + JuceUtils::abbreviateUuid(li.uniqueId) + ")";
            sections.add(new SectionCVIn(this, cvProcessor, title, rows, n, li.uniqueId));
        }
    finishFilling();
}

void SectionPanelCVIn::optionToggled(CVSectionOption* row)
{
    if (dragged || cvProcessor == nullptr)
        return;
    int index = -1;
    if (auto* section = sectionOf(row, index))
    {
        const juce::int64 id = section->getUUID();
        // The section with the left side chain id offers both channels: row 0 selects left, a
        // later row selects right, and the output index is 0 in either case. For other sections
        // the id and row are passed on unchanged.
        if (id == cv::CV_SOURCE_SIDECHAIN_LEFT)
            cvProcessor->setSelectedCVInput(channel, index == 0 ? cv::CV_SOURCE_SIDECHAIN_LEFT : cv::CV_SOURCE_SIDECHAIN_RIGHT, 0);
        else
            cvProcessor->setSelectedCVInput(channel, id, index);
    }
    afterTick();
}

void SectionPanelCVOut::updatePanel(int n)
{
    channel = n;
    clearSections();
    sections.add(new SectionCVOut(this, cvProcessor, {}, juce::StringArray("None"), n, 0));
    // Each source gets a section of its own with one row, and the section's id is the source
    // number that optionToggled reads back.
    for (int k = 1; k <= 16; ++k)
        sections.add(new SectionCVOut(this, cvProcessor, {}, juce::StringArray(SettingsPanelCV::sourceName(k)), n, k));
    finishFilling();
}

void SectionPanelCVOut::optionToggled(CVSectionOption* row)
{
    if (dragged || cvProcessor == nullptr)
        return;
    int index = -1;
    if (auto* section = sectionOf(row, index))
    {
        // index is 0 for these one-row sections, so v is the id: "Synth 1 Env Filter" stores 4 and
        // enables the output, "None" stores 0 and turns it off.
        const int v = static_cast<int>(section->getUUID()) + index;
        auto& out = cvProcessor->link().output(channel);
        out.source.exchange(v);
        out.enabled.exchange(v > 0);
    }
    afterTick();
}

// ---------------------------------------------------------------- panel

const char* SettingsPanelCV::sourceName(int source)
{
    return source >= 1 && source <= 16 ? sourceNames[source - 1] : "None";
}

SettingsPanelCV::SettingsPanelCV(BrevinaProcessor* p, BrevinaEditor* e)
    : processor(p), editor(e), inputList(e), outputList(e), jackLook(BrevinaImages::chevron())
{
    for (SectionPanelCVList* list : { static_cast<SectionPanelCVList*>(&inputList), static_cast<SectionPanelCVList*>(&outputList) })
    {
        // clearSections replaces this pointer when there is an editor, so it matters when the
        // panel is built without one.
        list->cvProcessor = cvProcessorOf(processor);
        list->updatePanel(0);
    }
    setLookAndFeel(&panelLook);
    for (int i = 0; i < numInputs + numOutputs; ++i)
    {
        const bool in = i < numInputs;
        auto* jack = new ZKJuceButtonText("None", this, &jackLook);
        jack->setComponentID((in ? "cvIn" : "cvOut") + juce::String(in ? i : i - numInputs));
        addAndMakeVisible(jack);
        (in ? inputButtons : outputButtons).add(jack);
    }
    for (auto* list : { static_cast<juce::Component*>(&inputList), static_cast<juce::Component*>(&outputList) })
    {
        addChildComponent(list);
        list->toFront(false);
    }
    clearButton.setLookAndFeel(&clearLook);
    addAndMakeVisible(clearButton);
    refreshCVPanels();
}

SettingsPanelCV::~SettingsPanelCV()
{
    inputList.setVisible(false);
    outputList.setVisible(false);
    // The buttons borrow jackLook and clearLook from this object, so each lets go of its look
    // before those members are destroyed.
    for (auto* b : inputButtons)
        b->setLookAndFeel(nullptr);
    for (auto* b : outputButtons)
        b->setLookAndFeel(nullptr);
    clearButton.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

juce::String SettingsPanelCV::inputText(cv::ZKCVProcessor* cvp, int k)
{
    if (cvp == nullptr || k < 0 || k >= cv::inputCount)
        return "None";
    auto& in = cvp->link().input(k);
    const juce::int64 s = in.sourceId.load();
    const int o = in.outputIndex.load();
    // The named ids are tested ahead of s <= 0, which would otherwise turn any of them that is not
    // positive into "None".
    if (s == cv::CV_SOURCE_DC)
        return "DC";
    if (s == cv::CV_SOURCE_SIDECHAIN_RIGHT)
        return "Side Chain Right";
    if (s == cv::CV_SOURCE_SIDECHAIN_LEFT)
        return "Side Chain Left";
    if (s <= 0)
        return "None";
    // The link's validated copy of the peer's slot, never its bytes in shared memory.
    for (const cv::LiveInstance& li : cvp->link().liveInstances())
    {
        if (li.uniqueId != s)
            continue;
        const bool inRange = o >= 0 && static_cast<size_t>(o) < li.outputs.size();
        // Type 9 shows the output name alone; other types put their type name in front. An output
        // index beyond the instance's list leaves the name empty.
        if (li.type == 9)
            return inRange ? fromUtf8(li.outputs[static_cast<size_t>(o)]) : juce::String();
        return juce::String(cv::pluginTypeName(li.type)) + " " + (inRange ? fromUtf8(li.outputs[static_cast<size_t>(o)]) : juce::String());
    }
    // The chosen instance is not among the live ones. The button reads "None" while the selection
    // stays stored, so the name returns once the instance is listed again.
    return "None";
}

juce::String SettingsPanelCV::outputText(cv::ZKCVProcessor* cvp, int l)
{
    if (cvp == nullptr || l < 0 || l >= cv::outputCount)
        return "None";
    auto& out = cvp->link().output(l);
    const int source = out.source.load();
    // Clamped like the tick in SectionCVOut, so button and list agree: a stored 20 shows as 16,
    // "Synth 2 Random 2".
    return source > 0 && out.enabled.load() ? juce::String(sourceName(juce::jmin(16, source))) : juce::String("None");
}

void SettingsPanelCV::refreshCVPanels()
{
    auto* cvp = cvProcessorOf(processor);
    auto set = [](ZKJuceButtonText& b, const juce::String& text) {
        if (b.getButtonText() != text)
        {
            b.setButtonText(text);
            b.repaint();
        }
    };
    for (int k = 0; k < inputButtons.size(); ++k)
        set(*inputButtons[k], inputText(cvp, k));
    for (int l = 0; l < outputButtons.size(); ++l)
        set(*outputButtons[l], outputText(cvp, l));
}

// A jack keeps its outline for as long as the list of its kind is open.
void SettingsPanelCV::clearMarks()
{
    if (!inputList.isVisible())
        for (auto* b : inputButtons)
            b->setHasFocusOutline(false);
    if (!outputList.isVisible())
        for (auto* b : outputButtons)
            b->setHasFocusOutline(false);
}

void SettingsPanelCV::update()
{
    if (isVisible())
        refreshCVPanels();
    clearMarks();
}

void SettingsPanelCV::paint(juce::Graphics& g)
{
    const int W = getWidth();
    g.setColour(ZKLookAndFeel::MENU_BACKGROUND);
    g.fillRect(g.getClipBounds());
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.drawLine(0.0f, 0.0f, 0.0f, static_cast<float>(getY() + getHeight()), 3.0f);
    auto text = [&](const juce::String& t, const char* style, float height, juce::Colour c, juce::Rectangle<int> r) {
        g.setColour(c);
        g.setFont(ZKLookAndFeel::getNimbusSansFont(style, height));
        ZKLookAndFeel::drawWholeText(g, t, r, juce::Justification::centredLeft);
    };
    // Headings run to the panel's right margin; row names to just before their buttons.
    const int headingWidth = W - 60, rowWidth = 108;
    auto* cvp = cvProcessorOf(processor);
    const juce::String tag = cvp != nullptr ? juce::String(cvp->link().sharedMemory().abbreviatedId()) : juce::String();
    text("No. " + tag, "Book", 28.0f, ZKLookAndFeel::INACTIVE_FONT_COLOR, { 30, 21, 300, 42 });
    text("Control Voltage In", "Bold", 37.1f, ZKLookAndFeel::BASE_FONT_COLOR, { 30, 71, headingWidth, 42 });
    // Names sit 2 below the tops of their buttons: "CV In 2" is at 133 + 42 = 175 and its button
    // at 131 + 42 = 173. Change these offsets together with those in resized.
    for (int n = 1; n <= numInputs; ++n)
        text("CV In " + juce::String(n), "Book", 28.0f, ZKLookAndFeel::BASE_FONT_COLOR, { 30, 133 + 42 * (n - 1), rowWidth, 32 });
    text("Control Voltage Out", "Bold", 37.1f, ZKLookAndFeel::BASE_FONT_COLOR, { 30, 157 + 42 * numInputs, headingWidth, 42 });
    for (int n = 1; n <= numOutputs; ++n)
        text("CV Out " + juce::String(n), "Book", 28.0f, ZKLookAndFeel::BASE_FONT_COLOR,
             { 30, 219 + 42 * numInputs + 42 * (n - 1), rowWidth, 32 });
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.fillRect(0, 0, W, 3);
    const float c = static_cast<float>(clearButton.getY() - 16);
    g.drawLine(0.0f, c, static_cast<float>(W), c, 3.0f);
}

void SettingsPanelCV::resized()
{
    const int W = getWidth(), H = getHeight();
    for (int i = 0; i < inputButtons.size(); ++i)
        inputButtons[i]->setBounds(140, 131 + 42 * i, 238, 32);
    for (int j = 0; j < outputButtons.size(); ++j)
        outputButtons[j]->setBounds(140, 217 + 42 * inputButtons.size() + 42 * j, 238, 32);
    clearButton.setBounds(16, H - 58, W - 32, 42);
    inputList.toFront(false);
    outputList.toFront(false);
}

void SettingsPanelCV::placeList(SectionPanelCVList& list, ZKJuceButtonText& jack, int index, bool input)
{
    const auto r = jack.getBounds();
    if (input)
        list.setBounds(r.getX(), r.getBottom() + 6, r.getWidth(), 312);
    else
    {
        // The list's bottom edge stays at or above 827 + 318 = 1145. With b = 700 it starts at 706
        // and is 312 high; with b = 900 it starts at 906 and shrinks to 239; from b = 1139 on the
        // height is 0.
        const int b = r.getBottom(), m = juce::jmin(b, 827);
        list.setBounds(r.getX(), juce::jmin(m + 318, b + 6), r.getWidth(), juce::jmax(0, m + 318 - (b + 6)));
    }
    // A second click on the same jack closes the list; a click on another jack moves and refills
    // it.
    if (list.isVisible() && list.channel == index)
        list.setVisible(false);
    else
    {
        list.updatePanel(index);
        list.setVisible(true);
    }
    // The press on the jack lies outside an open list and can set pendingClose, which would close
    // the list again on release.
    list.pendingClose = false;
    list.toFront(false);
}

void SettingsPanelCV::buttonClicked(juce::Button* b)
{
    auto* cvp = cvProcessorOf(processor);
    if (b == &clearButton)
    {
        if (cvp != nullptr)
        {
            for (int i = 0; i < inputButtons.size(); ++i)
                cvp->setSelectedCVInput(i, 0, 0);
            for (int j = 0; j < outputButtons.size(); ++j)
            {
                cvp->link().output(j).source.exchange(0);
                cvp->link().output(j).enabled.exchange(false);
            }
            cvp->updateWires();
        }
        if (isVisible())
            refreshCVPanels();
        clearMarks();
        return;
    }
    // indexOf compares pointers, so a button in neither array gives -1 twice and is ignored.
    const int in = inputButtons.indexOf(static_cast<ZKJuceButtonText*>(b));
    const int out = outputButtons.indexOf(static_cast<ZKJuceButtonText*>(b));
    if (in < 0 && out < 0)
        return;
    for (auto* jack : inputButtons)
        jack->setHasFocusOutline(jack == b);
    for (auto* jack : outputButtons)
        jack->setHasFocusOutline(jack == b);
    if (in >= 0)
        placeList(inputList, *inputButtons[in], in, true);
    else
        placeList(outputList, *outputButtons[out], out, false);
    repaint();
}
} // namespace brevina
