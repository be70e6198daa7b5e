#pragma once

// The root properties of the parameter state tree that hold settings which are no host
// parameters (modulation routes, voicing, scale and tuning, keyboard scroller, pitch-bend
// range and controller map, and in the host chunk the preset identity and MIDI channels).
//
// Reading turns a tree into checked values: absent keys take their defaults, texts that are
// no number read 0, and what no setting can hold is mended here so that nothing from a
// stored state reaches the engine unchecked: a non-finite number counts as absent, "baseFreq"
// at or below 0 counts as 440 Hz, "voiceAllocationMode" outside 0..3 as 1, "pitchBendRange"
// is clamped to 0..96, "scale" keeps its low 12 bits, channels are clamped as the MIDI
// handler takes them. Applying the values in their order is the processor's.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace brevina::state
{
// What a tree says. Optional members are those whose absence means "leave as it is".
struct CustomPropertiesRead
{
    std::optional<int> midiInChannel;  // 0 all, 1..16, 17 MPE
    std::optional<int> midiOutChannel; // 1..16, 17 MPE
    std::optional<bool> loadMappingFromPreset;
    std::optional<bool> loadPitchBendFromPreset;
    juce::String activeMods;
    juce::String storedMods;
    bool duophonicEnabled = false;
    bool accentDefaultEnabled = true;
    bool glideOnLegatoEnabled = false;
    int voiceAllocationMode = 1;
    std::optional<bool> hold;                // legacy root property
    std::optional<float> keyboardCorrection; // legacy root property, 0..1
    // The tree carries the parameters themselves, which then win over the legacy properties.
    bool hasHoldParameter = false;
    bool hasCorrectionParameter = false;
    std::optional<juce::String> currentPresetUuid;
    std::optional<int> currentPresetFactoryIndex;
    int scale = 4095;
    float baseFreq = 440.0f;
    float baseTuning = 0.0f; // the "baseTuning" graph parameter for baseFreq
    float keyboardScrollerPos = 0.25f;
    float keyboardScrollerWidth = 300.0f;
    std::optional<float> pitchBendRange; // 0..96
    std::optional<juce::String> midiMap;
};

CustomPropertiesRead readCustomProperties (const juce::ValueTree& tree);
// A key that readCustomProperties reads.
bool isCustomPropertyKey (const juce::String& key);

// The live settings the writer takes them from.
struct CustomPropertiesLive
{
    juce::String activeMods;
    juce::String storedMods;
    bool duophonicEnabled = false;
    bool accentDefaultEnabled = true;
    bool glideOnLegatoEnabled = false;
    int voiceAllocationMode = 1;
    int scale = 4095;
    float keyboardScrollerPos = 0.21f;
    float keyboardScrollerWidth = 300.0f;
    float baseFreq = 440.0f;
    bool loadPitchBendFromPreset = false;
    bool loadMappingFromPreset = true;
    int pitchBendRange = 2;
    juce::String midiMap;
    float tempo = 120.0f;
    juce::String currentPresetUuid;
    int currentPresetFactoryIndex = -1;
    int midiInChannel = 0;
    int midiOutChannel = 1;
};

// Sets the keys in their fixed order (existing keys keep their place, new ones are
// appended), the preset identity and MIDI channel keys only with `withIdentity`. No undo.
void writeCustomProperties (juce::ValueTree& tree, const CustomPropertiesLive& live, bool withIdentity);

// "baseTuning" for a reference frequency: 2.875 - x / 24, x = 12 log2 (440 / f) + 69
// clamped to 0..127, in single precision. Frequencies at or below 0, or not finite, give 0.
float baseTuningForFrequency (double frequency);

// Numbers of stored texts: the number at the start of the text ("0.34644f" reads 0.34644),
// a text that is no number 0, a non-finite result `fallback`.
double readNumber (const juce::var& value, double fallback);
int readInteger (const juce::var& value, int fallback);

// A stored host parameter value: the number at the start of the text, or nothing when the
// text does not start with one ("", "abc") or it is not finite ("nan", "inf", "1e999"), in
// which case the parameter takes its default.
std::optional<double> readParameterValue (const juce::var& value);
bool readSwitch (const juce::var& value);
} // namespace brevina::state
