#include "StateSnapshot.h"

namespace brevina
{
namespace
{
const juce::Identifier idParam("PARAM"), idId("id"), idValue("value");

void copyProperty(const juce::ValueTree& from, juce::ValueTree& to, const juce::Identifier& property)
{
    if (from.hasProperty(property))
        to.setProperty(property, from.getProperty(property), nullptr);
    else
        to.removeProperty(property, nullptr);
}
} // namespace

StateSnapshot::StateSnapshot(juce::ValueTree& liveTree, juce::CriticalSection& stateLock,
                             std::function<bool(const juce::String&)> parameterId)
    : live(liveTree), lock(stateLock), isParameterId(std::move(parameterId))
{
    live.addListener(this);
    resync();
}

StateSnapshot::~StateSnapshot()
{
    live.removeListener(this);
}

void StateSnapshot::stage(const juce::ValueTree& next, bool restore)
{
    snapshot = next.createCopy();
    waiting = next;
    waitingRestore = waitingRestore || restore;
    staged.store(true);
}

void StateSnapshot::markStagedAsRestore()
{
    if (staged.load())
        waitingRestore = true;
}

StateSnapshot::Staged StateSnapshot::takeStaged()
{
    Staged taken { waiting, waitingRestore };
    waiting = juce::ValueTree();
    waitingRestore = false;
    staged.store(false);
    return taken;
}

void StateSnapshot::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // A parameter's value: its atomic holds it, and savers write it from there. Decided
    // without the lock: the parameter state's flush writes values while holding its own lock,
    // which is taken under ours elsewhere.
    if (property == idValue && tree.hasType(idParam) && tree.getParent() == live
        && isParameterId(tree.getProperty(idId).toString()))
        return;
    const juce::ScopedLock sl(lock);
    if (staged.load())
    {
        // The tree written goes; a root property written after the load still counts.
        if (tree == live)
        {
            copyProperty(tree, waiting, property);
            copyProperty(tree, snapshot, property);
        }
        return;
    }
    auto node = counterpart(tree);
    if (!node.isValid())
    {
        resync();
        return;
    }
    copyProperty(tree, node, property);
}

void StateSnapshot::valueTreeRedirected(juce::ValueTree&)
{
    const juce::ScopedLock sl(lock);
    // A replacement on the message thread comes after a staged load: it wins.
    if (staged.load())
        takeStaged();
    resync();
}

juce::ValueTree StateSnapshot::counterpart(const juce::ValueTree& tree) const
{
    constexpr int maxDepth = 16;
    int path[maxDepth];
    int depth = 0;
    for (auto t = tree; t != live;)
    {
        auto parent = t.getParent();
        if (!parent.isValid() || depth == maxDepth)
            return {};
        path[depth++] = parent.indexOf(t);
        t = parent;
    }
    auto node = snapshot;
    while (depth > 0 && node.isValid())
        node = node.getChild(path[--depth]);
    return node.isValid() && node.getType() == tree.getType() ? node : juce::ValueTree();
}

void StateSnapshot::resync()
{
    const juce::ScopedLock sl(lock);
    if (staged.load())
        return;
    snapshot = live.createCopy();
}
} // namespace brevina
