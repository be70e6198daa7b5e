// The controller map: which parameters each controller drives, MIDI learn, and the mapping
// text of controller map files and saved states.

#include "front/Midi.h"

#include "graph/EngineLog.h"
#include "graph/Graph.h"
#include "graph/Param.h"
#include "front/Sugar.h"

#include <climits>
#include <cstdio>
#include <string_view>

namespace zelk
{
namespace
{
// Scale factors that turn a 7-bit value (0 to 127) and a 14-bit value (0 to 16383) into 0 to 1, so
// a full controller lands at the top of a range.
constexpr float inv127 = 0.007874016f;
constexpr float inv16383 = 6.103888e-05f;

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One line of mapping text as read back: the id, the controller and the 14-bit flag.
struct MappingLine
{
    // A view into the text being parsed, so it lives only as long as that text; setMappingSnippet
    // copies it into a std::string for the lookup.
    std::string_view id;
    long controller = -1;
    long flag = 0;
};

// Reads a decimal integer as scanf's %d does (leading blanks, optional sign, digits),
// saturating instead of overflowing. False when there are no digits.
bool readInteger(std::string_view text, size_t& at, long& result) noexcept
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    const size_t digitsStart = at;
    long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        // Once value reaches LONG_MAX / 10, further digits are passed over but not added. The
        // result stays far above any controller number, and the cursor still ends after the whole
        // number.
        if (value < LONG_MAX / 10)
            value = value * 10 + (text[at] - '0');
        ++at;
    }
    // A sign without digits counts as no number.
    if (at == digitsStart)
        return false;
    result = negative ? -value : value;
    return true;
}

// Matches: blanks, a double quote, at least one character other than '[', '[', a number,
// ',', blanks, a number. False when fewer than two numbers result.
bool matchNumbers(std::string_view line, long& first, long& second) noexcept
{
    size_t at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != '"')
        return false;
    ++at;
    const size_t skipped = at;
    while (at < line.size() && line[at] != '[')
        ++at;
    // Fails when '[' follows the quote directly or is absent. The closing quote is not looked for
    // here; parseMappingLine has found it before calling.
    if (at == skipped || at >= line.size())
        return false;
    ++at;
    if (!readInteger(line, at, first))
        return false;
    // The comma must follow the first number directly, so "[74 ,1]" fails, while blanks after the
    // comma are skipped by readInteger.
    if (at >= line.size() || line[at] != ',')
        return false;
    ++at;
    return readInteger(line, at, second);
}

// Splits one line; false ends the reading.
bool parseMappingLine(std::string_view line, MappingLine& out) noexcept
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return false;
    const size_t closing = line.find("\":");
    if (closing == std::string_view::npos)
        return false;
    if (!matchNumbers(line, out.controller, out.flag))
        return false;
    const size_t opening = line.find('"');
    // For "Cutoff": [74, 1] behind two tabs, opening is 2 and closing is 9, so the 6 characters
    // from 3 on are the id. When both finds hit the same quote the id is empty.
    out.id = opening < closing ? line.substr(opening + 1, closing - opening - 1) : std::string_view {};
    return true;
}
} // namespace

// Answers from the bit mask without taking mappingLock. Controller 74 is bit 10 of word 2. The
// mask follows the lists only when refreshMappedMask runs, so each change to the lists has to end
// with that call.
bool Midi::controllerMapped(int cc) const noexcept
{
    if (cc < 0 || cc >= controllerCount)
        return false;
    return (mappedMask[static_cast<size_t>(cc / 32)].load(std::memory_order_acquire) >> (cc % 32) & 1u) != 0;
}

