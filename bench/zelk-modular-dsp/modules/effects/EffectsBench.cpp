#include "modules/effects/ChorusNode.h"
#include "modules/effects/DelayNode.h"
#include "dsp/SampleBuffer.h"
#include "dsp/SecondOrder.h"
#include "support/ModuleBench.h"

#include <vector>

namespace
{
using namespace benchsupport;

// A sawtooth of a different rate per lane at port 0 (one block replayed, so it costs next to
// nothing; silence for `silent`, where the effect rests), six controls at ports 1..6, the
// effect at ports 10..17.
template <typename MakeEffect>
void runEffect(benchmark::State& state, const float (&controls)[6], MakeEffect make, bool silent = false)
{
    EngineHarness engine({ 16, 32, 17 }, [&](TestGraph& g) {
        auto* saw = new SourceNode(&g, 0);
        if (!silent)
            saw->repeatBlock(testsupport::saw(Vec4(0.0011f, 0.0013f, 0.0017f, 0.0019f) * 176400.0f, 0.5f));
        g.addNode("saw", saw, 0);
        for (int i = 0; i < 6; ++i)
            g.addNode("control" + std::to_string(i), new SourceNode(&g, 1 + i, Vec4(controls[i])), 1 + i);
        make(g);
        for (int i = 0; i < 7; ++i)
            g.getPort(10 + i).wire(g.getPort(i));
    });
    renderSubBlocks(state, engine);
}

// Delay with the instrument's settings: high-pass on, 0.2 s time, feedback 0.5, mix 0.5.
void BM_DelayNode(benchmark::State& state)
{
    const float controls[6] = { static_cast<float>(state.range(0)), 0.2f, 0.0f, 0.5f, 0.34644f, 0.5f };
    runEffect(state, controls, [](zelk::Graph& g) {
        auto* d = new zelk::DelayNode(&g, 10);
        d->setHighPassEnabled(true);
        g.addNode("delay", d, 7);
    });
}
BENCHMARK(BM_DelayNode)->Arg(0)->Arg(1)->ArgName("sync");

// Chorus, normal (0) and expand (1) algorithms, at the instrument's default controls.
void BM_ChorusNode(benchmark::State& state)
{
    const float controls[6] = { 0.2f, 0.5f, 0.0f, 0.0f, 0.34644f, 0.5f };
    const bool expand = state.range(0) != 0;
    runEffect(state, controls, [expand](zelk::Graph& g) {
        auto* c = new zelk::ChorusNode(&g, 10);
        c->setExpand(expand);
        g.addNode("chorus", c, 7);
    });
}
BENCHMARK(BM_ChorusNode)->Arg(0)->Arg(1)->ArgName("expand");

// Both effects resting on a silent input: the glides, phases and generators run on alone.
void BM_EffectResting(benchmark::State& state)
{
    const bool chorus = state.range(0) != 0;
    const float delayControls[6] = { 0.0f, 0.2f, 0.0f, 0.5f, 0.34644f, 0.5f };
    const float chorusControls[6] = { 0.2f, 0.5f, 0.0f, 0.0f, 0.34644f, 0.5f };
    runEffect(
        state, chorus ? chorusControls : delayControls,
        [chorus](zelk::Graph& g) {
            if (chorus)
                g.addNode("chorus", new zelk::ChorusNode(&g, 10), 7);
            else
            {
                auto* d = new zelk::DelayNode(&g, 10);
                d->setHighPassEnabled(true);
                g.addNode("delay", d, 7);
            }
        },
        true);
}
BENCHMARK(BM_EffectResting)->Arg(0)->Arg(1)->ArgName("chorus");

// The engine around the effects: the same graph without an effect node.
void BM_EffectRigAlone(benchmark::State& state)
{
    const float controls[6] = { 0.2f, 0.5f, 0.0f, 0.0f, 0.34644f, 0.5f };
    runEffect(state, controls, [](zelk::Graph&) {});
}
BENCHMARK(BM_EffectRigAlone);

// One biquad coefficient set over four lanes, 512 frames per iteration.
void BM_SecondOrderFourLanes(benchmark::State& state)
{
    using Section = NRDX::DSP::Filter::SecondOrder<float>;
    Section::State s;
    Section::Parameters p;
    p.requestedType = 6;
    p.frequencyTarget = 5000.0f;
    p.gainTarget = 1.7782794f;
    p.qTarget = 0.7f;
    Section::State::Set(s, p);
    Vec4 w1, w2, x(0.1f, 0.2f, 0.3f, 0.4f), acc;
    for (auto _ : state)
    {
        for (int f = 0; f < 512; ++f)
            acc += NRDX::DSP::Filter::ProcessLanes(s, w1, w2, x * static_cast<float>(f & 7));
        benchmark::DoNotOptimize(acc);
    }
    reportNsPerInternalFrame(state, 512);
}
BENCHMARK(BM_SecondOrderFourLanes);

// Coefficient glide: a Set per frame while the frequency moves.
void BM_SecondOrderGlidingSet(benchmark::State& state)
{
    using Section = NRDX::DSP::Filter::SecondOrder<float>;
    Section::State s;
    Section::Parameters p;
    p.requestedType = 4;
    p.pendingSampleRate = 176400.0f;
    Section::State::Set(s, p);
    int n = 0;
    for (auto _ : state)
    {
        for (int f = 0; f < 512; ++f)
        {
            if ((++n & 4095) == 0)
            {
                p.frequencyTarget = p.frequencyTarget > 1000.0f ? 500.0f : 2000.0f;
                p.frequencyMoving = 1;
            }
            Section::State::Set(s, p);
        }
        benchmark::DoNotOptimize(s.b0);
    }
    reportNsPerInternalFrame(state, 512);
}
BENCHMARK(BM_SecondOrderGlidingSet);

// One Hermite read and one write per frame on a chorus-sized buffer.
void BM_HermiteRead(benchmark::State& state)
{
    using Line = NRDX::DSP::Tool::Buffer<float>::State;
    Line b;
    Line::Resize(b, 530);
    float acc = 0.0f, d = 233.0f;
    for (auto _ : state)
    {
        for (int f = 0; f < 512; ++f)
        {
            d = d > 400.0f ? 233.0f : d + 0.01f;
            acc += Line::ReadHermite(d, b);
            Line::Write(b, acc * 1e-3f);
        }
        benchmark::DoNotOptimize(acc);
    }
    reportNsPerInternalFrame(state, 512);
}
BENCHMARK(BM_HermiteRead);
} // namespace
