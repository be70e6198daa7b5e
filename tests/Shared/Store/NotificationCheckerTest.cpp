// The notifications and update feed with a fake fetcher: no test reaches the network.

#include "NotificationChecker.h"
#include "StoreTestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using brevina::FeedFetcher;
using brevina::FeedLimits;
using brevina::NotificationChecker;

namespace
{
const juce::String server = "https://notify.example.test";
// The fake finds its answers by complete address, so a checker that put these together in any
// other way would get a failed fetch.
const juce::String feedUrl = server + "/notifications/brevina";
const juce::String updateUrl = server + "/update/brevina";

// Answers with the body stored for the exact address, or with nullopt, a failed fetch, when there
// is none. The lock covers a fetch that runs on another thread, but the tests fill bodies and set
// hang without it, so they may do so only while no check is running.
class FakeFetcher : public FeedFetcher
{
public:
    std::optional<juce::String> fetch(const Request& request) override
    {
        {
            // The lock is released before the wait below. If it were held throughout, requests()
            // would block until the fetch was cancelled.
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the lookup, so an address without a body still shows up in
            // requests().
            requested.add(request.address);
            if (! hang)
            {
                auto it = bodies.find(request.address);
                if (it == bodies.end())
                    return std::nullopt;
                return it->second;
            }
        }
        // Never answers: waits until the caller gives up.
        while (! request.cancelled->load())
            juce::Thread::sleep(2);
        // Counted only once the wait is over, so the tests can tell a fetch that was given up and
        // came back from one that is still stuck.
        ++cancelledFetches;
        // A well-formed feed that comes too late: if a checker merged it after giving up, its
        // entry would show in the counts and in the store file.
        return juce::String("{\"notifications\":{\"entries\":[{\"id\":\"late\"}]}}");
    }

    juce::StringArray requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requested;
    }

    // The feed requests only (each check also asks for the update document).
    juce::StringArray feedRequests()
    {
        juce::StringArray feeds;
        for (const auto& r : requests())
            if (! r.contains("/update/"))
                feeds.add(r);
        return feeds;
    }

    std::mutex mutex;
    std::map<juce::String, juce::String> bodies;
    juce::StringArray requested;
    bool hang = false;
    std::atomic<int> cancelledFetches { 0 };
};

// Lists the entries in the order of ids. Ids and moment go in without escaping, so they must not
// contain quotes or backslashes. The links are https, so the entries keep their link and button.
juce::String feedOf(const juce::StringArray& ids, const juce::String& moment = "m-1")
{
    juce::String entries;
    for (const auto& id : ids)
        entries << (entries.isEmpty() ? "" : ",") << "{\"id\":\"" << id << "\",\"title\":\"T " << id
                << "\",\"body\":\"B\",\"button\":\"Open\",\"link\":\"https://example.test/" << id << "\"}";
    return "{\"notifications\":{\"moment\":\"" + moment + "\",\"entries\":[" + entries + "]}}";
}

// A product of another name with version 9.9 comes first, so a checker that took the first product
// instead of looking for its own would announce the wrong version.
juce::String updateOf(const juce::String& version, const juce::String& name = "brevina",
                      const juce::String& page = "https://example.test/download")
{
    return "{\"Software Updates\":{\"SoftwareProducts\":[{\"Name\":\"other\",\"CurrentVersion\":\"9.9\"},"
           "{\"Name\":\"" + name + "\",\"CurrentVersion\":\"" + version + "\",\"DownloadPage\":\"" + page + "\"}]}}";
}

