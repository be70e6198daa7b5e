// The built instrument against its plan: node and port indices, names, the build report,
// the parameter bindings, the fixed gains and the state the build leaves behind.

#include "BrevinaGraph.h"

#include "modules/envelopes/ADSRNode.h"
#include "modules/effects/CompressorNode.h"
#include "modules/utility/CVNode.h"
#include "modules/utility/ChannelerNode.h"
#include "modules/envelopes/DAHDSRNode.h"
#include "modules/oscillators/DynamicNoiseNode.h"
#include "modules/modulators/EnvFollowerNode.h"
#include "modules/modulators/LFOShapeNode.h"
#include "modules/output/PanSpreadNode.h"
#include "ParameterRows.h"
#include "modules/modulators/RandomCVNode.h"
#include "graph/SynthMessage.h"
#include "modules/filters/VCFDualNode.h"
#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;
using brevina::BrevinaGraph;

namespace
{
// Source port indices of an input, parameters by their output port, in the order wired.
std::vector<int> sourcesOf(zelk::Port& input)
{
    // The two lists are read one after the other, so the result does not tell how parameters and
    // ports were interleaved. A source wired twice appears twice.
    std::vector<int> out;
    for (zelk::Param* p : input.paramSources)
        out.push_back(p->portIndex);
    for (zelk::Port* s : input.sources)
        out.push_back(s->index);
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    // getline drops the line ends, and a newline at the very end adds no empty last entry.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// One rig for the read-only checks: building it prints the report once.
InstrumentRig& builtRig()
{
    // Built on the first call and shared by later tests in the process, so a change made through
    // it would leak into them. Tests that play notes or switch modes make their own rig.
    static InstrumentRig rig;
    return rig;
}
} // namespace

TEST(BrevinaGraphPlan, BuildReportCountsEveryNodeAndPortWithoutComplaint)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        // The inner scope destroys the rig before the captures are read, so output from its
        // teardown is checked too.
        InstrumentRig rig;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    // The report must match word for word, and both counts must equal the sizes of the index
    // enums. Other text around it on stdout is allowed.
    EXPECT_NE(out.find("graph Brevina signal path ready! created 300 nodes (expected 300 from enum), and 813 ports "
                       "(expected 813 from enum)\n"),
              std::string::npos)
        << out;
    for (const std::string& line : lines(err))
    {
        EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    }
}

TEST(BrevinaGraphPlan, EveryIndexIsUsedOnce)
{
    BrevinaGraph& g = builtRig().graph;
    ASSERT_TRUE(g.ready.load());
    EXPECT_EQ(g.getNodeIndexMax(), 300);
    EXPECT_EQ(g.getPortIndexMax(), 813);
    EXPECT_EQ(g.getMainOutputPortIndex(), 812);
    EXPECT_EQ(g.getNodeCount(), 300u);
    // These are the 27 parameters made before the table rows plus the 154 rows. With the 119
    // modules counted below they make up the 300 nodes.
    EXPECT_EQ(g.getParamCount(), 181u);

    int modules = 0;
    int portSum = 0;
    std::set<int> indices;
    for (uint32_t i = 0; i < g.getNodeCount(); ++i)
    {
        zelk::Node* node = g.nodeAt(i);
        ASSERT_NE(node, nullptr);
        // Kind 0 marks a module; parameters are nodes of another kind and share the same index
        // range.
        modules += node->kind == 0 ? 1 : 0;
        portSum += node->getPortCount();
        indices.insert(node->nodeIndex);
    }
    EXPECT_EQ(modules, 119);
    EXPECT_EQ(portSum, 813);
    // 300 nodes with 300 different indices, together with the lookup of 0 to 299 below, rule out
    // both gaps and doubles.
    EXPECT_EQ(indices.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_NE(g.getNodeByIndex(i), nullptr) << i;
    for (int i = 0; i < 813; ++i)
    {
        zelk::Port& p = g.getPort(i);
        // An index that was reserved but never given to a node would show up here as a port
        // without an owner.
        EXPECT_NE(p.owner, nullptr) << i;
        EXPECT_EQ(p.index, i);
    }
}

TEST(BrevinaGraphPlan, LandmarkPortsAndNames)
{
    BrevinaGraph& g = builtRig().graph;
    // Spot checks at known positions: if one port too many or too few is added early in the plan,
    // the later numbers shift and these names stop matching.
    struct Case
    {
        int port;
        const char* owner;
        const char* name;
    };
    for (const Case& c : { Case { 812, "downsample", "out" }, Case { 768, "syn", "pitch" }, Case { 769, "syn", "gate" },
                           Case { 25, "synthAccentRelay", "input" }, Case { 805, "trunk", "left" },
                           Case { 28, "synthLpfNode", "in1" }, Case { 49, "synthHpfNode", "out2" },
                           Case { 201, "synth1AccentController", "input" }, Case { 464, "synth2AccentController", "input" },
                           Case { 562, "synth2ChorusNode", "in" }, Case { 299, "synth1DelayNode", "in" } })
    {
        const zelk::Port& p = g.getPort(c.port);
        ASSERT_NE(p.owner, nullptr) << c.port;
        EXPECT_EQ(p.owner->name, c.owner) << c.port;
        EXPECT_EQ(p.name, c.name) << c.port;
    }

    EXPECT_NE(g.getNode("synth1Submixer"), nullptr);
    EXPECT_NE(g.getNode("synth2Submixer"), nullptr);
    ::testing::internal::CaptureStderr();
    // Names are case sensitive: "Submixer" exists and "SubMixer" must give null. Whatever the
    // failed lookup prints is captured and dropped, to keep it out of the test output.
    EXPECT_EQ(g.getNode("synth1SubMixer"), nullptr);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.synthNode(), g.getNode("syn"));
    EXPECT_EQ(g.trunkNode, g.getNode("trunk"));
}

