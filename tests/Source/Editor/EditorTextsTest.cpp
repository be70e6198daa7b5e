// Texts read whole at the smallest, the default and the largest window: measured as drawn
// (glyphs, fonts and transforms recorded while the editor paints), never from the layout code.

#include "BrevinaEditor.h"
#include "GuiTestSupport.h"
#include "PresetPanel.h"
#include "Screenshots.h"
#include "SettingsPanel.h"
#include "SidePanels.h"

#include <gtest/gtest.h>

namespace
{
using brevina::BrevinaEditor;
using brevina::screenshots::Shot;

// Window sizes in pixels, width first. The width also sets the smallest accepted capital height: 6
// px at 768, 8 px at 1024 and 16 px at 2048.
const juce::Point<int> sizes[] = { { 768, 454 }, { 1024, 605 }, { 2048, 1209 } };

// Applied to both the drawn and the expected text, so a difference in blanks alone does not stop a
// label from being found.
juce::String withoutSpaces(const juce::String& s) { return s.removeCharacters(" "); }

// Capitals at least 6 px high at 768 x 454, and as high in proportion at the larger sizes.
float capFloor(int width) { return 6.0f * static_cast<float>(width) / 768.0f; }

// One expected text and the room it must stay within, already converted to the editor's
// coordinates so that it compares directly with recorded glyph positions.
struct Place
{
    juce::Rectangle<float> box; // editor pixels: the text's room
    juce::String text;
};

// One view and the texts to look for in it. The scene name selects the view that withEditor opens,
// while what appears only in failure traces. places runs once the editor exists, so it reads the
// actual positions of the components.
struct Case
{
    const char* scene;
    const char* what;
    std::function<std::vector<Place>(BrevinaEditor&)> places;
    bool filterPane = false; // drawn into the pane's picture, not by a paint call
};

// The box is given in the component's own coordinates; getLocalArea applies the positions and
// transforms between it and the editor, so the boxes scale with the window.
juce::Rectangle<float> area(BrevinaEditor& e, const juce::Component& c, juce::Rectangle<int> box)
{
    return e.getLocalArea(&c, box.toFloat());
}

// A text button's room: the looks keep 20 units clear on either side.
Place buttonPlace(BrevinaEditor& e, const juce::Button& b)
{
    // getBounds() is relative to the parent, so the parent is what area() converts from; passing
    // the button itself would add its position twice. A button 160 units wide leaves 120 for its
    // text. The button must have a parent.
    return { area(e, *b.getParentComponent(), b.getBounds().reduced(20, 0)), b.getButtonText() };
}

const std::vector<Case>& cases()
{
    // Built once and reused for each size. The lambdas capture nothing and take the editor as an
    // argument, so none of them holds on to an editor that is gone.
    static const std::vector<Case> all {
        { "library", "count and name heading",
          [](BrevinaEditor& e) {
              // The expected count comes from the rows the list holds now, so 12 rows would
              // require "12 Presets". Both headings are bounded on the right by the component
              // below them.
              auto& l = e.presetPanel->librarian;
              return std::vector<Place> {
                  { area(e, l, { 58, 120, l.listBox.getRight() - 58, 25 }), juce::String(l.rows.size()) + " Presets" },
                  { area(e, l, { 1144, 120, l.nameArea.getRight() - 1144, 25 }), "Preset Name" },
              };
          } },
        { "library-filters", "filter switches",
          [](BrevinaEditor& e) {
              // The two words take the gaps beside the switches: "User" from the pane's left edge
              // to its switch, "Favorites" between the two switches.
              auto& l = e.presetPanel->librarian;
              const auto& user = l.userOnlyToggle;
              const auto& favorites = l.favoritesOnlyToggle;
              return std::vector<Place> {
                  { area(e, l.filterPane, { 0, 18, user.getX(), 35 }), "User" },
                  { area(e, l.filterPane, { user.getRight(), 18, favorites.getX() - user.getRight(), 35 }), "Favorites" },
              };
          },
          true },
        { "mode-summary", "summary views",
          [](BrevinaEditor& e) {
              auto& p = *e.modSummaryPanel;
              return std::vector<Place> { buttonPlace(e, p.sourcesButton), buttonPlace(e, p.destinationsButton) };
          } },
        { "side-cv", "CV headings and rows",
          [](BrevinaEditor& e) {
              auto& p = *e.cvPanel;
              const int W = p.getWidth();
              std::vector<Place> v;
              // A heading's box starts 62 units above its first button and is 42 high, so it ends
              // 20 units above that button. Both button lists must hold at least one entry.
              const auto& in = p.inputButtons;
              const auto& out = p.outputButtons;
              // Headings between the panel's margins, row names up to their buttons.
              v.push_back({ area(e, p, { 30, in[0]->getY() - 62, W - 60, 42 }), "Control Voltage In" });
              v.push_back({ area(e, p, { 30, out[0]->getY() - 62, W - 60, 42 }), "Control Voltage Out" });
              for (int i = 0; i < in.size(); ++i)
                  v.push_back({ area(e, p, { 30, in[i]->getY(), in[i]->getX() - 30, in[i]->getHeight() }), "CV In " + juce::String(i + 1) });
              for (int i = 0; i < out.size(); ++i)
                  v.push_back({ area(e, p, { 30, out[i]->getY(), out[i]->getX() - 30, out[i]->getHeight() }), "CV Out " + juce::String(i + 1) });
              return v;
          } },
        { "settings-midi-connection", "selected tab",
          [](BrevinaEditor& e) { return std::vector<Place> { buttonPlace(e, e.settingsPanel->midiTab) }; } },
        { "settings-advanced", "tabs",
          [](BrevinaEditor& e) {
              std::vector<Place> v;
              // Tabs are numbered from 1 up to and including tabCount.
              for (int n = 1; n <= brevina::SettingsPanel::tabCount; ++n)
                  v.push_back(buttonPlace(e, *e.settingsPanel->tab(n)));
              return v;
          } },
        { "settings-midi-control", "map buttons",
          [](BrevinaEditor& e) {
              auto& p = e.settingsPanel->midiControl;
              return std::vector<Place> { buttonPlace(e, p.mapButton), buttonPlace(e, p.importButton), buttonPlace(e, p.exportButton) };
          } },
        { "mode-select-popup", "route amount caption",
          [](BrevinaEditor& e) {
              // The label's border is taken off because its text is laid out inside it; the
              // expected words are the label's current text.
              auto& l = e.modDetails->directLabel;
              return std::vector<Place> { { area(e, l, l.getBorderSize().subtractedFrom(l.getLocalBounds())), l.getText() } };
          } },
    };
    return all;
}

std::vector<testsupport::DrawnText> textsOf(BrevinaEditor& e, bool filterPane)
{
    if (!filterPane)
        return testsupport::paintTexts(e);
    // Painting the editor would record the pane as an image without glyphs, so drawFilterPane is
    // run again into a recording context, placed where the pane sits in the editor.
    auto& l = e.presetPanel->librarian;
    const auto origin = e.getLocalPoint(&l.filterPane, juce::Point<float>());
    // Measures the pane's scale by converting a square of 100 units: if it arrives 37.5 pixels
    // wide, the scale is 0.375.
    const float scale = e.getLocalArea(&l.filterPane, juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 100.0f)).getWidth() / 100.0f;
    return testsupport::drawTexts(e.getWidth(), e.getHeight(), [&](juce::Graphics& g) {
        // Scaling comes first and the move second, because origin is already in editor pixels and
        // must not be scaled itself.
        g.addTransform(juce::AffineTransform::scale(scale).translated(origin));
        l.drawFilterPane(g);
    });
}

