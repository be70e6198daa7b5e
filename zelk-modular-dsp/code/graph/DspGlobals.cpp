/*
 * Derives the rate constants and, when needed, the sub-block sizes that the nodes share, from
 * sampleRate, factor and hostFrames.
 */
#include "graph/DspGlobals.h"

namespace zelk
{
void DspGlobals::sync() noexcept
{
    if (sampleRate != syncedRate)
        dirty = 1;

    refRate = static_cast<float>(factor) * 44100.0f;
    syncedRate = sampleRate;
    invSampleRate = 1.0f / sampleRate;
    fs = sampleRate * static_cast<float>(factor);
    invFs = 1.0f / fs;
    piOverFs = 3.1415927f / fs;
    wTable = 1256.6371f / fs;
    wTableInverse = 0.0007957747f * fs;
    rate300 = static_cast<int32_t>(300.0f * sampleRate);
    rateHundredth = static_cast<int32_t>(0.01f * sampleRate);

    // A change of hostFrames or factor alone does not get past this return; whoever changes them
    // has to set dirty.
    if (dirty == 0 && blockFrames != 0)
        return;

    const int32_t d = factor * hostFrames;
    // Rounds down to 512, 256, 128 or 64: 300 host frames at factor 4 give 1200, so n is 512 and
    // hostBlockFrames 128. Below 64 the count is taken as is.
    const int32_t n = d >= 512 ? 512 : d >= 256 ? 256 : d >= 128 ? 128 : d >= 64 ? 64 : d;
    previousBlockFrames = blockFrames;
    if (n != blockFrames)
    {
        blockFrames = n;
        invBlockFrames = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
        blockBytes = 16 * n;
        blockFloats = 4 * n;
        hostBlockFrames = n / factor;
        hostBlockBytes = 16 * hostBlockFrames;
        hostBlockFloats = 4 * hostBlockFrames;
    }

    rate256 = static_cast<int32_t>(sampleRate * 0.0058049886f);
    dirty = 0;
    cvPointsPerBlock = hostFrames <= 256 ? 10 : ((hostFrames + 255) / 256) * 10;
}
} // namespace zelk
