/*
 * Checks the outgoing side of MIDI, with a fake service client standing in for the platform.
 * Inside a plug-in, bytes go to the device's plug-in hook with a sample position. A standalone
 * engine opens virtual ports through the client and sends by its virtual source. Zone set-up and
 * front messages travel another way, as packed synth messages that the tests take from the engine
 * and decode. Because the client is created from the installed factory, a FactoryScope has to
 * exist before the engine that uses it. Further tests cover the byte parser, service failures and
 * sending without allocation.
 */
#include "support/AllocationCounter.h"
#include "support/MidiFixture.h"

#include "midi/MidiByteParser.h"
#include "Platform/HostClock.h"

#include <gtest/gtest.h>

#include <array>

using namespace testsupport;

namespace
{
// A MIDI service that records what is opened and sent; each step can be made to fail.
struct Behaviour
{
    // Each switch is read when the matching call is made, so a test can also change it while an
    // engine is running. False turns a port id into 0, or makes received report failure.
    bool destination = true;
    bool inputPort = true;
    bool source = true;
    bool receive = true;
};

// The engine owns the client it gets from the factory, so tests reach it through the static
// members. Those are shared by all instances, which makes the state of the newest client the
// visible one.
class FakeMidiClient : public platform::MidiClient
{
public:
    using Behaviour = ::Behaviour;
    static inline Behaviour behaviour;
    static inline FakeMidiClient* last = nullptr;
    static inline std::string lastName;

    FakeMidiClient()
    {
        last = this;
        // Fixed room for 64 entries. Recording stops when it is full, so the list never has to
        // grow during a send.
        sent.reserve(64);
    }
    ~FakeMidiClient() override
    {
        // Only the newest client clears the pointer; an older one destroyed later must not hide
        // its successor.
        if (last == this)
            last = nullptr;
    }

    uint32_t createDestination(const std::string& name, platform::MidiReadHandler& h) override
    {
        destinationName = name;
        // Kept so that a test can deliver incoming bytes itself, in the place of the service.
        handler = &h;
        // The ids 11, 12 and 13 differ, so a test sees which port was stored where, and 0 stands
        // for a port that could not be made.
        return behaviour.destination ? 11 : 0;
    }
    uint32_t createInputPort(const std::string& name, platform::MidiReadHandler&) override
    {
        inputPortName = name;
        return behaviour.inputPort ? 12 : 0;
    }
    uint32_t createSource(const std::string& name) override
    {
        sourceName = name;
        return behaviour.source ? 13 : 0;
    }
    bool received(uint32_t source, const uint8_t* bytes, size_t count, uint64_t time) noexcept override
    {
        // Bytes count only when they are sent from the id that createSource handed out.
        if (source == 13 && record && sent.size() < sent.capacity())
            sent.push_back({ time, std::vector<uint8_t>(bytes, bytes + count) });
        return behaviour.receive;
    }
    bool send(uint32_t, uint32_t, const uint8_t*, size_t, uint64_t) noexcept override { return true; }

    static std::unique_ptr<platform::MidiClient> make(const std::string& name)
    {
        lastName = name;
        return std::make_unique<FakeMidiClient>();
    }
    // Plays a service that gives no client at all, in contrast to one that gives a client whose
    // ports fail.
    static std::unique_ptr<platform::MidiClient> refuse(const std::string&) { return nullptr; }

