#pragma once

// The CV link in the processor's seam: the block loop's "cv in" / "cv out" steps, the 33 ms
// update and the 4000 ms publish request reach the ZKCVProcessor; the saved routing and the
// instance id travel through the state tree.

#include "CvLinkSeam.h"
#include "ZKCVProcessor.h"

namespace brevina::cv
{
class ProcessorCvLink : public brevina::CvLink
{
public:
    // The product's segment for this host (or the one tests chose, see useSegmentForTests).
    ProcessorCvLink(const juce::String& pluginCode, const juce::String& hostDescription);
    ProcessorCvLink(const juce::String& pluginCode, const CVLinkOptions& options);

    // Process-wide: every processor made afterwards uses this segment name (tests only; an
    // empty name restores the product's).
    static void useSegmentForTests(const std::string& segmentName);

    void initGraph(zelk::InstrumentGraph* graph) { cv.initGraph(graph); }

    void processCVIn(int subBlock) noexcept override { cv.processCVIn(subBlock); }
    void processCVOut(int subBlock) noexcept override { cv.processCVOut(subBlock); }
    void update() override { cv.update(); }
    void requestPublish() noexcept override { cv.requestPublish(); }
    // A state without routing keys: the instance takes the id (a fresh one on a collision).
    void resumeInstanceId(int64_t stored) noexcept override;

    // Saving: the routing keys (the processor writes "uniqueId" from instanceId()).
    void fillState(juce::ValueTree& tree) const { cv.fillCVInputsIntoState(tree); }
    // Restoring: id and routing in one step; removes "uniqueId" and the keys it read.
    void applyState(juce::ValueTree& tree);

    ZKCVProcessor& processor() noexcept { return cv; }

private:
    ZKCVProcessor cv;
};
} // namespace brevina::cv
