#pragma once

// The instrument's modulation matrix: any source of the instrument's modulation source table
// can be routed to any destination of its destination table, each route with a direct
// amount, an optional controlling source with its own amount, an optional shaping function
// and a bipolar switch.
//
// It is not a graph node. The processor calls process() once per engine sub-block on the
// audio thread, after the CV inputs are read and before the graph renders; it therefore reads
// every source one sub-block late: the n frames before a sub-block of n frames, from the
// source's history, so a sub-block longer than the last reads no older frames. A live route
// owns one of 128 pool ports,
// writes its signal into that port and has the port summed into the destination port as a
// modulation source.
//
// Route changes arrive as 32-byte commands through a ring of the matrix's own (any thread;
// producers are serialised, the audio thread is the one consumer). The editor also reads the
// cells directly and writes single settings fields of a cell (see ModCell).
//
// Lifecycle: construct on the message thread once the graph's tables are complete; destroy
// on the message thread. The destructor leaves destination ports alone (the graph may be
// gone), so the graph must not render after the matrix is destroyed.

#include "modulation/ModCell.h"
#include "modulation/ModEndpoint.h"
#include "modulation/ModRecord.h"
#include "graph/Port.h"
#include "graph/RecordQueue.h"
#include "modulation/ZKModNode.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelk
{
class InstrumentGraph;

enum class ModCommandType : uint16_t
{
    enable = 1,             // only the row and column count; the cell keeps its settings
    disable = 2,            // the cell stays remembered
    enableWithSettings = 3, // settings := the record, then as enable
    storeSettings = 4,      // settings := the record, remembered, off
    enableCopy = 5,         // settings := the record, live when a pool port is free
    resetAll = 6,           // every cell off with default settings
    forgetStored = 7,       // every remembered cell that is off back to defaults
    resetCategory = 8,      // as resetAll for the destinations of one category
};

struct ModCommand
{
    uint16_t type = 0;
    uint8_t reserved[14] {};
    ModRecord record;
};
static_assert(sizeof(ModCommand) == 32 && std::is_trivially_copyable_v<ModCommand>);

class ZKModProcessor
{
public:
    // The largest table the matrix serves: the instrument's 34 sources by 113 destinations.
    static constexpr int maxCells = 34 * 113;
    static constexpr int poolSize = ZKModNode::poolPortCount;
    static constexpr int commandRingBytes = 65536; // 2048 commands
    static constexpr int currentStateVersion = 6;

    ZKModProcessor(InstrumentGraph* graph, const std::string& name);
    ~ZKModProcessor();
    ZKModProcessor(const ZKModProcessor&) = delete;
    ZKModProcessor& operator=(const ZKModProcessor&) = delete;

    // Audio thread, once per sub-block: applies the commands queued when it starts, then
    // computes every live route.
    void process() noexcept;

    // Queues one command; false when the ring had no room (the command is dropped).
    bool postCommand(ModCommandType type, const ModRecord& record) noexcept;
    bool postCommand(const ModCommand& command) noexcept;
    bool hasRoomForCommand() const noexcept;
    // Bytes of commands waiting for the next process() (diagnostics).
    int32_t queuedCommandBytes() const noexcept { return commands.fillCount(); }
    // Hands the waiting commands to `take` in order without applying them (tests; no
    // audio thread may run meanwhile).
    template <typename Take>
    void takeQueuedCommands(Take&& take) noexcept
    {
        commands.drain(take, [] { return true; });
    }

    // ---- Route texts and layer copy (message thread).
    std::string getEnabledMods() const;
    std::string getStoredMods() const;
    void setEnabledMods(const std::string& text);
    void setStoredMods(const std::string& text);
    static std::string upgradeMods(const std::string& text, int version);
    void copyModDest(const std::string& from, const std::string& to);

    // ---- Tables and cells.
    // False when the graph's tables were missing or too large; the matrix then routes nothing.
    bool isServing() const noexcept { return cellCount > 0; }
    int getSourceCount() const noexcept { return sourceCount; }
    int getDestinationCount() const noexcept { return destinationCount; }
    const ModEndpoint* getSources() const noexcept { return sources; }
    const ModEndpoint* getDestinations() const noexcept { return destinations; }
    int getCellCount() const noexcept { return cellCount; }
    int cellIndex(int sourceRow, int destinationColumn) const noexcept;
    // Null outside the table.
    ModCell* getCell(int index) noexcept;
    const ModCell* getCell(int index) const noexcept;

    // The sources offered as controllers: all but the constant, global ones first, then
    // envelopes, then LFOs and random sources, then the rest, each group in row order.
    std::vector<const ModEndpoint*> getModControllers() const;

    // Key (port index) to row or column; 0 for a key that is not in the table.
    int sourceRowForKey(int key) const;
    int destinationColumnForKey(int key) const;
    // The same lookups answering -1 for a key that is not in the table, so that a caller
    // holding a foreign key reaches no cell (row 0 is a real source).
    int findSourceRow(int key) const noexcept;
    int findDestinationColumn(int key) const noexcept;

    // The pool port of a slot (tests and diagnostics).
    const Port& poolPort(int slot) const noexcept;
    int poolPortsInUse() const noexcept;

    // ---- Editor selection state: kept here, only initialised by the matrix.
    int32_t selectedDestinationKey = -1;
    std::string selectedDestinationName;
    std::atomic<bool> sourceArmed { false };
    std::atomic<bool> armedSourceIsGlobal { false };
    int32_t armedSourceKey = -1;
    std::atomic<bool> selectMode { false };

    // Set by the audio thread after each applied command (and, for resets and forgetting,
    // routesReset too); the editor takes them with a compare-and-exchange from true to false.
    std::atomic<bool> routesChanged { false };
    std::atomic<bool> routesReset { false };

private:
    struct PoolSlot
    {
        int32_t inUse = 0;
        Port* destination = nullptr;
        Port port;
    };

    void applyCommand(const ModCommand& command) noexcept;
    void resetCell(int index) noexcept;
    ModRecord defaultRecord(int sourceRow, int destinationColumn) const noexcept;
    bool attach(int index) noexcept;
    void detach(ModCell& cell) noexcept;
    void computeRoute(int index, bool operatingAsPoly) noexcept;
    void addLiveCell(int index) noexcept;
    void removeLiveCell(int index) noexcept;
    // A source or controller port read by index, for this sub-block.
    const Vec4* directRead(int portIndex) noexcept;
    bool isValidTextRoute(const ModRecord& record) const noexcept;
    void postTextRoutes(const std::string& text, ModCommandType type);

    InstrumentGraph* graph;
    ZKModNode node;
    const ModEndpoint* sources = nullptr;
    const ModEndpoint* destinations = nullptr;
    int sourceCount = 0;
    int destinationCount = 0;
    int cellCount = 0;
    std::unique_ptr<ModCell[]> cells;
    std::unique_ptr<PoolSlot[]> pool;
    // The live cells in ascending order (each holds a pool port, so there are at most
    // poolSize): the render walks these instead of the whole table.
    int32_t liveCells[poolSize] {};
    int liveCount = 0;
    std::unordered_map<int, int> sourceRows;
    std::unordered_map<int, int> destinationColumns;
    RecordQueue<ModCommand, commandRingBytes> commands { "modulation commands" };
};
} // namespace zelk
