/*
 * Runs the modal-style dialogs around presets (save as, overwrite, rename, delete, new tag, alert)
 * and the helpers they share. A confirm button or Return leads to a perform method that checks the
 * name, gets a Job from the owner and hands it to the dialog's JobRunner. The write runs on a pool
 * thread; its answer returns on the message thread, where the dialog closes or shows the failure.
 * When a name is taken, the save-as and rename dialogs pass it to the overwrite dialog and close.
 * FocusKeeper opens and closes the dialogs and returns the keyboard focus to where it was.
 */
#include "ZKJucePopups.h"

#include "ZKLookAndFeel.h"

namespace
{
const char* const saveFailed = "Could not save the preset.";
const char* const deleteFailed = "Could not delete the preset.";

// The dialogs' measures: size w × h, the text column X … X + W, the button height B.
struct Grid
{
    explicit Grid(juce::Component& dialog)
        : w(dialog.getWidth()), h(dialog.getHeight()), W(w - 80), X(w / 2 - W / 2),
          B(dialog.getLookAndFeel().getAlertWindowButtonHeight())
    {
    }
    // Cancel left of the middle, the confirm button right of it, 40 above the bottom.
    void placePair(juce::Component& cancel, juce::Component& confirm) const
    {
        // At a width of 600 Cancel covers 120 to 280 and the confirm button 320 to 480.
        cancel.setBounds(w / 2 - 180, h - B - 40, 160, B);
        confirm.setBounds(w / 2 + 20, h - B - 40, 160, B);
    }
    // The order of declaration matters: members are initialised in this order, W from w and X from
    // both. At a width of 600, W is 520 and X is 40.
    int w, h, W, X, B;
};

} // namespace

namespace popups
{
// Fonts are taken from the look passed in, not from the dialog, so this works before the dialog
// has adopted that look.
void setUpDialog(SaveMenuLookAndFeel& look, juce::Label& title, juce::Label& message, const juce::String& titleText,
                 const juce::String& messageText)
{
    look.setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    look.setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::FOREGROUND);
    title.setText(titleText, juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centred);
    title.setFont(look.getAlertWindowTitleFont());
    message.setText(messageText, juce::dontSendNotification);
    message.setJustificationType(juce::Justification::centred);
    message.setFont(look.getAlertWindowMessageFont());
}

void paintFrame(juce::Graphics& g, juce::Component& dialog)
{
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::FOREGROUND);
    g.drawRect(dialog.getLocalBounds(), 1);
}

// The bounds are used as they are in the dialog's own coordinates, so the field must be a direct
// child of the dialog.
void underline(juce::Graphics& g, juce::Rectangle<int> field)
{
    g.setColour(ZKLookAndFeel::FOREGROUND);
    g.drawLine(static_cast<float>(field.getX()), static_cast<float>(field.getBottom()), static_cast<float>(field.getRight()),
               static_cast<float>(field.getBottom()), 1.0f);
}

// Only the key code is compared, so Return with a modifier held also confirms. A hidden dialog
// answers none.
DialogKey dialogKey(const juce::Component& dialog, const juce::KeyPress& key)
{
    if (!dialog.isVisible())
        return DialogKey::none;
    if (key.getKeyCode() == juce::KeyPress::returnKey)
        return DialogKey::confirm;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        return DialogKey::cancel;
    return DialogKey::none;
}

// The replacement is not just for display: a rename also uses it as the old name of an unnamed
// preset.
juce::String shownName(const juce::String& name) { return name.isEmpty() ? juce::String("No Name") : name; }

// Keeps at most 32 characters with codes up to 1278. Dropped ones do not count towards the 32:
// "A", an emoji and "B" give "AB". Trimming comes before the cut, so a long text cut just after a
// space still ends in that space.
juce::String filterName(const juce::String& text, bool trim)
{
    const juce::String source = trim ? text.trim() : text;
    juce::String result;
    int count = 0;
    for (auto p = source.getCharPointer(); !p.isEmpty() && count < 32;)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        // The unsigned cast makes a negative code, possible where the character type is signed, a
        // large one that is dropped.
        if (static_cast<juce::uint32>(c) <= 1278)
        {
            result += juce::String::charToString(c);
            ++count;
        }
    }
    return result;
}

// Semicolons and quotes go before the count, so they use up none of the 32 places. Spaces at the
// ends stay; the caller trims when the tag is confirmed.
juce::String filterTag(const juce::String& text)
{
    return filterName(text.removeCharacters(";\""), false);
}

