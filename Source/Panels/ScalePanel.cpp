/*
 * Edits the base frequency and a 12-bit scale mask, in which bit 0 is C and bit 11 is B. The mask
 * lives in the processor: menu choices and key clicks each compute a new one and pass it to
 * writeMask(), while shownMask remembers which mask the menu texts stand for. Handlers set
 * needsRefresh, and the next update() on a visible page copies the processor's mask to the keys.
 * presetChanged() goes the other way and pulls the processor's state in without notifying
 * listeners.
 */
#include "ScalePanel.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"

namespace brevina
{
namespace
{
// One bit per semitone from C: 1 + 4 + 16 + 32 + 128 + 512 + 2048 sets bits 0, 2, 4, 5, 7, 9 and
// 11, which are C, D, E, F, G, A and B.
constexpr int naturalMask = 2741;
}

ScalePanel::ScalePanel(BrevinaEditor* e, const juce::String& pageName, zelk::Sugar* front)
    : LayerPanel(e, pageName), sugar(front), lockButton("Lock", this, nullptr), comboLook(BrevinaImages::chevron())
{
    // The index serves as root number, key number and mask bit alike: A is 9, so its bit is 512.
    rootNames = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    baseFrequencySlider.setSliderStyle(juce::Slider::LinearHorizontal);
    baseFrequencySlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    baseFrequencySlider.setRange(430.0, 450.0);
    // A double-click, or a single click with Alt held, returns to 440 Hz.
    baseFrequencySlider.setDoubleClickReturnValue(true, 440.0, juce::ModifierKeys::altModifier);
    baseFrequencySlider.setLookAndFeel(&sliderLook);
    baseFrequencySlider.addListener(this);
    addAndMakeVisible(baseFrequencySlider);

    for (auto* menu : { &scaleMenu, &rootMenu })
    {
        menu->setTextWhenNothingSelected("-");
        menu->addListener(this);
        menu->setLookAndFeel(&comboLook);
        addAndMakeVisible(*menu);
    }
    lockButton.setClickingTogglesState(true);
    lockButton.setLookAndFeel(&lockLook);
    addAndMakeVisible(lockButton);

    // The component ID holds the note name that paint() draws above the key.
    for (size_t i = 0; i < keyToggles.size(); ++i)
    {
        const auto& n = rootNames[static_cast<int>(i)];
        auto t = std::make_unique<ZKJuceButtonText>(n, this, &keyLook);
        t->setName(n);
        t->setComponentID(n);
        t->setClickingTogglesState(true);
        addAndMakeVisible(*t);
        keyToggles[i] = std::move(t);
    }
    // Item ids start at 1 because JUCE uses 0 for no selection; comboBoxChanged() subtracts the 1
    // again.
    for (int i = 0; i < scaleManager.scales.size(); ++i)
        scaleMenu.addItem(scaleManager.scales[i]->name, i + 1);
    for (int i = 0; i < rootNames.size(); ++i)
        rootMenu.addItem(rootNames[i], i + 1);

    resized();
    // Comes after the menus are filled, since ComboBox::setText selects an item only if one with
    // that text exists.
    presetChanged();
    if (e != nullptr && e->keyboardPanel != nullptr)
        e->keyboardPanel->syncState();
}

// JUCE expects that no component still uses a look when the look is destroyed, so all are detached
// before the members go.
ScalePanel::~ScalePanel()
{
    baseFrequencySlider.setLookAndFeel(nullptr);
    scaleMenu.setLookAndFeel(nullptr);
    rootMenu.setLookAndFeel(nullptr);
    lockButton.setLookAndFeel(nullptr);
    for (auto& t : keyToggles)
        t->setLookAndFeel(nullptr);
}

void ScalePanel::resized()
{
    const int W = getWidth(), H = getHeight();
    baseFrequencySlider.setBounds(W / 2 - 250, 120, 500, 60);
    scaleMenu.setBounds(160, 90, 200, 40);
    rootMenu.setBounds(W - 170, scaleMenu.getY(), 100, scaleMenu.getHeight());
    lockButton.setBounds(W / 2 - 70, H - 140, 140, 70);
    constexpr int n = 12;
    // Twelve keys and eleven gaps of 40 fill the width less a margin of 70 on each side. At W =
    // 2000 this is (1860 - 480 + 40) / 12 = 118, and the last key ends at 1926.
    const int t = (juce::jmax(W - 140, 0) - 40 * n + 40) / n;
    // The keys take the height beyond 760 and have none below that. At H = 1160 the naturals are
    // 400 high and the sharps 340.
    const int free = juce::jmax(H, 760) - 760;
    for (int k = 0; k < n; ++k)
    {
        const bool natural = ((naturalMask >> k) & 1) != 0;
        const int h = natural ? free : static_cast<int>(static_cast<double>(free) * 0.85);
        keyToggles[static_cast<size_t>(k)]->setBounds(70 + k * (t + 40), 490, t, h);
    }
    scaleMenu.configure(this, getX(), getY());
    rootMenu.configure(this, getX(), getY());
}

void ScalePanel::paint(juce::Graphics& g)
{
    const int W = getWidth();
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.fillRect(0, 0, W, 4);
    // The labels are placed from the slider's bounds, so they move along when resized() changes
    // the layout.
    const auto b = baseFrequencySlider.getBounds();
    const int sx = b.getX(), sy = b.getY(), sw = b.getWidth(), sh = b.getHeight();
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 30.0f));
    using J = juce::Justification;
    g.drawText("Base Frequency", sx, sy - 40, sw / 2, sh, J::centredLeft, true);
    // The cast drops the fraction: 440.9 reads as 440Hz.
    g.drawText(juce::String(static_cast<int>(baseFrequencySlider.getValue())) + "Hz", sx + sw - sw / 2, sy - 40, sw / 2, sh,
               J::centredRight, true);
    g.drawText("430Hz", sx, sy + 40, sw / 4, sh, J::centredLeft, true);
    g.drawText("440Hz", sx + sw / 4, sy + 40, sw / 2, sh, J::centred, true);
    g.drawText("450Hz", sx + sw - sw / 4, sy + 40, sw / 4, sh, J::centredRight, true);
    g.drawText("Scale", 70, sy - 40, 140, sh, J::centredLeft, true);
    g.drawText("Root", rootMenu.getX() - 100, sy - 40, 70, sh, J::centredLeft, true);
    g.drawText("Keyboard Scale Entry", 70, 350, 300, 70, J::centredLeft, true);
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 30.0f));
    for (auto& t : keyToggles)
        g.drawText(t->getComponentID(), t->getX(), t->getY() - 70, t->getWidth(), 70, J::centred, true);
}

