/*
 * Translates between CVLink and the JUCE types around it: live instances become a value tree, and
 * the routing becomes numbered properties of the plug-in state and back. Saving takes one routing
 * snapshot and writes it out; restoring parses and limits the values, collects them in a fresh
 * RoutingState and hands that to the core together with the id. Both directions spell the same key
 * names, so a change to a key must be made in both.
 */
#include "ZKCVProcessor.h"

#include "ZKSharedMemoryJuce.h"

#include <limits>

namespace brevina::cv
{
namespace
{
CVLinkOptions productOptions(const juce::String& hostDescription)
{
    CVLinkOptions o;
    o.segmentName = segmentNameForHost(ZKCVProcessor::segmentBaseName, hostDescription);
    return o;
}

// For example, prefix cvIn, number 3 and suffix Uuid give cvIn3Uuid.
juce::Identifier key(const char* prefix, int n, const char* suffix)
{
    return juce::Identifier(juce::String(prefix) + juce::String(n) + suffix);
}
} // namespace

ZKCVProcessor::ZKCVProcessor(const juce::String& pluginCode, const juce::String& hostDescription)
    : ZKCVProcessor(pluginCode, productOptions(hostDescription))
{
}

ZKCVProcessor::ZKCVProcessor(const juce::String& pluginCode, const CVLinkOptions& options)
    : core(pluginTypeForCode(pluginCode.toStdString()), options)
{
}

juce::StringArray ZKCVProcessor::getCVOutNames(ZKPluginsTypes type)
{
    juce::StringArray names;
    for (const std::string& n : brevina::cv::getCVOutNames(static_cast<int>(type)))
        names.add(juce::String(n));
    return names;
}

// Refills the one member tree and returns it; a ValueTree refers to shared data, so trees returned
// earlier change too. Without a mapping the tree keeps its last content.
juce::ValueTree ZKCVProcessor::listActiveZKPlugins()
{
    if (!core.sharedMemory().isMapped())
        return zkPluginTree;
    zkPluginTree.removeAllChildren(nullptr);
    for (const LiveInstance& li : core.liveInstances())
    {
        juce::ValueTree child { juce::Identifier(pluginTypeName(li.type)) };
        child.setProperty("uniqueId", static_cast<juce::int64>(li.uniqueId), nullptr);
        child.setProperty("slot", li.slot, nullptr);
        child.setProperty("this", li.self, nullptr);
        for (size_t o = 0; o < li.outputs.size(); ++o)
        {
            // Names a sender chose may hold characters an identifier cannot; the tree keeps
            // the name as a property as well.
            const juce::String name = juce::String::fromUTF8(li.outputs[o].c_str());
            juce::ValueTree out { juce::Identifier(name.isEmpty() ? juce::String("Output") : name) };
            out.setProperty("outId", juce::String(static_cast<int>(o)), nullptr);
            out.setProperty("name", name, nullptr);
            child.appendChild(out, nullptr);
        }
        zkPluginTree.appendChild(child, nullptr);
    }
    return zkPluginTree;
}

void ZKCVProcessor::fillCVInputsIntoState(juce::ValueTree& tree) const
{
    const RoutingState r = core.routing();
    for (int n = 1; n <= inputCount; ++n)
    {
        // Keys count from 1, the arrays from 0: cvIn1 is inputs[0].
        const RoutingState::Input& in = r.inputs[static_cast<size_t>(n - 1)];
        tree.setProperty(key("cvIn", n, "Uuid"), static_cast<juce::int64>(in.sourceId), nullptr);
        tree.setProperty(key("cvIn", n, "Out"), in.outputIndex, nullptr);
        tree.setProperty(key("cvIn", n, "Mode"), in.mode, nullptr);
        tree.setProperty(key("cvIn", n, "Enabled"), in.enabled ? 1 : 0, nullptr);
    }
    for (int n = 1; n <= outputCount; ++n)
    {
        const RoutingState::Output& o = r.outputs[static_cast<size_t>(n - 1)];
        tree.setProperty(key("cvOut", n, "Out"), o.source, nullptr);
        tree.setProperty(key("cvOut", n, "Enabled"), o.enabled ? 1 : 0, nullptr);
    }
}

// Leaves out untouched whenever it returns false, so a value the caller preset survives.
bool ZKCVProcessor::parseInt64(const juce::var& value, juce::int64& out)
{
    if (value.isInt() || value.isInt64() || value.isBool())
    {
        out = static_cast<juce::int64>(value);
        return true;
    }
    const juce::String text = value.toString().trim();
    if (text.isEmpty())
        return false;
    const auto* p = text.toRawUTF8();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p == '\0')
        return false;
    uint64_t magnitude = 0;
    for (; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, as the product could wrap. After 1844674407370955161 a
        // further digit 5 gives exactly the largest uint64_t, while a 6 is refused.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // The negative range reaches one further: -9223372036854775808 is accepted,
    // +9223372036854775808 is not.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<juce::int64>::max()) + 1
                                    : uint64_t(std::numeric_limits<juce::int64>::max());
    if (magnitude > limit)
        return false;
    // Negating as unsigned lets the smallest value through without signed overflow.
    out = negative ? static_cast<juce::int64>(0 - magnitude) : static_cast<juce::int64>(magnitude);
    return true;
}

void ZKCVProcessor::applyAndTrimStateCVInputs(juce::ValueTree tree)
{
    // The uniqueId property marks a state that carries routing; without it nothing is read,
    // removed or changed.
    if (!core.sharedMemory().isMapped() || !tree.hasProperty("uniqueId"))
        return;
    juce::int64 id = 0;
    if (!parseInt64(tree["uniqueId"], id) || id <= 0)
        id = 0; // a fresh id
    tree.removeProperty("uniqueId", nullptr);

    // Missing and unreadable keys both give the fallback.
    auto readInt = [&](const juce::Identifier& k, juce::int64 fallback) {
        juce::int64 v = 0;
        return tree.hasProperty(k) && parseInt64(tree[k], v) ? v : fallback;
    };
    RoutingState state;
    for (int n = 1; n <= inputCount; ++n)
    {
        RoutingState::Input& in = state.inputs[static_cast<size_t>(n - 1)];
        const juce::int64 source = readInt(key("cvIn", n, "Uuid"), 0);
        in.sourceId = source > 0 ? source : 0;
        const juce::int64 out = readInt(key("cvIn", n, "Out"), 0);
        // The range is tested on 64 bits before narrowing, so a huge number cannot wrap into a
        // valid index. A missing key gives output 0, an index outside the range gives -1.
        in.outputIndex = out >= 0 && out < outputCount ? static_cast<int32_t>(out) : -1;
        // Anything but a readable 0 becomes mode 1.
        in.mode = readInt(key("cvIn", n, "Mode"), 1) == 0 ? 0 : 1;
        in.enabled = readInt(key("cvIn", n, "Enabled"), 0) != 0;
        tree.removeProperty(key("cvIn", n, "Uuid"), nullptr);
        tree.removeProperty(key("cvIn", n, "Out"), nullptr);
        tree.removeProperty(key("cvIn", n, "Mode"), nullptr);
    }
    for (int n = 1; n <= outputCount; ++n)
    {
        const juce::int64 source = readInt(key("cvOut", n, "Out"), 0);
        state.outputs[static_cast<size_t>(n - 1)].source =
            source >= 0 && source <= outputSourceCount ? static_cast<int32_t>(source) : 0;
        tree.removeProperty(key("cvOut", n, "Out"), nullptr);
        tree.removeProperty(key("cvOut", n, "Enabled"), nullptr);
    }
    // Handed over only after every key is parsed, so the core never sees a half-read routing.
    core.restoreRouting(id, state);
}
} // namespace brevina::cv
