// The slot table across processes: creating, attaching and detaching, full tables, stale
// slots, peers killed without detaching, segments of the wrong size and instance ids.

#include "CvTestSupport.h"
#include "ZKSharedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using brevina::cv::ZKPluginsTypes;
using brevina::cv::ZKSharedMemory;
using cvtest::Peer;
using cvtest::segmentExists;
using State = ZKSharedMemory::State;

namespace
{
// Counts the entries of /proc/self/fd. The total includes "." and ".." and the descriptor that
// opendir itself holds, so it means nothing on its own. Two calls share the same surplus, which is
// why callers compare a count from before with one from after.
int openDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd"))
    {
        while (::readdir(d) != nullptr)
            ++n;
        ::closedir(d);
    }
    return n;
}

// The clock offset back to zero when a test ends.
struct ClockOffset
{
    // Sets an offset shared by the whole test process. Because the destructor clears it, a failed
    // ASSERT that leaves the test early cannot carry the shifted time into the next test.
    explicit ClockOffset(int64_t ms) { cvtest::clockOffsetMs = ms; }
    ~ClockOffset() { cvtest::clockOffsetMs = 0; }
};

class CvLinkSlotTable : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. POSIX shared memory names outlive the process
    // that made them, so an aborted run can leave some behind.
    static void SetUpTestSuite() { cvtest::removeStaleTestSegments(); }
};
} // namespace

TEST_F(CvLinkSlotTable, FirstCreatesSecondAttachesAndTheLastDetachRemovesTheName)
{
    cvtest::SegmentName seg("attach");
    // Taken before the constructor runs, so that a descriptor still open after mapping shows up as
    // a difference below.
    const int descriptorsBefore = openDescriptors();
    // The name does not exist yet, so the first open has to fail before the segment is created.
    // The capture keeps that expected report out of the test log and lets the text be checked.
    testing::internal::CaptureStderr();
    auto first = std::make_unique<ZKSharedMemory>(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("open"), std::string::npos) << "the failed first open is reported";
    EXPECT_EQ(first->getState(), State::Ok);
    EXPECT_EQ(first->attachCount(), 1);
    EXPECT_EQ(first->ownSlot(), 0);
    EXPECT_GT(first->ownId(), 0);
    EXPECT_EQ(first->slotId(0), first->ownId());
    EXPECT_EQ(openDescriptors(), descriptorsBefore) << "the descriptor is closed once mapped";

    Peer peer;
    const std::string second = peer.ok("attach " + seg.name + " 3");
    EXPECT_EQ(Peer::number(second, "slot"), 1);
    EXPECT_EQ(Peer::number(second, "count"), 2);
    EXPECT_EQ(Peer::number(second, "state"), 0);

    // The detach is this explicit call, made while the object still has its mapping. Destroying
    // the object is not enough to give a slot back, as StaleSlotsAreReusedOldestFirst shows.
    first->decreaseRefCounter();
    first.reset();
    const std::string after = peer.ok("info");
    EXPECT_EQ(Peer::number(after, "count"), 1);
    // An id of 0 marks a free slot. The peer reads it from its own mapping, so the change is seen
    // across processes.
    EXPECT_EQ(Peer::number(peer.ok("dump 0"), "id"), 0) << "slot 0 is free again";
    EXPECT_TRUE(segmentExists(seg.name));

    peer.ok("quit");
    EXPECT_FALSE(segmentExists(seg.name)) << "the last detach removes the name";
}

