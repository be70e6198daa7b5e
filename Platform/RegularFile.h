#pragma once

// Reading a whole file that comes from outside without ever waiting on it. Only a regular
// file is read (symbolic links are followed): a folder, a device, a named pipe or a socket
// is refused before it is opened, and again after, since the name may have been swapped in
// between; the open itself never blocks (a pipe without a writer would block it for ever).

#include <cstddef>
#include <string>

namespace platform
{
enum class FileReadStatus
{
    ok,
    missing,    // nothing by that name, or a link to nothing
    notRegular, // a folder, device, pipe or socket
    tooLarge,   // more than the cap
    unreadable, // no permission, a link loop, or a read error
};

struct FileReadResult
{
    FileReadStatus status = FileReadStatus::unreadable;
    std::string bytes; // the whole file when ok, else empty
    int error = 0;     // errno of the failing call, 0 when none
    unsigned type = 0; // the file type bits (S_IFMT) of what was found when notRegular

    explicit operator bool() const noexcept { return status == FileReadStatus::ok; }
};

// Reads at most `maxBytes` bytes; a file larger than that is refused, also when it grows
// while being read.
FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes);

// Whether `path` names a regular file now (links followed).
bool isRegularFile(const std::string& path) noexcept;

// Why a read was refused, in a few words naming no path ("is a named pipe", "is larger
// than 1024 bytes"...).
std::string describe(const FileReadResult& result, std::size_t maxBytes);
} // namespace platform
