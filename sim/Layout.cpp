#include "Layout.h"

#include <atomic>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>
#include <ftw.h>

namespace Sim {

namespace {

std::map<std::string, AreaWriter>& writers()
{
    static std::map<std::string, AreaWriter> m;
    return m;
}

std::mutex& writersMutex()
{
    static std::mutex m;
    return m;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void removeTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0)
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

void registerAreaWriter(const std::string& name, AreaWriter writer)
{
    std::lock_guard<std::mutex> lock(writersMutex());
    writers()[name] = std::move(writer);
}

void makeDirs(const std::string& path)
{
    std::string cur;
    std::stringstream ss(path);
    std::string part;
    if (!path.empty() && path[0] == '/')
        cur = "/";
    while (std::getline(ss, part, '/')) {
        if (part.empty())
            continue;
        cur += part + "/";
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create directory " + cur + ": " + strerror(errno));
    }
}

void writeFile(const std::string& path, const std::string& bytes)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeDirs(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string profilePath(const std::string& root) { return root + "/.sim/profile.json"; }
std::string statePath(const std::string& root) { return root + "/.sim/state.json"; }

void layout(const Profile& profile, const std::string& root)
{
    if (root.empty())
        throw std::runtime_error("no root directory given");
    std::string r = root;
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    std::string staging = r + ".staging";
    std::string old = r + ".old";
    removeTree(staging);
    makeDirs(staging);
    std::map<std::string, AreaWriter> ws;
    {
        std::lock_guard<std::mutex> lock(writersMutex());
        ws = writers();
    }
    try {
        for (const char* d : {"/tmp", "/etc/cim", "/opt/kav", "/dev", "/var/log", "/vmfs/devices/char"})
            makeDirs(staging + d);
        writeFile(profilePath(staging), profile.doc.dump(2) + "\n");
        writeFile(statePath(staging), profile.doc.dump(2) + "\n");
        for (const auto& w : ws)
            w.second(profile, staging);
    } catch (...) {
        removeTree(staging);
        throw;
    }
    removeTree(old);
    struct stat st;
    if (lstat(r.c_str(), &st) == 0 && rename(r.c_str(), old.c_str()) != 0) {
        removeTree(staging);
        throw std::runtime_error("cannot replace " + r + ": " + strerror(errno));
    }
    if (rename(staging.c_str(), r.c_str()) != 0) {
        std::string why = strerror(errno);
        rename(old.c_str(), r.c_str());
        removeTree(staging);
        throw std::runtime_error("cannot lay out " + r + ": " + why);
    }
    removeTree(old);
}

json loadState(const std::string& root)
{
    std::ifstream in(statePath(root));
    if (!in)
        throw std::runtime_error("no simulated server laid out at " + root);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseProfile(ss.str(), statePath(root)).doc;
}

// Raised by every state change of this process: two changes within one
// tick of the file system's clock can leave a file of the same inode, size
// and time behind.
static std::atomic<unsigned long> stateChanges{0};

namespace {

// Raised in a child after fork: the child shares its parent's watch
// descriptor and must not take the parent's events.
std::atomic<unsigned> forks{0};

// Tells, without walking the state file's path, that neither the file nor
// any directory on its path has changed since the watch was set: one
// inotify descriptor on the file and on every directory from "/" down,
// read without blocking. The kernel queues an event before the changing
// system call returns, so a change made before a check, by this process
// or another, shows in it. A path that cannot be watched this way
// (relative, through a symbolic link, out of watches) is not followed,
// and its readers look at the file itself every time.
class StateWatch {
public:
    ~StateWatch() { stop(); }

    // Watches root's state file from now on instead of what it watched;
    // false when it cannot.
    bool follow(const std::string& root)
    {
        stop();
        static std::once_flag atFork;
        std::call_once(atFork, [] { pthread_atfork(nullptr, nullptr, [] { ++forks; }); });
        _forks = forks.load();
        std::vector<std::string> parts;
        if (root.empty() || root[0] != '/')
            return false;
        std::stringstream ss(root);
        std::string part;
        while (std::getline(ss, part, '/')) {
            if (part == "." || part == "..")
                return false;
            if (!part.empty())
                parts.push_back(part);
        }
        parts.push_back(".sim");
        _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_fd < 0)
            return false;
        // Top down: a directory renamed after its parent's watch was set
        // shows in the parent's; before, the child's watch is set on what
        // replaced it.
        const uint32_t entries = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                 IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
        std::string dir = "/";
        for (size_t i = 0; i <= parts.size(); ++i) {
            const std::string& next = i < parts.size() ? parts[i] : std::string("state.json");
            if (!watch(dir, entries, next)) {
                stop();
                return false;
            }
            if (i < parts.size())
                dir += (i == 0 ? "" : "/") + parts[i];
        }
        // The file itself: its content changes whatever name it is
        // written through.
        std::string file = dir + "/state.json";
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !watch(file, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW,
                   std::string())) {
            stop();
            return false;
        }
        return true;
    }

    // True while nothing on the followed path has changed since follow();
    // once false, false until followed again.
    bool quiet()
    {
        if (_fd < 0 || _changed || forks.load() != _forks)
            return false;
        alignas(struct inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = read(_fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return true;
            if (n <= 0)
                return !(_changed = true);
            for (ssize_t at = 0; at < n;) {
                const struct inotify_event* e = reinterpret_cast<const struct inotify_event*>(buf + at);
                at += static_cast<ssize_t>(sizeof *e + e->len);
                if (matters(*e))
                    return !(_changed = true);
            }
        }
    }

    void stop()
    {
        if (_fd >= 0)
            close(_fd);
        _fd = -1;
        _changed = false;
        _names.clear();
    }

private:
    // Watches path for events; of the events naming an entry, only those
    // naming `name` matter.
    bool watch(const std::string& path, uint32_t mask, const std::string& name)
    {
        int wd = inotify_add_watch(_fd, path.c_str(), mask);
        if (wd < 0)
            return false;
        _names[wd] = name;
        return true;
    }

    bool matters(const struct inotify_event& e) const
    {
        if (e.mask & (IN_Q_OVERFLOW | IN_IGNORED))
            return true;
        auto it = _names.find(e.wd);
        if (it == _names.end())
            return false;
        return e.len == 0 || it->second == e.name;
    }

    int _fd = -1;
    bool _changed = false;
    unsigned _forks = 0;
    std::map<int, std::string> _names; // by watch: the entry whose events matter ("": every event)
};

// The file's inode, size and time, and this process's changes.
std::string statStamp(const std::string& root)
{
    struct stat st;
    if (root.empty() || stat(statePath(root).c_str(), &st) != 0)
        return std::string();
    return std::to_string(stateChanges.load()) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
           ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The state of the root looked at last, asked for on every device access
// and host query: its stamp taken again only when the watch saw a change,
// the file parsed again only when the stamp moved.
struct StateCache {
    std::mutex m;
    StateWatch watch;
    std::string root;
    bool watched = false;      // the watch follows the file since `stamp` was taken
    unsigned long changes = 0; // stateChanges when `stamp` was taken
    unsigned long seen = 0;    // the changes the watch saw
    std::string stamp;
    std::string docStamp; // the stamp `doc` was read at
    std::shared_ptr<const json> doc;
};

StateCache& stateCache()
{
    static StateCache* c = new StateCache(); // lives to the end of the process
    return *c;
}

// Call with the cache's mutex held.
const std::string& currentStamp(StateCache& c, const std::string& root)
{
    if (!root.empty() && root == c.root && c.watched && stateChanges.load() == c.changes && c.watch.quiet())
        return c.stamp;
    if (root != c.root) {
        c.root = root;
        c.doc.reset();
        c.docStamp.clear();
    } else if (c.watched) {
        // The watch saw a change that can leave the file's inode, size and
        // time as they were (written in place within one tick).
        ++c.seen;
    }
    c.watched = false;
    c.changes = stateChanges.load();
    c.stamp = statStamp(root);
    if (!c.stamp.empty() && c.watch.follow(root)) {
        // Taken again under the watch: what changes from now on shows in it.
        c.watched = true;
        c.changes = stateChanges.load();
        c.stamp = statStamp(root);
    }
    if (!c.stamp.empty())
        c.stamp += ":" + std::to_string(c.seen);
    return c.stamp;
}

} // namespace

std::string stateStamp(const std::string& root)
{
    StateCache& c = stateCache();
    std::lock_guard<std::mutex> lock(c.m);
    return currentStamp(c, root);
}

std::shared_ptr<const json> readStateShared(const std::string& root)
{
    StateCache& c = stateCache();
    std::lock_guard<std::mutex> lock(c.m);
    const std::string& stamp = currentStamp(c, root);
    if (stamp.empty())
        return nullptr;
    if (c.doc && c.docStamp == stamp)
        return c.doc;
    std::ifstream in(statePath(root));
    if (!in)
        return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        c.doc = std::make_shared<const json>(json::parse(ss.str()));
        c.docStamp = stamp;
        return c.doc;
    } catch (const json::exception&) {
        return nullptr;
    }
}

json readStateQuietly(const std::string& root, const json& otherwise)
{
    std::shared_ptr<const json> s = readStateShared(root);
    return s ? *s : otherwise;
}

const char* currentRootText()
{
    const char* r = getenv("KAV_ROOT");
    return r != nullptr ? r : "";
}

std::string currentRoot()
{
    return currentRootText();
}

void setState(const std::string& root, const std::string& pointer, const json& value)
{
    json state = loadState(root);
    try {
        state[json::json_pointer(pointer)] = value;
    } catch (const json::exception& e) {
        throw std::runtime_error("bad state key " + pointer + ": " + e.what());
    }
    parseProfile(state.dump(), "state change " + pointer);
    std::string tmp = statePath(root) + ".tmp";
    writeFile(tmp, state.dump(2) + "\n");
    if (rename(tmp.c_str(), statePath(root).c_str()) != 0)
        throw std::runtime_error("cannot update " + statePath(root) + ": " + strerror(errno));
    ++stateChanges;
}

} // namespace Sim
