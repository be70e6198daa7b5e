/*
 * Puts the dialogs, a CV menu, two combo boxes and the on-screen keyboard on one surface over one
 * engine, and prints what happens to them as text lines. Buttons call the dialogs' show methods,
 * and the dialogs answer to an owner object that prints instead of storing. Visibility changes
 * arrive through a component listener, while a timer prints the first paint and drains the
 * engine's records. The same content serves two ends: runWindow puts it in a desktop window under
 * a JUCE application, and renderWindow draws it into an image and writes a PNG.
 */
#include "GalleryWindow.h"

#include "BrevinaImages.h"
#include "BrevinaKeyLookAndFeels.h"
#include "InstrumentEngine.h"
#include "ZKCVMenus.h"
#include "ZKJuceComboBox.h"
#include "ZKJuceMidiLearn.h"
#include "ZKJucePopups.h"
#include "ZKKeyboard.h"
#include "ZKLookAndFeel.h"

#include "graph/Graph.h"

#include <iostream>
#include <memory>

namespace brevina::gallery
{
namespace
{
// endl flushes each line. Output to a pipe would otherwise wait in a buffer, and a program waiting
// for a line would not see it in time.
void report(const juce::String& line) { std::cout << line << std::endl; }

// A library stand-in that only reports: the dialogs' answers are what the window shows.
class ReportingOwner final : public PresetDialogOwner
{
public:
    juce::String currentPresetName() override { return "Gallery Bass"; }
    juce::File presetFileFor(const juce::String&) override { return {}; }
    // Agrees with currentPresetName(): "Gallery Bass" counts as taken and another name as free, so
    // both answers can be had without a file on disk.
    bool presetFileExists(const juce::String& name) override { return name == "Gallery Bass"; }
    Job saveCurrentPresetAs(const juce::String& name) override
    {
        // The name is captured by value because the Job outlives this call and the reference. The
        // first callable stores nothing and answers true; the second prints without looking at its
        // bool.
        return Job([] { return true; }, [name](bool) { report("saved " + name); });
    }
    Job renamePreset(const juce::String&, const juce::String& to) override
    {
        return Job([] { return true; }, [to](bool) { report("renamed " + to); });
    }
    Job deleteCurrentPreset() override
    {
        return Job([] { return true; }, [](bool) { report("delete confirmed"); });
    }
    juce::StringArray& allTags() override { return tags; }
    juce::StringArray currentPresetTags() override { return {}; }
    void setCurrentPresetTags(const juce::StringArray& t) override { report("tags " + t.joinIntoString(",")); }
    void broadcastPresetModified(const juce::String&) override {}

    juce::StringArray tags;
};

class MenuSection final : public CVSection
{
public:
    MenuSection(juce::Component* owner, const juce::String& t, int rows) : CVSection(owner)
    {
        title = t;
        titleLabel.setText(t, juce::dontSendNotification);
        addAndMakeVisible(titleLabel);
        for (int i = 0; i < rows; ++i)
        {
            // The string given to the option counts from 0 and the visible text from 1: three rows
            // get "0" to "2" and read "CV 1" to "CV 3".
            auto* row = options.add(new CVSectionOption(juce::String(i), 0));
            row->checkbox.setButtonText("CV " + juce::String(i + 1));
            addAndMakeVisible(row);
        }
    }
};

class MenuPanel final : public CVSectionPanel
{
public:
    MenuPanel() : CVSectionPanel(nullptr)
    {
        for (const char* t : { "Inputs", "Outputs" })
        {
            auto* s = sections.add(new MenuSection(this, t, 3));
            content.addAndMakeVisible(s);
        }
    }
};
} // namespace

// Buttons along the top open the dialogs and the menu; the keyboard fills the bottom.
class WindowContent final : public juce::Component, private juce::ComponentListener, private juce::Timer
{
public:
    static constexpr int width = 1400, height = 880;

