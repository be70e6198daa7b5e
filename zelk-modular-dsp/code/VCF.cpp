#include "VCF.h"

#include <cmath>

namespace zelk
{
VCF::VCF(DspGlobals* globals, uint32_t seed) noexcept : dsp(globals), random(seed)
{
    slowDrift.phase = Vec4(random.nextBipolar(), random.nextBipolar(), random.nextBipolar(), random.nextBipolar());
    fastDrift.phase = Vec4(random.nextBipolar(), random.nextBipolar(), random.nextBipolar(), random.nextBipolar());
    noiseSeed = random.next();
}

void VCF::beginBlock() noexcept
{
    // Both DC blockers sit at 18.78 Hz (MIDI note 14.4).
    const float w = 59.00871f * dsp->invFs;
    dcCoefficient = Vec4(w / (1.0f + w));

    // The drift glides are timed at the host rate although they step per internal frame.
    const float hostRate = dsp->sampleRate > 0.0f ? dsp->sampleRate : 44100.0f;
    slowDrift.rate = 1.0f;
    slowDrift.coefficient = std::exp(-1.0001f / hostRate);
    fastDrift.rate = 90.0f;
    fastDrift.coefficient = std::exp(-12.700026f / hostRate);
    driftStep = dsp->invFs;
}

void VCF::process(float lowNote, float highNote, const Vec4* in, const Vec4* freq, const Vec4* regen,
                  const Vec4* control, Vec4* out, int n) noexcept
{
    low = lowNote;
    high = highNote;
    beginBlock();
    for (int f = 0; f < n; ++f)
        out[f] = step(in[f], freq[f], regen[f], control[f]);
}
} // namespace zelk
