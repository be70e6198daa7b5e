/*
 * Converts the root properties of a state tree to checked settings and live settings back to
 * properties. The reader passes each number and switch through the small converters at the top,
 * which accept both native values and texts, then clamps or replaces what is out of range. It
 * fills a plain struct and changes neither the tree nor the engine; the writer stores live values
 * without checking them, except for the tempo.
 */
#include "CustomProperties.h"

#include <cmath>
#include <limits>

namespace brevina::state
{
double readNumber (const juce::var& value, double fallback)
{
    // A value that is neither text, bool nor number, such as a void one, keeps this 0 and does not
    // give the fallback.
    double d = 0.0;
    if (value.isString())
        d = value.toString().getDoubleValue();
    else if (value.isBool() || value.isInt() || value.isInt64() || value.isDouble())
        d = (double) value;
    return std::isfinite (d) ? d : fallback;
}

int readInteger (const juce::var& value, int fallback)
{
    if (value.isInt() || value.isBool())
        return (int) value;
    // Clamped as an integer, without a detour through double: 5000000000 gives 2147483647.
    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) value);

    // NaN as the inner fallback marks a non-finite value, which a real number could not do
    // unambiguously.
    const double d = readNumber (value, std::numeric_limits<double>::quiet_NaN());
    if (! std::isfinite (d))
        return fallback;
    // Converting a double outside the int range is undefined, so the clamp comes before the cast.
    // Fractions go toward zero: "-2.7" gives -2.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               std::trunc (d));
}

