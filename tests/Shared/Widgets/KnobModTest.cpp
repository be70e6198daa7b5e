// The modulation knob on the real patch's modulation matrix, routes set through the engine's
// command ring: stored ranges, pixels on the rings, repaints and allocations.

#include "BrevinaImages.h"
#include "GuiTestSupport.h"
#include "ZKJuceKnobMod.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRig.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using zelk::ModEndpoint;

// Joins a real instrument graph to a modulation matrix of its own and finds rows and columns by
// their properties, so the tests depend on no fixed table positions. Routes go through the command
// ring, and knobs made here read the same matrix. It must outlive those knobs, as they hold a
// plain pointer to the matrix.
struct ModRig
{
    testsupport::InstrumentRig rig;
    zelk::ZKModProcessor matrix { &rig.graph, "Mod Processor" };

    const ModEndpoint* sources() { return rig.graph.getModSources(); }
    ModEndpoint* destinations() { return rig.graph.modTables.destinations.data(); }

    // Returns the first connected source of the category, or -1 if there is none; rows with a
    // negative portIndex are passed over.
    int sourceRow(int category)
    {
        for (int r = 0; r < rig.graph.getModSourcesCount(); ++r)
            if (sources()[r].category == category && sources()[r].portIndex >= 0)
                return r;
        return -1;
    }
    // Returns the first usable column whose scale is 5, or is not 5, as asked; category 0 accepts
    // any category. The result is -1 when nothing fits.
    int destinationColumn(bool wantCutoffScale, int category = 0)
    {
        for (int c = 0; c < rig.graph.getModDestinationsCount(); ++c)
        {
            const auto& d = destinations()[c];
            if (d.isEmpty() || d.portIndex < 0 || (category != 0 && d.category != category))
                continue;
            if ((d.scale == 5.0f) == wantCutoffScale)
                return c;
        }
        return -1;
    }
    // A knob is tied to its destination by the port index, not by the column, so the two must not
    // be mixed up.
    int key(int column) { return destinations()[column].portIndex; }

    // An amount of 10000 is full depth. The ASSERT macros leave only this helper when they fail,
    // so the calling test still runs on.
    void route(int row, int column, int amount = 10000, bool bipolar = false)
    {
        const zelk::ModRecord r { static_cast<int16_t>(row), static_cast<int16_t>(column), static_cast<int16_t>(amount), 0, 0, -1, -1,
                                  static_cast<uint16_t>(bipolar ? zelk::ModRecord::bipolarFlag : 0) };
        ASSERT_TRUE(matrix.postCommand(zelk::ModCommandType::enableWithSettings, r));
        // Posting only queues the command; the cell changes when process() takes it from the ring.
        // The check below would fail without this step.
        matrix.process();
        ASSERT_TRUE(matrix.getCell(matrix.cellIndex(row, column))->isEnabled());
    }
    void unroute(int row, int column)
    {
        ASSERT_TRUE(matrix.postCommand(zelk::ModCommandType::disable,
                                       zelk::ModRecord { static_cast<int16_t>(row), static_cast<int16_t>(column), 10000, 0, 0, -1, -1, 0 }));
        matrix.process();
    }
    zelk::ModCell& cell(int row, int column) { return *matrix.getCell(matrix.cellIndex(row, column)); }

    std::unique_ptr<ZKJuceKnobMod> knob(int column, double value = 0.5)
    {
        auto k = std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobA(), juce::NormalisableRange<double>(0.0, 1.0), nullptr, &matrix);
        k->setBounds(0, 0, 200, 200);
        // A column of -1 gives a knob with no destination, which serves as the unmodulated
        // reference.
        k->modDestinationKey = column >= 0 ? key(column) : -1;
        k->knob.setValue(value);
        return k;
    }
};

// The pixel on ring `ring` at angle phi (clockwise from straight down).
juce::Colour ringPixel(const juce::Image& image, const ZKJuceKnobMod& k, int ring, float phi, float scale = 1.0f)
{
    // Rings lie 5 pixels apart, the first 4 pixels outside half the knob's width. With sine taken
    // off x and cosine added to y, phi 0 points down, half pi left, pi up and 1.5 pi right. The
    // centre is that of the 200 by 200 knob, and scale carries the point over to a smaller image.
    const float r = static_cast<float>(k.knob.getWidth() / 2) + 5.0f * static_cast<float>(ring) + 4.0f;
    const float x = (100.5f - r * std::sin(phi)) * scale, y = (100.5f + r * std::cos(phi)) * scale;
    return image.getPixelAt(juce::roundToInt(x), juce::roundToInt(y));
}

constexpr float pi = juce::MathConstants<float>::pi;

bool showsColour(juce::Colour px, juce::Colour c) { return testsupport::coloursNear(px, c, 40); }
} // namespace

