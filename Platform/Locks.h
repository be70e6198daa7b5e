/*
 * Ties pthread locks to object lifetime: the lock classes initialise and destroy them, and the
 * guards hold one for the length of a scope. A guard keeps a reference, so the lock must outlive
 * it. The guards block; a thread that must not wait calls a try operation and unlocks by hand
 * after a true.
 */
#pragma once

// POSIX mutex and read/write lock wrappers. Neither is ever taken on the audio thread
// except through the try operations.

#include <pthread.h>

namespace platform
{
// Has default attributes, so the holding thread must not lock it again and must be the one to
// unlock it.
class Mutex
{
public:
    Mutex() noexcept { pthread_mutex_init(&m, nullptr); }
    ~Mutex() { pthread_mutex_destroy(&m); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() noexcept { pthread_mutex_lock(&m); }
    bool tryLock() noexcept { return pthread_mutex_trylock(&m) == 0; }
    void unlock() noexcept { pthread_mutex_unlock(&m); }

private:
    pthread_mutex_t m;
};

class RWMutex
{
public:
    RWMutex() noexcept { pthread_rwlock_init(&l, nullptr); }
    ~RWMutex() { pthread_rwlock_destroy(&l); }
    RWMutex(const RWMutex&) = delete;
    RWMutex& operator=(const RWMutex&) = delete;

    void readLock() noexcept { pthread_rwlock_rdlock(&l); }
    void writeLock() noexcept { pthread_rwlock_wrlock(&l); }
    bool tryReadLock() noexcept { return pthread_rwlock_tryrdlock(&l) == 0; }
    // Ends a read or a write hold alike, which is why both guards below use it.
    void unlock() noexcept { pthread_rwlock_unlock(&l); }

private:
    pthread_rwlock_t l;
};

class ScopedLock
{
public:
    explicit ScopedLock(Mutex& mutex) noexcept : m(mutex) { m.lock(); }
    ~ScopedLock() { m.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex& m;
};

// Several readers can hold the lock together. Don't take the write lock in this scope, as it would
// wait for this very hold.
class ScopedReadLock
{
public:
    explicit ScopedReadLock(RWMutex& lock) noexcept : l(lock) { l.readLock(); }
    ~ScopedReadLock() { l.unlock(); }
    ScopedReadLock(const ScopedReadLock&) = delete;
    ScopedReadLock& operator=(const ScopedReadLock&) = delete;

private:
    RWMutex& l;
};

class ScopedWriteLock
{
public:
    explicit ScopedWriteLock(RWMutex& lock) noexcept : l(lock) { l.writeLock(); }
    ~ScopedWriteLock() { l.unlock(); }
    ScopedWriteLock(const ScopedWriteLock&) = delete;
    ScopedWriteLock& operator=(const ScopedWriteLock&) = delete;

private:
    RWMutex& l;
};
} // namespace platform
