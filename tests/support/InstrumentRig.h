#pragma once

// The whole instrument as the one owner makes it (brevina::InstrumentEngine), rendered
// through its block loop: host values by row id, MIDI notes queued for the next block,
// stereo renders.
//
//     InstrumentRig rig(48000.0f);
//     rig.set("synth1Osc2Level", 0.0f);
//     rig.noteOn(60);
//     Stereo out = rig.render(0.5);

#include "InstrumentEngine.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

class InstrumentRig
{
public:
    explicit InstrumentRig(float hostRate = 44100.0f, int blockFrames = 128)
        : rate(hostRate),
          block(blockFrames),
          engine(std::make_unique<brevina::InstrumentEngine>()),
          graph(engine->patch()),
          sugar(&engine->front()),
          host(&engine->host())
    {
        engine->prepare(rate, block);
        events.reserve(256);
        leftBlock.resize(static_cast<size_t>(block));
        rightBlock.resize(static_cast<size_t>(block));
    }

    // The host value of a definition row (taken at the next sub-block).
    void set(const std::string& id, float value)
    {
        if (!engine->setValue(id, value))
            throw std::invalid_argument("no parameter row " + id);
    }
    // A row's value at once, without its glide (as a state load sets it).
    void setNow(const std::string& id, float value)
    {
        set(id, value);
        graph.stateSwitching.store(true);
        param(id)->setValue(value);
        graph.stateSwitching.store(false);
    }
    zelk::Param* param(const std::string& id)
    {
        zelk::Param* p = graph.getParam(id);
        if (p == nullptr)
            throw std::invalid_argument("no parameter " + id);
        return p;
    }

    // MIDI for the next rendered block, at its first frame.
    void midi(uint8_t status, uint8_t data1, uint8_t data2)
    {
        events.push_back({ 0, 3, { status, data1, data2 } });
    }
    void noteOn(int note, int velocity = 100) { midi(0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)); }
    void noteOff(int note) { midi(0x80, static_cast<uint8_t>(note), 0); }

    // One host block into the rig's block buffers.
    void renderBlock()
    {
        engine->processBlock(leftBlock.data(), rightBlock.data(), block, events.data(), static_cast<int>(events.size()));
        events.clear();
    }

    // At least `seconds` of audio, in whole host blocks.
    Stereo render(double seconds)
    {
        const int blocks = static_cast<int>(std::ceil(seconds * rate / block));
        Stereo out;
        out.left.reserve(static_cast<size_t>(blocks * block));
        out.right.reserve(static_cast<size_t>(blocks * block));
        for (int b = 0; b < blocks; ++b)
        {
            renderBlock();
            out.left.insert(out.left.end(), leftBlock.begin(), leftBlock.end());
            out.right.insert(out.right.end(), rightBlock.begin(), rightBlock.end());
        }
        return out;
    }

    float rate;
    int block;
    std::unique_ptr<brevina::InstrumentEngine> engine;
    brevina::BrevinaGraph& graph;
    zelk::Sugar* sugar;
    brevina::EngineHost* host;
    std::vector<brevina::EngineHost::MidiEvent> events;
    std::vector<float> leftBlock;
    std::vector<float> rightBlock;
};
} // namespace testsupport
