#include "FileStore.h"

#include <cerrno>
#include <fcntl.h>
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

    bool remove(const juce::File& file) override
    {
        if (::unlink(file.getFullPathName().toRawUTF8()) == 0)
            return true;
        return errno == ENOENT;
    }
};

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

bool writeFileAtomically(FileStore& store, const juce::File& target, const void* bytes, size_t size)
{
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