    std::string destinationName, inputPortName, sourceName;
    platform::MidiReadHandler* handler = nullptr;
    bool record = true; // keeping the bytes allocates
    std::vector<RecordingDevice::Sent> sent;
};

// Installs a factory for one test and removes it again.
struct FactoryScope
{
    explicit FactoryScope(platform::MidiClientFactory factory, FakeMidiClient::Behaviour b = {})
    {
        // Setting this every time, with all steps working by default, keeps a failure switched on
        // in one test from reaching the next test that builds a scope.
        FakeMidiClient::behaviour = b;
        platform::setMidiClientFactory(factory);
    }
    ~FactoryScope() { platform::setMidiClientFactory(nullptr); }
};

// An engine front as the standalone application makes it: not a plug-in, client created
// before the engine starts.
struct StandaloneEngine : MidiEngine
{
    // The base is told not to start, because isPlugin has to be 0 and the client has to exist by
    // the time start() opens the ports.
    StandaloneEngine() : MidiEngine(false)
    {
        front->isPlugin = 0;
        front->midi->createClient();
        front->start();
    }
};

struct DecodedRpn
{
    int channel;
    int controller;
    int value;
};

std::vector<DecodedRpn> decodeControllers(const std::vector<zelk::SynthMessage>& messages)
{
    std::vector<DecodedRpn> out;
    for (const auto& m : messages)
    {
        // The type is the bare status 0xB0; the channel travels in the data field.
        EXPECT_EQ(m.type, 176);
        // Undoes channel * 16384 + controller * 128 + value. For example 62080 splits into channel
        // 3, controller 101 and value 0.
        out.push_back({ m.data >> 14, (m.data >> 7) & 0x7F, m.data & 0x7F });
    }
    return out;
}

// The six controller messages of one RPN.
std::vector<DecodedRpn> rpn(int channel, int number, int value)
{
    // Controllers 101 and 100 select the number, 6 and 38 carry the value in two 7-bit halves, and
    // the closing pair of 127s deselects the parameter again. A value of 300 is 2 * 128 + 44, so 6
    // carries 2 and 38 carries 44.
    return {
        { channel, 101, 0 }, { channel, 100, number & 0x7F }, { channel, 6, (value >> 7) & 0x7F },
        { channel, 38, value & 0x7F }, { channel, 101, 127 }, { channel, 100, 127 },
    };
}

bool operator==(const DecodedRpn& x, const DecodedRpn& y)
{
    return x.channel == y.channel && x.controller == y.controller && x.value == y.value;
}

std::vector<std::array<uint8_t, 3>> parse(std::initializer_list<std::vector<uint8_t>> packets)
{
    // One state serves all packets of a call, which is what lets a message begin in one packet and
    // end in the next.
    zelk::MidiByteParserState state;
    std::vector<std::array<uint8_t, 3>> out;
    for (const auto& p : packets)
        zelk::parseMidiBytes(state, p.data(), p.size(), [&](uint8_t s, uint8_t d1, uint8_t d2) { out.push_back({ s, d1, d2 }); });
    return out;
}
} // namespace

TEST(MidiOutput, PluginHandsBytesToThePluginHookOnly)
{
    // A working factory is installed, so the null client below is not due to the lack of one.
    FactoryScope factory(&FakeMidiClient::make);
    MidiEngine e;
    EXPECT_EQ(e.midi().midiClient(), nullptr); // no client inside a plug-in
    EXPECT_EQ(e.midi().virtualSource, 0u);
    brevina::EngineHost::BlockTiming timing;
    // Ties sample 512 to tick 1000000; the send below is converted to a sample position from this
    // pair.
    timing.samplePosition = 512.0;
    timing.startTicks = 1000000;
    e.renderBlock(128, timing);
    auto& bytes = e.midi().threeByteMessage;
    bytes = { 0x90, 60, 100 };
    // 10.5 frames after the block start is position 522.5, which is cut to 522. The half frame
    // leaves room for rounding in the ticks, so the expected frame does not flip.
    const uint64_t tenAndAHalfFrames = 1000000 + static_cast<uint64_t>(10.5 / 44100.0 * e.graph.ticksPerSecond);
    e.midi().sendMessage(tenAndAHalfFrames, bytes);
    ASSERT_EQ(e.device.pluginSent.size(), 1u);
    EXPECT_EQ(e.device.pluginSent[0].bytes, (std::vector<uint8_t> { 0x90, 60, 100 }));
    EXPECT_EQ(e.device.pluginSent[0].time, 522u);
    EXPECT_EQ(e.device.audiobusCount, 0);
    EXPECT_EQ(e.device.standaloneCount, 0);
    EXPECT_EQ(e.graph.midiOutputActivity.load(), 1);
    // A time long before the block does not wrap around.
    timing.samplePosition = 640.0;
    // The block now starts far later than the send time of 5. The difference is hugely negative
    // and has to end at 0, since the position is unsigned.
    timing.startTicks = 1000000000000ull;
    e.renderBlock(128, timing);
    e.midi().sendMessage(5, bytes);
    EXPECT_EQ(e.device.pluginSent[1].time, 0u);
}

