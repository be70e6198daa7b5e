/*
 * Pushes the settings read from a state into the patch, the front and the processor's own objects,
 * and reads the same settings back for saving. Optional fields that are absent leave their target
 * alone, except where a fallback is chosen, as for the bend range and the controller map. Order
 * matters in the apply pass: the two load-from-preset flags are stored first, because the bend
 * range and controller map steps at the end test the stored flags. Pointers in the targets may be
 * null, and each such part is then skipped or, in the capture, given a default.
 */
#include "CustomPropertyApplier.h"

#include "BrevinaGraph.h"
#include "ControllerMapFile.h"
#include "front/Midi.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"
#include "modulation/ZKModProcessor.h"

#include <cmath>

namespace brevina::state
{
namespace
{
void setParam (BrevinaGraph& patch, const char* id, float value)
{
    // An id the patch does not know yields null and the value is dropped.
    if (zelk::Param* p = patch.getParam (id))
        p->setValue (value);
}

// Input is touched only when the channel differs from the handler's, output only when it differs
// from the effective channel worked out below, so an equal request saves no settings. Without a
// MIDI handler both are ignored.
void applyMidiChannels (const CustomPropertiesRead& r, CustomPropertyTargets& t)
{
    zelk::Midi* midi = t.sugar.midi.get();
    if (midi == nullptr)
        return;

    if (r.midiInChannel && *r.midiInChannel != midi->inputChannel)
    {
        const int v = *r.midiInChannel;
        midi->inputChannel = v;
        // Channel 17 stands for MPE: it gives zone 0, 15 members and a per-note bend range of 48.
        // Any other channel, say 5, gives zone -1, no members and range 0. All of these are set
        // before the sound device is notified.
        const bool mpe = v == 17;
        midi->inputZone = mpe ? 0 : -1;
        midi->inputMemberCount = mpe ? 15 : 0;
        t.patch.perNoteBendRange = mpe ? 48.0f : 0.0f;
        if (t.sugar.soundDevice != nullptr)
            t.sugar.soundDevice->notifyMIDIInputSettingsChanged (3);
        t.patch.saveSettings();
    }

    if (r.midiOutChannel)
    {
        // An MPE output is compared by its zone's channel: 17 with zone 0 and 15 members counts as
        // 1, with zone 15 as 16. A request for 17 therefore differs from it and sets the zone up
        // again.
        int current = midi->outputChannel;
        if (current == 17 && midi->outputMemberCount >= 1 && (midi->outputZone == 0 || midi->outputZone == 15))
            current = midi->outputZone == 0 ? 1 : 16;

        const int v = *r.midiOutChannel;
        if (v != current)
        {
            midi->outputChannel = v;
            if (v == 17)
            {
                // The zone fields are filled in before the message goes out, so the call finds the
                // new zone.
                midi->outputZone = 0;
                midi->outputMemberCount = 15;
                midi->sendOutputMCM();
            }
            else
            {
                // Here the message goes out first: the call still finds the old zone and member
                // count, though the channel is already the new one.
                midi->sendOutputMCM();
                midi->outputZone = -1;
                midi->outputMemberCount = 0;
            }
            t.patch.saveSettings();
        }
    }
}
} // namespace

void installDefaultControllerMap (zelk::Sugar& sugar)
{
    if (sugar.midi != nullptr)
        sugar.midi->setMappingSnippet (defaultControllerMap);
}

void applyCustomProperties (const CustomPropertiesRead& r, CustomPropertyTargets& t)
{
    BrevinaGraph& patch = t.patch;
    // Read once, so that the guarded steps of one call agree. While it is false, the load flags
    // and the bend range are neither changed nor saved.
    const bool ready = patch.ready.load();

    applyMidiChannels (r, t);

    if (r.loadMappingFromPreset && ready)
    {
        t.sugar.loadMappingFromPreset = *r.loadMappingFromPreset ? 1 : 0;
        patch.saveSettings();
    }
    if (r.loadPitchBendFromPreset && ready)
    {
        t.sugar.loadPitchBendFromPreset = *r.loadPitchBendFromPreset ? 1 : 0;
        patch.saveSettings();
    }

    if (t.mods != nullptr)
    {
        // Clears the existing routes before new ones are posted; in the other order the reset
        // would wipe them. An empty list posts nothing further.
        t.mods->postCommand (zelk::ModCommandType::resetAll, zelk::ModRecord {});
        if (r.activeMods.isNotEmpty())
            t.mods->setEnabledMods (r.activeMods.toStdString());
        if (r.storedMods.isNotEmpty())
            t.mods->setStoredMods (r.storedMods.toStdString());
    }

    patch.setPolyphonic (r.duophonicEnabled);
    patch.accentDefaultEnabled = r.accentDefaultEnabled ? 1 : 0;
    patch.setAccentScale (r.accentDefaultEnabled ? 1.0f : 0.0f);
    patch.setGlideOnLegato (r.glideOnLegatoEnabled);

    // A changed mode switches the voices off and reorders them on the audio thread.
    patch.changeVoiceAllocationMode (r.voiceAllocationMode);

    // The hold and correction parameters follow their host parameters at every push: a
    // processor sets those, or the legacy values would be undone at the next sub-block.
    const bool viaHost = t.hostValue && t.setHostValue;
    // The current hold comes from the host parameter when both callbacks exist, otherwise from the
    // patch. A legacy hold is written only if it differs, and with a host only if the state has no
    // hold parameter, which would take precedence. With hold true and a host value of 0, for
    // example, 1 is written.
    const bool held = viaHost ? t.hostValue ("syn_hold_t") != 0.0f : patch.isSynthHeld();
    if (r.hold && *r.hold != held && ! (viaHost && r.hasHoldParameter))
    {
        if (viaHost)
            t.setHostValue ("syn_hold_t", *r.hold ? 1.0f : 0.0f);
        else
            setParam (patch, "syn_hold_t", *r.hold ? 1.0f : 0.0f);
    }
    // Follows the same precedence as the hold, but without comparing against the current value.
    if (r.keyboardCorrection && ! (viaHost && r.hasCorrectionParameter))
    {
        if (viaHost)
            t.setHostValue ("keyboardCorrection", *r.keyboardCorrection);
        else
            setParam (patch, "keyboardCorrection", *r.keyboardCorrection);
    }

    if (r.currentPresetUuid && t.presetUniqueId != nullptr)
        *t.presetUniqueId = *r.currentPresetUuid;
    if (r.currentPresetFactoryIndex && t.presetIndex != nullptr)
        *t.presetIndex = *r.currentPresetFactoryIndex;

    // A locked scale keeps the mask, base frequency, tuning and scroller as the player has them,
    // whatever the state says.
    if (! t.scaleLocked)
    {
        if (t.scaleMask != nullptr && *t.scaleMask != r.scale)
            *t.scaleMask = r.scale;
        patch.baseFreq = r.baseFreq;
        patch.setTuning (r.baseTuning);
        if (t.keyboardScrollerPos != nullptr && *t.keyboardScrollerPos != r.keyboardScrollerPos)
            *t.keyboardScrollerPos = r.keyboardScrollerPos;
        if (t.keyboardScrollerWidth != nullptr && *t.keyboardScrollerWidth != r.keyboardScrollerWidth)
            *t.keyboardScrollerWidth = r.keyboardScrollerWidth;
    }

    // Tests the flag now stored in the front, which is the state's only if it carried one and the
    // patch was ready. The range comes from the state, else from the stored preference, else it is
    // 2.
    if (t.sugar.loadPitchBendFromPreset != 0)
    {
        float range = 2.0f;
        if (r.pitchBendRange)
            range = *r.pitchBendRange;
        else if (t.preference)
            if (auto stored = t.preference ("pitchBendRange"))
            {
                const double d = stored->getDoubleValue();
                // A preference of 120 becomes 96, and a non-finite one falls back to 2, since
                // limiting alone would not make NaN a usable range.
                range = std::isfinite (d) ? (float) juce::jlimit (0.0, 96.0, d) : 2.0f;
            }
        if (ready)
        {
            // The fraction is cut off, so 2.7 becomes 2.
            patch.pitchBendRange = (int) range;
            patch.saveSettings();
        }
    }

    // A state without a map gets the default one, so the previous preset's controller map does not
    // linger.
    if (t.sugar.loadMappingFromPreset != 0)
    {
        if (r.midiMap && t.sugar.midi != nullptr)
            t.sugar.midi->setMappingSnippet (r.midiMap->toStdString());
        else if (! r.midiMap)
            installDefaultControllerMap (t.sugar);
    }
}

// Reads back what the apply pass sets. The patch's requested values are taken for duophonic play
// and legato glide, matching setters that may hand the change to the audio thread later.
CustomPropertiesLive captureCustomProperties (const CustomPropertyTargets& t)
{
    BrevinaGraph& patch = t.patch;
    const bool ready = patch.ready.load();

    CustomPropertiesLive live;
    if (t.mods != nullptr)
    {
        live.activeMods = t.mods->getEnabledMods();
        live.storedMods = t.mods->getStoredMods();
    }
    live.duophonicEnabled = patch.requestedPolyphonic();
    live.accentDefaultEnabled = patch.accentDefaultEnabled != 0;
    live.glideOnLegatoEnabled = patch.requestedGlideOnLegato();
    live.voiceAllocationMode = patch.getVoiceAllocationMode();
    live.scale = t.scaleMask != nullptr ? *t.scaleMask : 4095;
    live.keyboardScrollerPos = t.keyboardScrollerPos != nullptr ? *t.keyboardScrollerPos : 0.21f;
    live.keyboardScrollerWidth = t.keyboardScrollerWidth != nullptr ? *t.keyboardScrollerWidth : 300.0f;
    live.baseFreq = patch.baseFreq;
    live.loadPitchBendFromPreset = t.sugar.loadPitchBendFromPreset != 0;
    live.loadMappingFromPreset = t.sugar.loadMappingFromPreset != 0;
    // Until the patch is ready its own range and tempo are not used: the range is reported as 2
    // and the tempo comes from the targets.
    live.pitchBendRange = ready ? patch.pitchBendRange : 2;
    if (t.sugar.midi != nullptr)
        live.midiMap = t.sugar.midi->getMappingSnippet();
    live.tempo = ready ? patch.tempo : t.tempo;
    if (t.presetUniqueId != nullptr)
        live.currentPresetUuid = *t.presetUniqueId;
    if (t.presetIndex != nullptr)
        live.currentPresetFactoryIndex = *t.presetIndex;
    if (zelk::Midi* midi = t.sugar.midi.get())
    {
        live.midiInChannel = midi->inputChannel;
        live.midiOutChannel = midi->outputChannel;
    }
    return live;
}
} // namespace brevina::state
