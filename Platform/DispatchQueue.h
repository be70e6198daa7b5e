#pragma once

// A serial work queue on one background thread: the stand-in for the system's
// default-priority global queue that file channels schedule their I/O on.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform
{
class DispatchQueue
{
public:
    DispatchQueue();
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Runs the job on the queue's thread, after every job queued before it.
    void async(std::function<void()> job);

    // Blocks until every job queued so far has run.
    void drain();

    static DispatchQueue& global();

private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};
} // namespace platform
