#pragma once

// Counts the waiting lock calls (pthread mutex and reader-writer locks, which std::mutex
// and the platform locks use) made on the calling thread while a scope is alive. The test
// binary that links LockCounter.cpp interposes the pthread functions to do this; try-locks
// are not counted.

#include <cstddef>

namespace testsupport
{
class LockScope
{
public:
    LockScope() noexcept;
    ~LockScope();
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

    size_t count() const noexcept;

private:
    size_t startCount;
    bool wasCounting;
};
} // namespace testsupport
