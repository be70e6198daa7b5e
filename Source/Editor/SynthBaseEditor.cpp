/*
 * Binds an editor's lifetime to its listener registrations: the constructor adds it to the preset
 * manager and the processor, and the destructor takes it off again. In between, the attachment
 * helpers connect controls to parameters through the state's undo manager, and sendMidiForWidget
 * sends a control's value out as MIDI controller messages. The processor has one slot for its
 * current editor listener, which the newest editor takes over. The button, slider and preset
 * callbacks here just print a line, so a subclass overrides those it needs.
 */
#include "SynthBaseEditor.h"

#include "SynthBaseProcessor.h"
#include "TestRunner.h"

#include "front/Midi.h"

#include <iostream>

namespace brevina
{
// saveAsDialog and renameDialog get the address of overwriteDialog, and saveAsDialog does so
// before that member is built, so its constructor may store the pointer but not use it. The engine
// is reached through the processor argument because baseProcessor is initialised after the
// dialogs.
SynthBaseEditor::SynthBaseEditor(SynthBaseProcessor& processor, PluginPresetManager& presets,
                                 std::unique_ptr<PresetDialogOwner> owner)
    : juce::AudioProcessorEditor(processor),
      dialogOwner(std::move(owner)),
      newTagDialog(dialogOwner.get()),
      saveAsDialog(dialogOwner.get(), &overwriteDialog),
      overwriteDialog(dialogOwner.get()),
      deleteDialog(dialogOwner.get()),
      renameDialog(dialogOwner.get(), &overwriteDialog),
      alertDialog(),
      midiLearnDialog(&processor.engine().front()),
      baseProcessor(processor),
      presetManager(presets)
{
    setLookAndFeel(&defaultLook->look());
    // JUCE expects an editor to have a size by the time its constructor ends.
    setSize(400, 300);

    // The self-test switch: a host passes no command line, so tests never start there.
    if (testsRequested(juce::JUCEApplicationBase::getCommandLineParameters()))
    {
        if (auto* logger = juce::Logger::getCurrentLogger())
            logger->writeToLog("TEST FLAG provided: running tests");
        else
            std::cerr << "TEST FLAG provided: running tests" << std::endl;
        testRunScheduled = true;
        TestRunnerSingleton::getInstance().scheduleRunIfRequested();
    }

    presetManager.addPresetChangeListener(this);
    presetManager.presetModifyListeners.add(this);

    // If editor B opens while A is open, A is unregistered and B takes the slot; when A closes
    // later, the slot holds B and is left alone.
    if (processor.processorListener != nullptr)
        processor.removeListener(processor.processorListener);
    processor.processorListener = this;
    processor.addListener(this);
}

SynthBaseEditor::~SynthBaseEditor()
{
    // Only this editor's facet goes; the slot is cleared only while it still holds this one,
    // so a second open editor keeps hearing the processor.
    baseProcessor.removeListener(this);
    if (baseProcessor.processorListener == this)
        baseProcessor.processorListener = nullptr;
    presetManager.removePresetChangeListener(this);
    presetManager.presetModifyListeners.remove(this);
    // Detached while defaultLook is still alive: members go after this body, and the component
    // base must not keep a pointer to a deleted look.
    setLookAndFeel(nullptr);
}

bool SynthBaseEditor::testsRequested(const juce::String& commandLine)
{
    // A substring match, so the switch counts anywhere in the line, even inside a longer word; an
    // empty line gives false.
    return commandLine.trim().contains("--enable-tests");
}

void SynthBaseEditor::buttonClicked(juce::Button*) { std::cout << "override buttonClicked in editor subclass!" << std::endl; }

void SynthBaseEditor::sliderValueChanged(juce::Slider*)
{
    std::cout << "override sliderValueChanged in editor subclass!" << std::endl;
}

void SynthBaseEditor::activePresetChanged(const juce::String&) { std::cout << "no op" << std::endl; }
void SynthBaseEditor::activePresetModified(const juce::String&) { std::cout << "no op" << std::endl; }

juce::String SynthBaseEditor::getManualURL() { return BREVINA_MANUAL_URL; }
juce::String SynthBaseEditor::getSupportURL() { return BREVINA_SUPPORT_URL; }

void SynthBaseEditor::paint(juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    const auto id = juce::ResizableWindow::backgroundColourId;
    // JUCE's findColour asserts in debug builds on an unset id, hence the check and the black
    // fallback.
    g.fillAll(look.isColourSpecified(id) ? look.findColour(id) : juce::Colours::black);
}

std::unique_ptr<juce::SliderParameterAttachment> SynthBaseEditor::createSliderAttachment(const juce::String& paramId,
                                                                                          juce::Slider& slider)
{
    auto* parameter = baseProcessor.state().getParameter(paramId);
    // Null tells the caller that no parameter has exactly this id; a lookup that answered with
    // another one must not bind the control to it.
    if (parameter == nullptr || parameter->paramID != paramId)
        return {};
    // The attachment refers to both parameter and slider, so it has to be destroyed before the
    // slider.
    return std::make_unique<juce::SliderParameterAttachment>(*parameter, slider, baseProcessor.state().undoManager);
}

std::unique_ptr<juce::ButtonParameterAttachment> SynthBaseEditor::createButtonAttachment(const juce::String& paramId,
                                                                                          juce::Button& button)
{
    auto* parameter = baseProcessor.state().getParameter(paramId);
    if (parameter == nullptr || parameter->paramID != paramId)
        return {};
    return std::make_unique<juce::ButtonParameterAttachment>(*parameter, button, baseProcessor.state().undoManager);
}

void SynthBaseEditor::sendMidiForWidget(ZKJuceWidget* widget)
{
    auto& sugar = baseProcessor.engine().front();
    auto* graph = sugar.graph;
    // The order matters: graph, midi and widget are each tested for null before a later term
    // dereferences them.
    if (graph == nullptr || !graph->ready.load() || graph->sendControls == 0 || sugar.midi == nullptr
        || !sugar.midi->ccMapActive.load() || widget == nullptr || widget->paramId.isEmpty())
        return;

    const auto id = widget->paramId.toStdString();
    auto* node = graph->getNode(id);
    auto* asParam = dynamic_cast<zelk::Param*>(node);
    // A missing node or one that is not a Param gives index -1; the null checks below then lead to
    // controller -1 and no message.
    const int index = asParam != nullptr ? asParam->paramIndex : -1;
    const float normalised = baseProcessor.getNormalizedParam(widget->paramId);

    auto* param = graph->getParamByIndex(index);
    const int controller = param != nullptr ? param->midiCC : -1;
    const bool fourteenBit = param != nullptr && param->midiCCFlag != 0;
    if (controller < 0)
        return;

    // Casting NaN to an int is undefined, so a non-finite value counts as 0; 0.5 becomes v = 8191.
    const float clamped = juce::jlimit(0.0f, 1.0f, std::isfinite(normalised) ? normalised : 0.0f);
    const int v = static_cast<int>(clamped * 16383.0f);
    // In 7-bit mode the XOR reaches 128 only if a bit above the lowest seven differs. From 8064 to
    // 8191 it is 127 and nothing is sent; from 8191 to 8192 the upper part goes from 63 to 64 and
    // is sent. A negative last value turns into a huge unsigned number and sends too.
    const bool send = fourteenBit ? v != widget->lastSentValue
                                  : (static_cast<unsigned>(v ^ widget->lastSentValue) >= 128u);
    if (!send)
        return;
    // Stored only when something is sent, so small moves add up against the last sent value.
    widget->lastSentValue = v;
    // 176 is the MIDI control change status. For v = 8191 the upper seven bits give 63 here, and
    // the lower seven give 127 below.
    sugar.sendMidiChannelMessage(176, controller, (v >> 7) & 127);
    // The low half goes on controller + 32; above 95 there is no such controller: MSB only.
    if (fourteenBit && controller + 32 <= 127)
        sugar.sendMidiChannelMessage(176, controller + 32, v & 127);
}
} // namespace brevina
