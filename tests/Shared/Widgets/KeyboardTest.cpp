// The on-screen keyboard by the records the engine's queue delivers: touches fed as plain
// records (fingers and pens), the key layout and hit test, hold, and the scroller.

#include "GuiTestSupport.h"
#include "ZKKeyboard.h"
#include "support/MidiFixture.h"

#include <cmath>

namespace
{
// Feeds a keyboard widget with hand-made touch records and reads back what it posted. The helpers
// down, move and up hand one record at a time to the tracker; records() then empties the engine's
// queue, so a test sees what was posted since the last read. Internal engine records have negative
// types and outgoing MIDI records positive ones, which is how midi() tells them apart.
struct Rig
{
    Rig()
    {
        // With the send flags off a touch yields internal records alone; a test that wants MIDI
        // switches on the flags it needs.
        auto& g = engine.graph;
        g.sendNotes = 0;
        g.sendVelocity = 0;
        g.sendPolyPressure = 0;
        g.sendChannelPressure = 0;
        // 8100 pixels hold the whole row from note 36 to 108: 73 keys at a pitch of 110 take 8030.
        keyboard.setBounds(0, 0, 8100, 400);
        keyboard.scrollOffset = 36.0f; // note 36 (three chromatic octaves in) at the left margin
        keyboard.updateKeyFramesInternal();
        // Drops whatever the setup posted, so the first records() call in a test starts from an
        // empty queue.
        engine.take();
    }
    // Gives a point on the key's vertical centre line. yShare runs from 0 at the key's top edge to
    // 1 at its bottom edge and scales with the key's own height, so it suits keys of different
    // heights.
    juce::Point<float> at(int note, float yShare = 0.5f)
    {
        const auto b = keyboard.keys[note]->getBounds().toFloat();
        return { b.getCentreX(), b.getY() + b.getHeight() * yShare };
    }
    static ZKTouchRecord touch(int index, juce::Point<float> p, ZKTouchRecord::Kind kind = ZKTouchRecord::touch, float force = 0.0f)
    {
        ZKTouchRecord t;
        t.sourceIndex = index;
        t.kind = kind;
        t.position = p;
        t.force = force;
        return t;
    }
    void down(int index, juce::Point<float> p, ZKTouchRecord::Kind kind = ZKTouchRecord::touch, float force = 0.0f)
    {
        // The record lives on the stack, so the pointer handed to the tracker, with a count of 1,
        // is good for the length of this call.
        const auto t = touch(index, p, kind, force);
        keyboard.tracker->touchesBegan(&t, 1);
    }
    void move(int index, juce::Point<float> p)
    {
        const auto t = touch(index, p);
        keyboard.tracker->touchesMoved(&t, 1);
    }
    void up(int index, juce::Point<float> p)
    {
        const auto t = touch(index, p);
        keyboard.tracker->touchesStopped(&t, 1);
    }
    std::vector<zelk::SynthMessage> records() { return engine.take(); }
    static std::vector<int> types(const std::vector<zelk::SynthMessage>& r)
    {
        std::vector<int> out;
        for (const auto& m : r)
            out.push_back(m.type);
        return out;
    }
    // Keeps the order of the records, so tests can check which MIDI message went out first.
    static std::vector<zelk::SynthMessage> midi(const std::vector<zelk::SynthMessage>& r)
    {
        std::vector<zelk::SynthMessage> out;
        for (const auto& m : r)
            if (m.type > 0)
                out.push_back(m);
        return out;
    }
    // data packs a zero-based channel from bit 14 up, then two 7-bit values. Note 60 at velocity
    // 100 on channel 1 is 60 * 128 + 100 = 7780. The channel is not masked, so a value beyond 16
    // would show up as such.
    static int channel(const zelk::SynthMessage& m) { return (m.data >> 14) + 1; }
    static int data1(const zelk::SynthMessage& m) { return (m.data >> 7) & 127; }
    static int data2(const zelk::SynthMessage& m) { return m.data & 127; }

    // The order of these members matters: the keyboard is built from engine.front, so the engine
    // must come before it and, as members are destroyed in reverse, outlive it.
    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    ZKKeyboardWidget keyboard { engine.front.get() };
};
} // namespace

