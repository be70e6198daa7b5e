#pragma once

// Counts heap allocations made on the calling thread while a scope is alive (the test
// binary replaces the global operator new to do this), and the check that rendering an
// engine's host blocks allocates nothing.

#include <cstddef>
#include <functional>

namespace testsupport
{
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    size_t count() const noexcept;

private:
    size_t startCount;
    bool wasCounting;
};

// Leaves out of the count what a message-thread call allocates inside a counting scope
// (a prepare between two rendered blocks sizes the rate's storage).
class AllocationPause
{
public:
    AllocationPause() noexcept;
    ~AllocationPause();
    AllocationPause(const AllocationPause&) = delete;
    AllocationPause& operator=(const AllocationPause&) = delete;

private:
    bool wasCounting;
};

class EngineHarness;

// Host block sizes for the check.
inline int growingBlocks(int b) { return 100 + b; }                // 100, 101, ...
inline int mixedBlocks(int b) { return b % 2 == 0 ? 128 : 37 + b; } // full and short in turn
inline int fullBlocks(int) { return 128; }

// Heap allocations made while rendering `blocks` host blocks, block b of `frames(b)` frames
// with `before(b)` run ahead of it, after a warm-up block of `warmUpFrames` frames (none for
// 0) outside the count.
size_t allocationsWhileRendering(EngineHarness& engine, int warmUpFrames, int blocks, const std::function<int(int)>& frames,
                                 const std::function<void(int)>& before = {});
} // namespace testsupport
