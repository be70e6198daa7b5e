/*
 * Reads a file in stages: check the name, open it, check the opened object again, then read up to
 * the limit. Every refusal becomes a result with a status, plus the errno or file type that
 * describe later turns into words. The descriptor sits in a small owner that closes it on
 * whichever return is taken.
 */
#include "Platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
FileReadResult failed(FileReadStatus status, int error = 0)
{
    FileReadResult result;
    result.status = status;
    result.error = error;
    return result;
}

FileReadResult fromStatError(int error)
{
    // ENOTDIR means that a part of the path is not a folder, so nothing can exist by that name.
    return failed(error == ENOENT || error == ENOTDIR ? FileReadStatus::missing : FileReadStatus::unreadable, error);
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileReadResult notRegular(mode_t mode)
{
    auto result = failed(FileReadStatus::notRegular);
    result.type = static_cast<unsigned>(mode & S_IFMT);
    return result;
}
} // namespace

FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return fromStatError(errno);
    if (!S_ISREG(before.st_mode))
        return notRegular(before.st_mode);
    if (static_cast<unsigned long long>(before.st_size) > maxBytes)
        return failed(FileReadStatus::tooLarge);

    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return fromStatError(errno);

    // fstat looks at the object actually opened, which a later rename of the path cannot change.
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0)
        return failed(FileReadStatus::unreadable, errno);
    if (!S_ISREG(opened.st_mode))
        return notRegular(opened.st_mode);
    if (static_cast<unsigned long long>(opened.st_size) > maxBytes)
        return failed(FileReadStatus::tooLarge);

    // A regular file: reads may block on the disk as usual.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(FileReadStatus::unreadable, errno);

    FileReadResult result;
    // The spare byte leaves room for the read that finds the end: a 10-byte file gets 11 bytes,
    // the first read returns 10 and the next returns 0, with no need to grow.
    result.bytes.resize(static_cast<std::size_t>(opened.st_size) + 1);
    std::size_t got = 0;
    for (;;)
    {
        if (got == result.bytes.size())
        {
            if (got > maxBytes)
                return failed(FileReadStatus::tooLarge);
            // Growth stops one byte past the limit, enough to prove a file too large. With a limit
            // of 1000 and a full 11-byte buffer, min(1001, 4118) gives 1001; once that is full,
            // the test above refuses the file. The new size always exceeds got, so read is never
            // asked for 0 bytes, which would look like the end.
            result.bytes.resize(std::min(maxBytes + 1, got * 2 + 4096));
        }
        const auto n = ::read(file.fd, result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(FileReadStatus::unreadable, errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes)
        return failed(FileReadStatus::tooLarge);
    // Cuts off the unused tail, so the string's size is the file's size.
    result.bytes.resize(got);
    result.status = FileReadStatus::ok;
    return result;
}

bool isRegularFile(const std::string& path) noexcept
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Pass the same maxBytes as for the read, since the result does not store it. An ok result gives
// an empty string.
std::string describe(const FileReadResult& result, std::size_t maxBytes)
{
    switch (result.status)
    {
    case FileReadStatus::ok:
        return {};
    case FileReadStatus::missing:
        return "no such file";
    case FileReadStatus::tooLarge:
        return "larger than " + std::to_string(maxBytes) + " bytes";
    case FileReadStatus::notRegular:
        switch (static_cast<mode_t>(result.type))
        {
        case S_IFDIR: return "is a folder, not a file";
        case S_IFIFO: return "is a named pipe, not a file";
        case S_IFSOCK: return "is a socket, not a file";
        case S_IFCHR:
        case S_IFBLK: return "is a device, not a file";
        default: return "is not a regular file";
        }
    case FileReadStatus::unreadable:
        break;
    }
    if (result.error == ELOOP)
        return "cannot be read: a loop of symbolic links";
    if (result.error != 0)
        return std::string("cannot be read: ") + std::strerror(result.error);
    return "cannot be read";
}
} // namespace platform
