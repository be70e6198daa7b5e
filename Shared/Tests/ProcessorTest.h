#pragma once

// What a processor-level self-test may hold: a processor, two audio buffers (the second for
// a reference render beside the first) and a MIDI buffer. Released in reverse order, the
// processor last, so nothing outlives what it renders into.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace brevina
{
struct ProcessorTest
{
    ~ProcessorTest()
    {
        midiBuffer.reset();
        secondBuffer.reset();
        buffer.reset();
        processor.reset();
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    std::unique_ptr<juce::AudioBuffer<float>> secondBuffer;
    std::unique_ptr<juce::MidiBuffer> midiBuffer;
};
} // namespace brevina
