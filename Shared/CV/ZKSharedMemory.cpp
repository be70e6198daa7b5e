/*
 * Keeps a table of fixed-size slots in a named shared-memory segment, where attached instances
 * mark slots with their ids and store their data. Construction opens or creates the segment, maps
 * it, raises the attach count and settles the id. Slots are taken by compare-and-exchange on
 * uniqueId, where zero means free and an old lastSeenMs allows takeover. Because a slot can be
 * lost this way, the writers look up their id before storing and claim again if it is gone. On
 * release, the count in the segment decides who clears the table and removes the name; held counts
 * this object's attachments alone.
 */
#include "ZKSharedMemory.h"

#include "SharedCopy.h"

#include "Platform/SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace brevina::cv
{
namespace
{
// The segment holds plain integers that other processes may write at the same time; this gives
// atomic access to one in place.
template <typename T>
std::atomic_ref<T> field(T& value) noexcept
{
    return std::atomic_ref<T>(value);
}
} // namespace

ZKSharedMemory::ZKSharedMemory(const std::string& name, ZKPluginsTypes type, Clock c, OnDestroy ending)
    : segmentName(name), clock(c), onDestroy(ending)
{
    slotImage.sampleRate = 44100;
    openAndMap();
    slotImage.type = static_cast<uint16_t>(type);
    // Comes last, because the check for ids in use needs the mapped table.
    setUniqueId(generateId());
}

ZKSharedMemory::~ZKSharedMemory()
{
    // The last release can unmap the table and null base, so base is tested on each round and
    // again below. Without Detach the count and the slot stay in the segment as they are.
    if (onDestroy == OnDestroy::Detach)
        while (base != nullptr && held.load() > 0)
            decreaseRefCounter();
    if (base != nullptr)
        platform::shmUnmap(base, segmentBytes);
    base = nullptr;
    platform::shmClose(fd);
    fd = -1;
}

std::string ZKSharedMemory::segmentNameFor(const std::string& baseName, const std::string& hostDescription)
{
    // The host part is at most 8 characters: "My Big Host" is cut to "My Big H" and becomes
    // "My_Big_H".
    std::string host = hostDescription.substr(0, 8);
    for (char& c : host)
        if (c == ' ')
            c = '_';
    return baseName + "_" + host;
}

int64_t ZKSharedMemory::generateId()
{
    static std::mt19937_64 engine { std::random_device {}() ^ static_cast<uint64_t>(platform::epochMillis()) };
    int64_t id = 0;
    // Zero marks a free slot, so it can never be an id.
    while (id == 0)
        id = idFromDraw(engine());
    return id;
}

std::string ZKSharedMemory::abbreviateUuid(int64_t id)
{
    std::string text(4, ' ');
    const auto bits = static_cast<uint64_t>(id);
    // Each 16-bit group, lowest first, gives one character from '@' to 'Y'; id 1 gives "A@@@".
    for (int g = 0; g < 4; ++g)
        text[static_cast<size_t>(g)] = static_cast<char>(64 + ((bits >> (16 * g)) & 0xffffu) % 26);
    return text;
}

int64_t ZKSharedMemory::now() const noexcept
{
    return clock != nullptr ? clock() : platform::epochMillis();
}

void ZKSharedMemory::openAndMap()
{
    fd = platform::shmOpenExisting(segmentName.c_str());
    if (fd < 0)
    {
        std::perror("open");
        state = State::NotFound;
        fd = platform::shmCreateExclusive(segmentName.c_str());
        if (fd < 0 && errno == EEXIST)
            fd = platform::shmOpenExisting(segmentName.c_str()); // another instance was quicker
        else if (fd >= 0)
            created = true;
        if (fd < 0)
        {
            std::perror("open");
            state = State::OpenFailed;
            return;
        }
    }

    // A segment shorter than the table would fault on the first read past its end.
    const long long size = platform::shmSize(fd);
    if (size < static_cast<long long>(segmentBytes))
    {
        // A new segment has size 0 and its creator sizes it; a short one that was already there is
        // left alone.
        if (!created || !platform::shmResize(fd, segmentBytes))
        {
            if (created)
            {
                std::perror("ftruncate");
                state = State::TruncateFailed;
                platform::shmRemove(segmentName.c_str()); // ours alone: nobody mapped it
            }
            else
            {
                std::fprintf(stderr, "mmap: segment %s has %lld bytes, %zu expected\n", segmentName.c_str(), size,
                             segmentBytes);
                state = State::MapFailed;
            }
            platform::shmClose(fd);
            fd = -1;
            return;
        }
    }

    void* p = platform::shmMap(fd, segmentBytes);
    // Needs the open descriptor; removeNameIfOurs later compares this with the segment the name
    // then refers to.
    mappedIdentity = platform::shmIdentity(fd);
    // The mapping stays valid without the descriptor.
    platform::shmClose(fd);
    fd = -1;
    if (p == nullptr)
    {
        std::perror("mmap");
        state = State::MapFailed;
        if (created)
            platform::shmRemove(segmentName.c_str());
        return;
    }
    base = static_cast<uint8_t*>(p);
    state = State::Ok;
    // With the count saturated the table stays mapped, but held is not raised, so no slot is
    // claimed and writeToSlot refuses to write.
    if (!attach())
        return;
    held.store(1);
    claimSlot();
}

bool ZKSharedMemory::attach() noexcept
{
    auto* count = reinterpret_cast<int16_t*>(base + attachCountOffset);
    // A failed exchange reloads this variable, so the loop retries with the fresh count; at 32767
    // it ends and the method reports failure.
    int16_t before = field(*count).load();
    // Saturates rather than wrapping into a negative count.
    while (before < std::numeric_limits<int16_t>::max()
           && !field(*count).compare_exchange_weak(before, static_cast<int16_t>(before + 1)))
    {
    }
    return before < std::numeric_limits<int16_t>::max();
}

int16_t ZKSharedMemory::attachCount() const noexcept
{
    if (base == nullptr)
        return 0;
    auto* count = reinterpret_cast<int16_t*>(base + attachCountOffset);
    return field(*count).load();
}

// Null for an index outside the table, -1 included, so callers can pass on the index of no slot;
// slotId turns that into 0.
ZKSlot* ZKSharedMemory::slotAt(int i) const noexcept
{
    if (base == nullptr || i < 0 || i >= slotCount)
        return nullptr;
    return reinterpret_cast<ZKSlot*>(base + static_cast<size_t>(i) * slotBytes);
}

int64_t ZKSharedMemory::slotId(int i) const noexcept
{
    ZKSlot* s = slotAt(i);
    return s != nullptr ? field(s->uniqueId).load(std::memory_order_acquire) : 0;
}

int ZKSharedMemory::findSlot(int64_t id) const noexcept
{
    if (base == nullptr || id <= 0)
        return -1;
    for (int i = 0; i < slotCount; ++i)
        if (slotId(i) == id)
            return i;
    return -1;
}

// Writes to expected the id seen in the chosen slot, which claimSlot needs for its exchange.
// Returns -1 with expected untouched when no slot is free or stale.
int ZKSharedMemory::chooseSlot(int64_t t, int64_t& expected) const noexcept
{
    // A free slot first, in index order; then the oldest stale one.
    for (int i = 0; i < slotCount; ++i)
    {
        const int64_t marked = slotId(i);
        if (marked <= 0)
        {
            expected = marked;
            return i;
        }
    }
    int chosen = -1;
    int64_t oldest = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < slotCount; ++i)
    {
        const int64_t seen = field(slotAt(i)->lastSeenMs).load(std::memory_order_relaxed);
        // A slot exactly staleSlotMs old is not yet stale. Of equally old ones the lower index
        // wins.
        if (seen < t - staleSlotMs && seen < oldest)
        {
            oldest = seen;
            chosen = i;
        }
    }
    if (chosen >= 0)
        expected = slotId(chosen);
    return chosen;
}

