// The slot table's explicit steps: attach-count steps, the next available slot, creating,
// opening, unmapping and removing the segment, slot payloads, failing system calls, and
// tearing down what a crashed process or a segment of the wrong size left behind.

#include "CvTestSupport.h"
#include "ZKSharedMemory.h"

#include "Platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using brevina::cv::ZKPluginsTypes;
using brevina::cv::ZKSharedMemory;
using cvtest::Peer;
using cvtest::segmentExists;
using State = ZKSharedMemory::State;
using OnDestroy = ZKSharedMemory::OnDestroy;

namespace
{
// Asks the system for the size through a descriptor of its own, without going through
// ZKSharedMemory. Gives -1 when the name cannot be opened or its size cannot be read.
long long segmentSize(const std::string& name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    const long long size = ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    ::close(fd);
    return size;
}

// Slots carrying `id`.
int slotsMarkedWith(const ZKSharedMemory& m, int64_t id)
{
    int n = 0;
    for (int i = 0; i < brevina::cv::slotCount; ++i)
        n += m.slotId(i) == id ? 1 : 0;
    return n;
}

// Overwrites a slot's id directly, without touching the attach count, to stage a slot as taken
// (positive id) or free (zero or negative). Atomic because the table is shared with other
// instances.
void mark(ZKSharedMemory& m, int slot, int64_t id)
{
    std::atomic_ref<int64_t>(m.slotAt(slot)->uniqueId).store(id);
}

// An instance that gives up all the attachments it holds when destroyed. The tests that construct
// ZKSharedMemory without OnDestroy::Detach call decreaseRefCounter themselves.
std::unique_ptr<ZKSharedMemory> detaching(const std::string& name)
{
    return std::make_unique<ZKSharedMemory>(name, ZKPluginsTypes::TKA01S, cvtest::testClock, OnDestroy::Detach);
}

// Standard error of one statement.
template <typename F>
std::string stderrOf(F&& f)
{
    // Failing steps report on standard error; capturing keeps the test log quiet and lets callers
    // look for the name of the failed call. GoogleTest allows one such capture at a time, so calls
    // must not be nested.
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

class CvLinkSegmentSteps : public ::testing::Test
{
protected:
    // Segments outlive the process that made them, so one left by an aborted run would shift the
    // counts and slot numbers expected here.
    static void SetUpTestSuite() { cvtest::removeStaleTestSegments(); }
};
} // namespace

// One instance may hold several attachments, each with a slot of its own under the same id. From
// slot 0 the steps mark {0,1}, {0,1,2}, {0,1} and then {1}, while the count runs 2, 3, 2, 1.
TEST_F(CvLinkSegmentSteps, AttachCountStepsFollowOneInstanceUpAndDown)
{
    cvtest::SegmentName seg("steps");
    ZKSharedMemory m(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    ASSERT_EQ(m.getState(), State::Ok);
    const struct
    {
        bool up;
        int count;
        int marked; // slots carrying the id afterwards
    } steps[] = { { true, 2, 2 }, { true, 3, 3 }, { false, 2, 2 }, { false, 1, 1 } };
    EXPECT_EQ(m.attachCount(), 1);
    EXPECT_EQ(m.ownSlot(), 0);
    for (const auto& s : steps)
    {
        if (s.up)
            m.increaseRefCounter();
        else
            m.decreaseRefCounter();
        EXPECT_EQ(m.attachCount(), s.count);
        EXPECT_EQ(m.attachmentsHeld(), s.count);
        EXPECT_EQ(slotsMarkedWith(m, m.ownId()), s.marked) << "one slot per attachment";
        // Fatal, because the slot number is used as an index on the next line.
        ASSERT_GE(m.ownSlot(), 0);
        EXPECT_EQ(m.slotId(m.ownSlot()), m.ownId()) << "the own slot is one that carries the id";
        EXPECT_TRUE(m.isMapped()) << "others remain attached: the table stays";
    }
    EXPECT_EQ(m.ownSlot(), 1) << "increases took slots 1 and 2; the decreases freed 2, then 0";

    // The count goes from 1 to 0: this step also unmaps the table and removes the name.
    m.decreaseRefCounter();
    EXPECT_FALSE(m.isMapped());
    EXPECT_EQ(m.ownSlot(), -1);
    EXPECT_FALSE(segmentExists(seg.name)) << "the last attachment removes the name";
    m.decreaseRefCounter(); // nothing held, nothing mapped
    // After the last detach an increase does not attach again: it neither maps nor creates a
    // segment, and the number held stays 0.
    m.increaseRefCounter();
    EXPECT_EQ(m.attachmentsHeld(), 0);
    EXPECT_FALSE(segmentExists(seg.name));
}

TEST_F(CvLinkSegmentSteps, ASecondDecreaseOfOneAttachmentChangesNothing)
{
    cvtest::SegmentName seg("twice");
    ZKSharedMemory a(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    ZKSharedMemory b(seg.name, ZKPluginsTypes::Brev, cvtest::testClock);
    ASSERT_EQ(a.attachCount(), 2);
    b.decreaseRefCounter();
    // Must not be counted against `a`. Taking the shared count from 1 to 0 here would remove the
    // name while `a` is still attached.
    b.decreaseRefCounter();
    EXPECT_EQ(a.attachCount(), 1) << "b held one attachment and gave it up once";
    EXPECT_EQ(b.ownSlot(), -1);
    // Writing normally claims a free slot when the own one is lost; an instance with no attachment
    // must not do so, or the slot would have no attachment behind it.
    b.storeToSlot(b.image());
    EXPECT_EQ(b.findSlot(b.ownId()), -1) << "a detached instance claims nothing";
    EXPECT_FALSE(b.writeToSlot("x", 1));
    a.decreaseRefCounter();
    EXPECT_FALSE(segmentExists(seg.name));
}

TEST_F(CvLinkSegmentSteps, NextAvailableSlotIsTheLowestFreeThenTheOldestStaleAndIsNotTaken)
{
    cvtest::SegmentName seg("next");
    auto m = detaching(seg.name);
    // Slot 0 belongs to the instance itself, so 1 is the lowest free one.
    EXPECT_EQ(m->getNextAvailableSlotId(), 1);
    EXPECT_EQ(m->getNextAvailableSlotId(), 1) << "asking takes nothing";
    mark(*m, 1, 77);
    mark(*m, 2, 78);
    EXPECT_EQ(m->getNextAvailableSlotId(), 3) << "marked slots count as taken";
    mark(*m, 1, -5);
    EXPECT_EQ(m->getNextAvailableSlotId(), 1) << "a negative id is free";

    // A full table: the oldest slot not seen for 5 s, the lower index on equal ages.
    const int64_t now = cvtest::testClock();
    // Fills every slot, the instance's own included, with an id and a current time, so that
    // neither a free nor a stale slot is left.
    for (int i = 0; i < brevina::cv::slotCount; ++i)
    {
        mark(*m, i, 1000 + i);
        std::atomic_ref<int64_t>(m->slotAt(i)->lastSeenMs).store(now);
    }
    EXPECT_EQ(m->getNextAvailableSlotId(), -1) << "nothing free, nothing stale";
    // Slot 40 is 4 s old and too recent, 90 is stale at 6 s, and 30 and 70 tie as the oldest at 9
    // s. The lower index decides, so 30 is expected.
    const struct
    {
        int slot;
        int64_t age;
    } ages[] = { { 40, 4000 }, { 90, 6000 }, { 30, 9000 }, { 70, 9000 } };
    for (const auto& a : ages)
        std::atomic_ref<int64_t>(m->slotAt(a.slot)->lastSeenMs).store(now - a.age);
    EXPECT_EQ(m->getNextAvailableSlotId(), 30);
    // The loop above overwrote this instance's id in slot 0, yet its detach still takes the count
    // from 1 to 0 and removes the name.
    m.reset();
    EXPECT_FALSE(segmentExists(seg.name));

    std::unique_ptr<ZKSharedMemory> unmapped;
    // A name with further slashes cannot be opened as a segment, so the instance stays unmapped
    // and has to answer -1 without looking at a table.
    stderrOf([&] { unmapped = detaching("/BrevT_no/such/name"); });
    EXPECT_NE(unmapped->getState(), State::Ok);
    EXPECT_EQ(unmapped->getNextAvailableSlotId(), -1);
}

TEST_F(CvLinkSegmentSteps, CreateOpenUnmapAndUnlinkStepThroughTheSegment)
{
    cvtest::SegmentName seg("segment");
    ZKSharedMemory m(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    ZKSharedMemory other(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    ASSERT_EQ(other.attachCount(), 2);
    // createSegment and openSegment act on the segment only: neither changes the count nor claims
    // a slot.
    EXPECT_EQ(m.createSegment(), State::Ok) << "an existing name is opened";
    EXPECT_EQ(m.openSegment(), State::Ok);
    EXPECT_EQ(other.attachCount(), 2) << "opening attaches nothing";

    // Unlike decreaseRefCounter this is a reset: it wipes the slots of all instances but leaves
    // the count at 2, so it does not stand in for a detach.
    EXPECT_EQ(m.unmapSegment(), State::Ok);
    EXPECT_FALSE(m.isMapped());
    EXPECT_EQ(other.attachCount(), 2) << "the count stays";
    EXPECT_EQ(other.slotId(0), 0);
    EXPECT_EQ(other.slotId(1), 0) << "every slot is cleared, the other instance's too";
    EXPECT_EQ(m.unmapSegment(), State::Ok) << "unmapped already";

    EXPECT_EQ(m.unlinkSegment(), State::Ok);
    EXPECT_FALSE(segmentExists(seg.name));
    // The unmap above cleared this instance's slot as well, so the write first has to claim one
    // again in the segment that no longer has a name.
    EXPECT_EQ(other.writeToSlot("still", 5), true) << "a mapping outlives the name";
    EXPECT_EQ(other.readFromSlot().size(), 5u);

    // NotFound tells a missing name from one that exists but is refused. The failed open leaves
    // the mapping `other` already has in use, as its detach at the end shows.
    std::string report = stderrOf([&] { EXPECT_EQ(other.openSegment(), State::NotFound); });
    EXPECT_NE(report.find("open"), std::string::npos);
    report = stderrOf([&] { EXPECT_EQ(m.unlinkSegment(), State::UnlinkFailed) << "a missing name"; });
    EXPECT_NE(report.find("unlink"), std::string::npos);

    // Creating a missing name makes a whole zero-filled table.
    EXPECT_EQ(m.createSegment(), State::Ok);
    EXPECT_EQ(segmentSize(seg.name), static_cast<long long>(brevina::cv::segmentBytes));
    {
        auto fresh = detaching(seg.name);
        EXPECT_EQ(fresh->getState(), State::Ok);
        EXPECT_EQ(fresh->ownSlot(), 0);
        EXPECT_EQ(fresh->attachCount(), 1);
    }
    EXPECT_FALSE(segmentExists(seg.name)) << "its only instance detached on destruction";
    // Its segment and the new one share only the name. The count there goes from 2 to 1, because
    // `m` never gave up its attachment before unmapping, so the table stays mapped.
    other.decreaseRefCounter(); // the old segment: 2 to 1, the new name untouched
    EXPECT_TRUE(other.isMapped());
}

TEST_F(CvLinkSegmentSteps, FailingSystemCallsGiveTheirStatesAndLeaveNothingHalfDone)
{
    cvtest::SegmentName seg("fail");
    ZKSharedMemory m(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    ASSERT_EQ(m.getState(), State::Ok);

    std::string report = stderrOf([&] {
        // Makes the next call of the given kind fail with the given error. It is used up by that
        // call, so each step sets its own right before the call it is meant for.
        platform::shmFailNext(platform::ShmCall::Unmap, EINVAL);
        EXPECT_EQ(m.unmapSegment(), State::UnmapFailed);
    });
    EXPECT_NE(report.find("munmap"), std::string::npos);
    EXPECT_TRUE(m.isMapped()) << "still mapped: nothing points at released memory";
    // A failed unmap must leave the instance attached, since the later decreaseRefCounter still
    // relies on its mapping and its count.
    EXPECT_EQ(m.attachCount(), 1);

    report = stderrOf([&] {
        platform::shmFailNext(platform::ShmCall::Remove, EACCES);
        EXPECT_EQ(m.unlinkSegment(), State::UnlinkFailed);
    });
    EXPECT_NE(report.find("unlink"), std::string::npos);
    EXPECT_TRUE(segmentExists(seg.name));

    report = stderrOf([&] {
        // EACCES has to give OpenFailed and not NotFound, which is kept for a name that does not
        // exist.
        platform::shmFailNext(platform::ShmCall::Open, EACCES);
        EXPECT_EQ(m.openSegment(), State::OpenFailed) << "refused, not missing";
    });
    EXPECT_NE(report.find("open"), std::string::npos);
    stderrOf([&] {
        platform::shmFailNext(platform::ShmCall::Open, EACCES);
        // The name exists, so creating falls back to opening it, and that open is the call that
        // fails.
        EXPECT_EQ(m.createSegment(), State::OpenFailed) << "exists, but cannot be opened";
    });

    // Removes the name first; otherwise the calls below would open the existing segment and never
    // reach the resize or the creation.
    m.decreaseRefCounter();
    ASSERT_FALSE(segmentExists(seg.name));
    stderrOf([&] {
        // The name has already been created when the resize fails, so createSegment has to remove
        // it again. Later instances would otherwise open a segment of the wrong size and end in
        // MapFailed.
        platform::shmFailNext(platform::ShmCall::Resize, ENOSPC);
        EXPECT_EQ(m.createSegment(), State::TruncateFailed);
    });
    EXPECT_FALSE(segmentExists(seg.name)) << "no empty segment left for others to trip over";
    stderrOf([&] {
        // An error other than "already exists" must not lead to the open: the state is OpenFailed
        // and no name appears.
        platform::shmFailNext(platform::ShmCall::Create, EACCES);
        EXPECT_EQ(m.createSegment(), State::OpenFailed);
    });
    EXPECT_FALSE(segmentExists(seg.name));
}

TEST_F(CvLinkSegmentSteps, PayloadsWrittenIntoTheOwnSlotReadBackUnchanged)
{
    cvtest::SegmentName seg("payload");
    ZKSharedMemory m(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    ZKSharedMemory reader(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    EXPECT_TRUE(m.readFromSlot().empty()) << "nothing written yet";

    // From a single byte up to the largest payload that fits, each written over the one before, so
    // leftovers of a shorter write would show.
    for (size_t size : { size_t { 1 }, size_t { 7 }, size_t { 1000 }, brevina::cv::payloadCapacity })
    {
        std::vector<uint8_t> bytes(size);
        // The first value depends on the size, so each payload differs from the last from its
        // first byte on: 1, then 7 to 13, then from 1000 mod 256 = 232 upwards, wrapping at 255.
        std::iota(bytes.begin(), bytes.end(), static_cast<uint8_t>(size));
        const int64_t before = cvtest::testClock();
        ASSERT_TRUE(m.writeToSlot(bytes.data(), bytes.size())) << size;
        EXPECT_EQ(m.readFromSlot(), bytes) << size;
        const brevina::cv::ZKSlot* s = reader.slotAt(m.ownSlot());
        EXPECT_EQ(s->payloadSize, size) << "seen by another instance";
        EXPECT_GE(s->lastSeenMs, before);
        EXPECT_EQ(s->uniqueId, m.ownId());
    }
    const std::vector<uint8_t> kept = m.readFromSlot();
    // One byte above the capacity is refused as a whole, not cut to fit.
    std::vector<uint8_t> tooLarge(brevina::cv::payloadCapacity + 1, 9);
    EXPECT_FALSE(m.writeToSlot(tooLarge.data(), tooLarge.size()));
    EXPECT_EQ(m.readFromSlot(), kept) << "a refused write changes nothing";
    // An empty payload is a valid write, even with a null pointer, and clears what was readable
    // before.
    EXPECT_TRUE(m.writeToSlot(nullptr, 0));
    EXPECT_TRUE(m.readFromSlot().empty());

    // A peer's payload size beyond the payload is never read past.
    std::atomic_ref<uint16_t>(reader.slotAt(m.ownSlot())->payloadSize).store(65535);
    // 65535 is the largest value the 16-bit field can hold. Such a size makes the read return
    // nothing instead of being cut down to the capacity.
    EXPECT_TRUE(m.readFromSlot().empty());

    // The own slot freed behind the instance's back: the write claims the lowest free one
    // without a further attachment.
    const int own = m.ownSlot();
    mark(reader, own, 0);
    EXPECT_TRUE(m.readFromSlot().empty()) << "the slot is no longer ours";
    EXPECT_TRUE(m.writeToSlot("abc", 3));
    // The reader holds slot 1, so the slot just freed is the lowest free one and the write gets
    // the same number back.
    EXPECT_EQ(m.ownSlot(), own);
    EXPECT_EQ(m.attachCount(), 2);
    EXPECT_EQ(m.readFromSlot(), (std::vector<uint8_t> { 'a', 'b', 'c' }));
    reader.decreaseRefCounter();
    m.decreaseRefCounter();
}

TEST_F(CvLinkSegmentSteps, AFullTableLeavesAWriteWithoutASlot)
{
    cvtest::SegmentName seg("fullwrite");
    Peer peer;
    // One peer process holds all 128 attachments, which fills the table and brings the count to
    // 128.
    for (int i = 0; i < brevina::cv::slotCount; ++i)
        peer.ok("attach " + seg.name + " 1");
    ZKSharedMemory late(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    // The instance is attached and counted as number 129, but has no slot; reads and writes fail
    // without harming anyone else's.
    ASSERT_EQ(late.ownSlot(), -1);
    EXPECT_FALSE(late.writeToSlot("x", 1));
    EXPECT_TRUE(late.readFromSlot().empty());
    late.increaseRefCounter();
    EXPECT_EQ(late.ownSlot(), -1) << "counted, but no slot to take";
    EXPECT_EQ(late.attachCount(), 130);
    // Two decreases for two attachments, 130 back to 128. Attachments without a slot must be given
    // back as well, or the count would not reach zero when the peer quits.
    late.decreaseRefCounter();
    late.decreaseRefCounter();
    EXPECT_EQ(Peer::number(peer.ok("info"), "count"), 128);
    peer.ok("quit");
    EXPECT_FALSE(segmentExists(seg.name));
}

TEST_F(CvLinkSegmentSteps, DetachingInstancesReleaseEverythingOnDestruction)
{
    cvtest::SegmentName seg("owned");
    std::vector<std::unique_ptr<ZKSharedMemory>> owned;
    for (int i = 0; i < 10; ++i)
    {
        owned.push_back(detaching(seg.name));
        EXPECT_EQ(owned.back()->ownSlot(), i);
        EXPECT_EQ(owned.back()->attachCount(), i + 1);
    }
    // Instance 3 takes slot 10 as a second slot, so the count is 11 with ten instances.
    owned[3]->increaseRefCounter();
    EXPECT_EQ(owned[0]->attachCount(), 11);
    // Highest position first, so that an erase does not move the elements still to be erased. Four
    // instances with five attachments go: 11 - 5 = 6.
    for (size_t position : { size_t { 9 }, size_t { 4 }, size_t { 3 }, size_t { 0 } })
        owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(position));
    EXPECT_EQ(owned[0]->attachCount(), 6) << "the removed one with two attachments gave up both";
    // The slots the four left behind, with both 3 and 10 from the instance that held two.
    for (int expected : { 0, 3, 4, 9, 10 })
    {
        owned.push_back(detaching(seg.name));
        EXPECT_EQ(owned.back()->ownSlot(), expected) << "freed slots first, lowest first";
    }
    while (!owned.empty())
    {
        const int before = owned.front()->attachCount();
        owned.pop_back();
        // After the last instance is gone there is no table to read, so the final round passes by
        // construction; the removed name checked below is what covers it.
        const int after = owned.empty() ? before - 1 : owned.front()->attachCount();
        EXPECT_EQ(after, before - 1);
    }
    EXPECT_FALSE(segmentExists(seg.name)) << "the last destruction removes the name";
}

TEST_F(CvLinkSegmentSteps, TheLastDetachFromARemovedSegmentLeavesTheNewerOneAlone)
{
    cvtest::SegmentName seg("newer");
    ZKSharedMemory old(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    ZKSharedMemory remover(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    // Only the name goes; `old` and `remover` still share the segment, and the next line takes its
    // count from 2 to 1.
    EXPECT_EQ(remover.unlinkSegment(), State::Ok);
    remover.decreaseRefCounter();
    // The name is free again, so this creates a second segment under it with its own count and
    // slots.
    auto newer = detaching(seg.name);
    ASSERT_EQ(newer->ownSlot(), 0);
    ASSERT_EQ(newer->attachCount(), 1);

    // The count reaches zero in a segment whose name now belongs to another one. Removing by name
    // alone would cut the newer segment off from later instances.
    old.decreaseRefCounter(); // the old segment's last attachment
    EXPECT_FALSE(old.isMapped());
    EXPECT_TRUE(segmentExists(seg.name)) << "the name belongs to the newer segment";
    ZKSharedMemory probe(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    EXPECT_EQ(probe.attachCount(), 2);
    EXPECT_EQ(probe.slotId(0), newer->ownId()) << "and its table is intact";
    // The probe detaches first, so that the newer instance is the last one out and its destruction
    // removes the name.
    probe.decreaseRefCounter();
    newer.reset();
    EXPECT_FALSE(segmentExists(seg.name));
}

// The self-test's opening: whatever a crashed process or an older build left under the
// name is discarded, so the next instance starts on a new table.
TEST_F(CvLinkSegmentSteps, LeftoversOfACrashedProcessOrOfTheWrongSizeAreDiscardedByUnmapAndUnlink)
{
    cvtest::SegmentName seg("leftover");
    {
        Peer doomed;
        for (int i = 0; i < 5; ++i)
            doomed.ok("attach " + seg.name + " 1");
        // A killed process runs no detach, so its five ids and its count of five stay in the
        // segment.
        doomed.kill();
    }
    {
        ZKSharedMemory p(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock, OnDestroy::Detach);
        EXPECT_EQ(p.getState(), State::Ok);
        EXPECT_EQ(p.ownSlot(), 5) << "the dead instances' slots still count";
        EXPECT_EQ(p.attachCount(), 6);
        // Unmapping clears the table and unlinking drops the name; both are needed, because the
        // count still includes the dead attachments and would not reach zero by detaching.
        EXPECT_EQ(p.unmapSegment(), State::Ok);
        EXPECT_EQ(p.unlinkSegment(), State::Ok);
    } // unmapped: its destruction does nothing
    {
        auto first = detaching(seg.name);
        EXPECT_EQ(first->ownSlot(), 0);
        EXPECT_EQ(first->attachCount(), 1);
    }
    EXPECT_FALSE(segmentExists(seg.name));

    // O_EXCL makes the open fail if the name exists, so the 4096 bytes set below are sure to
    // belong to a new segment, far short of the 2103312 expected.
    const int fd = ::shm_open(seg.name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    ::close(fd);
    {
        std::unique_ptr<ZKSharedMemory> p;
        stderrOf([&] { p = detaching(seg.name); });
        EXPECT_EQ(p->getState(), State::MapFailed) << "a peer segment of the wrong size";
        EXPECT_EQ(p->unmapSegment(), State::Ok) << "nothing mapped";
        // Removing needs only the name, so it works for an instance that could not map the
        // segment.
        EXPECT_EQ(p->unlinkSegment(), State::Ok);
    }
    auto first = detaching(seg.name);
    EXPECT_EQ(first->getState(), State::Ok);
    EXPECT_EQ(first->ownSlot(), 0);
    EXPECT_EQ(first->attachCount(), 1);
}

TEST_F(CvLinkSegmentSteps, ConcurrentStepsOfInstancesOnSeveralThreadsLoseNone)
{
    cvtest::SegmentName seg("threads");
    // Holds one attachment throughout, so the count cannot reach zero while the workers step, and
    // the table can still be read after they are done.
    ZKSharedMemory anchor(seg.name, ZKPluginsTypes::TKA01S, cvtest::testClock);
    constexpr int threads = 4;
    std::vector<std::unique_ptr<ZKSharedMemory>> instances;
    for (int t = 0; t < threads; ++t)
        instances.push_back(detaching(seg.name));
    std::vector<std::thread> workers;
    // One thread per instance: what is shared between the threads is the segment, not a
    // ZKSharedMemory object. The vector must not change while they run, since each holds a
    // reference into it.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&m = *instances[static_cast<size_t>(t)], t] {
            // At most 4 * 6 + 1 = 25 slots are wanted at once, well under 128, so a lost slot
            // cannot be put down to a full table. In all, 1000 increases meet 1000 decreases.
            for (int round = 0; round < 50; ++round)
            {
                for (int k = 0; k < 5; ++k)
                    m.increaseRefCounter();
                // At most 3 * 50 + 49 = 199, so the value fits a byte and differs for every thread
                // and round.
                const uint8_t byte = static_cast<uint8_t>(t * 50 + round);
                m.writeToSlot(&byte, 1);
                for (int k = 0; k < 5; ++k)
                    m.decreaseRefCounter();
            }
        });
    for (auto& w : workers)
        w.join();
    // Any lost or doubled update of the shared count would remain as a difference from 1 + 4 = 5.
    EXPECT_EQ(anchor.attachCount(), 1 + threads);
    for (const auto& m : instances)
    {
        EXPECT_EQ(slotsMarkedWith(anchor, m->ownId()), 1) << "every further slot was freed again";
        EXPECT_EQ(anchor.slotId(m->ownSlot()), m->ownId());
    }
    instances.clear();
    EXPECT_EQ(anchor.attachCount(), 1);
    anchor.decreaseRefCounter();
    EXPECT_FALSE(segmentExists(seg.name));
}