// Builds a new matrix and graph for each test, so routes set in one test do not show in another.
// The look is declared first and is in place before the rig is built.
class KnobMod : public ::testing::Test
{
protected:
    testsupport::ScopedDefaultLook look;
    ModRig m;
    const juce::Colour lfo = ZKLookAndFeel::MOD_GROUP_LFO_COLOUR;
};

TEST_F(KnobMod, UnipolarRouteFromAnLfoFillsTheLfoRangeAndRingZero)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo), col = m.destinationColumn(false);
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    m.route(row, col);
    auto k = m.knob(col);
    k->updateMod();
    EXPECT_TRUE(k->hasRoutes);
    // Entry 2 of groups belongs to the LFOs. low and high are distances from the knob's value, as
    // shares of its full range.
    EXPECT_FLOAT_EQ(k->groups[2].low, 0.0f);
    EXPECT_FLOAT_EQ(k->groups[2].high, 1.0f);
    for (int g : { 0, 1, 3 })
        EXPECT_TRUE(k->groups[g].isEmpty());
    // The sweep runs from 0.2 pi to 1.8 pi, so value 0.5 sits at 1.0 pi. A full-depth route would
    // reach 1.0 + 1.6 = 2.6 pi and is cut off at 1.8: 1.25 and 1.75 are coloured, 0.75 and 1.9 are
    // not.
    for (float scale : { 1.0f, 0.5f })
    {
        const auto image = testsupport::paint(*k, scale);
        // From the knob's angle (straight up at 0.5) clockwise to the end angle.
        EXPECT_TRUE(showsColour(ringPixel(image, *k, 0, 1.25f * pi, scale), lfo)) << scale;
        EXPECT_TRUE(showsColour(ringPixel(image, *k, 0, 1.75f * pi, scale), lfo)) << scale;
        EXPECT_FALSE(showsColour(ringPixel(image, *k, 0, 0.75f * pi, scale), lfo)) << scale;
        EXPECT_FALSE(showsColour(ringPixel(image, *k, 0, 1.9f * pi, scale), lfo)) << "clamped at the end angle";
        EXPECT_FALSE(showsColour(ringPixel(image, *k, 1, 1.25f * pi, scale), lfo)) << "only ring 0";
    }
}

TEST_F(KnobMod, BipolarRouteCoversHalfTheSpanEachWayClamped)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo), col = m.destinationColumn(false);
    m.route(row, col, 10000, true);
    auto k = m.knob(col);
    k->updateMod();
    EXPECT_FLOAT_EQ(k->groups[2].low, -0.5f);
    EXPECT_FLOAT_EQ(k->groups[2].high, 0.5f);
    const auto image = testsupport::paint(*k);
    // Half the span is 0.8 pi, so from 1.0 pi the arc reaches 0.2 pi on one side and 1.8 pi on the
    // other. The points at 0.1 and 1.9 pi lie in the gap at the bottom.
    for (float phi : { 0.3f * pi, 0.5f * pi, 1.5f * pi, 1.7f * pi })
        EXPECT_TRUE(showsColour(ringPixel(image, *k, 0, phi), lfo)) << phi / pi;
    EXPECT_FALSE(showsColour(ringPixel(image, *k, 0, 0.1f * pi), lfo));
    EXPECT_FALSE(showsColour(ringPixel(image, *k, 0, 1.9f * pi), lfo));
}

TEST_F(KnobMod, CutoffScaleGivesSixtyPercent)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo);
    const int plain = m.destinationColumn(false), cutoff = m.destinationColumn(true);
    ASSERT_GE(cutoff, 0);
    m.route(row, plain);
    m.route(row, cutoff);
    // At value 0 the arc begins at the start of the sweep, so the depth shows at its real length
    // and is not cut off by the end angle.
    auto a = m.knob(plain, 0.0), b = m.knob(cutoff, 0.0);
    a->updateMod();
    b->updateMod();
    EXPECT_FLOAT_EQ(a->groups[2].high, 1.0f);
    EXPECT_FLOAT_EQ(b->groups[2].high, 0.6f);
    // From the start angle: to the end at full depth, to 0.2 pi + 0.96 pi at 60 %.
    const auto ia = testsupport::paint(*a), ib = testsupport::paint(*b);
    EXPECT_TRUE(showsColour(ringPixel(ia, *a, 0, 1.5f * pi), lfo));
    EXPECT_FALSE(showsColour(ringPixel(ib, *b, 0, 1.5f * pi), lfo));
    EXPECT_TRUE(showsColour(ringPixel(ib, *b, 0, 1.0f * pi), lfo));
}

