// The quick-help panel and its topic texts: layout per group, the pending and current topic
// rules through the editor, the text table against its own copy of captions and groups, the
// quoted texts, the form of every text and that every text fits its label.

#include "SidePanelFixture.h"

#include "QuickHelpTopics.h"

namespace sidepaneltest
{
namespace
{
using namespace brevina;

// Our own copy of the topic table: caption and group of topics 1..84.
struct TopicRow
{
    // The text before the first blank line of the topic's help.
    const char* caption;
    // Index into groupNames and helpHeights; 0 means no group.
    int group;
};
// The index is the topic number, and the empty row 0 makes that work without an offset. Captions
// repeat, with CUTOFF at 21, 24 and 27, so a topic is identified by its number and a row must
// never be moved.
const TopicRow topicRows[] = {
    { "", 0 },
    { "NOISE COLOR", 1 },     { "LEGATO MODE", 2 },     { "DUAL OSC SPREAD", 2 }, { "ACCENT", 2 },          { "FREQUENCY", 3 },
    { "OSC 2 DETUNE", 3 },    { "GLIDE", 3 },           { "OSC 2 OCTAVE", 3 },    { "HARD SYNC", 3 },       { "KEY RESET", 3 },
    { "OSC 2 PHASE", 3 },     { "WAVESHAPE", 3 },       { "DUTY CYCLE", 3 },      { "PHASE", 4 },           { "WAVESHAPE", 4 },
    { "FREQ OFFSET", 4 },     { "OSC 1 LEVEL", 5 },     { "OSC 2 LEVEL", 5 },     { "NOISE LEVEL", 5 },     { "SUB LEVEL", 5 },
    { "CUTOFF", 6 },          { "RESONANCE", 6 },       { "EG AMOUNT", 6 },       { "CUTOFF", 7 },          { "RESONANCE", 7 },
    { "EG AMOUNT", 7 },       { "CUTOFF", 8 },          { "RESONANCE", 8 },       { "EG AMOUNT", 8 },       { "FILTER MODE", 8 },
    { "ORDER", 9 },           { "OSC CROSSOVER", 9 },   { "ON/OFF", 9 },          { "RATE", 10 },           { "SYNC", 10 },
    { "KB RESET", 10 },       { "WAVESHAPE", 10 },      { "PHASE", 10 },          { "ATTACK", 11 },         { "DECAY", 11 },
    { "SUSTAIN", 11 },        { "RELEASE", 11 },        { "ATTACK", 12 },         { "DECAY", 12 },          { "SUSTAIN", 12 },
    { "RELEASE", 12 },        { "DELAY", 13 },          { "ATTACK", 13 },         { "HOLD", 13 },           { "DECAY", 13 },
    { "SUSTAIN", 13 },        { "RELEASE", 13 },        { "RATE", 14 },           { "SYNC", 14 },           { "SLEW", 14 },
    { "MODE", 14 },           { "SATURATION", 15 },     { "SATURATION TYPE", 15 }, { "DELAY TIME", 16 },    { "DELAY FEEDBACK", 16 },
    { "DELAY HPF", 16 },      { "DELAY MIX", 16 },      { "DELAY STEREO", 16 },   { "SYNC", 16 },           { "CHORUS RATE", 17 },
    { "CHORUS DEPTH", 17 },   { "CHORUS HPF", 17 },     { "CHORUS MIX", 17 },     { "CHORUS EXPAND", 17 },  { "SYNC", 17 },
    { "SYNTH 1 LEVEL", 18 },  { "SYNTH 2 LEVEL", 18 },  { "SYNTH 1 PAN", 18 },    { "SYNTH 2 PAN", 18 },    { "MUTE 1", 18 },
    { "MUTE 2", 18 },         { "VOLUME", 18 },         { "ATTACK", 19 },         { "RATIO", 19 },          { "THRESHOLD", 19 },
    { "MIX", 19 },            { "FET", 19 },            { "COMPRESSOR", 19 },     { "METER TYPES", 20 },
};
// 84 topics and the empty row 0. A row dropped or added by accident stops the build instead of
// shifting the topics after it.
static_assert(std::size(topicRows) == 85);

// Indexed by group, 0 to 20, in step with helpHeights. The about texts must open with these names.
const char* const groupNames[] = { "",          "NOISE",           "VOICING",          "DUAL OSCILLATOR", "SUB OSC",
                                   "MIXER",     "LOW PASS FILTER", "HIGH PASS FILTER", "SUB FILTER",      "FILTERS",
                                   "LFO",       "FILTER ENVELOPE", "AMP ENVELOPE",     "MOD ENVELOPE",    "RANDOM",
                                   "SATURATION", "DELAY",          "CHORUS",           "SUMMING",         "COMPRESSOR",
                                   "METERS" };
// Help label heights at H = 1145, by group.
const int helpHeights[] = { 623, 680, 628, 652, 652, 340, 628, 628, 628, 680, 548, 314, 628, 444, 600, 727, 623, 704, 529, 704, 784 };

// The quoted texts, byte for byte.
const char* const legato =
    "LEGATO MODE\n\nSwitches how Brevina responds to legato playing (playing a new note before releasing the key of the old note).\n\n"
    "RE-TRIG: Retriggers the envelope generators when a new note is played in legato style\n\nLEGATO: Updates the oscillators to "
    "the new note when a new note is played in legato style, but does not retrigger the envelope generators\n\nADD: Uses the "
    "current envelope value as the baseline for retriggering.";
const char* const volume = "VOLUME\n\nControls the final volume output of Brevina post compressor.";
// The non-ASCII characters are spelled as UTF-8 bytes. The literal is split after \x93 because a
// hex escape takes in every hex digit that follows, and the "1" of the next piece would become
// part of it.
const char* const meters =
    "METER TYPES\n\n\xc3\x98 (Correlation): This meter displays the phase difference between the left and right channels.\nAt +1 "
    "the left and right channels are fully in phase and your sound will play back correctly when summed to mono.\nAt \xe2\x80\x93"
    "1 the left and right channels are out of phase and you will encounter phase cancellation issued when your signal is summed "
    "to mono.\nAt 0 the left and right channels are uncorrelated indicating a very wide stereo signal where mono compatibility is "
    "questionable.\n\nL/R (dB RMS): The Left and Right meters show the RMS level of the left and right channels individually, "
    "allowing you to diagnose any imbalances in your stereo image.\n\nGR (dB Reduction): The GR meter shows the amount of gain "
    "reduction applied by the compressor in decibels (dB).";
const char* const aboutNoise =
    "ABOUT NOISE\n\nNoise is a very useful tool in the synthesist's toolbox - allowing you to add grainy texture, crisp high end, or "
    "low and deep rumbling to a sound. Noise is great for synthesizing metallic elements of drum tones, simulating breath on a "
    "woodwind, or creating far out sound effects.";
const char* const aboutMeters = "ABOUT METERS\n\nBrevina contains multiple meters for visual indication of different aspects of "
                                "your sound, allowing you to dial your sound in precisely.";

// Accepts line feeds and the codes 32 to 126. Tabs, carriage returns and every byte of a
// multi-byte UTF-8 character are refused, whether char is signed or not.
bool isPlainAscii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '\n' || (c >= 32 && c < 127); });
}

