#include "SectionPanelQuickHelp.h"

namespace brevina
{
SectionPanelQuickHelp::SectionPanelQuickHelp(BrevinaEditor* e) : SectionPanel(e)
{
    closeOnOutsideClick = false;
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 42.0f));
    helpLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    aboutLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 26.0f));
    for (auto* l : { &helpLabel, &aboutLabel })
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
        const float y = static_cast<float>(b + (a - b) / 2);
        g.drawLine(0.0f, y, W, y, 3.0f);
    }
}
} // namespace brevina
