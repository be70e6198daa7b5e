#pragma once

// Counts heap allocations made on the calling thread while a scope is alive. The test
// binary replaces the global operator new to do this.

#include <cstddef>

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
} // namespace testsupport
