/*
 * Builds the bars and pop-up layers around the synth pages: the action menu, preset bar, top bar,
 * CV lights, introduction and review prompts. A click arrives in a part's buttonClicked, which
 * passes the work to the editor, the preset manager or the processor. The update methods then read
 * the resulting state back into the buttons without sending notifications, so a refresh never
 * counts as a click. The parts keep a plain pointer to the editor and reach each other through it,
 * so the editor must outlive them and must have built the panels that a part reads before that
 * part is created.
 */
#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"
#include "Launcher.h"
#include "RandomNameGenerator.h"


namespace brevina
{
// ---------------------------------------------------------------- action menu
namespace
{
// The order is a contract: a caption's index is its row, and the same number is used in the switch
// of buttonClicked and for enabling rows 1 and 3. "Export State..." is entry 8 and so runs case 8.
// Inserting a caption means renumbering those places and moving the separators in paint.
const char* const menuCaptions[] = { "Init Preset",         "Save Preset",         "Save Preset As",   "Delete Current Preset",
                                     "Copy Synth 1 -> 2",   "Copy Synth 2 -> 1",   "Swap Synth 1 & 2", "Import State...",
                                     "Export State...",     "Open Presets Folder", "Open Manual",      "Contact Us For Help" };
}

// One static value for the whole process, so every open editor shares it. It stays an empty File
// until an export succeeds, and it is not kept between runs.
juce::File& ActionMenu::lastExportFolder()
{
    static juce::File folder;
    return folder;
}

ActionMenu::ActionMenu(BrevinaEditor* owner)
    : editor(owner),
      presets(owner->presetManager),
      sharing(owner->presetManager, owner->processor.preferencesFile(), shareService, [owner] { return owner; })
{
    look.setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    look.setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::FOREGROUND);
    setLookAndFeel(&look);
    for (const char* caption : menuCaptions)
        addAndMakeVisible(items.add(new ZKJuceButtonText(caption, this, nullptr)));
    // Save and Delete start disabled; updateActionMenuItems enables them each time the menu opens
    // on a suitable preset.
    items[1]->setEnabled(false);
    items[3]->setEnabled(false);
    presets.addPresetChangeListener(this);
    // The chooser is reached through a replaceable function, so exportState doesn't depend on a
    // real dialog. The FileChooser lives in a member because it has to exist until its
    // asynchronous callback has run.
    chooseExportFile = [this](const juce::File& start, const juce::String& pattern, std::function<void(const juce::File&)> done)
    {
        // Plug-in builds have no modal loops: the chooser runs asynchronously.
        chooser = std::make_unique<juce::FileChooser>("Save as...", start, pattern);
        // The user may close the editor while the file dialog is open. The safe pointer then turns
        // null and the result is dropped instead of reaching a deleted menu.
        juce::Component::SafePointer<ActionMenu> safe(this);
        chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                             [safe, done](const juce::FileChooser& fc)
                             {
                                 if (safe != nullptr)
                                     done(fc.getResult());
                             });
    };
    // This triggers resized(), which raises the height to 600, so the 402 does not last.
    setSize(320, 402);
}

// The global mouse listener goes first, since the desktop would otherwise keep a pointer to a dead
// menu. The look is detached last but still before the member it points to is destroyed.
ActionMenu::~ActionMenu()
{
    stopListening();
    presets.removePresetChangeListener(this);
    for (auto* item : items)
        item->removeListener(this);
    setLookAndFeel(nullptr);
}

// May be called repeatedly: the flag pairs each removal with one earlier registration.
void ActionMenu::stopListening()
{
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    listening = false;
}

// Showing the menu through this override also refreshes its rows and starts the global mouse
// listening. Code that calls juce::Component::setVisible directly skips both, and has to call
// stopListening itself when it hides the menu that way.
void ActionMenu::setVisible(bool shouldBeVisible)
{
    juce::Component::setVisible(shouldBeVisible);
    if (shouldBeVisible)
    {
        updateActionMenuItems();
        toFront(false);
        if (!listening)
            juce::Desktop::getInstance().addGlobalMouseListener(this);
        listening = true;
    }
    else
        stopListening();
}

void ActionMenu::mouseDown(const juce::MouseEvent& e)
{
    // As a global listener the menu gets presses made on other components, with positions relative
    // to those. The event is converted to menu coordinates before the bounds test, and a press
    // outside closes the menu.
    const auto local = e.getEventRelativeTo(this).getPosition();
    if (!getLocalBounds().contains(local))
        setVisible(false);
}

