// The computer keys as a note keyboard: the records each key queues, auto-repeat, modifiers,
// focus loss, text fields, and the notes as they sound through the processor.

#include "EditorFixture.h"

#include "support/SignalAnalysis.h"

#include <cmath>
#include <set>

namespace editortest
{
using juce::KeyPress;
using juce::ModifierKeys;

namespace
{
// The engine records carry this fraction, while the MIDI echo carries the plain 95.
constexpr float velocity = 95.0f / 127.0f;

// A key as the framework sends it: the code and the character typed.
KeyPress typed(char c, ModifierKeys mods = {}) { return KeyPress(c, mods, static_cast<juce::juce_wchar>(c)); }

// The framework's way with a key press: from the component with focus up to the window, until
// one uses it (the editor's own key listener is what its keyPressed forwards to).
bool deliver(juce::Component& focused, const KeyPress& key)
{
    for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
        if (target->keyPressed(key))
            return true;
    return false;
}

// The low 14 bits hold two 7-bit data bytes: note 60 at velocity 95 is 60 << 7 | 95 = 7775.
int midiData1(const zelk::SynthMessage& m) { return (m.data >> 7) & 127; }
int midiData2(const zelk::SynthMessage& m) { return m.data & 127; }

int countOfType(const std::vector<zelk::SynthMessage>& records, int type)
{
    int n = 0;
    for (const auto& r : records)
        n += r.type == type ? 1 : 0;
    return n;
}
} // namespace

// Replaces the editor's question whether a key is down with a lookup in held, so tests move keys
// by changing that set and then telling the editor that something changed.
class ComputerKeys : public EditorTest
{
protected:
    BrevinaEditor& openWithKeys()
    {
        auto& e = open();
        // Reads held at the moment of the call, so later changes to the set are seen without
        // installing the function again.
        e.isKeyDown = [this](int code) { return held.count(code) != 0; };
        graph().sendNotes = 1; // MIDI echo of keyboard notes on (the preference is off at first)
        // Empties the queue of what opening the editor put there, so the tests can compare exact
        // record counts.
        drainQueue();
        return e;
    }
    // What the editor hears when keys come up: the key state changes once per key.
    void releaseAll(BrevinaEditor& e)
    {
        // Cleared before the calls below, because the editor looks up which keys are still down
        // each time it is told of a change.
        held.clear();
        for (size_t i = 0; i < BrevinaEditor::noteKeys.size(); ++i)
            e.keyStateChanged(false, nullptr);
    }
    std::set<int> held;
};

TEST_F(ComputerKeys, EachKeyStartsItsSlotAsTheOnScreenKeyboardDoesAndEndsIt)
{
    // The note is 60 plus the slot in all these rows, so slot 17 is note 77. The shifted 'A'
    // belongs to the same slot as 'a'.
    struct Row
    {
        KeyPress key;
        int slot, note;
    };
    const Row rows[] = {
        { typed('a'), 0, 60 },  { typed('w'), 1, 61 },  { typed('s'), 2, 62 },
        { typed('y'), 8, 68 },  { typed('p'), 15, 75 }, { typed(';'), 16, 76 },
        { typed('\''), 17, 77 }, { typed('A', ModifierKeys::shiftModifier), 0, 60 },
    };
    for (const auto& row : rows)
    {
        const auto name = row.key.getTextDescription();
        auto& e = openWithKeys();
        // Marked as down before the press is sent, as with a real keyboard; otherwise the next
        // state change would take the key for released.
        held.insert(row.key.getKeyCode());
        ASSERT_TRUE(e.keyPressed(row.key, nullptr)) << name;
        EXPECT_TRUE(e.noteKeyDown[static_cast<size_t>(row.slot)]) << name;
        const auto on = drainQueue();
        // One press queues three records in a fixed order: two for the engine, both with slot and
        // note, the second with the velocity, and then the MIDI note-on.
        ASSERT_EQ(on.size(), 3u) << name;
        EXPECT_EQ(on[0].type, -130) << name;
        EXPECT_EQ(on[0].data, row.slot) << name;
        EXPECT_EQ(on[0].a, static_cast<float>(row.note)) << name;
        EXPECT_EQ(on[0].b, 0.0f) << name;
        EXPECT_EQ(on[1].type, -144) << name;
        EXPECT_EQ(on[1].data, row.slot) << name;
        EXPECT_EQ(on[1].a, static_cast<float>(row.note)) << name;
        EXPECT_FLOAT_EQ(on[1].b, velocity) << name;
        EXPECT_EQ(on[2].type, 0x90) << name;
        EXPECT_EQ(midiData1(on[2]), row.note) << name;
        EXPECT_EQ(midiData2(on[2]), 95) << name;

        // Still held (in either case of a letter): no release.
        EXPECT_FALSE(e.keyStateChanged(false, nullptr)) << name;
        EXPECT_TRUE(drainQueue().empty()) << name;

        // On release the order turns round: the MIDI note-off comes first, then the engine's
        // record, which names the slot and has -1 in both values.
        held.clear();
        EXPECT_TRUE(e.keyStateChanged(false, nullptr)) << name;
        EXPECT_FALSE(e.noteKeyDown[static_cast<size_t>(row.slot)]) << name;
        const auto off = drainQueue();
        ASSERT_EQ(off.size(), 2u) << name;
        EXPECT_EQ(off[0].type, 0x80) << name;
        EXPECT_EQ(midiData1(off[0]), row.note) << name;
        EXPECT_EQ(midiData2(off[0]), 95) << name;
        EXPECT_EQ(off[1].type, -128) << name;
        EXPECT_EQ(off[1].data, row.slot) << name;
        EXPECT_EQ(off[1].a, -1.0f) << name;
        EXPECT_EQ(off[1].b, -1.0f) << name;
        // Closes the editor so that the next row opens a fresh one with no key down.
        editor.reset();
    }
}

TEST_F(ComputerKeys, TheOtherCaseOfAHeldLetterKeepsItSounding)
{
    auto& e = openWithKeys();
    held.insert('a');
    e.keyPressed(typed('a'), nullptr);
    drainQueue();
    EXPECT_FALSE(e.keyStateChanged(false, nullptr));
    // The same key is now reported under its capital's code, as can happen when Shift changes
    // during a note. The editor has to look for both codes, or the note would be cut off.
    held = { 'A' };
    EXPECT_FALSE(e.keyStateChanged(false, nullptr));
    EXPECT_TRUE(drainQueue().empty());
}

TEST_F(ComputerKeys, AutoRepeatStartsOneNote)
{
    auto& e = openWithKeys();
    // Repeats arrive as further presses with no release between them. They are still reported as
    // used, so they do not travel on to another component, but the slot is already down and no new
    // note starts.
    held.insert('a');
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(e.keyPressed(typed('a'), nullptr));
        EXPECT_FALSE(e.keyStateChanged(true, nullptr));
    }
    const auto records = drainQueue();
    EXPECT_EQ(countOfType(records, -144), 1);
    EXPECT_EQ(countOfType(records, 0x90), 1);
    releaseAll(e);
    const auto off = drainQueue();
    EXPECT_EQ(countOfType(off, -128), 1);
    EXPECT_EQ(countOfType(off, 0x80), 1);
}

