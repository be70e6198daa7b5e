// The segment layout written down a second time, apart from the code's structures: every
// size and offset is checked against the code at compile time and against the bytes a peer
// process writes into a segment that this test maps itself.

#include "CVLayout.h"
#include "CvTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace layout
{
// Segment.
constexpr size_t segment = 2103312, slot = 16432, slots = 128, attachCount = 2103296;
// Slot header.
constexpr size_t type = 0, uniqueId = 8, lastSeenMs = 16, payloadSize = 32, sampleRate = 36, payload = 40,
                 lastDataMs = 16424;
// Payload parts.
constexpr size_t lfoEntry = 40, lfoShape = 0, lfoRate = 4, lfoPhase = 8, lfoShape5 = 16;
// One half holds two runs of 256 floats: 256 * 4 = 1024 bytes puts b at 1024 and the stamp at
// 2048. The 32-bit count ends at 2068, and alignment to 8 bytes rounds the size up to 2072.
constexpr size_t streamHalf = 2072, halfA = 0, halfB = 1024, halfStamp = 2048, halfPosition = 2056, halfCount = 2064;
// Two halves follow an 8-byte head: the second starts at 8 + 2072 = 2080 and the whole ends at
// 2080 + 2072 = 4152, which is also where envSmoothing sits.
constexpr size_t oscData = 4152, oscHalf0 = 8, oscHalf1 = 2080;
constexpr size_t envStream = 4176, envSmoothing = 4152, envParameter = 4156;
constexpr size_t noiseEntry = 24, noiseWord = 0, noiseLevel = 4, noiseFlag = 8, noiseStep = 12;
// 2000 bytes of data, 20 of name and three one-byte flags add up to 2023 with no padding, so
// records after the first can start at odd addresses.
constexpr size_t record = 2023, recordName = 2000, recordLfo = 2020, recordEnv = 2021, recordRandom = 2022;
// 128 floats fill the first 512 bytes. The second half starts right where the first ends, so both
// numbers are 536 and have to change together.
constexpr size_t sampleHalf = 536, sampleStamp = 512, samplePosition = 520, sampleCount = 528, secondSampleHalf = 536;
constexpr size_t randomEntry = 40, randomRate = 0, randomSlew = 4, randomMode = 8, randomWord64 = 16, randomWords = 24,
                 randomSync = 36;
// Derived from the sizes above: 2560 is 64 LFO entries of 40 bytes, 4176 is the size of the
// envelope stream part, and 16184 is eight records of 2023.
constexpr size_t type2Lfo = 4160, type5Lfo = 2560, type6Osc = 4176, type8Noise = 4176, instrumentPayload = 16184;
} // namespace layout

namespace cv = brevina::cv;