void ActionMenu::mouseUp(const juce::MouseEvent&) { stopListening(); }

void ActionMenu::paint(juce::Graphics& g)
{
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.drawRect(getLocalBounds(), 1);
    // Rows are 50 high, so the lines fall on row boundaries: 200 is below row 3, 350 below row 6
    // and 450 below row 8. The groups are rows 0-3, 4-6, 7-8 and 9-11.
    for (int y : { 200, 350, 450 })
        g.fillRect(5, y, getWidth() - 10, 3);
}

void ActionMenu::resized()
{
    for (int r = 0; r < items.size(); ++r)
        items[r]->setBounds(0, 50 * r, getWidth(), 50);
    // Twelve rows of 50 need 600. Setting the bounds here calls resized() once more; that second
    // pass finds 600 and stops, so the recursion ends whatever height a caller asked for.
    if (getHeight() != 600)
        setBounds(getX(), getY(), getWidth(), 600);
}

void ActionMenu::updateActionMenuItems()
{
    const auto current = presets.getCurrentPreset();
    // Both conditions are needed: an index of -1 and a file on disk under the current name. A
    // preset that was never written to a file can be neither saved in place nor deleted.
    const bool userFile = current.index == -1 && presets.getPresetFile(current.name).existsAsFile();
    items[1]->setEnabled(userFile);
    items[3]->setEnabled(userFile);
}

void ActionMenu::buttonClicked(juce::Button* button)
{
    // The menu closes before the action runs, so a dialog opened below doesn't share the screen
    // with it and the mouse listener is already gone.
    setVisible(false);
    const int row = items.indexOf(static_cast<ZKJuceButtonText*>(button));
    auto& processor = editor->processor;
    switch (row)
    {
        case 0:
            // Notes end before the init preset replaces the sound they were started with.
            editor->keyboardPanel->gestures.allNotesOff();
            presets.loadInit();
            break;
        case 1:
        {
            const auto name = presets.getCurrentPreset().name;
            // An unnamed preset or one called "Init" has no name of its own to save under, so the
            // request turns into Save As.
            if (name.isNotEmpty() && name != "Init")
                presets.saveCurrentPreset();
            else
                editor->saveAsDialog.show();
            break;
        }
        case 2: editor->saveAsDialog.show(); break;
        case 3: editor->deleteDialog.show(); break;
        case 4:
        // The argument is the source layer: row 4, "Copy Synth 1 -> 2", passes synth1 and row 5
        // passes synth2.
        case 5: processor.copySynthLayer(row == 4 ? BrevinaProcessor::synth1 : BrevinaProcessor::synth2); break;
        case 6: processor.swapSynth1AndSynth2(); break;
        case 7: sharing.importPreset(); break;
        case 8: exportState(); break;
        case 9: Launcher::get().revealFolder(presets.userPresetDir); break;
        case 10: Launcher::get().openAddress(editor->getManualURL()); break;
        case 11: Launcher::get().openAddress(editor->getSupportURL()); break;
        default: break;
    }
}

void ActionMenu::exportState()
{
    // The name suggests the export file, so an unnamed preset gets a random one first. It is
    // written into the current preset and stays there even if the dialog is then cancelled.
    if (presets.getCurrentPreset().name.isEmpty())
    {
        RandomNameGenerator names;
        const auto name = names.randomName();
        presets.updateCurrentPreset([&](Preset& p) { p.name = name; });
    }
    const auto name = presets.getCurrentPreset().name;
    // The first export proposes a file named after the preset in the documents folder. Later ones
    // start in the folder of the last successful export.
    const auto start = lastExportFolder() != juce::File()
                           ? lastExportFolder()
                           : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(name);
    juce::Component::SafePointer<ActionMenu> safe(this);
    chooseExportFile(start, "*." + presets.extension,
                     [safe](const juce::File& chosen)
                     {
                         if (safe != nullptr)
                             safe->writeExport(chosen);
                     });
}

