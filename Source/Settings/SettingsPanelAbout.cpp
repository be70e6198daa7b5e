/*
 * Shows the version text and a contact button that opens the editor's support address through the
 * launcher. The version string is put together from compile-time pieces, so it describes the build
 * and not the machine it runs on.
 */
#include "SettingsPanelAbout.h"

#include "BrevinaEditor.h"
#include "Launcher.h"

namespace brevina
{
SettingsPanelAbout::SettingsPanelAbout(BrevinaProcessor* p, BrevinaEditor* e) : processor(p), editor(e)
{
    setLookAndFeel(&look);
    settings::styleTitle(title, "aboutTitle", "About");
    settings::styleText(versionLabel, "versionLabel", "Version:");
    // Replaces the text that styleText has just set, while keeping the name and font it gave the
    // label.
    versionLabel.setText(versionText(), juce::dontSendNotification);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &versionLabel, &contactButton })
        addAndMakeVisible(c);
}

// The look is a member and is destroyed before the Component base, so the component has to let go
// of it first.
SettingsPanelAbout::~SettingsPanelAbout() { setLookAndFeel(nullptr); }

juce::String SettingsPanelAbout::versionText()
{
#if defined(__x86_64__) || defined(_M_X64)
    constexpr const char* architecture = " x64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    constexpr const char* architecture = " arm64";
#else
    // On other architectures the text ends after the version, with no suffix.
    constexpr const char* architecture = "";
#endif
    return juce::String("Version: ") + BREVINA_VERSION_TEXT + architecture;
}

void SettingsPanelAbout::resized()
{
    // The positions are fixed: rows of 42 with a gap of 10, whatever size the page has.
    title.setBounds(26, 28, 345, 42);
    versionLabel.setBounds(26, 80, 345, 42);
    contactButton.setBounds(26, 132, 345, 42);
}

void SettingsPanelAbout::buttonClicked(juce::Button* b)
{
    // Without an editor there is nowhere to get the address from, so the click does nothing.
    if (b == &contactButton && editor != nullptr)
        Launcher::get().openAddress(editor->getSupportURL());
}
} // namespace brevina
