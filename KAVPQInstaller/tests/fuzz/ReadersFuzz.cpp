// The package descriptor and version map readers on arbitrary files: the
// first input byte picks the reader, the rest is the file. A directory
// found must be one the flasher path may use.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "PackageDescriptor.h"

namespace {
std::string file;
void removeFile() { unlink(file.c_str()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (file.empty()) {
    char name[] = "readersfuzz.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) abort();
    close(fd);
    file = name;
    atexit(removeFile);
  }
  FILE* f = fopen(file.c_str(), "wb");
  if (!f) abort();
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  Logger log;
  if (data[0] & 1) {
    bool opened = false;
    KAV::descriptorSupports(log, file, "7.0", opened);
    if (!opened) abort();
  } else {
    std::string sub;
    if (KAV::versionDirectory(log, file, "7.0", sub) && !sub.empty() &&
        (sub[0] != '/' || sub.find("..") != std::string::npos))
      abort();
  }
  return 0;
}
