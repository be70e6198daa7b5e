/*
 * Builds and tears down the double-mapped memory behind the ring. Init sizes an in-memory file to
 * whole pages, reserves twice that much address space, lays the file over both halves and fills in
 * the fields only once both mappings stand. A failed attempt undoes its own steps before the next
 * one, and on false the ring's fields are untouched. Neither function may run while a producer or
 * consumer is using the ring.
 */
#include "Platform/CircularBuffer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace platform
{
namespace
{
void report(int line, const char* operation, int error) noexcept
{
    std::printf("%s:%d: %s: %s\n", "CircularBuffer.cpp", line, operation, std::strerror(error));
}
} // namespace

bool TPCircularBufferInit(TPCircularBuffer* ring, int32_t length) noexcept
{
    int retries = 3;
    const long page = sysconf(_SC_PAGESIZE);

    while (true)
    {
        // Rounds up: with 4096-byte pages, a length of 5000 gives (5000 + 4095) / 4096 = 2 pages,
        // so 8192 bytes. A length of 0 still gets one page.
        const long pages = (static_cast<long>(length) + page - 1) / page;
        const size_t bytes = static_cast<size_t>((pages > 0 ? pages : 1) * page);

        // The ring's memory lives in an anonymous file mapped twice, back to back.
        const int fd = memfd_create("brevina-ring", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        {
            const int error = errno;
            if (fd >= 0)
                close(fd);
            if (retries-- == 0)
            {
                report(__LINE__, "Buffer allocation", error);
                return false;
            }
            continue;
        }

        // Reserving both halves in one piece gives the MAP_FIXED calls below a range that belongs
        // to this attempt; MAP_FIXED replaces whatever is already mapped at its address.
        void* reserved = mmap(nullptr, 2 * bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (reserved == MAP_FAILED)
        {
            const int error = errno;
            close(fd);
            if (retries-- == 0)
            {
                report(__LINE__, "Buffer allocation", error);
                return false;
            }
            continue;
        }

        auto* start = static_cast<char*>(reserved);
        void* first = mmap(start, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
        void* second = first == MAP_FAILED
                           ? MAP_FAILED
                           : mmap(start + bytes, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
        // Saved before close, which may change errno. The mappings keep the memory alive without
        // the descriptor.
        const int error = errno;
        close(fd);

        if (first == MAP_FAILED || second == MAP_FAILED || second != start + bytes)
        {
            munmap(reserved, 2 * bytes);
            if (retries-- == 0)
            {
                if (second != MAP_FAILED && second != start + bytes)
                    std::printf("Couldn't map buffer memory to end of buffer\n");
                else
                    report(__LINE__, "Remap buffer memory", error);
                return false;
            }
            continue;
        }

        ring->buffer = start;
        ring->length = static_cast<int32_t>(bytes);
        ring->fillCount.store(0);
        ring->head = 0;
        ring->tail = 0;
        ring->atomic = true;
        return true;
    }
}

void TPCircularBufferCleanup(TPCircularBuffer* ring) noexcept
{
    // One munmap covers both halves because they are adjacent. The null test makes a repeated
    // Cleanup harmless.
    if (ring->buffer != nullptr)
        munmap(ring->buffer, 2 * static_cast<size_t>(ring->length));
    ring->buffer = nullptr;
    ring->length = 0;
    ring->head = 0;
    ring->tail = 0;
    ring->fillCount.store(0);
    ring->atomic = false;
}
} // namespace platform
