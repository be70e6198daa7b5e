/*
 * Moves CV signals between this instrument's graph and the slots of a shared memory segment. On
 * the audio thread, processCVIn() decodes the selected slot once per sub-block, either into the CV
 * node's input buffer or into the state of a companion node, while processCVOut() builds eight
 * records and publishes them. On the message side, selections are queued, then applied under a
 * mutex together with the wires that connect companions to the CV nodes. The two sides share the
 * atomics in the input and output records, and the audio functions take no lock. initGraph() has
 * to run before any of this has an effect.
 */
#include "CVLink.h"

#include "SharedCopy.h"

#include "graph/Param.h"
#include "graph/Port.h"
#include "instrument/InstrumentGraph.h"
#include "modules/modulators/EnvFollowerNode.h"
#include "modules/modulators/LFOShapeNode.h"
#include "modules/modulators/RandomCVNode.h"
#include "modules/oscillators/DynamicNoiseNode.h"
#include "modules/utility/CVNode.h"
#include "modules/utility/CVPorts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace brevina::cv
{

namespace
{
// Stamps and positions come from shared memory and can hold any 64-bit value, so a plain
// difference could overflow. The sign of b tells the direction: subtracting a negative number can
// only overflow upwards, so 1 minus the lowest int64 gives the highest int64.
int64_t saturatingSub(int64_t a, int64_t b) noexcept
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t saturatingAdd(int64_t a, int64_t b) noexcept
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

// Reads a field that another process may be writing as one whole value. Relaxed order means that
// two fields read one after the other need not belong to the same write.
template <typename T>
T loadField(T& f) noexcept
{
    return std::atomic_ref<T>(f).load(std::memory_order_relaxed);
}

void fill(Vec4* dst, int n, const Vec4& v) noexcept
{
    for (int f = 0; f < n; ++f)
        dst[f] = v;
}

// n must not be negative, as the cast to size_t would turn it into a huge length. processCVIn()
// clamps it to 0 or more before it gets here.
void clear(Vec4* dst, int n) noexcept
{
    std::memset(static_cast<void*>(dst), 0, sizeof(Vec4) * static_cast<size_t>(n));
}

// Checks the range from ... to - 1; an empty range counts as finite.
bool allFinite(const float* v, int from, int to) noexcept
{
    for (int i = from; i < to; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// One half of a received stream, its count already clamped to its array.
struct StreamView
{
    // These point into a half owned by the caller, so a view is usable only while that copy is
    // alive.
    const float* a = nullptr;
    const float* b = nullptr; // null for one series
    int64_t stamp = 0;
    int64_t position = 0;
    int count = 0;
};

// Reads one sub-block of a two-half stream into `out`: lane 0 (and lane 1 for two series)
// or all four lanes. False (the frames cleared, the reader restarted) when fewer than five
// new samples are there or one of them is not finite.
bool readStream(StreamReader& r, const StreamView (&v)[2], int32_t& counter, CVSmoother& sa, CVSmoother* sb,
                bool fourLanes, int d, Vec4* out, int n) noexcept
{
    int64_t start = 0;
    if (r.half < 0)
    {
        // A fresh reader begins at half 0 and takes its position and stamp from there. The
        // smoother keeps its value and only its target drops to zero, so the output glides instead
        // of jumping.
        r.half = 0;
        r.readPosition = v[0].position;
        r.lastStamp = v[0].stamp;
        sa.target = 0.0f;
        if (sb != nullptr)
            sb->target = 0.0f;
        counter = 0;
    }
    else
    {
        const int other = 1 - r.half;
        // The other half is followed once its stamp is newer than the last one seen. readPosition
        // counts along the whole stream, so it stays valid across the change: at position 210,
        // with a new half that starts at 200, reading goes on at index 10.
        if (v[other].stamp > r.lastStamp)
            r.half = other;
        const StreamView& h = v[r.half];
        // The samples between the reader and the start of this half are gone, so reading resumes
        // at the oldest one present.
        if (r.readPosition < h.position)
        {
            r.readPosition = h.position;
            counter = 0;
        }
        start = saturatingSub(r.readPosition, h.position);
        r.lastStamp = h.stamp;
    }
    const StreamView& h = v[r.half];
    // A start beyond count means the reader is ahead of what the half holds, for example after the
    // sender began again at a low position. Setting half to -1 makes the next call start afresh.
    if (start < 0 || start > h.count || h.count - start < 5
        || !allFinite(h.a, static_cast<int>(start), h.count)
        || (h.b != nullptr && !allFinite(h.b, static_cast<int>(start), h.count)))
    {
        clear(out, n);
        r.half = -1;
        return false;
    }

    int index = static_cast<int>(start);
    for (int f = 0; f < n; ++f)
    {
        // A sample is taken when the counter exceeds d, so each one lasts d + 1 frames: with d =
        // 71, the next follows 72 frames later. The counter outlives the call, which keeps the
        // spacing even across sub-blocks. When the samples run out, the last target stays in
        // force.
        if (counter > d && index < h.count)
        {
            sa.target = std::clamp(h.a[index], -zelk::CVNode::clipLimit, zelk::CVNode::clipLimit);
            if (sb != nullptr && h.b != nullptr)
                sb->target = std::clamp(h.b[index], -zelk::CVNode::clipLimit, zelk::CVNode::clipLimit);
            ++index;
            counter = 0;
        }
        // The value is written before the smoother steps. A two-series stream replaces lanes 0 and
        // 1 and leaves lanes 2 and 3 of the buffer as they were.
        if (fourLanes)
            out[f] = Vec4(sa.value);
        else
            out[f] = Vec4(sa.value, sb != nullptr ? sb->value : 0.0f, out[f][2], out[f][3]);
        sa.step();
        if (sb != nullptr)
            sb->step();
        ++counter;
    }
    r.readPosition = saturatingAdd(h.position, index);
    return true;
}

template <typename Half>
void viewHalves(const Half (&halves)[2], StreamView (&v)[2]) noexcept;

template <>
void viewHalves(const CVStreamHalf (&halves)[2], StreamView (&v)[2]) noexcept
{
    // The count was written by another process; clamping it here keeps every later index inside
    // the arrays.
    for (int i = 0; i < 2; ++i)
        v[i] = { halves[i].a, halves[i].b, halves[i].stamp, halves[i].position,
                 std::clamp(halves[i].count, 0, CVStreamHalf::capacity) };
}

template <>
void viewHalves(const CVSampleHalf (&halves)[2], StreamView (&v)[2]) noexcept
{
    for (int i = 0; i < 2; ++i)
        v[i] = { halves[i].samples, nullptr, halves[i].stamp, halves[i].position,
                 std::clamp(halves[i].count, 0, CVSampleHalf::capacity) };
}

// Sets a companion LFO from one validated entry.
bool applyLFOEntry(const CVLFOData& e, int n, zelk::LFOShapeNode* lfo) noexcept
{
    // The generator words in shape5[1] and shape5[2] are not tested, because they are bit patterns
    // and may legitimately look like NaN.
    if (lfo == nullptr || !std::isfinite(e.shape) || !std::isfinite(e.rate) || !std::isfinite(e.phase)
        || !std::isfinite(e.shape5[0]))
        return false;
    const int code = static_cast<int>(std::clamp(e.shape, 0.0f, 5.0f));
    // The transmitted codes swap shapes 2 and 4 against the local numbering.
    const int shape = code == 2 ? 4 : (code == 4 ? 2 : code);
    const float rate = std::clamp(e.rate, 0.0f, 1.0f);
    const float phase = std::clamp(e.phase, 0.0f, 1.0f);

    fill(lfo->port(zelk::LFOShapeNode::shapePort).main, n, Vec4(static_cast<float>(shape)));
    fill(lfo->port(zelk::LFOShapeNode::freqPort).main, n, Vec4(rate));
    clear(lfo->port(zelk::LFOShapeNode::phasePort).main, n);
    for (int p = zelk::LFOShapeNode::syncPort; p <= zelk::LFOShapeNode::triggerInPort; ++p)
        lfo->port(p).main[0] = Vec4();
    constexpr int32_t cycle = zelk::lfoShape::cycle;
    lfo->stepper.phase = phase;
    // Phase 1.0 gives exactly cycle, which the mask brings back to 0; this relies on cycle being a
    // power of two.
    lfo->stepper.accumulator = static_cast<int32_t>(phase * static_cast<float>(cycle)) & (cycle - 1);
    if (code == 5)
    {
        lfo->stepper.held = std::clamp(e.shape5[0], -0.5f, 0.5f);
        lfo->stepper.s0 = std::bit_cast<uint32_t>(e.shape5[1]);
        lfo->stepper.s1 = std::bit_cast<uint32_t>(e.shape5[2]);
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Types and names.

ZKPluginsTypes pluginTypeForCode(const std::string& code) noexcept
{
    // The order is that of the enum values: index 0 is type 1, hence the i + 1 below. Any other
    // code gives None.
    static constexpr const char* codes[] = { "TKA01S", "TKA02S", "TKA03S", "TKA04S", "TKA05S",
                                             "TKA06S", "TKA07S", "TKA08S", "Brev" };
    for (int i = 0; i < 9; ++i)
        if (code == codes[i])
            return static_cast<ZKPluginsTypes>(i + 1);
    return ZKPluginsTypes::None;
}

const char* pluginTypeName(int type) noexcept
{
    static constexpr const char* codes[] = { "TKA01S", "TKA02S", "TKA03S", "TKA04S", "TKA05S",
                                             "TKA06S", "TKA07S", "TKA08S", "Brev" };
    return type >= 1 && type <= 9 ? codes[type - 1] : "None";
}

// The number of names for each type has to agree with outputCountFor(), which decides the outputs
// decodeSlot() accepts.
std::vector<std::string> getCVOutNames(int type)
{
    switch (type)
    {
        case 1: return { "Envelope" };
        case 2: return { "LFO", "Carrier" };
        case 3: case 4: case 7: return { "LFO" };
        case 5: return { "Seq Phase", "LFO" };
        case 6: return { "Envelope", "Osc." };
        case 8: return { "Envelope", "Noise" };
        case 9: return { "CV1", "CV2", "CV3", "CV4", "CV5", "CV6", "CV7", "CV8" };
        default: return {};
    }
}

int outputCountFor(int type) noexcept
{
    switch (type)
    {
        case 1: case 3: case 4: case 7: return 1;
        case 2: case 5: case 6: case 8: return 2;
        case 9: return outputCount;
        default: return 0;
    }
}

// Keeps only well-formed UTF-8 from a fixed field that may lack a terminator. After a bad byte it
// moves on by one byte, so valid text behind it survives: 41 E2 42 becomes "AB". A character cut
// off at the end of the field is dropped.
std::string sanitisedName(const char* field, size_t fieldBytes)
{
    size_t length = 0;
    while (length < fieldBytes && field[length] != '\0')
        ++length;
    std::string out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(field);
    for (size_t i = 0; i < length;)
    {
        const unsigned char c = s[i];
        // The length follows from the lead byte, and 0 marks a byte that cannot start a character.
        // C0 and C1 are left out because they could only begin overlong forms.
        const size_t len = c < 0x80 ? 1 : (c >= 0xc2 && c <= 0xdf) ? 2 : (c >= 0xe0 && c <= 0xef) ? 3
                                                               : (c >= 0xf0 && c <= 0xf4) ? 4 : 0;
        // The length test comes before the loop, so the continuation bytes it reads lie inside the
        // text.
        bool ok = len > 0 && i + len <= length && !(len == 1 && c < 0x20);
        for (size_t k = 1; ok && k < len; ++k)
            ok = (s[i + k] & 0xc0) == 0x80;
        // Refuses overlong forms after E0 and the surrogate range after ED.
        if (ok && len == 3)
            ok = !((c == 0xe0 && s[i + 1] < 0xa0) || (c == 0xed && s[i + 1] > 0x9f));
        // Refuses overlong forms after F0 and code points above U+10FFFF after F4.
        if (ok && len == 4)
            ok = !((c == 0xf0 && s[i + 1] < 0x90) || (c == 0xf4 && s[i + 1] > 0x8f));
        if (!ok)
        {
            ++i; // an invalid byte or a control character is dropped
            continue;
        }
        out.append(field + i, len);
        i += len;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

CVLink::CVLink(ZKPluginsTypes pluginType, const CVLinkOptions& options) : type(pluginType)
{
    std::memset(static_cast<void*>(sideChainBuffers), 0, sizeof(sideChainBuffers));
    for (CVOutRecord& r : records)
        r.lfoFlag = r.envelopeFlag = r.randomFlag = 0;
    shm = std::make_unique<ZKSharedMemory>(options.segmentName, type, options.clock);
}

CVLink::~CVLink()
{
    shm->decreaseRefCounter();
}

// Replaces the input and output arrays that the audio functions use without taking the lock, so it
// must not overlap with processCVIn() or processCVOut().
void CVLink::initGraph(zelk::InstrumentGraph* g)
{
    std::lock_guard<std::mutex> lock(messageSide);
    graph = g;
    inputs = std::make_unique<CVInput[]>(inputCount);
    outputs = std::make_unique<CVOutputState[]>(outputCount);
    for (int i = 0; i < inputCount; ++i)
        inputs[static_cast<size_t>(i)].init(graph != nullptr ? &graph->dspGlobals : nullptr);
    pending.reserve(64);
    cvPorts.fill(nullptr);
    sources = {};
    if (graph == nullptr)
        return;
    for (size_t i = 0; i < cvPorts.size() && i < graph->cvInputNodes.size(); ++i)
        cvPorts[i] = graph->cvInputNodes[i];

    // Resolved once: the audio thread never looks names up.
    for (int s = 1; s <= outputSourceCount; ++s)
    {
        const std::string name = outputSourceNode(s);
        // Entry 0 is left at its defaults and serves as "no source" in processCVOut().
        OutputSource& o = sources[static_cast<size_t>(s)];
        if (name.find("Lfo") != std::string::npos)
        {
            o.lfoNode = dynamic_cast<zelk::LFOShapeNode*>(graph->getNode(name));
            o.p[0] = graph->getParam(name + "Wave");
            o.p[1] = graph->getParam(name + "Rate");
            // The kind is set only when the node was found, so processCVOut() may use the pointer
            // unchecked. A missing parameter is tolerated and replaced by a fallback there.
            if (o.lfoNode != nullptr)
                o.kind = OutputSource::lfo;
        }
        else if (name.find("ADSR") != std::string::npos || name.find("ModEnv") != std::string::npos)
        {
            zelk::Node* node = graph->getNode(name);
            if (node != nullptr)
            {
                // Counted from the node's base port; the ADSR nodes have the wanted port at 6, the
                // ModEnv nodes at 8.
                const int offset = name.find("ADSR") != std::string::npos ? 6 : 8;
                o.envelopePort = &graph->getPort(node->getBasePort() + offset);
                o.kind = OutputSource::envelope;
            }
        }
        else if (name.find("Random") != std::string::npos)
        {
            o.randomNode = dynamic_cast<zelk::RandomCVNode*>(graph->getNode(name + "Node"));
            o.p[0] = graph->getParam(name + "Rate");
            o.p[1] = graph->getParam(name + "Slew");
            o.p[2] = graph->getParam(name + "Mode");
            o.p[3] = graph->getParam(name + "Sync");
            if (o.randomNode != nullptr)
                o.kind = OutputSource::random;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CV inputs (audio thread).

void CVLink::processCVIn(int k) noexcept
{
    if (graph == nullptr || !inputs)
        return;
    const int n = std::clamp(graph->dspGlobals.blockFrames, 0, zelk::DspGlobals::maxBlockFrames);
    // Read once, so that all inputs of this sub-block are judged against the same time.
    const int64_t now = shm->now();
    for (int i = 0; i < inputCount; ++i)
        processInput(i, k, n, now);
    if (publishRequest.load(std::memory_order_relaxed) != 0)
        answerPublishRequest(now);
}

// Also restarts the three readers and zeroes the held frame, so that a later hold repeats silence
// and not the last sound from before the gap.
void CVLink::silence(CVInput& in, Vec4* buffer, int n, zelk::CVPorts& ports) noexcept
{
    clear(buffer, n);
    in.value.store(0.0f, std::memory_order_relaxed);
    in.readerA.half = -1;
    in.readerB.half = -1;
    in.readerEnv.half = -1;
    in.lastFrame = Vec4();
    ports.cv->silenced = 1;
}

void CVLink::processInput(int i, int k, int n, int64_t now) noexcept
{
    zelk::CVPorts* ports = cvPorts[static_cast<size_t>(i)];
    if (ports == nullptr || ports->cv == nullptr)
        return;
    CVInput& in = inputs[static_cast<size_t>(i)];
    Vec4* buffer = ports->cv->port(zelk::CVNode::inPort).main;

    // The test on n also protects finish(), which reads buffer[n - 1].
    if (!in.active.load(std::memory_order_relaxed) || n <= 0)
    {
        silence(in, buffer, n, *ports);
        return;
    }
    const int64_t id = in.sourceId.load(std::memory_order_relaxed);
    const int mode = in.mode.load(std::memory_order_relaxed);
    const int32_t output = in.outputIndex.load(std::memory_order_relaxed);
    if (id != in.playedSource || output != in.playedOutput)
    {
        // A new source starts as on its first block: held once, streams read afresh.
        in.playedSource = id;
        in.playedOutput = output;
        in.prevDataMs = 0;
        in.readerA.half = in.readerB.half = in.readerEnv.half = -1;
    }
    auto finish = [&] {
        in.value.store(buffer[0][0], std::memory_order_relaxed);
        in.lastFrame = buffer[n - 1];
    };

    if (id == CV_SOURCE_SIDECHAIN_LEFT || id == CV_SOURCE_SIDECHAIN_RIGHT)
    {
        const Vec4* src = sideChainBuffers[id - CV_SOURCE_SIDECHAIN_LEFT];
        // Mode 0 shifts the signal down by half: 0.75 becomes 0.25, while in mode 1 it stays 0.75.
        for (int f = 0; f < n; ++f)
            buffer[f] = mode == 0 ? src[f] + Vec4(-0.5f) : src[f];
        ports->cv->silenced = 0;
        finish();
        return;
    }
    if (id == CV_SOURCE_DC)
    {
        // Fills the whole block capacity, not just the n frames of this sub-block. Mode 0 applies
        // the same shift of one half to the constant 1.0.
        fill(buffer, zelk::Port::blockCapacity, Vec4(mode == 0 ? 0.5f : 1.0f));
        ports->cv->silenced = 0;
        finish();
        return;
    }

    const int index = id > 0 ? shm->findSlot(id) : -1;
    ZKSlot* slot = shm->slotAt(index);
    if (slot == nullptr)
    {
        silence(in, buffer, n, *ports);
        return;
    }

    // The sender may write at any moment, so its data stamp is read once and the same value serves
    // the hold test and prevDataMs.
    const int64_t e = loadField(slot->lastDataMs);
    const int64_t seen = loadField(slot->lastSeenMs);
    const int slotType = loadField(slot->type);
    const int64_t f = in.prevDataMs;
    // Holds when the data stamp has not moved since the last host block, or when the source is
    // new. With stamps 5000, 5000, 5012 on successive blocks, the first is held because prevDataMs
    // is 0, the second because nothing changed, and the third is decoded.
    if (k == 0)
        in.hold = (f > 0 && e == f) || f == 0;

    if (saturatingSub(now, seen) >= goneSenderMs)
    {
        // Gone: silence, whether or not it was on hold.
        silence(in, buffer, n, *ports);
    }
    else if (saturatingSub(e, f) >= goneSenderMs || in.hold)
    {
        fill(buffer, n, in.lastFrame);
        in.value.store(buffer[0][0], std::memory_order_relaxed);
    }
    else if (!decodeSlot(in, *slot, slotType, k, n, buffer, *ports))
    {
        silence(in, buffer, n, *ports);
    }
    else
    {
        ports->cv->silenced = 0;
        finish();
    }
    // Updated on the first sub-block only; the later ones rely on the decision kept in in.hold, as
    // e and prevDataMs are equal by then.
    if (k == 0)
        in.prevDataMs = e;
}

// Carrier, oscillator and instrument envelope signals are written as frames into the buffer. The
// others set up a companion node, whose output wireCompanion() connects to the same CV input.
// False makes processInput() silence the input.
bool CVLink::decodeSlot(CVInput& in, const ZKSlot& slot, int slotType, int k, int n, Vec4* buffer,
                        zelk::CVPorts& ports) noexcept
{
    const int out = in.outputIndex.load(std::memory_order_relaxed);
    // Types above 9 pass with any output that is not negative, since outputCountFor() gives 0 for
    // them and could not serve as a limit.
    if (slotType == 0 || out < 0 || (slotType <= 9 && out >= outputCountFor(slotType)))
        return false; // nobody there, or an output this type does not have
    const int entries = static_cast<int>(payload::lfoEntries);

    switch (slotType)
    {
        case 1:
            return decodeEnvelopeStream(in, slot, ports);
        case 2:
            if (out == 0)
            {
                clear(buffer, n);
                return decodeLFO(slot, payload::type2Lfo, k, entries, n, ports.lfo);
            }
            else
            {
                float carrier;
                // The carrier is a single float at the start of the payload, held for the whole
                // sub-block.
                sharedLoad(&carrier, slot.payload, sizeof(float));
                if (!std::isfinite(carrier))
                    return false;
                fill(buffer, n, Vec4(std::clamp(carrier, -zelk::CVNode::clipLimit, zelk::CVNode::clipLimit)));
                return true;
            }
        case 5:
            clear(buffer, n);
            // Both outputs are LFO arrays. The second begins at 2560, straight after the 64
            // entries of 40 bytes of the first.
            return decodeLFO(slot, out == 0 ? 0 : payload::type5Lfo, k, entries, n, ports.lfo);
        case 6:
            if (out == 0)
            {
                clear(buffer, n);
                return decodeEnvelopeStream(in, slot, ports);
            }
            return decodeOsc(in, slot, payload::type6Osc, n, buffer);
        case 8:
            clear(buffer, n);
            return out == 0 ? decodeEnvelopeStream(in, slot, ports) : decodeNoise(in, slot, k, n, ports);
        case 9:
            return decodeRecord(in, slot, k, n, buffer, ports);
        default: // 3, 4, 7 and unknown types: LFO entries
            clear(buffer, n);
            return decodeLFO(slot, 0, k, entries, n, ports.lfo);
    }
}

// Takes the entry for sub-block k, so k = 3 reads 120 bytes past the offset. A host block with
// more sub-blocks than entries gets false for the excess.
bool CVLink::decodeLFO(const ZKSlot& slot, size_t offset, int k, int entries, int n, zelk::LFOShapeNode* lfo) noexcept
{
    if (k < 0 || k >= entries)
        return false;
    CVLFOData e;
    sharedLoad(&e, slot.payload + offset + static_cast<size_t>(k) * sizeof(CVLFOData), sizeof e);
    return applyLFOEntry(e, n, lfo);
}

bool CVLink::decodeOsc(CVInput& in, const ZKSlot& slot, size_t offset, int n, Vec4* buffer) noexcept
{
    // Works on a local copy, so the values that pass the checks are the ones used afterwards, even
    // if the sender writes meanwhile.
    CVOscData data;
    sharedLoad(&data, slot.payload + offset, sizeof data);
    StreamView v[2];
    viewHalves(data.half, v);
    // One stream sample stands for about 0.4 ms: at 176400 Hz this gives 70.56 + 0.5, cut to 71.
    // The lower limit of 1 covers very low rates.
    in.decimation = std::max(1, static_cast<int>(graph->dspGlobals.fs * 0.0004f + 0.5f));
    return readStream(in.readerA, v, in.sampleCounter, in.oscA, &in.oscB, false, in.decimation, buffer, n);
}

// Feeds the follower node instead of writing frames. The reader moves on only by what the follower
// reports as consumed, so samples that were handed over but not used are offered again on the next
// call.
bool CVLink::decodeEnvelopeStream(CVInput& in, const ZKSlot& slot, zelk::CVPorts& ports) noexcept
{
    zelk::EnvFollowerNode* follower = ports.env;
    if (follower == nullptr)
        return false;
    CVEnvStreamData data;
    sharedLoad(&data, slot.payload, sizeof data);
    if (!std::isfinite(data.smoothing) || !std::isfinite(data.parameter))
        return false;
    follower->smoothing = std::clamp(data.smoothing, 0.0f, 1.0f);
    follower->cutoffHz = std::clamp(data.parameter, 0.0f, 80000.0f);

    StreamView v[2];
    viewHalves(data.half, v);
    StreamReader& r = in.readerEnv;
    const int consumed = follower->takeConsumed();
    if (r.half < 0)
    {
        r.half = 0;
        r.readPosition = v[0].position;
        r.lastStamp = v[0].stamp;
    }
    else
    {
        // With readPosition 100 and 3 samples consumed the reader stands at 103; in a half that
        // begins at 90 this is index 13.
        r.readPosition = saturatingAdd(r.readPosition, consumed);
        if (v[1 - r.half].stamp > r.lastStamp)
            r.half = 1 - r.half;
        if (r.readPosition < v[r.half].position)
            r.readPosition = v[r.half].position;
        r.lastStamp = v[r.half].stamp;
    }
    const StreamView& h = v[r.half];
    const int64_t start = saturatingSub(r.readPosition, h.position);
    // Fewer than five new samples is not a failure here, unlike in readStream(): nothing is handed
    // over, and the result is still true.
    if (start >= 0 && start <= h.count && h.count - start >= 5)
    {
        const int s = static_cast<int>(start);
        if (!allFinite(h.a, s, h.count) || !allFinite(h.b, s, h.count))
            return false;
        follower->receiveStream(h.a + s, h.b + s, h.count - s);
    }
    in.value.store(follower->currentValue(), std::memory_order_relaxed);
    return true;
}

bool CVLink::decodeNoise(CVInput& in, const ZKSlot& slot, int k, int n, zelk::CVPorts& ports) noexcept
{
    zelk::DynamicNoiseNode* noise = ports.noise;
    if (noise == nullptr || k < 0 || k >= static_cast<int>(payload::noiseEntries))
        return false;
    CVNoiseData e;
    sharedLoad(&e, slot.payload + payload::type8Noise + static_cast<size_t>(k) * sizeof e, sizeof e);
    if (!std::isfinite(e.level))
        return false;
    // All lanes get the sender's current word on each sub-block, so the local generator keeps
    // following the sender's.
    for (uint32_t& w : noise->seed)
        w = e.word;
    in.noiseLevel.target = std::clamp(e.level, 0.0f, 1.0f);
    Vec4* tone = noise->port(zelk::DynamicNoiseNode::tonePort).main;
    // Once the smoother has arrived there is nothing to step, and the sub-block gets one constant
    // value.
    if (in.noiseLevel.value == in.noiseLevel.target)
        fill(tone, n, Vec4(in.noiseLevel.value));
    else
        for (int f = 0; f < n; ++f)
            tone[f] = Vec4(in.noiseLevel.step());
    fill(noise->port(zelk::DynamicNoiseNode::colorPort).main, n, Vec4(e.flag != 0 ? 0.0f : 0.5f));
    // The filter input selects none ... high-pass (0 ... 4).
    const int step = std::clamp(e.filterStep, -1, 3);
    // Steps -1 ... 3 become inputs 0 ... 4, so -1 selects none.
    fill(noise->port(zelk::DynamicNoiseNode::filterPort).main, n, Vec4(static_cast<float>(step + 1)));
    return true;
}

// The record's flags say how to read its data bytes. They are tested in the order LFO, envelope,
// random, and a record with none set gives false, hence silence.
bool CVLink::decodeRecord(CVInput& in, const ZKSlot& slot, int k, int n, Vec4* buffer, zelk::CVPorts& ports) noexcept
{
    const int out = in.outputIndex.load(std::memory_order_relaxed);
    CVOutRecord r;
    sharedLoad(&r, slot.payload + static_cast<size_t>(out) * sizeof(CVOutRecord), sizeof r);
    if (r.lfoFlag != 0)
    {
        clear(buffer, n);
        if (k < 0 || k >= CVOutRecord::entries)
            return false;
        CVLFOData e;
        // Copied, not cast: records are 2023 bytes apart, so an entry inside one has no dependable
        // alignment.
        std::memcpy(&e, r.data + static_cast<size_t>(k) * sizeof e, sizeof e);
        return applyLFOEntry(e, n, ports.lfo);
    }
    if (r.envelopeFlag != 0)
    {
        CVSampleHalf halves[2];
        std::memcpy(&halves[0], r.data, sizeof(CVSampleHalf));
        std::memcpy(&halves[1], r.data + envelopeSecondHalfOffset, sizeof(CVSampleHalf));
        StreamView v[2];
        viewHalves(halves, v);
        in.decimation = std::max(1, static_cast<int>(graph->dspGlobals.fs * 0.0004f + 0.5f));
        return readStream(in.readerB, v, in.counterB, in.envelope, nullptr, true, in.decimation, buffer, n);
    }
    if (r.randomFlag != 0)
    {
        clear(buffer, n);
        zelk::RandomCVNode* random = ports.random;
        if (random == nullptr || k < 0 || k >= CVOutRecord::entries)
            return false;
        CVRandomData e;
        std::memcpy(&e, r.data + static_cast<size_t>(k) * sizeof e, sizeof e);
        // The bits can form any double, so the value is tested for finiteness before it is clamped
        // and given to the node.
        const double smoothPhase = std::bit_cast<double>(e.word64);
        if (!std::isfinite(e.rate) || !std::isfinite(smoothPhase))
            return false;
        using R = zelk::RandomCVNode;
        fill(random->port(R::freqPort).main, n, Vec4(std::clamp(e.rate, 0.0f, 1.0f)));
        fill(random->port(R::slewPort).main, n, Vec4(static_cast<float>(std::clamp(e.slew, 0, 1))));
        fill(random->port(R::typePort).main, n, Vec4(static_cast<float>(std::clamp(e.mode, 0, 2))));
        fill(random->port(R::syncEnablePort).main, n, Vec4(e.sync != 0 ? 1.0f : 0.0f));
        random->port(R::controlPort).main[0] = Vec4();
        constexpr int32_t cycle = zelk::lfoShape::cycle;
        random->smoothPhase = std::clamp(smoothPhase, 0.0, 1.0e12);
        random->sampleHold.s0 = e.words[0];
        random->sampleHold.s1 = e.words[1];
        // The mask keeps the received accumulator within one cycle, whatever the sender wrote.
        random->sampleHold.accumulator = static_cast<int32_t>(e.words[2] & static_cast<uint32_t>(cycle - 1));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// CV outputs (audio thread).

int CVLink::historyLength() const noexcept
{
    const int h = graph != nullptr ? graph->hostBlockSize : 0;
    return h <= 256 ? 10 : 10 * ((h + 255) / 256);
}

// Fills the header in the local image, then stores the image to the slot. Without new data
// lastDataMs keeps its old value, so receivers see a live sender but go on holding their last
// frame.
void CVLink::publishHeader(int64_t now, bool newData) noexcept
{
    ZKSlot& img = shm->image();
    img.type = static_cast<uint16_t>(ZKPluginsTypes::Brev);
    img.sampleRate = graph != nullptr ? static_cast<int32_t>(graph->dspGlobals.sampleRate) : 44100;
    img.payloadSize = instrumentPayloadBytes;
    img.lastSeenMs = now;
    if (newData)
        img.lastDataMs = now;
    img.uniqueId = shm->ownId();
    shm->storeToSlot(img);
}

// Refreshes the output names and the header without touching the signal data. The request is
// cleared last, after the image has been stored.
void CVLink::answerPublishRequest(int64_t now) noexcept
{
    ZKSlot& img = shm->image();
    for (int j = 0; j < outputCount; ++j)
    {
        auto* r = reinterpret_cast<CVOutRecord*>(img.payload + static_cast<size_t>(j) * sizeof(CVOutRecord));
        const int source = outputs ? outputs[static_cast<size_t>(j)].source.load(std::memory_order_relaxed) : 0;
        // Clearing the field first and copying one byte less than its size guarantees a
        // terminator, so at most 19 bytes of a name are sent.
        std::memset(r->name, 0, sizeof r->name);
        std::strncpy(r->name, outputSourceRecordName(source), sizeof r->name - 1);
    }
    publishHeader(now, false);
    publishRequest.store(0);
}

void CVLink::hearSource(zelk::Node& node, int outputPort) noexcept
{
    // A published source is heard: its output renders from the next sub-block on, and the
    // one it just slept through is rendered now.
    if (graph == nullptr)
        return;
    node.port(outputPort).markDirectRead(graph->subBlocksRendered);
    node.wake();
}

// Each call adds entry k to the LFO and random records, so the entries of a host block build up
// over its sub-blocks. Envelope records are replaced as a whole each time.
void CVLink::processCVOut(int k) noexcept
{
    if (type != ZKPluginsTypes::Brev || graph == nullptr || !outputs)
        return;
    const int n = std::clamp(graph->dspGlobals.blockFrames, 0, zelk::DspGlobals::maxBlockFrames);
    const int d = std::max(1, static_cast<int>(graph->dspGlobals.fs * 0.0004f + 0.5f));
    ZKSlot& img = shm->image();
    int publications = 0;
    bool hadFlags = false;

    for (int j = 0; j < outputCount; ++j)
    {
        CVOutputState& s = outputs[static_cast<size_t>(j)];
        CVOutRecord& r = records[static_cast<size_t>(j)];
        int source = s.source.load(std::memory_order_relaxed);
        // A disabled or out-of-range source becomes 0, which publishes a record without flags.
        if (source < 1 || source > outputSourceCount || !s.enabled.load(std::memory_order_relaxed))
            source = 0;
        std::memset(r.name, 0, sizeof r.name);
        std::strncpy(r.name, outputSourceRecordName(source), sizeof r.name - 1);
        // Collected before the flags are reset. When the last output is switched off there is
        // nothing to publish, but this still sends one more image, so receivers see the cleared
        // flags.
        hadFlags = hadFlags || r.lfoFlag != 0 || r.envelopeFlag != 0 || r.randomFlag != 0;
        r.lfoFlag = r.envelopeFlag = r.randomFlag = 0;

        const OutputSource& o = sources[static_cast<size_t>(source)];
        bool publish = false;
        if (o.kind == OutputSource::lfo && k >= 0 && k < CVOutRecord::entries)
        {
            CVLFOData e;
            hearSource(*o.lfoNode, zelk::LFOShapeNode::outputPort);
            const zelk::lfoShape& st = o.lfoNode->stepper;
            const int shape = o.p[0] != nullptr ? static_cast<int>(o.p[0]->value) : o.lfoNode->lastShape;
            // The same swap of 2 and 4 as in applyLFOEntry(); applied on both ends, it restores
            // the local number.
            const int code = shape == 2 ? 4 : (shape == 4 ? 2 : shape);
            e.shape = static_cast<float>(code);
            e.rate = o.p[1] != nullptr ? o.p[1]->value : 0.0f;
            // Where the next frame starts, so a receiver continues without a step.
            e.phase = static_cast<float>(st.accumulator) * (1.0f / static_cast<float>(zelk::lfoShape::cycle));
            if (shape == 5)
            {
                // Only the random shape needs its held value and generator words; the other shapes
                // follow from rate and phase.
                e.shape5[0] = st.held;
                e.shape5[1] = std::bit_cast<float>(st.s0);
                e.shape5[2] = std::bit_cast<float>(st.s1);
            }
            std::memcpy(r.data + static_cast<size_t>(k) * sizeof e, &e, sizeof e);
            r.lfoFlag = 1;
            publish = true;
        }
        else if (o.kind == OutputSource::envelope)
        {
            // The port's frames are passed as plain floats, four to a frame. The state in s
            // carries the two halves from one call to the next.
            writeEnvelope(s, reinterpret_cast<const float*>(o.envelopePort->main), 4, n, d, historyLength());
            std::memcpy(r.data, &s.half[0], sizeof(CVSampleHalf));
            std::memcpy(r.data + envelopeSecondHalfOffset, &s.half[1], sizeof(CVSampleHalf));
            r.envelopeFlag = 1;
            publish = true;
        }
        else if (o.kind == OutputSource::random && k >= 0 && k < CVOutRecord::entries)
        {
            CVRandomData e;
            hearSource(*o.randomNode, zelk::RandomCVNode::outputPort);
            const zelk::RandomCVNode& node = *o.randomNode;
            e.rate = o.p[0] != nullptr ? o.p[0]->value : 0.5f;
            e.slew = o.p[1] != nullptr ? static_cast<int32_t>(o.p[1]->value) : 0;
            e.mode = o.p[2] != nullptr ? static_cast<int32_t>(o.p[2]->value) : 0;
            e.sync = o.p[3] != nullptr && o.p[3]->value > 0.0f ? 1 : 0;
            e.word64 = std::bit_cast<uint64_t>(node.smoothPhase);
            e.words[0] = node.sampleHold.s0;
            e.words[1] = node.sampleHold.s1;
            e.words[2] = static_cast<uint32_t>(node.sampleHold.accumulator);
            std::memcpy(r.data + static_cast<size_t>(k) * sizeof e, &e, sizeof e);
            r.randomFlag = 1;
            publish = true;
        }
        // Copied even when nothing is published, so the name and the cleared flags reach the image
        // as well.
        std::memcpy(img.payload + static_cast<size_t>(j) * sizeof(CVOutRecord), &r, sizeof r);
        if (publish)
            ++publications;
    }
    envelopeDecimation = d;
    if (publications > 0 || hadFlags)
        publishHeader(shm->now(), true);
}

// ---------------------------------------------------------------------------------------------
// Routing (message side).

void CVLink::setSelectedCVInput(int input, int64_t sourceId, int outputIndex)
{
    std::lock_guard<std::mutex> lock(messageSide);
    if (input < 0 || input >= inputCount)
        return;
    pending.push_back({ input, outputIndex, sourceId });
}

size_t CVLink::pendingSelections() const
{
    std::lock_guard<std::mutex> lock(messageSide);
    return pending.size();
}

// Connects at most one companion to a CV input. The callers hold messageSide, which guards the
// wired fields. The forRecord flag marks wires made for an instrument record, so that
// updateRecordWires() can tell them from those of applySelection().
void CVLink::wireCompanion(int i, Companion companion, bool forRecord)
{
    zelk::CVPorts* ports = cvPorts[static_cast<size_t>(i)];
    if (graph == nullptr || ports == nullptr || ports->cv == nullptr)
        return;
    CVInput& in = inputs[static_cast<size_t>(i)];
    zelk::Port& dst = ports->cv->port(zelk::CVNode::inPort);
    auto companionPort = [&](Companion c) -> zelk::Port* {
        switch (c)
        {
            case envCompanion: return ports->env != nullptr ? &ports->env->port(zelk::EnvFollowerNode::outPort) : nullptr;
            case lfoCompanion: return ports->lfo != nullptr ? &ports->lfo->port(zelk::LFOShapeNode::outputPort) : nullptr;
            case noiseCompanion:
                return ports->noise != nullptr ? &ports->noise->port(zelk::DynamicNoiseNode::outputPort) : nullptr;
            case randomCompanion:
                return ports->random != nullptr ? &ports->random->port(zelk::RandomCVNode::outputPort) : nullptr;
            default: return nullptr;
        }
    };
    // The wire is already in place, so no request goes to the graph; only its owner may have
    // changed.
    if (in.wiredCompanion == companion)
    {
        in.wiredLfo = forRecord && companion == lfoCompanion;
        in.wiredRandom = forRecord && companion == randomCompanion;
        return;
    }
    // The old wire is released before the new one is requested. With no companion wired, the
    // lookup gives null and nothing is requested.
    if (zelk::Port* old = companionPort(static_cast<Companion>(in.wiredCompanion)))
        graph->requestUnwire(dst, *old);
    if (in.wiredCompanion == envCompanion && ports->env != nullptr)
        ports->env->setReceivedStream(false);
    in.wiredCompanion = noCompanion;
    in.wiredLfo = in.wiredRandom = false;
    if (zelk::Port* src = companionPort(companion))
    {
        if (companion == envCompanion)
            ports->env->setReceivedStream(true);
        graph->requestWire(dst, *src);
        // Recorded only when the companion's port exists; otherwise the input stays at noCompanion
        // and a later call tries again.
        in.wiredCompanion = companion;
        in.wiredLfo = forRecord && companion == lfoCompanion;
        in.wiredRandom = forRecord && companion == randomCompanion;
    }
}

// Chooses the companion from the slot's type and output. Outputs decoded straight into the buffer,
// such as the type 2 carrier or output 1 of type 6, need none. Type 9 gets none here either,
// because its wire depends on flags that change while it runs; updateRecordWires() sees to it.
void CVLink::applySelection(const Selection& s)
{
    CVInput& in = inputs[static_cast<size_t>(s.input)];
    Companion companion = noCompanion;
    if (!isLocalSource(s.sourceId) && s.sourceId > 0)
    {
        const int index = shm->findSlot(s.sourceId);
        if (const ZKSlot* slot = shm->slotAt(index))
        {
            const int t = loadField(const_cast<ZKSlot*>(slot)->type);
            const int o = s.outputIndex;
            if (o >= 0 && (t > 9 || o < outputCountFor(t)))
            {
                if (t == 1 || ((t == 6 || t == 8) && o == 0))
                    companion = envCompanion;
                // Unknown types are read as LFO entries, so their LFO must sound too.
                else if ((t == 2 && o == 0) || t == 3 || t == 4 || t == 5 || t == 7 || t > 9)
                    companion = lfoCompanion;
                else if (t == 8 && o == 1)
                    companion = noiseCompanion;
            }
        }
    }
    // The old wire goes in every case, then the new one if any.
    wireCompanion(s.input, noCompanion, false);
    wireCompanion(s.input, companion, false);
    in.sourceId.exchange(s.sourceId);
    in.outputIndex.exchange(s.outputIndex);
    // Set last, so that an input that was off is switched on only after its source and output are
    // in place.
    in.active.exchange(s.sourceId > 0);
}

// Waits for the lock, where update() gives up, and leaves the record wires alone.
void CVLink::updateWires()
{
    std::lock_guard<std::mutex> lock(messageSide);
    if (!inputs)
        return;
    for (const Selection& s : pending)
        applySelection(s);
    pending.clear();
}

// Follows the flags of live instrument records, whose kind can change without a new selection. Has
// to be called with messageSide held, because it reads and changes the wires.
void CVLink::updateRecordWires()
{
    for (int i = 0; i < inputCount; ++i)
    {
        CVInput& in = inputs[static_cast<size_t>(i)];
        if (!in.active.load())
            continue;
        const int64_t id = in.sourceId.load();
        const ZKSlot* slot = isLocalSource(id) ? nullptr : shm->slotAt(shm->findSlot(id));
        const int out = in.outputIndex.load();
        Companion want = noCompanion;
        bool instrumentRecord = false;
        if (slot != nullptr && loadField(const_cast<ZKSlot*>(slot)->type) == 9 && out >= 0 && out < outputCount
            && saturatingSub(shm->now(), loadField(const_cast<ZKSlot*>(slot)->lastSeenMs)) <= liveSlotMs)
        {
            instrumentRecord = true;
            const auto* r = reinterpret_cast<const CVOutRecord*>(slot->payload + static_cast<size_t>(out) * sizeof(CVOutRecord));
            const uint8_t lfo = std::atomic_ref<uint8_t>(const_cast<uint8_t&>(r->lfoFlag)).load(std::memory_order_relaxed);
            const uint8_t rnd = std::atomic_ref<uint8_t>(const_cast<uint8_t&>(r->randomFlag)).load(std::memory_order_relaxed);
            // The LFO flag comes before the random one, as in decodeRecord(). An envelope record
            // needs no companion, since its frames are written into the buffer.
            want = lfo != 0 ? lfoCompanion : (rnd != 0 ? randomCompanion : noCompanion);
        }
        // When the source is no longer a live instrument, only wires made for a record are
        // removed; those set by applySelection() stay.
        if (instrumentRecord)
            wireCompanion(i, want, true);
        else if (in.wiredLfo || in.wiredRandom)
            wireCompanion(i, noCompanion, false);
    }
}

void CVLink::updateLocked()
{
    for (const Selection& s : pending)
        applySelection(s);
    pending.clear();
    // Comes after the queue, so an instrument chosen just now gets its companion in the same pass.
    updateRecordWires();
}

void CVLink::update()
{
    std::unique_lock<std::mutex> lock(messageSide, std::try_to_lock);
    if (!lock.owns_lock() || !inputs)
        return; // a restore is applying the whole routing; the next tick catches up
    updateLocked();
}

// Lists every slot with a positive id that was seen within the last 5999 ms, this instance
// included and marked by self.
std::vector<LiveInstance> CVLink::liveInstances() const
{
    std::vector<LiveInstance> list;
    if (!shm->isMapped())
        return list;
    const int64_t now = shm->now();
    const int64_t own = shm->ownId();
    for (int i = 0; i < slotCount; ++i)
    {
        ZKSlot* s = shm->slotAt(i);
        const int64_t id = loadField(s->uniqueId);
        if (id <= 0 || saturatingSub(now, loadField(s->lastSeenMs)) > liveSlotMs)
            continue;
        LiveInstance li;
        li.slot = i;
        li.type = loadField(s->type);
        li.uniqueId = id;
        li.self = id == own;
        li.outputs = getCVOutNames(li.type);
        // The type was loaded once into li.type and used for the names too, so the list is sure to
        // have eight entries here, even if the slot changes meanwhile.
        if (li.type == 9)
            for (int j = 0; j < outputCount; ++j)
            {
                char name[CVOutRecord::nameBytes];
                sharedLoad(name, s->payload + static_cast<size_t>(j) * sizeof(CVOutRecord) + offsetof(CVOutRecord, name),
                            sizeof name);
                const std::string text = sanitisedName(name, sizeof name);
                // Appends the sender's name to the fixed one, so that "CV1" with the name "Lfo1"
                // becomes "CV1: Lfo1".
                if (!text.empty() && text.size() <= 19)
                    li.outputs[static_cast<size_t>(j)] += ": " + text;
            }
        list.push_back(std::move(li));
    }
    return list;
}

// Takes no lock and reads each atomic by itself, so a change made meanwhile may show up in part,
// and queued selections are not included. Before initGraph() the default state is returned.
RoutingState CVLink::routing() const
{
    RoutingState state;
    if (!inputs || !outputs)
        return state;
    for (int i = 0; i < inputCount; ++i)
    {
        const CVInput& in = inputs[static_cast<size_t>(i)];
        state.inputs[static_cast<size_t>(i)] = { in.sourceId.load(), in.outputIndex.load(), in.mode.load(), in.active.load() };
    }
    for (int j = 0; j < outputCount; ++j)
    {
        const CVOutputState& o = outputs[static_cast<size_t>(j)];
        state.outputs[static_cast<size_t>(j)] = { o.source.load(), o.enabled.load() };
    }
    return state;
}

void CVLink::setInputMode(int input, int mode) noexcept
{
    // Any mode other than 0 is stored as 1.
    if (inputs && input >= 0 && input < inputCount)
        inputs[static_cast<size_t>(input)].mode.exchange(mode == 0 ? 0 : 1);
}

void CVLink::setOutput(int output, int source, bool enabled) noexcept
{
    if (!outputs || output < 0 || output >= outputCount)
        return;
    // An unknown source turns into 0, which also disables the output below, whatever the caller
    // asked for.
    const int s = source >= 0 && source <= outputSourceCount ? source : 0;
    outputs[static_cast<size_t>(output)].source.exchange(s);
    outputs[static_cast<size_t>(output)].enabled.exchange(enabled && s > 0);
}

// Applies the whole routing at once instead of leaving it to the next update(). The lock is held
// throughout, so that update() skips its turn and does not work on a half-restored state.
void CVLink::restoreRouting(int64_t restoredId, const RoutingState& state)
{
    std::lock_guard<std::mutex> lock(messageSide);
    // Done before the check on the arrays, so the id is restored even without a graph. An id of 0
    // or less is replaced by a new one, as such values mark a free slot.
    shm->setUniqueId(restoredId > 0 ? restoredId : ZKSharedMemory::generateId());
    if (!inputs || !outputs)
        return;
    for (int i = 0; i < inputCount; ++i)
    {
        const RoutingState::Input& in = state.inputs[static_cast<size_t>(i)];
        // Appended behind choices already waiting, so the restored one is applied last and wins.
        pending.push_back({ i, in.outputIndex, in.sourceId });
        setInputMode(i, in.mode);
        inputs[static_cast<size_t>(i)].active.exchange(in.enabled);
    }
    for (int j = 0; j < outputCount; ++j)
        setOutput(j, state.outputs[static_cast<size_t>(j)].source, state.outputs[static_cast<size_t>(j)].source > 0);
    for (const Selection& s : pending)
        applySelection(s);
    pending.clear();
}
} // namespace brevina::cv
