#pragma once

// The product editor: composition, layout on the 2048 x 1209 design canvas, switching, keys,
// command messages and timers.

#include "EditorParts.h"
#include "Panels.h"
#include "PresetPanel.h"
#include "SettingsPanel.h"
#include "SidePanels.h"
#include "SynthBaseEditor.h"
#include "ZKJuceSelection.h"
#include "ZKResizableUI.h"

#include <array>
#include <functional>

namespace brevina
{
class BrevinaProcessor;

class BrevinaEditor : public SynthBaseEditor,
                      public juce::MultiTimer,
                      public ZKResizableUI,
                      public juce::KeyListener,
                      public ZKQuickHelpListener
{
public:
    enum Commands
    {
        ENTER_MIDI_LEARN = 1045,
        LEAVE_MIDI_LEARN = 1046,
        EXPORT_MIDI_MAP = 1047,
        IMPORT_MIDI_MAP = 1048,
        ALL_NOTES_OFF = 1049
    };
    enum Timers
    {
        UI_REFRESH_TIMER = 0,
        SETTINGS_REFRESH_TIMER = 4,
        FOCUS_TIMER = 6
    };
    enum Panels
    {
        SYNTH1_PANEL = 0,
        CONTROLLERS1_PANEL = 1,
        SYNTH2_PANEL = 2,
        CONTROLLERS2_PANEL = 3,
        OUTPUT_PANEL = 4,
        TOGGLE_NO_PANEL = 6,
        SCALE_PANEL = 7
    };
    enum ModModes
    {
        MOD_MODE_OFF = 0,
        MOD_MODE_SELECT = 1,
        MOD_MODE_SUMMARY = 2
    };

    explicit BrevinaEditor(BrevinaProcessor& processor);
    ~BrevinaEditor() override;

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress& key) override { return keyPressed(key, nullptr); }
    void resized() override;
    void handleCommandMessage(int id) override;
    void activePresetChanged(const juce::String&) override;
    void activePresetModified(const juce::String&) override;
    void checkReview() override {}
    bool keyStateChanged(bool isKeyDown, juce::Component*) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void focusLost(FocusChangeType) override;
    void focusOfChildComponentChanged(FocusChangeType) override;
    void topicChanged(int topic) override;
    void timerCallback(int id) override;

    void initializeSynthUI();
    void updateKnobResetValues();

    void switchToPanel(int id);
    void toggleCvPanel();
    void toggleSettingsPanel();
    void toggleLibraryPanel();
    void toggleNotificationsPanel();
    void toggleQuickHelpPanel();
    void setModMode(int mode, int sourceKey);
    void leaveModMode();

    // The size as stored in the state tree, checked: clamped to the limits and the aspect.
    static juce::Point<int> checkedSize(const juce::var& width, const juce::var& height);
    // One 33 ms refresh of the undo and redo buttons.
    void refreshUndoRedo();
    void saveShortcut();
    void allNotesOff();

    // The computer keys as a note keyboard, from note 60 at a fixed velocity; key i plays
    // touch slot i. Text fields take their keys first, so typing plays nothing.
    static constexpr std::array<char, 18> noteKeys { 'A', 'W', 'S', 'E', 'D', 'F', 'T', 'G', 'Y',
                                                     'H', 'U', 'J', 'K', 'O', 'L', 'P', ';', '\'' };
    static constexpr int noteKeysBase = 60, noteKeysVelocity = 95;
    std::array<bool, noteKeys.size()> noteKeyDown {};
    // Whether a key code is held now (the framework's key state; tests stand in for it).
    std::function<bool(int)> isKeyDown = [](int code) { return juce::KeyPress::isKeyCurrentlyDown(code); };
    // Ends every computer-key note (focus lost, page switched, editor closed).
    void releaseNoteKeys();
    // Commands 1047 and 1048: the processor's map dialogs (tests hold the completions).
    std::function<void()> exportMidiMap, importMidiMap;

    BrevinaProcessor& processor;
    // The size limits with the aspect height rounded half up, so 1024 wide is 605 high
    // (the framework's own rounding gives 604).
    struct AspectConstrainer : juce::ComponentBoundsConstrainer
    {
        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                         bool top, bool left, bool bottom, bool right) override;
    };
    AspectConstrainer sizeConstrainer;
    juce::Component canvas;
    // What the overlay calls back: command 1046 and the CC dialog of the base.
    std::unique_ptr<MidiLearnOverlayOwner> overlayOwner;
    std::unique_ptr<ZKJuceMidiLearnOverlay> midiLearnOverlay;
    // The Standalone's audio and MIDI devices for the settings lists; null inside a host.
    std::unique_ptr<ZKDeviceSource> deviceSource;
    std::unique_ptr<SectionDetailsMod> modDetails;
    std::unique_ptr<SectionPanelModSelect> modSelectPanel;
    std::unique_ptr<SectionPanelModSummary> modSummaryPanel;
    std::unique_ptr<SectionPanelNotifications> notificationsPanel;
    std::unique_ptr<SectionPanelQuickHelp> quickHelpPanel;
    std::unique_ptr<SettingsPanel> settingsPanel;
    std::unique_ptr<SettingsPanelCV> cvPanel;
    std::unique_ptr<TopCvPanel> topCvPanel;
    std::unique_ptr<SynthPanel> synth1Panel;
    std::unique_ptr<ControllersPanel> controllers1Panel;
    std::unique_ptr<SynthPanel> synth2Panel;
    std::unique_ptr<ControllersPanel> controllers2Panel;
    std::unique_ptr<KeyboardPanel> keyboardPanel;
    std::unique_ptr<OutputPanel> outputPanel;
    std::unique_ptr<PresetPanel> presetPanel;
    std::unique_ptr<ScalePanel> scalePanel;
    std::unique_ptr<WelcomeComponent> welcome;
    std::unique_ptr<ZKReviewPopup> reviewPopup1;
    std::unique_ptr<ZKReviewPopup2> reviewPopup2;
    std::unique_ptr<ZKReviewPopup3> reviewPopup3;
    int libraryShown = 0;
    int modMode = MOD_MODE_OFF;
    float pageScale = 1.0f;
    // One remembered page: the page "no page" and the scale page come back to.
    int currentPanel = SYNTH1_PANEL;
    int previousPanel = SYNTH1_PANEL;
    zelk::ZKModProcessor* modProcessor = nullptr;
    bool knobResetFollowsPreset = false;
    std::unique_ptr<TopMenu> topMenu;
    juce::Component pageContainer;
    int layoutCount = 0;

    // The fixed stack above the canvas, bottom to top, after the first layout.
    std::vector<juce::Component*> overlayStack();

private:
    LayerPanel* pageFor(int id);
    bool noteKeyPressed(const juce::KeyPress& key);
    void releaseNoteKey(size_t index);
    // The settings pages' calls into the alert, the quick help and the library.
    void connectSettingsHooks();
    template <typename Alert>
    static void showFactoryShareAlertOn(Alert& alert)
    {
        if constexpr (requires { alert.showFactoryShareAlert(); })
            alert.showFactoryShareAlert();
        else
        {
            alert.title = "Sharing filtered presets can\nonly include user presets";
            alert.show(juce::String("Please revise your preset filter options"));
        }
    }
    template <typename Library>
    static void packPresetsOn(Library& library, const juce::Array<Preset>& presets)
    {
        if constexpr (requires { library.packPresets(presets); })
            library.packPresets(presets);
    }
};
} // namespace brevina
