// File-system helpers and whole-stream compression of the installer's
// utility library.
#pragma once

#include <cstdint>

#include "Common/CommonString.h"
#include "Common/Streams.h"

namespace Common {
namespace Filesystem {

bool createDirectory(string directoryName);
bool deleteDirectory(string directoryName);
bool deleteFile(string filename);
bool remove(string target);
string::List getDirectoryList(string directoryName);
string::List getFileList(string directoryName);
uint64_t getFileSize(const string& target);
bool isDirectory(const string& target);
bool isFile(const string& target);
bool isSymbolicLink(const string& target);
bool getContents(const string& filename, string& contents);

}  // namespace Filesystem

namespace Compression {

bool deflate(InputStreamPtr pInput, OutputStreamPtr pOutput);
bool inflate(InputStreamPtr pInput, OutputStreamPtr pOutput);

}  // namespace Compression
}  // namespace Common
