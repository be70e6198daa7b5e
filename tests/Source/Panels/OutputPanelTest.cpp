// The output page and its meters on a real processor and editor, headless.

#include "../Editor/EditorFixture.h"

#include "OutputPanel.h"

#include "modules/effects/ChorusNode.h"
#include "modules/effects/CompressorNode.h"
#include "modules/effects/DelayNode.h"
#include "modules/effects/SaturationNode.h"
#include "modules/output/KSystemNode.h"
#include "modules/output/StereoDownMixerNode.h"

#include <cmath>
#include <limits>

namespace editortest
{
// Works the output page from both ends: controls through clicks and slider changes, meters and
// LEDs through values stored in the engine's published atomics. A test calls show first, because
// page dereferences the editor that show opens and the page's refresh does nothing while hidden.
// Stored levels reach the widgets when the test calls update, so they can be read right after it.
// Parameter changes need settle to reach the undo history, and modulation routes need a rendered
// block before their cells change.
class OutputTest : public EditorTest
{
protected:
    brevina::OutputPanel& page() { return *editor->outputPanel; }
    // The id must exist: getParameter returns null for an unknown one and the result is
    // dereferenced here.
    juce::RangedAudioParameter& param(const juce::String& id) { return *processor->state().getParameter(id); }
    BrevinaEditor& show()
    {
        auto& e = open();
        e.switchToPanel(BrevinaEditor::OUTPUT_PANEL);
        return e;
    }
    double meter(brevina::OutputPanel::Meter m) { return page().meters[static_cast<size_t>(m)].getValue(); }
    // Parameter changes reach the undoable state tree from a timer, and timers only fire while
    // messages are pumped. One long sleep would let none of them run, hence the short steps.
    void settle(int ms = 200)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        while (juce::Time::getMillisecondCounter() < end)
        {
            testsupport::pumpMessages();
            juce::Thread::sleep(5);
        }
    }
};

