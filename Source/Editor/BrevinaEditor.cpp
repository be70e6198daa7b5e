/*
 * Builds the synth's editor window and keeps it in step with the processor. Panels are laid out in
 * fixed design coordinates on one canvas, which resized() scales to the window. The toggle
 * methods, switchToPanel() and setModMode() change currentPanel, libraryShown, modMode and panel
 * visibility, then refresh the menu, and resized() reads that state to decide how much room the
 * pages get. Timers poll the panels, and MIDI-learn changes travel as posted commands to
 * handleCommandMessage(). The constructor must build the panels before the first layout runs. A
 * self-test at the end drives a real editor.
 */
#include "BrevinaEditor.h"

#include "BrevinaProcessor.h"
#include "PresetLibraryDialogOwner.h"
#include "ProcessorPresetHost.h"
#include "ProcessorTest.h"
#include "StandaloneDevices.h"

#include "front/Midi.h"

#include <array>

namespace brevina
{
namespace
{
// Positions in this file are in design units: the 64 high top menu plus a page height of 1145
// makes 1209. The smallest height is one more than the aspect ratio yields, since 768 * 1209 /
// 2048 rounds to 453, so the height needs its own clamp wherever it is derived from a width.
constexpr int designWidth = 2048, designHeight = 1209;
constexpr int minWidth = 768, minHeight = 454;

// Text that does not begin with a number reads as 0, so a preference that was not set counts as
// off.
int prefInt(BrevinaProcessor& p, const char* key) { return p.preferencesFile().getValue(key).getIntValue(); }

// The processor as the library's host, built before the dialog owner that refers to it.
struct LibraryHostHolder
{
    explicit LibraryHostHolder(SynthBaseProcessor& p) : libraryHost(p) {}
    ProcessorPresetHost libraryHost;
};

// The dialogs' owner over the processor's preset library and the local files. It is made
// before the editor's bases: it keeps the editor only to call it once the editor is built.
class EditorDialogOwner final : private LibraryHostHolder, public PresetLibraryDialogOwner
{
public:
    // Base classes are built in the order they are declared, so libraryHost is ready when
    // PresetLibraryDialogOwner receives it. Swapping the two bases would pass on an object that is
    // not built yet.
    EditorDialogOwner(BrevinaProcessor& p, BrevinaEditor& editor)
        : LibraryHostHolder(p), PresetLibraryDialogOwner(p.presets(), libraryHost, FileStore::local())
    {
        onReview = [&editor] { editor.checkReview(); };
    }
};

// Passes the overlay's requests on to the editor. Commands are posted, so handleCommandMessage()
// handles them on a later turn of the message loop, after the overlay's own callback has returned.
// The dialog is opened directly.
class EditorOverlayOwner final : public MidiLearnOverlayOwner
{
public:
    explicit EditorOverlayOwner(BrevinaEditor& e) : editor(e) {}
    void postCommandMessage(int command) override { editor.postCommandMessage(command); }
    void showMidiCCDialog(int paramIndex, int cc, bool is14Bit) override { editor.midiLearnDialog.show(paramIndex, cc, is14Bit); }

private:
    BrevinaEditor& editor;
};
} // namespace

// The base class receives an owner holding a reference to this editor before any member exists, so
// nothing may call through that reference during base construction. The body then goes in a fixed
// order: build the panels, parent them, place them, and only then select a page and set the size.
BrevinaEditor::BrevinaEditor(BrevinaProcessor& p)
    : SynthBaseEditor(p, p.presets(), std::make_unique<EditorDialogOwner>(p, *this)), ZKResizableUI(this), processor(p)
{
    auto* sugar = &p.engine().front();
    designBounds = { 0, 0, designWidth, designHeight };
    canvas.setVisible(true);
    content.addChildComponent(canvas);
    minBounds = maxBounds = designBounds;

    exportMidiMap = [this] { processor.exportMidiMapping(); };
    importMidiMap = [this] { processor.importMidiMapping(); };
    overlayOwner = std::make_unique<EditorOverlayOwner>(*this);
    midiLearnOverlay = std::make_unique<ZKJuceMidiLearnOverlay>(overlayOwner.get(), sugar);
    deviceSource = makeStandaloneDeviceSource();
    // Built ahead of the two modulation panels because they take its raw pointer, which would
    // still be null if the order were changed.
    modDetails = std::make_unique<SectionDetailsMod>(this);
    modSelectPanel = std::make_unique<SectionPanelModSelect>(this, modDetails.get(), &p.engine().modulation());
    modSummaryPanel = std::make_unique<SectionPanelModSummary>(this, modDetails.get());
    notificationsPanel = std::make_unique<SectionPanelNotifications>(this);
    quickHelpPanel = std::make_unique<SectionPanelQuickHelp>(this);
    settingsPanel = std::make_unique<SettingsPanel>(&p, this);
    cvPanel = std::make_unique<SettingsPanelCV>(&p, this);
    topCvPanel = std::make_unique<TopCvPanel>(this);
    synth1Panel = std::make_unique<SynthPanel>(this, "Synth 1 panel", "synth1", sugar);
    controllers1Panel = std::make_unique<ControllersPanel>(this, "Controllers 1 panel", "synth1", sugar);
    synth2Panel = std::make_unique<SynthPanel>(this, "Synth 2 panel", "synth2", sugar);
    controllers2Panel = std::make_unique<ControllersPanel>(this, "Controllers 2 panel", "synth2", sugar);
    keyboardPanel = std::make_unique<KeyboardPanel>(this, "Keyboard Panel", sugar);
    outputPanel = std::make_unique<OutputPanel>(this, "Output Panel", sugar);
    presetPanel = std::make_unique<PresetPanel>(this);
    scalePanel = std::make_unique<ScalePanel>(this, "Scale Panel", sugar);
    welcome = std::make_unique<WelcomeComponent>(this);
    reviewPopup1 = std::make_unique<ZKReviewPopup>(this);
    reviewPopup2 = std::make_unique<ZKReviewPopup2>(this);
    reviewPopup3 = std::make_unique<ZKReviewPopup3>(this);

    libraryShown = 0;
    modMode = MOD_MODE_OFF;
    currentPanel = previousPanel = SYNTH1_PANEL;
    topMenu = std::make_unique<TopMenu>(this);
    modProcessor = &p.engine().modulation();

    addKeyListener(this);
    setExplicitFocusOrder(1);
    setWantsKeyboardFocus(true);

    configureMinMaxBounds({ 0, 0, minWidth, minHeight }, designBounds);
    ZKResizableUI::constrainer.setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);
    sizeConstrainer.setSizeLimits(minWidth, minHeight, designWidth, designHeight);
    sizeConstrainer.setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);
    setConstrainer(&sizeConstrainer);

    // The panel keeps a pointer to the menu's button, so topMenu has to exist by now. The count is
    // copied once here so that the badge is right from the first paint.
    notificationsPanel->badge = &topMenu->notificationsButton;
    topMenu->notificationsButton.count = notificationsPanel->checker->unreadCount;
    topMenu->notificationsButton.repaint();

    // Children added later are drawn above earlier ones, so the order of this list is the initial
    // stacking order. addChildComponent() leaves visibility as it finds it, which is why the flag
    // is set separately here and cleared below.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &newTagDialog, &saveAsDialog, &overwriteDialog, &deleteDialog, &renameDialog, &alertDialog, &midiLearnDialog,
             modSelectPanel.get(), modSummaryPanel.get(), notificationsPanel.get(), quickHelpPanel.get(), &pageContainer,
             settingsPanel.get(), cvPanel.get(), modDetails.get(), topMenu.get(), keyboardPanel.get(), midiLearnOverlay.get(),
             welcome.get(), reviewPopup1.get(), reviewPopup2.get(), reviewPopup3.get() })
    {
        c->setVisible(true);
        canvas.addChildComponent(c);
    }
    // Of the components added above, only the page container, the top menu, the keyboard and the
    // welcome screen are missing from this list. The first three therefore stay visible, and the
    // welcome screen follows its preference.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             modSelectPanel.get(), modSummaryPanel.get(), notificationsPanel.get(), quickHelpPanel.get(), settingsPanel.get(),
             cvPanel.get(), modDetails.get(), midiLearnOverlay.get(), reviewPopup1.get(), reviewPopup2.get(), reviewPopup3.get(),
             &newTagDialog, &saveAsDialog, &overwriteDialog, &deleteDialog, &renameDialog, &alertDialog, &midiLearnDialog })
        c->setVisible(false);

    // An absent or non-numeric preference also reads as 0, so a first start shows the welcome
    // screen.
    welcome->setVisible(processor.preferencesFile().getValue("welcomeShown").getIntValue() == 0);
    connectSettingsHooks();

    // These pages are added without being made visible and wait for switchToPanel(). The scale
    // page, the CV strip and the library panel are added after them and so lie above them. As
    // children of pageContainer they share its scaling.
    for (juce::Component* c : std::initializer_list<juce::Component*> { outputPanel.get(), controllers2Panel.get(),
                                                                        synth2Panel.get(), controllers1Panel.get() })
        pageContainer.addChildComponent(c);
    synth1Panel->setVisible(true);
    pageContainer.addChildComponent(synth1Panel.get());
    pageContainer.addChildComponent(scalePanel.get());
    topCvPanel->setVisible(true);
    pageContainer.addChildComponent(topCvPanel.get());
    presetPanel->setVisible(false);
    pageContainer.addChildComponent(presetPanel.get());

    // Initial rectangles.
    topMenu->setBounds(0, 0, designWidth, 64);
    pageContainer.setBounds(0, 64, designWidth, 1145);
    presetPanel->setBounds(0, 0, designWidth, designHeight);
    // resized() does not place this panel or the next four. It reads the positions of the side
    // panels to work out the room left for the pages, so these rectangles have to be set before
    // the first layout, and changing one also changes the page scale.
    modSelectPanel->setBounds(0, 64, 353, 1145);
    modSummaryPanel->setBounds(1694, 64, 353, 1145);
    notificationsPanel->setBounds(1659, 64, 388, 1145);
    quickHelpPanel->setBounds(1659, 64, 388, 1145);
    modDetails->setBounds(0, 0, designWidth, 1145);
    switchToPanel(SYNTH1_PANEL);

    // Setting the size triggers resized(), which dereferences nearly every panel. This call must
    // stay below the construction and the rectangles above.
    initializeSynthUI();

    const bool highlight = settings::knobHighlightOn(processor.preferencesFile().getValue("knobPositionHighlight"));
    for (LayerPanel* page : std::initializer_list<LayerPanel*> { synth1Panel.get(), synth2Panel.get(), controllers1Panel.get(),
                                                                 controllers2Panel.get(), outputPanel.get() })
        page->setKnobPosHighlight(highlight);
}

