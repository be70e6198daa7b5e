/*
 * Tests the platform services one by one: host clock, random numbers, block and four-lane
 * arithmetic, file access at offsets and a named lock shared between processes. The tests do not
 * depend on each other. Those that change state outside themselves put it back at their end: the
 * seed sequence is cleared, the temporary file removed and the lock's shared-memory name unlinked.
 */
#include "Platform/FileChannel.h"
#include "Platform/HostClock.h"
#include "Platform/Random.h"
#include "Platform/SharedMemory.h"
#include "Platform/VectorOps.h"
#include "Platform/Vec4.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(HostClock, TicksAreMonotonicNanoseconds)
{
    const auto timebase = platform::hostClockTimebase();
    // A ratio of 1/1 means that ticks already are nanoseconds, which the bounds below rely on.
    EXPECT_EQ(timebase.numer, 1u);
    EXPECT_EQ(timebase.denom, 1u);
    const uint64_t a = platform::hostClockTicks();
    usleep(2000);
    const uint64_t b = platform::hostClockTicks();
    // A sleep of 2000 microseconds is at least 2,000,000 ticks. The upper bound of two seconds
    // leaves room for a busy machine.
    EXPECT_GE(b - a, 2000000u);
    EXPECT_LT(b - a, 2000000000u);
}

TEST(Random, InjectedSeedSequenceIsReproducible)
{
    platform::setRandomSeedSequence(1234u);
    platform::RandomGenerator a(platform::randomSeed());
    platform::RandomGenerator b(platform::randomSeed());
    // Setting the same value starts the sequence again, so a2 and b2 get the seeds of a and b,
    // provided they are drawn in the same order.
    platform::setRandomSeedSequence(1234u);
    platform::RandomGenerator a2(platform::randomSeed());
    platform::RandomGenerator b2(platform::randomSeed());
    // Ends the injected sequence, so that it does not carry over into later tests.
    platform::setRandomSeedSequence(std::nullopt);

    bool abDiffer = false;
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t x = a.next(), y = b.next();
        EXPECT_EQ(x, a2.next());
        EXPECT_EQ(y, b2.next());
        abDiffer = abDiffer || x != y;
    }
    EXPECT_TRUE(abDiffer) << "two instances get distinct seeds";
}

TEST(Random, GeneratorRanges)
{
    platform::RandomGenerator g(7);
    for (int i = 0; i < 10000; ++i)
    {
        const float u = g.nextUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        const float s = g.nextBipolar();
        ASSERT_GE(s, -1.0f);
        ASSERT_LT(s, 1.0f);
        ASSERT_LT(g.nextBelow(5), 5u);
        ASSERT_GE(g.nextRand(), 0);
    }
    // No unsigned number is below 0, so this bound has an agreed result of 0.
    EXPECT_EQ(g.nextBelow(0), 0u);
}

TEST(VectorOps, BlockArithmetic)
{
    float a[5] = { 1, 2, 3, 4, 5 }, b[5] = { 10, 20, 30, 40, 50 }, d[5];
    vops::add(a, b, d, 5);
    EXPECT_EQ(d[4], 55.0f);
    vops::multiplyAdd(a, 2.0f, b, d, 5);
    // The scalar belongs to the first array: 3 * 2 + 30 = 36.
    EXPECT_EQ(d[2], 36.0f);
    vops::clip(b, 15.0f, 35.0f, d, 5);
    EXPECT_EQ(d[0], 15.0f);
    EXPECT_EQ(d[2], 30.0f);
    EXPECT_EQ(d[4], 35.0f);
    vops::scale(a, -1.0f, d, 5);
    EXPECT_EQ(d[1], -2.0f);
}

TEST(Vec4, FloorFractAndSelect)
{
    const Vec4 x(-1.5f, -0.0f, 2.0f, 2.75f);
    const Vec4 f = vec4::floor(x);
    EXPECT_EQ(f[0], -2.0f);
    // Negative zero compares equal to 0, so either sign passes.
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(f[2], 2.0f);
    EXPECT_EQ(f[3], 2.0f);
    // The fraction is measured from the floor, so it is positive for negative input too: -1.5 -
    // (-2) = 0.5.
    EXPECT_FLOAT_EQ(vec4::fract(x)[0], 0.5f);
    EXPECT_FLOAT_EQ(vec4::fract(x)[3], 0.75f);
    const Vec4 s = vec4::select(vec4::greaterThan(x, Vec4(0.0f)), Vec4(1.0f), Vec4(-1.0f));
    EXPECT_EQ(s[0], -1.0f);
    EXPECT_EQ(s[3], 1.0f);
    // Lane i gives bit i. Lanes 2 and 3 are above zero; -1.5 and -0.0 are not, hence 1100.
    EXPECT_EQ(vec4::movemask(vec4::greaterThan(x, Vec4(0.0f))), 0b1100);
}

TEST(FileChannel, WritesAndReadsAtOffsetsWithoutAppend)
{
    char path[] = "/tmp/brevina-channel-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);

    // Starts at a value other than 0, so the check below shows that open stored its success.
    int error = -1;
    auto channel = platform::FileChannel::open(path, true, error);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(error, 0);

    channel->write(8, { 'b', 'b' }, nullptr);
    channel->write(0, { 'a', 'a' }, nullptr); // an earlier offset after a later one
    std::promise<std::string> result;
    std::string collected;
    // Data may come in several pieces, so they are collected until done is set. Waiting on the
    // future keeps the captured locals alive until then.
    channel->read(0, 10, [&](bool done, const uint8_t* data, size_t size, int) {
        if (data != nullptr)
            collected.append(reinterpret_cast<const char*>(data), size);
        if (done)
            result.set_value(collected);
    });
    const std::string got = result.get_future().get();
    // Bytes 2 to 7 were not written, but the gap counts towards the length.
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got.substr(0, 2), "aa");
    EXPECT_EQ(got.substr(8, 2), "bb");
    std::remove(path);
}

TEST(FileChannel, OpenFailureReportsTheError)
{
    int error = 0;
    EXPECT_EQ(platform::FileChannel::open("/nonexistent-folder/x", false, error), nullptr);
    EXPECT_NE(error, 0);
}

TEST(SharedMemoryLock, OneHolderAtATimeATimeOutInsteadOfAHangAndDroppedWithItsProcess)
{
    // The process id keeps test runs at the same time from sharing one lock.
    const std::string name = "/BrevT_" + std::to_string(::getpid()) + "_lock";
    const int first = platform::shmLock(name.c_str(), 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(platform::shmLock(name.c_str(), 30), -1) << "held: the second waits, then gives up";
    platform::shmUnlock(first);
    const int second = platform::shmLock(name.c_str(), 0);
    EXPECT_GE(second, 0) << "free again";
    platform::shmUnlock(second);

    // A holder that dies without unlocking does not block the next one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child leaves through _exit, which runs no destructors or exit handlers, so only the
        // end of the process can release the lock.
        platform::shmLock(name.c_str(), 0);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const int after = platform::shmLock(name.c_str(), 0);
    EXPECT_GE(after, 0);
    platform::shmUnlock(after);
    ::shm_unlink(name.c_str());
}
