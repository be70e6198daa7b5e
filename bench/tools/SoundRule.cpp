/*
 * Decides whether two renders of a scene sound alike, sample by sample or through prints of what
 * is heard. compareExact() works on the raw samples. makePrint() reduces a render to band levels,
 * window levels and onsets of left, right and their difference, plus up to two pitches;
 * writePrint() and readPrint() carry a print through text, and comparePrints() judges a candidate
 * against a reference. Both sides must have the same rate and length, since bands, windows and
 * onsets are matched by index.
 */
#include "SoundRule.h"

#include "Platform/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>

namespace soundrule
{
namespace
{
// Stands for zero power, whose logarithm is minus infinity; a finite number can be written to a
// print and read back.
constexpr double silentDb = -400.0;
// The engine's silence (-120 dBFS): below it a node may rest and give zeros instead.
constexpr double restDb = -120.0;
constexpr double windowSeconds = 0.05;
// About -60 dBFS: the first sample above it counts as the start of a note.
constexpr double onsetThreshold = 1e-3;

double levelDb(double meanPower)
{
    return meanPower > 0.0 ? 10.0 * std::log10(meanPower) : silentDb;
}

size_t powerOfTwoAtLeast(size_t n)
{
    size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// Hann-windowed power spectrum of x[start, start + length), zero-padded to `size`.
std::vector<double> powerSpectrum(const std::vector<double>& x, size_t start, size_t length, size_t size)
{
    // The caller keeps start + length within x and length within size. Bins above size / 2 are
    // left out, since the spectrum of a real signal mirrors itself there.
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < length; ++i)
    {
        // Dividing by length, not length - 1, makes windows that overlap by half add up to a
        // constant, so the long-term average weighs the inner samples evenly.
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(length));
        a[i] = w * x[start + i];
    }
    fft::forward(a);
    std::vector<double> power(size / 2 + 1);
    for (size_t k = 0; k <= size / 2; ++k)
        power[k] = std::norm(a[k]);
    return power;
}

// Third-octave bands from 20 Hz to 20 kHz that lie below Nyquist: lower and upper edges.
std::vector<std::pair<double, double>> bandEdges(double rate)
{
    std::vector<std::pair<double, double>> edges;
    for (int k = 0; k <= 30; ++k)
    {
        const double centre = 20.0 * std::pow(2.0, k / 3.0);
        const double lo = centre * std::pow(2.0, -1.0 / 6.0), hi = centre * std::pow(2.0, 1.0 / 6.0);
        // The last band reaches 22988 Hz, so it is dropped at 44.1 kHz (30 bands) and kept at 96
        // kHz (31).
        if (hi <= rate / 2.0)
            edges.emplace_back(lo, hi);
    }
    return edges;
}

// Sums the bins of each band and scales by norm. A band narrower than the bin spacing can be
// empty: at 44.1 kHz and size 4096 the bins lie 10.77 Hz apart, so the band from 22.4 to 28.3 Hz
// has none. It then reads silentDb in both prints, which difference() counts as equal.
std::vector<double> bandLevels(const std::vector<double>& power, double rate, size_t size, double norm)
{
    const auto edges = bandEdges(rate);
    std::vector<double> levels;
    for (const auto& [lo, hi] : edges)
    {
        double e = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            const double f = static_cast<double>(k) * rate / static_cast<double>(size);
            if (f >= lo && f < hi)
                e += power[k];
        }
        levels.push_back(levelDb(e * norm));
    }
    return levels;
}

// The strongest peak of the spectrum in [lo, hi), interpolated on the log magnitude.
double peakFrequency(const std::vector<double>& x, double rate, double lo, double hi)
{
    // Padding to at least four times the length gives finer bins, but not fine enough alone: 66304
    // samples at 44.1 kHz give 0.084 Hz, which is 2.6 cents at 55 Hz, while the held note may move
    // by only 1 cent.
    const size_t size = powerOfTwoAtLeast(4 * x.size());
    const auto power = powerSpectrum(x, 0, x.size(), size);
    const double binHz = rate / static_cast<double>(size);
    size_t best = 0;
    // Bin 0 is never a candidate, so best == 0 means nothing was found, and both neighbours of the
    // chosen bin exist for the interpolation. A result of 0 Hz stands for no peak.
    for (size_t k = std::max<size_t>(1, static_cast<size_t>(lo / binHz));
         k + 1 < power.size() && static_cast<double>(k) * binHz < hi; ++k)
        if (best == 0 || power[k] > power[best])
            best = k;
    if (best == 0 || best + 1 >= power.size() || power[best] <= 0.0)
        return 0.0;
    const double a = std::log(std::max(power[best - 1], 1e-300)), b = std::log(power[best]),
                 c = std::log(std::max(power[best + 1], 1e-300));
    // The vertex of the parabola through the three log powers: with -1, 0 and -0.5 the offset is
    // 0.5 * -0.5 / -1.5 = 0.17 bin, toward the stronger neighbour.
    const double denominator = a - 2.0 * b + c;
    const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (static_cast<double>(best) + offset) * binHz;
}