int ZKSharedMemory::getNextAvailableSlotId() const noexcept
{
    if (base == nullptr)
        return -1;
    int64_t expected = 0;
    return chooseSlot(now(), expected);
}

void ZKSharedMemory::claimSlot(int attempts) noexcept
{
    if (base == nullptr)
        return;
    const int64_t id = ownUniqueId.load();
    const int64_t t = now();
    // A lost race moves on to the next choice: every loss is another instance's claim.
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        int64_t expected = 0;
        const int chosen = chooseSlot(t, expected);
        if (chosen < 0)
            return; // the table is full
        ZKSlot* s = slotAt(chosen);
        // Succeeds only if the slot still carries the id chooseSlot saw, so one of two claimants
        // wins.
        if (!field(s->uniqueId).compare_exchange_strong(expected, id))
            continue;
        ownSlotIndex.exchange(chosen);
        // Hides the former owner's payload, which readFromSlot would otherwise return.
        field(s->payloadSize).store(0, std::memory_order_relaxed);
        field(s->sampleRate).store(0, std::memory_order_relaxed);
        field(s->lastSeenMs).store(t, std::memory_order_release);
        return;
    }
}

void ZKSharedMemory::freeSlot(int index) noexcept
{
    ZKSlot* s = slotAt(index);
    if (s == nullptr)
        return;
    // Only a slot that is still ours: another instance may have taken it over. The fields
    // are cleared before the slot is given up, never over the next owner's.
    int64_t expected = ownUniqueId.load();
    if (expected <= 0 || slotId(index) != expected)
        return;
    field(s->lastSeenMs).store(0, std::memory_order_relaxed);
    field(s->payloadSize).store(0, std::memory_order_relaxed);
    // Exchanged rather than stored, so that an id written since the check above survives.
    field(s->uniqueId).compare_exchange_strong(expected, 0);
}

