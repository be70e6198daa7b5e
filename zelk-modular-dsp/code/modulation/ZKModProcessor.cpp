/*
 * Applies queued route changes, then computes each live route into a pool port that its
 * destination port takes as a modulation source. The constructor lays out one cell per pair of
 * source and destination; commands switch cells on through attach() and off through detach(). A
 * live cell is recorded in four places that must change together: its enabled flag, its slot
 * number, the slot's inUse mark and the sorted live list. process() drains the commands before it
 * walks that list, so the list stays fixed while routes are computed.
 */
#include "modulation/ZKModProcessor.h"

#include "graph/EngineLog.h"
#include "instrument/InstrumentGraph.h"
#include "modulation/ModFunctions.h"

namespace zelk
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Route signals are held within this range, and anything that is not a number becomes 0, so
// that no source, however broken, and no function at its extremes can push a NaN, an
// infinity or a runaway value into a destination or into a function's memory.
constexpr float routeLimit = 1000.0f;

inline Vec4 finiteWithinLimit(Vec4 x) noexcept
{
    // Only a NaN differs from itself, so the mask turns NaN lanes into 0. An infinity passes the
    // mask and is then clamped to the limit, which is why both steps are needed.
    const Vec4 isNumber = vec4::equal(x, x);
    return vec4::clamp(vec4::bitAnd(isNumber, x), Vec4(-routeLimit), Vec4(routeLimit));
}

// A per-voice source drives a route from one voice: voice 2 for layer-2 destinations while
// both layers play their own voice, voice 1 otherwise.
inline int voiceLaneFor(const ModEndpoint& destination, bool operatingAsPoly) noexcept
{
    return operatingAsPoly && destination.category == ModEndpoint::categoryLayer2 ? 1 : 0;
}
} // namespace

// The pool is set up in every case. Each early return leaves cellCount at 0, which isServing()
// reports as a matrix that routes nothing.
ZKModProcessor::ZKModProcessor(InstrumentGraph* g, const std::string& name)
    : graph(g), node(g, g != nullptr ? g->getPortIndexMax() : 0)
{
    node.name = name;

    pool = std::make_unique<PoolSlot[]>(poolSize);
    const int portBase = graph != nullptr ? graph->getPortIndexMax() : 0;
    for (int k = 0; k < poolSize; ++k)
    {
        Port& p = pool[k].port;
        p.owner = &node;
        p.name = "out";
        p.index = portBase + k;
        p.direction = static_cast<int>(PortDirection::output);
        p.weight = 0.0f;
        p.dsp = graph != nullptr ? &graph->dspGlobals : nullptr;
        p.modulates.reserve(1); // one destination per live route
        p.holdMain(); // summed as a modulation source only: no history ring
        p.reset();
    }

    if (graph == nullptr)
        return;
    const ModEndpoint* s = graph->getModSources();
    const ModEndpoint* d = graph->getModDestinations();
    const int sc = graph->getModSourcesCount();
    const int dc = graph->getModDestinationsCount();
    if (s == nullptr || d == nullptr || sc <= 0 || dc <= 0)
        return;
    // The product is formed in 64 bits so that two large counts cannot overflow before the test.
    // Passing it also means that every row and column fits the 16-bit fields of a record.
    if (static_cast<long long>(sc) * dc > maxCells)
    {
        engineLog("Can't serve the modulation tables of ", sc, " sources and ", dc, " destinations: the matrix holds at most ",
                  maxCells, " routes.");
        return;
    }

    // These members are set before the cells are filled because defaultRecord() reads the source
    // table through them.
    sources = s;
    destinations = d;
    sourceCount = sc;
    destinationCount = dc;
    cellCount = sc * dc;
    cells = std::make_unique<ModCell[]>(static_cast<size_t>(cellCount));
    for (int i = 0; i < sourceCount; ++i)
    {
        sourceRows[sources[i].portIndex] = i; // a repeated key keeps the last row
        for (int j = 0; j < destinationCount; ++j)
            cells[static_cast<size_t>(i * destinationCount + j)].record.store(defaultRecord(i, j));
    }
    for (int j = 0; j < destinationCount; ++j)
        destinationColumns[destinations[j].portIndex] = j;
}

