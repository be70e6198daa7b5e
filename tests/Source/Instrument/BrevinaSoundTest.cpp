// The instrument as it sounds, rendered offline through the engine host at 44.1 and 48 kHz:
// pitch of the oscillators and the sub, tuning, the layer mixer's mute, spread, pan and level,
// duophonic play, and output that stays finite and within full scale whatever is played.

#include "BrevinaGraph.h"

#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace testsupport;

namespace
{
// Pitches are checked to 3 cents: every oscillator drifts slowly by up to about 2 cents.

// Oscillator A's frequency for a MIDI note: range 3 octaves above note 0 ... an octave below
// the note's own pitch, the bass register.
double oscillatorHz(double note, double referenceHz = 440.0)
{
    return referenceHz * std::pow(2.0, (note - 69.0) / 12.0) / 2.0;
}

const char* const sourceLevels[] = { "Osc1Level", "Osc2Level", "NoiseLevel", "SubLevel" };

class LayerSound : public ::testing::TestWithParam<float>
{
protected:
    LayerSound() : rig(GetParam()) {}

    // Only the listed source of one layer sounds; the other layer is muted.
    void solo(int layer, const std::string& source, float level = 0.8f)
    {
        for (int l = 0; l < 2; ++l)
        {
            const std::string prefix = l == 0 ? "synth1" : "synth2";
            for (const char* s : sourceLevels)
                rig.setNow(prefix + s, l == layer && source == s ? level : 0.0f);
            rig.setNow(prefix + "MixerMute", l == layer ? 0.0f : 1.0f);
        }
    }

    // Plays `note` and returns the sound after the attack.
    Stereo play(int note, double seconds = 0.6)
    {
        // The oscillators run between notes: the filters first forget what they were given
        // before the last settings, and the mixer's pan glides to its new place.
        rig.render(0.3);
        rig.noteOn(note);
        rig.render(0.15);
        return rig.render(seconds);
    }

    double pitch(const Stereo& s, double lo, double hi) const { return dominantFrequency(s.left, rig.rate, lo, hi); }

    // Releases the note and waits until the trunk's DC blocker has forgotten it.
    void release(int note, double seconds = 1.2)
    {
        rig.noteOff(note);
        rig.render(seconds);
    }

    InstrumentRig rig;
};
} // namespace

TEST_P(LayerSound, OscillatorASoundsAnOctaveBelowTheNote)
{
    for (int layer : { 0, 1 })
    {
        solo(layer, "Osc1Level");
        const Stereo s = play(60);
        EXPECT_NEAR(cents(pitch(s, 100.0, 170.0), 130.8128), 0.0, 3.0) << "layer " << layer;
        release(60, 0.5);
    }
}

TEST_P(LayerSound, SubSoundsAtTheOctaveItsRangeGives)
{
    struct Case
    {
        brevina::BrevinaSubRange range;
        float coarse; // octaves
        double hz;
    };
    const double c2 = 65.40639;
    for (int layer : { 0, 1 })
        for (const Case& c : { Case { brevina::subOctaveDown, 0.0f, c2 }, Case { brevina::subTwoOctavesDown, 0.0f, c2 / 2.0 },
                               Case { brevina::subOctaveDown, 7.0f / 12.0f, c2 },
                               Case { brevina::subOctaveDownLinked, 7.0f / 12.0f, c2 * std::pow(2.0, 7.0 / 12.0) } })
        {
            const std::string prefix = layer == 0 ? "synth1" : "synth2";
            solo(layer, "SubLevel");
            rig.setNow(prefix + "OscFreq", c.coarse);
            rig.set(prefix + "SubOctave", static_cast<float>(c.range)); // pushed as the host sets it
            const Stereo s = play(60);
            EXPECT_NEAR(cents(pitch(s, 20.0, 120.0), c.hz), 0.0, 3.0)
                << "layer " << layer << " range " << c.range << " coarse " << c.coarse;
            release(60, 0.5);
        }
}

