// The unpacker on arbitrary package files: it never crashes or hangs, never
// leaves its inflate file behind and never writes beside its destination.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/Filesystem.h"
#include "UnpackPQEXE.h"

namespace {

std::string work;

void removeWork() { Common::Filesystem::remove(Common::string(work.c_str())); }

size_t entries(const std::string& dir) {
  size_t n = 0;
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) ++n;
  closedir(d);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (work.empty()) {
    char name[] = "unpackfuzz.XXXXXX";
    if (!mkdtemp(name)) abort();
    char* real = realpath(name, nullptr);
    work = real;
    free(real);
    atexit(removeWork);
  }
  const std::string pkg = work + "/pkg", out = work + "/out", tgz = work + "/inflate";
  FILE* f = fopen(pkg.c_str(), "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  int saved = dup(1);  // the unpacker's notes on skipped entries
  FILE* null = freopen("/dev/null", "w", stdout);
  (void)null;
  UnpackPQEXE(pkg.c_str(), out.c_str(), tgz.c_str());
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  // Only the package and the destination may exist beside each other.
  if (access(tgz.c_str(), F_OK) == 0) abort();
  if (entries(work) > 2) abort();
  Common::Filesystem::remove(Common::string(out.c_str()));
  return 0;
}
