/*
 * Checks the instrument's modulation tables first as data and then through the matrix that uses
 * them. The data tests compare the tables with the expected rows, then test rules that hold across
 * entries, such as unique names and the pairing of the two layers. The fixture tests hang a fresh
 * copy of the tables on a graph, build a matrix over it, feed it saved text or commands, call
 * process, and read the cells back. Rows and columns appear there as bare numbers, so those tests
 * depend on the table order that the first tests pin down.
 */
#include "Source/Instrument/BrevinaModTableRows.h"

#include "BrevinaModTables.h"
#include "modulation/ZKModProcessor.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace brevinatest;
using zelk::ModCommandType;
using zelk::ModEndpoint;
using zelk::ModRecord;
using zelk::ZKModProcessor;

namespace
{
// Shared by the data tests and by findDestination, whose pointers lead into this object. The
// fixture has its own copy, so pointers from the two must not be mixed in arithmetic.
const BrevinaModTables tables;

// Changes the first match alone and returns the text unchanged when there is none. Calls can
// therefore be nested to cover both prefixes: "Cntrl 1 LFO 1 Rate" passes untouched through the
// "Synth 1" step, then becomes "Cntrl 2 LFO 1 Rate" with its second 1 intact.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Returns the first entry with exactly this name, or null, which the layer tests use as the answer
// that a control has no partner.
const ModEndpoint* findDestination(const std::string& name)
{
    for (const ModEndpoint& d : tables.destinations)
        if (d.name == name)
            return &d;
    return nullptr;
}

TEST(BrevinaModTables, EverySourceRowMatchesThePortPlan)
{
    // Stops the test on a mismatch, because the loop indexes the table with the expected row
    // numbers and would otherwise miss rows or run past the end.
    ASSERT_EQ(std::size(expectedSources), static_cast<size_t>(BrevinaModTables::sourceCount));
    for (const ExpectedSource& e : expectedSources)
    {
        const ModEndpoint& s = tables.sources[static_cast<size_t>(e.row)];
        SCOPED_TRACE("source row " + std::to_string(e.row) + " " + e.section + " " + e.name);
        EXPECT_EQ(s.section, e.section);
        EXPECT_EQ(s.name, e.name);
        EXPECT_EQ(s.portIndex, e.portIndex);
        EXPECT_EQ(s.category, e.category);
        EXPECT_FLOAT_EQ(s.scale, e.scale);
        EXPECT_EQ(s.bipolar, e.bipolar);
        EXPECT_EQ(s.perVoice, e.perVoice);
    }
}

TEST(BrevinaModTables, EveryDestinationColumnMatchesThePortPlan)
{
    ASSERT_EQ(std::size(expectedDestinations), static_cast<size_t>(BrevinaModTables::destinationCount));
    for (const ExpectedDestination& e : expectedDestinations)
    {
        const ModEndpoint& d = tables.destinations[static_cast<size_t>(e.column)];
        SCOPED_TRACE("destination column " + std::to_string(e.column) + " " + e.name);
        EXPECT_EQ(d.section, e.section);
        EXPECT_EQ(d.name, e.name);
        EXPECT_EQ(d.portIndex, e.portIndex);
        EXPECT_EQ(d.category, e.category);
        EXPECT_FLOAT_EQ(d.scale, e.scale);
        // The expected records do not hold this value, so it is derived: 1 for a real port, 0 for
        // the empty columns 18 and 62.
        EXPECT_EQ(d.bipolar, e.portIndex == -1 ? 0 : 1);
        EXPECT_EQ(d.perVoice, 0);
    }
}

TEST(BrevinaModTables, EmptyEntriesConstantAndScales)
{
    int constants = 0;
    // Keyed by section and name together, since "Amp Env" and others occur once in each "Cntrl"
    // section.
    std::set<std::pair<std::string, std::string>> sourceNames;
    for (size_t i = 0; i < tables.sources.size(); ++i)
    {
        const ModEndpoint& s = tables.sources[i];
        constants += s.portIndex == ModEndpoint::constantKey ? 1 : 0;
        EXPECT_TRUE(sourceNames.insert({ s.section, s.name }).second) << "row " << i << " repeats a source";
        const bool envelope = s.name.find("Env") != std::string::npos;
        // Comparing two truth values tests both directions: an envelope must have this scale, and
        // nothing else may have it.
        EXPECT_EQ(s.scale == 0.14716487f, envelope) << "row " << i;
        EXPECT_EQ(s.scale == 0.16f, s.name == "Keyboard Tracking") << "row " << i;
    }
    EXPECT_EQ(constants, 1);
    EXPECT_EQ(tables.sources[28].portIndex, ModEndpoint::constantKey);
    EXPECT_TRUE(tables.sources[33].isEmpty());

    std::set<std::string> destinationNames;
    for (size_t j = 0; j < tables.destinations.size(); ++j)
    {
        const ModEndpoint& d = tables.destinations[j];
        EXPECT_EQ(d.isEmpty(), j == 18 || j == 62) << "column " << j;
        // The two empty columns share an empty name and would be reported as a repeat if they were
        // inserted.
        if (!d.isEmpty())
        {
            EXPECT_TRUE(destinationNames.insert(d.name).second) << "column " << j << " repeats a destination";
            EXPECT_EQ(d.scale == 5.0f, d.name.find("Cutoff") != std::string::npos) << "column " << j;
            EXPECT_GE(d.portIndex, 0);
            // The graph's own ports are 0 to 812; from 813 on the indices belong to the matrix's
            // pool ports.
            EXPECT_LT(d.portIndex, 813);
        }
    }
}

TEST(BrevinaModTables, TheLayersMirrorEachOther)
{
    // Ports of the shared dual filters and the mixer sit side by side; the rest are 263 apart.
    const std::map<int, int> adjacent { { 35, 36 }, { 33, 34 }, { 46, 47 }, { 44, 45 }, { 787, 788 }, { 789, 790 } };
    const std::set<std::string> layer1Only { "Synth 1 Delay Time", "Synth 1 Delay Feedback", "Synth 1 Delay HPF", "Synth 1 Delay Mix" };
    const std::set<std::string> layer2Only { "Synth 2 Chorus Rate", "Synth 2 Chorus Depth", "Synth 2 Chorus HPF", "Synth 2 Chorus Mix" };
    int pairs = 0;
    for (const ModEndpoint& d : tables.destinations)
    {
        if (d.category == ModEndpoint::categoryLayer2)
        {
            const std::string counterpart = replaced(replaced(d.name, "Synth 2", "Synth 1"), "Cntrl 2", "Cntrl 1");
            // Requires a missing partner for the four chorus controls and a found one for the
            // other layer-2 columns. The check from layer 1 below cannot see a layer-2 column that
            // has no partner.
            EXPECT_EQ(findDestination(counterpart) == nullptr, layer2Only.count(d.name) == 1) << d.name;
        }
        if (d.category != ModEndpoint::categoryLayer1)
            continue;
        const ModEndpoint* other = findDestination(replaced(replaced(d.name, "Synth 1", "Synth 2"), "Cntrl 1", "Cntrl 2"));
        if (layer1Only.count(d.name) == 1)
        {
            EXPECT_EQ(other, nullptr) << d.name;
            continue;
        }
        // Ends the test here because the next lines dereference the pointer.
        ASSERT_NE(other, nullptr) << d.name;
        EXPECT_EQ(other->category, ModEndpoint::categoryLayer2) << d.name;
        EXPECT_EQ(other->scale, d.scale) << d.name;
        // "synth1" becomes "synth2" and "mod1" becomes "mod2", while "output" has no digit and
        // must be equal on both sides.
        EXPECT_EQ(other->section, replaced(d.section, "1", "2")) << d.name;
        const auto a = adjacent.find(d.portIndex);
        // Port 35 is in the map and must pair with 36; port 158 is not, so its partner must be 158
        // + 263 = 421.
        EXPECT_EQ(other->portIndex, a != adjacent.end() ? a->second : d.portIndex + BrevinaModTables::layerPortOffset) << d.name;
        ++pairs;
    }
    // 53 layer-1 columns less the four delay controls.
    EXPECT_EQ(pairs, 49);

    for (const ModEndpoint& s : tables.sources)
    {
        if (s.section != "Cntrl 1")
            continue;
        int found = 0;
        for (const ModEndpoint& t : tables.sources)
            if (t.section == "Cntrl 2" && t.name == s.name)
            {
                ++found;
                EXPECT_EQ(t.portIndex, s.portIndex + BrevinaModTables::layerPortOffset) << s.name;
                EXPECT_EQ(t.category, s.category);
                EXPECT_EQ(t.scale, s.scale);
                EXPECT_EQ(t.bipolar, s.bipolar);
            }
        // Without this count a source lacking a partner would pass, as the comparisons inside the
        // loop would not run.
        EXPECT_EQ(found, 1) << s.name;
    }
}

// The matrix on the instrument's tables, over a graph with the instrument's port count.
struct InstrumentMatrix : ::testing::Test
{
    // Declared before the engine and the matrix so that it is destroyed after them; the graph
    // holds raw pointers into these tables.
    BrevinaModTables ownTables;
    testsupport::EngineHarness engine { { 4, 813, 0 }, [](testsupport::TestGraph&) {} };
    std::unique_ptr<ZKModProcessor> matrix;

