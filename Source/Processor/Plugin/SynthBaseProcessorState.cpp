// The processor's state: the host chunk, replaceState and the copies, programs and the
// initial state, and the preset preview.

#include "SynthBaseProcessor.h"

#include "PluginPresetManager.h"

#include "CustomProperties.h"
#include "ProcessorCvLink.h"
#include "PreviewState.h"
#include "ScopedStateSwitch.h"
#include "StateUpgrade.h"
#include "StateChunk.h"
#include "StateIntake.h"
#include "graph/SynthMessage.h"

#include <cmath>

namespace brevina
{
namespace
{
const juce::Identifier idId ("id"), idValue ("value"), idUniqueId ("uniqueId"), idVersion ("version");

zelk::SynthMessage engineMessage (zelk::SynthMessageType type, float a, float b)
{
    zelk::SynthMessage m;
    m.time = 0;
    m.type = static_cast<int> (type);
    m.data = -1;
    m.a = a;
    m.b = b;
    return m;
}

// The live tree belongs to the thread the message manager runs on, to a thread holding the
// message-manager lock while it does, and to the only thread there is before one exists.
bool ownsLiveTree()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->currentThreadHasLockedMessageManager();
}
} // namespace

// ---- State chunk.

// The parameter tree with every parameter's current value, from the snapshot: hosts ask for
// the state on threads of their own, and the live tree and its undo manager belong to the
// message thread (the framework's copyState() flushes the values into the live tree).
juce::ValueTree SynthBaseProcessor::copyParameterTreeForHost() const
{
    const juce::ScopedLock sl (stateLoadLock);
    auto copy = stateSnapshot->copyLocked();
    for (auto child : copy)
    {
        if (! child.hasType ("PARAM"))
            continue;
        if (auto* raw = parameterState->getRawParameterValue (child.getProperty ("id").toString()))
            child.setProperty ("value", raw->load(), nullptr);
    }
    return copy;
}

void SynthBaseProcessor::saveState (juce::MemoryBlock& destination)
{
    juce::ValueTree copy;
    {
        const juce::ScopedLock sl (stateLoadLock);
        copy = copyParameterTreeForHost();
        if (presetLibrary != nullptr)
        {
            const auto record = presetLibrary->getCurrentPreset();
            currentPreset.uniqueId = record.uniqueId;
            currentPreset.index = record.index;
        }
        saveCustomPropertiesTo (copy, true);
    }
    if (auto* link = dynamic_cast<cv::ProcessorCvLink*> (cvProcessor.get()))
        link->fillState (copy);
    copy.setProperty (idUniqueId, (juce::int64) cvProcessor->instanceId(), nullptr);
    const auto now = juce::Time::getCurrentTime().toMilliseconds();
    copy.setProperty ("date", now, nullptr);
    state::writeChunk (copy, destination);
}

void SynthBaseProcessor::loadState (const void* data, int size)
{
    auto tree = state::readChunk (data, size);
    if (! tree.isValid())
        return;

    const juce::ScopedLock sl (stateLoadLock);
    if (! ownsLiveTree())
    {
        // A host thread: the restore needs no undo step, and the message thread clears the
        // history when it installs the tree.
        replaceState (tree);
        stateSnapshot->markStagedAsRestore();
        if (presetLibrary != nullptr)
            presetLibrary->notifyPresetChangeListeners();
        return;
    }
    if (presetLibrary != nullptr)
    {
        if (const auto element = tree.createXml())
            presetLibrary->loadPresetFromXML (element.get());
    }
    else
        replaceState (tree);
    // After a host restore nothing can be undone, the restore included.
    undoManager.clearUndoHistory();
}

