#pragma once

// The quick-help vocabulary: the topic numbers the sound pages give their controls, each
// with its control text and its group (one section of the pages) with the group's ABOUT text.

#include <string_view>

namespace brevina
{
enum ZKQuickHelpTopic : int
{
    QH_NONE = 0,
    QH_NOISE_COLOR,
    QH_LEGATO_MODE,
    QH_DUAL_OSC_SPREAD,
    QH_ACCENT,
    QH_OSC_FREQUENCY,
    QH_OSC2_DETUNE,
    QH_GLIDE,
    QH_OSC2_OCTAVE,
    QH_HARD_SYNC,
    QH_KEY_RESET,
    QH_OSC2_PHASE,
    QH_OSC_WAVESHAPE,
    QH_DUTY_CYCLE,
    QH_SUB_PHASE,
    QH_SUB_WAVESHAPE,
    QH_SUB_FREQ_OFFSET,
    QH_OSC1_LEVEL,
    QH_OSC2_LEVEL,
    QH_NOISE_LEVEL,
    QH_SUB_LEVEL,
    QH_LPF_CUTOFF,
    QH_LPF_RESONANCE,
    QH_LPF_EG_AMOUNT,
    QH_HPF_CUTOFF,
    QH_HPF_RESONANCE,
    QH_HPF_EG_AMOUNT,
    QH_SUB_CUTOFF,
    QH_SUB_RESONANCE,
    QH_SUB_EG_AMOUNT,
    QH_SUB_FILTER_MODE,
    QH_FILTER_ORDER,
    QH_OSC_CROSSOVER,
    QH_CROSSOVER_ON_OFF,
    QH_LFO_RATE,
    QH_LFO_SYNC,
    QH_LFO_KB_RESET,
    QH_LFO_WAVESHAPE,
    QH_LFO_PHASE,
    QH_FILTER_ATTACK,
    QH_FILTER_DECAY,
    QH_FILTER_SUSTAIN,
    QH_FILTER_RELEASE,
    QH_AMP_ATTACK,
    QH_AMP_DECAY,
    QH_AMP_SUSTAIN,
    QH_AMP_RELEASE,
    QH_MOD_DELAY,
    QH_MOD_ATTACK,
    QH_MOD_HOLD,
    QH_MOD_DECAY,
    QH_MOD_SUSTAIN,
    QH_MOD_RELEASE,
    QH_RANDOM_RATE,
    QH_RANDOM_SYNC,
    QH_RANDOM_SLEW,
    QH_RANDOM_MODE,
    QH_SATURATION,
    QH_SATURATION_TYPE,
    QH_DELAY_TIME,
    QH_DELAY_FEEDBACK,
    QH_DELAY_HPF,
    QH_DELAY_MIX,
    QH_DELAY_STEREO,
    QH_DELAY_SYNC,
    QH_CHORUS_RATE,
    QH_CHORUS_DEPTH,
    QH_CHORUS_HPF,
    QH_CHORUS_MIX,
    QH_CHORUS_EXPAND,
    QH_CHORUS_SYNC,
    QH_SYNTH1_LEVEL,
    QH_SYNTH2_LEVEL,
    QH_SYNTH1_PAN,
    QH_SYNTH2_PAN,
    QH_MUTE1,
    QH_MUTE2,
    QH_VOLUME,
    QH_COMP_ATTACK,
    QH_COMP_RATIO,
    QH_COMP_THRESHOLD,
    QH_COMP_MIX,
    QH_COMP_FET,
    QH_COMPRESSOR,
    QH_METER_TYPES,
    QH_TOPIC_COUNT
};

namespace quickhelp
{
constexpr int lastTopic = QH_METER_TYPES;
constexpr int groupCount = 20;

// "Please click on a control for quick help.\n"
extern const char* const placeholder;
// The control text of a topic 1..84 (caption, blank line, help); null outside.
const char* controlText(int topic);
// The caption of a topic 1..84, the control text's first line; empty outside.
std::string_view caption(int topic);
// The group 1..20 of a topic 1..84; 0 outside.
int groupOf(int topic);
// The ABOUT text of a group 1..20; null outside.
const char* aboutText(int group);
// The help label's share of the free height for a group (0.66 for 0 and outside 1..20).
float helpShare(int group);
} // namespace quickhelp
} // namespace brevina
