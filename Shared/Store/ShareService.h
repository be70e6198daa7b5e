#pragma once

// Hands preset files to the user. The framework's content sharer exists on iOS and Android
// only; on Linux the share service exports: an asynchronous folder chooser ("Export presets
// to…"), the files copied in without overwriting anything (" (2)", " (3)" ... before the
// extension when a name is taken), the folder then shown through the launcher. What was
// copied and what failed goes to the caller's completion. Message thread.

#include "Launcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brevina
{
class ShareService
{
public:
    struct Result
    {
        bool cancelled = false;
        juce::Array<juce::File> copied; // where each file went
        juce::Array<juce::File> failed; // the sources that could not be copied
    };
    using Completion = std::function<void(const Result&)>;

    virtual ~ShareService() = default;

    // An empty list shows nothing and completes at once.
    virtual void shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, Completion done) = 0;
};

class ExportShareService : public ShareService
{
public:
    // Asks for a folder and calls back with it (an invalid File when cancelled).
    using ChooseFolder = std::function<void(const juce::String& title, std::function<void(const juce::File&)>)>;

    // Defaults: the framework's asynchronous folder chooser and the system launcher.
    explicit ExportShareService(ChooseFolder chooseFolder = {}, Launcher* launcher = nullptr);
    ~ExportShareService() override;

    void shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, Completion done) override;

    // Copies the files into the folder, never replacing a file there.
    static Result exportTo(const juce::File& folder, const juce::Array<juce::File>& files);
    // The first free name for `fileName` in `folder`: the name, then "<stem> (2).<ext>"...
    static juce::File freeNameFor(const juce::File& folder, const juce::String& fileName, int attempt);

    static constexpr const char* chooserTitle = "Export presets to\xe2\x80\xa6";

private:
    ChooseFolder choose;
    Launcher* launcher;
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// The folder shared state files are written to: $XDG_RUNTIME_DIR/Brevina when that is
// usable, else a fresh mkdtemp folder kept for the process. Checked on every call to be a
// real folder (no link), owned by this user, mode 0700. An invalid File when none can be had.
juce::File privateShareFolder();
// The same checks on a given folder (made with 0700 when missing).
bool makePrivateFolder(const juce::File& folder);
} // namespace brevina