TEST_F(OutputTest, EveryControlIsBoundOnceAndLaidOutAtItsPlace)
{
    show();
    auto& p = page();
    // The 21 sliders and 8 buttons add up to the 29 learnable entries below, so a control bound
    // twice or left out shows in one of the counts.
    EXPECT_EQ(p.registerKnobCalls, 21);
    EXPECT_EQ(p.registerButtonCalls, 8);
    for (auto& a : p.sliderAttachments)
        EXPECT_NE(a, nullptr);
    for (auto& a : p.buttonAttachments)
        EXPECT_NE(a, nullptr);
    ASSERT_EQ(p.learnable.size(), 29u);
    for (const auto& l : p.learnable)
    {
        ASSERT_NE(l.target, nullptr) << l.id;
        EXPECT_EQ(l.target->getParentComponent(), &p) << l.id;
        // Only the fader's entry is shifted from its control; the others sit at offset zero.
        const bool volume = l.id == "synthVolumeParam";
        EXPECT_EQ(l.dx, volume ? -7.0f : 0.0f) << l.id;
        EXPECT_EQ(l.dy, volume ? 4.0f : 0.0f) << l.id;
    }
    // The component ID of every bound control is its parameter.
    EXPECT_EQ(p.knob("compRatio")->knob.getComponentID(), "compRatio");
    EXPECT_EQ(p.toggle("compEnabled")->getComponentID(), "compEnabled");

    auto& fader = p.fader();
    EXPECT_EQ(fader.getBounds(), juce::Rectangle<int>(968, 442, 126, 515));
    EXPECT_EQ(fader.knob.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ(fader.knob.getMouseDragSensitivity(), 390);
    EXPECT_EQ(fader.displayMode, 1);
    EXPECT_EQ(&fader.knob.getLookAndFeel(), &p.faderLook);
    EXPECT_EQ(p.knob("synth1SatDrive")->getBounds(), juce::Rectangle<int>(132, 209, 144, 144));
    EXPECT_EQ(p.snap("synth2SatType")->getBounds(), juce::Rectangle<int>(1793, 231, 100, 100));
    EXPECT_EQ(p.toggle("compType")->getBounds(), juce::Rectangle<int>(1154, 851, 60, 60));
    EXPECT_EQ(p.shadows[5].getBounds(), juce::Rectangle<int>(1296, 737, 147, 197));
    EXPECT_EQ(p.overlays[1].getBounds(), juce::Rectangle<int>(1549, 424, 193, 157));
    EXPECT_EQ(p.meters[brevina::OutputPanel::pairRight].getBounds(), juce::Rectangle<int>(1048, 236, 270, 125));
    EXPECT_EQ(p.meterSwitchA->getBounds(), juce::Rectangle<int>(646, 169, 747, 195));
    // Switch A is fully transparent but still takes the mouse, which is how a click anywhere on
    // the meter display reaches it.
    EXPECT_EQ(p.meterSwitchA->getAlpha(), 0.0f);
    EXPECT_EQ(p.leds[brevina::OutputPanel::chorusLed]->getBounds(), juce::Rectangle<int>(1556, 400, 25, 25));

    // Output-stage destinations: the compressor knobs and the fader, nothing else.
    for (const auto& k : p.knobs)
    {
        const auto& entry = mod().getDestinations()[mod().destinationColumnForKey(k->modDestinationKey)];
        // Looking a key up by column must lead back to the entry with that key; otherwise the
        // category check below would judge another destination.
        EXPECT_EQ(entry.portIndex, k->modDestinationKey);
        // This flag makes a release refuse a global source, so it has to agree with the
        // destination's category for each knob.
        EXPECT_EQ(k->outputDestination, entry.category == 7) << entry.name;
    }
    int outputs = 0;
    for (const auto& k : p.knobs)
        outputs += k->outputDestination ? 1 : 0;
    EXPECT_EQ(outputs, 5);
    EXPECT_EQ(p.knob("synth2ChorusRate")->modScaleKind, 1);

    // Stacking: shadows under their switches, the meters and switch A over the display.
    auto index = [&](juce::Component* c) { return p.getIndexOfChildComponent(c); };
    // A child with a higher index is painted later and gets the mouse first. The switches
    // therefore cover their shadows, and switch A receives clicks made over the meters.
    EXPECT_LT(index(&p.shadows[0]), index(p.toggle("synth1DelayStereo")));
    EXPECT_LT(index(&p.meterBackground), index(&p.meters[brevina::OutputPanel::pairLeft]));
    EXPECT_LT(index(&p.meters[brevina::OutputPanel::pairLeft]), index(p.meterSwitchA.get()));
}

TEST_F(OutputTest, AMoveIsOneUndoStepAndOneParameterChangeAndSendsNoMidi)
{
    show();
    auto& drive = page().knob("synth1SatDrive")->knob;
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override { ++changes; }
        void parameterGestureChanged(int, bool) override {}
        int changes = 0;
    } counter;
    auto& p = param("synth1SatDrive");
    p.addListener(&counter);
    // Lets changes still pending from opening the editor reach the tree first; arriving later,
    // they would add to the history cleared below.
    settle(100);
    processor->undoManager.clearUndoHistory();
    // Gives the move a transaction of its own, so that a single undo must leave the history empty.
    processor->undoManager.beginNewTransaction();
    // The synchronous notification runs the attachment before the call returns. The value is 30
    // percent of the way up the range, whatever its limits are.
    drive.setValue(drive.getMinimum() + 0.3 * (drive.getMaximum() - drive.getMinimum()), juce::sendNotificationSync);
    settle();
    // The counter is a local object, so it has to be detached before it goes out of scope.
    p.removeListener(&counter);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_TRUE(processor->undoManager.canUndo());
    processor->undoManager.undo();
    EXPECT_FALSE(processor->undoManager.canUndo());

    // Every control mapped to a controller, Send Controls and the map on: nothing is queued.
    auto& midi = *processor->engine().front().midi;
    graph().sendControls = 1;
    midi.ccMapActive.store(true);
    int cc = 20;
    for (const auto& l : page().learnable)
    {
        // Entries whose id is not a graph parameter are skipped and use up no controller number.
        if (auto* gp = dynamic_cast<zelk::Param*>(graph().getNode(l.id.toStdString())))
            gp->midiCC = cc++;
        // The ids the MIDI-learn overlay gives the controls' widget parts.
        ZKJuceWidget* w = dynamic_cast<ZKJuceWidget*>(l.target);
        // A modulation knob only wraps the widget that carries the parameter id, so the id goes to
        // its inner knob.
        if (auto* k = dynamic_cast<ZKJuceKnobMod*>(l.target))
            w = &k->knob;
        ASSERT_NE(w, nullptr) << l.id;
        w->paramId = l.id;
    }
    // The same setup does send for a widget handed to the editor's echo.
    drainQueue();
    ZKJuceWidget probe;
    probe.paramId = "compRatio";
    // Proves that this setup can send at all. Without it, the silence checked below could simply
    // mean that a switch was off.
    editor->sendMidiForWidget(&probe);
    bool echoed = false;
    // The upper four bits hold the message kind and the lower four the channel, so 0xB3 still
    // counts as a control change.
    for (const auto& r : drainQueue())
        echoed = echoed || (r.type & 0xF0) == 0xB0;
    EXPECT_TRUE(echoed);
    for (auto& k : page().knobs)
        k->knob.setValue(k->knob.getMaximum(), juce::sendNotificationSync);
    for (auto& s : page().snaps)
        s->setValue(s->getMaximum(), juce::sendNotificationSync);
    for (auto& t : page().toggles)
        testsupport::Mouse(*t).click({ 30.0f, 30.0f });
    for (const auto& r : drainQueue())
        EXPECT_NE(r.type & 0xF0, 0xB0) << r.type;
    // Numbers start at 20, so reaching 40 means at least twenty controls were mapped. If the node
    // lookup had found none, the check for silence would be empty.
    EXPECT_GE(cc, 40);
}

