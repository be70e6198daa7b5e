/*
 * Tests how modulation routes are written to hex text, read back, upgraded from older versions and
 * copied between layers. A Route serves both as the command sent to the matrix and as the
 * independent statement of the expected text or cell contents. The matrix tests queue changes by
 * posting commands, loading texts or copying, then call render(1) before they look at the cells,
 * because the changes are taken up there. The upgrade test needs no matrix, since upgradeMods()
 * turns one text into another.
 */
#include "zelk-modular-dsp/modulation/ModMatrixRig.h"

#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

using namespace testsupport;

namespace
{
struct Route
{
    // The defaults describe a plain route: direct amount 10000, which is +100 %, and -1 for no
    // controller and no function. That is why { row, column } alone is enough in many tests. The
    // order of the fields matters, since the tests fill them by position and text() writes them in
    // the same order.
    int row, column, direct = 10000, controllerAmount = 0, functionAmount = 0, controller = -1, function = -1, flags = 0;

    ModRecord record() const
    {
        ModRecord r = routeRecord(row, column, static_cast<int16_t>(direct));
        r.controllerAmount = static_cast<int16_t>(controllerAmount);
        r.functionAmount = static_cast<int16_t>(functionAmount);
        r.controller = static_cast<int16_t>(controller);
        r.function = static_cast<int16_t>(function);
        r.flags = static_cast<uint16_t>(flags);
        return r;
    }