TEST(BrevinaGraphPlan, LayerTwoRepeatsLayerOneAtFixedOffsets)
{
    BrevinaGraph& g = builtRig().graph;
    // Layer 2's twin of a layer-1 name; its effect and a few parameters are named otherwise.
    auto twin = [](std::string name) {
        static const std::map<std::string, std::string> renamed = {
            { "synth1DelayNode", "synth2ChorusNode" },
            { "synth1DelayInChannelerNode", "synth2ChorusInChannelerNode" },
            { "synth1DelayOutChannelerNode", "synth2ChorusOutChannelerNode" },
            { "synth1DelayStereo", "synth2ChorusExpand" },
            { "legatoParam", "legatoAuxParam" },
        };
        const auto found = renamed.find(name);
        if (found != renamed.end())
            return found->second;
        // Cuts the six characters of "synth1" and puts "synth2" in their place, so
        // "synth1LowPassCutoff" becomes "synth2LowPassCutoff". Names in the table above never get
        // this far, which matters for legatoParam, as it has no such prefix.
        return "synth2" + name.substr(6);
    };
    // By name and kind: the spread node and its row share the name "synth1OscSpread".
    std::map<std::pair<std::string, int>, zelk::Node*> byName;
    for (uint32_t i = 0; i < g.getNodeCount(); ++i)
        byName[{ g.nodeAt(i)->name, g.nodeAt(i)->kind }] = g.nodeAt(i);
    int modules = 0;
    int params = 0;
    for (uint32_t i = 0; i < g.getNodeCount(); ++i)
    {
        zelk::Node* node = g.nodeAt(i);
        const std::string& name = node->name;
        // rfind with position 0 tests for a prefix. legatoParam belongs to layer 1 although its
        // name does not say so.
        const bool layer1 = (name.rfind("synth1", 0) == 0 && name.rfind("synth1Mixer", 0) != 0) || name == "legatoParam";
        // The delay rows have chorus rows in their places, not twins; the LFOs sit apart, and
        // the mixer rows are shared parameters.
        if (!layer1 || (name.rfind("synth1Delay", 0) == 0 && node->kind != 0 && name != "synth1DelayStereo")
            || (name.rfind("synth1Lfo", 0) == 0 && node->kind == 0))
            continue;
        // operator[] inserts a null entry for a name that is not there, so a missing twin ends in
        // the assertion below and not in an exception.
        zelk::Node* other = byName[{ twin(name), node->kind }];
        ASSERT_NE(other, nullptr) << name;
        // Modules of the two layers lie 32 node indices apart and parameters 78, but their ports
        // are 263 apart in both cases: input 128 of layer 1 has its twin at 391.
        const int nodeStride = node->kind == 0 ? 32 : 78;
        EXPECT_EQ(other->nodeIndex, node->nodeIndex + nodeStride) << name;
        EXPECT_EQ(other->getBasePort(), node->getBasePort() + 263) << name;
        EXPECT_EQ(other->getPortCount(), node->getPortCount()) << name;
        (node->kind == 0 ? modules : params)++;
    }
    // Guards the skip conditions above: if they began to drop modules, the comparisons would pass
    // with less to compare. The parameters get only a lower bound.
    EXPECT_EQ(modules, 32);
    EXPECT_GT(params, 60);

    for (int k = 1; k <= 3; ++k)
    {
        zelk::Node* a = g.getNode("synth1Lfo" + std::to_string(k));
        zelk::Node* b = g.getNode("synth2Lfo" + std::to_string(k));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // The LFO nodes lie side by side, 211 to 213 for layer 1 and 214 to 216 for layer 2, so
        // their node stride is 3 while their ports keep the stride of 263.
        EXPECT_EQ(a->nodeIndex, 210 + k);
        EXPECT_EQ(b->nodeIndex, 213 + k);
        EXPECT_EQ(b->getBasePort(), a->getBasePort() + 263);
    }
    EXPECT_EQ(g.getNode("synth2FinalChannelerNode")->nodeIndex, g.getNode("synth1FinalChannelerNode")->nodeIndex + 32);
}

