/*
 * Declares editor components that each keep a plain pointer back to the one BrevinaEditor they
 * serve. TopMenu holds PresetSelector by value, which in turn holds ActionMenu by value, so the
 * three are built and destroyed together. Clicks arrive through juce::Button::Listener, and
 * ActionMenu also listens for preset changes to refresh its items. The review steps share
 * ReviewPopupBase, whose virtual actions hide the step unless a subclass replaces them.
 */
#pragma once

// The product editor's own parts: top bar, preset bar and its action menu, CV top bar,
// introduction and review prompts.

#include "BrevinaButtonLookAndFeels.h"
#include "MenuLookAndFeels.h"
#include "Panels.h"
#include "PluginPresetManager.h"
#include "PresetSharing.h"
#include "ShareService.h"
#include "ToggleLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKJuceDisplays.h"

#include <functional>
#include <memory>

namespace brevina
{
class BrevinaEditor;

class ActionMenu : public juce::Component, public PresetChangeListener, public juce::Button::Listener
{
public:
    explicit ActionMenu(BrevinaEditor* editor);
    ~ActionMenu() override;

    void setVisible(bool shouldBeVisible) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    // The name is ignored: whichever preset became active, the items are refreshed as a whole.
    void activePresetChanged(const juce::String&) override { updateActionMenuItems(); }
    void buttonClicked(juce::Button*) override;
    void updateActionMenuItems();
    void stopListening();

    // Export: asks for a file (asynchronously), then writes. Tests replace the chooser.
    using ExportChooser = std::function<void(const juce::File& start, const juce::String& pattern,
                                             std::function<void(const juce::File&)> done)>;
    ExportChooser chooseExportFile;
    void exportState();
    void writeExport(const juce::File& chosen);
    // The last export folder, kept for the program's run only.
    static juce::File& lastExportFolder();

    // Declared ahead of items: members are destroyed in reverse order, so the buttons go while the
    // look still exists.
    ActionMenuLookAndFeel look;
    BrevinaEditor* editor;
    // A reference cannot be reseated, so the preset manager has to outlive the menu.
    PluginPresetManager& presets;
    juce::OwnedArray<ZKJuceButtonText> items;
    // "Import State...": the preset library's import (asynchronous chooser, one undoable load).
    ExportShareService shareService;
    PresetSharing sharing;
    // Held as a member because an asynchronous juce::FileChooser has to stay alive until its
    // callback has run.
    std::unique_ptr<juce::FileChooser> chooser;
    bool listening = false;
};

class PresetSelector : public juce::Component, public juce::Button::Listener
{
public:
    explicit PresetSelector(BrevinaEditor* editor);
    ~PresetSelector() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void update();
    void buttonClicked(juce::Button*) override;
    void placeMenu();

    BrevinaEditor* editor;
    PluginPresetManager* presets;
    ActionMenu actionMenu;
    ZKJuceButton menuButton;
    ZKJuceButton previousButton;
    ZKJuceButton nextButton;
    ZKJuceButtonToggle favouriteToggle;
    ZKJuceButtonText nameButton;
    BrevinaPresetNameButtonLookAndFeel nameLook;
    int nameRepaints = 0;
};

class TopMenu : public juce::Component, public juce::Button::Listener
{
public:
    explicit TopMenu(BrevinaEditor* editor);
    ~TopMenu() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void update();
    void buttonClicked(juce::Button*) override;

    PresetSelector presetBar;
    BrevinaEditor* editor;
    PluginPresetManager* presets;
    LayerButton synth1Tab, cntrl1Tab, synth2Tab, cntrl2Tab, outputTab;
    ZKJuceButtonNotification notificationsButton;
    ZKJuceButton undoButton, redoButton;
    ZKJuceButtonToggle cvToggle, settingsToggle, quickHelpToggle, mod1Toggle, mod2Toggle;
    juce::ImageComponent logo;
    ZKJuceButton saveButton, saveAsButton, libraryCloseButton;
    LayerButtonLookAndFeel tabLook;

    // The tabs are separate members, not an array, so code that walks them by number needs this
    // lookup.
    LayerButton* tab(int i);
};

// Inherits neither a timer nor a listener, so a caller has to drive refreshLeds for the lights to
// follow the inputs.
class TopCvPanel : public juce::Component
{
public:
    explicit TopCvPanel(BrevinaEditor* editor);
    ~TopCvPanel() override;
    void resized() override;
    // One refresh of the eight lights from the CV inputs.
    void refreshLeds();

    BrevinaEditor* editor;
    // Eight cells of 108 side by side from 655 end at 655 + 864 = 1519, within the 2048 of area; a
    // light of 73 leaves 35 of its cell free.
    float leftInset = 655.0f, cellWidth = 108.0f, ledWidth = 73.0f, ledHeight = 131.0f;
    juce::OwnedArray<ZKJuceLed> leds;
    juce::Rectangle<int> area { 0, 0, 2048, 131 };
};

class WelcomeComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit WelcomeComponent(BrevinaEditor* editor);
    ~WelcomeComponent() override;

    void update();
    void skip();
    void showAgain();
    void buttonClicked(juce::Button*) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Static, so the words of a page can be read by number without building the component.
    static const char* titleOf(int page);
    static const char* textOf(int page);

    BrevinaEditor* editor;
    TagButtonLookAndFeel look; // built before the buttons that use it
    ZKJuceButtonText leftButton, rightButton;
    juce::Image picture;
    juce::String title, text;
    juce::Rectangle<int> card, titleArea, textArea, pictureArea, dots, buttonRow;
    int page = 0;
};

class ReviewPopupBase : public juce::Component, public juce::Button::Listener
{
public:
    ReviewPopupBase(BrevinaEditor* editor, const juce::String& title, const juce::String& left, const juce::String& right,
                    bool firstStep);
    ~ReviewPopupBase() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void buttonClicked(juce::Button*) override;
    void showStep();
    void hideStep();
    // All four actions default to hiding the step, so a subclass overrides just those that do
    // more.
    virtual void leftAction() { hideStep(); }
    virtual void rightAction() { hideStep(); }
    virtual void returnAction() { hideStep(); }
    virtual void escapeAction() { hideStep(); }

    // Comes before the label and buttons, so it is built first and outlives them.
    SaveMenuLookAndFeel look;
    BrevinaEditor* editor;
    juce::Label titleLabel;
    juce::TextButton rightButton, leftButton;
    bool firstStep;
};

// Return forwards to rightAction and Escape to leftAction, so a change to either action reaches
// the keyboard as well.
class ZKReviewPopup : public ReviewPopupBase
{
public:
    explicit ZKReviewPopup(BrevinaEditor* editor);
    void leftAction() override;
    void rightAction() override;
    void returnAction() override { rightAction(); }
    void escapeAction() override { leftAction(); }
};

// Overrides no action: left, right, Return and Escape all keep the base behaviour and hide the
// step.
class ZKReviewPopup2 : public ReviewPopupBase
{
public:
    explicit ZKReviewPopup2(BrevinaEditor* editor);
};

// Replaces the right action alone; returnAction stays the base version, which hides the step and
// does not forward to rightAction.
class ZKReviewPopup3 : public ReviewPopupBase
{
public:
    explicit ZKReviewPopup3(BrevinaEditor* editor);
    void rightAction() override;
};
} // namespace brevina
