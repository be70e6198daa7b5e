// Editor base, top bar, preset bar, action menu, introduction, review prompts and lifecycle.

#include "EditorFixture.h"

#include <thread>

namespace editortest
{
// The editors are made directly because both must exist at once. The first one's destructor may
// clear the listener slot only if the slot still points to itself; otherwise the second editor
// would stop receiving the processor's notifications.
TEST_F(EditorTest, SecondEditorTakesTheListenerSlotAndSurvivesTheFirst)
{
    auto first = std::make_unique<BrevinaEditor>(*processor);
    auto second = std::make_unique<BrevinaEditor>(*processor);
    // The cast yields the address of the listener base inside the editor, which is what the slot
    // holds and which can differ from the editor's own address.
    EXPECT_EQ(processor->processorListener, static_cast<juce::AudioProcessorListener*>(second.get()));
    first.reset();
    EXPECT_EQ(processor->processorListener, static_cast<juce::AudioProcessorListener*>(second.get()));
    // The look is still installed for the second one.
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &second->defaultLook->look());
    // Taken before the reset, since defaultLook goes away with its editor; the look itself lives
    // on through the fixture's holder.
    auto* shared = &second->defaultLook->look();
    second.reset();
    EXPECT_EQ(processor->processorListener, nullptr);
    // look is the test's own holder: it still holds the shared look, so it stays installed;
    // without any holder the desktop falls back to the framework's default.
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), shared);
}

TEST_F(EditorTest, EditorBaseBehaviour)
{
    auto& e = open();
    EXPECT_EQ(e.getManualURL(), "https://zelk.invalid/m/brevina");
    EXPECT_EQ(e.getSupportURL(), "https://zelk.invalid/support");
    // An empty command line asks for no tests, and blanks around the switch do not matter.
    EXPECT_FALSE(brevina::SynthBaseEditor::testsRequested(""));
    EXPECT_TRUE(brevina::SynthBaseEditor::testsRequested("  --enable-tests "));
    EXPECT_FALSE(e.testRunScheduled);
    // Gathers dialogs of unrelated classes in one table: the component for visibility and parent,
    // and a reference to its own title label.
    struct Title
    {
        juce::Component* dialog;
        juce::Label& title;
        const char* text;
    };
    for (const auto& t : { Title { &e.newTagDialog, e.newTagDialog.titleLabel, "New Tag" },
                           Title { &e.saveAsDialog, e.saveAsDialog.titleLabel, "Save Preset As..." },
                           Title { &e.overwriteDialog, e.overwriteDialog.titleLabel, "Preset Exists" },
                           Title { &e.deleteDialog, e.deleteDialog.titleLabel, "Delete Preset" },
                           Title { &e.renameDialog, e.renameDialog.titleLabel, "Rename Preset..." },
                           Title { &e.alertDialog, e.alertDialog.titleLabel, "Alert" },
                           Title { &e.midiLearnDialog, e.midiLearnDialog.titleLabel, "MIDI CC Assignment" } })
    {
        EXPECT_EQ(t.title.getText(), t.text);
        EXPECT_FALSE(t.dialog->isVisible());
        EXPECT_EQ(t.dialog->getParentComponent(), &e.canvas);
    }
    // The preset dialogs reach the processor's own library.
    ASSERT_NE(e.dialogOwner, nullptr);
    // Both the save and the rename dialog can hit an existing name, so they point to the same
    // overwrite dialog, and the owner must answer from the processor's current preset.
    EXPECT_EQ(e.saveAsDialog.owner, e.dialogOwner.get());
    EXPECT_EQ(e.saveAsDialog.overwrite, &e.overwriteDialog);
    EXPECT_EQ(e.renameDialog.overwrite, &e.overwriteDialog);
    EXPECT_EQ(e.dialogOwner->currentPresetName(), processor->presets().getCurrentPreset().name);
    EXPECT_EQ(e.midiLearnDialog.engine, &processor->engine().front());
    // The base paints the look's window colour.
    juce::LookAndFeel_V4 bare;
    bare.setColour(juce::ResizableWindow::backgroundColourId, juce::Colours::red);
    e.setLookAndFeel(&bare);
    // The image starts out transparent, so a red pixel can only come from paint().
    juce::Image img(juce::Image::ARGB, 4, 4, true);
    {
        // The inner block ends the Graphics object before the pixel is read, so that drawing is
        // finished by then.
        juce::Graphics g(img);
        // Naming the base class bypasses virtual dispatch; a plain call would run an override in
        // the derived editor. The placeholder calls below do the same.
        e.SynthBaseEditor::paint(g);
    }
    // The editor outlives this test body while bare does not, so its own look has to be put back
    // before bare is destroyed.
    e.setLookAndFeel(&e.defaultLook->look());
    EXPECT_EQ(img.getPixelAt(1, 1), juce::Colours::red);

    // The base's placeholders only print their line.
    ::testing::internal::CaptureStdout();
    juce::TextButton b;
    juce::Slider sl;
    e.SynthBaseEditor::buttonClicked(&b);
    e.SynthBaseEditor::sliderValueChanged(&sl);
    e.SynthBaseEditor::activePresetModified("x");
    const auto printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "override buttonClicked in editor subclass!\noverride sliderValueChanged in editor subclass!\nno op\n");
    EXPECT_EQ(e.currentPanel, 0);
}