    // saveAs receives the address of overwrite before overwrite is built, since members are built
    // in the order of their declaration. This holds as long as the receiving constructor only
    // keeps the pointer and does not call through it.
    WindowContent()
        : saveAs(&owner, &overwrite), overwrite(&owner), remove(&owner), rename(&owner, &overwrite), newTag(&owner),
          ccDialog(&engine.front()), keyboard(&engine.front()),
          natural(BrevinaImages::get("key_natural.png"), BrevinaImages::get("key_ring_natural.png"),
                  BrevinaImages::get("key_shutter.png")),
          sharp(BrevinaImages::get("key_sharp.png"), BrevinaImages::get("key_ring_sharp.png"), BrevinaImages::get("key_shutter.png"))
    {
        setOpaque(true);
        auto& graph = engine.patch();
        graph.sendNotes = 0; // no MIDI out of the keys: only the engine's records count
        const std::pair<const char*, std::function<void()>> actions[] = {
            { "New Tag", [this] { newTag.show(); } },
            { "Save As", [this] { saveAs.show(); } },
            { "Overwrite", [this] { overwrite.showSaveAsWarning("Gallery Bass"); } },
            { "Delete", [this] { remove.show(); } },
            { "Rename", [this] { rename.show(); } },
            { "Alert", [this] { alert.showMessage("Could not export the state to gallery.brevinaPreset."); } },
            { "MIDI CC", [this] { ccDialog.show(0, 7, false); } },
            { "CV Menu", [this] { menu.setVisible(true); } },
        };
        for (const auto& [text, action] : actions)
        {
            auto* b = buttons.add(new juce::TextButton(text));
            b->onClick = action;
            // The pointer coming over a button tells a driver that every input sent before
            // the move has been handled.
            b->onStateChange = [b, over = std::make_shared<bool>(false)]
            {
                // State changes also come for presses and releases, so the last value is compared
                // and just the step from outside to inside prints. Leaving resets the flag, and
                // the next entry prints again.
                const bool now = b->isOver();
                if (now != *over && now)
                    report(b->getButtonText() + " hovered");
                *over = now;
            };
            b->setWantsKeyboardFocus(false);
            addAndMakeVisible(b);
        }
        addAndMakeVisible(keyboard);
        for (auto* key : keyboard.keys)
        {
            // The remainder places the note within its octave, with C at 0: note 36 gives 0 and is
            // natural, note 37 gives 1 and is sharp.
            const int pc = key->note % 12;
            const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
            key->setLookAndFeel(black ? &sharp : &natural);
        }
        const std::pair<juce::Component*, const char*> watched[] = {
            { &newTag, "new-tag" }, { &saveAs, "save-as" }, { &overwrite, "overwrite" }, { &remove, "delete" },
            { &rename, "rename" },  { &alert, "alert" },    { &ccDialog, "midi-cc" },    { &menu, "cv-menu" },
        };
        for (const auto& [c, name] : watched)
        {
            // The component ID is the name that componentVisibilityChanged() prints.
            // addChildComponent adds without showing, and the listener comes last, so nothing done
            // before it prints.
            c->setComponentID(name);
            addChildComponent(*c);
            c->addComponentListener(this);
        }
        for (const auto& [combo, name] : { std::pair<ZKJuceComboBox*, const char*> { &comboA, "combo-a" },
                                     std::pair<ZKJuceComboBox*, const char*> { &comboB, "combo-b" } })
        {
            int id = 1;
            for (const char* item : { "Sine", "Saw", "Square" })
                combo->addItem(item, id++);
            // Set without notification and before onChange exists, so the starting value prints
            // nothing. Choosing Saw in the second box later prints "combo-b selected 2".
            combo->setSelectedId(1, juce::dontSendNotification);
            combo->onChange = [combo, n = juce::String(name)] { report(n + " selected " + juce::String(combo->getSelectedId())); };
            addAndMakeVisible(*combo);
            combo->configure(this, 0, 0);
            combo->popupWindow.setComponentID(juce::String(name) + "-list");
            combo->popupWindow.addComponentListener(this);
        }
        // setSize calls resized() at once, so it has to follow the making of the buttons; one
        // added later would have no bounds.
        setSize(width, height);
        startTimer(20);
    }

    ~WindowContent() override
    {
        stopTimer();
        for (auto* c : getChildren())
            c->removeComponentListener(this);
        ZKJuceComboBox::dismissAllActiveMenus();
        // natural and sharp are declared last and so are destroyed first, while the keys still
        // exist. Each key has to drop its pointer before that.
        for (auto* key : keyboard.keys)
            key->setLookAndFeel(nullptr);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(ZKLookAndFeel::MENU_BACKGROUND.darker(0.4f));
        // isShowing() is false while renderWindow() draws into an image, so that picture does not
        // count as a paint on screen. Once set, the flag stays set.
        paintedOnScreen = paintedOnScreen || isShowing();
    }

