#pragma once

// POSIX shared-memory segments and the wall clock, as the CV link uses them. Every call
// except the clock is counted, so tests can show that the audio thread makes none.
// Descriptors are -1 when absent; 0 is a valid descriptor.

#include <cstddef>
#include <cstdint>

namespace platform
{
// Opens an existing segment read-write; -1 on failure (errno set).
int shmOpenExisting(const char* name) noexcept;
// Creates a new segment read-write with mode 0600, failing when the name exists.
int shmCreateExclusive(const char* name) noexcept;
bool shmResize(int fd, size_t bytes) noexcept;
// The segment's size in bytes, -1 on failure.
long long shmSize(int fd) noexcept;
// Maps `bytes` shared and read-write; null on failure.
void* shmMap(int fd, size_t bytes) noexcept;
bool shmUnmap(void* base, size_t bytes) noexcept;
bool shmRemove(const char* name) noexcept;
void shmClose(int fd) noexcept;

// An exclusive advisory lock under `name` (an empty segment of its own, left in place),
// waiting up to `timeoutMs` while another process holds it; the system drops it when the
// holder dies. Returns the descriptor to give to shmUnlock, -1 on failure or time-out.
int shmLock(const char* name, int timeoutMs) noexcept;
void shmUnlock(int fd) noexcept;

// The segment's identity (its inode number), -1 on failure.
long long shmIdentity(int fd) noexcept;

// Calls made through the functions above since the process started.
uint64_t shmCallCount() noexcept;

// For tests of the failure paths: the next call of one kind fails once with `error`.
enum class ShmCall
{
    Open,
    Create,
    Resize,
    Map,
    Unmap,
    Remove,
};
void shmFailNext(ShmCall call, int error) noexcept;

// Milliseconds since the epoch: seconds * 1000 + microseconds / 1000.
int64_t epochMillis() noexcept;
} // namespace platform
