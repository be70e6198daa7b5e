/*
 * Lays out, paints and closes drop-down menus built from collapsible sections. A CVSectionPanel
 * stacks its sections by the height each asks for in wantedHeight() and scrolls them in a
 * viewport, while a section places its title and option rows through the menusection helpers. A
 * chevron click flips the section's collapsed flag and calls resized() on its owner; when the
 * owner is the panel, the whole stack is laid out again. While visible, the panel listens to the
 * mouse across the desktop: a press outside its list marks it for closing and the release hides
 * it.
 */
#include "ZKCVMenus.h"

namespace menusection
{
void setTextColours(PresetsMenuLookAndFeel& look)
{
    // The cast selects the 0 to 255 overload of withAlpha: 0x80 is 128 of 255, so the text of a
    // button that is on is drawn at about half strength.
    look.setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    look.setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::FOREGROUND);
}

void paintFrame(juce::Graphics& g, juce::Rectangle<int> area, bool separator, int separatorThickness, bool chevron,
                bool collapsed, juce::Rectangle<int> chevronBounds)
{
    const float W = static_cast<float>(area.getWidth()), H = static_cast<float>(area.getHeight());
    if (separator)
    {
        const float t = static_cast<float>(separatorThickness);
        g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
        // A line is centred on its coordinates, so it sits half its thickness above the bottom
        // edge to stay wholly inside. With H = 181 and t = 3 the centre is 179.5 and the line
        // covers 178 to 181.
        g.drawLine(0.0f, H - t / 2.0f, W, H - t / 2.0f, t);
    }
    if (!chevron)
        return;
    const float cx = static_cast<float>(chevronBounds.getCentreX()), cy = static_cast<float>(chevronBounds.getCentreY());
    juce::Path p;
    if (!collapsed)
    {
        p.startNewSubPath(cx - 9.75f, cy - 5.5f);
        p.lineTo(cx, cy + 6.0f);
        p.lineTo(cx + 9.75f, cy - 5.5f);
    }
    else
    {
        p.startNewSubPath(cx + 9.75f, cy + 5.5f);
        p.lineTo(cx, cy - 6.0f);
        p.lineTo(cx - 9.75f, cy + 5.5f);
    }
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    g.strokePath(p, juce::PathStrokeType(2.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void clickChevron(juce::Component& section, juce::Component* owner, const juce::MouseEvent& e,
                  juce::Rectangle<int> chevronBounds, bool& collapsed)
{
    // The event may come from another component, so its position is converted to the section's
    // coordinates, in which chevronBounds is kept.
    if (!chevronBounds.contains(e.getEventRelativeTo(&section).getPosition()))
        return;
    collapsed = !collapsed;
    // Collapsing changes the height the section needs, and the sections below must move with it;
    // only the owner can do that. A section without an owner just rearranges its own rows.
    if (owner != nullptr)
        owner->resized();
    else
        section.resized();
    section.repaint();
}
} // namespace menusection

void BrevinaCVMenuCheckboxLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const float a = highlighted ? 0.8f : 1.0f;
    const auto alpha = static_cast<juce::uint8>(juce::roundToInt(255.0f * a));
    const int W = button.getWidth(), H = button.getHeight();
    if (button.getToggleState())
    {
        g.setColour(ZKLookAndFeel::MENU_HIGHLIGHT.withAlpha(alpha));
        g.fillRoundedRectangle(13.0f, 0.0f, static_cast<float>(juce::jmax(0, W - 26)), static_cast<float>(juce::jmax(0, H)), 9.275f);
    }
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR.withAlpha(alpha));
    g.setFont(getNimbusSansFont("Book", 28.0f));
    // The text ends where the highlight ends: 39 + (W - 52) and 13 + (W - 26) are both W - 13. The
    // jmax keeps the width from going negative in a very narrow button.
    g.drawFittedText(button.getButtonText(), juce::Rectangle<int>(39, 0, juce::jmax(0, W - 52), H),
                     juce::Justification::centredLeft, 1);
}

// ---------------------------------------------------------------------------------------------

CVSectionOption::CVSectionOption(const juce::String& id, int)
{
    setComponentID(id);
    checkbox.setColour(juce::ToggleButton::tickColourId, tickColour);
    checkbox.setToggleState(false, juce::dontSendNotification);
    // Replaces the look that the checkbox installed for itself in its own constructor.
    checkbox.setLookAndFeel(&checkboxLook);
    addAndMakeVisible(checkbox);
}

// checkboxLook is declared after checkbox and so is destroyed before it; the checkbox must let go
// of it first.
CVSectionOption::~CVSectionOption() { checkbox.setLookAndFeel(nullptr); }

