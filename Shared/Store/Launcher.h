#pragma once

// Opens a web address in the user's browser or shows a local folder in the file manager.
//
// The framework's own openers on Linux hand the address to "/bin/sh -c" inside double
// quotes, so a served link holding "$(...)" would run as a command. This launcher never
// starts a shell: it runs "xdg-open" through posix_spawnp with the address as one argument,
// and only for https addresses and existing local folders. Every view opens links through
// it. Message thread; returns at once (the child is reaped on a thread of its own).

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace brevina
{
class Launcher
{
public:
    virtual ~Launcher() = default;

    // Opens an https address; false (and nothing started) for any other address.
    virtual bool openAddress(const juce::String& address) = 0;
    // Shows an existing local folder; false (and nothing started) for anything else.
    virtual bool revealFolder(const juce::File& folder) = 0;

    // The launcher every view uses; tests may put a recording one in place (null restores
    // the system launcher).
    static Launcher& get();
    static void setForTesting(Launcher* replacement);
};

// True for "https://" (any letter case) followed by a host, with printable ASCII only and
// no space, quote, backslash or angle bracket.
bool isSafeHttpsAddress(const juce::String& address);

// The launcher on "xdg-open". The spawn step is injectable so that tests see the argument
// list without starting anything.
class XdgLauncher : public Launcher
{
public:
    // Starts argv[0] (looked up on PATH) with argv; true when the child was started.
    using Spawn = std::function<bool(const std::vector<std::string>& argv)>;

    XdgLauncher();
    explicit XdgLauncher(Spawn spawnFunction);

    bool openAddress(const juce::String& address) override;
    bool revealFolder(const juce::File& folder) override;

    // posix_spawnp without a shell; the child is waited for on a detached thread.
    static bool spawnDetached(const std::vector<std::string>& argv);

private:
    Spawn spawn;
};
} // namespace brevina
