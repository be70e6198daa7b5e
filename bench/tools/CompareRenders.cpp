// Compares two renders of render-scene: whether they are bit-identical, the RMS of the
// difference against the RMS of the signal (dB), and the largest level difference in any
// third-octave band from 20 Hz to 20 kHz (Welch-averaged spectra, both channels).
// compare-renders RATE BEFORE.f32 AFTER.f32

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<float> load(const char* path)
{
    std::vector<float> data;
    if (std::FILE* f = std::fopen(path, "rb"))
    {
        float buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, sizeof(float), 4096, f)) > 0)
            data.insert(data.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return data;
}

void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk(1.0);
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power per FFT bin, averaged over half-overlapping Hann frames of both channels.
std::vector<double> spectrum(const std::vector<float>& x, size_t size)
{
    std::vector<double> power(size / 2 + 1, 0.0);
    const size_t frames = x.size() / 2;
    std::vector<std::complex<double>> a(size);
    for (int channel = 0; channel < 2; ++channel)
        for (size_t start = 0; start + size <= frames; start += size / 2)
        {
            for (size_t i = 0; i < size; ++i)
            {
                const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size));
                a[i] = w * x[2 * (start + i) + static_cast<size_t>(channel)];
            }
            fft(a);
            for (size_t k = 0; k <= size / 2; ++k)
                power[k] += std::norm(a[k]);
        }
    return power;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: compare-renders RATE BEFORE.f32 AFTER.f32\n");
        return 2;
    }
    const double rate = std::strtod(argv[1], nullptr);
    const auto a = load(argv[2]), b = load(argv[3]);
    if (a.empty() || a.size() != b.size())
    {
        std::fprintf(stderr, "renders differ in length (%zu, %zu)\n", a.size(), b.size());
        return 1;
    }
    size_t differing = 0;
    double signal = 0.0, after = 0.0, difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        differing += a[i] != b[i] ? 1u : 0u;
        signal += static_cast<double>(a[i]) * a[i];
        after += static_cast<double>(b[i]) * b[i];
        const double d = static_cast<double>(a[i]) - b[i];
        difference += d * d;
    }
    const double rmsA = std::sqrt(signal / static_cast<double>(a.size()));
    const double rmsD = std::sqrt(difference / static_cast<double>(a.size()));
    std::printf("samples %zu, differing %zu (%s)\n", a.size(), differing, differing == 0 ? "bit-identical" : "differ");
    const double rmsB = std::sqrt(after / static_cast<double>(b.size()));
    std::printf("level before %.2f dBFS, after %.2f dBFS; difference rms %.3g: %.1f dB below the signal\n",
                20.0 * std::log10(std::max(rmsA, 1e-30)), 20.0 * std::log10(std::max(rmsB, 1e-30)), rmsD,
                rmsD > 0.0 ? 20.0 * std::log10(rmsA / rmsD) : INFINITY);

    constexpr size_t size = 8192;
    const auto pa = spectrum(a, size), pb = spectrum(b, size);
    double worst = 0.0, worstBand = 0.0;
    for (double centre = 20.0; centre <= 20000.0 * 1.01; centre *= std::pow(2.0, 1.0 / 3.0))
    {
        const double lo = centre * std::pow(2.0, -1.0 / 6.0), hi = centre * std::pow(2.0, 1.0 / 6.0);
        double ea = 0.0, eb = 0.0;
        for (size_t k = 1; k < pa.size(); ++k)
        {
            const double f = static_cast<double>(k) * rate / static_cast<double>(size);
            if (f >= lo && f < hi)
                ea += pa[k], eb += pb[k];
        }
        if (ea <= 0.0 || eb <= 0.0 || hi > rate / 2.0)
            continue;
        const double dB = std::abs(10.0 * std::log10(eb / ea));
        if (dB > worst)
            worst = dB, worstBand = centre;
    }
    std::printf("largest third-octave band difference %.3f dB (band %.0f Hz)\n", worst, worstBand);
    return 0;
}