JobRunner::JobRunner() = default;

JobRunner::~JobRunner()
{
    *alive = false;
    // Waiting jobs are dropped, and one under way is not interrupted but waited for without a time
    // limit. An answer it posts finds the flag false and touches nothing of this object.
    pool.removeAllJobs(false, -1);
}

// Runs job.write on the pool, then job.finished and done on the message thread. Neither is called
// once the runner or the owner component has gone.
void JobRunner::run(juce::Component& owner, PresetDialogOwner::Job job, std::function<void(bool)> done)
{
    // A job without a write function counts as failed, and done runs at once, before this method
    // returns.
    if (!job.write)
    {
        done(false);
        return;
    }
    running = true;
    // The dialog may be deleted during the write; this pointer then becomes null instead of
    // dangling.
    juce::Component::SafePointer<juce::Component> safe(&owner);
    auto flag = alive;
    // The lambda is mutable because it moves the callbacks on into the answer; its captures would
    // otherwise be const.
    pool.addJob([this, safe, flag, job = std::move(job), done = std::move(done)]() mutable {
        const bool ok = job.write();
        // Components may be touched only on the message thread, so all but the write itself is
        // posted there.
        juce::MessageManager::callAsync([this, safe, flag, ok, finished = std::move(job.finished), done = std::move(done)] {
            // The flag is tested before any member is used, because this object may be gone by
            // now.
            if (!*flag || safe == nullptr)
                return;
            // Cleared before the callbacks, so they may start another write. The job's own
            // finished runs first, ahead of the dialog's reaction in done.
            running = false;
            if (finished)
                finished(ok);
            done(ok);
        });
    });
}

void JobRunner::runWrite(juce::Component& dialog, PresetDialogOwner::Job job, std::vector<juce::Component*> disabled,
                         juce::Label& message, const juce::String& failure, std::function<void()> succeeded)
{
    // Disabling must come before run(): a job without a write function answers inside that call,
    // and controls disabled afterwards would stay so.
    for (auto* c : disabled)
        c->setEnabled(false);
    // The answer arrives only while the dialog lives, so its controls are still there.
    run(dialog, std::move(job), [disabled, &message, failure, succeeded = std::move(succeeded)](bool ok) {
        for (auto* c : disabled)
            c->setEnabled(true);
        if (!ok)
        {
            // On failure the dialog stays open with its controls usable again, so the user can
            // retry or cancel.
            message.setText(failure, juce::dontSendNotification);
            return;
        }
        if (succeeded)
            succeeded();
    });
}

void FocusKeeper::take(juce::Component& dialog, juce::Component* target)
{
    auto* current = juce::Component::getCurrentlyFocusedComponent();
    // Focus inside the dialog is not recorded, so showing an open dialog again keeps the component
    // remembered before.
    if (current != nullptr && current != &dialog && !dialog.isParentOf(current))
        previous = current;
    // A missing or hidden target falls back to the dialog itself, which then receives the keys.
    auto* wanted = target != nullptr && target->isVisible() ? target : &dialog;
    if (dialog.isShowing())
        wanted->grabKeyboardFocus();
}

void FocusKeeper::giveBack(juce::Component& dialog)
{
    // The argument includes the children. If the user has already moved the focus elsewhere, it is
    // left there and only the memory is cleared.
    const bool hadFocus = dialog.hasKeyboardFocus(true);
    if (hadFocus && previous != nullptr && previous->isShowing())
        previous->grabKeyboardFocus();
    else if (hadFocus)
        dialog.giveAwayKeyboardFocus();
    previous = nullptr;
}

// The order matters: the dialog must accept focus and be visible before take() can grab it. The
// layout is called directly because buttons may have been shown or hidden without a change of
// size.
void FocusKeeper::showOnTop(juce::Component& dialog, juce::Component* target)
{
    dialog.setWantsKeyboardFocus(true);
    dialog.resized();
    dialog.toFront(false);
    dialog.setVisible(true);
    take(dialog, target);
}

// The focus goes back first, because a hidden component no longer holds it and giveBack() would
// find nothing to return.
void FocusKeeper::hide(juce::Component& dialog)
{
    giveBack(dialog);
    dialog.setWantsKeyboardFocus(false);
    dialog.setVisible(false);
}
} // namespace popups

