/*
 * Turns sound recipes into preset texts and, for the factory set, into files. The parameter list
 * is read from a graph and gives defaults and ranges; recipe and variation settings are laid over
 * the defaults in a Draft, which is then shifted slightly by seeded random numbers, checked and
 * rendered as XML. Problems are gathered as text in the Generation's error, and
 * writeFactoryPresets touches the disk only when that text is empty. The result depends on the
 * data, the seed and the order of the random draws, so moving a step that draws changes the
 * output. generateVariations takes the same path for chosen recipe families, without the checks on
 * the whole set.
 */
#include "FactoryPresetGenerator.h"

#include "BrevinaGraph.h"
#include "BrevinaModTables.h"
#include "FactoryRecipes.h"
#include "modulation/ModRouteText.h"
#include "ParameterRows.h"
#include "PresetFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace brevina::factory
{
namespace
{
using Kind = HostParameter::Kind;

// Deterministic on every platform, unlike the standard distributions.
class XorShift
{
public:
    // The seed must not be 0: shifts and xors of 0 give 0 again, so every draw would be 0.
    explicit XorShift(juce::uint32 seed) : state(seed) {}
    // Each call moves the state on and returns it, so a draw depends on the seed and on how many
    // draws came before. Seed 1 gives 270369 first, which symmetric() would turn into 270369 %
    // 2001 = 234 and then -0.766.
    juce::uint32 next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // -1 .. 1 in steps of 0.001.
    float symmetric() { return static_cast<float>(static_cast<int>(next() % 2001u) - 1000) / 1000.0f; }
    // 0 .. 1 in the same steps, both ends included, since the remainder runs from 0 to 1000. A
    // draw of 270369 gives 0.099.
    float unit() { return static_cast<float>(next() % 1001u) / 1000.0f; }

private:
    juce::uint32 state;
};

// FNV-1a: a stable number per name.
juce::uint32 nameHash(const std::string& name)
{
    juce::uint32 hash = 2166136261u;
    // The bytes are read as unsigned because plain char is signed on some platforms, and bytes
    // from 128 up would give another hash there. The product wraps at 32 bits, which is part of
    // the hash.
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash == 0 ? 1u : hash;
}

// Nearest multiple of step, halves away from zero: 0.7336 with step 0.001 becomes 0.734. The float
// may be off by a tiny amount, which the five decimals of realText() hide.
float roundTo(float value, float step)
{
    return std::round(value / step) * step;
}

std::string realText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.5f", static_cast<double>(value));
    std::string text = buffer;
    // Drops trailing zeros but keeps one digit after the point: "0.70700" becomes "0.707" and
    // "1.00000" becomes "1.0".
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    // A tiny negative value such as -0.000001 prints as "-0.00000" and is cut to "-0.0"; the sign
    // is removed so that zero has one spelling.
    if (text == "-0.0")
        text = "0.0";
    return text;
}

std::string valueText(const HostParameter& p, float value)
{
    if (p.kind == Kind::real)
        return realText(value);
    // Values of all kinds are held as float; integers and switches are written as the nearest
    // whole number, without a point.
    return std::to_string(static_cast<int>(std::lround(value)));
}

// A preset before it becomes text. Parameter values and switches are kept apart because
// renderText() writes values as PARAM children and switches as attributes of the root.
struct Draft
{
    std::string name;
    std::string note;
    std::vector<std::string> tags;
    std::map<std::string, float> values;
    // The keys listed here decide what apply() treats as a switch, and renderText() reads them
    // with at(), which throws if one is missing.
    std::map<std::string, bool> switches { { "duophonicEnabled", false },
                                           { "accentDefaultEnabled", true },
                                           { "glideOnLegatoEnabled", false } };
    std::vector<Route> routes;
    bool isInit = false;
    bool fixed = false; // no seeded differences
    std::vector<std::pair<std::string, std::string>> extraChildren;
    std::set<std::string> textWithSuffix;
};

void apply(Draft& draft, const Settings& settings)
{
    // Later settings replace earlier ones, so the order of the apply() calls is the order of
    // precedence. For a switch, a value other than 0 means on.
    for (const auto& [id, value] : settings)
    {
        if (draft.switches.count(id) != 0)
            draft.switches[id] = value != 0.0f;
        else
            draft.values[id] = value;
    }
}

std::string routeText(const std::vector<Route>& routes, const BrevinaModTables& tables, juce::String& error)
{
    std::string text;
    for (const auto& route : routes)
    {
        int row = -1;
        // A source is found by section and name together, a destination by name alone. Both loops
        // stop at the first match, and -1 remains when there is none; the function then returns an
        // empty text, not the routes done so far.
        for (int i = 0; i < BrevinaModTables::sourceCount && row < 0; ++i)
            if (tables.sources[(size_t) i].section == route.section && tables.sources[(size_t) i].name == route.source)
                row = i;
        int column = -1;
        for (int j = 0; j < BrevinaModTables::destinationCount && column < 0; ++j)
            if (tables.destinations[(size_t) j].name == route.destination)
                column = j;
        if (row < 0 || column < 0)
        {
            error = "no modulation route " + juce::String(route.section + " " + route.source) + " to "
                    + juce::String(route.destination);
            return {};
        }
        zelk::ModRecord record;
        record.sourceRow = static_cast<int16_t>(row);
        record.destinationColumn = static_cast<int16_t>(column);
        // The amount is a fraction of fullAmount: 1.0 gives the whole of it, -0.5 half of it with
        // the sign turned. lround treats both signs alike.
        record.directAmount = static_cast<int16_t>(std::lround(route.amount * zelk::ModRecord::fullAmount));
        // A bipolar wish on a source that cannot be bipolar is dropped without an error.
        if (route.bipolar && tables.sources[(size_t) row].canBeBipolar())
            record.flags = zelk::ModRecord::bipolarFlag;
        zelk::modtext::appendRoute(text, record);
    }
    return text;
}

bool isAscii(const juce::String& text)
{
    // Compares decoded characters, not bytes. An empty text passes.
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 128)
            return false;
    return true;
}

