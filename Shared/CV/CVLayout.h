#pragma once

// The wire format shared with the sibling plug-ins: the segment, its slots and the payloads
// the instrument reads and writes. Every size and offset is fixed; all fields are
// little-endian. Payloads are moved in and out with memcpy, never read in place.

#include <cstddef>
#include <cstdint>

namespace brevina::cv
{
enum class ZKPluginsTypes : uint16_t
{
    None = 0,
    TKA01S = 1,
    TKA02S = 2,
    TKA03S = 3,
    TKA04S = 4,
    TKA05S = 5,
    TKA06S = 6,
    TKA07S = 7,
    TKA08S = 8,
    Brev = 9,
};

constexpr int slotCount = 128;
constexpr size_t payloadCapacity = 16384;

struct ZKSlot
{
    uint16_t type = 0;
    uint8_t padding0[6] {};
    int64_t uniqueId = 0;   // 0 or negative: free
    int64_t lastSeenMs = 0; // the owner's last header write
    uint8_t unused0[8] {};
    uint16_t payloadSize = 0;
    uint8_t padding1[2] {};
    int32_t sampleRate = 0;
    uint8_t payload[payloadCapacity] {};
    int64_t lastDataMs = 0; // the payload's last write with new data
};

constexpr size_t slotBytes = 16432;
constexpr size_t attachCountOffset = slotBytes * slotCount; // int16
constexpr size_t segmentBytes = attachCountOffset + 16;

static_assert(sizeof(ZKSlot) == slotBytes);
static_assert(offsetof(ZKSlot, uniqueId) == 8);
static_assert(offsetof(ZKSlot, lastSeenMs) == 16);
static_assert(offsetof(ZKSlot, payloadSize) == 32);
static_assert(offsetof(ZKSlot, sampleRate) == 36);
static_assert(offsetof(ZKSlot, payload) == 40);
static_assert(offsetof(ZKSlot, lastDataMs) == 16424);
static_assert(segmentBytes == 2103312);

// One LFO description per sub-block index.
struct CVLFOData
{
    float shape = 0.0f;
    float rate = 0.0f;
    float phase = 0.0f; // 0 ... 1
    uint8_t unused0[4] {};
    float shape5[3] {}; // the random shape's held value and generator words (bit patterns)
    uint8_t unused1[12] {};
};
static_assert(sizeof(CVLFOData) == 40);
static_assert(offsetof(CVLFOData, shape5) == 16);

// Half of a streamed signal of two series.
struct CVStreamHalf
{
    static constexpr int capacity = 256;
    float a[capacity] {};
    float b[capacity] {};
    int64_t stamp = 0;
    int64_t position = 0; // stream index of a[0]
    int32_t count = 0;    // valid samples
    uint8_t unused[4] {};
};
static_assert(sizeof(CVStreamHalf) == 2072);
static_assert(offsetof(CVStreamHalf, stamp) == 2048);
static_assert(offsetof(CVStreamHalf, position) == 2056);
static_assert(offsetof(CVStreamHalf, count) == 2064);

struct CVOscData
{
    uint8_t unused[8] {};
    CVStreamHalf half[2];
};
static_assert(sizeof(CVOscData) == 4152);
static_assert(offsetof(CVOscData, half) == 8);

// The envelope stream of types 1, 6 and 8.
struct CVEnvStreamData
{
    uint8_t unused0[8] {};
    CVStreamHalf half[2];
    float smoothing = 0.0f; // the follower's smoother rate
    float parameter = 0.0f; // the follower's ladder cutoff in Hz
    uint8_t unused1[16] {};
};
static_assert(sizeof(CVEnvStreamData) == 4176);
static_assert(offsetof(CVEnvStreamData, smoothing) == 4152);
static_assert(offsetof(CVEnvStreamData, parameter) == 4156);

struct CVNoiseData
{
    uint32_t word = 0;
    float level = 0.0f;
    int32_t flag = 0;
    int32_t filterStep = 0;
    uint8_t unused[8] {};
};
static_assert(sizeof(CVNoiseData) == 24);

// Half of an envelope sent by an instrument instance.
struct CVSampleHalf
{
    static constexpr int capacity = 128;
    float samples[capacity] {};
    int64_t stamp = 0;
    int64_t position = 0;
    int32_t count = 0;
    uint8_t unused[4] {};
};
static_assert(sizeof(CVSampleHalf) == 536);
static_assert(offsetof(CVSampleHalf, stamp) == 512);
static_assert(offsetof(CVSampleHalf, position) == 520);
static_assert(offsetof(CVSampleHalf, count) == 528);

struct CVRandomData
{
    float rate = 0.0f;
    int32_t slew = 0;
    int32_t mode = 0;
    uint8_t unused0[4] {};
    uint64_t word64 = 0;       // the smooth mode's phase (bit pattern of a double)
    uint32_t words[3] {};      // the stepped mode's generator words and phase accumulator
    uint8_t sync = 0;
    uint8_t unused1[3] {};
};
static_assert(sizeof(CVRandomData) == 40);
static_assert(offsetof(CVRandomData, word64) == 16);
static_assert(offsetof(CVRandomData, words) == 24);
static_assert(offsetof(CVRandomData, sync) == 36);

// One published CV output of an instrument instance.
struct CVOutRecord
{
    static constexpr size_t dataBytes = 2000;
    static constexpr size_t nameBytes = 20;
    static constexpr int entries = static_cast<int>(dataBytes / sizeof(CVLFOData)); // 50 sub-blocks

    uint8_t data[dataBytes] {};
    char name[nameBytes] {};
    uint8_t lfoFlag = 0;
    uint8_t envelopeFlag = 0;
    uint8_t randomFlag = 0;
};
static_assert(sizeof(CVOutRecord) == 2023);
static_assert(offsetof(CVOutRecord, name) == 2000);
static_assert(offsetof(CVOutRecord, lfoFlag) == 2020);
static_assert(offsetof(CVOutRecord, envelopeFlag) == 2021);
static_assert(offsetof(CVOutRecord, randomFlag) == 2022);
constexpr size_t envelopeSecondHalfOffset = 536;

constexpr int outputCount = 8;
constexpr int inputCount = 8;
constexpr uint16_t instrumentPayloadBytes = outputCount * sizeof(CVOutRecord); // 16184
static_assert(instrumentPayloadBytes == 16184);

// Payload offsets of what the instrument reads from each sibling type.
namespace payload
{
constexpr size_t lfoEntries = 64;            // LFO arrays of types 2 to 5, 7 and above 9
constexpr size_t type2Lfo = 4160;
constexpr size_t type5Lfo = 2560;
constexpr size_t type6Osc = 4176;
constexpr size_t type8Noise = 4176;
constexpr size_t noiseEntries = 64;
} // namespace payload

// Payload sizes a sibling of each type publishes (0 for types without one).
constexpr uint16_t payloadBytesFor(int type) noexcept
{
    switch (type)
    {
        case 1: return 4176;
        case 2: return 6720;
        case 3: case 4: case 7: return 2560;
        case 5: return 5120;
        case 6: return 8336;
        case 8: return 5712;
        case 9: return instrumentPayloadBytes;
        default: return type > 9 ? 2560 : 0;
    }
}

// Times between instances.
constexpr int64_t staleSlotMs = 5000;   // a slot older than this may be taken over
constexpr int64_t goneSenderMs = 6000;  // a sender not seen for this long gives silence
constexpr int64_t liveSlotMs = 5999;    // listed as live up to this age
} // namespace brevina::cv
