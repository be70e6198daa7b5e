#pragma once

// The CV link as the processor and the routing panel see it: the JUCE-free CVLink plus the
// list of live instances as a value tree and the routing keys of the plug-in state.
//
// Hosting: construct with the plug-in code after the patch, initGraph with the patch's
// graph, processCVIn(k) / processCVOut(k) around each engine sub-block, requestPublish from
// a 4000 ms timer, update from a 33 ms timer, fillCVInputsIntoState when saving (and write
// "uniqueId" = getInstanceId()), applyAndTrimStateCVInputs when restoring.

#include "CVLink.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace brevina::cv
{
class ZKCVProcessor
{
public:
    static constexpr const char* segmentBaseName = "/ZelkTKSharedV2";

    // `hostDescription` is the host application's name ("Unknown" outside a known host).
    explicit ZKCVProcessor(const juce::String& pluginCode, const juce::String& hostDescription = "Unknown");
    // Tests name their own segment and clock.
    ZKCVProcessor(const juce::String& pluginCode, const CVLinkOptions& options);

    void initGraph(zelk::InstrumentGraph* graph) { core.initGraph(graph); listActiveZKPlugins(); }

    void processCVIn(int subBlock) noexcept { core.processCVIn(subBlock); }
    void processCVOut(int subBlock) noexcept { core.processCVOut(subBlock); }
    void requestPublish() noexcept { core.requestPublish(); }
    void update() { core.update(); }
    void updateWires() { core.updateWires(); }
    void setSelectedCVInput(int input, juce::int64 sourceId, int outputIndex)
    {
        core.setSelectedCVInput(input, sourceId, outputIndex);
    }

    // Rebuilds and returns the tree of live instances (message thread).
    juce::ValueTree listActiveZKPlugins();
    static juce::StringArray getCVOutNames(ZKPluginsTypes type);

    // The routing as root properties "cvIn" n "Uuid" / "Out" / "Mode" / "Enabled" and
    // "cvOut" n "Out" / "Enabled" (n = 1 ... 8).
    void fillCVInputsIntoState(juce::ValueTree& tree) const;
    // With "uniqueId" present and the segment mapped: takes the id (a fresh one for 0, a
    // negative or unreadable value), applies the routing in one step and removes the keys
    // read (the "Enabled" keys of the inputs stay). Hostile values select no source.
    void applyAndTrimStateCVInputs(juce::ValueTree tree);

    juce::int64 getInstanceId() const noexcept { return core.sharedMemory().ownId(); }
    CVLink& link() noexcept { return core; }
    const CVLink& link() const noexcept { return core; }

    // Strict decimal text of a state value; false for anything else.
    static bool parseInt64(const juce::var& value, juce::int64& out);

private:
    CVLink core;
    juce::ValueTree zkPluginTree { "zkPluginTree" };
};
} // namespace brevina::cv
