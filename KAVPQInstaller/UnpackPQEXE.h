// Turns a self-extracting package (any lead-in, then one gzip member that
// holds a ustar archive) into a directory tree.
#pragma once

#include <cstdint>
#include <string>

// How much a package may unpack to. The archive is inflated at most to
// maxBytes, and never to more than half the free space of the inflate
// file's file system (the archive and the files taken from it lie there
// together) less keepFree; it holds at most maxMembers entries.
struct UnpackLimits {
  uint64_t maxBytes = uint64_t(2) << 30;
  uint64_t maxMembers = 10000;
  uint64_t keepFree = uint64_t(16) << 20;
};

// Extracts the regular files of the package's archive under
// destinationFolder. The archive is inflated through inflateFile first,
// which must not exist yet (it is created exclusively, never through a
// link, and deleted at the end). True when the whole archive was extracted.
// An archive beyond the limits is refused before anything is extracted,
// with the reason in why.
bool UnpackPQEXE(const char* sourceFile, const char* destinationFolder, const char* inflateFile,
                 const UnpackLimits& limits = UnpackLimits(), std::string* why = nullptr);
