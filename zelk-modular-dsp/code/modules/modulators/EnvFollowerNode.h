#pragma once

// An RMS envelope follower for the control-voltage input patches: RMS of lanes 0 and 1
// over windows of 0.8 ms, then one-pole smoothing (mode 0) or a four-stage ladder smoother
// (mode 1). It reads the main buffer of its "in" port directly (the CV link fills it) and
// writes its result into its "out" port.
//
// Received-stream mode (switched by the CV link's rewiring, any thread): instead of RMS
// windows of its input, the follower plays two series of envelope samples a sender
// transmitted, one sample pair every decimation period (0.4 ms), through the same smoothing;
// the freeze switch is on exactly while it does. The CV link hands it the samples on the
// audio thread before the nodes run and reads back how many it consumed.

#include "graph/Node.h"
#include "Platform/Vec4.h"
#include "graph/RateSmoother.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
class EnvFollowerNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        outPort, // declared as an input; the follower writes into it
        portCount
    };

    // A window of w + 1 frames, w = 0.8 ms at the internal rate, at the highest supported
    // host rate (192 kHz).
    static constexpr float windowSeconds = 0.0008f;
    static constexpr int windowCapacity = static_cast<int>(192000.0f * 4.0f * windowSeconds + 0.5f) + 1;
    static constexpr int maxResults = 256;

    EnvFollowerNode(Graph* graph, int basePort);

    void process() override;
    int getPortCount() override { return portCount; }

    float currentValue() const noexcept { return published.load(std::memory_order_relaxed); }

    static constexpr int streamCapacity = 256;
    // Each switch starts a new stream: samples still queued from an earlier one are dropped.
    void setReceivedStream(bool on) noexcept
    {
        receivedStream.store(on, std::memory_order_release);
        streamGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    bool isReceivingStream() const noexcept { return receivedStream.load(std::memory_order_acquire); }
    // Replaces the samples still to play by `count` pairs (at most 256; non-finite values
    // read as 0). Audio thread.
    void receiveStream(const float* a, const float* b, int count) noexcept;
    // Samples consumed since the last call. Audio thread.
    int takeConsumed() noexcept
    {
        const int c = consumed;
        consumed = 0;
        return c;
    }
    // Samples handed over and not yet played.
    int pendingStreamSamples() const noexcept { return streamCount - streamNext; }

    int mode = 0;        // 0 one-pole smoothing, 1 ladder smoother
    uint8_t stereo = 0;  // separate left and right envelopes
    // Written by the CV link on the audio thread before the nodes run.
    uint8_t freeze = 0;  // stop gathering windows; the envelope holds its targets
    float smoothing = 1e-4f; // smoother rate at the reference rate
    float cutoffHz = 20.0f;  // ladder smoother cutoff

    RateSmoother left, right;
    int windowLength = 0;
    int windowPosition = 0;
    float rmsLeft = 0.0f, rmsRight = 0.0f; // the latest window
    Vec4 ladder[4];     // stage states of the ladder smoother
    Vec4 ladderOutput;  // its last output (feedback)
    std::atomic<float> published { 0.0f };

private:
    // One frame's step of the targets: the RMS windows, or the received samples.
    void advanceWindow(const Vec4& input, bool frozen) noexcept;
    void advanceStream(int decimation) noexcept;
    int windowLengthFor(float fs) const noexcept;
    // RMS of lanes 0 and 1 over the first `frames` window frames, each held to [0, 1].
    void takeWindow(int frames) noexcept;

    alignas(16) Vec4 window[windowCapacity];

    std::atomic<bool> receivedStream { false };
    std::atomic<uint32_t> streamGeneration { 0 };
    uint32_t playedGeneration = 0;
    bool streaming = false; // the mode this block runs in
    float streamA[streamCapacity] {};
    float streamB[streamCapacity] {};
    int streamCount = 0;
    int streamNext = 0;
    int streamCounter = 0;
    int consumed = 0;
};
} // namespace zelk
