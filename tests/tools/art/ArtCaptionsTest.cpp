// The captions and LED legends printed on the page backgrounds, against the live pages: every
// control that names a quick-help topic has its caption beside it, clear of every control,
// LED and other text, and readable in the smallest window.

#include "ArtPanels.h"
#include "Palette.h"
#include "QuickHelpTopics.h"
#include "Source/Editor/EditorFixture.h"

#include "ZKJuceButtonThreeStage.h"
#include "ZKJuceButtons.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobMod.h"
#include "ZKJuceKnobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using brevina::art::Page;
using brevina::art::PrintedText;

// Topic 84, the meter-type switches, has no caption: one of the two is the meter pair itself.
constexpr int lastCaptionedTopic = brevina::quickhelp::lastTopic - 1;
// How far a caption may stand from its control (design units; 9 pixels at 768 x 454).
constexpr float nearEnough = 24.0f;

int topicOf(juce::Component& c)
{
    if (auto* k = dynamic_cast<ZKJuceKnobMod*>(&c))
        return k->topic;
    if (auto* s = dynamic_cast<ZKJuceKnobSnap*>(&c))
        return s->topic;
    if (auto* t = dynamic_cast<ZKJuceButtonToggle*>(&c))
        return t->topic;
    if (auto* t = dynamic_cast<ZKJuceButtonThreeStage*>(&c))
        return t->topic;
    return 0;
}

// The caption itself, or the caption less the words of the heading it stands under.
bool isWordingOf(const juce::String& shown, int topic, const juce::String& heading)
{
    const juce::String full(std::string(brevina::quickhelp::caption(topic)));
    if (shown == full)
        return true;
    juce::StringArray words, headingWords;
    words.addTokens(full, " ", "");
    headingWords.addTokens(heading, " ", "");
    for (const auto& w : headingWords)
        words.removeString(w);
    return !words.isEmpty() && shown == words.joinIntoString(" ");
}

float distance(juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    const float dx = juce::jmax(0.0f, juce::jmax(a.getX() - b.getRight(), b.getX() - a.getRight()));
    const float dy = juce::jmax(0.0f, juce::jmax(a.getY() - b.getBottom(), b.getY() - a.getBottom()));
    return std::hypot(dx, dy);
}

// Every text a page prints: its captions, then its LED legends.
std::vector<PrintedText> allPrinted(Page page)
{
    auto printed = brevina::art::captions(page);
    for (const auto& l : brevina::art::legends(page))
        printed.push_back(l);
    return printed;
}

// The smallest distance (summed over red, green and blue) of a pixel in area to colour.
int closestTo(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int closest = 1000;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            closest = juce::jmin(closest, std::abs(c.getRed() - colour.getRed()) + std::abs(c.getGreen() - colour.getGreen())
                                              + std::abs(c.getBlue() - colour.getBlue()));
        }
    return closest;
}

juce::String describe(const PrintedText& t) { return t.text.replace("\n", " ") + " at " + t.ink.toString(); }

struct PageCase
{
    const char* name;
    Page art;
    std::function<brevina::LayerPanel&(brevina::BrevinaEditor&)> page;
};

const PageCase pageCases[] = {
    { "Synth 1", Page::synth, [](brevina::BrevinaEditor& e) -> brevina::LayerPanel& { return *e.synth1Panel; } },
    { "Synth 2", Page::synth, [](brevina::BrevinaEditor& e) -> brevina::LayerPanel& { return *e.synth2Panel; } },
    { "Controllers 1", Page::controllers,
      [](brevina::BrevinaEditor& e) -> brevina::LayerPanel& { return *e.controllers1Panel; } },
    { "Controllers 2", Page::controllers,
      [](brevina::BrevinaEditor& e) -> brevina::LayerPanel& { return *e.controllers2Panel; } },
    { "Output", Page::output, [](brevina::BrevinaEditor& e) -> brevina::LayerPanel& { return *e.outputPanel; } },
};

class PrintedCaptions : public editortest::EditorTest
{
};
} // namespace

