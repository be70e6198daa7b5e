/*
 * Turns reads and writes into queued jobs that loop over pread and pwrite until the whole range is
 * done. Each job holds a shared pointer to its channel, so the descriptor stays open until the
 * last job and the last owner have let go, and the destructor then closes it. The queue is held by
 * reference and must outlive the channel.
 */
#include "Platform/FileChannel.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
std::shared_ptr<FileChannel> FileChannel::open(const std::string& path, bool truncate, int& error,
                                               DispatchQueue& queue)
{
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0)
    {
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::shared_ptr<FileChannel>(new FileChannel(fd, queue));
}

FileChannel::~FileChannel()
{
    if (fd >= 0)
        ::close(fd);
}

void FileChannel::read(int64_t offset, size_t length, ReadHandler handler)
{
    auto self = shared_from_this();
    queue.async([self, offset, length, handler = std::move(handler)] {
        if (self->stopped.load())
        {
            if (handler)
                handler(true, nullptr, 0, ECANCELED);
            return;
        }
        // The buffer belongs to this job, so a handler must copy what it wants to keep before it
        // returns.
        std::vector<uint8_t> data(length);
        size_t total = 0;
        int error = 0;
        while (total < length)
        {
            const ssize_t got = ::pread(self->fd, data.data() + total, length - total, offset + static_cast<int64_t>(total));
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            if (got == 0)
                break; // end of file
            total += static_cast<size_t>(got);
        }
        if (handler)
        {
            // Asking for 100 bytes with 40 left in the file gives one call with 40 bytes and then
            // the closing call. A failure is reported in the first of the two calls; the closing
            // one carries error 0.
            if (error != 0)
                handler(false, nullptr, total, error);
            else if (total > 0)
                handler(false, data.data(), total, 0);
            handler(true, nullptr, 0, 0);
        }
    });
}

void FileChannel::write(int64_t offset, std::vector<uint8_t> bytes, WriteHandler handler)
{
    auto self = shared_from_this();
    queue.async([self, offset, bytes = std::move(bytes), handler = std::move(handler)] {
        if (self->stopped.load())
        {
            if (handler)
                handler(true, 0, ECANCELED);
            return;
        }
        size_t total = 0;
        int error = 0;
        // pwrite may take only part of the bytes, so the loop goes on from where it stopped. An
        // empty write skips it and reports 0 written.
        while (total < bytes.size())
        {
            const ssize_t put = ::pwrite(self->fd, bytes.data() + total, bytes.size() - total, offset + static_cast<int64_t>(total));
            if (put < 0)
            {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            total += static_cast<size_t>(put);
        }
        if (handler)
            handler(true, total, error);
    });
}

void FileChannel::close(bool stop)
{
    // Only sets the flag that jobs test as they start, so a job already past that test runs to its
    // end.
    if (stop)
        stopped.store(true);
}
} // namespace platform
