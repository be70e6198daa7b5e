/*
 * Measures level, pitch and spectrum with direct sums in double precision and keeps no state
 * between calls. Level and zero-crossing measures work on a half-open range from begin to end, cut
 * to the signal's length. The tone and peak searches share one windowed transform at an arbitrary
 * frequency, so their cost grows with signal length times the frequencies tried.
 */
#include "support/SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace testsupport
{
namespace
{
size_t clampEnd(const std::vector<float>& x, size_t end)
{
    // The default end, the largest size_t, becomes the signal's length here.
    return std::min(end, x.size());
}

// Magnitude of the Hann-windowed DFT of x at frequency hz.
double windowedMagnitude(const std::vector<float>& x, double sampleRate, double hz)
{
    const size_t n = x.size();
    const double w = 2.0 * M_PI * hz / sampleRate;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n));
        windowSum += window;
        re += window * x[i] * std::cos(w * static_cast<double>(i));
        im -= window * x[i] * std::sin(w * static_cast<double>(i));
    }
    // A sine splits evenly between positive and negative frequency, hence the factor 2; dividing
    // by the window sum undoes the window's gain. At 0 Hz there is no such split, so a constant 1
    // reads 2.
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
}
} // namespace

double rms(const std::vector<float>& x, size_t begin, size_t end)
{
    end = clampEnd(x, end);
    // Tested before the subtraction below, which is unsigned and would wrap if begin lay past end.
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double peak(const std::vector<float>& x, size_t begin, size_t end)
{
    end = clampEnd(x, end);
    double p = 0.0;
    // std::max keeps p when the sample is NaN, so a NaN does not show in the peak; allFinite
    // detects it.
    for (size_t i = begin; i < end; ++i)
        p = std::max(p, static_cast<double>(std::fabs(x[i])));
    return p;
}

double mean(const std::vector<float>& x, size_t begin, size_t end)
{
    end = clampEnd(x, end);
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += x[i];
    return sum / static_cast<double>(end - begin);
}

double toDb(double gain)
{
    // The floor keeps the logarithm finite: a gain of 0 reads -600 dB.
    return 20.0 * std::log10(std::max(gain, 1e-30));
}

bool allFinite(const std::vector<float>& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

double zeroCrossingFrequency(const std::vector<float>& x, double sampleRate, size_t begin, size_t end)
{
    end = clampEnd(x, end);
    const double m = mean(x, begin, end);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
    {
        const double a = x[i - 1] - m, b = x[i] - m;
        // Strict on one side only, so a sample exactly at the mean is not counted twice.
        if (a < 0.0 && b >= 0.0)
        {
            // Linear interpolation between the two samples: a = -1 and b = 3 put the crossing 0.25
            // of a sample after i - 1.
            const double t = static_cast<double>(i - 1) + a / (a - b);
            // The first crossing only opens the span, so crossings counts whole periods. Crossings
            // at 10, 110 and 210 give 2 periods over 200 samples, 441 Hz at a rate of 44100.
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    // Fewer than two upward crossings span no period.
    if (crossings == 0)
        return 0.0;
    return sampleRate * crossings / (last - first);
}

double dominantFrequency(const std::vector<float>& x, double sampleRate, double loHz, double hiHz)
{
    const double resolution = sampleRate / static_cast<double>(x.size());
    // Four grid points per DFT bin: 4800 samples at 48000 Hz give 10 Hz bins and 2.5 Hz steps.
    const double step = resolution / 4.0;
    double bestHz = loHz, best = -1.0;
    for (double hz = loHz; hz <= hiHz; hz += step)
    {
        const double m = windowedMagnitude(x, sampleRate, hz);
        if (m > best)
        {
            best = m;
            bestHz = hz;
        }
    }
    // Parabolic refinement around the best grid point.
    const double a = windowedMagnitude(x, sampleRate, bestHz - step);
    const double c = windowedMagnitude(x, sampleRate, bestHz + step);
    const double denom = a - 2.0 * best + c;
    // The vertex of the parabola through the three magnitudes, in steps: 1, 3, 2 give 1/6 of a
    // step upward. The clamp below matters when the best point is at the edge of the range, where
    // an outer neighbour may be larger.
    const double offset = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return bestHz + std::clamp(offset, -1.0, 1.0) * step;
}

double toneAmplitude(const std::vector<float>& x, double sampleRate, double hz)
{
    return windowedMagnitude(x, sampleRate, hz);
}

double spectralCentroid(const std::vector<float>& x, double sampleRate)
{
    // Hann-windowed, so the leakage of strong low partials does not dominate the high bins.
    const size_t n = x.size();
    std::vector<double> windowed(n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    double weighted = 0.0, total = 0.0;
    // Leaves out bin 0, so a constant offset does not count as a partial, though the window
    // spreads some of it into bin 1. Each bin sums over all samples, so time grows with the square
    // of the length.
    for (size_t k = 1; k < n / 2; ++k)
    {
        std::complex<double> sum = 0.0;
        const double w = -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n);
        for (size_t i = 0; i < n; ++i)
            sum += windowed[i] * std::polar(1.0, w * static_cast<double>(i));
        const double magnitude = std::abs(sum);
        weighted += magnitude * static_cast<double>(k) * sampleRate / static_cast<double>(n);
        total += magnitude;
    }
    // Silence, or a signal too short to have a bin, gives 0.
    return total > 0.0 ? weighted / total : 0.0;
}

std::vector<float> channel(const std::vector<float>& interleaved, int channelIndex, int channels)
{
    std::vector<float> out;
    out.reserve(interleaved.size() / static_cast<size_t>(channels));
    // The channel count is the stride, so it must be above 0; channelIndex counts from 0.
    for (size_t i = static_cast<size_t>(channelIndex); i < interleaved.size(); i += static_cast<size_t>(channels))
        out.push_back(interleaved[i]);
    return out;
}

std::vector<float> lane(const std::vector<Vec4>& frames, int laneIndex)
{
    std::vector<float> out(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        out[i] = frames[i][laneIndex];
    return out;
}

bool allFinite(const std::vector<Vec4>& frames)
{
    for (const Vec4& x : frames)
        for (int l = 0; l < 4; ++l)
            if (!std::isfinite(x[l]))
                return false;
    return true;
}

double peak(const std::vector<Vec4>& frames)
{
    double p = 0.0;
    for (const Vec4& x : frames)
        for (int l = 0; l < 4; ++l)
            p = std::max(p, static_cast<double>(std::fabs(x[l])));
    return p;
}

double cents(double measuredHz, double expectedHz)
{
    // An octave is 1200 cents: 880 against 440 gives 1200, and the reverse -1200. Both frequencies
    // must be above 0 for a finite result.
    return 1200.0 * std::log2(measuredHz / expectedHz);
}
} // namespace testsupport