// Rebuilds the mask from the lists, so the caller holds mappingLock. Every word is collected first
// and stored once; a reader on another thread sees an old or a new word, not a half-built one.
void Midi::refreshMappedMask() noexcept
{
    for (int word = 0; word < controllerCount / 32; ++word)
    {
        uint32_t bits = 0;
        for (int i = 0; i < 32; ++i)
            if (!ccParams[static_cast<size_t>(word * 32 + i)].empty())
                bits |= 1u << i;
        mappedMask[static_cast<size_t>(word)].store(bits, std::memory_order_release);
    }
}

// Finds the list through param->midiCC, so it has to run before midiCC is overwritten; otherwise
// the Param would stay in its old list. It leaves midiCC and the mask to the caller.
void Midi::unlist(Param* param) noexcept
{
    if (param == nullptr)
        return;
    const int cc = param->midiCC;
    if (cc >= 0 && cc < controllerCount)
        ccParams[static_cast<size_t>(cc)].removeAll(param);
}

// Adds to the list only. The callers set midiCC after a true result, and on false they leave the
// Param unmapped with midiCC at -1.
bool Midi::list(Param* param, int cc) noexcept
{
    if (param == nullptr || cc < 0 || cc >= controllerCount)
        return false;
    return ccParams[static_cast<size_t>(cc)].push(param);
}

void Midi::unmapAllParams() noexcept
{
    platform::ScopedLock lock(mappingLock);
    clearMapping();
}

// Expects mappingLock to be held and does not take it, because setMappingSnippet clears and
// refills the map under one lock. A pending learn target is dropped too, and the lists are emptied
// even when the engine is not ready.
void Midi::clearMapping() noexcept
{
    learnTarget.store(nullptr);
    if (engineReady())
    {
        const int count = static_cast<int>(graph->getParamCount());
        for (int i = 0; i < count; ++i)
            if (Param* p = graph->getParamByIndex(i))
            {
                p->midiCC = -1;
                p->midiCCFlag = 0;
            }
    }
    for (auto& params : ccParams)
        params.clear();
    refreshMappedMask();
}

// Gives every list room for all parameters, since all of them may be mapped to one controller.
// Reserving here leaves list() with room already made when a learn step adds a Param. It takes
// mappingLock itself, so call it before locking.
void Midi::prepareControllerLists()
{
    if (graph == nullptr)
        return;
    const size_t capacity = graph->getParamCount();
    platform::ScopedLock lock(mappingLock);
    for (auto& params : ccParams)
        if (params.getCapacity() < capacity)
            params.reserve(capacity);
}

// Returns a copy made under the lock, so the caller can walk it after the lock is released while
// the map changes.
std::vector<Param*> Midi::paramsForController(int cc)
{
    std::vector<Param*> result;
    if (cc < 0 || cc >= controllerCount)
        return result;
    platform::ScopedLock lock(mappingLock);
    const auto& params = ccParams[static_cast<size_t>(cc)];
    result.assign(params.begin(), params.end());
    return result;
}

// Writes one line per mapped parameter, such as "Cutoff": [74, 1], with two tabs in front and a
// comma after the last line as well. Unmapped parameters are left out, and setMappingSnippet
// unmaps whatever its text does not name.
std::string Midi::getMappingSnippet()
{
    std::string text;
    if (!engineReady())
        return text;
    platform::ScopedLock lock(mappingLock);
    const int count = static_cast<int>(graph->getParamCount());
    for (int i = 0; i < count; ++i)
    {
        const Param* p = graph->getParamByIndex(i);
        if (p == nullptr || p->midiCC == -1)
            continue;
        text += "\t\t\"";
        text += p->name;
        text += "\": [";
        text += std::to_string(p->midiCC);
        text += ", ";
        text += p->midiCCFlag != 0 ? "1" : "0";
        text += "],\n";
    }
    return text;
}

