#pragma once

// The editor's overlay dialogs: children of the editor laid over its canvas, shown by coming
// to the front, closed by hiding. A shown dialog takes the keyboard focus (its text field where
// it has one) and hands it back when hidden. The preset dialogs reach the preset library
// through a small owner interface; its file operations answer true or false, and the write
// itself runs as a background job so that the message loop never waits on a file.

#include "MenuLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class ZKJucePopupOverwrite;

// What the preset dialogs need of the library and the editor.
class PresetDialogOwner
{
public:
    // A file write: the state it writes is taken when the job is made (message thread), the
    // write runs on a background thread and answers whether the file operation succeeded;
    // `finished` then runs on the message thread with that answer, while the dialog lives.
    struct Job
    {
        Job() = default;
        template <typename Write, typename = std::enable_if_t<std::is_invocable_r_v<bool, Write>>>
        Job(Write w, std::function<void(bool)> f = {}) : write(std::move(w)), finished(std::move(f))
        {
        }
        std::function<bool()> write;
        std::function<void(bool)> finished;
    };

    virtual ~PresetDialogOwner() = default;
    virtual juce::String currentPresetName() = 0;
    // The file a save of that name writes (an invalid File for a refused name).
    virtual juce::File presetFileFor(const juce::String& name) = 0;
    virtual bool presetFileExists(const juce::String& name) = 0;
    virtual Job saveCurrentPresetAs(const juce::String& name) = 0;
    virtual Job renamePreset(const juce::String& from, const juce::String& to) = 0;
    virtual Job deleteCurrentPreset() = 0;
    virtual juce::StringArray& allTags() = 0;
    virtual juce::StringArray currentPresetTags() = 0;
    virtual void setCurrentPresetTags(const juce::StringArray& tags) = 0;
    virtual void broadcastPresetModified(const juce::String& name) = 0;
    // Adds a tag to the current preset and the tag list; false when refused. The library's
    // owner hands it to the library's one tag rule.
    virtual bool addTagToCurrentPreset(const juce::String& tag);
    virtual void checkReview() {}
};

namespace popups
{
// The shown name of a preset: "No Name" for an empty one.
juce::String shownName(const juce::String& name);
// Characters up to code 1278, at most 32 of them (trimmed first when asked).
juce::String filterName(const juce::String& text, bool trim);
// The same, and without ";" and '"', which the tag list's storage cannot hold.
juce::String filterTag(const juce::String& text);

// Runs jobs one at a time on its own thread; the answer comes back on the message thread
// only while the owning component lives.
class JobRunner
{
public:
    JobRunner();
    ~JobRunner();
    void run(juce::Component& owner, PresetDialogOwner::Job job, std::function<void(bool)> done);
    // The same for a dialog: the given controls are disabled while the write runs; on false
    // the message label shows `failure` and the dialog stays open, on true `succeeded` runs.
    void runWrite(juce::Component& dialog, PresetDialogOwner::Job job, std::vector<juce::Component*> disabledWhileBusy,
                  juce::Label& message, const juce::String& failure, std::function<void()> succeeded);
    bool busy() const { return running; }

private:
    juce::ThreadPool pool { 1 };
    bool running = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Focus taken on show and handed back on hide.
class FocusKeeper
{
public:
    void take(juce::Component& dialog, juce::Component* target);
    void giveBack(juce::Component& dialog);
    // A dialog's showing: it wants keys, is laid out, comes to the front, becomes visible and
    // takes the focus (target, when given and visible, else itself).
    void showOnTop(juce::Component& dialog, juce::Component* target);
    // A dialog's hiding: the focus goes back, the dialog stops wanting keys and is hidden.
    void hide(juce::Component& dialog);

private:
    juce::Component::SafePointer<juce::Component> previous;
};
// What a key does to a shown dialog: Return confirms, Escape cancels; nothing while hidden.
enum class DialogKey
{
    none,
    confirm,
    cancel
};
DialogKey dialogKey(const juce::Component& dialog, const juce::KeyPress& key);

// The dialogs' look, title and message: button texts in FOREGROUND (dimmed when on), labels
// centred in the look's alert-window fonts.
void setUpDialog(SaveMenuLookAndFeel& look, juce::Label& title, juce::Label& message, const juce::String& titleText,
                 const juce::String& messageText);
// The dialogs' face: MENU_BACKGROUND, a one-unit FOREGROUND frame, and a line under a field.
void paintFrame(juce::Graphics& g, juce::Component& dialog);
void underline(juce::Graphics& g, juce::Rectangle<int> field);
} // namespace popups

// The base of the dialogs asking for a line of text.
class ZKJucePopup : public juce::Component, public juce::TextEditor::Listener
{
public:
    ZKJucePopup(const juce::String& title, const juce::String& message, const juce::String& okText,
                const juce::String& cancelText);
    ~ZKJucePopup() override;

    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor&) override { performOk(); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override { hide(); }
    void textEditorFocusLost(juce::TextEditor&) override {}
    virtual void show();
    virtual void hide();
    virtual void performOk();

    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}

