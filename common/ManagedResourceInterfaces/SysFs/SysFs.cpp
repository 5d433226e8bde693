/*
 * Reads a directory tree into memory as nodes, each owning one element for a directory, link or
 * attribute file, and answers queries by walking those nodes from the root. synchronize drops the
 * old tree, then _traversDir lists and classifies one directory while _synchronize hangs the
 * results under a node and descends into them. Until synchronize has run the root has no element,
 * so lookups find nothing. getValue starts again from the root whenever a link lies in the middle
 * of the path, with a hop count to end loops. dirList bypasses the tree and reads the directory
 * itself.
 */
#include "SysFs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// Most links followed while answering one getValue (as the kernel's own
// limit on symbolic links in one lookup).
const int kMaxHops = 40;

// scandir allocates every entry as well as the array, so both levels must be freed; n has to be
// the count it returned. Names must be copied out before this runs.
void freeEntries(struct dirent** entries, int n)
{
    for (int i = 0; i < n; ++i)
        free(entries[i]);
    free(entries);
}

} // namespace

namespace KAVSysFs {

std::vector<std::string> tokenizePath(const std::string& path)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        // Empty components are dropped, so "/a//b/" gives {"a", "b"}, and leading, doubled or
        // trailing slashes make no difference when paths are compared by component.
        if (j > i)
            out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string makePretty(const std::string& raw)
{
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != ' ' && c != '\n') {
            out += c;
            continue;
        }
        // Only the last space of a run is followed by something else, so the run shrinks to one
        // space. A final newline has nothing after it and vanishes: "0x020000\n" becomes
        // "0x020000", which lets exists compare whole values.
        if (i + 1 < raw.size() && raw[i + 1] != ' ')
            out += ' ';
    }
    return out;
}

// Resolves a link target against the path of the link. The link's own name goes first, then one
// component for each leading "..": "../../devices/a" at "/sys/class/net/eth0" has x = 2, keeps 4 -
// 1 - 2 = 1 component and gives "/sys/devices/a".
std::string makeAbsolutePath(const std::string& value, const std::string& path)
{
    std::vector<std::string> v = tokenizePath(value), p = tokenizePath(path);
    size_t x = 0;
    while (x < v.size() && v[x] == "..")
        ++x;
    // Text without a leading ".." passes through unchanged, which is what lets getValue send
    // ordinary attribute contents through here too.
    if (x == 0)
        return value;
    // More ".." than the path is deep stops at the root.
    size_t keep = p.size() > x + 1 ? p.size() - 1 - x : 0;
    std::string out = "/";
    for (size_t i = 0; i < keep; ++i)
        out += p[i] + "/";
    for (size_t i = x; i < v.size(); ++i)
        out += v[i] + (i + 1 < v.size() ? "/" : "");
    // A target of only ".." leaves a slash at the end: at "/a/b/c" it gives "/a/", trimmed to
    // "/a". The size test keeps a bare "/" as it is.
    if (!out.empty() && out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

} // namespace KAVSysFs

// lstat looks at a link itself, not at what it points to. The mask is a set of bits and not an
// exact type: a link's 0xA000 contains the 0x8000 of a regular file, so callers that tell them
// apart must ask for links first.
bool isFile(const std::string& path, unsigned mask)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & mask) == mask;
}

// ---- elements ------------------------------------------------------------

SysFsElement::SysFsElement() { memset(&statData, 0, sizeof statData); }

SysFsElement::SysFsElement(const std::string& n, const std::string& p) : name(n), path(p) { loadStatData(p); }

SysFsElement::~SysFsElement() {}

bool SysFsElement::loadStatData(const std::string& p)
{
    if (lstat(p.c_str(), &statData) == 0)
        return true;
    // Zeroing gives a known state after a failure; getPermissions then prints "[----------]".
    memset(&statData, 0, sizeof statData);
    return false;
}

std::string SysFsElement::getPermissions() const
{
    mode_t m = statData.st_mode;
    std::string s = "[";
    s += S_ISDIR(m) ? 'd' : S_ISLNK(m) ? 'l' : '-';
    // The order is owner, group, others, each as read, write, execute, so i % 3 picks the letter.
    // A directory with mode 0755 gives "[drwxr-xr-x]".
    const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    const char letters[3] = {'r', 'w', 'x'};
    for (int i = 0; i < 9; ++i)
        s += (m & bits[i]) ? letters[i % 3] : '-';
    return s + "]";
}

