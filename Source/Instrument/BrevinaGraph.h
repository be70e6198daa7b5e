#pragma once

// The instrument: the engine graph of the two-layer duophonic bass synthesizer. The
// constructor fixes the capacities and declares the parameter rows; createSignalPath()
// builds, binds and wires the 300 nodes once; afterwards the graph answers the keyboard's,
// the MIDI parser's and the synth node's questions (duophonic play, legato, hold, voice
// allocation), silences itself around a state replacement and moves a few wires at run
// time (filter route, crossover, sub range).
//
// The processor owns the graph as a member. The references below point into the graph's
// own nodes and parameters and are filled by createSignalPath(); they never own.

#include "BrevinaModTables.h"
#include "BrevinaSignalPlan.h"
#include "modules/utility/CVPorts.h"
#include "graph/RelaxedAtomic.h"
#include "instrument/InstrumentGraph.h"

#include "Platform/Vec4.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zelk
{
class ADSRNode;
class AccentNode;
class AttenuatorNode;
class ChannelerNode;
class ChorusNode;
class CompressorNode;
class CrossoverNode;
class DAHDSRNode;
class DelayNode;
class DownSampleNode;
class DynamicNoiseNode;
class KSystemNode;
class LFOShapeNode;
class MapperNode;
class PanSpreadNode;
class PassthroughNode;
class RandomCVNode;
class RelayNode;
class SVFNode;
class SaturationNode;
class StereoDownMixerNode;
class TrunkNode;
class VCANode;
class VCFDualNode;
class VCO4Node;
class VCODualNode;
} // namespace zelk

namespace brevina
{
// How a layer's oscillators and noise pass the two shared filters.
enum BrevinaFilterRoute : int32_t
{
    serialFilterRoute = 0,   // low-pass, then high-pass
    parallelFilterRoute = 1, // both filters side by side, each output at 0.40225366
    hpfNoiseFilterRoute = 2, // oscillators through the low-pass, noise through the high-pass
};

// The sub-oscillator's range.
enum BrevinaSubRange : int32_t
{
    subOctaveDown = 0,       // one octave below oscillator A
    subOctaveDownLinked = 1, // the same, following the oscillators' frequency offset
    subTwoOctavesDown = 2,
};

// The nodes and parameters of one synth layer and its run-time settings.
struct SynthLayerNodes
{
    zelk::Param* accentParam = nullptr;
    int32_t accentState = 0; // the accent as last applied, 0 off
    zelk::VCODualNode* vco = nullptr;
    zelk::ChannelerNode* vcoAChanneler = nullptr;
    zelk::ChannelerNode* vcoBChanneler = nullptr;
    zelk::Param* osc2OctaveParam = nullptr;
    zelk::DynamicNoiseNode* noise = nullptr;
    zelk::VCO4Node* sub = nullptr;
    zelk::Param* subOctaveParam = nullptr;
    zelk::PassthroughNode* freqSplitter = nullptr;
    zelk::PassthroughNode* detuneSplitter = nullptr;
    zelk::PassthroughNode* waveSplitter = nullptr;
    zelk::PassthroughNode* widthSplitter = nullptr;
    zelk::AttenuatorNode* vcoAmp = nullptr;
    zelk::AttenuatorNode* noiseSubAmp = nullptr;
    zelk::PanSpreadNode* spread = nullptr;
    zelk::ChannelerNode* subChanneler = nullptr;
    zelk::ChannelerNode* keyTrackingChanneler = nullptr;
    zelk::MapperNode* subMapper = nullptr;
    zelk::ChannelerNode* accentChanneler = nullptr;
    zelk::AccentNode* accentController = nullptr;
    zelk::PassthroughNode* submixer = nullptr;
    zelk::SVFNode* subFilter = nullptr;
    zelk::Param* subFilterModeParam = nullptr;
    zelk::ADSRNode* filterEnvelope = nullptr;
    zelk::AttenuatorNode* envelopeAmounts = nullptr;
    zelk::CrossoverNode* crossover = nullptr;
    zelk::ADSRNode* ampEnvelope = nullptr;
    zelk::VCANode* amplifier = nullptr;
    zelk::DAHDSRNode* modEnvelope = nullptr;
    zelk::SaturationNode* saturation = nullptr;
    zelk::Node* effect = nullptr; // layer 1 the delay, layer 2 the chorus
    zelk::RandomCVNode* random1 = nullptr;
    zelk::RandomCVNode* random2 = nullptr;
    zelk::ChannelerNode* effectInChanneler = nullptr;
    zelk::ChannelerNode* effectOutChanneler = nullptr;
    zelk::ChannelerNode* finalChanneler = nullptr;
    zelk::Param* crossoverSwitchParam = nullptr;
    int32_t legatoMode = 0; // as the processor last applied it

