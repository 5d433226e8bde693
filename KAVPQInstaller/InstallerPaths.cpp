#include "InstallerPaths.h"

#include <errno.h>
#include <sys/stat.h>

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

WorkDirResult makeWorkDirectory(const std::string& given, int& errnoOut) {
  errnoOut = 0;
  // A trailing "/" would make lstat follow a link.
  std::string path = given;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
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
  if (!S_ISDIR(st.st_mode) || st.st_uid != 0 || (st.st_mode & S_IWOTH) != 0) {
    errnoOut = EPERM;
    return WorkDirUnsafe;
  }
  return WorkDirOk;
}

}  // namespace InstallerPaths
}  // namespace KAV
