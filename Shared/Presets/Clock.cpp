#include "Clock.h"

namespace brevina
{
namespace
{
class SystemClock final : public Clock
{
public:
    juce::int64 nowMilliseconds() const override { return juce::Time::currentTimeMillis(); }
};
} // namespace

const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}
} // namespace brevina
