#ifndef KAV_SYSFS_H
#define KAV_SYSFS_H
// A directory tree of the kernel's attribute-filesystem kind (directories,
// symbolic links, small attribute files) read into memory and queried by
// name, value, path and PCI device class. A snapshot: only getValue looks
// at the file system again, to follow links. One thread at a time.

#include <string>
#include <sys/stat.h>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"

typedef struct stat fileStat;

// Whether lstat of path succeeds and every bit of mask is set in its mode.
KAV_EXPORT bool isFile(const std::string& path, unsigned mask);

class KAV_EXPORT SysFsElement {
public:
    SysFsElement();
    SysFsElement(const std::string& name, const std::string& path);
    virtual ~SysFsElement();
    virtual std::string getName() const { return name; }
    virtual std::string getPath() const { return path; }
    virtual std::string getValueSeparator() const { return ""; }
    virtual std::string getValue() const { return ""; }
    fileStat getStat() const { return statData; }
    std::string getPermissions() const;

protected:
    bool loadStatData(const std::string& p);
    std::string name;
    std::string path;
    fileStat statData;
};

class KAV_EXPORT SysFsDirectory : public SysFsElement {
public:
    SysFsDirectory() {}
    SysFsDirectory(const std::string& name, const std::string& path) : SysFsElement(name, path) {}
    SysFsDirectory(const SysFsDirectory& other) : SysFsElement(other.name, other.path) {}
};

class KAV_EXPORT SysFsAttrib : public SysFsElement {
public:
    explicit SysFsAttrib(Logger& log) : _log(log) {}
    SysFsAttrib(const std::string& name, const std::string& path, Logger& log);
    SysFsAttrib(const SysFsAttrib& other);
    std::string getValueSeparator() const override { return " = "; }
    std::string getValue() const override { return value; }

private:
    void readData();
    std::string value;
    Logger _log;
};

class KAV_EXPORT SysFsLink : public SysFsElement {
public:
    SysFsLink() {}
    SysFsLink(const std::string& name, const std::string& path);
    SysFsLink(const SysFsLink& other);
    std::string getValueSeparator() const override { return " -> "; }
    std::string getValue() const override { return link; }
    // The target text of the link at path; empty when it cannot be read.
    static std::string readTarget(const std::string& path);

private:
    std::string link;
};

class KAV_EXPORT SysFsTreeElement {
public:
    SysFsTreeElement() : element(nullptr) {}
    explicit SysFsTreeElement(SysFsElement* e) : element(e) {}
    ~SysFsTreeElement();
    SysFsTreeElement(const SysFsTreeElement&) = delete;
    SysFsTreeElement& operator=(const SysFsTreeElement&) = delete;
    void addChildtoBack(SysFsTreeElement* child) { children.push_back(child); }
    void setElement(SysFsElement* e) { element = e; }
    SysFsElement* getElement() const { return element; }
    std::vector<SysFsTreeElement*> children;

protected:
    SysFsElement* element;
};

class KAV_EXPORT SysFs {
public:
    static const std::string networkPath;

    explicit SysFs(Logger& log);
    ~SysFs();
    SysFs(const SysFs&) = delete;
    SysFs& operator=(const SysFs&) = delete;

    void synchronize(const std::string& startPath);
    void deleteAll();
    bool exists(const std::string& name);
    bool exists(const std::string& name, const std::string& value);
    bool existsDeviceClass(unsigned classId);
    std::vector<std::string> getPaths(const std::string& name, const std::string& value);
    bool existsPath(const std::string& path);
    std::string getValue(const std::string& path);
    int dirList(const std::string& dir, std::vector<std::string>& names);
    void toCout(bool showPermissions, bool showFilePaths, int indentLevel);
    void stats();

protected:
    SysFsTreeElement* root;
    int maxDepth;
    Logger _log;

private:
    void _synchronize(SysFsTreeElement* node, const std::string& dirPath);
    int _traversDir(const std::string& source, std::vector<SysFsElement*>& out);
    bool _exists(SysFsTreeElement* node, const std::string& name, const std::string& value);
    void _getPaths(SysFsTreeElement* node, const std::string& name, const std::string& value,
                   std::vector<std::string>& out);
    // The components of path below the root's path, or false when the path
    // is not below it.
    bool _below(const std::string& path, std::vector<std::string>& rest);
    std::string _getValue(SysFsTreeElement* node, const std::vector<std::string>& comps, size_t next, int hops);
    std::string _getValueHops(const std::string& path, int hops);
    void _toCout(SysFsTreeElement* node, int level, bool perms, bool paths, int indent);
};

namespace KAVSysFs {
KAV_EXPORT std::vector<std::string> tokenizePath(const std::string& path);
KAV_EXPORT std::string makePretty(const std::string& raw);
KAV_EXPORT std::string makeAbsolutePath(const std::string& value, const std::string& path);
} // namespace KAVSysFs

#endif