TEST_F(ComputerKeys, WithoutMidiEchoOnlyTheEngineRecords)
{
    auto& e = openWithKeys();
    // Has to follow openWithKeys, which turns the echo on.
    graph().sendNotes = 0;
    held.insert('d');
    e.keyPressed(typed('d'), nullptr);
    releaseAll(e);
    const auto records = drainQueue();
    // Two records from the press and one from the release, with neither 0x90 nor 0x80 among them.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].type, -130);
    EXPECT_EQ(records[1].type, -144);
    EXPECT_EQ(records[2].type, -128);
    EXPECT_EQ(records[2].data, 4);
}

TEST_F(ComputerKeys, KeysWithCtrlAltOrCommandPlayNothing)
{
    // On Windows and Linux JUCE defines the command modifier as Ctrl, so two of these entries are
    // the same there; on macOS they are different keys.
    const ModifierKeys::Flags flags[] = { ModifierKeys::ctrlModifier, ModifierKeys::altModifier,
                                          ModifierKeys::commandModifier };
    for (auto flag : flags)
        for (char c : { 'a', 'w', 'h', ';', '\'' })
        {
            auto& e = openWithKeys();
            // The typed character is 0, so the code and modifiers alone must be enough to turn the
            // key away. Returning false leaves the press free for others to use.
            EXPECT_FALSE(e.keyPressed(KeyPress(c, flag, 0), nullptr)) << c;
            EXPECT_EQ(countOfType(drainQueue(), -144), 0) << c;
            editor.reset();
        }
}

