// Every scene with the frame loops on each instruction set, in the same run: the AVX2 copies
// give the SSE2 samples.

#include "SceneTestName.h"
#include "support/SoundScenes.h"

#include "dsp/CpuPath.h"

#include <gtest/gtest.h>

namespace
{
using zelk::cpu::Path;

class CpuPaths : public testing::TestWithParam<benchsupport::SceneCase>
{
};

benchsupport::SceneRender renderOn(const benchsupport::SceneCase& c, Path path)
{
    zelk::cpu::setPath(path);
    auto render = benchsupport::renderScene(c);
    zelk::cpu::setPath(zelk::cpu::defaultPath());
    return render;
}

TEST_P(CpuPaths, Avx2GivesTheSse2Samples)
{
    const auto& c = GetParam();
    const auto sse2 = renderOn(c, Path::sse2);
    const auto avx2 = renderOn(c, Path::avx2);
    const auto exact = soundrule::compareExact(sse2.samples, avx2.samples);
    EXPECT_TRUE(exact.identical()) << c.name << ": " << exact.text();
}

INSTANTIATE_TEST_SUITE_P(SceneSet, CpuPaths, testing::ValuesIn(benchsupport::soundScenes()), sceneTestName);
} // namespace