// ---------------------------------------------------------------------------------------------

ZKJucePopup::ZKJucePopup(const juce::String& title, const juce::String& message, const juce::String& okText,
                         const juce::String& cancelText)
{
    popups::setUpDialog(look, titleLabel, messageLabel, title, message);
    setLookAndFeel(&look);
    textEditor.setMultiLine(false);
    textEditor.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 40.0f));
    textEditor.addListener(this);
    okButton.setButtonText(okText);
    okButton.onClick = [this] { performOk(); };
    cancelButton.setButtonText(cancelText);
    cancelButton.onClick = [this] { hide(); };
    for (juce::Component* c : { static_cast<juce::Component*>(&titleLabel), static_cast<juce::Component*>(&messageLabel),
                                static_cast<juce::Component*>(&textEditor), static_cast<juce::Component*>(&okButton),
                                static_cast<juce::Component*>(&cancelButton) })
        addAndMakeVisible(c);
    // An empty text means no such button. This has to follow the loop above, which makes every
    // child visible.
    okButton.setVisible(okText.isNotEmpty());
    cancelButton.setVisible(cancelText.isNotEmpty());
}

ZKJucePopup::~ZKJucePopup()
{
    // Listener and look are detached here, before the members they refer to are destroyed.
    textEditor.removeListener(this);
    setLookAndFeel(nullptr);
}

void ZKJucePopup::show() { focus.showOnTop(*this, textEditor.isVisible() ? &textEditor : nullptr); }

void ZKJucePopup::hide() { focus.hide(*this); }

// The base dialog reads the text but does nothing with it and stays open; the derived dialogs give
// confirming its effect.
void ZKJucePopup::performOk() { (void)textEditor.getText(); }

// Called from the text-changed handlers. The false sends no change message, so the handler is not
// entered again, and skipping equal text leaves caret and selection alone while typing.
void ZKJucePopup::replaceText(const juce::String& text)
{
    if (text != textEditor.getText())
        textEditor.setText(text, false);
}

void ZKJucePopup::paint(juce::Graphics& g)
{
    popups::paintFrame(g, *this);
    popups::underline(g, textEditor.getBounds());
}

bool ZKJucePopup::keyPressed(const juce::KeyPress& key)
{
    switch (popups::dialogKey(*this, key))
    {
        case popups::DialogKey::confirm: performOk(); return true;
        case popups::DialogKey::cancel: hide(); return true;
        case popups::DialogKey::none: break;
    }
    // The right arrow selects the whole text and counts as handled once the selection covers it;
    // an empty field counts too, as 0 equals 0.
    if (isVisible() && key.getKeyCode() == juce::KeyPress::rightKey)
    {
        textEditor.selectAll();
        return textEditor.getHighlightedRegion().getLength() == textEditor.getTotalNumChars();
    }
    return false;
}

void ZKJucePopup::resized()
{
    const Grid g(*this);
    titleLabel.setBounds(g.X, 60, g.W, 50);
    messageLabel.setBounds(g.X, titleLabel.getBottom(), g.W, 100);
    textEditor.setBounds(g.X, 200, g.W, 40);
    // At a width of 600 Cancel covers 40 to 200 and the confirm button 400 to 560. The gap between
    // them is where the save-as dialog puts its third button.
    cancelButton.setBounds(g.w / 2 - 260, g.h - g.B - 44, 160, g.B);
    okButton.setBounds(g.w / 2 + 100, g.h - g.B - 44, 160, g.B);
}

// ---------------------------------------------------------------------------------------------

bool PresetDialogOwner::addTagToCurrentPreset(const juce::String& tag)
{
    // A reference, so adding and sorting change the owner's list itself, even when the preset
    // already has the tag.
    auto& all = allTags();
    if (!all.contains(tag))
        all.add(tag);
    all.sortNatural();
    auto tags = currentPresetTags();
    // Counted before the empty entries go, so that removing one counts as a change. Adding "Bass"
    // to "Bass" plus an empty entry stores the shortened list and returns true; adding it to
    // "Bass" alone returns false.
    const int before = tags.size();
    tags.removeEmptyStrings(true); // an empty entry is no tag
    if (tags.contains(tag) && tags.size() == before)
        return false;
    tags.addIfNotAlreadyThere(tag);
    tags.sortNatural();
    setCurrentPresetTags(tags);
    return true;
}

