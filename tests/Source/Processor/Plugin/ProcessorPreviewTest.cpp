// The preset preview through the processor: the phrase replaces the host's MIDI, the
// previewed rows replace the host values in the push, stopping gives the sound back, and
// the block road allocates nothing meanwhile.

#include "BrevinaProcessor.h"

#include "graph/SynthMessage.h"
#include "instrument/KeyBoard.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using brevina::BrevinaProcessor;

namespace
{
// The block size given to prepareToPlay and used for the buffers, about 11.6 ms at 44100 Hz.
constexpr int block = 512;

struct Preview : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Each test makes its own processor, already prepared. It is a local of the test body, so it
    // is gone before the fixture's JUCE initialiser.
    std::unique_ptr<BrevinaProcessor> make()
    {
        auto p = std::make_unique<BrevinaProcessor>();
        p->prepareToPlay(44100.0, block);
        return p;
    }

    // A preset like the init sound with a darker synth 1 filter and no "version".
    std::unique_ptr<juce::XmlElement> preset(float cutoff)
    {
        // A preset without a version is upgraded from version 1, which lowers the cutoff by
        // 0.0486: 0.3 plays as 0.2514 and 0.6 as 0.5514.
        return juce::parseXML("<Brev name=\"Dark\"><PARAM id=\"synth1LowPassCutoff\" value=\"" + juce::String(cutoff)
                              + "\"/><PARAM id=\"synth1Osc1Level\" value=\"0.707\"/><PARAM id=\"synth1MixerLevel\" value=\"0.707\"/>"
                                "<PARAM id=\"synth2MixerMute\" value=\"1\"/><PARAM id=\"synthVolumeParam\" value=\"0.8\"/></Brev>");
    }

    // Returns the left channel of the rendered blocks, joined end to end. Control changes such as
    // starting a preview reach the patch's values during a block, so tests also call this just to
    // have them applied.
    std::vector<float> render(BrevinaProcessor& p, int blocks, bool hostNotes)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, block);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            // The note and its position move with the block: block 13 starts note 61 at sample 13.
            // There are no note-offs, so a note that gets through stays down for touchesFrom to
            // find.
            if (hostNotes)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60 + (b % 12), (juce::uint8) 100), b % block);
            buffer.clear();
            p.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        }
        return out;
    }

    static float peak(const std::vector<float>& v, size_t from = 0)
    {
        float m = 0.0f;
        for (size_t i = from; i < v.size(); ++i)
            m = std::max(m, std::abs(v[i]));
        return m;
    }

    // Touches down on the keyboard with a note at or above `lowest`.
    static int touchesFrom(BrevinaProcessor& p, float lowest)
    {
        int count = 0;
        for (int t = 0; t < zelk::KeyBoard::touchCount; ++t)
            count += p.patch().keyBoard()->touch(t).down && p.patch().keyBoard()->touch(t).note >= lowest;
        return count;
    }

    // Counting drains the queue, so a second call sees only what was posted in between. Tests also
    // call it just to empty the queue.
    static int resetsQueued(BrevinaProcessor& p)
    {
        int count = 0;
        p.patch().synthMessages.drain(
            [&](const zelk::SynthMessage& m) {
                using T = zelk::SynthMessageType;
                count += m.type == (int) T::ALL_VOICES_OFF || m.type == (int) T::RELEASE_HELD
                         || m.type == (int) T::PITCH_BEND || m.type == (int) T::CONTROL_CHANGE;
            },
            [] { return true; });
        return count;
    }
};
} // namespace

