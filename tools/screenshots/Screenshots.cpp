/*
 * Paints the editor in a table of named scenes, each at three window sizes, and writes the
 * pictures as PNG files. A scene is a name plus a setup function that drives the editor's own
 * handlers; openFor builds a new processor and editor for each shot, runs the setup, delivers
 * pending messages, refreshes once and hands the editor to a callback. The callback either takes a
 * snapshot (render) or looks at the live component (withEditor). Much of the code removes what
 * would vary between runs: timers, dates, devices, the shared CV segment and the instance id.
 */
#include "Screenshots.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"
#include "ModRoutes.h"
#include "ProcessorCvLink.h"

#include <sys/mman.h>
#include <unistd.h>

namespace juce
{
// Defined inside JUCE's message code and not in its public headers, hence this declaration for
// pump().
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace brevina::screenshots
{
namespace
{
// Delivers queued messages by hand, because no message loop runs while a shot is built. It stops
// at the first empty queue; the limit of 1000 keeps messages that post new ones from holding it
// forever.
void pump()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

using Setup = std::function<void(BrevinaEditor&)>;

// The settings overlay open on tab n.
void settingsTab(BrevinaEditor& e, int n)
{
    // The toggle opens the panel only because each scene starts from a new editor where it is
    // still closed.
    e.toggleSettingsPanel();
    e.settingsPanel->buttonClicked(e.settingsPanel->tab(n));
}

// The Standalone's device list as it shows on a machine without MIDI inputs.
struct NoDevices : ZKDeviceSource
{
    // The getters return empty lists and the setters do nothing, so a tab using this source
    // neither shows nor changes the devices of the machine that paints.
    juce::Array<juce::MidiDeviceInfo> midiOutputs() override { return {}; }
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return {}; }
    void setDefaultMidiOutput(const juce::String&) override {}
    void setMidiInputEnabled(const juce::String&, bool) override {}
    bool isMidiInputEnabled(const juce::String&) override { return false; }
    juce::StringArray audioOutputNames() override { return {}; }
    juce::String currentAudioOutput() override { return {}; }
    void setAudioOutput(const juce::String&) override {}
};
// Static, so the pointer given to the settings panel outlives every editor.
NoDevices noDevices;

// ---- The side panels with content: routes, an open route popup, a help topic, stored
// notifications, CV routing with a list open.
void renderOnce(BrevinaEditor& e)
{
    // One stereo block of 256 samples with no MIDI, run on the calling thread, gives the processor
    // a turn between a change made here and the picture.
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    e.processor.processBlock(buffer, midi);
}

// Finds an endpoint by its displayed name and returns its port index, the first match winning. An
// empty section matches any section, which suits names that are unique by themselves; "LFO 1"
// needs its section, since the name alone does not tell which controller is meant. Returns -1 when
// nothing matches.
int keyOf(const zelk::ModEndpoint* table, int count, const std::string& section, const std::string& name)
{
    for (int i = 0; i < count; ++i)
        if ((section.empty() || table[i].section == section) && table[i].name == name)
            return table[i].portIndex;
    return -1;
}

// Goes from names to port indexes, from those to a matrix row and column, and posts one command
// carrying the amount and flags. A block is rendered after each post, so routes reach the
// processor one at a time.
void addRoute(BrevinaEditor& e, const char* section, const char* source, const char* destination, int16_t direct, uint16_t flags)
{
    auto& mod = e.processor.engine().modulation();
    const int s = keyOf(mod.getSources(), mod.getSourceCount(), section, source);
    const int d = keyOf(mod.getDestinations(), mod.getDestinationCount(), "", destination);
    auto c = routes::command(zelk::ModCommandType::enableWithSettings, mod.findSourceRow(s), mod.findDestinationColumn(d));
    c.record.directAmount = direct;
    c.record.flags = flags;
    mod.postCommand(c);
    renderOnce(e);
}

// Three routes share the destination "Synth 1 LPF Cutoff" and two share the source "Cntrl 1" "LFO
// 1". The popup scenes open exactly these rows, so changing a name here means changing it there
// too.
void addRoutes(BrevinaEditor& e)
{
    addRoute(e, "Cntrl 1", "LFO 1", "Synth 1 LPF Cutoff", 5000, 1);
    addRoute(e, "Global", "Velocity", "Synth 1 LPF Cutoff", 3000, 0);
    addRoute(e, "Cntrl 1", "Filter Env", "Synth 1 LPF Cutoff", -2500, 0);
    addRoute(e, "Cntrl 1", "LFO 1", "Synth 1 HPF Cutoff", 2000, 0);
    addRoute(e, "Cntrl 2", "Random 1", "Synth 2 LPF Res", 7000, 0);
}

// A click on a row's text, as the listening panel hears it from the desktop.
void clickRow(SectionPanel& panel, const juce::String& text)
{
    for (auto* section : panel.sections)
        for (auto* row : section->options)
            if (row->label.getText() == text)
            {
                // A single left click without a drag, with the row's label as the event component.
                // Position and times are fixed values.
                const juce::MouseEvent ev(juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 20.0f },
                                          juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &row->label,
                                          &row->label, juce::Time(1), { 100.0f, 20.0f }, juce::Time(1), 1, false);
                panel.mouseDown(ev);
                panel.mouseUp(ev);
                // Leaves at once: the click may rebuild the panel's rows, and the loops must not
                // go on over them. When no row has the text, nothing is clicked and no error is
                // raised.
                return;
            }
}

// Opens the route popup of one source for a chosen destination. The routes come first, then the
// mode and the destination; only after the messages, the refresh and a layout pass are there rows
// for clickRow to find.
void selectWithPopup(BrevinaEditor& e, const char* rowText)
{
    addRoutes(e);
    e.setVisible(true);
    e.setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    auto& mod = e.processor.engine().modulation();
    LayerPanel::selectDestination(mod, keyOf(mod.getDestinations(), mod.getDestinationCount(), "", "Synth 1 LPF Cutoff"));
    // Marks the panel for a rebuild, as the destination was set directly on the modulation object
    // and not through the panel.
    e.modSelectPanel->dirty = true;
    pump();
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    e.modSelectPanel->createComponentSnapshot(e.modSelectPanel->getLocalBounds()); // lays the groups out
    clickRow(*e.modSelectPanel, rowText);
}

// Opens a popup from the summary. In the view shown with `sources` the clicked row is a
// destination, "Synth 1 LPF Cutoff"; in the other it is a source, "Cntrl 1 LFO 1". Each has
// several routes from addRoutes to list.
void summaryWithPopup(BrevinaEditor& e, bool sources)
{
    addRoutes(e);
    e.setVisible(true);
    e.setModMode(BrevinaEditor::MOD_MODE_SUMMARY, -1);
    if (sources)
        e.modSummaryPanel->showView(true);
    pump(); // the preset notice of the construction rebuilds the summary once more
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    // Comes after the pump and the refresh, since a later rebuild would replace the row just
    // clicked.
    clickRow(*e.modSummaryPanel, sources ? "Synth 1 LPF Cutoff" : "Cntrl 1 LFO 1");
}

// Puts one read and one unread entry straight into the checker's store, so the picture needs no
// download. The count and the badge are worked out again by hand because the store was replaced
// behind the panel's back.
void storedNotifications(BrevinaEditor& e)
{
    auto& panel = *e.notificationsPanel;
    panel.checker->store = juce::JSON::parse(
        R"({"entries": {"n1": {"id": "n1", "title": "Welcome to Brevina", "body": "Thank you for installing Brevina. Open the )"
        R"(quick help to learn about every control.", "read": true},)"
        R"( "n2": {"id": "n2", "title": "New preset pack", "body": "Forty new bass presets are waiting in the store, from )"
        R"(deep subs to screaming acid lines.", "button": "Open the Store", "link": "https://example.com/packs", "read": false}}})");
    panel.recount();
    panel.updateBadge();
    e.setVisible(true);
    e.toggleNotificationsPanel();
}

