/*
 * Holds a constant table that describes the plug-in's extra parameters, turns choice values into
 * text and back, and carries the current values into the patch. The table, the enum and the push's
 * three arrays share one index, so the same number names a row, its value source and its hold
 * mark. Values are read through pointers to atomics, either the push's own slots or ones bound
 * from outside. For the layer switches, apply() compares with the state kept in the patch first,
 * so an unchanged choice is not set up anew on each call.
 */
#include "OwnParameters.h"

#include "modules/effects/ChorusNode.h"
#include "modules/effects/DelayNode.h"
#include "modules/envelopes/ADSRNode.h"
#include "modules/envelopes/DAHDSRNode.h"
#include "modules/filters/SVFNode.h"
#include "modules/utility/ChannelerNode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace brevina
{
namespace
{
using Kind = OwnParameter::Kind;
constexpr std::array<const char*, 3> legatoTexts { "Retrig", "Legato", "Add" };
constexpr std::array<const char*, 3> orderTexts { "Serial", "Parallel", "HPF Noise" };
constexpr std::array<const char*, 3> subFilterTexts { "Hipass", "Bandpass", "Lowpass" };
// Value 0 is the highest octave here; apply() turns the order round with 2 - value.
constexpr std::array<const char*, 3> octaveTexts { "+2", "+1", "0" };
constexpr std::array<const char*, 3> subOctaveTexts { "-1", "-1 Linked", "-2" };
// For kinds without texts. The null pointers must not reach std::string, which is why
// ownValueText() tests the kind before it reads a text.
constexpr std::array<const char*, 3> none { nullptr, nullptr, nullptr };

// Rows stand in the order of own::Index, since lookups go by position; two swapped rows would
// still compile. Each synth 1 row of a pair comes directly before its synth 2 row, because apply()
// reaches the second with index + layer.
const std::array<OwnParameter, own::count> table { {
    { "synth1LegatoMode", "Synth 1 Legato Mode", Kind::choice, 0.0f, legatoTexts },
    { "synth2LegatoMode", "Synth 2 Legato Mode", Kind::choice, 0.0f, legatoTexts },
    { "synth1FilterOrder", "Synth 1 Filter Order", Kind::choice, 0.0f, orderTexts },
    { "synth2FilterOrder", "Synth 2 Filter Order", Kind::choice, 0.0f, orderTexts },
    { "synth1OscCrossoverEnabled", "Synth 1 Osc Crossover Enabled", Kind::toggle, 0.0f, none },
    { "synth2OscCrossoverEnabled", "Synth 2 Osc Crossover Enabled", Kind::toggle, 0.0f, none },
    { "synth1SubFilterMode", "Synth 1 Sub Filter Mode", Kind::choice, 2.0f, subFilterTexts },
    { "synth2SubFilterMode", "Synth 2 Sub Filter Mode", Kind::choice, 2.0f, subFilterTexts },
    { "synth1Osc2Octave", "Synth 1 Osc 2 Octave", Kind::choice, 2.0f, octaveTexts },
    { "synth2Osc2Octave", "Synth 2 Osc 2 Octave", Kind::choice, 2.0f, octaveTexts },
    { "synth1SubOctave", "Synth 1 Sub Octave", Kind::choice, 2.0f, subOctaveTexts },
    { "synth2SubOctave", "Synth 2 Sub Octave", Kind::choice, 2.0f, subOctaveTexts },
    { "synth1Accent", "Synth 1 Accent", Kind::toggle, 0.0f, none },
    { "synth2Accent", "Synth 2 Accent", Kind::toggle, 0.0f, none },
    { "synth1DelayStereo", "Synth 1 Delay Stereo", Kind::toggle, 0.0f, none },
    { "synth2ChorusExpand", "Synth 2 Chorus Expand", Kind::toggle, 0.0f, none },
    { "compEnabled", "Compressor Enabled", Kind::toggle, 0.0f, none },
    { "syn_hold_t", "Keyboard Hold", Kind::percent, 0.0f, none },
    { "keyboardCorrection", "Keyboard Correction", Kind::percent, 1.0f, none },
} };

struct Key
{
    const char* text;
    int value;
};

bool containsIgnoringCase(const std::string& text, const char* key)
{
    const std::string k(key);
    const auto it = std::search(text.begin(), text.end(), k.begin(), k.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

// Tries the keys in the order given, not in the order they stand in the text, so a caller lists
// the key that should win first.
int firstKey(const std::string& text, std::initializer_list<Key> keys, int fallback)
{
    for (const Key& k : keys)
        if (containsIgnoringCase(text, k.text))
            return k.value;
    return fallback;
}
} // namespace

const std::array<OwnParameter, own::count>& ownParameters()
{
    return table;
}

std::string ownValueText(int index, int value)
{
    // The index test has to stand first, since the kind test already reads the table with it.
    if (index < 0 || index >= own::count || table[static_cast<size_t>(index)].kind != Kind::choice || value < 0 || value > 2)
        return {};
    return table[static_cast<size_t>(index)].texts[static_cast<size_t>(value)];
}

int ownValueFromText(int index, const std::string& text)
{
    switch (index)
    {
        // "Add" holds "ad" and gives 2, "Legato" holds "leg" and gives 1; "Retrig" matches neither
        // and falls back to 0.
        case own::synth1LegatoMode:
        case own::synth2LegatoMode: return firstKey(text, { { "ad", 2 }, { "leg", 1 } }, 0);
        case own::synth1FilterOrder:
        case own::synth2FilterOrder: return firstKey(text, { { "ser", 0 }, { "par", 1 }, { "noise", 2 }, { "hpf", 2 } }, 0);
        // "Lowpass" has no key of its own and is reached through the fallback 2.
        case own::synth1SubFilterMode:
        case own::synth2SubFilterMode: return firstKey(text, { { "hi", 0 }, { "band", 1 } }, 2);
        // "2" is tried before "1", so "+2" gives 0 and so does "12"; "0", or text without either
        // digit, gives 2.
        case own::synth1Osc2Octave:
        case own::synth2Osc2Octave: return firstKey(text, { { "2", 0 }, { "1", 1 } }, 2);
        case own::synth1SubOctave:
        case own::synth2SubOctave:
            if (text == "-1")
                return 0;
            return firstKey(text, { { "link", 1 }, { "2", 2 } }, 0);
        default: return 0;
    }
}

OwnParameterPush::OwnParameterPush(BrevinaGraph& g) : graph(g)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i].store(table[i].defaultValue);
        // Each source starts at this object's own slot and bind() never stores null, so the
        // readers need no null test.
        sources[i] = &values[i];
        // NaN means that no engine value is held. It equals nothing, itself included, so it has to
        // be tested with isnan.
        stale[i].store(std::numeric_limits<float>::quiet_NaN());
    }
}