    // Run-time wiring, as the rewiring operations last set it (0, 0, 0: as built).
    int32_t crossoverEnabled = 0;
    int32_t filterRoute = serialFilterRoute;
    int32_t subRange = subOctaveDown;
};

class BrevinaGraph : public zelk::InstrumentGraph
{
public:
    static constexpr int voiceCount = 2;
    static constexpr int oversampling = 4;

    BrevinaGraph();
    ~BrevinaGraph() override;

    void createSignalPath() override;
    int getNodeIndexMax() override { return plan::nodeIndexCount; }
    int getPortIndexMax() override { return plan::portIndexCount; }
    int getMainOutputPortIndex() override { return plan::mainOutputPort; }
    // A muted layer's nodes are left out, but for those something else reads.
    void planSubBlock() noexcept override;
    // Cleared only to compare renders with and without leaving a muted layer out.
    uint8_t leaveOutMutedLayer = 1;

    // Graph-only settings that state loads and the user change off the audio thread. While a
    // render may run, the latest request of each waits in a slot that the block loop applies
    // on the audio thread before the next sub-block (applyPendingWrites); on the audio thread,
    // or with nothing rendering, a change applies at once and drops an older request of the
    // same setting: the later change always wins.
    //
    // Duophonic play: the two layers take separate notes (layer 2 follows the second voice).
    void setPolyphonic(bool on) override;
    void setGlideOnLegato(bool on) override;
    // "baseTuning" as the tuning parameter holds it.
    void setTuning(float baseTuning);
    // The gain of both layers' accent controller inputs: 1 while the default accent is on, else 0.
    void setAccentScale(float scale);
    float accentScale() noexcept;
    // The settings as they are once every waiting request is applied (any thread).
    bool requestedPolyphonic();
    bool requestedGlideOnLegato();
    float requestedTuning();
    // Audio thread, at the start of every sub-block (also while a state switches): the
    // waiting requests and a state switch's silencing.
    void applyPendingWrites() noexcept override;

    bool getLegato() override;
    bool getLegatoAux() override;
    bool getGlideOnLegato() override;
    bool isSynthHeld() override;
    // Flips the hold; 1 when that released it.
    int toggleHold() override;
    int getVoiceAllocationMode() override { return voiceAllocationMode.load(std::memory_order_relaxed); }
    // A new allocation mode; on a change every voice is switched off and the voices are
    // reordered, on the audio thread.
    void changeVoiceAllocationMode(int mode);

    // Fades the output out and silences every envelope and the delay before the processor
    // replaces the whole state (message thread; blocks for about 200 ms at most). The audio
    // thread makes the silencing writes itself; with no render running nothing needs them.
    void beginStateSwitch() override;
    // Brings the output back in.
    void endStateSwitch() override;

    void setVoiceLimit(float) override {}
    float getVoiceLimit() override { return static_cast<float>(voiceCount); }

    const zelk::ModEndpoint* getModSources() override { return modTables.sources.data(); }
    int getModSourcesCount() override { return BrevinaModTables::sourceCount; }
    const zelk::ModEndpoint* getModDestinations() override { return modTables.destinations.data(); }
    int getModDestinationsCount() override { return BrevinaModTables::destinationCount; }

    // Run-time rewiring of a layer (0 or 1; other layers are ignored). Each may be called
    // again with the same value without changing anything; from any thread but the audio
    // thread the wires move at the start of the next render.
    void setSubRange(int layer, BrevinaSubRange range);
    void setFilterRoute(int layer, BrevinaFilterRoute route);
    void setCrossoverEnabled(int layer, bool enabled);

    // The compressor switch rule of the block loop and of the output page's click: when the
    // switch or the node's enabled flag differs from `on`, both are set by exchange. False
    // when nothing was written (any thread; the node's flag is read by the audio thread).
    bool applyCompressorSwitch(bool on) noexcept;

    // The hook of "syn_hold_t": releasing the hold releases every held note.
    static void holdPressed(zelk::Sugar* sugar, zelk::Param* hold, float value);

    // ---- References (filled by createSignalPath).
    zelk::StereoDownMixerNode* downMixer = nullptr;
    zelk::CompressorNode* compressor = nullptr;
    zelk::KSystemNode* meter = nullptr;
    zelk::Param* osc1OctaveParam = nullptr;
    zelk::Param* noiseToneParam = nullptr;
    zelk::Param* noiseFilterParam = nullptr;
    zelk::Param* accentThresholdParam = nullptr;
    zelk::Param* gateRoutingParam = nullptr;
    // "baseTuning": (69 - n) / 24 for a reference at note n, half its pitch offset in octaves.
    zelk::Param* tuningParam = nullptr;
    std::array<zelk::CVPorts*, plan::cvInputCount> cvPorts {};
    std::array<zelk::LFOShapeNode*, 6> lfos {}; // layer 1's three, then layer 2's