TEST_F(Preview, PhraseReplacesHostMidiAndPlaysThePreviewedSound)
{
    auto withHost = make();
    auto element = preset(0.3f);
    withHost->previewStateFromXML(element.get());
    EXPECT_TRUE(withHost->isPreviewing());
    EXPECT_FALSE(withHost->liveInputEnabled.load());

    // Host notes 60 and up are never released: none of them may reach the keyboard.
    const auto a = render(*withHost, 2, true);
    EXPECT_EQ(touchesFrom(*withHost, 60.0f), 0) << "host notes must not sound while previewing";
    // Together with the check above, the single touch must lie from 36 up to just below 60, which
    // no host note does.
    EXPECT_EQ(touchesFrom(*withHost, 36.0f), 1) << "the phrase's first note is down";
    // 60 more blocks are 30720 samples, about 0.7 s, which leaves the phrase time to be heard.
    const auto more = render(*withHost, 60, true);
    EXPECT_EQ(touchesFrom(*withHost, 60.0f), 0);
    EXPECT_GT(peak(more), 1e-4f) << "the phrase plays";

    // The graph plays the previewed value; the host parameter is untouched.
    auto* hostCutoff = withHost->state().getParameter("synth1LowPassCutoff");
    EXPECT_NEAR(withHost->patch().getParam("synth1LowPassCutoff")->value, 0.3f - 0.0486f, 1e-3) << "upgraded from version 1";
    // The host's value is converted to the same units before comparing; otherwise the two numbers
    // would differ even if the preview had overwritten the parameter.
    EXPECT_NE(hostCutoff->convertFrom0to1(hostCutoff->getValue()), withHost->patch().getParam("synth1LowPassCutoff")->value);
    EXPECT_EQ((int) withHost->previewState.hasType("PARAMS"), 1);
}

TEST_F(Preview, StoppingGivesTheSoundBack)
{
    auto p = make();
    auto* cutoff = p->state().getParameter("synth1LowPassCutoff");
    const float host = cutoff->convertFrom0to1(cutoff->getValue());
    auto element = preset(0.9f);
    p->previewStateFromXML(element.get());
    // The previewed values are pushed while a block is processed, so the patch is read only after
    // rendering.
    render(*p, 4, false);
    EXPECT_NE(p->patch().getParam("synth1LowPassCutoff")->value, host);

    // Throws away what is queued so far, so the count after stopping covers the stop alone.
    resetsQueued(*p);
    p->previewStateFromXML(nullptr);
    EXPECT_FALSE(p->isPreviewing());
    EXPECT_TRUE(p->liveInputEnabled.load());
    EXPECT_EQ(resetsQueued(*p), 4);
    // One block is enough to push the host's value back over the previewed one.
    render(*p, 1, false);
    EXPECT_FLOAT_EQ(p->patch().getParam("synth1LowPassCutoff")->value, host);

    // The host's notes reach the keyboard again.
    render(*p, 2, true);
    EXPECT_GT(touchesFrom(*p, 60.0f), 0);

    // Stopping when nothing previews still posts the four resets.
    p->previewStateFromXML(nullptr);
    EXPECT_EQ(resetsQueued(*p), 4);
}

TEST_F(Preview, SwitchingRestartsThePhraseAndTheBlockRoadAllocatesNothing)
{
    auto p = make();
    auto first = preset(0.4f);
    auto second = preset(0.6f);
    p->previewStateFromXML(first.get());
    render(*p, 10, true);
    EXPECT_GT(p->previewSequence.getReadPosition(), 0);
    p->previewStateFromXML(second.get());
    // Checked before the next block is rendered, because rendering moves the position on.
    EXPECT_EQ(p->previewSequence.getReadPosition(), 0);
    render(*p, 2, true);
    EXPECT_NEAR(p->patch().getParam("synth1LowPassCutoff")->value, 0.6f - 0.0486f, 1e-3);

    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    // Room for the event is reserved beforehand and the event is added before the scope opens, so
    // the test's own MIDI handling is not counted.
    midi.ensureSize(256);
    size_t allocations = 0;
    // 600 blocks of 512 are 307200 samples, more than the phrase's 249165, so the wrap is passed
    // once.
    for (int b = 0; b < 600; ++b) // past the phrase's end and wrap
    {
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 40, (juce::uint8) 90), 3);
        testsupport::AllocationScope scope;
        p->processBlock(buffer, midi);
        allocations += scope.count();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(Preview, PhraseLengthFollowsTheHostRate)
{
    auto p = make();
    // Both lengths are 5.65 s: 5.65 x 44100 = 249165 and 5.65 x 48000 = 271200. The phrase has to
    // be laid out again when the rate changes, or it would play at another tempo.
    EXPECT_EQ(p->previewSequence.getLength(), 249165);
    p->prepareToPlay(48000.0, block);
    EXPECT_EQ(p->previewSequence.getLength(), 271200);
}
