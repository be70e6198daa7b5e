#pragma once

// Measurements on rendered signals: level, pitch, spectrum, finiteness.

#include "Platform/Vec4.h"

#include <cstddef>
#include <vector>

namespace testsupport
{
double rms(const std::vector<float>& x, size_t begin = 0, size_t end = static_cast<size_t>(-1));
double peak(const std::vector<float>& x, size_t begin = 0, size_t end = static_cast<size_t>(-1));
double mean(const std::vector<float>& x, size_t begin = 0, size_t end = static_cast<size_t>(-1));
double toDb(double gain);
bool allFinite(const std::vector<float>& x);

// Fundamental frequency in Hz from the spacing of upward zero crossings (interpolated),
// after removing the mean. Suits signals with one crossing per period.
double zeroCrossingFrequency(const std::vector<float>& x, double sampleRate, size_t begin = 0,
                             size_t end = static_cast<size_t>(-1));

// Frequency of the strongest spectral peak between loHz and hiHz, refined by parabolic
// interpolation of a Hann-windowed DFT evaluated on a fine grid.
double dominantFrequency(const std::vector<float>& x, double sampleRate, double loHz, double hiHz);

// Amplitude of the component at `hz` (Goertzel over the whole signal, Hann-windowed and
// scaled so a sine of amplitude A reads A).
double toneAmplitude(const std::vector<float>& x, double sampleRate, double hz);

// Amplitude-weighted mean frequency of the magnitude spectrum (Hann-windowed DFT of `x`, up
// to Nyquist).
double spectralCentroid(const std::vector<float>& x, double sampleRate);

// One channel out of interleaved frames.
std::vector<float> channel(const std::vector<float>& interleaved, int channelIndex, int channels = 2);

// Four-lane frames as a module port holds them: one lane, finiteness of every lane, the
// largest magnitude in any lane.
std::vector<float> lane(const std::vector<Vec4>& frames, int laneIndex);
bool allFinite(const std::vector<Vec4>& frames);
double peak(const std::vector<Vec4>& frames);

// Relative pitch difference in cents.
double cents(double measuredHz, double expectedHz);
} // namespace testsupport
