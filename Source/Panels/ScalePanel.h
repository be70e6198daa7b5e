#pragma once

// The scale page: twelve pitch-class toggles and the scale and root menus that edit the
// processor's scale mask, the base-frequency slider (430 ... 450 Hz) and the Lock that keeps
// scale, tuning and scroller through loads. Nothing here is a host parameter or undoable.

#include "BrevinaButtonLookAndFeels.h"
#include "BrevinaKeyLookAndFeels.h"
#include "LayerPanel.h"
#include "MenuLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKJuceComboBox.h"
#include "ZKScaleManager.h"

#include "front/Sugar.h"

#include <array>
#include <memory>

namespace brevina
{
class ScalePanel : public LayerPanel, public juce::ComboBox::Listener
{
public:
    ScalePanel(BrevinaEditor* editor, const juce::String& name, zelk::Sugar* sugar);
    ~ScalePanel() override;

    void update() override;
    // Brings the scale manager and both menus to a mask (menus set without notification).
    void updateTexts(juce::uint16 mask);
    // The editor's preset-change step for this page: the slider, Lock and the menus follow
    // the processor, without writing anything back.
    void presetChanged();

    void mouseDown(const juce::MouseEvent&) override {}
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void comboBoxChanged(juce::ComboBox*) override;

    zelk::Sugar* sugar;
    juce::Slider baseFrequencySlider;
    ZKJuceComboBox scaleMenu;
    ZKJuceComboBox rootMenu;
    ZKJuceButtonText lockButton;
    std::array<std::unique_ptr<ZKJuceButtonText>, 12> keyToggles;
    juce::uint16 shownMask = 0;
    ZKScaleManager scaleManager;
    juce::StringArray rootNames;
    bool needsRefresh = false;
    BrevinaBaseFreqSliderLookAndFeel sliderLook;
    PopupComboBoxLookAndFeel comboLook;
    BrevinaHoldButtonLookAndFeel lockLook;
    BrevinaScaleKeyLookAndFeel keyLook;
    int textUpdates = 0;

private:
    void writeMask(int mask);
};
} // namespace brevina
