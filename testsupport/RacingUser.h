#ifndef KAV_TESTSUPPORT_RACINGUSER_H
#define KAV_TESTSUPPORT_RACINGUSER_H
// Another user (uid and gid 65534) who keeps taking a name in a directory
// that every user may write, for tests of code that must have that name
// all the same. Four threads make an entry at the name whenever it is
// free, two a symbolic link and two a directory, and never remove one;
// each yields the processor between its tries.
//
// The user is the test program itself, started anew with KAV_RACING_USER
// set: such a start is that user and nothing else, before main (so a test
// process with threads of its own need not fork one). Include this header
// in one source file of a test program only.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "OtherUserProcess.h"

namespace KAVTest {

class RacingUser {
public:
    static constexpr uid_t Uid = OtherUserProcess::Uid;

    // Starts the user at name in dir, its links naming linkTarget. The
    // user opens dir before it becomes the other user, so the directories
    // above it need not be open to that user.
    RacingUser(const std::string& dir, const std::string& name, const std::string& linkTarget)
        : _dir(dir), _name(name), _target(linkTarget),
          _process("KAV_RACING_USER", dir + "\n" + name + "\n" + linkTarget, "kav-racing-user")
    {
    }
    RacingUser(const RacingUser&) = delete;
    RacingUser& operator=(const RacingUser&) = delete;

    bool running() const { return _process.running(); }
    // Whether an entry of the user's is at the name now.
    bool holdsName() const
    {
        struct stat st;
        return lstat((_dir + "/" + _name).c_str(), &st) == 0 && st.st_uid == Uid;
    }
    // Stops the user: how many entries it made, -1 when it did not run.
    long stop() { return _process.stop(); }
    // "" when all the `made` entries of the user stand as it made them: a
    // link naming the target or an empty directory of mode 0755, its own,
    // either at the name or alone at the same name in a directory of
    // root's, of mode 0700, "<name>.moved-*" beside it; and the target, a
    // directory, is still empty. Otherwise what is wrong.
    std::string entriesIntact(long made) const
    {
        std::string trouble;
        long found = 0;
        struct stat st;
        std::string at = _dir + "/" + _name;
        if (lstat(at.c_str(), &st) == 0 && st.st_uid == Uid) {
            trouble += intact(at, st);
            ++found;
        }
        DIR* d = opendir(_dir.c_str());
        if (d == nullptr)
            return "cannot read " + _dir;
        std::string prefix = _name + ".moved-";
        while (struct dirent* e = readdir(d)) {
            if (strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0)
                continue;
            std::string hold = _dir + "/" + e->d_name;
            if (lstat(hold.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != 0 ||
                (st.st_mode & 07777) != 0700)
                trouble += hold + " is not a directory of root's of mode 0700; ";
            std::vector<std::string> inside = names(hold);
            if (inside != std::vector<std::string>{_name}) {
                trouble += hold + " does not hold just " + _name + "; ";
                continue;
            }
            std::string entry = hold + "/" + _name;
            if (lstat(entry.c_str(), &st) != 0 || st.st_uid != Uid) {
                trouble += entry + " is not the user's; ";
                continue;
            }
            trouble += intact(entry, st);
            ++found;
        }
        closedir(d);
        if (found != made)
            trouble += "the user made " + std::to_string(made) + " entries, " + std::to_string(found) + " are found; ";
        if (!names(_target).empty())
            trouble += "something was made in the links' target " + _target + "; ";
        return trouble;
    }

private:
    std::string intact(const std::string& path, const struct stat& st) const
    {
        if (S_ISLNK(st.st_mode)) {
            char buf[4096];
            ssize_t n = readlink(path.c_str(), buf, sizeof buf);
            if (n < 0 || std::string(buf, static_cast<size_t>(n)) != _target)
                return path + " no longer names " + _target + "; ";
            return "";
        }
        if (!S_ISDIR(st.st_mode) || (st.st_mode & 07777) != 0755 || !names(path).empty())
            return path + " is not the empty directory of mode 0755 the user made; ";
        return "";
    }
    static std::vector<std::string> names(const std::string& dir)
    {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(d))
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                    out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }

    std::string _dir, _name, _target;
    OtherUserProcess _process;
};

} // namespace KAVTest

// The user itself: stands as that user, runs until a word or the end of
// its standard input, then writes how many entries it made.
__attribute__((constructor)) static void kavRacingUser()
{
    const char* spec = getenv("KAV_RACING_USER");
    if (spec == nullptr)
        return;
    std::string s(spec);
    size_t a = s.find('\n'), b = a == std::string::npos ? a : s.find('\n', a + 1);
    if (b == std::string::npos)
        _exit(2);
    const std::string dir = s.substr(0, a), name = s.substr(a + 1, b - a - 1), target = s.substr(b + 1);
    int dfd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    umask(022);
    if (dfd < 0 || !KAVTest::becomeOtherUser())
        _exit(2);
    std::atomic<bool> done{false};
    std::atomic<long> made{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // Each try gives the processor up after it: on an idle core the
            // next comes at once, and on a busy machine the tests beside
            // this user still run.
            while (!done.load(std::memory_order_relaxed)) {
                if ((i % 2 == 0 ? symlinkat(target.c_str(), dfd, name.c_str()) : mkdirat(dfd, name.c_str(), 0755)) == 0)
                    made.fetch_add(1);
                sched_yield();
            }
        });
    bool ok = write(1, "ready\n", 6) == 6;
    char c;
    while (read(0, &c, 1) < 0 && errno == EINTR) {
    }
    done = true;
    for (std::thread& t : threads)
        t.join();
    std::string line = std::to_string(made.load()) + "\n";
    ok = write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ok;
    _exit(ok ? 0 : 1);
}

#endif