SysFsAttrib::SysFsAttrib(const std::string& n, const std::string& p, Logger& log) : SysFsElement(n, p), _log(log)
{
    readData();
}

// The base is built from name and path, so the copy runs lstat afresh, while value is taken over
// without reading the file again.
SysFsAttrib::SysFsAttrib(const SysFsAttrib& other)
    : SysFsElement(other.name, other.path), value(other.value), _log(other._log)
{
}

void SysFsAttrib::readData()
{
    value.clear();
    if (path.find("/kernel/debug") != std::string::npos)
        return;
    // With O_NONBLOCK a read that has no data ready returns EAGAIN instead of holding up the whole
    // synchronize. That case, like EINVAL and EIO, is not logged and leaves an empty value.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return;
    char buf[4096 + 1];
    ssize_t n = read(fd, buf, 4096);
    if (n < 0 && errno != EAGAIN && errno != EINVAL && errno != EIO)
        _log.error("%s. Can't read %s", strerror(errno), path.c_str());
    close(fd);
    // This must come before buf[n] is written, since n = -1 would index in front of the buffer. At
    // the other end, n = 4096 is covered by the extra byte of buf.
    if (n < 0)
        n = 0;
    buf[n] = '\0';
    value = KAVSysFs::makePretty(std::string(buf, strnlen(buf, static_cast<size_t>(n))));
}

std::string SysFsLink::readTarget(const std::string& p)
{
    char buf[255];
    ssize_t n = readlink(p.c_str(), buf, 254);
    if (n < 0)
        return "";
    // readlink adds no terminator; asking for 254 of the 255 bytes leaves room for this one.
    buf[n] = '\0';
    return std::string(buf, strnlen(buf, static_cast<size_t>(n)));
}

SysFsLink::SysFsLink(const std::string& n, const std::string& p) : SysFsElement(n, p), link(readTarget(p)) {}

SysFsLink::SysFsLink(const SysFsLink& other) : SysFsElement(other.name, other.path), link(other.link) {}

// A node owns its element and its children, so deleting the root frees the whole tree. No element
// or child may therefore be held by two nodes.
SysFsTreeElement::~SysFsTreeElement()
{
    delete element;
    for (SysFsTreeElement* c : children)
        delete c;
}

// ---- the tree ------------------------------------------------------------

const std::string SysFs::networkPath = "/sys/class/net";

SysFs::SysFs(Logger& log) : root(new SysFsTreeElement()), maxDepth(0), _log(log)
{
    _log.appendLogSource(":SysFsMRI");
    _log.info("cxtor()");
}

SysFs::~SysFs()
{
    _log.info("dxtor()");
    delete root;
}

// Leaves an empty node rather than a null root, because the query methods dereference root without
// checking it.
void SysFs::deleteAll()
{
    delete root;
    root = new SysFsTreeElement();
    maxDepth = 0;
}

void SysFs::synchronize(const std::string& startPath)
{
    deleteAll();
    // The root element is named by the full start path, not by its last component, so exists
    // matches it only by that full text. setElement frees nothing, which is fine here as the node
    // is new.
    root->setElement(new SysFsDirectory(startPath, startPath));
    _synchronize(root, startPath);
}

void SysFs::_synchronize(SysFsTreeElement* node, const std::string& dirPath)
{
    std::vector<SysFsElement*> elements;
    _traversDir(dirPath, elements);
    for (SysFsElement* e : elements) {
        SysFsTreeElement* child = new SysFsTreeElement(e);
        node->addChildtoBack(child);
        // Called for files and links as well: scandir fails on a file and _traversDir turns links
        // away, so they stay leaves.
        _synchronize(child, dirPath + "/" + e->getName());
    }
}

