#pragma once

// The CV routing panel: eight input jacks fed by CV outputs of running instances, eight
// output jacks sending one of the instrument's sixteen sources, each opening its drop-down
// list; the jack texts are derived from the CV link's records at every refresh.

#include "ToggleLookAndFeels.h"
#include "ZKCVMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
namespace cv
{
class ZKCVProcessor;
}
class BrevinaEditor;
class BrevinaProcessor;

// The CV link's processor behind a plug-in processor; null when it has none.
cv::ZKCVProcessor* cvProcessorOf(BrevinaProcessor* processor);

// A section of one jack's list: its title, the jack's channel and the id its rows stand for.
class SectionCVChannel : public CVSection
{
public:
    SectionCVChannel(juce::Component* owner, cv::ZKCVProcessor* cvProcessor, const juce::String& title, int channel,
                     juce::int64 uuid);
    juce::int64 getUUID() override { return uuid; }

    cv::ZKCVProcessor* cvProcessor;
    int channel;
    juce::int64 uuid;
};

class SectionCVIn : public SectionCVChannel
{
public:
    SectionCVIn(juce::Component* owner, cv::ZKCVProcessor* cvProcessor, const juce::String& title, const juce::StringArray& options,
                int channel, juce::int64 uuid);
};

class SectionCVOut : public SectionCVChannel
{
public:
    SectionCVOut(juce::Component* owner, cv::ZKCVProcessor* cvProcessor, const juce::String& title, const juce::StringArray& options,
                 int channel, juce::int64 uuid);
};

// What both lists share: the filling's bookkeeping and the mouse rules.
class SectionPanelCVList : public CVSectionPanel
{
public:
    explicit SectionPanelCVList(BrevinaEditor* editor);
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    virtual void updatePanel(int channel) = 0;
    virtual void optionToggled(CVSectionOption* row) = 0;

    BrevinaEditor* owner;
    cv::ZKCVProcessor* cvProcessor = nullptr;
    int channel = 0;
    bool dragged = false;

protected:
    void clearSections();
    // The section that holds a row, and the row's index in it; null when none holds it.
    CVSection* sectionOf(CVSectionOption* row, int& index) const;
    void finishFilling();
    void afterTick();
    void enableRows(bool on);
};

class SectionPanelCVIn : public SectionPanelCVList
{
public:
    explicit SectionPanelCVIn(BrevinaEditor* editor) : SectionPanelCVList(editor) {}
    void updatePanel(int channel) override;
    void optionToggled(CVSectionOption* row) override;
};

class SectionPanelCVOut : public SectionPanelCVList
{
public:
    explicit SectionPanelCVOut(BrevinaEditor* editor) : SectionPanelCVList(editor) {}
    void updatePanel(int channel) override;
    void optionToggled(CVSectionOption* row) override;
};

class SettingsPanelCV : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanelCV(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelCV() override;

    void paint(juce::Graphics&) override;
    void focusLost(juce::Component::FocusChangeType) override { clearMarks(); }
    void focusOfChildComponentChanged(juce::Component::FocusChangeType) override { clearMarks(); }
    void resized() override;
    void buttonClicked(juce::Button*) override;

    void refreshCVPanels();
    void update();

    // The texts of one input or output record (exposed for the tests' tables).
    static juce::String inputText(cv::ZKCVProcessor* cvProcessor, int input);
    static juce::String outputText(cv::ZKCVProcessor* cvProcessor, int output);
    static const char* sourceName(int source);

    int numInputs = 8;
    int numOutputs = 8;
    BrevinaProcessor* processor;
    BrevinaEditor* editor;
    juce::OwnedArray<ZKJuceButtonText> inputButtons;
    juce::OwnedArray<ZKJuceButtonText> outputButtons;
    SectionPanelCVIn inputList;
    SectionPanelCVOut outputList;
    SettingsLookAndFeel panelLook;
    CVButtonLookAndFeel jackLook;
    SettingsLookAndFeel clearLook;
    ZKJuceButtonText clearButton { "Clear CV Routing", this, nullptr };

private:
    void clearMarks();
    void placeList(SectionPanelCVList& list, ZKJuceButtonText& jack, int index, bool input);
};
} // namespace brevina