    // The saved form: eight 16-bit fields, little-endian, two lower-case digits per byte.
    std::string text() const
    {
        std::string s;
        for (int v : { row, column, direct, controllerAmount, functionAmount, controller, function, flags })
        {
            // Four digits and the terminating zero.
            char bytes[5];
            // Masking to 16 bits gives negative values their two's complement form, and the low
            // byte is written first. So 10000 (0x2710) becomes "1027", -2500 (0xF63C) becomes
            // "3cf6" and -1 becomes "ffff". Route { 1, 2 } as a whole reads
            // "01000200102700000000ffffffff0000", 32 characters.
            const unsigned u = static_cast<unsigned>(v) & 0xFFFFu;
            std::snprintf(bytes, sizeof bytes, "%02x%02x", u & 0xFFu, u >> 8);
            s += bytes;
        }
        return s;
    }
};

// Compares the same eight fields that text() writes, so a route that passes has kept everything
// the saved form carries.
bool sameSettings(const ModRecord& a, const ModRecord& b)
{
    return a.sourceRow == b.sourceRow && a.destinationColumn == b.destinationColumn && a.directAmount == b.directAmount
        && a.controllerAmount == b.controllerAmount && a.functionAmount == b.functionAmount && a.controller == b.controller
        && a.function == b.function && a.flags == b.flags;
}

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own rig.
struct TextTest : ::testing::Test, ModMatrixRig
{
    // Indices of the enabled cells. The tests compare the count with the number of routes they
    // expect, which catches a route that turned up in a cell they don't check by name.
    std::vector<int> liveCells() const
    {
        std::vector<int> live;
        for (int i = 0; i < matrix->getCellCount(); ++i)
            if (matrix->getCell(i)->isEnabled())
                live.push_back(i);
        return live;
    }
};

TEST_F(TextTest, AMatrixWithoutRoutesWritesEmptyTexts)
{
    EXPECT_EQ(matrix->getEnabledMods(), "");
    EXPECT_EQ(matrix->getStoredMods(), "");
    // A remembered route at default settings is not worth saving, whatever its polarity.
    post(ModCommandType::enableWithSettings, Route { lfo1Row, level1, 10000, 0, 0, -1, -1, 1 }.record());
    // Disabling ends the route but keeps its settings in the cell, so isStored() stays true. The
    // saved text goes by the settings instead: amounts 10000, 0, 0 without controller or function
    // count as defaults, and the flags value 1 does not change that.
    disable(lfo1Row, level1);
    render(1);
    EXPECT_TRUE(cell(lfo1Row, level1).isStored());
    EXPECT_EQ(matrix->getStoredMods(), "");
}

TEST_F(TextTest, LiveAndRememberedRoutesSurviveARoundTrip)
{
    const Route live[] = {
        { velocityRow, level2, 10000, 0, 0, -1, -1, 0 },
        { lfo1Row, cutoff1, -2500, 4000, 3899, cvRow, 1, 1 },
        { constantRow, lfoRate1 },
    };
    const Route remembered[] = {
        { lfo1Layer2Row, level2, 10000, 0, 700, -1, 11, 0 }, // function settings only
        { cvRow, level1, 1234, 0, 0, -1, -1, 1 },
        { filterEnvRow, delayTime1, 10000, 100, 0, lfo1Row, -1, 0 },
    };
    // Differs from a default route only in its flags, so it must be missing from the stored text
    // below and cannot come back after loading.
    const Route rememberedAtDefaults { lfo1Row, level1, 10000, 0, 0, -1, -1, 1 };
    for (const Route& r : live)
        post(ModCommandType::enableWithSettings, r.record());
    for (const Route& r : remembered)
        post(ModCommandType::storeSettings, r.record());
    post(ModCommandType::storeSettings, rememberedAtDefaults.record());
    render(1);

    // Cell index order: by source row, then destination column.
    const std::string activeMods = matrix->getEnabledMods();
    const std::string storedMods = matrix->getStoredMods();
    EXPECT_EQ(activeMods, live[0].text() + live[1].text() + live[2].text());
    // The routes were posted as 0, 1, 2 but are expected as 0, 2, 1, because the text follows the
    // cell index and not the order in which they were stored.
    EXPECT_EQ(storedMods, remembered[0].text() + remembered[2].text() + remembered[1].text());

    // As the processor loads a state: reset everything, then the two texts.
    resetAll();
    matrix->setEnabledMods(activeMods);
    matrix->setStoredMods(storedMods);
    render(1);
    for (const Route& r : live)
    {
        EXPECT_TRUE(cell(r.row, r.column).isEnabled());
        EXPECT_TRUE(sameSettings(cell(r.row, r.column).record.load(), r.record())) << r.row << " " << r.column;
    }
    for (const Route& r : remembered)
    {
        EXPECT_FALSE(cell(r.row, r.column).isEnabled());
        EXPECT_TRUE(cell(r.row, r.column).isStored());
        EXPECT_TRUE(sameSettings(cell(r.row, r.column).record.load(), r.record())) << r.row << " " << r.column;
    }
    EXPECT_FALSE(cell(lfo1Row, level1).isStored()) << "a remembered route at default settings comes back as off";
    EXPECT_EQ(liveCells().size(), 3u);
    // Writing the reloaded matrix must give the very same texts, so saving and loading repeatedly
    // does not alter a state.
    EXPECT_EQ(matrix->getEnabledMods(), activeMods);
    EXPECT_EQ(matrix->getStoredMods(), storedMods);
}

// A route takes exactly 32 characters. Reading stops at the last whole one: 40 characters yield
// one route and 31 yield none.
TEST_F(TextTest, OnlyWholeRoutesAreReadInEitherCase)
{
    const Route r { lfo1Row, cutoff1, -10000, 0, 2000, -1, 2, 1 };
    struct Case
    {
        std::string text;
        bool readsTheRoute;
    };
    std::string upper = r.text();
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        { r.text(), true },
        { r.text() + "01234567", true }, // 40 characters: one route and a partial one
        { r.text().substr(0, 31), false },
        { upper, true },
        { "", false },
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty matrix, otherwise the route read by an earlier case would
        // still be live in the cases that expect none.
        resetAll();
        matrix->setEnabledMods(c.text);
        render(1);
        EXPECT_EQ(cell(lfo1Row, cutoff1).isEnabled(), c.readsTheRoute) << c.text;
        EXPECT_EQ(liveCells().size(), c.readsTheRoute ? 1u : 0u) << c.text;
        if (c.readsTheRoute)
        {
            EXPECT_TRUE(sameSettings(cell(lfo1Row, cutoff1).record.load(), r.record())) << c.text;
        }
    }
}

