/*
 * Holds one process-wide factory pointer. Creation loads it once, so a concurrent change cannot
 * fall between the null test and the call.
 */
#include "Platform/MidiClient.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<MidiClientFactory> installedFactory { nullptr };
} // namespace

void setMidiClientFactory(MidiClientFactory factory) noexcept
{
    installedFactory.store(factory);
}

std::unique_ptr<MidiClient> createMidiClient(const std::string& clientName)
{
    const MidiClientFactory factory = installedFactory.load();
    if (factory == nullptr)
        return nullptr;
    return factory(clientName);
}
} // namespace platform
