/*
 * Turns a topic number into two texts, the control's help and the ABOUT text of its group, and
 * divides the panel's height between them. updateHelp sets the texts and the group, then calls
 * resized, because the split depends on the group. A topic left in pendingTopic is picked up when
 * the panel becomes visible, and hiding the panel returns it to topic 0. The ABOUT text sits in a
 * label that paints nothing itself: its viewport shows a page holding the wrapped glyphs.
 */
#include "SectionPanelQuickHelp.h"

namespace brevina
{
ScrollingTextLabel::ScrollingTextLabel()
{
    view.setViewedComponent(&page, false);
    view.setScrollBarsShown(true, false, false, false);
    view.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    addAndMakeVisible(view);
}

void ScrollingTextLabel::resized()
{
    juce::Label::resized();
    layOut();
}

void ScrollingTextLabel::textWasChanged() { layOut(); }
void ScrollingTextLabel::colourChanged() { page.repaint(); }

void ScrollingTextLabel::layOut()
{
    view.setBounds(getLocalBounds());
    const auto border = getBorderSize();
    auto wrap = [&](int width) {
        page.lines.clear();
        // addJustifiedText takes the baseline of the first line, so the font's ascent is added to
        // the top border.
        page.lines.addJustifiedText(getFont(), getText(), static_cast<float>(border.getLeft()),
                                    static_cast<float>(border.getTop()) + getFont().getAscent(),
                                    static_cast<float>(juce::jmax(0, width - border.getLeftAndRight())), getJustificationType());
        const auto used = page.lines.getNumGlyphs() > 0 ? page.lines.getBoundingBox(0, -1, false).getBottom() : 0.0f;
        return static_cast<int>(std::ceil(used)) + border.getBottom();
    };
    int height = wrap(getWidth());
    int width = getWidth();
    // Text taller than the box makes room for the scroll bar beside it.
    if (height > getHeight())
    {
        width = juce::jmax(0, getWidth() - view.getScrollBarThickness());
        height = wrap(width);
    }
    // The page is at least as tall as the box, so short text has nothing to scroll.
    page.setBounds(0, 0, width, juce::jmax(height, getHeight()));
    view.setViewPosition(0, 0);
    page.repaint();
}

void ScrollingTextLabel::Page::paint(juce::Graphics& g)
{
    g.setColour(label.findColour(juce::Label::textColourId));
    lines.draw(g);
}

SectionPanelQuickHelp::SectionPanelQuickHelp(BrevinaEditor* e) : SectionPanel(e)
{
    closeOnOutsideClick = false;
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 42.0f));
    helpLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    aboutLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 26.0f));
    for (juce::Label* l : { &helpLabel, static_cast<juce::Label*>(&aboutLabel) })
    {
        l->setColour(juce::Label::textColourId, ZKLookAndFeel::BASE_FONT_COLOR);
        l->setJustificationType(juce::Justification::left);
    }
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(helpLabel);
    addAndMakeVisible(aboutLabel);
    updateHelp(0);
}

SectionPanelQuickHelp::~SectionPanelQuickHelp() { setLookAndFeel(nullptr); }

// A topic outside 0 to lastTopic changes currentTopic but leaves the texts, the group and the
// visibility as they were.
void SectionPanelQuickHelp::updateHelp(int topic)
{
    currentTopic = topic;
    if (topic == 0)
    {
        helpLabel.setText(juce::CharPointer_UTF8(quickhelp::placeholder), juce::dontSendNotification);
        aboutGroup = 0;
        aboutLabel.setText({}, juce::dontSendNotification);
    }
    else if (topic >= 1 && topic <= quickhelp::lastTopic)
    {
        aboutGroup = quickhelp::groupOf(topic);
        helpLabel.setText(juce::CharPointer_UTF8(quickhelp::controlText(topic)), juce::dontSendNotification);
        aboutLabel.setText(juce::CharPointer_UTF8(quickhelp::aboutText(aboutGroup)), juce::dontSendNotification);
    }
    if (topic >= 0 && topic <= quickhelp::lastTopic)
        aboutLabel.setVisible(aboutLabel.getText().isNotEmpty());
    resized();
}

void SectionPanelQuickHelp::visibilityChanged()
{
    if (isVisible())
    {
        // pendingTopic is cleared before use, so a topic is applied once. Hiding has set
        // currentTopic back to 0, so the same control's topic counts as new the next time.
        if (pendingTopic != 0)
        {
            const int topic = pendingTopic;
            pendingTopic = 0;
            if (topic != currentTopic)
                updateHelp(topic);
        }
    }
    else
        updateHelp(0);
}

void SectionPanelQuickHelp::resized()
{
    ++layoutCount;
    const int W = getWidth(), H = getHeight();
    titleLabel.setBounds(26, 28, 345, 42);
    const int F = H - 200;
    // The 200 covers the 96 above the help text, the 52 between the texts and 52 at the bottom.
    // With H = 1000 and a share of 0.25, h is 200: help takes 96 to 296 and ABOUT 348 to 948.
    const int h = static_cast<int>(static_cast<float>(F) * quickhelp::helpShare(aboutGroup));
    helpLabel.setBounds(26, 96, W - 52, h);
    aboutLabel.setBounds(26, h + 148, helpLabel.getWidth(), F - h);
    repaint();
}

void SectionPanelQuickHelp::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.drawLine(0.0f, 1.5f, W, 1.5f, 3.0f);
    g.drawLine(0.0f, 0.0f, 0.0f, H, 3.0f);
    if (aboutLabel.isVisible())
    {
        const int b = helpLabel.getBottom(), a = aboutLabel.getY();
        // Halfway through the gap: 296 and 348 give 322.
        const float y = static_cast<float>(b + (a - b) / 2);
        g.drawLine(0.0f, y, W, y, 3.0f);
    }
}
} // namespace brevina