// Measures one channel: long-term bands, 50 ms windows with their own bands, and one onset per
// note-on. noteOns must be ascending and not negative, because they index x directly.
ChannelPrint printChannel(const std::vector<double>& x, double rate, const std::vector<int64_t>& noteOns)
{
    ChannelPrint p;
    const size_t n = x.size();

    constexpr size_t welch = 8192;
    // A shorter render gets no long-term bands, and comparePrints() then has none to judge.
    // Otherwise the frames overlap by half, and a tail that fills no frame is left out.
    if (n >= welch)
    {
        std::vector<double> power(welch / 2 + 1, 0.0);
        size_t frames = 0;
        for (size_t start = 0; start + welch <= n; start += welch / 2, ++frames)
        {
            const auto one = powerSpectrum(x, start, welch, welch);
            for (size_t k = 0; k < power.size(); ++k)
                power[k] += one[k];
        }
        // The scale of the band levels matters little, as they are only compared with other band
        // levels made the same way.
        p.bands = bandLevels(power, rate, welch, 1.0 / (static_cast<double>(frames) * welch));
    }

    const size_t window = static_cast<size_t>(std::lround(rate * windowSeconds));
    const size_t size = powerOfTwoAtLeast(window);
    for (size_t start = 0; start + window <= n; start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += x[i] * x[i];
        // Level and bands are pushed together, so entry i of both describes the same window;
        // comparePrints() relies on this to skip silent windows.
        p.windows.push_back(levelDb(sum / static_cast<double>(window)));
        p.windowBands.push_back(bandLevels(powerSpectrum(x, start, window, size), rate, size, 1.0 / static_cast<double>(window)));
    }

    for (size_t i = 0; i < noteOns.size(); ++i)
    {
        // Each search ends at the next note-on, so a silent note gives -1 instead of the onset of
        // its successor. A note that starts while the last one still sounds may cross the
        // threshold at once.
        const int64_t end = i + 1 < noteOns.size() ? noteOns[i + 1] : static_cast<int64_t>(n);
        int64_t onset = -1;
        for (int64_t f = noteOns[i]; f < end && f < static_cast<int64_t>(n); ++f)
            if (std::abs(x[static_cast<size_t>(f)]) > onsetThreshold)
            {
                onset = f;
                break;
            }
        p.onsets.push_back(onset);
    }
    return p;
}

// Two missing peaks (0 Hz) agree, while a peak in only one render is infinitely far off and so
// fails every limit. 55 against 55.04 Hz is 1.26 cents.
double cents(double a, double b)
{
    return a > 0.0 && b > 0.0 ? std::abs(1200.0 * std::log2(a / b)) : (a == b ? 0.0 : INFINITY);
}

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: of 30 values ceil(28.5) = 29 picks the second largest, so a single outlier
    // does not show here.
    const size_t index = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Level difference in dB; two silent levels agree.
double difference(double reference, double candidate)
{
    // Without this, tiny remainders near the silent level would count as changes. Otherwise the
    // sign is kept: positive means the candidate is louder.
    if (reference <= silentDb + 1.0 && candidate <= silentDb + 1.0)
        return 0.0;
    return candidate - reference;
}

double loudest(const std::vector<double>& levels)
{
    return levels.empty() ? silentDb : *std::max_element(levels.begin(), levels.end());
}

void writeRow(std::ostringstream& out, const char* label, const std::vector<double>& values, int decimals = 2)
{
    // The count goes first, so that readRow() knows how many numbers to take.
    out << label << ' ' << values.size();
    char text[32];
    for (double v : values)
    {
        std::snprintf(text, sizeof text, " %.*f", decimals, v);
        out << text;
    }
    out << '\n';
}

bool readRow(std::istringstream& in, const char* label, std::vector<double>& values)
{
    std::string word;
    size_t count = 0;
    if (!(in >> word >> count) || word != label)
        return false;
    values.resize(count);
    for (double& v : values)
        if (!(in >> v))
            return false;
    return true;
}
} // namespace

bool ExactResult::withinRest() const noexcept
{
    // Both must hold: no sample off by more than about 1.9e-6 (-114 dBFS), and the whole
    // difference more than 110 dB below the signal.
    return largest <= std::ldexp(1.0, -19) && differenceDb < -110.0;
}

std::string ExactResult::text() const
{
    char line[160];
    std::snprintf(line, sizeof line, "%zu samples differ, largest %.3g, difference %.1f dB", differing, largest,
                  differenceDb);
    return line;
}