void BrevinaEditor::connectSettingsHooks()
{
    auto& hooks = settingsPanel->hooks;
    hooks.showQuickHelp = [this]
    {
        // The toggle's opening half: it closes the overlay and the rest, then shows the panel.
        quickHelpPanel->setVisible(false);
        toggleQuickHelpPanel();
    };
    // Whichever alert and library panel the editor holds: the calls bind once they exist.
    hooks.showFactoryShareAlert = [this] { showFactoryShareAlertOn(alertDialog); };
    hooks.packPresets = [this](const juce::Array<Preset>& presets) { packPresetsOn(*presetPanel, presets); };
}

// Held notes are released first, while the keyboard panel and the engine can still be reached. The
// timers stop before the members they poll are destroyed, and the pages drop their parameter
// attachments while both the controls and the processor are alive.
BrevinaEditor::~BrevinaEditor()
{
    releaseNoteKeys();
    stopTimer(UI_REFRESH_TIMER);
    stopTimer(SETTINGS_REFRESH_TIMER);
    stopTimer(FOCUS_TIMER);
    removeKeyListener(this);
    for (LayerPanel* page : std::initializer_list<LayerPanel*> { synth1Panel.get(), synth2Panel.get(), controllers1Panel.get(),
                                                                 controllers2Panel.get(), outputPanel.get(),
                                                                 keyboardPanel.get(), scalePanel.get() })
        page->clearAttachments();
}

// Lets the JUCE constrainer apply its rules first, then keeps only its width and derives the
// height from that. Window dragging and checkedSize() therefore agree on the height for a given
// width. For example, width 1000 gives (1000 * 1209 + 1024) / 2048 = 590.
void BrevinaEditor::AspectConstrainer::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                   const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
    const int w = juce::jlimit(minWidth, designWidth, bounds.getWidth());
    bounds.setSize(w, juce::jlimit(minHeight, designHeight, (w * designHeight + designWidth / 2) / designWidth));
}