TEST_F(KnobMod, RingsArePackedFromTheInsideInGroupOrder)
{
    const int global = m.sourceRow(ModEndpoint::categoryGlobal), cv = m.sourceRow(ModEndpoint::categoryCv);
    const int col = m.destinationColumn(false);
    ASSERT_GE(global, 0);
    ASSERT_GE(cv, 0);
    m.route(cv, col);
    auto k = m.knob(col, 0.0);
    k->updateMod();
    auto image = testsupport::paint(*k);
    EXPECT_TRUE(showsColour(ringPixel(image, *k, 0, 1.0f * pi), ZKLookAndFeel::MOD_GROUP_CV_COLOUR)) << "only CV: ring 0";
    m.route(global, col);
    // Paint draws the ranges that updateMod stored, so a new route has to be picked up here before
    // the image is taken.
    k->updateMod();
    image = testsupport::paint(*k);
    // The global group comes before CV, so it takes ring 0 and the CV arc moves out to ring 1.
    EXPECT_TRUE(showsColour(ringPixel(image, *k, 0, 1.0f * pi), ZKLookAndFeel::MOD_GROUP_GLOBAL_COLOUR));
    EXPECT_TRUE(showsColour(ringPixel(image, *k, 1, 1.0f * pi), ZKLookAndFeel::MOD_GROUP_CV_COLOUR)) << "radius kw / 2 + 9";
}

TEST_F(KnobMod, ScaleKinds)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo), col = m.destinationColumn(false);
    m.route(row, col);
    struct Case
    {
        int kind;
        float high;
    };
    // Ranges above 1 are kept as they are here, because the cut at the end angle is made in the
    // drawing. Kind 42 is not a known one and must act like kind 0. Kind 1 follows a curve and is
    // tested on its own below.
    for (const auto& c : { Case { 0, 1.0f }, Case { 2, 0.5f }, Case { 3, 1.2987013f }, Case { 6, 0.85714287f }, Case { 9, 1.1111112f },
                           Case { 8, 1.3513514f }, Case { 42, 1.0f } })
    {
        auto k = m.knob(col, 0.3);
        k->modScaleKind = c.kind;
        k->updateMod();
        EXPECT_FLOAT_EQ(k->groups[2].high, c.high) << c.kind;
    }
    // The rate curve: no depth stays (up to rounding) at no depth.
    m.unroute(row, col);
    // A route with amount 0 is still enabled, so hasRoutes holds although there is no arc to show.
    // That tells an existing route from a visible one.
    m.route(row, col, 0);
    for (double p : { 0.1, 0.5, 0.9 })
    {
        auto k = m.knob(col, p);
        k->modScaleKind = 1;
        k->updateMod();
        EXPECT_TRUE(k->hasRoutes);
        EXPECT_NEAR(k->liveOffset, 0.0f, 1e-3) << p;
        EXPECT_TRUE(k->groups[2].isEmpty());
    }
}

TEST_F(KnobMod, LiveOffsetFromTheCellsDisplayValue)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo), col = m.destinationColumn(false), cutoff = m.destinationColumn(true);
    m.route(row, col);
    m.route(row, cutoff);
    m.cell(row, col).displayValue[0].store(0.25f);
    // The display value is in the destination's own units and is divided by its scale: 1.25 / 5 =
    // 0.25, and the cutoff factor 0.6 then makes it 0.15. The plain destination gives 0.25
    // directly.
    m.cell(row, cutoff).displayValue[0].store(0.25f * 5.0f);
    auto k = m.knob(col);
    k->updateMod();
    EXPECT_FLOAT_EQ(k->liveOffset, 0.25f);
    auto c = m.knob(cutoff);
    c->updateMod();
    EXPECT_FLOAT_EQ(c->liveOffset, 0.6f * 0.25f);
}

TEST_F(KnobMod, NonFiniteValuesAndUnknownKeysDrawNothing)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo), col = m.destinationColumn(false);
    auto bare = m.knob(-1);
    // The picture of a knob without a destination is what the unknown key must reproduce at the
    // end of the test.
    const auto nothing = testsupport::paint(*bare);

    // A NaN display value counts as 0.
    m.route(row, col);
    m.cell(row, col).displayValue[0].store(std::nanf(""));
    auto k = m.knob(col);
    k->updateMod();
    EXPECT_EQ(k->liveOffset, 0.0f);

    // A destination scale of 0 or not finite counts as 1.
    for (float bad : { 0.0f, std::nanf(""), INFINITY })
    {
        // The scale is overwritten in the graph's own table, so the same knob sees a new bad value
        // on each pass. Dividing by it would make the offset infinite or NaN.
        m.destinations()[col].scale = bad;
        m.cell(row, col).displayValue[0].store(0.5f);
        k->updateMod();
        EXPECT_FLOAT_EQ(k->liveOffset, 0.5f) << bad;
        EXPECT_FLOAT_EQ(k->groups[2].high, 1.0f) << bad;
    }

    // A key the map does not hold is not modulatable, whatever column 0 carries.
    m.route(row, 0);
    auto unknown = m.knob(-1);
    // A lookup that answers 0 for a missing key would pick up the route just made to column 0, and
    // this knob would show it.
    unknown->modDestinationKey = 987654;
    unknown->updateMod();
    EXPECT_FALSE(unknown->hasRoutes);
    EXPECT_TRUE(unknown->groups[2].isEmpty());
    EXPECT_EQ(testsupport::countDifferent(testsupport::paint(*unknown), nothing), 0);
}

