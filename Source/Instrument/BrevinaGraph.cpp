#include "BrevinaGraph.h"

#include "modules/envelopes/ADSRNode.h"
#include "BrevinaParameterTable.h"
#include "modules/utility/ChannelerNode.h"
#include "modules/effects/ChorusNode.h"
#include "modules/effects/CompressorNode.h"
#include "modules/envelopes/DAHDSRNode.h"
#include "modules/effects/DelayNode.h"
#include "instrument/KeyBoard.h"
#include "modules/output/PanSpreadNode.h"
#include "front/Sugar.h"
#include "graph/SynthMessage.h"
#include "modules/output/TrunkNode.h"

#include <chrono>
#include <thread>

namespace brevina
{
BrevinaGraph::BrevinaGraph() : zelk::InstrumentGraph(oversampling, voiceCount)
{
    subMapperTable = { Vec4(1.0f), Vec4(4.0f), Vec4(5.0f) };
    phaseTracking = 0;
    pitchBendRange = 12;
    sendNotes = 1;
    declareBrevinaParameters(*this);
}

BrevinaGraph::~BrevinaGraph() = default;

// Each layer has a legato switch of its own, which holds in duophonic play as well.
bool BrevinaGraph::getLegato()
{
    return legatoParam != nullptr && legatoParam->convertedValue() == 1.0f;
}

bool BrevinaGraph::getLegatoAux()
{
    return legatoAuxParam != nullptr && legatoAuxParam->convertedValue() == 1.0f;
}

bool BrevinaGraph::getGlideOnLegato()
{
    return glideOnLegatoParam != nullptr && glideOnLegatoParam->convertedValue() == 1.0f;
}

bool BrevinaGraph::isSynthHeld()
{
    return holdParam != nullptr && holdParam->convertedValue() != 0.0f;
}

int BrevinaGraph::toggleHold()
{
    if (holdParam == nullptr)
        return 0;
    const float h = holdParam->value;
    holdParam->onMessage(-1, zelk::Param::updateValueMessage, 1.0f - h);
    return holdParam->value == 0.0f ? 1 : 0;
}

void BrevinaGraph::holdPressed(zelk::Sugar* front, zelk::Param* hold, float value)
{
    if (value != 0.0f || front == nullptr || front->running == 0 || hold == nullptr || hold->graph == nullptr)
        return;
    const zelk::SynthMessage release { 0, static_cast<int32_t>(zelk::SynthMessageType::RELEASE_HELD), -1, 0.0f, 0.0f };
    hold->graph->postSynthMessage(release);
}

void BrevinaGraph::changeVoiceAllocationMode(int mode)
{
    if (voiceAllocationMode.exchange(mode) == mode)
        return;
    if (zelk::KeyBoard* keys = keyBoard())
    {
        if (keyboardIsOurs())
        {
            keys->voiceOffAll();
            keys->resetVoices();
        }
        else
        {
            keys->requestReset();
        }
    }
}

bool BrevinaGraph::keyboardIsOurs() const
{
    return onAudioThread() || !engineLive();
}

void BrevinaGraph::setPolyphonic(bool on)
{
    if (zelk::KeyBoard* keys = keyBoard())
    {
        // While a render may run elsewhere the keyboard is not ours to touch: the synth
        // node resets it at its next block.
        if (keyboardIsOurs())
        {
            keys->resetVoices();
            keys->voiceOffAll();
        }
        else
        {
            keys->requestReset();
        }
    }
    zelk::InstrumentGraph::setPolyphonic(on);

    // Layer 2 follows the second voice lane while the layers play separate notes.
    SynthLayerNodes& second = layers[1];
    const int lane = on ? 1 : 0;
    if (second.filterEnvelope != nullptr)
        second.filterEnvelope->sourceLane = lane;
    if (second.ampEnvelope != nullptr)
        second.ampEnvelope->sourceLane = lane;
    if (second.modEnvelope != nullptr)
        second.modEnvelope->sourceLane = lane;
    if (second.spread != nullptr)
        second.spread->setSourceLane(lane);
    const int configuration = on ? zelk::channelerLane1 : zelk::channelerLane0;
    if (second.subChanneler != nullptr)
        second.subChanneler->setConfiguration(configuration);
    if (second.accentChanneler != nullptr)
        second.accentChanneler->setConfiguration(configuration);
}

bool BrevinaGraph::engineLive() const
{
    return sugar != nullptr && sugar->isStarted();
}

template <typename Done>
void BrevinaGraph::waitForAudio(Done done)
{
    using Clock = std::chrono::steady_clock;
    constexpr int maxWaits = 99;
    const auto deadline = Clock::now() + std::chrono::milliseconds(maxWaits);
    for (int i = 0; i < maxWaits; ++i)
    {
        if (!ready.load() || hostBlockSize == 0 || !engineLive() || done())
            return;
        if (Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BrevinaGraph::beginStateSwitch()
{
    if (!engineLive() || sugar->silentPresetChanges == 0)
        return;
    stateSwitching.exchange(true);

    if (trunk != nullptr)
        trunk->setFadeTarget(0.0f);
    waitForAudio([this] { return trunk == nullptr || trunk->fadeLevel() <= 0.0f; });

    // With the state switch flag set these jump instead of gliding.
    static const char* const layerEnvelopeIds[] = {
        "AmpAttack",    "AmpDecay", "AmpSustain", "AmpRelease", "FilterAttack", "FilterDecay",  "FilterSustain",
        "FilterRelease", "ModDelay", "ModAttack",  "ModHold",    "ModDecay",     "ModSustain", "ModRelease",
    };
    auto silence = [this](const std::string& id) {
        if (zelk::Param* p = getParam(id))
            p->setValue(0.0f);
    };
    silence("synthVolumeParam");
    for (const char* prefix : { "synth1", "synth2" })
        for (const char* id : layerEnvelopeIds)
            silence(std::string(prefix) + id);
    silence("synth1DelayMix");
    silence("synth1DelayFeedback");

    for (SynthLayerNodes& layer : layers)
    {
        for (zelk::ADSRNode* envelope : { layer.ampEnvelope, layer.filterEnvelope })
            if (envelope != nullptr)
                for (int lane = 0; lane < 4; ++lane)
                {
                    envelope->stage[lane] = zelk::ADSRNode::release;
                    envelope->releaseStart[lane] = 1;
                }
        if (layer.modEnvelope != nullptr)
            for (int lane = 0; lane < 4; ++lane)
            {
                layer.modEnvelope->stage[lane] = zelk::DAHDSRNode::release;
                layer.modEnvelope->releaseStart[lane] = 1;
            }
    }

    // Both effect lines are emptied once, so no echo of the old sound reaches the new one.
    if (delay != nullptr)
        delay->requestClear();
    if (chorus != nullptr)
        chorus->requestClear();

    waitForAudio([this] {
        if (delay != nullptr && !delay->isCleared())
            return false;
        if (chorus != nullptr && !chorus->isCleared())
            return false;
        for (const SynthLayerNodes& layer : layers)
        {
            const zelk::EnvelopeBase* envelopes[] = { layer.ampEnvelope, layer.filterEnvelope, layer.modEnvelope };
            for (const zelk::EnvelopeBase* envelope : envelopes)
                if (envelope != nullptr && envelope->openGateLanes != 0)
                    return false;
        }
        return true;
    });
}

void BrevinaGraph::endStateSwitch()
{
    if (trunk != nullptr)
        trunk->setFadeTarget(1.0f);
}

bool BrevinaGraph::applyCompressorSwitch(bool on) noexcept
{
    if (compressor == nullptr)
        return false;
    if (on == (compressorSwitch.load(std::memory_order_relaxed) != 0) && on == compressor->enabled.load(std::memory_order_relaxed))
        return false;
    compressorSwitch.exchange(on ? 1 : 0);
    compressor->enabled.exchange(on);
    return true;
}
} // namespace brevina
