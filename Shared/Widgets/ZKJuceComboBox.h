#pragma once

// A combo box whose list opens as a scrolling component inside the editor, just below (or
// above) the box, rather than as a pop-up menu window. At most one such list is open across
// the editor.

#include "MenuLookAndFeels.h"
#include "ZKJuceButtons.h"

class ZKJuceComboBox : public juce::ComboBox, public juce::Button::Listener, public juce::ComponentListener
{
public:
    class ZKJucePopupWindow : public juce::Component, public juce::ComponentListener
    {
    public:
        explicit ZKJucePopupWindow(ZKJuceComboBox& owner);
        ~ZKJucePopupWindow() override;
        void paint(juce::Graphics&) override;
        void resized() override;
        void focusLost(juce::Component::FocusChangeType) override;
        void mouseDown(const juce::MouseEvent&) override {}
        void mouseDrag(const juce::MouseEvent&) override {}
        void mouseUp(const juce::MouseEvent&) override {}

        ZKJuceComboBox& owner;
        juce::Viewport viewport;
        juce::Component content;
    };

    ZKJuceComboBox();
    ~ZKJuceComboBox() override;

    // Builds one row per item inside the host panel; dx, dy turn the box's position into
    // the panel's coordinates.
    void configure(juce::Component* parent, int dx, int dy);
    void update();
    void showPopup() override;
    static void dismissAllActiveMenus();
    // The windows whose lists were opened and whose boxes still live.
    static const juce::Array<ZKJucePopupWindow*>& activeWindows();

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void componentMovedOrResized(juce::Component&, bool, bool) override {}

    juce::Component* parent = nullptr;
    int dx = 0, dy = 0;
    juce::OwnedArray<ZKJuceButtonText> rows;
    bool popupOpen = false;
    PopupButtonLookAndFeel boxLook;
    PopupOptionLookAndFeel rowLook;
    ZKJucePopupWindow popupWindow;
    ZKJuceButtonText boxButton;

private:
    void close();
};