ZKJucePopupNewTag::ZKJucePopupNewTag(PresetDialogOwner* o)
    : ZKJucePopup("New Tag", "Please enter a tag name", "Add", "Cancel"), owner(o)
{
    // The same limit as in filterName(), applied while typing.
    textEditor.setInputRestrictions(32);
}

// The field starts empty each time, so a tag typed earlier does not come back.
void ZKJucePopupNewTag::show()
{
    ZKJucePopup::show();
    textEditor.setText({}, false);
    textEditor.setCaretPosition(0);
    textEditor.selectAll();
}

// Filters without trimming, since otherwise the space between two words would vanish as soon as it
// was typed.
void ZKJucePopupNewTag::textEditorTextChanged(juce::TextEditor&) { replaceText(popups::filterTag(textEditor.getText())); }

void ZKJucePopupNewTag::performOk()
{
    // Filtered once more and trimmed, so a field holding just spaces counts as empty.
    const juce::String tag = popups::filterTag(textEditor.getText()).trim();
    if (tag.isEmpty() || owner == nullptr)
        return; // an empty tag is refused; the dialog stays open
    owner->addTagToCurrentPreset(tag);
    owner->broadcastPresetModified(popups::shownName(owner->currentPresetName()));
    hide();
}

// ---------------------------------------------------------------------------------------------

ZKJucePopupSaveAs::ZKJucePopupSaveAs(PresetDialogOwner* o, ZKJucePopupOverwrite* ow)
    : ZKJucePopup("Save Preset As...", "Please enter a preset name", "Save", "Cancel"), owner(o), overwrite(ow)
{
    textEditor.setInputRestrictions(32);
    randomButton.setButtonText("Random");
    randomButton.onClick = [this] { pickRandomName(); };
    addAndMakeVisible(randomButton);
}

ZKJucePopupSaveAs::~ZKJucePopupSaveAs() = default;

void ZKJucePopupSaveAs::show()
{
    // An earlier failed save may have left its error in this label.
    messageLabel.setText("Please enter a preset name", juce::dontSendNotification);
    textEditor.setText(popups::shownName(owner != nullptr ? owner->currentPresetName() : juce::String()), false);
    // The whole name is selected, so that typing replaces it.
    textEditor.setCaretPosition(0);
    textEditor.selectAll();
    ZKJucePopup::show();
}

void ZKJucePopupSaveAs::textEditorTextChanged(juce::TextEditor&) { replaceText(popups::filterName(textEditor.getText(), false)); }

// Joins two words and, half of the time, a third, such as "Warm Pulse" or "Deep Sub River". The
// longest result has 20 characters, within the limit of 32. The numbers given to nextInt() must
// match the lengths of the lists.
void ZKJucePopupSaveAs::pickRandomName()
{
    static const char* const first[] = { "Deep", "Warm", "Dark", "Round", "Heavy", "Soft", "Fat", "Low" };
    static const char* const second[] = { "Growl", "Pulse", "Drone", "Sub", "Pluck", "Wave", "Rumble", "Stab" };
    static const char* const third[] = { "Engine", "Machine", "Cloud", "River", "Storm", "Motor" };
    juce::String name = juce::String(first[random.nextInt(8)]) + " " + second[random.nextInt(8)];
    if (random.nextBool())
        name << " " << third[random.nextInt(6)];
    textEditor.setText(name, false);
    textEditor.setCaretPosition(0);
    textEditor.selectAll();
    // The focus goes to the dialog and not to the field, so a following Return reaches
    // keyPressed().
    if (isShowing())
        grabKeyboardFocus();
}

// Disabled buttons stop just the mouse, so Return and Escape are swallowed here while a write
// runs.
bool ZKJucePopupSaveAs::keyPressed(const juce::KeyPress& key)
{
    if (jobs.busy() && popups::dialogKey(*this, key) != popups::DialogKey::none)
        return true; // the write under way decides
    return ZKJucePopup::keyPressed(key);
}