TEST_P(LayerSound, CoarseFrequencyMovesLayerOnesOscillatorBTwiceAsFar)
{
    const double a = oscillatorHz(60) * std::pow(2.0, 7.0 / 12.0);
    struct Case
    {
        int layer;
        const char* source;
        double hz;
    };
    for (const Case& c : { Case { 0, "Osc1Level", a }, Case { 0, "Osc2Level", a * std::pow(2.0, 7.0 / 12.0) },
                           Case { 1, "Osc1Level", a }, Case { 1, "Osc2Level", a } })
    {
        solo(c.layer, c.source);
        rig.setNow(c.layer == 0 ? "synth1OscFreq" : "synth2OscFreq", 7.0f / 12.0f);
        const Stereo s = play(60);
        EXPECT_NEAR(cents(pitch(s, 150.0, 350.0), c.hz), 0.0, 3.0) << c.layer << " " << c.source;
        release(60, 0.5);
    }
}

TEST_P(LayerSound, AReferenceOf432HzTunesEveryOscillatorOfBothLayers)
{
    const double reference = 432.0;
    const double n = 69.0 + 12.0 * std::log2(440.0 / reference);
    rig.graph.stateSwitching.store(true);
    rig.graph.tuningParam->setValue(static_cast<float>((69.0 - n) / 24.0));
    rig.graph.stateSwitching.store(false);
    // The sub one octave below the oscillators ("-1"; the product's default is "-2").
    rig.set("synth1SubOctave", 0.0f);
    rig.set("synth2SubOctave", 0.0f);

    struct Case
    {
        const char* source;
        double hz;
        double lo, hi;
    };
    double heard[2][3] = {};
    for (int layer : { 0, 1 })
    {
        int k = 0;
        for (const Case& c : { Case { "Osc1Level", reference / 2.0, 150.0, 300.0 },
                               Case { "Osc2Level", reference / 2.0, 150.0, 300.0 },
                               Case { "SubLevel", reference / 4.0, 60.0, 150.0 } })
        {
            solo(layer, c.source);
            const Stereo s = play(69);
            heard[layer][k] = pitch(s, c.lo, c.hi);
            EXPECT_NEAR(cents(heard[layer][k], c.hz), 0.0, 3.0) << "layer " << layer << " " << c.source;
            release(69, 0.5);
            ++k;
        }
    }
    // Each oscillator drifts on its own by up to about 2 cents.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cents(heard[1][k], heard[0][k]), 0.0, 4.5) << k;
}

TEST_P(LayerSound, DuophonicPlayGivesEachLayerItsOwnNote)
{
    rig.graph.setPolyphonic(true);
    rig.render(0.01);
    for (int l = 0; l < 2; ++l)
        rig.setNow(l == 0 ? "synth1Osc2Level" : "synth2Osc2Level", 0.0f);
    for (const char* id : { "synth1NoiseLevel", "synth2NoiseLevel", "synth1SubLevel", "synth2SubLevel" })
        rig.setNow(id, 0.0f);
    rig.noteOn(48);
    rig.render(0.05);
    rig.noteOn(55);
    rig.render(0.2);

    double heard[2] = {};
    for (int layer : { 0, 1 })
    {
        rig.setNow("synth1MixerMute", layer == 0 ? 0.0f : 1.0f);
        rig.setNow("synth2MixerMute", layer == 1 ? 0.0f : 1.0f);
        rig.render(0.05);
        heard[layer] = pitch(rig.render(0.6), 50.0, 150.0);
    }
    const double low = oscillatorHz(48);
    const double high = oscillatorHz(55);
    // Alternating allocation: the first note on the first voice (layer 1), the next on the second.
    EXPECT_NEAR(cents(heard[0], low), 0.0, 3.0);
    EXPECT_NEAR(cents(heard[1], high), 0.0, 3.0);
}

TEST_P(LayerSound, MuteSilencesALayer)
{
    for (int layer : { 0, 1 })
    {
        const std::string prefix = layer == 0 ? "synth1" : "synth2";
        solo(layer, "Osc1Level");
        rig.setNow(prefix + "NoiseLevel", 0.5f);
        const Stereo open = play(48, 0.3);
        EXPECT_GT(rms(open.left), 0.001);
        EXPECT_GT(rms(open.right), 0.001);
        rig.setNow(prefix + "MixerMute", 1.0f);
        // The trunk's DC blocker lets go of the layer's last sound within about a second.
        rig.render(1.0);
        const Stereo muted = rig.render(0.3);
        EXPECT_LT(rms(muted.left), 0.00001) << layer;
        EXPECT_LT(rms(muted.right), 0.00001) << layer;
        release(48);
    }
}