// Gives each test a folder of its own under a random name and a fetcher without bodies. The store
// file is only named and not created, so a test starts without a store unless it writes one.
class Feed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                     .getChildFile("feed-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        folder.createDirectory();
        storeFile = folder.getChildFile("Brevina.notifications");
        fetcher = std::make_shared<FakeFetcher>();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Constructs a checker (which starts its check) and waits for the check to end.
    std::unique_ptr<NotificationChecker> check(const FeedLimits& limits = {}, const juce::String& address = server)
    {
        // Construction already starts the check, so the bodies and the store file have to be in
        // place before this helper is called.
        auto checker = std::make_unique<NotificationChecker>(fetcher, address, storeFile, limits);
        // Pumps instead of sleeping, so that work posted to this thread can run. A timeout only
        // marks the test as failed; the checker is still returned and later expectations run on an
        // unfinished check.
        EXPECT_TRUE(storetest::pumpUntil([&] { return ! checker->isChecking(); }, 15000));
        return checker;
    }

    void recheck(NotificationChecker& checker)
    {
        // Works on the same checker, so the request carries the moment it kept from the check
        // before.
        checker.checkForNotifications();
        EXPECT_TRUE(storetest::pumpUntil([&] { return ! checker.isChecking(); }, 15000));
    }

    static juce::StringArray entryIds(const NotificationChecker& c)
    {
        juce::StringArray ids;
        // The ids come in the order in which the store holds them, which several tests rely on. A
        // missing entries property, or one that is not an object, gives an empty list.
        if (auto* entries = c.store.getProperty("entries", {}).getDynamicObject())
            for (const auto& p : entries->getProperties())
                ids.add(p.name.toString());
        return ids;
    }

    static juce::var entry(const NotificationChecker& c, const juce::String& id)
    {
        // The returned var refers to the same object as the store, so a property set through it
        // changes the store itself. An unknown id gives a void var, whose getDynamicObject() is
        // null.
        return c.store.getProperty("entries", {}).getProperty(juce::Identifier(id), {});
    }

    juce::File folder, storeFile;
    std::shared_ptr<FakeFetcher> fetcher;
};
} // namespace

TEST_F(Feed, APipeInPlaceOfTheStoreIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading waits until someone opens it for writing. A checker that opened
    // the store without looking at its file type would hang here.
    ASSERT_TRUE(brevina::testing::makeFifo(storeFile.getFullPathName().toStdString()));
    std::unique_ptr<NotificationChecker> checker;
    ::testing::internal::CaptureStderr();
    brevina::testing::finishesWithin(brevina::testing::fifoLimit, "the feed's store on a pipe", [&] {
        // With an empty address no check starts, so the time limit measures the loading of the
        // store and nothing else.
        checker = std::make_unique<NotificationChecker>(fetcher, juce::String(), storeFile, FeedLimits {});
    }, { storeFile.getFullPathName().toStdString() });
    const auto err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(checker, nullptr);
    // The refused file is replaced by an empty object in memory and not by a void var, so the
    // store can still take properties.
    EXPECT_NE(checker->store.getDynamicObject(), nullptr);
    EXPECT_TRUE(entryIds(*checker).isEmpty());
    EXPECT_NE(err.find(storeFile.getFullPathName().toStdString() + " refused: is a named pipe"), std::string::npos) << err;
}

TEST_F(Feed, UnreachableServerLeavesCountsAndFileAlone)
{
    const juce::String stored = "{\"entries\":{\"x\":{\"id\":\"x\",\"read\":false}}}";
    ASSERT_TRUE(storeFile.replaceWithText(stored));
    const auto checker = check();
    // Both counts stay 0 although the file holds one unread entry: after a failed first request
    // they do not follow from what is stored.
    EXPECT_EQ(checker->totalCount, 0);
    EXPECT_EQ(checker->unreadCount, 0);
    EXPECT_EQ(storeFile.loadFileAsString(), stored);
    // A failed feed request ends the check, so the update document is not asked for.
    EXPECT_EQ(fetcher->requests(), juce::StringArray(feedUrl)); // one GET, the probe
}

