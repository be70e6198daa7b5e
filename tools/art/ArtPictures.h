#pragma once

// The product's pictures, drawn with JUCE's software renderer from fixed numbers and fixed
// seeds: the same build always writes the same PNG bytes.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace brevina::art
{
struct Picture
{
    const char* fileName; // under Assets/images
    int width;
    int height;
    int frames; // stacked vertically, frame 0 at the top
    std::function<juce::Image()> draw;
};

// Every picture the generator owns, in a fixed order.
const std::vector<Picture>& pictures();

// Knob frames: the mark of frame i sits at this angle (radians, clockwise from twelve).
float knobMarkAngle(int frame, int frames);

// PNG bytes of one picture.
juce::MemoryBlock encodePng(const juce::Image& image);
// JPEG bytes of a page picture (fixed quality).
juce::MemoryBlock encodeJpeg(const juce::Image& image);

// Writes every picture into the folder; false with a message on the first failure.
bool writeAll(const juce::File& folder, juce::String& error);
} // namespace brevina::art
