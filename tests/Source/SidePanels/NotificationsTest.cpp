// The notifications panel with fake fetchers and stores of its own (temporary HOME): the
// list, reading and clearing, links through the recording launcher, hostile stores, a
// failing write, the background check and a fetcher that never answers.

#include "SidePanelFixture.h"

#include "FeedFetcher.h"
#include "NotificationChecker.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <thread>

namespace sidepaneltest
{
namespace
{
using brevina::NotificationChecker;
using brevina::SectionPanelNotifications;

// Answers feed requests from memory. A test sets body and neverAnswer before it opens the editor,
// because the check may already be running on another thread afterwards; the call counter is
// atomic for the same reason.
struct FakeFetcher : brevina::FeedFetcher
{
    std::optional<juce::String> fetch(const Request& request) override
    {
        ++calls;
        if (neverAnswer)
        {
            // Only a set cancel flag ends this loop. A request without a flag would keep it
            // running for good, so neverAnswer suits only callers that pass one.
            while (request.cancelled == nullptr || !request.cancelled->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::nullopt;
        }
        // Update requests get no answer, so the body reaches only the notification feed and is
        // never parsed as update data.
        if (request.address.contains("/update/"))
            return std::nullopt;
        return body;
    }
    juce::String body;
    bool neverAnswer = false;
    std::atomic<int> calls { 0 };
};

// Linux lists one directory per thread of the process under this path. The leading-dot test skips
// the "." and ".." entries, and the result is 0 if the directory cannot be opened.
int threadCount()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task"))
    {
        while (auto* e = ::readdir(d))
            n += e->d_name[0] != '.' ? 1 : 0;
        ::closedir(d);
    }
    return n;
}

// Each test gets its own store file and a checker built around the fake fetcher. A test first
// writes the store and sets the address or the fetcher's fields, then calls openShown, then show,
// and compares the list, the badge in the top menu and the file on disk.
class Notifications : public SidePanelTest
{
protected:
    void SetUp() override
    {
        SidePanelTest::SetUp();
        // A random folder per test keeps stores apart and lets a test count the files that lie
        // beside its store.
        storeFile = juce::File::getSpecialLocation(juce::File::tempDirectory)
                        .getChildFile("notifications-" + juce::String(juce::Random::getSystemRandom().nextInt64()))
                        .getChildFile("Brevina.notifications");
        storeFile.getParentDirectory().createDirectory();
        fetcher = std::make_shared<FakeFetcher>();
        // The factory must be in place before an editor opens. It reads address, storeFile and
        // fetcher when it is called, not when it is set, so a test may still change the address
        // before openShown.
        SectionPanelNotifications::checkerFactoryForTesting() = [this] {
            brevina::FeedLimits limits;
            limits.connectTimeoutMs = 200;
            limits.totalTimeoutMs = 300;
            return std::make_unique<NotificationChecker>(fetcher, address, storeFile, limits);
        };
    }
    void TearDown() override
    {
        SidePanelTest::TearDown();
        // The factory captures this fixture, so it must not outlive it: a later test would
        // otherwise call into a destroyed object.
        SectionPanelNotifications::checkerFactoryForTesting() = nullptr;
        storeFile.getParentDirectory().deleteRecursively();
    }
    // A failed assertion leaves only this helper; the calling test runs on with the failure
    // recorded.
    void writeStore(const juce::String& json) { ASSERT_TRUE(storeFile.replaceWithText(json)); }
    // The pieces are joined without JSON escaping, so arguments must not contain quotes,
    // backslashes or line breaks.
    static juce::String entry(const char* id, bool read, const char* title = "T", const char* link = "https://example.com/x",
                              const char* button = "More")
    {
        return juce::String("\"") + id + "\": {\"id\": \"" + id + "\", \"title\": \"" + title + "\", \"body\": \"Body of " + id
             + "\", \"button\": \"" + button + "\", \"link\": \"" + link + "\", \"read\": " + (read ? "true" : "false") + "}";
    }
    // Entries keep the order given here, and the panel treats the last one as the newest.
    static juce::String storeOf(std::initializer_list<juce::String> entries)
    {
        return "{\"entries\": {" + juce::StringArray(entries).joinIntoString(", ") + "}}";
    }
    SectionPanelNotifications& panel() { return *editor->notificationsPanel; }
    // Titles in list order, with their x.
    std::vector<std::pair<juce::String, int>> titles()
    {
        std::vector<std::pair<juce::String, int>> list;
        // Titles are told from other labels by their component name. The x is kept because it
        // shows whether a title was moved aside for an unread dot.
        for (auto* c : panel().listContent.getChildren())
            if (auto* l = dynamic_cast<juce::Label*>(c); l != nullptr && l->getName() == "title")
                list.push_back({ l->getText(), l->getX() });
        return list;
    }
    // Collects the list's children of one type in list order. The panel owns them, so the pointers
    // are good only until the list is rebuilt, for example after a link is followed.
    template <typename T>
    std::vector<T*> items()
    {
        std::vector<T*> list;
        for (auto* c : panel().listContent.getChildren())
            if (auto* t = dynamic_cast<T*>(c))
                list.push_back(t);
        return list;
    }
    juce::var readStore() { return juce::JSON::parse(storeFile); }
    // This is a toggle: a second call closes the panel, and closing is what marks the entries as
    // read.
    void show() { editor->toggleNotificationsPanel(); }

