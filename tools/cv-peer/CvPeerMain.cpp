// cv-peer: stands in for the sibling plug-ins of the CV link. It attaches to a segment as
// instances of chosen types, publishes the payload fields the instrument reads for each
// type, dumps and corrupts slots, and can exit without detaching.
//
// Commands, one per line on standard input; each answers one line starting "ok" or "error":
//   attach NAME TYPE            a new instance (becomes the current one)
//   select I                    the current instance
//   info                        slot, attach count, state and id of the current instance
//   setid ID                    setUniqueId
//   lfo BASE K SHAPE RATE PHASE [HELD S0 S1]   one CVLFOData at BASE + K * 40
//   lfoall BASE SHAPE RATE PHASE                all 64 entries
//   half BASE H STAMP POS COUNT A0 DA B0 DB     half H of the stream at BASE (a[i] = A0 + DA i)
//   envparams SMOOTHING PARAMETER               the envelope stream's follower settings
//   noiseall WORD LEVEL FLAG STEP               all 64 noise entries
//   record J KIND NAME          instrument record J: kind lfo|env|random|none and its name
//   reclfo J SHAPE RATE PHASE   all 50 LFO entries of record J
//   rechalf J H STAMP POS COUNT V0 DV           envelope half H of record J
//   recrandom J RATE SLEW MODE SYNC PHASE W0 W1 W2   all 50 random entries of record J
//   publish                     header and payload with new data (lastDataMs moves on)
//   touch                       header only (lastSeenMs = now, lastDataMs unchanged)
//   age SEEN DATA               the own slot's lastSeenMs / lastDataMs = now + offsets (ms)
//   poke SLOT OFFSET HEX        raw bytes into any slot
//   dump SLOT                   a slot's header and first payload bytes
//   fuzz SEED COUNT MICROS      COUNT hostile rewrites of the own slot, MICROS apart
//   detach                      detach the current instance
//   quit                        detach every instance and exit
//   crash                       exit at once, detaching nothing
// End of input detaches every instance.

#include "CVLayout.h"
#include "ZKSharedMemory.h"

#include "Platform/SharedMemory.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brevina::cv;

namespace
{
struct Instance
{
    std::unique_ptr<ZKSharedMemory> shm;
    int type = 0;
    int64_t lastData = 0;
};

std::vector<Instance> instances;
size_t current = 0;

void reply(const std::string& text)
{
    std::cout << text << '\n' << std::flush;
}

Instance* cur()
{
    return current < instances.size() && instances[current].shm ? &instances[current] : nullptr;
}

template <typename T>
void put(ZKSlot& img, size_t offset, const T& value)
{
    if (offset + sizeof(T) <= payloadCapacity)
        std::memcpy(img.payload + offset, &value, sizeof(T));
}

std::string info(const Instance& in)
{
    std::ostringstream s;
    s << "ok slot=" << in.shm->ownSlot() << " count=" << in.shm->attachCount()
      << " state=" << static_cast<int>(in.shm->getState()) << " id=" << in.shm->ownId();
    return s.str();
}

void publish(Instance& in, bool newData)
{
    ZKSlot& img = in.shm->image();
    const int64_t now = in.shm->now();
    img.type = static_cast<uint16_t>(in.type);
    img.sampleRate = 44100;
    img.payloadSize = payloadBytesFor(in.type);
    img.lastSeenMs = now;
    if (newData)
    {
        // Every publication counts as new data, however quickly they follow each other.
        in.lastData = std::max(now, in.lastData + 1);
        img.lastDataMs = in.lastData;
    }
    img.uniqueId = in.shm->ownId();
    in.shm->storeToSlot(img);
}

void fillHalf(CVStreamHalf& h, int64_t stamp, int64_t pos, int count, float a0, float da, float b0, float db)
{
    h.stamp = stamp;
    h.position = pos;
    h.count = count;
    for (int i = 0; i < CVStreamHalf::capacity; ++i)
    {
        h.a[i] = a0 + da * static_cast<float>(i);
        h.b[i] = b0 + db * static_cast<float>(i);
    }
}

CVOutRecord* recordOf(ZKSlot& img, int j)
{
    if (j < 0 || j >= outputCount)
        return nullptr;
    return reinterpret_cast<CVOutRecord*>(img.payload + static_cast<size_t>(j) * sizeof(CVOutRecord));
}

// Hostile values: the ones that break naive readers.
float hostileFloat(std::mt19937& rng)
{
    static const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3.0e38f, -0.0f, 1.0f, 0.5f,
                                    2.0f, -1.0f, 7.0f, 1e-40f };
    return values[rng() % (sizeof(values) / sizeof(values[0]))];
}

int64_t hostileInt64(std::mt19937& rng)
{
    static const int64_t values[] = { 0, -1, 1, 4, 5, 255, 256, 257, std::numeric_limits<int64_t>::max(),
                                      std::numeric_limits<int64_t>::min(), -256, 1 << 30 };
    return values[rng() % (sizeof(values) / sizeof(values[0]))];
}

