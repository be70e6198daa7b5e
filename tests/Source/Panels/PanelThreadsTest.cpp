// The four pages refreshing while another thread renders with LFOs running and routes being
// added (run under ThreadSanitizer in the sanitizer build); and the pictures the pages show.

#include "../Editor/EditorFixture.h"

#include "ControllersPanel.h"
#include "KeyboardPanel.h"
#include "OutputPanel.h"
#include "ScalePanel.h"
#include "SynthPanel.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace editortest
{
// This thread plays the message thread: it refreshes the four pages and adds routes while a second
// thread loops in processBlock. Rates are set and the block size prepared before that thread
// starts, and the cells are counted after it has been joined.
TEST_F(EditorTest, PagesRefreshWhileAnotherThreadRendersAndRoutesAreAdded)
{
    auto& e = open();
    processor->prepareToPlay(48000.0, 256);
    auto& mod = processor->engine().modulation();
    // setValueNotifyingHost takes the normalised 0 to 1 value, so 0.8 is four fifths along each
    // parameter's range, not a rate in Hz.
    for (const char* id : { "synth1Lfo1Rate", "synth2Lfo2Rate", "synth1Random1Rate" })
        processor->state().getParameter(id)->setValueNotifyingHost(0.8f);
    std::atomic<bool> stop { false };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        while (!stop.load())
            processor->processBlock(buffer, midi);
    });
    brevina::LayerPanel* pages[] = { e.synth1Panel.get(), e.synth2Panel.get(), e.controllers1Panel.get(),
                                     e.controllers2Panel.get() };
    // The loop calls update on all four pages, so they are made visible together instead of one at
    // a time through switchToPanel.
    for (auto* p : pages)
        p->setVisible(true);
    const char* targets[] = { "LowPassCutoff", "Osc1Level", "SubCutoff", "NoiseColor" };
    const int sources[] = { 255, 264, 273, 279 };
    for (int i = 0; i < 60; ++i)
    {
        for (auto* p : pages)
            p->update();
        // Source, target and page repeat every four passes: i = 0 pairs 255 with LowPassCutoff on
        // synth1Panel, i = 1 pairs 264 with Osc1Level on synth2Panel. The 60 passes therefore make
        // four different pairings, 15 times each.
        mod.sourceArmed.exchange(true);
        mod.armedSourceKey = sources[i % 4];
        auto& synth = i % 2 == 0 ? *e.synth1Panel : *e.synth2Panel;
        // Both flags are cleared on every pass, so nothing left from an earlier one affects how
        // this drag end is taken.
        synth.valueChangedDuringDrag = false;
        synth.contextGesture = false;
        synth.sliderDragEnded(&synth.knob(targets[i % 4])->knob);
        juce::Thread::sleep(2);
    }
    // Stop, join, then count. A std::thread destroyed while still joinable ends the program, and
    // the lambda holds references to locals of this test.
    stop.store(true);
    audio.join();
    int enabled = 0;
    for (int i = 0; i < mod.getCellCount(); ++i)
        enabled += mod.getCell(i)->enabled.load() != 0 ? 1 : 0;
    EXPECT_GT(enabled, 0);
    EXPECT_LE(enabled, 16);
}

TEST_F(EditorTest, AKnobAtZeroAndAtOneDifferAtItsPointer)
{
    auto& e = open();
    auto& knob = e.synth1Panel->knob("LowPassCutoff")->knob;
    knob.setValue(knob.getMinimum(), juce::sendNotificationSync);
    const auto low = testsupport::paint(knob);
    knob.setValue(knob.getMaximum(), juce::sendNotificationSync);
    const auto high = testsupport::paint(knob);
    const int differing = testsupport::countDifferent(low, high);
    EXPECT_GT(differing, 20);
    // The change is at the rim where the pointer sits (lower left at 0, lower right at 1),
    // not at the centre cap.
    const int cx = knob.getWidth() / 2, cy = knob.getHeight() / 2;
    // The square is 10 by 10 pixels around the centre, 100 in all, and fewer than 10 of them may
    // differ.
    EXPECT_LT(testsupport::countDifferent(low.getClippedImage({ cx - 5, cy - 5, 10, 10 }),
                                          high.getClippedImage({ cx - 5, cy - 5, 10, 10 })), 10);
}
TEST_F(EditorTest, MetersWheelsAndScaleWritesWhileOneThreadRendersAndAnotherSavesTheState)
{
    auto& e = open();
    processor->prepareToPlay(48000.0, 256);
    e.switchToPanel(BrevinaEditor::OUTPUT_PANEL);
    std::atomic<bool> stop { false };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (!stop.load())
        {
            // The test sees the old n and the note uses the new one: blocks 0, 50 and 100 send
            // notes 41, 43 and 45, up to 63 and then 41 again.
            if (n++ % 50 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 40 + n % 24, 0.9f), 0);
            processor->processBlock(buffer, midi);
            // Events left in the buffer would be handed to the next block as well.
            midi.clear();
        }
    });
    std::atomic<int> saves { 0 };
    std::thread host([&] {
        while (!stop.load())
        {
            juce::MemoryBlock chunk;
            processor->getStateInformation(chunk);
            // Counted after the call returns, so the final check proves that at least one whole
            // save ran.
            saves.fetch_add(1);
        }
    });
    auto& output = *e.outputPanel;
    auto& strip = *e.keyboardPanel;
    auto& scale = *e.scalePanel;
    for (int i = 0; i < 120; ++i)
    {
        output.update();
        // The sine sweeps the pitch wheel over -1 to 1; the scaled cosine below keeps the mod
        // wheel within 0 to 1.
        strip.pitchWheel.setValue(std::sin(i * 0.3), juce::sendNotificationSync);
        strip.modWheel.setValue(0.5 + 0.5 * std::cos(i * 0.2), juce::sendNotificationSync);
        strip.update();
        processor->setScaleMask(i % 2 == 0 ? 2741 : 4095);
        // i % 21 runs from 0 to 20, so the slider gets 430 to 450.
        scale.baseFrequencySlider.setValue(430.0 + (i % 21), juce::sendNotificationSync);
        strip.keyboard.scroller->position = static_cast<float>(i % 10) / 10.0f;
        strip.keyboard.scroller->sendSynchronousChangeMessage();
        // The click's rule without its attachment: a parameter gesture would meet the host
        // thread's save inside the undo manager, a race of the state save itself.
        if (i % 10 == 0)
            processor->applyCompressorSwitch(i % 20 == 0);
        juce::Thread::sleep(1);
    }
    stop.store(true);
    audio.join();
    host.join();
    EXPECT_GT(saves.load(), 0);
    EXPECT_GT(output.meters[brevina::OutputPanel::outputLeft].getValue(), -60.0);
    // The first check covers one meter; this one catches a NaN or infinity in the others too.
    for (auto& m : output.meters)
        EXPECT_TRUE(std::isfinite(m.getValue()));
}
} // namespace editortest