// One preset of a recipe's family: the common base, the recipe, then the variation.
Draft variationDraft(const Recipe& recipe, const Variation& variation, const std::map<std::string, float>& defaults)
{
    Draft draft;
    draft.name = variation.name;
    draft.note = variation.note.empty() ? recipe.note : variation.note;
    // Starting from the defaults gives each parameter a value, which renderText() relies on. The
    // layers then go from general to special, so an id set in both the recipe and the variation
    // ends with the variation's value.
    draft.values = defaults;
    apply(draft, commonBase());
    apply(draft, recipe.base);
    apply(draft, variation.settings);
    draft.routes = recipe.routes;
    draft.routes.insert(draft.routes.end(), variation.routes.begin(), variation.routes.end());
    // The recipe's tag counts as one of the three that checkDrafts() allows. A variation that
    // repeats it adds nothing, so the repeat does not use up a place.
    draft.tags.push_back(recipe.tag);
    for (const auto& tag : variation.tags)
        if (std::find(draft.tags.begin(), draft.tags.end(), tag) == draft.tags.end())
            draft.tags.push_back(tag);
    return draft;
}

// Small seeded differences, so that no two variations share a parameter set.
void addSeededDifferences(std::vector<Draft>& drafts, XorShift& random, const std::vector<HostParameter>& parameters,
                          const std::map<std::string, size_t>& parameterOf)
{
    // All drafts draw from one stream, four numbers each, so a draft's differences depend on its
    // place in the list. Adding a draft in front changes those behind it.
    for (auto& draft : drafts)
    {
        if (draft.fixed)
            continue;
        for (const auto& [id, spread] : { std::pair { "synth1LowPassCutoff", 0.02f }, std::pair { "synth1FilterDecay", 0.015f },
                                          std::pair { "synth1AmpRelease", 0.015f }, std::pair { "synth1Osc2Phase", 0.1f } })
        {
            const auto& p = parameters[parameterOf.at(id)];
            // With a value of 0.5, a spread of 0.02 and a draw of -0.766, the sum 0.48468 is
            // rounded to 0.485. The clamp keeps a value near the end of its range inside it.
            draft.values[id] = std::clamp(roundTo(draft.values[id] + spread * random.symmetric(), 0.001f), p.minimum, p.maximum);
        }
    }
}

