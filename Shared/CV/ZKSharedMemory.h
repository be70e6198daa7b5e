#pragma once

// The instance's place in the shared slot table: opens or creates the segment (checking its
// size), keeps the attach count with atomic adds, claims, refreshes and frees the instance's
// slot with compare-and-swap on its uniqueId, and holds the instance's 64-bit id.
//
// Threads: construction, setUniqueId, the attach-count steps, the segment steps and the
// slot payload calls on the message thread; storeToSlot on the audio thread (no allocation,
// no system call but the clock). Other instances' slots are read through slotAt(), never
// written (the segment steps clear them all: they tear a whole segment down).

#include "CVLayout.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace brevina::cv
{
using Clock = int64_t (*)() noexcept;

class ZKSharedMemory
{
public:
    enum class State : int32_t
    {
        Ok = 0,
        OpenFailed = 1,
        NotFound = 2,
        TruncateFailed = 3,
        MapFailed = 4,
        UnmapFailed = 5,
        UnlinkFailed = 6,
    };

    // What destruction does with the attachments the instance still holds.
    enum class OnDestroy
    {
        Keep,   // they stay, as for an instance that vanished (the CV link detaches first)
        Detach, // decreaseRefCounter until none is held
    };

    // `segmentName` is the whole POSIX name (see segmentNameFor).
    ZKSharedMemory(const std::string& segmentName, ZKPluginsTypes type, Clock clock = nullptr,
                   OnDestroy onDestroy = OnDestroy::Keep);
    // Releases this view and descriptor, after detaching when made with OnDestroy::Detach.
    ~ZKSharedMemory();
    ZKSharedMemory(const ZKSharedMemory&) = delete;
    ZKSharedMemory& operator=(const ZKSharedMemory&) = delete;

    // Base name + "_" + the host description with spaces as "_", cut to 8 characters.
    static std::string segmentNameFor(const std::string& baseName, const std::string& hostDescription);
    // A fresh id, at least firstGeneratedId: 1 and 11 to 13 name list sections and the
    // local sources of a CV input, so no instance may carry them.
    static constexpr int64_t firstGeneratedId = 14;
    static int64_t generateId();
    // The id a 64-bit draw gives; 0 when the draw must be repeated.
    static int64_t idFromDraw(uint64_t draw) noexcept
    {
        const auto id = static_cast<int64_t>(draw >> 1);
        return id >= firstGeneratedId ? id : 0;
    }
    // Four characters, one per 16-bit group from the lowest up: 64 + group % 26.
    static std::string abbreviateUuid(int64_t id);

    // Takes `id` (a fresh one when it is 0, the most negative value or held by another slot;
    // a negative id as its absolute value) and moves the instance's slot to it.
    void setUniqueId(int64_t id);
    // Publishes a whole slot image into the own slot (its uniqueId field is left alone), or
    // claims a slot when another instance took the own one over. Audio thread.
    void storeToSlot(const ZKSlot& image) noexcept;
    // Gives up one of the instance's attachments (nothing when it holds none): frees the own
    // slot (another slot still marked with the id becomes the own one) and decrements the
    // attach count. When that reaches zero it clears the table, unmaps it and removes the
    // name, unless the name meanwhile belongs to a newer segment.
    void decreaseRefCounter();
    // One more attachment: increments the attach count and claims the next available slot
    // as the own one (the one held before stays marked). Nothing while unmapped.
    void increaseRefCounter() noexcept;
    // The slot the next claim would take, without taking it: the lowest free one, else the
    // oldest stale one; -1 when none or unmapped.
    int getNextAvailableSlotId() const noexcept;
    int attachmentsHeld() const noexcept { return held.load(); }

    // The segment steps, for tearing a segment down and for checking it by name. Failed
    // system calls are reported on standard error.
    // Opens the name, creating (and sizing) it when missing; keeps the descriptor.
    State createSegment();
    // Opens an existing segment by name; NotFound when the name does not exist.
    State openSegment();
    // Clears the whole table and unmaps it; the attach count stays as it is.
    State unmapSegment();
    // Removes the name and closes the descriptor. A mapping stays usable (unmap it first).
    State unlinkSegment();

    // Copies `size` bytes into the own slot's payload (claiming a slot, without a further
    // attachment, when none carries the id), with payloadSize and lastSeenMs. False when
    // nothing was written: no slot, detached, or more than the payload holds. Not for an
    // instance whose slot the audio thread publishes (storeToSlot writes the whole slot).
    bool writeToSlot(const void* data, size_t size) noexcept;
    // The own slot's first payloadSize bytes; empty without a slot or with a payloadSize
    // beyond the payload.
    std::vector<uint8_t> readFromSlot() const;

    bool isMapped() const noexcept { return base != nullptr; }
    uint8_t* mappedBase() const noexcept { return base; }
    // Slot i of the mapping (null when unmapped or out of range).
    ZKSlot* slotAt(int i) const noexcept;
    // A slot's uniqueId, read atomically.
    int64_t slotId(int i) const noexcept;
    // The index of the slot holding `id`, -1 when none does.
    int findSlot(int64_t id) const noexcept;
    int16_t attachCount() const noexcept;

    State getState() const noexcept { return state; }
    int ownSlot() const noexcept { return ownSlotIndex.load(); }
    int64_t ownId() const noexcept { return ownUniqueId.load(); }
    const std::string& abbreviatedId() const noexcept { return abbreviated; }
    const std::string& name() const noexcept { return segmentName; }
    ZKSlot& image() noexcept { return slotImage; }
    int64_t now() const noexcept;

private:
    void openAndMap();
    bool attach() noexcept;
    int chooseSlot(int64_t t, int64_t& expected) const noexcept;
    // The audio thread gives up sooner and tries again on its next publication.
    static constexpr int audioClaimAttempts = 4;
    void claimSlot(int attempts = 2 * slotCount) noexcept;
    void freeSlot(int index) noexcept;
    int ownSlotNow() const noexcept;
    void clearTable() noexcept;
    void removeNameIfOurs() noexcept;
    bool idHeldElsewhere(int64_t id) const noexcept;

    int fd = -1;
    State state = State::Ok;
    std::string segmentName;
    std::atomic<int32_t> ownSlotIndex { -1 };
    std::atomic<int64_t> ownUniqueId { 0 };
    std::string abbreviated;
    uint8_t* base = nullptr;
    ZKSlot slotImage;

    Clock clock = nullptr;
    OnDestroy onDestroy = OnDestroy::Keep;
    bool created = false;
    // The mapped segment's identity (its inode), so the last detach leaves a newer segment
    // of the same name alone.
    long long mappedIdentity = -1;
    // Attachments this instance added to the count and has not given up.
    std::atomic<int> held { 0 };
    std::atomic<bool> reidentifying { false };
};
} // namespace brevina::cv