void ZKJucePopupSaveAs::performOk()
{
    if (owner == nullptr || jobs.busy())
        return;
    const juce::String name = textEditor.getText().trim();
    if (name.isEmpty())
        return; // refused: the dialog stays open
    const juce::File target = owner->presetFileFor(name);
    // Both tests are needed before the name counts as taken; an empty path means there is no file
    // to ask about.
    if (target.getFullPathName().isNotEmpty() && target.exists())
    {
        // The warning opens before this dialog hides. It has taken the focus by then, so hide()
        // finds none to give back and leaves it there.
        if (overwrite != nullptr)
            overwrite->showSaveAsWarning(name);
        hide();
        return;
    }
    // The field is disabled together with the buttons, so the name shown stays the one being
    // written.
    jobs.runWrite(*this, owner->saveCurrentPresetAs(name), { &okButton, &cancelButton, &randomButton, &textEditor },
                  messageLabel, saveFailed, [this] {
                      hide();
                      owner->checkReview();
                  });
}

void ZKJucePopupSaveAs::resized()
{
    ZKJucePopup::resized();
    const Grid g(*this);
    // At a width of 600 this covers 220 to 380, with 20 free on each side.
    randomButton.setBounds(g.w / 2 - 80, g.h - g.B - 44, 160, g.B);
}

// ---------------------------------------------------------------------------------------------

ZKJucePopupPlain::ZKJucePopupPlain(PresetDialogOwner* o, const juce::String& title, const juce::String& message)
    : owner(o)
{
    popups::setUpDialog(look, titleLabel, messageLabel, title, message);
    setLookAndFeel(&look);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(messageLabel);
}

// Detached before the member look is destroyed.
ZKJucePopupPlain::~ZKJucePopupPlain() { setLookAndFeel(nullptr); }

void ZKJucePopupPlain::paint(juce::Graphics& g) { popups::paintFrame(g, *this); }

void ZKJucePopupPlain::showOnTop(juce::Component* focusTarget) { focus.showOnTop(*this, focusTarget); }

void ZKJucePopupPlain::hide() { focus.hide(*this); }

