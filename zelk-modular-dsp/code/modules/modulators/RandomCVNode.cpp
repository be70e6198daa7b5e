#include "modules/modulators/RandomCVNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "Platform/Random.h"

#include <cmath>

namespace zelk
{
namespace
{
// Angular speeds (radians per cycle of the smooth phase) and weights of the three sines.
constexpr double sineSpeed[3] = { -1.3, -4.621079108380377, 2.199114857512855 };
constexpr double sineWeight[3] = { -3.2, -1.2, 1.9 };

constexpr uint32_t lcg(uint32_t w) noexcept
{
    return w * 1103515245u + 12345u;
}
} // namespace

RandomCVNode::RandomCVNode(Graph* g, int base) : Node(g, base), sync(dsp), sampleHold(dsp)
{
    name = "noise";
    claimPort(freqPort, "freq", 1);
    claimPort(slewPort, "slew", 1);
    claimPort(syncEnablePort, "syncEnable", 1);
    claimPort(typePort, "type", 1);
    claimPort(controlPort, "control", 1);
    claimPort(outputPort, "output", 2);

    const uint32_t seed = lcg(platform::randomSeed());
    for (uint32_t& w : noiseWords)
        w = seed;
    slew.init(dsp, 0.0005f, 0.0f);
}

void RandomCVNode::installSlewRate(float rate) noexcept
{
    slew.rate = rate;
    slew.coeff = rate;
    slew.lastFs = dsp->refRate;
}

void RandomCVNode::anchorSmooth() noexcept
{
    for (int i = 0; i < 3; ++i)
    {
        const double angle = sineSpeed[i] * smoothPhase;
        sines[i].c = std::cos(angle);
        sines[i].s = std::sin(angle);
    }
}

void RandomCVNode::setSmoothStep() noexcept
{
    for (int i = 0; i < 3; ++i)
    {
        const double angle = sineSpeed[i] * smoothIncrement;
        sines[i].dc = std::cos(angle);
        sines[i].ds = std::sin(angle);
    }
}

float RandomCVNode::smoothValue() noexcept
{
    smoothPhase += smoothIncrement;
    double v = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        Phasor& p = sines[i];
        const double c = p.c * p.dc - p.s * p.ds;
        const double s = p.s * p.dc + p.c * p.ds;
        p.c = c;
        p.s = s;
        v += sineWeight[i] * s;
    }
    return static_cast<float>(0.2 * v);
}

void RandomCVNode::process()
{
    if (skipIdle(outputPort, 1))
        return;
    if (skipWhenUnconnected != 0 && outputsUnused(outputPort, 1))
        return;

    const int n = dsp->blockFrames;
    const float tempo = graph->currentTempo();
    sync.bpm.setTempo(tempo);

    const bool synced = port(syncEnablePort).collectOne()[0] > 0.0f;
    syncFlag = synced ? 1 : 0;
    const Vec4* freq = port(freqPort).collect();
    const Vec4* controlIn = port(controlPort).collect();

    Port& slewIn = port(slewPort);
    const bool slewOn = slewIn.hasWiredOrParamSource() && slewIn.collectOne()[0] > 0.0f;
    installSlewRate(slewOn ? 1e-4f : 1.0f);

    const int m = control::truncToInt(port(typePort).collectOne()[0], -1);
    mode.store(m, std::memory_order_relaxed);

    // The rate formulas cost a power each: recompute only when the controls move.
    float lastF = 0.0f, lastControl = 0.0f;
    float rate = lastRate;
    bool haveRate = false;
    bool anchored = false, stepValid = false;

    Vec4* out = port(outputPort).main;
    for (int k = 0; k < n; ++k)
    {
        const float f = freq[k][0];
        const float c = controlIn[k][0];
        if (!haveRate || f != lastF || c != lastControl)
        {
            const float base = synced ? bpmcalc::syncedRate(tempo, bpmcalc::divisionIndex(f)) : freeRateHz(f);
            rate = control::clampTo(base + 50.0f * control::finiteOr(c, 0.0f), 0.05f, 3.0e38f);
            lastF = f;
            lastControl = c;
            haveRate = true;
        }
        if (rate != lastRate || incrementFs != dsp->fs)
        {
            // The smooth phase grows by the rate each second.
            smoothIncrement = static_cast<double>(rate) / static_cast<double>(dsp->fs);
            incrementFs = dsp->fs;
            lastRate = rate;
            stepValid = false;
        }

        switch (m)
        {
            case Mode::stepped:
                slew.target = Vec4(sampleHold.step(lfoShape::random, rate, 0.0f, false));
                break;
            case Mode::noise:
            {
                Vec4 t;
                for (int i = 0; i < 4; ++i)
                {
                    noiseWords[i] = lcg(noiseWords[i]);
                    t.set(i, static_cast<float>(static_cast<int32_t>(noiseWords[i])) * 4.656613e-10f);
                }
                slew.target = t;
                if (slewOn)
                    installSlewRate(0.5f);
                break;
            }
            case Mode::smooth:
                if (!anchored)
                {
                    anchorSmooth();
                    anchored = true;
                }
                if (!stepValid)
                {
                    setSmoothStep();
                    stepValid = true;
                }
                slew.target = Vec4(smoothValue());
                break;
            default:
                slew.target = Vec4();
                break;
        }
        out[k] = slew.step();
    }

    if (bipolar == 0)
        for (int k = 0; k < n; ++k)
            out[k] = vec4::abs(out[k]);

    published.store(out[0][0], std::memory_order_relaxed);
}
} // namespace zelk
