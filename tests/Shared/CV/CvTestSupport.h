#pragma once

// What the CV link's suites share: segment names of their own, a controllable clock, the
// peer tool as a separate process driven over pipes, and an instrument with its CV link
// rendered the way the processor's block loop does it.

#include "CVLink.h"
#include "support/InstrumentRig.h"

#include "modules/utility/CVNode.h"
#include "modules/utility/CVPorts.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace cvtest
{
// "/BrevT_<pid>_<case>"; removed again by SegmentName's destructor.
struct SegmentName
{
    explicit SegmentName(const std::string& testCase);
    ~SegmentName();
    std::string name;
};
// Removes test segments of this user that no running process owns any more.
void removeStaleTestSegments();
// Whether a segment of that name exists (opened read-only and closed again).
bool segmentExists(const std::string& name);

// The wall clock plus an offset tests move.
extern std::atomic<int64_t> clockOffsetMs;
int64_t testClock() noexcept;

// cv-peer in its own process.
class Peer
{
public:
    Peer();
    // Started through `setpriv` as the user and group 65534 (only when run as root).
    explicit Peer(bool asOtherUser);
    ~Peer(); // closes its input (it detaches) and waits for it
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // One command line; the peer's answer line.
    std::string send(const std::string& line);
    // Sends and expects an answer starting with "ok".
    std::string ok(const std::string& line);
    // Writes a command without waiting; answer() reads the next answer.
    void post(const std::string& line);
    std::string answer();
    // "key=value" from an answer ("" when absent).
    static std::string field(const std::string& answer, const std::string& key);
    static long long number(const std::string& answer, const std::string& key);

    void kill(); // SIGKILL: no detach
    void waitExit();
    int pid() const { return child; }

private:
    int child = -1;
    int toPeer = -1;
    FILE* fromPeer = nullptr;
};

// An instrument instance with its CV link, rendered in host blocks of 128 frames (one
// engine sub-block each): processCVIn before and processCVOut after each sub-block.
class CvRig
{
public:
    CvRig(const std::string& segment, float rate = 44100.0f, int block = 128);

    void afterRender(int index);

    // Renders one host block; `capture` collects the CV node outputs of each sub-block.
    void renderBlock();
    // Selects and applies at once.
    void select(int input, int64_t sourceId, int outputIndex);

    zelk::CVPorts& ports(int input) { return *rig.graph.cvInputNodes[static_cast<size_t>(input)]; }
    // The frames the CV node of `input` put out in the last sub-block (lane `laneIndex`).
    std::vector<float> lastOutput(int input, int laneIndex = 0);
    // What the CV node's input port held after the last sub-block (lane 0).
    std::vector<float> lastInputBuffer(int input, int laneIndex = 0);

    testsupport::InstrumentRig rig;
    std::unique_ptr<brevina::cv::CVLink> link;
    // Per input, every frame its CV node put out since the last clear (lane 0).
    std::vector<std::vector<float>> captured;
};
} // namespace cvtest
