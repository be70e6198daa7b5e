/*
 * Looks up the names of the output sources and decimates an envelope into the two halves of a CV
 * output. A write reads the current half, builds its successor in the other one from the newest
 * kept samples plus the incoming ones, and makes that half current as its last step. The counter
 * in the state carries the decimation phase from call to call, so calls must follow the order of
 * the frames.
 */
#include "CVOutput.h"

#include <algorithm>
#include <cstring>

namespace brevina::cv
{
namespace
{
struct SourceName
{
    const char* node;
    const char* record;
};
// The row index is the source number, so the row order must stay as it is; row 0 stands for no
// source.
constexpr SourceName sourceNames[outputSourceCount + 1] = {
    { "", "" },
    { "synth1Lfo1", "S1 LFO1" },          { "synth1Lfo2", "S1 LFO2" },
    { "synth1Lfo3", "S1 LFO3" },          { "synth1FilterADSR", "S1 Env Filter" },
    { "synth1VolumeADSR", "S1 Env Amp" }, { "synth1ModEnv", "S1 Env Mod" },
    { "synth1Random1", "S1 Rand1" },      { "synth1Random2", "S1 Rand2" },
    { "synth2Lfo1", "S2 LFO1" },          { "synth2Lfo2", "S2 LFO2" },
    { "synth2Lfo3", "S2 LFO3" },          { "synth2FilterADSR", "S2 Env Filter" },
    { "synth2VolumeADSR", "S2 Env Amp" }, { "synth2ModEnv", "S2 Env Mod" },
    { "synth2Random1", "S2 Rand1" },      { "synth2Random2", "S2 Rand2" },
};
static_assert(sizeof("S1 Env Filter") <= CVOutRecord::nameBytes);
} // namespace

const char* outputSourceNode(int source) noexcept
{
    return source >= 1 && source <= outputSourceCount ? sourceNames[source].node : "";
}

const char* outputSourceRecordName(int source) noexcept
{
    return source >= 1 && source <= outputSourceCount ? sourceNames[source].record : "";
}

void writeEnvelope(CVOutputState& s, const float* lane0, int stride, int n, int d, int keepAtLeast) noexcept
{
    constexpr int capacity = CVSampleHalf::capacity;
    d = std::max(d, 1);
    const int j = s.current & 1;
    CVSampleHalf& from = s.half[j];
    CVSampleHalf& to = s.half[1 - j];
    const int fromCount = std::clamp(from.count, 0, capacity);

    // Samples this run will append (the counter passes d every d + 1 frames).
    int incoming = 0;
    // A dry run of the writing loop below, so that room is made beforehand; both must count alike.
    // With d = 3, counter 0 and n = 16 it finds frames 4, 8 and 12.
    for (int f = 0, c = s.counter; f < n; ++f, ++c)
        if (c > d)
        {
            ++incoming;
            c = 0;
        }
    incoming = std::min(incoming, capacity);

    int kept;
    int64_t position;
    if (fromCount < keepAtLeast)
    {
        kept = fromCount;
        position = from.position;
    }
    else
    {
        // The newest samples are kept; the oldest make room for the incoming ones.
        const int drop = std::min(fromCount, incoming);
        // With 100 samples, keepAtLeast 100 and 3 incoming, 97 stay, the count remains 100 and
        // position advances by 3.
        kept = fromCount - drop;
        position = from.position + drop;
    }
    if (kept + incoming > capacity)
    {
        const int more = kept + incoming - capacity;
        kept -= more;
        position += more;
    }
    std::memmove(to.samples, from.samples + (fromCount - kept), sizeof(float) * static_cast<size_t>(kept));

    int count = kept;
    for (int f = 0; f < n; ++f)
    {
        if (s.counter > d)
        {
            if (count < capacity)
                to.samples[count++] = lane0[static_cast<size_t>(f) * static_cast<size_t>(stride)] * envelopeWireScale;
            s.counter = 0;
        }
        ++s.counter;
    }
    to.count = count;
    to.position = position;
    to.stamp = from.stamp + 1;
    s.current = 1 - j;
}
} // namespace brevina::cv
