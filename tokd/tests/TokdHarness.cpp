/*
 * Gives each daemon test a host of its own: a root directory, a simulated management processor
 * listening inside it, and real child processes started with fork and execv. The children find the
 * root and the socket through KAV_ROOT and KAV_MP_SOCKET, which they inherit, so a Host must exist
 * before anything is started on it. The same KAV_ROOT entry, read back from /proc, lets the
 * destructor find processes that the test never started directly. The free functions build SMBIOS
 * and AgentX bytes and watch processes, and they need no Host.
 */
#include "TokdHarness.h"

#include "Layout.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "HostSeam.h"

namespace TokdTest {

std::string tokdBinary() { return TOKD_BIN; }
std::string esxcliBinary() { return ESXCLI_BIN; }

namespace {

// Every process that runs on this root: the daemon's listener, its
// connection and timer processes, and the peers the test started.
// On a root laid out beforehand, which a person's shell may use as well,
// only the daemon's own processes (onlyExe).
std::vector<pid_t> processesOf(const std::string& root, const std::string& onlyExe = "")
{
    std::vector<pid_t> pids;
    std::string mark = "KAV_ROOT=" + root;
    DIR* d = opendir("/proc");
    if (d == nullptr)
        return pids;
    while (struct dirent* e = readdir(d)) {
        pid_t pid = static_cast<pid_t>(atoi(e->d_name));
        // Names such as "self" give 0 from atoi, so this drops them together with process 1 and
        // the test itself, which may carry the same KAV_ROOT.
        if (pid <= 1 || pid == getpid())
            continue;
        if (!onlyExe.empty()) {
            char exe[4096];
            ssize_t n = readlink((std::string("/proc/") + e->d_name + "/exe").c_str(), exe, sizeof exe - 1);
            // The link cannot be read for a kernel thread or a process that has just gone;
            // readlink adds no NUL, so the length bounds the string.
            if (n <= 0 || std::string(exe, static_cast<size_t>(n)) != onlyExe)
                continue;
        }
        std::ifstream f(std::string("/proc/") + e->d_name + "/environ", std::ios::binary);
        std::string env((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        size_t at = 0;
        while ((at = env.find(mark, at)) != std::string::npos) {
            size_t end = at + mark.size();
            // Only a whole entry counts. For the root /tmp/a, "KAV_ROOT=/tmp/ab" fails on the byte
            // after the match and "OLD_KAV_ROOT=/tmp/a" on the byte before it.
            if ((at == 0 || env[at - 1] == '\0') && (end == env.size() || env[end] == '\0')) {
                pids.push_back(pid);
                break;
            }
            at = end;
        }
    }
    closedir(d);
    return pids;
}

// The pointers borrow from program and args, which must outlive the vector. Callers build it
// before fork: other threads may hold the allocator's lock at that moment, so the child must not
// allocate.
std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> v;
    v.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

std::string smbiosImage(const std::string& manufacturer, const std::string& family)
{
    std::string t1;
    t1 += '\x01';
    // The length of the record's fixed part: 1 type, 1 length, 2 handle, 4 string numbers, 16
    // identifier and 3 last bytes make 27. The strings behind it are not counted.
    t1 += static_cast<char>(27);
    t1 += std::string("\x01\x00", 2);
    t1 += std::string("\x01\x02\x03\x04", 4);
    t1 += std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
    t1 += '\x06';
    t1 += '\x05';
    t1 += '\x06';
    // The record refers to its strings by position, from 1: the manufacturer is 1 and the family
    // is 6, the number in the byte just before. A changed order would swap the values read; the
    // extra NUL ends the set.
    t1 += manufacturer + '\0' + "Test Server" + '\0' + "1.0" + '\0' + "SN0001" + '\0' + "SKU1" + '\0' + family +
          '\0' + '\0';
    std::string end("\x7f\x04\x02\x00\x00\x00", 6);
    std::string table = t1 + end;
    return TokdTest::smbiosEntryPoint(table.size()) + table;
}

} // namespace

HostRoot::HostRoot() : _temp(new KAVTest::TempRoot), _path(_temp->path()) {}

// Exports the root for the children and keeps the old value as a copy, because setenv may
// invalidate the pointer from getenv. _hadRoot tells an unset variable from an empty one.
HostRoot::HostRoot(const std::string& laidOut) : _path(laidOut)
{
    if (const char* old = getenv("KAV_ROOT")) {
        _hadRoot = true;
        _oldRoot = old;
    }
    setenv("KAV_ROOT", _path.c_str(), 1);
}

HostRoot::~HostRoot()
{
    // Only the laid-out constructor saved the environment. With a private root _hadRoot is still
    // false, and going on would unset KAV_ROOT.
    if (_temp)
        return;
    if (_hadRoot)
        setenv("KAV_ROOT", _oldRoot.c_str(), 1);
    else
        unsetenv("KAV_ROOT");
}

Host::Host(bool debug)
{
    for (const char* d : {"/opt/qov", "/var/agentx", "/etc/vmware", "/sbin", "/tmp", "/vmfs/devices/char/mem"})
        Sim::makeDirs(_root(d));
    start(debug);
}

Host::Host(const std::string& laidOutRoot, bool debug) : _root(laidOutRoot) { start(debug); }

void Host::start(bool debug)
{
    // The simulator comes first because it supplies the socket path; only programs started after
    // the setenv below inherit it.
    _sim.reset(new MpSim::Sim(_root("/mp.sock")));
    setenv("KAV_MP_SOCKET", _sim->socketPath().c_str(), 1);
    // The daemon's debug log, which the tests wait on, follows a root-owned
    // marker: without root the fixtures skip (KAV_NEED_ROOT).
    if (debug && geteuid() == 0)
        KAVTest::makeMarker(_root("/tmp/tokd.text"), 0);
}

// One piped peer's output. The reader thread appends to text and waitOutput searches it, both
// under m. The thread keeps a raw pointer, so the object lives on the heap and stays put when
// _outputs grows.
struct Host::Output {
    int fd = -1;
    std::mutex m;
    std::condition_variable cv;
    std::string text;
    std::thread reader;
};

Host::~Host()
{
    for (pid_t p : _spawned)
        kill(p, SIGKILL);
    for (pid_t p : _spawned)
        waitpid(p, nullptr, 0);
    // A process can fork between the scan and its kill, so one pass may miss the new child; the
    // later rounds look again.
    for (int round = 0; round < 3; ++round)
        for (pid_t p : processesOf(_root.path(), _root.laidOut() ? tokdBinary() : std::string()))
            kill(p, SIGKILL);
    for (auto& o : _outputs) {
        // The reader ends when the last write end of its pipe is closed, so the join has to come
        // after the kills. The descriptor is closed only once nobody reads it.
        o->reader.join();
        close(o->fd);
    }
    unsetenv("KAV_MP_SOCKET");
    _sim.reset();
}

// Returns 127 if the program could not be executed and -1 if a signal ended it. Standard error is
// not captured.
int Host::run(const std::string& program, const std::vector<std::string>& args, std::string* out)
{
    int p[2];
    if (pipe(p) != 0)
        throw std::runtime_error("pipe");
    std::vector<char*> argv = argvOf(program, args);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 1);
        close(p[0]);
        close(p[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent holds a write end too, the read loop below would never see the end of the
    // output.
    close(p[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    // Drains the pipe before waitpid: a child with more output than the pipe holds would block in
    // write and never exit.
    while ((n = read(p[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out != nullptr)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t Host::spawn(const std::string& program, const std::vector<std::string>& args, const std::string& logFile)
{
    std::vector<char*> argv = argvOf(program, args);
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(logFile.empty() ? "/dev/null" : logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(o, 1);
        dup2(o, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    _spawned.push_back(pid);
    return pid;
}

// Takes the pid off the list once it is reaped; the system may reuse the number, and the
// destructor would then kill a stranger.
void Host::stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (auto it = _spawned.begin(); it != _spawned.end(); ++it)
        if (*it == pid) {
            _spawned.erase(it);
            break;
        }
}

pid_t Host::spawnPiped(const std::string& program, const std::vector<std::string>& args, int* out)
{
    int p[2];
    // Close-on-exec keeps the pipe out of other programs. The copies that dup2 makes at 1 and 2
    // lose the flag, so the peer still has its output.
    if (pipe2(p, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::vector<char*> argv = argvOf(program, args);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 1);
        dup2(p[1], 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(p[1]);
    _spawned.push_back(pid);
    std::unique_ptr<Output> o(new Output);
    o->fd = p[0];
    Output* raw = o.get();
    o->reader = std::thread([raw] {
        char buf[4096];
        ssize_t n;
        // Reads without the lock, so waitOutput can look at the text while the peer is silent; the
        // lock covers just the append and the wake-up.
        while ((n = read(raw->fd, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> g(raw->m);
            raw->text.append(buf, static_cast<size_t>(n));
            raw->cv.notify_all();
        }
    });
    *out = static_cast<int>(_outputs.size());
    _outputs.push_back(std::move(o));
    return pid;
}

// Searches everything since the peer started, so a part that came before the call is found at
// once. *seen is filled after a timeout as well, and an unknown out makes at() throw.
bool Host::waitOutput(int out, const std::string& part, std::string* seen, int realMs)
{
    Output& o = *_outputs.at(static_cast<size_t>(out));
    std::unique_lock<std::mutex> g(o.m);
    bool found = o.cv.wait_for(g, std::chrono::milliseconds(realMs),
                               [&] { return o.text.find(part) != std::string::npos; });
    if (seen != nullptr)
        *seen = o.text;
    return found;
}

std::vector<pid_t> Host::daemonProcesses() const { return processesOf(_root.path(), tokdBinary()); }

pid_t Host::pidOfLog(const std::string& part)
{
    for (const MpSim::LogLine& l : _sim->logs())
        if (l.text.find(part) != std::string::npos)
            return l.pid;
    return 0;
}

void Host::installRecorders()
{
    for (const char* cmd : {"reboot", "poweroff"}) {
        // Called with -f, the reboot script appends the line "reboot -f". The full path of the
        // root is written into the script, so it needs no environment.
        std::string script = "#!/bin/sh\necho " + std::string(cmd) + " \"$@\" >> " + _root("/recorded") + "\n";
        KAVTest::writeFile(_root(std::string("/sbin/") + cmd), script);
        chmod(_root(std::string("/sbin/") + cmd).c_str(), 0755);
    }
}

std::string Host::recorded() const
{
    return KAVTest::fileExists(_root("/recorded")) ? KAVTest::readFile(_root("/recorded")) : std::string();
}

void Host::supportedSystem(const std::string& manufacturer, const std::string& family)
{
    KAVTest::writeFile(_root("/opt/qov/pcilist.txt"), "0000:01:00.0\n"
                                                      "   Address: 0000:01:00.0\n"
                                                      "   Vendor Name: Lumo\n"
                                                      "   Vendor ID: 0x1e8b\n"
                                                      "   Device ID: 0x3307\n"
                                                      "   SubVendor ID: 0x1c2d\n"
                                                      "   SubDevice ID: 0x00e4\n");
    KAVTest::writeFile(_root("/vmfs/devices/char/mem/smbios"), smbiosImage(manufacturer, family));
}

int Host::connectAgentx(const std::string& hostPath, const std::string& readyLog)
{
    // The daemon says (in its debug log) when it waits for a connection.
    if (!_sim->waitLog(readyLog))
        return -1;
    std::string path = _root(hostPath);
    // There is no second try if the connection is refused. On success the caller owns the
    // descriptor and closes it.
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    KAVHost::UnixSocketAddress sa(path); // any length of root
    if (connect(s, sa.get(), sa.size()) == 0)
        return s;
    close(s);
    return -1;
}

std::string smbiosEntryPoint(size_t tableLength)
{
    std::string ep(31, '\0');
    memcpy(&ep[0], "_SM_", 4);
    ep[5] = 0x1f;
    ep[6] = 2;
    ep[7] = 8;
    memcpy(&ep[16], "_DMI_", 5);
    // The field has 16 bits, so the table must be shorter than 65536 bytes.
    uint16_t len = static_cast<uint16_t>(tableLength);
    memcpy(&ep[22], &len, 2);
    // The image is a file, so the table's address is its offset: right behind the 31 bytes of this
    // entry point.
    uint32_t addr = 31;
    memcpy(&ep[24], &addr, 4);
    ep[28] = 2;
    ep[30] = 0x28;
    smbiosChecksums(ep);
    return ep;
}

// Each checksum makes its range add up to 0 modulo 256: bytes adding up to 0xf0 need 0x10. The
// inner one goes first because the outer range covers it. Each field is zeroed before summing so
// that an old value does not count; ep needs at least 31 bytes.
void smbiosChecksums(std::string& ep)
{
    unsigned char sum = 0;
    ep[21] = 0;
    for (int i = 16; i < 31; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(ep[i]));
    ep[21] = static_cast<char>(-sum);
    sum = 0;
    ep[4] = 0;
    // The outer range follows the length stated in ep itself, which a test may have changed; min
    // keeps the loop inside the string.
    size_t length = std::min<size_t>(static_cast<unsigned char>(ep[5]), ep.size());
    for (size_t i = 0; i < length; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(ep[i]));
    ep[4] = static_cast<char>(-sum);
}

bool living(pid_t pid)
{
    // Every thread: the first may be a zombie while another (a sanitizer's)
    // still holds the process's files.
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (d == nullptr)
        return false;
    bool live = false;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        // Read with the system's calls: a thread that goes meanwhile makes
        // the read fail (ESRCH), which is an end, not an error.
        char buf[1024];
        int fd = open((tasks + "/" + e->d_name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t n = fd >= 0 ? read(fd, buf, sizeof buf) : -1;
        if (fd >= 0)
            close(fd);
        std::string stat(buf, n > 0 ? static_cast<size_t>(n) : 0);
        // The state follows the command name, which is in parentheses.
        size_t paren = stat.rfind(')');
        // In "1234 (tokd) S 1" the parenthesis is at 10 and the state at 12. The search runs from
        // the end because a command name may hold a ')' itself. A failed read left an empty
        // string, which does not count as live.
        live = live || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z');
    }
    closedir(d);
    return live;
}

bool blockedInPoll(pid_t pid)
{
    std::string proc = "/proc/" + std::to_string(pid);
    std::string stat = KAVTest::fileExists(proc + "/stat") ? KAVTest::readFile(proc + "/stat") : std::string();
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S')
        return false;
    // The call it sleeps in: its number first (poll, or ppoll where the C
    // library makes poll of it), "running" while it runs.
    std::string call = KAVTest::fileExists(proc + "/syscall") ? KAVTest::readFile(proc + "/syscall") : std::string();
    // "running" and an empty text both become 0, which is the number of neither call.
    long number = strtol(call.c_str(), nullptr, 10);
    return number == SYS_poll || number == SYS_ppoll;
}

int freeUdpPort()
{
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    // The port in a is 0, so the kernel picks a free one and getsockname tells which. Closing the
    // socket frees it for the receiver but does not reserve it. On failure the result is -1.
    if (bind(s, reinterpret_cast<struct sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<struct sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

std::string agentxPdu(uint8_t type, const std::string& payload, uint32_t packetId)
{
    // The header is 20 bytes, and the flags in byte 2 stay 0. The length field counts the payload
    // alone: 8 bytes of payload make a PDU of 28 with 8 in that field.
    std::string p(20, '\0');
    p[0] = 1;
    p[1] = static_cast<char>(type);
    uint32_t session = 7, transaction = 9, len = static_cast<uint32_t>(payload.size());
    memcpy(&p[4], &session, 4);
    memcpy(&p[8], &transaction, 4);
    memcpy(&p[12], &packetId, 4);
    memcpy(&p[16], &len, 4);
    return p + payload;
}

bool readPdu(int fd, std::string& pdu, int realMs)
{
    pdu.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        if (pdu.size() >= 20) {
            uint32_t len;
            memcpy(&len, pdu.data() + 16, 4);
            if (pdu.size() >= 20 + len)
                return true;
        }
        // Measured against one fixed deadline, so a peer that sends byte by byte cannot stretch
        // the wait.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        struct pollfd p = {fd, POLLIN, 0};
        // The test of left comes first because poll takes a negative timeout as no limit.
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return false;
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        // The peer closed or the read failed before the PDU was whole; what had arrived stays in
        // pdu.
        if (n <= 0)
            return false;
        pdu.append(buf, static_cast<size_t>(n));
    }
}

} // namespace TokdTest
