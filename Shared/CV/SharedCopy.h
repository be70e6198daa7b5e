#pragma once

// Copies between this process and the segment while other threads or instances write it:
// word-sized relaxed atomic accesses (plain moves on x86-64), so a torn read costs one
// sub-block of wrong data, never undefined behaviour, and in-process threads stay free of
// data races.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brevina::cv
{
inline void sharedLoad(void* dst, const void* src, size_t n) noexcept
{
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = const_cast<uint8_t*>(static_cast<const uint8_t*>(src));
    while (n > 0 && (reinterpret_cast<uintptr_t>(s) & 7u) != 0)
    {
        *d++ = std::atomic_ref<uint8_t>(*s++).load(std::memory_order_relaxed);
        --n;
    }
    for (; n >= 8; n -= 8, s += 8, d += 8)
    {
        const uint64_t w = std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(s)).load(std::memory_order_relaxed);
        std::memcpy(d, &w, 8);
    }
    for (; n > 0; --n)
        *d++ = std::atomic_ref<uint8_t>(*s++).load(std::memory_order_relaxed);
}

inline void sharedStore(void* dst, const void* src, size_t n) noexcept
{
    auto* d = static_cast<uint8_t*>(dst);
    const auto* s = static_cast<const uint8_t*>(src);
    while (n > 0 && (reinterpret_cast<uintptr_t>(d) & 7u) != 0)
    {
        std::atomic_ref<uint8_t>(*d++).store(*s++, std::memory_order_relaxed);
        --n;
    }
    for (; n >= 8; n -= 8, s += 8, d += 8)
    {
        uint64_t w;
        std::memcpy(&w, s, 8);
        std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(d)).store(w, std::memory_order_relaxed);
    }
    for (; n > 0; --n)
        std::atomic_ref<uint8_t>(*d++).store(*s++, std::memory_order_relaxed);
}
} // namespace brevina::cv
