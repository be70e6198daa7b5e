#pragma once

// The instruction set the hot frame loops run on, found once: SSE2, what the binary needs, or
// AVX2 where the processor has it. The AVX2 copy of a loop is the same source compiled once
// more for AVX2 alone: no FMA, so no product is fused into a sum and the samples are the
// SSE2 ones.
//
//     cpu::onChosenPath([&]() ZELK_PATH_BODY { ...the frame loop... });
//
// The body is inlined into both copies, and with it the inline helpers it calls; a helper
// left out of line stays the SSE2 one, so nothing built for AVX2 can stand in for it
// elsewhere. Keep the loop's state in locals inside the body: captured references stay in
// memory where an output store could alias them.

namespace zelk::cpu
{
enum class Path : int
{
    sse2 = 0,
    avx2 = 1,
};

// Whether this processor runs the path.
bool runs(Path path) noexcept;
// The widest path this processor runs.
Path defaultPath() noexcept;
// Process-wide, for tests and benchmarks; a path the processor lacks gives SSE2.
void setPath(Path path) noexcept;
Path path() noexcept;
// "sse2", "avx2".
const char* name(Path path) noexcept;

namespace detail
{
template <typename Body>
[[gnu::target("avx2"), gnu::noinline]] void runAvx2(Body& body) noexcept
{
    body();
}
} // namespace detail

template <typename Body>
inline void onChosenPath(Body&& body) noexcept
{
    if (path() == Path::avx2)
        detail::runAvx2(body);
    else
        body();
}
} // namespace zelk::cpu

// Marks a frame-loop lambda: inlined into each path's copy.
#define ZELK_PATH_BODY __attribute__((always_inline))
