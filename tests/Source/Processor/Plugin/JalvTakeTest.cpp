// The LV2 bundle played by jalv on JACK's dummy driver, a jack_midiseq note recorded by
// jack_rec, against the owner's render of the same note (as brevina-render makes it): the
// strongest partial within 1 % and the RMS within 1 dB, in a window of the held note.

#include "InstrumentEngine.h"
#include "Source/Processor/Plugin/ProcessorRig.h"
#include "support/SignalAnalysis.h"
#include "support/WavRead.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace testsupport;

namespace
{
std::vector<float> readLeft(const juce::File& file)
{
    double rate = 0.0;
    auto channels = readWavFile(file, rate);
    return channels.empty() ? std::vector<float>() : channels[0];
}

size_t onset(const std::vector<float>& x, size_t from = 0)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-3f)
            return i;
    return x.size();
}
} // namespace

TEST(JalvTake, PlaysTheNoteAsTheRenderDoes)
{
    if (!juce::File("/usr/bin/jalv").existsAsFile() || !juce::File("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "jalv or jackd is not installed";
    const juce::File take = juce::File::createTempFile(".wav");
    const juce::String command = juce::String("bash '") + BREVINA_JALV_TAKE + "' '" + BREVINA_LV2_BUNDLE + "' '"
                                 + take.getFullPathName() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.toRawUTF8()), 0);
    const auto played = readLeft(take);
    take.deleteFile();
    ASSERT_GT(played.size(), 48000u * 3);

    // The processor (which, like the hosted plug-in, starts on its first sound) at 48 kHz in
    // blocks of 512, note 40 held.
    testsupport::ProcessorRig rig(48000.0, 512);
    rig.noteOn(40, 0, 64);
    const std::vector<float> rendered = rig.render(512 * 188, 512);

    // A window of the held note in each: from 0.3 s to 0.8 s after its onset.
    const size_t a = onset(played), b = onset(rendered);
    ASSERT_LT(a + 48000, played.size());
    ASSERT_LT(b + 48000, rendered.size());
    const std::vector<float> x(played.begin() + static_cast<long>(a + 14400), played.begin() + static_cast<long>(a + 38400));
    const std::vector<float> y(rendered.begin() + static_cast<long>(b + 14400), rendered.begin() + static_cast<long>(b + 38400));
    const double fx = dominantFrequency(x, 48000.0, 30.0, 2000.0), fy = dominantFrequency(y, 48000.0, 30.0, 2000.0);
    EXPECT_NEAR(fx / fy, 1.0, 0.01) << fx << " Hz against " << fy << " Hz";
    EXPECT_NEAR(20.0 * std::log10(rms(x) / rms(y)), 0.0, 1.0);
}