TEST(BrevinaGraphPlan, CvMiniPatchesAreUnwiredAndSkipWhileUnused)
{
    BrevinaGraph& g = builtRig().graph;
    ASSERT_EQ(g.cvInputNodes.size(), 8u);
    std::set<zelk::Node*> cvNodes;
    for (size_t i = 0; i < 8; ++i)
    {
        zelk::CVPorts* record = g.cvInputNodes[i];
        ASSERT_NE(record, nullptr);
        // Both lists must hold the same record, not equal copies, since code may reach it through
        // either.
        EXPECT_EQ(record, g.cvPorts[i]);
        const std::string digit = std::to_string(i);
        // The record keeps pointers to the concrete node types; casting to the base makes them
        // comparable with what getNode returns.
        EXPECT_EQ(static_cast<zelk::Node*>(record->cv), g.getNode("cv" + digit));
        EXPECT_EQ(static_cast<zelk::Node*>(record->noise), g.getNode("cv" + digit + "Noise"));
        EXPECT_EQ(static_cast<zelk::Node*>(record->env), g.getNode("cv" + digit + "Env"));
        EXPECT_EQ(static_cast<zelk::Node*>(record->lfo), g.getNode("cv" + digit + "Lfo"));
        EXPECT_EQ(static_cast<zelk::Node*>(record->random), g.getNode("cv" + digit + "Random"));
        cvNodes.insert({ g.getNode("cv" + digit), g.getNode("cv" + digit + "Noise"), g.getNode("cv" + digit + "Env"),
                         g.getNode("cv" + digit + "Lfo"), g.getNode("cv" + digit + "Random") });
        // Each patch takes 24 ports, so cv0 starts at 597 and cv7 at 765. The eight patches
        // together fill ports 576 to 767, the range checked at the end.
        EXPECT_EQ(g.getNode("cv" + digit)->getBasePort(), 597 + 24 * static_cast<int>(i));
    }
    // Eight patches of five nodes. The set would come out smaller if two records shared a node or
    // a name were missing in more than one of them.
    ASSERT_EQ(cvNodes.size(), 40u);
    // The CV sources, the layers' LFOs and random sources that only modulation routes read, the
    // key-tracking channelers wired to nothing and the crossovers while switched out skip unheard.
    std::set<zelk::Node*> skipping = cvNodes;
    for (const char* layer : { "synth1", "synth2" })
    {
        for (int k = 1; k <= 3; ++k)
            skipping.insert(g.getNode(std::string(layer) + "Lfo" + std::to_string(k)));
        skipping.insert(g.getNode(std::string(layer) + "PitchCtrlChanneler"));
        skipping.insert(g.getNode(std::string(layer) + "CrossoverNode"));
        for (const char* random : { "Random1Node", "Random2Node" })
            skipping.insert(g.getNode(std::string(layer) + random));
    }
    // The 40 CV nodes plus seven for each layer: three LFOs, one channeler, one crossover and two
    // random sources.
    ASSERT_EQ(skipping.size(), 54u);
    for (uint32_t i = 0; i < g.getNodeCount(); ++i)
    {
        zelk::Node* node = g.nodeAt(i);
        // Checked in both directions: a listed node must carry the flag, and no other node may,
        // since one that skipped by mistake would fall silent while unconnected.
        EXPECT_EQ(node->skipWhenUnconnected, skipping.count(node) != 0 ? 1 : 0) << node->name;
    }
    // No port of the CV patches has a source or feeds anything after the build.
    for (int port = 576; port < 768; ++port)
    {
        const zelk::Port& p = g.getPort(port);
        EXPECT_TRUE(p.sources.empty() && p.paramSources.empty() && p.feeds.empty()) << port;
    }
}

