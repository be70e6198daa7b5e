/*
 * Sets up the plug-in's processor on top of the synth base, offers the host its parameters, editor
 * and entry point, and carries the self-tests that play it. The constructor builds objects that
 * borrow from one another, in order: preferences file, store, preset host, preset manager, CV
 * link, and last the parameter layout. The destructor unsets borrowed pointers before the members
 * go. The tests feed MIDI and parameter changes to a processor block by block and judge the audio
 * mostly by its RMS level, and the glide by a port's value.
 */
#include "BrevinaProcessor.h"

#include "BrevinaEditor.h"

#include "FactoryPresets.h"
#include "OwnParameters.h"
#include "PresetFile.h"
#include "StartupPreferences.h"
#include "ProcessorCvLink.h"

namespace brevina
{
namespace
{
// The processor's preferences on the preferences file.
class FilePreferences final : public Preferences::Store
{
public:
    // Keeps a reference, so the preferences object has to outlive this store.
    explicit FilePreferences(UserPreferences& f) : file(f) {}
    std::optional<std::string> get(const std::string& key) const override
    {
        // The presence test separates a key that was never written from one stored with empty
        // text; getValue() alone returns a string in both cases.
        if (!file.hasPrefValue(juce::String::fromUTF8(key.c_str())))
            return std::nullopt;
        return file.getValue(juce::String::fromUTF8(key.c_str())).toStdString();
    }
    void set(const std::string& key, const std::string& value) override
    {
        // Keys and values cross as UTF-8 in both directions, so text outside ASCII survives the
        // round trip.
        file.setPrefValue(juce::String::fromUTF8(key.c_str()), juce::String::fromUTF8(value.c_str()));
    }
    void remove(const std::string& key) override { file.removeValue(juce::String::fromUTF8(key.c_str())); }

private:
    UserPreferences& file;
};
} // namespace

BrevinaProcessor::BrevinaProcessor(UserData userData)
{
    // One flag steers three things: where the preferences live, whether preset folders may be
    // made, and whether there is a CV link.
    const bool thisUser = userData == UserData::thisUser;
    // Made from the instrument's patch, which therefore has to exist before this body runs. The
    // two host sequencer calls below use the result without a null test.
    syncedSources = std::make_unique<SyncedSources>(instrument->patch());
    // Inside the build's LV2 helper the preferences stay in memory and no folder is made.
    if (thisUser)
        userPreferencesFile = std::make_unique<UserPreferences>("Brevina", ".prefs", "Zelk");
    else
    {
        UserPreferences::Options inMemory;
        inMemory.inMemory = true;
        userPreferencesFile = std::make_unique<UserPreferences>(inMemory);
    }
    filePreferences = std::make_unique<FilePreferences>(*userPreferencesFile);
    // preferences borrows the store that filePreferences owns, so the destructor has to unset it
    // while the store still lives.
    preferences.useStore(filePreferences.get());
    presetHost = std::make_unique<ProcessorPresetHost>(*this);
    auto librarySettings = PluginPresetManager::Settings::forThisUser();
    if (!thisUser)
    {
        // The settings start as the user's in both cases, so the directory is emptied and folder
        // creation switched off before the manager is built from them.
        librarySettings.userPresetDir = juce::File();
        librarySettings.createFolders = false;
    }
    // The manager gets plain pointers to the preset host and the preferences file, so both are
    // made before it.
    presetManager = std::make_unique<PluginPresetManager>(presetHost.get(), userPreferencesFile.get(), PresetFile::extension,
                                                          PresetFile::formatVersion, librarySettings);
    presetLibrary = presetManager.get();
    // The CV link after the patch, bound to its graph, before the timers and the first sound.
    if (thisUser)
    {
        auto link = std::make_unique<cv::ProcessorCvLink>(pluginCode, juce::PluginHostType().getHostDescription());
        // The graph is bound while the link is still held here; after the move below, link is
        // empty and must not be used.
        link->initGraph(&instrument->patch());
        setCvLink(std::move(link));
    }
    // Comes last, when the members set above exist. Called from here, createParametersLayout() is
    // this class's version, so the layout includes the own parameters.
    finishConstruction(createParametersLayout());
}

BrevinaProcessor::~BrevinaProcessor()
{
    // Members are destroyed after this body, so borrowed pointers are cleared now, while what they
    // point to is still there.
    presetLibrary = nullptr;
    preferences.useStore(nullptr); // the file goes before the base
    // A running import's dialog goes before the patch; its callback never runs.
    midiMapChooser.reset();
    // The timers stop before the members go, so that no later tick meets a half-destroyed
    // processor.
    stopTimer(CV_HEARTBEAT_TIMER);
    stopTimer(CV_UPDATE_TIMER);
    stopTimer(UI_DRAIN_TIMER);
}

// Builds the JUCE parameter for one table row and hands it to the caller; an index outside the
// table gives null.
std::unique_ptr<juce::RangedAudioParameter> createOwnHostParameter(int index)
{
    if (index < 0 || index >= own::count)
        return nullptr;
    const OwnParameter& p = ownParameters()[static_cast<size_t>(index)];
    // The 1 is JUCE's version hint for the parameter, not part of its id text.
    const juce::ParameterID id { p.id, 1 };
    switch (p.kind)
    {
        case OwnParameter::Kind::choice:
            // Both functions capture the index by value, because the parameter keeps them after
            // this call has returned. For a filter order, value 1 shows as "Parallel", and typing
            // "par" gives 1 again.
            return std::make_unique<juce::AudioParameterInt>(
                id, p.name, 0, 2, static_cast<int>(p.defaultValue),
                juce::AudioParameterIntAttributes()
                    .withStringFromValueFunction([index](int v, int) { return juce::String(ownValueText(index, v)); })
                    .withValueFromStringFunction([index](const juce::String& t) { return ownValueFromText(index, t.toStdString()); }));
        case OwnParameter::Kind::toggle:
            return std::make_unique<juce::AudioParameterBool>(
                id, p.name, p.defaultValue != 0.0f,
                juce::AudioParameterBoolAttributes().withStringFromValueFunction([](bool on, int) { return juce::String(on ? "On" : "Off"); }));
        case OwnParameter::Kind::percent:
            return std::make_unique<juce::AudioParameterFloat>(id, p.name, juce::NormalisableRange<float>(0.0f, 1.0f, 0.01f), p.defaultValue);
    }
    // Not reached for the three kinds above. A kind added to the enum needs its own case, or a
    // null parameter would go into the layout.
    return nullptr;
}

juce::AudioProcessorValueTreeState::ParameterLayout BrevinaProcessor::createParametersLayout()
{
    // The base's rows come first and the own ones follow in table order, so a row added at the end
    // of the table leaves the earlier positions alone. The loop stays within 0 ... count - 1,
    // where createOwnHostParameter() finds a row for each index.
    auto layout = SynthBaseProcessor::createParametersLayout();
    for (int i = 0; i < own::count; ++i)
        layout.add(createOwnHostParameter(i));
    return layout;
}

std::unique_ptr<state::ProgramSource> BrevinaProcessor::createProgramSource()
{
    return std::make_unique<FactoryProgramSource>();
}

void BrevinaProcessor::startUpPreferences()
{
    // The preferences are the file's (see the constructor).
    migrateFavourites(*userPreferencesFile, *presetManager);
    // Written after the favourites have been migrated, so the migration works on the file as it
    // was found.
    writePreferenceDefaults(*userPreferencesFile);
}

void BrevinaProcessor::hostSequencerStarted(float ppq)
{
    // The flag is the one difference between the two sequencer calls: true for a start, false for
    // a sync.
    syncedSources->lock(ppq, true);
}

void BrevinaProcessor::hostSequencerSync(float ppq)
{
    syncedSources->lock(ppq, false);
}

juce::AudioProcessorEditor* BrevinaProcessor::createEditor()
{
    // JUCE takes over the returned editor and deletes it, hence the plain new.
    return new BrevinaEditor(*this);
}
} // namespace brevina

