/*
 * Stores note events as per-lane targets, velocities and one-shot flags in the shared group; no
 * signal is computed here. An expression writes its own lane, except that a jump also halts the
 * main and auxiliary glides of the others. Ending a voice is split in two: one call clears the
 * levels, the other raises the off flag, and voiceOffAll makes both for each lane.
 */
#include "instrument/VoiceExpression.h"

namespace zelk
{
namespace
{
void setAllTargets(ModularVoiceExpressionGroup& g, int lane, double note) noexcept
{
    g.keyTrackPitch.target[lane] = note;
    g.mainPitch.target[lane] = note;
    g.auxPitch.target[lane] = note;
}

// This lane jumps to the note; glides still running in other lanes stop where they are.
void jumpLane(RateSmoother4d& s, int lane, double note) noexcept
{
    for (int i = 0; i < 4; ++i)
        s.target[i] = s.current[i];
    s.current[lane] = note;
    s.target[lane] = note;
}
} // namespace

void ModularVoiceExpression::noteOn(int, float note, float v, float p, float t, float, bool jump)
{
    auto& g = *group;
    setAllTargets(g, voice, static_cast<double>(note));
    // Key tracking takes no part in the jump; its smoother just received a new target above.
    if (jump)
    {
        jumpLane(g.mainPitch, voice, static_cast<double>(note));
        jumpLane(g.auxPitch, voice, static_cast<double>(note));
    }
    g.velocity[voice] = v;
    g.pressure.target.set(voice, p);
    g.timbre.target.set(voice, t);
    g.pendingOn[voice] = 1.0f;
}

// Neither pending flag is touched, so a changed note is not announced as a new note-on.
void ModularVoiceExpression::noteChange(float note, float v, float p, float t, float)
{
    auto& g = *group;
    setAllTargets(g, voice, static_cast<double>(note));
    g.velocity[voice] = v;
    g.pressure.target.set(voice, p);
    g.timbre.target.set(voice, t);
}

void ModularVoiceExpression::pitch(float note)
{
    setAllTargets(*group, voice, static_cast<double>(note));
}

void ModularVoiceExpression::velocity(float v)
{
    group->velocity[voice] = v;
}

void ModularVoiceExpression::pressure(float p)
{
    group->pressure.target.set(voice, p);
}

void ModularVoiceExpression::timbre(float t)
{
    group->timbre.target.set(voice, t);
}

void ModularVoiceExpression::angle(float) {}

// The pitch targets stay as they are, so a released lane keeps heading for its last note.
void ModularVoiceExpression::noteOff(float release)
{
    auto& g = *group;
    g.velocity[voice] = 0.0f;
    g.releaseVelocity[voice] = release;
    g.pressure.target.set(voice, 0.0f);
    g.timbre.target.set(voice, 0.0f);
}

void ModularVoiceExpression::voiceOff(float release)
{
    auto& g = *group;
    g.releaseVelocity[voice] = release;
    // Cancels a note-on that is still pending. The reverse does not hold: noteOn leaves a pending
    // off in place, so off then on leaves both flags set, while on then off leaves just the off.
    g.pendingOn[voice] = 0.0f;
    g.pendingOff[voice] = 1.0f;
}

ModularVoiceExpressionGroup::ModularVoiceExpressionGroup(DspGlobals* dsp)
{
    // Each expression holds a raw pointer to this group, so the group must keep its address while
    // they are in use.
    for (int v = 0; v < voiceCount; ++v)
        expressions[v] = std::make_unique<ModularVoiceExpression>(this, v);
    pressure.init(dsp, 0.0005f, 0.0f);
    keyTrackPitch.init(dsp, 0.05f, baseNote);
    mainPitch.init(dsp, 0.05f, baseNote);
    auxPitch.init(dsp, 0.05f, baseNote);
    timbre.init(dsp, 0.0005f, 0.0f);
}

bool ModularVoiceExpressionGroup::withVoice(int voice, VoiceAction action)
{
    if (voice < 0 || voice >= voiceCount || !action)
        return false;
    action(voice, expressions[voice].get());
    return true;
}

void ModularVoiceExpressionGroup::voiceOffAll()
{
    // Lanes that hold no note get the off flag too.
    for (int v = 0; v < voiceCount; ++v)
    {
        expressions[v]->voiceOff(0.0f);
        expressions[v]->noteOff(0.0f);
    }
}
} // namespace zelk
