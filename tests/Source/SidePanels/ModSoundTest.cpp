// A route made in the panels is heard: layer 1's LFO 1 ticked to its low-pass cutoff, 50 % in
// the popup, moves the spectral centroid of the rendered sound with the LFO.

#include "SidePanelFixture.h"

#include "support/SignalAnalysis.h"
#include "SynthPanel.h"

#include "modules/modulators/LFOShapeNode.h"

#include <cmath>
#include <thread>

namespace sidepaneltest
{
namespace
{
// Renders the processor's real output and measures it, so a route is judged by its effect on the
// sound. The helpers gather one spectral centroid and one mean LFO value per window, then compare
// the two series.
class ModSound : public SidePanelTest
{
protected:
    static constexpr double rate = 44100.0;
    // The window has to be a whole multiple of the block, here four blocks, because render waits
    // for the sample count to equal it exactly. The 4 in the loop bound and the division by 4.0
    // depend on the same ratio.
    static constexpr int block = 256, window = 1024;

    // Centroids of consecutive windows and the LFO's value in each, with a note held.
    void render(std::vector<double>& centroids, std::vector<double>& lfo)
    {
        juce::AudioBuffer<float> buffer(2, block);
        std::vector<float> samples;
        double lfoSum = 0.0;
        // 320 blocks make 80 windows, about 1.9 seconds of sound. The note starts in the first
        // block and gets no note-off, so it sounds throughout.
        for (int b = 0; b < 4 * 80; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
            samples.insert(samples.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
            // Read after each block, so a window's LFO value is the mean of four readings that
            // cover the same stretch as its samples.
            lfoSum += processor->patch().lfos[0]->currentValue.load();
            if (static_cast<int>(samples.size()) == window)
            {
                // Windows end at blocks 3, 7, 11 and so on, so the first one kept ends at block 43
                // and 70 of the 80 remain. Samples and sum are cleared for the skipped windows
                // too, which keeps both series aligned.
                if (b > 40) // past the attack
                {
                    centroids.push_back(testsupport::spectralCentroid(samples, rate));
                    lfo.push_back(lfoSum / 4.0);
                }
                samples.clear();
                lfoSum = 0.0;
            }
        }
    }
    // Pearson correlation, from -1 to 1. Both series must have the same length, since b is indexed
    // by the size of a; render ensures this by adding to both together.
    static double correlation(const std::vector<double>& a, const std::vector<double>& b)
    {
        const double n = static_cast<double>(a.size());
        double ma = 0, mb = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            ma += a[i] / n;
            mb += b[i] / n;
        }
        double sab = 0, saa = 0, sbb = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            sab += (a[i] - ma) * (b[i] - mb);
            saa += (a[i] - ma) * (a[i] - ma);
            sbb += (b[i] - mb) * (b[i] - mb);
        }
        // A constant or empty series has no variance and would divide by zero, so it counts as
        // uncorrelated.
        return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
    }
    // Distance between the largest and smallest value. The series must not be empty, because both
    // iterators are dereferenced.
    static double spread(const std::vector<double>& a)
    {
        const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
        return *hi - *lo;
    }
};

TEST_F(ModSound, AnLfoTickedToTheCutoffAtFiftyPercentMovesTheCentroidWithIt)
{
    processor->prepareToPlay(rate, block);
    openShown();
    // A darker starting point and a slow LFO, so that the sweep is wide and spans windows.
    processor->state().getParameter("synth1LowPassCutoff")->setValueNotifyingHost(0.35f);
    // Parameter values here are normalised to 0..1, not given in hertz.
    processor->state().getParameter("synth1Lfo1Rate")->setValueNotifyingHost(0.3f);

    std::vector<double> still, stillLfo;
    // The baseline: same note and settings but without the route, so it measures how much the
    // centroid wanders by itself.
    render(still, stillLfo);

    editor->setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    tickTimer();
    auto* knob = editor->synth1Panel->knob("LowPassCutoff");
    // With both flags cleared, the end of the drag counts as a plain click on the knob, which
    // selects the cutoff as destination.
    editor->synth1Panel->valueChangedDuringDrag = false;
    editor->synth1Panel->contextGesture = false;
    editor->synth1Panel->sliderDragEnded(&knob->knob);
    tickTimer();
    auto* row = rowOf(*editor->modSelectPanel, "Controllers 1", "LFO 1");
    ASSERT_NE(row, nullptr);
    tick(*row);
    // The tick only queues a command. Rendering a block applies it to the cell, and the timer tick
    // then lets the panel read the new state before the popup opens.
    renderBlock();
    tickTimer();
    globalClick(*editor->modSelectPanel, row->label, { 100.0f, 20.0f });
    auto& popup = *editor->modDetails;
    ASSERT_EQ(popup.selectedRow, row);
    ASSERT_TRUE(popup.enabledToggle.getToggleState());
    popup.sliderDragStarted(&popup.directSlider);
    // Passes through 40 so that setting 50 is certain to be a change and to notify the popup.
    popup.directSlider.setValue(40.0, juce::sendNotificationSync);
    popup.directSlider.setValue(50.0, juce::sendNotificationSync);
    ASSERT_EQ(cell(sourceKey("Cntrl 1", "LFO 1"), destinationKey("Synth 1 LPF Cutoff")).record.directAmount.load(), 5000);

    std::vector<double> moving, lfo;
    render(moving, lfo);
    // Guards the statistics below against too few windows; 70 are expected.
    ASSERT_GT(moving.size(), 60u);
    EXPECT_GT(spread(lfo), 0.3); // the LFO went through much of its swing
    // Measured against the baseline rather than a fixed number of hertz, so the sound's natural
    // movement is allowed for.
    EXPECT_GT(spread(moving), 4.0 * spread(still)) << spread(moving) << " Hz against " << spread(still);
    // The absolute value accepts either direction: the test asks that the centroid follows the
    // LFO, not that both rise together.
    EXPECT_GT(std::abs(correlation(moving, lfo)), 0.7) << correlation(moving, lfo);
    for (double c : moving)
        ASSERT_TRUE(std::isfinite(c));
}
} // namespace
} // namespace sidepaneltest