// Turns the stored window size into one that fits the limits and the aspect ratio. A missing width
// gives 1024 x 605, "300" is raised to 768 x 454, and "9000" is cut to 2048 x 1209.
juce::Point<int> BrevinaEditor::checkedSize(const juce::var& widthValue, const juce::var& heightValue)
{
    // Only whole positive numbers count; anything else takes the default width.
    auto whole = [](const juce::var& v) -> int
    {
        // Limiting the 64-bit value before the cast stops a huge number from wrapping into a
        // plausible width. Negative input ends as -1 and so takes the default.
        if (v.isInt() || v.isInt64())
            return static_cast<int>(juce::jlimit<juce::int64>(-1, 1 << 20, static_cast<juce::int64>(v)));
        // A floating-point value is refused even when it is whole, so 1024.0 also takes the
        // default width.
        if (v.isDouble())
            return -1;
        // State read back from XML holds its properties as text, so digits in a string must count
        // too. Fewer than eight digits always fit an int, and the clamp below deals with values
        // that are too large.
        const auto t = v.toString().trim();
        return t.isNotEmpty() && t.containsOnly("0123456789") && t.length() < 8 ? t.getIntValue() : -1;
    };
    int w = whole(widthValue);
    juce::ignoreUnused(heightValue); // the height follows the fixed aspect
    if (w <= 0)
        w = 1024;
    // Clamping comes before the multiplication, so the product stays near 2.5 million at most and
    // cannot overflow.
    w = juce::jlimit(minWidth, designWidth, w);
    const int h = (w * designHeight + designWidth / 2) / designWidth; // half up: 1024 gives 605
    return { w, juce::jlimit(minHeight, designHeight, h) };
}

// Takes the window size from the processor's state, so a waiting restore has to be applied before
// the tree is read. Otherwise the editor would open at the size of the state being replaced.
void BrevinaEditor::initializeSynthUI()
{
    processor.applyPendingState(); // a host's restore on its own thread may wait
    auto tree = processor.state().state;
    const auto size = checkedSize(tree.getProperty("instanceWidth"), tree.getProperty("instanceHeight"));
    setSize(size.x, size.y);
    startTimer(UI_REFRESH_TIMER, 33);
    startTimer(SETTINGS_REFRESH_TIMER, 1000);
    // setSize() only leads to a layout when the size really changes. This call makes sure that one
    // has run in any case.
    resized();
}

// Focus is requested 100 ms later, because a component can be flagged visible before its window is
// on screen. The timer callback stops the timer after one tick and checks isShowing() before it
// takes focus.
void BrevinaEditor::visibilityChanged()
{
    if (isVisible())
        startTimer(FOCUS_TIMER, 100);
}

void BrevinaEditor::paint(juce::Graphics& g) { g.fillAll(juce::Colours::black); }

// Lists the overlays whether or not they are visible. The pointers stay owned by the editor and
// must not outlive it.
std::vector<juce::Component*> BrevinaEditor::overlayStack()
{
    return { welcome.get(),        midiLearnOverlay.get(), &saveAsDialog,        &overwriteDialog,    &deleteDialog,
             &renameDialog,        &alertDialog,           &newTagDialog,        &midiLearnDialog,    reviewPopup1.get(),
             reviewPopup2.get(),   reviewPopup3.get() };
}

// Fits the canvas to the window, shares the design width between the pages and an open side panel,
// then places the panels and stores the size in the state. It depends on modMode and on panel
// visibility, so code that changes either has to call it afterwards.
void BrevinaEditor::resized()
{
    ++layoutCount;
    const int x = getX(), y = getY(), w = getWidth(), h = getHeight();
    viewport.setBounds(0, 0, w, h);
    // Below the minimum height the content is taller than the viewport and is made 8 pixels
    // narrower.
    const int t = h < minHeight ? 8 : 0;
    content.setBounds(0, 0, juce::jmax(w, minWidth) - t, juce::jmax(h, minHeight));
    canvas.setBounds(designBounds);
    // The smaller of the two ratios wins, so the whole canvas fits and the spare width is split
    // evenly on both sides. At 1024 x 605 the ratios are 0.5 and about 0.5004, which gives a scale
    // of 0.5 and no side margin.
    const float s = juce::jmin(static_cast<float>(w) / designWidth, static_cast<float>(y + h) / designHeight);
    canvas.setTransform(juce::AffineTransform::scale(s).translated(static_cast<float>(x) + (static_cast<float>(w) - designWidth * s) / 2.0f, 0.0f));

    // free is the design width left for the pages, offset is how far they move down inside their
    // container, and cvX is the left edge of the CV panel. With the summary open, free is 1694 -
    // 0, so the pages shrink to about 0.827. A page is then about 947 high instead of 1145, which
    // leaves room for the 128 high strip above it.
    int free = 0, offset = 0, cvX = 1648;
    if (modMode == MOD_MODE_SUMMARY)
    {
        free = modSummaryPanel->getX() - modSelectPanel->getX();
        offset = 128;
        cvX = 1644 - modSummaryPanel->getWidth();
    }
    else if (modMode == MOD_MODE_SELECT)
    {
        // The select panel sits on the left, so the pages get the span from its right edge to the
        // far edge of the summary panel: 2047 - 353 = 1694, the same scale as in summary mode.
        free = modSummaryPanel->getRight() - modSelectPanel->getRight();
        offset = 128;
    }
    else if (notificationsPanel->isVisible())
    {
        free = notificationsPanel->getX() - modSelectPanel->getX();
        offset = 128;
    }
    else if (quickHelpPanel->isVisible())
    {
        free = quickHelpPanel->getX() - modSelectPanel->getX();
        offset = 128;
    }
    else
    {
        free = designWidth; // nothing beside the pages: no resampling of every page picture
        if (modProcessor != nullptr)
        {
            // With no side panel open, a layout also drops select mode and the armed source. Code
            // that arms a source must set modMode or show a panel first, or the next resize undoes
            // it.
            modProcessor->selectMode.exchange(false);
            modProcessor->sourceArmed.exchange(false);
            modProcessor->armedSourceKey = -1;
        }
    }

    const float b = static_cast<float>(free) / designWidth;
    if (b > 0.0f && b < 1.0f)
    {
        pageScale = b;
        // The container's position is scaled along with its content, so the wanted left edge is
        // divided by the scale first. 353 / 0.827 gives 426, which lands at about 352 on the
        // canvas, next to the select panel.
        const int c = modMode == MOD_MODE_SELECT ? static_cast<int>(static_cast<float>(modSelectPanel->getRight()) / b) : 0;
        pageContainer.setTransform(juce::AffineTransform::scale(b));
        pageContainer.setBounds(c, 64, designWidth, 1145 + offset);
    }
    else
    {
        pageScale = 1.0f;
        pageContainer.setTransform({});
        pageContainer.setBounds(0, 64, designWidth, 1145 + offset);
    }

    topMenu->setBounds(0, 0, designWidth, 64);
    // At offset 0 the strip starts at -112 and only its lowest 19 units show. At offset 128 it
    // starts at 16 and is fully in view, still overlapping the top of the page by the same 19
    // units.
    topCvPanel->setBounds(0, offset - 112, designWidth, 131);
    for (LayerPanel* page : std::initializer_list<LayerPanel*> { synth1Panel.get(), controllers1Panel.get(), synth2Panel.get(),
                                                                 controllers2Panel.get(), outputPanel.get(), scalePanel.get() })
        page->setBounds(0, offset, designWidth, 1145);

    // The keyboard begins where the 1209 high canvas ends and reaches down to 1579. The MIDI-learn
    // overlay and the welcome screen extend to the same bottom edge.
    keyboardPanel->setBounds(0, designHeight, designWidth, 370);
    keyboardPanel->addToMidiMapOverlay();

    midiLearnOverlay->setBounds(0, 64, designWidth, 1515);
    // Panels that open call toFront(), which JUCE keeps beneath siblings marked as always on top.
    // Without this flag an opening panel could cover the overlay, and the same goes for the
    // welcome screen and the dialogs below.
    midiLearnOverlay->setAlwaysOnTop(true);
    welcome->setBounds(0, 0, designWidth, 1579);
    welcome->setAlwaysOnTop(true);
    for (juce::Component* d : std::initializer_list<juce::Component*> { &newTagDialog, &saveAsDialog, &overwriteDialog,
                                                                        &deleteDialog, &renameDialog, &alertDialog,
                                                                        &midiLearnDialog })
        d->setBounds(674, 372, 700, 400);
    for (juce::Component* r : std::initializer_list<juce::Component*> { reviewPopup1.get(), reviewPopup2.get(), reviewPopup3.get() })
        r->setBounds(674, 372, 800, 400);
    for (juce::Component* d : std::initializer_list<juce::Component*> { &saveAsDialog, &overwriteDialog, &deleteDialog,
                                                                        &renameDialog, &alertDialog, &newTagDialog,
                                                                        &midiLearnDialog, reviewPopup1.get(),
                                                                        reviewPopup2.get(), reviewPopup3.get() })
        d->setAlwaysOnTop(true);

    settingsPanel->setBounds(1344, 64, 704, 1145);
    // The normal left edge of 1648 puts the panel flush with the right side, 1648 + 400 = 2048. In
    // summary mode it is 1644 - 353 = 1291, so the panel ends at 1691, just left of the summary.
    cvPanel->setBounds(cvX, 64, 400, 1145);
    presetPanel->setBounds(0, 0, designWidth, designHeight);

    // Both in one step for a host's save on another thread (the state snapshot follows the
    // live tree under this lock).
    const juce::ScopedLock lock(processor.stateLoadLock);
    // initializeSynthUI() reads the width back when an editor is next opened. No undo manager is
    // passed, so resizing the window does not become an undo step.
    processor.state().state.setProperty("instanceWidth", w, nullptr);
    processor.state().state.setProperty("instanceHeight", h, nullptr);
}