TEST_F(OutputTest, GlobalSourcesNeverReachTheOutputStage)
{
    show();
    auto& p = page();
    auto arm = [&](int key, bool global) {
        mod().sourceArmed.exchange(true);
        mod().armedSourceKey = key;
        mod().armedSourceIsGlobal.exchange(global);
    };
    auto release = [&](const char* id) {
        p.valueChangedDuringDrag = false;
        p.contextGesture = false;
        p.sliderDragEnded(&p.knob(id)->knob);
    };
    int global = -1;
    // Takes the first global source that has a port from the table, so the test does not depend on
    // a fixed key.
    for (int i = 0; i < mod().getSourceCount(); ++i)
        if (mod().getSources()[i].category == 1 && mod().getSources()[i].portIndex >= 0)
        {
            global = mod().getSources()[i].portIndex;
            break;
        }
    ASSERT_NE(global, -1);
    renderBlock();
    // Counts are compared with this baseline, so routes that already exist do not disturb the
    // test.
    const int before = enabledCells();
    arm(global, true);
    // A refusal leaves the source armed, so arming once is enough for both controls and for the
    // delay knob that accepts it afterwards.
    for (const char* refused : { "compRatio", "synthVolumeParam" })
    {
        editor->modSelectPanel->dirty = editor->modSummaryPanel->dirty = false;
        release(refused);
        EXPECT_TRUE(mod().sourceArmed.load()) << refused;
        EXPECT_EQ(mod().armedSourceKey, global) << refused;
        EXPECT_FALSE(editor->modSummaryPanel->dirty) << refused;
        renderBlock();
        EXPECT_EQ(enabledCells(), before) << refused;
    }
    release("synth1DelayMix");
    EXPECT_FALSE(mod().sourceArmed.load());
    EXPECT_EQ(mod().selectedDestinationKey, 305);
    renderBlock();
    EXPECT_EQ(enabledCells(), before + 1);
    // Cells are stored row by row, one row per source: with 10 destinations, row 2 and column 3
    // would be cell 23.
    EXPECT_NE(mod().getCell(mod().sourceRowForKey(global) * mod().getDestinationCount() + mod().destinationColumnForKey(305))
                  ->enabled.load(),
              0);

    // The same compressor knob that refused the global source must accept this one, so the refusal
    // depends on the source and not on the knob alone.
    arm(227, false); // "Amp Env"
    release("compRatio");
    EXPECT_FALSE(mod().sourceArmed.load());
    renderBlock();
    EXPECT_NE(mod().getCell(mod().sourceRowForKey(227) * mod().getDestinationCount() + mod().destinationColumnForKey(799))
                  ->enabled.load(),
              0);
}

