/*
 * Makes random instance ids and derives short tags from them: the UUID's bytes are folded into 64
 * bits, then the sign bit is cleared. A separate check reads the environment for a CI run.
 */
#include "JuceUtils.h"

#include <cstdlib>
#include <cstring>

namespace brevina
{
uint64_t JuceUtils::foldUuidBytes(const uint8_t* bytes16) noexcept
{
    uint64_t h = 0;
    for (int i = 0; i < 16; ++i)
        h = h * 101u + bytes16[i];
    return h;
}

int64_t JuceUtils::idFromFold(uint64_t fold) noexcept
{
    // Fold 0 gives id 11, and fold 2^64 - 11 wraps to id 0, so zero is a possible id.
    return static_cast<int64_t>((fold + 11u) & 0x7fffffffffffffffull);
}

int64_t JuceUtils::generateUUID()
{
    const juce::Uuid uuid; // seeds a generator of its own on every call
    return idFromFold(foldUuidBytes(uuid.getRawData()));
}

juce::String JuceUtils::abbreviateUuid(int64_t id)
{
    const auto bits = static_cast<uint64_t>(id);
    juce::String tag;
    for (int k = 0; k < 4; ++k)
    {
        // Id 27 splits into the chunks 27, 0, 0, 0: 27 % 26 = 1 gives 'A' and each zero gives '@',
        // so the tag is "A@@@".
        const auto chunk = static_cast<unsigned>((bits >> (16 * k)) & 0xffffu);
        tag << juce::String::charToString(static_cast<juce::juce_wchar>(64 + chunk % 26));
    }
    return tag;
}

bool Environment::isCI()
{
    const char* value = std::getenv("CI");
    if (value == nullptr)
        return false;
    return std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0;
}
} // namespace brevina

// ---- Built-in self-test of the utilities (run by the self-test runner, message thread).

namespace brevina
{
class JuceUtilsTests : public juce::UnitTest
{
public:
    JuceUtilsTests() : juce::UnitTest("JuceUtilsTests", {}) {}

    void runTest() override { beginTest("Placeholder"); }
};

namespace
{
JuceUtilsTests JuceUtilsTests;
}
} // namespace brevina