    juce::File storeFile;
    std::shared_ptr<FakeFetcher> fetcher;
    juce::String address; // the feed is off unless a test sets one
};

TEST_F(Notifications, NoEntriesShowsOnlyTheTitleAndTheEmptyText)
{
    openShown();
    show();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_TRUE(panel().emptyLabel.isVisible());
    EXPECT_EQ(panel().emptyLabel.getText(), "You have no notifications.");
    EXPECT_FALSE(panel().listViewport.isVisible());
    EXPECT_EQ(panel().titleLabel.getBounds(), juce::Rectangle<int>(26, 28, 345, 42));
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 0);
}

TEST_F(Notifications, NewestFirstWithDotsForTheUnread)
{
    writeStore(storeOf({ entry("a", true, "A"), entry("b", false, "B"), entry("c", true, "C") }));
    openShown();
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 1); // right before the panel opens
    show();
    const auto t = titles();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], std::make_pair(juce::String("C"), 26));
    // The unread title starts at 56, which is the dot's x of 26 plus its width of 30; read titles
    // start at 26.
    EXPECT_EQ(t[1], std::make_pair(juce::String("B"), 56));
    EXPECT_EQ(t[2], std::make_pair(juce::String("A"), 26));
    const auto dots = items<SectionPanelNotifications::NotificationUnread>();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0]->getX(), 26);
    EXPECT_EQ(dots[0]->getWidth(), 30);
    EXPECT_EQ(items<SectionPanelNotifications::NotificationButtonLink>().size(), 3u);
    EXPECT_EQ(panel().listContent.getWidth(), 383);
}

TEST_F(Notifications, ClosingMarksReadClosingTheEditorDoesNot)
{
    writeStore(storeOf({ entry("a", false) }));
    openShown();
    show();
    editor.reset(); // the editor closes with the panel open: nothing marked
    EXPECT_FALSE(static_cast<bool>(readStore()["entries"]["a"]["read"]));
    // The new editor reads the same file, so a badge of 1 confirms that the entry is still unread
    // on disk.
    openShown();
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 1);
    show();
    show(); // closed again
    EXPECT_TRUE(static_cast<bool>(readStore()["entries"]["a"]["read"]));
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 0);
    show();
    EXPECT_TRUE(items<SectionPanelNotifications::NotificationUnread>().empty());
    // The store written by the test has no line breaks at all, so finding CRLF shows that the
    // panel has rewritten the file.
    EXPECT_TRUE(storeFile.loadFileAsString().contains("\r\n"));
}

TEST_F(Notifications, ALinkOpensThroughTheLauncherAndRemovesItsEntry)
{
    writeStore(storeOf({ entry("a", false, "A", "https://example.com/a"), entry("b", false, "B", "https://example.com/b") }));
    openShown();
    show();
    auto links = items<SectionPanelNotifications::NotificationButtonLink>();
    ASSERT_EQ(links.size(), 2u);
    // Index 0 is "b", the entry written last.
    EXPECT_EQ(links[0]->link, "https://example.com/b");
    links[0]->buttonClicked(links[0]);
    // The click's effects are checked only after pending messages have run. The pointers in links
    // must not be used from here on.
    pump();
    EXPECT_EQ(launcher.opened, juce::StringArray("https://example.com/b"));
    EXPECT_FALSE(readStore()["entries"].hasProperty("b"));
    EXPECT_TRUE(readStore()["entries"].hasProperty("a"));
    ASSERT_EQ(titles().size(), 1u);
    EXPECT_EQ(titles()[0].first, "A");
    // Entry "a" is still unread and remains in the badge; only the followed entry was taken out.
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 1);
}