// Replaces the whole map, so an empty text clears it. The first line that does not parse ends the
// reading but keeps the entries before it; a line with an unknown parameter name is only skipped.
void Midi::setMappingSnippet(const std::string& snippet)
{
    prepareControllerLists();

    // Read the text first; the lock is held only while the result is installed.
    struct Entry
    {
        Param* param;
        int controller;
        bool fourteenBit;
    };
    std::vector<Entry> entries;
    if (engineReady())
    {
        std::string_view rest(snippet);
        while (!rest.empty())
        {
            const size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
            MappingLine parsed;
            if (!parseMappingLine(line, parsed))
                break;
            Param* param = graph->getParam(std::string(parsed.id));
            if (param == nullptr)
                continue;
            // The range is tested on the long before it is narrowed to int, so a huge number
            // cannot wrap into a valid controller. A number out of range, such as 300, becomes -1
            // and leaves the parameter unmapped, even if an earlier line mapped it.
            const bool inRange = parsed.controller >= 0 && parsed.controller < controllerCount;
            entries.push_back(Entry { param, inRange ? static_cast<int>(parsed.controller) : -1, inRange && parsed.flag != 0 });
        }
    }

    platform::ScopedLock lock(mappingLock);
    clearMapping();
    for (const Entry& e : entries)
    {
        unlist(e.param); // a Param named twice keeps its last line
        e.param->midiCC = -1;
        e.param->midiCCFlag = 0;
        if (e.controller >= 0 && list(e.param, e.controller))
        {
            e.param->midiCC = e.controller;
            e.param->midiCCFlag = e.fourteenBit ? 1 : 0;
        }
    }
    refreshMappedMask();
}

// A cc outside 0 to 119 unmaps the parameter; 120 to 127 are channel mode messages in MIDI. A
// negative fourteenBit keeps the present flag when the mapping succeeds.
void Midi::setMappingForParam(int paramIndex, int cc, int fourteenBit)
{
    if (!engineReady())
        return;
    Param* param = graph->getParamByIndex(paramIndex);
    if (param == nullptr)
        return;
    prepareControllerLists();
    bool mapped = false;
    {
        platform::ScopedLock lock(mappingLock);
        unlist(param);
        if (cc >= 0 && cc < 120 && list(param, cc))
        {
            param->midiCC = cc;
            if (fourteenBit >= 0)
                param->midiCCFlag = fourteenBit != 0 ? 1 : 0;
            mapped = true;
        }
        else
        {
            param->midiCC = -1;
            param->midiCCFlag = 0;
        }
        refreshMappedMask();
    }
    // Called after the lock's scope has ended, so the callback can use methods that take
    // mappingLock. Unmapping is not announced.
    if (mapped && param->uiCallback)
        param->uiCallback(sugar, param->name, param->value);
}

// True means that the parameter exists, not that it is mapped: an unmapped one returns true with
// cc at -1. The outputs get their defaults first, so they are set on failure too.
bool Midi::mappingOfParam(int paramIndex, int& cc, int& fourteenBit)
{
    cc = -1;
    fourteenBit = 0;
    if (!engineReady())
        return false;
    Param* param = graph->getParamByIndex(paramIndex);
    if (param == nullptr)
        return false;
    platform::ScopedLock lock(mappingLock);
    cc = param->midiCC;
    fourteenBit = param->midiCCFlag;
    return true;
}

void Midi::beginLearn() noexcept
{
    // Cleared before learn mode goes on, so a controller seen earlier is not taken for the one
    // being learned. endLearn switches the mode off first for the same reason.
    lastCC.store(-1);
    learnMode.store(true);
}

void Midi::endLearn() noexcept
{
    learnMode.store(false);
    lastCC.store(-1);
    learnTarget.store(nullptr);
}

