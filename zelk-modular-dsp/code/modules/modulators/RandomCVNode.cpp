/*
 * Renders blocks of random control values. process() reads the controls, then either renders the
 * frames through renderFrames() or, when a steady stepped output goes unheard, lets sleep() move
 * the state on without writing the buffer. wake() later renders the last slept sub-block from the
 * state saved before it, then puts the current state back. Both routes have to move the
 * sample-and-hold, the rate fields and the slew alike, so a change to the rate formula or the slew
 * in one belongs in the other too.
 */
#include "modules/modulators/RandomCVNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "Platform/Random.h"

#include <cmath>
#include <cstring>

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
    static constexpr PortSpec ports[] = {
        { freqPort, "freq", PortDirection::input },
        { slewPort, "slew", PortDirection::input },
        { syncEnablePort, "syncEnable", PortDirection::input },
        { typePort, "type", PortDirection::input },
        { controlPort, "control", PortDirection::input },
        { outputPort, "output", PortDirection::output },
    };
    claimPorts(ports);

    // The four lanes start from one word and step alike, so the noise mode carries the same value
    // in all of them.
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

// Sets the angles directly from smoothPhase, which drops the rounding error that repeated rotation
// leaves behind.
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

// Turns each sine by its step with the angle-sum formulas instead of calling sin(). smoothPhase
// moves along in parallel so that the next anchorSmooth() lands on the same angle. The weights add
// up to 6.3 in size, so the result stays within about 1.26, not 1.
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

RandomCVNode::Running RandomCVNode::running() const noexcept
{
    Running r;
    r.sampleHold = sampleHold;
    r.lastRate = lastRate;
    r.smoothPhase = smoothPhase;
    r.smoothIncrement = smoothIncrement;
    r.incrementFs = incrementFs;
    for (int i = 0; i < 4; ++i)
        r.noiseWords[i] = noiseWords[i];
    r.slew = slew;
    return r;
}

void RandomCVNode::resume(const Running& r) noexcept
{
    sampleHold = r.sampleHold;
    lastRate = r.lastRate;
    smoothPhase = r.smoothPhase;
    smoothIncrement = r.smoothIncrement;
    incrementFs = r.incrementFs;
    for (int i = 0; i < 4; ++i)
        noiseWords[i] = r.noiseWords[i];
    slew = r.slew;
}

void RandomCVNode::process()
{
    if (skipIdle(outputPort, 1))
        return;
    if (skipWhenUnconnected != 0 && keepsStateUnheard == 0 && outputsUnused(outputPort, 1))
        return;

    const int n = dsp->blockFrames;
    const float tempo = graph->currentTempo();
    sync.bpm.setTempo(tempo);

    const bool synced = port(syncEnablePort).collectOne()[0] > 0.0f;
    syncFlag = synced ? 1 : 0;
    const Vec4* freq = port(freqPort).collect();
    const Vec4* controlIn = port(controlPort).collect();

    Port& slewIn = port(slewPort);
    // An unconnected slew input counts as off. The rate is installed anew for each block because
    // slewed noise leaves 0.5 behind.
    const bool slewOn = slewIn.hasWiredOrParamSource() && slewIn.collectOne()[0] > 0.0f;
    installSlewRate(slewOn ? 1e-4f : 1.0f);

    const int m = control::truncToInt(port(typePort).collectOne()[0], -1);
    mode.store(m, std::memory_order_relaxed);

    // A reader takes as many frames as its own sub-block has: a sub-block sleeps only when
    // it is as long as any before it (see LFOShapeNode).
    if (n > longestBlock)
        longestBlock = n;
    if (keepsStateUnheard != 0 && m == Mode::stepped && !slewOn && n == longestBlock && n > 0 && unheard(outputPort, 1))
    {
        // Sleeping needs controls that equal frame 0 throughout, since wake() gets a single value
        // of each. A NaN control in a block of two or more frames compares unequal to itself, so
        // that block is rendered.
        bool steady = true;
        for (int k = 1; k < n && steady; ++k)
            steady = freq[k][0] == freq[0][0] && controlIn[k][0] == controlIn[0][0];
        // Taken before sleep() changes the state, since wake() has to start from here.
        const Running before = running();
        if (steady && sleep(freq[0][0], controlIn[0][0], synced, tempo, n))
        {
            asleep.valid = true;
            asleep.from = before;
            asleep.freq = freq[0][0];
            asleep.control = controlIn[0][0];
            asleep.tempo = tempo;
            asleep.synced = synced;
            asleep.frames = n;
            return;
        }
    }
    wake(); // the slept sub-block first: this one may be shorter
    renderFrames(freq, controlIn, m, synced, slewOn, tempo, port(outputPort).main, n);
    published.store(port(outputPort).main[0][0], std::memory_order_relaxed);
}