// Gives null for an id that has no page, which callers must check unless they pass one of these
// six constants.
LayerPanel* BrevinaEditor::pageFor(int id)
{
    switch (id)
    {
        case SYNTH1_PANEL: return synth1Panel.get();
        case CONTROLLERS1_PANEL: return controllers1Panel.get();
        case SYNTH2_PANEL: return synth2Panel.get();
        case CONTROLLERS2_PANEL: return controllers2Panel.get();
        case OUTPUT_PANEL: return outputPanel.get();
        case SCALE_PANEL: return scalePanel.get();
        default: return nullptr;
    }
}

// Shows one page and hides the rest. Held computer-key notes are released first, and an open
// library is closed through its own toggle so that a running preview is dealt with as well.
// Selecting the current page again is allowed and serves to close the library.
void BrevinaEditor::switchToPanel(int id)
{
    releaseNoteKeys();
    if (libraryShown == 1)
        toggleLibraryPanel();
    // TOGGLE_NO_PANEL works as a switch. From the Synth 2 page the first call stores that page in
    // previousPanel and hides the pages, and the second call swaps the id for the stored one and
    // brings it back.
    if (id == TOGGLE_NO_PANEL)
    {
        postCommandMessage(LEAVE_MIDI_LEARN);
        if (currentPanel == TOGGLE_NO_PANEL)
            id = previousPanel;
        else
            previousPanel = currentPanel;
    }
    else if (id == SCALE_PANEL && currentPanel != SCALE_PANEL && pageFor(currentPanel) != nullptr)
        previousPanel = currentPanel; // the scale page gives back the page it replaced
    currentPanel = id;
    // Hidden pages are disabled as well as invisible. The six ids here are the ones pageFor()
    // knows, so the result needs no null check.
    for (int page : { SYNTH1_PANEL, CONTROLLERS1_PANEL, SYNTH2_PANEL, CONTROLLERS2_PANEL, OUTPUT_PANEL, SCALE_PANEL })
    {
        auto* panel = pageFor(page);
        panel->setEnabled(page == currentPanel);
        panel->setVisible(page == currentPanel);
    }
    midiLearnOverlay->refreshWidgets();
    topMenu->update();
}

// modMode is cleared before resized() runs, so the layout takes a branch without a modulation
// panel and gives the pages their width back.
void BrevinaEditor::leaveModMode()
{
    modMode = MOD_MODE_OFF;
    modSelectPanel->setVisible(false);
    modSummaryPanel->setVisible(false);
    modDetails->setVisible(false);
    if (modProcessor != nullptr)
    {
        modProcessor->selectMode.exchange(false);
        modProcessor->sourceArmed.exchange(false);
        modProcessor->armedSourceKey = -1;
    }
    topMenu->update();
    resized();
}

