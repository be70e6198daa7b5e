#pragma once

// The container of the modular signal engine: a fixed-capacity set of processing nodes
// that read and write ports by index, the parameters (nodes too), the timing globals, the
// engine-wide settings, the two queues that other threads post into, and the render of one
// engine sub-block.
//
// Lifecycle: construct (message thread) -> allocateTables() when the engine front is made
// -> the patch's createSignalPath() adds nodes and parameters, wires ports and sets ready
// -> renderSubBlock() once per sub-block on the audio thread. No node is added once ready.
//
// Ownership: the insertion list owns the nodes; the name map is only an index into it.

#include "graph/DspGlobals.h"
#include "graph/FrontLink.h"
#include "graph/Node.h"
#include "graph/Param.h"
#include "graph/Port.h"
#include "graph/RateSmoother.h"
#include "graph/RelaxedAtomic.h"
#include "graph/RecordQueue.h"
#include "graph/SynthMessage.h"

#include "Platform/Locks.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelk
{
class Sugar;
class KeyBoard;

using Mutex = platform::Mutex;
using RWMutex = platform::RWMutex;

class Graph
{
public:
    Graph(int oversamplingFactor, int voiceCount);
    virtual ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // ---- Hooks of the instrument and of its storage. InstrumentGraph supplies defaults.
    virtual bool initStoragePaths() = 0;
    virtual void createSignalPath() = 0;
    virtual int getNodeIndexMax() = 0;
    virtual int getPortIndexMax() = 0;
    virtual int getMainOutputPortIndex() = 0;
    virtual Node* synthNode() = 0;
    virtual Node* recorderNode() = 0;
    virtual KeyBoard* keyBoard() = 0;
    virtual void setPolyphonic(bool on) = 0;
    virtual bool getPolyphonic() = 0;
    virtual bool isOperatingAsPoly() = 0;
    virtual void setLegato(bool on) = 0;
    virtual bool getLegato() = 0;
    virtual void setLegatoAux(bool on) = 0;
    virtual bool getLegatoAux() = 0;
    virtual void setGlideOnLegato(bool on) = 0;
    virtual bool getGlideOnLegato() = 0;
    virtual bool useModernMonoLegato() = 0;
    virtual bool isSynthHeld() = 0;
    virtual int toggleHold() = 0;
    virtual int getVoiceAllocationMode() { return 0; }
    virtual void triggerRibbonGate(float value) = 0;
    virtual bool isArpOn() = 0;
    virtual void beginStateSwitch() = 0;
    virtual void endStateSwitch() = 0;
    virtual int readPreset(const std::string& path, std::string& name, std::string& author, std::string& category,
                           bool flag1, bool flag2) = 0;
    virtual int writePreset(const std::string& path, const std::string& name, const std::string& author,
                            const std::string& category) = 0;
    virtual void saveSettings() = 0;
    virtual void loadSettings() = 0;
    virtual void saveSettings(const std::string& path) = 0;
    virtual void loadSettings(const std::string& path) = 0;
    virtual bool isVoiceGateClosed(int voice) = 0;
    // The note a voice plays for a touch's note; the identity unless an instrument retunes.
    virtual float scaleVoiceNote(int voice, float note)
    {
        (void) voice;
        return note;
    }
    virtual void recallPresetFromProgramChange(int program) { (void) program; }
    virtual void updateParamsResetValues();
    virtual void randomPreset() {}
    virtual int getSongCount() { return 1; }
    // The bundled patch the engine start loads; the front offers its own folder rule
    // (Sugar::bundlePresetPath) to instruments that want it.
    virtual std::string bundlePresetPath(const std::string& root, const std::string& category,
                                         const std::string& name) = 0;
    virtual void setVoiceLimit(float limit) { (void) limit; }
    virtual float getVoiceLimit() { return static_cast<float>(dspGlobals.voices); }
    virtual void setAcceleration(double x, double y, double z) { (void) x; (void) y; (void) z; }
    virtual bool stopsWhenPressingRecordWhileRecording() { return false; }
    virtual bool isParamNameLocked(const std::string& name) = 0;
    // Before each sub-block's nodes run (audio thread): the instrument may mark nodes whose
    // outputs nobody hears this sub-block as left out (Node::leftOut).
    virtual void planSubBlock() noexcept {}

    // ---- Registration (before ready, message thread).
    // Registers a node; returns it, or null when refused (the node is then destroyed and its
    // ports are given back).
    Node* addNode(const std::string& name, Node* node, int index);
    Node* addParam(const std::string& name, Param* param);
    Node* addKParam(const std::string& name, int nodeIndex, int portIndex, float min, float max, float defaultValue,
                    unsigned steps, Param::Converter converter);
    Node* addTParam(const std::string& name, int nodeIndex, int portIndex, float defaultValue, float unused1,
                    float unused2, unsigned unusedSteps, Param::Converter converter);

    // ---- Lookup (after ready).
    Node* getNode(const std::string& name);
    Node* getNodeByIndex(int index);
    Param* getParam(const std::string& name);
    Param* getParamByIndex(int index);
    Port& getPort(int index) noexcept
    {
        return (index >= 0 && index < portCapacity && ports != nullptr) ? ports[index] : sparePort;
    }

    // ---- Rendering (audio thread).
    // Before every node: an empty queue costs one look at its fill.
    void checkSynthMessages() noexcept
    {
        if (synthMessages.fillCount() != 0)
            deliverSynthMessages();
    }
    void renderSubBlock(float* out) noexcept;
    float currentTempo() const noexcept { return tempo > 0.0f ? tempo : 0.00001f; }

    // ---- Posting into the render (any thread).
    // Posts a synth message unless the engine front is gone; false when it was dropped.
    bool postSynthMessage(const SynthMessage& message) noexcept;
    // Wires or unwires two ports: at once on the audio thread, else through the wire-command
    // queue drained at the start of the next render.
    void requestWire(Port& destination, Port& source);
    void requestUnwire(Port& destination, Port& source);
    // The calling thread is the audio thread from now on (called at the top of each host block).
    void markAudioThread() noexcept;
    // A render made outside the audio callbacks (a warm-up at prepare) hands the mark back.
    void releaseAudioThread() noexcept;
    bool onAudioThread() const noexcept { return synthMessages.onAudioThread(); }

    // After the host rate is set (message thread, nothing renders): every node sizes what
    // depends on the rate.
    void prepareNodesForRate();

    // Allocates the node, parameter and port tables (called by the engine front, which hands
    // in its link and its own handle for the parameter callbacks).
    void allocateTables(FrontLink* link, Sugar* handle);

    // The engine front is started: rendering is audible.
    bool frontStarted() const noexcept;

    // Clears the skip request and activates the skip, when requested.
    void takeSkipIdleRequest() noexcept;

    // The lists and the wiring count the graph's ports share.
    const PortTable& portTable() const noexcept { return sharedPorts; }

    // Counts.
    uint32_t getNodeCount() const noexcept { return nodeCount; }
    uint32_t getParamCount() const noexcept { return paramCount; }
    Node* nodeAt(uint32_t insertionIndex) const noexcept { return insertionIndex < nodeCount ? nodes[insertionIndex].get() : nullptr; }

    // ---- Members.
    RWMutex nodeMapLock;
    alignas(16) Vec4 scratchBuffers[3][Port::blockCapacity];
    DspGlobals dspGlobals;

    // Engine settings.
    uint8_t skipIdleNodes = 1;
    // Opted-in nodes nobody hears skip their render (they keep their state as if they ran);
    // cleared only to compare renders with and without the skip.
    uint8_t skipUnheard = 1;
    // Nodes whose input is exactly zero and whose state is below -120 dBFS rest (see
    // dsp/SilenceRest.h); cleared only to compare renders with and without the rest.
    uint8_t restOnSilence = 1;
    // The nodes after the amplifiers rest while their input is exactly zero (what resting
    // effects give) and their state settled, leaving every sample as it was (dsp/ZeroRest.h);
    // cleared only to compare renders with and without the rest.
    uint8_t restOutputStage = 1;
    // A node whose output stands at one value leaves the buffer its last block filled with
    // that value as it is (dsp/HeldOutput.h); cleared only to compare renders with and without.
    uint8_t holdSteadyOutputs = 1;
    // Sub-blocks rendered so far (audio thread): the stamp of direct reads.
    uint64_t subBlocksRendered = 0;
    float tempo = 120.0f;
    float secondTempo = 0.0f;      // cleared every host block; nothing reads it
    uint8_t secondTempoSelector = 0;
    float outputLevel = 0.0f;
    int32_t outputState = 0;
    // The settings pages write these while the audio thread handles MIDI.
    RelaxedAtomic<int32_t> pitchBendRange { 2 };
    float pitchBendRangeRpn = 0.0f;
    std::atomic<float> perNoteBendRange { 0.0f }; // written by the settings page
    float modWheelScale = 1.0f;
    RelaxedAtomic<uint8_t> sendNotes { 1 };
    uint8_t sendArpNotes = 0;
    RelaxedAtomic<uint8_t> sendPolyPressure { 0 };
    RelaxedAtomic<uint8_t> sendChannelPressure { 0 };
    RelaxedAtomic<uint8_t> sendVelocity { 0 };
    RelaxedAtomic<uint8_t> sendControls { 0 };
    uint8_t phaseTracking = 1;
    std::atomic<int32_t> droppedTouchMask { 0 };
    // Set by MIDI input and output; the editor's activity lights read and clear them.
    std::atomic<uint8_t> midiInputActivity { 0 };
    std::atomic<uint8_t> midiOutputActivity { 0 };

    RateSmoother outputGain;
    std::atomic<bool> ready { false };
    std::atomic<bool> skipIdleActive { false };
    std::atomic<bool> skipIdleRequest { false };
    std::atomic<bool> stateSwitching { false };
    std::atomic<bool> messagesEnabled { true };
    std::atomic<bool> wireCommandsEnabled { true };
    double secondsPerTick = 1e-9;
    double ticksPerSecond = 1e9;
    uint8_t firstSubBlock = 0;

    // Host block timing, written by the processor before each host block's sub-blocks.
    RelaxedAtomic<int32_t> hostBlockSize { 0 }; // the message thread waits on it

    double blockSamplePosition = -1.0;
    uint64_t blockStartTime = 0;
    uint64_t blockEndTime = 0;
    double blockEndSeconds = 0.0;
    double blockStartBeat = 0.0;
    double blockEndBeat = 0.0;
    double firstSamplePosition = 0.0;

    FrontLink* front = nullptr;
    // The engine front as the parameter callbacks receive it; the graph never looks inside.
    Sugar* sugar = nullptr;

    RecordQueue<SynthMessage> synthMessages { "synth messages" };
    RecordQueue<WireCommand> wireCommands { "wire commands" };

protected:
    // Refuses a node: gives its ports back and destroys it.
    void discardNode(Node* node);

private:
    void drainWireCommands() noexcept;
    void deliverSynthMessages() noexcept;
    // A port whose history step may leave a whole sub-block in its main buffer.
    static bool keepsMain(const Port& p) noexcept;
    friend class Param;
    // A parameter of the render list rendered or glided this sub-block: only these need the
    // parameters' step at its end.
    void noteTouchedParam(Param* param) noexcept
    {
        if (touchedParamCount < touchedParams.size())
            touchedParams[touchedParamCount++] = param;
        else
            touchedParamsOverflow = true;
    }
    // The user-interface callback of the parameters: the value goes to the front.
    Param::UICallback reportToFront();

    std::map<std::string, Node*> nodeMap;
    std::vector<std::unique_ptr<Node>> nodes; // insertion order; owns the nodes
    uint32_t nodeCount = 0;
    std::vector<Param*> params;
    uint32_t paramCount = 0;
    std::vector<Node*> nodesByIndex;
    // The insertion list split by kind: the render runs the modules, then the parameters' step.
    std::vector<Node*> moduleNodes;
    std::vector<Node*> paramNodes;
    std::vector<Param*> touchedParams;
    size_t touchedParamCount = 0;
    bool touchedParamsOverflow = false;
    std::vector<Port*> historyReaderPorts;
    std::vector<Port*> directReaderPorts;
    PortTable sharedPorts;
    struct FreeBlock
    {
        void operator()(Vec4* p) const noexcept { std::free(p); }
    };
    alignas(16) Vec4 spareHistory[Port::historyFrames];
    Port sparePort;
    std::unique_ptr<Port[]> ports;
    // By port index: portCapacity main buffers, then portCapacity history rings.
    std::unique_ptr<Vec4, FreeBlock> portBuffers;
    int portCapacity = 0;
    int nodeCapacity = 0;
};
} // namespace zelk
