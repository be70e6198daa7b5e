// The built LV2 bundle as LV2 hosts see it: lv2ls lists the URI, lv2info two audio outputs
// and an atom input for MIDI and time positions, dsp.ttl the 173 parameters in layout order.
// The bundle is copied into a temporary HOME; the real one stays untouched.

#include "Source/Processor/Plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testsupport;

namespace
{
juce::String run(const juce::String& command, const juce::String& home)
{
    // The host tools get the temporary HOME and an LV2 path inside it; output through a file.
    const juce::File log = juce::File(home).getChildFile("tool.log");
    const juce::String line = "HOME='" + home + "' LV2_PATH='" + home + "/.lv2' " + command + " > '" + log.getFullPathName() + "' 2>&1";
    (void) std::system(line.toRawUTF8());
    return log.loadFileAsString();
}

} // namespace

namespace
{
struct Lv2Bundle : ::testing::Test
{
    void SetUp() override
    {
        if (!juce::File("/usr/bin/lv2ls").existsAsFile())
            GTEST_SKIP() << "lilv-utils is not installed";
        home = juce::File::createTempFile("brevina-home");
        ASSERT_TRUE(home.createDirectory());
        const juce::File bundle(BREVINA_LV2_BUNDLE);
        ASSERT_TRUE(bundle.isDirectory()) << BREVINA_LV2_BUNDLE;
        ASSERT_TRUE(bundle.copyDirectoryTo(home.getChildFile(".lv2/Brevina.lv2")));
    }
    void TearDown() override { home.deleteRecursively(); }
    juce::File home;
};
} // namespace

TEST_F(Lv2Bundle, HostsSeeTheUriPortsAndParameters)
{
    const juce::String path = home.getFullPathName();
    EXPECT_TRUE(juce::StringArray::fromLines(run("lv2ls", path)).contains("urn:zelk:brevina"));

    const juce::String info = run("lv2info urn:zelk:brevina", path);
    EXPECT_TRUE(info.contains("Name:              Brevina"));
    int audioOutputs = 0;
    for (const auto& block : juce::StringArray::fromTokens(info, "\n", ""))
        audioOutputs += block.contains("Symbol:      audio_out_") ? 1 : 0;
    EXPECT_EQ(audioOutputs, 2);
    EXPECT_FALSE(info.contains("audio_in"));

    const juce::String ttl = home.getChildFile(".lv2/Brevina.lv2/dsp.ttl").loadFileAsString();
    // The MIDI and time input.
    const int in = ttl.indexOf("lv2:symbol \"in\"");
    ASSERT_GT(in, 0);
    const juce::String inPort = ttl.substring(ttl.substring(0, in).lastIndexOf("a lv2:InputPort"), in);
    EXPECT_TRUE(inPort.contains("midi:MidiEvent"));
    EXPECT_TRUE(inPort.contains("time:Position"));

    // 173 parameters, and the writable list in the layout's order.
    int parameters = 0;
    for (int i = ttl.indexOf("a lv2:Parameter"); i >= 0; i = ttl.indexOf(i + 1, "a lv2:Parameter"))
        ++parameters;
    EXPECT_EQ(parameters, 173);
    const int start = ttl.indexOf("patch:writable");
    ASSERT_GT(start, 0);
    const juce::String list = ttl.substring(start + 14, ttl.indexOf(start, ";"));
    juce::StringArray writable;
    for (auto token : juce::StringArray::fromTokens(list, ",", ""))
        writable.add(token.trim().fromFirstOccurrenceOf("plug:", false, false));

    ProcessorRig rig;
    ASSERT_EQ(writable.size(), 173);
    for (int i = 0; i < 173; ++i)
        EXPECT_EQ(writable[i], rig.processor->hostParameter(i)->getParameterID()) << i;
}
