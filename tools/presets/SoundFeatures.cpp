/*
 * Reduces a stereo sound to four numbers: level, spectral centroid, attack time and decay.
 * soundAlike compares two such sets against fixed bounds, and describe prints one. Channel powers
 * are averaged for the level and the envelope, while the spectrum uses the mono mix.
 */
#include "SoundFeatures.h"

#include "Platform/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace brevina::factory
{
SoundFeatures measureFeatures(const std::vector<float>& left, const std::vector<float>& right, double sampleRate)
{
    SoundFeatures f;
    const size_t frames = std::min(left.size(), right.size());
    if (frames == 0)
        return f;

    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i)
        sum += 0.5 * (static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]);
    const double rms = std::sqrt(sum / static_cast<double>(frames));
    // The logarithm of zero is not finite, so silence gets -300 dB, as it does for the decay
    // below.
    f.levelDb = rms > 0.0 ? 20.0 * std::log10(rms) : -300.0;

    constexpr size_t n = 4096;
    const size_t start = static_cast<size_t>(0.02 * sampleRate);
    // Skips the first 20 ms. At 48000 Hz this needs 960 + 4096 = 5056 frames; a shorter sound
    // keeps the default centroid.
    if (start + n <= frames)
    {
        std::vector<std::complex<double>> spectrum(n);
        for (size_t i = 0; i < n; ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n));
            spectrum[i] = hann * 0.5 * (static_cast<double>(left[start + i]) + right[start + i]);
        }
        fft::forward(spectrum);
        double weighted = 0.0, total = 0.0;
        // Bin 0 is left out so that a constant offset does not count. At 48000 Hz, bin 100 stands
        // for about 1172 Hz.
        for (size_t k = 1; k < n / 2; ++k)
        {
            const double magnitude = std::abs(spectrum[k]);
            weighted += magnitude * static_cast<double>(k) * sampleRate / static_cast<double>(n);
            total += magnitude;
        }
        f.centroidHz = total > 0.0 ? weighted / total : 0.0;
    }

    const size_t window = std::max<size_t>(1, static_cast<size_t>(0.005 * sampleRate));
    std::vector<double> envelope;
    for (size_t begin = 0; begin + window <= frames; begin += window)
    {
        double s = 0.0;
        for (size_t i = begin; i < begin + window; ++i)
            s += 0.5 * (static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]);
        envelope.push_back(std::sqrt(s / static_cast<double>(window)));
    }
    const double loudest = envelope.empty() ? 0.0 : *std::max_element(envelope.begin(), envelope.end());
    const double windowMs = 1000.0 * static_cast<double>(window) / sampleRate;
    size_t attack = 0;
    // Finds the first window that reaches 90 % of the loudest. With silence the comparison is 0 <
    // 0, so the attack is 0.
    while (attack < envelope.size() && envelope[attack] < 0.9 * loudest)
        ++attack;
    f.attackMs = static_cast<double>(attack) * windowMs;
    // The min keeps the unsigned subtraction from wrapping when the sound is shorter than a
    // quarter of a second; the tail is then the whole sound.
    const size_t lastQuarter = frames - std::min(frames, static_cast<size_t>(0.25 * sampleRate));
    double tail = 0.0;
    for (size_t i = lastQuarter; i < frames; ++i)
        tail += 0.5 * (static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]);
    tail = std::sqrt(tail / static_cast<double>(std::max<size_t>(1, frames - lastQuarter)));
    f.decayDb = loudest > 0.0 && tail > 0.0 ? 20.0 * std::log10(tail / loudest) : -300.0;
    return f;
}

bool soundAlike(const SoundFeatures& a, const SoundFeatures& b)
{
    // The centroid bound scales with the brighter sound. Its <= lets two centroids of 0 match,
    // where < would fail.
    const double brighter = std::max(a.centroidHz, b.centroidHz);
    return std::abs(a.levelDb - b.levelDb) < SoundBound::levelDb
           && std::abs(a.centroidHz - b.centroidHz) <= SoundBound::centroidRatio * brighter
           && std::abs(a.attackMs - b.attackMs) < SoundBound::attackMs && std::abs(a.decayDb - b.decayDb) < SoundBound::decayDb;
}

std::string describe(const SoundFeatures& f)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%.2f dB, %.0f Hz, attack %.0f ms, decay %.2f dB", f.levelDb, f.centroidHz, f.attackMs,
                  f.decayDb);
    return text;
}
} // namespace brevina::factory
