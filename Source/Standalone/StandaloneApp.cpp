// The Standalone program: JUCE's plug-in window and holder, in a window of our own that keeps
// the processor running without an audio device, says so, stays on the screen and draws its
// frame, Options button and audio settings in the wrapper's own look.

#include "DeviceFallback.h"
#include "ScreenFitConstrainer.h"
#include "StandaloneLook.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace brevina
{
namespace
{
class BrevinaStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    BrevinaStandaloneWindow(const juce::String& title, juce::PropertySet* settings, StandaloneLook& lookToUse)
        : juce::StandaloneFilterWindow(title, lookToUse.findColour(juce::ResizableWindow::backgroundColourId), settings, false),
          look(lookToUse)
    {
        setLookAndFeel(&look);
        notice.onSettings = [this] { showAudioSettings(); };
        addChildComponent(notice);

        screenFit.setInner(getConstrainer());
        setConstrainer(&screenFit);
        placeInsideDisplay();

        auto& holder = *getPluginHolder();
        fallback = std::make_unique<DeviceFallback>(holder.deviceManager, holder.player,
                                                    [this](bool outputOpen) { showNotice(!outputOpen); });
    }

    ~BrevinaStandaloneWindow() override
    {
        // The silent device calls into the processor: it stops before the holder goes.
        fallback.reset();
        if (auto* content = getContentComponent())
            content->setLookAndFeel(nullptr);
        setLookAndFeel(nullptr);
    }

    juce::BorderSize<int> getContentComponentBorder() override
    {
        auto border = juce::StandaloneFilterWindow::getContentComponentBorder();
        if (noticeShown)
            border.setTop(border.getTop() + StandaloneLook::noticeHeight);
        return border;
    }

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        const auto title = getTitleBarArea();
        notice.setBounds(title.getX(), title.getBottom(), title.getWidth(), StandaloneLook::noticeHeight);
    }

    void lookAndFeelChanged() override
    {
        juce::StandaloneFilterWindow::lookAndFeelChanged();
        keepEditorLook();
    }

    void childrenChanged() override
    {
        juce::StandaloneFilterWindow::childrenChanged();
        // A reset to the default state brings a new content component and editor.
        keepEditorLook();
    }

    void childBoundsChanged(juce::Component* child) override
    {
        juce::StandaloneFilterWindow::childBoundsChanged(child);
        // An editor that grows itself must not take the window off the screen either.
        if (child != nullptr && child == getContentComponent() && !fitsDisplay())
            placeInsideDisplay();
    }

    void showAudioSettings()
    {
        getPluginHolder()->showAudioSettingsDialog();
        // The holder opens its dialog at once as the topmost modal window.
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*>(modal->getModalComponent(i)))
            {
                dialog->setLookAndFeel(&look);
                dialog->setBackgroundColour(look.findColour(juce::ResizableWindow::backgroundColourId));
                if (auto* content = dialog->getContentComponent())
                    content->resized();
                break;
            }
    }

private:
    void buttonClicked(juce::Button*) override
    {
        // The same menu as the wrapper's, in the wrapper's look.
        juce::PopupMenu m;
        m.setLookAndFeel(&look);
        m.addItem(1, TRANS("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addItem(2, TRANS("Save current state..."));
        m.addItem(3, TRANS("Load a saved state..."));
        m.addSeparator();
        m.addItem(4, TRANS("Reset to default state"));
        juce::Component::SafePointer<BrevinaStandaloneWindow> self(this);
        m.showMenuAsync(juce::PopupMenu::Options(), [self](int result)
        {
            if (self == nullptr || result == 0)
                return;
            if (result == 1)
                self->showAudioSettings();
            else
                self->handleMenuResult(result);
        });
    }

    void keepEditorLook()
    {
        // The editor keeps the product look, which it installs as the default.
        if (auto* content = getContentComponent())
            if (&content->getLookAndFeel() != &juce::LookAndFeel::getDefaultLookAndFeel())
                content->setLookAndFeel(&juce::LookAndFeel::getDefaultLookAndFeel());
    }

    void placeInsideDisplay()
    {
        const juce::ScopedValueSetter<bool> inside(screenFit.placeInside, true);
        setBoundsConstrained(getBounds());
    }

    bool fitsDisplay() const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
        return display == nullptr || display->userArea.contains(getScreenBounds());
    }

    void showNotice(bool shown)
    {
        if (shown == noticeShown)
            return;
        noticeShown = shown;
        notice.setVisible(shown);
        // The editor keeps its size; the window takes the bar on top of it.
        if (auto* content = getContentComponent())
        {
            const auto border = getContentComponentBorder();
            setSize(content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom());
        }
        resized();
        if (!fitsDisplay())
            placeInsideDisplay();
    }

    StandaloneLook& look;
    NoOutputNotice notice;
    ScreenFitConstrainer screenFit;
    bool noticeShown = false;
    std::unique_ptr<DeviceFallback> fallback;
};

class BrevinaStandaloneApp final : public juce::JUCEApplication
{
public:
    BrevinaStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        window = std::make_unique<BrevinaStandaloneWindow>(getApplicationName(), properties.getUserSettings(), look);
        window->setVisible(true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        // Open dialogs close first; ask again once they have.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay(100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    // Declared first: the window and its dialogs use the look until they are gone.
    StandaloneLook look;
    juce::ApplicationProperties properties;
    std::unique_ptr<BrevinaStandaloneWindow> window;
};
} // namespace
} // namespace brevina

JUCE_CREATE_APPLICATION_DEFINE(brevina::BrevinaStandaloneApp)
