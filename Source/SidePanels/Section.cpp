/*
 * Builds the side panels from stacked sections of checkbox rows, and answers hit and visibility
 * questions from the component tree. Heights flow upward: sectionHeight works from the title, the
 * row count and the collapse state, and SectionPanel::resized stacks the sections by it inside the
 * scrolled content. Showing a panel registers it as a global mouse listener. A press outside the
 * viewport then arms outsideClickPending, and the next release in the same editor hides the panel,
 * which unregisters it again.
 */
#include "Section.h"

#include "ZKCVMenus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace brevina
{
bool isEventInOwnEditor(const juce::MouseEvent& e, const juce::Component* self)
{
    if (self == nullptr || e.eventComponent == nullptr)
        return false;
    // A component that sits in no plugin editor falls back to its topmost ancestor, so panels in a
    // plain window still recognise their own clicks.
    const juce::Component* root = self->findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (root == nullptr)
        root = self->getTopLevelComponent();
    return e.eventComponent == root || root->isParentOf(e.eventComponent);
}

bool isShownInTree(const juce::Component* c)
{
    if (c == nullptr)
        return false;
    // root trails one step behind c and ends on the topmost ancestor, because c itself is null
    // once the loop has run out.
    const juce::Component* root = c;
    for (; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
            return false;
        root = c;
    }
    // A component not yet placed in an editor or a window is not on show.
    return root->isOnDesktop() || dynamic_cast<const juce::AudioProcessorEditor*>(root) != nullptr;
}

// Asks the topmost component what lies under the point. A sibling lying over c is returned in its
// place, is neither c nor inside it, and so makes the answer false.
bool reallyHits(juce::Component& c, juce::Point<int> p)
{
    if (!isShownInTree(&c) || !c.getLocalBounds().contains(p))
        return false;
    auto* top = c.getTopLevelComponent();
    auto* at = top->getComponentAt(top->getLocalPoint(&c, p));
    return at == &c || c.isParentOf(at);
}

juce::Colour colourForGroup(int colourGroup)
{
    switch (colourGroup)
    {
        case 1: return ZKLookAndFeel::MOD_GROUP_GLOBAL_COLOUR;
        case 2: return ZKLookAndFeel::MOD_GROUP_ENV_COLOUR;
        case 3: return ZKLookAndFeel::MOD_GROUP_LFO_COLOUR;
        case 4: return ZKLookAndFeel::MOD_GROUP_CV_COLOUR;
        default: return ZKLookAndFeel::BASE_FONT_COLOR;
    }
}

// ---------------------------------------------------------------- rows

SectionOption::SectionOption(const juce::String& id, int colourGroup) : colour(colourForGroup(colourGroup))
{
    setComponentID(id);
    label.setName(id + "_label");
    label.setJustificationType(juce::Justification::centredLeft);
    label.setBorderSize({});
    label.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    checkbox.setColour(juce::ToggleButton::tickColourId, colour);
    checkbox.setToggleState(false, juce::dontSendNotification);
    addAndMakeVisible(checkbox);
    addAndMakeVisible(label);
}

SectionOption::~SectionOption() = default;

void SectionOption::paint(juce::Graphics& g)
{
    if (!selected)
        return;
    g.setColour(ZKLookAndFeel::MENU_HIGHLIGHT);
    g.fillRoundedRectangle(10.0f, 0.0f, static_cast<float>(getWidth() - 10), static_cast<float>(getHeight()), 10.0f);
}

void SectionOption::resized()
{
    checkbox.setBounds(0, 0, 40, getHeight());
    label.setBounds(53, 0, getWidth() - 53, getHeight());
}

// The row repaints itself because it, not the label, draws the highlight behind the text.
void SectionOption::setSelected(bool s)
{
    selected = s;
    label.setFont(ZKLookAndFeel::getNimbusSansFont(s ? "Bold" : "Book", 28.0f));
    repaint();
}

void SectionOption::setToggleFunc(std::function<void()> f)
{
    checkbox.onClick = [f = std::move(f)] {
        if (f)
            f();
    };
}

SectionOptionMod::SectionOptionMod(const juce::String& id, int colourGroup) : SectionOption(id, colourGroup) {}

void SectionOptionMod::paint(juce::Graphics& g)
{
    SectionOption::paint(g);
    if (!checkbox.getToggleState() && !selected)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float r = ringRadius(h);
    const float cx = w - 12.0f - 2.0f * r, cy = h / 2.0f;
    const juce::PathStrokeType stroke(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    constexpr double pi = juce::MathConstants<double>::pi;
    // The rotation of -pi makes angle pi point straight up, where the white mark sits, and puts
    // the ring's gap, from 5.65 round to 0.63, at the bottom.
    auto arc = [&](double from, double to) {
        juce::Path p;
        p.addCentredArc(cx, cy, r, r, static_cast<float>(-pi), static_cast<float>(from), static_cast<float>(to), true);
        return p;
    };
    g.setColour(juce::Colours::black);
    g.strokePath(arc(startAngle, endAngle), stroke);
    // The range's middle is pi, the zero point. Unipolar 1 fills from 3.14 to 5.65, the ring's
    // end, and -0.5 runs back from 3.14 to 1.88; bipolar 0.5 spreads both ways, from 1.88 to 4.40.
    const double s = startAngle, range = angleRange, a = amount;
    const double from = bipolar ? s + (1.0 - a) * range / 2.0 : s + range / 2.0;
    const double to = bipolar ? s + (1.0 + a) * range / 2.0 : s + (a + 1.0) * range / 2.0;
    if (from != to)
    {
        g.setColour(colour);
        g.strokePath(arc(from, to), stroke);
    }
    // The white mark at the top of the ring: a circle of four cubic segments.
    const float mx = cx + 0.1f, my = cy - r, k = 1.1f, m = 2.0f;
    juce::Path mark;
    mark.startNewSubPath(mx, my - m);
    mark.cubicTo(mx + k, my - m, mx + m, my - k, mx + m, my);
    mark.cubicTo(mx + m, my + k, mx + k, my + m, mx, my + m);
    mark.cubicTo(mx - k, my + m, mx - m, my + k, mx - m, my);
    mark.cubicTo(mx - m, my - k, mx - k, my - m, mx, my - m);
    mark.closeSubPath();
    g.setColour(juce::Colours::white);
    g.strokePath(mark, juce::PathStrokeType(1.1f));
    g.fillPath(mark);
}

// ---------------------------------------------------------------- sections

Section::Section(juce::Component* o) : owner(o)
{
    menusection::setTextColours(look);
    setLookAndFeel(&look);
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 26.0f));
}