    void resized() override
    {
        int x = 10;
        for (auto* b : buttons)
        {
            // Eight buttons, 172 apart: the last starts at 10 + 7 * 172 = 1214 and ends at 1374,
            // inside the width of 1400.
            b->setBounds(x, 10, 160, 40);
            x += 172;
        }
        // The dialogs share one place, 120 to 820 across and 80 to 480 down. The menu starts at
        // 960, so it can be open beside a dialog, and both end above the keyboard at 510.
        for (juce::Component* d : std::initializer_list<juce::Component*> { &newTag, &saveAs, &overwrite, &remove, &rename,
                                                                            &alert, &ccDialog })
            d->setBounds(120, 80, 700, 400);
        menu.setBounds(960, 80, 400, 420);
        comboA.setBounds(10, 60, 260, 44);
        comboB.setBounds(290, 60, 260, 44);
        keyboard.scrollOffset = 36.0f; // note 36 at the left margin
        keyboard.setBounds(0, 510, width, 370);
    }

private:
    void componentVisibilityChanged(juce::Component& c) override
    {
        report(c.getComponentID() + (c.isVisible() ? " shown" : " hidden"));
    }

    void timerCallback() override
    {
        // A turn after the first paint on screen, when its pixels have reached the display.
        if (paintedOnScreen && !paintReported)
        {
            paintReported = true;
            report("window painted");
        }
        // Records are fetched once per timer turn, so a line can come some 20 ms after its event.
        // Without a graph the turn does nothing more.
        if (auto* graph = engine.front().graph)
            graph->synthMessages.drain(
                [](const zelk::SynthMessage& m) { report("record " + juce::String(m.type) + " " + juce::String(m.data)); },
                [] { return true; });
    }

    bool paintedOnScreen = false, paintReported = false;
    // The engine and the owner stand before the dialogs and the keyboard, which are given pointers
    // to them. Members are destroyed from last to first, so the users go before what they use.
    InstrumentEngine engine;
    ReportingOwner owner;
    juce::OwnedArray<juce::TextButton> buttons;
    ZKJucePopupSaveAs saveAs;
    ZKJucePopupOverwrite overwrite;
    ZKJucePopupDelete remove;
    ZKJucePopupRename rename;
    ZKJucePopupNewTag newTag;
    ZKJucePopupAlert alert;
    ZKJucePopupMidiLearn ccDialog;
    MenuPanel menu;
    ZKJuceComboBox comboA, comboB;
    ZKKeyboardWidget keyboard;
    BrevinaKeyLookAndFeel natural, sharp;
};

std::unique_ptr<juce::Component> makeWindowContent() { return std::make_unique<WindowContent>(); }

namespace
{
class GalleryWindow final : public juce::DocumentWindow
{
public:
    GalleryWindow() : juce::DocumentWindow("Brevina gallery", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0); // content at the window's origin: clicks in content units
        // The window owns the content and deletes it; true makes the window follow the content's
        // size.
        setContentOwned(new WindowContent(), true);
        setTopLeftPosition(0, 0);
        setVisible(true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
    void activeWindowStatusChanged() override { report(isActiveWindow() ? "window focused" : "window unfocused"); }
};

// A real application, as the Standalone is: the framework then handles the display's errors
// (a display without a window manager lacks some of the atoms it asks for).
class GalleryApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Brevina gallery"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override
    {
        // The look is made before the window, and shutdown() drops it after the window, so no
        // component of the window outlives it.
        look = std::make_unique<ZKDefaultLook>();
        window = std::make_unique<GalleryWindow>();
        report("window open");
    }
    void shutdown() override
    {
        window.reset();
        look.reset();
        report("window closed");
    }

private:
    std::unique_ptr<ZKDefaultLook> look;
    std::unique_ptr<GalleryWindow> window;
};

juce::JUCEApplicationBase* createGalleryApp() { return new GalleryApp(); }
} // namespace

int runWindow(int argc, char** argv)
{
    // JUCE's main makes the application through this pointer, so it must be set first. main
    // returns the exit code once the application has shut down.
    juce::JUCEApplicationBase::createInstance = &createGalleryApp;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}

bool renderWindow(const juce::File& file, juce::String& error)
{
    auto content = makeWindowContent();
    juce::Image image(juce::Image::RGB, content->getWidth(), content->getHeight(), true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics before the image is read for writing.
        juce::Graphics g(image);
        content->paintEntireComponent(g, true);
    }
    // FileOutputStream goes on at the end of an existing file, so an old picture has to go first
    // or its bytes would stay in front of the new ones.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(image, out))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace brevina::gallery
