/*
 * Tests the JUCE MIDI client by itself and inside a started engine. InstalledClient registers it
 * as the client factory, and Engine then builds the front object in its standalone or plugin form,
 * so a test must declare InstalledClient first. Where results depend on the ALSA sequencer, the
 * tests ask sequencerAvailable and check the matching outcome, so they run on machines with or
 * without it.
 */
#include "front/Midi.h"
#include "Platform/juce/JuceMidiClient.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The ALSA sequencer that virtual ports live on; build machines often have none.
bool sequencerAvailable()
{
    // Both read and write permission are needed; a missing device fails the same way as a
    // forbidden one.
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

struct NullHandler : platform::MidiReadHandler
{
    void midiRead(const uint8_t*, size_t, uint64_t) noexcept override {}
};

// Keeps the factory installed for one scope. Declared before the Engine, it is destroyed after it,
// so the factory stays in place for the engine's whole life.
struct InstalledClient
{
    InstalledClient() { platform::installJuceMidiClient(); }
    ~InstalledClient() { platform::setMidiClientFactory(nullptr); }
};

struct Engine
{
    explicit Engine(bool plugin) : graph({ 4, 8, 0 }, {})
    {
        front = std::make_unique<zelk::Sugar>(&device, "brevinaSettings", "brevinaPatch", "Brevina",
                                              std::array<std::string, 4> {}, &graph);
        if (!plugin)
        {
            // Only the standalone form clears the flag and creates a client, and both must happen
            // before start, which then finds the client in place.
            front->isPlugin = 0;
            front->midi->createClient();
        }
        front->start();
    }
    // Members are destroyed in reverse order, so front goes before the device and the graph whose
    // addresses it was given.
    testsupport::TestGraph graph;
    zelk::SoundDevice device;
    std::unique_ptr<zelk::Sugar> front;
};
} // namespace

TEST(JuceMidiClient, VirtualPortsOpenOnlyWhereTheSequencerIs)
{
    auto client = platform::createJuceMidiClient("ZKMidiClient");
    ASSERT_NE(client, nullptr);
    NullHandler handler;
    const uint32_t destination = client->createDestination("Brevina", handler);
    const uint32_t source = client->createSource("Brevina");
    if (sequencerAvailable())
    {
        EXPECT_NE(destination, 0u);
        EXPECT_NE(source, 0u);
        // A MIDI note-on for channel 1: key 60, velocity 100.
        const uint8_t bytes[] = { 0x90, 60, 100 };
        EXPECT_TRUE(client->received(source, bytes, sizeof bytes, 0));
    }
    else
    {
        EXPECT_EQ(destination, 0u);
        EXPECT_EQ(source, 0u);
        const uint8_t bytes[] = { 0x90, 60, 100 };
        // No source was created, so id 1 belongs to nothing and the send must fail.
        EXPECT_FALSE(client->received(1, bytes, sizeof bytes, 0));
    }
    // Input ports are created with or without the sequencer, so this holds for both branches.
    EXPECT_NE(client->createInputPort("ZKMIDIIn", handler), 0u);
}

TEST(JuceMidiClient, StandaloneStartReportsRefusedPortsAndPlaysOn)
{
    InstalledClient installed;
    Engine engine(false);
    zelk::Midi& midi = *engine.front->midi;
    ASSERT_NE(midi.midiClient(), nullptr);
    EXPECT_TRUE(engine.front->isStarted());
    if (sequencerAvailable())
    {
        EXPECT_NE(midi.virtualDestination, 0u);
        EXPECT_NE(midi.virtualSource, 0u);
    }
    else
    {
        EXPECT_EQ(midi.virtualDestination, 0u);
        EXPECT_EQ(midi.virtualSource, 0u);
        EXPECT_EQ(midi.errorText, "MidiOutCore::openPort: error creating OS-X MIDI output port.");
        try
        {
            // During start the refusal ended up in errorText; this direct call throws it instead.
            midi.ensureVirtualInputDrivers();
            ADD_FAILURE() << "no error";
        }
        catch (const zelk::MidiError& error)
        {
            EXPECT_EQ(error.getMessage(), "MidiInCore::openPort: error creating OS-X MIDI input port.");
            EXPECT_EQ(error.getType(), 8);
        }
    }
    // Sending without a source takes the device hook and touches no port.
    midi.threeByteMessage = { 0x80, 60, 0 };
    midi.sendMessage(0, midi.threeByteMessage);
}

TEST(JuceMidiClient, PluginCreatesNoClient)
{
    InstalledClient installed;
    Engine engine(true);
    // The factory is installed here too, so the missing client comes from the plugin form itself.
    EXPECT_EQ(engine.front->midi->midiClient(), nullptr);
    EXPECT_EQ(engine.front->midi->virtualDestination, 0u);
    EXPECT_EQ(engine.front->midi->virtualSource, 0u);
}