void ActionMenu::writeExport(const juce::File& chosen)
{
    // An empty File is what the chooser returns when it is cancelled.
    if (chosen == juce::File())
        return;
    const auto kept = presets.getCurrentPreset().name;
    // The extension is forced: with a chosen "Bass.txt" the file becomes "Bass" plus the preset
    // extension, and the record inside is named "Bass".
    const auto file = chosen.getParentDirectory().getChildFile(chosen.getFileNameWithoutExtension() + "." + presets.extension);
    // A copy, so the new name goes into the exported file and not into the current preset.
    auto record = presets.getCurrentPreset();
    record.name = chosen.getFileNameWithoutExtension();
    // On failure the user is told which file it was, and the remembered folder stays as it was.
    if (!presets.saveStateAsPresetFile(file, record, false))
    {
        editor->alertDialog.showMessage("Could not export the state to " + file.getFileName() + ".");
        return;
    }
    if (!file.isDirectory())
        lastExportFolder() = file.getParentDirectory();
    juce::ignoreUnused(kept); // the current preset keeps its name: only the file's record is renamed
}

// ---------------------------------------------------------------- preset bar
PresetSelector::PresetSelector(BrevinaEditor* owner)
    : editor(owner),
      presets(&owner->presetManager),
      actionMenu(owner),
      menuButton(BrevinaImages::get("presetbar_menu.png"), this),
      previousButton(BrevinaImages::get("presetbar_previous.png"), this),
      nextButton(BrevinaImages::get("presetbar_next.png"), this),
      favouriteToggle(BrevinaImages::get("presetbar_favourite.png"), this, nullptr, 0),
      nameButton("Init", this, nullptr)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &menuButton, &previousButton, &nextButton, &favouriteToggle })
        addAndMakeVisible(c);
    nameButton.setLookAndFeel(&nameLook);
    addAndMakeVisible(nameButton);
    // Hidden until the menu button shows it; no global mouse listening before then.
    actionMenu.juce::Component::setVisible(false);
    // The menu is a child of the canvas, not of this bar, because a child is clipped to its parent
    // and the menu hangs below the bar.
    owner->canvas.addChildComponent(actionMenu);
    update();
}

PresetSelector::~PresetSelector() { nameButton.setLookAndFeel(nullptr); }

void PresetSelector::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillRoundedRectangle(0.0f, 12.0f, 482.0f, 40.0f, 10.0f);
    g.setColour(ZKLookAndFeel::MENU_BACKGROUND);
    // The two dividers fill the 3-pixel gaps that resized() leaves after the first two 47-wide
    // buttons, at x 47 and 97. Change the button width and these move too.
    g.fillRect(47, 12, 3, 40);
    g.fillRect(97, 12, 3, 40);
}

void PresetSelector::resized()
{
    const int h = getHeight();
    for (auto* b : { &previousButton, &nextButton, &menuButton })
        b->look.target = { 0, (h - 40) / 2, 47, 40 };
    auto r = getLocalBounds();
    for (auto* b : { &previousButton, &nextButton, &menuButton })
    {
        // Every cut is limited to the width left, so a bar that is too narrow gives empty buttons
        // instead of negative sizes. At 482 wide the buttons start at 0, 50 and 100.
        b->setBounds(r.removeFromLeft(juce::jmin(47, r.getWidth())));
        r.removeFromLeft(juce::jmin(3, r.getWidth()));
    }
    const auto slot = r.removeFromRight(juce::jmin(47, r.getWidth()));
    // The favourite image is 57 wide in a slot of 47, so it is centred with 5 pixels over on each
    // side: at a width of 482 the slot starts at 435 and the button at 430. The name gets the 285
    // pixels between 150 and 435.
    favouriteToggle.setBounds(slot.getX() + (slot.getWidth() - 57) / 2, (h - 50) / 2, 57, 50);
    nameButton.setBounds(r);
    placeMenu();
}

// Because the menu lives on the canvas, the bar's own offset is added to the button's. This
// matches canvas coordinates as long as the bar's parent sits at the canvas origin. The menu's
// resized() turns the height into 600.
void PresetSelector::placeMenu() { actionMenu.setBounds(menuButton.getX() + getX(), getBottom(), 376, 402); }

void PresetSelector::update()
{
    const auto current = presets->getCurrentPreset();
    // A preset without an id is never shown as a favourite, and the lookup is skipped for it.
    favouriteToggle.setToggleState(current.uniqueId.isNotEmpty() && presets->isFavorite(current.uniqueId),
                                   juce::dontSendNotification);
    // Text is set only when the name differs, so frequent updates cause no needless repaints;
    // nameRepaints counts the real changes.
    if (nameButton.getButtonText() != current.name)
    {
        nameButton.setButtonText(current.name);
        ++nameRepaints;
    }
}

