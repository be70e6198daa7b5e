#pragma once

// The processor's seam for the inter-plug-in CV link: the block loop's "cv in" and "cv out"
// steps, the message-thread update and publish timers, the state fill and trim, and the
// instance id. This default does nothing but keep a random positive 64-bit instance id; the
// CV link replaces it (make a subclass and hand it to the processor).

#include <array>
#include <atomic>
#include <cstdint>

namespace brevina
{
class CvLink
{
public:
    CvLink();
    virtual ~CvLink() = default;

    // Audio thread, before and after each sub-block, with the sub-block index.
    virtual void processCVIn(int subBlock) noexcept { (void) subBlock; }
    virtual void processCVOut(int subBlock) noexcept { (void) subBlock; }
    // Message thread: timer 1 (every 33 ms) and timer 0 (every 4000 ms).
    virtual void update() {}
    virtual void requestPublish() noexcept {}

    // Message thread: whether CV input i (0 ... 7) is routed and live; none by default.
    virtual bool isInputActive(int input) const noexcept { (void) input; return false; }

    // The signal at CV input i's node output (lane 0 of the sub-block's first frame): the
    // link publishes it on the audio thread after each sub-block, the editor's CV lights
    // read it on the message thread. 0 until published; no input outside 0 ... 7.
    void publishInputLevel(int input, float value) noexcept
    {
        if (input >= 0 && input < static_cast<int>(levels.size()))
            levels[static_cast<size_t>(input)].store(value, std::memory_order_relaxed);
    }
    float inputLevel(int input) const noexcept
    {
        return input >= 0 && input < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(input)].load(std::memory_order_relaxed)
                                                                      : 0.0f;
    }

    int64_t instanceId() const noexcept { return id; }
    // A restored state's identity ("uniqueId"): the instance takes it when it is positive.
    virtual void resumeInstanceId(int64_t stored) noexcept
    {
        if (stored > 0)
            id = stored;
    }

protected:
    int64_t id = 1;
    std::array<std::atomic<float>, 8> levels {};
};
} // namespace brevina
