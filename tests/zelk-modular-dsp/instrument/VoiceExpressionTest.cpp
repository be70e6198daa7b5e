/*
 * Checks a group of four voice expressions through its plain per-voice arrays. A note call on one
 * voice writes that voice's lane in the group's shared state: the pending on and off flags, the
 * velocities, and the current and target values of the pitch, pressure and timbre glides. No synth
 * node runs here, so the flags stay as the calls leave them, and the glide test advances the pitch
 * itself through step().
 */
#include "instrument/VoiceExpression.h"

#include <gtest/gtest.h>

using zelk::ModularVoiceExpressionGroup;
using zelk::VoiceExpression;

namespace
{
struct VoiceFixture : ::testing::Test
{
    VoiceFixture()
    {
        dsp.sampleRate = 44100.0f;
        dsp.sync();
    }
    zelk::DspGlobals dsp;
    // Takes the address of dsp, so it must stay declared after it. The constructor body sets the
    // rate once both members exist.
    ModularVoiceExpressionGroup group { &dsp };
    VoiceExpression& voice(int v) { return *group.expressions[v]; }
};
} // namespace

TEST_F(VoiceFixture, StartsIdleAtTheBaseNote)
{
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(group.mainPitch.current[v], 48.0);
        EXPECT_EQ(group.pendingOn[v], 0.0f);
    }
}

TEST_F(VoiceFixture, VoiceOffAfterNoteOnCancelsTheTrigger)
{
    voice(0).noteOn(3, 60.0f, 0.8f, 0.1f, 0.2f, 0.0f, false);
    voice(0).voiceOff(0.5f);
    EXPECT_EQ(group.pendingOn[0], 0.0f);
    EXPECT_EQ(group.pendingOff[0], 1.0f);
    EXPECT_EQ(group.releaseVelocity[0], 0.5f);
}

TEST_F(VoiceFixture, NoteOnAfterVoiceOffKeepsBothFlags)
{
    voice(1).voiceOff(0.0f);
    voice(1).noteOn(0, 62.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(group.pendingOff[1], 1.0f);
    EXPECT_EQ(group.pendingOn[1], 1.0f);
    EXPECT_EQ(group.velocity[1], 1.0f);
}

TEST_F(VoiceFixture, AJumpStopsGlidesInOtherLanes)
{
    voice(0).noteOn(0, 72.0f, 1.0f, 0.0f, 0.0f, 0.0f, false); // voice 0 glides from 48 to 72
    for (int i = 0; i < 10; ++i)
        group.mainPitch.step();
    const double voice0Now = group.mainPitch.current[0];
    EXPECT_GT(voice0Now, 48.0);
    EXPECT_LT(voice0Now, 72.0);
    // The last argument, true, makes the pitch jump straight to 40 instead of gliding. Voice 0
    // shares the same smoother, so its target falls back from 72 to the value it had reached.
    voice(1).noteOn(1, 40.0f, 1.0f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(group.mainPitch.current[1], 40.0);
    EXPECT_EQ(group.mainPitch.target[1], 40.0);
    EXPECT_EQ(group.auxPitch.current[1], 40.0);
    EXPECT_EQ(group.mainPitch.target[0], voice0Now); // stopped where it was
    EXPECT_EQ(group.keyTrackPitch.target[1], 40.0);
}

TEST_F(VoiceFixture, NoteOffLeavesTheGateAlone)
{
    voice(2).noteOn(0, 50.0f, 0.7f, 0.3f, 0.4f, 0.0f, false);
    group.pendingOn[2] = 0.0f; // consumed by the synth node
    voice(2).noteOff(0.25f);
    EXPECT_EQ(group.pendingOff[2], 0.0f);
    EXPECT_EQ(group.velocity[2], 0.0f);
    EXPECT_EQ(group.releaseVelocity[2], 0.25f);
    EXPECT_EQ(group.pressure.target[2], 0.0f);
    EXPECT_EQ(group.timbre.target[2], 0.0f);
}

TEST_F(VoiceFixture, WithVoiceRefusesVoicesOutsideTheGroup)
{
    int calls = 0;
    auto action = [&](int, VoiceExpression*) { ++calls; };
    EXPECT_FALSE(group.withVoice(4, action));
    EXPECT_FALSE(group.withVoice(-1, action));
    EXPECT_FALSE(group.withVoice(0, nullptr));
    EXPECT_TRUE(group.withVoice(3, action));
    // Voice 3 is the last of four and the one accepted call, so a refused index ran nothing.
    EXPECT_EQ(calls, 1);
}

TEST_F(VoiceFixture, VoiceOffAllClosesEveryVoice)
{
    for (int v = 0; v < 4; ++v)
        voice(v).noteOn(v, 60.0f, 1.0f, 0.5f, 0.0f, 0.0f, false);
    group.voiceOffAll();
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(group.pendingOn[v], 0.0f);
        EXPECT_EQ(group.pendingOff[v], 1.0f);
        EXPECT_EQ(group.velocity[v], 0.0f);
    }
}