namespace sidepaneltest
{
namespace
{
// The popup writes single cell fields while the audio thread renders with them: each field
// is an atomic of its own, so this is clean under ThreadSanitizer (whole-build folders).
TEST_F(ModSound, EditingARouteWhileAnotherThreadRendersStaysFinite)
{
    processor->prepareToPlay(44100.0, 256);
    openShown();
    const int lfo = sourceKey("Cntrl 1", "LFO 1"), cutoff = destinationKey("Synth 1 LPF Cutoff");
    addRoute(lfo, cutoff, 5000);
    editor->setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    tickTimer();
    selectDestination(cutoff);
    auto* row = rowOf(*editor->modSelectPanel, "Controllers 1", "LFO 1");
    globalClick(*editor->modSelectPanel, row->label, { 100.0f, 20.0f });
    auto& popup = *editor->modDetails;
    // This has to stop the test before the thread starts. A fatal assertion returns from the
    // function, and destroying a std::thread that was not joined ends the program.
    ASSERT_EQ(popup.selectedRow, row);
    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> rendered { 0 };
    // The thread only renders and reports through the atomics, while all popup edits stay on the
    // test's own thread. It captures locals by reference, so it must be joined before they go
    // away.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        for (int b = 0; b < 400 && !stop.load(); ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(100)), 0);
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite.store(false);
            rendered.fetch_add(1);
        }
    });
    // Continues until at least 300 edits are made and 60 blocks rendered, so the two threads
    // really overlap. The thread renders up to 400 blocks before stop is set, so the count of 60
    // is within its reach.
    for (int i = 0; i < 300 || rendered.load() < 60; ++i)
    {
        // The amounts run from -100 to 99 in jumps: i = 28 gives 196 - 100 = 96, and i = 29 wraps
        // to 3 - 100 = -97. The controller amount uses 13 instead of 7, so the two fields change
        // out of step.
        popup.directSlider.setValue(-100.0 + (i * 7) % 200, juce::sendNotificationSync);
        // Cycles through the ids 1 to 13, so the function changes under the running render as
        // well.
        popup.functionMenu.setSelectedId(1 + i % 13, juce::sendNotificationSync);
        popup.controllerAmountSlider.setValue((i * 13) % 200 - 100.0, juce::sendNotificationSync);
        popup.bipolarToggle.setToggleState(i % 2 == 0, juce::dontSendNotification);
        popup.buttonClicked(&popup.bipolarToggle);
    }
    stop.store(true);
    // Joining first means that the last block has been checked before the result is read.
    audio.join();
    EXPECT_TRUE(finite.load());
}
} // namespace
} // namespace sidepaneltest