TEST_F(ComputerKeys, CommandKeysKeepTheirMeaningAndPlayNothing)
{
    auto& e = openWithKeys();
    // 's' and 'y' are note keys as well, so the shortcuts must be recognised before the note
    // lookup, or saving would also play slot 2.
    EXPECT_TRUE(e.keyPressed(KeyPress('s', ModifierKeys::commandModifier, 0), nullptr));
    EXPECT_TRUE(e.saveAsDialog.isVisible());
    EXPECT_TRUE(e.keyPressed(KeyPress('y', ModifierKeys::ctrlModifier, 0), nullptr));
    EXPECT_TRUE(e.keyPressed(KeyPress('z', ModifierKeys::ctrlModifier, 0), nullptr));
    const auto records = drainQueue();
    EXPECT_EQ(countOfType(records, -130), 0);
    EXPECT_EQ(countOfType(records, -144), 0);
    EXPECT_EQ(countOfType(records, 0x90), 0);
    for (bool down : e.noteKeyDown)
        EXPECT_FALSE(down);
}

TEST_F(ComputerKeys, FocusLossPageSwitchAndClosingReleaseEveryHeldKey)
{
    // The action gets the owning pointer and not a reference to the editor, so that the last row
    // can destroy it.
    struct Row
    {
        const char* what;
        std::function<void(std::unique_ptr<BrevinaEditor>&)> act;
    };
    const Row rows[] = {
        { "focus lost", [](std::unique_ptr<BrevinaEditor>& e) { e->focusLost(juce::Component::focusChangedByMouseClick); } },
        { "window focus lost", [](std::unique_ptr<BrevinaEditor>& e) { e->focusOfChildComponentChanged(juce::Component::focusChangedDirectly); } },
        { "page switched", [](std::unique_ptr<BrevinaEditor>& e) { e->keyPressed(KeyPress('2'), nullptr); } },
        { "editor closed", [](std::unique_ptr<BrevinaEditor>& e) { e.reset(); } },
    };
    for (const auto& row : rows)
    {
        auto& e = openWithKeys();
        // Never emptied before the action, so the notes can end only because the editor lets them
        // go of its own accord.
        held = { 'a', 'e', '\'' };
        for (char c : { 'a', 'e', '\'' })
            e.keyPressed(typed(c), nullptr);
        drainQueue();
        row.act(editor); // the keys stay down: their releases never reach the editor
        const auto records = drainQueue();
        std::vector<int> slots;
        for (const auto& r : records)
            if (r.type == -128)
                slots.push_back(r.data);
        // One release for each held key, in slot order: 'a' is 0, 'e' is 3 and the apostrophe is
        // 17.
        EXPECT_EQ(slots, (std::vector<int> { 0, 3, 17 })) << row.what;
        EXPECT_EQ(countOfType(records, 0x80), 3) << row.what;
        // Null after the closing row. The checks go through the pointer, since the reference e
        // would dangle there.
        if (editor != nullptr)
        {
            for (bool down : editor->noteKeyDown)
                EXPECT_FALSE(down) << row.what;
            // The keys come up late, after their notes have ended. They must not send a second
            // note-off.
            held.clear();
            EXPECT_FALSE(editor->keyStateChanged(false, nullptr)) << row.what;
            EXPECT_TRUE(drainQueue().empty()) << row.what;
        }
        editor.reset();
    }
}

