#include "instrument/SynthNode.h"

#include "instrument/InstrumentGraph.h"
#include "graph/Param.h"

#include <cmath>
#include <cstring>

namespace zelk
{
namespace
{
// An output port with nothing wired into it would hand back its own last output. Built when
// the program loads, so the audio thread never meets a guarded first use.
const Vec4 silence[Port::blockCapacity] {};

// All-ones lanes where x is neither NaN nor infinite.
Vec4 finiteLanes(Vec4 x) noexcept
{
    return vec4::lessEqual(vec4::abs(x), Vec4(3.40282347e38f));
}

// A smoother whose finite value equals its target stays there under any finite coefficient:
// the step adds a zero and hands back the target.
bool resting(const RateSmoother4d& s) noexcept
{
    for (int lane = 0; lane < 4; ++lane)
        if (!(s.current[lane] == s.target[lane]) || !std::isfinite(s.current[lane]))
            return false;
    return true;
}

bool resting(const RateSmoother4& s, float coefficient) noexcept
{
    return vec4::allTrue(vec4::bitAnd(vec4::equal(s.current, s.target), finiteLanes(s.current)))
           && std::isfinite(coefficient);
}

bool finiteLaneZero(const Vec4* x, int n) noexcept
{
    Vec4 finite = finiteLanes(Vec4(0.0f));
    for (int i = 0; i < n; ++i)
        finite = vec4::bitAnd(finite, finiteLanes(x[i]));
    return (vec4::movemask(finite) & 1) != 0;
}

Vec4 toFloat(const double* lanes) noexcept
{
    return Vec4(static_cast<float>(lanes[0]), static_cast<float>(lanes[1]), static_cast<float>(lanes[2]),
                static_cast<float>(lanes[3]));
}

// A pitch smoother that rests on its target for the whole block: it is set there, and the
// block's one value (less the base note) is handed back.
bool restingPitch(RateSmoother4d& smoother, const Vec4* coefficients, Vec4 base, int n, Vec4& value) noexcept
{
    if (!(resting(smoother) && (coefficients != nullptr ? finiteLaneZero(coefficients, n) : std::isfinite(smoother.coeff))))
        return false;
    for (int lane = 0; lane < 4; ++lane)
        smoother.current[lane] = smoother.target[lane];
    value = toFloat(smoother.target) - base;
    return true;
}

// Pitch less the base note per frame, stepped with lane 0 of `coefficients` per frame, or with
// the stored coefficient where there are none.
void stepPitch(RateSmoother4d& smoother, const Vec4* coefficients, Vec4 base, Vec4* out, int n) noexcept
{
    RateSmoother4d s = smoother;
    const double stored = static_cast<double>(s.coeff);
    for (int i = 0; i < n; ++i)
    {
        s.stepWith(coefficients != nullptr ? static_cast<double>(coefficients[i][0]) : stored);
        out[i] = toFloat(s.current) - base;
    }
    for (int lane = 0; lane < 4; ++lane)
        smoother.current[lane] = s.current[lane];
}

// Four float lanes per frame with the stored coefficient (already at this rate).
void smoothLanes(RateSmoother4& smoother, Vec4* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (resting(smoother, smoother.coeff))
    {
        smoother.current = smoother.target;
        for (int i = 0; i < n; ++i)
            out[i] = smoother.target;
        return;
    }
    const Vec4 target = smoother.target;
    const float coefficient = smoother.coeff;
    Vec4 current = smoother.current;
    for (int i = 0; i < n; ++i)
    {
        const Vec4 next = current + (target - current) * coefficient;
        current = vec4::select(vec4::equal(next, current), target, next);
        out[i] = current;
    }
    smoother.current = current;
}
} // namespace

SynthNode::SynthNode(InstrumentGraph* g, int base, Param* modWheelParam, Param* pitchWheelParam, ArpParameters* arpParameters)
    : Node(g, base), modWheel(modWheelParam), pitchWheel(pitchWheelParam)
{
    constexpr PortDirection in = PortDirection::input, out = PortDirection::output, frameOut = PortDirection::frameOutput;
    static const struct
    {
        const char* name;
        PortDirection direction;
        float weight;
    } layout[portCount] = {
        { "pitch", out, 1000.0f },     { "gate", frameOut, 0.0f },          { "trigger", frameOut, 0.0f },       { "pitchwheel", out, 1000.0f },
        { "modwheel", out, 1000.0f },  { "velocity", out, 1000.0f },   { "pressure", out, 1000.0f },   { "ribbon1", out, 1000.0f },
        { "ribbon1_gate", frameOut, 0.0f }, { "ribbon2", out, 1000.0f },    { "ribbon2_gate", frameOut, 0.0f },  { "glide", in, 0.0f },
        { "pitch_aux", out, 1000.0f }, { "glide_aux", in, 0.0f },     { "key_tracking", out, 1000.0f }, { "velocity_off", out, 1000.0f },
        { "mpe_dim3", out, 1000.0f },
    };
    name = "syn";
    for (int k = 0; k < portCount; ++k)
        claimPort(k, layout[k].name, layout[k].direction, layout[k].weight);
    voices = std::make_unique<ModularVoiceExpressionGroup>(dsp);
    keyBoard = std::make_unique<KeyBoard>(g, voices.get(), arpParameters);
    if (pitchWheel != nullptr)
        pitchWheel->setValue(0.0f);
    if (modWheel != nullptr)
        modWheel->setValue(0.0f);
}

SynthNode::~SynthNode() = default;

void SynthNode::onMessage(unsigned long long time, int type, int data, float a, float b)
{
    KeyBoard& k = *keyBoard;
    // A reset asked for since the last block comes before the messages queued after it.
    k.applyPendingReset();
    using M = SynthMessageType;
    switch (static_cast<M>(type))
    {
        case M::VOICE_ON: k.voiceOn(data, a, b); break;
        case M::VOICE_OFF: k.voiceOff(data, b); break;
        case M::VOICE_NOTE_CHANGE: k.voiceNoteChange(data, b); break;
        case M::VOICE_NOTE_OFFSET: k.voiceNoteOffset(data, b); break;
        case M::VOICE_PRESSURE: k.voicePressure(data, b); break;
        case M::VOICE_TIMBRE: k.voiceTimbre(data, b); break;
        case M::VOICE_ANGLE: k.voiceAngle(data, b); break;
        case M::GLIDE_FROM:
            for (int lane = 0; lane < 4; ++lane)
                voices->mainPitch.target[lane] = static_cast<double>(a);
            break;
        case M::VOICE_HELD_RELEASE: k.setHeld(data); break;
        case M::RELEASE_HELD: k.releaseHeld(); break;
        case M::ALL_VOICES_OFF: k.voiceOffAll(); break;
        case M::CONTROLLER_CV:
            if (data >= 0 && data < 6 && controllerTargets[data] != nullptr)
                controllerTargets[data]->onMessage(-1, 0, a);
            break;
        case M::CONTROL_CHANGE:
            if (a >= 0.0f && a <= 119.0f && static_cast<int>(a) == 1 && modWheel != nullptr)
                modWheel->updateValue(b);
            break;
        case M::GLOBAL_PRESSURE: k.globalPressure(a); break;
        case M::PITCH_BEND:
            if (pitchWheel != nullptr)
                pitchWheel->updateValue(b);
            break;
        default:
            // MIDI status bytes ask for output.
            if (type == 128 || type == 144 || type == 160 || type == 176 || type == 208 || type == 224)
                sendMidiOut(time, type, data);
            break;
    }
}

void SynthNode::process()
{
    keyBoard->applyPendingReset();
    keyBoard->handleArp();
    if (modWheel != nullptr)
        modWheel->process();
    if (pitchWheel != nullptr)
        pitchWheel->process();

    const int n = dsp->blockFrames;
    auto collectInput = [this](int k) -> const Vec4* {
        Port& p = port(k);
        return p.hasWiredOrParamSource() || !p.modSources.empty() ? p.collect() : silence;
    };
    const Vec4* modIn = collectInput(modWheelPort);
    const Vec4* wheelIn = collectInput(pitchWheelPort);
    const Vec4* glide = port(glidePort).collect();
    const Vec4* glideAux = port(glideAuxPort).collect();
    const Vec4* ribbon1In = collectInput(ribbon1Port);
    const Vec4* ribbon2In = collectInput(ribbon2Port);

    Vec4* gate = port(gatePort).main;
    Vec4* trigger = port(triggerPort).main;
    trigger[0] = Vec4();
    for (int lane = 0; lane < 4; ++lane)
    {
        if (voices->pendingOff[lane] != 0.0f)
        {
            voices->pendingOff[lane] = 0.0f;
            gate[0].set(lane, 0.0f);
        }
        if (voices->pendingOn[lane] != 0.0f)
        {
            voices->pendingOn[lane] = 0.0f;
            gate[0].set(lane, 1.0f);
            trigger[0].set(lane, 1.0f);
        }
    }

    Vec4* pitch = port(pitchPort).main;
    Vec4* pitchAux = port(pitchAuxPort).main;
    Vec4* keyTracking = port(keyTrackingPort).main;
    Vec4* velocity = port(velocityPort).main;
    Vec4* velocityOff = port(velocityOffPort).main;
    Vec4* pressure = port(pressurePort).main;
    Vec4* modOut = port(modWheelPort).main;
    Vec4* mpeDim3 = port(mpeDim3Port).main;

    const float bend = graph->pitchBendRangeRpn != 0.0f ? graph->pitchBendRangeRpn : static_cast<float>(graph->pitchBendRange);
    const float scale = graph->modWheelScale;
    const bool mpe = mpeInput();
    const Vec4 velocities(voices->velocity[0], voices->velocity[1], voices->velocity[2], voices->velocity[3]);
    const Vec4 releases(voices->releaseVelocity[0], voices->releaseVelocity[1], voices->releaseVelocity[2], voices->releaseVelocity[3]);
    auto& group = *voices;

    if (n > 0)
    {
        // The rate is fixed within a block: the stored coefficients are brought up to it once.
        group.keyTrackPitch.updateCoefficient();
        group.pressure.updateCoefficient();
        group.timbre.updateCoefficient();
    }

    // Each smoother runs in a loop of its own on a local copy, the pitches still without the
    // wheel; a smoother resting on its target gives the target on every frame. Outputs that
    // stand at one value are left as the block before filled them when it was the same.
    const bool keep = graph->holdSteadyOutputs != 0;
    const Vec4 base(basePitch);
    const float octave = 0.0833333358f;
    Vec4 wheel;
    const bool wheelSteady = dsp::steadyBlock(wheelIn, n, wheel);
    auto pitchOut = [&](RateSmoother4d& smoother, const Vec4* coefficients, Vec4* out, dsp::HeldOutput& held) {
        Vec4 value;
        if (n > 0 && restingPitch(smoother, coefficients, base, n, value))
        {
            if (wheelSteady)
            {
                held.fill(out, n, (value + wheel * bend) * octave, keep);
                return;
            }
            held.forget();
            for (int i = 0; i < n; ++i)
                out[i] = (value + wheelIn[i] * bend) * octave;
            return;
        }
        held.forget();
        stepPitch(smoother, coefficients, base, out, n);
        for (int i = 0; i < n; ++i)
            out[i] = (out[i] + wheelIn[i] * bend) * octave;
    };
    pitchOut(group.mainPitch, glide, pitch, heldPitch);
    pitchOut(group.auxPitch, glideAux, pitchAux, heldPitchAux);
    pitchOut(group.keyTrackPitch, nullptr, keyTracking, heldKeyTracking);

    if (n > 0 && resting(group.pressure, group.pressure.coeff))
    {
        group.pressure.current = group.pressure.target;
        heldPressure.fill(pressure, n, group.pressure.target, keep);
    }
    else
    {
        heldPressure.forget();
        smoothLanes(group.pressure, pressure, n);
    }

    heldVelocity.fill(velocity, n, velocities, keep);
    heldVelocityOff.fill(velocityOff, n, releases, keep);

    Vec4 mod;
    const bool timbreResting = n > 0 && resting(group.timbre, group.timbre.coeff);
    if (timbreResting && dsp::steadyBlock(modIn, n, mod))
    {
        // Outside MPE the timbre is added to the mod wheel, and its own output stays at zero.
        const Vec4 timbre = group.timbre.target;
        group.timbre.current = timbre;
        // A wired mod wheel may have been collected into this very buffer.
        heldModWheel.fill(modOut, n, mpe ? mod * scale : (mod + timbre) * scale, keep && modIn != modOut);
        heldMpeDim3.fill(mpeDim3, n, mpe ? timbre : Vec4(), keep);
    }
    else
    {
        heldModWheel.forget();
        heldMpeDim3.forget();
        smoothLanes(group.timbre, mpeDim3, n);
        if (mpe)
        {
            for (int i = 0; i < n; ++i)
                modOut[i] = modIn[i] * scale;
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                modOut[i] = (modIn[i] + mpeDim3[i]) * scale;
                mpeDim3[i] = Vec4();
            }
        }
    }