bool ZKSharedMemory::idHeldElsewhere(int64_t id) const noexcept
{
    // The own slot does not count, so setting the present id again is no collision.
    const int own = ownSlotIndex.load();
    for (int i = 0; i < slotCount; ++i)
        if (i != own && slotId(i) == id)
            return true;
    return false;
}

void ZKSharedMemory::setUniqueId(int64_t id)
{
    // The smallest int64_t has no positive counterpart, so it is replaced before the sign change
    // below.
    if (id == 0 || id == std::numeric_limits<int64_t>::min())
        id = generateId();
    if (id < 0)
        id = -id;
    while (base != nullptr && idHeldElsewhere(id))
        id = generateId();

    // Raised before the id changes: a storeToSlot running meanwhile would miss the new id in the
    // table and claim a second slot.
    reidentifying.store(true);
    const int64_t previous = ownUniqueId.exchange(id);
    abbreviated = abbreviateUuid(id);
    const int own = ownSlotIndex.load();
    ZKSlot* s = slotAt(own);
    int64_t expected = previous;
    // Keeps the slot when it is still ours, so the audio thread never sees it free.
    if (s != nullptr && previous > 0 && field(s->uniqueId).compare_exchange_strong(expected, id))
        field(s->lastSeenMs).store(now(), std::memory_order_release);
    else if (base != nullptr && held.load() > 0)
        claimSlot();
    reidentifying.store(false);
}

void ZKSharedMemory::storeToSlot(const ZKSlot& img) noexcept
{
    if (base == nullptr)
        return;
    const int64_t id = ownUniqueId.load();
    int index = ownSlotIndex.load();
    if (slotId(index) != id)
        index = findSlot(id);
    if (index < 0)
    {
        // Taken over as stale, or never claimed; not while the id is being changed, nor
        // once detached.
        if (!reidentifying.load() && ownUniqueId.load() == id && held.load() > 0)
            claimSlot(audioClaimAttempts);
        // Nothing is stored in this call even after a claim; the image waits for the next one.
        return;
    }
    ZKSlot* s = slotAt(index);
    auto* dst = reinterpret_cast<uint8_t*>(s);
    const auto* src = reinterpret_cast<const uint8_t*>(&img);
    // Copied in two ranges around uniqueId, so a store that overlaps a takeover cannot overwrite
    // the new owner's id. The image's lastSeenMs goes along, so the caller must keep it current or
    // the slot turns stale.
    sharedStore(dst, src, offsetof(ZKSlot, uniqueId));
    sharedStore(dst + offsetof(ZKSlot, lastSeenMs), src + offsetof(ZKSlot, lastSeenMs),
                slotBytes - offsetof(ZKSlot, lastSeenMs));
    ownSlotIndex.exchange(index);
}

// Needs a mapped table, as the slot pointers are not tested here.
void ZKSharedMemory::clearTable() noexcept
{
    for (int i = 0; i < slotCount; ++i)
    {
        ZKSlot* s = slotAt(i);
        field(s->uniqueId).store(0);
        field(s->lastSeenMs).store(0, std::memory_order_relaxed);
        field(s->payloadSize).store(0, std::memory_order_relaxed);
    }
}

void ZKSharedMemory::removeNameIfOurs() noexcept
{
    // The name may meanwhile have been removed and given to a newer segment that others use.
    const int current = platform::shmOpenExisting(segmentName.c_str());
    if (current < 0)
        return; // already gone
    // A negative mappedIdentity never counts as a match, and the name is then left in place.
    const bool ours = mappedIdentity >= 0 && platform::shmIdentity(current) == mappedIdentity;
    platform::shmClose(current);
    if (ours && !platform::shmRemove(segmentName.c_str()))
        std::perror("unlink");
}