// Pool ports go without being detached: destination ports may already be gone with the graph.
ZKModProcessor::~ZKModProcessor()
{
    sourceRows.clear();
    destinationColumns.clear();
}

int ZKModProcessor::cellIndex(int sourceRow, int destinationColumn) const noexcept
{
    if (sourceRow < 0 || sourceRow >= sourceCount || destinationColumn < 0 || destinationColumn >= destinationCount)
        return -1;
    // Cells are numbered row by row: with 113 destinations, row 2 and column 5 give 231. Dividing
    // by destinationCount gives the row back, and the remainder gives the column.
    return sourceRow * destinationCount + destinationColumn;
}

ModCell* ZKModProcessor::getCell(int index) noexcept
{
    return index >= 0 && index < cellCount ? &cells[static_cast<size_t>(index)] : nullptr;
}

const ModCell* ZKModProcessor::getCell(int index) const noexcept
{
    return index >= 0 && index < cellCount ? &cells[static_cast<size_t>(index)] : nullptr;
}

ModRecord ZKModProcessor::defaultRecord(int sourceRow, int destinationColumn) const noexcept
{
    ModRecord r;
    r.sourceRow = static_cast<int16_t>(sourceRow);
    r.destinationColumn = static_cast<int16_t>(destinationColumn);
    const ModEndpoint& source = sources[sourceRow];
    // Only a source that is scaled on its way in starts bipolar (keyboard tracking).
    r.flags = source.canBeBipolar() && source.scale != 1.0f ? ModRecord::bipolarFlag : 0;
    return r;
}

// The pointers lead into the graph's own source table, so they must not be used after that table
// is gone.
std::vector<const ModEndpoint*> ZKModProcessor::getModControllers() const
{
    std::vector<const ModEndpoint*> list;
    list.reserve(static_cast<size_t>(sourceCount));
    auto addGroup = [&](auto inGroup) {
        for (int i = 0; i < sourceCount; ++i)
            if (sources[i].portIndex != ModEndpoint::constantKey && inGroup(sources[i].category))
                list.push_back(&sources[i]);
    };
    addGroup([](int c) { return c == ModEndpoint::categoryGlobal; });
    addGroup([](int c) { return c == ModEndpoint::categoryEnvelope; });
    addGroup([](int c) { return c == ModEndpoint::categoryLfo; });
    // This is the complement of the groups above, so no source but the constant is left out. A
    // group added above must be excluded here too, or its sources appear twice.
    addGroup([](int c) {
        return c != ModEndpoint::categoryGlobal && c != ModEndpoint::categoryEnvelope && c != ModEndpoint::categoryLfo;
    });
    return list;
}

int ZKModProcessor::sourceRowForKey(int key) const
{
    const auto found = sourceRows.find(key);
    return found != sourceRows.end() ? found->second : 0;
}

int ZKModProcessor::destinationColumnForKey(int key) const
{
    const auto found = destinationColumns.find(key);
    return found != destinationColumns.end() ? found->second : 0;
}

int ZKModProcessor::findSourceRow(int key) const noexcept
{
    const auto found = sourceRows.find(key);
    return found != sourceRows.end() ? found->second : -1;
}

int ZKModProcessor::findDestinationColumn(int key) const noexcept
{
    const auto found = destinationColumns.find(key);
    return found != destinationColumns.end() ? found->second : -1;
}

const Port& ZKModProcessor::poolPort(int slot) const noexcept
{
    // A slot outside the pool is clamped, not refused: -1 gives slot 0 and 200 gives slot 127.
    return pool[static_cast<size_t>(slot < 0 ? 0 : (slot >= poolSize ? poolSize - 1 : slot))].port;
}

int ZKModProcessor::poolPortsInUse() const noexcept
{
    int used = 0;
    for (int k = 0; k < poolSize; ++k)
        used += pool[k].inUse != 0 ? 1 : 0;
    return used;
}

// ---- Commands.

bool ZKModProcessor::postCommand(ModCommandType type, const ModRecord& record) noexcept
{
    ModCommand command;
    command.type = static_cast<uint16_t>(type);
    command.record = record;
    return postCommand(command);
}

bool ZKModProcessor::postCommand(const ModCommand& command) noexcept
{
    return commands.post(command);
}