TEST_F(KnobMod, RepaintsOnlyWhileRoutesShowAndOnceAfterTheLastGoes)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo), col = m.destinationColumn(false);
    auto k = m.knob(col);
    auto idle = m.knob(-1);
    k->updateMod();
    // A knob with a valid destination but no route has nothing that moves, so updateMod asks for
    // no repaint.
    EXPECT_EQ(k->updateRepaints, 0);
    m.route(row, col);
    idle->updateMod();
    EXPECT_EQ(idle->updateRepaints, 0) << "a knob without a key never repaints from updateMod";
    k->updateMod();
    k->updateMod();
    // While a route exists each update repaints, since the live value may have changed.
    EXPECT_EQ(k->updateRepaints, 2);
    m.unroute(row, col);
    k->updateMod();
    // When the last route goes, the old arcs are still on screen. One further repaint removes
    // them, and later updates cost nothing again.
    EXPECT_EQ(k->updateRepaints, 3) << "one more to clear the arcs";
    EXPECT_FALSE(k->hasRoutes);
    k->updateMod();
    k->updateMod();
    EXPECT_EQ(k->updateRepaints, 3);
}

TEST_F(KnobMod, HighlightWhileSelectingOrArmed)
{
    const int col = m.destinationColumn(false), out = m.destinationColumn(false, ModEndpoint::categoryOutput);
    ASSERT_GE(out, 0);
    auto a = m.knob(col), b = m.knob(m.destinationColumn(true)), o = m.knob(out);
    // The knob does not work this out from its key; the flag has to be set for it to count as an
    // output.
    o->outputDestination = true;
    const auto plain = testsupport::paint(*a);
    EXPECT_FALSE(a->highlightCondition());

    m.matrix.selectMode.store(true);
    // In select mode only the knob whose key matches the selected one lights up, so b stays plain.
    m.matrix.selectedDestinationKey = m.key(col);
    EXPECT_TRUE(a->highlightCondition());
    EXPECT_FALSE(b->highlightCondition());
    EXPECT_GT(testsupport::countDifferent(plain, testsupport::paint(*a)), 100);
    // Select mode goes off before a source is armed, so the checks below cannot pass because of
    // it.
    m.matrix.selectMode.store(false);

    m.matrix.sourceArmed.store(true);
    m.matrix.armedSourceIsGlobal.store(true);
    // An armed source lights every knob it may reach. A global one reaches a but not the output
    // knob o; any other reaches o as well.
    EXPECT_TRUE(a->highlightCondition());
    EXPECT_FALSE(o->highlightCondition()) << "global sources cannot reach the output";
    m.matrix.armedSourceIsGlobal.store(false);
    EXPECT_TRUE(o->highlightCondition());
    m.matrix.sourceArmed.store(false);
}

TEST_F(KnobMod, UpdatingSeventyFiveKnobsAllocatesNothing)
{
    const int row = m.sourceRow(ModEndpoint::categoryLfo);
    juce::Component page;
    page.setBounds(0, 0, 2048, 1209);
    // Declared after the page, so the knobs are destroyed first. addAndMakeVisible does not take
    // ownership of them.
    std::vector<std::unique_ptr<ZKJuceKnobMod>> knobs;
    for (int i = 0; i < 75; ++i)
    {
        const int col = i % m.rig.graph.getModDestinationsCount();
        knobs.push_back(m.knob(col));
        // The kinds run through 0 to 9, so the scale curves are covered by the allocation check
        // too.
        knobs.back()->modScaleKind = i % 10;
        page.addAndMakeVisible(*knobs.back());
        // Every third knob gets a half-depth route if its column is in use, bipolar for even i.
        // The rest cover the path for knobs without a route of their own.
        if (i % 3 == 0 && !m.destinations()[col].isEmpty())
            m.route(row, col, 5000, i % 2 == 0);
    }
    // A first pass outside the count lets anything that is set up on first use happen before
    // measuring.
    for (auto& k : knobs)
        k->updateMod();
    // Counting starts when this object is built, so the knobs, routes and first pass above are
    // left out and only repeated updateMod calls are measured.
    testsupport::AllocationScope scope;
    for (int pass = 0; pass < 3; ++pass)
        for (auto& k : knobs)
            k->updateMod();
    EXPECT_EQ(scope.count(), 0u);
}
