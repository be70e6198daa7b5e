/*
 * Ties the instance id and the saved routing to the ZKCVProcessor held in cv. The base class's id
 * is a copy of the id in the shared memory, so the methods here that can change that one read it
 * back afterwards. The segment name is settled at construction, so a test name must be set before.
 */
#include "ProcessorCvLink.h"

#include "ZKSharedMemoryJuce.h"

#include <mutex>

namespace brevina::cv
{
namespace
{
// Function statics: tests set the name from their own static initialisers.
std::mutex& testSegmentLock()
{
    static std::mutex lock;
    return lock;
}
std::string& testSegment()
{
    static std::string name;
    return name;
}

CVLinkOptions optionsFor(const juce::String& hostDescription)
{
    CVLinkOptions o;
    {
        std::lock_guard<std::mutex> lock(testSegmentLock());
        o.segmentName = testSegment();
    }
    if (o.segmentName.empty())
        o.segmentName = segmentNameForHost(ZKCVProcessor::segmentBaseName, hostDescription);
    return o;
}
} // namespace

ProcessorCvLink::ProcessorCvLink(const juce::String& pluginCode, const juce::String& hostDescription)
    : ProcessorCvLink(pluginCode, optionsFor(hostDescription))
{
}

ProcessorCvLink::ProcessorCvLink(const juce::String& pluginCode, const CVLinkOptions& options) : cv(pluginCode, options)
{
    id = cv.getInstanceId();
}

void ProcessorCvLink::useSegmentForTests(const std::string& segmentName)
{
    std::lock_guard<std::mutex> lock(testSegmentLock());
    testSegment() = segmentName;
}

void ProcessorCvLink::resumeInstanceId(int64_t stored) noexcept
{
    // Reading the id back matters because setUniqueId replaces one that another slot already
    // holds. Without a mapping the stored id is ignored.
    if (cv.link().sharedMemory().isMapped())
        cv.link().sharedMemory().setUniqueId(stored > 0 ? stored : ZKSharedMemory::generateId());
    id = cv.getInstanceId();
}

void ProcessorCvLink::applyState(juce::ValueTree& tree)
{
    cv.applyAndTrimStateCVInputs(tree);
    tree.removeProperty("uniqueId", nullptr); // also without a segment, where nothing changes
    id = cv.getInstanceId();
}
} // namespace brevina::cv