TEST_F(Feed, EntriesAreMergedLastFirstAndUnread)
{
    fetcher->bodies[feedUrl] = feedOf({ "A", "B", "C" });
    const auto checker = check();
    // The feed is taken from its last entry to its first and each one is added at the end, so A,
    // B, C is stored as C, B, A.
    EXPECT_EQ(entryIds(*checker), juce::StringArray("C", "B", "A"));
    EXPECT_EQ(checker->totalCount, 3);
    EXPECT_EQ(checker->unreadCount, 3);
    // The default is true, so an entry that lacked the property would fail here too.
    EXPECT_FALSE((bool) entry(*checker, "A").getProperty("read", true));
    EXPECT_EQ(entry(*checker, "A").getProperty("title", {}).toString(), "T A");

    // Written whole, multi-line JSON with CR LF, no temporary left beside it.
    const auto text = storeFile.loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    juce::var parsed;
    ASSERT_TRUE(juce::JSON::parse(text, parsed).wasOk());
    EXPECT_EQ(parsed.getProperty("moment", {}).toString(), "m-1");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    // This count includes hidden files, so a temporary whose name starts with a dot would make it
    // 2.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(Feed, AReSentReadEntryIsReplacedAndUnreadAgain)
{
    fetcher->bodies[feedUrl] = feedOf({ "A", "B" });
    auto checker = check();
    entry(*checker, "B").getDynamicObject()->setProperty("read", true);
    entry(*checker, "A").getDynamicObject()->setProperty("read", true);
    // The marks were set directly on the entries, which does not touch unreadCount, so it has to
    // be worked out again here.
    checker->unreadCount = checker->countUnread();
    EXPECT_EQ(checker->unreadCount, 0);

    // The next request carries the moment.
    fetcher->bodies[feedUrl + "/m-2"] = feedOf({ "B" }, "m-3");
    fetcher->bodies[feedUrl + "/m-1"] = feedOf({ "B" }, "m-2");
    recheck(*checker);
    EXPECT_EQ(fetcher->feedRequests()[1], feedUrl + "/m-1");
    // The store held B, A after the first check. The re-sent B leaves its place and goes to the
    // end, which gives A, B; replaced in place, the order would still be B, A.
    EXPECT_EQ(entryIds(*checker), juce::StringArray("A", "B"));
    // Only B counts as unread: A was not sent again and keeps its read mark.
    EXPECT_EQ(checker->unreadCount, 1);
    EXPECT_FALSE((bool) entry(*checker, "B").getProperty("read", true));
}

TEST_F(Feed, VersionTable)
{
    struct Case
    {
        const char* offered;
        bool newer;
    };
    const Case cases[] = { { "1.0.10", true }, { "1.1", true },  { "2", true },    { "1.0.1.1", true },
                           { "1.0.1", false }, { "1.0", false }, { "0.9.9", false }, { "", false },
                           { "1.0.1.0", false }, { "\"1.0.2\"", false } /* one quoted part */, { "99999999999999", true }, { "abc", false } };
    for (const auto& c : cases)
        EXPECT_EQ(brevina::FeedIntake::isNewerVersion("1.0.1", c.offered), c.newer) << c.offered;
}

TEST_F(Feed, AnUpdateIsAnnouncedOncePerInstalledVersion)
{
    fetcher->bodies[feedUrl] = feedOf({}, "m-1");
    // The second check asks at this address. Without a body the feed request would fail and end
    // the check before the update document, and the test would pass for the wrong reason.
    fetcher->bodies[feedUrl + "/m-1"] = feedOf({}, "m-1");
    fetcher->bodies[updateUrl] = updateOf("1.2.0", "BREVINA");
    auto checker = check();
    // The product is found although its name is in capitals, and the id uses the lower-case name
    // with the offered version.
    ASSERT_EQ(entryIds(*checker), juce::StringArray("brevina-1.2.0"));
    const auto e = entry(*checker, "brevina-1.2.0");
    EXPECT_EQ(e.getProperty("title", {}).toString(), "Update Available");
    EXPECT_EQ(e.getProperty("body", {}).toString(), "A new version of Brevina is available!");
    EXPECT_EQ(e.getProperty("button", {}).toString(), "Download");
    // The installed version, 1.0.1, is added to the download page, not the offered 1.2.0.
    EXPECT_EQ(e.getProperty("link", {}).toString(), "https://example.test/download/1.0.1");
    EXPECT_EQ(e.getProperty("moment", {}).toString(), "m-1");
    // The mark also holds the installed version. That is why the offer of 1.3.0 below adds
    // nothing: the mark still equals what is installed.
    EXPECT_EQ(checker->store.getProperty("updatefound", {}).toString(), "1.0.1");
    EXPECT_EQ(checker->unreadCount, 1);

    // The user removes it; later checks add none while 1.0.1 is installed.
    checker->store.getProperty("entries", {}).getDynamicObject()->removeProperty("brevina-1.2.0");
    // The entry was removed from the object in memory only, so the store has to be written for the
    // file to agree.
    checker->writeStore();
    fetcher->bodies[updateUrl] = updateOf("1.3.0");
    recheck(*checker);
    EXPECT_TRUE(entryIds(*checker).isEmpty());
    EXPECT_EQ(checker->totalCount, 0);
}

TEST_F(Feed, UpdateDocumentFailuresAndOddProductsAddNothing)
{
    struct Case
    {
        juce::String body;
        bool entry;
    };
    const Case cases[] = {
        { updateOf("1.0.1"), false },
        { updateOf("2.0", "brevina", "http://example.test/download"), true }, // entry without its link
        { updateOf("2.0", "someone else"), false },
        { "not json", false },
        { "{\"Software Updates\":{\"SoftwareProducts\":[1,\"x\",null]}}", false },
    };
    for (const auto& c : cases)
    {
        // The mark left by a case that announced an update would keep later cases from announcing
        // one, so each case starts without a store.
        storeFile.deleteFile();
        fetcher->bodies.clear();
        fetcher->bodies[feedUrl] = feedOf({});
        fetcher->bodies[updateUrl] = c.body;
        const auto checker = check();
        EXPECT_EQ(checker->totalCount, c.entry ? 1 : 0) << c.body;
        if (c.entry)
        {
            const auto e = entry(*checker, "brevina-2.0");
            EXPECT_FALSE(e.getDynamicObject()->hasProperty("link"));
            EXPECT_FALSE(e.getDynamicObject()->hasProperty("button"));
        }
    }
}

TEST_F(Feed, ClearingKeepsMomentAndUpdateMark)
{
    fetcher->bodies[feedUrl] = feedOf({ "A", "B" });
    fetcher->bodies[updateUrl] = updateOf("1.1");
    auto checker = check();
    // Two entries from the feed and one for the update.
    ASSERT_EQ(checker->totalCount, 3);
    checker->clearNotifications();
    EXPECT_EQ(checker->totalCount, 0);
    EXPECT_EQ(checker->unreadCount, 0);
    juce::var parsed;
    ASSERT_TRUE(juce::JSON::parse(storeFile.loadFileAsString(), parsed).wasOk());
    ASSERT_NE(parsed.getProperty("entries", {}).getDynamicObject(), nullptr);
    EXPECT_EQ(parsed.getProperty("entries", {}).getDynamicObject()->getProperties().size(), 0);
    // With the moment kept, the next request goes on from where the last one ended; with the
    // update mark kept, the removed announcement does not come back for the same installed
    // version.
    EXPECT_EQ(parsed.getProperty("moment", {}).toString(), "m-1");
    EXPECT_EQ(parsed.getProperty("updatefound", {}).toString(), "1.0.1");
}

TEST_F(Feed, HostileFeedsContributeNothingHarmful)
{
    juce::String nested = juce::String::repeatedString("[", 10000) + juce::String::repeatedString("]", 10000);
    juce::String hugeId = juce::String::repeatedString("i", 5000);
    // The first two bodies are refused as a whole, one as malformed and one for its nesting. The
    // others are valid documents whose entries are refused one by one: wrong type, no usable id,
    // or a string of 5000 characters as id or as body.
    const juce::String bodies[] = {
        "not json at all",
        "{\"notifications\":" + nested + "}",
        "{\"notifications\":{\"entries\":[1,\"two\",null,[3],true]}}",
        "{\"notifications\":{\"entries\":[{\"title\":\"no id\"},{\"id\":\"\"},{\"id\":5},{\"id\":\"" + hugeId + "\"}]}}",
        "{\"notifications\":{\"entries\":[{\"id\":\"ok\",\"body\":\"" + hugeId + "\"}]}}",
    };
    for (const auto& body : bodies)
    {
        storeFile.deleteFile();
        fetcher->bodies[feedUrl] = body;
        const auto checker = check();
        EXPECT_EQ(checker->totalCount, 0) << body.substring(0, 80);
        // Whatever the feed held, the store must stay an object, because entries, moment and mark
        // are properties of it.
        EXPECT_NE(checker->store.getDynamicObject(), nullptr);
    }
}

TEST_F(Feed, LinksThatAreNotHttpsLoseTheirButton)
{
    fetcher->bodies[feedUrl] = "{\"notifications\":{\"entries\":["
                               "{\"id\":\"js\",\"button\":\"Go\",\"link\":\"javascript:alert(1)\"},"
                               "{\"id\":\"http\",\"button\":\"Go\",\"link\":\"http://example.test\"},"
                               "{\"id\":\"file\",\"button\":\"Go\",\"link\":\"file:///etc/passwd\"},"
                               "{\"id\":\"shell\",\"button\":\"Go\",\"link\":\"https://x/\\\"$(id)\\\"\"},"
                               "{\"id\":\"number\",\"button\":\"Go\",\"link\":7},"
                               "{\"id\":\"good\",\"button\":\"Go\",\"link\":\"https://example.test/ok\"}]}}";
    const auto checker = check();
    // All six entries stay. A link that is refused costs an entry its link and its button, but not
    // its place in the list.
    ASSERT_EQ(checker->totalCount, 6);
    for (const auto* id : { "js", "http", "file", "shell", "number" })
    {
        auto* e = entry(*checker, id).getDynamicObject();
        ASSERT_NE(e, nullptr) << id;
        EXPECT_FALSE(e->hasProperty("link")) << id;
        EXPECT_FALSE(e->hasProperty("button")) << id;
    }
    EXPECT_EQ(entry(*checker, "good").getProperty("link", {}).toString(), "https://example.test/ok");
}

TEST_F(Feed, OnlyPlainMomentsAreKeptAndEncodedIntoThePath)
{
    struct Case
    {
        const char* moment;
        const char* path; // null: not kept
    };
    // A moment with any character outside the permitted ones is dropped whole and not repaired. A
    // colon is permitted but escaped in the path, so 10:00:00 is sent as 10%3A00%3A00.
    const Case cases[] = { { "../x?y#z", nullptr },
                           { "2023-11-21T10:00:00", "/2023-11-21T10%3A00%3A00" },
                           { "a_b.c", "/a_b.c" },
                           { "", nullptr },
                           { "with space", nullptr },
                           { "%2e%2e", nullptr } };
    for (const auto& c : cases)
    {
        storeFile.deleteFile();
        fetcher->bodies.clear();
        // Cleared so that the indices below start at this case's own requests: 0 is the first
        // check and 1 the recheck.
        fetcher->requested.clear();
        fetcher->bodies[feedUrl] = "{\"notifications\":{\"moment\":\"" + juce::String(c.moment) + "\",\"entries\":[]}}";
        auto checker = check();
        EXPECT_EQ(checker->store.getDynamicObject()->hasProperty("moment"), c.path != nullptr) << c.moment;
        recheck(*checker);
        EXPECT_EQ(fetcher->feedRequests().size(), 2);
        // When the moment was not kept, the second request goes to the plain feed address again.
        // With a moment there is no body at that address, but the fake has recorded the request by
        // then.
        EXPECT_EQ(fetcher->feedRequests()[1], feedUrl + (c.path != nullptr ? c.path : "")) << c.moment;
    }
    // A moment over 64 characters is not kept either.
    EXPECT_FALSE(brevina::FeedIntake::isValidMoment(juce::String::repeatedString("a", 65)));
    EXPECT_TRUE(brevina::FeedIntake::isValidMoment(juce::String::repeatedString("a", 64)));
}

TEST_F(Feed, BodiesOverTheCapAreFailedFetches)
{
    const juce::String stored = "{\"entries\":{}}";
    ASSERT_TRUE(storeFile.replaceWithText(stored));
    // The padding alone is 1048576 characters, so the body as a whole is over 1 MiB.
    fetcher->bodies[feedUrl] = "{\"notifications\":{\"entries\":[{\"id\":\"a\",\"pad\":\""
                               + juce::String::repeatedString("p", 1 << 20) + "\"}]}}";
    const auto checker = check();
    EXPECT_EQ(checker->totalCount, 0);
    // A count of 0 proves little, since the entry would be refused for its long string anyway. The
    // unchanged text shows that nothing was written.
    EXPECT_EQ(storeFile.loadFileAsString(), stored);
}

TEST_F(Feed, EntryCountsAreCappedPerFeedAndInTheStore)
{
    juce::StringArray ids;
    for (int i = 0; i < 150; ++i)
        ids.add("n" + juce::String(i));
    fetcher->bodies[feedUrl] = feedOf(ids, "one");
    auto checker = check();
    // Of the 150 entries the first 100 of the feed are taken, n0 to n99, so n100 is the first one
    // left out.
    EXPECT_EQ(checker->totalCount, 100);
    EXPECT_TRUE(entryIds(*checker).contains("n0"));
    EXPECT_FALSE(entryIds(*checker).contains("n100"));

    juce::StringArray more;
    for (int i = 0; i < 100; ++i)
        more.add("m" + juce::String(i));
    juce::StringArray last;
    for (int i = 0; i < 100; ++i)
        last.add("k" + juce::String(i));
    fetcher->bodies[feedUrl + "/one"] = feedOf(more, "two");
    fetcher->bodies[feedUrl + "/two"] = feedOf(last, "three");
    recheck(*checker);
    recheck(*checker);
    // The second feed brings the store to 200 and the third would make it 300, so the oldest 100
    // are dropped from the front. Each feed is stored last entry first, so n0 was the last of its
    // group and its absence means that all the n entries are gone.
    EXPECT_EQ(checker->totalCount, 200);
    const auto stored = entryIds(*checker);
    EXPECT_FALSE(stored.contains("n0")); // the oldest went first
    EXPECT_TRUE(stored.contains("m0"));
    EXPECT_TRUE(stored.contains("k99"));
}

TEST_F(Feed, AStoreFileOverOneMebibyteOrNotAnObjectGivesAnEmptyStore)
{
    // Four unusable stores: an object over 1 MiB, JSON that is not an object, text that is not
    // JSON, and nesting 100 deep. In the first, neither x nor pad may survive, so an oversized
    // file is not read in part.
    for (const auto& text : { "{\"entries\":{\"x\":{\"id\":\"x\"}},\"pad\":\"" + juce::String::repeatedString("p", 1 << 20) + "\"}",
                              juce::String("[1,2,3]"), juce::String("garbage"),
                              "{\"a\":" + juce::String::repeatedString("[", 100) + juce::String::repeatedString("]", 100) + "}" })
    {
        ASSERT_TRUE(storeFile.replaceWithText(text));
        fetcher->bodies[feedUrl] = feedOf({ "A" });
        const auto checker = check();
        EXPECT_EQ(entryIds(*checker), juce::StringArray("A"));
        EXPECT_FALSE(checker->store.getDynamicObject()->hasProperty("pad"));
    }
}

TEST_F(Feed, AFetcherThatNeverAnswersEndsByItsDeadlineWithoutBlocking)
{
    fetcher->hang = true;
    const juce::String stored = "{\"entries\":{}}";
    ASSERT_TRUE(storeFile.replaceWithText(stored));
    FeedLimits limits;
    // Shortens the deadline from its default so the test can wait for it; the 3000 ms allowed
    // below leave slack for a slow machine.
    limits.totalTimeoutMs = 300;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto checker = std::make_unique<NotificationChecker>(fetcher, server, storeFile, limits);
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 100.0); // the message thread never waits
    EXPECT_TRUE(checker->isChecking());
    bool finished = false;
    checker->onCheckFinished = [&] { finished = true; };
    EXPECT_TRUE(storetest::pumpUntil([&] { return finished; }, 5000));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 3000.0);
    // One cancelled fetch means that the fetcher was told to stop and did come back, and that no
    // second request followed for the update document.
    EXPECT_EQ(fetcher->cancelledFetches.load(), 1);
    EXPECT_EQ(checker->totalCount, 0);
    EXPECT_EQ(storeFile.loadFileAsString(), stored);
}