TEST(MidiOutput, OutputMpeConfigurationLowerZone)
{
    MidiEngine e;
    auto& midi = e.midi();
    midi.outputChannel = 17;
    midi.outputZone = 0;
    midi.outputMemberCount = 15;
    e.graph.pitchBendRange = 2;
    midi.sendOutputMCM();
    const auto messages = e.take();
    // 17 RPNs of six messages each: the zone announcement, the bend range of channel 0 and one
    // bend range for each of the 15 member channels.
    ASSERT_EQ(messages.size(), 102u);
    // 1920 is 15 * 128, so controller 6 carries 15 and controller 38 carries 0. In the same way
    // 256 is a bend range of 2, and the 6144 of the members is 48 * 128.
    std::vector<DecodedRpn> expected = rpn(0, 6, 1920);
    const auto bend = rpn(0, 0, 256);
    expected.insert(expected.end(), bend.begin(), bend.end());
    for (int ch = 1; ch <= 15; ++ch)
    {
        const auto member = rpn(ch, 0, 6144);
        expected.insert(expected.end(), member.begin(), member.end());
    }
    EXPECT_TRUE(decodeControllers(messages) == expected);
}

TEST(MidiOutput, OutputMpeConfigurationUpperZoneUsesTheRpnRange)
{
    MidiEngine e;
    auto& midi = e.midi();
    midi.outputChannel = 17;
    midi.outputZone = 15;
    midi.outputMemberCount = 2;
    // The range from the RPN is used in whole semitones: 12.7 becomes 12 * 128, and the fraction
    // is not sent in the low half.
    e.graph.pitchBendRangeRpn = 12.7f;
    midi.sendOutputMCM();
    std::vector<DecodedRpn> expected = rpn(15, 6, 1920);
    // Members of the upper zone count down from its master channel 15, so two members are channels
    // 14 and 13.
    for (const auto& part : { rpn(15, 0, 12 * 128), rpn(14, 0, 6144), rpn(13, 0, 6144) })
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_TRUE(decodeControllers(e.take()) == expected);
}

TEST(MidiOutput, OutputMpeConfigurationOffAnnouncesNoZones)
{
    struct Case
    {
        int channel, zone, members;
    };
    // Each row breaks one condition: a channel setting other than 17, a zone that is neither 0 nor
    // 15, or no members. All of them lead to the same result, a zone size of 0 on both master
    // channels.
    const Case cases[] = { { 5, -1, 15 }, { 17, -1, 15 }, { 17, 0, 0 }, { 17, 3, 15 } };
    for (const Case& c : cases)
    {
        MidiEngine e;
        e.midi().outputChannel = c.channel;
        e.midi().outputZone = c.zone;
        e.midi().outputMemberCount = c.members;
        e.midi().sendOutputMCM();
        std::vector<DecodedRpn> expected = rpn(0, 6, 0);
        const auto upper = rpn(15, 6, 0);
        expected.insert(expected.end(), upper.begin(), upper.end());
        EXPECT_TRUE(decodeControllers(e.take()) == expected) << c.channel << " " << c.zone;
    }
}

TEST(MidiOutput, MemberCountsBeyondFifteenNameNoMissingChannels)
{
    MidiEngine e;
    e.midi().outputChannel = 17;
    e.midi().outputZone = 15;
    // Counting 40 channels down from 15 would reach -25. The 102 messages expected below are those
    // of 15 members, so the count is limited before channels are made from it.
    e.midi().outputMemberCount = 40;
    e.midi().sendOutputMCM();
    const auto decoded = decodeControllers(e.take());
    ASSERT_EQ(decoded.size(), 102u);
    for (const auto& d : decoded)
        EXPECT_TRUE(d.channel >= 0 && d.channel <= 15);
}

