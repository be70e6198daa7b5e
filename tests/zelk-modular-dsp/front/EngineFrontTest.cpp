/*
 * Runs the engine's front end against a test graph and real temporary files. Starting the front
 * resolves the default patch path and asks the graph to read it; parameter changes and device
 * notices travel the other way, through the sound device to a recording UI protocol. The recorder
 * tests share a fixture that gives the device a folder of its own, then write and read chunks and
 * side files by slot number. Constructing the front comes first throughout the recorder tests,
 * because the file paths start with the folder passed to it.
 */
#include "front/Bundle.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace
{
// A graph that remembers which preset file the engine start asked for.
struct PresetGraph : TestGraph
{
    PresetGraph() : TestGraph({ 4, 8, 0 }, {}) {}
    std::string bundlePresetPath(const std::string& root, const std::string& category, const std::string& name) override
    {
        // Path building is left to the front, so the test sees the path the front itself composes.
        return sugar->bundlePresetPath(root, category, name);
    }
    // No file is opened: the path is noted, fixed names are handed back and 1 is returned, so the
    // start runs without a preset on disk.
    int readPreset(const std::string& path, std::string& name, std::string& author, std::string&, bool, bool) override
    {
        requestedPath = path;
        name = "From File";
        author = "Author";
        return 1;
    }
    std::string requestedPath;
};

// Keeps what the device passes on, in order of arrival, so that a test can check both content and
// count.
struct RecordingProtocol : zelk::SynthUIProtocol
{
    void uiCallback(const std::string& name, float value) override { values.emplace_back(name, value); }
    void notifyHandleProgramChange(int program) override { programs.push_back(program); }
    void notifyMIDIInputSettingsChanged(int kind) override { kinds.push_back(kind); }
    std::vector<std::pair<std::string, float>> values;
    std::vector<int> programs, kinds;
};
} // namespace

TEST(EngineFront, StartLoadsTheDefaultFirstPatchAndSetsThePluginSwitches)
{
    PresetGraph graph;
    zelk::SoundDevice device;
    zelk::Sugar front(&device, "brevinaSettings", "brevinaPatch", "Brevina", { "", "", "/bundle/", "/user/" }, &graph);
    EXPECT_FALSE(front.isStarted());
    front.start();
    EXPECT_TRUE(front.isStarted());
    EXPECT_TRUE(graph.ready.load());
    // The third constructor string is appended straight to the preset name, and the third path of
    // the array is the root in front of "presets".
    EXPECT_EQ(graph.requestedPath, "/bundle/presets/ARPEGGIO/ARPEGGIATEDPLUCKbrevinaPatch");
    EXPECT_EQ(front.presetName, "From File");
    EXPECT_EQ(front.presetAuthor, "Author");
    EXPECT_EQ(graph.sendPolyPressure, 1);
    EXPECT_EQ(graph.sendVelocity, 1);
    EXPECT_EQ(graph.sendControls, 0);
    // isStarted() also depends on this flag, so a suspended front reports false although start()
    // has run.
    front.suspended = 1;
    EXPECT_FALSE(front.isStarted());
}

TEST(EngineFront, ParameterValuesReachTheProcessorThroughTheFacade)
{
    EngineHarness engine({ 4, 8, 0 }, [](TestGraph& g) { g.addKParam("cutoff", 0, 0, 0, 1, 0, 0, {}); });
    RecordingProtocol protocol;
    engine.device.setSynthUIProtocol(&protocol);
    engine.graph.getParam("cutoff")->updateValue(0.5f);
    engine.device.notifyHandleProgramChange(7);
    engine.device.notifyMIDIInputSettingsChanged(4);
    ASSERT_EQ(protocol.values.size(), 1u);
    EXPECT_EQ(protocol.values[0].first, "cutoff");
    EXPECT_EQ(protocol.values[0].second, 0.5f);
    EXPECT_EQ(protocol.programs, std::vector<int> { 7 });
    EXPECT_EQ(protocol.kinds, std::vector<int> { 4 });
    // With running at 0 the new value is not forwarded, and the count stays at the one entry from
    // before.
    engine.sugar->running = 0;
    engine.graph.getParam("cutoff")->updateValue(0.25f);
    EXPECT_EQ(protocol.values.size(), 1u);
}

TEST(EngineFront, EnabledAudioDeviceInfoWithoutDevicesIsEmpty)
{
    zelk::SoundDevice device;
    device.enableAudioDevice("Built-in");
    // The chosen name is kept although the device list is empty; just the lookup of its details
    // comes back blank.
    EXPECT_EQ(device.getEnabledAudioDevice(), "Built-in");
    EXPECT_TRUE(device.getEnabledAudioDeviceInfo().identifier.empty());
    EXPECT_EQ(device.getAudioDevices().size(), 0u);
}

