#pragma once

// One cell of the modulation matrix: the route from one source row to one destination
// column. The editor reads the flags, the settings and the display value of any cell and
// writes single settings fields, while the audio thread runs the route; every field the two
// threads share is an atomic of its own (relaxed: each is one aligned value, and a route
// takes a changed setting from the next sub-block on).

#include "modulation/ModRecord.h"
#include "Platform/Vec4.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
// The settings of a cell, field by field.
struct ModCellRecord
{
    std::atomic<int16_t> sourceRow { -1 };
    std::atomic<int16_t> destinationColumn { -1 };
    std::atomic<int16_t> directAmount { ModRecord::fullAmount };
    std::atomic<int16_t> controllerAmount { 0 };
    std::atomic<int16_t> functionAmount { 0 };
    std::atomic<int16_t> controller { ModRecord::noController };
    std::atomic<int16_t> function { static_cast<int16_t>(ModFunction::none) };
    std::atomic<uint16_t> flags { 0 };

    ModRecord load() const noexcept
    {
        constexpr auto r = std::memory_order_relaxed;
        ModRecord m;
        m.sourceRow = sourceRow.load(r);
        m.destinationColumn = destinationColumn.load(r);
        m.directAmount = directAmount.load(r);
        m.controllerAmount = controllerAmount.load(r);
        m.functionAmount = functionAmount.load(r);
        m.controller = controller.load(r);
        m.function = function.load(r);
        m.flags = flags.load(r);
        return m;
    }

    void store(const ModRecord& m) noexcept
    {
        constexpr auto r = std::memory_order_relaxed;
        sourceRow.store(m.sourceRow, r);
        destinationColumn.store(m.destinationColumn, r);
        directAmount.store(m.directAmount, r);
        controllerAmount.store(m.controllerAmount, r);
        functionAmount.store(m.functionAmount, r);
        controller.store(m.controller, r);
        function.store(m.function, r);
        flags.store(m.flags, r);
    }
};

// What the stateful functions remember between frames and sub-blocks.
struct ModFunctionMemory
{
    Vec4 state;           // filter or slewed value, held sample, or the Bounce peak height
    float phase = 0.0f;   // Sample & Hold countdown; Bounce time since the last peak (seconds)
    int32_t bounceSign = 0; // 1 when the input that launched the Bounce was >= 0

    void clear() noexcept { *this = ModFunctionMemory(); }
};

struct ModCell
{
    // Written by the audio thread only.
    std::atomic<int32_t> stored { 0 };  // settings remembered (and listed) even while off
    std::atomic<int32_t> enabled { 0 }; // live: holds a pool port
    ModCellRecord record;
    int32_t poolPort = -1; // pool slot while enabled
    // The route's output at the first frame of the last computed sub-block, per lane.
    std::atomic<float> displayValue[4] { 0.0f, 0.0f, 0.0f, 0.0f };
    ModFunctionMemory memory;

    bool isStored() const noexcept { return stored.load(std::memory_order_relaxed) != 0; }
    bool isEnabled() const noexcept { return enabled.load(std::memory_order_relaxed) != 0; }
    Vec4 display() const noexcept
    {
        constexpr auto r = std::memory_order_relaxed;
        return Vec4(displayValue[0].load(r), displayValue[1].load(r), displayValue[2].load(r), displayValue[3].load(r));
    }
};
} // namespace zelk
