#include "instrument/SynthNode.h"

#include "instrument/InstrumentGraph.h"
#include "graph/Param.h"

#include <cstring>

namespace zelk
{
SynthNode::SynthNode(InstrumentGraph* g, int base, Param* modWheelParam, Param* pitchWheelParam, ArpParameters* arpParameters)
    : Node(g, base), modWheel(modWheelParam), pitchWheel(pitchWheelParam)
{
    static const struct
    {
        const char* name;
        int direction;
        float weight;
    } layout[portCount] = {
        { "pitch", 2, 1000.0f },     { "gate", 6, 0.0f },          { "trigger", 6, 0.0f },       { "pitchwheel", 2, 1000.0f },
        { "modwheel", 2, 1000.0f },  { "velocity", 2, 1000.0f },   { "pressure", 2, 1000.0f },   { "ribbon1", 2, 1000.0f },
        { "ribbon1_gate", 6, 0.0f }, { "ribbon2", 2, 1000.0f },    { "ribbon2_gate", 6, 0.0f },  { "glide", 1, 0.0f },
        { "pitch_aux", 2, 1000.0f }, { "glide_aux", 1, 0.0f },     { "key_tracking", 2, 1000.0f }, { "velocity_off", 2, 1000.0f },
        { "mpe_dim3", 2, 1000.0f },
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
    switch (type)
    {
        case -144: k.voiceOn(data, a, b); break;
        case -128: k.voiceOff(data, b); break;
        case -129: k.voiceNoteChange(data, b); break;
        case -130: k.voiceNoteOffset(data, b); break;
        case -131: k.voicePressure(data, b); break;
        case -132: k.voiceTimbre(data, b); break;
        case -133: k.voiceAngle(data, b); break;
        case -134:
            for (int lane = 0; lane < 4; ++lane)
                voices->mainPitch.target[lane] = static_cast<double>(a);
            break;
        case -135: k.setHeld(data); break;
        case -136: k.releaseHeld(); break;
        case -137: k.voiceOffAll(); break;
        case -138:
            if (data >= 0 && data < 6 && controllerTargets[data] != nullptr)
                controllerTargets[data]->onMessage(-1, 0, a);
            break;
        case -176:
            if (a >= 0.0f && a <= 119.0f && static_cast<int>(a) == 1 && modWheel != nullptr)
                modWheel->updateValue(b);
            break;
        case -208: k.globalPressure(a); break;
        case -224:
            if (pitchWheel != nullptr)
                pitchWheel->updateValue(b);
            break;
        case 128:
        case 144:
        case 160:
        case 176:
        case 224:
        case 208:
            sendMidiOut(time, type, data);
            break;
        default:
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
    // An output port with nothing wired into it would hand back its own last output.
    static const Vec4 silence[Port::blockCapacity] {};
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

    for (int i = 0; i < n; ++i)
    {
        // The glide inputs carry per-frame coefficients already computed for this rate.
        group.mainPitch.stepWith(static_cast<double>(glide[i][0]));
        group.auxPitch.stepWith(static_cast<double>(glideAux[i][0]));
        group.keyTrackPitch.step();
        group.pressure.step();
        group.timbre.step();

        const Vec4 w = wheelIn[i] * bend;
        const auto toPitch = [&](const RateSmoother4d& s) {
            return Vec4(static_cast<float>(s.current[0]), static_cast<float>(s.current[1]), static_cast<float>(s.current[2]),
                        static_cast<float>(s.current[3]))
                   - basePitch + w;
        };
        pitch[i] = toPitch(group.mainPitch);
        pitchAux[i] = toPitch(group.auxPitch);
        keyTracking[i] = toPitch(group.keyTrackPitch);
        velocity[i] = velocities;
        velocityOff[i] = releases;
        pressure[i] = group.pressure.current;
        if (mpe)
        {
            modOut[i] = modIn[i] * scale;
            mpeDim3[i] = group.timbre.current;
        }
        else
        {
            modOut[i] = (modIn[i] + group.timbre.current) * scale;
            mpeDim3[i] = Vec4();
        }
    }

    Vec4* ribbon1 = port(ribbon1Port).main;
    Vec4* ribbon2 = port(ribbon2Port).main;
    Node* mute = ribbonMuteParam >= 0 ? graph->getNodeByIndex(ribbonMuteParam) : nullptr;
    const bool muted = ribbonMuteParam == -1 || (mute != nullptr && mute->kind != 0 && static_cast<Param*>(mute)->convertedValue() != 0.0f);
    if (muted)
    {
        std::memset(static_cast<void*>(ribbon1), 0, sizeof(Vec4) * static_cast<size_t>(n));
        std::memset(static_cast<void*>(ribbon2), 0, sizeof(Vec4) * static_cast<size_t>(n));
    }
    else
    {
        Node* scaleNode = ribbonScaleParam >= 0 ? graph->getNodeByIndex(ribbonScaleParam) : nullptr;
        const bool quarter = ribbonScaleParam == -1
                             || (scaleNode != nullptr && scaleNode->kind != 0 && static_cast<Param*>(scaleNode)->convertedValue() != 0.0f);
        for (int i = 0; i < n; ++i)
        {
            ribbon1[i] = quarter ? ribbon1In[i] * 0.25f : ribbon1In[i];
            ribbon2[i] = ribbon2In[i];
        }
    }

    const float octave = 0.0833333358f;
    for (int i = 0; i < n; ++i)
    {
        pitch[i] = pitch[i] * octave;
        pitchAux[i] = pitchAux[i] * octave;
        keyTracking[i] = keyTracking[i] * octave;
    }
}
} // namespace zelk
