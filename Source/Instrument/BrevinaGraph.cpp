/*
 * Sets up the instrument graph and lets other threads change voice mode, glide, tuning and accent
 * scale while audio runs. A setter writes directly when keyboardIsOurs allows it; otherwise it
 * leaves the value in an atomic request slot that applyPendingWrites empties later. The requested
 * getters prefer a waiting value, so a caller reads back what it has just set. A state load sits
 * between beginStateSwitch, which fades out, silences and clears the effects, and endStateSwitch,
 * which raises the fade again.
 */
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
    // Reads the parameter back after the message: 1 if hold now stands at 0, otherwise 0, which is
    // also the answer without a hold parameter.
    return holdParam->value == 0.0f ? 1 : 0;
}

void BrevinaGraph::holdPressed(zelk::Sugar* front, zelk::Param* hold, float value)
{
    // Acts only when the switch goes to 0 with the front running; the held notes are then released
    // by a posted message, not by touching the voices here.
    if (value != 0.0f || front == nullptr || front->running == 0 || hold == nullptr || hold->graph == nullptr)
        return;
    const zelk::SynthMessage release { 0, static_cast<int32_t>(zelk::SynthMessageType::RELEASE_HELD), -1, 0.0f, 0.0f };
    hold->graph->postSynthMessage(release);
}

