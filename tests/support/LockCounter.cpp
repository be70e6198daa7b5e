/*
 * Replaces the pthread lock functions with ones that add to a per-thread count while a LockScope
 * is alive, then call the real function.
 */
#include "support/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool counting = false;
thread_local size_t locks = 0;

template <typename F>
F next(const char* name)
{
    // RTLD_NEXT searches past this object; a default lookup could find the wrapper itself and
    // recurse.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C"
{
int pthread_mutex_lock(pthread_mutex_t* m)
{
    static auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    if (counting)
        ++locks;
    return real(m);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    static auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    if (counting)
        ++locks;
    return real(l);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    static auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    if (counting)
        ++locks;
    return real(l);
}
}

namespace testsupport
{
// The count is never reset, so scopes nest: each subtracts its own start and restores the earlier
// flag.
LockScope::LockScope() noexcept : startCount(locks), wasCounting(counting)
{
    counting = true;
}

LockScope::~LockScope()
{
    counting = wasCounting;
}

size_t LockScope::count() const noexcept
{
    return locks - startCount;
}
} // namespace testsupport