TEST_F(PrintedCaptions, EveryNamedControlHasOneCaptionBesideItClearOfEverythingElse)
{
    auto& editor = open();
    editor.setSize(768, 454);
    for (const auto& pc : pageCases)
    {
        SCOPED_TRACE(pc.name);
        auto& page = pc.page(editor);
        const auto texts = brevina::art::captions(pc.art);
        const auto printed = allPrinted(pc.art);

        // What the page shows besides its pictures: controls, LEDs, buttons, meters.
        std::vector<juce::Component*> shown;
        std::vector<juce::Rectangle<float>> leds;
        for (auto* child : page.getChildren())
        {
            if (dynamic_cast<juce::ImageComponent*>(child) != nullptr || !child->isVisible())
                continue;
            shown.push_back(child);
            if (dynamic_cast<ZKJuceLed*>(child) != nullptr)
                leds.push_back(child->getBounds().toFloat());
        }

        std::vector<int> claims(texts.size(), 0);
        int named = 0;
        for (auto* c : shown)
        {
            const int topic = topicOf(*c);
            if (topic < 1 || topic > lastCaptionedTopic)
                continue;
            ++named;
            const auto bounds = c->getBounds().toFloat();
            const auto heading = brevina::art::sectionAt(pc.art, bounds.getCentre());
            int found = 0;
            for (size_t i = 0; i < texts.size(); ++i)
                if (isWordingOf(texts[i].text.replace("\n", " "), topic, heading)
                    && distance(texts[i].ink, bounds) <= nearEnough
                    && std::abs(texts[i].ink.getCentreX() - bounds.getCentreX()) <= 1.0f)
                {
                    ++found;
                    ++claims[i];
                }
            EXPECT_EQ(found, 1) << c->getComponentID() << " (topic " << topic << ", \""
                                << brevina::quickhelp::caption(topic) << "\") at " << bounds.toString();
        }
        EXPECT_EQ(static_cast<size_t>(named), texts.size()) << "one caption per named control";
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(claims[i], 1) << describe(texts[i]);

        for (const auto& t : printed)
        {
            EXPECT_TRUE(page.getLocalBounds().toFloat().contains(t.ink)) << describe(t);
            for (auto* c : shown)
            {
                EXPECT_FALSE(t.ink.intersects(c->getBounds().toFloat()))
                    << describe(t) << " covers " << c->getComponentID() << " at " << c->getBounds().toString();
            }
            for (const auto& other : printed)
            {
                if (&other != &t)
                {
                    EXPECT_FALSE(t.ink.intersects(other.ink)) << describe(t) << " covers " << describe(other);
                }
            }
        }
        // A legend stands right after its LED, on the LED's row.
        for (const auto& l : brevina::art::legends(pc.art))
        {
            bool beside = false;
            for (const auto& led : leds)
                beside = beside || (l.ink.getX() >= led.getRight() && l.ink.getX() - led.getRight() <= 10.0f
                                    && std::abs(l.ink.getCentreY() - led.getCentreY()) <= 2.0f);
            EXPECT_TRUE(beside) << describe(l);
        }
    }
}

TEST_F(PrintedCaptions, CaptionsAndLegendsAreAtLeastSixPixelsHighInTheSmallestWindow)
{
    auto& editor = open();
    editor.setSize(768, 454);
    // No side panel beside the pages: they stand at the window's own scale, 768 / 2048.
    ASSERT_FALSE(editor.quickHelpPanel->isVisible());
    ASSERT_EQ(editor.pageScale, 1.0f);
    juce::GlyphArrangement h;
    h.addLineOfText(brevina::art::captionFont(), "H", 0.0f, 0.0f);
    juce::Path ink;
    h.createPath(ink);
    const auto capHeight = ink.getBounds().getHeight();
    for (const auto& pc : pageCases)
    {
        SCOPED_TRACE(pc.name);
        auto& page = pc.page(editor);
        for (const auto& t : allPrinted(pc.art))
        {
            // The cap height of this text where the window shows it.
            const auto onScreen = editor.getLocalArea(&page, juce::Rectangle<float>(t.ink.getX(), t.ink.getY(), 1.0f, capHeight));
            EXPECT_NEAR(onScreen.getHeight() / capHeight, 768.0f / 2048.0f, 0.001f);
            EXPECT_GE(onScreen.getHeight(), 6.0f) << describe(t);
            EXPECT_GE(t.narrowing, 0.8f) << describe(t);
            EXPECT_LE(t.narrowing, 1.0f) << describe(t);
        }
    }
    EXPECT_EQ(brevina::art::captionFont().getTypefaceName(), "Liberation Sans");
    EXPECT_TRUE(brevina::art::captionFont().isBold());
}

TEST(PrintedCaptionsInk, EveryTextIsPrintedWhereItIsSaidToBeInThePalettesTextColour)
{
    const juce::Colour text(brevina::palette::baseFont);
    for (Page page : { Page::synth, Page::controllers, Page::output })
    {
        const auto background = brevina::art::pageBackground(page);
        for (const auto& t : allPrinted(page))
        {
            // The picture is drawn at two pixels a unit; the strokes' insides carry the colour.
            const auto area = (t.ink * 2.0f).toNearestInt();
            EXPECT_LE(closestTo(background, area, text), 3) << describe(t);
            // Just outside the ink there is no text colour.
            EXPECT_GT(closestTo(background, area.withY(area.getY() - 6).withHeight(4), text), 60) << describe(t);
        }
    }
}
