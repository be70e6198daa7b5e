#pragma once

// The plug-in processor as a host drives it: constructed on the message thread, prepared,
// host parameters set as a host sets them (value, then the change to the listeners), MIDI in
// a juce::MidiBuffer, blocks of any size through processBlock, a scripted play head.

#include "BrevinaProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace testsupport
{
// A play head that answers what the test sets; nothing by default.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    juce::Optional<PositionInfo> info;
};

struct ProcessorRig
{
    explicit ProcessorRig(double rate = 44100.0, int maxBlock = 4096)
        : processor(std::make_unique<brevina::BrevinaProcessor>()), sampleRate(rate)
    {
        processor->setRateAndBufferSizeDetails(rate, maxBlock);
        processor->prepareToPlay(rate, maxBlock);
        buffer.setSize(2, maxBlock);
    }

    juce::RangedAudioParameter* param(const juce::String& id) { return processor->state().getParameter(id); }
    // As a host: the normalised value, then the change to the parameter's listeners.
    void setNormalised(juce::RangedAudioParameter* p, float normalised)
    {
        p->setValue(normalised);
        p->sendValueChangedMessageToListeners(normalised);
    }
    void setPlain(const juce::String& id, float plain)
    {
        auto* p = param(id);
        setNormalised(p, p->convertTo0to1(plain));
    }

    void noteOn(int note, int position = 0, int velocity = 100)
    {
        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), position);
    }
    void noteOff(int note, int position = 0) { midi.addEvent(juce::MidiMessage::noteOff(1, note), position); }

    // One host block of `frames` frames; its channels are left in `buffer`.
    void block(int frames)
    {
        buffer.setSize(2, frames, false, false, true);
        processor->processBlock(buffer, midi);
        midi.clear();
    }
    // `total` frames in blocks of `frames`; the left channel.
    std::vector<float> render(int total, int frames)
    {
        std::vector<float> out;
        out.reserve(static_cast<size_t>(total));
        for (int done = 0; done < total; done += frames)
        {
            const int n = std::min(frames, total - done);
            block(n);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
        }
        return out;
    }

    brevina::BrevinaGraph& patch() { return processor->patch(); }

    juce::ScopedJuceInitialiser_GUI juce; // first in, last out
    std::unique_ptr<brevina::BrevinaProcessor> processor;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace testsupport