// With an empty confirm, Return is passed on unhandled. Escape is consumed in any case but closes
// the dialog only when no write is under way. Confirm is called without that test, so the perform
// methods test busy() themselves.
bool ZKJucePopupPlain::handleKeys(const juce::KeyPress& key, const std::function<void()>& confirm,
                                  const popups::JobRunner* jobs)
{
    switch (popups::dialogKey(*this, key))
    {
        case popups::DialogKey::confirm:
            if (!confirm)
                return false;
            confirm();
            return true;
        case popups::DialogKey::cancel:
            if (jobs == nullptr || !jobs->busy())
                hide();
            return true;
        case popups::DialogKey::none: break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

ZKJucePopupOverwrite::ZKJucePopupOverwrite(PresetDialogOwner* o)
    : ZKJucePopupPlain(o, "Preset Exists", "The preset exists. Do you want to overwrite it?")
{
    // This button gets its handler from the two show methods, because what it does depends on
    // which dialog asked.
    overwriteButton.setButtonText("Overwrite");
    cancelButton.setButtonText("Cancel");
    cancelButton.onClick = [this] { hide(); };
    addAndMakeVisible(overwriteButton);
    addAndMakeVisible(cancelButton);
}

ZKJucePopupOverwrite::~ZKJucePopupOverwrite() = default;

void ZKJucePopupOverwrite::showSaveAsWarning(const juce::String& name)
{
    targetName = name;
    // Return has no handler of its own: keyPressed() picks the action by this flag, so it must
    // agree with the button's handler set below.
    renameMode = false;
    messageLabel.setText("The preset '" + name + "' exists.\nDo you want to overwrite it?", juce::dontSendNotification);
    overwriteButton.onClick = [this] { saveAsOverwrite(); };
    showOnTop(nullptr);
}

// The first argument is not used. Both names are stored for keyPressed() and also copied into the
// button's handler.
void ZKJucePopupOverwrite::showRenameWarning(bool, const juce::String& from, const juce::String& to)
{
    messageLabel.setText("The preset '" + to + "' exists.\nDo you want to overwrite it?", juce::dontSendNotification);
    targetName = to;
    oldName = from;
    renameMode = true;
    overwriteButton.onClick = [this, from, to] { renameOverwrite(from, to); };
    showOnTop(nullptr);
}

// Shared end of both modes. After a successful write the dialog closes first, then the owner and
// the optional callback are told; after a failure none of this happens.
void ZKJucePopupOverwrite::runJob(PresetDialogOwner::Job job)
{
    if (owner == nullptr || jobs.busy())
        return;
    jobs.runWrite(*this, std::move(job), { &overwriteButton, &cancelButton }, messageLabel, saveFailed, [this] {
        hide();
        owner->checkReview();
        if (onOverwritten)
            onOverwritten();
    });
}

void ZKJucePopupOverwrite::renameOverwrite(const juce::String& from, const juce::String& to)
{
    // Tested here as well as in runJob(), so the owner is not asked to prepare a job while another
    // is running.
    if (owner != nullptr && !jobs.busy())
        runJob(owner->renamePreset(from, to));
}

void ZKJucePopupOverwrite::saveAsOverwrite()
{
    if (owner != nullptr && !jobs.busy())
        runJob(owner->saveCurrentPresetAs(targetName));
}

bool ZKJucePopupOverwrite::keyPressed(const juce::KeyPress& key)
{
    // Return repeats what the button would do in the present mode.
    return handleKeys(
        key,
        [this] {
            if (renameMode)
                renameOverwrite(oldName, targetName);
            else
                saveAsOverwrite();
        },
        &jobs);
}

void ZKJucePopupOverwrite::resized()
{
    const int B = getLookAndFeel().getAlertWindowButtonHeight();
    auto area = getLocalBounds().reduced(40);
    area.setSize(juce::jmax(0, area.getWidth()), juce::jmax(0, area.getHeight()));
    // Title from the top, buttons from the bottom, and the message gets what is left. At a width
    // of 600 Cancel covers 80 to 260 and Overwrite 340 to 520.
    titleLabel.setBounds(area.removeFromTop(50));
    auto row = area.removeFromBottom(B);
    messageLabel.setBounds(area);
    auto left = row.removeFromLeft(row.getWidth() / 2);
    cancelButton.setBounds(left.reduced(40, 0));
    overwriteButton.setBounds(row.reduced(40, 0));
}

// ---------------------------------------------------------------------------------------------

ZKJucePopupDelete::ZKJucePopupDelete(PresetDialogOwner* o)
    : ZKJucePopupPlain(o, "Delete Preset", "Are you sure you want to delete the preset?")
{
    deleteButton.setButtonText("Delete");
    deleteButton.onClick = [this] { performDelete(); };
    cancelButton.setButtonText("Cancel");
    cancelButton.onClick = [this] { hide(); };
    addAndMakeVisible(deleteButton);
    addAndMakeVisible(cancelButton);
}

ZKJucePopupDelete::~ZKJucePopupDelete() = default;

void ZKJucePopupDelete::show()
{
    // The name is read at each opening, since the current preset may have changed. Setting the
    // text also replaces an earlier failure message.
    const juce::String name = popups::shownName(owner != nullptr ? owner->currentPresetName() : juce::String());
    messageLabel.setText("Are you sure you want to\ndelete the preset '" + name + "'?", juce::dontSendNotification);
    showOnTop(nullptr);
}

void ZKJucePopupDelete::performDelete()
{
    if (owner == nullptr || jobs.busy())
        return;
    // On success the dialog just closes; a failure leaves it open with the error in place of the
    // question.
    jobs.runWrite(*this, owner->deleteCurrentPreset(), { &deleteButton, &cancelButton }, messageLabel, deleteFailed,
                  [this] { hide(); });
}

bool ZKJucePopupDelete::keyPressed(const juce::KeyPress& key)
{
    return handleKeys(key, [this] { performDelete(); }, &jobs);
}

void ZKJucePopupDelete::resized()
{
    const Grid g(*this);
    titleLabel.setBounds(g.X, 60, g.W, 50);
    // A taller row than in the rename dialog, which needs the space below for its name field.
    messageLabel.setBounds(g.X, 110, g.W, 150);
    g.placePair(cancelButton, deleteButton);
}

// ---------------------------------------------------------------------------------------------

ZKJucePopupRename::ZKJucePopupRename(PresetDialogOwner* o, ZKJucePopupOverwrite* ow)
    : ZKJucePopupPlain(o, "Rename Preset...", "Please enter a preset name"), overwrite(ow)
{
    // One click opens the editor, and text still being edited is discarded when the focus goes.
    nameLabel.setEditable(true, false, true);
    nameLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 40.0f));
    nameLabel.addListener(this);
    saveButton.setButtonText("Save");
    saveButton.onClick = [this] { performRename(); };
    cancelButton.setButtonText("Cancel");
    cancelButton.onClick = [this] { hide(); };
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(saveButton);
    addAndMakeVisible(cancelButton);
}