void OwnParameterPush::holdEngineValue(int index) noexcept
{
    // Remembers the host value of this moment, not the engine's; apply() skips the parameter while
    // the host still shows that same number.
    if (index >= 0 && index < own::count)
        stale[static_cast<size_t>(index)].store(get(index), std::memory_order_relaxed);
}

void OwnParameterPush::bind(int index, std::atomic<float>* source) noexcept
{
    // Null goes back to the own slot. The pointer itself is not atomic, so binding must not
    // overlap with calls that read it, and the bound atomic has to outlive its use here.
    if (index >= 0 && index < own::count)
        sources[static_cast<size_t>(index)] = source != nullptr ? source : &values[static_cast<size_t>(index)];
}

void OwnParameterPush::set(int index, float v) noexcept
{
    if (index >= 0 && index < own::count)
        sources[static_cast<size_t>(index)]->store(v, std::memory_order_relaxed);
}

float OwnParameterPush::get(int index) const noexcept
{
    return index >= 0 && index < own::count ? sources[static_cast<size_t>(index)]->load(std::memory_order_relaxed) : 0.0f;
}

float OwnParameterPush::value(int index) const noexcept
{
    // A value that is not a number counts as the default.
    const float v = sources[static_cast<size_t>(index)]->load(std::memory_order_relaxed);
    // Catches infinities as well, and keeps NaN away from the cast to int in apply(), which would
    // be undefined.
    return std::isfinite(v) ? v : table[static_cast<size_t>(index)].defaultValue;
}

void OwnParameterPush::applyLegato(int layer, int mode) noexcept
{
    SynthLayerNodes& l = graph.layers[static_cast<size_t>(layer)];
    if (mode == l.legatoMode)
        return;
    if (mode >= 0 && mode <= 2)
    {
        // Mode 2 counts as legato too: mode 1 sets legato alone, mode 2 sets legato and add, mode
        // 0 clears both.
        const bool add = mode == 2;
        if (layer == 0)
            graph.setLegato(mode != 0);
        else
            graph.setLegatoAux(mode != 0);
        if (l.filterEnvelope != nullptr)
            l.filterEnvelope->setAddRetrigger(add);
        if (l.ampEnvelope != nullptr)
            l.ampEnvelope->setAddRetrigger(add);
        // Layer 2's modulation envelope always damps before it retriggers.
        if (l.modEnvelope != nullptr)
            l.modEnvelope->setAddRetrigger(layer == 0 && add);
    }
    // Recorded for a mode outside 0 ... 2 as well: nothing is applied then, and the same value
    // returns early next time.
    l.legatoMode = mode;
}

void OwnParameterPush::applyAccent(int layer, bool on) noexcept
{
    SynthLayerNodes& l = graph.layers[static_cast<size_t>(layer)];
    if (on == (l.accentState != 0))
        return;
    l.accentState = on ? 1 : 0;
    const float a = on ? 1.0f : 0.0f;
    if (l.accentParam != nullptr)
    {
        l.accentParam->setValue(a);
        l.accentParam->process();
    }
    zelk::Port& in = graph.getPort(plan::portInLayer(plan::layer::accentChanneler.port, layer) + zelk::ChannelerNode::inPort);
    // Scaling stays switched on in both states; off means a scale of 0, not an unscaled input.
    in.scaleEnabled = 1.0f;
    in.scale = a;
}