void BrevinaGraph::changeVoiceAllocationMode(int mode)
{
    // exchange returns the former mode, so setting the same mode again leaves sounding notes
    // alone.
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

// True when the caller may touch the keyboard directly: it is on the audio thread, the engine has
// not started, or the graph is not ready. The setters choose between writing and requesting by
// this.
bool BrevinaGraph::keyboardIsOurs() const
{
    return onAudioThread() || !engineLive() || !ready.load();
}

void BrevinaGraph::setPolyphonic(bool on)
{
    if (!keyboardIsOurs())
    {
        // The slot holds -1 for nothing, 0 for off and 1 for on; a second call before pickup
        // replaces the first, so the latest wins.
        polyphonicRequest.store(on ? 1 : 0);
        return;
    }
    // Drops an older waiting request, which would otherwise be applied later and undo this newer
    // setting.
    polyphonicRequest.store(-1);
    applyPolyphonic(on);
}

void BrevinaGraph::applyPolyphonic(bool on)
{
    if (zelk::KeyBoard* keys = keyBoard())
    {
        keys->resetVoices();
        keys->voiceOffAll();
    }
    zelk::InstrumentGraph::setPolyphonic(on);

    // Layer 2 follows the second voice lane while the layers play separate notes.
    SynthLayerNodes& second = layers[1];
    // On moves layer 2 to lane 1, off puts it back on lane 0 with the first layer; nodes that are
    // null are skipped.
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

void BrevinaGraph::setGlideOnLegato(bool on)
{
    if (!keyboardIsOurs())
    {
        glideOnLegatoRequest.store(on ? 1 : 0);
        return;
    }
    glideOnLegatoRequest.store(-1);
    // The qualified name is needed: a plain call here would call this same method again without
    // end.
    zelk::InstrumentGraph::setGlideOnLegato(on);
}

void BrevinaGraph::setTuning(float baseTuning)
{
    if (!keyboardIsOurs())
    {
        tuningRequest.store(baseTuning);
        return;
    }
    tuningRequest.store(noRequest);
    if (tuningParam != nullptr)
        tuningParam->setValue(baseTuning);
}

void BrevinaGraph::setAccentScale(float scale)
{
    if (!keyboardIsOurs())
    {
        accentScaleRequest.store(scale);
        return;
    }
    accentScaleRequest.store(noRequest);
    applyAccentScale(scale);
}

void BrevinaGraph::applyAccentScale(float scale) noexcept
{
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        zelk::Port& accentIn = getPort(plan::portInLayer(plan::layer::accentController.port, layer));
        // A port's scale comes with an enable value, so both are set, and in every layer.
        accentIn.scaleEnabled = 1.0f;
        accentIn.scale = scale;
    }
}

float BrevinaGraph::accentScale() noexcept
{
    // Layer 0 stands for all, as applyAccentScale gives each layer the same value. A request still
    // waiting does not show here.
    return getPort(plan::portInLayer(plan::layer::accentController.port, 0)).scale;
}

bool BrevinaGraph::requestedPolyphonic()
{
    const int r = polyphonicRequest.load();
    return r >= 0 ? r != 0 : getPolyphonic();
}

bool BrevinaGraph::requestedGlideOnLegato()
{
    const int r = glideOnLegatoRequest.load();
    return r >= 0 ? r != 0 : glideOnLegatoParam != nullptr && glideOnLegatoParam->value == 1.0f;
}

float BrevinaGraph::requestedTuning()
{
    const float r = tuningRequest.load();
    // r == r fails only for NaN, which is how an empty slot is recognised, so 0 and negative
    // tunings remain valid requests. noRequest must therefore stay a NaN.
    return r == r ? r : (tuningParam != nullptr ? tuningParam->value.load() : 0.0f);
}

// Each exchange takes a request and empties its slot in one step, so a value stored just
// afterwards stays for the next run.
void BrevinaGraph::applyPendingWrites() noexcept
{
    if (silenceRequest.exchange(false))
    {
        silenceForStateSwitch();
        // Set after the silencing is done, since beginStateSwitch waits for this flag before it
        // goes on.
        silenced.store(true);
    }
    if (const int on = polyphonicRequest.exchange(-1); on >= 0)
        applyPolyphonic(on != 0);
    if (const int on = glideOnLegatoRequest.exchange(-1); on >= 0)
        zelk::InstrumentGraph::setGlideOnLegato(on != 0);
    if (const float v = tuningRequest.exchange(noRequest); v == v && tuningParam != nullptr)
        tuningParam->setValue(v);
    if (const float v = accentScaleRequest.exchange(noRequest); v == v)
        applyAccentScale(v);
}

bool BrevinaGraph::engineLive() const
{
    return sugar != nullptr && sugar->isStarted();
}

// Polls about once a millisecond until done() holds, and returns at once if no audio is running to
// wait for. It also gives up silently after 99 rounds or 99 ms, so callers cannot assume that the
// condition was met. It sleeps, so it does not belong on the audio thread.
template <typename Done>
void BrevinaGraph::waitForAudio(Done done)
{
    using Clock = std::chrono::steady_clock;
    constexpr int maxWaits = 99;
    // Sleeps can last longer than asked: at 10 ms each, 99 rounds would take about a second, but
    // the deadline stops after about ten.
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

// Zeroes the listed parameters and forces all four lanes of each layer's envelopes into release.
// Entries of switchSilenced are not checked and must not be null, while missing envelopes are
// skipped.
void BrevinaGraph::silenceForStateSwitch() noexcept
{
    // With the state switch flag set these jump instead of gliding.
    for (zelk::Param* p : switchSilenced)
        p->setValue(0.0f);

    for (SynthLayerNodes& layer : layers)
    {
        for (zelk::ADSRNode* envelope : { layer.ampEnvelope, layer.filterEnvelope })
            if (envelope != nullptr)
                for (int lane = 0; lane < 4; ++lane)
                {
                    envelope->stage[lane] = zelk::ADSRNode::release;
                    envelope->releaseStart[lane] = 1;
                }
        // Handled apart from the other two because it is a DAHDSRNode with a release constant of
        // its own.
        if (layer.modEnvelope != nullptr)
            for (int lane = 0; lane < 4; ++lane)
            {
                layer.modEnvelope->stage[lane] = zelk::DAHDSRNode::release;
                layer.modEnvelope->releaseStart[lane] = 1;
            }
    }
}

void BrevinaGraph::beginStateSwitch()
{
    // engineLive comes first because it is false for a null sugar, which the second test would
    // dereference.
    if (!engineLive() || sugar->silentPresetChanges == 0)
        return;
    // Raised ahead of the silencing request, because the parameters jump to 0 only while this flag
    // is set.
    stateSwitching.exchange(true);

    if (trunk != nullptr)
        trunk->setFadeTarget(0.0f);
    // The fade has to reach 0 first, or the jump to silence could be heard.
    waitForAudio([this] { return trunk == nullptr || trunk->fadeLevel() <= 0.0f; });

    // The audio thread silences the sound itself, before its next sub-block.
    silenced.store(false);
    // silenced is cleared before the request goes out; the other way round, a quick answer from
    // the audio thread could be wiped and the wait would run to its limit.
    silenceRequest.store(true);
    waitForAudio([this] { return silenced.load(); });

    // Both effect lines are emptied once, so no echo of the old sound reaches the new one.
    if (delay != nullptr)
        delay->requestClear();
    if (chorus != nullptr)
        chorus->requestClear();

    // The load may go on once both effects report cleared and no envelope has an open gate lane;
    // an absent node counts as finished.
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
    // A silencing the audio thread never took is not wanted after the load.
    silenceRequest.store(false);
    // Also runs when beginStateSwitch returned early, in which case the target is simply set to 1.
    if (trunk != nullptr)
        trunk->setFadeTarget(1.0f);
}

bool BrevinaGraph::applyCompressorSwitch(bool on) noexcept
{
    if (compressor == nullptr)
        return false;
    // Both copies are compared: if the switch says on but the compressor is off, a call with on
    // still writes both and returns true. False means nothing changed.
    if (on == (compressorSwitch.load(std::memory_order_relaxed) != 0) && on == compressor->enabled.load(std::memory_order_relaxed))
        return false;
    compressorSwitch.exchange(on ? 1 : 0);
    compressor->enabled.exchange(on);
    return true;
}
} // namespace brevina
