/*
 * Holds the preset packs as one constant table, built from the inside out. filtered makes a single
 * variation, family labels a group of variations with the factory recipe they vary, and join
 * flattens the groups into the list a PackRecipe stores. generatePacks later hands that list and
 * the pack's seed to generateVariations. Nothing is checked here: a wrong count or a repeated name
 * only shows up as an error text when the packs are generated.
 */
#include "PackRecipes.h"

namespace brevina::factory
{
namespace
{
// These are plain values of the wave parameter, stored as float because Settings holds floats. A
// variation with { "synth1OscWave", square } therefore carries the value 5. They have to follow
// the numbering of that parameter; if its waves were renumbered, the table would still compile but
// select other sounds.
constexpr float triangle = 2, square = 5; // oscillator waves of the rows

// A variation that moves the filter: cutoff, resonance and envelope amount, then extras.
Variation filtered(const char* name, float cutoff, float res, float envelope, Settings extra = {}, const char* note = "",
                   std::vector<std::string> tags = {})
{
    // The three filter values always come first and in this order, so each variation states its
    // cutoff, resonance and envelope amount outright instead of leaving them to the recipe. All
    // ids used in this table begin with synth1, so a variation names no setting of another layer.
    // The table keeps the cutoff between 0.18 and 0.6, the resonance between 0.05 and 0.7 and the
    // envelope amount between 0.02 and 0.7.
    Settings settings { { "synth1LowPassCutoff", cutoff }, { "synth1LowPassRes", res }, { "synth1LowPassEGAmt", envelope } };
    // Extras are appended without looking for duplicates. "Roots Cable" ends up with four pairs:
    // cutoff 0.38, resonance 0.25, envelope amount 0.2 and glide 0.1. An extra that repeated one
    // of the three filter ids would leave two pairs with the same id in the list; no entry in the
    // table does that, so keep it so when adding one.
    settings.insert(settings.end(), extra.begin(), extra.end());
    // The values fill Variation by position: name, settings, routes, note, tags. The empty braces
    // mean that these variations bring no modulation routes of their own. The note defaults to ""
    // and not to a null pointer, since a std::string must not be built from null. An empty note
    // selects the recipe's note, so an entry that only wants a tag still has to pass "" in front
    // of it, as "Tunnel Vision" does with { "Dark" }.
    return { name, settings, {}, note, std::move(tags) };
}

// Pairs every variation with the same family name and keeps their order. The name has to match the
// family of a recipe in the factory table, because it is the only link between a variation and the
// base setting it changes. It is a plain string, so a misspelling compiles. The tags given here
// come on top of the recipe's own tag, and a preset may carry at most three in all; the entries
// below add one at most.
std::vector<FamilyVariation> family(const char* name, std::vector<Variation> variations)
{
    std::vector<FamilyVariation> list;
    // The reference is non-const so that each variation, with its strings and vectors, can be
    // moved into the list instead of copied. The emptied originals belong to the by-value
    // parameter and disappear when the function returns.
    for (auto& v : variations)
        list.emplace_back(name, std::move(v));
    return list;
}

// Concatenates the family lists without sorting or removing anything, so the order in the source
// becomes the pack order, which the store entries and the list of preset names follow. Each pack
// joins seven families of five variations, which gives the 35 presets that generatePacks insists
// on. An empty part would simply add nothing.
std::vector<FamilyVariation> join(std::vector<std::vector<FamilyVariation>> parts)
{
    std::vector<FamilyVariation> all;
    // Plain iterators make insert copy the pairs, so the parts stay intact until the function
    // returns. The table is built once, which keeps this cost to a single pass.
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
} // namespace

// Builds the table on the first call and returns the same object from then on, so callers may keep
// the reference for the rest of the program. Initialisation of a local static is thread-safe. The
// table is const, and its order matters beyond listing: generatePacks uses the position as the
// picture index, so the first pack gets the sine, the second the saw and the third the square.
const std::vector<PackRecipe>& packRecipes()
{
    // Each entry fills PackRecipe by position: sku, name, description, flag, seed, presets. The
    // sku also becomes the name of the written files, and the seed drives the small differences
    // between presets, so changing either changes the output. To swap a preset, replace it within
    // its family so that the count stays at 35. A new name must not contain "acid" in any case,
    // nor match a factory preset or another pack preset when case is ignored. In each family the
    // first variation brings a note of its own and the other four fall back to the recipe's.
    static const std::vector<PackRecipe> packs = {
        { "brv-pack-1", "Deep Foundations",
          "Thirty-five round, heavy low ends for clubs and sound systems: subs, dub, techno rumbles, drones, ladder "
          "basses, octave stacks and pulses.",
          0, 0x0f00d001u,
          join({
              family("sub", { filtered("Foundation Stone", 0.28f, 0.08f, 0.04f, {}, "Sine and sub, set in stone."),
                              filtered("Pressure Drop", 0.22f, 0.12f, 0.1f, { { "synth1SubLevel", 0.75f } }),
                              filtered("Bass Cellar", 0.18f, 0.05f, 0.05f, { { "synth1OscWave", triangle } }, "", { "Dark" }),
                              filtered("Deep Water", 0.33f, 0.1f, 0.02f, { { "synth1AmpAttack", 0.08f } }),
                              filtered("Ground Floor", 0.26f, 0.15f, 0.08f, { { "synth1SatDrive", 0.2f } }) }),
              family("dub", { filtered("Sound System", 0.3f, 0.2f, 0.1f, {}, "Round and heavy, for the big speakers."),
                              filtered("Steppers Line", 0.34f, 0.22f, 0.15f, { { "synth1AmpDecay", 0.35f } }),
                              filtered("Yard Weight", 0.25f, 0.18f, 0.08f, { { "synth1SubLevel", 0.7f } }),
                              filtered("Roots Cable", 0.38f, 0.25f, 0.2f, { { "synth1Glide", 0.1f } }, "", { "Glide" }),
                              filtered("Riddim Bones", 0.29f, 0.3f, 0.12f, { { "synth1DelayMix", 0.15f } }, "", { "Delay" }) }),
              family("techno", { filtered("Warehouse Rumble", 0.24f, 0.35f, 0.2f, {}, "A low rumble under the kick."),
                                 filtered("Night Shift", 0.3f, 0.4f, 0.25f, { { "synth1AmpDecay", 0.25f } }),
                                 filtered("Concrete Pulse", 0.35f, 0.3f, 0.3f, { { "synth1OscWave", square } }),
                                 filtered("Tunnel Vision", 0.2f, 0.45f, 0.18f, {}, "", { "Dark" }),
                                 filtered("Machine Floor", 0.4f, 0.32f, 0.35f, { { "synth1SatDrive", 0.35f } }, "", { "Dirty" }) }),
              family("drone", { filtered("Long Horizon", 0.32f, 0.2f, 0.1f, {}, "A slow swell that never ends."),
                                filtered("Slow Tide", 0.28f, 0.25f, 0.12f, { { "synth1AmpAttack", 0.3f } }),
                                filtered("Ice Shelf", 0.45f, 0.15f, 0.08f, { { "synth1OscWave", triangle } }, "", { "Bright" }),
                                filtered("Still Air", 0.26f, 0.1f, 0.05f, { { "synth1AmpRelease", 0.5f } }),
                                filtered("Distant Engine", 0.22f, 0.35f, 0.15f, { { "synth1SatDrive", 0.25f } }) }),
              family("moog", { filtered("Ladder Walk", 0.36f, 0.35f, 0.3f, {}, "The ladder filter, walking."),
                               filtered("Vintage Oak", 0.3f, 0.3f, 0.35f, { { "synth1AmpDecay", 0.4f } }),
                               filtered("Velvet Bottom", 0.25f, 0.2f, 0.25f, { { "synth1OscWave", triangle } }),
                               filtered("Cabinet Warmth", 0.33f, 0.28f, 0.32f, { { "synth1SatDrive", 0.15f } }),
                               filtered("Smooth Operator", 0.38f, 0.22f, 0.28f, { { "synth1Glide", 0.12f } }, "", { "Glide" }) }),
              family("octave", { filtered("Double Floor", 0.4f, 0.2f, 0.2f, {}, "Two octaves on top of each other."),
                                 filtered("Two Storeys", 0.45f, 0.25f, 0.25f, { { "synth1Osc2Level", 0.6f } }),
                                 filtered("Octave Stairs", 0.35f, 0.3f, 0.3f, { { "synth1AmpDecay", 0.3f } }),
                                 filtered("Split Level", 0.5f, 0.22f, 0.18f, { { "synth1OscSpread", 0.3f } }, "", { "Wide" }),
                                 filtered("High Low", 0.42f, 0.28f, 0.22f, { { "synth1SubLevel", 0.5f } }) }),
              family("pulse", { filtered("Narrow Gate", 0.45f, 0.2f, 0.3f, { { "synth1OscDutyCycle", 0.15f } }, "A narrow pulse, gated."),
                                filtered("Square Foot", 0.35f, 0.25f, 0.35f, { { "synth1OscDutyCycle", 0.5f } }),
                                filtered("Pulse Engine", 0.5f, 0.3f, 0.4f, { { "synth1OscDutyCycle", 0.35f } }),
                                filtered("Hollow Core", 0.3f, 0.35f, 0.3f, { { "synth1OscDutyCycle", 0.25f } }, "", { "Dark" }),
                                filtered("Duty Bound", 0.55f, 0.2f, 0.25f, { { "synth1OscDutyCycle", 0.4f } }, "", { "Bright" }) }),
          }) },

        { "brv-pack-2", "Motion Lines",
          "Thirty-five basses that move and snarl: wobbles, growls, reeses, hoovers, synced tears, metallic tones "
          "and electro zaps.",
          0, 0x0f00d002u,
          join({
              family("wobble", { filtered("Tidal Wob", 0.3f, 0.5f, 0.1f, { { "synth1Lfo1Rate", 0.42f } }, "Wobbles like the tide."),
                                 filtered("Wobble Tank", 0.28f, 0.55f, 0.12f, { { "synth1SubLevel", 0.55f } }),
                                 filtered("Rubber Band", 0.34f, 0.45f, 0.15f, { { "synth1Lfo1Rate", 0.58f } }),
                                 filtered("Swing Gate", 0.32f, 0.6f, 0.1f, { { "synth1Lfo1Rate", 0.48f } }),
                                 filtered("Slow Motion Wob", 0.26f, 0.5f, 0.08f, { { "synth1Lfo1Rate", 0.32f } }, "", { "Dark" }) }),
              family("growl", { filtered("Bear Pit", 0.4f, 0.45f, 0.3f, {}, "A deep, moving growl."),
                                filtered("Low Snarl", 0.35f, 0.5f, 0.35f, { { "synth1SatDrive", 0.5f } }),
                                filtered("Gravel Throat", 0.3f, 0.55f, 0.3f, { { "synth1SatDrive", 0.6f } }, "", { "Dirty" }),
                                filtered("Beast Breath", 0.45f, 0.4f, 0.25f, { { "synth1Lfo1Rate", 0.4f } }),
                                filtered("Iron Jaw", 0.38f, 0.6f, 0.4f, {}, "", { "Metallic" }) }),
              family("reese", { filtered("Night Bus", 0.38f, 0.22f, 0.1f, {}, "Two saws beating through the night."),
                                filtered("Ghost Line", 0.3f, 0.25f, 0.08f, { { "synth1Osc2Detune", 0.02f } }, "", { "Dark" }),
                                filtered("Rolling Fog", 0.35f, 0.2f, 0.12f, { { "synth1OscSpread", 0.6f } }, "", { "Wide" }),
                                filtered("Dark Matter Reese", 0.22f, 0.3f, 0.1f, { { "synth1SubLevel", 0.5f } }),
                                filtered("Twin Engines", 0.45f, 0.28f, 0.15f, { { "synth1Osc2Detune", 0.03f } }) }),
              family("hoover", { filtered("Rave Siren", 0.5f, 0.3f, 0.2f, {}, "Detuned saws, the rave call."),
                                 filtered("Vacuum Tube", 0.45f, 0.35f, 0.25f, { { "synth1SatDrive", 0.3f } }),
                                 filtered("Hall Sweeper", 0.55f, 0.25f, 0.3f, { { "synth1OscSpread", 0.5f } }, "", { "Wide" }),
                                 filtered("Warehouse Hoover", 0.4f, 0.4f, 0.2f, {}, "", { "Dark" }),
                                 filtered("Dust Storm", 0.48f, 0.3f, 0.22f, { { "synth1Glide", 0.15f } }, "", { "Glide" }) }),
              family("sync", { filtered("Spark Gap", 0.5f, 0.2f, 0.2f, {}, "A synced pair that sparks."),
                               filtered("Torn Paper", 0.55f, 0.25f, 0.25f, { { "synth1Osc2Detune", 0.5f } }),
                               filtered("Voltage Tear", 0.45f, 0.3f, 0.3f, { { "synth1SatDrive", 0.4f } }, "", { "Dirty" }),
                               filtered("Arc Welder", 0.6f, 0.2f, 0.2f, { { "synth1Osc2Detune", 0.35f } }, "", { "Bright" }),
                               filtered("Sync Sprinter", 0.52f, 0.22f, 0.28f, { { "synth1Glide", 0.2f } }, "", { "Glide" }) }),
              family("metal", { filtered("Rust Belt", 0.45f, 0.6f, 0.3f, {}, "Resonant and rusty."),
                                filtered("Steel Drum Bass", 0.5f, 0.65f, 0.35f, { { "synth1AmpDecay", 0.25f } }),
                                filtered("Chrome Plate", 0.6f, 0.55f, 0.3f, {}, "", { "Bright" }),
                                filtered("Tin Roof", 0.55f, 0.5f, 0.25f, { { "synth1AmpSustain", 0.5f } }),
                                filtered("Foundry", 0.4f, 0.7f, 0.4f, { { "synth1SatDrive", 0.45f } }, "", { "Dirty" }) }),
              family("electro", { filtered("Zap Gun", 0.45f, 0.3f, 0.4f, {}, "Electro zaps on every note."),
                                  filtered("Breakdance", 0.5f, 0.35f, 0.35f, { { "synth1AmpDecay", 0.25f } }),
                                  filtered("Robot Walk", 0.4f, 0.4f, 0.3f, { { "synth1OscWave", square } }),
                                  filtered("Vocoder Shadow", 0.35f, 0.45f, 0.3f, {}, "", { "Dark" }),
                                  filtered("Miami Bounce", 0.55f, 0.3f, 0.45f, { { "synth1SubLevel", 0.5f } }) }),
          }) },

        { "brv-pack-3", "Retro Circuits",
          "Thirty-five basses from the eighties and nineties and after: film-score synths, funk, plucks, drum-like "
          "hits, house organs, trance rollers and chorused layers.",
          1, 0x0f00d003u,
          join({
              family("retro", { filtered("Neon Grid", 0.45f, 0.3f, 0.3f, {}, "Neon lines on a dark grid."),
                                filtered("VHS Nights", 0.35f, 0.35f, 0.25f, { { "synth1SatDrive", 0.2f } }),
                                filtered("Arcade Sunset", 0.5f, 0.25f, 0.3f, { { "synth1OscWave", square } }),
                                filtered("Cassette Deck", 0.4f, 0.3f, 0.2f, { { "synth1SatDrive", 0.3f } }, "", { "Dirty" }),
                                filtered("Midnight Drive", 0.42f, 0.28f, 0.35f, { { "synth1DelayMix", 0.15f } }, "", { "Delay" }) }),
              family("funk", { filtered("Slap Happy", 0.4f, 0.35f, 0.5f, {}, "A snappy envelope for slap lines."),
                               filtered("Clavinet Strut", 0.5f, 0.3f, 0.45f, { { "synth1OscWave", square } }),
                               filtered("Disco Rider", 0.45f, 0.4f, 0.55f, { { "synth1AmpDecay", 0.25f } }),
                               filtered("Boogie Wire", 0.38f, 0.35f, 0.5f, { { "synth1Glide", 0.1f } }, "", { "Glide" }),
                               filtered("Bounce Back", 0.48f, 0.32f, 0.6f, {}, "", { "Bright" }) }),
              family("pluck", { filtered("Plucked String", 0.22f, 0.2f, 0.6f, {}, "A plucked string, short and round."),
                                filtered("Lyre Low", 0.25f, 0.15f, 0.55f, { { "synth1OscWave", triangle } }),
                                filtered("Pizzicato Low", 0.2f, 0.25f, 0.65f, { { "synth1AmpDecay", 0.15f } }),
                                filtered("Guitar Pick", 0.28f, 0.3f, 0.6f, { { "synth1OscWave", square } }),
                                filtered("Short Fuse", 0.18f, 0.35f, 0.7f, { { "synth1AmpDecay", 0.12f } }, "", { "Dark" }) }),
              family("perc", { filtered("Bass Drum Tone", 0.3f, 0.2f, 0.3f, {}, "Pitch envelope and a short decay, drum-like."),
                               filtered("Tom Tom", 0.35f, 0.25f, 0.35f, { { "synth1AmpDecay", 0.2f } }),
                               filtered("Wood Block", 0.45f, 0.3f, 0.3f, { { "synth1OscWave", triangle } }),
                               filtered("Knock Knock", 0.4f, 0.35f, 0.4f, { { "synth1AmpDecay", 0.15f } }),
                               filtered("Heavy Footstep", 0.25f, 0.2f, 0.25f, { { "synth1SubLevel", 0.6f } }, "", { "Dark" }) }),
              family("house", { filtered("Organ Donor", 0.45f, 0.2f, 0.3f, {}, "An organ bass for the first house records."),
                                filtered("Garage Door", 0.4f, 0.25f, 0.35f, { { "synth1AmpDecay", 0.3f } }),
                                filtered("Deep House Cat", 0.32f, 0.22f, 0.25f, { { "synth1SubLevel", 0.5f } }, "", { "Dark" }),
                                filtered("Loft Party", 0.5f, 0.2f, 0.3f, { { "synth1OscWave", square } }),
                                filtered("Jackin Line", 0.42f, 0.3f, 0.4f, { { "synth1Glide", 0.08f } }, "", { "Glide" }) }),
              family("trance", { filtered("Offbeat Roller", 0.4f, 0.3f, 0.35f, {}, "Rolling offbeats for long builds."),
                                 filtered("Sunrise Gate", 0.5f, 0.25f, 0.3f, { { "synth1AmpDecay", 0.2f } }, "", { "Bright" }),
                                 filtered("Gatekeeper", 0.35f, 0.35f, 0.4f, { { "synth1SatDrive", 0.2f } }),
                                 filtered("Euphoria", 0.55f, 0.22f, 0.3f, { { "synth1OscSpread", 0.4f } }, "", { "Wide" }),
                                 filtered("Roller Coaster", 0.45f, 0.3f, 0.45f, { { "synth1DelayMix", 0.12f } }, "", { "Delay" }) }),
              family("chorus", { filtered("Shimmer Bass", 0.45f, 0.2f, 0.2f, {}, "The second layer shimmering in its chorus."),
                                 filtered("Silk Chorus", 0.38f, 0.15f, 0.15f, { { "synth1AmpAttack", 0.05f } }),
                                 filtered("Double Vision", 0.5f, 0.25f, 0.25f, { { "synth1OscSpread", 0.35f } }, "", { "Wide" }),
                                 filtered("Ensemble Low", 0.3f, 0.2f, 0.18f, { { "synth1SubLevel", 0.5f } }, "", { "Dark" }),
                                 filtered("Liquid Glass", 0.55f, 0.18f, 0.22f, { { "synth1OscWave", triangle } }, "", { "Bright" }) }),
          }) },
    };
    // Returned by reference, so no caller pays for copying the 105 variations and their strings.
    return packs;
}
} // namespace brevina::factory
