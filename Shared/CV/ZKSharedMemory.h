#pragma once

// The instance's place in the shared slot table: opens or creates the segment (checking its
// size), keeps the attach count with atomic adds, claims, refreshes and frees the instance's
// slot with compare-and-swap on its uniqueId, and holds the instance's 64-bit id.
//
// Threads: construction, setUniqueId and decreaseRefCounter on the message thread;
// storeToSlot on the audio thread (no allocation, no system call but the clock). Other
// instances' slots are read through slotAt(), never written.

#include "CVLayout.h"

#include <atomic>
#include <cstdint>
#include <string>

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
    };

    // `segmentName` is the whole POSIX name (see segmentNameFor).
    ZKSharedMemory(const std::string& segmentName, ZKPluginsTypes type, Clock clock = nullptr);
    // Releases this view and descriptor; the slot and the attach count stay (see
    // decreaseRefCounter), as for an instance that vanished.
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
    // Detaches: frees the own slot, decrements the attach count and, when this made it reach
    // zero, clears the table and removes the segment name. Once only.
    void decreaseRefCounter();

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
    void attach() noexcept;
    void claimSlot() noexcept;
    void freeSlot(int index) noexcept;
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
    bool created = false;
    bool detached = false;
    std::atomic<bool> reidentifying { false };
};
} // namespace brevina::cv
