#pragma once

// A random-access file channel whose reads and writes run asynchronously on a serial
// queue, each at an explicit byte offset. The stand-in for the system's dispatch I/O.

#include "Platform/DispatchQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class FileChannel : public std::enable_shared_from_this<FileChannel>
{
public:
    // Called once per delivered piece; `done` marks the last call of the operation.
    using ReadHandler = std::function<void(bool done, const uint8_t* data, size_t size, int error)>;
    using WriteHandler = std::function<void(bool done, size_t written, int error)>;

    // Opens `path` for reading and writing (created with mode 0644, never in append mode, so
    // write offsets hold). Returns null and sets `error` to the errno value on failure.
    static std::shared_ptr<FileChannel> open(const std::string& path, bool truncate, int& error,
                                             DispatchQueue& queue = DispatchQueue::global());

    ~FileChannel();

    void read(int64_t offset, size_t length, ReadHandler handler);
    void write(int64_t offset, std::vector<uint8_t> bytes, WriteHandler handler);

    // Closes the file once queued operations finished; with `stop`, queued operations that
    // have not started are abandoned.
    void close(bool stop);

    DispatchQueue& getQueue() noexcept { return queue; }

private:
    FileChannel(int fd, DispatchQueue& queue) noexcept : fd(fd), queue(queue) {}

    int fd;
    DispatchQueue& queue;
    std::atomic<bool> stopped { false };
};
} // namespace platform
