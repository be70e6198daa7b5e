// Reading outside files whole: only regular files, and never a wait on a pipe.

#include "Platform/RegularFile.h"

#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using platform::FileReadStatus;

// Gives each test a new folder under /tmp and deletes it afterwards; path and write take names
// relative to it.
class RegularFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/brevina-regular-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string path(const std::string& name) const { return folder + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string folder;
};

TEST_F(RegularFile, EachKindOfNameGetsItsAnswer)
{
    write("plain", "twelve bytes");
    write("empty", "");
    // One byte more than the limit of 100 used for the reads below.
    write("big", std::string(101, 'x'));
    // A relative target is resolved from the link's own folder, so the bare name is enough.
    ASSERT_EQ(::symlink("plain", path("link").c_str()), 0);
    // symlink does not check its target, which is why dangling and looping links can be made.
    ASSERT_EQ(::symlink("nothing", path("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", path("loop-b").c_str()), 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    ASSERT_TRUE(brevina::testing::makeFifo(path("pipe")));
    ASSERT_EQ(::symlink("pipe", path("link-to-pipe").c_str()), 0);

    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto socketPath = path("socket");
    // sun_path is a short fixed array. A longer path would be cut off, and the socket would appear
    // under another name than the one the case reads.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    // bind alone creates the socket's file. Nothing needs to listen, as only the kind of file
    // matters here.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

    struct Case
    {
        std::string name;
        FileReadStatus status;
        std::string bytes;
        std::string reason; // part of describe()
    };
    // Links are judged by what they lead to: "link" reads like "plain", "link-to-pipe" is refused
    // like "pipe", and "dangling" counts as missing. A loop leads nowhere, yet its names exist, so
    // it is unreadable and not missing.
    const Case cases[] = {
        { "plain", FileReadStatus::ok, "twelve bytes", "" },
        { "empty", FileReadStatus::ok, "", "" },
        { "link", FileReadStatus::ok, "twelve bytes", "" },
        { "big", FileReadStatus::tooLarge, "", "larger than 100 bytes" },
        { "none", FileReadStatus::missing, "", "no such file" },
        { "dangling", FileReadStatus::missing, "", "no such file" },
        { "loop-a", FileReadStatus::unreadable, "", "loop" },
        { "folder", FileReadStatus::notRegular, "", "folder" },
        { "pipe", FileReadStatus::notRegular, "", "named pipe" },
        { "link-to-pipe", FileReadStatus::notRegular, "", "named pipe" },
        { "socket", FileReadStatus::notRegular, "", "socket" },
    };
    for (const auto& c : cases)
    {
        platform::FileReadResult result;
        // An ordinary open of a pipe for reading waits for a writer, so each read runs under a
        // time limit.
        brevina::testing::finishesWithin(brevina::testing::fifoLimit, c.name,
                                         [&] { result = platform::readRegularFile(path(c.name), 100); },
                                         { path("pipe") });
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.bytes, c.bytes) << c.name;
        // Only the key phrase is looked for, so the rest of the message may change freely.
        EXPECT_NE(platform::describe(result, 100).find(c.reason), std::string::npos)
            << c.name << ": " << platform::describe(result, 100);
        // This asks about the kind of file and not its size: "big" is regular although reading it
        // is refused.
        EXPECT_EQ(platform::isRegularFile(path(c.name)), c.status == FileReadStatus::ok || c.status == FileReadStatus::tooLarge)
            << c.name;
    }
    ::close(listening);
}

TEST_F(RegularFile, DevicesAreRefusedUnopened)
{
    // /dev/zero would never end; /dev/null is a device all the same.
    for (const char* device : { "/dev/zero", "/dev/null" })
    {
        // With a cap of 1 MiB an endless device could also end as tooLarge. Expecting notRegular
        // shows that the kind decides, not the amount of data.
        const auto result = platform::readRegularFile(device, 1u << 20);
        EXPECT_EQ(result.status, FileReadStatus::notRegular) << device;
        EXPECT_NE(platform::describe(result, 1u << 20).find("device"), std::string::npos) << device;
    }
}

TEST_F(RegularFile, TheCapHoldsExactly)
{
    write("cap", std::string(100, 'y'));
    const auto result = platform::readRegularFile(path("cap"), 100);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.bytes.size(), 100u);
    // The limit is inclusive: 100 bytes pass with a cap of 100 and are refused with 99.
    EXPECT_EQ(platform::readRegularFile(path("cap"), 99).status, FileReadStatus::tooLarge);
}
} // namespace