TEST_F(TextTest, InvalidRoutesAreSkippedOneByOne)
{
    const Route skipped[] = {
        { 99, level1 },                    // no such source
        { -1, level1 },                    // negative row
        { lfo1Row, rigDestinationCount },  // no such destination
        { lfo1Row, -5 },
        { lfo1Row, emptyColumn },          // the empty destination
        { emptySourceRow, level1 },        // the empty source
        { velocityRow, masterVolume },     // a global source never drives the output stage
        { keyTrackingRow, masterVolume },
    };
    // The first route shows that masterVolume does accept a source such as cvRow, so the two
    // refusals above depend on the source and not on the destination alone.
    const Route kept[] = { { cvRow, masterVolume }, { lfo1Row, level1 }, { velocityRow, level1 } };
    // The bad routes sit between good ones. If reading gave up at the first bad route, the last
    // two good ones would be lost and the count would be 1 instead of 3.
    std::string text = kept[0].text();
    for (const Route& r : skipped)
        text += r.text();
    text += kept[1].text() + kept[2].text();
    matrix->setEnabledMods(text);
    render(1);
    EXPECT_EQ(liveCells().size(), 3u);
    for (const Route& r : kept)
        EXPECT_TRUE(cell(r.row, r.column).isEnabled()) << r.row << " " << r.column;

    // The same text through the other loader. A skipped route that got in here would raise the
    // count above 3.
    matrix->setStoredMods(text);
    render(1);
    int stored = 0;
    for (int i = 0; i < matrix->getCellCount(); ++i)
        stored += matrix->getCell(i)->isStored() ? 1 : 0;
    EXPECT_EQ(stored, 3);
}

TEST_F(TextTest, HostileTextsAreHeldToSafeSettingsAndNeverCrash)
{
    // Amounts beyond +-100 %, an unknown function, controllers that are not sources.
    const Route wild[] = {
        { lfo1Row, level1, 32767, -32768, 20000, 700, 99, 0xFFFF },
        { lfo1Row, level2, -20000, 10001, -10001, emptySourceRow, 0, 0 },
        { cvRow, level1, 10000, 0, 0, -2, 14, 0 },
    };
    matrix->setEnabledMods(wild[0].text() + wild[1].text() + wild[2].text());
    render(1);
    const ModRecord a = cell(lfo1Row, level1).record.load();
    // Amounts are clamped to the nearest limit: 32767 becomes 10000 and -32768 becomes -10000.
    // Indices are treated differently: an invalid controller or function is replaced by -1, since
    // the nearest valid index would be an unrelated source or function.
    EXPECT_EQ(a.directAmount, 10000);
    EXPECT_EQ(a.controllerAmount, -10000);
    EXPECT_EQ(a.functionAmount, 10000);
    EXPECT_EQ(a.controller, -1);
    EXPECT_EQ(a.function, -1);
    const ModRecord b = cell(lfo1Row, level2).record.load();
    EXPECT_EQ(b.directAmount, -10000);
    EXPECT_EQ(b.controllerAmount, 10000);
    EXPECT_EQ(b.functionAmount, -10000);
    // emptySourceRow is a row of the matrix but not a usable controller, so it is turned into -1
    // just like 700 above.
    EXPECT_EQ(b.controller, -1);
    // Function numbers run from 1 to 13. Both neighbours of that range, 0 here and 14 in the third
    // route, must become -1.
    EXPECT_EQ(b.function, -1);
    EXPECT_EQ(cell(cvRow, level1).record.load().function, -1);

    // Characters that are not hex digits are skipped inside each byte: "0z" reads as 0.
    resetAll();
    // The first two characters are the low byte of the source row, because the low byte comes
    // first.
    std::string text = Route { lfo1Row, level1, 1000 }.text();
    text[1] = 'z'; // source row byte "0z" -> 0x00 ... the row becomes 0
    text[0] = 'z'; // "zz" -> 0
    matrix->setEnabledMods(text);
    render(1);
    // The expectation relies on velocityRow being row 0. The rest of the text must stay aligned,
    // which the amount of 1000 confirms.
    EXPECT_TRUE(cell(velocityRow, level1).isEnabled());
    EXPECT_EQ(cell(velocityRow, level1).record.load().directAmount, 1000);

    // Noise of every byte value, and texts larger than the ring.
    platform::RandomGenerator random(99u);
    // The matrix is not reset between rounds, so each noise text lands on whatever the earlier
    // ones left behind. The round number also picks the version for upgradeMods(), which covers 0
    // to 7.
    for (int round = 0; round < 20; ++round)
    {
        // Up to 69999 characters, which is at most 2187 whole routes and thus more than the 2048
        // commands the ring takes.
        std::string noise(static_cast<size_t>(random.nextBelow(70000)), '\0');
        for (char& c : noise)
            c = random.nextBelow(2) == 0 ? "0123456789abcdefABCDEF"[random.nextBelow(22)] : static_cast<char>(random.next());
        matrix->setEnabledMods(noise);
        matrix->setStoredMods(noise);
        render(1);
        EXPECT_LE(matrix->poolPortsInUse(), ZKModProcessor::poolSize);
        for (int i = 0; i < matrix->getCellCount(); ++i)
        {
            const ModRecord r = matrix->getCell(i)->record.load();
            // ASSERT leaves the test at the first bad cell, where EXPECT would report every cell
            // in every round.
            ASSERT_LE(std::abs(r.directAmount), 10000);
            ASSERT_LE(std::abs(r.controllerAmount), 10000);
            ASSERT_LE(std::abs(r.functionAmount), 10000);
            ASSERT_TRUE(r.function == -1 || (r.function >= 1 && r.function <= 13));
            ASSERT_TRUE(r.controller >= -1 && r.controller < rigSourceCount && r.controller != emptySourceRow);
        }
        (void) ZKModProcessor::upgradeMods(noise, round % 8);
    }
}