    int32_t envelopeTriggerMode = 0;
    // Written by the settings and loads on the message thread, read by the audio thread.
    zelk::RelaxedAtomic<int32_t> accentDefaultEnabled { 1 };
    // The reference frequency (Hz) of the state key "baseFreq": the scale page and the
    // tuning slider write it on the message thread, the state writer reads it on a host thread.
    zelk::RelaxedAtomic<float> baseFreq { 440.0f };
    std::atomic<int32_t> voiceAllocationMode { 1 };
    // Sub wave row 0..2 -> the sub oscillator's wave: sine, sawtooth, square.
    std::vector<Vec4> subMapperTable;

    zelk::VCFDualNode* lowPassFilter = nullptr;
    zelk::VCFDualNode* highPassFilter = nullptr;
    zelk::RelayNode* accentRelay = nullptr;
    zelk::Param* holdParam = nullptr;
    zelk::Param* keyboardCorrectionParam = nullptr;
    zelk::Param* compEnabledParam = nullptr;
    zelk::Param* delayStereoParam = nullptr;
    zelk::Param* chorusExpandParam = nullptr;
    std::array<SynthLayerNodes, plan::layerCount> layers {};
    BrevinaModTables modTables;

    zelk::DelayNode* delay = nullptr;
    zelk::ChorusNode* chorus = nullptr;
    zelk::TrunkNode* trunk = nullptr;
    zelk::DownSampleNode* downSampler = nullptr;

    // The compressor switch as last applied, by the block loop or the output page's click
    // (always with an exchange, as the node's enabled flag).
    std::atomic<int32_t> compressorSwitch { 0 };
    zelk::RelaxedAtomic<int32_t> outputMeterSwitch { 0 }; // the output page's meter mode

private:
    // The nodes of a layer kept while it is muted, by index within the layer.
    using LayerKeep = std::array<uint8_t, plan::layerNodeStride>;
    // What the wiring and the routes keep, as of a wiring count.
    struct KeptByWiring
    {
        LayerKeep keep {};
        uint64_t wiringCount = 0;
        bool valid = false;
    };
    void findKeptNodes(int layer, bool withDirectReads, LayerKeep& keep) noexcept;
    bool directReadOutside(int layer, const LayerKeep& keep) noexcept;
    std::array<KeptByWiring, plan::layerCount> keptByWiring {};

    // The steps of createSignalPath, in order.
    void createSharedParameters();
    void createSynthNode();
    void createLfos();
    void createCvInputs();
    void createLayer(int layer);
    void createOutputStage();
    void bindDefinitionRows();
    void wireSignalPath();
    void wireLayer(int layer);
    void setFixedGains();
    void writeBuildReport();
    void closeBuild();

    // Adds a module node at its slot; the node is owned by the graph from then on.
    template <typename NodeType>
    NodeType* add(const std::string& name, NodeType* node, int nodeIndex);
    zelk::Param* kParam(const std::string& name, plan::Slot slot, float min, float max, float defaultValue,
                        unsigned steps);
    zelk::Param* tParam(const std::string& name, plan::Slot slot, float defaultValue);

    // Connections through the engine's thread-aware wiring.
    void connect(int input, int source);
    void disconnect(int input, int source);
    void wire(int input, int source); // build time only

    // True while a render may be running: the engine front is started.
    bool engineLive() const;
    // The keyboard may be changed from here: this is the audio thread, or nothing renders.
    bool keyboardIsOurs() const;
    // Sleeps in 1 ms steps, 99 at most, until done() or the engine stops rendering.
    template <typename Done>
    void waitForAudio(Done done);

    // The settings themselves (the thread that may write them).
    void applyPolyphonic(bool on);
    void applyAccentScale(float scale) noexcept;
    // Volume, envelope times and the delay's mix and feedback at 0, envelopes released.
    void silenceForStateSwitch() noexcept;

    // Waiting requests: -1 / NaN for none.
    static constexpr float noRequest = std::numeric_limits<float>::quiet_NaN();
    std::atomic<int> polyphonicRequest { -1 };
    std::atomic<int> glideOnLegatoRequest { -1 };
    std::atomic<float> tuningRequest { noRequest };
    std::atomic<float> accentScaleRequest { noRequest };
    std::atomic<bool> silenceRequest { false };
    std::atomic<bool> silenced { false };
    std::vector<zelk::Param*> switchSilenced; // filled at the end of the build

    std::array<std::unique_ptr<zelk::CVPorts>, plan::cvInputCount> cvRecords;
};
} // namespace brevina
