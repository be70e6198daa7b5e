/*
 * Draws components and drawing functions into images in memory, then turns the result into values
 * a test can compare: pixel verdicts, pixel counts or lines of text. The image route runs from
 * paint through paintWith, and the probes and counters read the finished pixels. The text route
 * runs from paintTexts through drawTexts, where a recording renderer notes the glyphs and a second
 * pass joins them back into lines. Synthetic input calls a component's handlers directly, so
 * whatever a handler posts waits until pumpMessages or waitUntil runs the queue. The queue and the
 * environment belong to the whole process, so these helpers are for the message thread.
 */
#include "GuiTestSupport.h"

#include <cstdlib>

namespace juce
{
// The platform's message dispatch (one step); public in the library, undeclared in headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
namespace
{
// The software renderer, also noting every glyph with its font and full transform.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        int character;
        juce::Font font;
        // Maps the glyph's own origin to image pixels. It is resolved while drawing, because the
        // context's transform may have changed by the time the glyphs are read.
        juce::AffineTransform transform;
    };
    explicit GlyphRecorder(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}
    void drawGlyph(int glyphNumber, const juce::AffineTransform& t) override
    {
        // The embedded faces number their glyphs by character.
        glyphs.push_back({ glyphNumber, stack->font, stack->transform.getTransformWith(t) });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, t);
    }
    std::vector<Glyph> glyphs;
};

// The width of one character alone, in font units before any transform. It knows no kerning with
// neighbours, which is one reason drawTexts leaves slack when it joins glyphs.
float advanceOf(const juce::Font& f, int character)
{
    return f.getStringWidthFloat(juce::String::charToString(static_cast<juce::juce_wchar>(character)));
}

bool sameFace(const juce::Font& a, const juce::Font& b)
{
    return a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle()
           && a.getHeight() == b.getHeight() && a.getHorizontalScale() == b.getHorizontalScale();
}
} // namespace

// Measures the outline of an "H" laid out at the origin, so the result is the inked height and not
// the font's nominal height.
float DrawnText::capHeight() const
{
    juce::GlyphArrangement g;
    g.addLineOfText(font, "H", 0.0f, 0.0f);
    juce::Path ink;
    g.createPath(ink);
    return ink.getBounds().getHeight() * pixelsPerUnit;
}

std::vector<DrawnText> paintTexts(juce::Component& c)
{
    // The flag makes JUCE ignore the component's own alpha level, so a faded component still
    // paints at full strength.
    return drawTexts(c.getWidth(), c.getHeight(), [&c](juce::Graphics& g) { c.paintEntireComponent(g, true); });
}

// Replays the recorded glyphs in drawing order and compares each with the last line only. Text
// drawn elsewhere in between therefore splits a line in two.
std::vector<DrawnText> drawTexts(int width, int height, const std::function<void(juce::Graphics&)>& draw)
{
    // A component that was never given a size still gets a valid image of one pixel.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true, juce::SoftwareImageType());
    GlyphRecorder recorder(image);
    {
        juce::Graphics g(recorder);
        draw(g);
    }
    std::vector<DrawnText> lines;
    for (const auto& glyph : recorder.glyphs)
    {
        const auto origin = juce::Point<float>().transformedBy(glyph.transform);
        // The length of the transformed horizontal unit vector, so it stays right under rotation.
        const float scale = std::hypot(glyph.transform.mat00, glyph.transform.mat10);
        const float advance = advanceOf(glyph.font, glyph.character) * scale;
        auto* last = lines.empty() ? nullptr : &lines.back();
        // The pen may step back a little or jump up to two spaces. With a font 10 units high, a
        // space 3 units wide and a scale of 2, the next glyph may start from 6 pixels before the
        // line's end to just under 12 after it.
        const bool continues = last != nullptr && sameFace(last->font, glyph.font) && std::abs(last->baseline - origin.y) < 0.01f
                               && std::abs(last->pixelsPerUnit - scale) < 1.0e-4f && origin.x >= last->right - 0.3f * glyph.font.getHeight() * scale
                               && origin.x < last->right + 2.0f * advanceOf(glyph.font, ' ') * scale;
        // The ellipsis comes in the unsquashed font, right after the glyphs it replaces.
        const bool dots = last != nullptr && glyph.character == '.' && std::abs(last->baseline - origin.y) < 0.01f
                          && std::abs(origin.x - last->right) < advance * 2.0f;
        if (continues || dots)
        {
            // More than half a space of gap counts as a blank: over 3 pixels in the example above.
            if (origin.x > last->right + 0.5f * advanceOf(glyph.font, ' ') * scale)
                last->text << ' ';
            last->text << juce::String::charToString(static_cast<juce::juce_wchar>(glyph.character));
            last->right = origin.x + advance;
            continue;
        }
        DrawnText line;
        line.text = juce::String::charToString(static_cast<juce::juce_wchar>(glyph.character));
        // The first glyph decides the font. Dots joined later in another font leave it alone, so
        // horizontalScale() still reports the squashing of the text itself.
        line.font = glyph.font;
        line.left = origin.x;
        line.right = origin.x + advance;
        line.baseline = origin.y;
        line.pixelsPerUnit = scale;
        lines.push_back(line);
    }
    return lines;
}