bool ZKModProcessor::hasRoomForCommand() const noexcept
{
    // With 65504 bytes waiting, one more 32-byte command still fits. Another producer may take
    // that room before the caller posts, so only the result of postCommand() is final.
    return commands.fillCount() + static_cast<int32_t>(sizeof(ModCommand)) <= commandRingBytes;
}

// The index must already be valid. A false result leaves the cell off and the pool as it was,
// because every refusal comes before the first change.
bool ZKModProcessor::attach(int index) noexcept
{
    ModCell& cell = cells[static_cast<size_t>(index)];
    if (cell.isEnabled())
        return true;
    int slot = 0;
    while (slot < poolSize && pool[slot].inUse != 0)
        ++slot;
    if (slot == poolSize)
        return false;
    PoolSlot& s = pool[slot];
    Port& destination = graph->getPort(destinations[index % destinationCount].portIndex);
    // A full list would be refused with a diagnostic; refusing here keeps the audio thread quiet.
    if (destination.modSources.isFull() || s.port.modulates.isFull())
        return false;
    destination.mod(s.port);
    s.inUse = 1;
    s.destination = &destination;
    cell.poolPort = slot;
    cell.enabled.store(1, relaxed);
    addLiveCell(index);
    // detach() leaves this mark set, so a route that is switched off stays remembered until a
    // reset clears it.
    cell.stored.store(1, relaxed);
    return true;
}

// For a cell that is already off this only rewrites the idle values, so the resets can call it on
// every cell.
void ZKModProcessor::detach(ModCell& cell) noexcept
{
    if (cell.isEnabled() && cell.poolPort >= 0 && cell.poolPort < poolSize)
    {
        PoolSlot& s = pool[cell.poolPort];
        if (s.destination != nullptr)
            s.destination->unmod(s.port);
        s.destination = nullptr;
        s.inUse = 0;
    }
    // The index is worked out from the address, so the cell must be an element of the cells array.
    // This has to run before enabled is cleared below, since it tests that flag.
    if (cell.isEnabled())
        removeLiveCell(static_cast<int>(&cell - cells.get()));
    cell.poolPort = -1;
    cell.enabled.store(0, relaxed);
}

// Shifts larger entries up from the end: adding 7 to 3, 9, 20 moves 20 and then 9, and puts 7 in
// second place. attach() has claimed a slot first, so the array has room.
void ZKModProcessor::addLiveCell(int index) noexcept
{
    int at = liveCount;
    while (at > 0 && liveCells[at - 1] > index)
    {
        liveCells[at] = liveCells[at - 1];
        --at;
    }
    liveCells[at] = index;
    ++liveCount;
}

void ZKModProcessor::removeLiveCell(int index) noexcept
{
    int at = 0;
    while (at < liveCount && liveCells[at] != index)
        ++at;
    if (at == liveCount)
        return;
    // The count drops before the copying starts, so the last copy reads the old final entry and
    // nothing beyond it.
    for (--liveCount; at < liveCount; ++at)
        liveCells[at] = liveCells[at + 1];
}

// Slot, enabled flag and live list are not touched here, so the cell must be off already;
// otherwise a playing route would lose its settings but keep its port.
void ZKModProcessor::resetCell(int index) noexcept
{
    ModCell& cell = cells[static_cast<size_t>(index)];
    cell.record.store(defaultRecord(index / destinationCount, index % destinationCount));
    cell.stored.store(0, relaxed);
    for (auto& v : cell.displayValue)
        v.store(0.0f, relaxed);
    cell.memory.clear();
}