void PresetSelector::buttonClicked(juce::Button* b)
{
    // Read before the menu is hidden, since any click on the bar closes it. Without the saved
    // value the menu button could not tell opening from closing.
    const bool wasVisible = actionMenu.isVisible();
    actionMenu.juce::Component::setVisible(false);
    actionMenu.stopListening();
    if (b == &menuButton)
    {
        placeMenu();
        actionMenu.setVisible(!wasVisible);
        // Posted, not called, so MIDI learn is left after this click handler has returned.
        editor->postCommandMessage(BrevinaEditor::LEAVE_MIDI_LEARN);
    }
    else if (b == &previousButton)
        presets->loadPreviousPreset();
    else if (b == &nextButton)
        presets->loadNextPreset();
    else if (b == &favouriteToggle)
    {
        presets->toggleFavorite(presets->getCurrentPreset().uniqueId);
        // Tells the listeners about the new favourite state, so other views of the preset can
        // follow.
        presets->notifyPresetChangeListeners();
    }
    else if (b == &nameButton)
        editor->toggleLibraryPanel();
}

// ---------------------------------------------------------------- top bar
TopMenu::TopMenu(BrevinaEditor* owner)
    : presetBar(owner),
      editor(owner),
      presets(&owner->presetManager),
      synth1Tab("SYNTH 1", this),
      cntrl1Tab("CNTRL 1", this),
      synth2Tab("SYNTH 2", this),
      cntrl2Tab("CNTRL 2", this),
      outputTab("OUTPUT", this),
      notificationsButton(BrevinaImages::get("topbar_notifications.png"), this),
      undoButton(BrevinaImages::get("topbar_undo.png"), this),
      redoButton(BrevinaImages::get("topbar_redo.png"), this),
      cvToggle(BrevinaImages::get("topbar_cv.png"), this, nullptr, 0),
      settingsToggle(BrevinaImages::get("topbar_settings.png"), this, nullptr, 0),
      quickHelpToggle(BrevinaImages::get("topbar_quickhelp.png"), this, nullptr, 0),
      mod1Toggle(BrevinaImages::get("topbar_mod1.png"), this, nullptr, 0),
      mod2Toggle(BrevinaImages::get("topbar_mod2.png"), this, nullptr, 0),
      logo(juce::String()),
      saveButton(BrevinaImages::get("topbar_save.png"), this),
      saveAsButton(BrevinaImages::get("topbar_saveas.png"), this),
      libraryCloseButton(BrevinaImages::get("topbar_close.png"), this)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &synth1Tab, &cntrl1Tab, &synth2Tab, &cntrl2Tab, &outputTab,
                                                                        &presetBar, &notificationsButton, &undoButton, &redoButton,
                                                                        &cvToggle, &settingsToggle, &quickHelpToggle, &mod1Toggle,
                                                                        &mod2Toggle })
        addAndMakeVisible(c);
    for (int i = 0; i < 5; ++i)
        tab(i)->setLookAndFeel(&tabLook);
    logo.setImage(BrevinaImages::get("logo.png"));
    for (juce::Component* c : std::initializer_list<juce::Component*> { &logo, &saveButton, &saveAsButton, &libraryCloseButton })
        addAndMakeVisible(c);
    // Undo and redo start greyed out at half opacity, as there is nothing to step through yet.
    for (auto* b : { &undoButton, &redoButton })
    {
        b->setEnabled(false);
        b->setAlpha(0.5f);
    }
    // This reads the settings, notifications, quick help and CV panels through the editor, so all
    // four must exist before the top bar is constructed.
    update();
}

TopMenu::~TopMenu()
{
    for (int i = 0; i < 5; ++i)
        tab(i)->setLookAndFeel(nullptr);
}

// The order matches panel ids 0 to 4, which lets callers use a tab index as a panel id.
// Out-of-range indexes are clamped: tab(7) gives the output tab.
LayerButton* TopMenu::tab(int i)
{
    LayerButton* tabs[] = { &synth1Tab, &cntrl1Tab, &synth2Tab, &cntrl2Tab, &outputTab };
    return tabs[juce::jlimit(0, 4, i)];
}

void TopMenu::paint(juce::Graphics& g) { g.fillAll(ZKLookAndFeel::MENU_BACKGROUND); }