// Checks the texts without opening an editor. The scoped look has to live as long as the test,
// because the text is measured with fonts from the look-and-feel class.
class QuickHelpTexts : public ::testing::Test
{
protected:
    testsupport::ScopedDefaultLook look;
    // Lines the label's text needs at its width (the label's border takes 5 on each side).
    static float textHeight(const juce::String& text, float fontHeight, int labelWidth)
    {
        juce::GlyphArrangement ga;
        const auto font = ZKLookAndFeel::getNimbusSansFont("Book", fontHeight);
        // A label 336 wide leaves 326 for the text, and lines are broken at that width.
        ga.addJustifiedText(font, text, 0.0f, 0.0f, static_cast<float>(labelWidth - 10), juce::Justification::left);
        const auto box = ga.getBoundingBox(0, -1, true);
        // The text is laid out with its first baseline at y = 0, so the first line's top lies at
        // minus the ascent. Subtracting that gives the full height from the top of the first line
        // to the bottom of the last.
        return box.getBottom() - (0.0f - font.getAscent());
    }
};

TEST_F(QuickHelpTexts, CaptionsGroupsAndTheQuotedTexts)
{
    for (int t = 1; t <= 84; ++t)
    {
        SCOPED_TRACE(t);
        const char* text = quickhelp::controlText(t);
        // A null text must end the test here, since building a std::string from it is undefined.
        ASSERT_NE(text, nullptr);
        const std::string s(text);
        // For topic 77 the text "VOLUME\n\nControls the final..." is cut at the blank line and
        // leaves "VOLUME".
        EXPECT_EQ(s.substr(0, s.find("\n\n")), topicRows[t].caption);
        EXPECT_EQ(quickhelp::groupOf(t), topicRows[t].group);
    }
    // The numbers just outside 1..84 yield null, which callers must expect; the group of such a
    // number is 0.
    EXPECT_EQ(quickhelp::controlText(0), nullptr);
    EXPECT_EQ(quickhelp::controlText(85), nullptr);
    EXPECT_EQ(quickhelp::controlText(-1), nullptr);
    EXPECT_EQ(quickhelp::groupOf(85), 0);
    // The contents are compared, not the addresses, so the quoted texts are checked down to the
    // last byte.
    EXPECT_STREQ(quickhelp::controlText(2), legato);
    EXPECT_STREQ(quickhelp::controlText(77), volume);
    EXPECT_STREQ(quickhelp::controlText(84), meters);
    EXPECT_STREQ(quickhelp::aboutText(1), aboutNoise);
    EXPECT_STREQ(quickhelp::aboutText(20), aboutMeters);
    EXPECT_STREQ(quickhelp::placeholder, "Please click on a control for quick help.\n");
    // The three filters share captions but not texts.
    EXPECT_STRNE(quickhelp::controlText(21), quickhelp::controlText(24));
    EXPECT_STRNE(quickhelp::controlText(24), quickhelp::controlText(27));
    EXPECT_STRNE(quickhelp::controlText(21), quickhelp::controlText(27));
    const std::string spread(quickhelp::controlText(3));
    // The ending is 21 characters long. The size is tested first because size() - 21 would wrap
    // around for a shorter text.
    EXPECT_TRUE(spread.size() > 21 && spread.compare(spread.size() - 21, 21, "when fully clockwise.") == 0);
}

