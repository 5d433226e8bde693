#ifndef KAV_TEST_PRIVATEMOUNTS_H
#define KAV_TEST_PRIVATEMOUNTS_H
// File systems in a state a test needs (full, read-only) without touching
// the host's: the test process moves into a mount namespace of its own, in
// which a small tmpfs or a read-only bind covers one directory of its root.
// Threads started afterwards share the namespace.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

namespace KAVTest {

// "" once this process has a mount namespace of its own (whose mounts
// reach no other), or why it cannot.
inline std::string privateMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("unshare: ") + strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount: ") + strerror(errno);
    return "";
}

// Mounts over dir (a directory, or a file for bind), undone with the object (before the root it lies in is
// removed).
class CoveredDirectory {
public:
    explicit CoveredDirectory(const std::string& dir) : _dir(dir) {}
    ~CoveredDirectory()
    {
        for (int i = 0; i < _mounts; ++i)
            umount2(_dir.c_str(), MNT_DETACH);
    }
    CoveredDirectory(const CoveredDirectory&) = delete;
    CoveredDirectory& operator=(const CoveredDirectory&) = delete;

    // An empty tmpfs of the given size (and with room for that many
    // entries, its own directory among them, when inodes is given); "" or
    // why not.
    std::string tmpfs(uint64_t bytes, uint64_t inodes = 0)
    {
        std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (inodes != 0)
            options += ",nr_inodes=" + std::to_string(inodes);
        if (mount("tmpfs", _dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return std::string("tmpfs: ") + strerror(errno);
        ++_mounts;
        return "";
    }
    // Another file or directory in its place; "" or why not.
    std::string bind(const std::string& from)
    {
        if (mount(from.c_str(), _dir.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("bind: ") + strerror(errno);
        ++_mounts;
        return "";
    }
    // The directory as it is, read-only from now on (files already open
    // for writing stay writable); "" or why not.
    std::string readOnly()
    {
        if (mount(_dir.c_str(), _dir.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("bind: ") + strerror(errno);
        ++_mounts;
        if (mount(nullptr, _dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("read-only: ") + strerror(errno);
        return "";
    }
    // Fills the file system with one file, name in dir, until no byte is
    // left; the file is removed by empty().
    void fill(const std::string& name = "filler")
    {
        _filler = _dir + "/" + name;
        int fd = open(_filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        std::vector<char> block(4096, 'x');
        for (size_t len = block.size(); len > 0;) {
            ssize_t n = write(fd, block.data(), len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                len /= 2;
        }
        close(fd);
    }
    void empty()
    {
        if (!_filler.empty())
            unlink(_filler.c_str());
    }

private:
    std::string _dir, _filler;
    int _mounts = 0;
};

} // namespace KAVTest

#endif