TEST_F(CvLinkSlotTable, AFullTableLeavesTheNextInstanceWithoutASlotUntilOneGoesStale)
{
    cvtest::SegmentName seg("full");
    Peer peer;
    // One peer process holds all 128 instances. The expected slot i also checks that free slots
    // are handed out from the lowest index up.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(Peer::number(peer.ok("attach " + seg.name + " 4"), "slot"), i);

    ZKSharedMemory late(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    EXPECT_EQ(late.getState(), State::Ok);
    EXPECT_EQ(late.ownSlot(), -1);
    // The counter counts attachments, not slots: 128 from the peer plus this one, although it
    // holds no slot.
    EXPECT_EQ(late.attachCount(), 129);
    // Storing also retries the claim when the instance has no slot, so an instance that came too
    // late can still join later.
    late.storeToSlot(late.image());
    EXPECT_EQ(late.ownSlot(), -1) << "all slots live: nothing claimed";
    EXPECT_EQ(late.findSlot(late.ownId()), -1);

    // Makes the peer's instance in slot 5 the target of the next command. The shift of 6000 ms
    // puts it past the 5 s limit while the other 127 stay live.
    peer.ok("select 5");
    peer.ok("age -6000 -6000");
    late.storeToSlot(late.image());
    EXPECT_EQ(late.ownSlot(), 5) << "the stale slot is taken over by the next publication";
    EXPECT_EQ(late.slotId(5), late.ownId());
    late.decreaseRefCounter();
    peer.ok("quit");
}

TEST_F(CvLinkSlotTable, StaleSlotsAreReusedOldestFirst)
{
    cvtest::SegmentName seg("stale");
    Peer peer;
    for (int i = 0; i < 128; ++i)
        peer.ok("attach " + seg.name + " 7");
    // With a limit of 5 s, the 5500 ms entry is just stale and the 4000 ms one is not. Sorted by
    // age that gives 9000 (twice), 7000 and 5500, then nothing left to take.
    const struct
    {
        int slot;
        int ageMs;
    } ages[] = { { 10, -7000 }, { 20, -9000 }, { 30, -5500 }, { 40, -4000 }, { 50, -9000 } };
    for (const auto& a : ages)
    {
        peer.ok("select " + std::to_string(a.slot));
        peer.ok("age " + std::to_string(a.ageMs) + " " + std::to_string(a.ageMs));
    }
    // 20 and 50 are equally old: the lower index first; 40 is not stale (4 s).
    for (int expected : { 20, 50, 10, 30, -1 })
    {
        // Goes out of scope in each round without decreaseRefCounter, so its slot stays claimed
        // with a fresh time. That is why the next round moves on to the next oldest slot, and the
        // fifth finds none.
        ZKSharedMemory next(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
        EXPECT_EQ(next.ownSlot(), expected);
    }
    peer.ok("quit");
}

TEST_F(CvLinkSlotTable, APeerKilledWithoutDetachingGoesStaleAndIsTakenOver)
{
    cvtest::SegmentName seg("killed");
    {
        Peer doomed;
        for (int i = 0; i < 128; ++i)
            doomed.ok("attach " + seg.name + " 2");
        // A killed process runs no detach: its 128 slots keep their ids and the counter stays at
        // 128.
        doomed.kill();
    }
    ASSERT_TRUE(segmentExists(seg.name));
    {
        ZKSharedMemory early(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
        EXPECT_EQ(early.ownSlot(), -1) << "within 5 s the dead peer's slots still count";
        // Takes the counter from 129 back to 128, so the count expected of heir below is not
        // affected by this instance.
        early.decreaseRefCounter();
    }
    // Moves the clock 5100 ms on instead of waiting. The dead peer's times were written without
    // the offset, so they now lie beyond the 5 s limit.
    ClockOffset later(5100);
    ZKSharedMemory heir(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    EXPECT_EQ(heir.getState(), State::Ok);
    // An ASSERT, because the slot is used as an index further down and -1 must not get there.
    ASSERT_GE(heir.ownSlot(), 0);
    EXPECT_EQ(heir.attachCount(), 129) << "the dead peer's attachments remain counted";
    brevina::cv::ZKSlot& img = heir.image();
    img.type = 9;
    // The time must come from heir's own clock, which carries the offset. An unshifted time would
    // already be 5100 ms old and make the slot stale at once.
    img.lastSeenMs = heir.now();
    heir.storeToSlot(img);
    EXPECT_EQ(heir.slotAt(heir.ownSlot())->type, 9) << "the segment stays usable";

    ZKSharedMemory another(seg.name, ZKPluginsTypes::TKA05S, cvtest::testClock);
    EXPECT_GE(another.ownSlot(), 0);
    // Many stale slots remain, but the one heir has just claimed is live again and must be passed
    // over.
    EXPECT_NE(another.ownSlot(), heir.ownSlot());
    another.decreaseRefCounter();
    heir.decreaseRefCounter();
    // Both detaches bring the counter from 130 back to the dead peer's 128, so the step that
    // removes the name is not reached.
    EXPECT_TRUE(segmentExists(seg.name)) << "the count never reached zero";
}

TEST_F(CvLinkSlotTable, ASegmentOfTheWrongSizeIsRefusedAndLeftAlone)
{
    cvtest::SegmentName seg("size");
    // O_EXCL makes the call fail if the name exists, so the segment is known to be the test's own.
    // The descriptor stays open to check the size later and to enlarge the segment.
    const int fd = ::shm_open(seg.name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);

    // Keeps the expected refusal message out of the test log; its text is not checked.
    testing::internal::CaptureStderr();
    ZKSharedMemory small(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(small.getState(), State::MapFailed);
    EXPECT_FALSE(small.isMapped());
    EXPECT_EQ(small.ownSlot(), -1);
    EXPECT_GT(small.ownId(), 0) << "the instance still has an id";
    small.storeToSlot(small.image()); // nothing happens
    // Without a mapping there is no counter to lower, so this call must not be taken for the last
    // detach.
    small.decreaseRefCounter();
    EXPECT_TRUE(segmentExists(seg.name)) << "never removed: another program may hold it";
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    EXPECT_EQ(info.st_size, 4096) << "and never resized";

    // A larger one is mapped as far as the table reaches.
    ASSERT_EQ(::ftruncate(fd, 3 * 1024 * 1024), 0);
    ZKSharedMemory large(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    EXPECT_EQ(large.getState(), State::Ok);
    EXPECT_EQ(large.ownSlot(), 0);
    large.decreaseRefCounter();
    ::close(fd);
}

TEST_F(CvLinkSlotTable, InstanceIdsNeverCollideAndAreNeverFreeMarkers)
{
    cvtest::SegmentName seg("ids");
    ZKSharedMemory a(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    ZKSharedMemory b(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    ASSERT_EQ(a.ownSlot(), 0);
    ASSERT_EQ(b.ownSlot(), 1);

    // A project loaded twice: b asks for a's id and gets a fresh one.
    b.setUniqueId(a.ownId());
    EXPECT_NE(b.ownId(), a.ownId());
    EXPECT_GT(b.ownId(), 0);
    // Changing the id must also rewrite it in the slot, or other instances would go on seeing the
    // old one.
    EXPECT_EQ(b.slotId(b.ownSlot()), b.ownId());

    // Its own id is no collision: kept, and the slot stays.
    const int64_t own = b.ownId();
    b.setUniqueId(own);
    EXPECT_EQ(b.ownId(), own);
    EXPECT_EQ(b.ownSlot(), 1);

    // A negative id is replaced by its absolute value, here 12345, and the slot follows.
    b.setUniqueId(-12345);
    EXPECT_EQ(b.ownId(), 12345);
    EXPECT_EQ(b.slotId(1), 12345);
    // Neither value has a usable absolute value: 0 is the mark of a free slot, and the smallest
    // int64_t has no positive counterpart. Both are replaced by a fresh id.
    for (int64_t id : { int64_t { 0 }, std::numeric_limits<int64_t>::min() })
    {
        b.setUniqueId(id);
        EXPECT_GT(b.ownId(), 0) << id;
        EXPECT_EQ(b.slotId(b.ownSlot()), b.ownId()) << id;
    }
    EXPECT_EQ(b.abbreviatedId(), ZKSharedMemory::abbreviateUuid(b.ownId()));
    // The four 16-bit groups are, from the lowest up, 3, 26, 1 and 27. The expected text matches
    // 64 plus each group's remainder by 26: 3 gives C, 26 gives @, 1 and 27 both give A.
    EXPECT_EQ(ZKSharedMemory::abbreviateUuid((int64_t { 27 } << 48) | (int64_t { 1 } << 32) | (26 << 16) | 3), "C@AA");
    b.decreaseRefCounter();
    a.decreaseRefCounter();
}

TEST_F(CvLinkSlotTable, SegmentNamesCarryTheFirstEightCharactersOfTheHost)
{
    // Spaces within the eight characters become underscores: "Ableton " turns into "Ableton_" and
    // "Bitwig S" into "Bitwig_S". Shorter names are used whole, without padding.
    const struct
    {
        const char* host;
        const char* name;
    } cases[] = {
        { "Ableton Live 11", "/ZelkTKSharedV2_Ableton_" },
        { "Unknown", "/ZelkTKSharedV2_Unknown" },
        { "Bitwig Studio", "/ZelkTKSharedV2_Bitwig_S" },
        { "Reaper", "/ZelkTKSharedV2_Reaper" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZKSharedMemory::segmentNameFor("/ZelkTKSharedV2", c.host), c.name) << c.host;
}

TEST_F(CvLinkSlotTable, ConcurrentAttachesAndDetachesLoseNoStep)
{
    cvtest::SegmentName seg("race");
    ZKSharedMemory anchor(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    std::vector<std::unique_ptr<Peer>> peers;
    for (int p = 0; p < 4; ++p)
        peers.push_back(std::make_unique<Peer>());
    // Four processes attach 30 instances each at the same time, then detach them again.
    for (auto& p : peers)
        for (int i = 0; i < 30; ++i)
            p->post("attach " + seg.name + " 3");
    for (auto& p : peers)
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(p->answer().rfind("ok", 0), 0u);
    // 4 times 30 instances plus the anchor. That is below 128, so each of them must also have a
    // slot.
    EXPECT_EQ(anchor.attachCount(), 121);
    std::vector<int64_t> ids;
    for (int i = 0; i < 128; ++i)
        if (anchor.slotId(i) > 0)
            ids.push_back(anchor.slotId(i));
    std::sort(ids.begin(), ids.end());
    // After sorting, equal ids would be neighbours. Two instances that claimed the same slot would
    // instead show as a missing id in the size check that follows.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no slot claimed twice";
    EXPECT_EQ(ids.size(), 121u);
    peers.clear(); // each detaches its instances
    EXPECT_EQ(anchor.attachCount(), 1);
    anchor.decreaseRefCounter();
    EXPECT_FALSE(segmentExists(seg.name));
}

TEST_F(CvLinkSlotTable, AnotherUsersInstanceCannotOpenTheSegmentAndRunsWithoutTheLink)
{
    // Starting a process as another user takes root rights, so the test is skipped where they are
    // missing.
    if (::getuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to start a peer as another user";
    cvtest::SegmentName seg("user");
    ZKSharedMemory mine(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    ASSERT_EQ(mine.getState(), State::Ok);
    Peer stranger(true);
    const std::string a = stranger.ok("attach " + seg.name + " 4");
    EXPECT_EQ(Peer::number(a, "state"), static_cast<int>(State::OpenFailed));
    EXPECT_EQ(Peer::number(a, "slot"), -1);
    EXPECT_GT(Peer::number(a, "id"), 0);
    stranger.ok("publish"); // nothing happens, nothing breaks
    // The stranger has no mapping, so its attach must not have been counted.
    EXPECT_EQ(mine.attachCount(), 1);
    stranger.ok("quit");
    EXPECT_TRUE(segmentExists(seg.name));
    mine.decreaseRefCounter();
}

// Ids 1 and 11 to 13 name list sections and local CV sources: no draw may give them.
TEST(CvLinkInstanceIds, GeneratedIdsStayClearOfTheSpecialSourceIds)
{
    struct Case
    {
        uint64_t draw;
        int64_t id;
    };
    // A draw is halved, and a result below 14 gives 0: 27 becomes 13 and is refused, while 28 and
    // 29 both become 14. Halving also clears the sign bit, so the largest draw gives the largest
    // int64_t.
    for (const Case c : { Case { 0, 0 }, Case { 2, 0 }, Case { 22, 0 }, Case { 26, 0 }, Case { 27, 0 }, Case { 28, 14 },
                          Case { 29, 14 }, Case { ~0ull, std::numeric_limits<int64_t>::max() } })
        EXPECT_EQ(ZKSharedMemory::idFromDraw(c.draw), c.id) << c.draw;
    for (int i = 0; i < 1000; ++i)
        EXPECT_GE(ZKSharedMemory::generateId(), ZKSharedMemory::firstGeneratedId);
}
