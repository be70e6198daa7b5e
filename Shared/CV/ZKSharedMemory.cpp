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
template <typename T>
std::atomic_ref<T> field(T& value) noexcept
{
    return std::atomic_ref<T>(value);
}
} // namespace

ZKSharedMemory::ZKSharedMemory(const std::string& name, ZKPluginsTypes type, Clock c) : segmentName(name), clock(c)
{
    slotImage.sampleRate = 44100;
    openAndMap();
    slotImage.type = static_cast<uint16_t>(type);
    setUniqueId(generateId());
}

ZKSharedMemory::~ZKSharedMemory()
{
    if (base != nullptr)
        platform::shmUnmap(base, segmentBytes);
    base = nullptr;
    platform::shmClose(fd);
    fd = -1;
}

std::string ZKSharedMemory::segmentNameFor(const std::string& baseName, const std::string& hostDescription)
{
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
    while (id == 0)
        id = idFromDraw(engine());
    return id;
}

std::string ZKSharedMemory::abbreviateUuid(int64_t id)
{
    std::string text(4, ' ');
    const auto bits = static_cast<uint64_t>(id);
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
    attach();
    claimSlot();
}

void ZKSharedMemory::attach() noexcept
{
    auto* count = reinterpret_cast<int16_t*>(base + attachCountOffset);
    field(*count).fetch_add(1);
}

int16_t ZKSharedMemory::attachCount() const noexcept
{
    if (base == nullptr)
        return 0;
    auto* count = reinterpret_cast<int16_t*>(base + attachCountOffset);
    return field(*count).load();
}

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

void ZKSharedMemory::claimSlot() noexcept
{
    if (base == nullptr)
        return;
    const int64_t id = ownUniqueId.load();
    const int64_t t = now();
    // A free slot first, in index order; then the oldest stale one. A lost race moves on.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        int chosen = -1;
        int64_t expected = 0;
        for (int i = 0; i < slotCount && chosen < 0; ++i)
        {
            const int64_t held = slotId(i);
            if (held <= 0)
            {
                chosen = i;
                expected = held;
            }
        }
        if (chosen < 0)
        {
            int64_t oldest = std::numeric_limits<int64_t>::max();
            for (int i = 0; i < slotCount; ++i)
            {
                const int64_t seen = field(slotAt(i)->lastSeenMs).load(std::memory_order_relaxed);
                if (seen < t - staleSlotMs && seen < oldest)
                {
                    oldest = seen;
                    chosen = i;
                }
            }
            if (chosen < 0)
                return; // the table is full
            expected = slotId(chosen);
        }
        ZKSlot* s = slotAt(chosen);
        if (!field(s->uniqueId).compare_exchange_strong(expected, id))
            continue;
        ownSlotIndex.exchange(chosen);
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
    // Only a slot that is still ours: another instance may have taken it over.
    int64_t expected = ownUniqueId.load();
    if (expected > 0 && field(s->uniqueId).compare_exchange_strong(expected, 0))
    {
        field(s->lastSeenMs).store(0, std::memory_order_relaxed);
        field(s->payloadSize).store(0, std::memory_order_relaxed);
    }
}

bool ZKSharedMemory::idHeldElsewhere(int64_t id) const noexcept
{
    const int own = ownSlotIndex.load();
    for (int i = 0; i < slotCount; ++i)
        if (i != own && slotId(i) == id)
            return true;
    return false;
}

void ZKSharedMemory::setUniqueId(int64_t id)
{
    if (id == 0 || id == std::numeric_limits<int64_t>::min())
        id = generateId();
    if (id < 0)
        id = -id;
    while (base != nullptr && idHeldElsewhere(id))
        id = generateId();

    reidentifying.store(true);
    const int64_t previous = ownUniqueId.exchange(id);
    abbreviated = abbreviateUuid(id);
    const int own = ownSlotIndex.load();
    ZKSlot* s = slotAt(own);
    int64_t expected = previous;
    // Keeps the slot when it is still ours, so the audio thread never sees it free.
    if (s != nullptr && previous > 0 && field(s->uniqueId).compare_exchange_strong(expected, id))
        field(s->lastSeenMs).store(now(), std::memory_order_release);
    else if (base != nullptr)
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
        // Taken over as stale, or never claimed; not while the id is being changed.
        if (!reidentifying.load() && ownUniqueId.load() == id)
            claimSlot();
        return;
    }
    ZKSlot* s = slotAt(index);
    auto* dst = reinterpret_cast<uint8_t*>(s);
    const auto* src = reinterpret_cast<const uint8_t*>(&img);
    sharedStore(dst, src, offsetof(ZKSlot, uniqueId));
    sharedStore(dst + offsetof(ZKSlot, lastSeenMs), src + offsetof(ZKSlot, lastSeenMs),
                slotBytes - offsetof(ZKSlot, lastSeenMs));
    ownSlotIndex.exchange(index);
}

void ZKSharedMemory::decreaseRefCounter()
{
    if (base == nullptr || detached)
        return;
    detached = true;
    freeSlot(ownSlotIndex.exchange(-1));
    auto* count = reinterpret_cast<int16_t*>(base + attachCountOffset);
    int16_t before = field(*count).load();
    // Never below zero, whatever a crashed peer left behind.
    while (before > 0 && !field(*count).compare_exchange_weak(before, static_cast<int16_t>(before - 1)))
    {
    }
    const bool last = before == 1;
    if (last)
        for (int i = 0; i < slotCount; ++i)
        {
            ZKSlot* s = slotAt(i);
            field(s->uniqueId).store(0);
            field(s->lastSeenMs).store(0, std::memory_order_relaxed);
            field(s->payloadSize).store(0, std::memory_order_relaxed);
        }
    if (!platform::shmUnmap(base, segmentBytes))
        std::perror("munmap");
    base = nullptr;
    if (last && !platform::shmRemove(segmentName.c_str()))
        std::perror("unlink");
}
} // namespace brevina::cv