TEST(BrevinaGraphPlan, EveryRowBecomesAParameterWiredIntoItsTarget)
{
    BrevinaGraph& g = builtRig().graph;
    ASSERT_EQ(g.parameterDefinitions.size(), 154u);
    ASSERT_EQ(g.definitionParams.size(), 154u);
    for (size_t i = 0; i < 154; ++i)
    {
        const auto& row = *g.parameterDefinitions[i];
        // definitionParams runs parallel to parameterDefinitions, so entry i of one belongs to
        // entry i of the other.
        zelk::Param* p = g.definitionParams[i];
        ASSERT_NE(p, nullptr) << row.id;
        EXPECT_EQ(p->name, row.id);
        // The rows follow the 27 parameters created before them, so row 0 is parameter 27 and row
        // 153 is parameter 180. Inserting a row moves all later ones.
        EXPECT_EQ(p->paramIndex, 27 + static_cast<int>(i)) << row.id;
        EXPECT_EQ(p->nodeIndex, row.nodeIndex) << row.id;
        EXPECT_EQ(p->portIndex, row.portIndex) << row.id;
        const std::vector<int> sources = sourcesOf(g.getPort(row.targetPortIndex));
        // The row's output must be among the sources of its target input exactly once; the master
        // volume is wired there twice.
        EXPECT_EQ(std::count(sources.begin(), sources.end(), row.portIndex), row.id == "synthVolumeParam" ? 2 : 1)
            << row.id;

        // The type decides which row class the static_cast may use, so a new type needs its own
        // case; until it has one, the default branch fails the test.
        switch (row.type)
        {
            case zelk::Linear:
            {
                const auto& r = static_cast<const brevina::ModularLinearParameter&>(row);
                EXPECT_EQ(p->type, 0);
                // Zero steps stands for a continuous range. A converter must be present exactly
                // when the row brings one.
                EXPECT_EQ(p->range.steps, 0u) << row.id;
                EXPECT_EQ(static_cast<bool>(p->converter), static_cast<bool>(r.valueConverter)) << row.id;
                EXPECT_EQ(p->range.min, r.minValue);
                EXPECT_EQ(p->range.max, r.maxValue);
                // Pushed as a host holds it: a position of the range, maybe a last bit away.
                EXPECT_FLOAT_EQ(p->value, r.defaultValue);
                break;
            }
            case zelk::Stepped:
            {
                const auto& r = static_cast<const brevina::ModularSteppedParameter&>(row);
                EXPECT_EQ(p->type, 0);
                // Stepped parameters share type 0 with the linear ones and differ by a step count
                // other than zero.
                EXPECT_EQ(p->range.steps, static_cast<unsigned>(r.numSteps)) << row.id;
                EXPECT_FALSE(p->converter) << row.id;
                break;
            }
            case zelk::Toggle:
            {
                const auto& r = static_cast<const brevina::ModularToggleParameter&>(row);
                EXPECT_EQ(p->type, 1);
                EXPECT_EQ(p->range.min, 0.0f);
                EXPECT_EQ(p->range.max, 1.0f);
                // The two steps are the values 0 and 1.
                EXPECT_EQ(p->range.steps, 2u);
                EXPECT_EQ(p->value, r.defaultValue ? 1.0f : 0.0f) << row.id;
                break;
            }
            default:
                ADD_FAILURE() << row.id;
        }
    }
    zelk::Param* cutoff = g.getParam("synth1LowPassCutoff");
    ASSERT_NE(cutoff, nullptr);
    // Node and port numbers are separate ranges: the cutoff is node 49 with output port 71, while
    // port 49 belongs to the high-pass filter.
    EXPECT_EQ(cutoff->nodeIndex, 49);
    EXPECT_EQ(cutoff->portIndex, 71);
    // The cutoff's output is the only source of input 30.
    EXPECT_EQ(sourcesOf(g.getPort(30)), std::vector<int> { 71 });
}