void TopMenu::resized()
{
    auto r = getLocalBounds();
    const int h = getHeight();
    // Cuts from the left and advances; a plain cut(n) call leaves a gap. On a bar 2048 wide the
    // tabs run from 132 to 712, the preset bar from 779 to 1261, and undo and redo from 1281 to
    // 1395.
    auto cut = [&r](int w) { return r.removeFromLeft(juce::jmin(w, r.getWidth())); };
    mod1Toggle.setBounds(cut(102));
    cut(30);
    for (int i = 0; i < 5; ++i)
        tab(i)->setBounds(cut(116));
    cut(67);
    presetBar.setBounds(cut(482));
    cut(20);
    undoButton.setBounds(cut(57));
    redoButton.setBounds(cut(57));
    cut(70);
    auto cutRight = [&r](int w) { return r.removeFromRight(juce::jmin(w, r.getWidth())); };
    mod2Toggle.setBounds(cutRight(102));
    quickHelpToggle.setBounds(cutRight(72));
    settingsToggle.setBounds(cutRight(72));
    cvToggle.setBounds(cutRight(72));
    notificationsButton.setBounds(cutRight(72));
    // The library controls are placed over the tabs and the undo buttons. The overlap is harmless
    // only because update() shows one set or the other. For a height of 64, save as starts at 683,
    // save at 619 and close at 1277.
    logo.setBounds(0, 0, h, h);
    saveAsButton.setBounds(static_cast<int>(presetBar.getX() - 1.5 * h), 0, h, h);
    saveButton.setBounds(saveAsButton.getX() - h, 0, h, h);
    libraryCloseButton.setBounds(presetBar.getRight() + h / 4, 0, h, h);
}

// Brings the whole bar in line with the editor: library mode, open panels, mod mode and current
// page. Call it after any change to those, as the bar keeps no copy of them.
void TopMenu::update()
{
    const bool library = editor->libraryShown == 1;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &mod1Toggle, &mod2Toggle, &synth1Tab, &cntrl1Tab, &synth2Tab,
                                                                        &cntrl2Tab, &outputTab, &undoButton, &redoButton })
        c->setVisible(!library);
    settingsToggle.setToggleState(editor->settingsPanel->isVisible(), juce::dontSendNotification);
    notificationsButton.setToggleState(editor->notificationsPanel->isVisible(), juce::dontSendNotification);
    quickHelpToggle.setToggleState(editor->quickHelpPanel->isVisible(), juce::dontSendNotification);
    cvToggle.setToggleState(editor->cvPanel->isVisible(), juce::dontSendNotification);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &logo, &saveAsButton, &libraryCloseButton })
        c->setVisible(library);
    const auto current = presets->getCurrentPreset();
    // Uses the same test as the Save row of the action menu, so both offer saving for the same
    // presets.
    saveButton.setVisible(library && current.index == -1 && presets->getPresetFile(current.name).existsAsFile());

    auto r = getLocalBounds();
    auto cutRight = [&r](int w) { return r.removeFromRight(juce::jmin(w, r.getWidth())); };
    // In library mode the second mod toggle is hidden and its 102 pixels are given up, so the four
    // icons move right. On a bar 2048 wide, quick help goes from 1874 to 1976.
    if (!library)
        mod2Toggle.setBounds(cutRight(102));
    quickHelpToggle.setBounds(cutRight(72));
    settingsToggle.setBounds(cutRight(72));
    cvToggle.setBounds(cutRight(72));
    notificationsButton.setBounds(cutRight(72));

    if (!library)
    {
        mod1Toggle.setToggleState(editor->modMode == 1, juce::dontSendNotification);
        mod2Toggle.setToggleState(editor->modMode == 2, juce::dontSendNotification);
        // Tabs cover ids 0 to 4, so no tab is lit while currentPanel holds a higher id such as the
        // scale page.
        for (int i = 0; i < 5; ++i)
            tab(i)->setToggleState(editor->currentPanel == i, juce::dontSendNotification);
    }
}

