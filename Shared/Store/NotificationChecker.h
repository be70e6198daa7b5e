#pragma once

// The maker's notifications and update notice: fetched from the notification server on a
// background thread, merged into the per-user store on the message thread, counted.
//
// Construction (message thread) loads the store file and starts a check. The check never
// blocks the message thread: both documents are fetched on a thread of the checker's own,
// each with the intake limits of FeedLimits, and the merge is posted back through a guard,
// so a checker destroyed meanwhile merges nothing. Destruction cancels the fetch and joins
// the thread. With an empty server address the feed is off: no request, counts 0, the
// store untouched.

#include "FeedFetcher.h"
#include "FeedIntake.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace brevina
{
class NotificationChecker
{
public:
    // The server address of the build ("" unless set when configuring).
    static juce::String defaultServerAddress();
    // ~/.config/Zelk/Brevina.notifications (XDG_CONFIG_HOME first).
    static juce::File defaultStoreFile();

    NotificationChecker();
    NotificationChecker(std::shared_ptr<FeedFetcher> fetcher, const juce::String& serverAddress,
                        const juce::File& storeFile, const FeedLimits& limits = {});
    ~NotificationChecker();

    NotificationChecker(const NotificationChecker&) = delete;
    NotificationChecker& operator=(const NotificationChecker&) = delete;

    // Starts a check unless one is running or the feed is off; returns at once.
    void checkForNotifications();
    bool isChecking() const noexcept { return checking; }
    // Removes every stored entry; "moment" and "updatefound" stay.
    void clearNotifications();

    // Number of entries whose "read" is not true.
    int countUnread() const;
    // Writes the store to the file by the preset library's atomic replace; false when that
    // failed (the old file then stays as it was).
    bool writeStore() const;

    // Called on the message thread when a check has ended (merged or not).
    std::function<void()> onCheckFinished;

    int totalCount = 0;
    int unreadCount = 0;
    juce::String product { "brevina" };
    juce::String notificationsUrl;
    juce::String updateUrl;
    juce::File storeFile;
    juce::var store;

    static constexpr const char* installedVersion = "1.0.1";

    // What a check brought back; merged by applyCheck on the message thread.
    struct Fetched
    {
        bool feedArrived = false;
        juce::var feed;
        bool updateArrived = false;
        juce::var update;
    };
    void applyCheck(const Fetched& fetched);

private:
    void loadStore();
    juce::String feedAddress() const;
    std::optional<juce::String> fetchWithDeadline(const juce::String& address);
    void runCheck(juce::String feedUrl, juce::String updateUrlCopy);

    std::shared_ptr<FeedFetcher> fetcher;
    FeedLimits limits;
    bool enabled = false;
    bool checking = false;
    std::atomic<bool> cancelled { false };
    std::thread worker;
    std::shared_ptr<int> guard = std::make_shared<int>(0);
};
} // namespace brevina