TEST(Bundle, NamesAndPaths)
{
    // A leading slash is added once, and an empty name stays empty instead of turning into "/".
    EXPECT_EQ(zelk::normName("x"), "/x");
    EXPECT_EQ(zelk::normName("/x"), "/x");
    EXPECT_EQ(zelk::normName(""), "");
    // Asking to delete the current directory has to leave it in place.
    zelk::Bundle::deleteFile(".");
    EXPECT_EQ(access(".", F_OK), 0);
}

namespace
{
struct RecorderFixture : ::testing::Test
{
    RecorderFixture()
    {
        // mkdtemp() overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal.
        char dir[] = "/tmp/brevina-recorder-XXXXXX";
        folder = mkdtemp(dir);
        front = std::make_unique<zelk::Sugar>(&device, "s", "p", "Brevina",
                                              std::array<std::string, 4> { "", "", folder + "/", "" }, &graph);
        EXPECT_EQ(mkdir((folder + "/app").c_str(), 0755), 0);
    }
    ~RecorderFixture() override
    {
        // The files go first because rmdir() removes empty directories alone; remove() on a slot
        // that was never written just fails, and the result is ignored.
        for (int slot = 0; slot < 4; ++slot)
        {
            std::remove(device.getRecorderFilePath(slot).c_str());
            std::remove(device.getRecorderFileMetaPath(slot).c_str());
        }
        rmdir((folder + "/app").c_str());
        rmdir(folder.c_str());
    }

    // Members are destroyed in reverse order, so front goes before the device and graph whose
    // addresses it was given.
    std::string folder;
    TestGraph graph { { 4, 8, 0 }, {} };
    zelk::SoundDevice device;
    std::unique_ptr<zelk::Sugar> front;
};
} // namespace

TEST_F(RecorderFixture, FileNamesCarryTheDeviceIndexInsideAPlugin)
{
    const std::string expected = folder + "/app/recorder-audio-plugin-" + std::to_string(device.getSoundDeviceIndex()) + ".2";
    EXPECT_EQ(device.getRecorderFilePath(2), expected);
    EXPECT_EQ(device.getRecorderFileMetaPath(2), expected + "-meta");
    // Outside a plugin the name drops both the "-plugin" part and the device index.
    front->isPlugin = 0;
    EXPECT_EQ(device.getRecorderFilePath(1), folder + "/app/recorder-audio.1");
}

TEST_F(RecorderFixture, ChunksLandAtTheirFrameOffsets)
{
    device.initRecorderFile(1);
    // A frame is two floats, so frame 3 starts at float 6: the four values land in back[6] to
    // back[9].
    const float later[4] = { 5, 6, 7, 8 };
    const float first[2] = { 1, 2 };
    device.chunkToFile(1, 3, later, 2, -1); // frames 3 and 4
    device.chunkToFile(1, 0, first, 1, -1); // frame 0, written after: no append
    device.chunkToFile(1, 0, first, 0, -1); // zero frames: nothing
    float back[10] = {};
    device.chunkFromFile(1, 0, back, 5, true, -1);
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[1], 2.0f);
    EXPECT_EQ(back[6], 5.0f);
    EXPECT_EQ(back[9], 8.0f);

    // Re-opening truncates.
    device.initRecorderFile(1);
    ::testing::internal::CaptureStderr();
    // One frame is 2 floats of 4 bytes, which gives the 8 expected bytes in the message; the
    // truncated file delivers none of them.
    float again[2] = { -1, -1 };
    device.chunkFromFile(1, 0, again, 1, true, -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Read 0 bytes of the 8 expected!"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat(device.getRecorderFilePath(1).c_str(), &info), 0);
    // The mask drops the file type bits that st_mode carries besides the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(RecorderFixture, SideFileLiesBesideTheAudioFile)
{
    device.writeRecorderFileMeta(0, "take 1");
    EXPECT_EQ(device.readRecorderFileMeta(0), "take 1");
    std::ifstream direct(device.getRecorderFilePath(0) + "-meta");
    EXPECT_TRUE(direct.good());
    // Writing an empty text removes the side file, and reading a missing one gives an empty
    // string.
    device.writeRecorderFileMeta(0, "");
    EXPECT_EQ(device.readRecorderFileMeta(0), "");
    EXPECT_EQ(access(device.getRecorderFileMetaPath(0).c_str(), F_OK), -1);
}

TEST_F(RecorderFixture, SlotsOutsideZeroToThreeAreRefused)
{
    device.initRecorderFile(4);
    device.initRecorderFile(-1);
    device.writeRecorderFileMeta(7, "x");
    EXPECT_EQ(device.readRecorderFileMeta(7), "");
    float buffer[2] = {};
    device.chunkFromFile(9, 0, buffer, 1, true, -1); // returns without waiting forever
    device.chunkToFile(-2, 0, buffer, 1, -1);
    // A refused slot must not open a channel in some other slot either.
    for (const auto& channel : device.recorderChannels)
        EXPECT_EQ(channel, nullptr);
}
