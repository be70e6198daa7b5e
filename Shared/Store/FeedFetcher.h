#pragma once

// One GET of a server document: address in, body text or failure out. The notifications
// check calls it on its own thread; tests put a fake in its place.

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace brevina
{
class FeedFetcher
{
public:
    struct Request
    {
        juce::String address;
        int connectTimeoutMs = 5000;
        int totalTimeoutMs = 10000;   // from the start of the request
        size_t maxBodyBytes = 256 * 1024;
        const std::atomic<bool>* cancelled = nullptr; // set when the caller gives up
    };

    virtual ~FeedFetcher() = default;

    // The body on status 200, valid UTF-8 and within the size cap; nothing otherwise.
    // Runs on a worker thread and must return soon after `cancelled` becomes true.
    virtual std::optional<juce::String> fetch(const Request& request) = 0;
};

// HTTPS through the framework's URL on libcurl: https only, no redirects, the request's
// time-outs and body cap.
class HttpsFeedFetcher : public FeedFetcher
{
public:
    std::optional<juce::String> fetch(const Request& request) override;
};
} // namespace brevina
