/*
 * Fetches a notification feed and an update document on a worker thread, merges them into a JSON
 * store and saves it. The constructor loads the store and starts a check: checkForNotifications
 * passes the addresses to runCheck, which fetches and parses without touching the store, then
 * posts the result to the message thread, where applyCheck merges it. The destructor cancels and
 * joins the worker before it drops guard, the token by which a posted callback knows that the
 * object still exists.
 */
#include "NotificationChecker.h"

#include "FileStore.h"
#include "Launcher.h"
#include "StateIntake.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace brevina
{
juce::String NotificationChecker::defaultServerAddress() { return BREVINA_NOTIFICATION_SERVER; }

juce::File NotificationChecker::defaultStoreFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Zelk")
        .getChildFile("Brevina.notifications");
}

NotificationChecker::NotificationChecker()
    : NotificationChecker(std::make_shared<HttpsFeedFetcher>(), defaultServerAddress(), defaultStoreFile())
{
}

NotificationChecker::NotificationChecker(std::shared_ptr<FeedFetcher> feedFetcher, const juce::String& serverAddress,
                                         const juce::File& file, const FeedLimits& feedLimits)
    : storeFile(file), fetcher(std::move(feedFetcher)), limits(feedLimits)
{
    // Trailing slashes are dropped, however many, because the paths appended below bring their
    // own.
    auto base = serverAddress.trim();
    while (base.endsWithChar('/'))
        base = base.dropLastCharacters(1);
    // Without a fetcher or an acceptable address the store is still loaded, but
    // checkForNotifications returns at once.
    enabled = fetcher != nullptr && isSafeHttpsAddress(base);
    if (enabled)
    {
        notificationsUrl = base + "/notifications/" + product;
        updateUrl = base + "/update/" + product;
    }
    // Loaded before the first check, because feedAddress reads the moment from the store.
    loadStore();
    checkForNotifications();
}

NotificationChecker::~NotificationChecker()
{
    // fetchWithDeadline polls this flag about every 10 ms and then allows the fetcher up to 2
    // seconds to return, so the join can block for about that long.
    cancelled = true;
    if (worker.joinable())
        worker.join();
    // Expires the weak pointer in a callback that is posted but has not run yet.
    guard.reset();
}

void NotificationChecker::loadStore()
{
    store = juce::var();
    // Absent at the first run; anything but a regular file is refused, never waited on.
    const auto read = state::readFileBytes(storeFile, limits.maxStoreFileBytes);
    if (read && juce::CharPointer_UTF8::isValidString(static_cast<const char*>(read.bytes.getData()), (int) read.bytes.getSize()))
        store = FeedIntake::parse(read.bytes.toString(), limits);
    // A file that is refused, not valid UTF-8 or not a JSON object counts as an empty store, so
    // later code can rely on an object here. The file itself is replaced at the next writeStore.
    if (store.getDynamicObject() == nullptr)
        store = juce::var(new juce::DynamicObject());
}

// A valid stored moment becomes the last path segment; a missing or malformed one falls back to
// the plain feed address.
juce::String NotificationChecker::feedAddress() const
{
    const auto moment = store.getProperty("moment", {});
    if (FeedIntake::isValidMoment(moment))
        return notificationsUrl + "/" + FeedIntake::encodeMoment(moment.toString());
    return notificationsUrl;
}

void NotificationChecker::checkForNotifications()
{
    if (! enabled || checking)
        return;
    // A thread that has ended is still joinable, and assigning over a joinable std::thread
    // terminates the process.
    if (worker.joinable())
        worker.join(); // the previous check has posted its result already
    checking = true;
    cancelled = false;
    // Both addresses are passed by value, so the worker need not read the store or the address
    // members.
    worker = std::thread(&NotificationChecker::runCheck, this, feedAddress(), updateUrl);
}