TEST_F(Feed, DestroyingTheCheckerCancelsTheFetchAndMergesNothing)
{
    fetcher->hang = true;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    {
        NotificationChecker checker(fetcher, server, storeFile);
        // Lets the fetch get under way, so that the destructor meets one that is running and not
        // one that has yet to start.
        storetest::pumpFor(50);
    }
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 2000.0);
    // Read directly after the destructor, so the destructor has to wait for the cancelled fetch to
    // return. Otherwise the fetch could still be using the checker's cancel flag.
    EXPECT_EQ(fetcher->cancelledFetches.load(), 1);
    // Runs whatever may have been posted before the checker was destroyed; a late merge would show
    // as a store file.
    storetest::pumpFor(50);
    EXPECT_FALSE(storeFile.exists());
}

TEST_F(Feed, AnEmptyOrUnsafeAddressCallsNoFetcher)
{
    ASSERT_TRUE(storeFile.replaceWithText("{\"entries\":{\"x\":{\"id\":\"x\"}}}"));
    for (const auto& address : { juce::String(), juce::String("http://plain.example"), juce::String("   ") })
    {
        // No check is started for these addresses, so the helper returns without waiting.
        const auto checker = check({}, address);
        EXPECT_FALSE(checker->isChecking());
        EXPECT_EQ(checker->totalCount, 0);
        EXPECT_EQ(checker->unreadCount, 0);
        EXPECT_TRUE(checker->notificationsUrl.isEmpty());
    }
    EXPECT_TRUE(fetcher->requests().isEmpty());
    EXPECT_EQ(NotificationChecker::defaultServerAddress(), ""); // tests and CI build without a server
    EXPECT_EQ(storeFile.loadFileAsString(), "{\"entries\":{\"x\":{\"id\":\"x\"}}}");
}

