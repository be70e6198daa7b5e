// The program list: names and parsing, on a 201-text fake.

#include "ProgramSource.h"

#include "StateIntake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brevina::state;

namespace
{
// 201 texts as the factory list will have them: program 102 "Init", 174 "System Bass".
class FakeFactory final : public ProgramSource
{
public:
    // Two texts are odd on purpose: 7 is well formed but has no name, and 8 is not XML. The rest
    // carry a name, such as "P5" for index 5.
    FakeFactory()
    {
        for (int i = 0; i < 201; ++i)
        {
            if (i == 102)
                texts.push_back ("<?xml version=\"1.0\"?>\n<Brev version=\"4\" name=\"Init\"/>\n");
            else if (i == 7)
                texts.push_back ("<?xml version=\"1.0\"?>\n<Brev version=\"6\"><PARAM id=\"a\" value=\"1\"/></Brev>\n");
            else if (i == 8)
                texts.push_back ("not xml");
            else
            {
                const juce::String name = i == 174 ? "System Bass" : i == 200 ? "Zombi Horror VHS" : "P" + juce::String (i);
                texts.push_back (("<?xml version=\"1.0\"?>\n<Brev version=\"6\" name=\"" + name + "\"/>\n").toStdString());
            }
        }
    }
    int size() const noexcept override { return (int) texts.size(); }
    // Does no range check, so programName and parseProgram have to reject an index before asking
    // for its text. The pointer stays valid because texts is not changed after construction.
    const char* text (int index) const noexcept override { return texts[(size_t) index].c_str(); }
    int initIndex() const noexcept override { return 102; }
    int firstSoundIndex() const noexcept override { return 174; }

private:
    std::vector<std::string> texts;
};
} // namespace

TEST (ProgramSource, NamesAndParsingOfTheFactoryFake)
{
    FakeFactory source;
    EXPECT_EQ (source.size(), 201);
    EXPECT_EQ (programName (source, 102), "Init");
    EXPECT_EQ (programName (source, 174), "System Bass");
    EXPECT_EQ (programName (source, 200), "Zombi Horror VHS");
    // Without a name attribute the name is built from the index.
    EXPECT_EQ (programName (source, 7), "Factory Preset 7");
    // 201 is one past the last valid index, 200.
    EXPECT_EQ (programName (source, 201), "");
    EXPECT_EQ (programName (source, -1), "");
    EXPECT_EQ (parseProgram (source, 201), nullptr);
    EXPECT_EQ (parseProgram (source, -1), nullptr);

    // Text 8 is expected to be refused, so stderr is captured and dropped to keep that out of the
    // test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ (programName (source, 8), "");
    EXPECT_EQ (parseProgram (source, 8), nullptr);
    testing::internal::GetCapturedStderr();
}