void fuzzOnce(Instance& in, std::mt19937& rng)
{
    ZKSlot* s = in.shm->slotAt(in.shm->ownSlot());
    if (s == nullptr)
        return;
    ZKSlot& img = in.shm->image();
    const int64_t now = in.shm->now();
    img.type = static_cast<uint16_t>(rng() % 4 == 0 ? rng() : rng() % 12);
    img.payloadSize = static_cast<uint16_t>(rng());
    img.sampleRate = static_cast<int32_t>(rng());
    img.lastSeenMs = rng() % 8 == 0 ? hostileInt64(rng) : now;
    img.lastDataMs = rng() % 8 == 0 ? hostileInt64(rng) : now + static_cast<int64_t>(rng() % 3);
    const int style = static_cast<int>(rng() % 3);
    for (size_t o = 0; o < payloadCapacity; o += 4)
    {
        if (style == 0)
        {
            const uint32_t w = static_cast<uint32_t>(rng());
            std::memcpy(img.payload + o, &w, 4);
        }
        else if (style == 1)
        {
            const float f = hostileFloat(rng);
            std::memcpy(img.payload + o, &f, 4);
        }
        else if (o % 8 == 0 && o + 8 <= payloadCapacity)
        {
            const int64_t v = hostileInt64(rng);
            std::memcpy(img.payload + o, &v, 8);
            o += 4;
        }
    }
    // Names without their NUL, flags beyond 0 and 1.
    for (int j = 0; j < outputCount; ++j)
        if (CVOutRecord* r = recordOf(img, j))
        {
            if (rng() % 2 == 0)
                std::memset(r->name, 0xff - static_cast<int>(rng() % 0x40), sizeof r->name);
            r->lfoFlag = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
            r->envelopeFlag = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
            r->randomFlag = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
        }
    img.uniqueId = in.shm->ownId();
    in.shm->storeToSlot(img);
}

int parseHexByte(char hi, char lo)
{
    auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1); };
    const int h = v(hi), l = v(lo);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