TEST_F(EditorTest, ListenerRegistrationIsSingle)
{
    auto& e = open();
    // Notifications still queued from opening would otherwise arrive after the count is taken and
    // be mistaken for the one sent here.
    pump(); // whatever the start-up posted
    const int before = e.synth1Panel->syncCalls;
    processor->presets().addPresetChangeListener(&e); // already in: stays once
    processor->presets().notifyPresetChangeListeners();
    pump();
    // One notification must lead to one sync; a duplicate entry in the listener list would add a
    // second.
    EXPECT_EQ(e.synth1Panel->syncCalls, before + 1);
}

TEST_F(EditorTest, TopBarFacesAndSaveButton)
{
    auto& presets = processor->presets();
    struct Row
    {
        const char* name;
        int index;
        bool file;
        bool saveShown;
    };
    ASSERT_TRUE(presets.saveCurrentPresetAs("Mine"));
    // The save button needs both an index of -1 and a preset file on disk. "Mine" with index 3 has
    // the file but still hides the button, and "Nofile" has the index but no file.
    for (const auto& row : { Row { "Mine", -1, true, true }, Row { "Mine", 3, true, false }, Row { "Nofile", -1, false, false } })
    {
        presets.updateCurrentPreset([&](brevina::Preset& p) {
            p.name = row.name;
            p.index = row.index;
        });
        auto& e = open();
        // Opening the library swaps the bar's faces: logo and save buttons replace tabs, undo and
        // modulation toggles. The second toggle below must bring the tabs back.
        e.toggleLibraryPanel();
        auto& t = *e.topMenu;
        EXPECT_EQ(t.saveButton.isVisible(), row.saveShown) << row.name << " " << row.index;
        EXPECT_TRUE(t.logo.isVisible());
        EXPECT_TRUE(t.saveAsButton.isVisible());
        EXPECT_FALSE(t.synth1Tab.isVisible());
        EXPECT_FALSE(t.undoButton.isVisible());
        EXPECT_FALSE(t.mod1Toggle.isVisible());
        e.toggleLibraryPanel();
        EXPECT_FALSE(t.logo.isVisible());
        EXPECT_TRUE(t.synth1Tab.isVisible());
        editor.reset();
    }
}

TEST_F(EditorTest, TopBarSaveOverInitOrEmptyOpensSaveAs)
{
    auto& presets = processor->presets();
    for (const char* name : { "Init", "" })
    {
        presets.updateCurrentPreset([&](brevina::Preset& p) { p.name = name; });
        auto& e = open();
        // The handler is called directly, so it runs at once and does not depend on the button
        // being visible. Neither name may be saved over, so the dialog has to ask for one.
        e.topMenu->buttonClicked(&e.topMenu->saveButton);
        EXPECT_TRUE(e.saveAsDialog.isVisible()) << name;
        editor.reset();
    }
}

TEST_F(EditorTest, TabsAndModulationButtons)
{
    auto& e = open();
    auto& t = *e.topMenu;
    // triggerClick() only posts the click, so nothing happens until pump() runs the message queue.
    // Clicking the active tab must not switch it off, as an ordinary toggle button would do.
    t.synth1Tab.triggerClick(); // already on: stays on
    pump();
    EXPECT_TRUE(t.synth1Tab.getToggleState());
    t.cntrl2Tab.triggerClick();
    pump();
    EXPECT_EQ(e.currentPanel, 3);
    // The same button enters and leaves the mode: modMode goes from 0 to 1 and back to 0.
    t.mod1Toggle.triggerClick();
    pump();
    EXPECT_EQ(e.modMode, 1);
    t.mod1Toggle.triggerClick();
    pump();
    EXPECT_EQ(e.modMode, 0);
}

