#include "InstallerPaths.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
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

const char* const kFreshName = "next";

// The name at dir, when it is still the file mine.
bool holds(int dir, const char* name, const struct stat& mine) {
  struct stat there;
  return fstatat(dir, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(there, mine);
}

// One try at putting the text in place as the counter (name in the work
// directory work). The fresh file is made inside a directory of its own
// beside the counter, made by this try and reached only through its
// descriptor, so that whatever takes names beside the counter cannot take
// the fresh file's between its check and the swap. The swap exchanges it
// with the counter in one step, and what then stands at the counter's name
// is checked: anything but the file written goes back where it came from,
// and the counter stays the one there was. False with the reason, EAGAIN
// where something else took one of the names meanwhile; on every way out
// the fresh file and its directory are removed.
bool replaceWith(int work, const std::string& kept, const char* name, const std::string& text, int& errnoOut) {
  std::string holdPath = kept + ".XXXXXX";
  if (!mkdtemp(&holdPath[0])) {
    errnoOut = errno;
    return false;
  }
  const std::string holdName = holdPath.substr(holdPath.rfind('/') + 1);
  int hold = open(holdPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (hold < 0 || fstat(hold, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    // Something else stands at the name already: not this try's to remove.
    if (hold >= 0) close(hold);
    errnoOut = EAGAIN;
    return false;
  }
  int fd = -1;
  auto cleared = [&] {
    if (fd >= 0) close(fd);
    unlinkat(hold, kFreshName, 0);
    // (By name: whatever took the name meanwhile stays, but an empty
    // directory.)
    unlinkat(work, holdName.c_str(), AT_REMOVEDIR);
    close(hold);
  };
  fd = openat(hold, kFreshName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    errnoOut = errno == ENOENT ? EAGAIN : errno;  // (the directory taken away)
    cleared();
    return false;
  }
  // The file stays open throughout, so that its inode is not freed and
  // given to whatever replaces it.
  struct stat mine;
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0 && fstat(fd, &mine) == 0;
  errnoOut = ok ? 0 : errno;
  if (!ok) {
    cleared();
    return false;
  }
  if (!holds(hold, kFreshName, mine)) {
    cleared();
    errnoOut = EAGAIN;
    return false;
  }
  // The first number of the work directory has no counter to exchange with.
  bool exchanged = renameat2(hold, kFreshName, work, name, RENAME_EXCHANGE) == 0;
  bool placed = exchanged || (errno == ENOENT && renameat2(hold, kFreshName, work, name, RENAME_NOREPLACE) == 0);
  if (!placed) {
    errnoOut = errno == ENOENT || errno == EEXIST ? EAGAIN : errno;
    cleared();
    return false;
  }
  if (!holds(work, name, mine)) {
    // Another file came in between the check and the swap: it goes back
    // out, and the counter that was comes back.
    if (exchanged)
      renameat2(hold, kFreshName, work, name, RENAME_EXCHANGE);
    else
      renameat2(work, name, hold, kFreshName, RENAME_NOREPLACE);
    cleared();
    errnoOut = EAGAIN;
    return false;
  }
  cleared();  // (the counter that was, when there was one)
  return true;
}

}  // namespace

bool keepJobNumber(uint32_t jobId, int& errnoOut) {
  if (jobId == UINT32_MAX) {
    errnoOut = EOVERFLOW;
    return false;
  }
  const std::string dir = KAVHost::hostPath(VarWork);
  const std::string kept = KAVHost::hostPath(NextJob);
  const std::string name = kept.substr(kept.rfind('/') + 1);
  const std::string text = std::to_string(uint64_t(jobId) + 1) + "\n";
  int work = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (work < 0) {
    errnoOut = errno;
    return false;
  }
  // What stands at kept is always a number this code wrote: a try that
  // finds one of its names taken by something else tries again, a few
  // times, and leaves the counter as it was when none holds.
  bool ok = false;
  for (int tries = 0; !ok && tries < JobNumberTries; tries++) {
    ok = replaceWith(work, kept, name.c_str(), text, errnoOut);
    if (!ok && errnoOut != EAGAIN) break;
  }
  // The swap reaches the disk with the directory.
  if (ok && fsync(work) != 0) {
    ok = false;
    errnoOut = errno;
  }
  close(work);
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