TEST_F(Notifications, ClearEmptiesListStoreAndBadge)
{
    writeStore(storeOf({ entry("a", false), entry("b", false) }));
    openShown();
    show();
    auto clear = items<ZKJuceButtonText>();
    ZKJuceButtonText* button = nullptr;
    // The button is found by its text, since the list may hold other buttons of the same class.
    for (auto* b : clear)
        if (b->getButtonText() == "Clear Notifications")
            button = b;
    ASSERT_NE(button, nullptr);
    panel().buttonClicked(button);
    pump();
    EXPECT_TRUE(panel().emptyLabel.isVisible());
    EXPECT_FALSE(panel().listViewport.isVisible());
    // The "entries" object must still be there, only empty; without it getDynamicObject would
    // return null.
    EXPECT_EQ(readStore()["entries"].getDynamicObject()->getProperties().size(), 0);
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 0);
}

TEST_F(Notifications, ALongerBodyMovesEverythingBelowIt)
{
    // Opens a fresh editor on a store whose newer entry has the given body, and returns the y of
    // each child in the list with the total height. The editor is closed at the end so that the
    // next run loads its own store.
    auto layout = [&](const juce::String& body) {
        writeStore("{\"entries\": {\"a\": {\"id\": \"a\", \"title\": \"A\", \"body\": \"x\", \"link\": \"https://example.com\"}, "
                   "\"b\": {\"id\": \"b\", \"title\": \"B\", \"body\": \""
                   + body + "\", \"link\": \"https://example.com\"}}}");
        openShown();
        show();
        std::vector<int> ys;
        for (auto& t : titles())
            juce::ignoreUnused(t);
        for (auto* c : panel().listContent.getChildren())
            ys.push_back(c->getY());
        const int height = panel().listContent.getHeight();
        editor.reset();
        return std::make_pair(ys, height);
    };
    const auto shortOne = layout("one line");
    const auto longOne = layout(juce::String::repeatedString("many words ", 30));
    // The positions are compared index by index below, which needs the same number of children in
    // both runs.
    ASSERT_EQ(shortOne.first.size(), longOne.first.size());
    const int extra = longOne.second - shortOne.second;
    // The long body is 330 characters, enough for several lines; the bound makes sure that it
    // really wrapped and that the comparison below means something.
    EXPECT_GT(extra, 100);
    // b (newest) comes first: its title and body stay, everything after them moves.
    for (size_t i = 0; i < shortOne.first.size(); ++i)
        EXPECT_TRUE(longOne.first[i] == shortOne.first[i] || longOne.first[i] == shortOne.first[i] + extra) << i;
}

TEST_F(Notifications, HostileStoresShowWithoutCrashAndBadLinksGetNoButton)
{
    const juce::String big = juce::String::repeatedString("B", 4096);
    // In order: text that is no JSON, an array in place of the object, entries that are not
    // objects, an entry without fields, fields of the wrong type with a long unbroken body, and
    // four links of which only the last may get a button.
    const juce::String stores[] = {
        "not json at all {",
        "{\"entries\": [1, 2, 3]}",
        "{\"entries\": {\"x\": 5, \"y\": \"text\", \"z\": null}}",
        "{\"entries\": {\"m\": {}}}",
        "{\"entries\": {\"n\": {\"id\": \"n\", \"title\": 7, \"body\": \"" + big + "\", \"read\": \"yes\"}}}",
        "{\"entries\": {\"j\": {\"id\": \"j\", \"link\": \"javascript:alert(1)\", \"button\": \"Go\"}, "
        "\"h\": {\"id\": \"h\", \"link\": \"http://example.com\", \"button\": \"Go\"}, "
        "\"s\": {\"id\": \"s\", \"link\": \"https://example.com/$(reboot)\", \"button\": \"Go\"}, "
        "\"e\": {\"id\": \"e\", \"link\": \"https://example.com/ok\", \"button\": \"\"}}}",
    };
    for (const auto& s : stores)
    {
        SCOPED_TRACE(s.substring(0, 60));
        writeStore(s);
        openShown();
        show();
        for (auto* b : items<SectionPanelNotifications::NotificationButtonLink>())
        {
            EXPECT_TRUE(brevina::isSafeHttpsAddress(b->link)) << b->link;
            EXPECT_FALSE(b->getButtonText().isEmpty());
        }
        // Following a link rebuilds the list: one at a time.
        for (int i = 0; i < 10; ++i)
        {
            auto links = items<SectionPanelNotifications::NotificationButtonLink>();
            if (links.empty())
                break;
            links[0]->buttonClicked(links[0]);
            pump();
        }
        // Closing the panel also runs the marking of read entries over whatever the store held.
        show();
        editor.reset();
    }
    for (const auto& opened : launcher.opened)
        EXPECT_TRUE(opened.startsWith("https://")) << opened;
    // Without this the checks above would also pass if no link had ever been opened.
    EXPECT_TRUE(launcher.opened.contains("https://example.com/ok"));
}