TEST(BrevinaGraphPlan, ParametersReachEachInputOnceSaveTuningAndVolume)
{
    BrevinaGraph& g = builtRig().graph;
    // The tuning is stored as half its offset, and the master volume counts twice.
    const std::map<int, std::pair<int, int>> doubled = {
        { 128, { 13, 2 } }, { 145, { 13, 2 } }, { 391, { 13, 2 } }, { 408, { 13, 2 } }, { 807, { 5, 2 } },
    };
    for (int i = 0; i < 813; ++i)
    {
        zelk::Port& input = g.getPort(i);
        std::map<zelk::Param*, int> counts;
        for (zelk::Param* p : input.paramSources)
            ++counts[p];
        for (const auto& [param, count] : counts)
        {
            // The exception holds only for the named parameter: another one on the same input must
            // still count once.
            const auto expected = doubled.find(i);
            if (expected != doubled.end() && expected->second.first == param->portIndex)
                EXPECT_EQ(count, expected->second.second) << i << " " << param->name;
            else
                EXPECT_EQ(count, 1) << i << " " << param->name;
        }
    }
}

TEST(BrevinaGraphPlan, ExplicitWiringOfOneLayer)
{
    BrevinaGraph& g = builtRig().graph;
    struct Case
    {
        int input;
        std::vector<int> sources;
    };
    // Parameters first, then wired ports, each in the order wired.
    for (const Case& c : {
             // Input 128 takes the tuning from port 13 twice and then the pitch from 768. Inputs
             // 28 and 29 belong to one shared filter, so they are neighbours, though their sources
             // 192 and 455 are a layer stride apart. An empty list, as for 146, requires an input
             // without sources.
             Case { 128, { 13, 13, 768 } }, Case { 391, { 13, 13, 780 } }, Case { 145, { 13, 13, 768 } },
             Case { 408, { 13, 13, 780 } }, Case { 129, { 162 } }, Case { 131, { 162, 164 } }, Case { 394, { 427 } },
             Case { 130, { 9 } }, Case { 393, { 9 } }, Case { 132, { 58 } }, Case { 395, { 321 } },
             Case { 28, { 192, 186 } }, Case { 29, { 455, 449 } }, Case { 39, { 37 } }, Case { 40, { 38 } },
             Case { 193, { 48 } }, Case { 456, { 49 } }, Case { 214, { 194, 207 } }, Case { 477, { 457, 470 } },
             Case { 209, { 194 } }, Case { 208, { 207 } }, Case { 35, { 292 } }, Case { 36, { 555 } },
             Case { 46, { 293 } }, Case { 47, { 556 } }, Case { 252, { 770 } }, Case { 515, { 770 } },
             Case { 25, { 773 } }, Case { 26, { 12 } }, Case { 199, { 27 } }, Case { 462, { 27 } },
             Case { 201, { 200 } }, Case { 464, { 463 } }, Case { 785, { 298 } }, Case { 786, { 561 } },
             Case { 795, { 793 } }, Case { 796, { 794 } }, Case { 805, { 312 } }, Case { 806, { 575 } },
             Case { 807, { 5, 5 } }, Case { 809, { 808 } }, Case { 811, { 808 } }, Case { 299, { 308 } },
             Case { 562, { 571 } }, Case { 295, { 310 } }, Case { 558, { 573 } }, Case { 771, { 4 } },
             Case { 772, { 3 } }, Case { 146, {} }, Case { 409, {} }, Case { 797, {} }, Case { 32, {} } })
        EXPECT_EQ(sourcesOf(g.getPort(c.input)), c.sources) << c.input;

    // The crossover listens but feeds nothing until switched in.
    EXPECT_TRUE(g.getPort(211).feeds.empty());
    // 474 is 211 + 263, the same port in layer 2.
    EXPECT_TRUE(g.getPort(474).feeds.empty());
}