// The plug-in wrappers' entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The wrapper owns the result. With no argument given, the constructor's default for userData
    // applies.
    return new brevina::BrevinaProcessor();
}

// ---- Built-in self-tests of the processor (run by the self-test runner, message thread).

#include "ProcessorTest.h"
#include "TestRunner.h"

#include "front/Midi.h"
#include "instrument/KeyBoard.h"

namespace brevina
{
namespace
{
// Equals -100 dB relative to full scale: 20 * log10(0.00001) = -100. It bounds both RMS levels and
// single samples.
constexpr float silentBound = 0.00001f;

juce::String number(float value)
{
    // Six decimals, so that a level near silentBound still shows as 0.000010 and not as 0.
    return juce::String(value, 6);
}

// RMS of one channel: squares in single precision, summed in double.
float rmsLevel(const juce::AudioBuffer<float>& buffer, int channel)
{
    const int n = buffer.getNumSamples();
    // An empty buffer would divide by zero below. A buffer marked as cleared holds zeros, so it
    // need not be read.
    if (n == 0 || buffer.hasBeenCleared())
        return 0.0f;
    const float* data = buffer.getReadPointer(channel);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float square = data[i] * data[i];
        sum += square;
    }
    // A steady 0.5 gives sqrt(0.25) = 0.5; a full-scale sine gives about 0.707.
    return static_cast<float>(std::sqrt(sum / n));
}

// A host edit: the normalised value, then its listeners.
void setHostValue(BrevinaProcessor& p, const juce::String& id, float normalised)
{
    // An unknown id does not fail here: nothing is set and the test goes on with the old value, so
    // ids need care.
    if (auto* parameter = p.state().getParameter(id))
    {
        parameter->setValue(normalised);
        // setValue() tells no listener, so the message follows it, once the new value is in place
        // for listeners to read.
        parameter->sendValueChangedMessageToListeners(normalised);
    }
}

void setPlainValue(BrevinaProcessor& p, const juce::String& id, float plain)
{
    // For values given in the parameter's own units: on a range of 0 ... 2, a plain 1 becomes 0.5.
    if (auto* parameter = p.state().getParameter(id))
        setHostValue(p, id, parameter->convertTo0to1(plain));
}

// MIDI input on every channel, MPE off.
void midiInputToOmni(BrevinaProcessor& p)
{
    auto& front = p.engine().front();
    front.midi->inputChannel = 0;
    front.midi->inputZone = -1;
    front.midi->inputMemberCount = 0;
    p.patch().perNoteBendRange = 0.0f;
    // The fields above are written directly, so the device is told of the change afterwards.
    p.engine().device().notifyMIDIInputSettingsChanged(3);
    p.patch().saveSettings();
}

// The Init sound the note sections start from.
void loadInitSound(BrevinaProcessor& p)
{
    p.loadInitState();
}

juce::MidiMessage noteOn(int note)
{
    // Status 0x90 is a note-on for channel 1; velocity 0x64 is 100.
    return juce::MidiMessage(0x90, note, 0x64, 0.0);
}

juce::MidiMessage noteOff(int note)
{
    // Status 0x80 is a true note-off for channel 1, not a note-on with velocity 0.
    return juce::MidiMessage(0x80, note, 0x00, 0.0);
}

// One processor with its buffers: set up, prepared for 44.1 kHz and the buffer's length.
struct Rig
{
    Rig(int samples, double sampleRate) : buffer(2, samples)
    {
        buffer.clear();
        // The block length announced here is the buffer's whole length, which is what process()
        // hands over each time.
        processor.prepareToPlay(sampleRate, samples);
    }

