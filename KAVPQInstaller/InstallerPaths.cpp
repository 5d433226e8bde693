#include "InstallerPaths.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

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

WorkDirResult makeWorkDirectory(const std::string& given, int& errnoOut, std::string& movedAside) {
  errnoOut = 0;
  movedAside.clear();
  // A trailing "/" would make lstat follow a link.
  std::string path = given;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Only in a directory that others may write ("/tmp/") can another user
  // have taken the name first; elsewhere such an entry was given to that
  // user by root, and stays.
  size_t slash = path.rfind('/');
  struct stat parent;
  bool shared = slash != std::string::npos && stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &parent) == 0 &&
                (parent.st_mode & S_IWOTH) != 0;
  // mkdir makes the name ours or fails: whatever another user puts back at
  // the name after it was moved aside is moved aside in its turn, a few
  // times at most.
  for (int attempt = 0;; ++attempt) {
    if (mkdir(path.c_str(), 0770) == 0) return WorkDirOk;
    if (errno != EEXIST) {
      errnoOut = errno;
      return WorkDirNotMade;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      errnoOut = errno;
      if (errno == ENOENT && attempt < 3) continue;
      return WorkDirNotMade;
    }
    if (S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & S_IWOTH) == 0) return WorkDirOk;
    if (!shared || st.st_uid == 0 || st.st_uid == geteuid() || attempt == 3) {
      errnoOut = EPERM;
      return WorkDirUnsafe;
    }
    std::string moved = KAVHost::moveAside(path);
    if (moved.empty()) {
      errnoOut = errno;
      return WorkDirUnsafe;
    }
    movedAside = moved;
  }
}

}  // namespace InstallerPaths
}  // namespace KAV