// Fills the CV panel with two enabled outputs, 0 and 2, and one selected input, then opens the
// list of the second input button. Does nothing when the processor has no CV side, and the shot
// then shows the editor as it was built.
void cvRouting(BrevinaEditor& e)
{
    auto* cv = cvProcessorOf(&e.processor);
    if (cv == nullptr)
        return;
    cv->link().output(0).source.exchange(1);
    cv->link().output(0).enabled.exchange(true);
    cv->link().output(2).source.exchange(13);
    cv->link().output(2).enabled.exchange(true);
    cv->setSelectedCVInput(0, 11, 0);
    // Wires and publishing follow the new selections, and a block is rendered before the panel
    // opens and reads the state.
    cv->updateWires();
    cv->requestPublish();
    renderOnce(e);
    e.setVisible(true);
    e.toggleCvPanel();
    e.cvPanel->update();
    e.cvPanel->buttonClicked(e.cvPanel->inputButtons[1]);
}

// One picture to take: how to name it and how to bring a new editor into the wanted state.
struct Scene
{
    // Lookup key and start of the file name, so it must be unique: sceneOf returns the first match
    // and a second file would overwrite the first.
    const char* name;
    // True leaves the welcome preference unset, so the introduction shows; the other scenes mark
    // it as already seen.
    bool intro;
    Setup setup;
    bool strip = false; // the keyboard strip alone (the canvas clips it off the editor)
};