void TopMenu::buttonClicked(juce::Button* b)
{
    for (int i = 0; i < 5; ++i)
        if (b == tab(i))
            editor->switchToPanel(i);
    if (b == &undoButton)
        editor->processor.undo();
    else if (b == &redoButton)
        editor->processor.redo();
    else if (b == &settingsToggle)
        editor->toggleSettingsPanel();
    else if (b == &notificationsButton)
        editor->toggleNotificationsPanel();
    else if (b == &quickHelpToggle)
        editor->toggleQuickHelpPanel();
    else if (b == &cvToggle)
        editor->toggleCvPanel();
    else if (b == &mod1Toggle)
        editor->setModMode(mod1Toggle.getToggleState() ? 1 : 0, -1);
    else if (b == &mod2Toggle)
        editor->setModMode(mod2Toggle.getToggleState() ? 2 : 0, -1);
    else if (b == &saveButton)
    {
        const auto name = presets->getCurrentPreset().name;
        if (name.isNotEmpty() && name != "Init")
            presets->saveCurrentPreset();
        else
            editor->saveAsDialog.show();
    }
    else if (b == &saveAsButton)
        editor->saveAsDialog.show();
    else if (b == &libraryCloseButton)
        editor->toggleLibraryPanel();
    // Reads the result back after every click, so a toggle shows whether its panel is really open
    // and not just that it was pressed.
    update();
}

// ---------------------------------------------------------------- CV top bar
TopCvPanel::TopCvPanel(BrevinaEditor* owner) : editor(owner)
{
    setWantsKeyboardFocus(false);
    for (int i = 0; i < 8; ++i)
    {
        auto* led = leds.add(new ZKJuceLed(BrevinaImages::get("led_cv.png"), 32));
        led->setInterceptsMouseClicks(false, false);
        led->setOpaque(false);
        addAndMakeVisible(led);
    }
    // The lights are placed from the area member, not from this component's own size, so they can
    // be laid out before any bounds are set.
    resized();
}

TopCvPanel::~TopCvPanel()
{
    // Going from the last to the first keeps the indexes still to be visited valid.
    for (int i = leds.size(); --i >= 0;)
        leds.remove(i);
}

void TopCvPanel::resized()
{
    int r = area.getWidth(), x = area.getX();
    const int d = juce::jmin(static_cast<int>(leftInset), r);
    r -= d;
    x += d;
    for (auto* led : leds)
    {
        const int c = juce::jmin(static_cast<int>(cellWidth), r);
        r -= c;
        // Each light keeps its full size and is centred in its cell. When the width runs out the
        // cells shrink to 0, while the lights do not.
        led->setBounds(x + (c - static_cast<int>(ledWidth)) / 2, area.getY() + (area.getHeight() - static_cast<int>(ledHeight)) / 2,
                       static_cast<int>(ledWidth), static_cast<int>(ledHeight));
        x += c;
    }
}

void TopCvPanel::refreshLeds()
{
    // The level comes through the link's atomics, never straight out of a port buffer that
    // the audio thread is writing.
    auto& link = editor->processor.cvLink();
    for (int i = 0; i < leds.size(); ++i)
    {
        auto* led = leds[i];
        led->setVisible(link.isInputActive(i));
        const float s = link.inputLevel(i);
        // The light shows strength without sign and tops out at 1: -0.4 gives 0.4 and 2.5 gives 1.
        led->setValue(std::isfinite(s) ? juce::jmin(std::abs(s), 1.0f) : 0.0f); // a non-finite level reads 0
    }
}

// ---------------------------------------------------------------- introduction
namespace
{
// Titles and texts are paired by page number, and the four entries match the 0 to 3 limits used
// throughout this class. The line breaks in a title also decide how many lines paint() allows for
// it.
const char* const introTitles[] = { "Welcome to \nBrevina", "Explore \npresets", "Modulate \neverything",
                                    "Learn more \nwith quick help" };
const char* const introTexts[] = {
    "A cutting-edge synthesizer capable of reaching the deepest depths of low-end tone and weight.",
    "Open the preset browser to filter presets, select favorites, and access the expansion pack store.",
    "Open the Modulation Editor by clicking the \"M\" icon at the top-left corner and click a knob to route a modulation source.",
    "Click the ? to open the Quick Help menu and click any knob, switch, or meter for more information about that control."
};
} // namespace

const char* WelcomeComponent::titleOf(int p) { return introTitles[juce::jlimit(0, 3, p)]; }
const char* WelcomeComponent::textOf(int p) { return introTexts[juce::jlimit(0, 3, p)]; }