// Checks on the data itself: names, ids, ranges, tags and distinct parameter sets.
void checkDrafts(const std::vector<Draft>& drafts, const std::vector<HostParameter>& parameters,
                 const std::map<std::string, size_t>& parameterOf, std::set<std::string>& names,
                 std::set<std::map<std::string, float>>& parameterSets, juce::String& error)
{
    const auto& vocabulary = tagVocabulary();
    for (const auto& draft : drafts)
    {
        const auto label = juce::String(draft.name);
        if (!names.insert(draft.name).second)
            error << "two presets named " << label << "\n";
        if (draft.values.size() != parameters.size())
            error << label << " sets an id that is no host parameter\n";
        for (const auto& [id, value] : draft.values)
        {
            const auto& p = parameters[parameterOf.at(id)];
            // Written as a negated "inside" test so that NaN, for which every comparison is false,
            // is reported too.
            if (!(value >= p.minimum && value <= p.maximum))
                error << label << ": " << juce::String(id) << " " << value << " is outside its range\n";
        }
        if (draft.tags.size() > 3)
            error << label << " has more than three tags\n";
        for (const auto& tag : draft.tags)
            if (std::find(vocabulary.begin(), vocabulary.end(), tag) == vocabulary.end())
                error << label << ": tag " << juce::String(tag) << " is not in the vocabulary\n";
        // rfind with position 0 tests the start of the name. "Acid Seed" passes; "Placid Pad"
        // would be reported, since the search ignores case and looks inside words.
        if (juce::String(draft.name).containsIgnoreCase("acid") && draft.name.rfind("Acid ", 0) != 0)
            error << label << " must not contain acid\n";
        // Only the parameter values are compared. Two drafts that differ just in routes, tags or
        // switches count as a repeat.
        if (!parameterSets.insert(draft.values).second)
            error << label << " repeats the parameters of another preset\n";
    }
}

void parameterTables(const std::vector<HostParameter>& parameters, std::map<std::string, float>& defaults,
                     std::map<std::string, size_t>& parameterOf)
{
    // parameterOf holds positions in the vector, so the vector must keep its order while the table
    // is in use.
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        defaults[parameters[i].id] = parameters[i].defaultValue;
        parameterOf[parameters[i].id] = i;
    }
}

// Builds the root attributes first and then the sorted PARAM children. XmlElement keeps attributes
// in the order in which they are first set, so the order of the calls below is the order in the
// text.
juce::String renderText(const Draft& draft, const std::vector<HostParameter>& parameters, const BrevinaModTables& tables,
                        juce::String& error)
{
    const auto flag = [&](const char* key) { return juce::String(draft.switches.at(key) ? "1" : "0"); };
    juce::XmlElement root(PresetFile::rootType);
    root.setAttribute("activeMods", routeText(draft.routes, tables, error));
    root.setAttribute("storedMods", "");
    root.setAttribute("duophonicEnabled", flag("duophonicEnabled"));
    root.setAttribute("accentDefaultEnabled", flag("accentDefaultEnabled"));
    root.setAttribute("glideOnLegatoEnabled", flag("glideOnLegatoEnabled"));
    if (!draft.isInit)
        root.setAttribute("voiceAllocationMode", "1");
    root.setAttribute("scale", "4095");
    root.setAttribute("keyboardScrollerPos", draft.isInit ? "0.1" : "0.21");
    root.setAttribute("keyboardScrollerWidth", "300.0");
    root.setAttribute("baseFreq", "440.0");
    if (!draft.isInit)
        root.setAttribute("pitchBendRange", "2");
    root.setAttribute("tempo", "120.0");
    if (draft.isInit)
    {
        // An older format: hold and keyboard correction were root properties then.
        root.setAttribute("hold", "0");
        root.setAttribute("keyboardCorrection", "1.0");
        root.setAttribute("path", "");
    }
    root.setAttribute("version", draft.isInit ? "4" : "6");
    root.setAttribute("name", juce::String(draft.name));
    root.setAttribute("date", juce::String(factoryDate));
    root.setAttribute("notes", juce::String(draft.note));
    root.setAttribute("author", "Zelk");
    juce::StringArray tags;
    for (const auto& tag : draft.tags)
        tags.add(tag);
    // Sorted on the local list, so the text does not depend on whether a tag came from the recipe
    // or the variation.
    tags.sortNatural();
    root.setAttribute("tags", tags.joinIntoString(";"));

    std::vector<std::pair<std::string, std::string>> children;
    for (const auto& p : parameters)
    {
        // Init has these two as root attributes already and must not carry them a second time as
        // children.
        if (draft.isInit && (p.id == "syn_hold_t" || p.id == "keyboardCorrection"))
            continue;
        auto text = valueText(p, draft.values.at(p.id));
        // Turns a text such as "0.25" into "0.25f" for the parameters marked in the draft.
        if (draft.textWithSuffix.count(p.id) != 0)
            text += "f";
        children.emplace_back(p.id, text);
    }
    children.emplace_back("showOutputVu", "0");
    for (const auto& extra : draft.extraChildren)
        children.push_back(extra);
    // Sorts by id in byte order, which also moves showOutputVu and the extra children into place.
    // Numbers inside ids are compared as characters: "legacyMacro10" comes before "legacyMacro2".
    std::sort(children.begin(), children.end());
    for (const auto& [id, value] : children)
    {
        auto* param = root.createNewChildElement("PARAM");
        param->setAttribute("id", juce::String(id));
        param->setAttribute("value", juce::String(value));
    }
    // Fixed line ends give the same text on every platform.
    return PresetFile::toText(root, PresetFile::LineEnds::lf);
}

