/*
 * Binds the slot table to JUCE types and carries a self-test that drives it on real shared memory.
 * The three adapters convert strings and memory blocks and leave the work to ZKSharedMemory. The
 * test sections run one after another on one segment name, each expecting to start from an empty
 * table with no attachments, so each must give back what it took. Instances are made with
 * OnDestroy::Detach for that reason: destroying them lowers the attach count, and the last detach
 * removes the segment.
 */
#include "ZKSharedMemoryJuce.h"

namespace brevina::cv
{
// Processes share a table only when they arrive at the same name, so the base name and the host
// description must be the same on both sides.
std::string segmentNameForHost(const juce::String& baseName, const juce::String& hostDescription)
{
    // An empty description would leave nothing after the underscore, so hosts that report none
    // share the name built from "Unknown".
    const juce::String host = hostDescription.isEmpty() ? juce::String("Unknown") : hostDescription;
    return ZKSharedMemory::segmentNameFor(baseName.toStdString(), host.toStdString());
}

bool writeToSlot(ZKSharedMemory& memory, const juce::MemoryBlock& data)
{
    return memory.writeToSlot(data.getData(), data.getSize());
}

juce::MemoryBlock readFromSlot(const ZKSharedMemory& memory)
{
    // With no payload the vector is empty and its data pointer may be null; a MemoryBlock of size
    // 0 copies nothing, so the caller gets an empty block.
    const std::vector<uint8_t> bytes = memory.readFromSlot();
    return juce::MemoryBlock(bytes.data(), bytes.size());
}
} // namespace brevina::cv

// ---- Built-in self-test of the slot table (run by the self-test runner, message thread).

#include "JuceUtils.h"

#include "Platform/SharedMemory.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <iterator>

namespace brevina::cv
{
// Works on real shared memory, in a segment of its own that it removes again: a running
// instrument's CV link uses another name.
class ZKSharedMemoryTests : public juce::UnitTest
{
public:
    ZKSharedMemoryTests() : juce::UnitTest("ZKSharedMemoryTests", {}) {}
    ~ZKSharedMemoryTests() override = default;

