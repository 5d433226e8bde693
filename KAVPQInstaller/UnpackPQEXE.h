// Turns a self-extracting package (any lead-in, then one gzip member that
// holds a ustar archive) into a directory tree.
#pragma once

// Extracts the regular files of the package's archive under
// destinationFolder. The archive is inflated through inflateFile first,
// which must not exist yet (it is created exclusively, never through a
// link, and deleted at the end). True when the whole archive was extracted.
bool UnpackPQEXE(const char* sourceFile, const char* destinationFolder, const char* inflateFile);