ScopedDefaultLook::ScopedDefaultLook() = default;
ScopedDefaultLook::~ScopedDefaultLook() = default;

juce::Image paintWith(int width, int height, const std::function<void(juce::Graphics&)>& draw, float scale)
{
    const int w = juce::jmax(1, juce::roundToInt(static_cast<float>(width) * scale));
    const int h = juce::jmax(1, juce::roundToInt(static_cast<float>(height) * scale));
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // Lets the drawing code keep working in unscaled units: 100 x 40 at a scale of 1.5 fills an
    // image of 150 x 60.
    g.addTransform(juce::AffineTransform::scale(scale));
    draw(g);
    return image;
}

juce::Image paint(juce::Component& c, float scale)
{
    return paintWith(c.getWidth(), c.getHeight(), [&c](juce::Graphics& g) { c.paintEntireComponent(g, true); }, scale);
}

::testing::AssertionResult coloursNear(juce::Colour a, juce::Colour e, int tol)
{
    // Each channel is judged by itself, alpha included: 0x55 with a tolerance of 8 accepts 77 to
    // 93.
    auto near = [tol](int x, int y) { return std::abs(x - y) <= tol; };
    if (near(a.getAlpha(), e.getAlpha()) && near(a.getRed(), e.getRed()) && near(a.getGreen(), e.getGreen())
        && near(a.getBlue(), e.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour 0x" << a.toString() << " expected 0x" << e.toString() << " (tolerance " << tol
                                         << ")";
}

::testing::AssertionResult probe(const juce::Image& image, const Probe& p, float scale)
{
    // Scaled positions are cut down to whole pixels: 33 at a scale of 1.5 is 49.5 and reads pixel
    // 49.
    const int x = static_cast<int>(static_cast<float>(p.at.x) * scale), y = static_cast<int>(static_cast<float>(p.at.y) * scale);
    // JUCE returns a transparent colour for a pixel outside the image, so without this check a
    // probe that expects transparency would pass there.
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return ::testing::AssertionFailure() << p.name << ": (" << x << ", " << y << ") outside the image";
    auto r = coloursNear(image.getPixelAt(x, y), juce::Colour(p.expected), p.tolerance);
    if (!r)
        return ::testing::AssertionFailure() << p.name << " at (" << p.at.x << ", " << p.at.y << "): " << r.message();
    return r;
}

::testing::AssertionResult probes(const juce::Image& image, std::initializer_list<Probe> list, float scale)
{
    // Stops at the first mismatch, so later probes in the list go unreported.
    for (const auto& p : list)
        if (auto r = probe(image, p, scale); !r)
            return r;
    return ::testing::AssertionSuccess();
}

int countInk(const juce::Image& image, juce::Colour background, int threshold)
{
    int n = 0;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour(x, y);
            const int d = std::abs(c.getRed() - background.getRed()) + std::abs(c.getGreen() - background.getGreen())
                          + std::abs(c.getBlue() - background.getBlue()) + std::abs(c.getAlpha() - background.getAlpha());
            // The four channel differences are summed first: 10 in each makes 40, which is not
            // above the default threshold, while 41 is.
            if (d > threshold)
                ++n;
        }
    return n;
}

// Compares the overlap of the two images only; rows or columns that just one of them has add
// nothing to the count.
int countDifferent(const juce::Image& a, const juce::Image& b, int threshold)
{
    int n = 0;
    for (int y = 0; y < juce::jmin(a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin(a.getWidth(), b.getWidth()); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const int d = std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) + std::abs(p.getBlue() - q.getBlue())
                          + std::abs(p.getAlpha() - q.getAlpha());
            if (d > threshold)
                ++n;
        }
    return n;
}

// Any single colour counts as blank, not just transparency. The image needs at least one pixel,
// since the top left one is the reference.
bool isBlank(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    const auto first = data.getPixelColour(0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y) != first)
                return false;
    return true;
}

// Builds an event in the component's own coordinates from the state the last press left. Handlers
// are called without hit testing, so a hidden or covered component reacts too.
juce::MouseEvent Mouse::event(juce::Point<float> at, int clicks, bool dragged) const
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(), downAt,
                            downTime, clicks, dragged);
}

