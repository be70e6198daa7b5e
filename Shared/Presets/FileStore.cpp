#include "FileStore.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevina
{
namespace
{
constexpr const char* temporarySuffix = ".part";

class LocalOutput final : public FileStore::Output
{
public:
    explicit LocalOutput(int descriptor) : fd(descriptor) {}
    ~LocalOutput() override { ::close(fd); }

    bool write(const void* data, size_t size) override
    {
        auto* bytes = static_cast<const char*>(data);
        while (size > 0)
        {
            const auto written = ::write(fd, bytes, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    bool flush() override { return ::fsync(fd) == 0; }

private:
    int fd;
};

class LocalFileStore final : public FileStore
{
public:
    std::unique_ptr<Output> create(const juce::File& file) override
    {
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return nullptr;
        return std::make_unique<LocalOutput>(fd);
    }

    bool rename(const juce::File& from, const juce::File& to) override
    {
        if (::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
            return false;
        // Make the new directory entry itself durable; a failure here loses nothing already written.
        const int dir = ::open(to.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0)
        {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

    bool renameWithoutReplacing(const juce::File& from, const juce::File& to) override
    {
        const auto source = from.getFullPathName();
        const auto destination = to.getFullPathName();
        if (::renameat2(AT_FDCWD, source.toRawUTF8(), AT_FDCWD, destination.toRawUTF8(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the flag: a second name fails when taken, then the first goes.
        if (::link(source.toRawUTF8(), destination.toRawUTF8()) != 0)
            return false;
        return ::unlink(source.toRawUTF8()) == 0;
    }

    bool remove(const juce::File& file) override
    {
        if (::unlink(file.getFullPathName().toRawUTF8()) == 0)
            return true;
        return errno == ENOENT;
    }
};

// One line per path and problem for the life of the process: the preferences retry their
// save every few seconds, and the same complaint each time would bury everything else.
void reportOnce(const juce::String& path, const juce::String& problem)
{
    static std::mutex mutex;
    static std::set<juce::String> reported;
    const std::lock_guard<std::mutex> hold(mutex);
    if (reported.insert(path + "\n" + problem).second)
        std::cerr << "Brevina: " << path.toStdString() << ": " << problem.toStdString() << "; nothing is written there"
                  << std::endl;
}

// Where a write to `target` should land: the file at the end of its symbolic links (the
// link itself stays), which may not exist yet when its folder does. Null when the links
// loop, or when the folder of the end does not exist; both reported.
std::optional<juce::File> writableEndOf(const juce::File& target)
{
    constexpr int maxLinks = 40; // as the system's own resolution
    auto current = target.getFullPathName().toStdString();
    for (int hops = 0; hops <= maxLinks; ++hops)
    {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        {
            const juce::File end(juce::String::fromUTF8(current.c_str()));
            if (hops > 0 && !end.getParentDirectory().isDirectory())
            {
                reportOnce(target.getFullPathName(), "its link leads into " + end.getParentDirectory().getFullPathName()
                                                         + ", a folder that does not exist");
                return std::nullopt;
            }
            return end;
        }
        std::string link(static_cast<size_t>(PATH_MAX), '\0');
        const auto length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size())
            break;
        link.resize(static_cast<size_t>(length));
        if (link.empty())
            break;
        if (link.front() != '/')
        {
            const auto slash = current.find_last_of('/');
            link = (slash == std::string::npos ? std::string(".") : current.substr(0, slash)) + "/" + link;
        }
        current = link;
    }
    reportOnce(target.getFullPathName(), "its symbolic links loop or cannot be followed");
    return std::nullopt;
}

juce::File temporaryFileFor(const juce::File& target)
{
    // One generator per thread: the system one is shared and unguarded, and preset files are
    // written on pool threads while the preferences are written on the message thread.
    thread_local juce::Random random;
    const auto tag = juce::String::toHexString(random.nextInt64()).paddedLeft('0', 16);
    return target.getSiblingFile("." + target.getFileName() + "." + tag + temporarySuffix);
}
} // namespace

FileStore& FileStore::local()
{
    static LocalFileStore store;
    return store;
}

bool isTemporaryFileName(const juce::String& fileName)
{
    return fileName.startsWithChar('.') && fileName.endsWith(temporarySuffix);
}

bool writeFileAtomically(FileStore& store, const juce::File& linkOrTarget, const void* bytes, size_t size)
{
    // A linked file (a dotfiles set-up) is replaced where it lives; the link stays a link.
    const auto end = writableEndOf(linkOrTarget);
    if (!end)
        return false;
    const auto& target = *end;
    if (target.isDirectory())
        return false;

    const auto temporary = temporaryFileFor(target);
    auto output = store.create(temporary);
    if (output == nullptr)
        return false;

    const bool written = output->write(bytes, size) && output->flush();
    output.reset();
    if (written && store.rename(temporary, target))
        return true;

    store.remove(temporary);
    return false;
}

bool writeFileAtomically(FileStore& store, const juce::File& target, const juce::String& utf8Text)
{
    const char* text = utf8Text.toRawUTF8();
    return writeFileAtomically(store, target, text, utf8Text.getNumBytesAsUTF8());
}
} // namespace brevina
