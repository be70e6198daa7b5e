#include "dsp/CpuPath.h"

#include <atomic>

namespace zelk::cpu
{
namespace
{
Path detectWidest() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Path::avx2 : Path::sse2;
}

// Constant-initialised, so it holds before any static constructor runs: -1 until a path is
// chosen or first asked for.
std::atomic<int> chosen { -1 };
} // namespace

bool runs(Path p) noexcept
{
    return static_cast<int>(p) >= 0 && static_cast<int>(p) <= static_cast<int>(detectWidest());
}

Path defaultPath() noexcept
{
    return detectWidest();
}

void setPath(Path p) noexcept
{
    chosen.store(static_cast<int>(runs(p) ? p : Path::sse2), std::memory_order_relaxed);
}

Path path() noexcept
{
    int c = chosen.load(std::memory_order_relaxed);
    if (c < 0)
    {
        c = static_cast<int>(detectWidest());
        chosen.store(c, std::memory_order_relaxed);
    }
    return static_cast<Path>(c);
}

const char* name(Path p) noexcept
{
    return p == Path::avx2 ? "avx2" : "sse2";
}
} // namespace zelk::cpu