void ZKModProcessor::applyCommand(const ModCommand& command) noexcept
{
    const auto type = static_cast<ModCommandType>(command.type);
    // The raw number is tested before the switch, and an unknown type returns without raising the
    // change flags.
    if (command.type < static_cast<uint16_t>(ModCommandType::enable) || command.type > static_cast<uint16_t>(ModCommandType::resetCategory))
        return;

    const ModRecord& r = command.record;
    // Only the commands for a single cell use this index. In a category reset the column field
    // holds a category, so the result has no meaning there.
    const int index = cellIndex(r.sourceRow, r.destinationColumn);
    ModRecord settings = sanitisedModRecord(r, sources, sourceCount);

    switch (type)
    {
        case ModCommandType::enable:
            if (index >= 0)
                attach(index);
            break;
        case ModCommandType::disable:
            if (index >= 0)
                detach(cells[static_cast<size_t>(index)]);
            break;
        case ModCommandType::enableWithSettings:
        case ModCommandType::enableCopy:
            // Without a free pool port only the settings change; a live cell keeps its port.
            if (index >= 0)
            {
                // attach() returns at once for a live cell, so a playing route takes the new
                // settings while its function memory carries on.
                cells[static_cast<size_t>(index)].record.store(settings);
                attach(index);
            }
            break;
        case ModCommandType::storeSettings:
            if (index >= 0)
            {
                ModCell& cell = cells[static_cast<size_t>(index)];
                detach(cell); // a remembered route holds no pool port
                cell.record.store(settings);
                cell.stored.store(1, relaxed);
            }
            break;
        case ModCommandType::resetAll:
            for (int i = 0; i < cellCount; ++i)
            {
                detach(cells[static_cast<size_t>(i)]);
                resetCell(i);
            }
            break;
        case ModCommandType::forgetStored:
            for (int i = 0; i < cellCount; ++i)
            {
                const ModCell& cell = cells[static_cast<size_t>(i)];
                // Live cells carry the stored mark as well, so testing that mark alone would reset
                // playing routes.
                if (cell.isStored() && !cell.isEnabled())
                    resetCell(i);
            }
            break;
        case ModCommandType::resetCategory:
        {
            const int category = r.destinationColumn;
            for (int i = 0; i < cellCount; ++i)
                if (destinations[i % destinationCount].category == category)
                {
                    detach(cells[static_cast<size_t>(i)]);
                    resetCell(i);
                }
            break;
        }
    }

    // Also raised when the row and column named no cell, so a set flag does not prove that a route
    // differs.
    routesChanged.exchange(true);
    if (type == ModCommandType::resetAll || type == ModCommandType::forgetStored || type == ModCommandType::resetCategory)
        routesReset.exchange(true);
}

// ---- Rendering.

void ZKModProcessor::process() noexcept
{
    if (graph == nullptr)
        return;
    // Only the commands present now: a burst posted meanwhile waits for the next sub-block.
    commands.drain([this](const ModCommand& c) { applyCommand(c); }, [] { return true; });
    // A matrix without tables has still emptied its ring above. Its counts are 0, so cellIndex()
    // answered -1 and the reset loops had nothing to visit.
    if (!isServing())
        return;

    const bool operatingAsPoly = graph->isOperatingAsPoly();
    // In cell order, as a walk over the whole table would take them.
    for (int k = 0; k < liveCount; ++k)
        computeRoute(liveCells[k], operatingAsPoly);
}

const Vec4* ZKModProcessor::directRead(int portIndex) noexcept
{
    // The source renders this sub-block for the next read, and its skipped last one now.
    Port& p = graph->getPort(portIndex);
    p.markDirectRead(graph->subBlocksRendered);
    if (p.owner != nullptr)
        p.owner->wake();
    // Collected even when the history answers below, since this buffer is the fallback.
    const Vec4* collected = p.collect();
    // A route hears the n frames before its sub-block, however long the sub-blocks before it
    // were. Until the history holds them (a route's first sub-block), the buffer as the last
    // sub-block left it.
    if (!p.hasWiredOrParamSource() && p.modSources.empty())
        if (const Vec4* recent = p.recentHistory(p.blockFrames(), graph->subBlocksRendered))
            return recent;
    // Reached by a port with inputs of its own, or by one whose history does not reach back far
    // enough yet.
    return collected;
}

