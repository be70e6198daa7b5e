#pragma once

// The base look of every control: the product's palette, its two faces and a few drawing
// operations shared by all looks.

#include <juce_gui_basics/juce_gui_basics.h>

class ZKLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static const juce::Colour FOREGROUND;
    static const juce::Colour MENU_SEPARATOR;
    static const juce::Colour MENU_BACKGROUND;
    static const juce::Colour MENU_HIGHLIGHT;
    static const juce::Colour MENU_SELECTED;
    static const juce::Colour COMBOBOX_BACKGROUND;
    static const juce::Colour MOD_GROUP_GLOBAL_COLOUR;
    static const juce::Colour MOD_GROUP_ENV_COLOUR;
    static const juce::Colour MOD_GROUP_LFO_COLOUR;
    static const juce::Colour MOD_GROUP_CV_COLOUR;
    static const juce::Colour KEY_HIGHLIGHT_COLOUR;
    static const juce::Colour SETTING_SELECTED;
    static const juce::Colour BASE_FONT_COLOR;
    static const juce::Colour DARK_FONT_COLOR;
    static const juce::Colour INACTIVE_FONT_COLOR;
    static const juce::Colour NOTIFICATION_COLOR;
    static const juce::Colour COUNT_COLOR;

    ZKLookAndFeel();
    ~ZKLookAndFeel() override;

    // A font on one of the two faces: "Bold", "Regular" or "Book" (case ignored). Any other
    // style prints a warning and gives the regular face at the default height.
    static juce::Font getNimbusSansFont(const juce::String& style, float height);

    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                              bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                     bool highlighted, bool down) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // The two faces while a default-look owner lives; null otherwise.
    struct Pimpl
    {
        static juce::Typeface::Ptr nimbusSansRegular_;
        static juce::Typeface::Ptr nimbusSansBold_;
    };

    // High resampling on scaled displays, medium otherwise.
    static void setResamplingQuality(juce::Graphics&);

    // One line that reads whole in the width: the font as given when the text fits, else
    // narrowed (to no less than minimumTextSquash of its width), else also smaller, down to
    // the height whose capitals stay legible at the smallest window.
    static constexpr float minimumTextSquash = 0.8f;
    static constexpr float minimumCapHeight = 16.0f; // design units: 6 px at 768 x 454
    static juce::Font wholeTextFont(const juce::String& text, float width, juce::Font font);
    // Draws it so with the context's font and colour (an ellipsis only below the floor).
    static void drawWholeText(juce::Graphics&, const juce::String& text, juce::Rectangle<int> box, juce::Justification);
};

// The process's default look and the two faces, shared by every holder: the first holder
// makes the faces and installs the look as the desktop's default, the last one uninstalls
// it and frees the faces. Hold one through ZKDefaultLook (a SharedResourcePointer).
class ZKDefaultLookOwner
{
public:
    ZKDefaultLookOwner();
    ~ZKDefaultLookOwner();
    ZKLookAndFeel& look() noexcept { return *lookAndFeel; }

private:
    std::unique_ptr<ZKLookAndFeel> lookAndFeel;
    JUCE_DECLARE_NON_COPYABLE(ZKDefaultLookOwner)
};

using ZKDefaultLook = juce::SharedResourcePointer<ZKDefaultLookOwner>;
