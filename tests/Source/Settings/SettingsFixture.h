#pragma once

// The settings overlay on a real processor and its editor, made the way a host makes it (so
// that the processor knows its active editor), in the temporary home of the GUI test main.

#include "../Editor/EditorFixture.h"

#include <memory>

namespace settingstest
{
using brevina::BrevinaEditor;
using brevina::BrevinaProcessor;
using brevina::SettingsPanel;
using editortest::RecordingLauncher;

class SettingsTest : public editortest::EditorTest
{
protected:
    void SetUp() override
    {
        // Every test starts from an empty preferences file (the home is the process's).
        preferencesFile().deleteFile();
        processor = std::make_unique<BrevinaProcessor>();
        processor->preferencesFile().setPrefValue("welcomeShown", "1");
        brevina::Launcher::setForTesting(&launcher);
    }
    void TearDown() override
    {
        close();
        EditorTest::TearDown();
    }
    BrevinaEditor& open()
    {
        editor.reset(dynamic_cast<BrevinaEditor*>(processor->createEditorIfNeeded()));
        editor->stopTimer(BrevinaEditor::UI_REFRESH_TIMER);
        editor->stopTimer(BrevinaEditor::SETTINGS_REFRESH_TIMER);
        return *editor;
    }
    void close()
    {
        editor.reset();
        testsupport::pumpMessages();
    }
    static juce::File preferencesFile()
    {
        static const juce::File file = [] {
            BrevinaProcessor first;
            return first.preferencesFile().getFile();
        }();
        return file;
    }
    SettingsPanel& overlay() { return *editor->settingsPanel; }
    // Opens the overlay (when closed) and clicks tab n.
    SettingsPanel& showTab(int n)
    {
        if (!overlay().isVisible())
            editor->toggleSettingsPanel();
        click(*overlay().tab(n));
        return overlay();
    }
    static void click(juce::Component& c) { testsupport::Mouse(c).click(c.getLocalBounds().getCentre().toFloat()); }
    brevina::UserPreferences& prefs() { return processor->preferencesFile(); }
    juce::String pref(const char* key) { return prefs().getValue(key, "<none>"); }
    // Every stored key with its value, to see that nothing was written.
    juce::StringPairArray storedPreferences()
    {
        juce::StringPairArray all;
        for (const auto& key : prefs().getAllKeys())
            all.set(key, prefs().getValue(key));
        return all;
    }
};
} // namespace settingstest
