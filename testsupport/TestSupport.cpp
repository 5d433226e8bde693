/*
 * Gives tests surroundings of their own (directories, environment, standard output, network) and
 * helpers to run commands, send on sockets and watch threads through /proc. The scoped objects
 * build on makeTemp and removeTree and put back what they changed when they end. What they change
 * belongs to the whole process, so objects of one kind that overlap must end in reverse order. A
 * login given to useWbemcliLogin is kept in one locked object, which runCommand consults for later
 * commands.
 */
#include "TestSupport.h"

#include "Host/HostSeam.h"
#include "Layout.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <mutex>
#include <net/if.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KAVTest {

namespace {

// A nonzero result ends nftw's walk, so the first entry that can't be removed leaves the rest in
// place.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// Answers a new directory that the caller must remove. mkdtemp overwrites the six X in place,
// hence the writable, terminated copy: "kavdir." may give "/tmp/kavdir.a1B2c3". An empty TMPDIR
// counts as unset.
std::string makeTemp(const char* tag)
{
    const char* base = getenv("TMPDIR");
    std::string t = std::string(base != nullptr && *base ? base : "/tmp") + "/" + tag + "XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp: ") + strerror(errno));
    return buf.data();
}

} // namespace

void removeTree(const std::string& path)
{
    struct stat st;
    // FTW_DEPTH visits a directory after its contents, as remove() takes only empty ones; FTW_PHYS
    // keeps the walk from following symbolic links out of the tree.
    if (!path.empty() && lstat(path.c_str(), &st) == 0)
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

TempRoot::TempRoot() : _path(makeTemp("kavroot.")), _hadRoot(false)
{
    // The value is copied before setenv replaces it, and the flag tells a variable set to "" from
    // one that was unset.
    if (const char* old = getenv("KAV_ROOT")) {
        _hadRoot = true;
        _oldRoot = old;
    }
    for (const char* d : {"/tmp", "/etc/cim", "/opt/kav", "/dev", "/var"})
        Sim::makeDirs(_path + d);
    setenv("KAV_ROOT", _path.c_str(), 1);
}

TempRoot::~TempRoot()
{
    if (_hadRoot)
        setenv("KAV_ROOT", _oldRoot.c_str(), 1);
    else
        unsetenv("KAV_ROOT");
    removeTree(_path);
}

TempDir::TempDir(bool chdirInto) : _path(makeTemp("kavdir."))
{
    if (chdirInto) {
        char buf[4096];
        if (getcwd(buf, sizeof buf) != nullptr)
            _oldCwd = buf;
        if (chdir(_path.c_str()) != 0)
            throw std::runtime_error("chdir " + _path);
    }
}

TempDir::~TempDir()
{
    // Leaves the directory before it is removed. _oldCwd is empty unless the constructor was asked
    // to change directory and getcwd succeeded.
    if (!_oldCwd.empty() && chdir(_oldCwd.c_str()) != 0)
        perror("chdir");
    removeTree(_path);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    Sim::writeFile(path, bytes);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string sourceDir()
{
    const char* d = getenv("KAV_SOURCE_DIR");
    return d && *d ? d : KAV_TEST_SOURCE_DIR;
}

std::string sfcbPeerDir()
{
    const char* d = getenv("KAV_SFCB_PEER");
    return d && *d ? d : sourceDir() + "/../shared/peers/sfcb";
}

std::string dmtfSchemaArchive() { return sfcbPeerDir() + "/cim-schema-2.41.0.tar.gz"; }

std::string buildDir()
{
    const char* d = getenv("KAV_BUILD_DIR");
    return d && *d ? d : KAV_TEST_BUILD_DIR;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

void makeMarker(const std::string& path, uid_t uid)
{
    writeFile(path, "");
    // A group of -1 leaves the group as it is.
    if (lchown(path.c_str(), uid, static_cast<gid_t>(-1)) != 0)
        throw std::runtime_error("chown " + path + ": " + strerror(errno));
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, and "" gives
    // none.
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

bool mayOpenDescriptors(unsigned long n)
{
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    // The raised limit stays for the rest of the process, even when the answer is false because
    // the hard limit is below n.
    files.rlim_cur = files.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_max >= n;
}

bool sendAll(int fd, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        // send may take only part: if it takes 4 of 10 bytes, the next round offers the 6 from
        // offset 4.
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

bool eventually(const std::function<bool()>& pred, int stepMs, int limitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!pred()) {
        // One more look after the deadline, since pred may have come true while this thread slept
        // or waited for a processor.
        if (std::chrono::steady_clock::now() > deadline)
            return pred();
        KAVHost::sleepMs(stepMs);
    }
    return true;
}

StdoutCapture::StdoutCapture() : _done(false)
{
    // Text buffered before the capture must go to the old output, so it is flushed before
    // descriptor 1 is switched.
    fflush(stdout);
    _file = makeTemp("kavout.") + "/out";
    _saved = dup(1);
    int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    ::close(fd);
}

std::string StdoutCapture::text()
{
    if (!_done) {
        // Flushed while descriptor 1 is still the file; later, the captured text would go to the
        // restored output.
        fflush(stdout);
        dup2(_saved, 1);
        ::close(_saved);
        _text = readFile(_file);
        removeTree(_file.substr(0, _file.rfind('/')));
        // Later calls, the destructor's included, answer the kept text and don't touch the
        // descriptors again.
        _done = true;
    }
    return _text;
}

StdoutCapture::~StdoutCapture()
{
    text();
}

namespace {

struct WbemcliLogin {
    std::mutex mutex;
    std::string user, password, file;
    std::set<std::string> ports; // in the file already
};

WbemcliLogin& wbemcliLogin()
{
    static WbemcliLogin login;
    return login;
}

// http://localhost:PORT and http://127.0.0.1:PORT (with no login of
// their own) become the token kavfrontPORT.
std::string withWbemcliLogin(const std::string& command)
{
    WbemcliLogin& w = wbemcliLogin();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (command.compare(0, 8, "wbemcli ") != 0 || w.file.empty())
        return command;
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t next = std::string::npos, hostEnd = 0;
        for (const char* host : {"http://localhost:", "http://127.0.0.1:"}) {
            size_t f = command.find(host, at);
            // npos is the largest size_t, so a host that isn't found never wins and the earlier of
            // two hits does.
            if (f < next) {
                next = f;
                hostEnd = f + strlen(host);
            }
        }
        size_t digits = next == std::string::npos ? 0 : command.find_first_not_of("0123456789", hostEnd);
        if (next == std::string::npos || digits == hostEnd) {
            out += command.substr(at);
            return out;
        }
        std::string port = command.substr(hostEnd, digits - hostEnd);
        // insert answers true only for a port new to this set, so a port used by many commands
        // gets one line in the file.
        if (w.ports.insert(port).second) {
            std::string line = "kavfront" + port + ": http://" + w.user + ":" + w.password + "@localhost:" + port + "\n";
            int fd = open(w.file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                perror(w.file.c_str());
            if (fd >= 0)
                close(fd);
        }
        out += command.substr(at, next - at) + "kavfront" + port;
        at = digits;
    }
}

} // namespace

void useWbemcliLogin(const std::string& user, const std::string& password, const std::string& indirectionFile)
{
    WbemcliLogin& w = wbemcliLogin();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.user = user;
    w.password = password;
    w.file = indirectionFile;
    // The ports noted so far were written for the earlier login, so each must be written again for
    // this one.
    w.ports.clear();
    setenv("WBEMCLI_IND", indirectionFile.c_str(), 1);
}

CommandRun runCommand(const std::string& command)
{
    std::string cmd = withWbemcliLogin(command) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return {-1, std::string()};
    std::string out;
    char buf[4096];
    size_t n;
    // Reads to the end before pclose, as a command that fills the pipe would otherwise never
    // finish.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    // A command killed by a signal gives -1, like a failed popen; one the shell can't find gives
    // the shell's own 127.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

pid_t threadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

void waitUntilAsleep(pid_t tid)
{
    std::string stat = "/proc/self/task/" + std::to_string(tid) + "/stat";
    for (;;) {
        std::string text = readFile(stat);
        // The state follows the command name, which is in parentheses.
        size_t close = text.rfind(')');
        // The last parenthesis counts because the name may hold some itself: in "17 (a) b) S 1"
        // the state is two past it. A thread that has ended reads as empty text and ends the wait
        // too.
        if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'S')
            return;
        sched_yield();
    }
}

uintptr_t lockWaitedOn(pid_t tid)
{
    // "NR arg1 ..." while the thread is in a system call: a futex's first
    // argument is the word it waits on, a mutex's first.
    std::istringstream in(readFile("/proc/self/task/" + std::to_string(tid) + "/syscall"));
    long nr = -1;
    std::string word;
    // A running thread's file holds the word "running", which doesn't parse as a number, so the
    // answer is 0.
    if (!(in >> nr >> word))
        return 0;
    bool futex = nr == SYS_futex;
#ifdef SYS_futex_time64
    futex = futex || nr == SYS_futex_time64;
#endif
    return futex ? static_cast<uintptr_t>(strtoull(word.c_str(), nullptr, 16)) : 0;
}

std::string privateNetwork()
{
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("unshare: ") + strerror(errno);
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq ifr;
    memset(&ifr, 0, sizeof(ifr));
    strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // A new namespace starts with its loopback down. The flags are read first so that IFF_UP is
    // added to those already set, and the chain stops at the first failure.
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &ifr) == 0 &&
              (ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP), ioctl(fd, SIOCSIFFLAGS, &ifr) == 0);
    // errno is read before close, which could change it.
    std::string error = up ? "" : std::string("lo: ") + strerror(errno);
    if (fd >= 0)
        close(fd);
    return error;
}

} // namespace KAVTest
