// Every scene of the set on each vector path of the ladder pair, in the same run: eight lanes
// give the four-lane samples.

#include "support/SoundScenes.h"

#include "dsp/VCF.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
using zelk::VCF;

benchsupport::SceneRender renderOn(const benchsupport::SceneCase& c, VCF::VectorPath path)
{
    VCF::limitVectorPath(path);
    auto render = benchsupport::renderScene(c);
    VCF::limitVectorPath(VCF::widestVectorPath());
    return render;
}

class VectorPaths : public testing::TestWithParam<benchsupport::SceneCase>
{
};

TEST_P(VectorPaths, EightLanesGiveTheFourLaneSamples)
{
    const auto& c = GetParam();
    const auto four = renderOn(c, VCF::VectorPath::fourLanes);
    const auto eight = renderOn(c, VCF::VectorPath::eightLanes);
    const auto plain = soundrule::compareExact(four.samples, eight.samples);
    EXPECT_TRUE(plain.identical()) << c.name << ": " << plain.text();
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
