/*
 * Wraps the device manager owned by JUCE's standalone holder, so that holder has to exist before
 * the call and the returned source depends on it.
 */
#include "StandaloneDevices.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace brevina
{
std::unique_ptr<ZKDeviceSource> makeStandaloneDeviceSource()
{
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        return {};
    auto* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr)
        return {};
    return std::make_unique<ZKAudioDeviceManagerSource>(holder->deviceManager);
}
} // namespace brevina
