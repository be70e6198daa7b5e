/*
 * Checks which addresses and folders the launcher accepts, and that an accepted one reaches the
 * program as a single argument with no shell in between. A recorder takes the place of starting a
 * process and keeps each argument list, so accepted requests are compared word by word and refused
 * ones show as an unchanged call count. One test starts real processes instead. The last one
 * replaces the launcher shared by the process and has to put it back.
 */
#include "Launcher.h"

#include <gtest/gtest.h>

using brevina::XdgLauncher;

namespace
{
struct Recorder
{
    std::vector<std::vector<std::string>> calls;
    // The launcher's callback holds a pointer to this recorder, so the recorder must outlive the
    // launcher and must not be moved while it is in use.
    XdgLauncher launcher()
    {
        return XdgLauncher([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
    }
};
} // namespace

TEST(Launcher, HttpsAddressesOnly)
{
    struct Case
    {
        const char* address;
        bool safe;
    };
    const Case cases[] = {
        { "https://example.org/page", true },  { "HTTPS://example.org", true },
        { "http://example.org", false },       { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },       { "https://", false },
        { "https:///path", false },            { "https://a b", false },
        { "https://x/\"$(touch y)\"", false }, { "https://x/`id`", false },
        { "https://x/\n", false },             { "ftp://x", false },
        { "", false },                         { "https://x/\xc3\xa9", false },
        { "https://x/$(id)", true }, // harmless as one argument: no shell ever sees it
    };
    for (const auto& c : cases)
        EXPECT_EQ(brevina::isSafeHttpsAddress(juce::String::fromUTF8(c.address)), c.safe) << c.address;
}

TEST(Launcher, OpensAnAddressAsOneArgumentOfXdgOpen)
{
    Recorder r;
    auto launcher = r.launcher();
    EXPECT_TRUE(launcher.openAddress("https://x/$(touch${IFS}pwned)"));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0], (std::vector<std::string> { "xdg-open", "https://x/$(touch${IFS}pwned)" }));

    EXPECT_FALSE(launcher.openAddress("http://x"));
    // As an argument of xdg-open this would be read as an option and not as an address, so it must
    // not get that far.
    EXPECT_FALSE(launcher.openAddress("--help"));
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST(Launcher, RevealsExistingAbsoluteFoldersOnly)
{
    Recorder r;
    auto launcher = r.launcher();
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    EXPECT_TRUE(launcher.revealFolder(folder));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0][1], folder.getFullPathName().toStdString());

    EXPECT_FALSE(launcher.revealFolder(folder.getChildFile("no such folder here")));
    // An existing path is not enough: this one passes an existence test but is a file.
    const auto file = folder.getNonexistentChildFile("plain", ".txt");
    ASSERT_TRUE(file.create());
    EXPECT_FALSE(launcher.revealFolder(file));
    file.deleteFile();
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST(Launcher, SpawnsWithoutAShell)
{
    // A program that is not there fails to start rather than being handed to a shell.
    EXPECT_FALSE(XdgLauncher::spawnDetached({ "brevina-no-such-program-anywhere" }));
    EXPECT_FALSE(XdgLauncher::spawnDetached({}));
    // "$(...)" reaches the program verbatim: "test" gets one argument and no marker file
    // appears.
    const auto marker = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("launcher-marker", "");
    const std::string argument = "$(touch " + marker.getFullPathName().toStdString() + ")";
    EXPECT_TRUE(XdgLauncher::spawnDetached({ "test", "-n", argument }));
    // Gives the started process time to act, since the marker's absence means nothing until the
    // process has had a chance to run.
    juce::Thread::sleep(200);
    EXPECT_FALSE(marker.exists());
}

TEST(Launcher, ReplacementServesEveryCaller)
{
    struct Fake : brevina::Launcher
    {
        int opened = 0;
        bool openAddress(const juce::String&) override { return ++opened > 0; }
        bool revealFolder(const juce::File&) override { return false; }
    } fake;
    brevina::Launcher::setForTesting(&fake);
    EXPECT_TRUE(brevina::Launcher::get().openAddress("https://x"));
    // Has to happen before fake goes out of scope, or later callers would get a destroyed object.
    // The check above is an EXPECT, which does not return early and so cannot skip this line.
    brevina::Launcher::setForTesting(nullptr);
    EXPECT_EQ(fake.opened, 1);
    EXPECT_NE(&brevina::Launcher::get(), &fake);
}
