/*
 * Starts xdg-open as a separate process for checked addresses and folders. openAddress and
 * revealFolder validate their argument and pass an argument list to spawn, which is spawnDetached
 * unless the constructor was given another function. Launcher::get returns one shared XdgLauncher,
 * or the replacement while one is set.
 */
#include "Launcher.h"

#include <atomic>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace brevina
{
namespace
{
// Not owned: a replacement must be taken out again with setForTesting before it is destroyed.
std::atomic<Launcher*> replacementLauncher { nullptr };
}

Launcher& Launcher::get()
{
    if (auto* r = replacementLauncher.load())
        return *r;
    static XdgLauncher systemLauncher;
    return systemLauncher;
}

void Launcher::setForTesting(Launcher* replacement) { replacementLauncher.store(replacement); }

bool isSafeHttpsAddress(const juce::String& address)
{
    if (! address.startsWithIgnoreCase("https://"))
        return false;
    const auto rest = address.substring(8);
    if (rest.isEmpty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#')
        return false;
    for (auto c : address)
    {
        // Non-ASCII is refused too, so an international host name has to arrive in its ASCII form.
        if (c <= 0x20 || c >= 0x7f)
            return false;
        if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    }
    return true;
}

XdgLauncher::XdgLauncher() : spawn(&XdgLauncher::spawnDetached) {}

XdgLauncher::XdgLauncher(Spawn spawnFunction) : spawn(std::move(spawnFunction)) {}

bool XdgLauncher::openAddress(const juce::String& address)
{
    if (! isSafeHttpsAddress(address))
        return false;
    return spawn({ "xdg-open", address.toStdString() });
}

bool XdgLauncher::revealFolder(const juce::File& folder)
{
    // An absolute path never starts with "-", so xdg-open cannot take it for an option.
    const auto path = folder.getFullPathName();
    if (! juce::File::isAbsolutePath(path) || ! folder.isDirectory())
        return false;
    for (auto c : path)
        if (c < 0x20 || c == 0x7f)
            return false;
    return spawn({ "xdg-open", path.toStdString() });
}

bool XdgLauncher::spawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv, which outlives the spawn call; the const_cast only satisfies
    // the signature.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child gets none of the host's open files beyond the standard three.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;

    // Without waitpid the ended child would stay a zombie while the host runs. The thread captures
    // only pid, so it may outlive the launcher.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
} // namespace brevina
