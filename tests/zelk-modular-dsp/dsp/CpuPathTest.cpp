#include "dsp/CpuPath.h"

#include <gtest/gtest.h>

namespace
{
using zelk::cpu::Path;

// The widest path is the processor's, a path it lacks falls back to SSE2, and a loop body
// runs once on whichever path is chosen.
TEST(CpuPath, ChoosesWhatTheProcessorRunsAndRunsTheBodyOnce)
{
    const bool avx2 = __builtin_cpu_supports("avx2");
    EXPECT_EQ(zelk::cpu::defaultPath(), avx2 ? Path::avx2 : Path::sse2);
    EXPECT_EQ(zelk::cpu::path(), zelk::cpu::defaultPath());
    EXPECT_TRUE(zelk::cpu::runs(Path::sse2));
    EXPECT_EQ(zelk::cpu::runs(Path::avx2), avx2);
    for (Path p : { Path::sse2, Path::avx2 })
    {
        zelk::cpu::setPath(p);
        EXPECT_EQ(zelk::cpu::path(), avx2 ? p : Path::sse2);
        int runs = 0;
        float sum = 0.0f;
        zelk::cpu::onChosenPath([&]() ZELK_PATH_BODY {
            ++runs;
            for (int i = 1; i <= 4; ++i)
                sum += 0.5f * static_cast<float>(i);
        });
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(sum, 5.0f);
    }
    zelk::cpu::setPath(zelk::cpu::defaultPath());
    EXPECT_STREQ(zelk::cpu::name(Path::sse2), "sse2");
    EXPECT_STREQ(zelk::cpu::name(Path::avx2), "avx2");
}
} // namespace