// The table is built once and never changes, so pointers to its scenes stay valid. Its order is
// the order of the shots within each size.
const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> all {
        { "page-synth1", false, [](BrevinaEditor& e) { e.switchToPanel(BrevinaEditor::SYNTH1_PANEL); } },
        { "page-controllers1", false, [](BrevinaEditor& e) { e.switchToPanel(BrevinaEditor::CONTROLLERS1_PANEL); } },
        { "page-synth2", false, [](BrevinaEditor& e) { e.switchToPanel(BrevinaEditor::SYNTH2_PANEL); } },
        { "page-controllers2", false, [](BrevinaEditor& e) { e.switchToPanel(BrevinaEditor::CONTROLLERS2_PANEL); } },
        { "page-output", false, [](BrevinaEditor& e) { e.switchToPanel(BrevinaEditor::OUTPUT_PANEL); } },
        { "page-output-vu", false,
          [](BrevinaEditor& e)
          {
              // The processor's mode only: a click would store the preference for later shots.
              e.processor.setOutputVu(true);
              e.switchToPanel(BrevinaEditor::OUTPUT_PANEL);
              // The mode was set on the processor behind the panel's back, so the panel has to
              // read it again.
              e.outputPanel->syncState();
          } },
        { "strip-scale", false, [](BrevinaEditor& e) { e.processor.setScaleMask(2741); }, true },
        { "page-scale", false, [](BrevinaEditor& e) { e.switchToPanel(BrevinaEditor::SCALE_PANEL); } },
        { "side-notifications", false, [](BrevinaEditor& e) { e.toggleNotificationsPanel(); } },
        { "side-quickhelp", false, [](BrevinaEditor& e) { e.toggleQuickHelpPanel(); } },
        { "side-settings", false, [](BrevinaEditor& e) { e.toggleSettingsPanel(); } },
        { "side-cv", false, [](BrevinaEditor& e) { e.toggleCvPanel(); } },
        { "library", false, [](BrevinaEditor& e) { e.toggleLibraryPanel(); } },
        { "library-filters", false,
          [](BrevinaEditor& e)
          {
              e.toggleLibraryPanel();
              e.presetPanel->librarian.buttonClicked(&e.presetPanel->librarian.filterButton);
          } },
        { "store", false,
          [](BrevinaEditor& e)
          {
              e.toggleLibraryPanel();
              e.presetPanel->buttonClicked(&e.presetPanel->storeTab);
          } },
        { "store-pack", false,
          [](BrevinaEditor& e)
          {
              e.toggleLibraryPanel();
              e.presetPanel->buttonClicked(&e.presetPanel->storeTab);
              pump(); // the start-up preset notice resyncs the store to its grid first
              auto& tiles = e.presetPanel->store.grid.tiles;
              // Without packs the grid has no tile to press, and the shot shows the grid itself.
              if (!tiles.isEmpty())
                  tiles[0]->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                                       juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, tiles[0], tiles[0],
                                                       juce::Time(), {}, juce::Time(), 1, false));
          } },
        { "store-form", false,
          [](BrevinaEditor& e)
          {
              e.toggleLibraryPanel();
              e.presetPanel->packPresets(e.presetManager.getFilteredPresets());
              // The form offers today's date: a fixed one keeps the pictures the same every day.
              e.presetPanel->store.shareForm.dateEditor.setText("2026-12-31", false);
          } },
        { "mode-select", false, [](BrevinaEditor& e) { e.setModMode(BrevinaEditor::MOD_MODE_SELECT, -1); } },
        { "mode-summary", false, [](BrevinaEditor& e) { e.setModMode(BrevinaEditor::MOD_MODE_SUMMARY, -1); } },
        { "mode-select-popup", false, [](BrevinaEditor& e) { selectWithPopup(e, "LFO 1"); } },
        { "mode-select-popup-unipolar", false, [](BrevinaEditor& e) { selectWithPopup(e, "Velocity"); } },
        { "mode-summary-filled", false, [](BrevinaEditor& e) { summaryWithPopup(e, false); } },
        { "mode-summary-sources", false, [](BrevinaEditor& e) { summaryWithPopup(e, true); } },
        { "side-notifications-filled", false, storedNotifications },
        { "side-quickhelp-topic", false,
          [](BrevinaEditor& e)
          {
              e.toggleQuickHelpPanel();
              e.topicChanged(21);
          } },
        { "side-cv-filled", false, cvRouting },
        { "midi-learn", false, [](BrevinaEditor& e) { e.handleCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN); } },
        { "dialog-new-tag", false, [](BrevinaEditor& e) { e.newTagDialog.show(); } },
        { "dialog-save-as", false, [](BrevinaEditor& e) { e.saveAsDialog.show(); } },
        { "dialog-overwrite", false,
          [](BrevinaEditor& e) { e.overwriteDialog.showSaveAsWarning(e.presetManager.getCurrentPreset().name); } },
        { "dialog-delete", false, [](BrevinaEditor& e) { e.deleteDialog.show(); } },
        { "dialog-rename", false, [](BrevinaEditor& e) { e.renameDialog.show(); } },
        { "dialog-alert", false, [](BrevinaEditor& e) { e.alertDialog.showFactoryShareAlert(); } },
        { "dialog-midi-cc", false, [](BrevinaEditor& e) { e.midiLearnDialog.show(0, 74, false); } },
        { "action-menu", false,
          [](BrevinaEditor& e)
          {
              auto& bar = e.topMenu->presetBar;
              bar.buttonClicked(&bar.menuButton);
          } },
        { "settings-advanced", false, [](BrevinaEditor& e) { settingsTab(e, 1); } },
        { "settings-configuration", false, [](BrevinaEditor& e) { settingsTab(e, 2); } },
        { "settings-midi-connection", false, [](BrevinaEditor& e) { settingsTab(e, 3); } },
        { "settings-midi-connection-standalone", false,
          [](BrevinaEditor& e)
          {
              settingsTab(e, 3);
              // The tab is opened first and its device source swapped afterwards, which gives the
              // Standalone's version of the same tab.
              e.settingsPanel->midi.useDeviceSource(&noDevices);
          } },
        { "settings-midi-control", false, [](BrevinaEditor& e) { settingsTab(e, 4); } },
        { "settings-share", false, [](BrevinaEditor& e) { settingsTab(e, 5); } },
        { "settings-manual", false, [](BrevinaEditor& e) { settingsTab(e, 6); } },
        { "settings-about", false, [](BrevinaEditor& e) { settingsTab(e, 7); } },
        { "intro-0", true, [](BrevinaEditor&) {} },
        { "intro-1", true, [](BrevinaEditor& e) { e.welcome->buttonClicked(&e.welcome->rightButton); } },
        { "intro-2", true,
          [](BrevinaEditor& e)
          {
              // Sets the page directly instead of clicking through the earlier ones; update() then
              // brings the view in line.
              e.welcome->page = 2;
              e.welcome->update();
          } },
        { "intro-3", true,
          [](BrevinaEditor& e)
          {
              e.welcome->page = 3;
              e.welcome->update();
          } },
    };
    return all;
}