void ScalePanel::sliderValueChanged(juce::Slider* s)
{
    valueChangedDuringDrag = true;
    if (s != &baseFrequencySlider || editor == nullptr)
        return;
    // Only a user's move (or a double-click) arrives here: syncs set the slider silently.
    editor->processor.setBaseFrequency(static_cast<float>(baseFrequencySlider.getValue()));
    // The number is drawn by paint() and not by the slider, so the page has to be repainted.
    repaint();
}

// An equal mask is not written again, so picking a scale with the same notes leaves the processor
// alone.
void ScalePanel::writeMask(int mask)
{
    if (editor != nullptr && editor->processor.getScaleMask() != mask)
        editor->processor.setScaleMask(mask);
}

void ScalePanel::buttonClicked(juce::Button* b)
{
    if (b == &lockButton)
    {
        if (editor != nullptr)
            editor->processor.setScaleLocked(lockButton.getToggleState());
        return;
    }
    for (const auto& t : keyToggles)
        if (b == t.get())
        {
            // The mask is rebuilt from all twelve keys, not just the one clicked: C, E and G give
            // 1 + 16 + 128 = 145, and no key gives 0.
            int mask = 0;
            for (size_t i = 0; i < keyToggles.size(); ++i)
                if (keyToggles[i]->getToggleState())
                    mask |= 1 << i;
            writeMask(mask);
            // Lets the menus follow the keys: they name a matching scale or go blank.
            updateTexts(static_cast<juce::uint16>(mask));
            needsRefresh = true;
            return;
        }
}

