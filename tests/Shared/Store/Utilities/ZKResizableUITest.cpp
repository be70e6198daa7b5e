/*
 * Checks that the resizing mixin turns a smallest and a largest size into limits on a real plug-in
 * editor and sets up a scrolling viewport inside it. A minimal processor and editor carry the
 * mixin, and the tests call configureMinMaxBounds and then read the constrainer, the stored bounds
 * and the viewport. Nothing is put on screen.
 */
#include "ZKResizableUI.h"

#include <gtest/gtest.h>

namespace
{
// The smallest processor an editor can belong to.
class StandInProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "StandIn"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    // The tests construct the editor themselves, so the processor offers none.
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

// A plain editor with the mixin, as the product's editor uses it.
class StandInEditor : public juce::AudioProcessorEditor, public brevina::ZKResizableUI
{
public:
    // The editor base is constructed before the mixin, so the pointer handed over already refers
    // to a constructed editor.
    explicit StandInEditor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p), brevina::ZKResizableUI(this)
    {
        designBounds = { 0, 0, 2048, 1209 };
        minBounds = designBounds;
        maxBounds = designBounds;
    }
};

// Looks at the editor through its mixin base, so member names are searched in that class alone.
brevina::ZKResizableUI& ui(StandInEditor& e) { return e; }

struct ResizableUI : ::testing::Test
{
    // Declared first, so the framework is up before the processor is made and goes down after it.
    juce::ScopedJuceInitialiser_GUI gui;
    StandInProcessor processor;
};
} // namespace

TEST_F(ResizableUI, EditorLimitsAreTheGivenSizes)
{
    StandInEditor editor(processor);
    editor.configureMinMaxBounds({ 0, 0, 768, 454 }, { 0, 0, 2048, 1209 });
    EXPECT_EQ(ui(editor).minBounds, juce::Rectangle<int>(0, 0, 768, 454));
    EXPECT_EQ(ui(editor).maxBounds, juce::Rectangle<int>(0, 0, 2048, 1209));
    EXPECT_EQ(ui(editor).constrainer.getMinimumWidth(), 768);
    EXPECT_EQ(ui(editor).constrainer.getMinimumHeight(), 454);
    EXPECT_EQ(ui(editor).constrainer.getMaximumWidth(), 2048);
    EXPECT_EQ(ui(editor).constrainer.getMaximumHeight(), 1209);
    EXPECT_EQ(editor.getConstrainer(), &ui(editor).constrainer);
    EXPECT_TRUE(editor.isResizable()); // resizable by the host
}

TEST_F(ResizableUI, MaximumBelowMinimumIsRaisedToTheMinimumAndStaysResizable)
{
    StandInEditor editor(processor);
    // Both maximum sides lie below the minimum. The constrainer has to end at 768 by 454 in both
    // directions, while maxBounds still reports the 600 by 400 it was given.
    editor.configureMinMaxBounds({ 0, 0, 768, 454 }, { 0, 0, 600, 400 });
    EXPECT_EQ(ui(editor).constrainer.getMinimumWidth(), 768);
    EXPECT_EQ(ui(editor).constrainer.getMinimumHeight(), 454);
    EXPECT_EQ(ui(editor).constrainer.getMaximumWidth(), 768);
    EXPECT_EQ(ui(editor).constrainer.getMaximumHeight(), 454);
    EXPECT_TRUE(editor.isResizable()); // resizable by the host
    EXPECT_EQ(ui(editor).maxBounds, juce::Rectangle<int>(0, 0, 600, 400)); // kept as given
}

TEST_F(ResizableUI, OnlyWidthsAndHeightsCount)
{
    StandInEditor editor(processor);
    // The offsets must not enter the limits: the minimum width is 800 and not 750, the maximum
    // height 700 and not 680.
    editor.configureMinMaxBounds({ 50, 60, 800, 500 }, { 10, 20, 1000, 700 });
    EXPECT_EQ(ui(editor).constrainer.getMinimumWidth(), 800);
    EXPECT_EQ(ui(editor).constrainer.getMaximumHeight(), 700);
}

TEST_F(ResizableUI, ViewportScrollsTheContentWithThinBarsAndIsAChildOfTheEditor)
{
    StandInEditor editor(processor);
    editor.configureMinMaxBounds({ 0, 0, 768, 454 }, { 0, 0, 2048, 1209 });
    EXPECT_EQ(ui(editor).viewport.getViewedComponent(), &ui(editor).content);
    EXPECT_EQ(ui(editor).viewport.getScrollBarThickness(), 8);
    EXPECT_TRUE(ui(editor).viewport.isVisible());
    EXPECT_EQ(ui(editor).viewport.getParentComponent(), &editor);
    EXPECT_TRUE(ui(editor).viewport.isVerticalScrollBarShown());
    EXPECT_TRUE(ui(editor).viewport.isHorizontalScrollBarShown());
    EXPECT_FALSE(ui(editor).viewport.canScrollVertically()); // no content size yet: nothing to scroll

    // A second call adds no second resize corner or viewport.
    const int children = editor.getNumChildComponents();
    editor.configureMinMaxBounds({ 0, 0, 768, 454 }, { 0, 0, 2048, 1209 });
    // An unchanged child count shows that the repeated call reused what the first one added.
    EXPECT_EQ(editor.getNumChildComponents(), children);
    // Detaches the content while editor and viewport are both alive, so the viewport no longer
    // refers to it when the editor is destroyed.
    ui(editor).viewport.setViewedComponent(nullptr, false);
}