TEST_F(QuickHelpTexts, EveryTextHasItsFormAndFits)
{
    for (int t = 1; t <= 84; ++t)
    {
        SCOPED_TRACE(t);
        const std::string s(quickhelp::controlText(t));
        const size_t blank = s.find("\n\n");
        // The next check adds 2 to this position, which would wrap around if no blank line had
        // been found.
        ASSERT_NE(blank, std::string::npos);
        EXPECT_GT(s.size(), blank + 2);
        EXPECT_NE(s.back(), '\n');
        EXPECT_NE(s.back(), ' ');
        // Topic 84 holds two characters outside ASCII, the letter used as the correlation sign and
        // the dash before the 1.
        if (t != 84)
        {
            EXPECT_TRUE(isPlainAscii(s));
        }
        // Three line feeds in a row would make two blank lines; one blank line is the widest gap
        // allowed.
        EXPECT_EQ(s.find("\n\n\n"), std::string::npos);
        const int group = topicRows[t].group;
        // The quoted texts are kept byte for byte; in the embedded face 2 and 84 run longer
        // than their labels, so only our own texts are held to the fit.
        if (t == 2 || t == 84)
            continue;
        // Two units of the label stay free. For MIXER, with a label height of 340, the text may be
        // at most 338 high.
        EXPECT_LE(textHeight(juce::String::fromUTF8(s.c_str()), 28.0f, 336), static_cast<float>(helpHeights[group] - 2))
            << "group " << group;
    }
    for (int g = 1; g <= 20; ++g)
    {
        SCOPED_TRACE(g);
        const std::string s(quickhelp::aboutText(g));
        EXPECT_EQ(s.substr(0, s.find("\n\n")), std::string("ABOUT ") + groupNames[g]);
        EXPECT_NE(s.back(), '\n');
        EXPECT_TRUE(isPlainAscii(s));
        if (g == 1 || g == 20)
            continue; // quoted, as the two control texts above
        // Help and about labels share 945 in height, so the longer one is, the shorter the other.
        // MIXER leaves 945 - 340 = 605 for its about text, or 603 after the margin, in the smaller
        // 26 high font.
        EXPECT_LE(textHeight(juce::String(s), 26.0f, 336), static_cast<float>(945 - helpHeights[g] - 2));
    }
    // Only Brevina is named.
    for (int t = 1; t <= 84; ++t)
        EXPECT_EQ(std::string(quickhelp::controlText(t)).find("Zelk"), std::string::npos);
}