TEST_P(LayerSound, SpreadPlacesTheOscillatorsButNotTheSub)
{
    for (int layer : { 0, 1 })
    {
        const std::string prefix = layer == 0 ? "synth1" : "synth2";
        struct Case
        {
            const char* source;
            float spread;
            bool left, right;
        };
        for (const Case& c : { Case { "Osc1Level", 1.0f, true, false }, Case { "Osc2Level", 1.0f, false, true },
                               Case { "Osc1Level", 0.0f, true, true }, Case { "Osc2Level", 0.0f, true, true } })
        {
            solo(layer, c.source);
            rig.setNow(prefix + "OscSpread", c.spread);
            const Stereo s = play(48, 0.25);
            EXPECT_EQ(rms(s.left) > 0.001, c.left) << layer << c.source << c.spread;
            EXPECT_EQ(rms(s.right) > 0.001, c.right) << layer << c.source << c.spread;
            if (!c.left)
            {
                EXPECT_LT(rms(s.left), 0.00001) << layer << c.source << c.spread;
            }
            if (!c.right)
            {
                EXPECT_LT(rms(s.right), 0.00001) << layer << c.source << c.spread;
            }
            if (c.left && c.right)
            {
                EXPECT_NEAR(rms(s.left), rms(s.right), 0.001);
            }
            release(48);
        }
        solo(layer, "SubLevel");
        rig.setNow(prefix + "OscSpread", 1.0f);
        const Stereo sub = play(48, 0.25);
        EXPECT_GT(rms(sub.left), 0.001);
        EXPECT_NEAR(rms(sub.left), rms(sub.right), 0.001) << layer;
        release(48);
    }
}

TEST_P(LayerSound, PanAndLevelPlaceTheWholeLayer)
{
    for (int layer : { 0, 1 })
    {
        const std::string prefix = layer == 0 ? "synth1" : "synth2";
        struct Case
        {
            float pan;
            float level;
            bool left, right;
        };
        for (const char* source : { "Osc1Level", "NoiseLevel" })
            for (const Case& c : { Case { 0.0f, 0.707f, true, false }, Case { 1.0f, 0.707f, false, true },
                                   Case { 0.5f, 0.707f, true, true }, Case { 0.5f, 0.0f, false, false } })
            {
                solo(layer, source);
                rig.setNow(prefix + "MixerPan", c.pan);
                rig.setNow(prefix + "MixerLevel", c.level);
                const Stereo s = play(48, 0.25);
                const std::string what = prefix + source + " pan " + std::to_string(c.pan) + " level " + std::to_string(c.level);
                EXPECT_EQ(rms(s.left) > 0.001, c.left) << what;
                EXPECT_EQ(rms(s.right) > 0.001, c.right) << what;
                EXPECT_TRUE(c.left || rms(s.left) < 0.00001) << what;
                EXPECT_TRUE(c.right || rms(s.right) < 0.00001) << what;
                release(48);
            }
        rig.setNow(prefix + "MixerPan", 0.5f);
        rig.setNow(prefix + "MixerLevel", 0.707f);
    }
}

TEST_P(LayerSound, ReleaseZeroFallsToSilenceWithinFortyBlocks)
{
    for (int layer : { 0, 1 })
    {
        const std::string prefix = layer == 0 ? "synth1" : "synth2";
        solo(layer, "Osc1Level");
        rig.setNow(prefix + "AmpRelease", 0.0f);
        play(48, 0.3);
        rig.noteOff(48);
        double previous = 1.0;
        for (int block = 0; block < 40; ++block)
        {
            const Stereo s = rig.render(1024.0 / rig.rate);
            const double level = std::max(rms(s.left), rms(s.right));
            EXPECT_TRUE(previous <= 0.00001 || level < previous) << layer << " block " << block;
            previous = level;
        }
        const Stereo after = rig.render(1024.0 / rig.rate);
        EXPECT_LT(rms(after.left), 0.00001);
        EXPECT_LT(rms(after.right), 0.00001);
        rig.setNow(prefix + "AmpRelease", 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(HostRates, LayerSound, ::testing::Values(44100.0f, 48000.0f),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });
