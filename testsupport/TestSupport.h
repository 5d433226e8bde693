#ifndef KAV_TEST_SUPPORT_H
#define KAV_TEST_SUPPORT_H
// Helpers shared by the tests of every directory.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <unistd.h>

namespace KAVTest {

// A private system root for one test: a fresh directory that KAV_ROOT names
// while the object lives (the previous value is restored afterwards), with
// the usual top-level directories made.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    const std::string& path() const { return _path; }
    // The real path of a host path under this root.
    std::string operator()(const std::string& hostPath) const { return _path + hostPath; }

private:
    std::string _path;
    std::string _oldRoot;
    bool _hadRoot;
};

// A scratch directory (removed with the object), also made the current
// working directory while it lives when chdirInto is set.
class TempDir {
public:
    explicit TempDir(bool chdirInto = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string operator()(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
    std::string _oldCwd;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Creates a marker file (making its directories) owned by uid.
void makeMarker(const std::string& path, uid_t uid);
void removeTree(const std::string& path);
std::vector<std::string> splitLines(const std::string& text);
// Sends all of bytes on a socket (a peer gone is no signal): false once
// the peer has closed its end or the socket fails.
bool sendAll(int fd, const std::string& bytes);

// Waits for what a test expects to happen: looks at pred, sleeping stepMs
// through the clock seam between looks (a scaled simulated clock moves on
// meanwhile), until it holds or limitSeconds of real time (a generous
// minute) have passed, however loaded the machine. Answers pred's last look.
bool eventually(const std::function<bool()>& pred, int stepMs = 10, int limitSeconds = 60);

// Skips the test, naming why, where the process is not root (owner
// changes, namespaces).
#define KAV_NEED_ROOT(why)                                                                                   \
    do {                                                                                                     \
        if (geteuid() != 0)                                                                                  \
            GTEST_SKIP() << "needs root: " << (why);                                                         \
    } while (0)

// Skips the test, naming why, where this process may not have n
// descriptors open at once (past its hard limit, ulimit -Hn); its own
// limit is raised to the hard one.
#define KAV_NEED_DESCRIPTORS(n, why)                                                                         \
    do {                                                                                                     \
        if (!KAVTest::mayOpenDescriptors(n))                                                                 \
            GTEST_SKIP() << "needs " << (n) << " descriptors open at once (ulimit -Hn): " << (why);          \
    } while (0)
bool mayOpenDescriptors(unsigned long n);

// The peer sfcb's directory: $KAV_SFCB_PEER, else ../shared/peers/sfcb
// beside the source tree; and the DMTF schema's MOF archive in it.
std::string sfcbPeerDir();
std::string dmtfSchemaArchive();
// Skips the test, saying so, where the schema's archive is not there.
#define KAV_NEED_SCHEMA()                                                                                    \
    do {                                                                                                     \
        if (!KAVTest::fileExists(KAVTest::dmtfSchemaArchive()))                                              \
            GTEST_SKIP() << "no DMTF schema at " << KAVTest::dmtfSchemaArchive();                            \
    } while (0)

// The source tree and this configuration's build tree: $KAV_SOURCE_DIR and
// $KAV_BUILD_DIR when set (CTest sets them), else the trees the test was
// built from, so that a test program also runs by itself.
std::string sourceDir();
std::string buildDir();

// Captures what the process writes to its standard output between
// construction and text().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string text(); // stops capturing and returns what was written

private:
    int _saved;
    std::string _file;
    bool _done;
    std::string _text;
};

// Runs a shell command; answers its exit status (-1 when it did not exit)
// and what it wrote to its standard output and error.
struct CommandRun {
    int status;
    std::string output;
};
// A command that starts with "wbemcli " reaches the CIM-XML fronts on
// loopback as the login given here (see FrontCredentials.h): their URLs
// are turned into tokens of wbemcli's host indirection file, which holds
// the login, so that the password shows on no command line.
CommandRun runCommand(const std::string& command);
void useWbemcliLogin(const std::string& user, const std::string& password, const std::string& indirectionFile);

// This process's thread id of the calling thread, and a wait until thread
// tid sleeps in the kernel (a blocking call), for tests of waits that must
// block rather than wake in slices.
pid_t threadId();
void waitUntilAsleep(pid_t tid);
// Where thread tid, asleep, waits for a lock: the address of the futex
// (a mutex's) it waits on, 0 when it waits on none (or is not asleep), so
// that a test can tell which of two locks a thread stopped at.
uintptr_t lockWaitedOn(pid_t tid);

// Moves the process into a network namespace of its own with its loopback
// up: "" once done, else why not. Call it while the process has one
// thread (it moves the calling one; threads started afterwards share it,
// and /proc/net is the first thread's).
std::string privateNetwork();

} // namespace KAVTest

#endif
