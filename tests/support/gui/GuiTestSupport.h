#pragma once

// Headless GUI testing: components and looks painted into images at the editor's scales,
// pixel probes at named points, synthetic mouse and key events delivered straight to a
// component, a scoped default look, and a pump for the message queue. No display needed.
//
//     testsupport::ScopedDefaultLook look;
//     juce::TextButton b;
//     b.setBounds(0, 0, 100, 40);
//     auto image = testsupport::paint(b, 1.0f);
//     EXPECT_TRUE(testsupport::probe(image, { "centre", { 50, 20 }, 0xff555555 }));

#include "ZKLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace testsupport
{
// Holds the shared default look (and with it the two faces) for a scope.
class ScopedDefaultLook
{
public:
    ScopedDefaultLook();
    ~ScopedDefaultLook();
    ZKLookAndFeel& look() { return holder->look(); }

private:
    ZKDefaultLook holder;
};

// The component and its children painted into a new ARGB image of its size times the scale
// (transparent where nothing is drawn).
juce::Image paint(juce::Component&, float scale = 1.0f);
// Anything drawn with a graphics context into an image of that size.
juce::Image paintWith(int width, int height, const std::function<void(juce::Graphics&)>& draw, float scale = 1.0f);

struct Probe
{
    const char* name;
    juce::Point<int> at; // in component units; scaled with the image
    juce::uint32 expected;
    int tolerance = 8; // per channel
};

::testing::AssertionResult coloursNear(juce::Colour actual, juce::Colour expected, int tolerance);
// Checks the pixel under a probe of an image painted at the given scale.
::testing::AssertionResult probe(const juce::Image&, const Probe&, float scale = 1.0f);
::testing::AssertionResult probes(const juce::Image&, std::initializer_list<Probe>, float scale = 1.0f);

// Pixels whose alpha and brightness show ink (any channel differing from the background).
int countInk(const juce::Image&, juce::Colour background, int threshold = 40);
bool isBlank(const juce::Image&);
// Pixels that differ between two images of one size by more than the threshold (sum of channels).
int countDifferent(const juce::Image&, const juce::Image&, int threshold = 40);

// Synthetic mouse gestures, delivered to the component's own handlers.
class Mouse
{
public:
    explicit Mouse(juce::Component& target) : component(target) {}
    Mouse& press(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    Mouse& dragBy(float dx, float dy); // relative to the press
    Mouse& dragTo(juce::Point<float> at);
    Mouse& release();
    Mouse& click(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    Mouse& doubleClick(juce::Point<float> at);
    Mouse& wheel(juce::Point<float> at, float deltaY);

private:
    juce::MouseEvent event(juce::Point<float> at, int clicks, bool dragged) const;
    juce::Component& component;
    juce::Point<float> downAt;
    juce::Point<float> current;
    juce::ModifierKeys buttons;
    juce::Time downTime;
    bool moved = false;
};

bool pressKey(juce::Component&, const juce::KeyPress&);

// One line of text as the painter drew it: its glyphs in order (a space where the pen
// skipped a gap), the font each glyph was drawn with (its horizontal scale included), and
// where it landed in the image's pixels.
struct DrawnText
{
    juce::String text;
    juce::Font font;
    float left = 0.0f, right = 0.0f; // pen start to the last glyph's advance, in pixels
    float baseline = 0.0f;
    float pixelsPerUnit = 1.0f; // the transform's scale at the glyphs
    float capHeight() const;    // ink height of "H" in the font, in pixels
    float horizontalScale() const { return font.getHorizontalScale(); }
    bool cutShort() const { return text.endsWith("..."); }
};

// Paints the component (and its children) into an image of its size and returns the lines
// of text it drew, in drawing order.
std::vector<DrawnText> paintTexts(juce::Component&);
// The same for anything drawn with a graphics context into an image of that size.
std::vector<DrawnText> drawTexts(int width, int height, const std::function<void(juce::Graphics&)>& draw);

// A fresh, empty configuration folder (XDG_CONFIG_HOME) for one scope, removed at its end:
// the user presets, preferences and favourites one test saves never reach the next test of
// the same process.
class ScopedConfigurationFolder
{
public:
    ScopedConfigurationFolder();
    ~ScopedConfigurationFolder();
    const juce::File& folder() const { return created; }

private:
    juce::String previous;
    bool hadPrevious = false;
    juce::File created;
};

// Runs the messages already posted (asynchronous clicks and change notifications).
void pumpMessages();
// Pumps the message loop until the condition holds (or two seconds pass).
bool waitUntil(const std::function<bool()>& condition);
} // namespace testsupport