TEST_F(OutputTest, CompressorClickWritesBothFlagsAndTheBlockLoopThenWritesNothing)
{
    show();
    auto& g = processor->patch();
    auto& toggle = *page().toggle("compEnabled");
    ASSERT_FALSE(toggle.getToggleState());
    testsupport::Mouse(toggle).click({ 30.0f, 30.0f });
    EXPECT_TRUE(toggle.getToggleState());
    // The switch and the compressor's own flag must change in the same click. If they differed,
    // the block loop would find something to write.
    EXPECT_EQ(g.compressorSwitch.load(), 1);
    EXPECT_TRUE(g.compressor->enabled.load());
    EXPECT_TRUE(processor->isCompressorEnabled());
    // The block loop finds both equal: the same rule writes nothing.
    EXPECT_FALSE(processor->applyCompressorSwitch(true));
    processor->prepareToPlay(48000.0, 256);
    // A real block runs the loop once, and the switch must still be on afterwards.
    renderBlock();
    EXPECT_EQ(g.compressorSwitch.load(), 1);
    testsupport::Mouse(toggle).click({ 30.0f, 30.0f });
    EXPECT_EQ(g.compressorSwitch.load(), 0);
    EXPECT_FALSE(g.compressor->enabled.load());
}

TEST_F(OutputTest, AfterAPresetLoadWithAudioStoppedTheTogglesShowThePresetsValues)
{
    show();
    auto& p = page();
    // Engine flags and parameters disagree, as after a load before any block has run.
    processor->patch().delay->setStereo(false);
    processor->patch().chorus->setExpand(false);
    // 1.0 is the normalised value for on. The engine flags set above stay off, so a page that read
    // the engine would show the wrong state.
    for (const char* id : { "synth1DelayStereo", "synth2ChorusExpand", "compEnabled", "synth1MixerMute" })
        param(id).setValueNotifyingHost(1.0f);
    editor->activePresetChanged("x");
    for (const char* id : { "synth1DelayStereo", "synth2ChorusExpand", "compEnabled", "synth1MixerMute" })
        EXPECT_TRUE(p.toggle(id)->getToggleState()) << id;
    EXPECT_FALSE(p.shadows[2].isVisible()); // synth1MixerMute on: its shadow hides
    // The test does not set the second mute, so its shadow is compared with its own toggle and not
    // with a fixed state.
    EXPECT_EQ(p.shadows[3].isVisible(), !p.toggle("synth2MixerMute")->getToggleState());
    // A click then toggles from what is shown.
    testsupport::Mouse(*p.toggle("synth1DelayStereo")).click({ 30.0f, 30.0f });
    // Had the toggle still shown off, the click would have turned it on and left the parameter at
    // 1.
    EXPECT_EQ(param("synth1DelayStereo").getValue(), 0.0f);

    // Sync overlays and shadows follow their toggles in the same pass.
    auto& sync = *p.toggle("synth2ChorusSync");
    // The synchronous notification runs the page's handler before returning, so overlay and shadow
    // can be checked without calling update.
    sync.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(p.overlays[1].isVisible());
    EXPECT_FALSE(p.shadows[7].isVisible());
    sync.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(p.overlays[1].isVisible());
    EXPECT_TRUE(p.shadows[7].isVisible());
}