// Gives back one attachment: its slot first, then its share of the count. If it was the last one
// overall, the table is cleared and unmapped and its name removed.
void ZKSharedMemory::decreaseRefCounter()
{
    if (base == nullptr || held.load() <= 0)
        return;
    const int remaining = held.fetch_sub(1) - 1;
    freeSlot(ownSlotIndex.load());
    // A further attachment's slot, still marked with the id, becomes the own one.
    ownSlotIndex.exchange(remaining > 0 ? findSlot(ownUniqueId.load()) : -1);
    auto* count = reinterpret_cast<int16_t*>(base + attachCountOffset);
    int16_t before = field(*count).load();
    // Never below zero, whatever a crashed peer left behind.
    while (before > 0 && !field(*count).compare_exchange_weak(before, static_cast<int16_t>(before - 1)))
    {
    }
    // The variable holds the count ahead of the decrement: 3 became 2 and others remain, 1 became
    // 0 and this was the last.
    if (before != 1)
        return; // others remain attached (or a peer's miscount left zero): the table stays
    clearTable();
    held.store(0);
    if (!platform::shmUnmap(base, segmentBytes))
        std::perror("munmap");
    base = nullptr;
    removeNameIfOurs();
}

// Takes a further attachment and tries to claim another slot under the same id; each success needs
// its own decreaseRefCounter.
void ZKSharedMemory::increaseRefCounter() noexcept
{
    if (base == nullptr || !attach())
        return;
    held.fetch_add(1);
    claimSlot();
}

// Replaces the descriptor only; base and the attach count stay as they are. Ok also covers opening
// a segment that already existed.
ZKSharedMemory::State ZKSharedMemory::createSegment()
{
    platform::shmClose(fd);
    fd = platform::shmCreateExclusive(segmentName.c_str());
    if (fd >= 0)
    {
        // A new name gets a whole zero-filled table, never an empty segment that would
        // leave every later instance without a mapping.
        if (!platform::shmResize(fd, segmentBytes))
        {
            std::perror("ftruncate");
            platform::shmClose(fd);
            fd = -1;
            platform::shmRemove(segmentName.c_str());
            return State::TruncateFailed;
        }
        return State::Ok;
    }
    if (errno == EEXIST)
        fd = platform::shmOpenExisting(segmentName.c_str());
    if (fd < 0)
    {
        std::perror("open");
        return State::OpenFailed;
    }
    return State::Ok;
}

ZKSharedMemory::State ZKSharedMemory::openSegment()
{
    platform::shmClose(fd);
    fd = platform::shmOpenExisting(segmentName.c_str());
    if (fd >= 0)
        return State::Ok;
    // Read before perror, which may change errno.
    const bool missing = errno == ENOENT;
    std::perror("open");
    return missing ? State::NotFound : State::OpenFailed;
}

ZKSharedMemory::State ZKSharedMemory::unmapSegment()
{
    if (base == nullptr)
        return State::Ok;
    clearTable();
    if (!platform::shmUnmap(base, segmentBytes))
    {
        std::perror("munmap");
        return State::UnmapFailed; // still mapped: nothing refers to freed memory
    }
    base = nullptr;
    held.store(0);
    return State::Ok;
}

ZKSharedMemory::State ZKSharedMemory::unlinkSegment()
{
    if (!platform::shmRemove(segmentName.c_str()))
    {
        std::perror("unlink");
        return State::UnlinkFailed;
    }
    platform::shmClose(fd);
    fd = -1;
    return State::Ok;
}

// Prefers the cached index and searches the table when that slot no longer carries the id.
int ZKSharedMemory::ownSlotNow() const noexcept
{
    const int64_t id = ownUniqueId.load();
    const int index = ownSlotIndex.load();
    return slotId(index) == id ? index : findSlot(id);
}

bool ZKSharedMemory::writeToSlot(const void* data, size_t size) noexcept
{
    // Empty data may be null; it stores a payload size of 0 and still refreshes lastSeenMs.
    if (base == nullptr || held.load() <= 0 || size > payloadCapacity || (size > 0 && data == nullptr))
        return false;
    int index = ownSlotNow();
    ownSlotIndex.exchange(index);
    if (index < 0)
    {
        claimSlot();
        index = ownSlotNow();
        if (index < 0)
            return false;
    }
    ZKSlot* s = slotAt(index);
    const int64_t t = now();
    sharedStore(s->payload, data, size);
    field(s->payloadSize).store(static_cast<uint16_t>(size), std::memory_order_relaxed);
    field(s->lastSeenMs).store(t, std::memory_order_release);
    return true;
}

std::vector<uint8_t> ZKSharedMemory::readFromSlot() const
{
    const ZKSlot* s = slotAt(ownSlotNow());
    if (s == nullptr)
        return {};
    // Loaded once, so the size tested is the size copied even if a peer changes it meanwhile. The
    // const_cast is there because the atomic access needs a non-const field.
    const uint16_t size = field(const_cast<ZKSlot*>(s)->payloadSize).load(std::memory_order_acquire);
    // A peer's size beyond the payload is corrupt, never a reason to read past it.
    if (size == 0 || size > payloadCapacity)
        return {};
    std::vector<uint8_t> bytes(size);
    sharedLoad(bytes.data(), s->payload, size);
    return bytes;
}
} // namespace brevina::cv