TEST(KeyboardTracker, APressPlaysTheEngineInOrder)
{
    Rig r;
    r.down(0, r.at(48));
    const auto rec = r.records();
    EXPECT_EQ(Rig::types(rec), (std::vector<int> { -131, -133, -130, -144 }));
    // The starting record -144 carries the slot in data and the note in a; the first finger gets
    // slot 0.
    EXPECT_EQ(rec.back().data, 0);
    EXPECT_FLOAT_EQ(rec.back().a, 48.0f);
    r.up(0, r.at(48));
    EXPECT_EQ(Rig::types(r.records()), std::vector<int> { -128 });

    // With keyboardPlaysEngine off, the first two records still go out, but -130 and the note
    // start -144 are held back.
    r.engine.front->keyboardPlaysEngine = 0;
    r.down(1, r.at(50));
    EXPECT_EQ(Rig::types(r.records()), (std::vector<int> { -131, -133 }));
}

TEST(KeyboardTracker, VelocityFromPosition)
{
    Rig r;
    r.engine.graph.sendNotes = 1;
    const struct
    {
        bool fromPosition;
        float yShare;
        // The top of a key is loud and the bottom soft, reaching 127 and 1 before the very edge.
        // Without sendVelocity the height is ignored and the velocity is a fixed 100.
        int velocity;
    } cases[] = { { true, 0.95f, 1 }, { true, 0.05f, 127 }, { false, 0.95f, 100 }, { false, 0.05f, 100 } };
    for (const auto& c : cases)
    {
        r.engine.graph.sendVelocity = c.fromPosition ? 1 : 0;
        r.down(0, r.at(60, c.yShare));
        const auto m = Rig::midi(r.records());
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].type, 144);
        EXPECT_EQ(Rig::data1(m[0]), 60);
        EXPECT_EQ(Rig::data2(m[0]), c.velocity) << c.yShare;
        r.up(0, r.at(60, c.yShare));
        // Discards the release, so the next case finds exactly one MIDI record, its own note-on.
        r.records();
    }
}

// A key change sends three messages in a fixed order: controller 84 naming the key being left,
// note-on for the new key, then note-off for the old one. Going from 60 to 61 gives 84 with value
// 60, on 61, off 60. The new note starts before the old one ends, so the two overlap.
TEST(KeyboardTracker, ASlideAcrossThreeKeysEchoesEachChange)
{
    Rig r;
    r.engine.graph.sendNotes = 1;
    r.down(0, r.at(60));
    r.records();
    for (int key = 61; key <= 63; ++key)
    {
        r.move(0, r.at(key));
        const auto m = Rig::midi(r.records());
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0].type, 176);
        EXPECT_EQ(Rig::data1(m[0]), 84);
        EXPECT_EQ(Rig::data2(m[0]), key - 1);
        EXPECT_EQ(m[1].type, 144);
        EXPECT_EQ(Rig::data1(m[1]), key);
        EXPECT_EQ(m[2].type, 128);
        EXPECT_EQ(Rig::data1(m[2]), key - 1);
    }
}

// The tracker has eighteen slots. A finger that finds them all held by other fingers is dropped,
// while one that finds latched notes takes over a slot from them.
TEST(KeyboardTracker, TheNineteenthFinger)
{
    Rig r;
    // Eighteen fingers down: a nineteenth is ignored.
    for (int i = 0; i < 18; ++i)
        r.down(i, r.at(40 + i));
    r.records();
    r.down(18, r.at(70));
    EXPECT_TRUE(r.records().empty());
    // Lifting with hold still off frees the slots, so the second half starts with none in use.
    for (int i = 0; i < 18; ++i)
        r.up(i, r.at(40 + i));
    r.records();

    // All eighteen latched: the least recently used latched slot is taken.
    r.keyboard.setHold(true);
    // A press and lift under hold leaves the note sounding with no finger on it. Key 40 goes
    // first, which makes its slot the least recently used.
    for (int i = 0; i < 18; ++i)
    {
        r.down(i, r.at(40 + i));
        r.up(i, r.at(40 + i));
    }
    r.records();
    r.down(18, r.at(70));
    const auto rec = r.records();
    ASSERT_FALSE(rec.empty());
    // The stolen note must be released before the new one starts, because both use the same slot:
    // first -128 for note 40, and -144 for note 70 last.
    EXPECT_EQ(rec[0].type, -128);
    EXPECT_FLOAT_EQ(rec[0].a, 40.0f);
    const int slot = rec[0].data;
    EXPECT_EQ(rec.back().type, -144);
    EXPECT_EQ(rec.back().data, slot);
    EXPECT_FLOAT_EQ(rec.back().a, 70.0f);
}

