/*
 * Writes the bytes to a temporary in the target's own folder and renames it over the target once
 * each step has succeeded; the text overload passes its UTF-8 bytes on.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevina
{
bool writeFileAtomically(const juce::File& target, const juce::String& text)
{
    return writeFileAtomically(target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool writeFileAtomically(const juce::File& target, const void* data, size_t size)
{
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory())
        return false;

    auto pattern = folder.getChildFile("." + target.getFileName() + ".tmp-XXXXXX").getFullPathName().toStdString();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;

    bool ok = true;
    auto* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (ok && written < size)
    {
        const auto n = ::write(fd, bytes + written, size - written);
        // A signal can interrupt the write before any byte goes out; the same range is then tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += (size_t) n;
    }
    ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after an
    // earlier failure.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(pattern.c_str(), target.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
        ::unlink(pattern.c_str());
    return ok;
}
} // namespace brevina