TEST_F(OutputTest, HighlightGoesOnTheRotaryAndSteppedKnobsOnly)
{
    show();
    auto& p = page();
    p.setKnobPosHighlight(true);
    int rotary = 0, stepped = 0;
    // The second condition leaves out the fader, which draws with the page's faderLook and not
    // with its knob's own look.
    for (auto& k : p.knobs)
        if (k->knob.look.highlight.isValid() && &k->knob.getLookAndFeel() == &k->knob.look)
            ++rotary;
    for (auto& s : p.snaps)
        stepped += s->look.highlight.isValid() ? 1 : 0;
    EXPECT_EQ(rotary, 18);
    EXPECT_EQ(stepped, 2);
    p.setKnobPosHighlight(false);
    for (auto& k : p.knobs)
        EXPECT_FALSE(k->knob.look.highlight.isValid());
}

TEST_F(OutputTest, HidingAndShowingReloadsTheTenPicturesAndBothStrips)
{
    auto& e = show();
    auto& p = page();
    auto pictures = [&] {
        int n = p.background.getImage().isValid() ? 1 : 0;
        for (auto& o : p.overlays)
            n += o.getImage().isValid() ? 1 : 0;
        for (auto& s : p.shadows)
            n += s.getImage().isValid() ? 1 : 0;
        return n;
    };
    // One background, two overlays and eight shadows make 11.
    EXPECT_EQ(pictures(), 11);
    EXPECT_TRUE(p.levelLook.strip.isValid());
    EXPECT_EQ(p.levelLook.strip.getHeight(), 43840);
    EXPECT_EQ(p.pairLook.strip.getHeight(), 34560);
    // Remembered so that hiding and showing the page can be seen to load the meter pictures
    // exactly once more.
    const int loads = p.meterPictureLoads;
    e.switchToPanel(BrevinaEditor::SYNTH1_PANEL);
    // Leaving the page drops its pictures and strips, so anything that draws them must cope with
    // invalid images until it is shown again.
    EXPECT_EQ(pictures(), 0);
    EXPECT_FALSE(p.levelLook.strip.isValid());
    EXPECT_FALSE(p.pairLook.strip.isValid());
    // Hidden: the refresh does nothing.
    const int work = p.updateWork;
    // Called by hand on the hidden page: an unchanged work counter shows that it returned before
    // doing anything.
    p.update();
    EXPECT_EQ(p.updateWork, work);
    e.switchToPanel(BrevinaEditor::OUTPUT_PANEL);
    EXPECT_EQ(pictures(), 11);
    EXPECT_EQ(p.meterPictureLoads, loads + 1);
    EXPECT_TRUE(p.pairLook.strip.isValid());
    // Painted, the page shows its background and meters, not the base's grey.
    const auto image = testsupport::paint(p, 0.25f);
    // This probe is meant to miss; it would match only if the base's grey still showed at that
    // point.
    EXPECT_FALSE(testsupport::probe(image, { "page", { 1000, 1100 }, 0xff696969, 4 }, 0.25f));
}

// ---- Meters

