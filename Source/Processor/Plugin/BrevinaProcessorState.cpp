// The product's state: custom properties, the version upgrade, layer copy and swap, and the
// controller map files.

#include "BrevinaProcessor.h"

#include "ControllerMapFile.h"
#include "CustomPropertyApplier.h"
#include "LayerCopy.h"
#include "StateUpgrade.h"
#include "front/Midi.h"
#include "modulation/ZKModProcessor.h"

namespace brevina
{
namespace
{
// Gathers what the state library reads and writes for one load or save. The keyboard and scale
// fields and the preset identity go in as pointers, so applying writes straight into the
// processor. The tempo is only a value read at this call, so build the targets anew for each load
// or save. The lambdas hold the processor by reference and must not outlive it.
state::CustomPropertyTargets targetsOf(BrevinaProcessor& p)
{
    state::CustomPropertyTargets t(p.patch(), p.engine().front());
    t.mods = &p.engine().modulation();
    t.scaleMask = &p.scaleMask;
    t.keyboardScrollerPos = &p.keyboardScrollerPos;
    t.keyboardScrollerWidth = &p.keyboardScrollerWidth;
    t.scaleLocked = p.scaleLocked;
    // A key without a stored value comes back as nullopt, which keeps it distinct from a stored
    // empty text.
    t.preference = [&p](const juce::String& key) -> std::optional<juce::String> {
        if (auto v = p.userPreferences().get(key.toStdString()))
            return juce::String(*v);
        return std::nullopt;
    };
    t.presetUniqueId = &p.currentPreset.uniqueId;
    t.presetIndex = &p.currentPreset.index;
    t.tempo = p.tempo.load();
    // Values cross here in plain units, not the host's 0 to 1: a parameter ranging linearly from 0
    // to 200 and standing at 0.5 reads as 100. An unknown id reads as 0.
    t.hostValue = [&p](const char* id) {
        auto* param = p.state().getParameter(id);
        return param != nullptr ? param->convertFrom0to1(param->getValue()) : 0.0f;
    };
    t.setHostValue = [&p](const char* id, float plain) { p.setParamValue(id, plain); };
    return t;
}
} // namespace

void BrevinaProcessor::setKeyboardScroller(float position, float width) noexcept
{
    keyboardScrollerPos.store(position);
    keyboardScrollerWidth.store(width);
}

float BrevinaProcessor::getBaseFrequency() noexcept { return patch().baseFreq.load(); }

// The frequency is stored first and directly, so it holds even while the graph has no tuning
// parameter. The parameter gets the same pitch converted to its own scale.
void BrevinaProcessor::setBaseFrequency(float hz)
{
    patch().baseFreq.store(hz);
    if (patch().tuningParam != nullptr)
        patch().tuningParam->setValue(state::baseTuningForFrequency(hz));
}

bool BrevinaProcessor::isCompressorEnabled() noexcept { return patch().compressorSwitch.load(std::memory_order_relaxed) != 0; }

bool BrevinaProcessor::applyCompressorSwitch(bool on) noexcept { return patch().applyCompressorSwitch(on); }

bool BrevinaProcessor::isOutputVu() noexcept { return patch().outputMeterSwitch.load() != 0; }

void BrevinaProcessor::setOutputVu(bool on) noexcept { patch().outputMeterSwitch.store(on ? 1 : 0); }

void BrevinaProcessor::loadCustomProperties(juce::ValueTree tree)
{
    auto targets = targetsOf(*this);
    state::applyCustomProperties(state::readCustomProperties(tree), targets);
}

// The values are captured the same way whatever `withIdentity` says; the flag reaches only the
// writing step.
void BrevinaProcessor::saveCustomPropertiesTo(juce::ValueTree& tree, bool withIdentity)
{
    state::writeCustomProperties(tree, state::captureCustomProperties(targetsOf(*this)), withIdentity);
}

void BrevinaProcessor::upgradePresetVersion(juce::ValueTree& tree)
{
    // The library walks the tree and calls back with modulation text and its version; the callback
    // only converts between string types around upgradeMods.
    state::upgradePresetVersion(tree, [](const juce::String& text, int version) {
        return juce::String(zelk::ZKModProcessor::upgradeMods(text.toStdString(), version));
    });
}

// ---- Layer copy and swap.

void BrevinaProcessor::copySynth(int source, const juce::ValueTree& from, juce::ValueTree& to)
{
    // The live tree learns of parameter changes only on the state's timer: flush them first,
    // or the copy would take the values of before them.
    if (from == parameterState->state)
        (void) parameterState->copyState();
    // The writes join whichever undo transaction is open, so a caller wanting a separate undo step
    // begins one first.
    state::copyLayerValues(source, from, to, &undoManager);
}

void BrevinaProcessor::copySynthMods(int source)
{
    zelk::ZKModProcessor& mods = engine().modulation();
    zelk::ModRecord reset;
    // With source 0 the target is synth 2, column 6; with source 1 it is synth 1, column 5.
    reset.destinationColumn = static_cast<int16_t>(source == synth1 ? 6 : 5); // the target layer's category
    // Posted before the copies: a reset coming after them would hit the category they had just
    // filled.
    mods.postCommand(zelk::ModCommandType::resetCategory, reset);
    if (source == synth1)
    {
        mods.copyModDest("Synth 1", "Synth 2");
        mods.copyModDest("Cntrl 1", "Cntrl 2");
    }
    else
    {
        mods.copyModDest("Synth 2", "Synth 1");
        mods.copyModDest("Cntrl 2", "Cntrl 1");
    }
}

void BrevinaProcessor::copySynthLayer(int source)
{
    // The values as the host holds them now, flushed into a snapshot.
    juce::ValueTree from;
    {
        // A load staged by another thread is installed under the lock before the snapshot, so the
        // copy starts from the state that stays.
        const juce::ScopedLock sl(stateLoadLock);
        applyPendingState();
        from = parameterState->copyState();
    }
    undoManager.beginNewTransaction(source == synth1 ? "Copy Synth 1 -> 2" : "Copy Synth 2 -> 1");
    // `from` is a detached copy, not the live tree, so copySynth skips its own flush.
    copySynth(source, from, parameterState->state);
    // Closes the named transaction, so that later edits don't merge into the copy's undo step.
    undoManager.beginNewTransaction();
    copySynthMods(source);
}

void BrevinaProcessor::swapSynth1AndSynth2()
{
    const juce::ScopedLock sl(stateLoadLock);
    // Needed before the assignment below: replacing the live tree makes StateSnapshot discard a
    // load still waiting, which would then be lost.
    applyPendingState();
    auto scratch = state::swappedLayers(parameterState->copyState());
    // Assigning the whole tree redirects its listeners, so the parameters pick up the exchanged
    // values and StateSnapshot copies the new tree.
    parameterState->state = scratch;
}

// ---- Controller maps.

bool BrevinaProcessor::exportMidiMappingTo(const juce::File& file)
{
    zelk::Midi* midi = engine().front().midi.get();
    // Without a MIDI object the test stops here and the file is not touched.
    return midi != nullptr && state::writeControllerMapFile(file, midi->getMappingSnippet());
}

bool BrevinaProcessor::importMidiMappingFrom(const juce::File& file)
{
    zelk::Midi* midi = engine().front().midi.get();
    if (midi == nullptr)
        return false;
    // Read before anything is set, so a refused file leaves the current mapping as it was.
    auto text = state::readControllerMapFile(file);
    if (!text)
        return false;
    midi->setMappingSnippet(*text);
    return true;
}

void BrevinaProcessor::exportMidiMapping()
{
    // Kept in a member because launchAsync returns at once and the chooser must live until its
    // callback.
    midiMapChooser = std::make_unique<juce::FileChooser>(
        "Save as...", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.ccmap");
    midiMapChooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [this](const juce::FileChooser& chooser) {
                                    const auto file = chooser.getResult();
                                    // A cancelled dialog gives an empty File.
                                    if (file != juce::File())
                                        exportMidiMappingTo(file);
                                });
}

void BrevinaProcessor::importMidiMapping()
{
    juce::File start = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // The home directory stays the start when no folder was remembered or the remembered text is
    // empty.
    if (auto last = userPreferences().get("lastImportDirectory"); last && !last->empty())
        start = juce::File(juce::String(*last));

    midiMapChooser = std::make_unique<juce::FileChooser>("Please select the MIDI map you want to import...", start, "*.ccmap");
    midiMapChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [this](const juce::FileChooser& chooser) {
                                    const auto file = chooser.getResult();
                                    if (file == juce::File())
                                        return;
                                    // The folder is remembered before the import, so the next
                                    // dialog opens there even if this map is refused.
                                    if (file.existsAsFile())
                                        userPreferences().set("lastImportDirectory",
                                                              file.getParentDirectory().getFullPathName().toStdString());
                                    importMidiMappingFrom(file);
                                });
}
} // namespace brevina
