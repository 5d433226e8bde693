#include "JobExecution.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "Host/HostSeam.h"
#include "KAVUtil.h"
#include "PackageTransfer.h"
#include "UnpackPQEXE.h"

namespace KAV {

bool hostVersionOf(const std::string& release, std::string& version) {
  if (release.empty() || !KAVUtil::validateVersion(release)) return false;
  size_t dot = release.rfind('.');
  version = dot == std::string::npos ? release : release.substr(0, dot);
  return !version.empty();
}

void _copyLibs(Logger log, const std::string& directory, const std::string& libraryDir,
               std::vector<std::string>& copies) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) {
    log.info("Couldn't open dir to search it %s", directory.c_str());
    return;
  }
  log.info("Copying libraries from directory %s", directory.c_str());
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.find(".so") == std::string::npos || name == "flash.so") continue;
    log.info("found file %s", name.c_str());
    std::string source = directory + "/" + name;
    struct stat st;
    if (lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      log.info("skipping non-file %s", source.c_str());
      continue;
    }
    std::string dest = libraryDir + name;
    log.info("Copying library %s to %s", source.c_str(), dest.c_str());
    int in = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
      log.error("failed to open source file %s", source.c_str());
      continue;
    }
    int out = open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0770);
    if (out < 0) {
      log.error("failed to open file %s", dest.c_str());
      close(in);
      continue;
    }
    char block[1024];
    long totalRead = 0, totalWrite = 0;
    bool ok = true;
    for (;;) {
      ssize_t n = read(in, block, sizeof block);
      if (n < 0) {
        log.error("failed to read file %s", source.c_str());
        ok = false;
        break;
      }
      if (n == 0) break;
      totalRead += n;
      if (write(out, block, size_t(n)) != n) {
        log.error("failed to write file %s", dest.c_str());
        ok = false;
        break;
      }
      totalWrite += n;
    }
    if (ok) {
      log.info("completed copy of dest file %s, total_read = %ld, total_write = %ld", dest.c_str(), totalRead,
               totalWrite);
      copies.push_back(dest);
    }
    fchmod(out, 0770);
    close(in);
    close(out);
  }
  closedir(dir);
  log.info("Done with libraries in directory %s", directory.c_str());
}

namespace {

typedef int (*FlashEntry)(int, char**);
const size_t kField = 128;

void removeAll(const std::string& localPath, const std::vector<std::string>& copies) {
  unlink(localPath.c_str());
  for (const std::string& c : copies) unlink(c.c_str());
}

}  // namespace

