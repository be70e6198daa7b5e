#pragma once

// A field that one thread writes and another reads, where only the value matters and no
// other memory is published with it: every load and store is a relaxed atomic, which costs
// what a plain access costs on this hardware but is well defined (and race-free to
// ThreadSanitizer). It reads and assigns like the plain value it replaces.

#include <atomic>

namespace zelk
{
template <typename T>
class RelaxedAtomic
{
public:
    constexpr RelaxedAtomic() noexcept = default;
    constexpr explicit RelaxedAtomic(T v) noexcept : value(v) {}
    RelaxedAtomic(const RelaxedAtomic& other) noexcept : value(other.load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept
    {
        store(other.load());
        return *this;
    }
    RelaxedAtomic& operator=(T v) noexcept
    {
        store(v);
        return *this;
    }

    T load() const noexcept { return value.load(std::memory_order_relaxed); }
    void store(T v) noexcept { value.store(v, std::memory_order_relaxed); }
    operator T() const noexcept { return load(); }

private:
    std::atomic<T> value {};
};
} // namespace zelk
