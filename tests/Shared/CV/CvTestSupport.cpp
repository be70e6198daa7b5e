/*
 * Helpers for suites whose CV link meets other processes: segment names carry the test's pid, a
 * child process is driven over two pipes, and a rig runs a CVLink inside an instrument's render
 * steps. Each Peer command is one line and its answer one line, so every post() must be matched by
 * one answer() before a later send() can read its own reply. The link takes testClock as its
 * clock, so changing clockOffsetMs shifts the time it is given without sleeping. In CvRig,
 * rendering triggers the link through the host's steps, and afterRender() collects the output.
 */
#include "CvTestSupport.h"

#include "Platform/SharedMemory.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace cvtest
{
std::atomic<int64_t> clockOffsetMs { 0 };

int64_t testClock() noexcept
{
    return platform::epochMillis() + clockOffsetMs.load();
}

// Unlinks before use as well as in the destructor, so a segment left under the same pid and case
// name cannot leak into this test. A failing unlink is ignored, since usually nothing is there.
SegmentName::SegmentName(const std::string& testCase)
    : name("/BrevT_" + std::to_string(::getpid()) + "_" + testCase)
{
    ::shm_unlink(name.c_str());
}

SegmentName::~SegmentName()
{
    ::shm_unlink(name.c_str());
}

void removeStaleTestSegments()
{
    DIR* dir = ::opendir("/dev/shm");
    if (dir == nullptr)
        return;
    while (dirent* e = ::readdir(dir))
    {
        const std::string n = e->d_name;
        if (n.rfind("BrevT_", 0) != 0)
            continue;
        // Skips the six characters of "BrevT_"; atoi stops at the next underscore, so
        // "BrevT_4321_wires" gives 4321. A name without digits gives 0, which must not reach
        // kill(), where 0 means the whole process group.
        const int pid = std::atoi(n.c_str() + 6);
        // Only segments of processes that are gone (ours are named after our pid).
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::shm_unlink(("/" + n).c_str());
    }
    ::closedir(dir);
}

bool segmentExists(const std::string& name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

Peer::Peer() : Peer(false) {}

Peer::Peer(bool asOtherUser)
{
    int in[2], out[2];
    // Close-on-exec, so later peers do not inherit this one's ends (its input would never end).
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves descriptors 0 and 1 without close-on-exec, so they survive into the child while
    // the original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char path[] = CV_PEER_PATH;
    char setpriv[] = "/usr/bin/setpriv", uid[] = "--reuid=65534", gid[] = "--regid=65534", groups[] = "--clear-groups";
    char* plain[] = { path, nullptr };
    // setpriv executes the tool in its own place, so `child` is the tool's pid in both cases.
    char* other[] = { setpriv, uid, gid, groups, path, nullptr };
    char** argv = asOtherUser ? other : plain;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start " CV_PEER_PATH);
    // The parent then drops the child's two ends. If it kept out[1] open, answer() would block
    // after the child's exit instead of meeting end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toPeer = in[1];
    fromPeer = ::fdopen(out[0], "r");
}

Peer::~Peer()
{
    // Input is closed before waiting, because a child still reading commands would otherwise never
    // end. The output pipe stays open until the child has gone, so its last writes do not hit a
    // closed pipe.
    if (toPeer >= 0)
        ::close(toPeer);
    toPeer = -1;
    waitExit();
    if (fromPeer != nullptr)
        std::fclose(fromPeer);
}

void Peer::waitExit()
{
    if (child > 0)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        // Makes a second waitExit() or kill() do nothing, as when the destructor follows kill();
        // the pid may belong to another process by then.
        child = -1;
    }
}

void Peer::kill()
{
    if (child > 0)
        ::kill(child, SIGKILL);
    // A killed child remains a zombie until it is waited for, and kill(pid, 0) still succeeds on a
    // zombie. Reaping makes the pid count as gone.
    waitExit();
}

void Peer::post(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(toPeer, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("peer: write failed");
}

std::string Peer::send(const std::string& line)
{
    post(line);
    return answer();
}

std::string Peer::answer()
{
    // Reads at most 4095 characters per call. End of file becomes "error eof" rather than an
    // exception, which ok() then rejects for lacking the "ok" prefix.
    char buffer[4096];
    if (std::fgets(buffer, sizeof buffer, fromPeer) == nullptr)
        return "error eof";
    std::string answer = buffer;
    while (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return answer;
}

std::string Peer::ok(const std::string& line)
{
    const std::string a = send(line);
    if (a.rfind("ok", 0) != 0)
        throw std::runtime_error("peer: " + line + " -> " + a);
    return a;
}

std::string Peer::field(const std::string& answer, const std::string& key)
{
    // The leading space stops "id" from matching inside " pid=7". For "ok pid=12 seq=40" and key
    // "seq" the search finds " seq=", no space follows, and the rest, "40", is returned.
    const std::string k = " " + key + "=";
    const size_t at = answer.find(k);
    if (at == std::string::npos)
        return {};
    const size_t from = at + k.size();
    const size_t to = answer.find(' ', from);
    return answer.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

long long Peer::number(const std::string& answer, const std::string& key)
{
    const std::string v = field(answer, key);
    // -999 stands for an absent or empty value; text that does not start with a number makes stoll
    // throw.
    return v.empty() ? -999 : std::stoll(v);
}

CvRig::CvRig(const std::string& segment, float rate, int block) : rig(rate, block)
{
    brevina::cv::CVLinkOptions options;
    options.segmentName = segment;
    options.clock = testClock;
    link = std::make_unique<brevina::cv::CVLink>(brevina::cv::ZKPluginsTypes::Brev, options);
    link->initGraph(&rig.graph);
    // Both steps capture `this`, so the rig must stay at its address for as long as the host can
    // run them.
    rig.host->addStep({ "CV in", brevina::EngineHost::Stage::cvIn, [this](int k) { link->processCVIn(k); } });
    rig.host->addStep({ "CV out", brevina::EngineHost::Stage::cvOut, [this](int k) { afterRender(k); } });
    // afterRender() indexes this without resizing, so one vector per input has to exist before the
    // first render.
    captured.resize(brevina::cv::inputCount);
}

void CvRig::afterRender(int index)
{
    link->processCVOut(index);
    const int n = rig.graph.dspGlobals.blockFrames;
    for (int i = 0; i < brevina::cv::inputCount; ++i)
    {
        const Vec4* out = ports(i).cv->port(zelk::CVNode::outPort).main;
        for (int f = 0; f < n; ++f)
            captured[static_cast<size_t>(i)].push_back(out[f][0]);
    }
}

void CvRig::renderBlock()
{
    rig.renderBlock();
}

void CvRig::select(int input, int64_t sourceId, int outputIndex)
{
    link->setSelectedCVInput(input, sourceId, outputIndex);
    link->updateWires();
}

std::vector<float> CvRig::lastOutput(int input, int laneIndex)
{
    const int n = rig.graph.dspGlobals.blockFrames;
    const Vec4* out = ports(input).cv->port(zelk::CVNode::outPort).main;
    std::vector<float> v;
    for (int f = 0; f < n; ++f)
        v.push_back(out[f][laneIndex]);
    return v;
}

std::vector<float> CvRig::lastInputBuffer(int input, int laneIndex)
{
    const int n = rig.graph.dspGlobals.blockFrames;
    const Vec4* in = ports(input).cv->port(zelk::CVNode::inPort).main;
    std::vector<float> v;
    for (int f = 0; f < n; ++f)
        v.push_back(in[f][laneIndex]);
    return v;
}
} // namespace cvtest