TEST(BrevinaGraphPlan, FixedInputGains)
{
    BrevinaGraph& g = builtRig().graph;
    // Linear gains by input port. Except on nodes the layers share, the entries pair up 263 ports
    // apart, as 189 and 452 do. A gain of 1 still belongs here, because its scaling is switched
    // on, and the 0 on 199 and 462 mutes what is wired there.
    const std::map<int, float> gains = {
        { 189, 0.501187265f }, { 190, 0.501187265f }, { 452, 0.501187265f }, { 453, 0.501187265f },
        { 28, 1.30466795f },   { 29, 1.30466795f },   { 39, 2.10620189f },   { 40, 2.10620189f },
        { 180, 0.316227764f }, { 443, 0.316227764f }, { 202, 0.19054608f },  { 465, 0.19054608f },
        { 214, 0.794328213f }, { 215, 0.794328213f }, { 477, 0.794328213f }, { 478, 0.794328213f },
        { 785, 1.0f },         { 786, 1.0f },         { 295, 1.0f },         { 558, 1.0f },
        { 805, 1.0f },         { 806, 1.0f },         { 199, 0.0f },         { 462, 0.0f },
    };
    for (int i = 0; i < 813; ++i)
    {
        const zelk::Port& p = g.getPort(i);
        const auto found = gains.find(i);
        if (found == gains.end())
        {
            // Ports missing from the table must have scaling off, so a gain added to the build
            // needs an entry here.
            EXPECT_EQ(p.scaleEnabled, 0.0f) << i;
            continue;
        }
        EXPECT_EQ(p.scaleEnabled, 1.0f) << i;
        EXPECT_FLOAT_EQ(p.scale, found->second) << i;
    }
}

TEST(BrevinaGraphPlan, StateAfterTheBuild)
{
    BrevinaGraph& g = builtRig().graph;
    EXPECT_EQ(g.getVoiceAllocationMode(), 1);
    EXPECT_EQ(g.accentDefaultEnabled, 1);
    EXPECT_EQ(g.baseFreq, 440.0f);
    EXPECT_EQ(g.pitchBendRange, 12);
    EXPECT_EQ(g.phaseTracking, 0);
    EXPECT_EQ(g.getVoiceLimit(), 2.0f);
    // Asking for four voices leaves the limit at 2, so the call also leaves the shared rig as it
    // was.
    g.setVoiceLimit(4.0f);
    EXPECT_EQ(g.getVoiceLimit(), 2.0f);
    EXPECT_EQ(g.getModSourcesCount(), 34);
    EXPECT_EQ(g.getModDestinationsCount(), 113);
    EXPECT_FALSE(g.getPolyphonic());
    for (const auto& layer : g.layers)
    {
        EXPECT_EQ(layer.crossoverEnabled, 0);
        EXPECT_EQ(layer.filterRoute, 0);
        EXPECT_EQ(layer.subRange, 0);
        EXPECT_EQ(layer.accentState, 0);
        // Asserted before the value is read, since a missing parameter would crash the test rather
        // than fail it.
        ASSERT_NE(layer.accentParam, nullptr);
        EXPECT_EQ(layer.accentParam->value, 0.0f);
        EXPECT_EQ(layer.subOctaveParam->value, 2.0f);
    }
    // Until duophonic play is switched on, layer 2 listens to the same lane as layer 1.
    EXPECT_EQ(g.layers[1].subChanneler->getConfiguration(), zelk::channelerLane0);
    EXPECT_EQ(g.layers[1].accentChanneler->getConfiguration(), zelk::channelerLane0);
    EXPECT_EQ(g.subMapperTable.size(), 3u);
}