class QuickHelpPanel : public SidePanelTest
{
protected:
    // Valid only after openShown, and again only until the editor is closed.
    SectionPanelQuickHelp& panel() { return *editor->quickHelpPanel; }
};

TEST_F(QuickHelpPanel, LayoutPerGroup)
{
    openShown();
    editor->toggleQuickHelpPanel();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(1659, 64, 388, 1145));
    EXPECT_EQ(panel().titleLabel.getBounds(), juce::Rectangle<int>(26, 28, 345, 42));
    // Topic 0: the placeholder, no about label, help 623 high.
    EXPECT_EQ(panel().helpLabel.getText(), "Please click on a control for quick help.\n");
    EXPECT_FALSE(panel().aboutLabel.isVisible());
    EXPECT_EQ(panel().helpLabel.getHeight(), 623);
    for (int t = 1; t <= 84; ++t)
    {
        SCOPED_TRACE(t);
        // While the panel is open a topic takes effect at once, so the layout can be read without
        // a tick.
        editor->topicChanged(t);
        const int g = topicRows[t].group;
        EXPECT_EQ(panel().aboutGroup, g);
        EXPECT_EQ(panel().helpLabel.getBounds(), juce::Rectangle<int>(26, 96, 336, helpHeights[g]));
        // The help label ends at 96 + h and the about label starts 52 below it, at h + 148. The
        // about label ends at h + 148 + 945 - h = 1093 for every group, so only the division
        // between the two moves.
        EXPECT_EQ(panel().aboutLabel.getBounds(), juce::Rectangle<int>(26, helpHeights[g] + 148, 336, 945 - helpHeights[g]));
        EXPECT_TRUE(panel().aboutLabel.isVisible());
        EXPECT_EQ(panel().aboutLabel.getText(), juce::String(quickhelp::aboutText(g)));
    }
    // The middle separator lies 26 below the help label, only while the about label shows.
    editor->topicChanged(17); // MIXER: 340 and 605
    EXPECT_EQ(panel().helpLabel.getHeight(), 340);
    EXPECT_EQ(panel().aboutLabel.getHeight(), 605);
    auto image = testsupport::paint(panel());
    // The sampled row is 96 + 340 + 26 = 462, halfway across the gap of 52 between the labels. The
    // tolerance of 10 allows for blending at the line's edges.
    EXPECT_TRUE(testsupport::coloursNear(image.getPixelAt(200, 96 + 340 + 26), ZKLookAndFeel::MENU_SEPARATOR, 10));
    editor->topicChanged(84); // METERS: 784 and 161
    EXPECT_EQ(panel().helpLabel.getHeight(), 784);
    EXPECT_EQ(panel().aboutLabel.getHeight(), 161);
}

