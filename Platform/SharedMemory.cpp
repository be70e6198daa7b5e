/*
 * Wraps the shared-memory calls so that tests can count them and make chosen ones fail. A wrapper
 * first adds to the counter, then, if its kind can be made to fail, checks for a pending error,
 * and only then calls the system. A forced failure therefore counts as a call and returns the same
 * value as a real one, with errno set.
 */
#include "SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform
{
namespace
{
std::atomic<uint64_t> calls { 0 };
void counted() noexcept { calls.fetch_add(1, std::memory_order_relaxed); }

// Must match the number of ShmCall values, which index the array below.
constexpr int callKinds = 6;
std::atomic<int> pendingFailure[callKinds] {};

// True (with errno set) when a test asked this call to fail.
bool injected(ShmCall call) noexcept
{
    // Swapping in 0 takes the error and clears it in one step, so only one caller fails per
    // request.
    const int error = pendingFailure[static_cast<int>(call)].exchange(0, std::memory_order_relaxed);
    if (error == 0)
        return false;
    errno = error;
    return true;
}
} // namespace

void shmFailNext(ShmCall call, int error) noexcept
{
    pendingFailure[static_cast<int>(call)].store(error, std::memory_order_relaxed);
}

int shmOpenExisting(const char* name) noexcept
{
    counted();
    if (injected(ShmCall::Open))
        return -1;
    return ::shm_open(name, O_RDWR, 0600);
}

int shmCreateExclusive(const char* name) noexcept
{
    counted();
    if (injected(ShmCall::Create))
        return -1;
    // O_EXCL lets just one of several racing processes create the name. A new segment is empty and
    // needs shmResize before its memory is used.
    return ::shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
}

bool shmResize(int fd, size_t bytes) noexcept
{
    counted();
    if (injected(ShmCall::Resize))
        return false;
    return ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
}

int shmLock(const char* name, int timeoutMs) noexcept
{
    counted();
    const int fd = ::shm_open(name, O_RDWR | O_CREAT, 0600);
    if (fd < 0)
        return -1;
    // Polls, so a holder that hangs costs a time-out rather than a hang.
    for (int waited = 0;; waited += 10)
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        // With a time-out of 25, tries happen at 0, 10, 20 and 30 counted milliseconds, then it
        // gives up; 0 means a single try. Errors other than a held lock or an interruption end the
        // wait at once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= timeoutMs)
            break;
        ::usleep(10000);
    }
    ::close(fd);
    return -1;
}

void shmUnlock(int fd) noexcept
{
    // Accepts the -1 of a failed shmLock, and does not count it.
    if (fd < 0)
        return;
    counted();
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

long long shmIdentity(int fd) noexcept
{
    counted();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    // Differs between two segments open at once, so it can show that a name now leads to another
    // segment.
    return static_cast<long long>(info.st_ino);
}

long long shmSize(int fd) noexcept
{
    counted();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    return static_cast<long long>(info.st_size);
}

void* shmMap(int fd, size_t bytes) noexcept
{
    counted();
    if (injected(ShmCall::Map))
        return nullptr;
    // The mapping stays valid after shmClose and lasts until shmUnmap, which needs the same size.
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool shmUnmap(void* base, size_t bytes) noexcept
{
    counted();
    if (injected(ShmCall::Unmap))
        return false;
    return ::munmap(base, bytes) == 0;
}

bool shmRemove(const char* name) noexcept
{
    counted();
    if (injected(ShmCall::Remove))
        return false;
    // Removes only the name; processes that have the segment open or mapped keep it.
    return ::shm_unlink(name) == 0;
}

void shmClose(int fd) noexcept
{
    if (fd < 0)
        return;
    counted();
    ::close(fd);
}

uint64_t shmCallCount() noexcept
{
    return calls.load(std::memory_order_relaxed);
}

int64_t epochMillis() noexcept
{
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    // Drops the part below a millisecond: 3 s and 4999 us give 3004. This is wall time, so it can
    // jump when the clock is set.
    return static_cast<int64_t>(tv.tv_sec) * 1000 + static_cast<int64_t>(tv.tv_usec) / 1000;
}
} // namespace platform