void _executeFlasher(Logger log, const std::string& URI, const FlasherRun& run,
                     const std::vector<std::string>& options, int& result, std::string& resultStr) {
  result = 0;
  resultStr = "OK";
  log.info("::_executeFlasher");
  log.info("Command line options %d options", int(options.size()));
  for (size_t i = 0; i < options.size(); ++i) log.info("options[%d]=%s", int(i), options[i].c_str());
  std::vector<std::string> copies;
  auto fail = [&](int code, const std::string& text) {
    result = code;
    resultStr = text;
    removeAll(run.localPath, copies);
  };

  size_t slash = URI.rfind('/');
  if (slash == std::string::npos) {
    log.error("Invalid URI scheme in URI parameter in InstallFromURI(): ");
    result = 7;
    resultStr = "Failed to parse file name to unpack";
    return;
  }
  std::string name = URI.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    log.error("Invalid filename in URI parameter in InstallFromURI(): ");
    return fail(7, "Failed to parse file name");
  }
  std::string root = name.substr(0, dot);

  // Nothing of the package is read before it is proven authentic.
  std::string why;
  if (!checkPackageSignature(log, run.localPath, run.signaturePath, run.keyDirectory, why)) {
    log.error("Package signature check failed: %s", why.c_str());
    return fail(7, "Package signature check failed");
  }

  log.info("installFromURI unpack %s", run.localPath.c_str());
  try {
    std::string why;
    if (!UnpackPQEXE(run.localPath.c_str(), run.unpackDir.c_str(), run.inflateFile.c_str(), run.unpackLimits,
                     &why)) {
      log.error("unpack failed%s%s", why.empty() ? "" : ": ", why.c_str());
      return fail(7, why.empty() ? "Failed to unpack" : "Failed to unpack: " + why);
    }
  } catch (const std::bad_alloc& e) {
    log.error("unpack bad alloc exception: %s", e.what());
    return fail(7, std::string("Failed to unpack: ") + e.what());
  } catch (const std::exception& e) {
    log.error("unpack exception: %s", e.what());
    return fail(7, std::string("Failed to unpack: ") + e.what());
  } catch (...) {
    log.error("unpack unknown exception");
    return fail(7, "Failed to unpack");
  }
  log.info("done with unpack");

  struct utsname u;
  std::string release = KAVHost::sysUname(&u) == 0 ? u.release : "";
  if (release.empty()) {
    log.error("Unable to get OS version");
    return fail(7, "Failed to validate installed OS version");
  }
  log.info("OS Version: %s", release.c_str());
  std::string hostVersion;
  if (!hostVersionOf(release, hostVersion)) {
    log.error(KAVUtil::validateVersion(release) ? "Empty OS Version: %s" : "Invalid OS Version: %s", release.c_str());
    return fail(7, "Failed to validate installed OS version");
  }
  log.info("truncated OS Version: %s", hostVersion.c_str());

  bool opened = false;
  if (!descriptorSupports(log, run.unpackDir + "/" + root + ".xml", hostVersion, opened)) {
    log.error(opened ? "Installed OS version not supported by Pakkit" : "Failed to validate supported OS version");
    return fail(7, opened ? "Installed OS version not supported by Pakkit" : "Failed to validate supported OS version");
  }
  std::string subDir;
  if (!versionDirectory(log, run.unpackDir + "/" + root + ".vmcfg", hostVersion, subDir)) {
    log.error("Failed to find supported OS version of flasher in Pakkit");
    return fail(7, "Failed to find supported OS version of flasher in Pakkit");
  }
  std::string base = run.unpackDir + subDir;
  std::string flasher = base + "/flash.so";
  struct stat st;
  if (lstat(flasher.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    flasher = base + "/lib/flash.so";
    if (lstat(flasher.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      log.error("Failed to find flasher in Pakkit");
      return fail(7, "Failed to find flasher in Pakkit");
    }
  }

  // Every argument must fit its field whole: a cut path would name
  // another file. A longer path (a system root in a deep directory) is
  // handed over through a descriptor of its directory, which the flasher,
  // running in this process, reaches as well.
  int packageDir = -1, unpackParent = -1;
  std::string packageArg = KAVHost::shortPath(run.localPath, kField - 1, packageDir);
  std::string unpackArg = KAVHost::shortPath(run.unpackDir, kField - 1, unpackParent);
  struct Held {
    int& a;
    int& b;
    ~Held() {
      if (a >= 0) close(a);
      if (b >= 0) close(b);
    }
  } held{packageDir, unpackParent};
  if (packageArg.empty() || unpackArg.empty()) {
    log.error("Package path too long for the flasher: %s", run.localPath.c_str());
    return fail(7, "Failed to execute flasher: package path too long");
  }

  _copyLibs(log, base, run.libraryDir, copies);
  _copyLibs(log, base + "/lib", run.libraryDir, copies);

  log.info("call dlopen for %s", flasher.c_str());
  void* handle = dlopen(flasher.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    std::string text = "Failed to load Pakkit";
    if (reason) {
      log.error("Failed to load Pakkit: %s", reason);
      text += std::string(": ") + reason;
    } else {
      log.error("Failed to load Pakkit: no extra error info");
    }
    return fail(7, text);
  }
  dlerror();
  log.info("Finding flasher method");
  FlashEntry entry = reinterpret_cast<FlashEntry>(dlsym(handle, "esxi_flash"));
  if (const char* reason = dlerror()) {
    std::string text = std::string("Failed to find flasher in Pakkit: ") + reason;
    log.error("Failed to find flasher method: %s", reason);
    dlclose(handle);
    return fail(7, text);
  }
  if (!entry) {
    dlclose(handle);
    return fail(7, "Failed to find flasher in Pakkit: esxi_flash is null");
  }

  log.info("Executing flasher");
  char fields[11][kField];
  char* argv[11];
  memset(fields, 0, sizeof fields);
  std::vector<std::string> args = {packageArg, "-y", unpackArg};
  for (size_t i = 0; i < options.size() && i < 8; ++i) args.push_back(options[i].substr(0, kField - 1));
  int argc = int(args.size());
  for (int i = 0; i < 11; ++i) {
    if (i < argc) {
      memcpy(fields[i], args[size_t(i)].c_str(), args[size_t(i)].size());
      argv[i] = fields[i];
    } else {
      argv[i] = nullptr;
    }
  }
  log.info("Executing flasher with %d command arguments", argc);
  log.info("Trying breakup of options\n");
  for (int i = 0; i < argc; ++i) log.info("Argument %d: %s", i, argv[i]);
  log.info("Flasher execution thread PID: %d PPID: %d", int(getpid()), int(getppid()));
  int code = 0;
  std::string thrown;
  try {
    code = entry(argc, argv);
  } catch (const std::exception& e) {
    log.error("Flasher exception %s", e.what());
    code = 7;
  } catch (...) {
    log.error("Flasher unknown exception");
    code = 7;
  }
  log.info("Results of esxi_flash: %d\n", code);
  dlclose(handle);
  log.info("dlclose is success");
  if (code > 0) {
    result = code < 7 ? code : 7;
    resultStr = "Flasher returned error code: " + std::to_string(result);
  }
  removeAll(run.localPath, copies);
  log.info("Finished executing command");
}

}  // namespace KAV
