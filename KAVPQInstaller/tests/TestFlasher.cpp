// A package's flasher library for the job tests: it records its arguments,
// whether the companion library is in place and whether the package and
// the unpack directory its arguments name can be reached in the status
// file, then ends as its build variant says.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#ifndef FLASH_RESULT
#define FLASH_RESULT 0
#endif

#ifdef NO_ENTRY
#define ENTRY esxi_flash_other
#else
#define ENTRY esxi_flash
#endif

extern "C" __attribute__((visibility("default"))) int ENTRY(int argc, char** argv) {
  const char* root = getenv("KAV_ROOT");
  std::string base = root ? root : "";
  FILE* f = fopen((base + "/var/vlr/Component.log").c_str(), "w");
  if (f) {
    fprintf(f, "argc=%d\n", argc);
    for (int i = 0; i < 11; ++i) fprintf(f, "%s\n", argv[i] ? argv[i] : "(null)");
    fprintf(f, "companion=%s\n", access((base + "/var/vlr/lib/libcompanion.so").c_str(), F_OK) == 0 ? "yes" : "no");
    bool reached = argc > 2 && access(argv[0], R_OK) == 0 && access((std::string(argv[2]) + "/.").c_str(), F_OK) == 0;
    fprintf(f, "arguments=%s\n", reached ? "reached" : "unreachable");
    fclose(f);
  }
#if defined(FLASH_THROW)
  throw std::runtime_error("image part missing");
#elif defined(FLASH_THROW_OTHER)
  throw 42;
#endif
  return FLASH_RESULT;
}