// The processor's own parameters, after the definition rows.
const std::vector<HostParameter>& ownParameters()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<HostParameter> own = {
        { "synth1LegatoMode", Kind::integer, 0, 2, 0 },
        { "synth2LegatoMode", Kind::integer, 0, 2, 0 },
        { "synth1FilterOrder", Kind::integer, 0, 2, 0 },
        { "synth2FilterOrder", Kind::integer, 0, 2, 0 },
        { "synth1OscCrossoverEnabled", Kind::boolean, 0, 1, 0 },
        { "synth2OscCrossoverEnabled", Kind::boolean, 0, 1, 0 },
        { "synth1SubFilterMode", Kind::integer, 0, 2, 2 },
        { "synth2SubFilterMode", Kind::integer, 0, 2, 2 },
        { "synth1Osc2Octave", Kind::integer, 0, 2, 2 },
        { "synth2Osc2Octave", Kind::integer, 0, 2, 2 },
        { "synth1SubOctave", Kind::integer, 0, 2, 2 },
        { "synth2SubOctave", Kind::integer, 0, 2, 2 },
        { "synth1Accent", Kind::boolean, 0, 1, 0 },
        { "synth2Accent", Kind::boolean, 0, 1, 0 },
        { "synth1DelayStereo", Kind::boolean, 0, 1, 0 },
        { "synth2ChorusExpand", Kind::boolean, 0, 1, 0 },
        { "compEnabled", Kind::boolean, 0, 1, 0 },
        { "syn_hold_t", Kind::real, 0, 1, 0 },
        { "keyboardCorrection", Kind::real, 0, 1, 1 },
    };
    return own;
}
} // namespace

// Lists the graph's definition rows in their order and then the processor's own parameters. The
// graph is needed only while its rows are read; what is kept is copied into HostParameter. Rows of
// a type not handled below are left out.
std::vector<HostParameter> hostParameters()
{
    std::vector<HostParameter> parameters;
    BrevinaGraph graph;
    for (const auto& row : graph.parameterDefinitions)
    {
        HostParameter p;
        p.id = row->id;
        if (const auto* linear = dynamic_cast<const ModularLinearParameter*>(row.get()))
        {
            p.kind = Kind::real;
            p.minimum = linear->minValue;
            p.maximum = linear->maxValue;
            p.defaultValue = linear->defaultValue;
        }
        else if (const auto* stepped = dynamic_cast<const ModularSteppedParameter*>(row.get()))
        {
            p.kind = Kind::integer;
            // Bounds and default lose their fraction, so a maximum of 2.99 becomes 2 and the range
            // holds whole steps.
            p.minimum = std::trunc(stepped->minValue);
            p.maximum = std::trunc(stepped->maxValue);
            p.defaultValue = std::trunc(stepped->defaultValue);
        }
        else if (const auto* toggle = dynamic_cast<const ModularToggleParameter*>(row.get()))
        {
            p.kind = Kind::boolean;
            p.minimum = 0;
            p.maximum = 1;
            p.defaultValue = toggle->defaultValue ? 1.0f : 0.0f;
        }
        else
            continue;
        parameters.push_back(p);
    }
    for (const auto& p : ownParameters())
        parameters.push_back(p);
    return parameters;
}