TEST(KeyboardTracker, APenReachesFullPressureFromAThirdOfItsForce)
{
    Rig r;
    const struct
    {
        float force;
        float pressure;
    } cases[] = { { 0.33f, 1.0f }, { 1.0f, 1.0f }, { 0.165f, 0.5f } };
    for (const auto& c : cases)
    {
        r.engine.front->verticalDrivesTimbre = 1; // no vertical pressure: the pen alone
        r.down(0, r.at(60), ZKTouchRecord::pen, c.force);
        const auto rec = r.records();
        ASSERT_EQ(rec[0].type, -131);
        EXPECT_NEAR(rec[0].b, c.pressure, 1e-6) << c.force;
        r.up(0, r.at(60));
        r.records();
    }
}

// Under hold a lift posts no -128, so three taps give three groups of the four starting records
// and nothing else. Switching hold off then posts one release for each latched note, with a and b
// both at -1.
TEST(KeyboardTracker, HoldOffReleasesLatchedNotes)
{
    Rig r;
    r.keyboard.setHold(true);
    for (int i = 0; i < 3; ++i)
    {
        r.down(i, r.at(60 + 2 * i));
        r.up(i, r.at(60 + 2 * i));
    }
    EXPECT_EQ(Rig::types(r.records()), (std::vector<int> { -131, -133, -130, -144, -131, -133, -130, -144, -131, -133, -130, -144 }));
    r.keyboard.setHold(false);
    const auto rec = r.records();
    ASSERT_EQ(rec.size(), 3u);
    for (const auto& m : rec)
    {
        EXPECT_EQ(m.type, -128);
        EXPECT_EQ(m.a, -1.0f);
        EXPECT_EQ(m.b, -1.0f);
    }
    // The releases must also reach the shared key state, or keys 60, 62 and 64 would go on
    // counting as down.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.keyboard.keyStates->layers[0].down[static_cast<size_t>(60 + 2 * i)], 0);
}

TEST(KeyboardTracker, MidiFieldsStayInRangeFarOutside)
{
    Rig r;
    auto& g = r.engine.graph;
    g.sendNotes = 1;
    g.sendVelocity = 1;
    g.sendPolyPressure = 1;
    g.sendChannelPressure = 1;
    const struct
    {
        int zone, members;
        int expectedChannel;
    } modes[] = { { 0, 15, 1 }, { -1, 0, 1 } };
    for (const auto& mode : modes)
    {
        r.engine.midi().outputZone = mode.zone;
        r.engine.midi().outputMemberCount = mode.members;
        // 17 is deliberately outside the 1 to 16 range of MIDI channels, and must not leak into
        // the packed data.
        r.engine.midi().outputChannel = 17;
        r.down(0, r.at(60));
        // One finger goes far past the left end, then far past the right, so the bend is driven to
        // both of its stops within a single note.
        for (float x : { -5000.0f, 15000.0f, 5000.0f })
            r.move(0, { x, -5000.0f });
        r.up(0, { 15000.0f, 9000.0f });
        const auto m = Rig::midi(r.records());
        ASSERT_FALSE(m.empty());
        bool sawLowBend = false, sawHighBend = false;
        for (const auto& rec : m)
        {
            EXPECT_GE(rec.data, 0);
            // The largest legal value is channel 16 with both data values at 127: 15 * 16384 +
            // 16256 + 127 = 262143, one below this limit.
            EXPECT_LT(rec.data, 16 << 14);
            EXPECT_GE(Rig::channel(rec), 1);
            EXPECT_LE(Rig::channel(rec), 16);
            if (rec.type == 224)
            {
                // A pitch bend message carries its low 7 bits first and its high 7 bits second, so
                // 127 and 127 make 16383 and 0 and 0 make 0.
                const int bend = Rig::data1(rec) | Rig::data2(rec) << 7;
                sawLowBend = sawLowBend || bend == 0;
                sawHighBend = sawHighBend || bend == 16383;
            }
        }
        if (mode.members > 0)
        {
            EXPECT_TRUE(sawLowBend);
            EXPECT_TRUE(sawHighBend);
        }
        else
            for (const auto& rec : m)
                EXPECT_EQ(Rig::channel(rec), mode.expectedChannel); // no member channel: channel 1
    }
}

