#pragma once

// The whole instrument through the engine host in the scenes the performance figures are
// taken in: A the Init sound (synth 2 muted) playing a sixteenth-note bass line, B both layers
// with delay, chorus and compressor on and a two-voice duophonic line, C silence after the
// tails have decayed, D both ladders at full cutoff and resonance on a held note.

#include "BrevinaGraph.h"
#include "EngineHost.h"
#include "modules/effects/CompressorNode.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"

#include "Platform/Random.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport
{
enum class Scene
{
    initBassLine,
    bothLayersEffects,
    silence,
    ladderWorstCase
};

struct InstrumentScene
{
    InstrumentScene(Scene s, float sampleRate, int hostBlock, uint32_t seed = 1, bool renderUnheard = false,
                    bool renderSilence = false)
        : scene(s), rate(sampleRate), block(hostBlock), seeded((platform::setRandomSeedSequence(seed), true))
    {
        graph.skipUnheard = renderUnheard ? 0 : 1;
        graph.restOnSilence = renderSilence ? 0 : 1;
        sugar = std::make_unique<zelk::Sugar>(&device, "brevinaSettings", "brevinaPatch", "Brevina",
                                              std::array<std::string, 4> {}, &graph);
        sugar->start();
        host = std::make_unique<brevina::EngineHost>(graph);
        host->prepare(rate, block);
        events.reserve(16);
        left.resize(static_cast<size_t>(block));
        right.resize(static_cast<size_t>(block));

        auto set = [this](const char* id, float value) { host->setHostValue(host->rowIndex(id), value); };
        switch (scene)
        {
            case Scene::initBassLine:
            case Scene::silence:
                set("synth2MixerMute", 1.0f);
                break;
            case Scene::bothLayersEffects:
                set("synth1DelayMix", 0.5f);
                set("synth1DelayFeedback", 0.6f);
                set("synth2ChorusMix", 0.5f);
                set("synth2ChorusDepth", 0.7f);
                set("compThreshold", 0.3f);
                graph.compressor->enabled.store(true);
                graph.setPolyphonic(true);
                break;
            case Scene::ladderWorstCase:
                for (const char* id : { "synth1LowPassCutoff", "synth2LowPassCutoff" })
                    set(id, 1.0f);
                for (const char* id : { "synth1LowPassRes", "synth2LowPassRes" })
                    set(id, 0.9f);
                break;
        }
        if (scene == Scene::silence)
        {
            // One note, released, then long enough for every tail to decay.
            note(40, 100);
            renderSeconds(0.25);
            noteOff(40);
            renderSeconds(10.0);
        }
        else if (scene == Scene::ladderWorstCase)
            note(33, 110);
    }

    // One host block of the scene: the bass lines step a sixteenth note (120 bpm) at a time.
    void step()
    {
        events.clear();
        if (scene == Scene::initBassLine || scene == Scene::bothLayersEffects)
        {
            const int64_t sixteenth = static_cast<int64_t>(rate * 0.125f);
            for (int f = 0; f < block; ++f)
            {
                const int64_t t = frame + f;
                if (t % sixteenth != 0)
                    continue;
                static constexpr uint8_t line[] = { 28, 40, 31, 43, 33, 45, 35, 38 };
                const int64_t i = t / sixteenth;
                if (playing >= 0)
                    events.push_back({ f, 3, { 0x80, static_cast<uint8_t>(playing), 0 } });
                playing = line[i % 8];
                events.push_back({ f, 3, { 0x90, static_cast<uint8_t>(playing), 100 } });
                if (scene == Scene::bothLayersEffects)
                {
                    if (second >= 0)
                        events.push_back({ f, 3, { 0x80, static_cast<uint8_t>(second), 0 } });
                    second = playing + 7;
                    events.push_back({ f, 3, { 0x90, static_cast<uint8_t>(second), 90 } });
                }
            }
        }
        host->processBlock(left.data(), right.data(), block, events.data(), static_cast<int>(events.size()));
        frame += block;
    }

    void renderSeconds(double seconds)
    {
        for (int64_t end = frame + static_cast<int64_t>(seconds * rate); frame < end;)
            host->processBlock(left.data(), right.data(), block, nullptr, 0), frame += block;
    }

    void note(int key, int velocity)
    {
        const brevina::EngineHost::MidiEvent e { 0, 3, { 0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity) } };
        host->processBlock(left.data(), right.data(), block, &e, 1);
        frame += block;
    }

    void noteOff(int key)
    {
        const brevina::EngineHost::MidiEvent e { 0, 3, { 0x80, static_cast<uint8_t>(key), 0 } };
        host->processBlock(left.data(), right.data(), block, &e, 1);
        frame += block;
    }

    Scene scene;
    float rate;
    int block;
    bool seeded; // the seed sequence starts before the graph draws its seeds
    brevina::BrevinaGraph graph;
    zelk::SoundDevice device;
    std::unique_ptr<zelk::Sugar> sugar;
    std::unique_ptr<brevina::EngineHost> host;
    std::vector<float> left, right;
    std::vector<brevina::EngineHost::MidiEvent> events;
    int64_t frame = 0;
    int playing = -1, second = -1;
};
} // namespace benchsupport