Mouse& Mouse::press(juce::Point<float> at, juce::ModifierKeys mods)
{
    // The press state is stored before event() is called, because event() reads it.
    downAt = current = at;
    buttons = mods;
    downTime = juce::Time::getCurrentTime();
    moved = false;
    component.mouseDown(event(at, 1, false));
    return *this;
}

Mouse& Mouse::dragTo(juce::Point<float> at)
{
    current = at;
    // Stays true for the rest of the gesture, even when the pointer returns to where it was
    // pressed.
    moved = moved || at != downAt;
    component.mouseDrag(event(at, 1, moved));
    return *this;
}

// Offsets do not add up: dragBy(10, 0) and then dragBy(20, 0) ends 20 from the press, not 30.
Mouse& Mouse::dragBy(float dx, float dy) { return dragTo(downAt.translated(dx, dy)); }

Mouse& Mouse::release()
{
    // Built before the buttons are cleared, so mouseUp still sees which button was held, as in
    // JUCE's own events.
    const auto e = event(current, 1, moved);
    buttons = juce::ModifierKeys();
    component.mouseUp(e.withNewPosition(current));
    return *this;
}

Mouse& Mouse::click(juce::Point<float> at, juce::ModifierKeys mods) { return press(at, mods).release(); }

Mouse& Mouse::doubleClick(juce::Point<float> at)
{
    click(at);
    press(at);
    release();
    // Sent after the second release, with no button held. Only this event carries a click count of
    // 2; both presses report 1.
    component.mouseDoubleClick(event(at, 2, false));
    return *this;
}

Mouse& Mouse::wheel(juce::Point<float> at, float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    // A release that follows without another drag lands here.
    current = at;
    component.mouseWheelMove(event(at, 0, false), wheel);
    return *this;
}

// Skips keyboard focus and key listeners; the result says whether the component used the key.
bool pressKey(juce::Component& c, const juce::KeyPress& key) { return c.keyPressed(key); }

ScopedConfigurationFolder::ScopedConfigurationFolder()
{
    const char* current = std::getenv("XDG_CONFIG_HOME");
    // Tells an unset variable from an empty one, so that the destructor can restore either.
    hadPrevious = current != nullptr;
    previous = hadPrevious ? juce::String(current) : juce::String();
    // Beside the process's own home, so a crashed test leaves nothing outside it.
    const auto parent = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // Picks an unused name without making the folder, so scopes that overlap get folders of their
    // own.
    created = parent.getNonexistentChildFile(".config-test", "", false);
    created.createDirectory();
    setenv("XDG_CONFIG_HOME", created.getFullPathName().toRawUTF8(), 1);
}

ScopedConfigurationFolder::~ScopedConfigurationFolder()
{
    if (hadPrevious)
        setenv("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    created.deleteRecursively();
}

void pumpMessages()
{
    // The bound keeps a handler that posts itself again from holding the test for ever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

bool waitUntil(const std::function<bool()>& condition)
{
    // Up to 400 rounds with 5 ms of sleep make the two seconds; time spent in handlers comes on
    // top. Pumping before the check lets results already posted count in the first round, and the
    // sleep gives other threads time to post more.
    for (int i = 0; i < 400; ++i)
    {
        pumpMessages();
        if (condition())
            return true;
        juce::Thread::sleep(5);
    }
    return condition();
}
} // namespace testsupport