std::optional<juce::String> NotificationChecker::fetchWithDeadline(const juce::String& address)
{
    // The fetch runs on a thread of its own so that the check ends by its deadline even
    // when the fetcher does not; it is then cancelled and given a short grace to return.
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<juce::String> body;
        std::atomic<bool> cancel { false };
    };
    // Held by both threads, since the fetch may go on after this method has returned.
    // request.cancelled points into it, and the reference captured by the fetch thread keeps that
    // pointer valid.
    auto shared = std::make_shared<Shared>();
    FeedFetcher::Request request;
    request.address = address;
    request.connectTimeoutMs = limits.connectTimeoutMs;
    request.totalTimeoutMs = limits.totalTimeoutMs;
    request.maxBodyBytes = limits.maxBodyBytes;
    request.cancelled = &shared->cancel;

    std::thread fetchThread([shared, request, f = fetcher] {
        auto body = f->fetch(request);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->body = std::move(body);
        shared->finished = true;
        shared->done.notify_all();
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (! shared->finished && ! cancelled && std::chrono::steady_clock::now() < deadline)
        shared->done.wait_for(lock, std::chrono::milliseconds(10));

    // Decided before the grace period: a body that arrives during the grace is dropped, and the
    // wait only serves to join the thread instead of detaching it.
    const bool inTime = shared->finished && ! cancelled;
    std::optional<juce::String> body = inTime ? std::move(shared->body) : std::nullopt;
    if (! shared->finished)
    {
        shared->cancel = true;
        shared->done.wait_for(lock, std::chrono::seconds(2), [&] { return shared->finished; });
    }
    // Read while the lock is held. Once finished is set, the fetch thread has nearly ended, so the
    // join is short.
    const bool joinable = shared->finished;
    lock.unlock();
    if (joinable)
        fetchThread.join();
    else
        fetchThread.detach(); // a fetcher that ignores cancelling keeps only its own state alive

    // Checks the cap again so that it holds for whichever fetcher was passed in.
    if (body && body->getNumBytesAsUTF8() > limits.maxBodyBytes)
        return std::nullopt;
    return body;
}

void NotificationChecker::runCheck(juce::String feedUrl, juce::String updateUrlCopy)
{
    Fetched fetched;
    // The update document is requested only after the feed has arrived. Each fetch has its own
    // deadline, so with the default limits a check may last about 10 + 10 seconds plus the 2 of
    // grace.
    if (auto feedBody = fetchWithDeadline(feedUrl))
    {
        fetched.feedArrived = true;
        fetched.feed = FeedIntake::parse(*feedBody, limits);
        if (updateUrlCopy.isNotEmpty() && ! cancelled)
            if (auto updateBody = fetchWithDeadline(updateUrlCopy))
            {
                fetched.updateArrived = true;
                fetched.update = FeedIntake::parse(*updateBody, limits);
            }
    }

    std::weak_ptr<int> alive = guard;
    juce::MessageManager::callAsync([this, alive, fetched] {
        if (alive.expired())
            return;
        // Cleared before onCheckFinished, so that the handler can start another check. The handler
        // also runs when the feed did not arrive.
        checking = false;
        if (fetched.feedArrived)
            applyCheck(fetched);
        if (onCheckFinished)
            onCheckFinished();
    });
}

void NotificationChecker::applyCheck(const Fetched& fetched)
{
    if (! fetched.feedArrived)
        return; // a failed feed fetch changes nothing

    // Not null, because loadStore leaves an object in store.
    auto* root = store.getDynamicObject();
    // getProperty returns the default on a value that is not an object, so a feed that failed to
    // parse gives no moment and no entries, and the update part below still runs.
    const auto notifications = fetched.feed.getProperty("notifications", {});
    const auto moment = notifications.getProperty("moment", {});
    const bool momentValid = FeedIntake::isValidMoment(moment);
    if (momentValid)
        root->setProperty("moment", moment);

    if (root->getProperty("entries").getDynamicObject() == nullptr)
        root->setProperty("entries", juce::var(new juce::DynamicObject()));
    auto* entries = root->getProperty("entries").getDynamicObject();

    if (const auto* list = notifications.getProperty("entries", {}).getArray())
    {
        const int n = juce::jmin(list->size(), limits.maxEntriesPerFeed);
        // Goes backwards so that the feed's first entry is added last: A, B, C are stored as C, B,
        // A. The trimming below removes from index 0, so A outlasts the others. Entries past
        // maxEntriesPerFeed are ignored.
        for (int i = n - 1; i >= 0; --i)
        {
            auto entry = FeedIntake::acceptEntry(list->getReference(i), limits);
            if (entry.getDynamicObject() == nullptr)
                continue;
            const juce::Identifier id(entry.getProperty("id", {}).toString());
            // Setting an existing property would keep its old place; removing it first moves the
            // entry to the end. An entry sent again also becomes unread again.
            entries->removeProperty(id);
            entry.getDynamicObject()->setProperty("read", false);
            entries->setProperty(id, entry);
        }
    }

    if (fetched.updateArrived)
    {
        bool found = false;
        juce::String offered, downloadPage;
        const auto products = fetched.update.getProperty("Software Updates", {}).getProperty("SoftwareProducts", {});
        if (const auto* list = products.getArray())
            for (const auto& p : *list)
            {
                if (p.getDynamicObject() == nullptr || ! p.getProperty("Name", {}).toString().equalsIgnoreCase(product))
                    continue;
                const auto version = p.getProperty("CurrentVersion", {});
                const auto page = p.getProperty("DownloadPage", {});
                if (! version.isString() || version.toString().getNumBytesAsUTF8() > (size_t) limits.maxStringBytes)
                    continue;
                offered = version.toString();
                downloadPage = page.isString() ? page.toString() : juce::String();
                // Assigned for each usable match, so if the product is listed twice the last one
                // decides, and found, offered and downloadPage describe the same listing.
                found = FeedIntake::isNewerVersion(installedVersion, offered);
            }

        if (found)
        {
            std::printf("New version! %s\n", FeedIntake::printable(offered).toRawUTF8());
            std::fflush(stdout);
            const juce::Identifier id(product + "-" + offered);
            // updatefound holds the installed version for which a notice was last made. A notice
            // the user has cleared therefore does not return, even for a newer offer, until the
            // installed version changes.
            if (! entries->hasProperty(id) && root->getProperty("updatefound").toString() != installedVersion)
            {
                auto* entry = new juce::DynamicObject();
                entry->setProperty("id", id.toString());
                if (momentValid)
                    entry->setProperty("moment", moment);
                entry->setProperty("title", "Update Available");
                entry->setProperty("body", "A new version of Brevina is available!");
                const auto link = downloadPage + "/" + installedVersion;
                // The cap applies to the page alone, the address check to the joined link. If
                // either fails, the notice is stored without button and link.
                if (downloadPage.getNumBytesAsUTF8() <= (size_t) limits.maxStringBytes && isSafeHttpsAddress(link))
                {
                    entry->setProperty("button", "Download");
                    entry->setProperty("link", link);
                }
                entry->setProperty("read", false);
                entries->setProperty(id, juce::var(entry));
                root->setProperty("updatefound", installedVersion);
            }
        }
    }

    // The oldest entries go first when the store is full.
    while (entries->getProperties().size() > limits.maxStoredEntries)
        entries->removeProperty(entries->getProperties().getName(0));

    // Counted after the trimming, so both numbers match what is saved.
    totalCount = entries->getProperties().size();
    unreadCount = countUnread();
    writeStore();
}

// Only a boolean true in "read" makes an entry read; a missing member or the text "true" counts as
// unread.
int NotificationChecker::countUnread() const
{
    int unread = 0;
    if (auto* entries = store.getProperty("entries", {}).getDynamicObject())
        for (const auto& e : entries->getProperties())
            if (! (e.value.getProperty("read", {}).isBool() && (bool) e.value.getProperty("read", {})))
                ++unread;
    return unread;
}

void NotificationChecker::clearNotifications()
{
    auto* entries = store.getProperty("entries", {}).getDynamicObject();
    if (entries == nullptr)
        return;
    // Only the entries go. moment and updatefound stay, so the next check continues from the same
    // moment.
    entries->clear();
    totalCount = 0;
    unreadCount = 0;
    writeStore();
}

// The callers here ignore the result: after a failed write the state stays in memory and goes out
// with the next one.
bool NotificationChecker::writeStore() const
{
    if (! storeFile.getParentDirectory().createDirectory())
        return false;
    return writeFileAtomically(FileStore::local(), storeFile, juce::JSON::toString(store, false, 15));
}
} // namespace brevina