Generation generateFactoryPresets()
{
    Generation generation;
    const auto parameters = hostParameters();
    const BrevinaModTables tables;
    // This stream serves only the choice of extras and suffixes below. The parameter differences
    // have their own streams and do not move it.
    XorShift random(factorySeed);

    std::map<std::string, float> defaults;
    std::map<std::string, size_t> parameterOf;
    parameterTables(parameters, defaults, parameterOf);

    std::vector<Draft> drafts;
    {
        // Init is built from the defaults alone, without commonBase() or a recipe, and goes in
        // first, at index 0.
        Draft init;
        init.name = "Init";
        init.note = "The starting point: one oscillator on the first layer, the low-pass fully open.";
        init.isInit = true;
        init.fixed = true;
        init.values = defaults;
        apply(init, { { "synth1Glide", 0 }, { "synth1LegatoMode", 0 } });
        // Both layers get the same plain settings, with ids put together as in "synth1" +
        // "Osc1Level". The mute settings afterwards leave only the first layer sounding.
        for (const std::string layer : { "synth1", "synth2" })
            apply(init, { { layer + "Osc1Level", 0.707f }, { layer + "Osc2Level", 0 }, { layer + "NoiseLevel", 0 },
                          { layer + "SubLevel", 0 }, { layer + "OscSpread", 0 }, { layer + "MixerPan", 0.5f },
                          { layer + "MixerLevel", 0.707f }, { layer + "LowPassCutoff", 1.0f },
                          { layer + "LowPassRes", 0.0f } });
        apply(init, { { "synth1MixerMute", 0 }, { "synth2MixerMute", 1 } });
        drafts.push_back(init);
    }

    for (const auto& recipe : recipes())
        for (const auto& variation : recipe.variations)
        {
            auto draft = variationDraft(recipe, variation, defaults);
            // A fixed preset keeps the exact values of its recipe and is also passed over when
            // extras and suffixes are handed out.
            draft.fixed = draft.name == "System Bass";
            drafts.push_back(draft);
        }

    // Small seeded differences, so that no two variations share a parameter set; each
    // preset's own stream, so that editing one recipe leaves the others as they were.
    for (auto& draft : drafts)
    {
        if (draft.fixed)
            continue;
        // The name enters the seed, so renaming a preset changes its differences, while moving it
        // in the recipes does not.
        XorShift own(factorySeed ^ nameHash(draft.name));
        // The six draws are taken in this order. An id added at the end leaves the earlier ones as
        // they are; one put in front shifts all that follow.
        for (const auto& [id, spread] : { std::pair { "synth1LowPassCutoff", 0.02f }, std::pair { "synth1FilterDecay", 0.015f },
                                          std::pair { "synth1AmpRelease", 0.015f }, std::pair { "synth1Osc2Phase", 0.1f },
                                          std::pair { "synth1MixerLevel", 0.06f }, std::pair { "synth2MixerLevel", 0.06f } })
        {
            const auto& p = parameters[parameterOf.at(id)];
            // A level of 0.707 with spread 0.06 and a draw of 0.5 becomes 0.737.
            draft.values[id] = std::clamp(roundTo(draft.values[id] + spread * own.symmetric(), 0.001f), p.minimum, p.maximum);
        }
    }

    // A few presets keep children of parameters that no longer exist, and a few values
    // written with a float suffix; the readers take both.
    std::set<size_t> withExtras;
    // Draws until four different presets are chosen; the set ignores an index that comes twice. It
    // needs at least four drafts that are not fixed, or the loop would not end. With 201 drafts
    // the remainder is 0 to 199 and the index 1 to 200, which leaves out Init.
    while (withExtras.size() < 4)
        if (const size_t i = 1 + random.next() % (drafts.size() - 1); !drafts[i].fixed)
            withExtras.insert(i);
    // The set is walked in ascending order, so the values go to the presets in a fixed order. The
    // 4 * 14 = 56 draws come before the suffix choice on the same stream, so changing either count
    // also changes what is chosen next.
    for (const auto i : withExtras)
        for (int k = 1; k <= 14; ++k)
            drafts[i].extraChildren.emplace_back("legacyMacro" + std::to_string(k), realText(random.unit()));
    std::set<size_t> withSuffix;
    while (withSuffix.size() < 6)
        if (const size_t i = 1 + random.next() % (drafts.size() - 1); !drafts[i].fixed)
            withSuffix.insert(i);
    for (const auto i : withSuffix)
        drafts[i].textWithSuffix.insert("synth1DelayHpf");

    // Checks on the data itself.
    std::set<std::string> names;
    std::set<std::map<std::string, float>> parameterSets;
    // Runs after the differences, because a clamp or equal draws could still leave two sets alike.
    checkDrafts(drafts, parameters, parameterOf, names, parameterSets, generation.error);

    // The position after this sort is the program number, counted from 0. It has to come after the
    // random choices, which use positions in the unsorted list. The order is by bytes, so capitals
    // come before small letters.
    std::sort(drafts.begin(), drafts.end(), [](const Draft& a, const Draft& b) { return a.name < b.name; });
    for (const auto& draft : drafts)
    {
        const auto text = renderText(draft, parameters, tables, generation.error);
        if (!isAscii(text))
            generation.error << juce::String(draft.name) << " is not ASCII\n";
        generation.presets.push_back({ juce::String(draft.name), text });
    }

    // Gives an empty name past the end, so the program checks below still work when the count is
    // wrong.
    const auto nameAt = [&](size_t i) { return i < generation.presets.size() ? generation.presets[i].name : juce::String(); };
    // Init and 200 variations.
    if (generation.presets.size() != 201)
        generation.error << "201 presets expected, not " << (int) generation.presets.size() << "\n";
    if (nameAt(102) != "Init" || nameAt(174) != "System Bass" || nameAt(200) != "Zombi Horror VHS")
        generation.error << "program 102 must be Init, 174 System Bass and 200 Zombi Horror VHS; they are " << nameAt(102)
                         << ", " << nameAt(174) << ", " << nameAt(200) << "\n";
    for (const char* required : { "Acid Bass 1", "Acid Bass 2", "Acid Seed", "Acrade Arcana", "Analog Punk", "Angry Sprite" })
        if (names.count(required) == 0)
            generation.error << "missing " << required << "\n";
    int acid = 0;
    for (const auto& name : names)
        acid += juce::String(name).containsIgnoreCase("acid") ? 1 : 0;
    // The required names already hold three with "acid", so a further one in the recipes is an
    // error even if it begins with "Acid ".
    if (acid != 3)
        generation.error << "exactly three names may contain acid\n";
    return generation;
}