    // Clears nothing itself, so a test can still look at the buffer. Such a caller has to clear
    // audio and MIDI before the next block, or the old events could play again.
    void process() { processor.processBlock(buffer, midi); }

    // n blocks; left and right of the last one; buffers cleared after each.
    void render(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            renderOne();
    }

    void renderOne()
    {
        process();
        // The levels have to be taken before the buffer is cleared. Emptying the MIDI as well
        // means that events queued ahead of render() play in its first block and not in the later
        // ones.
        left = rmsLevel(buffer, 0);
        right = rmsLevel(buffer, 1);
        midi.clear();
        buffer.clear();
    }

    void setVoiceAllocationMode(int mode)
    {
        auto& graph = processor.patch();
        if (graph.getVoiceAllocationMode() == mode)
            return;
        // The voices are let go while the old mode still holds, and reset once the new one is
        // stored.
        graph.keyBoard()->voiceOffAll();
        graph.voiceAllocationMode.store(mode);
        graph.keyBoard()->resetVoices();
    }

    BrevinaProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    float left = 0.0f;
    float right = 0.0f;
};

class BrevinaProcessorTests : public juce::UnitTest
{
public:
    // 44.1 kHz as the suite runs it; other rates for the rate checks beside the suite.
    explicit BrevinaProcessorTests(double rate = 44100.0) : juce::UnitTest("BrevinaProcessorTests", {}), sampleRate(rate) {}
    ~BrevinaProcessorTests() override { slot.reset(); }

    // Each section makes its own processor, so parameter changes in one do not reach the next.
    void runTest() override
    {
        beginTest("Init");
        testInit();
        beginTest("Preset Compatibility");
        testPresetCompatibility();
        beginTest("Test Simultaneous Notes");
        testSimultaneousNotes();
        beginTest("Test Glide");
        testGlide();
        beginTest("Synth1 Stereo Level Test");
        testSynthLevels(BrevinaProcessor::synth1);
        beginTest("Synth2 Stereo Level Test");
        testSynthLevels(BrevinaProcessor::synth2);
        beginTest("Duophonic Test");
        testDuophonic();
    }

    void testInit()
    {
        BrevinaProcessor p;
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        // Set before prepareToPlay(), so the first block already runs with the decay at its
        // maximum.
        setHostValue(p, "synth1AmpDecay", 1.0f);
        p.prepareToPlay(sampleRate, 256);
        p.processBlock(buffer, midi);
        expect(buffer.getSample(0, 0) < silentBound, "Error matching first sample");
        expect(buffer.getSample(1, 255) < silentBound, "Error matching last sample");
    }