TEST(EditorTexts, EveryListedLabelFitsItsBoxAtTheThreeSizes)
{
    for (const auto& size : sizes)
        for (const auto& c : cases())
        {
            SCOPED_TRACE(juce::String(c.scene) + " " + c.what + " at " + juce::String(size.x) + " x " + juce::String(size.y));
            // The checks run inside a void lambda, so a failed ASSERT ends only this view at this
            // size and the loops carry on.
            brevina::screenshots::withEditor({ c.scene, size.x, size.y }, [&](juce::Component& component) {
                auto& e = dynamic_cast<BrevinaEditor&>(component);
                const auto drawn = textsOf(e, c.filterPane);
                const auto places = c.places(e);
                // An empty list would let the case pass without checking anything.
                ASSERT_FALSE(places.empty());
                for (const auto& place : places)
                {
                    SCOPED_TRACE(place.text);
                    // The drawing of this text nearest to its box (a page title may repeat a tab's name).
                    const testsupport::DrawnText* found = nullptr;
                    auto distance = [&](const testsupport::DrawnText& t) {
                        // Horizontal distance between centres plus the distance from baseline to
                        // box centre. A text from 100 to 140 with its baseline at 50 and a box
                        // centred on (125, 46) gives 5 + 4 = 9.
                        return std::abs((t.left + t.right) / 2.0f - place.box.getCentreX()) + std::abs(t.baseline - place.box.getCentreY());
                    };
                    for (const auto& t : drawn)
                        if (withoutSpaces(t.text) == withoutSpaces(place.text) && (found == nullptr || distance(t) < distance(*found)))
                            found = &t;
                    if (found == nullptr)
                    {
                        // Nothing matched the whole text, as happens when it is shortened.
                        // Skipping on avoids reading a null pointer and still checks the remaining
                        // places.
                        ADD_FAILURE() << "not drawn whole";
                        continue;
                    }
                    // Vertically the text only has to overlap its box: the baseline lies below the
                    // top edge and the top of the ascent above the bottom edge.
                    EXPECT_GT(found->baseline, place.box.getY());
                    EXPECT_LT(found->baseline - found->font.getAscent() * found->pixelsPerUnit, place.box.getBottom());
                    EXPECT_GE(found->horizontalScale(), 0.8f);
                    EXPECT_LE(found->horizontalScale(), 1.0f);
                    // The sides are strict apart from 0.05 px, which absorbs rounding in the
                    // transforms.
                    EXPECT_GE(found->left, place.box.getX() - 0.05f);
                    EXPECT_LE(found->right, place.box.getRight() + 0.05f) << "width " << found->right - found->left << " in "
                                                                           << place.box.getWidth();
                    EXPECT_GE(found->capHeight(), capFloor(size.x));
                }
            });
        }
}

// Menu and dialog titles whose own words end in three dots.
const char* const ownDots[] = { "Save Preset As...", "Rename Preset...", "Import State...", "Export State..." };

TEST(EditorTexts, NoViewCutsATextShortOrSquashesItBelowFourFifths)
{
    for (const auto& shot : brevina::screenshots::allShots())
        brevina::screenshots::withEditor(shot, [&](juce::Component& editor) {
            SCOPED_TRACE(brevina::screenshots::fileNameOf(shot));
            for (const auto& t : testsupport::paintTexts(editor))
            {
                // The whole text has to equal an entry, so a menu title that was itself shortened,
                // such as "Rename Pre...", is still reported.
                const bool own = std::any_of(std::begin(ownDots), std::end(ownDots), [&](const char* d) { return t.text == d; });
                EXPECT_TRUE(own || !t.cutShort()) << "'" << t.text << "' at " << t.left << ", " << t.baseline;
                EXPECT_GE(t.horizontalScale(), 0.8f) << "'" << t.text << "' at " << t.left << ", " << t.baseline;
            }
        });
}
} // namespace