TEST(KeyboardTracker, AFullQueueDropsRecordsHarmlessly)
{
    Rig r;
    // Posts filler until the ring refuses a record, so whatever the touches below post finds no
    // room.
    while (r.engine.graph.postSynthMessage(zelk::SynthMessage { 0, -131, 0, 0, 0 }))
    {
    }
    r.engine.graph.sendNotes = 1;
    r.down(0, r.at(60));
    r.move(0, r.at(61));
    r.up(0, r.at(61));
    r.keyboard.tracker->allNotesOff();
    const auto rec = r.records();
    EXPECT_FALSE(rec.empty());
    for (const auto& m : rec)
        EXPECT_EQ(m.type, -131); // only the filling records came through
    // Finger 0 can start a note again although the records of its earlier press and release were
    // lost: the tracker's own slots are kept up to date even when posting fails.
    r.down(0, r.at(60));
    const auto after = Rig::types(r.records());
    EXPECT_NE(std::find(after.begin(), after.end(), -144), after.end());
}

TEST(KeyboardTracker, AllNotesOffClearsEverything)
{
    Rig r;
    r.down(0, r.at(60));
    r.down(1, r.at(62));
    r.records();
    r.keyboard.tracker->allNotesOff();
    const auto rec = r.records();
    // A single -137 with data -1 stands for all voices, in place of one release per finger.
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].type, -137);
    EXPECT_EQ(rec[0].data, -1);
    int key = 0;
    EXPECT_EQ(r.keyboard.tracker->findTouchIndex(1001, key), -1);
    EXPECT_EQ(r.keyboard.keys[60]->getValue(), 0.0);
}

TEST(KeyboardLayout, ChromaticAndPentatonicRows)
{
    Rig r;
    int visible = 0;
    for (auto* key : r.keyboard.keys)
        if (key->isVisible())
        {
            ++visible;
            EXPECT_EQ(key->getY(), 50);
            EXPECT_EQ(key->getHeight(), ZKKeyboardWidget::keyHeight(key->note));
        }
    // Notes 36 to 108 inclusive, which is 73 keys.
    EXPECT_EQ(visible, 108 - 36 + 1);
    EXPECT_EQ(r.keyboard.lowestVisible, 36);
    EXPECT_EQ(r.keyboard.highestVisible, 108);
    EXPECT_EQ(r.keyboard.keys[37]->getX() - r.keyboard.keys[36]->getX(), 110);

    // Bit n of the mask shows the notes whose remainder modulo 12 is n. Bits 0, 2, 4, 7 and 9
    // leave 48, 50, 52, 55 and 57 in the octave from 48.
    r.keyboard.setScaleMask(1 << 0 | 1 << 2 | 1 << 4 | 1 << 7 | 1 << 9);
    std::vector<int> shown;
    for (int n = 48; n < 60; ++n)
        if (r.keyboard.keys[n]->isVisible())
            shown.push_back(n);
    EXPECT_EQ(shown, (std::vector<int> { 48, 50, 52, 55, 57 }));
    // Hidden notes take up no room: 48 and 50 are now neighbours and sit one pitch apart, as 36
    // and 37 did in the chromatic row.
    EXPECT_EQ(r.keyboard.keys[50]->getX() - r.keyboard.keys[48]->getX(), 110);
    EXPECT_EQ(r.keyboard.keys[60]->getX() - r.keyboard.keys[57]->getX(), 110); // octaves join without a gap
}

TEST(KeyboardLayout, TheNearerCentreWinsHalfwayTheLower)
{
    Rig r;
    const float c36 = r.at(36).x, c37 = r.at(37).x;
    float v = 0, glide = 0;
    // The centres are 110 pixels apart, so the midpoint is 55 from both and the tie goes to note
    // 36; one pixel further right note 37 is nearer.
    EXPECT_EQ(r.keyboard.noteIndexWithPoint({ (c36 + c37) / 2.0f, 100.0f }, v, glide), 36);
    EXPECT_EQ(r.keyboard.noteIndexWithPoint({ (c36 + c37) / 2.0f + 1.0f, 100.0f }, v, glide), 37);
    // A point on a key's centre line has no glide, and 295 pixels below the key's top the value v
    // has run out to 0.
    EXPECT_EQ(r.keyboard.noteIndexWithPoint({ c36, 50.0f + 295.0f }, v, glide), 36);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(glide, 0.0f);
}

TEST(KeyboardScroller, WindowWidthsGiveKeyPitches)
{
    const struct
    {
        float width, pitch;
    } cases[] = { { 180, 400 }, { 240, 245 }, { 300, 90 }, { 100, 400 }, { 500, 90 } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ZKKeyboardScrollerWidget::keyPitchForWidth(c.width), c.pitch) << c.width;
}