// All 3000 routes are queued by a single call with no render in between, so the ring cannot empty
// while it is being filled.
TEST_F(TextTest, RoutesBeyondTheRingsRoomAreDropped)
{
    // 3000 remembered routes, route k with amount k, cycling over three cells.
    const Route cells[] = { { lfo1Row, level1 }, { cvRow, cutoff2 }, { velocityRow, lfoRate1 } };
    std::string text;
    for (int k = 0; k < 3000; ++k)
    {
        Route r = cells[k % 3];
        // The amount doubles as a serial number. It stays below the 10000 limit, so clamping
        // cannot distort it.
        r.direct = k % 10000;
        text += r.text();
    }
    matrix->setStoredMods(text);
    render(1);
    // Later routes overwrite earlier ones in the same cell, so each cell ends with the last k that
    // reached it. With k from 0 to 2047 accepted, the cells end at 2046, 2047 and 2045. A maximum
    // of 2999 would mean that the newest routes were kept.
    int last = 0;
    for (const Route& r : cells)
        last = std::max(last, static_cast<int>(cell(r.row, r.column).record.load().directAmount));
    EXPECT_EQ(last, 2047) << "the ring takes 2048 commands";
}

// One conversion: the version the text was saved with, the route's function, and its function
// amount before and after.
struct UpgradeCase
{
    int version;
    int function;
    int amount;
    int upgradedAmount;
};

TEST(ModUpgrade, OlderSampleAndHoldAmountsBecomeRates)
{
    // The converted amounts follow (11000 - |amount|) / 10: 10000 gives 100, 2500 gives 850 and
    // 100 gives 1090. The sign is dropped, and 0 stays 0 rather than becoming 1100. Only function
    // 11 in versions before 6 is converted; other functions and versions 6 and 7 pass through
    // unchanged.
    const UpgradeCase cases[] = {
        { 5, 11, 10000, 100 },  { 5, 11, 5000, 600 },  { 5, 11, 100, 1090 }, { 5, 11, -10000, 100 },
        { 5, 11, 0, 0 },        { 1, 11, 2500, 850 },  { 5, 1, 10000, 10000 }, { 5, -1, 5000, 5000 },
        { 6, 11, 10000, 10000 }, { 7, 11, 5000, 5000 },
    };
    for (const UpgradeCase& c : cases)
    {
        const Route before { 4, 8, 599, 0, c.amount, -1, c.function, 0 };
        Route after = before;
        after.functionAmount = c.upgradedAmount;
        // A neighbour with another function and a nonzero function amount, placed first to show
        // that the conversion goes route by route and leaves the rest of the text alone.
        const Route other { 7, 8, 1099, 0, 3899, -1, 1, 1 };
        EXPECT_EQ(ZKModProcessor::upgradeMods(other.text() + before.text(), c.version), other.text() + after.text())
            << "version " << c.version << ", function " << c.function << ", amount " << c.amount;
    }
    EXPECT_EQ(ZKModProcessor::upgradeMods("", 5), "");
    // The result is normalised: lower case, no partial route.
    std::string upper = Route { 1, 2 }.text();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Route plain { 1, 2 };
    // Version 6 needs no amount conversion, yet the text is still rewritten: "FFFF" comes back as
    // "ffff" and the four trailing characters are dropped.
    EXPECT_EQ(ZKModProcessor::upgradeMods(upper + "ABCD", 6), plain.text());
}