    void testPresetCompatibility()
    {
        BrevinaProcessor p;
        for (int i = 0; i < p.getNumPrograms(); ++i)
        {
            auto xml = p.getProgramXML(i);
            if (xml == nullptr)
            {
                // A failure is noted and the loop goes on, so one run reports each preset that
                // does not parse.
                expect(false, "preset " + juce::String(i) + " does not parse");
                continue;
            }
            const auto root = juce::ValueTree::fromXml(*xml);
            const auto name = root.getProperty("name").toString();
            for (int c = 0; c < root.getNumChildren(); ++c)
            {
                const auto child = root.getChild(c);
                const auto id = child.getProperty("id").toString();
                const auto value = child.getProperty("value");
                // An id without a parameter gets JUCE's default range, 0 to 1.
                const auto range = p.state().getParameterRange(id);
                const float start = range.start;
                const float end = juce::jmax(range.start, range.end);
                const auto v = static_cast<float>(static_cast<double>(value));
                // The end needs its own test, in double and with a tiny tolerance, because the
                // first one leaves it out. For a range of 0 to 1, 0.5 passes the first test, 1
                // passes the second, and 1.5 fails both.
                const bool within = (v >= start && v < end)
                                    || std::abs(static_cast<double>(value) - static_cast<double>(end))
                                           <= std::numeric_limits<double>::epsilon();
                expect(within, "preset " + name + " param: " + id + " value " + value.toString() + " is not within range "
                                   + number(start) + " to " + number(end));
            }
        }
    }

    // Rig for the note sections: init sound, MIDI on every channel.
    static void prepareNoteRig(Rig& rig)
    {
        loadInitSound(rig.processor);
        midiInputToOmni(rig.processor);
    }

    void testSimultaneousNotes()
    {
        Rig rig(1024, sampleRate);
        prepareNoteRig(rig);
        setHostValue(rig.processor, "synth1AmpRelease", 0.0f);
        const auto on = noteOn(0x3C), off = noteOff(0x3C);
        auto present = [&](const juce::String& text) {
            expect(rig.left > silentBound, text + " - RMS Left Level should be present, instead was " + number(rig.left));
            expect(rig.right > silentBound, text + " - RMS Right Level should be present, instead was " + number(rig.right));
        };
        auto silent = [&](const juce::String& text) {
            expect(rig.left < silentBound, text + " - RMS Left Level should be silent, instead was " + number(rig.left));
            expect(rig.right < silentBound, text + " - RMS Right Level should be silent, instead was " + number(rig.right));
        };
        // Warm-up.
        rig.render(10);
        // The note starts in the first of ten blocks and the level is that of the tenth, so it is
        // measured about 0.2 s in at 44.1 kHz.
        rig.midi.addEvent(on, 0);
        rig.render(10);
        present("Note On sustaining");
        // Forty blocks: the instrument's release 0 reaches silence within 40 blocks, not 30.
        rig.midi.addEvent(off, 0);
        rig.render(releaseBlocks);
        silent("Note Off sent");
        rig.midi.addEvent(on, 0);
        // Both events share sample 0. MidiBuffer keeps events of one position in the order they
        // were added, so the note-on still goes first.
        rig.midi.addEvent(off, 0);
        rig.render(releaseBlocks);
        silent("Note On and Off sent at same time");
    }