    InstrumentMatrix()
    {
        // The matrix is given nothing but the graph and a name, so the tables must be in place on
        // the graph before it is built. The first fixture test queries it without calling process.
        engine.graph.modSources = ownTables.sources.data();
        engine.graph.modSourcesCount = BrevinaModTables::sourceCount;
        engine.graph.modDestinations = ownTables.destinations.data();
        engine.graph.modDestinationsCount = BrevinaModTables::destinationCount;
        matrix = std::make_unique<ZKModProcessor>(&engine.graph, "Mod Processor");
    }

    const zelk::ModCell& cell(int row, int column) { return *matrix->getCell(matrix->cellIndex(row, column)); }
    // Scans all cells, so a route that landed in an unexpected place is counted too. It counts
    // enabled cells, not ones that are merely stored.
    int liveCount()
    {
        int n = 0;
        for (int i = 0; i < matrix->getCellCount(); ++i)
            n += matrix->getCell(i)->isEnabled() ? 1 : 0;
        return n;
    }
};

TEST_F(InstrumentMatrix, ServesEveryCellWithKeyMapsControllersAndDefaults)
{
    ASSERT_TRUE(matrix->isServing());
    EXPECT_EQ(matrix->getCellCount(), ZKModProcessor::maxCells);
    EXPECT_EQ(matrix->poolPort(0).index, 813);
    // 128 pool ports follow the graph's 813, so the last is 813 + 127 = 940.
    EXPECT_EQ(matrix->poolPort(127).index, 940);

    EXPECT_EQ(matrix->sourceRowForKey(-1), 33);
    // Two columns have the key -1, and the later one, 62 rather than 18, is expected to win.
    EXPECT_EQ(matrix->destinationColumnForKey(-1), 62);
    EXPECT_EQ(matrix->sourceRowForKey(255), 7);
    EXPECT_EQ(matrix->destinationColumnForKey(36), 52);

    std::vector<int> rows;
    for (const ModEndpoint* e : matrix->getModControllers())
        rows.push_back(static_cast<int>(e - ownTables.sources.data()));
    // Grouped by category and in row order within a group, which brings 31 and 32 forward to the
    // other globals. Row 28, the constant, is absent, and the empty row 33 closes the list.
    const std::vector<int> expected { 0, 1, 2, 3, 31, 32, 4, 5, 6, 12, 13, 14, 29, 30, 7, 8, 9, 10, 11,
                                      15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 33 };
    EXPECT_EQ(rows, expected);

    for (int row = 0; row < BrevinaModTables::sourceCount; ++row)
        EXPECT_EQ(cell(row, 8).record.load().isBipolar(), row == 1) << "only keyboard tracking starts bipolar, row " << row;
}

TEST_F(InstrumentMatrix, ReadsAFactoryPresetsRoutes)
{
    // Two records of 32 hex digits each, joined without a separator.
    matrix->setEnabledMods("04000800570200000000ffffffff0000070008004b0400003b0fffff01000000");
    matrix->process();
    ASSERT_EQ(liveCount(), 2);
    const ModRecord env = cell(4, 8).record.load();
    EXPECT_EQ(env.directAmount, 599);
    EXPECT_EQ(env.controllerAmount, 0);
    EXPECT_EQ(env.functionAmount, 0);
    EXPECT_EQ(env.controller, -1);
    EXPECT_EQ(env.function, -1);
    const ModRecord lfo = cell(7, 8).record.load();
    EXPECT_EQ(lfo.directAmount, 1099);
    EXPECT_EQ(lfo.functionAmount, 3899);
    EXPECT_EQ(lfo.function, 1);
    EXPECT_EQ(lfo.flags, 0);
    // Ties the saved numbers 4 and 8 to names, so reordering the tables fails here and does not
    // quietly give old presets another meaning.
    EXPECT_EQ(ownTables.sources[4].section + " " + ownTables.sources[4].name, "Cntrl 1 Filter Env");
    EXPECT_EQ(ownTables.destinations[8].name, "Synth 1 LPF Cutoff");
    EXPECT_EQ(matrix->getEnabledMods(), "04000800570200000000ffffffff0000070008004b0400003b0fffff01000000");
}

TEST_F(InstrumentMatrix, RefusesSavedRoutesToOrFromEmptyEntriesAndGlobalsToTheOutput)
{
    auto text = [](int row, int column) {
        // 32 hex digits and the terminating zero.
        char s[33];
        // Row and column are written low byte first: column 106 gives "6a00". The remaining digits
        // are the same for each route, so only the endpoints decide whether it is accepted.
        std::snprintf(s, sizeof s, "%02x%02x%02x%02x102700000000ffffffff0000", row & 0xFF, (row >> 8) & 0xFF, column & 0xFF,
                      (column >> 8) & 0xFF);
        return std::string(s);
    };
    // Velocity and release velocity go to the shared output stage, row 33 is an empty source, and
    // 18 and 62 are empty destinations. CV1 to the master volume is the one route to survive, and
    // another refused route follows it. The refusal depends on category, not section: velocity to
    // column 98, also in "output" but on layer 1, is a live route in the copy test.
    matrix->setEnabledMods(text(0, 106) + text(33, 8) + text(7, 18) + text(7, 62) + text(31, 102) + text(20, 106) + text(7, 62));
    matrix->process();
    EXPECT_EQ(liveCount(), 1);
    EXPECT_TRUE(cell(20, 106).isEnabled()) << "a CV may drive the master volume";
}

TEST_F(InstrumentMatrix, CopiesSynth1ToSynth2ByName)
{
    ModRecord lfo;
    lfo.sourceRow = 7; // "Cntrl 1" "LFO 1"
    lfo.destinationColumn = 8; // "Synth 1 LPF Cutoff"
    lfo.directAmount = 4321;
    lfo.function = 6;
    lfo.functionAmount = 500;
    lfo.controller = 4; // layer 1's filter envelope
    lfo.controllerAmount = 1000;
    matrix->postCommand(ModCommandType::enableWithSettings, lfo);
    ModRecord velocity;
    velocity.sourceRow = 0; // "Global" "Velocity"
    velocity.destinationColumn = 98; // "Synth 1 Level"
    velocity.directAmount = -3000;
    matrix->postCommand(ModCommandType::enableWithSettings, velocity);
    ModRecord layer2;
    layer2.sourceRow = 20; // "CV1"
    layer2.destinationColumn = 45; // "Synth 2 Osc 1 Level", reset by the copy
    matrix->postCommand(ModCommandType::enableWithSettings, layer2);
    // The constant (its section "CV" stays) to every layer-1 destination, remembered.
    for (int column = 0; column < BrevinaModTables::destinationCount; ++column)
        if (ownTables.destinations[static_cast<size_t>(column)].category == ModEndpoint::categoryLayer1)
        {
            ModRecord r;
            r.sourceRow = 28;
            r.destinationColumn = static_cast<int16_t>(column);
            // The amount records the column the route came from, so that a copy can be traced back
            // to its origin at the end.
            r.directAmount = static_cast<int16_t>(column);
            matrix->postCommand(ModCommandType::storeSettings, r);
        }
    // Puts the starting routes into the cells before the reset and the copies are issued.
    matrix->process();

    ModRecord category;
    // For this command the field carries a category, not a column.
    category.destinationColumn = ModEndpoint::categoryLayer2;
    matrix->postCommand(ModCommandType::resetCategory, category);
    // Layer-1 names begin with either "Synth 1" or "Cntrl 1", so it takes one call for each prefix
    // to cover them.
    matrix->copyModDest("Synth 1", "Synth 2");
    matrix->copyModDest("Cntrl 1", "Cntrl 2");
    matrix->process();

    const zelk::ModCell& copied = cell(15, 52); // "Cntrl 2" "LFO 1" to "Synth 2 LPF Cutoff"
    EXPECT_TRUE(copied.isEnabled());
    const ModRecord c = copied.record.load();
    EXPECT_EQ(c.directAmount, 4321);
    EXPECT_EQ(c.function, 6);
    EXPECT_EQ(c.functionAmount, 500);
    // The source row moved from 7 to 15, but the controller is expected to stay on layer 1's
    // envelope and not move to row 12.
    EXPECT_EQ(c.controller, 4);
    EXPECT_EQ(c.controllerAmount, 1000);
    EXPECT_TRUE(cell(0, 99).isEnabled()) << "velocity keeps its source on layer 2";
    EXPECT_EQ(cell(0, 99).record.load().directAmount, -3000);
    EXPECT_FALSE(cell(20, 45).isStored()) << "layer 2 was reset first";

    int copies = 0;
    for (int column = 0; column < BrevinaModTables::destinationCount; ++column)
    {
        const ModEndpoint& d = ownTables.destinations[static_cast<size_t>(column)];
        if (d.category != ModEndpoint::categoryLayer2)
            continue;
        const zelk::ModCell& target = cell(28, column);
        // The four chorus columns have no layer-1 partner and stay unstored, so they are skipped
        // here and caught by the final count.
        if (target.isStored())
        {
            ++copies;
            const ModEndpoint* from = findDestination(replaced(replaced(d.name, "Synth 2", "Synth 1"), "Cntrl 2", "Cntrl 1"));
            ASSERT_NE(from, nullptr);
            // findDestination searches the shared tables, so the column is worked out from their
            // base, not from the fixture's copy. Column 52, for example, must hold 8.
            EXPECT_EQ(target.record.load().directAmount, from - tables.destinations.data()) << d.name;
        }
    }
    EXPECT_EQ(copies, 49) << "every layer-1 destination but the four delay controls";
}
} // namespace