// The rows are deleted while look is still alive. The section then lets go of look, because that
// member is destroyed before the Component base.
Section::~Section()
{
    for (int i = options.size(); --i >= 0;)
        options.remove(i);
    setLookAndFeel(nullptr);
}

void Section::addOption(const juce::String&, const juce::String&, int) {}

void Section::setTitle(const juce::String& text, float fontHeight)
{
    title = text;
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", fontHeight));
    if (title.isEmpty())
        return;
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setEnabled(true);
    addAndMakeVisible(titleLabel);
}

// A titled section with three rows and a separator takes 65 + 165 + 3 = 233 expanded and 68
// collapsed. The 55 per row must match the one resized passes to the layout.
int Section::sectionHeight() const
{
    return (title.isNotEmpty() ? 65 : 10) + (collapsed ? 0 : 55 * options.size()) + (showSeparator ? separatorThickness : 0);
}

void Section::resized()
{
    menusection::layOut(getWidth(), titleLabel, title.isNotEmpty(), collapsed, 55, chevronBounds, options);
}

void Section::paint(juce::Graphics& g)
{
    menusection::paintFrame(g, getLocalBounds(), showSeparator, separatorThickness, showChevron && title.isNotEmpty(), collapsed,
                            chevronBounds);
}

void Section::mouseDown(const juce::MouseEvent& e)
{
    menusection::clickChevron(*this, owner, e, chevronBounds, collapsed);
}

// ---------------------------------------------------------------- panel

SectionPanel::SectionPanel(BrevinaEditor* e) : editor(e)
{
    menusection::setUpPanel(*this, look, viewport, content);
}

// The global listener goes first, so that no mouse event reaches a half-destroyed panel. content
// is a member, so the viewport releases it without deleting it.
SectionPanel::~SectionPanel()
{
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    listening = false;
    content.removeComponentListener(this);
    viewport.setViewedComponent(nullptr, false);
    deleteSections();
    setLookAndFeel(nullptr);
}

void SectionPanel::deleteSections()
{
    for (int i = sections.size(); --i >= 0;)
        sections.remove(i);
}

// listening keeps registration and removal paired, so repeated calls with the same value change
// nothing there. toFront(false) raises the panel without taking keyboard focus.
void SectionPanel::setVisible(bool v)
{
    juce::Component::setVisible(v);
    if (v)
    {
        toFront(false);
        if (!listening)
            juce::Desktop::getInstance().addGlobalMouseListener(this);
        listening = true;
    }
    else if (listening)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        listening = false;
    }
}

void SectionPanel::paint(juce::Graphics& g) { g.fillAll(background); }

void SectionPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int b = viewport.getScrollBarThickness();
    int y = 0;
    for (auto* s : sections)
    {
        const int h = s->sectionHeight();
        s->setBounds(0, y, W - b, h);
        // setBounds does not call resized when the size is unchanged, so the rows are laid out
        // explicitly here.
        s->resized();
        y += h;
    }
    content.setBounds(0, 0, W - b, y);
    viewport.setBounds(0, 0, W, juce::jmin(H, y));
}

// The press only arms the close. hit is null beyond the panel's bounds and is the panel itself
// below a short viewport; both count as outside.
void SectionPanel::mouseDown(const juce::MouseEvent& e)
{
    if (!closeOnOutsideClick || !isVisible() || !isEventInOwnEditor(e, this))
        return;
    const auto p = e.getEventRelativeTo(this).getPosition();
    auto* hit = getLocalBounds().contains(p) ? getComponentAt(p) : nullptr;
    if (hit == nullptr || !(hit == &viewport || viewport.isParentOf(hit)))
        outsideClickPending = true;
}

void SectionPanel::mouseUp(const juce::MouseEvent& e)
{
    if (!closeOnOutsideClick || !outsideClickPending || !isEventInOwnEditor(e, this))
        return;
    outsideClickPending = false;
    setVisible(false);
}

void SectionPanel::componentMovedOrResized(juce::Component&, bool, bool) {}
} // namespace brevina
