/*
 * Replaces the global operator new and delete so that a call to new adds to a per-thread tally
 * while that thread's counting flag is on. The scopes switch the flag and put its earlier value
 * back when they end, and a count is the tally's growth since the scope began. They therefore
 * nest, but must end in reverse order of creation, on the thread that made them.
 */
#include "support/AllocationCounter.h"

#include "support/EngineFixture.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local size_t allocations = 0;

void* allocate(size_t size)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would look like exhaustion here, while new must return a
    // real pointer even for size zero.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;
    const size_t a = static_cast<size_t>(alignment);
    // aligned_alloc takes sizes that are multiples of the alignment, so round up: 100 bytes at
    // alignment 64 give 163 / 64 * 64 = 128.
    const size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace testsupport
{
AllocationScope::AllocationScope() noexcept : startCount(allocations), wasCounting(counting)
{
    counting = true;
}

AllocationScope::~AllocationScope()
{
    counting = wasCounting;
}

size_t AllocationScope::count() const noexcept
{
    return allocations - startCount;
}

AllocationPause::AllocationPause() noexcept : wasCounting(counting)
{
    counting = false;
}

AllocationPause::~AllocationPause()
{
    counting = wasCounting;
}

size_t allocationsWhileRendering(EngineHarness& engine, int warmUpFrames, int blocks, const std::function<int(int)>& frames,
                                 const std::function<void(int)>& before)
{
    // Allocated ahead of the scope to stay out of the count. It holds 512 stereo frames, the upper
    // limit for warmUpFrames and frames(b).
    std::vector<float> out(2 * 512);
    if (warmUpFrames > 0)
        engine.renderHostBlock(out.data(), warmUpFrames);
    AllocationScope scope;
    for (int b = 0; b < blocks; ++b)
    {
        // Runs inside the scope, so its allocations count unless it holds an AllocationPause.
        if (before)
            before(b);
        engine.renderHostBlock(out.data(), frames(b));
    }
    return scope.count();
}
} // namespace testsupport
