#pragma once

// The product's 19 own host parameters (after the 154 definition rows): their table (id,
// name, kind, default, value texts and parse keys) and the push that applies them to the
// patch at the start of every sub-block, after the rows. Most are not plain values but
// switches that rewire a layer, change an envelope's retrigger or set a node flag.
//
// JUCE-free: the plug-in's parameter layout is made from the table, and the push is a step of
// the one block loop, so that the offline render plays the product's own defaults too.

#include "BrevinaGraph.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace brevina
{
struct OwnParameter
{
    enum class Kind
    {
        choice,  // integer 0 ... 2 with three value texts
        toggle,  // boolean, "Off" / "On"
        percent, // float 0 ... 1 in steps of 0.01
    };
    const char* id;
    const char* name;
    Kind kind;
    float defaultValue;
    std::array<const char*, 3> texts; // choices only
};

namespace own
{
enum Index
{
    synth1LegatoMode,
    synth2LegatoMode,
    synth1FilterOrder,
    synth2FilterOrder,
    synth1OscCrossoverEnabled,
    synth2OscCrossoverEnabled,
    synth1SubFilterMode,
    synth2SubFilterMode,
    synth1Osc2Octave,
    synth2Osc2Octave,
    synth1SubOctave,
    synth2SubOctave,
    synth1Accent,
    synth2Accent,
    synth1DelayStereo,
    synth2ChorusExpand,
    compEnabled,
    synHoldT,
    keyboardCorrection,
    count
};
} // namespace own

// The own parameters in host order.
const std::array<OwnParameter, own::count>& ownParameters();

// A choice's text for an integer value; empty outside 0 ... 2 or for other kinds.
std::string ownValueText(int index, int value);
// A choice's value for a typed text: the first key the text contains (ignoring case) decides,
// else the table's fallback. Never fails.
int ownValueFromText(int index, const std::string& text);

// Applies the own parameters' host values to the patch; runs on the audio thread.
class OwnParameterPush
{
public:
    explicit OwnParameterPush(BrevinaGraph& graph);

    // Host values, by default held here; a host with its own atomics binds them.
    void bind(int index, std::atomic<float>* source) noexcept;
    void set(int index, float value) noexcept;
    float get(int index) const noexcept;
    // The engine set the parameter itself (a mapped controller on the hold): until the host
    // value moves, the push leaves it alone (any thread).
    void holdEngineValue(int index) noexcept;

    // Part of the sub-block: compares and applies all 19, in a fixed order.
    void apply() noexcept;

private:
    float value(int index) const noexcept;
    void applyLegato(int layer, int mode) noexcept;
    void applyAccent(int layer, bool on) noexcept;

    BrevinaGraph& graph;
    std::array<std::atomic<float>, own::count> values {};
    std::array<std::atomic<float>*, own::count> sources {};
    std::array<std::atomic<float>, own::count> stale {};
};
} // namespace brevina
