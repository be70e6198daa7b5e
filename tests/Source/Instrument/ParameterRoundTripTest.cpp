// Every one of the 154 rows as a host uses it: the text shown for a value is typed back, the
// parameter clamps the result into its range, and the text shown then is the same; the value
// read back lies within what the text can tell apart. Rows whose display rounds away more
// than a hundredth of their range somewhere are listed below with the reason.

#include "BrevinaParameterTable.h"
#include "ParameterRows.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace brevina;

namespace
{
// The coarsest display a listed pair has: the widest run of values that show one text, as
// a share of the range, and why.
struct CoarseDisplay
{
    float widestShare;
    const char* reason;
};

// Keyed by the row's text pair, named by a row that carries it.
const std::map<std::string, CoarseDisplay> coarseRows = {
    { "synth1Lfo1Rate", { 0.30f, "two decimals of Hz: \"0.05 Hz\" covers 0 to about 0.27; below about 0.6 a step of 0.01 Hz is more than 1/100" } },
    { "synth1AmpAttack", { 0.02f, "from 0.1 s up the time shows 10 ms steps: about 0.013 of the control between 0.1 and 0.25 s" } },
    { "compAttack", { 0.07f, "\"0.010s\" covers 0 to about 0.063, and 0.01 s steps above 0.1 s are about 0.017" } },
    { "compRatio", { 0.012f, "one decimal of the ratio: 0.1 of 9 is 0.011 of the control" } },
};

// Pairs whose text does not come back the same for every value, and why. For these the value
// read back must read back to itself, within a hundredth of the value it came from.
const std::map<std::string, const char*> unstableRows = {
    { "compMix", "wet and dry are each cut to a whole percent: between two whole percents they add up to 99, "
                 "which no typed number can say; the wet number reads back" },
    { "synth1OscCrossover", "VCO and SUB are each cut to a whole percent: between two whole percents they add up "
                            "to 99, which no typed number can say; the SUB number reads back" },
};

// Rows with the same pair as the listed row share its entry.
const std::map<std::string, std::string> samePairAs = {
    { "synth1Lfo2Rate", "synth1Lfo1Rate" },     { "synth1Lfo3Rate", "synth1Lfo1Rate" },
    { "synth2Lfo1Rate", "synth1Lfo1Rate" },     { "synth2Lfo2Rate", "synth1Lfo1Rate" },
    { "synth2Lfo3Rate", "synth1Lfo1Rate" },     { "synth1Random1Rate", "synth1Lfo1Rate" },
    { "synth1Random2Rate", "synth1Lfo1Rate" },  { "synth2Random1Rate", "synth1Lfo1Rate" },
    { "synth2Random2Rate", "synth1Lfo1Rate" },  { "synth2ChorusRate", "synth1Lfo1Rate" },
    { "synth1FilterAttack", "synth1AmpAttack" }, { "synth1ModAttack", "synth1AmpAttack" },
    { "synth2AmpAttack", "synth1AmpAttack" },    { "synth2FilterAttack", "synth1AmpAttack" },
    { "synth2ModAttack", "synth1AmpAttack" },    { "synth1DelayMix", "compMix" },
    { "synth2OscCrossover", "synth1OscCrossover" },
};

const std::string& listedAs(const std::string& id)
{
    const auto alias = samePairAs.find(id);
    return alias != samePairAs.end() ? alias->second : id;
}

const CoarseDisplay* coarseEntry(const std::string& id)
{
    const auto entry = coarseRows.find(listedAs(id));
    return entry != coarseRows.end() ? &entry->second : nullptr;
}

struct RoundTripFixture : ::testing::Test
{
    RoundTripFixture() { declareBrevinaParameters(graph); }

    // The rate rows' texts read their nodes only once the signal path exists: here they show
    // the free rate, as with tempo sync off. (A synced rate shows a division name, which the
    // typed-number rule reads as its leading number, so it is not a round trip.)
    testsupport::TestGraph graph { { 300, 813, 812 }, {} };
};

float clampTo(float x, float lo, float hi)
{
    return std::min(std::max(x, lo), hi);
}

// How far from v, towards `direction`, the text stays `shown` (within the range).
float sameTextReach(const ModularLinearParameter& row, float v, float direction, const std::string& shown)
{
    const float range = row.maxValue - row.minValue;
    const float bound = direction > 0 ? row.maxValue - v : v - row.minValue;
    const auto same = [&](float d) { return row.textFromValue(clampTo(v + direction * d, row.minValue, row.maxValue), 0) == shown; };
    float inside = 0.0f;
    float step = range * 1e-7f;
    while (step < bound && same(step))
    {
        inside = step;
        step *= 2.0f;
    }
    if (step >= bound)
    {
        if (same(bound))
            return bound;
        step = bound;
    }
    for (int i = 0; i < 24; ++i)
    {
        const float mid = 0.5f * (inside + step);
        (same(mid) ? inside : step) = mid;
    }
    return step;
}
} // namespace

