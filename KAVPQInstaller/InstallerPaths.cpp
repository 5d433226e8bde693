#include "InstallerPaths.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Host/HostSeam.h"
#include "PackageTransfer.h"

namespace KAV {
namespace InstallerPaths {

std::string localFile(const std::string& uri) {
  std::string shown = redactedURI(uri);
  size_t slash = shown.rfind('/');
  if (slash == std::string::npos) return "";
  return KAVHost::hostPath("/tmp/vlr/KAVPQInstaller") + shown.substr(slash);
}

std::string numbered(const char* prefix, uint32_t jobId) {
  return KAVHost::hostPath(prefix) + std::to_string(jobId);
}

namespace {

const char* const kStatusPrefix = "QNZStatus_";

bool jobNumber(const std::string& text, uint64_t& n) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  n = std::stoull(text);
  return n <= UINT32_MAX;
}

// The kept next number as keepJobNumber writes it: the decimal number
// (1 to 4294967295, no leading zero) and a line end.
bool keptNumber(const std::string& text, uint64_t& n) {
  return text.size() >= 2 && text.back() == '\n' && text[0] != '0' &&
         jobNumber(text.substr(0, text.size() - 1), n) && n > 0;
}

// The numbered files of the work directory with one of the prefixes: each
// number with its file's name.
template <typename Each>
void numberedFiles(const std::string& dir, std::initializer_list<const char*> prefixes, Each each) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    for (const char* prefix : prefixes) {
      const size_t len = strlen(prefix);
      uint64_t n = 0;
      if (name.compare(0, len, prefix) == 0 && jobNumber(name.substr(len), n)) each(n, name);
    }
  }
  closedir(d);
}

}  // namespace

bool nextJobNumber(uint32_t atLeast, uint32_t& nextOut, std::string& why) {
  const std::string dir = KAVHost::hostPath(VarWork);
  const std::string kept = KAVHost::hostPath(NextJob);
  uint64_t next = atLeast;
  // Non-blocking: a FIFO there would hold the open (and the provider's
  // lock with it) until a writer came.
  int fd = open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) {
    why = kept + ": " + (errno == ELOOP ? std::string("a symbolic link") : std::string(strerror(errno)));
    return false;
  }
  if (fd >= 0) {
    struct stat st;
    std::string text;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // One byte more than the longest number written tells a longer file.
    char buf[16];
    ssize_t n = 0;
    while (regular && text.size() < 12 && (n = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    int readErr = errno;
    close(fd);
    uint64_t stored = 0;
    if (!regular) {
      why = kept + ": not a regular file";
      return false;
    }
    if (n < 0) {
      why = kept + ": " + strerror(readErr);
      return false;
    }
    if (!keptNumber(text, stored)) {
      why = kept + ": not a job number as the installer writes it";
      return false;
    }
    if (stored > next) next = stored;
  }
  numberedFiles(dir, {kStatusPrefix, "QNZDiscovery_"}, [&](uint64_t n, const std::string&) {
    if (n + 1 > next) next = n + 1;
  });
  nextOut = next > UINT32_MAX ? uint32_t(UINT32_MAX) : uint32_t(next);
  return true;
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// One try at putting the text in place at kept: a file of a fresh name
// (made, never one found there), written and synced, renamed only while
// the name is still that file's and checked at kept after; false with the
// reason, EAGAIN where something else took one of the names meanwhile.
// The file stays open throughout, so that its inode is not freed and
// given to whatever replaces it.
bool replaceWith(const std::string& kept, const std::string& text, int& errnoOut) {
  std::string temp = kept + ".XXXXXX";
  int fd = mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) {
    errnoOut = errno;
    return false;
  }
  struct stat mine, there;
  auto ours = [&](const std::string& at) { return lstat(at.c_str(), &there) == 0 && sameFile(there, mine); };
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0 && fstat(fd, &mine) == 0;
  errnoOut = ok ? 0 : errno;
  if (!ok) {
    if (ours(temp)) unlink(temp.c_str());
  } else if (!ours(temp)) {
    // Whatever replaced the fresh name is not renamed, and not removed: it
    // is not this one's to remove.
    ok = false;
    errnoOut = EAGAIN;
  } else if (rename(temp.c_str(), kept.c_str()) != 0) {
    ok = false;
    errnoOut = errno == ENOENT ? EAGAIN : errno;  // (taken away meanwhile)
    if (ours(temp)) unlink(temp.c_str());
  } else if (!ours(kept)) {
    // A replacement between the check and the rename went to kept instead.
    ok = false;
    errnoOut = EAGAIN;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    errnoOut = errno;
  }
  return ok;
}

}  // namespace

