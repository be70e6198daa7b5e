#pragma once

// Reads that could block for ever on a named pipe run under a watchdog: when the work has not
// finished in time the test fails, and each pipe is opened for writing (which lets a blocked
// open or read return). The test fails, it never hangs.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brevina::testing
{
// Makes a named pipe at `path`; false when it cannot.
inline bool makeFifo(const std::string& path)
{
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// True when `work` returned within `limit`; otherwise adds a failure naming `what`. The
// work runs on the calling thread (a message thread stays the message thread); a watcher
// releases it when it overstays.
inline bool finishesWithin(std::chrono::milliseconds limit, const std::string& what, const std::function<void()>& work,
                           const std::vector<std::string>& fifos)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool overstayed = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, limit, [&] { return done; }))
            return;
        overstayed = true;
        // A writer that comes and goes ends a blocked open, then the read sees the end of the
        // file; repeated, since each reader needs its own writer.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; }))
            for (const auto& fifo : fifos)
            {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
    });
    work();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    watcher.join();
    if (overstayed)
        ADD_FAILURE() << what << " still waited after " << limit.count() << " ms (blocked on a named pipe)";
    return !overstayed;
}

constexpr std::chrono::milliseconds fifoLimit { 3000 };
} // namespace brevina::testing
