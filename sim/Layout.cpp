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
#include <sys/stat.h>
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

std::string stateStamp(const std::string& root)
{
    struct stat st;
    if (root.empty() || stat(statePath(root).c_str(), &st) != 0)
        return std::string();
    return std::to_string(stateChanges.load()) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
           ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::shared_ptr<const json> readStateShared(const std::string& root)
{
    if (root.empty())
        return nullptr;
    // Read on every device access and host query: parsed again only when
    // the file has changed since the last read.
    static std::mutex cacheMutex;
    static std::map<std::string, std::pair<std::string, std::shared_ptr<const json>>> cache;
    std::string path = statePath(root);
    std::string stamp = stateStamp(root);
    if (stamp.empty())
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto it = cache.find(path);
        if (it != cache.end() && it->second.first == stamp)
            return it->second.second;
    }
    std::ifstream in(path);
    if (!in)
        return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        auto state = std::make_shared<const json>(json::parse(ss.str()));
        std::lock_guard<std::mutex> lock(cacheMutex);
        cache[path] = std::make_pair(stamp, state);
        return state;
    } catch (const json::exception&) {
        return nullptr;
    }
}

json readStateQuietly(const std::string& root, const json& otherwise)
{
    std::shared_ptr<const json> s = readStateShared(root);
    return s ? *s : otherwise;
}

std::string currentRoot()
{
    const char* r = getenv("KAV_ROOT");
    return r != nullptr ? r : "";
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
