/*
 * Shares files by copying them into a folder the user chooses, and provides the private folder for
 * files that are written only to be shared. shareFiles asks for the folder, exportTo copies each
 * file under a free name, and the completion gets the lists of copied and failed files. The folder
 * functions at the end accept only a directory that belongs to the current user and is closed to
 * others.
 */
#include "ShareService.h"

#include "StateIntake.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace brevina
{
ExportShareService::ExportShareService(ChooseFolder chooseFolder, Launcher* launcherToUse)
    : choose(std::move(chooseFolder)), launcher(launcherToUse)
{
    // A chooser that was passed in is used as it is. The built-in one keeps its dialog in a
    // member, because the dialog outlives the call.
    if (! choose)
        choose = [this](const juce::String& title, std::function<void(const juce::File&)> chosen) {
            chooser = std::make_unique<juce::FileChooser>(
                title, juce::File::getSpecialLocation(juce::File::userHomeDirectory), juce::String(), true);
            chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                 [chosen](const juce::FileChooser& fc) { chosen(fc.getResult()); });
        };
}

ExportShareService::~ExportShareService() { alive.reset(); }

void ExportShareService::shareFiles(const juce::Array<juce::File>& files, juce::Component*, Completion done)
{
    if (files.isEmpty())
    {
        if (done)
            done({});
        return;
    }
    std::weak_ptr<int> guard = alive;
    // The list and the completion are captured by value, since the answer comes after this call
    // has returned.
    choose(juce::String(juce::CharPointer_UTF8(chooserTitle)), [this, guard, files, done](const juce::File& folder) {
        if (guard.expired())
            return;
        Result result;
        // Cancelling and choosing something that is not a folder end alike: cancelled is set and
        // every file is listed as failed.
        if (folder == juce::File() || ! folder.isDirectory())
        {
            result.cancelled = true;
            result.failed = files;
        }
        else
        {
            result = exportTo(folder, files);
            if (! result.copied.isEmpty())
                (launcher != nullptr ? *launcher : Launcher::get()).revealFolder(folder);
        }
        if (done)
            done(result);
    });
}

// For "Pad.x", attempt 1 gives "Pad.x" and attempt 2 "Pad (2).x". A dot in first place does not
// start an extension, so ".pad" becomes ".pad (2)".
juce::File ExportShareService::freeNameFor(const juce::File& folder, const juce::String& fileName, int attempt)
{
    if (attempt <= 1)
        return folder.getChildFile(fileName);
    const auto dot = fileName.lastIndexOfChar('.');
    const auto stem = dot > 0 ? fileName.substring(0, dot) : fileName;
    const auto extension = dot > 0 ? fileName.substring(dot) : juce::String();
    return folder.getChildFile(stem + " (" + juce::String(attempt) + ")" + extension);
}

// Each source ends in exactly one list: its new path in copied, or its old path in failed. One
// failure does not stop the others.
ShareService::Result ExportShareService::exportTo(const juce::File& folder, const juce::Array<juce::File>& files)
{
    Result result;
    for (const auto& source : files)
    {
        // A preset file larger than the preset reader takes would not load anywhere.
        const auto read = state::readFileBytes(source, state::presetLimits().maxBytes + 3);
        if (! read)
        {
            result.failed.add(source);
            continue;
        }
        const auto& bytes = read.bytes;
        bool copied = false;
        for (int attempt = 1; attempt < 1000 && ! copied; ++attempt)
        {
            const auto target = freeNameFor(folder, source.getFileName(), attempt);
            // O_EXCL: an existing file, or a link put in its place, is never written through.
            const int fd = ::open(target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
            {
                // Only a taken name is worth another attempt. Other errors, such as a folder
                // without write permission, would most likely return under the next name too.
                if (errno == EEXIST)
                    continue;
                break;
            }
            const auto* p = static_cast<const char*>(bytes.getData());
            size_t written = 0;
            bool ok = true;
            while (ok && written < bytes.getSize())
            {
                // write may take fewer bytes than asked, so the loop goes on from what was
                // written. An interrupted call is repeated, and a result of 0 counts as failure,
                // which keeps the loop from running forever.
                const auto n = ::write(fd, p + written, bytes.getSize() - written);
                if (n < 0 && errno == EINTR)
                    continue;
                ok = n > 0;
                if (ok)
                    written += (size_t) n;
            }
            // The calls stand left of && so that they run even when ok is already false; otherwise
            // a failed write would leave the descriptor open.
            ok = ::fsync(fd) == 0 && ok;
            ok = ::close(fd) == 0 && ok;
            // O_EXCL means this call created the target, so removing the partial copy cannot
            // delete a file that was there before.
            if (! ok)
            {
                ::unlink(target.getFullPathName().toRawUTF8());
                break;
            }
            result.copied.add(target);
            copied = true;
        }
        if (! copied)
            result.failed.add(source);
    }
    return result;
}

bool makePrivateFolder(const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    if (path.empty() || path[0] != '/')
        return false;
    // An existing path is not an error yet; the checks below decide whether it will do.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow a link, so a link to a folder is seen as a link and refused.
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && ! S_ISLNK(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 0777) == 0700;
}

juce::File privateShareFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    {
        struct stat info {};
        // The mask keeps the group and other bits: 0700 leaves 0 and passes, 0750 leaves 0050 and
        // is refused.
        if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
            && (info.st_mode & 0077) == 0)
        {
            const auto folder = juce::File(runtime).getChildFile("Brevina");
            if (makePrivateFolder(folder))
                return folder;
        }
    }

    static std::mutex mutex;
    static juce::File fallback;
    // The fallback folder is shared by all callers in the process, hence the lock. It is checked
    // on each use, and makePrivateFolder creates it again if it has been removed.
    std::lock_guard<std::mutex> lock(mutex);
    if (fallback != juce::File() && makePrivateFolder(fallback))
        return fallback;
    auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("brevina-share-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    // mkdtemp writes the chosen name over the X characters, so pattern must be a writable string
    // and holds the real path afterwards. The empty File returned on failure makes shareState give
    // up.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    fallback = juce::File(juce::String(pattern));
    return makePrivateFolder(fallback) ? fallback : juce::File();
}
} // namespace brevina