// Works in place on the pool port's buffer, and the order of stages shapes the sound: source with
// shift and direct amount, controller, function, then destination scale. The settings are loaded
// once, so all stages use the same copy even if a field is written meanwhile.
void ZKModProcessor::computeRoute(int index, bool operatingAsPoly) noexcept
{
    ModCell& cell = cells[static_cast<size_t>(index)];
    if (cell.poolPort < 0 || cell.poolPort >= poolSize)
        return;
    const ModEndpoint& source = sources[index / destinationCount];
    const ModEndpoint& destination = destinations[index % destinationCount];
    // The editor may have written anything into the settings fields.
    const ModRecord settings = sanitisedModRecord(cell.record.load(), sources, sourceCount);
    const DspGlobals& g = graph->dspGlobals;
    // Capped at what a port's buffer holds, whatever block length the engine reports.
    const int n = g.blockFrames < Port::blockCapacity ? g.blockFrames : Port::blockCapacity;
    Vec4* p = pool[cell.poolPort].port.main;
    const int lane = voiceLaneFor(destination, operatingAsPoly);

    // Source, voice, polarity and direct amount in one pass.
    const bool bipolarRoute = source.canBeBipolar() && settings.isBipolar();
    // At scale 1 an input from 0 to 1 is centred to -0.5 to 0.5. At any other scale k the result
    // is k * (input - 1), so an input of 1 gives 0: with k = 0.2, 1.5 becomes 0.3 - 0.2 = 0.1.
    const Vec4 shift(bipolarRoute ? (source.scale == 1.0f ? -0.5f : -source.scale) : 0.0f);
    const Vec4 direct(static_cast<float>(settings.directAmount) * 0.0001f);
    if (source.portIndex == ModEndpoint::constantKey)
    {
        // The constant counts as 1 and no port is read: an amount of 5000 gives 0.5, or 0.25 if
        // the route is bipolar at scale 1.
        const Vec4 value = (Vec4(1.0f) + shift) * direct;
        for (int f = 0; f < n; ++f)
            p[f] = value;
    }
    else
    {
        const Vec4* in = directRead(source.portIndex);
        const Vec4 k(source.scale);
        // For a per-voice source, splat copies the chosen lane to all four; other sources keep
        // their lanes apart. The limit is applied before the shift, so a NaN acts like an input of
        // 0 and is still shifted.
        if (source.perVoice == 1)
            for (int f = 0; f < n; ++f)
                p[f] = (vec4::splat(finiteWithinLimit(in[f] * k), lane) + shift) * direct;
        else
            for (int f = 0; f < n; ++f)
                p[f] = (finiteWithinLimit(in[f] * k) + shift) * direct;
    }

    if (settings.controller != ModRecord::noController)
    {
        // Sanitising has replaced any row outside the table by noController, so this index is in
        // range.
        const ModEndpoint& controller = sources[settings.controller];
        const float c = static_cast<float>(settings.controllerAmount) * 0.0001f;
        const Vec4* in = directRead(controller.portIndex);
        // The amount c blends the plain route with the controlled one. With c = 0.25, a signal of
        // 0.8 and a controller at 0.5, the result is 0.8 * 0.75 + 0.8 * 0.125 = 0.7. At c = 1 only
        // the controlled part is left. A negative c raises the plain part: at -0.5 a controller at
        // 0 gives 1.5 times the signal. The controller's own scale and polarity are not applied.
        const Vec4 amount(c), keep(1.0f - c), lo(-1.0f), hi(1.0f);
        const bool perVoice = controller.perVoice == 1;
        for (int f = 0; f < n; ++f)
        {
            Vec4 s = finiteWithinLimit(in[f] * amount);
            if (perVoice)
                s = vec4::splat(s, lane);
            p[f] = p[f] * keep + vec4::clamp(p[f] * s, lo, hi);
        }
    }

    // The function shapes the signal after the controller has acted, and the cell's memory lets it
    // continue from one sub-block to the next.
    if (settings.function != static_cast<int16_t>(ModFunction::none))
        applyModFunction(settings, bipolarRoute, p, n, g.invSampleRate, cell.memory);

    // A destination scale of 0 or below counts as 1, so it neither mutes nor inverts the route.
    const Vec4 scale(destination.scale > 0.0f && destination.scale != 1.0f ? destination.scale : 1.0f);
    // Limited once more because the function and the scale come after the earlier limits.
    for (int f = 0; f < n; ++f)
        p[f] = finiteWithinLimit(p[f] * scale);

    // Only the first frame is kept for display, one value per lane; without frames the previous
    // values stay.
    if (n > 0)
        for (int l = 0; l < 4; ++l)
            cell.displayValue[l].store(p[0][l], relaxed);
}
} // namespace zelk