WelcomeComponent::WelcomeComponent(BrevinaEditor* owner)
    : editor(owner), leftButton("Skip intro", this, &look), rightButton("Next", this, &look)
{
    leftButton.setWantsKeyboardFocus(false);
    rightButton.setWantsKeyboardFocus(false);
    addAndMakeVisible(leftButton);
    addAndMakeVisible(rightButton);
    setAlwaysOnTop(true);
    update();
}

WelcomeComponent::~WelcomeComponent()
{
    leftButton.setLookAndFeel(nullptr);
    rightButton.setLookAndFeel(nullptr);
}

// Loads everything the current page needs, so each change of page must be followed by this call. A
// page outside 0 to 3 counts as the end of the introduction. Page 2 loads "intro_2.png" and labels
// its buttons "Previous" and "Next".
void WelcomeComponent::update()
{
    if (page < 0 || page > 3)
    {
        skip();
        return;
    }
    title = titleOf(page);
    text = textOf(page);
    picture = BrevinaImages::get(("intro_" + juce::String(page) + ".png").toRawUTF8());
    leftButton.setButtonText(page == 0 ? "Skip intro" : "Previous");
    rightButton.setButtonText(page == 3 ? "Start Playing" : "Next");
    repaint();
}

// Both ways out, skipping on the first page and finishing on the last, end here and record that
// the introduction was shown. The component is only hidden, so showAgain() can reuse it.
void WelcomeComponent::skip()
{
    editor->processor.preferencesFile().setPrefValue("welcomeShown", "1");
    setVisible(false);
}

// Starts over at the first page; the stored preference is left as it is.
void WelcomeComponent::showAgain()
{
    page = 0;
    update();
    setVisible(true);
}

void WelcomeComponent::buttonClicked(juce::Button* b)
{
    // The left button leaves on page 0 and the right one on page 3; otherwise they move one page
    // back or forward.
    if (b == &leftButton)
    {
        if (page == 0)
            return skip();
        page = juce::jlimit(0, 3, page - 1);
    }
    else
    {
        if (page == 3)
            return skip();
        page = juce::jlimit(0, 3, page + 1);
    }
    update();
}

void WelcomeComponent::mouseUp(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (!dots.contains(p))
        return;
    const int d = p.x - 975;
    // Each dot owns a strip 25 wide starting at x 975. A click at x 1037 gives d = 62, which is
    // above 50 but not above 75, so page 2 opens. A click exactly on a boundary belongs to the
    // lower page.
    page = d > 75 ? 3 : d > 50 ? 2 : d > 25 ? 1 : 0;
    update();
}

void WelcomeComponent::resized()
{
    // Fixed positions on the design canvas. The dot origin, 975 across and 940 down, is repeated
    // as numbers in mouseUp() and paint(), and the text origin in paint(), so these must be
    // changed together.
    card = { 625, 135, 800, 960 };
    titleArea = { 665, 175, 720, 140 };
    textArea = { 665, 375, 720, 100 };
    pictureArea = { 665, 475, 720, 440 };
    dots = { 975, 940, 100, 20 };
    buttonRow = { 1010, 1005, 375, 50 };
    leftButton.setBounds(665, 1005, 345, 50);
    rightButton.setBounds(1040, 1005, 345, 50);
}

void WelcomeComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x54)));
    g.setColour(ZKLookAndFeel::MENU_BACKGROUND);
    g.fillRoundedRectangle(card.toFloat(), 20.0f);
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 72.0f));
    g.drawFittedText(title, titleArea, juce::Justification::centredLeft, juce::StringArray::fromLines(title).size());
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 36.0f));
    g.drawMultiLineText(text, 665, 375, 720, juce::Justification::left, 0.0f);
    if (picture.isValid())
    {
        // Fits the picture into its area in proportion and never enlarges it. A picture of 1440 x
        // 440 gets the factor 0.5 and is drawn as 720 x 220, centred.
        const float s = juce::jmin(1.0f, juce::jmin(static_cast<float>(pictureArea.getWidth()) / static_cast<float>(picture.getWidth()),
                                                    static_cast<float>(pictureArea.getHeight()) / static_cast<float>(picture.getHeight())));
        const auto r = juce::Rectangle<float>(static_cast<float>(picture.getWidth()) * s, static_cast<float>(picture.getHeight()) * s)
                           .withCentre(pictureArea.toFloat().getCentre());
        g.drawImage(picture, r);
    }
    for (int i = 0; i < 4; ++i)
    {
        g.setColour(i == page ? ZKLookAndFeel::BASE_FONT_COLOR : ZKLookAndFeel::DARK_FONT_COLOR);
        // The centre of the strip that mouseUp() tests: dot 2 is at 975 + 50 + 12.5 = 1037.5.
        const float cx = 975.0f + 25.0f * static_cast<float>(i) + 12.5f;
        g.fillEllipse(cx - 7.5f, 950.0f - 7.5f, 15.0f, 15.0f);
    }
}