TEST_F(OutputTest, WithoutAPreferenceThePageOpensInCorrelationMode)
{
    show();
    auto& p = page();
    EXPECT_FALSE(processor->isOutputVu());
    EXPECT_FALSE(p.meterSwitchA->getToggleState());
    EXPECT_FALSE(p.meterSwitchB->getToggleState());
    auto& left = p.meters[brevina::OutputPanel::pairLeft];
    auto& right = p.meters[brevina::OutputPanel::pairRight];
    // In correlation mode the left meter of the pair runs from -1 to 1 and the right one shows
    // gain reduction from -20 to 0 dB. In VU mode both show a level with -60 at the bottom.
    EXPECT_EQ(left.getMinimum(), -1.0);
    EXPECT_EQ(left.getMaximum(), 1.0);
    EXPECT_EQ(left.getValue(), 0.0);
    EXPECT_EQ(right.getMinimum(), -20.0);
    EXPECT_EQ(right.getMaximum(), 0.0);
    EXPECT_EQ(right.getValue(), 0.0);
    EXPECT_EQ(p.meters[brevina::OutputPanel::mixLeft].getValue(), -60.0);
}

TEST_F(OutputTest, MetersShowThePublishedLevels)
{
    show();
    auto& p = page();
    auto& g = processor->patch();
    using M = brevina::OutputPanel;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // As a click on switch B: it toggles itself, then the page hears of it.
    auto setMode = [&](bool vu) {
        // The toggle changes silently and the handler is then called once by hand, so the page
        // hears of the click a single time.
        p.meterSwitchB->setToggleState(vu, juce::dontSendNotification);
        p.buttonClicked(p.meterSwitchB.get());
    };
    struct Case
    {
        const char* what;
        bool vu;
        // The one level is stored in six places, the peaks of the mixer and the peaks and RMS
        // values of the output meter, so left and right must agree.
        float level, correlation, reduction;
        double expectLevel, expectPair0, expectPair1;
    };
    // Levels become 20 times log10 and are shown in steps of 0.1 dB: 0.7071 gives -3.01 and reads
    // -3.0, 0.5 gives -6.02 and reads -6.0. A level of 10 would be +20 dB and stops at 12. Zero,
    // negative and non-finite levels fall to -60. NaN or infinity sends correlation to -1 and
    // reduction to -20, the bottom of each range, while huge finite values stop at the top.
    const Case cases[] = {
        { "silence", true, 0.0f, 1.0f, 0.0f, -60.0, -60.0, -60.0 },
        { "silence, correlation", false, 0.0f, 1.0f, 0.0f, -60.0, 1.0, 0.0 },
        { "full scale", true, 1.0f, 1.0f, 0.0f, 0.0, 0.0, 0.0 },
        { "-3 dB", true, 0.7071f, 1.0f, 0.0f, -3.0, -3.0, -3.0 },
        { "+20 dB", true, 10.0f, 1.0f, 0.0f, 12.0, 12.0, 12.0 },
        { "reduction", false, 0.5f, -0.25f, -6.5f, -6.0, -0.25, -6.5 },
        { "NaN", true, nan, nan, nan, -60.0, -60.0, -60.0 },
        { "NaN, correlation", false, nan, nan, nan, -60.0, -1.0, -20.0 },
        { "+inf", true, inf, inf, inf, -60.0, -60.0, -60.0 },
        { "-inf", false, -inf, -inf, -inf, -60.0, -1.0, -20.0 },
        { "negative", true, -1.0f, -1.0f, -1.0f, -60.0, -60.0, -60.0 },
        { "huge", true, 1e30f, 1.0f, 0.0f, 12.0, 12.0, 12.0 },
        { "huge, correlation", false, 1e30f, 1e30f, 1e30f, 12.0, 1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The mode carries over from the row before, so it is changed only where the next row
        // needs the other one.
        if (p.meterSwitchA->getToggleState() != c.vu)
            setMode(c.vu);
        ASSERT_EQ(processor->isOutputVu(), c.vu);
        // No block is rendered between these stores and update, so the engine cannot overwrite
        // them.
        g.downMixer->peakL.store(c.level);
        g.downMixer->peakR.store(c.level);
        g.downMixer->correlation.store(c.correlation);
        g.meter->peakL.store(c.level);
        g.meter->peakR.store(c.level);
        g.meter->rmsL.store(c.level);
        g.meter->rmsR.store(c.level);
        g.compressor->published.store(c.reduction);
        p.update();
        for (auto m : { M::mixLeft, M::mixRight, M::outputLeft, M::outputRight })
        {
            EXPECT_NEAR(meter(m), c.expectLevel, 1e-6) << m;
            EXPECT_TRUE(std::isfinite(meter(m)));
        }
        EXPECT_NEAR(meter(M::pairLeft), c.expectPair0, 1e-6);
        EXPECT_NEAR(meter(M::pairRight), c.expectPair1, 1e-6);
    }
    // A rendered block with the compressor off: its meter shows 0 whatever the signal.
    setMode(false);
    // The last row left 1e30 in these values. Clearing them means that a level found after
    // rendering must come from the note.
    for (auto* v : { &g.meter->peakL, &g.meter->peakR, &g.meter->rmsL, &g.meter->rmsR, &g.downMixer->peakL, &g.downMixer->peakR })
        v->store(0.0f);
    processor->prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 48, 1.0f), 0);
    // 40 blocks of 256 frames are 10240 frames, about 213 ms at 48 kHz.
    for (int i = 0; i < 40; ++i)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        processor->processBlock(buffer, midi);
        // The note-on belongs to the first block only; left in the buffer, it would strike the
        // note again in each block.
        midi.clear();
    }
    p.update();
    EXPECT_EQ(meter(M::pairRight), 0.0);
    EXPECT_GT(meter(M::outputLeft), -60.0); // the note is heard
    // The shown level is the published peak in dB.
    EXPECT_NEAR(meter(M::outputLeft), 20.0 * std::log10(g.meter->peakL.load()), 0.051);
}