// Does not block: if the lock is taken, the step goes into a ring. When the lock is free, the
// waiting steps are applied before the new one, which keeps them in order of arrival.
void Midi::runControllerStep(const ControllerStep& step) noexcept
{
    if (!mappingLock.tryLock())
    {
        // The message thread is changing the map: keep the step for the next chance.
        if (waitingCount < waitingCapacity)
        {
            waitingSteps[static_cast<size_t>((waitingStart + waitingCount) % waitingCapacity)] = step;
            ++waitingCount;
            return;
        }
        // Full: a newer value of the controller that waits last replaces that one.
        ControllerStep& newest = waitingSteps[static_cast<size_t>((waitingStart + waitingCount - 1) % waitingCapacity)];
        if (step.learnTarget == nullptr && newest.learnTarget == nullptr && newest.controller == step.controller)
        {
            // Merges the flags, because driveMapped skips 14-bit parameters on an unchanged step.
            // If the waiting step had changed and the new one had not, taking the new flag alone
            // would lose that change.
            const bool changed = newest.changed || step.changed;
            newest = step;
            newest.changed = changed;
        }
        else
        {
            ++droppedControllerSteps;
        }
        return;
    }
    flushWaitingSteps();
    applyControllerStep(step);
    mappingLock.unlock();
}

// Needs mappingLock held, as the steps read and change the lists. Oldest first; each step is
// copied out and its slot released before it is applied.
void Midi::flushWaitingSteps() noexcept
{
    while (waitingCount > 0)
    {
        const ControllerStep step = waitingSteps[static_cast<size_t>(waitingStart)];
        waitingStart = (waitingStart + 1) % waitingCapacity;
        --waitingCount;
        applyControllerStep(step);
    }
}

// A step with a learnTarget only edits the map and drives nothing. A negative learnController
// leaves the map as it is, while 120 or more just unmaps the target. Below 120 the target moves
// from its old list to the new one, so it sits in one list at most.
void Midi::applyControllerStep(const ControllerStep& step) noexcept
{
    if (step.learnTarget == nullptr)
    {
        if (step.drive)
            driveMapped(step);
        return;
    }
    if (step.learnController < 0)
        return;

    Param* target = step.learnTarget;
    unlist(target);
    target->midiCC = -1;
    target->midiCCFlag = 0;
    if (step.learnController < 120)
    {
        if (list(target, step.learnController))
        {
            target->midiCC = step.learnController;
            target->midiCCFlag = step.learn14Bit ? 1 : 0;
            if (target->uiCallback)
                target->uiCallback(sugar, target->name, target->value);
        }
        else
        {
            postEngineLog("Warning: Couldn't add Midi learn for param ", target->name, "\n");
        }
    }
    refreshMappedMask();
}

// The first pass drives the parameters listed under the controller itself with 7 bits: value 64 on
// a range of 0 to 254 gives 128. The second treats the controller as the low half of the one 32
// below it. step.controller is used as an index unchecked, so it must be in range.
void Midi::driveMapped(const ControllerStep& step) noexcept
{
    if (!ccMapActive.load())
        return;
    const int cc = step.controller;
    // Parameters do not change the lists while they are driven, so the lists are walked
    // in place.
    for (Param* p : ccParams[static_cast<size_t>(cc)])
    {
        // A 14-bit parameter follows its coarse controller only when that step brings a change; an
        // unchanged repeat would throw away the fine part already set.
        if (p->midiLock != 0 || (p->midiCCFlag != 0 && !step.changed))
            continue;
        const float value = p->range.min + (p->range.max - p->range.min) * static_cast<float>(step.value) * inv127;
        p->onMessage(176, Param::updateValueMessage, value);
    }
    if (cc < 32)
        return;
    // Controller 39 with highByte 64 and value 5 gives 64 * 128 + 5 = 8197, which goes to the
    // 14-bit parameters listed under controller 7.
    const int fine = (step.highByte << 7) | step.value;
    for (Param* p : ccParams[static_cast<size_t>(cc - 32)])
    {
        if (p->midiLock != 0 || p->midiCCFlag == 0)
            continue;
        const float value = p->range.min + (p->range.max - p->range.min) * static_cast<float>(fine) * inv16383;
        p->onMessage(176, Param::updateValueMessage, value);
    }
}
} // namespace zelk