    void testGlide()
    {
        Rig rig(1024, sampleRate);
        prepareNoteRig(rig);
        auto& p = rig.processor;
        const auto on60 = noteOn(0x3C), off60 = noteOff(0x3C), on80 = noteOn(0x50), off80 = noteOff(0x50);
        // Plays a single block and reads a port straight from the graph, so the pitch is checked
        // as a number and not through the audio. Events all go to sample 0, in the order given.
        auto block = [&](std::initializer_list<const juce::MidiMessage*> events) {
            for (auto* e : events)
                rig.midi.addEvent(*e, 0);
            rig.process();
            rig.buffer.clear();
            rig.midi.clear();
            auto& graph = p.patch();
            const int port = 768 < graph.getPortIndexMax() ? 768 : graph.getPortIndexMax();
            return graph.getPort(port).main[0][0];
        };
        // One unit is an octave: note 60 reads 1.0, and note 80, 20 semitones higher, reads 1 + 20
        // / 12 = 2.667, which is within 0.01 of 2.666.
        auto near = [&](float pitch, float expected) {
            expectWithinAbsoluteError(pitch, expected, 0.01f,
                                      "pitch voltage incorrect - expected " + number(expected) + ", was " + number(pitch));
        };
        // Strictly between the two notes means that the glide is still under way when the block
        // ends.
        auto between = [&](float pitch) {
            expectLessThan(pitch, 2.666f);
            expectGreaterThan(pitch, 1.0f);
        };
        near(block({ &on60 }), 1.0f);
        near(block({ &off60 }), 1.0f);
        near(block({ &on80 }), 2.666f);
        near(block({ &off80 }), 2.666f);
        setPlainValue(p, "synth1Glide", 0.8f);
        // Note 80 has been released, but its pitch of 2.666 remained, so the new note glides down
        // from there.
        between(block({ &on60 }));
        setPlainValue(p, "synth1Glide", 0.0f);
        // With the glide back at 0 the pitch arrives at once, although this block holds just a
        // note-off.
        near(block({ &off60 }), 1.0f);
        p.patch().setGlideOnLegato(true);
        setPlainValue(p, "synth1Glide", 0.8f);
        // No key is held when note 80 starts, so with glide on legato set it is on pitch within
        // the block in spite of the glide time.
        near(block({ &on80 }), 2.666f);
        // Note 80 is still held, yet the pitch jumps; the same kind of overlap glides once the
        // legato mode is changed below.
        near(block({ &on60 }), 1.0f);
        // Normalised 1 is the top of 0 ... 2, so this picks mode 2, "Add".
        setHostValue(p, "synth1LegatoMode", 1.0f);
        block({ &off60, &off80 });
        near(block({ &on60 }), 1.0f);
        // Note 60 is still held, which makes this a legato note, so now it glides.
        between(block({ &on80 }));
    }

    // With blocks of 1024 samples this is 40960 samples, about 0.93 s at 44.1 kHz. At a higher
    // rate the same count covers less time.
    static constexpr int releaseBlocks = 40;