    Vec4* ribbon1 = port(ribbon1Port).main;
    Vec4* ribbon2 = port(ribbon2Port).main;
    Node* mute = ribbonMuteParam >= 0 ? graph->getNodeByIndex(ribbonMuteParam) : nullptr;
    const bool muted = ribbonMuteParam == -1 || (mute != nullptr && mute->kind == parameterNode && static_cast<Param*>(mute)->convertedValue() != 0.0f);
    if (muted)
    {
        heldRibbon1.fill(ribbon1, n, Vec4(), keep && ribbon1In != ribbon1);
        heldRibbon2.fill(ribbon2, n, Vec4(), keep && ribbon2In != ribbon2);
    }
    else
    {
        heldRibbon1.forget();
        heldRibbon2.forget();
        Node* scaleNode = ribbonScaleParam >= 0 ? graph->getNodeByIndex(ribbonScaleParam) : nullptr;
        const bool quarter = ribbonScaleParam == -1
                             || (scaleNode != nullptr && scaleNode->kind == parameterNode && static_cast<Param*>(scaleNode)->convertedValue() != 0.0f);
        for (int i = 0; i < n; ++i)
        {
            ribbon1[i] = quarter ? ribbon1In[i] * 0.25f : ribbon1In[i];
            ribbon2[i] = ribbon2In[i];
        }
    }
}
} // namespace zelk