    void runTest() override
    {
        // Another process running the suite at the same time waits for this one (for a
        // while): the sections count on having the segment to themselves.
        const SegmentLock lock(segmentName() + "_lock");

        // Discards whatever an earlier run (or a crashed one) left under the name.
        ZKSharedMemory setUp(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        // Clearing the table drops ids left in the slots, which would otherwise shift the slot
        // numbers the sections expect. Removing the name then makes the next constructor create a
        // new segment, whose count starts from zero. The order matters, as unlinkSegment expects
        // the mapping to be gone already.
        setUp.unmapSegment();
        setUp.unlinkSegment();

        // The sections run in sequence on the same name. Leftover attachments or marked slots from
        // one would show up as wrong counts or slot numbers in the next.
        createReadCleanFree();
        readAndWriteToSlots();
        nextAvailableSlotId();
        refCounting();
        releaseMemory();
        multiInstances();
        multiInstancesScope();
        multiInstancesSlotId();
        multiInstancesTimeout();
        beginTest("Multi-Instances timeout");
    }

private:
    using State = ZKSharedMemory::State;
    // Holds the lock for the lifetime of the object. Being the first local in runTest it is
    // destroyed last, after setUp has detached. Copying is deleted because two copies would hand
    // the same descriptor to shmUnlock twice.
    struct SegmentLock
    {
        explicit SegmentLock(const std::string& name) : fd(platform::shmLock(name.c_str(), 60000)) {}
        ~SegmentLock() { platform::shmUnlock(fd); }
        SegmentLock(const SegmentLock&) = delete;
        SegmentLock& operator=(const SegmentLock&) = delete;
        const int fd;
    };
    // Gives up on instances that keep failing to set up the segment.
    static constexpr int attemptsPerInstance = 2;

    static std::string segmentName()
    {
        // The host description is part of the name, so the test run in two different hosts
        // normally works on two different segments.
        return segmentNameForHost("/ZelkTKTests", juce::PluginHostType().getHostDescription());
    }
    static ZKSharedMemory* makeInstance()
    {
        // The caller owns the pointer; the sections hand it straight to an OwnedArray, whose
        // removal deletes the instance and so triggers the detach that the count checks look for.
        return new ZKSharedMemory(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
    }
    static int number(State s) { return static_cast<int>(s); }
    static int countThroughFirst(const juce::OwnedArray<ZKSharedMemory>& instances)
    {
        // The count lives in the shared segment, so any attached instance can read it. The first
        // one serves because removeFromTheEnd deletes it last. With no instance left there is no
        // mapping to read, and 0 stands for the count.
        return instances.isEmpty() ? 0 : instances.getFirst()->attachCount();
    }

    void createReadCleanFree()
    {
        beginTest("Create, Read, Clean, Free");
        ZKSharedMemory m(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        expectEquals(number(m.getState()), number(State::Ok), "Failed to create");
        // The constructor has already created the segment, so this call and the next exercise
        // opening a name that exists. Unmapping comes before unlinking, since a mapping outlives
        // its name.
        expectEquals(number(m.createSegment()), number(State::Ok), "Failed to create");
        expectEquals(number(m.openSegment()), number(State::Ok), "Failed to Read");
        expectEquals(number(m.unmapSegment()), number(State::Ok), "Failed to unMap");
        expectEquals(number(m.unlinkSegment()), number(State::Ok), "Failed to unlink");
    }

    void readAndWriteToSlots()
    {
        beginTest("Read & Write to slots");
        ZKSharedMemory m(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        if (m.getState() != State::Ok)
        {
            expect(false, "Failed to open Shared Memory");
            return;
        }
        juce::ValueTree tree("tree00");
        tree.setProperty("value", 1, nullptr);
        tree.setProperty("text", "txt", nullptr);
        tree.setProperty("state", true, nullptr);
        juce::MemoryOutputStream out;
        tree.writeToStream(out);
        // The result is not tested here: a write that failed leaves no matching payload, and the
        // comparison below then reports it.
        writeToSlot(m, juce::MemoryBlock(out.getData(), out.getDataSize()));

        const juce::MemoryBlock back = readFromSlot(m);
        // The stream refers to the block without copying it, so the block must stay alive until
        // the tree has been read.
        juce::MemoryInputStream in(back, false);
        // isEquivalentTo compares type, properties and children by content. The tree read back is
        // a separate object, so comparing with == would fail even after a perfect round trip.
        expect(juce::ValueTree::readFromStream(in).isEquivalentTo(tree), "ValueTree Missmatch");
        m.unmapSegment();
        m.unlinkSegment();
    }

    void nextAvailableSlotId()
    {
        beginTest("Get next available slotId");
        juce::OwnedArray<ZKSharedMemory> instances;
        // Each round uses three slots. At s = 0 the instance owns slot 0 and the next free one is
        // 1; marking 1 and 2 by hand moves the next free one to 3, which the instance of round s =
        // 3 then takes. The last round, s = 123, expects 126. The instances stay alive in the
        // array, because a freed slot would be the lowest free one and break the sequence.
        for (int s = 0; s <= 123; s += 3)
        {
            auto* m = instances.add(makeInstance());
            expectEquals(m->ownSlot(), s, "SlotId count error");
            expectEquals(m->getNextAvailableSlotId(), s + 1, "SlotId count error");
            // Marked slots count as taken, with no instance attached to them.
            for (int taken : { s + 1, s + 2 })
                if (ZKSlot* slot = m->slotAt(taken))
                    std::atomic_ref<int64_t>(slot->uniqueId).store(JuceUtils::generateUUID());
            expectEquals(m->getNextAvailableSlotId(), s + 3, "SlotId count error");
        }
        instances.clear(); // the last one clears the marks too and removes the segment
    }

    void refCounting()
    {
        beginTest("RefCounting Read & Write");
        ZKSharedMemory m(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        if (m.getState() != State::Ok)
        {
            expect(false, "Failed to open Shared Memory");
            return;
        }
        // The constructor's own attachment counts as the first, so two increases and two decreases
        // run 1, 2, 3, 2, 1. The count never reaches zero here, which would tear the segment down
        // in the middle of the section.
        expectEquals(static_cast<int>(m.attachCount()), 1, "Count Missmatch");
        m.increaseRefCounter();
        expectEquals(static_cast<int>(m.attachCount()), 2, "Count Missmatch");
        m.increaseRefCounter();
        expectEquals(static_cast<int>(m.attachCount()), 3, "Count Missmatch");
        m.decreaseRefCounter();
        expectEquals(static_cast<int>(m.attachCount()), 2, "Count Missmatch");
        m.decreaseRefCounter();
        expectEquals(static_cast<int>(m.attachCount()), 1, "Count Missmatch");
        m.unmapSegment();
        m.unlinkSegment();
    }

    void releaseMemory()
    {
        beginTest("Release memory");
        ZKSharedMemory a(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        expectEquals(number(a.createSegment()), number(State::Ok), "Failed to create");
        ZKSharedMemory b(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        expectEquals(number(b.openSegment()), number(State::Ok), "Should be able to get previous memory back");
        // b clears the shared table and removes the name while a stays mapped. Opening by name
        // through a must then report NotFound, which shows that a live mapping does not keep the
        // name in existence.
        b.unmapSegment();
        b.unlinkSegment();
        expectEquals(number(a.openSegment()), number(State::NotFound), "Should not exist anymore");
    } // a still maps the removed segment: it gives up its attachment there

    // Makes instances until `wanted` of them set up the segment (or too many fail).
    void addInstances(juce::OwnedArray<ZKSharedMemory>& instances, int wanted, bool checkEach)
    {
        // Successful instances and attempts are counted apart: with 10 wanted, the loop gives up
        // once 20 attempts have been used.
        int ok = 0;
        for (int attempt = 0; ok < wanted; ++attempt)
        {
            if (attempt >= wanted * attemptsPerInstance)
            {
                expect(false, "Failed to open Shared Memory");
                return;
            }
            auto* m = instances.add(makeInstance());
            if (m->getState() != State::Ok)
                continue;
            // ok is still the zero-based index here, matching the lowest free slot, and becomes
            // the number of attachments after the increment. The third instance must own slot 2
            // and see a count of 3.
            if (checkEach)
                expectEquals(m->ownSlot(), ok, "SlotId Missmatch");
            ++ok;
            if (checkEach)
                expectEquals(static_cast<int>(m->attachCount()), ok, "Ref Count Missmatch");
        }
    }

    void removeFromTheEnd(juce::OwnedArray<ZKSharedMemory>& instances, int expected)
    {
        // Starting from 10, the first removal must leave 9. The final removal empties the array,
        // where countThroughFirst gives 0 and expected has reached 0 as well.
        while (!instances.isEmpty())
        {
            instances.removeLast();
            expectEquals(countThroughFirst(instances), --expected, "Count Missmatch");
        }
    }

    void multiInstances()
    {
        beginTest("Multi-Instances");
        juce::OwnedArray<ZKSharedMemory> instances;
        // Fills every slot of the table, so the last claim takes the last free slot and the attach
        // count equals slotCount.
        addInstances(instances, slotCount, true);
        removeFromTheEnd(instances, slotCount);
        instances.clear();
    }

    void multiInstancesScope()
    {
        beginTest("Multi-Instances Scope");
        {
            juce::OwnedArray<ZKSharedMemory> instances;
            for (int i = 0; i < 10; ++i)
                instances.add(makeInstance());
            instances.clear();
        }
        // After ten instances have come and gone, a new one must get slot 0 and a count of 1; a
        // slot left claimed or an attachment left counted would show here.
        ZKSharedMemory m(segmentName(), ZKPluginsTypes::TKA01S, nullptr, ZKSharedMemory::OnDestroy::Detach);
        expectEquals(m.ownSlot(), 0, "SlotId count error");
        expectEquals(static_cast<int>(m.attachCount()), 1, "RefCounter error");
    }

    void multiInstancesSlotId()
    {
        beginTest("Multi-Instances slotId");
        static const int afterRemovals[] = { 1, 2, 5, 6, 7, 8 };
        static const int afterAdditions[] = { 1, 2, 5, 6, 7, 8, 0, 3, 4, 9 };
        juce::OwnedArray<ZKSharedMemory> instances;
        for (int i = 0; i < 10; ++i)
            instances.add(makeInstance());
        // Positions go from high to low, because each removal moves the later elements down. At
        // this point position and slot number agree, so slots 9, 4, 3 and 0 become free.
        for (int position : { 9, 4, 3, 0 })
            instances.remove(position);
        for (int i = 0; i < juce::jmin(instances.size(), static_cast<int>(std::size(afterRemovals))); ++i)
            expectEquals(instances[i]->ownSlot(), afterRemovals[i], "SlotId Missmatch");
        // Freed slots are handed out lowest first: the four new instances get 0, 3, 4 and 9,
        // appended after the six survivors.
        for (int i = 0; i < 4; ++i)
            instances.add(makeInstance());
        for (int i = 0; i < juce::jmin(instances.size(), static_cast<int>(std::size(afterAdditions))); ++i)
            expectEquals(instances[i]->ownSlot(), afterAdditions[i], "SlotId Missmatch");
        instances.clear();
    }

    void multiInstancesTimeout()
    {
        beginTest("Multi-Instances timeout");
        juce::OwnedArray<ZKSharedMemory> instances;
        addInstances(instances, 10, false);
        removeFromTheEnd(instances, 10);
        instances.clear();
    }
};

namespace
{
// The juce::UnitTest constructor adds the object to JUCE's static list of tests, so constructing
// this global is all the registration there is.
ZKSharedMemoryTests zkSharedMemoryTests;
}
} // namespace brevina::cv

// Lets the plug-in's link keep this file, and so its registered test, whatever else it uses.
extern "C" int brevinaSharedMemoryTestsAnchor;
int brevinaSharedMemoryTestsAnchor = 0;