void CVSectionOption::paint(juce::Graphics& g)
{
    if (!selected)
        return;
    g.setColour(ZKLookAndFeel::MENU_HIGHLIGHT);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(getWidth() - 10), static_cast<float>(getHeight()), 10.0f);
}

void CVSectionOption::resized() { checkbox.setBounds(0, 0, getWidth(), getHeight()); }

void CVSectionOption::setToggleFunc(std::function<void()> f)
{
    // The callback runs before `selected` is refreshed, so a callback that changes the checkbox's
    // state again is still reflected in `selected`. An empty function is allowed and leaves only
    // the refresh.
    checkbox.onClick = [this, f = std::move(f)] {
        if (f)
            f();
        selected = checkbox.getToggleState();
    };
}

// ---------------------------------------------------------------------------------------------

CVSection::CVSection(juce::Component* o) : owner(o)
{
    menusection::setTextColours(look);
    setLookAndFeel(&look);
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 28.0f));
    titleLabel.setColour(juce::Label::textColourId, ZKLookAndFeel::INACTIVE_FONT_COLOR);
}

CVSection::~CVSection()
{
    // The look is a member and is destroyed before the Component base, which must not keep a
    // pointer to it.
    setLookAndFeel(nullptr);
    for (int i = options.size(); --i >= 0;)
        options.remove(i);
}

int CVSection::wantedHeight() const
{
    // Must agree with layOut(), which uses 42 for the title row and for each option; the remaining
    // 10 is space below the last row. A titled section with 3 options and a separator of 3 needs
    // 52 + 126 + 3 = 181, and 55 when collapsed.
    return (title.isEmpty() ? 10 : 52) + (collapsed ? 0 : 42 * options.size()) + (showSeparator ? separatorThickness : 0);
}

void CVSection::resized()
{
    menusection::layOut(getWidth(), titleLabel, title.isNotEmpty(), collapsed, 42, chevronBounds, options);
}

void CVSection::paint(juce::Graphics& g)
{
    menusection::paintFrame(g, getLocalBounds(), showSeparator, separatorThickness, showChevron && title.isNotEmpty(), collapsed,
                            chevronBounds);
}

void CVSection::mouseDown(const juce::MouseEvent& e)
{
    menusection::clickChevron(*this, owner, e, chevronBounds, collapsed);
}

// ---------------------------------------------------------------------------------------------

CVSectionPanel::CVSectionPanel(BrevinaEditor* e) : editor(e)
{
    menusection::setUpPanel(*this, look, viewport, content);
}

CVSectionPanel::~CVSectionPanel()
{
    // A panel destroyed while still shown would otherwise stay registered with the desktop as a
    // dangling listener.
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    content.removeComponentListener(this);
    // The viewport was given `content` without ownership, so it only drops its pointer here and
    // deletes nothing.
    viewport.setViewedComponent(nullptr, false);
    sections.clear();
    setLookAndFeel(nullptr);
}

void CVSectionPanel::setVisible(bool v)
{
    juce::Component::setVisible(v);
    if (v)
    {
        // Raises the panel above its siblings without taking the keyboard focus.
        toFront(false);
        // `listening` keeps the registration single when setVisible(true) is called repeatedly,
        // and tells the destructor whether there is one to remove.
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

void CVSectionPanel::paint(juce::Graphics& g)
{
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 9.275f);
}

void CVSectionPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int b = viewport.getScrollBarThickness();
    int y = 0;
    for (auto* s : sections)
    {
        const int h = s->wantedHeight();
        s->setBounds(0, y, W - b, h);
        // setBounds() calls resized() only when the size changes, so the explicit call makes sure
        // that the rows are laid out in every pass.
        s->resized();
        y += h;
    }
    content.setBounds(0, 0, W - b, y);
    // The viewport is no taller than the stack: with H = 400 and sections totalling 250 it is 250
    // high, and with sections totalling 600 it is 400 high and scrolls.
    viewport.setBounds(0, 0, W, juce::jmin(H, y));
}

void CVSectionPanel::mouseDown(const juce::MouseEvent& e)
{
    if (!closeOnOutsideClick || !isVisible())
        return;
    const auto p = e.getEventRelativeTo(this).getPosition();
    auto* hit = getLocalBounds().contains(p) ? getComponentAt(p) : nullptr;
    // Only the viewport and what lies inside it count as inside. A press on the panel's bare
    // background below a short stack therefore closes the menu too.
    const bool inside = hit != nullptr && (hit == &viewport || viewport.isParentOf(hit));
    if (!inside)
        pendingClose = true;
}

void CVSectionPanel::mouseUp(const juce::MouseEvent&)
{
    // Closing waits for the release, so the panel stays visible for the whole of the press that
    // dismisses it.
    if (closeOnOutsideClick && pendingClose)
    {
        setVisible(false);
        pendingClose = false;
    }
}
