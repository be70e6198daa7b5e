// The editor's built-in self-test, run by the framework's runner inside the test process: it
// is registered and records its ten checks, all passing.

#include "EditorFixture.h"

namespace editortest
{
namespace
{
class QuietRunner : public juce::UnitTestRunner
{
    void logMessage(const juce::String& message) override { lines.add(message); }

public:
    juce::StringArray lines;
};
} // namespace

TEST_F(EditorTest, TheEditorSelfTestPassesItsTenChecks)
{
    juce::UnitTest* editorTest = nullptr;
    for (auto* t : juce::UnitTest::getAllTests())
        if (t->getName() == "BrevinaEditorTests")
            editorTest = t;
    ASSERT_NE(editorTest, nullptr);
    QuietRunner runner;
    runner.setAssertOnFailure(false);
    runner.runTests({ editorTest });
    ASSERT_EQ(runner.getNumResults(), 1);
    const auto* result = runner.getResult(0);
    EXPECT_EQ(result->subcategoryName, "Init");
    EXPECT_EQ(result->passes, 10) << runner.lines.joinIntoString("\n");
    EXPECT_EQ(result->failures, 0) << runner.lines.joinIntoString("\n");
    pump();
}
} // namespace editortest