void ScalePanel::comboBoxChanged(juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    bool chosen = false;
    if (box == &scaleMenu && id > 0)
    {
        scaleManager.setScale(id - 1);
        chosen = true;
    }
    else if (box == &rootMenu && id > 0 && id <= 12)
    {
        // A new root keeps the scale type and generates its notes again from the definition.
        scaleManager.currentRoot = id - 1;
        if (auto* def = scaleManager.scales[scaleManager.currentScaleIndex])
            scaleManager.currentScale = def->generate(scaleManager.currentRoot);
        chosen = true;
    }
    if (chosen && scaleManager.currentScale != nullptr)
    {
        const int mask = scaleManager.currentScale->mask & 4095;
        writeMask(mask);
        // The menus already show the user's choice. Recording the mask makes updateTexts() return
        // early, so it cannot swap that choice for another scale with the same notes, as C major
        // and A minor have.
        shownMask = static_cast<juce::uint16>(mask);
    }
    needsRefresh = true;
    if (editor != nullptr && editor->keyboardPanel != nullptr)
        editor->keyboardPanel->syncState();
}

void ScalePanel::updateTexts(juce::uint16 mask)
{
    ++textUpdates;
    if (mask == shownMask)
        return;
    shownMask = mask;
    const auto match = scaleManager.findScaleForMask(mask);
    // If the current scale already has this mask, it is kept rather than replaced by the match.
    const bool current = scaleManager.currentScale != nullptr && scaleManager.currentScale->mask == mask;
    if (!current && match != nullptr)
    {
        // The match carries a name and a root but the manager works by index, so the index is
        // looked up by name before the scale is generated.
        for (int i = 0; i < scaleManager.scales.size(); ++i)
            if (scaleManager.scales[i]->name == match->name)
            {
                scaleManager.currentScaleIndex = i;
                break;
            }
        scaleManager.currentRoot = match->root;
        scaleManager.currentScale = scaleManager.scales[scaleManager.currentScaleIndex]->generate(scaleManager.currentRoot);
    }
    if (match != nullptr)
    {
        scaleMenu.setText(match->name, juce::dontSendNotification);
        rootMenu.setText(rootNames[match->root], juce::dontSendNotification);
    }
    else
    {
        // A mask that fits no known scale leaves both menus without a text, while the manager
        // keeps its last scale.
        scaleMenu.setText({}, juce::dontSendNotification);
        rootMenu.setText({}, juce::dontSendNotification);
    }
}

void ScalePanel::presetChanged()
{
    if (editor == nullptr)
        return;
    auto& processor = editor->processor;
    // Without notification: the slider's clamp (a stored 415 Hz shows 430) is never written back.
    baseFrequencySlider.setValue(processor.getBaseFrequency(), juce::dontSendNotification);
    lockButton.setToggleState(processor.isScaleLocked(), juce::dontSendNotification);
    // With the lock on, the menu texts stay as they are; the keys still follow the processor's
    // mask at the next update().
    if (!processor.isScaleLocked())
        updateTexts(static_cast<juce::uint16>(processor.getScaleMask() & 0xFFFF));
    needsRefresh = true;
    repaint();
}

void ScalePanel::update()
{
    ++updateCalls;
    // While the page is hidden the flag stays set, so the refresh is put off until the page is
    // visible and not lost.
    if (!needsRefresh || !isVisible())
        return;
    ++updateWork;
    const int mask = editor != nullptr ? editor->processor.getScaleMask() & 0xFFFF : 0;
    // Set silently, or each key would report a click and a half-copied mask would be written back.
    // Without an editor the mask is 0 and all keys go off.
    for (size_t i = 0; i < keyToggles.size(); ++i)
        keyToggles[i]->setToggleState(((mask >> i) & 1) != 0, juce::dontSendNotification);
    scaleMenu.update();
    rootMenu.update();
    repaint();
    needsRefresh = false;
}
} // namespace brevina