// Null for a name that is not in the table; render and withEditor both rely on that.
const Scene* sceneOf(const juce::String& name)
{
    for (const auto& s : scenes())
        if (name == s.name)
            return &s;
    return nullptr;
}
} // namespace

// Goes through all scenes at one size before the next size.
std::vector<Shot> allShots()
{
    std::vector<Shot> shots;
    for (const auto& size : { juce::Point<int> { 768, 454 }, juce::Point<int> { 1024, 605 }, juce::Point<int> { 2048, 1209 } })
        for (const auto& s : scenes())
            shots.push_back({ s.name, size.x, s.strip ? (size.x * 370 + 1024) / 2048 : size.y });
    return shots;
}

juce::String fileNameOf(const Shot& shot) { return shot.name + "-" + juce::String(shot.width) + "x" + juce::String(shot.height) + ".png"; }

namespace
{
// A fresh editor on a fresh processor, set up for the scene at the shot's size.
void openFor(const Shot& shot, const Scene& scene, const std::function<void(BrevinaEditor&)>& use)
{
    // The CV link on a segment of this process alone, and a fixed instance id: the CV panel
    // shows the instance's tag and lists only the instances it finds.
    static const bool ownSegment = [] {
        // The process id in the name keeps two runs at the same time on separate segments.
        static const std::string name = "/BrevShots_" + std::to_string(::getpid());
        cv::ProcessorCvLink::useSegmentForTests(name);
        // Registered after `name` is constructed, so it runs before the string is destroyed.
        // Without the unlink the segment would stay on the system after the process ends.
        std::atexit([] { ::shm_unlink(name.c_str()); });
        return true;
    }();
    juce::ignoreUnused(ownSegment);
    // Declared outside the inner block, so the processor outlives the editor that refers to it.
    BrevinaProcessor processor;
    if (auto* cv = cvProcessorOf(&processor))
        cv->link().sharedMemory().setUniqueId(0x0012003400560078);
    // Written before the editor is constructed, so the editor starts with the right state of the
    // introduction.
    processor.preferencesFile().setPrefValue("welcomeShown", scene.intro ? "0" : "1");
    {
        BrevinaEditor editor(processor);
        // With both timers stopped, refreshes come only from the explicit calls, and a picture
        // does not depend on how long the setup took.
        editor.stopTimer(BrevinaEditor::UI_REFRESH_TIMER);
        editor.stopTimer(BrevinaEditor::SETTINGS_REFRESH_TIMER);
        // A strip scene needs the whole editor around it, so the height comes from the width at
        // 2048 to 1209 and not from the shot: a strip 1024 wide and 185 high sits in an editor of
        // 1024x605.
        editor.setSize(shot.width, scene.strip ? (shot.width * 1209 + 1024) / 2048 : shot.height);
        scene.setup(editor);
        pump();
        editor.timerCallback(BrevinaEditor::UI_REFRESH_TIMER); // one refresh: the CV lights follow their inputs
        // The editor is destroyed right after this call, so `use` must not keep a reference to it.
        use(editor);
    }
    // Delivers what the editor's destruction left in the queue while the processor still exists,
    // so nothing carries over into the next shot.
    pump();
}
} // namespace

