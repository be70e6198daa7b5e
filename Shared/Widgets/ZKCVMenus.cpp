#include "ZKCVMenus.h"

namespace
{
void setMenuTextColours(PresetsMenuLookAndFeel& look)
{
    look.setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    look.setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::FOREGROUND);
}
} // namespace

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
    g.drawFittedText(button.getButtonText(), juce::Rectangle<int>(39, 0, juce::jmax(0, W - 52), H),
                     juce::Justification::centredLeft, 1);
}

// ---------------------------------------------------------------------------------------------

CVSectionOption::CVSectionOption(const juce::String& id, int)
{
    setComponentID(id);
    checkbox.setColour(juce::ToggleButton::tickColourId, tickColour);
    checkbox.setToggleState(false, juce::dontSendNotification);
    checkbox.setLookAndFeel(&checkboxLook);
    addAndMakeVisible(checkbox);
}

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
    checkbox.onClick = [this, f = std::move(f)] {
        if (f)
            f();
        selected = checkbox.getToggleState();
    };
}

// ---------------------------------------------------------------------------------------------

CVSection::CVSection(juce::Component* o) : owner(o)
{
    setMenuTextColours(look);
    setLookAndFeel(&look);
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 28.0f));
    titleLabel.setColour(juce::Label::textColourId, ZKLookAndFeel::INACTIVE_FONT_COLOR);
}

CVSection::~CVSection()
{
    setLookAndFeel(nullptr);
    for (int i = options.size(); --i >= 0;)
        options.remove(i);
}

int CVSection::wantedHeight() const
{
    return (title.isEmpty() ? 10 : 52) + (collapsed ? 0 : 42 * options.size()) + (showSeparator ? separatorThickness : 0);
}

void CVSection::resized()
{
    const int W = getWidth();
    int y = 0;
    if (title.isNotEmpty())
    {
        titleLabel.setBounds(10, 0, W - 55, 42);
        y = 42;
    }
    chevronBounds = { W - 45, titleLabel.getY() + titleLabel.getHeight() / 2 - 12, 25, 25 };
    for (auto* row : options)
    {
        row->setVisible(!collapsed);
        row->setBounds(0, y, W, 42);
        if (!collapsed)
            y += 42;
    }
}

void CVSection::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    if (showSeparator)
    {
        const float t = static_cast<float>(separatorThickness);
        g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
        g.drawLine(0.0f, H - t / 2.0f, W, H - t / 2.0f, t);
    }
    if (showChevron && title.isNotEmpty())
    {
        g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
        const float cx = static_cast<float>(chevronBounds.getX() + chevronBounds.getWidth() / 2);
        const float cy = static_cast<float>(chevronBounds.getY() + chevronBounds.getHeight() / 2);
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
        g.strokePath(p, juce::PathStrokeType(2.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void CVSection::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo(this).getPosition();
    if (!chevronBounds.contains(p))
        return;
    collapsed = !collapsed;
    if (owner != nullptr)
        owner->resized();
    else
        resized();
    repaint();
}

// ---------------------------------------------------------------------------------------------

CVSectionPanel::CVSectionPanel(BrevinaEditor* e) : editor(e)
{
    setMenuTextColours(look);
    setLookAndFeel(&look);
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    addAndMakeVisible(viewport);
    content.addComponentListener(this);
}

CVSectionPanel::~CVSectionPanel()
{
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    content.removeComponentListener(this);
    viewport.setViewedComponent(nullptr, false);
    sections.clear();
    setLookAndFeel(nullptr);
}

void CVSectionPanel::setVisible(bool v)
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
        s->resized();
        y += h;
    }
    content.setBounds(0, 0, W - b, y);
    viewport.setBounds(0, 0, W, juce::jmin(H, y));
}

void CVSectionPanel::mouseDown(const juce::MouseEvent& e)
{
    if (!closeOnOutsideClick || !isVisible())
        return;
    const auto p = e.getEventRelativeTo(this).getPosition();
    auto* hit = getLocalBounds().contains(p) ? getComponentAt(p) : nullptr;
    const bool inside = hit != nullptr && (hit == &viewport || viewport.isParentOf(hit));
    if (!inside)
        pendingClose = true;
}

void CVSectionPanel::mouseUp(const juce::MouseEvent&)
{
    if (closeOnOutsideClick && pendingClose)
    {
        setVisible(false);
        pendingClose = false;
    }
}