bool command(const std::string& line)
{
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op.empty())
        return true;
    if (op == "attach")
    {
        std::string name;
        int type = 0;
        in >> name >> type;
        Instance i;
        i.type = type;
        i.shm = std::make_unique<ZKSharedMemory>(name, static_cast<ZKPluginsTypes>(type));
        instances.push_back(std::move(i));
        current = instances.size() - 1;
        reply(info(instances[current]));
        return true;
    }
    if (op == "select")
    {
        size_t i = 0;
        in >> i;
        current = i;
        reply(cur() != nullptr ? "ok" : "error no such instance");
        return true;
    }
    if (op == "crash")
    {
        std::cout << std::flush;
        ::_exit(0);
    }
    if (op == "quit")
    {
        for (Instance& i : instances)
            if (i.shm)
                i.shm->decreaseRefCounter();
        reply("ok");
        return false;
    }
    if (op == "dump")
    {
        int slot = 0;
        in >> slot;
        Instance* c = cur();
        ZKSlot* s = c != nullptr ? c->shm->slotAt(slot) : nullptr;
        if (s == nullptr)
        {
            reply("error no slot");
            return true;
        }
        std::ostringstream o;
        o << "ok type=" << s->type << " id=" << s->uniqueId << " seen=" << s->lastSeenMs << " size=" << s->payloadSize
          << " rate=" << s->sampleRate << " data=" << s->lastDataMs << " hex=";
        char buf[3];
        for (int b = 0; b < 64; ++b)
        {
            std::snprintf(buf, sizeof buf, "%02x", s->payload[b]);
            o << buf;
        }
        reply(o.str());
        return true;
    }

    Instance* c = cur();
    if (c == nullptr)
    {
        reply("error no instance");
        return true;
    }
    ZKSlot& img = c->shm->image();
    if (op == "info")
        reply(info(*c));
    else if (op == "setid")
    {
        int64_t id = 0;
        in >> id;
        c->shm->setUniqueId(id);
        reply(info(*c));
    }
    else if (op == "lfo" || op == "lfoall")
    {
        size_t base = 0;
        int k = 0;
        CVLFOData e;
        in >> base;
        if (op == "lfo")
            in >> k;
        in >> e.shape >> e.rate >> e.phase;
        uint32_t s0 = 0, s1 = 0;
        if (in >> e.shape5[0] >> s0 >> s1)
        {
            std::memcpy(&e.shape5[1], &s0, 4);
            std::memcpy(&e.shape5[2], &s1, 4);
        }
        const int from = op == "lfo" ? k : 0, to = op == "lfo" ? k + 1 : static_cast<int>(payload::lfoEntries);
        for (int j = from; j < to; ++j)
            put(img, base + static_cast<size_t>(j) * sizeof(CVLFOData), e);
        reply("ok");
    }
    else if (op == "half")
    {
        size_t base = 0;
        int h = 0, count = 0;
        int64_t stamp = 0, pos = 0;
        float a0 = 0, da = 0, b0 = 0, db = 0;
        in >> base >> h >> stamp >> pos >> count >> a0 >> da >> b0 >> db;
        CVStreamHalf half;
        fillHalf(half, stamp, pos, count, a0, da, b0, db);
        put(img, base + 8 + static_cast<size_t>(h & 1) * sizeof(CVStreamHalf), half);
        reply("ok");
    }
    else if (op == "envparams")
    {
        float smoothing = 0, parameter = 0;
        in >> smoothing >> parameter;
        put(img, offsetof(CVEnvStreamData, smoothing), smoothing);
        put(img, offsetof(CVEnvStreamData, parameter), parameter);
        reply("ok");
    }
    else if (op == "noiseall")
    {
        CVNoiseData e;
        in >> e.word >> e.level >> e.flag >> e.filterStep;
        for (size_t k = 0; k < payload::noiseEntries; ++k)
            put(img, payload::type8Noise + k * sizeof e, e);
        reply("ok");
    }
    else if (op == "record" || op == "reclfo" || op == "rechalf" || op == "recrandom")
    {
        int j = -1;
        in >> j;
        CVOutRecord* r = recordOf(img, j);
        if (r == nullptr)
        {
            reply("error no record");
            return true;
        }
        if (op == "record")
        {
            std::string kind, name;
            in >> kind;
            std::getline(in >> std::ws, name);
            r->lfoFlag = kind == "lfo";
            r->envelopeFlag = kind == "env";
            r->randomFlag = kind == "random";
            std::memset(r->name, 0, sizeof r->name);
            std::strncpy(r->name, name.c_str(), sizeof r->name - 1);
        }
        else if (op == "reclfo")
        {
            CVLFOData e;
            in >> e.shape >> e.rate >> e.phase;
            for (int k = 0; k < CVOutRecord::entries; ++k)
                std::memcpy(r->data + static_cast<size_t>(k) * sizeof e, &e, sizeof e);
        }
        else if (op == "rechalf")
        {
            int h = 0, count = 0;
            int64_t stamp = 0, pos = 0;
            float v0 = 0, dv = 0;
            in >> h >> stamp >> pos >> count >> v0 >> dv;
            CVSampleHalf half;
            half.stamp = stamp;
            half.position = pos;
            half.count = count;
            for (int i = 0; i < CVSampleHalf::capacity; ++i)
                half.samples[i] = v0 + dv * static_cast<float>(i);
            std::memcpy(r->data + static_cast<size_t>(h & 1) * envelopeSecondHalfOffset, &half, sizeof half);
        }
        else
        {
            CVRandomData e;
            int sync = 0;
            double phase = 0;
            in >> e.rate >> e.slew >> e.mode >> sync >> phase >> e.words[0] >> e.words[1] >> e.words[2];
            e.sync = sync != 0;
            std::memcpy(&e.word64, &phase, 8);
            for (int k = 0; k < CVOutRecord::entries; ++k)
                std::memcpy(r->data + static_cast<size_t>(k) * sizeof e, &e, sizeof e);
        }
        reply("ok");
    }
    else if (op == "publish")
    {
        publish(*c, true);
        reply(info(*c));
    }
    else if (op == "touch")
    {
        publish(*c, false);
        reply("ok");
    }
    else if (op == "age")
    {
        int64_t seen = 0, data = 0;
        in >> seen >> data;
        ZKSlot* s = c->shm->slotAt(c->shm->ownSlot());
        if (s == nullptr)
        {
            reply("error no slot");
            return true;
        }
        const int64_t now = c->shm->now();
        s->lastSeenMs = img.lastSeenMs = now + seen;
        s->lastDataMs = img.lastDataMs = now + data;
        c->lastData = img.lastDataMs;
        reply("ok");
    }
    else if (op == "poke")
    {
        int slot = 0;
        size_t offset = 0;
        std::string hex;
        in >> slot >> offset >> hex;
        ZKSlot* s = c->shm->slotAt(slot);
        if (s == nullptr || hex.size() % 2 != 0 || offset + hex.size() / 2 > slotBytes)
        {
            reply("error bad poke");
            return true;
        }
        auto* bytes = reinterpret_cast<uint8_t*>(s);
        for (size_t b = 0; b < hex.size() / 2; ++b)
        {
            const int v = parseHexByte(hex[2 * b], hex[2 * b + 1]);
            if (v < 0)
            {
                reply("error bad hex");
                return true;
            }
            bytes[offset + b] = static_cast<uint8_t>(v);
        }
        reply("ok");
    }
    else if (op == "fuzz")
    {
        unsigned seed = 0;
        int count = 0, micros = 0;
        in >> seed >> count >> micros;
        std::mt19937 rng(seed);
        for (int i = 0; i < count; ++i)
        {
            fuzzOnce(*c, rng);
            if (micros > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(micros));
        }
        reply("ok");
    }
    else if (op == "detach")
    {
        c->shm->decreaseRefCounter();
        reply("ok");
    }
    else
        reply("error unknown command " + op);
    return true;
}
} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line))
        if (!command(line))
            return 0;
    for (Instance& i : instances)
        if (i.shm)
            i.shm->decreaseRefCounter();
    return 0;
}
