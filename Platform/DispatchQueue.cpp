/*
 * Runs jobs one by one on a single worker thread, which sleeps on one condition while the queue is
 * empty and signals another when it runs dry. The mutex guards the job list and both flags, but is
 * released while a job runs, so a job may queue further work.
 */
#include "Platform/DispatchQueue.h"

namespace platform
{
DispatchQueue::DispatchQueue() : worker([this] { run(); }) {}

// Jobs still queued are run before join returns, since the worker looks at the list before it
// gives up.
DispatchQueue::~DispatchQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void DispatchQueue::async(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void DispatchQueue::drain()
{
    std::unique_lock<std::mutex> lock(mutex);
    // The running job has already left the list, so an empty list alone is not enough. A job must
    // not call this: it would wait for itself.
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
}

DispatchQueue& DispatchQueue::global()
{
    static DispatchQueue queue;
    return queue;
}

void DispatchQueue::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (true)
    {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty())
            return; // stopping with nothing left
        auto job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        job();
        lock.lock();
        busy = false;
        if (jobs.empty())
            idle.notify_all();
    }
}
} // namespace platform