TEST_F(RoundTripFixture, LinearRowsReadTheirOwnTextsBack)
{
    int linearRows = 0;
    std::set<std::string> coarseSeen;
    std::set<std::string> unstableSeen;
    for (const auto& definition : graph.parameterDefinitions)
    {
        if (definition->type != zelk::Linear)
            continue;
        ++linearRows;
        const auto& row = static_cast<const ModularLinearParameter&>(*definition);
        SCOPED_TRACE(row.id);
        const float range = row.maxValue - row.minValue;
        std::vector<float> values = { row.minValue, row.maxValue, row.defaultValue, row.minValue + 0.5f * range };
        for (int i = 1; i < 20; ++i)
            values.push_back(row.minValue + range * static_cast<float>(i) / 20.0f + range * 0.0123f);
        const CoarseDisplay* coarse = coarseEntry(row.id);
        for (float v : values)
        {
            v = clampTo(v, row.minValue, row.maxValue);
            const std::string shown = row.textFromValue(v, 0);
            const float parsed = row.valueFromText(shown);
            ASSERT_FALSE(std::isnan(parsed)) << "\"" << shown << "\" does not read back (value " << v << ")";
            const float back = clampTo(parsed, row.minValue, row.maxValue);
            if (unstableRows.count(listedAs(row.id)) > 0)
            {
                EXPECT_EQ(row.valueFromText(row.textFromValue(back, 0)), back) << "\"" << shown << "\" from " << v;
                EXPECT_NEAR(back, v, 0.01f * range) << "\"" << shown << "\"";
                unstableSeen.insert(listedAs(row.id));
                continue;
            }
            EXPECT_EQ(row.textFromValue(back, 0), shown) << "value " << v << " read back as " << back;

            const float up = sameTextReach(row, v, 1.0f, shown);
            const float down = sameTextReach(row, v, -1.0f, shown);
            EXPECT_GE(back, v - down - range * 1e-6f) << "\"" << shown << "\" from " << v;
            EXPECT_LE(back, v + up + range * 1e-6f) << "\"" << shown << "\" from " << v;
            const float share = (up + down) / range;
            if (share > 0.01f)
            {
                coarseSeen.insert(row.id);
                ASSERT_NE(coarse, nullptr) << "\"" << shown << "\" covers " << share << " of the range around " << v;
                EXPECT_LE(share, coarse->widestShare) << coarse->reason;
            }
        }
    }
    EXPECT_EQ(linearRows, 107);
    // The list names no row whose display is fine everywhere.
    for (const auto& [id, entry] : coarseRows)
        EXPECT_TRUE(coarseSeen.count(id) > 0) << id << " is listed as coarse but is not: " << entry.reason;
    EXPECT_EQ(unstableSeen.size(), unstableRows.size());
}

TEST_F(RoundTripFixture, SteppedRowsReadEveryPositionBack)
{
    int steppedRows = 0;
    for (const auto& definition : graph.parameterDefinitions)
    {
        if (definition->type != zelk::Stepped)
            continue;
        ++steppedRows;
        const auto& row = static_cast<const ModularSteppedParameter&>(*definition);
        SCOPED_TRACE(row.id);
        for (int position = static_cast<int>(row.minValue); position <= static_cast<int>(row.maxValue); ++position)
        {
            const std::string shown = row.textFromValue(position, 0);
            EXPECT_FALSE(shown.empty()) << position;
            EXPECT_EQ(row.valueFromText(shown), position) << "\"" << shown << "\"";
        }
    }
    EXPECT_EQ(steppedRows, 16);
}

TEST_F(RoundTripFixture, ToggleRowsReadBothStatesBack)
{
    int toggleRows = 0;
    for (const auto& definition : graph.parameterDefinitions)
    {
        if (definition->type != zelk::Toggle)
            continue;
        ++toggleRows;
        const auto& row = static_cast<const ModularToggleParameter&>(*definition);
        SCOPED_TRACE(row.id);
        for (int state : { 0, 1 })
        {
            const std::string shown = row.textFromValue(state, 0);
            const int parsed = row.valueFromText(shown);
            ASSERT_NE(parsed, ModularToggleParameter::keepCurrentValue) << "\"" << shown << "\"";
            EXPECT_EQ(parsed != 0, state != 0) << "\"" << shown << "\"";
        }
    }
    EXPECT_EQ(toggleRows, 31);
}