// Opens or closes the CV panel and hides the other side panels in both cases. Other methods call
// it to close the panel, so they test that it is visible first, since a blind call would open it.
void BrevinaEditor::toggleCvPanel()
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { settingsPanel.get(), notificationsPanel.get(), quickHelpPanel.get() })
        if (c->isVisible())
            c->setVisible(false);
    if (cvPanel->isVisible())
        cvPanel->setVisible(false);
    else
    {
        if (libraryShown == 1)
            toggleLibraryPanel();
        if (modMode != MOD_MODE_OFF && modProcessor != nullptr)
            leaveModMode();
        // Has to come after the library is closed, because toggleLibraryPanel() hides this panel
        // too. The panel comes to the front without taking keyboard focus, so the note keys keep
        // working.
        cvPanel->setVisible(true);
        cvPanel->toFront(false);
    }
    if (midiLearnOverlay->isVisible() && cvPanel->isVisible())
        postCommandMessage(LEAVE_MIDI_LEARN);
    topMenu->update();
    resized();
}

// Opens or closes the settings, closing the notifications and quick help either way. Opening also
// ends whatever would compete for the space: the library, a modulation mode, the CV panel and MIDI
// learn.
void BrevinaEditor::toggleSettingsPanel()
{
    notificationsPanel->setVisible(false);
    quickHelpPanel->setVisible(false);
    if (settingsPanel->isVisible())
        settingsPanel->setVisible(false);
    else
    {
        if (libraryShown == 1)
            toggleLibraryPanel();
        else if (modProcessor != nullptr && modMode != MOD_MODE_OFF)
            leaveModMode();
        // Tab 0 is replaced by tab 1 on opening, while any other tab stays selected from last
        // time.
        if (settingsPanel->selectedTab == 0)
            settingsPanel->selectedTab = 1;
        if (!settingsPanel->isVisible())
        {
            settingsPanel->setVisible(true);
            settingsPanel->toFront(false);
        }
        // Fills the panel now, since the settings timer might take up to a second to do it.
        settingsPanel->update();
        cvPanel->setVisible(false);
        postCommandMessage(LEAVE_MIDI_LEARN);
    }
    topMenu->update();
    resized();
}

// Flips the library and hides the side panels whichever way it goes. It calls none of the other
// toggles, so they can call it to close the library without looping back. Because it hides their
// panels, they must do so before showing their own.
void BrevinaEditor::toggleLibraryPanel()
{
    libraryShown = libraryShown == 1 ? 0 : 1;
    if (modProcessor != nullptr && modMode != MOD_MODE_OFF)
        leaveModMode();
    for (juce::Component* c : std::initializer_list<juce::Component*> { modSelectPanel.get(), modSummaryPanel.get(),
                                                                        notificationsPanel.get(), quickHelpPanel.get(),
                                                                        modDetails.get(), settingsPanel.get(), cvPanel.get() })
        c->setVisible(false);
    presetPanel->setVisible(libraryShown == 1);
    // Opening ends MIDI learn. Closing during a preview calls previewStateFromXML() with null in
    // place of a preset's XML.
    if (libraryShown == 1)
        postCommandMessage(LEAVE_MIDI_LEARN);
    else if (processor.isPreviewing())
        processor.previewStateFromXML(nullptr);
    topMenu->update();
    resized();
}

// Closes the CV and settings panels through their toggles, which take the closing branch because
// both are tested for visibility first. These calls can hide the notifications panel too, so its
// own state is only read after them.
void BrevinaEditor::toggleNotificationsPanel()
{
    if (cvPanel->isVisible())
        toggleCvPanel();
    if (settingsPanel->isVisible())
        toggleSettingsPanel();
    quickHelpPanel->setVisible(false);
    if (modMode != MOD_MODE_OFF && modProcessor != nullptr)
        leaveModMode();
    if (!notificationsPanel->isVisible())
    {
        if (libraryShown == 1)
            toggleLibraryPanel();
        notificationsPanel->setVisible(true);
        notificationsPanel->toFront(false);
    }
    else
        notificationsPanel->setVisible(false);
    if (midiLearnOverlay->isVisible() && notificationsPanel->isVisible())
        postCommandMessage(LEAVE_MIDI_LEARN);
    topMenu->update();
    resized();
}

// Follows the same steps as the notifications toggle. The settings hook relies on a hidden panel
// being opened here, so the visibility test has to stay after the cleanup.
void BrevinaEditor::toggleQuickHelpPanel()
{
    if (cvPanel->isVisible())
        toggleCvPanel();
    if (settingsPanel->isVisible())
        toggleSettingsPanel();
    notificationsPanel->setVisible(false);
    if (modMode != MOD_MODE_OFF && modProcessor != nullptr)
        leaveModMode();
    if (!quickHelpPanel->isVisible())
    {
        if (libraryShown == 1)
            toggleLibraryPanel();
        quickHelpPanel->setVisible(true);
        quickHelpPanel->toFront(false);
    }
    else
        quickHelpPanel->setVisible(false);
    if (midiLearnOverlay->isVisible() && quickHelpPanel->isVisible())
        postCommandMessage(LEAVE_MIDI_LEARN);
    topMenu->update();
    resized();
}