void SynthBaseProcessor::replaceState (juce::ValueTree& tree)
{
    const juce::ScopedLock sl (stateLoadLock);
    const bool messageThread = ownsLiveTree();
    if (messageThread)
        applyPendingState(); // an earlier load on a host thread comes first
    zelk::InstrumentGraph& g = instrument->patch();
    zelk::Sugar& front = instrument->front();

    ScopedStateSwitch stateSwitch (g);

    if (front.silentPresetChanges != 0 && g.ready.load())
        g.postSynthMessage (engineMessage (zelk::SynthMessageType::ALL_VOICES_OFF, 0.0f, 0.0f));

    currentPreset.name = tree.getProperty ("name").toString();
    currentPreset.date = tree.getProperty ("date").toString().getLargeIntValue();
    currentPreset.notes = tree.getProperty ("notes").toString();
    currentPreset.author = tree.getProperty ("author").toString();
    currentPreset.tags.clear();
    if (const auto tags = tree.getProperty ("tags").toString(); tags.isNotEmpty())
        currentPreset.tags.addTokens (tags, ";", "\"");
    currentPreset.file.clear();
    currentPreset.updateUniqueId();

    if (auto* link = dynamic_cast<cv::ProcessorCvLink*> (cvProcessor.get()); link != nullptr && tree.hasProperty (idUniqueId))
    {
        // Id and routing in one step, serialised with the 33 ms rewiring.
        link->applyState (tree);
    }
    else if (tree.hasProperty (idUniqueId))
    {
        const auto stored = tree.getProperty (idUniqueId);
        cvProcessor->resumeInstanceId (stored.isString() ? stored.toString().getLargeIntValue() : (juce::int64) stored);
        tree.removeProperty (idUniqueId, nullptr);
    }

    // The live tree takes the new one's properties and children. A stored value that is no
    // finite number gives its parameter the default; a missing child keeps the value.
    juce::ValueTree live (pluginCode);
    live.copyPropertiesAndChildrenFrom (tree, nullptr);
    for (auto child : live)
    {
        auto* p = parameterState->getParameter (child.getProperty (idId).toString());
        if (p == nullptr || ! child.hasProperty (idValue))
            continue;
        if (const auto value = state::readParameterValue (child.getProperty (idValue)))
            child.setProperty (idValue, *value, nullptr);
        else
            child.setProperty (idValue, (double) p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    // A parameter the tree lacks keeps its value: its child is added with that value (the
    // parameter state would otherwise add one without a value and reset it).
    for (auto* p : parameters)
        if (p != nullptr && ! live.getChildWithProperty (idId, p->getParameterID()).isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty (idId, p->getParameterID(), nullptr);
            child.setProperty (idValue, (double) p->convertFrom0to1 (p->getValue()), nullptr);
            live.appendChild (child, nullptr);
        }
    // Not the parameter state's replaceState: that would clear the undo history, which holds
    // the preset library's undoable loads while they run.
    if (messageThread)
        parameterState->state = live;
    else
        stateSnapshot->stage (live, false); // the tree waits for the message thread; saves read the snapshot

    // Every parameter holds the loaded value exactly (the last child of an id wins, one
    // without a value gives the default). The parameter state skips a value equal to the one
    // it last heard of after snapping, so a toggle a host set to 0.3 would keep 0.3 for a
    // stored 0; on a host thread nothing else sets the values.
    for (const auto& child : live)
        if (auto* p = parameterState->getParameter (child.getProperty (idId).toString()))
        {
            const float value = child.getProperty (idValue, p->convertFrom0to1 (p->getDefaultValue()));
            const float normalised = p->convertTo0to1 (value);
            if (p->getValue() != normalised)
                p->setValueNotifyingHost (normalised);
        }

    loadCustomProperties (tree);
    referenceState = tree.createCopy();

    // The library's record is the current preset: the tree's identity, then the stored id
    // and origin a host state carries.
    if (presetLibrary != nullptr)
    {
        presetLibrary->setCurrentFromState (tree);
        const bool storedId = tree.hasProperty ("currentPresetUuid");
        const bool storedIndex = tree.hasProperty ("currentPresetFactoryIndex");
        if (storedId || storedIndex)
            presetLibrary->updateCurrentPreset ([&] (Preset& p) {
                if (storedId)
                    p.uniqueId = currentPreset.uniqueId;
                if (storedIndex)
                    p.index = currentPreset.index;
            });
    }
}

juce::ValueTree SynthBaseProcessor::getStateForSaving()
{
    const juce::ScopedLock sl (stateLoadLock);
    auto copy = copyCurrentState();
    copy.removeAllProperties (nullptr);
    saveCustomPropertiesTo (copy, false);
    return copy;
}

juce::ValueTree SynthBaseProcessor::copyCurrentState()
{
    const juce::ScopedLock sl (stateLoadLock);
    if (! ownsLiveTree())
        return copyParameterTreeForHost();
    applyPendingState();
    return parameterState->copyState();
}

void SynthBaseProcessor::applyPendingState()
{
    if (stateSnapshot == nullptr || ! stateSnapshot->hasStaged() || ! ownsLiveTree())
        return;
    const juce::ScopedLock sl (stateLoadLock);
    auto staged = stateSnapshot->takeStaged();
    if (! staged.tree.isValid())
        return;
    // The tree takes the values the parameters hold now (the load's, or a later change), so
    // installing it changes none.
    for (auto child : staged.tree)
        if (auto* raw = parameterState->getRawParameterValue (child.getProperty (idId).toString()))
        {
            const float now = raw->load();
            if (! child.hasProperty (idValue) || (float) child.getProperty (idValue) != now)
                child.setProperty (idValue, (double) now, nullptr);
        }
    parameterState->state = staged.tree;
    if (staged.restore)
        undoManager.clearUndoHistory();
}

void SynthBaseProcessor::undo()
{
    applyPendingState();
    undoManager.undo();
}

void SynthBaseProcessor::redo()
{
    applyPendingState();
    undoManager.redo();
}

bool SynthBaseProcessor::loadPresetFromXML (const juce::XmlElement& preset)
{
    // The library's undoable load uses the undo manager, which is the message thread's; a
    // host's program change on its own thread loads without an undo step.
    if (presetLibrary != nullptr && ownsLiveTree())
        return presetLibrary->loadPresetFromXML (&preset);
    auto tree = juce::ValueTree::fromXml (preset);
    if (! tree.isValid())
        return false;
    replaceState (tree);
    if (presetLibrary != nullptr)
        presetLibrary->notifyPresetChangeListeners();
    return true;
}

void SynthBaseProcessor::setCurrentFilteredPreset (int program)
{
    if (presetLibrary != nullptr)
        presetLibrary->setCurrentFilteredPreset (program);
    else
        setCurrentProgram (program);
}

// ---- Programs.

void SynthBaseProcessor::setProgramSource (std::unique_ptr<state::ProgramSource> source)
{
    if (source == nullptr)
        return;
    programs = std::move (source);
    const juce::ScopedLock sl (stateLoadLock);
    if (auto init = state::parseProgram (*programs, programs->initIndex()))
    {
        initState = juce::ValueTree::fromXml (*init);
        initState.setProperty (idVersion, state::currentPresetVersion, nullptr);
    }
    else
        initState = juce::ValueTree (pluginCode);
}

int SynthBaseProcessor::getNumPrograms()
{
    return programs != nullptr ? programs->size() : 0;
}

const juce::String SynthBaseProcessor::getProgramName (int index)
{
    return programs != nullptr ? state::programName (*programs, index) : juce::String();
}

std::unique_ptr<juce::XmlElement> SynthBaseProcessor::getProgramXML (int index)
{
    return programs != nullptr ? state::parseProgram (*programs, index) : nullptr;
}

void SynthBaseProcessor::setCurrentProgram (int index)
{
    if (auto element = getProgramXML (index))
        loadPresetFromXML (*element);
}

void SynthBaseProcessor::loadInitState()
{
    const juce::ScopedLock sl (stateLoadLock);
    auto* listener = processorListener;
    if (listener != nullptr)
        removeListener (listener);

    auto copy = initState.createCopy();
    copy.setProperty ("name", "Init", nullptr);
    copy.setProperty ("path", "", nullptr);
    copy.setProperty ("author", "User", nullptr);
    replaceState (copy);

    if (processorListener != nullptr)
        addListener (processorListener);
}

// ---- Preview.

void SynthBaseProcessor::postPreviewResets()
{
    zelk::InstrumentGraph& g = instrument->patch();
    if (! g.ready.load())
        return;
    using T = zelk::SynthMessageType;
    g.postSynthMessage (engineMessage (T::ALL_VOICES_OFF, 0.0f, 0.0f));
    g.postSynthMessage (engineMessage (T::RELEASE_HELD, 0.0f, 0.0f));
    g.postSynthMessage (engineMessage (T::PITCH_BEND, -1.0f, 0.0f));
    g.postSynthMessage (engineMessage (T::CONTROL_CHANGE, 1.0f, 0.0f));
}

void SynthBaseProcessor::previewStateFromXML (const juce::XmlElement* preset)
{
    const juce::ScopedLock sl (stateLoadLock);
    postPreviewResets();

    if (preset != nullptr)
    {
        auto* listener = processorListener;
        if (listener != nullptr)
            removeListener (listener);

        // The preset in the current format: unversioned trees count as version 1.
        auto tree = juce::ValueTree::fromXml (*preset);
        if (! tree.hasProperty (idVersion))
            tree.setProperty (idVersion, 1, nullptr);
        upgradePresetVersion (tree);
        tree.setProperty (idVersion, state::currentPresetVersion, nullptr);

        juce::ValueTree values ("PARAMS");
        for (const auto& child : tree)
            if (child.hasProperty (idId))
                values.setProperty (child.getProperty (idId).toString(),
                                    (double) (float) state::readNumber (child.getProperty (idValue), 0.0), nullptr);
        previewState = values;

        if (previewRows.empty())
        {
            const auto& rows = instrument->patch().parameterDefinitions;
            for (size_t i = 0; i < rows.size(); ++i)
            {
                auto* p = hostParameter ((int) i);
                previewRows.push_back ({ rows[i]->id, p != nullptr ? p->convertFrom0to1 (p->getDefaultValue()) : 0.0f });
            }
        }
        state::fillPreviewValues (tree, previewRows, previewValues.beginWrite());
        previewValues.publish();

        loadCustomProperties (tree);
        previewSequence.restart();
        previewing.store (true);
        liveInputEnabled.store (false);

        if (processorListener != nullptr)
            addListener (processorListener);
        return;
    }

    if (previewing.load())
    {
        previewing.store (false);
        liveInputEnabled.store (true);
        auto copy = copyCurrentState();
        loadCustomProperties (copy);
    }
}
} // namespace brevina