TEST_F(EditorTest, PresetBarFavouriteAndName)
{
    auto& e = open();
    auto& bar = e.topMenu->presetBar;
    auto& presets = processor->presets();
    presets.updateCurrentPreset([](brevina::Preset& p) { p.uniqueId = ""; });
    // Marks some id as favourite while the preset's own id is empty, so the star must stay off
    // even though the favourites are not empty.
    presets.toggleFavorite("User:Init");
    bar.update();
    EXPECT_FALSE(bar.favouriteToggle.getToggleState()); // empty id: off
    presets.updateCurrentPreset([](brevina::Preset& p) {
        p.name = "Fav";
        p.uniqueId = "User:Fav";
    });
    // The star shows the stored state: the click changes the favourite of "User:Fav", and the
    // toggle is checked once the posted messages have run. A second click takes it out again.
    bar.buttonClicked(&bar.favouriteToggle);
    pump();
    EXPECT_TRUE(bar.favouriteToggle.getToggleState());
    bar.buttonClicked(&bar.favouriteToggle);
    pump();
    EXPECT_FALSE(bar.favouriteToggle.getToggleState());
    const int repaints = bar.nameRepaints;
    bar.update();
    EXPECT_EQ(bar.nameRepaints, repaints); // same name: no repaint
    EXPECT_EQ(bar.nameButton.getButtonText(), "Fav");
}

// The menu's listening flag has to follow its visibility in both directions, and opening the menu
// has to end MIDI learn, whose overlay covers the canvas below the top bar.
TEST_F(EditorTest, ActionMenuOpensHiddenAndLeavesMidiLearn)
{
    auto& e = open();
    auto& bar = e.topMenu->presetBar;
    EXPECT_FALSE(bar.actionMenu.isVisible());
    EXPECT_FALSE(bar.actionMenu.listening);
    e.handleCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
    bar.buttonClicked(&bar.menuButton);
    pump();
    EXPECT_TRUE(bar.actionMenu.isVisible());
    EXPECT_TRUE(bar.actionMenu.listening);
    EXPECT_FALSE(e.midiLearnOverlay->isVisible());
    const auto before = processor->presets().getCurrentPreset().uniqueId;
    bar.buttonClicked(&bar.nextButton); // closes the menu, then steps
    // No pump() before these checks: stepping must close the menu within the click itself.
    EXPECT_FALSE(bar.actionMenu.isVisible());
    EXPECT_FALSE(bar.actionMenu.listening);
    EXPECT_NE(processor->presets().getCurrentPreset().uniqueId, before);
}

// Items 1 and 3 depend on the current preset's file, and item 1 also on an index of -1. Updating
// the items must look at the disk again each time, since the file can vanish without the preset
// library being told.
TEST_F(EditorTest, ActionMenuEnabling)
{
    auto& presets = processor->presets();
    auto& e = open();
    auto& menu = e.topMenu->presetBar.actionMenu;
    ASSERT_TRUE(presets.saveCurrentPresetAs("Kept"));
    menu.updateActionMenuItems();
    EXPECT_TRUE(menu.items[1]->isEnabled());
    EXPECT_TRUE(menu.items[3]->isEnabled());
    presets.getPresetFile("Kept").deleteFile(); // behind the program's back
    menu.updateActionMenuItems();
    EXPECT_FALSE(menu.items[1]->isEnabled());
    EXPECT_FALSE(menu.items[3]->isEnabled());
    presets.updateCurrentPreset([](brevina::Preset& p) { p.index = 2; });
    menu.updateActionMenuItems();
    EXPECT_FALSE(menu.items[1]->isEnabled());
    // The remaining ten items stay enabled even for a preset with index 2 and no file.
    for (int i : { 0, 2, 4, 5, 6, 7, 8, 9, 10, 11 })
        EXPECT_TRUE(menu.items[i]->isEnabled());
    presets.updateCurrentPreset([](brevina::Preset& p) {
        p.index = -1;
        p.name = "Init";
    });
    // Saving from the menu follows the same rule as the top bar's button: with "Init" as the name
    // it opens the Save As dialog instead of writing.
    menu.buttonClicked(menu.items[1]);
    EXPECT_TRUE(e.saveAsDialog.isVisible());
}