ExactResult compareExact(const Render& before, const Render& after)
{
    ExactResult r;
    if (before.size() != after.size())
    {
        // Renders of unequal length count as wholly different; the infinite largest keeps
        // withinRest() false.
        r.differing = std::max(before.size(), after.size());
        r.largest = INFINITY;
        r.differenceDb = 0.0;
        return r;
    }
    double signal = 0.0, diff = 0.0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        const double d = static_cast<double>(after[i]) - before[i];
        r.differing += before[i] != after[i] ? 1u : 0u;
        r.largest = std::max(r.largest, std::abs(d));
        signal += static_cast<double>(before[i]) * before[i];
        diff += d * d;
    }
    if (diff > 0.0)
        r.differenceDb = signal > 0.0 ? 10.0 * std::log10(diff / signal) : 0.0;
    return r;
}

SoundPrint makePrint(const Render& render, double rate, const std::vector<int64_t>& noteOns, PitchRequest pitch)
{
    SoundPrint print;
    print.rate = rate;
    const size_t n = render.size() / 2;
    print.frames = static_cast<int64_t>(n);
    std::vector<double> channels[3];
    for (auto& c : channels)
        c.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        channels[0][i] = render[2 * i];
        channels[1][i] = render[2 * i + 1];
        // The difference channel shows changes in stereo width or phase that leave the levels of
        // left and right as they were.
        channels[2][i] = static_cast<double>(render[2 * i]) - render[2 * i + 1];
    }
    for (int c = 0; c < 3; ++c)
        print.channels[c] = printChannel(channels[c], rate, noteOns);
    // Searches about a semitone to either side, 51.9 to 58.3 Hz for 55 Hz, so that louder partials
    // elsewhere are not taken for the note. Both pitches come from the left channel, and a request
    // of 0 skips the search.
    if (pitch.heldNoteHz > 0.0)
        print.heldNoteHz = peakFrequency(channels[0], rate, pitch.heldNoteHz / 1.06, pitch.heldNoteHz * 1.06);
    if (pitch.ladderAboveHz > 0.0)
        print.ladderHz = peakFrequency(channels[0], rate, pitch.ladderAboveHz, rate / 2.0);
    return print;
}

std::string writePrint(const SoundPrint& print)
{
    std::ostringstream out;
    char line[160];
    // The rate is written without decimals and comparePrints() wants equal rates, so only a
    // whole-numbered rate matches again after reading.
    std::snprintf(line, sizeof line, "soundprint rate %.0f frames %lld held %.4f ladder %.3f\n", print.rate,
                  static_cast<long long>(print.frames), print.heldNoteHz, print.ladderHz);
    out << line;
    for (const ChannelPrint& c : print.channels)
    {
        writeRow(out, "bands", c.bands);
        writeRow(out, "windows", c.windows);
        out << "windowbands " << c.windowBands.size() << '\n';
        for (const auto& w : c.windowBands)
            writeRow(out, "w", w, 1); // the per-window clause allows 1 dB
        out << "onsets " << c.onsets.size();
        for (int64_t f : c.onsets)
            out << ' ' << f;
        out << '\n';
    }
    return out.str();
}

bool readPrint(const std::string& text, SoundPrint& print)
{
    std::istringstream in(text);
    std::string w[5];
    long long frames = 0;
    // Empty text fails here, which is how a missing file is noticed. Fields are read in the order
    // writePrint() writes them, so the two must change together; after a false return the print
    // may be partly filled.
    if (!(in >> w[0] >> w[1] >> print.rate >> w[2] >> frames >> w[3] >> print.heldNoteHz >> w[4] >> print.ladderHz) ||
        w[0] != "soundprint")
        return false;
    print.frames = frames;
    for (ChannelPrint& c : print.channels)
    {
        std::string word;
        size_t count = 0;
        if (!readRow(in, "bands", c.bands) || !readRow(in, "windows", c.windows) || !(in >> word >> count) ||
            word != "windowbands")
            return false;
        c.windowBands.resize(count);
        for (auto& row : c.windowBands)
            if (!readRow(in, "w", row))
                return false;
        if (!(in >> word >> count) || word != "onsets")
            return false;
        c.onsets.resize(count);
        for (int64_t& f : c.onsets)
            if (!(in >> f))
                return false;
    }
    return true;
}

std::string PrintResult::text() const
{
    char line[400];
    std::snprintf(line, sizeof line,
                  "bands %.3f dB (rise %.3f), windows p95 %.3f max %.3f dB, window bands p95 %.3f dB, onsets off %d, "
                  "held note %.3f cents, ladder %.3f cents",
                  worstLongTermBand, worstBandRise, windowP95, windowMax, windowBandP95, onsetMismatches,
                  heldNoteCents, ladderCents);
    std::string s = line;
    for (const auto& f : failures)
        s += "\n  fails: " + f;
    return s;
}