// The listener is taken off before the label is destroyed.
ZKJucePopupRename::~ZKJucePopupRename() { nameLabel.removeListener(this); }

void ZKJucePopupRename::show()
{
    nameLabel.setText(popups::shownName(owner != nullptr ? owner->currentPresetName() : juce::String()),
                      juce::dontSendNotification);
    showOnTop(&nameLabel);
}

// Runs when an edit is committed, so it can trim as well. The text is put back without a
// notification, which keeps this from calling itself.
void ZKJucePopupRename::labelTextChanged(juce::Label* label)
{
    const juce::String filtered = popups::filterName(label->getText(), true);
    if (filtered != label->getText())
        label->setText(filtered, juce::dontSendNotification);
}

// A label makes a new editor for each edit, so the limit has to be set every time.
void ZKJucePopupRename::editorShown(juce::Label*, juce::TextEditor& editor) { editor.setInputRestrictions(32); }

void ZKJucePopupRename::performRename()
{
    if (owner == nullptr || jobs.busy())
        return;
    // The synchronous notification runs labelTextChanged() within this call, so the name read
    // below is already filtered.
    if (auto* editor = nameLabel.getCurrentTextEditor())
        nameLabel.setText(editor->getText(), juce::sendNotificationSync); // commit what is typed
    const juce::String from = popups::shownName(owner->currentPresetName());
    const juce::String to = nameLabel.getText().trim();
    if (to.isEmpty())
        return; // refused: the dialog stays open
    // An unchanged name needs no write. Without this test the preset's own file would count as a
    // name already taken.
    if (to == from)
    {
        hide();
        return;
    }
    if (owner->presetFileExists(to))
    {
        // As in the save-as dialog, the warning takes the focus before this one hides.
        if (overwrite != nullptr)
            overwrite->showRenameWarning(false, from, to);
        hide();
        return;
    }
    // The old name is the one read above, before the write starts, so the job works on a fixed
    // pair of names.
    jobs.runWrite(*this, owner->renamePreset(from, to), { &saveButton }, messageLabel, saveFailed, [this] { hide(); });
}

bool ZKJucePopupRename::keyPressed(const juce::KeyPress& key)
{
    return handleKeys(key, [this] { performRename(); }, &jobs);
}

void ZKJucePopupRename::resized()
{
    const Grid g(*this);
    titleLabel.setBounds(g.X, 60, g.W, 50);
    messageLabel.setBounds(g.X, 110, g.W, 100);
    nameLabel.setBounds(g.X, 200, g.W, 40);
    g.placePair(cancelButton, saveButton);
}

void ZKJucePopupRename::paint(juce::Graphics& g)
{
    ZKJucePopupPlain::paint(g);
    // Drawn after the frame, whose background fill would otherwise cover it.
    popups::underline(g, nameLabel.getBounds());
}

// ---------------------------------------------------------------------------------------------

ZKJucePopupAlert::ZKJucePopupAlert() : ZKJucePopupPlain(nullptr, "Alert", "Alert Message?")
{
    okayButton.setButtonText("Okay");
    okayButton.onClick = [this] { hide(); };
    addAndMakeVisible(okayButton);
}

void ZKJucePopupAlert::showFactoryShareAlert()
{
    titleLabel.setText("Sharing filtered presets can\nonly include user presets", juce::dontSendNotification);
    messageLabel.setText("Please revise your preset filter options", juce::dontSendNotification);
    showOnTop(nullptr);
}

void ZKJucePopupAlert::showMessage(const juce::String& text)
{
    // Set again because showFactoryShareAlert() leaves its own title in the label.
    titleLabel.setText("Alert", juce::dontSendNotification);
    messageLabel.setText(text, juce::dontSendNotification);
    showOnTop(nullptr);
}

// Without a confirm action Return is left unhandled; Escape closes the alert.
bool ZKJucePopupAlert::keyPressed(const juce::KeyPress& key) { return handleKeys(key, {}, nullptr); }

void ZKJucePopupAlert::resized()
{
    const Grid g(*this);
    // Higher than the title rows of the other dialogs, which leaves room for the two-line title of
    // showFactoryShareAlert().
    titleLabel.setBounds(g.X, 60, g.W, 80);
    messageLabel.setBounds(g.X, 140, g.W, 100);
    okayButton.setBounds(g.w / 2 - 80, g.h - g.B - 40, 160, g.B);
}
