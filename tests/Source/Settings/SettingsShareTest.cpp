// The Share page with a recording share service: what is shared, what is refused with the
// factory-share alert, and the preset pack hand-over.

#include "SettingsFixture.h"

#include "ZKJucePopups.h"

namespace settingstest
{
namespace
{
struct RecordingShare : brevina::ShareService
{
    void shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, Completion done) override
    {
        // Files and anchor are added together, so the same index in both arrays belongs to one
        // request.
        calls.add(files);
        anchors.add(anchor);
        // Reports completion at once with a default value, inside the call. The check allows for a
        // caller that passes no callback.
        if (done)
            done({});
    }
    juce::Array<juce::Array<juce::File>> calls;
    juce::Array<juce::Component*> anchors;
};
} // namespace

class ShareTest : public SettingsTest
{
protected:
    brevina::SettingsPanelShare& page()
    {
        // The editor must exist first: the overlay, its hooks and the alert's parent all come from
        // it. Calling page() is therefore the first step of each test here.
        open();
        auto& s = showTab(5).share;
        s.setShareService(&service);
        // The hooks are replaced so that the alert shown is the test's own and preset packs land
        // in packed, where the tests can read them.
        overlay().hooks.showFactoryShareAlert = [this] { alert.showFactoryShareAlert(); };
        overlay().hooks.packPresets = [this](const juce::Array<brevina::Preset>& list) { packed.add(list); };
        // Adds the alert without showing it, so its visibility later tells whether the hook ran.
        editor->addChildComponent(alert);
        return s;
    }
    // User presets saved as files under a name of this test; the search finds only them.
    void saveUserPresets(int count)
    {
        auto& library = processor->presets();
        const juce::String prefix = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A failed assertion leaves just this helper, not the test that called it, so callers that
        // need the count check the filtered list themselves.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(library.saveCurrentPresetAs(prefix + " " + juce::String(i)));
        library.searchText = prefix;
    }
    void TearDown() override
    {
        // The alert is a member of the test and not owned by the editor, so it is taken out before
        // the base class tears the editor down. The editor is null if it was already closed.
        if (editor != nullptr)
            editor->removeChildComponent(&alert);
        SettingsTest::TearDown();
    }

    RecordingShare service;
    ZKJucePopupAlert alert;
    juce::Array<juce::Array<brevina::Preset>> packed;
};

TEST_F(ShareTest, LayoutAndTheActiveButtonFiresOnPress)
{
    auto& s = page();
    EXPECT_EQ(s.title.getBounds(), juce::Rectangle<int>(26, 28, 184, 42));
    EXPECT_EQ(s.activeButton.getBounds(), juce::Rectangle<int>(26, 80, 345, 42));
    EXPECT_EQ(s.filteredButton.getBounds(), juce::Rectangle<int>(26, 132, 345, 42));
    EXPECT_EQ(s.packButton.getBounds(), juce::Rectangle<int>(26, 184, 345, 42));

    testsupport::Mouse mouse(s.activeButton);
    // The button acts on the press. The count is checked before and after the release so that a
    // second share on mouse-up would be noticed.
    mouse.press({ 100, 20 });
    ASSERT_EQ(service.calls.size(), 1) << "on mouse-down, before release";
    mouse.release();
    EXPECT_EQ(service.calls.size(), 1);
    ASSERT_EQ(service.calls[0].size(), 1);
    const auto shared = service.calls[0][0];
    EXPECT_TRUE(shared.existsAsFile());
    // The file must sit in the private share folder and not directly in the temporary directory.
    EXPECT_EQ(shared.getParentDirectory(), brevina::privateShareFolder()) << shared.getFullPathName();
    EXPECT_NE(shared.getParentDirectory(), juce::File::getSpecialLocation(juce::File::tempDirectory));
    EXPECT_EQ(service.anchors[0], &s.activeButton);
}

TEST_F(ShareTest, AFactoryOrPackPresetInTheListShowsTheAlertAndSharesNothing)
{
    auto& s = page();
    const auto user = [](int i)
    {
        brevina::Preset p;
        p.name = "User " + juce::String(i);
        // An index of -1 marks a user preset. Indices from 0 up belong to factory programs, and
        // the one past them used below stands for a pack preset.
        p.index = -1;
        return p;
    };
    const int programs = processor->getNumPrograms();
    for (int foreign : { 0, programs + 1 })
    {
        juce::Array<brevina::Preset> list;
        for (int i = 0; i < 50; ++i)
            list.add(user(i));
        brevina::Preset other;
        other.index = foreign;
        // The one foreign preset goes between 25 user presets on either side, so a check of just
        // the first or last entry would not find it.
        list.insert(25, other);
        EXPECT_FALSE(brevina::SettingsPanelShare::onlyUserPresets(list)) << foreign;
    }

    // Through the library's real filtered list: the factory programs are in it.
    saveUserPresets(3);
    // Clears the search text that saveUserPresets() set. With userOnly off as well, the filtered
    // list takes in the factory programs.
    processor->presets().searchText = {};
    processor->presets().userOnly = false;
    alert.setVisible(false);
    click(s.filteredButton);
    EXPECT_EQ(service.calls.size(), 0);
    EXPECT_TRUE(alert.isVisible());
    EXPECT_EQ(alert.titleLabel.getText(), "Sharing filtered presets can\nonly include user presets");
    EXPECT_EQ(alert.messageLabel.getText(), "Please revise your preset filter options");
}

TEST_F(ShareTest, AUserOnlyListPassesEveryFile)
{
    auto& s = page();
    saveUserPresets(50);
    processor->presets().userOnly = true;
    // Taken before the click, as the list the service must receive. Comparing by path with
    // contains() leaves the order of the files open.
    const auto list = processor->presets().getFilteredPresets();
    ASSERT_EQ(list.size(), 50);
    click(s.filteredButton);
    ASSERT_EQ(service.calls.size(), 1);
    EXPECT_EQ(service.calls[0].size(), 50);
    for (const auto& p : list)
        EXPECT_TRUE(service.calls[0].contains(juce::File(p.file))) << p.name;
    EXPECT_FALSE(alert.isVisible());
    EXPECT_EQ(service.anchors[0], &s.filteredButton);
}

TEST_F(ShareTest, AnEmptyListOpensNothing)
{
    auto& s = page();
    processor->presets().userOnly = true;
    processor->presets().searchText = "no preset is called this";
    ASSERT_EQ(processor->presets().getFilteredPresets().size(), 0);
    click(s.filteredButton);
    // An empty list contains no foreign preset either, so it passes the user-only check and needs
    // its own stop before the service is called.
    EXPECT_EQ(service.calls.size(), 0);
    EXPECT_FALSE(alert.isVisible());
}

TEST_F(ShareTest, MakePresetPackOpensTheLibraryWithTheFilteredList)
{
    auto& s = page();
    saveUserPresets(2);
    processor->presets().userOnly = true;
    click(s.packButton);
    EXPECT_FALSE(overlay().isVisible());
    EXPECT_EQ(editor->libraryShown, 1);
    EXPECT_TRUE(editor->presetPanel->isVisible());
    // The hook must run once and get the list as filtered at the click, here the two presets saved
    // above.
    ASSERT_EQ(packed.size(), 1);
    EXPECT_EQ(packed[0].size(), 2);
}
} // namespace settingstest
