// The built plug-in in a JUCE host of its own: the VST3 loaded by path shows our 173
// parameters first, by id and name and in order; the LV2 loaded by URI (from a temporary
// HOME's ~/.lv2, the only place JUCE's LV2 host looks besides the system folders) shows the
// same ids and names as a set; both render finite notes at 44.1 and 48 kHz in blocks of 64,
// 512 and 1000 frames.

#include "Source/Processor/Plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace testsupport;

namespace
{
struct HostRun
{
    std::vector<std::pair<juce::String, juce::String>> params; // id, name
    juce::String output;
    int renders = 0;
    bool allFinite = true;
    bool allSounding = true;
    bool ok = false;
};

HostRun runHost(const juce::String& kind, const juce::String& where, const juce::String& home)
{
    HostRun run;
    // Through a file: the host may run for seconds between its lines.
    const juce::File log = juce::File(home).getChildFile("host-check.log");
    // Headless: the host needs no display.
    const juce::String command = "env -u DISPLAY HOME='" + home + "' '" + BREVINA_HOST_CHECK + "' " + kind + " '" + where + "' > '"
                                 + log.getFullPathName() + "' 2>&1; echo \"exit $?\" >> '" + log.getFullPathName() + "'";
    (void) std::system(command.toRawUTF8());
    run.output = log.loadFileAsString();
    const auto lines = juce::StringArray::fromLines(run.output);
    for (const auto& line : lines)
    {
        if (line.startsWith("PARAM "))
        {
            const juce::String rest = line.fromFirstOccurrenceOf(" ", false, false).fromFirstOccurrenceOf(" ", false, false);
            run.params.emplace_back(rest.upToFirstOccurrenceOf("|", false, false), rest.fromFirstOccurrenceOf("|", false, false));
        }
        else if (line.startsWith("RENDER "))
        {
            const auto f = juce::StringArray::fromTokens(line, " ", "");
            ++run.renders;
            run.allFinite = run.allFinite && f[4] == "1";
            run.allSounding = run.allSounding && f[3].getFloatValue() > 0.01f;
        }
        else if (line == "OK")
            run.ok = true;
    }
    return run;
}

struct HostCheck : ::testing::Test
{
    void SetUp() override
    {
        home = juce::File::createTempFile("brevina-host-home");
        ASSERT_TRUE(home.createDirectory());
    }
    void TearDown() override { home.deleteRecursively(); }
    juce::File home;
    ProcessorRig rig;
};
} // namespace

TEST_F(HostCheck, TheVst3LoadsByPathWithOurParametersFirstAndRenders)
{
    const HostRun run = runHost("VST3", BREVINA_VST3_BUNDLE, home.getFullPathName());
    ASSERT_TRUE(run.ok) << run.output.getLastCharacters(2000);
    ASSERT_GE(run.params.size(), 173u);
    for (int i = 0; i < 173; ++i)
    {
        auto* ours = rig.processor->hostParameter(i);
        EXPECT_EQ(run.params[static_cast<size_t>(i)].second, ours->getName(200)) << i;
    }
    EXPECT_EQ(run.renders, 6);
    EXPECT_TRUE(run.allFinite);
    EXPECT_TRUE(run.allSounding);
}

TEST_F(HostCheck, TheLv2LoadsByUriWithTheSameParametersAndRenders)
{
    ASSERT_TRUE(juce::File(BREVINA_LV2_BUNDLE).copyDirectoryTo(home.getChildFile(".lv2/Brevina.lv2")));
    const HostRun run = runHost("LV2", "urn:zelk:brevina", home.getFullPathName());
    ASSERT_TRUE(run.ok) << run.output.getLastCharacters(2000);
    std::set<juce::String> seenIds, seenNames, ourIds, ourNames;
    for (const auto& [id, name] : run.params)
    {
        seenIds.insert(id.fromLastOccurrenceOf(":", false, false));
        seenNames.insert(name);
    }
    for (int i = 0; i < 173; ++i)
    {
        ourIds.insert(rig.processor->hostParameter(i)->getParameterID());
        ourNames.insert(rig.processor->hostParameter(i)->getName(200));
    }
    for (const auto& id : ourIds)
        EXPECT_EQ(seenIds.count(id), 1u) << id;
    for (const auto& name : ourNames)
        EXPECT_EQ(seenNames.count(name), 1u) << name;
    EXPECT_LE(run.params.size(), 174u); // ours and at most the host's bypass
    EXPECT_EQ(run.renders, 6);
    EXPECT_TRUE(run.allFinite);
    EXPECT_TRUE(run.allSounding);
}