// A mismatch stops the build here, so a change to a structure needs the matching change in the
// table above, and in whatever else reads the segment.
static_assert(sizeof(cv::ZKSlot) == layout::slot && cv::segmentBytes == layout::segment);
// The count comes directly after the last slot: 128 * 16432 = 2103296.
static_assert(cv::slotCount == layout::slots && cv::attachCountOffset == layout::attachCount);
static_assert(offsetof(cv::ZKSlot, type) == layout::type && offsetof(cv::ZKSlot, uniqueId) == layout::uniqueId);
static_assert(offsetof(cv::ZKSlot, lastSeenMs) == layout::lastSeenMs);
static_assert(offsetof(cv::ZKSlot, payloadSize) == layout::payloadSize);
static_assert(offsetof(cv::ZKSlot, sampleRate) == layout::sampleRate);
static_assert(offsetof(cv::ZKSlot, payload) == layout::payload);
static_assert(offsetof(cv::ZKSlot, lastDataMs) == layout::lastDataMs);
static_assert(sizeof(cv::CVLFOData) == layout::lfoEntry && offsetof(cv::CVLFOData, rate) == layout::lfoRate);
static_assert(offsetof(cv::CVLFOData, shape) == layout::lfoShape && offsetof(cv::CVLFOData, phase) == layout::lfoPhase);
static_assert(offsetof(cv::CVLFOData, shape5) == layout::lfoShape5);
static_assert(sizeof(cv::CVStreamHalf) == layout::streamHalf && offsetof(cv::CVStreamHalf, a) == layout::halfA);
static_assert(offsetof(cv::CVStreamHalf, b) == layout::halfB && offsetof(cv::CVStreamHalf, stamp) == layout::halfStamp);
static_assert(offsetof(cv::CVStreamHalf, position) == layout::halfPosition);
static_assert(offsetof(cv::CVStreamHalf, count) == layout::halfCount);
static_assert(sizeof(cv::CVOscData) == layout::oscData && offsetof(cv::CVOscData, half) == layout::oscHalf0);
// The second array element is checked through the first element's offset plus one element size, 8
// + 2072 = 2080.
static_assert(offsetof(cv::CVOscData, half) + sizeof(cv::CVStreamHalf) == layout::oscHalf1);
static_assert(sizeof(cv::CVEnvStreamData) == layout::envStream);
static_assert(offsetof(cv::CVEnvStreamData, smoothing) == layout::envSmoothing);
static_assert(offsetof(cv::CVEnvStreamData, parameter) == layout::envParameter);
static_assert(sizeof(cv::CVNoiseData) == layout::noiseEntry && offsetof(cv::CVNoiseData, word) == layout::noiseWord);
static_assert(offsetof(cv::CVNoiseData, level) == layout::noiseLevel && offsetof(cv::CVNoiseData, flag) == layout::noiseFlag);
static_assert(offsetof(cv::CVNoiseData, filterStep) == layout::noiseStep);
// An odd size is possible only for a structure with an alignment of one, so this also fails if the
// record loses its packing.
static_assert(sizeof(cv::CVOutRecord) == layout::record && offsetof(cv::CVOutRecord, name) == layout::recordName);
static_assert(offsetof(cv::CVOutRecord, lfoFlag) == layout::recordLfo);
static_assert(offsetof(cv::CVOutRecord, envelopeFlag) == layout::recordEnv);
static_assert(offsetof(cv::CVOutRecord, randomFlag) == layout::recordRandom);
static_assert(sizeof(cv::CVSampleHalf) == layout::sampleHalf && offsetof(cv::CVSampleHalf, stamp) == layout::sampleStamp);
static_assert(offsetof(cv::CVSampleHalf, position) == layout::samplePosition);
static_assert(offsetof(cv::CVSampleHalf, count) == layout::sampleCount);
static_assert(cv::envelopeSecondHalfOffset == layout::secondSampleHalf);
static_assert(sizeof(cv::CVRandomData) == layout::randomEntry && offsetof(cv::CVRandomData, rate) == layout::randomRate);
static_assert(offsetof(cv::CVRandomData, slew) == layout::randomSlew && offsetof(cv::CVRandomData, mode) == layout::randomMode);
static_assert(offsetof(cv::CVRandomData, word64) == layout::randomWord64);
static_assert(offsetof(cv::CVRandomData, words) == layout::randomWords);
static_assert(offsetof(cv::CVRandomData, sync) == layout::randomSync);
static_assert(cv::payload::type2Lfo == layout::type2Lfo && cv::payload::type5Lfo == layout::type5Lfo);
static_assert(cv::payload::type6Osc == layout::type6Osc && cv::payload::type8Noise == layout::type8Noise);
static_assert(cv::instrumentPayloadBytes == layout::instrumentPayload);