TEST_F(ComputerKeys, ATextFieldBeingEditedTakesTheKeys)
{
    auto& e = openWithKeys();
    // Opens the dialog by its shortcut, as a user would, and leaves 's' without a note.
    e.keyPressed(KeyPress('s', ModifierKeys::commandModifier, 0), nullptr); // the save-as dialog
    auto& field = e.saveAsDialog.textEditor;
    // The field sits inside the editor, so a key it did not use would climb to the editor and
    // play.
    ASSERT_TRUE(e.isParentOf(&field));
    // Removes any suggested name, so the text compared below consists of the typed keys alone.
    field.setText("", false);
    for (char c : { 'a', 'w', ';', '\'' })
        EXPECT_TRUE(deliver(field, typed(c))) << c;
    EXPECT_EQ(field.getText(), "aw;'");
    EXPECT_EQ(countOfType(drainQueue(), -144), 0);
    for (bool down : e.noteKeyDown)
        EXPECT_FALSE(down);

    // Outside a text field the same path reaches the editor, which plays.
    EXPECT_TRUE(deliver(*e.synth1Panel, typed('a')));
    EXPECT_EQ(countOfType(drainQueue(), -144), 1);
}

// Held, the keys sound at their notes' pitch through the whole instrument; let go, they fall
// silent.
TEST_F(ComputerKeys, TheNotesSoundAtTheirPitch)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    // Sets the rate and block size before the first block is rendered; the buffer and the pitch
    // measurement use the same values.
    processor->prepareToPlay(rate, block);
    auto& e = openWithKeys();
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    auto render = [&](double seconds)
    {
        std::vector<float> left;
        // Rounds down to whole blocks: half a second is 93.75 blocks, so 93 are rendered, which is
        // 23808 samples.
        for (int n = 0; n < static_cast<int>(seconds * rate / block); ++n)
        {
            buffer.clear();
            // The MIDI buffer gets nothing from the test, so whatever sounds has come from the
            // editor's keys.
            processor->processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        }
        return left;
    };
    const auto before = render(0.25);
    // Three keys: the first, an octave above it, and the semitone below that.
    auto play = [&](char c)
    {
        // Held under the capital's code while the lower-case character is typed, a pairing the
        // editor must treat as one key.
        held = { juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(c)) };
        e.keyPressed(typed(c), nullptr);
        const auto sound = render(0.5);
        releaseAll(e);
        // Lets the note die away, so the next recording holds its own key and not the tail of this
        // one.
        render(0.8);
        return sound;
    };
    const auto a = play('a');  // note 60
    const auto k = play('k');  // note 72
    const auto j = play('j');  // note 71
    const auto after = render(0.25);

    EXPECT_LT(testsupport::rms(before), 1e-4);
    for (const auto* sound : { &a, &k, &j })
        EXPECT_GT(testsupport::rms(*sound, sound->size() / 2), 0.01);
    EXPECT_LT(testsupport::rms(after), 1e-3);

    // The strongest partial sits a whole number of octaves from the key's note (the patch
    // sounds its bass octaves); a semitone off would be a twelfth of an octave.
    const auto octavesFromNote = [&](const std::vector<float>& x, int note)
    {
        // Keeps the second half, leaving the attack out of the pitch measurement.
        const std::vector<float> steady(x.begin() + static_cast<long>(x.size() / 2), x.end());
        const double hz = testsupport::dominantFrequency(steady, rate, 20.0, 2000.0);
        // Turns the note into its frequency, with note 69 at 440 Hz, and measures the distance in
        // octaves. Note 60 is about 261.6 Hz, so a partial at 130.8 Hz gives -1.
        return std::log2(hz / (440.0 * std::pow(2.0, (note - 69) / 12.0)));
    };
    const std::pair<const std::vector<float>*, int> notes[] = { { &a, 60 }, { &k, 72 }, { &j, 71 } };
    for (const auto& [sound, note] : notes)
    {
        const double octaves = octavesFromNote(*sound, note);
        // Passes near any whole number. The margin of 0.02 octave is about a quarter of a
        // semitone, while a neighbouring note would be 0.083 away.
        EXPECT_NEAR(octaves, std::round(octaves), 0.02) << "note " << note;
    }
}
} // namespace editortest