TEST_F(Feed, TheStoreLivesInTheUsersConfigurationFolder)
{
    // XDG_CONFIG_HOME has to be set for the test run, since the expected path is built from it.
    const auto expected = juce::File(juce::String(std::getenv("XDG_CONFIG_HOME"))).getChildFile("Zelk/Brevina.notifications");
    EXPECT_EQ(NotificationChecker::defaultStoreFile(), expected);
}

TEST_F(Feed, TheProductsCheckerWithoutAServerAddressStaysOff)
{
    NotificationChecker checker; // the build's empty address, the https fetcher, the user's store file
    EXPECT_FALSE(checker.isChecking());
    EXPECT_EQ(checker.totalCount, 0);
    EXPECT_EQ(checker.unreadCount, 0);
    // Constructing a checker that stays off must not create the file. This also relies on no
    // earlier run having left one in the configuration folder.
    EXPECT_FALSE(NotificationChecker::defaultStoreFile().exists());
}

TEST(HttpsFetcher, RefusesOtherSchemesAndFailsOnAClosedLocalPort)
{
    brevina::HttpsFeedFetcher fetcher;
    // The request holds only a pointer to the flag, so the flag must outlive each fetch. It stays
    // false, so no fetch here ends by being cancelled.
    std::atomic<bool> cancelled { false };
    FeedFetcher::Request request;
    request.cancelled = &cancelled;
    for (const auto* address : { "http://127.0.0.1:9/", "file:///etc/passwd", "javascript:1", "" })
    {
        request.address = address;
        EXPECT_FALSE(fetcher.fetch(request).has_value()) << address;
    }
    // Loopback only: nothing listens on port 9, the fetch fails at once.
    request.address = "https://127.0.0.1:9/notifications/brevina";
    request.totalTimeoutMs = 3000;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE(fetcher.fetch(request).has_value());
    // Allows 500 ms beyond the deadline set above, so the fetch may fail at once or by its timeout
    // but must not outlast it.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 3500.0);
}

TEST_F(Feed, TheStoreFolderIsMadeWhenMissing)
{
    // Points to a subfolder that SetUp did not create, and does so before check() hands the path
    // to the checker.
    storeFile = folder.getChildFile("Zelk/Brevina.notifications");
    fetcher->bodies[feedUrl] = feedOf({ "A" });
    const auto checker = check();
    EXPECT_TRUE(storeFile.existsAsFile());
    EXPECT_EQ(checker->totalCount, 1);
}
