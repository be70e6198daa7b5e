#pragma once

// A real processor and its product editor, headless, in an empty configuration folder of the
// test's own: the introduction is marked as seen unless a test says otherwise, and the engine
// queue can be read back.

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"
#include "GuiTestSupport.h"
#include "Launcher.h"

#include "front/Midi.h"
#include "graph/Graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace editortest
{
using brevina::BrevinaEditor;
using brevina::BrevinaProcessor;

// A launcher that only records.
struct RecordingLauncher : brevina::Launcher
{
    bool openAddress(const juce::String& address) override
    {
        opened.add(address);
        return true;
    }
    bool revealFolder(const juce::File& folder) override
    {
        opened.add("folder:" + folder.getFullPathName());
        return true;
    }
    juce::StringArray opened;
};

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<BrevinaProcessor>();
        processor->preferencesFile().setPrefValue("welcomeShown", "1");
        drainQueue();
        brevina::Launcher::setForTesting(&launcher);
    }
    void TearDown() override
    {
        editor.reset();
        brevina::Launcher::setForTesting(nullptr);
        testsupport::pumpMessages();
        processor.reset();
    }
    BrevinaEditor& open()
    {
        editor = std::make_unique<BrevinaEditor>(*processor);
        return *editor;
    }
    zelk::Graph& graph() { return *processor->engine().front().graph; }
    zelk::ZKModProcessor& mod() { return processor->engine().modulation(); }
    // One block through the processor: what the editor queued reaches the engine.
    void renderBlock(int frames = 256)
    {
        juce::AudioBuffer<float> buffer(2, frames);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
    }
    // Modulation routes switched on.
    int enabledCells()
    {
        int n = 0;
        for (int i = 0; i < mod().getCellCount(); ++i)
            n += mod().getCell(i)->enabled.load() != 0 ? 1 : 0;
        return n;
    }
    std::vector<zelk::SynthMessage> drainQueue()
    {
        std::vector<zelk::SynthMessage> records;
        if (auto* g = processor->engine().front().graph)
            g->synthMessages.drain([&](const zelk::SynthMessage& m) { records.push_back(m); }, [] { return true; });
        return records;
    }
    // Posted commands are handled on the next turn of the message loop.
    void pump() { testsupport::pumpMessages(); }

    // First, so it outlives the processor: each test starts without earlier tests' files.
    testsupport::ScopedConfigurationFolder configuration;
    testsupport::ScopedDefaultLook look;
    RecordingLauncher launcher;
    std::unique_ptr<BrevinaProcessor> processor;
    std::unique_ptr<BrevinaEditor> editor;
};
} // namespace editortest