// Enters, switches or leaves a modulation mode. A sourceKey of -1 means no particular source, and
// then asking for the active mode again turns it off. With a real key the mode stays on and the
// summary moves to that source.
void BrevinaEditor::setModMode(int mode, int sourceKey)
{
    if (modProcessor == nullptr)
        return;
    const int newMode = (sourceKey == -1 && mode == modMode) ? MOD_MODE_OFF : mode;
    if (midiLearnOverlay->isVisible() && (mode == 1 || mode == 2))
        postCommandMessage(LEAVE_MIDI_LEARN);
    // Reached with nothing to change, for instance when off is requested while already off. A call
    // that carries a source key goes on, because the focus may differ even if the mode does not.
    if (sourceKey == -1 && newMode == modMode)
        return;
    modMode = newMode;
    modSelectPanel->setVisible(false);
    modSummaryPanel->setVisible(false);
    modDetails->setVisible(false);
    // The previous selection is cleared before the new mode sets its own, so switching from select
    // to summary leaves no source armed.
    modProcessor->selectMode.exchange(false);
    modProcessor->sourceArmed.exchange(false);
    modProcessor->armedSourceKey = -1;
    if (newMode == MOD_MODE_SELECT)
    {
        // The panel is visible here, so the toggle takes its closing branch, which does not call
        // leaveModMode(). The modMode assigned above therefore survives.
        if (cvPanel->isVisible())
            toggleCvPanel();
        modProcessor->selectedDestinationKey = -1;
        modProcessor->selectedDestinationName.clear();
        modProcessor->selectMode.exchange(true);
        settingsPanel->setVisible(false);
        modSummaryPanel->setVisible(false);
        modSelectPanel->setVisible(true);
        notificationsPanel->setVisible(false);
        quickHelpPanel->setVisible(false);
        // The menu button is only brought into line. Sending a notification would report the
        // change as if the user had clicked it.
        topMenu->mod1Toggle.setToggleState(true, juce::dontSendNotification);
        modDetails->setBounds(modSelectPanel->getRight(), 64, 394, 574);
    }
    else if (newMode == MOD_MODE_SUMMARY)
    {
        if (sourceKey != -1)
        {
            // The focus is on a source, so a summary listed by destination is switched to sources
            // first. The flags set below are left for the panel's update(), which the UI timer
            // calls about 30 times a second.
            if (modSummaryPanel->byDestination)
            {
                modSummaryPanel->byDestination = false;
                modSummaryPanel->sourcesButton.setToggleState(true, juce::dontSendNotification);
                modSummaryPanel->destinationsButton.setToggleState(false, juce::dontSendNotification);
            }
            modSummaryPanel->focusSourceKey = sourceKey;
            modSummaryPanel->dirty = modSummaryPanel->rebuildPending = true;
        }
        if (cvPanel->isVisible())
            toggleCvPanel();
        settingsPanel->setVisible(false);
        modSelectPanel->setVisible(false);
        modSummaryPanel->setVisible(true);
        notificationsPanel->setVisible(false);
        quickHelpPanel->setVisible(false);
        topMenu->mod2Toggle.setToggleState(true, juce::dontSendNotification);
        // Places the details to the left of the summary: 1694 - 378 = 1316, ending at 1710 and so
        // overlapping it by 16 units. In select mode they start exactly at the panel's right edge
        // instead.
        modDetails->setBounds(modSummaryPanel->getX() - 378, 64, 394, 574);
    }
    topMenu->update();
    resized();
}

// Brings the controls in line with a newly loaded preset at once instead of waiting for a timer.
// The modulation panels are marked dirty, and an armed source is dropped because it was chosen
// under the previous preset. Select mode itself stays on.
void BrevinaEditor::activePresetChanged(const juce::String&)
{
    for (LayerPanel* page : std::initializer_list<LayerPanel*> { synth1Panel.get(), synth2Panel.get(), controllers1Panel.get(),
                                                                 controllers2Panel.get(), outputPanel.get() })
        page->syncState();
    scalePanel->presetChanged();
    keyboardPanel->syncState();
    settingsPanel->advanced.syncState();
    // The select panel has details to refresh only once a destination is chosen, and -1 means none
    // is.
    if (modSelectPanel->isVisible() && modSelectPanel->destinationKey != -1)
        modDetails->updateValues();
    if (modSummaryPanel->isVisible())
        modDetails->updateValues();
    topMenu->update();
    topMenu->presetBar.update();
    if (modProcessor != nullptr)
    {
        modProcessor->sourceArmed.exchange(false);
        modProcessor->armedSourceKey = -1;
    }
    modSummaryPanel->dirty = modSummaryPanel->rebuildPending = true;
    modSelectPanel->dirty = true;
    updateKnobResetValues();
}

void BrevinaEditor::activePresetModified(const juce::String&) { topMenu->presetBar.update(); }

// Sets what the knobs reset to. While the preference is on, this runs for each new preset, as the
// defaults change with it. After it is turned off, one more pass with false restores the normal
// defaults, and further calls return early because knobResetFollowsPreset is then false.
void BrevinaEditor::updateKnobResetValues()
{
    const bool on = prefInt(processor, "knobResetUsePreset") != 0;
    if (!on && !knobResetFollowsPreset)
        return;
    knobResetFollowsPreset = on;
    for (LayerPanel* page : std::initializer_list<LayerPanel*> { synth1Panel.get(), synth2Panel.get(), controllers1Panel.get(),
                                                                 controllers2Panel.get(), outputPanel.get(), scalePanel.get(),
                                                                 keyboardPanel.get() })
        page->updateDefaultKnobsValues(on);
}

// While quick help is hidden, only the latest topic is remembered. Once it is visible, the pending
// topic is cleared and the text is rebuilt only if the topic differs from the one on show.
void BrevinaEditor::topicChanged(int topic)
{
    if (!quickHelpPanel->isVisible())
    {
        quickHelpPanel->pendingTopic = topic;
        return;
    }
    quickHelpPanel->pendingTopic = 0;
    if (quickHelpPanel->currentTopic != topic)
        quickHelpPanel->updateHelp(topic);
}

// Tries page and panel digits first, then command shortcuts, preset arrows and finally the note
// keys. Returning true consumes the key, while false lets it travel on to other listeners.
bool BrevinaEditor::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool command = mods.isCtrlDown() || mods.isCommandDown();
    // The key's distance from '1' is used directly as a panel id, so '1' selects id 0 and '5'
    // selects id 4. Renumbering the panel ids would change these shortcuts. Modifiers are not
    // looked at for digits.
    if (code >= '1' && code <= '5')
    {
        switchToPanel(code - '1');
        return true;
    }
    switch (code)
    {
        case '6': toggleCvPanel(); return true;
        case '7': toggleSettingsPanel(); return true;
        case '8': toggleLibraryPanel(); return true;
        case '9':
        case '0':
        {
            const int mode = code == '9' ? MOD_MODE_SELECT : MOD_MODE_SUMMARY;
            if (modMode == mode)
            {
                if (modProcessor != nullptr)
                    leaveModMode();
            }
            else
            {
                // The library has to be closed before the mode is set: toggleLibraryPanel() leaves
                // any active modulation mode, so the reverse order would cancel the new one.
                if (libraryShown == 1)
                    toggleLibraryPanel();
                setModMode(mode, -1);
            }
            topMenu->update();
            return true;
        }
        default: break;
    }
    // Folded to upper case so the shortcuts match whether the key code arrives as 'z' or 'Z'.
    const int upper = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code));
    if (command && upper == 'Z')
    {
        if (mods.isShiftDown())
            processor.redo();
        else
            processor.undo();
        return true;
    }
    if (command && upper == 'Y')
    {
        processor.redo();
        return true;
    }
    if (command && upper == 'S')
    {
        saveShortcut();
        return true;
    }
    // The arrows change presets only when pressed alone, so combinations such as Shift with an
    // arrow are not taken here.
    const bool anyModifier = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
    if (!anyModifier && code == juce::KeyPress::rightKey)
    {
        presetManager.loadNextPreset();
        return true;
    }
    if (!anyModifier && code == juce::KeyPress::leftKey)
    {
        presetManager.loadPreviousPreset();
        return true;
    }
    return noteKeyPressed(key);
}