int SysFs::_traversDir(const std::string& source, std::vector<SysFsElement*>& out)
{
    // Not entering links keeps the recursion finite, as a link may point back up the tree. It also
    // means that a start path which is itself a link yields just the root.
    if (isFile(source, 0xA000) || source.find("/sys/kernel/debug") != std::string::npos)
        return 0;
    struct dirent** entries = nullptr;
    int n = scandir(source.c_str(), &entries, nullptr, alphasort);
    if (n < 0)
        return -1;
    std::vector<SysFsElement*> list;
    // Going backwards and inserting at the front leaves the list in alphasort's order.
    for (int i = n - 1; i >= 0; --i) {
        std::string e = entries[i]->d_name;
        if (e == "." || e == "..")
            continue;
        std::string p = source + "/" + e;
        SysFsElement* el = nullptr;
        // The link test has to be first, since a link would also pass the 0x8000 test. An entry
        // that matches none of the three masks, or is gone by now, is left out.
        if (isFile(p, 0xA000))
            el = new SysFsLink(e, p);
        else if (isFile(p, 0x8000))
            el = new SysFsAttrib(e, p, _log);
        else if (isFile(p, 0x4000))
            el = new SysFsDirectory(e, p);
        if (el != nullptr)
            list.insert(list.begin(), el);
    }
    freeEntries(entries, n);
    out.insert(out.end(), list.begin(), list.end());
    return n;
}

bool SysFs::exists(const std::string& name) { return exists(name, ""); }

bool SysFs::exists(const std::string& name, const std::string& value)
{
    if (name.empty())
        return false;
    return _exists(root, name, value);
}

bool SysFs::_exists(SysFsTreeElement* node, const std::string& name, const std::string& value)
{
    SysFsElement* e = node->getElement();
    if (e != nullptr && e->getName() == name && (value.empty() || e->getValue() == value))
        return true;
    for (SysFsTreeElement* c : node->children)
        if (_exists(c, name, value))
            return true;
    return false;
}

bool SysFs::existsDeviceClass(unsigned classId)
{
    char text[32];
    // The whole value must match, with the last two digits 00: classId 0x200 looks for "0x020000".
    snprintf(text, sizeof text, "0x%04x00", classId);
    return exists("class", text);
}

std::vector<std::string> SysFs::getPaths(const std::string& name, const std::string& value)
{
    std::vector<std::string> out;
    _getPaths(root, name, value, out);
    return out;
}

void SysFs::_getPaths(SysFsTreeElement* node, const std::string& name, const std::string& value,
                      std::vector<std::string>& out)
{
    SysFsElement* e = node->getElement();
    // Here "notset" means any value, whereas exists uses an empty string for that; an empty value
    // here matches only elements without one, such as directories. The search does not go below a
    // match, so a nested element of the same name is not reported.
    if (e != nullptr && e->getName() == name && (value == "notset" || e->getValue() == value)) {
        out.push_back(e->getPath());
        return;
    }
    for (SysFsTreeElement* c : node->children)
        _getPaths(c, name, value, out);
}

// Callers must have checked that the root has an element. Every root component has to match: with
// root "/sys/class", "/sys/class/net/eth0" leaves {"net", "eth0"}, while "/sys/devices" matches
// just one of two and fails. The root's own path leaves an empty rest.
bool SysFs::_below(const std::string& path, std::vector<std::string>& rest)
{
    std::vector<std::string> p = KAVSysFs::tokenizePath(path), r = KAVSysFs::tokenizePath(root->getElement()->getPath());
    size_t same = 0;
    while (same < p.size() && same < r.size() && p[same] == r[same])
        ++same;
    if (same < r.size())
        return false;
    rest.assign(p.begin() + static_cast<long>(same), p.end());
    return true;
}

bool SysFs::existsPath(const std::string& path)
{
    if (path.empty() || root->getElement() == nullptr)
        return false;
    std::vector<std::string> rest;
    if (!_below(path, rest))
        return false;
    // Walks the snapshot only. Links have no children there, so a path leading through a link is
    // not found, though getValue can follow it.
    SysFsTreeElement* node = root;
    for (const std::string& comp : rest) {
        SysFsTreeElement* next = nullptr;
        for (SysFsTreeElement* c : node->children)
            if (c->getElement() != nullptr && c->getElement()->getName() == comp) {
                next = c;
                break;
            }
        if (next == nullptr)
            return false;
        node = next;
    }
    return true;
}

std::string SysFs::getValue(const std::string& path) { return _getValueHops(path, 0); }