TEST_F(OutputTest, LedsFollowActivityBlinkAndTheChorusBlend)
{
    show();
    auto& p = page();
    auto& g = processor->patch();
    using M = brevina::OutputPanel;
    struct Case
    {
        float activity;
        float expect;
    };
    // The LED shows five times the activity, limited to 1: 0.1 gives 0.5, 0.2 gives 1.0 and 7
    // stays at 1.0. NaN and negative activity leave it dark.
    for (const Case c : { Case { 0.1f, 0.5f }, Case { 0.2f, 1.0f }, Case { 7.0f, 1.0f }, Case { 0.0f, 0.0f },
                          Case { std::numeric_limits<float>::quiet_NaN(), 0.0f }, Case { -3.0f, 0.0f } })
    {
        g.layers[0].saturation->activity.store(c.activity);
        g.layers[1].saturation->activity.store(c.activity);
        p.update();
        EXPECT_FLOAT_EQ(p.leds[M::saturation1Led]->getValue(), c.expect) << c.activity;
        EXPECT_FLOAT_EQ(p.leds[M::saturation2Led]->getValue(), c.expect) << c.activity;
    }
    // On, off and on again checks that the LED follows the flag both ways and does not merely
    // latch.
    for (int blink : { 1, 0, 1 })
    {
        g.delay->effect.periodToggle.store(blink);
        p.update();
        EXPECT_EQ(p.leds[M::delayLed]->getValue(), static_cast<float>(blink));
    }
    // Chorus at 15 Hz: the next value is drawn halfway towards 0.7.
    auto& chorusLed = *p.leds[M::chorusLed];
    g.chorus->effect.lfoRate.store(15.0f);
    g.chorus->effect.lfoValue.store(0.3f);
    p.update();
    g.chorus->effect.lfoValue.store(0.2f);
    p.update();
    // Halfway between 0.2 and 0.7 is 0.45, and 0.45 times 64 is 28.8, which rounds to frame 29.
    EXPECT_EQ(chorusLed.getFrameIndex(), 29);
    // Colours keep alpha in 8 bits, so the value can be off by up to one step of 1/255.
    EXPECT_NEAR(chorusLed.getGlow().getAlpha(), 0.45f, 1.0f / 255.0f);
    // Slow chorus: no blend.
    g.chorus->effect.lfoRate.store(5.0f);
    p.update();
    g.chorus->effect.lfoValue.store(0.5f);
    p.update();
    // The plain value 0.5 times 64 is frame 32. A blend towards 0.7 would give 0.6 and a frame
    // near 38.
    EXPECT_EQ(chorusLed.getFrameIndex(), 32);
    // A hostile rate never blends and never reaches the LED as NaN.
    g.chorus->effect.lfoRate.store(std::numeric_limits<float>::quiet_NaN());
    p.update();
    g.chorus->effect.lfoValue.store(0.25f);
    p.update();
    // 0.25 times 64 is 16, the frame of the unblended value, so a NaN rate counts as too slow to
    // blend.
    EXPECT_EQ(chorusLed.getFrameIndex(), 16);
}

