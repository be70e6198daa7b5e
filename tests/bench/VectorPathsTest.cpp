// Every scene of the set on each vector path of the ladder pair, in the same run: eight lanes,
// throughout or while the solves converge, give the four-lane samples.

#include "support/SoundScenes.h"

#include "dsp/VCF.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
using zelk::VCF;

benchsupport::SceneRender renderOn(const benchsupport::SceneCase& c, VCF::VectorPath path)
{
    VCF::setVectorPath(path);
    auto render = benchsupport::renderScene(c);
    VCF::setVectorPath(VCF::defaultVectorPath());
    return render;
}

class VectorPaths : public testing::TestWithParam<benchsupport::SceneCase>
{
};

TEST_P(VectorPaths, EightLanesGiveTheFourLaneSamples)
{
    const auto& c = GetParam();
    const auto four = renderOn(c, VCF::VectorPath::fourLanes);
    for (VCF::VectorPath path : { VCF::VectorPath::eightLanes, VCF::VectorPath::eightLanesWhileConverging })
    {
        const auto other = renderOn(c, path);
        const auto exact = soundrule::compareExact(four.samples, other.samples);
        EXPECT_TRUE(exact.identical()) << c.name << ", path " << static_cast<int>(path) << ": " << exact.text();
    }
}

INSTANTIATE_TEST_SUITE_P(SceneSet, VectorPaths, testing::ValuesIn(benchsupport::soundScenes()),
                         [](const testing::TestParamInfo<benchsupport::SceneCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
} // namespace