std::string SysFs::_getValueHops(const std::string& path, int hops)
{
    if (root->getElement() == nullptr || hops > kMaxHops)
        return "";
    std::vector<std::string> rest;
    if (!_below(path, rest))
        return "";
    // After a hop, the inner call has already resolved its result against the path it really used;
    // that result has no leading ".." left, so this outer call returns it unchanged.
    return KAVSysFs::makeAbsolutePath(_getValue(root, rest, 0, hops), path);
}

std::string SysFs::_getValue(SysFsTreeElement* node, const std::vector<std::string>& comps, size_t next, int hops)
{
    if (next >= comps.size()) {
        SysFsElement* e = node->getElement();
        if (e == nullptr)
            return "";
        // A link at the end of the path is read from the file system again, while an attribute
        // gives the text stored by synchronize.
        if (isFile(e->getPath(), 0xA000))
            return SysFsLink::readTarget(e->getPath());
        return e->getValue();
    }
    SysFsTreeElement* child = nullptr;
    for (SysFsTreeElement* c : node->children)
        if (c->getElement() != nullptr && c->getElement()->getName() == comps[next]) {
            child = c;
            break;
        }
    if (child == nullptr)
        return "";
    SysFsElement* e = child->getElement();
    // A link in mid-path has no children to descend into, so a new path is built: the link's
    // directory, its target, then the remaining components. For "../../devices/a" in
    // /sys/class/net, two rounds cut base to {"sys"}, and asking for "address" below it gives
    // "/sys/devices/a/address".
    if (next + 1 < comps.size() && isFile(e->getPath(), 0xA000)) {
        std::string target = e->getValue();
        std::vector<std::string> base = KAVSysFs::tokenizePath(e->getPath());
        if (!base.empty())
            base.pop_back();
        size_t pos = 0;
        for (;;) {
            size_t at = target.find("../", pos);
            if (at == std::string::npos)
                break;
            target = target.substr(at + 3);
            pos = 0;
            if (!base.empty()) // the root has no parent
                base.pop_back();
        }
        std::string np;
        for (const std::string& b : base)
            np += "/" + b;
        np += "/" + target;
        for (size_t i = next + 1; i < comps.size(); ++i)
            np += "/" + comps[i];
        // The target may lie in another branch, so the search restarts at the root; a target
        // outside the root's path gives an empty string. Only links raise hops, plain descent
        // passes it on unchanged.
        return _getValueHops(np, hops + 1);
    }
    return _getValue(child, comps, next + 1, hops);
}

// New names go in front of any already in the list, in alphabetical order. The result is scandir's
// count, which includes "." and "..": a directory with two files returns 4. A link returns 0 and
// is not listed.
int SysFs::dirList(const std::string& dir, std::vector<std::string>& names)
{
    std::string d = !dir.empty() && dir[0] == '/' ? dir : "/" + dir;
    if (isFile(d, 0xA000))
        return 0;
    struct dirent** entries = nullptr;
    int n = scandir(d.c_str(), &entries, nullptr, alphasort);
    if (n < 0)
        return -1;
    for (int i = n - 1; i >= 0; --i) {
        std::string e = entries[i]->d_name;
        if (e != "." && e != "..")
            names.insert(names.begin(), e);
    }
    freeEntries(entries, n);
    return n;
}

void SysFs::toCout(bool showPermissions, bool showFilePaths, int indentLevel)
{
    _toCout(root, 0, showPermissions, showFilePaths, indentLevel);
}

void SysFs::_toCout(SysFsTreeElement* node, int level, bool perms, bool paths, int indent)
{
    // The depth is measured only while printing, so stats shows 0 after a synchronize until toCout
    // has run.
    if (level > maxDepth)
        maxDepth = level;
    if (SysFsElement* e = node->getElement()) {
        // A negative indent is taken as none; cast to size_t it would ask for an enormous string.
        std::cout << std::string(static_cast<size_t>(level > 0 && indent > 0 ? level * indent : 0), ' ')
                  << (paths ? e->getPath() : e->getName()) << " ";
        if (perms)
            std::cout << e->getPermissions() << " ";
        std::cout << e->getValueSeparator() << e->getValue() << "\n";
    }
    for (SysFsTreeElement* c : node->children)
        _toCout(c, level + 1, perms, paths, indent);
}

void SysFs::stats() { std::cout << "Internal Stats:\n" << "Max Tree Depth= " << maxDepth << "\n"; }