TEST_F(OutputTest, AClickOnTheDisplayFlipsTheModeAndThePreferenceKeepsIt)
{
    show();
    auto& p = page();
    bool vu = false;
    // The first two points are the corner pixels of switch A: 646 + 747 - 1 is 1392 and 169 + 195
    // - 1 is 363. The other two lie inside, over the meters.
    for (const juce::Point<int> at : { juce::Point<int> { 646, 169 }, juce::Point<int> { 1392, 363 }, juce::Point<int> { 1000, 300 },
                                       juce::Point<int> { 700, 350 } })
    {
        // Asks the page which component is topmost there, so a meter stacked above the switch
        // would fail the test before any click.
        auto* target = p.getComponentAt(at);
        ASSERT_EQ(target, p.meterSwitchA.get()) << at.toString();
        // Reset before each click, so that the topic found afterwards must have been set by this
        // one.
        editor->quickHelpPanel->pendingTopic = 0;
        // The mouse helper works in the target's own coordinates: page point 1392, 363 becomes
        // 746, 194.
        testsupport::Mouse(*target).click(target->getLocalPoint(&p, at).toFloat());
        vu = !vu;
        EXPECT_EQ(processor->isOutputVu(), vu);
        EXPECT_EQ(p.meterSwitchA->getToggleState(), vu);
        EXPECT_EQ(p.meterSwitchB->getToggleState(), vu);
        EXPECT_EQ(p.meters[brevina::OutputPanel::pairLeft].getMinimum(), vu ? -60.0 : -1.0);
        EXPECT_EQ(processor->preferencesFile().getValue("showOutputVu"), vu ? "1" : "0");
        EXPECT_EQ(editor->quickHelpPanel->pendingTopic, 84);
    }
    // Switch B does the same.
    testsupport::Mouse(*p.meterSwitchB).click({ 20.0f, 15.0f });
    EXPECT_TRUE(processor->isOutputVu());
    EXPECT_TRUE(p.meterSwitchA->getToggleState());

    // A preset carrying a "showOutputVu" PARAM leaves the mode alone.
    processor->setOutputVu(false);
    editor->activePresetChanged("x");
    EXPECT_FALSE(p.meterSwitchA->getToggleState());
    processor->loadInitState(); // the Init program carries showOutputVu = 1
    editor->activePresetChanged("Init");
    EXPECT_FALSE(processor->isOutputVu());
    EXPECT_FALSE(p.meterSwitchB->getToggleState());

    // A new processor starts in the stored mode.
    processor->preferencesFile().setPrefValue("showOutputVu", "1");
    // The editor refers to its processor, so it has to be destroyed first.
    editor.reset();
    processor.reset();
    processor = std::make_unique<BrevinaProcessor>();
    EXPECT_TRUE(processor->isOutputVu());
    show();
    EXPECT_TRUE(page().meterSwitchA->getToggleState());
    // The new page must also have set its meter ranges from the stored mode, not just the state of
    // its switches.
    EXPECT_EQ(page().meters[brevina::OutputPanel::pairRight].getMinimum(), -60.0);
}
} // namespace editortest