TEST(KeyboardScroller, ScrollingReachesBothEndsAndClicksMoveAnOctave)
{
    Rig r;
    r.keyboard.setBounds(0, 0, 2020, 400);
    auto& s = *r.keyboard.scroller;
    // The scroller strip is 50 pixels narrower than the widget.
    ASSERT_EQ(s.getWidth(), 1970);
    testsupport::Mouse mouse(s);
    const float middle = s.bar.getCentreX();
    mouse.press({ middle, 20.0f }).dragBy(5000.0f, 0).release();
    EXPECT_FLOAT_EQ(s.position, 1.0f);
    EXPECT_FLOAT_EQ(r.keyboard.scrollOffset, s.highOffset());
    // The bar has moved to the far end, so its centre is read again for this press.
    mouse.press({ s.bar.getCentreX(), 20.0f }).dragBy(-5000.0f, 0).release();
    EXPECT_FLOAT_EQ(s.position, 0.0f);
    EXPECT_FLOAT_EQ(r.keyboard.scrollOffset, s.lowOffset());
    const float before = r.keyboard.scrollOffset;
    mouse.click({ s.rightHandle.getRight() + 100.0f, 20.0f });
    // A click on the track beyond the window moves by keysPerOctave, since scrollOffset counts
    // keys and not pixels.
    EXPECT_NEAR(r.keyboard.scrollOffset, before + static_cast<float>(r.keyboard.keysPerOctave), 1e-3);

    // A handle dragged past its limits stops the window at 180 or 300.
    mouse.press({ s.rightHandle.getCentreX(), 20.0f }).dragBy(-500.0f, 0).release();
    EXPECT_FLOAT_EQ(s.windowWidth, 180.0f);
    // The narrowest window shows the fewest keys and so gives the widest pitch; the widest window
    // gives the narrowest.
    EXPECT_FLOAT_EQ(r.keyboard.keyPitch, 400.0f);
    mouse.press({ s.rightHandle.getCentreX(), 20.0f }).dragBy(500.0f, 0).release();
    EXPECT_FLOAT_EQ(s.windowWidth, 300.0f);
    EXPECT_FLOAT_EQ(r.keyboard.keyPitch, 90.0f);
    EXPECT_TRUE(r.keyboard.layoutNeeded);
}

TEST(KeyboardScroller, NarrowStripsGiveNoNaN)
{
    // The strip gets exactly these widths. Two of them are below 180, the smallest window, so the
    // window cannot fit on its track.
    for (int width : { 0, 50, 300 })
    {
        Rig r;
        r.keyboard.setBounds(0, 0, width + 50, 400);
        auto& s = *r.keyboard.scroller;
        testsupport::Mouse mouse(s);
        mouse.press({ static_cast<float>(width) / 2.0f, 20.0f }).dragBy(40.0f, 0).release();
        // This click lands 40 pixels beyond the strip's right end.
        mouse.click({ static_cast<float>(width) + 40.0f, 20.0f });
        EXPECT_TRUE(std::isfinite(s.position)) << width;
        EXPECT_TRUE(std::isfinite(r.keyboard.scrollOffset)) << width;
        EXPECT_TRUE(std::isfinite(r.keyboard.keyPitch)) << width;
        EXPECT_FLOAT_EQ(s.position, 0.0f) << width; // a track no wider than its window does not scroll
    }
}

TEST(KeyboardTracker, MidiRecordsCarryTheHostClockInternalOnesZero)
{
    Rig r;
    // Without sendNotes the press would yield internal records alone and the check on MIDI times
    // would not run.
    r.engine.graph.sendNotes = 1;
    r.down(0, r.at(60));
    const auto rec = r.records();
    ASSERT_FALSE(rec.empty());
    for (const auto& m : rec)
    {
        if (m.type > 0)
            EXPECT_GT(m.time, 0u);
        else
            EXPECT_EQ(m.time, 0u);
    }
}

TEST(KeyboardWidget, MouseEventsReachTheTrackerAsTouches)
{
    Rig r;
    testsupport::Mouse mouse(r.keyboard);
    mouse.press(r.at(60)).dragTo(r.at(62)).release();
    const auto types = Rig::types(r.records());
    ASSERT_GE(types.size(), 4u);
    // A mouse press gives the same four starting records as a finger, so the note start is the
    // fourth.
    EXPECT_EQ(types[3], -144);
    EXPECT_EQ(types.back(), -128);
    EXPECT_EQ(r.keyboard.keys[62]->getValue(), 0.0); // released
    // Outside the widget's bounds a press starts nothing.
    mouse.press({ -10.0f, 100.0f }).release();
    EXPECT_TRUE(r.records().empty());
}