std::optional<double> readParameterValue (const juce::var& value)
{
    double d = 0.0;
    if (value.isString())
    {
        // The text stays in a local because p points into it. One sign and one point may precede
        // the first digit, so "-.5" passes and reads -0.5, while "-" and "." end at the terminator
        // and give nothing. Here "abc" is told apart from "0", which readNumber does not do.
        const auto text = value.toString().trimStart();
        auto p = text.getCharPointer();
        if (*p == '+' || *p == '-')
            ++p;
        if (*p == '.')
            ++p;
        if (! juce::CharacterFunctions::isDigit (*p))
            return std::nullopt;
        d = text.getDoubleValue();
    }
    else if (value.isBool() || value.isInt() || value.isInt64() || value.isDouble())
        d = (double) value;
    else
        return std::nullopt;

    // Catches texts that start with a digit but overflow, as well as native NaN or infinity.
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

bool readSwitch (const juce::var& value)
{
    if (value.isString())
    {
        // " 2 " and "TRUE" read true; "yes" and the empty text read false.
        const auto text = value.toString().trim();
        return text.getIntValue() != 0 || text.equalsIgnoreCase ("true");
    }
    return (bool) value;
}

float baseTuningForFrequency (double frequency)
{
    if (! std::isfinite (frequency) || frequency <= 0.0)
        return 0.0f;
    const float f = (float) frequency;
    // 440 Hz gives x = 69 and the result 0; 880 Hz gives x = 57 and 0.5, so an octave is half a
    // unit. The clamp holds the result between about -2.417 and 2.875.
    const float x = juce::jlimit (0.0f, 127.0f, 12.0f * std::log2 (440.0f / f) + 69.0f);
    return 2.875f - x / 24.0f;
}

namespace
{
const juce::Identifier idMidiIn ("midiInChannel"), idMidiOut ("midiOutChannel"),
    idLoadMapping ("loadMappingFromPreset"), idLoadBend ("loadPitchBendFromPreset"), idActive ("activeMods"),
    idStored ("storedMods"), idDuo ("duophonicEnabled"), idAccent ("accentDefaultEnabled"),
    idGlide ("glideOnLegatoEnabled"), idVoiceMode ("voiceAllocationMode"), idHold ("hold"),
    idCorrection ("keyboardCorrection"), idUuid ("currentPresetUuid"), idIndex ("currentPresetFactoryIndex"),
    idScale ("scale"), idBaseFreq ("baseFreq"), idScrollerPos ("keyboardScrollerPos"),
    idScrollerWidth ("keyboardScrollerWidth"), idBendRange ("pitchBendRange"), idMidiMap ("midiMap"),
    idTempo ("tempo");
} // namespace

bool isCustomPropertyKey (const juce::String& key)
{
    // Must list every key readCustomProperties reads. "tempo" is written but not read, so it gives
    // false. The comparison is case-sensitive.
    for (const auto* id : { &idMidiIn, &idMidiOut, &idLoadMapping, &idLoadBend, &idActive, &idStored, &idDuo, &idAccent,
                            &idGlide, &idVoiceMode, &idHold, &idCorrection, &idUuid, &idIndex, &idScale, &idBaseFreq,
                            &idScrollerPos, &idScrollerWidth, &idBendRange, &idMidiMap })
        if (id->toString() == key)
            return true;
    return false;
}

CustomPropertiesRead readCustomProperties (const juce::ValueTree& tree)
{
    CustomPropertiesRead r;
    // An invalid tree gives the struct's defaults, with the optional members empty.
    if (! tree.isValid())
        return r;

    auto has = [&] (const juce::Identifier& id) { return tree.hasProperty (id); };
    auto get = [&] (const juce::Identifier& id) { return tree.getProperty (id); };

    // The fallback serves non-finite values only: "abc" reads 0, and "99" is clamped to 17.
    if (has (idMidiIn))
        r.midiInChannel = juce::jlimit (0, 17, readInteger (get (idMidiIn), 0));
    if (has (idMidiOut))
        r.midiOutChannel = juce::jlimit (1, 17, readInteger (get (idMidiOut), 1));
    if (has (idLoadMapping))
        r.loadMappingFromPreset = readSwitch (get (idLoadMapping));
    if (has (idLoadBend))
        r.loadPitchBendFromPreset = readSwitch (get (idLoadBend));

    // An absent property is a void value whose text is empty, so these two need no presence test.
    r.activeMods = get (idActive).toString();
    r.storedMods = get (idStored).toString();
    r.duophonicEnabled = has (idDuo) && readSwitch (get (idDuo));
    // On by default: only a key that is present and reads false turns it off.
    r.accentDefaultEnabled = ! has (idAccent) || readSwitch (get (idAccent));
    r.glideOnLegatoEnabled = has (idGlide) && readSwitch (get (idGlide));

    r.voiceAllocationMode = has (idVoiceMode) ? readInteger (get (idVoiceMode), 1) : 1;
    // An outside mode goes to 1, not to the nearest end: 7 gives 1, not 3.
    if (r.voiceAllocationMode < 0 || r.voiceAllocationMode > 3)
        r.voiceAllocationMode = 1;

    if (has (idHold))
        r.hold = readSwitch (get (idHold));
    if (has (idCorrection))
        r.keyboardCorrection = (float) juce::jlimit (0.0, 1.0, readNumber (get (idCorrection), 1.0));
    for (const auto& child : tree)
    {
        // Looks at direct children only. The flags accumulate, so a later child cannot clear one
        // already found.
        const auto id = child.getProperty ("id").toString();
        r.hasHoldParameter = r.hasHoldParameter || id == "syn_hold_t";
        r.hasCorrectionParameter = r.hasCorrectionParameter || id == "keyboardCorrection";
    }
    if (has (idUuid))
        r.currentPresetUuid = get (idUuid).toString();
    if (has (idIndex))
        r.currentPresetFactoryIndex = readInteger (get (idIndex), -1);

    // The mask also takes negative numbers: -1 gives 4095, and 4096 gives 0.
    r.scale = (has (idScale) ? readInteger (get (idScale), 4095) : 4095) & 0xFFF;

    if (has (idBaseFreq))
    {
        const double f = readNumber (get (idBaseFreq), 440.0);
        // A text that is no number reads 0 and so lands on 440 Hz as well.
        r.baseFreq = f > 0.0 ? (float) f : 440.0f;
        r.baseTuning = f > 0.0 ? baseTuningForFrequency (f) : 0.0f;
        // A finite double such as 1e300 is infinite as a float. Frequency and tuning are reset
        // together, as the tuning was computed from the rejected value.
        if (! std::isfinite (r.baseFreq))
        {
            r.baseFreq = 440.0f;
            r.baseTuning = 0.0f;
        }
    }

    r.keyboardScrollerPos = (float) (has (idScrollerPos) ? readNumber (get (idScrollerPos), 0.25) : 0.25);
    r.keyboardScrollerWidth = (float) (has (idScrollerWidth) ? readNumber (get (idScrollerWidth), 300.0) : 300.0);
    // Checked again after narrowing, for the same reason as the frequency.
    if (! std::isfinite (r.keyboardScrollerPos))
        r.keyboardScrollerPos = 0.25f;
    if (! std::isfinite (r.keyboardScrollerWidth))
        r.keyboardScrollerWidth = 300.0f;

    if (has (idBendRange))
    {
        // A non-finite range leaves the member empty, so the current range stays. "abc" reads 0
        // and does set a range of 0; 120 gives 96.
        const double range = readNumber (get (idBendRange), std::numeric_limits<double>::quiet_NaN());
        if (std::isfinite (range))
            r.pitchBendRange = (float) juce::jlimit (0.0, 96.0, range);
    }

    // A key with an empty text sets an empty map, which differs from an absent key.
    if (has (idMidiMap))
        r.midiMap = get (idMidiMap).toString();

    return r;
}

void writeCustomProperties (juce::ValueTree& tree, const CustomPropertiesLive& live, bool withIdentity)
{
    auto set = [&] (const juce::Identifier& id, const juce::var& v) { tree.setProperty (id, v, nullptr); };

    set (idActive, live.activeMods);
    set (idStored, live.storedMods);
    set (idDuo, live.duophonicEnabled);
    set (idAccent, live.accentDefaultEnabled);
    set (idGlide, live.glideOnLegatoEnabled);
    set (idVoiceMode, live.voiceAllocationMode);
    set (idScale, live.scale);
    set (idScrollerPos, (double) live.keyboardScrollerPos);
    set (idScrollerWidth, (double) live.keyboardScrollerWidth);
    set (idBaseFreq, (double) live.baseFreq);
    // These two switches are stored as the texts "1" and "0", the ones above as native bools;
    // readSwitch takes both forms.
    set (idLoadBend, juce::String (live.loadPitchBendFromPreset ? "1" : "0"));
    set (idLoadMapping, juce::String (live.loadMappingFromPreset ? "1" : "0"));
    set (idBendRange, live.pitchBendRange);
    set (idMidiMap, live.midiMap);
    // Keeps the stored tempo above zero: 0, negative values and NaN all fail the comparison and
    // become 0.00001.
    set (idTempo, (double) (live.tempo > 0.0f ? live.tempo : 0.00001f));

    // Without identity, such keys already in the tree are left as they are, not removed.
    if (withIdentity)
    {
        set (idUuid, live.currentPresetUuid);
        set (idIndex, live.currentPresetFactoryIndex);
        set (idMidiIn, live.midiInChannel);
        set (idMidiOut, live.midiOutChannel);
    }
}
} // namespace brevina::state