TEST(BrevinaGraphPlan, DuophonicPlaySwitchesOnlyLayerTwo)
{
    InstrumentRig rig;
    BrevinaGraph& g = rig.graph;
    // The lanes that a layer's three envelopes and its spread node read from; all four have to
    // move together, or parts of a layer would follow different voices.
    auto lanes = [&g](int layer) {
        const brevina::SynthLayerNodes& l = g.layers[layer];
        return std::vector<int> { l.filterEnvelope->sourceLane, l.ampEnvelope->sourceLane, l.modEnvelope->sourceLane,
                                  l.spread->getSourceLane() };
    };
    auto configurations = [&g](int layer) {
        const brevina::SynthLayerNodes& l = g.layers[layer];
        return std::vector<int> { l.subChanneler->getConfiguration(), l.accentChanneler->getConfiguration() };
    };

    rig.noteOn(40);
    rig.render(0.05);
    // Port 769 is the gate output of "syn". The second index of main selects the voice, so [0][0]
    // and [0][1] are the two gates.
    EXPECT_NE(rig.graph.getPort(769).main[0][0], 0.0f);

    // On the audio thread (here: the thread that renders) the voices go at once.
    g.setPolyphonic(true);
    EXPECT_EQ(g.monoPolyParam->value, 1.0f);
    EXPECT_TRUE(g.getPolyphonic());
    EXPECT_EQ(lanes(1), (std::vector<int> { 1, 1, 1, 1 }));
    // The channelers express the lane as a configuration: 5 while their layer reads lane 0 and 6
    // while it reads lane 1.
    EXPECT_EQ(configurations(1), (std::vector<int> { 6, 6 }));
    EXPECT_EQ(lanes(0), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_EQ(configurations(0), (std::vector<int> { 5, 5 }));
    rig.render(0.01);
    // Note 40 never received a note-off; its gate is down because the switch dropped the voices.
    EXPECT_EQ(rig.graph.getPort(769).main[0][0], 0.0f);

    rig.noteOn(45);
    rig.render(0.05);
    // Adding both gates keeps the check independent of which voice took the note.
    EXPECT_NE(rig.graph.getPort(769).main[0][0] + rig.graph.getPort(769).main[0][1], 0.0f);
    // From another thread the change waits for the audio thread, which makes it before its
    // next sub-block; what it will be is known at once.
    std::thread([&g] { g.setPolyphonic(false); }).join();
    // join() has returned, so the call is complete; the old value here shows that the change was
    // put off, not that the thread was slow.
    EXPECT_EQ(g.monoPolyParam->value, 1.0f);
    EXPECT_EQ(lanes(1), (std::vector<int> { 1, 1, 1, 1 }));
    // The requested state can be read before the actual one changes, so a caller on another thread
    // need not wait for a render.
    EXPECT_FALSE(g.requestedPolyphonic());
    // One short render gives the audio thread its chance: the parameter, the lanes and the
    // configurations change together, and both gates drop.
    rig.render(0.01);
    EXPECT_EQ(g.monoPolyParam->value, 0.0f);
    EXPECT_EQ(lanes(1), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_EQ(configurations(1), (std::vector<int> { 5, 5 }));
    EXPECT_EQ(rig.graph.getPort(769).main[0][0], 0.0f);
    EXPECT_EQ(rig.graph.getPort(769).main[0][1], 0.0f);
}

TEST(BrevinaGraphPlan, VoiceAllocationModeChangeResetsTheVoicesOnTheAudioThread)
{
    InstrumentRig rig;
    BrevinaGraph& g = rig.graph;
    g.setPolyphonic(true);
    rig.noteOn(40);
    rig.render(0.02);
    ASSERT_NE(g.getPort(769).main[0][0] + g.getPort(769).main[0][1], 0.0f);
    std::thread([&g] { g.changeVoiceAllocationMode(3); }).join();
    // The new mode reads back at once, but the reset of the voices takes effect with the next
    // render, as the gate checks below show.
    EXPECT_EQ(g.getVoiceAllocationMode(), 3);
    rig.render(0.01);
    EXPECT_EQ(g.getPort(769).main[0][0], 0.0f);
    EXPECT_EQ(g.getPort(769).main[0][1], 0.0f);
    // Mode 3 plays the first note on the second voice.
    rig.noteOn(47);
    rig.render(0.01);
    EXPECT_EQ(g.getPort(769).main[0][0], 0.0f);
    EXPECT_NE(g.getPort(769).main[0][1], 0.0f);
}

TEST(BrevinaGraphPlan, LegatoAndGlideSwitchesReadExactlyOne)
{
    InstrumentRig rig;
    BrevinaGraph& g = rig.graph;
    struct Case
    {
        zelk::Param* param;
        // A pointer to the getter lets one loop check the three switches, each against the
        // parameter it reads.
        bool (BrevinaGraph::*read)();
    };
    for (const Case& c : { Case { g.legatoParam, &BrevinaGraph::getLegato },
                           Case { g.legatoAuxParam, &BrevinaGraph::getLegatoAux },
                           Case { g.glideOnLegatoParam, &BrevinaGraph::getGlideOnLegato } })
    {
        // Written directly: a toggle's own quantisation would round 0.999 up.
        c.param->value = 0.999f;
        // Only exactly 1 counts as on; a getter that compared with 0.5 would fail here.
        EXPECT_FALSE((g.*c.read)()) << c.param->name;
        c.param->value = 1.0f;
        EXPECT_TRUE((g.*c.read)()) << c.param->name;
        c.param->value = 0.0f;
        EXPECT_FALSE((g.*c.read)()) << c.param->name;
    }
}

TEST(BrevinaGraphPlan, ToggleHoldReleasesHeldNotesWhenItGoesOff)
{
    InstrumentRig rig;
    BrevinaGraph& g = rig.graph;
    rig.render(0.01);
    EXPECT_FALSE(g.isSynthHeld());

    // The return value is the state before the call: 0 when hold goes on here and 1 when it goes
    // off further down.
    EXPECT_EQ(g.toggleHold(), 0);
    EXPECT_TRUE(g.isSynthHeld());
    EXPECT_EQ(g.holdParam->value, 1.0f);
    rig.set("syn_hold_t", 1.0f); // the host parameter follows, as the processor mirrors it

    // A held note keeps sounding after its note-off until the hold goes off.
    rig.noteOn(50);
    rig.render(0.02);
    rig.noteOff(50);
    rig.render(0.05);
    // With the key already up, the open gate comes from hold alone.
    EXPECT_NE(g.getPort(769).main[0][0], 0.0f);

    EXPECT_EQ(g.toggleHold(), 1);
    EXPECT_FALSE(g.isSynthHeld());
    rig.set("syn_hold_t", 0.0f);
    rig.render(0.02);
    // Switching hold off releases the note without another note-off, which would never come for a
    // key that is already up.
    EXPECT_EQ(g.getPort(769).main[0][0], 0.0f);
}

TEST(BrevinaGraphPlan, ASecondBuildIsRefused)
{
    InstrumentRig rig;
    BrevinaGraph& g = rig.graph;
    // Kept to show that the filter pointer still refers to the same node after the refused call.
    zelk::Node* lowPass = g.getNode("synthLpfNode");
    ::testing::internal::CaptureStderr();
    g.createSignalPath();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("built already"), std::string::npos);
    // The refusal has to come before anything is added: a build that stopped halfway would leave
    // extra nodes, parameters or CV records.
    EXPECT_EQ(g.getNodeCount(), 300u);
    EXPECT_EQ(g.definitionParams.size(), 154u);
    EXPECT_EQ(g.cvInputNodes.size(), 8u);
    EXPECT_EQ(static_cast<zelk::Node*>(g.lowPassFilter), lowPass);
    // The graph must still render after the refusal, with no infinite or undefined samples.
    EXPECT_TRUE(allFinite(rig.render(0.05).left));
}

TEST(BrevinaGraphPlan, CompressorSwitchWritesOnlyWhenSwitchOrNodeDiffers)
{
    InstrumentRig rig;
    BrevinaGraph& g = rig.graph;
    ASSERT_NE(g.compressor, nullptr);
    struct Case
    {
        int switchBefore;
        bool nodeBefore, on, writes;
    };
    // All eight combinations of switch, node and request. A write is due when either one differs
    // from the request: { 0, true, false, true } has the switch off already, but the node still
    // runs.
    const Case cases[] = {
        { 0, false, false, false }, { 0, false, true, true },  { 1, true, true, false }, { 1, true, false, true },
        { 1, false, true, true },   { 0, true, false, true },  { 0, true, true, true },  { 1, false, false, true },
    };
    for (const auto& c : cases)
    {
        // Both sides are stored directly, because applyCompressorSwitch itself leaves them in
        // agreement and could not set up the mixed cases.
        g.compressorSwitch.store(c.switchBefore);
        g.compressor->enabled.store(c.nodeBefore);
        EXPECT_EQ(g.applyCompressorSwitch(c.on), c.writes) << c.switchBefore << c.nodeBefore << c.on;
        EXPECT_EQ(g.compressorSwitch.load(), c.on ? 1 : 0);
        EXPECT_EQ(g.compressor->enabled.load(), c.on);
        EXPECT_FALSE(g.applyCompressorSwitch(c.on)) << "the same rule again writes nothing";
    }
}