bool keepJobNumber(uint32_t jobId, int& errnoOut) {
  if (jobId == UINT32_MAX) {
    errnoOut = EOVERFLOW;
    return false;
  }
  const std::string dir = KAVHost::hostPath(VarWork);
  const std::string kept = KAVHost::hostPath(NextJob);
  const std::string text = std::to_string(uint64_t(jobId) + 1) + "\n";
  // The counter is replaced in one step by a file only this call made, so
  // that what stands at kept is always a number it wrote: a try that finds
  // one of its names taken by something else tries again, a few times.
  bool ok = false;
  for (int tries = 0; !ok && tries < 4; tries++) {
    ok = replaceWith(kept, text, errnoOut);
    if (!ok && errnoOut != EAGAIN) return false;
  }
  if (!ok) return false;
  // The rename reaches the disk with the directory.
  int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = d >= 0 && fsync(d) == 0;
  if (!ok) errnoOut = errno;
  if (d >= 0) close(d);
  return ok;
}

void removeKeptStatusBelow(uint32_t number, const std::vector<uint32_t>& held) {
  const std::string dir = KAVHost::hostPath(VarWork);
  std::vector<std::string> gone;
  numberedFiles(dir, {kStatusPrefix}, [&](uint64_t n, const std::string& name) {
    if (n < number && std::find(held.begin(), held.end(), uint32_t(n)) == held.end()) gone.push_back(name);
  });
  for (const std::string& name : gone) unlink((dir + name).c_str());
}

namespace {

bool acceptable(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & S_IWOTH) == 0;
}

// Removes what was made inside the private directory hold, and hold.
void removeMade(const std::string& hold, const std::string& made, const std::vector<std::string>& within) {
  for (auto d = within.rbegin(); d != within.rend(); ++d) rmdir((made + "/" + *d).c_str());
  rmdir(made.c_str());
  rmdir(hold.c_str());
}

}  // namespace

WorkDirResult makeWorkDirectory(const std::string& given, int& errnoOut, std::string& movedAside,
                                const std::vector<std::string>& within) {
  errnoOut = 0;
  movedAside.clear();
  // A trailing "/" would make lstat follow a link.
  std::string path = given;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Only in a directory that others may write ("/tmp/") can another user
  // have taken the name; elsewhere such an entry was given to that user by
  // root, and stays.
  size_t slash = path.rfind('/');
  struct stat parent;
  bool shared = slash != std::string::npos && stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &parent) == 0 &&
                (parent.st_mode & S_IWOTH) != 0;
  if (!shared) {
    if (mkdir(path.c_str(), 0770) == 0) return WorkDirOk;
    if (errno != EEXIST) {
      errnoOut = errno;
      return WorkDirNotMade;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      errnoOut = errno;
      return WorkDirNotMade;
    }
    if (acceptable(st)) return WorkDirOk;
    errnoOut = EPERM;
    return WorkDirUnsafe;
  }
  // Root's own directory at the name stays there: nobody else may move it.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && acceptable(st)) return WorkDirOk;
  std::string hold = KAVHost::privateDirBeside(path);
  if (hold.empty()) {
    errnoOut = errno;
    return WorkDirNotMade;
  }
  std::string made = hold + path.substr(slash);
  if (mkdir(made.c_str(), 0770) != 0) {
    errnoOut = errno;
    rmdir(hold.c_str());
    return WorkDirNotMade;
  }
  for (const std::string& d : within) {
    if (mkdir((made + "/" + d).c_str(), 0770) != 0) {
      errnoOut = errno;
      removeMade(hold, made, within);
      return WorkDirNotMade;
    }
  }
  KAVHost::Placed placed = KAVHost::placeAtName(made, path, [](const struct stat& at) {
    if (acceptable(at)) return KAVHost::AtName::Keep;
    return at.st_uid == 0 || at.st_uid == geteuid() ? KAVHost::AtName::Refuse : KAVHost::AtName::Exchange;
  });
  int e = errno;
  switch (placed) {
    case KAVHost::Placed::Free:
      rmdir(hold.c_str());
      return WorkDirOk;
    case KAVHost::Placed::Exchanged:
      movedAside = made;
      return WorkDirOk;
    case KAVHost::Placed::Kept:
      removeMade(hold, made, within);
      return WorkDirOk;
    case KAVHost::Placed::Refused:
      removeMade(hold, made, within);
      errnoOut = EPERM;
      return WorkDirUnsafe;
    case KAVHost::Placed::Failed:
      break;
  }
  removeMade(hold, made, within);
  errnoOut = e;
  return WorkDirNotMade;
}

}  // namespace InstallerPaths
}  // namespace KAV
