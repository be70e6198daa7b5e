#pragma once

// The library views on a real processor and its preset library (the 201 factory presets and
// the three packs) in the temporary home, with recorders for the share service, the
// overlays and the keyboard's note release.

#include "BrevinaProcessor.h"
#include "GuiTestSupport.h"
#include "PresetPanel.h"
#include "PresetFile.h"
#include "support/FaultyFileStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace librarytest
{
using namespace brevina;

struct RecordingShare : ShareService
{
    struct Call
    {
        juce::Array<juce::File> files;
        juce::Component* anchor;
    };
    void shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, Completion done) override
    {
        calls.push_back({ files, anchor });
        if (done)
            done({});
    }
    std::vector<Call> calls;
};

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<BrevinaProcessor>();
        processor->presets().favorites.clear(); // the home outlives one test
        packs = std::make_unique<ZKStoreManager>(&processor->presets());
        packs->publishToFactoryPresets();
        shareFolder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("share-private");
        shareFolder.createDirectory();
        context = std::make_unique<LibraryContext>(LibraryContext { *processor, processor->presets(), *packs, share, files,
                                                                    [this] { ++notesOff; },
                                                                    [this](const juce::String& a, const juce::String& b) {
                                                                        renameWarnings.push_back({ a, b });
                                                                    },
                                                                    [this] { ++deletes; }, [this] { ++newTags; },
                                                                    [this] { return shareFolder; }, {} });
        makePanel();
        pump();
    }
    void TearDown() override
    {
        panel.reset();
        pump();
        for (const auto& f : library().userPresetDir.findChildFiles(juce::File::findFiles, false))
            f.deleteFile();
        shareFolder.deleteRecursively();
        packs.reset();
        processor.reset();
    }
    virtual void makePanel()
    {
        panel = std::make_unique<PresetPanel>(*context);
        panel->setBounds(0, 0, 2048, 1209);
        panel->setVisible(true);
    }

    PluginPresetManager& library() { return processor->presets(); }
    LibrarianComponent& librarian() { return panel->librarian; }
    StoreComponent& store() { return panel->store; }
    void pump() { testsupport::pumpMessages(); }

    int rowOf(const juce::String& name)
    {
        for (int i = 0; i < librarian().rows.size(); ++i)
            if (librarian().rows[i].name == name)
                return i;
        return -1;
    }
    juce::Component* rowComponent(int row)
    {
        auto& list = librarian().listBox;
        list.scrollToEnsureRowIsOnscreen(row);
        // The row component under the row's centre (rows painted by the model have no
        // custom component of their own).
        return list.getComponentAt(list.getRowPosition(row, true).getCentre());
    }
    // A click into a row at x (list units); clicks 2 makes it the second click of a double click.
    void clickRow(int row, float x, int clicks = 1)
    {
        auto* c = rowComponent(row);
        ASSERT_NE(c, nullptr);
        const juce::Point<float> at(x, 26.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, c, now, at, now, clicks, false);
        c->mouseDown(e);
        c->mouseUp(e.withNewPosition(at));
    }
    // A user preset file saved from the current sound.
    juce::File saveUser(const juce::String& name)
    {
        EXPECT_TRUE(library().saveCurrentPresetAs(name));
        pump();
        return library().getPresetFile(name);
    }
    // Text typed into the search field (its change message is posted).
    void search(const juce::String& text)
    {
        librarian().searchEditor.setText(text, true);
        pump();
    }
    void loadByName(const juce::String& name)
    {
        search(name);
        const int r = rowOf(name);
        ASSERT_GE(r, 0) << name.toStdString();
        library().setCurrentFilteredPreset(r);
        pump();
        search({});
    }
    void typeInto(juce::TextEditor& e, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            e.insertTextAtCaret(juce::String::charToString(*p));
    }

    testsupport::ScopedDefaultLook look;
    std::unique_ptr<BrevinaProcessor> processor;
    std::unique_ptr<ZKStoreManager> packs;
    RecordingShare share;
    brevina::testing::FaultyFileStore files;
    juce::File shareFolder;
    std::unique_ptr<LibraryContext> context;
    std::unique_ptr<PresetPanel> panel;
    int notesOff = 0, deletes = 0, newTags = 0;
    std::vector<std::pair<juce::String, juce::String>> renameWarnings;
};
} // namespace librarytest
