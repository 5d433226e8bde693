// What the job thread does after the download: unpack, host check, package
// check, companion libraries and the package's flasher.
#pragma once

#include <string>
#include <vector>

#include "Logger.h"
#include "PackageDescriptor.h"
#include "UnpackPQEXE.h"

namespace KAV {

// Where one job's run keeps its files (all under the checked work
// directory but the library directory).
struct FlasherRun {
  std::string localPath;     // the downloaded package
  std::string signaturePath; // its downloaded signature
  std::string unpackDir;     // the job's unpack directory
  std::string inflateFile;   // the unpacker's intermediate file
  std::string keyDirectory;  // the installed public keys
  std::string libraryDir;    // receives the companion libraries, with a trailing "/"
  UnpackLimits unpackLimits; // how much the package may unpack to
};

// The host version from a kernel release: only digits, ".", "T", "F", "b"
// and "v", cut before its last "."; false when invalid or empty.
bool hostVersionOf(const std::string& release, std::string& version);

void _copyLibs(Logger log, const std::string& directory, const std::string& libraryDir,
               std::vector<std::string>& copies);

void _executeFlasher(Logger log, const std::string& URI, const FlasherRun& run,
                     const std::vector<std::string>& options, int& result, std::string& resultStr);

}  // namespace KAV
