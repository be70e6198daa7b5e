#pragma once

// Whether two renders of one scene sound the same. A lever that skips, bypasses or reorders
// must leave the samples bit-identical (or, where a silent node rests, every sample within
// 2^-19 and the whole difference below -110 dB); a lever that changes how a sound is
// computed is judged by what is heard, on L, R and L-R alike:
//   - long-term third-octave levels within 0.5 dB in every band within 60 dB of the
//     loudest band, and no band within 80 dB of the loudest rising by more than 1 dB;
//   - 50 ms window levels (windows within 40 dB of the loudest) within 0.5 dB at the 95th
//     percentile and 1 dB at most;
//   - per-window third-octave levels within 1 dB at the 95th percentile over the (window,
//     band) pairs whose band is within 30 dB of its window's loudest (windows below -120
//     dBFS in both renders, silence to the engine, left out);
//   - each note's onset (the first frame from its note-on with |x| > 1e-3) on the same frame;
//   - a held note's pitch within 1 cent, a self-oscillating ladder's frequency within 2 cents.
// The second form works on sound prints, which hold only those measures, so a reference can
// be kept in a few kilobytes of text per scene.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soundrule
{
// Interleaved stereo samples.
using Render = std::vector<float>;

struct ExactResult
{
    size_t differing = 0;
    double largest = 0.0;       // largest sample difference
    double differenceDb = -400; // whole-file difference against the signal, dB
    bool identical() const noexcept { return differing == 0; }
    // A resting node may move samples by a little.
    bool withinRest() const noexcept;
    std::string text() const;
};

ExactResult compareExact(const Render& before, const Render& after);

// The pitch measures a scene asks for: a held note near a frequency, a ladder tone above one.
struct PitchRequest
{
    double heldNoteHz = 0.0;    // 0: no held note
    double ladderAboveHz = 0.0; // 0: no self-oscillating ladder
};

// The measures of one channel (L, R or L-R).
struct ChannelPrint
{
    std::vector<double> bands;                    // long-term third-octave levels, dB
    std::vector<double> windows;                  // 50 ms window levels, dB
    std::vector<std::vector<double>> windowBands; // third-octave levels per window, dB
    std::vector<int64_t> onsets;                  // per note-on; -1 when none was found
};

struct SoundPrint
{
    double rate = 0.0;
    int64_t frames = 0;
    ChannelPrint channels[3]; // L, R, L-R
    double heldNoteHz = 0.0;
    double ladderHz = 0.0;
};

SoundPrint makePrint(const Render& render, double rate, const std::vector<int64_t>& noteOns, PitchRequest pitch);

std::string writePrint(const SoundPrint& print);
// False when the text is no print.
bool readPrint(const std::string& text, SoundPrint& print);

// The measured figures of the comparison and whether each clause holds.
struct PrintResult
{
    double worstLongTermBand = 0.0;  // |dB| over the bands within 60 dB
    double worstBandRise = 0.0;      // dB over the bands within 80 dB
    double windowP95 = 0.0, windowMax = 0.0;
    double windowBandP95 = 0.0;
    int onsetMismatches = 0;
    double heldNoteCents = 0.0, ladderCents = 0.0;
    std::vector<std::string> failures; // empty: the rule holds
    bool holds() const noexcept { return failures.empty(); }
    std::string text() const;
};

PrintResult comparePrints(const SoundPrint& reference, const SoundPrint& candidate);
} // namespace soundrule