namespace
{
// Gives the position in noteKeys, or -1 for a key that plays nothing. Only the pressed key is
// folded to upper case, so letters in noteKeys have to be stored in upper case to match.
int noteKeyIndex(int code)
{
    const auto upper = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code));
    for (size_t i = 0; i < BrevinaEditor::noteKeys.size(); ++i)
        if (upper == static_cast<juce::juce_wchar>(BrevinaEditor::noteKeys[i]))
            return static_cast<int>(i);
    return -1;
}

// Keys go up in semitones from noteKeysBase, and the result stops at 127, the highest MIDI note.
int noteOfKey(size_t index) { return std::min(BrevinaEditor::noteKeysBase + static_cast<int>(index), 127); }
} // namespace

// Starts a note from the computer keyboard. The key's index, not its pitch, identifies the touch,
// and releaseNoteKey() sends the same index to end it. Combinations with Ctrl, Alt or Command are
// refused so they stay free for shortcuts.
bool BrevinaEditor::noteKeyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    const int found = noteKeyIndex(key.getKeyCode());
    if (found < 0)
        return false;
    const auto index = static_cast<size_t>(found);
    if (noteKeyDown[index])
        return true; // auto-repeat: the note is already sounding
    // Set even if the engine is not ready and no note starts, so that auto-repeat is still
    // swallowed and the key's release is still handled.
    noteKeyDown[index] = true;
    // The on-screen keyboard's own start of a touch, then its MIDI echo.
    auto& front = processor.engine().front();
    const int note = noteOfKey(index);
    auto* graph = front.graph;
    if (graph != nullptr && graph->ready.load() && front.keyboardPlaysEngine.load(std::memory_order_relaxed) != 0)
    {
        graph->postSynthMessage({ 0, -130, found, static_cast<float>(note), 0.0f });
        // The engine takes velocity as a fraction, so the MIDI value is divided by 127. The MIDI
        // echo below sends the plain value, and it does not depend on the engine being ready.
        graph->postSynthMessage({ 0, -144, found, static_cast<float>(note), static_cast<float>(noteKeysVelocity) / 127.0f });
    }
    if (keyboardPanel->gestures.echo())
        front.sendMidiChannelMessage(0x90, note, noteKeysVelocity);
    return true;
}

// Ends one key's note in the engine and in the MIDI echo. Unlike the start, it does not consult
// keyboardPlaysEngine, so a note begun before that flag went to 0 still gets its end message.
void BrevinaEditor::releaseNoteKey(size_t index)
{
    noteKeyDown[index] = false;
    auto& front = processor.engine().front();
    if (keyboardPanel->gestures.echo())
        front.sendMidiChannelMessage(0x80, noteOfKey(index), noteKeysVelocity);
    auto* graph = front.graph;
    // The message type depends on whether the synth is being held at this moment. The index
    // matches the one sent at the start, and the note and velocity fields are filled with -1.
    if (graph != nullptr && graph->ready.load())
        graph->postSynthMessage({ 0, graph->isSynthHeld() ? -135 : -128, static_cast<int>(index), -1.0f, -1.0f });
}

bool BrevinaEditor::keyStateChanged(bool isKeyDownNow, juce::Component*)
{
    // Presses are handled by keyPressed(), so only a key coming up matters here.
    if (isKeyDownNow)
        return false;
    // One key comes up per call: the first flagged key that is no longer held, in either case.
    for (size_t i = 0; i < noteKeys.size(); ++i)
    {
        if (!noteKeyDown[i])
            continue;
        const int code = noteKeys[i];
        // A key without a lower-case form gives the same code again, and the second test is then
        // skipped.
        const int other = juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(code));
        if (isKeyDown(code) || (other != code && isKeyDown(other)))
            continue;
        releaseNoteKey(i);
        return true;
    }
    return false;
}

// Sends nothing when no key is flagged, so page changes, focus loss and the destructor can call it
// freely.
void BrevinaEditor::releaseNoteKeys()
{
    for (size_t i = 0; i < noteKeys.size(); ++i)
        if (noteKeyDown[i])
            releaseNoteKey(i);
}

// Keys released elsewhere never reach the editor: nothing may keep sounding once it lost focus.
void BrevinaEditor::focusLost(FocusChangeType)
{
    // Passing true counts focus held by a child, so clicking a control inside the editor does not
    // cut off held notes.
    if (!hasKeyboardFocus(true))
        releaseNoteKeys();
}

// Covers the case where a child had the focus and it moves out of the editor, when the editor's
// own focusLost() is not called.
void BrevinaEditor::focusOfChildComponentChanged(FocusChangeType)
{
    if (!hasKeyboardFocus(true))
        releaseNoteKeys();
}

// Overwrites directly only when the current preset has index -1, a non-empty name other than
// "Init" and an existing file. Otherwise it opens the library if needed and asks for a name.
void BrevinaEditor::saveShortcut()
{
    const auto current = presetManager.getCurrentPreset();
    const auto file = presetManager.getPresetFile(current.name);
    if (current.index == -1 && file.existsAsFile() && current.name.isNotEmpty() && current.name != "Init")
    {
        presetManager.saveCurrentPreset();
        return;
    }
    if (libraryShown == 0)
        toggleLibraryPanel();
    saveAsDialog.show();
}

void BrevinaEditor::allNotesOff()
{
    // The tracker releases its touches and queues its own all-notes-off; the editor's follows,
    // through the graph's serialised post, never as a second raw producer.
    keyboardPanel->gestures.allNotesOff();
    auto* graph = processor.engine().front().graph;
    if (graph != nullptr && graph->ready.load())
        graph->postSynthMessage({ 0, -137, -1, 0.0f, 0.0f });
}

