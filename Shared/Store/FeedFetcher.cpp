/*
 * Performs one GET on the calling thread while a second thread watches the clock and the caller's
 * cancel flag. The watchdog cancels the stream to cut short a connect or read that is still
 * blocked. Before returning, fetch sets finished, wakes the watchdog and joins it, since the
 * watchdog refers to the stream and other locals.
 */
#include "FeedFetcher.h"

#include "Launcher.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace brevina
{
std::optional<juce::String> HttpsFeedFetcher::fetch(const Request& request)
{
    if (! isSafeHttpsAddress(request.address))
        return std::nullopt;

    juce::WebInputStream stream(juce::URL(request.address), false);
    stream.withConnectionTimeout(request.connectTimeoutMs).withNumRedirectsToFollow(0);

    // The framework's stream has no overall time limit: a watchdog cancels it at the
    // deadline or when the caller gives up.
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.totalTimeoutMs);
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (! finished)
        {
            if (std::chrono::steady_clock::now() >= deadline
                || (request.cancelled != nullptr && request.cancelled->load()))
            {
                stream.cancel();
                return;
            }
            // Setting the cancel flag does not signal the condition, so it is polled every 20 ms;
            // a finished fetch ends the wait at once.
            wake.wait_for(lock, std::chrono::milliseconds(20));
        }
    });

    std::optional<juce::String> result;
    if (stream.connect(nullptr) && stream.getStatusCode() == 200)
    {
        juce::MemoryBlock body;
        bool tooLarge = false;
        char buffer[8192];
        while (! stream.isExhausted())
        {
            const int got = stream.read(buffer, (int) sizeof(buffer));
            if (got <= 0)
                break;
            // Tested before the append, so body never grows past the cap; exactly maxBodyBytes is
            // still accepted.
            if (body.getSize() + (size_t) got > request.maxBodyBytes)
            {
                tooLarge = true;
                break;
            }
            body.append(buffer, (size_t) got);
        }
        // A cancelled stream can leave the loop just as a complete one does, so the deadline and
        // the flag are tested again; otherwise a cut-off body could pass as whole.
        const bool intact = ! tooLarge && std::chrono::steady_clock::now() < deadline
                            && ! (request.cancelled != nullptr && request.cancelled->load());
        const auto* data = static_cast<const char*>(body.getData());
        if (intact && juce::CharPointer_UTF8::isValidString(data, (int) body.getSize()))
            result = juce::String::fromUTF8(data, (int) body.getSize());
    }

    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_all();
    watchdog.join();
    return result;
}
} // namespace brevina
