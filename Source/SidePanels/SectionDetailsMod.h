#pragma once

// The route popup: edits one modulation route (on/off, bipolar, three amounts, controller,
// function) beside the selected row of the source selector or the route summary. Amounts,
// controller, function and flags are written straight into the route's cell; switching the
// route on or off goes through the matrix's command ring.

#include "Section.h"
#include "ToggleLookAndFeels.h"
#include "ValueSliderLookAndFeels.h"
#include "ZKJuceComboBox.h"
#include "ZKJuceDisplays.h"

#include "modulation/ZKModProcessor.h"

#include <memory>

namespace brevina
{
class SectionDetailsMod : public juce::Component,
                          public juce::Button::Listener,
                          public juce::Slider::Listener,
                          public juce::ComboBox::Listener
{
public:
    explicit SectionDetailsMod(BrevinaEditor* editor);
    // Tests build the popup on a matrix without an editor.
    SectionDetailsMod(BrevinaEditor* editor, zelk::ZKModProcessor* modProcessor);
    ~SectionDetailsMod() override;

    void setVisible(bool) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void comboBoxChanged(juce::ComboBox*) override;

    void setSelected(SectionOption* row, int sourceKey, int destinationKey);
    void updatePosition(juce::Point<int> p);
    void updateValues();

    bool isBipolarRowShown() const noexcept { return bipolarShown; }
    // Where the pointer triangle starts inside the popup, and on which edge it sits.
    int pointerTop() const;
    bool isPointerOnLeft() const { return getX() >= rowOrigin.x; }
    // The amount text of a slider value ("%0.2f%%", never "-0.00%").
    static juce::String percentText(double v);
    // The stored amount of a slider value: value x 100 to the nearest unit, within +-10000.
    static int16_t amountOf(double v);

    ZKLookAndFeel ownLook;
    ModSliderLookAndFeel sliderLook;
    ModComboBoxLookAndFeel menuLook;
    juce::Label titleLabel;
    juce::String plusMinus { juce::CharPointer_UTF8("\xc2\xb1") };
    juce::Label enabledLabel { {}, "Enabled" };
    ZKJuceButtonToggleSwipe enabledToggle { juce::Image(), this };
    juce::Label bipolarLabel { {}, "Bi-polar" };
    ZKJuceButtonToggleSwipe bipolarToggle { juce::Image(), this };
    juce::Label directLabel { {}, "Direct Amount" };
    ZKJuceSliderFine directSlider;
    juce::Label controllerLabel { {}, "Controller" };
    ZKJuceComboBox controllerMenu;
    juce::Label controllerAmountLabel { {}, "Controller Amount" };
    ZKJuceSliderFine controllerAmountSlider;
    juce::Label functionLabel { {}, "Function" };
    ZKJuceComboBox functionMenu;
    juce::Label functionAmountLabel { {}, "Function Amount" };
    ZKJuceSliderFine functionAmountSlider;
    // Replaced with the row's colours at each selection (the look's colours are fixed).
    std::unique_ptr<SettingsToggleButtonLookAndFeel> toggleLook;
    int verticalOffset = 20;
    int arrowWidth = 11;
    bool modifierHeld = false;
    BrevinaEditor* editor;
    zelk::ZKModProcessor* modProcessor;
    SectionOption* selectedRow = nullptr;
    int sourceKey = -1;
    juce::Point<int> rowOrigin;

private:
    void build();
    zelk::ModCell* cell();
    void raiseRefreshFlags();
    bool modifierNow() const;
    void applyStep(bool held);
    void setToggleLook(juce::Colour onTrack);
    bool bipolarShown = true;
};
} // namespace brevina
