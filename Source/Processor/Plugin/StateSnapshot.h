#pragma once

// A copy of the parameter state's live tree for threads that must not read the live one.
//
// The live tree belongs to the message thread: JUCE's value trees have no lock, and the
// message thread writes it at any time (the parameter state's flush, undo and redo, the editor,
// the library). The snapshot follows every change there from a listener that runs on the
// writing thread and takes the state-load lock, so a host thread saving under that lock reads
// a whole copy: root properties, children, their order and properties, all as in the live
// tree, except that a known parameter's "value" is not followed (the parameter's own atomic
// holds it; savers write it from there, in its place, or after the child's other properties
// where the snapshot's child has none).
//
// A load on another thread does not write the live tree either: it stages its tree here (the
// snapshot becomes that tree at once) and the message thread installs it later. While a tree
// waits, writes to the live tree's root properties are carried into it; other writes go to the
// tree being replaced and are dropped with it.
//
// Threads: construction, destruction and the listener on the message thread; the rest under
// the lock given (the caller holds it for `copyLocked`, `stage`, `markStagedAsRestore` and `takeStaged`).

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>

namespace brevina
{
class StateSnapshot : private juce::ValueTree::Listener
{
public:
    // `isParameterId`: whether a "PARAM" child with this id is a parameter's (thread-safe).
    StateSnapshot(juce::ValueTree& live, juce::CriticalSection& lock, std::function<bool(const juce::String&)> isParameterId);
    ~StateSnapshot() override;

    // A detached copy of the snapshot (lock held).
    juce::ValueTree copyLocked() const { return snapshot.createCopy(); }

    // A load off the message thread: `next` becomes the snapshot and waits for the message
    // thread; `restore` asks it to clear the undo history when it installs the tree (lock held).
    void stage(const juce::ValueTree& next, bool restore);
    // The waiting tree, if any, comes from a host's restore (lock held).
    void markStagedAsRestore();
    bool hasStaged() const noexcept { return staged.load(); }
    struct Staged
    {
        juce::ValueTree tree;
        bool restore = false;
    };
    // The waiting tree, taken out (lock held); an invalid tree when none waits.
    Staged takeStaged();

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { resync(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { resync(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { resync(); }
    void valueTreeRedirected(juce::ValueTree&) override;

    // The snapshot's node at the place of `tree` in the live tree, or invalid.
    juce::ValueTree counterpart(const juce::ValueTree& tree) const;
    // The snapshot made anew from the live tree (structural changes are rare).
    void resync();

    juce::ValueTree& live;
    juce::CriticalSection& lock;
    std::function<bool(const juce::String&)> isParameterId;
    juce::ValueTree snapshot;
    juce::ValueTree waiting;
    bool waitingRestore = false;
    std::atomic<bool> staged { false };
};
} // namespace brevina
