#include "dsp/CpuPath.h"

#include <atomic>

namespace zelk::cpu
{
namespace
{
bool detectAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool avx2Here = detectAvx2();
std::atomic<int> chosen { static_cast<int>(avx2Here ? Path::avx2 : Path::sse2) };
} // namespace

bool hasAvx2() noexcept
{
    return avx2Here;
}

Path defaultPath() noexcept
{
    return avx2Here ? Path::avx2 : Path::sse2;
}

void setPath(Path p) noexcept
{
    chosen.store(static_cast<int>(avx2Here ? p : Path::sse2), std::memory_order_relaxed);
}

Path path() noexcept
{
    return static_cast<Path>(chosen.load(std::memory_order_relaxed));
}
} // namespace zelk::cpu