// ---------------------------------------------------------------- review prompts
ReviewPopupBase::ReviewPopupBase(BrevinaEditor* owner, const juce::String& titleText, const juce::String& left,
                                 const juce::String& right, bool first)
    : editor(owner), firstStep(first)
{
    look.setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    look.setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::FOREGROUND);
    setLookAndFeel(&look);
    titleLabel.setText(titleText, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centredTop);
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 44.0f));
    rightButton.setButtonText(right);
    leftButton.setButtonText(left);
    rightButton.addListener(this);
    leftButton.addListener(this);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(rightButton);
    addAndMakeVisible(leftButton);
}

ReviewPopupBase::~ReviewPopupBase() { setLookAndFeel(nullptr); }

void ReviewPopupBase::paint(juce::Graphics& g)
{
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::FOREGROUND);
    g.drawRect(getLocalBounds(), 1);
}

void ReviewPopupBase::resized()
{
    const int w = getWidth(), h = getHeight(), bh = getLookAndFeel().getAlertWindowButtonHeight();
    // The first prompt has a short title and gets one line of 50; the later ones get more width
    // and a height of 100 so that longer titles can wrap.
    if (firstStep)
        titleLabel.setBounds(w / 2 - (w - 80) / 2, 120, w - 80, 50);
    else
        titleLabel.setBounds(w / 2 - (w - 10) / 2, 120, w - 10, 100);
    // The buttons mirror each other about the middle with a gap of 40: at a width of 800 they
    // cover 220 to 380 and 420 to 580.
    leftButton.setBounds(w / 2 - 180, h - bh - 80, 160, bh);
    rightButton.setBounds(w / 2 + 20, h - bh - 80, 160, bh);
}

bool ReviewPopupBase::keyPressed(const juce::KeyPress& key)
{
    // A hidden prompt takes no keys, and a visible one claims only Return and Escape. Other keys
    // return false so they can travel on to other handlers.
    if (!isVisible())
        return false;
    if (key == juce::KeyPress::returnKey)
        returnAction();
    else if (key == juce::KeyPress::escapeKey)
        escapeAction();
    else
        return false;
    return true;
}

void ReviewPopupBase::buttonClicked(juce::Button* b)
{
    if (b == &leftButton)
        leftAction();
    else
        rightAction();
}

// The layout is run by hand because showing a component does not call resized(). Focus is accepted
// only while the prompt is shown; hideStep() withdraws it again.
void ReviewPopupBase::showStep()
{
    setWantsKeyboardFocus(true);
    resized();
    toFront(false);
    setVisible(true);
}

void ReviewPopupBase::hideStep()
{
    setWantsKeyboardFocus(false);
    setVisible(false);
}

ZKReviewPopup::ZKReviewPopup(BrevinaEditor* owner) : ReviewPopupBase(owner, "Enjoying Brevina?", "Not really", "Yes!", true) {}

void ZKReviewPopup::leftAction()
{
    // A "Not really" leads to the feedback prompt and a "Yes!" to the rating prompt. The next step
    // appears before this one hides, so one of them is on screen throughout.
    editor->reviewPopup3->showStep();
    hideStep();
}

void ZKReviewPopup::rightAction()
{
    editor->reviewPopup2->showStep();
    hideStep();
}

ZKReviewPopup2::ZKReviewPopup2(BrevinaEditor* owner)
    : ReviewPopupBase(owner, "How about a quick rating on the App Store?", "No, thanks", "OK, sure!", false)
{
}

ZKReviewPopup3::ZKReviewPopup3(BrevinaEditor* owner)
    : ReviewPopupBase(owner, "Would you mind giving us some feedback?", "No, thanks", "OK, sure!", false)
{
}

// The prompt closes as soon as the page has been requested; whether it opened is not checked.
void ZKReviewPopup3::rightAction()
{
    Launcher::get().openAddress("https://zelk.invalid/contact");
    hideStep();
}
} // namespace brevina