    void testSynthLevels(BrevinaProcessor::SynthId synthId)
    {
        const juce::String prefix = synthId == BrevinaProcessor::synth1 ? "synth1" : "synth2";
        const juce::String other = synthId == BrevinaProcessor::synth1 ? "synth2" : "synth1";
        Rig rig(1024, sampleRate);
        auto& p = rig.processor;
        // Takes normalised values and joins the id from two parts, such as "synth2" + "OscSpread".
        auto set = [&](const char* suffix, float v) { setHostValue(p, prefix + suffix, v); };
        const auto on = noteOn(0x3C);
        const auto off = noteOff(0x3C);
        loadInitSound(p);
        midiInputToOmni(p);
        set("MixerMute", 0.0f);
        // The other synth is muted so that the levels below come from one synth alone.
        setHostValue(p, other + "MixerMute", 1.0f);
        set("AmpAttack", 0.0f);
        set("AmpDecay", 0.0f);
        set("AmpSustain", 1.0f);
        set("AmpRelease", 0.0f);

        // Silence before any note.
        rig.process();
        const float l0 = rmsLevel(rig.buffer, 0), r0 = rmsLevel(rig.buffer, 1);
        expect(rig.buffer.getSample(0, 0) < silentBound, "Error matching first sample");
        expect(rig.buffer.getSample(1, 1023) < silentBound, "Error matching last sample");
        expect(l0 < silentBound, "Left channel RMS Level is not zero, instead is " + number(l0));
        expect(r0 < silentBound, "Right channel RMS Level is not zero, instead is " + number(r0));
        rig.midi.clear();
        rig.buffer.clear();

        struct Change
        {
            const char* suffix;
            float value;
        };
        struct Phase
        {
            std::vector<Change> changes;
            int blocks;
            float leftBound;  // > 0: above it; < 0: silent
            float rightBound;
            const char* text; // the phase's words; both sides share them
            const char* leftWords;
            const char* rightWords;
        };
        // Negative, so it cannot be mistaken for a level to exceed; check() takes a bound below 0
        // as a demand for silence.
        constexpr float silent = -1.0f;
        // The phases build on one another: a change stays until a later row takes it back, and the
        // first phase's note sounds throughout. Full spread, for instance, puts oscillator 1 on
        // the left, and the next row swaps the levels to find oscillator 2 on the right. The
        // checks for i == 12, 14 and 16 count rows from 0, so a row inserted above them means new
        // numbers there.
        const std::vector<Phase> phases = {
            { { { "Osc1Level", 1.0f } }, 40, 0.19f, 0.19f, "", "", "" },
            { { { "OscSpread", 1.0f } }, 35, 0.19f, silent, " Spread full", "be present", "be silent" },
            { { { "Osc1Level", 0.0f }, { "Osc2Level", 1.0f } }, 35, silent, 0.19f, " Spread full", "be silent", "be present" },
            { { { "OscSpread", 0.0f } }, 5, 0.19f, 0.19f, " Spread off", "be present", "be present" },
            { { { "Osc1Level", 1.0f } }, 5, 0.19f, 0.19f, " Spread off, both oscs on", "be present", "be present" },
            { { { "MixerPan", 0.0f } }, 35, 0.19f, silent, " Pan Full Left", "be present", "be silent" },
            { { { "MixerPan", 1.0f } }, 35, silent, 0.19f, " Pan Full Right", "be silent", "be present" },
            { { { "Osc1Level", 0.0f }, { "Osc2Level", 0.0f }, { "NoiseLevel", 1.0f } }, 5, silent, 0.1f, " Pan Full Right",
              "be silent", "be present" },
            { { { "MixerPan", 0.0f } }, 35, 0.1f, silent, " Pan Left", "be present", "be silent" },
            { { { "MixerPan", 0.5f } }, 5, 0.06f, 0.06f, " Pan Mid", "be present", "be present" },
            { { { "NoiseLevel", 0.0f } }, 25, silent, silent, " all oscs off", "be silent", "be silent" },
            { { { "SubLevel", 1.0f } }, 5, 0.2f, 0.2f, " sub osc on", "be present", "be present" },
            { { { "OscSpread", 1.0f } }, 5, 0.2f, 0.2f, " pan spread up", "be present", "be present" },
            { { { "OscSpread", 0.0f }, { "Osc1Level", 0.5f }, { "Osc2Level", 0.5f }, { "NoiseLevel", 0.5f }, { "MixerMute", 1.0f } },
              50, silent, silent, " mixer mute", "be silent", "be silent" },
            { { { "MixerMute", 0.0f } }, 5, 0.2f, 0.2f, " mixer unmute", "be present", "be present" },
            { { { "MixerLevel", 0.0f } }, 50, silent, silent, " mixer level down", "be silent", "be silent" },
            { { { "MixerLevel", 0.7f } }, 5, 0.2f, 0.2f, " mixer level up", "be present", "be present" },
        };

        for (size_t i = 0; i < phases.size(); ++i)
        {
            const auto& ph = phases[i];
            // One note-on serves the whole table; the note is released after the loop.
            if (i == 0)
                rig.midi.addEvent(on, 0);
            for (const auto& c : ph.changes)
                set(c.suffix, c.value);
            rig.render(ph.blocks);
            const float l = rig.left, r = rig.right;
            auto check = [&](float level, float bound, bool isLeft, const char* words) {
                // With bound 0.19 a level of 0.25 passes; with -1 the level has to lie under
                // silentBound.
                const bool pass = bound < 0.0f ? level < silentBound : level > bound;
                juce::String message;
                if (i == 0)
                    message = juce::String("Note On - RMS ") + (isLeft ? "Left" : "Right")
                              + " Level is too quiet - there should be signal, instead was ";
                else
                    message = "Synth" + prefix + ph.text + " - RMS " + (isLeft ? "Left" : "Right") + " Level should " + words
                              + ", instead was ";
                expect(pass, message + number(level));
            };
            check(l, ph.leftBound, true, ph.leftWords);
            check(r, ph.rightBound, false, ph.rightWords);
            // Row 12: the sub oscillator sounds alone at full spread. The spread must not move it,
            // so both sides have to match closely.
            if (i == 12)
                expectWithinAbsoluteError(l, r, 0.001f,
                                          "Synth" + prefix + " pan spread up sub only - RMS L/R Level should be similar, instead was "
                                              + number(r) + " and " + number(l));
            // Row 14: the oscillators and the noise sound along with the sub at pan 0.5, and the
            // tolerance is twice as wide as in row 12.
            if (i == 14)
                expectWithinAbsoluteError(l, r, 0.002f,
                                          "Synth" + prefix + " mixer unmute - RMS L/R Level should be similar, instead was L:"
                                              + number(l) + " and R:" + number(r));
            if (i == 16)
                expectWithinAbsoluteError(l, r, 0.01f,
                                          "Synth" + prefix + " mixer level up - RMS L/R Level should be similar, instead was L:"
                                              + number(l) + " and R:" + number(r));
        }

        // Phase 18: the note-off, falling block by block.
        rig.midi.addEvent(off, 0);
        for (int b = 0; b < 5; ++b)
        {
            // The first comparison is with the last phase's level, the later ones with the block
            // before; a single block that does not get quieter fails.
            const float beforeL = rig.left, beforeR = rig.right;
            rig.renderOne();
            expect(rig.left < beforeL, "Note Off - RMS Left Level should be decreasing");
            expect(rig.right < beforeR, "Note Off - RMS Right Level should be decreasing");
        }
        // Phase 19.
        rig.render(40);
        expect(rig.left < silentBound, "Synth" + prefix + " note off - RMS Left Level should be silent, instead was " + number(rig.left));
        expect(rig.right < silentBound,
               "Synth" + prefix + " note off - RMS Right Level should be silent, instead was " + number(rig.right));
    }