PrintResult comparePrints(const SoundPrint& reference, const SoundPrint& candidate)
{
    PrintResult r;
    static const char* const names[3] = { "L", "R", "L-R" };
    if (reference.frames != candidate.frames || reference.rate != candidate.rate)
    {
        r.failures.push_back("the renders differ in rate or length");
        return r;
    }
    for (int c = 0; c < 3; ++c)
    {
        const ChannelPrint& a = reference.channels[c];
        const ChannelPrint& b = candidate.channels[c];
        const std::string channel = names[c];
        if (a.bands.size() != b.bands.size() || a.windows.size() != b.windows.size() ||
            a.windowBands.size() != b.windowBands.size() || a.onsets.size() != b.onsets.size())
        {
            r.failures.push_back(channel + ": the prints have different shapes");
            // The other channels are still compared, so the result reports on them too.
            continue;
        }

        const double top = loudest(a.bands);
        double worst = 0.0, rise = 0.0;
        for (size_t k = 0; k < a.bands.size(); ++k)
        {
            const double d = difference(a.bands[k], b.bands[k]);
            // Limits depend on the reference's loudest band. With that at -20 dB, bands down to
            // -80 must stay within 0.5 dB either way, and those from there to -100 may fall freely
            // but rise by no more than 1 dB.
            if (a.bands[k] >= top - 60.0)
                worst = std::max(worst, std::abs(d));
            if (a.bands[k] >= top - 80.0)
                rise = std::max(rise, d);
        }
        r.worstLongTermBand = std::max(r.worstLongTermBand, worst);
        r.worstBandRise = std::max(r.worstBandRise, rise);
        if (worst > 0.5)
            r.failures.push_back(channel + ": a long-term band moves by more than 0.5 dB");
        if (rise > 1.0)
            r.failures.push_back(channel + ": a long-term band rises by more than 1 dB");

        const double topWindow = loudest(a.windows);
        std::vector<double> windowDiffs;
        // Windows more than 40 dB below the loudest are left out. The maximum is judged beside the
        // percentile because one window in 30 could move far without changing p95.
        for (size_t i = 0; i < a.windows.size(); ++i)
            if (a.windows[i] >= topWindow - 40.0)
                windowDiffs.push_back(std::abs(difference(a.windows[i], b.windows[i])));
        const double p95 = percentile95(windowDiffs);
        const double max = windowDiffs.empty() ? 0.0 : *std::max_element(windowDiffs.begin(), windowDiffs.end());
        r.windowP95 = std::max(r.windowP95, p95);
        r.windowMax = std::max(r.windowMax, max);
        if (p95 > 0.5 || max > 1.0)
            r.failures.push_back(channel + ": 50 ms window levels move beyond 0.5 dB (p95) or 1 dB");

        std::vector<double> pairDiffs;
        for (size_t i = 0; i < a.windowBands.size(); ++i)
        {
            // A window silent in both renders has no spectrum to hear: the dither of silence
            // and a rest's zeros would otherwise differ by hundreds of dB.
            if (a.windows[i] < restDb && b.windows[i] < restDb)
                continue;
            const auto& wa = a.windowBands[i];
            const auto& wb = b.windowBands[i];
            const double windowTop = loudest(wa);
            // Only bands within 30 dB of the window's own loudest count, and the pairs of all
            // windows share one percentile. Rows of a print read from text may differ in length,
            // hence both bounds.
            for (size_t k = 0; k < wa.size() && k < wb.size(); ++k)
                if (wa[k] >= windowTop - 30.0)
                    pairDiffs.push_back(std::abs(difference(wa[k], wb[k])));
        }
        const double bandP95 = percentile95(pairDiffs);
        r.windowBandP95 = std::max(r.windowBandP95, bandP95);
        if (bandP95 > 1.0)
            r.failures.push_back(channel + ": per-window band levels move beyond 1 dB (p95)");

        // Onsets must match to the frame, and a note heard in only one render (-1) is a mismatch.
        // The count runs over three channels, so one moved note can add up to three.
        for (size_t i = 0; i < a.onsets.size(); ++i)
            if (a.onsets[i] != b.onsets[i])
                ++r.onsetMismatches;
    }
    if (r.onsetMismatches > 0)
        r.failures.push_back("note onsets moved");
    r.heldNoteCents = cents(reference.heldNoteHz, candidate.heldNoteHz);
    r.ladderCents = cents(reference.ladderHz, candidate.ladderHz);
    if (r.heldNoteCents > 1.0)
        r.failures.push_back("the held note's pitch moves by more than 1 cent");
    if (r.ladderCents > 2.0)
        r.failures.push_back("the ladder's oscillation moves by more than 2 cents");
    return r;
}
} // namespace soundrule