TEST_F(EditorTest, ActionMenuImportUsesThePresetLibrarysChooser)
{
    auto& e = open();
    auto& menu = e.topMenu->presetBar.actionMenu;
    int asked = 0;
    // Replaces the native file dialog, which would block the test. It answers within the call, so
    // the results can be checked straight after the click.
    menu.sharing.launchChooser = [&](const brevina::PresetSharing::ChooserRequest& request, std::function<void(const juce::File&)> done)
    {
        ++asked;
        EXPECT_EQ(request.pattern, "*." + processor->presets().extension);
        EXPECT_EQ(request.parent, &e);
        done(juce::File()); // cancelled: nothing changes
    };
    const auto before = processor->presets().getCurrentPreset().uniqueId;
    menu.buttonClicked(menu.items[7]);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(processor->presets().getCurrentPreset().uniqueId, before);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(EditorTest, ActionMenuLinksGoThroughTheLauncher)
{
    auto& e = open();
    auto& menu = e.topMenu->presetBar.actionMenu;
    for (int i : { 9, 10, 11 })
        menu.buttonClicked(menu.items[i]);
    e.reviewPopup3->rightAction();
    // The launcher records requests in order and the arrays are compared in order: items 9, 10 and
    // 11 first, then the last prompt's right button. A folder is told apart from a page by its
    // prefix.
    const juce::StringArray expected { "folder:" + processor->presets().userPresetDir.getFullPathName(),
                                       "https://zelk.invalid/m/brevina", "https://zelk.invalid/support",
                                       "https://zelk.invalid/contact" };
    EXPECT_EQ(launcher.opened, expected);
}

TEST_F(EditorTest, ExportState)
{
    auto& presets = processor->presets();
    auto& e = open();
    auto& menu = e.topMenu->presetBar.actionMenu;
    juce::File answer;
    juce::File startSeen;
    // Captures answer by reference, so each section below sets the user's reply just by assigning
    // it before the click.
    menu.chooseExportFile = [&](const juce::File& start, const juce::String& pattern, std::function<void(const juce::File&)> done)
    {
        startSeen = start;
        EXPECT_EQ(pattern, "*." + presets.extension);
        done(answer);
    };
    // This folder is shared by all menus and outlives the editor, so a value left by another test
    // has to be cleared first.
    brevina::ActionMenu::lastExportFolder() = juce::File();

    // Empty name: a random one, kept after a cancel.
    presets.updateCurrentPreset([](brevina::Preset& p) { p.name = ""; });
    // An empty File means the dialog was cancelled. The last folder must then stay unset.
    answer = juce::File();
    menu.buttonClicked(menu.items[8]);
    const auto randomName = presets.getCurrentPreset().name;
    EXPECT_TRUE(randomName.isNotEmpty());
    EXPECT_EQ(brevina::ActionMenu::lastExportFolder(), juce::File());

    // Another extension: the preset extension in the chosen folder; the name stays.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("export", "");
    ASSERT_TRUE(folder.createDirectory());
    answer = folder.getChildFile("foo.txt");
    menu.buttonClicked(menu.items[8]);
    EXPECT_TRUE(folder.getChildFile("foo." + presets.extension).existsAsFile());
    EXPECT_FALSE(folder.getChildFile("foo.txt").exists());
    EXPECT_EQ(presets.getCurrentPreset().name, randomName);
    EXPECT_EQ(brevina::ActionMenu::lastExportFolder(), folder);

    // A failing write: the alert, and the folder stays.
    answer = folder.getChildFile("missing").getChildFile("deeper").getChildFile("bar.txt");
    menu.buttonClicked(menu.items[8]);
    EXPECT_TRUE(e.alertDialog.isVisible());
    EXPECT_EQ(e.alertDialog.messageLabel.getText(), "Could not export the state to bar." + presets.extension + ".");
    EXPECT_EQ(brevina::ActionMenu::lastExportFolder(), folder);
    // The chooser started in the folder of the last successful export, not in the one the user
    // last picked.
    EXPECT_EQ(startSeen, folder);
    folder.deleteRecursively();
}

TEST_F(EditorTest, IntroductionFollowsThePreference)
{
    struct Row
    {
        const char* value;
        bool absent;
        bool shown;
    };
    // The stored text counts as a number, and the introduction is hidden for any value other than
    // zero. Empty text and "abc" read as 0 and show it; "1" and "-3" hide it.
    for (const auto& row : { Row { "", true, true }, Row { "", false, true }, Row { "0", false, true }, Row { "abc", false, true },
                             Row { "1", false, false }, Row { "-3", false, false } })
    {
        auto& prefs = processor->preferencesFile();
        prefs.setPrefValue("welcomeShown", row.absent ? "" : row.value);
        auto& e = open();
        EXPECT_EQ(e.welcome->isVisible(), row.shown) << row.value;
        editor.reset();
    }
}

TEST_F(EditorTest, IntroductionPagesDotsAndSkip)
{
    processor->preferencesFile().setPrefValue("welcomeShown", "0");
    auto& e = open();
    auto& w = *e.welcome;
    ASSERT_TRUE(w.isVisible());
    const char* titles[] = { "Welcome to \nBrevina", "Explore \npresets", "Modulate \neverything", "Learn more \nwith quick help" };
    const char* texts[] = {
        "A cutting-edge synthesizer capable of reaching the deepest depths of low-end tone and weight.",
        "Open the preset browser to filter presets, select favorites, and access the expansion pack store.",
        "Open the Modulation Editor by clicking the \"M\" icon at the top-left corner and click a knob to route a modulation source.",
        "Click the ? to open the Quick Help menu and click any knob, switch, or meter for more information about that control."
    };
    for (int p = 0; p < 4; ++p)
    {
        // Setting the page changes nothing by itself; update() loads its title, text, picture and
        // button captions.
        w.page = p;
        w.update();
        EXPECT_EQ(w.title, titles[p]);
        EXPECT_EQ(w.text, texts[p]);
        EXPECT_EQ(w.picture.getWidth(), 720);
        EXPECT_EQ(w.picture.getHeight(), 440);
        EXPECT_EQ(w.leftButton.getButtonText(), p == 0 ? "Skip intro" : "Previous");
        EXPECT_EQ(w.rightButton.getButtonText(), p == 3 ? "Start Playing" : "Next");
    }
    testsupport::Mouse mouse(w);
    // The loop left page 3 open, so landing on page 0 proves that the click worked. The border
    // between the first two dots lies between x 1000 and 1001.
    mouse.click({ 1000.0f, 950.0f });
    EXPECT_EQ(w.page, 0);
    mouse.click({ 1001.0f, 950.0f });
    EXPECT_EQ(w.page, 1);
    mouse.click({ 1060.0f, 950.0f });
    EXPECT_EQ(w.page, 3);
    mouse.click({ 1060.0f, 990.0f }); // outside the dots
    EXPECT_EQ(w.page, 3);
    w.buttonClicked(&w.rightButton); // Start Playing
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(processor->preferencesFile().getValue("welcomeShown"), "1");
    // Only a new editor shows that the introduction stays away because of the stored preference
    // and not just because it was hidden.
    editor.reset();
    EXPECT_FALSE(open().welcome->isVisible());
}

TEST_F(EditorTest, ReviewPromptsStayHiddenAndStepWhenShown)
{
    auto& e = open();
    // Asking repeatedly must not bring up a prompt; below they are opened by hand instead.
    for (int i = 0; i < 3; ++i)
        e.dialogOwner->checkReview();
    for (juce::Component* r : std::initializer_list<juce::Component*> { e.reviewPopup1.get(), e.reviewPopup2.get(), e.reviewPopup3.get() })
        EXPECT_FALSE(r->isVisible());
    e.reviewPopup1->showStep();
    // Return takes the first prompt to the second and Escape takes it to the third. On the third,
    // Return merely closes it, so the launcher stays empty, unlike rightAction(), which opens the
    // contact page.
    EXPECT_TRUE(e.reviewPopup1->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(e.reviewPopup1->isVisible());
    EXPECT_TRUE(e.reviewPopup2->isVisible());
    e.reviewPopup2->hideStep();
    e.reviewPopup1->showStep();
    EXPECT_TRUE(e.reviewPopup1->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(e.reviewPopup3->isVisible());
    EXPECT_TRUE(e.reviewPopup3->keyPressed(juce::KeyPress(juce::KeyPress::returnKey))); // only hides
    EXPECT_FALSE(e.reviewPopup3->isVisible());
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(e.reviewPopup1->titleLabel.getText(), "Enjoying Brevina?");
}

TEST_F(EditorTest, CvLightsFollowTheInputs)
{
    auto& e = open();
    e.topCvPanel->refreshLeds();
    for (auto* led : e.topCvPanel->leds)
        EXPECT_FALSE(led->isVisible()); // no active input
    struct Row
    {
        float signal;
        int frame;
    };
    // The frame is the level without its sign, limited to 1, times 32 and rounded: 0.3 * 32 = 9.6
    // gives 10, and -1.5 gives 32. NaN and infinity give 0, so infinity is not treated as a very
    // loud signal.
    for (const auto& row : { Row { -0.3f, 10 }, Row { 1.0f, 32 }, Row { -1.5f, 32 }, Row { std::nanf(""), 0 },
                             Row { INFINITY, 0 } })
    {
        processor->cvLink().publishInputLevel(0, row.signal);
        e.topCvPanel->refreshLeds();
        EXPECT_EQ(e.topCvPanel->leds[0]->getFrameIndex(), row.frame) << row.signal;
    }
}

TEST_F(EditorTest, CvLightsShowOnlyActiveInputs)
{
    struct ThirdInputActive : brevina::CvLink
    {
        bool isInputActive(int input) const noexcept override { return input == 2; }
    };
    // Set before the editor opens, so that the editor finds this link from the start.
    processor->setCvLink(std::make_unique<ThirdInputActive>());
    auto& e = open();
    // Calls the refresh directly instead of waiting for the timer to fire.
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(e.topCvPanel->leds[i]->isVisible(), i == 2) << i;
}

// The preference is read at each preset change. With "1" the page gets its default values (count
// 1); the switch to "0" passes them once more with the flag off (count 2); a further change with
// "0" leaves the count at 2.
TEST_F(EditorTest, PresetChangeRefreshesAndKnobResetFollowsThePreference)
{
    auto& prefs = processor->preferencesFile();
    prefs.setPrefValue("knobResetUsePreset", "1");
    auto& e = open();
    e.activePresetChanged("x");
    EXPECT_EQ(e.synth1Panel->defaultValueCalls, 1);
    EXPECT_TRUE(e.synth1Panel->lastFollowPreset);
    prefs.setPrefValue("knobResetUsePreset", "0");
    e.activePresetChanged("x");
    EXPECT_EQ(e.synth1Panel->defaultValueCalls, 2);
    EXPECT_FALSE(e.synth1Panel->lastFollowPreset);
    e.activePresetChanged("x");
    EXPECT_EQ(e.synth1Panel->defaultValueCalls, 2);
    EXPECT_TRUE(e.scalePanel->needsRefresh);
}

TEST_F(EditorTest, KnobHighlightPreference)
{
    // Only the exact value "1" switches the highlight on here. That is stricter than the
    // introduction's preference, where "-3" counts as set.
    for (const auto& [value, on] : { std::pair { "1", true }, std::pair { "2", false }, std::pair { "yes", false } })
    {
        processor->preferencesFile().setPrefValue("knobPositionHighlight", value);
        EXPECT_EQ(open().synth1Panel->knobPosHighlight, on) << value;
        editor.reset();
    }
}

// Many editors on one processor while another thread renders, with commands, notifications
// and timers pending when each goes.
TEST_F(EditorTest, ManyEditorsWhileRendering)
{
    processor->prepareToPlay(48000.0, 256);
    // Shared with the audio thread by reference, so it has to outlive that thread. It is atomic
    // because one thread writes it while the other reads it.
    std::atomic<bool> stop { false };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        while (!stop.load())
            processor->processBlock(buffer, midi);
    });
    for (int i = 0; i < 200; ++i)
    {
        auto e = std::make_unique<BrevinaEditor>(*processor);
        e->postCommandMessage(BrevinaEditor::ALL_NOTES_OFF);
        e->postCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
        processor->presets().notifyPresetChangeListeners();
        // Even rounds deliver the posted messages while the editor is alive; odd rounds destroy it
        // with them still queued, which must not lead to a call on a deleted editor.
        if (i % 2 == 0)
            pump();
        e.reset();
    }
    // Runs what the odd rounds left behind, while audio is still rendering.
    pump();
    stop.store(true);
    // The thread has to be joined before the test returns, since destroying a running std::thread
    // ends the program. For the same reason, a check that returns early must not be placed between
    // its start and this line.
    audio.join();
    EXPECT_EQ(processor->processorListener, nullptr);
}
} // namespace editortest