bool writeFactoryPresets(const juce::File& folder, juce::String& error)
{
    const auto generation = generateFactoryPresets();
    // A single problem in the data stops here, before the folder is made or a file changed.
    if (generation.error.isNotEmpty())
    {
        error = generation.error;
        return false;
    }
    // createDirectory() also succeeds when the folder exists.
    if (!folder.createDirectory())
    {
        error = "cannot make " + folder.getFullPathName();
        return false;
    }
    juce::StringArray written;
    for (const auto& preset : generation.presets)
    {
        const auto fileName = preset.name + "." + PresetFile::extension;
        if (!writeFileAtomically(FileStore::local(), folder.getChildFile(fileName), preset.text))
        {
            error = "cannot write " + folder.getChildFile(fileName).getFullPathName();
            return false;
        }
        written.add(fileName);
    }
    // Removes presets of earlier runs that are no longer generated. This comes after all writes,
    // so a failed write returns with the old files still there. Subfolders and files with another
    // extension are left alone.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, juce::String("*.") + PresetFile::extension))
        if (!written.contains(entry.getFile().getFileName()))
            entry.getFile().deleteFile();
    return true;
}

// Renders the given variations in the order given, without Init, sorting or a required count. The
// four differences per draft come from the caller's seed, so the same list and seed give the same
// texts.
Generation generateVariations(const std::vector<FamilyVariation>& variations, juce::uint32 seed)
{
    Generation generation;
    const auto parameters = hostParameters();
    const BrevinaModTables tables;
    XorShift random(seed);
    std::map<std::string, float> defaults;
    std::map<std::string, size_t> parameterOf;
    parameterTables(parameters, defaults, parameterOf);

    std::vector<Draft> drafts;
    for (const auto& [family, variation] : variations)
    {
        const auto& table = recipes();
        const auto recipe = std::find_if(table.begin(), table.end(), [&](const Recipe& r) { return r.family == family; });
        if (recipe == table.end())
        {
            // An unknown family is reported and skipped, and the rest are still made. It adds no
            // draft and so takes no random numbers.
            generation.error << "no recipe family " << juce::String(family) << "\n";
            continue;
        }
        drafts.push_back(variationDraft(*recipe, variation, defaults));
    }
    addSeededDifferences(drafts, random, parameters, parameterOf);

    // The sets start empty, so names and parameters are compared among these variations and not
    // with the factory presets.
    std::set<std::string> names;
    std::set<std::map<std::string, float>> parameterSets;
    checkDrafts(drafts, parameters, parameterOf, names, parameterSets, generation.error);
    for (const auto& draft : drafts)
    {
        const auto text = renderText(draft, parameters, tables, generation.error);
        if (!isAscii(text))
            generation.error << juce::String(draft.name) << " is not ASCII\n";
        // The preset is added even when a check has failed, so a caller has to look at error
        // before using the list.
        generation.presets.push_back({ juce::String(draft.name), text });
    }
    return generation;
}
} // namespace brevina::factory
