#pragma once

// A Graph with what every playable instrument on the engine has: the synth node that takes
// the voice messages, the keyboard behind it, the polyphony, legato and glide parameters,
// the wheels, the parameter definitions and the hooks through which the processor and the
// editor ask about voices, hold and modulation tables. The concrete patch derives from it
// and fills the members while it builds its signal path.

#include "instrument/ArpParameters.h"
#include "graph/Graph.h"
#include "instrument/ParameterDefinition.h"

#include <memory>
#include <vector>

namespace zelk
{
struct CVPorts;
struct ModEndpoint;
class SynthNode;

class InstrumentGraph : public Graph
{
public:
    InstrumentGraph(int oversamplingFactor, int voiceCount);
    ~InstrumentGraph() override;

    bool initStoragePaths() override { return true; }
    Node* synthNode() override;
    Node* recorderNode() override { return nullptr; }
    KeyBoard* keyBoard() override;
    void setPolyphonic(bool on) override;
    bool getPolyphonic() override;
    bool isOperatingAsPoly() override { return getPolyphonic(); }
    void setLegato(bool on) override;
    bool getLegato() override;
    void setLegatoAux(bool on) override;
    bool getLegatoAux() override;
    void setGlideOnLegato(bool on) override;
    bool getGlideOnLegato() override;
    bool useModernMonoLegato() override { return false; }
    bool isSynthHeld() override { return false; }
    int toggleHold() override { return 0; }
    void triggerRibbonGate(float) override {}
    bool isArpOn() override { return false; }
    void beginStateSwitch() override {}
    void endStateSwitch() override {}
    // Writes that other threads asked of the instrument, made by the block loop on the audio
    // thread before each sub-block.
    virtual void applyPendingWrites() noexcept {}
    int readPreset(const std::string&, std::string&, std::string&, std::string&, bool, bool) override { return 0; }
    int writePreset(const std::string&, const std::string&, const std::string&, const std::string&) override { return 0; }
    void saveSettings() override {}
    void loadSettings() override {}
    void saveSettings(const std::string&) override {}
    void loadSettings(const std::string&) override {}
    bool isVoiceGateClosed(int voice) override;
    void updateParamsResetValues() override {}
    std::string bundlePresetPath(const std::string&, const std::string&, const std::string&) override
    {
        return "bundlePresetPath";
    }
    bool stopsWhenPressingRecordWhileRecording() override { return true; }
    bool isParamNameLocked(const std::string&) override { return false; }

    virtual const ModEndpoint* getModSources() { return nullptr; }
    virtual int getModSourcesCount() { return 0; }
    virtual const ModEndpoint* getModDestinations() { return nullptr; }
    virtual int getModDestinationsCount() { return 0; }

    std::vector<std::unique_ptr<ModularParameterDefinition>> parameterDefinitions;
    std::vector<Param*> definitionParams;
    std::vector<CVPorts*> cvInputNodes;
    SynthNode* synth = nullptr;
    std::unique_ptr<InstrumentArpParameters> arpParameters = std::make_unique<InstrumentArpParameters>();
    Param* monoPolyParam = nullptr;
    Param* legatoParam = nullptr;
    Param* legatoAuxParam = nullptr;
    Param* glideOnLegatoParam = nullptr;
    Param* pitchWheelParam = nullptr;
    Param* modWheelParam = nullptr;
    Node* trunkNode = nullptr;

protected:
    // conv(value) of the parameter equals 1.
    static bool isOn(Param* p);
};
} // namespace zelk