namespace
{
// The segment as raw bytes, mapped by this test on its own.
struct RawSegment
{
    // Opens without O_CREAT, so a name that does not exist leaves `bytes` null instead of making
    // an empty segment; the tests assert on that before they read.
    explicit RawSegment(const std::string& name)
    {
        const int fd = ::shm_open(name.c_str(), O_RDWR, 0600);
        if (fd < 0)
            return;
        // The length comes from the table and not from the code's segmentBytes, which keeps this
        // mapping independent of what is tested. It stays valid after the descriptor is closed.
        void* p = ::mmap(nullptr, layout::segment, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        bytes = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    }
    // Only the mapping is released; the name and the attach count are left as they are.
    ~RawSegment()
    {
        if (bytes != nullptr)
            ::munmap(bytes, layout::segment);
    }
    // Reads a T at a byte offset from the segment's start. The offset is not checked, and `bytes`
    // must not be null.
    template <typename T>
    T at(size_t offset) const
    {
        T v;
        // Copied instead of read through a cast pointer, because fields inside the 2023-byte
        // records can lie at addresses unaligned for their type.
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    }
    uint8_t* bytes = nullptr;
};
} // namespace

TEST(CvLinkLayout, BytesThePeerWritesSitWhereTheTableSays)
{
    cvtest::SegmentName seg("layout");
    cvtest::Peer peer;
    const std::string a = peer.ok("attach " + seg.name + " 2");
    const long long id = cvtest::Peer::number(a, "id");
    const long long slot = cvtest::Peer::number(a, "slot");
    // Fatal on purpose: the slot number becomes part of every offset below, and a -1 cast to
    // size_t would point outside the mapping.
    ASSERT_EQ(slot, 0);
    // Entry 3 of the LFO array at payload offset 4160: shape 4, rate 0.25, phase 0.75, then the
    // three 4-byte values from offset 16 on, 0.125, 7 and 9.
    peer.ok("lfo 4160 3 4 0.25 0.75 0.125 7 9");
    // Half 1 of the stream data at payload offset 0: stamp 42, position 1000, count 200, then
    // start and step of run a (0.5, 0.001) and of run b (-0.5, 0.002).
    peer.ok("half 0 1 42 1000 200 0.5 0.001 -0.5 0.002");
    peer.ok("publish");

    // Mapped while the peer is still attached, since the name has to exist for the open to
    // succeed.
    RawSegment raw(seg.name);
    ASSERT_NE(raw.bytes, nullptr);
    const size_t s = static_cast<size_t>(slot) * layout::slot;
    EXPECT_EQ(raw.at<int16_t>(layout::attachCount), 1);
    EXPECT_EQ(raw.at<uint16_t>(s + layout::type), 2);
    EXPECT_EQ(raw.at<int64_t>(s + layout::uniqueId), id);
    // Shows that the time is in milliseconds since the Unix epoch: the same time in seconds would
    // be about a thousand times smaller, and a count since boot far below the bound too.
    EXPECT_GT(raw.at<int64_t>(s + layout::lastSeenMs), 1'600'000'000'000);
    // 4160 bytes before the LFO array plus 64 entries of 40 bytes: 4160 + 2560 = 6720.
    EXPECT_EQ(raw.at<uint16_t>(s + layout::payloadSize), 6720);
    EXPECT_EQ(raw.at<int32_t>(s + layout::sampleRate), 44100);
    // One publication with new data stamps both fields with the same time.
    EXPECT_EQ(raw.at<int64_t>(s + layout::lastDataMs), raw.at<int64_t>(s + layout::lastSeenMs));

    const size_t p = s + layout::payload;
    // For slot 0 this is 40 + 4160 + 3 * 40 = 4320 bytes into the segment.
    const size_t e = p + layout::type2Lfo + 3 * layout::lfoEntry;
    EXPECT_EQ(raw.at<float>(e + layout::lfoShape), 4.0f);
    EXPECT_EQ(raw.at<float>(e + layout::lfoRate), 0.25f);
    EXPECT_EQ(raw.at<float>(e + layout::lfoPhase), 0.75f);
    EXPECT_EQ(raw.at<float>(e + layout::lfoShape5), 0.125f);
    EXPECT_EQ(raw.at<uint32_t>(e + layout::lfoShape5 + 4), 7u);
    EXPECT_EQ(raw.at<uint32_t>(e + layout::lfoShape5 + 8), 9u);

    const size_t h = p + layout::oscHalf1;
    // Sample 10 lies 40 bytes into run a. The comparison is exact, so the expected value is
    // computed in float as start + step * index; adding the step ten times could round
    // differently.
    EXPECT_EQ(raw.at<float>(h + layout::halfA + 4 * 10), 0.5f + 0.001f * 10);
    EXPECT_EQ(raw.at<float>(h + layout::halfB + 4 * 3), -0.5f + 0.002f * 3);
    EXPECT_EQ(raw.at<int64_t>(h + layout::halfStamp), 42);
    EXPECT_EQ(raw.at<int64_t>(h + layout::halfPosition), 1000);
    EXPECT_EQ(raw.at<int32_t>(h + layout::halfCount), 200);
    peer.ok("quit");
}

TEST(CvLinkLayout, InstrumentRecordsAndNoiseEntriesSitWhereTheTableSays)
{
    cvtest::SegmentName seg("layoutRecords");
    // The order of attaching matters: `eight` goes first and gets slot 0, `nine` gets slot 1, and
    // the offsets below are written for exactly that.
    cvtest::Peer eight, nine;
    eight.ok("attach " + seg.name + " 8");
    eight.ok("envparams 0.01 1234.5");
    eight.ok("noiseall 305419896 0.75 1 2");
    eight.ok("publish");
    nine.ok("attach " + seg.name + " 9");
    nine.ok("record 5 random S2 Rand1");
    nine.ok("recrandom 5 0.3 1 2 1 0.625 11 12 13");
    // Record 2, half 1: stamp 77, position 5000, count 64, samples of 0.25 with no step. The
    // `record 2` command that follows has to leave this data in place.
    nine.ok("rechalf 2 1 77 5000 64 0.25 0.0");
    nine.ok("record 2 env S1 Env Amp");
    nine.ok("publish");

    RawSegment raw(seg.name);
    ASSERT_NE(raw.bytes, nullptr);
    const size_t p8 = 0 * layout::slot + layout::payload;
    EXPECT_EQ(raw.at<float>(p8 + layout::envSmoothing), 0.01f);
    EXPECT_EQ(raw.at<float>(p8 + layout::envParameter), 1234.5f);
    // The last of 64 entries, at payload offset 4176 + 63 * 24 = 5688. It ends at 5712, the
    // payload size expected below, so a wrong entry size or count would show here.
    const size_t n = p8 + layout::type8Noise + 63 * layout::noiseEntry;
    EXPECT_EQ(raw.at<uint32_t>(n + layout::noiseWord), 305419896u);
    EXPECT_EQ(raw.at<float>(n + layout::noiseLevel), 0.75f);
    EXPECT_EQ(raw.at<int32_t>(n + layout::noiseFlag), 1);
    EXPECT_EQ(raw.at<int32_t>(n + layout::noiseStep), 2);
    EXPECT_EQ(raw.at<uint16_t>(0 * layout::slot + layout::payloadSize), 5712);

    const size_t p9 = 1 * layout::slot + layout::payload;
    EXPECT_EQ(raw.at<uint16_t>(1 * layout::slot + layout::payloadSize), layout::instrumentPayload);
    // 16432 + 40 + 5 * 2023 = 26587, an odd address.
    const size_t r5 = p9 + 5 * layout::record;
    EXPECT_STREQ(reinterpret_cast<const char*>(raw.bytes + r5 + layout::recordName), "S2 Rand1");
    EXPECT_EQ(raw.at<uint8_t>(r5 + layout::recordRandom), 1);
    EXPECT_EQ(raw.at<uint8_t>(r5 + layout::recordLfo), 0);
    // The last entry that fits the record's data: 49 * 40 = 1960, ending at 2000 where the name
    // begins.
    const size_t re = r5 + 49 * layout::randomEntry;
    EXPECT_EQ(raw.at<float>(re + layout::randomRate), 0.3f);
    EXPECT_EQ(raw.at<int32_t>(re + layout::randomSlew), 1);
    EXPECT_EQ(raw.at<int32_t>(re + layout::randomMode), 2);
    EXPECT_EQ(raw.at<double>(re + layout::randomWord64), 0.625);
    // The third of the three words, 11, 12 and 13, at 24 + 2 * 4 = 32.
    EXPECT_EQ(raw.at<uint32_t>(re + layout::randomWords + 8), 13u);
    EXPECT_EQ(raw.at<uint8_t>(re + layout::randomSync), 1);
    const size_t r2 = p9 + 2 * layout::record;
    EXPECT_EQ(raw.at<uint8_t>(r2 + layout::recordEnv), 1);
    const size_t half1 = r2 + layout::secondSampleHalf;
    EXPECT_EQ(raw.at<int64_t>(half1 + layout::sampleStamp), 77);
    EXPECT_EQ(raw.at<int64_t>(half1 + layout::samplePosition), 5000);
    EXPECT_EQ(raw.at<int32_t>(half1 + layout::sampleCount), 64);
    // Sample 127 is the last float before the stamp (4 * 127 = 508). The peer fills the whole run,
    // although the count it announces is 64.
    EXPECT_EQ(raw.at<float>(half1 + 4 * 127), 0.25f);
    eight.ok("quit");
    nine.ok("quit");
}