TEST_F(QuickHelpPanel, TheAboutTextWrapsAndScrollsToItsLastLineByTheWheel)
{
    openShown();
    editor->toggleQuickHelpPanel();
    editor->topicChanged(1); // NOISE COLOR: ABOUT NOISE runs longer than its box
    auto& about = panel().aboutLabel;
    const auto text = about.getText();
    ASSERT_TRUE(text.startsWith("ABOUT NOISE"));
    // Font, colour and bounds stay the label's own.
    EXPECT_EQ(about.getBounds(), juce::Rectangle<int>(26, helpHeights[1] + 148, 336, 945 - helpHeights[1]));
    EXPECT_FLOAT_EQ(about.getFont().getHeight(), 26.0f);
    EXPECT_EQ(about.findColour(juce::Label::textColourId), ZKLookAndFeel::BASE_FONT_COLOR);
    // The scrolling view fills the label completely, so the label's bounds stay the ones the
    // layout test expects.
    EXPECT_EQ(about.view.getBounds(), about.getLocalBounds());
    // With nonHover, dragging scrolls only for input that cannot hover, such as touch; a mouse
    // uses the wheel or the scroll bar.
    EXPECT_EQ(about.view.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::nonHover);

    // Every character of the text is laid out in lines inside the page's width.
    juce::String laidOut;
    for (int i = 0; i < about.page.lines.getNumGlyphs(); ++i)
    {
        const auto& glyph = about.page.lines.getGlyph(i);
        // Whitespace is left out on both sides of the comparison, because a line break may take
        // the place of a space in the layout.
        if (!glyph.isWhitespace())
            laidOut << juce::String::charToString(glyph.getCharacter());
        // The small allowance covers floating-point rounding at the right edge.
        EXPECT_LE(glyph.getRight(), static_cast<float>(about.page.getWidth()) + 0.01f);
    }
    EXPECT_EQ(laidOut, text.removeCharacters(" \n\t"));
    // The page must be taller than the label, or there would be nothing to scroll and the wheel
    // checks below would pass without testing anything.
    ASSERT_GT(about.page.getHeight(), about.getHeight());
    EXPECT_TRUE(about.view.getVerticalScrollBar().isVisible());
    EXPECT_EQ(about.view.getViewPositionY(), 0);

    // Paints the whole panel and keeps the texts whose line, from ascent to descent, lies fully
    // within the about label, give or take half a unit. Lines cut off at an edge are not counted
    // as visible.
    auto visibleLines = [&] {
        std::vector<testsupport::DrawnText> seen;
        for (const auto& t : testsupport::paintTexts(panel()))
            if (t.baseline - t.font.getAscent() >= static_cast<float>(about.getY()) - 0.5f
                && t.baseline + t.font.getDescent() <= static_cast<float>(about.getBottom()) + 0.5f)
            {
                // A scale of 1 shows that the text was wrapped and not squeezed to fit the width.
                EXPECT_FLOAT_EQ(t.horizontalScale(), 1.0f) << t.text;
                seen.push_back(t);
            }
        return seen;
    };
    auto first = visibleLines();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.front().text.startsWith("ABOUT NOISE"));

    // The largest scroll position: the page's height less the part that is visible at one time.
    const int bottom = about.page.getHeight() - about.view.getMaximumVisibleHeight();
    // One wheel step may not reach the end, so it is repeated until the position is at the bottom.
    // The limit of 100 turns a view that does not move into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 100 && about.view.getViewPositionY() < bottom; ++i)
        testsupport::Mouse(about.page).wheel({ 100.0f, 100.0f }, -0.5f);
    EXPECT_EQ(about.view.getViewPositionY(), bottom);
    const auto last = visibleLines();
    ASSERT_FALSE(last.empty());
    // The end of the text has been reached when the last fully visible line ends with the text's
    // last word.
    const auto lastWord = text.trimEnd().fromLastOccurrenceOf(" ", false, false);
    EXPECT_TRUE(last.back().text.endsWith(lastWord)) << last.back().text << " / " << lastWord;

    // Another topic of the same group starts from the top again.
    editor->topicChanged(19);
    editor->topicChanged(1);
    EXPECT_EQ(about.view.getViewPositionY(), 0);
}