TEST_F(TextTest, CopyingALayerRepeatsItsRoutesOnTheOtherLayer)
{
    const Route lfoToCutoff { lfo1Row, cutoff1, 7000, 2500, 3000, filterEnvRow, 8, 1 };
    const Route velocityToLevel { velocityRow, level1, -4000 };
    const Route lfoToRate { lfo1Row, lfoRate1, 5000 };
    post(ModCommandType::enableWithSettings, lfoToCutoff.record());
    post(ModCommandType::storeSettings, velocityToLevel.record());
    post(ModCommandType::enableWithSettings, lfoToRate.record());
    post(ModCommandType::enableWithSettings, Route { cvRow, delayTime1 }.record());      // no counterpart on layer 2
    post(ModCommandType::enableWithSettings, Route { filterEnvRow, cutoff1 }.record()); // no layer-2 filter envelope here
    post(ModCommandType::enableWithSettings, Route { cvRow, level2, 1500 }.record());   // replaced by the copy
    render(1);

    // As the processor copies synth 1 to synth 2.
    post(ModCommandType::resetCategory, routeRecord(-1, zelk::ModEndpoint::categoryLayer2));
    matrix->copyModDest("Synth 1", "Synth 2");
    matrix->copyModDest("Cntrl 1", "Cntrl 2");
    render(1);

    // Only the row and column may differ between an original and its copy. The amounts,
    // controller, function and flags must match, and a remembered route must stay remembered
    // instead of going live.
    auto expectCopy = [this](const Route& from, int row, int column, bool live) {
        Route to = from;
        to.row = row;
        to.column = column;
        EXPECT_EQ(cell(row, column).isEnabled(), live) << row << " " << column;
        EXPECT_TRUE(cell(row, column).isStored()) << row << " " << column;
        EXPECT_TRUE(sameSettings(cell(row, column).record.load(), to.record())) << row << " " << column;
    };
    expectCopy(lfoToCutoff, lfo1Layer2Row, cutoff2, true); // the controller row stays a layer-1 row
    expectCopy(velocityToLevel, velocityRow, level2, false); // a global source keeps its source
    expectCopy(lfoToRate, lfo1Layer2Row, lfoRate2, true);
    EXPECT_FALSE(cell(cvRow, level2).isStored()) << "layer 2 was reset first";
    EXPECT_EQ(liveCells().size(), 6u); // four live on layer 1, two copies
    expectCopy(lfoToCutoff, lfo1Row, cutoff1, true); // the originals stay

    // And back: synth 2 to synth 1.
    post(ModCommandType::enableWithSettings, Route { lfo1Layer2Row, level2, 321 }.record());
    // Puts the new route into its cell before the copy back begins, as was done for the routes of
    // the first copy.
    render(1);
    post(ModCommandType::resetCategory, routeRecord(-1, zelk::ModEndpoint::categoryLayer1));
    matrix->copyModDest("Synth 2", "Synth 1");
    matrix->copyModDest("Cntrl 2", "Cntrl 1");
    render(1);
    // Source and destination both move back to layer 1, while the amount of 321 shows that the
    // route came from layer 2.
    expectCopy(Route { lfo1Layer2Row, level2, 321 }, lfo1Row, level1, true);
    // This route was wiped with layer 1 and exists again only through its layer 2 copy, so its
    // settings have survived both directions.
    expectCopy(lfoToCutoff, lfo1Row, cutoff1, true);
    EXPECT_FALSE(cell(cvRow, delayTime1).isEnabled()) << "reset with layer 1 and nothing to copy back";

    // An empty name part matches nothing.
    const std::string before = matrix->getEnabledMods();
    matrix->copyModDest("", "Synth 1");
    render(1);
    EXPECT_EQ(matrix->getEnabledMods(), before);
}
} // namespace