TEST(MidiOutput, ChannelMessagesFromTheFrontCarryTheOutputChannel)
{
    struct Case
    {
        int setting, zone, members, field;
    };
    // A plain setting is one higher than the channel field, so 5 gives 4. Setting 17 gives the
    // master channel of an active zone, or 16 when no zone is active.
    const Case cases[] = { { 1, -1, 15, 0 }, { 5, -1, 15, 4 }, { 17, 0, 15, 0 }, { 17, 15, 3, 15 }, { 17, -1, 15, 16 }, { 17, 0, 0, 16 } };
    for (const Case& c : cases)
    {
        MidiEngine e;
        e.midi().outputChannel = c.setting;
        e.midi().outputZone = c.zone;
        e.midi().outputMemberCount = c.members;
        e.front->sendMidiChannelMessage(0x90, 60, 100);
        const auto m = e.take();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].type, 144);
        // The note and velocity make 60 * 128 + 100 = 7780; field 4 adds 65536, for a total of
        // 73316.
        EXPECT_EQ(m[0].data, 60 * 128 + 100 + c.field * 16384) << c.setting << " " << c.zone;
    }
}

TEST(MidiOutput, ReadCallbackPacketParser)
{
    using Msg = std::array<uint8_t, 3>;
    struct Case
    {
        const char* what;
        std::vector<std::array<uint8_t, 3>> got;
        std::vector<Msg> expected;
    };
    // The parser runs while the table is being built, so each row already holds its result. Data
    // bytes that a message does not have are reported as 0, and data bytes without a status of
    // their own are dropped.
    const Case cases[] = {
        { "a note-on split over two packets", parse({ { 0x90, 0x3C }, { 0x64 } }), { { 0x90, 0x3C, 0x64 } } },
        { "a status abandons the unfinished message", parse({ { 0x90, 0x3C, 0x80, 0x3C, 0x00 } }), { { 0x80, 0x3C, 0x00 } } },
        { "system exclusive is skipped", parse({ { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x90, 0x40, 0x7F } }), { { 0x90, 0x40, 0x7F } } },
        { "real-time and two-byte messages", parse({ { 0xF8, 0xC0, 0x05, 0xD3, 0x10, 0xFA } }),
          { { 0xF8, 0, 0 }, { 0xC0, 0x05, 0 }, { 0xD3, 0x10, 0 }, { 0xFA, 0, 0 } } },
        { "no running status", parse({ { 0x90, 0x3C, 0x64, 0x3E, 0x64 } }), { { 0x90, 0x3C, 0x64 } } },
        { "song position and select", parse({ { 0xF2, 0x01, 0x02, 0xF3, 0x07, 0xF1, 0x33 } }),
          { { 0xF2, 0x01, 0x02 }, { 0xF3, 0x07, 0 }, { 0xF1, 0x33, 0 } } },
        { "lone data bytes", parse({ { 0x01, 0x02 }, {} }), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(MidiOutput, RpnMessagesPackChannelControllerAndValue)
{
    MidiEngine e;
    e.midi().sendRpnMessage(3, 0, 300);
    const auto m = e.take();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_TRUE(decodeControllers(m) == rpn(3, 0, 300));
    EXPECT_EQ(m[0].data, 3 * 16384 + 101 * 128);
    // The messages have to carry a time of their own, since the caller passes none.
    EXPECT_NE(m[0].time, 0u);
}

TEST(MidiOutput, StandaloneOpensVirtualPortsAndSendsThroughTheSource)
{
    FactoryScope factory(&FakeMidiClient::make);
    StandaloneEngine e;
    FakeMidiClient* client = FakeMidiClient::last;
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(FakeMidiClient::lastName, "ZKMidiClient");
    EXPECT_EQ(client->destinationName, "Brevina");
    EXPECT_EQ(client->inputPortName, "ZKMIDIIn");
    EXPECT_EQ(client->sourceName, "Brevina");
    EXPECT_EQ(e.midi().virtualDestination, 11u);
    EXPECT_EQ(e.midi().inputPort, 12u);
    EXPECT_EQ(e.midi().virtualSource, 13u);

    auto& bytes = e.midi().twoByteMessage;
    bytes = { 0xC0, 9 };
    // Read before the send, so it is a lower bound for the time that replaces the 0.
    const uint64_t before = platform::hostClockTicks();
    e.midi().sendMessage(0, bytes);
    ASSERT_EQ(client->sent.size(), 1u);
    EXPECT_EQ(client->sent[0].bytes, (std::vector<uint8_t> { 0xC0, 9 }));
    EXPECT_GE(client->sent[0].time, before); // time 0 is now
    EXPECT_EQ(e.device.standaloneCount, 1);
    EXPECT_EQ(e.device.pluginCount, 0);

    // Bytes arriving at the virtual destination play once the block loop drains them.
    const uint8_t in[] = { 0x90, 64, 90 };
    client->handler->midiRead(in, sizeof in, 0);
    e.midi().processQueuedInput();
    EXPECT_EQ(e.take().size(), 4u);

    // Without the source switch the bytes take the other hook.
    e.midi().virtualOutputEnabled = 0;
    e.midi().sendMessage(5, bytes);
    EXPECT_EQ(e.device.audiobusCount, 1);
    EXPECT_EQ(client->sent.size(), 1u);
}

TEST(MidiOutput, StandaloneSendErrors)
{
    FactoryScope factory(&FakeMidiClient::make);
    StandaloneEngine e;
    FakeMidiClient* client = FakeMidiClient::last;
    ASSERT_NE(client, nullptr);
    std::vector<uint8_t> empty;
    // An empty message only sets the error text. It does not throw, even off the audio thread,
    // unlike the oversized one below.
    e.midi().sendMessage(7, empty);
    EXPECT_EQ(e.midi().errorText, "MidiOutCore::sendMessage: no data in message argument!");
    EXPECT_TRUE(client->sent.empty());

    // Off the audio thread an oversized message throws; on it, it is printed and dropped.
    std::vector<uint8_t> huge(300, 0x10);
    huge[0] = 0xF0;
    try
    {
        e.midi().sendMessage(7, huge);
        // Reached only when nothing was thrown. The error is caught by hand because its text and
        // type are checked as well.
        ADD_FAILURE() << "no error";
    }
    catch (const zelk::MidiError& error)
    {
        EXPECT_EQ(error.getMessage(), "MidiOutCore::sendMessage: could not allocate packet list");
        EXPECT_EQ(error.getType(), 8);
        EXPECT_STREQ(error.what(), "MidiOutCore::sendMessage: could not allocate packet list");
    }
    // Without this, the check after the next send could pass on text left by an earlier error.
    e.midi().errorText.clear();
    // Makes the current thread the audio thread of this graph for the rest of the test, so the
    // refused send further down also runs under that rule.
    e.graph.markAudioThread();
    EXPECT_NO_THROW(e.midi().sendMessage(7, huge));
    EXPECT_EQ(e.midi().errorText, "MidiOutCore::sendMessage: could not allocate packet list");
    EXPECT_TRUE(client->sent.empty());

    // A refused send to the virtual source is reported and the send goes on.
    FakeMidiClient::behaviour.receive = false;
    auto& bytes = e.midi().threeByteMessage;
    bytes = { 0x80, 1, 2 };
    e.midi().sendMessage(7, bytes);
    EXPECT_EQ(e.midi().errorText, "MidiOutCore::sendMessage: error sending MIDI to virtual destinations.");
}

TEST(MidiOutput, ServiceFailuresRaiseMidiErrorsWithoutStoppingTheEngine)
{
    {
        // The inner block ends the refusing factory's scope before the cases below install their
        // own.
        FactoryScope factory(&FakeMidiClient::refuse);
        MidiEngine e(false);
        e.front->isPlugin = 0;
        try
        {
            e.midi().createClient();
            ADD_FAILURE() << "no error";
        }
        catch (const zelk::MidiError& error)
        {
            EXPECT_EQ(error.getMessage(), "MidiInCore::initialize: error creating OS-X MIDI client object.");
            EXPECT_EQ(error.getType(), 8);
        }
        // Without a client no port can be made; the engine starts all the same.
        EXPECT_THROW(e.midi().ensureVirtualInputDrivers(), zelk::MidiError);
        EXPECT_EQ(e.midi().errorText, "MidiInCore::openPort: error creating OS-X MIDI input port.");
        // start() lets no port error out. It tries the output after the input, so the output text
        // replaces the input error that was there before.
        e.front->start();
        EXPECT_TRUE(e.front->isStarted());
        EXPECT_EQ(e.midi().errorText, "MidiOutCore::openPort: error creating OS-X MIDI output port.");
    }
    struct Case
    {
        FakeMidiClient::Behaviour behaviour;
        bool inputFails, outputFails;
    };
    // The columns are destination, input port, source and receive. A failure of either of the
    // first two stops only the input side, and a failure of the source only the output side.
    const Case cases[] = {
        { { false, true, true, true }, true, false },
        { { true, false, true, true }, true, false },
        { { true, true, false, true }, false, true },
    };
    for (const Case& c : cases)
    {
        FactoryScope factory(&FakeMidiClient::make, c.behaviour);
        // Left unstarted, so that the calls below are the first to open ports and their errors
        // reach the test directly.
        MidiEngine e(false);
        e.front->isPlugin = 0;
        e.midi().createClient();
        if (c.inputFails)
            EXPECT_THROW(e.midi().ensureVirtualInputDrivers(), zelk::MidiError);
        else
            EXPECT_NO_THROW(e.midi().ensureVirtualInputDrivers());
        if (c.outputFails)
            EXPECT_THROW(e.midi().ensureVirtualOutputDrivers(), zelk::MidiError);
        else
            EXPECT_NO_THROW(e.midi().ensureVirtualOutputDrivers());
    }
}

TEST(MidiOutput, SuppressedPortsAndDisabledSwitchesOpenNothing)
{
    FactoryScope factory(&FakeMidiClient::make);
    MidiEngine e(false);
    e.front->isPlugin = 0;
    e.midi().createClient();
    // This setting overrides the two switches: not even the plain input port is opened.
    e.front->noPatchFile = 1;
    e.midi().ensureVirtualInputDrivers();
    e.midi().ensureVirtualOutputDrivers();
    EXPECT_EQ(e.midi().virtualDestination + e.midi().inputPort + e.midi().virtualSource, 0u);
    e.front->noPatchFile = 0;
    e.midi().virtualInputEnabled = 0;
    e.midi().virtualOutputEnabled = 0;
    e.midi().ensureVirtualInputDrivers();
    e.midi().ensureVirtualOutputDrivers();
    EXPECT_EQ(e.midi().virtualDestination, 0u);
    // The input switch governs only the virtual destination, so the plain input port is opened
    // even when it is off.
    EXPECT_EQ(e.midi().inputPort, 12u);
    EXPECT_EQ(e.midi().virtualSource, 0u);
}

TEST(MidiOutput, EngineStartInsideAPluginResetsTheInputChannel)
{
    struct Case
    {
        int before, after;
    };
    // Only 17 survives the start; every other setting tried here ends at 0.
    for (const Case c : { Case { 0, 0 }, Case { 5, 0 }, Case { 17, 17 }, Case { 16, 0 } })
    {
        MidiEngine e(false);
        e.midi().inputChannel = c.before;
        e.front->start();
        EXPECT_EQ(e.midi().inputChannel, c.after);
    }
}

TEST(MidiOutput, SendingAllocatesNothing)
{
    FactoryScope factory(&FakeMidiClient::make);
    StandaloneEngine standalone;
    MidiEngine plugin;
    // Each graph has its own mark. On the standalone engine it makes the oversized message below a
    // printed error; a throw would end the test.
    standalone.graph.markAudioThread();
    plugin.graph.markAudioThread();
    auto& three = standalone.midi().threeByteMessage;
    three = { 0x90, 1, 2 };
    auto& two = plugin.midi().twoByteMessage;
    two = { 0xD0, 3 };
    std::vector<uint8_t> empty;
    std::vector<uint8_t> huge(400, 1);
    // One send on each engine before counting begins, so first-use work stays outside the scope.
    standalone.midi().sendMessage(1, three);
    plugin.midi().sendMessage(1, two);
    // Both recorders copy the bytes they are given, which allocates, so they have to be silent
    // before the scope opens.
    plugin.device.recordSent = false;
    FakeMidiClient::last->record = false;
    testsupport::AllocationScope scope;
    for (int i = 0; i < 20; ++i)
    {
        standalone.midi().sendMessage(static_cast<uint64_t>(i), three);
        standalone.midi().sendMessage(5, empty);
        standalone.midi().sendMessage(5, huge);
        plugin.midi().sendMessage(static_cast<uint64_t>(i), two);
    }
    plugin.midi().sendOutputMCM();
    EXPECT_EQ(scope.count(), 0u);
    // One send before the scope and 20 in the loop. The zone configuration adds none, because it
    // goes out as synth messages and not through this hook.
    EXPECT_EQ(plugin.device.pluginCount, 21);
}