TEST_F(QuickHelpPanel, PendingAndCurrentTopicRules)
{
    openShown();
    // Closed: only the last report counts.
    editor->topicChanged(5);
    editor->topicChanged(21);
    // A closed panel only remembers the topic: 21 overwrites 5, and the topic on show stays 0.
    EXPECT_EQ(panel().pendingTopic, 21);
    EXPECT_EQ(panel().currentTopic, 0);
    editor->toggleQuickHelpPanel();
    // Opening turns the pending topic into the current one and resets the pending one to 0, so it
    // cannot be applied twice.
    EXPECT_EQ(panel().currentTopic, 21);
    EXPECT_EQ(panel().pendingTopic, 0);
    EXPECT_TRUE(panel().helpLabel.getText().startsWith("CUTOFF\n\n"));
    // The topic on show again: nothing, not even a layout.
    const int layouts = panel().layoutCount;
    editor->topicChanged(21);
    EXPECT_EQ(panel().layoutCount, layouts);
    // Outside 0..84: recorded, texts stay, layout repeated.
    for (const int bad : { 85, -1, 1000 })
    {
        editor->topicChanged(bad);
        // A number without a text still becomes the current topic, while the texts and group 6
        // from topic 21 remain on show.
        EXPECT_EQ(panel().currentTopic, bad);
        EXPECT_TRUE(panel().helpLabel.getText().startsWith("CUTOFF\n\n"));
        EXPECT_EQ(panel().aboutGroup, 6);
    }
    // The earlier topic applies again since the current one changed.
    editor->topicChanged(24);
    // Topic 24 in between is needed: 21 would be ignored as a repeat if it were still the current
    // topic.
    editor->topicChanged(21);
    EXPECT_EQ(panel().currentTopic, 21);
    EXPECT_TRUE(panel().aboutLabel.getText().startsWith("ABOUT LOW PASS FILTER"));
    // Closing forgets: reopening shows the placeholder.
    editor->toggleQuickHelpPanel();
    // Closing resets the current topic to 0, so the next opening starts with nothing to show but
    // the placeholder.
    EXPECT_EQ(panel().currentTopic, 0);
    editor->toggleQuickHelpPanel();
    EXPECT_EQ(panel().helpLabel.getText(), "Please click on a control for quick help.\n");
    EXPECT_FALSE(panel().aboutLabel.isVisible());
}

TEST_F(QuickHelpPanel, AKnobPressReportsItsTopic)
{
    openShown();
    editor->toggleQuickHelpPanel();
    auto* knob = editor->synth1Panel->knob("LowPassCutoff");
    ASSERT_NE(knob, nullptr);
    // Goes through real mouse events on the knob, so the whole path from the press to the panel is
    // covered and not only topicChanged.
    testsupport::Mouse(knob->knob).press({ 50.0f, 50.0f }).dragBy(0.0f, -5.0f).release();
    // 21 is the cutoff of the low pass filter; 24 and 27 have the same caption, so the number is
    // what tells them apart.
    EXPECT_EQ(panel().currentTopic, 21);
    EXPECT_TRUE(panel().helpLabel.getText().startsWith("CUTOFF"));
}

TEST_F(QuickHelpPanel, TheSpecialCharactersComeFromTheEmbeddedFace)
{
    const auto font = ZKLookAndFeel::getNimbusSansFont("Book", 28.0f);
    // A plain pointer taken from a temporary reference. The font keeps the typeface alive, so it
    // has to stay in scope for as long as face is used.
    auto* face = font.getTypefacePtr().get();
    ASSERT_NE(face, nullptr);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // The five bytes are handed over explicitly as UTF-8 and decode to two characters, hence the
    // two glyphs expected next.
    face->getGlyphPositions(juce::String(juce::CharPointer_UTF8("\xc3\x98\xe2\x80\x93")), glyphs, offsets);
    ASSERT_EQ(glyphs.size(), 2);
    juce::Array<int> missing;
    // U+E000 belongs to the private use area, where Unicode defines no characters. It serves to
    // find out which glyph the face gives for a character it lacks.
    face->getGlyphPositions(juce::String::charToString(static_cast<juce::juce_wchar>(0xE000)), missing, offsets);
    for (int g : glyphs)
    {
        EXPECT_GE(g, 0);
        // A face may return no glyph at all for the missing character, and then there is no box to
        // compare with.
        if (!missing.isEmpty())
        {
            EXPECT_NE(g, missing[0]); // not the face's missing-glyph box
        }
        juce::Path p;
        face->getOutlineForGlyph(g, p);
        // An empty outline would mean that the character takes up room but draws nothing.
        EXPECT_FALSE(p.isEmpty());
    }
}

TEST_F(QuickHelpTexts, TheCaptionIsTheControlTextsFirstLine)
{
    // Checks the caption function by itself against the same table, apart from the texts it is
    // taken from.
    for (int t = 1; t <= 84; ++t)
        EXPECT_EQ(quickhelp::caption(t), topicRows[t].caption) << t;
    // Outside 1..84 the caption is empty, where controlText returns null, so callers can use the
    // result without a null check.
    for (int t : { -1, 0, 85 })
        EXPECT_TRUE(quickhelp::caption(t).empty()) << t;
}
} // namespace
} // namespace sidepaneltest