TEST_F(Notifications, AnEmptyButtonTextWithALinkReadsOpen)
{
    writeStore(storeOf({ entry("a", false, "A", "https://example.com/a", "") }));
    openShown();
    show();
    auto links = items<SectionPanelNotifications::NotificationButtonLink>();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->getButtonText(), "Open");
}

TEST_F(Notifications, AFailedWriteKeepsTheOldFile)
{
    const auto original = storeOf({ entry("a", false) });
    writeStore(original);
    openShown();
    show();
    // Writes fail past 16 bytes (root passes any permission check, this limit it does not).
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user may
    // raise the soft one again.
    rlimit small = old;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit covers just this call and is lifted before the checks, since it applies to every
    // file the process writes, including a redirected test log.
    show(); // hiding marks read and writes
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(storeFile.loadFileAsString(), original);
    // The store must be the only visible file in its folder: a failed write may leave no temporary
    // file beside it.
    EXPECT_EQ(storeFile.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
}

TEST_F(Notifications, TheBackgroundCheckReachesTheBadgeAndTheList)
{
    address = "https://notify.example.com";
    // The first entry has neither link nor button text, so a feed entry with only a title and body
    // has to be accepted as well.
    fetcher->body = "{\"notifications\": {\"moment\": \"m1\", \"entries\": [{\"id\": \"n1\", \"title\": \"First\", \"body\": \"b\"}, "
                    "{\"id\": \"n2\", \"title\": \"Second\", \"body\": \"b\", \"link\": \"https://example.com/2\", \"button\": \"Go\"}]}}";
    openShown();
    show();
    // The panel opens on the stored entries, of which there are none yet, without waiting for the
    // feed.
    EXPECT_TRUE(panel().emptyLabel.isVisible());
    // Waits for at most 200 x 10 ms, about two seconds, and pumps in between because results reach
    // the panel through the message loop.
    for (int i = 0; i < 200 && panel().checker->isChecking(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pump();
    }
    // The check may finish just after the last pump, so messages that are still waiting get one
    // more turn.
    pump();
    EXPECT_FALSE(panel().checker->isChecking());
    EXPECT_EQ(editor->topMenu->notificationsButton.count, 2);
    EXPECT_EQ(titles().size(), 2u);
    EXPECT_TRUE(readStore()["entries"].hasProperty("n2"));
}

TEST_F(Notifications, AFetcherThatNeverAnswersBlocksNeitherOpeningNorClosing)
{
    // The fetcher answers only once cancelled: an editor that waited for it while opening or
    // closing would never get past that line (CTest's time-out catches the hang).
    address = "https://notify.example.com";
    fetcher->neverAnswer = true;
    // Counted before the editor exists, so that threads started by it can be told from those of
    // the test program.
    const int threadsBefore = threadCount();
    openShown();
    EXPECT_TRUE(panel().checker->isChecking());
    editor.reset();
    const auto start = std::chrono::steady_clock::now();
    // Closing does not wait for the fetcher, so its thread may end a little later. The fake looks
    // at the cancel flag every 5 ms, which leaves 20 seconds as a generous limit.
    while (threadCount() > threadsBefore && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // At most, not exactly: a thread that was there before may have ended in the meantime.
    EXPECT_LE(threadCount(), threadsBefore);
}
} // namespace
} // namespace sidepaneltest