    SaveMenuLookAndFeel look;
    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::TextEditor textEditor;
    juce::TextButton okButton;
    juce::TextButton cancelButton;

protected:
    // Puts a filtered text back without a change notification.
    void replaceText(const juce::String& text);
    popups::FocusKeeper focus;
};

class ZKJucePopupNewTag : public ZKJucePopup
{
public:
    explicit ZKJucePopupNewTag(PresetDialogOwner* owner);
    void show() override;
    void performOk() override;
    void textEditorTextChanged(juce::TextEditor&) override;

    PresetDialogOwner* owner;
};

class ZKJucePopupSaveAs : public ZKJucePopup
{
public:
    ZKJucePopupSaveAs(PresetDialogOwner* owner, ZKJucePopupOverwrite* overwrite);
    ~ZKJucePopupSaveAs() override;
    void show() override;
    void performOk() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void pickRandomName();

    juce::Random random;
    PresetDialogOwner* owner;
    ZKJucePopupOverwrite* overwrite;
    juce::TextButton randomButton;
    popups::JobRunner jobs;
};

// The dialogs that follow the base's arrangement with members of their own.
class ZKJucePopupPlain : public juce::Component
{
public:
    ZKJucePopupPlain(PresetDialogOwner* owner, const juce::String& title, const juce::String& message);
    ~ZKJucePopupPlain() override;
    void paint(juce::Graphics&) override;
    void hide();

    SaveMenuLookAndFeel look;
    PresetDialogOwner* owner;
    juce::Label titleLabel;
    juce::Label messageLabel;

protected:
    void showOnTop(juce::Component* focusTarget);
    // Return runs confirm (when given) and Escape hides, unless a write is under way.
    bool handleKeys(const juce::KeyPress& key, const std::function<void()>& confirm, const popups::JobRunner* jobs);
    popups::FocusKeeper focus;
};

class ZKJucePopupOverwrite : public ZKJucePopupPlain
{
public:
    explicit ZKJucePopupOverwrite(PresetDialogOwner* owner);
    ~ZKJucePopupOverwrite() override;
    void showSaveAsWarning(const juce::String& name);
    void showRenameWarning(bool, const juce::String& oldName, const juce::String& newName);
    void renameOverwrite(const juce::String& from, const juce::String& to);
    void saveAsOverwrite();
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    juce::TextButton overwriteButton;
    juce::TextButton cancelButton;
    juce::String targetName;
    juce::String oldName;
    bool renameMode = false;
    popups::JobRunner jobs;
    // Called once the overwrite succeeded (the save-as dialog closes with it).
    std::function<void()> onOverwritten;

private:
    void runJob(PresetDialogOwner::Job job);
};

class ZKJucePopupDelete : public ZKJucePopupPlain
{
public:
    explicit ZKJucePopupDelete(PresetDialogOwner* owner);
    ~ZKJucePopupDelete() override;
    void show();
    void performDelete();
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    juce::TextButton deleteButton;
    juce::TextButton cancelButton;
    popups::JobRunner jobs;
};

class ZKJucePopupRename : public ZKJucePopupPlain, public juce::Label::Listener
{
public:
    ZKJucePopupRename(PresetDialogOwner* owner, ZKJucePopupOverwrite* overwrite);
    ~ZKJucePopupRename() override;
    void show();
    void performRename();
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    void paint(juce::Graphics&) override;
    void labelTextChanged(juce::Label*) override;
    void editorShown(juce::Label*, juce::TextEditor&) override;

    juce::Label nameLabel;
    juce::TextButton saveButton;
    juce::TextButton cancelButton;
    ZKJucePopupOverwrite* overwrite;
    popups::JobRunner jobs;
};

class ZKJucePopupAlert : public ZKJucePopupPlain
{
public:
    ZKJucePopupAlert();
    void showFactoryShareAlert();
    // A one-line message under the title "Alert".
    void showMessage(const juce::String& text);
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    juce::TextButton okayButton;
};