void OwnParameterPush::apply() noexcept
{
    auto whole = [this](int index) { return static_cast<int>(value(index)); };
    auto on = [this](int index) { return value(index) != 0.0f; };

    applyLegato(0, whole(own::synth1LegatoMode));
    applyLegato(1, whole(own::synth2LegatoMode));

    for (int layer = 0; layer < 2; ++layer)
    {
        SynthLayerNodes& l = graph.layers[static_cast<size_t>(layer)];
        const int order = whole(own::synth1FilterOrder + layer);
        // The range test comes before the cast, so no number outside the three routes reaches
        // setFilterRoute().
        if (order >= 0 && order <= 2 && order != l.filterRoute)
            graph.setFilterRoute(layer, static_cast<BrevinaFilterRoute>(order));
    }
    for (int layer = 0; layer < 2; ++layer)
    {
        const bool crossover = on(own::synth1OscCrossoverEnabled + layer);
        if (crossover != (graph.layers[static_cast<size_t>(layer)].crossoverEnabled != 0))
            graph.setCrossoverEnabled(layer, crossover);
    }
    applyAccent(0, on(own::synth1Accent));
    applyAccent(1, on(own::synth2Accent));

    for (int layer = 0; layer < 2; ++layer)
    {
        SynthLayerNodes& l = graph.layers[static_cast<size_t>(layer)];
        // The texts run from Hipass to Lowpass and the filter's modes the other way: 0 becomes 2,
        // 1 stays 1, 2 becomes 0.
        const int mode = 2 - whole(own::synth1SubFilterMode + layer);
        if (l.subFilter != nullptr && l.subFilterModeParam != nullptr && mode != l.subFilter->currentMode())
            l.subFilterModeParam->setValue(static_cast<float>(mode));
    }
    for (int layer = 0; layer < 2; ++layer)
    {
        SynthLayerNodes& l = graph.layers[static_cast<size_t>(layer)];
        // Turned round as well, and kept in the parameter with an offset of 3: "+2" is value 0,
        // octave 2, stored as 5; "0" is value 2, octave 0, stored as 3.
        const int octave = 2 - whole(own::synth1Osc2Octave + layer);
        if (l.osc2OctaveParam != nullptr && octave >= 0 && octave <= 2
            && octave != static_cast<int>(l.osc2OctaveParam->convertedValue() - 3.0f))
            l.osc2OctaveParam->setValue(3.0f + static_cast<float>(octave));
    }
    for (int layer = 0; layer < 2; ++layer)
    {
        const int range = whole(own::synth1SubOctave + layer);
        if (range >= 0 && range <= 2 && range != graph.layers[static_cast<size_t>(layer)].subRange)
            graph.setSubRange(layer, static_cast<BrevinaSubRange>(range));
    }

    if (graph.delay != nullptr)
        graph.delay->setStereo(on(own::synth1DelayStereo));
    const bool expand = on(own::synth2ChorusExpand);
    // Compared first because the modulation phase restarts with the switch; without the test it
    // would restart on each call.
    if (graph.chorus != nullptr && expand != graph.chorus->getExpand())
    {
        graph.chorus->setExpand(expand);
        graph.chorus->restartModulationPhase();
    }
    graph.applyCompressorSwitch(on(own::compEnabled));
    // A host value the engine has overtaken (a mapped controller) waits until the host moves.
    auto overtaken = [this](int index) {
        // Example for the hold: the host is at 0, a controller switches the engine on, and the
        // mark becomes 0. While the host stays at 0 the engine is left on; once the host shows 1,
        // the mark is cleared and host values count again.
        const float s = stale[static_cast<size_t>(index)].load(std::memory_order_relaxed);
        if (std::isnan(s))
            return false;
        if (s == sources[static_cast<size_t>(index)]->load(std::memory_order_relaxed))
            return true;
        stale[static_cast<size_t>(index)].store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
        return false;
    };
    if (graph.keyboardCorrectionParam != nullptr && !overtaken(own::keyboardCorrection))
        graph.keyboardCorrectionParam->setValue(value(own::keyboardCorrection));
    const bool hold = on(own::synHoldT);
    // overtaken() has to run before the comparison with the engine, as it also clears the mark.
    // Were it skipped when host and engine agree, a host move from 0 to 1 and back to 0 would
    // still match the old mark and be ignored.
    if (graph.holdParam != nullptr && !overtaken(own::synHoldT) && hold != (graph.holdParam->convertedValue() != 0.0f))
        graph.holdParam->setValue(hold ? 1.0f : 0.0f);
}
} // namespace brevina