// Walks the slew over the sub-block without an output buffer: advanceRandom() moves the
// sample-and-hold by n frames at once and lists the frames and values of its draws.
bool RandomCVNode::sleep(float f, float c, bool synced, float tempo, int n) noexcept
{
    // The frame loop's rate and increment, once (the controls hold still).
    const float base = synced ? bpmcalc::syncedRate(tempo, bpmcalc::divisionIndex(f)) : freeRateHz(f);
    const float rate = control::clampTo(base + 50.0f * control::finiteOr(c, 0.0f), 0.05f, 3.0e38f);
    if (rate != lastRate || incrementFs != dsp->fs)
    {
        smoothIncrement = static_cast<double>(rate) / static_cast<double>(dsp->fs);
        incrementFs = dsp->fs;
        lastRate = rate;
    }
    int draws[DspGlobals::maxBlockFrames + 1];
    float drawn[DspGlobals::maxBlockFrames + 1];
    const float heldBefore = sampleHold.held;
    const int count = sampleHold.advanceRandom(rate, n, draws, drawn);

    // The slew steps only where it moves: sitting on its target, a step leaves it bit for bit
    // where it is, up to the next draw.
    slew.updateCoefficient();
    // Compares bits, so negative zero and zero count as different and still get their step.
    auto same = [](const Vec4& a, const Vec4& b) { return std::memcmp(&a, &b, sizeof(Vec4)) == 0; };
    float held = heldBefore;
    float first = 0.0f;
    int next = 0;
    for (int k = 0; k < n; ++k)
    {
        while (next < count && draws[next] == k)
            held = drawn[next++];
        // Has to equal the value renderFrames() gets from sampleHold.step(), or the replay and the
        // running state would drift apart.
        const Vec4 target(held + 0.5f);
        slew.target = target;
        if (!same(slew.current, target))
            slew.step();
        if (k == 0)
            first = slew.current[0];
        // Jumps to the frame before the next draw, and the loop's increment does the rest: settled
        // at frame 5 with a draw due at 40, k becomes 39 and the next pass runs as 40.
        if (next < count && same(slew.current, target))
            k = draws[next] - 1;
    }
    published.store(bipolar == 0 ? std::fabs(first) : first, std::memory_order_relaxed);
    return true;
}

void RandomCVNode::wake()
{
    if (!asleep.valid)
        return;
    asleep.valid = false;
    // The node has already moved past the slept sub-block. Its state, including the slew rate
    // process() may have just installed, is kept here and restored at the end, so the replay
    // leaves only the output buffer changed.
    const Running now = running();
    resume(asleep.from);
    alignas(16) Vec4 freq[DspGlobals::maxBlockFrames];
    alignas(16) Vec4 controlIn[DspGlobals::maxBlockFrames];
    for (int k = 0; k < asleep.frames; ++k)
    {
        freq[k] = Vec4(asleep.freq);
        controlIn[k] = Vec4(asleep.control);
    }
    installSlewRate(1.0f);
    renderFrames(freq, controlIn, Mode::stepped, asleep.synced, false, asleep.tempo, port(outputPort).main, asleep.frames);
    resume(now);
}

void RandomCVNode::renderFrames(const Vec4* freq, const Vec4* controlIn, int m, bool synced, bool slewOn, float tempo,
                                Vec4* out, int n) noexcept
{
    // The rate formulas cost a power each: recompute only when the controls move.
    float lastF = 0.0f, lastControl = 0.0f;
    float rate = lastRate;
    bool haveRate = false;
    bool anchored = false, stepValid = false;

    for (int k = 0; k < n; ++k)
    {
        const float f = freq[k][0];
        const float c = controlIn[k][0];
        if (!haveRate || f != lastF || c != lastControl)
        {
            const float base = synced ? bpmcalc::syncedRate(tempo, bpmcalc::divisionIndex(f)) : freeRateHz(f);
            // A base of 2 Hz with a control of 0.1 gives 7 Hz; with -1 the rate is held at 0.05
            // instead of going negative.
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
            // The rotation step is now stale. The angle itself is kept, so a rate change bends the
            // curve without a jump.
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
                    // Read as signed and scaled to about -1 to 1: a word of 0x40000000 gives 0.5.
                    t.set(i, static_cast<float>(static_cast<int32_t>(noiseWords[i])) * 4.656613e-10f);
                }
                slew.target = t;
                // Slewed noise replaces the much slower rate process() installed, before this
                // frame's step.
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
                // A type outside 0 to 2 lets the output run to zero through the slew.
                slew.target = Vec4();
                break;
        }
        out[k] = slew.step();
    }

    // Folded after the slew, so the smoother works on signed values and its state doesn't depend
    // on bipolar.
    if (bipolar == 0)
        for (int k = 0; k < n; ++k)
            out[k] = vec4::abs(out[k]);
}
} // namespace zelk