// Returns a null image for an unknown scene name, which writeAll notices by its size.
juce::Image render(const Shot& shot)
{
    const auto* scene = sceneOf(shot.name);
    if (scene == nullptr)
        return {};
    juce::Image image;
    openFor(shot, *scene,
            [&](BrevinaEditor& editor)
            {
                if (scene->strip)
                {
                    auto& strip = *editor.keyboardPanel;
                    image = strip.createComponentSnapshot(strip.getLocalBounds(), true, static_cast<float>(shot.width) / 2048.0f);
                    // The scaled snapshot may round to a size one pixel off, so it is brought to
                    // exactly the size in the shot's file name.
                    image = image.rescaled(shot.width, shot.height, juce::Graphics::highResamplingQuality);
                }
                else
                    image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
                // The snapshot's own image type may be native: copy into a software one for the encoder.
                image = image.convertedToFormat(juce::Image::RGB);
            });
    return image;
}

// `look` is not called at all for an unknown name or a strip scene; the caller gets no other sign
// of it.
void withEditor(const Shot& shot, const std::function<void(juce::Component&)>& look)
{
    if (const auto* scene = sceneOf(shot.name); scene != nullptr && !scene->strip)
        openFor(shot, *scene, [&](BrevinaEditor& editor) { look(editor); });
}

// Stops at the first failure and leaves the pictures already written in the folder.
bool writeAll(const juce::File& folder, juce::String& error)
{
    if (!folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }
    for (const auto& shot : allShots())
    {
        const auto image = render(shot);
        // A null image measures 0x0, so this also catches a scene that could not be rendered.
        if (image.getWidth() != shot.width || image.getHeight() != shot.height)
        {
            error = fileNameOf(shot) + " has the wrong size";
            return false;
        }
        juce::MemoryBlock bytes;
        {
            // The inner block matters: the stream trims `bytes` to the length really written when
            // it is destroyed, and getSize() is read after that.
            juce::MemoryOutputStream out(bytes, false);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        const auto file = folder.getChildFile(fileNameOf(shot));
        if (!file.replaceWithData(bytes.getData(), bytes.getSize()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
    }
    return true;
}
} // namespace brevina::screenshots
