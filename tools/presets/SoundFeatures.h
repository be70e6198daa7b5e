#pragma once

// What tells two factory sounds apart when note 36 is held for a second: level, brightness
// (spectral centroid), attack and decay. Two presets sound alike when every one of the four
// lies within the generator's bound of the other's.

#include <string>
#include <vector>

namespace brevina::factory
{
struct SoundFeatures
{
    double levelDb = -300.0;  // RMS of the held second, both channels
    double centroidHz = 0.0;  // Hann-windowed, 4096 frames from 20 ms on, mono
    double attackMs = 0.0;    // until a 5 ms window first reaches 90 % of the loudest one
    double decayDb = 0.0;     // the last quarter second against the loudest 5 ms window
};

// The bound: nearer than all four of these is "alike".
struct SoundBound
{
    static constexpr double levelDb = 0.3;
    static constexpr double centroidRatio = 0.02; // of the larger centroid
    static constexpr double attackMs = 5.0;
    static constexpr double decayDb = 0.5;
};

SoundFeatures measureFeatures(const std::vector<float>& left, const std::vector<float>& right, double sampleRate);
bool soundAlike(const SoundFeatures& a, const SoundFeatures& b);
std::string describe(const SoundFeatures& f);
} // namespace brevina::factory