    void testDuophonic()
    {
        Rig rig(1024, sampleRate);
        auto& p = rig.processor;
        const auto on1 = noteOn(0x3C), off1 = noteOff(0x3C);
        const auto on2 = noteOn(0x40), off2 = noteOff(0x40);
        const auto on3 = noteOn(0x4C), off3 = noteOff(0x4C);
        loadInitSound(p);
        midiInputToOmni(p);
        setHostValue(p, "synth1AmpAttack", 0.0f);
        setHostValue(p, "synth1AmpDecay", 0.0f);
        setHostValue(p, "synth1AmpSustain", 1.0f);
        setHostValue(p, "synth1AmpRelease", 0.0f);
        auto tree = p.state().state;
        // A ValueTree is a handle on shared data, so source and target are the same live state
        // here. The copy comes after the envelope values above, so that they are in place for it.
        p.copySynth(BrevinaProcessor::synth1, tree, tree);
        p.copySynthMods(BrevinaProcessor::synth1);
        // Set after the copy, which then cannot overwrite it. Note 2 plays on synth 2 unheard at
        // first: once note 1 is released the output is silent, until a later step takes the mute
        // off.
        setHostValue(p, "synth2MixerMute", 1.0f);
        p.patch().setPolyphonic(true);

        enum Level
        {
            silent,
            present
        };
        struct Event
        {
            // Points at one of the messages above, which outlive the step table.
            const juce::MidiMessage* message;
            int position;
        };
        struct Step
        {
            int mode; // 0: unchanged
            // Full parameter ids with normalised values, not suffixes as in testSynthLevels().
            std::vector<std::pair<const char*, float>> changes;
            std::vector<Event> events;
            int blocks;
            Level left, right;
            const char* name;
            const char* leftWords;
            const char* rightWords;
        };
        // Each step starts from the notes and settings the one before left. Once the synths are
        // panned apart, left is synth 1 and right is synth 2, so the sides tell which synth plays.
        // In the starting mode note 1 alone lands left and note 2 alone right; in mode 2 either
        // lands left, in mode 3 either lands right. Notes 1 and 2 together sound on both sides in
        // each mode.
        const std::vector<Step> steps = {
            { 0, {}, {}, 5, silent, silent, "Duophonic enabled", "be silent", "be silent" },
            { 0, {}, { { &on1, 0 }, { &on2, 10 } }, 5, present, present, "Duophonic notes on", "be present", "be present" },
            { 0, {}, { { &off1, 0 } }, 40, silent, silent, "Duophonic note1 off", "be silent", "be silent" },
            { 0, { { "synth2MixerMute", 0.0f } }, {}, 5, present, present, "Duophonic unmute synth2", "be present", "be present" },
            { 0, {}, { { &off2, 0 } }, 40, silent, silent, "Duophonic all notes off", "be silent", "be silent" },
            { 0, { { "synth1MixerPan", 0.0f }, { "synth2MixerPan", 1.0f } }, { { &on1, 0 } }, 40, present, silent,
              "Duophonic panned note1 on", "be present", "be silent" },
            { 0, {}, { { &on2, 0 } }, 5, present, present, "Duophonic notes on", "be present", "be present" },
            { 0, {}, { { &on3, 0 } }, 5, present, present, "Duophonic 3rd note added", "be present", "be present" },
            { 0, {}, { { &off1, 0 } }, 40, silent, present, "Duophonic note 1 off", "be silent", "still be present" },
            { 0, {}, { { &off2, 0 } }, 40, silent, present, "Duophonic note 2 off", "still be silent", "still be present" },
            { 0, {}, { { &off3, 0 } }, 40, silent, silent, "Duophonic all notes off", "be silent", "be silent" },
            { 0, {}, { { &on1, 0 } }, 5, present, silent, "Duophonic note 1 on", "be present", "be silent" },
            { 0, {}, { { &off1, 0 } }, 40, silent, silent, "Duophonic note 1 off", "be silent", "be silent" },
            { 0, {}, { { &on2, 0 } }, 5, silent, present, "Duophonic note 2 on", "be silent", "be present" },
            { 0, {}, { { &off2, 0 } }, 40, silent, silent, "Duophonic note 2 off", "be silent", "be silent" },
            { 2, {}, {}, 5, silent, silent, "Sanity check - voice allocation mode changed", "be silent", "be silent" },
            { 0, {}, { { &on1, 0 } }, 5, present, silent, "Duophonic note 1 on", "be present", "be silent" },
            { 0, {}, { { &off1, 0 } }, 40, silent, silent, "Duophonic note 1 off", "be silent", "be silent" },
            { 0, {}, { { &on2, 0 } }, 5, present, silent, "Duophonic note 2 on", "be present", "be silent" },
            { 0, {}, { { &off2, 0 } }, 40, silent, silent, "Duophonic note 2 off", "be silent", "be silent" },
            { 0, {}, { { &on1, 0 }, { &on2, 10 } }, 5, present, present, "Duophonic both notes on", "be present", "be present" },
            { 0, {}, { { &off2, 0 } }, 40, present, silent, "Duophonic note 2 off", "still be present", "be silent" },
            { 0, {}, { { &on2, 10 } }, 5, present, present, "Duophonic both notes on", "be present", "be present" },
            { 0, {}, { { &on3, 0 } }, 5, present, present, "Duophonic 3rd note added", "be present", "be present" },
            { 0, {}, { { &off1, 0 } }, 40, silent, present, "Duophonic note 1 off", "be silent", "still be present" },
            { 0, {}, { { &off2, 0 } }, 40, silent, present, "Duophonic note 2 off", "still be silent", "still be present" },
            { 0, {}, { { &off3, 0 } }, 40, silent, silent, "Duophonic all notes off", "be silent", "be silent" },
            { 3, {}, {}, 5, silent, silent, "Sanity check - voice allocation mode changed", "be silent", "be silent" },
            { 0, {}, { { &on1, 0 } }, 5, silent, present, "Duophonic note 1 on", "be silent", "be present" },
            { 0, {}, { { &off1, 0 } }, 40, silent, silent, "Duophonic note 1 off", "be silent", "be silent" },
            { 0, {}, { { &on2, 0 } }, 5, silent, present, "Duophonic note 2 on", "be silent", "be present" },
            { 0, {}, { { &off2, 0 } }, 40, silent, silent, "Duophonic note 2 off", "be silent", "be silent" },
            { 0, {}, { { &on1, 0 }, { &on2, 10 } }, 5, present, present, "Duophonic both notes on", "be present", "be present" },
            { 0, {}, { { &off2, 0 } }, 40, silent, present, "Duophonic note 2 off", "be silent", "be present" },
            { 0, {}, { { &on2, 10 } }, 5, present, present, "Duophonic both notes on", "be present", "be present" },
            { 0, {}, { { &on3, 0 } }, 5, present, present, "Duophonic 3rd note added", "be present", "be present" },
            { 0, {}, { { &off1, 0 } }, 40, present, silent, "Duophonic note 1 off", "still be present", "be silent" },
            { 0, {}, { { &off1, 0 } }, 40, present, silent, "Duophonic note 1 off", "still be present", "be silent" },
            { 0, {}, { { &off2, 0 } }, 40, present, silent, "Duophonic note 2 off", "still be present", "be silent" },
            { 0, {}, { { &off3, 0 } }, 40, silent, silent, "Duophonic both notes off", "be silent", "be silent" },
        };

        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto& s = steps[i];
            // 0 means no change, so a step cannot ask for mode 0. The mode is switched ahead of
            // the step's changes and events, so they already meet the new one.
            if (s.mode != 0)
                rig.setVoiceAllocationMode(s.mode);
            for (const auto& [id, value] : s.changes)
                setHostValue(p, id, value);
            // Positions are sample offsets into the step's first block; where notes 1 and 2 start
            // together, the second comes 10 samples later.
            for (const auto& e : s.events)
                rig.midi.addEvent(*e.message, e.position);
            rig.render(s.blocks);
            // The step with the first two notes has to be louder than the others to count as
            // present.
            const float bound = i == 1 ? 0.07f : 0.04f;
            auto check = [&](float level, Level want, const char* side, const char* words) {
                const bool pass = want == present ? level > bound : level < silentBound;
                expect(pass, juce::String(s.name) + " - RMS " + side + " Level should " + words + ", instead was " + number(level));
            };
            check(rig.left, s.left, "Left", s.leftWords);
            check(rig.right, s.right, "Right", s.rightWords);
        }
    }

private:
    std::unique_ptr<ProcessorTest> slot;
    double sampleRate;
};

// A JUCE UnitTest enters itself in a global list when constructed, which is how a runner finds
// this suite. No processor is made until runTest().
BrevinaProcessorTests brevinaProcessorTests;
} // namespace

std::unique_ptr<juce::UnitTest> makeProcessorTestsAt(double sampleRate)
{
    // This instance enters JUCE's list too while it lives, so a run over the whole list in that
    // time would include it.
    return std::make_unique<BrevinaProcessorTests>(sampleRate);
}
} // namespace brevina