// Runs posted commands on the message thread, in the order they were posted. The MIDI front may be
// absent, so it is tested before learning starts or ends.
void BrevinaEditor::handleCommandMessage(int id)
{
    auto& sugar = processor.engine().front();
    switch (id)
    {
        case ENTER_MIDI_LEARN:
            // Selecting the current page again closes an open library and releases held notes, so
            // the controls to be mapped are in view before learning begins.
            switchToPanel(currentPanel);
            settingsPanel->setVisible(false);
            topMenu->update();
            if (sugar.midi != nullptr)
                sugar.midi->beginLearn();
            midiLearnOverlay->closeButton.setVisible(true);
            midiLearnOverlay->setVisible(true);
            midiLearnOverlay->refreshWidgets();
            midiLearnOverlay->startTimer(250);
            break;
        case LEAVE_MIDI_LEARN:
            // Opening the library or the settings posts this command whether or not learning is
            // active, so the steps here must also work when there is nothing to end. The selection
            // is cleared so that the next session starts without one.
            midiLearnOverlay->stopTimer();
            midiLearnOverlay->setVisible(false);
            if (sugar.midi != nullptr)
                sugar.midi->endLearn();
            midiLearnOverlay->selected = nullptr;
            break;
        case EXPORT_MIDI_MAP:
            if (exportMidiMap)
                exportMidiMap();
            break;
        case IMPORT_MIDI_MAP:
            if (importMidiMap)
                importMidiMap();
            break;
        case ALL_NOTES_OFF: allNotesOff(); break;
        default: break;
    }
}

// Called on every UI tick, so a button is touched only when its state differs. This avoids about
// 30 needless repaints a second.
void BrevinaEditor::refreshUndoRedo()
{
    auto sync = [](juce::Button& b, bool enabled)
    {
        if (b.isEnabled() == enabled)
            return;
        b.setAlpha(enabled ? 1.0f : 0.5f);
        b.setEnabled(enabled);
    };
    sync(topMenu->undoButton, processor.undoManager.canUndo());
    sync(topMenu->redoButton, processor.undoManager.canRedo());
}

void BrevinaEditor::timerCallback(int id)
{
    switch (id)
    {
        case UI_REFRESH_TIMER:
        {
            // Both modulation panels are updated even while hidden, which is how the dirty flags
            // set elsewhere are picked up.
            modSelectPanel->update();
            modSummaryPanel->update();
            for (LayerPanel* page : std::initializer_list<LayerPanel*> { synth1Panel.get(), synth2Panel.get(),
                                                                         controllers1Panel.get(), controllers2Panel.get(),
                                                                         outputPanel.get(), keyboardPanel.get(), scalePanel.get() })
                page->update();
            if (topCvPanel->isVisible())
                topCvPanel->refreshLeds();
            if (settingsPanel->advanced.isVisible() && settingsPanel->isVisible())
            {
                // The host parameter's atomic, never the engine parameter's converter cache.
                auto* hold = processor.state().getRawParameterValue("syn_hold_t");
                // A missing parameter shows as off. The toggle is set without a notification, so
                // polling does not write the value back as a user's change.
                settingsPanel->advanced.holdToggle.setToggleState(hold != nullptr && hold->load(std::memory_order_relaxed) != 0.0f,
                                                                  juce::dontSendNotification);
            }
            refreshUndoRedo();
            break;
        }
        case SETTINGS_REFRESH_TIMER:
            settingsPanel->update();
            cvPanel->update();
            break;
        case FOCUS_TIMER:
            // Stopped at once so that focus is taken a single time and is not pulled back from
            // another control later.
            stopTimer(FOCUS_TIMER);
            if (isShowing())
                grabKeyboardFocus();
            break;
        default: break;
    }
}
} // namespace brevina

// ---------------------------------------------------------------- built-in self-test

namespace brevina
{
namespace
{
// The real editor on a processor of its own: four synth 1 controls show the start-up sound,
// then follow their host parameters with no message-loop turn in between.
class BrevinaEditorTests : public juce::UnitTest
{
public:
    BrevinaEditorTests() : juce::UnitTest("BrevinaEditorTests", {}) {}
    ~BrevinaEditorTests() override { slot.reset(); }

    void runTest() override
    {
        beginTest("Init");
        constexpr int blockSize = 256;
        BrevinaProcessor processor;
        juce::AudioBuffer<float> buffer(2, blockSize);
        buffer.clear();
        juce::MidiBuffer midiBuffer;
        auto editor = std::make_unique<BrevinaEditor>(processor);
        expect(editor != nullptr, {});
        // The page on show at start is the synth 1 page.
        expect(editor->currentPanel == BrevinaEditor::SYNTH1_PANEL && editor->synth1Panel->isVisible(), {});

        auto values = [&editor]
        {
            auto& page = *editor->synth1Panel;
            // A missing control reads as -1000, far outside the tolerances below, so the test
            // fails on the comparison and does not crash on a null pointer.
            auto read = [](juce::Slider* s) { return s != nullptr ? static_cast<float>(s->getValue()) : -1000.0f; };
            auto* cutoff = page.knob("LowPassCutoff");
            auto* resonance = page.knob("LowPassRes");
            auto* amount = page.knob("LowPassEGAmt");
            return std::array<float, 4> { read(cutoff != nullptr ? &cutoff->knob : nullptr),
                                          read(resonance != nullptr ? &resonance->knob : nullptr), read(page.snap("OscWave")),
                                          read(amount != nullptr ? &amount->knob : nullptr) };
        };
        const auto start = values();
        // The start-up values are compared loosely, within 0.1. The values after the change have
        // to match within 0.001.
        const float started[] = { 0.2f, 0.5f, 5.0f, 0.37f };
        for (size_t i = 0; i < start.size(); ++i)
            expectWithinAbsoluteError(start[i], started[i], 0.1f, {});

        for (const char* id : { "synth1LowPassCutoff", "synth1LowPassRes", "synth1OscWave", "synth1LowPassEGAmt" })
            if (auto* parameter = processor.state().getParameter(id))
            {
                // setValue() does not inform listeners by itself, so the next call does. Together
                // they act like a change from the host.
                parameter->setValue(1.0f);
                parameter->sendValueChangedMessageToListeners(1.0f);
            }
        processor.prepareToPlay(44100.0, blockSize);
        processor.processBlock(buffer, midiBuffer);

        const auto followed = values();
        // The parameters were set to 1.0 in the normalised range, while the controls show real
        // values, so the top of the resonance is 0.9 and that of the wave is 5. The wave already
        // started at 5, so its check shows that it stays there.
        const float expected[] = { 1.0f, 0.9f, 5.0f, 1.0f };
        for (size_t i = 0; i < followed.size(); ++i)
            expectWithinAbsoluteError(followed[i], expected[i], 0.001f, {});
        // The editor refers to the processor, so it is destroyed before the processor goes out of
        // scope.
        editor.reset();
    }

private:
    std::unique_ptr<ProcessorTest> slot;
};

// Constructing a juce::UnitTest adds it to JUCE's global list, so this one object is enough for a
// test runner to find it.
BrevinaEditorTests brevinaEditorTests;
} // namespace
} // namespace brevina
