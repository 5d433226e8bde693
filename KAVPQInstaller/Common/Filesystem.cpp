#include "Common/Filesystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Common {
namespace {

const string kSlash("/");
const string kDoubleSlash("//");
const string kBackslash("\\");

string _addSlash(string& directory) {
  if (directory.empty() || directory[directory.size() - 1] != '/') directory += kSlash;
  return directory;
}

void normalise(string& path) {
  Replace(path, kBackslash, kSlash);
  Replace(path, kDoubleSlash, kSlash);
}

string::List listOf(string directoryName, bool directories) {
  _addSlash(directoryName);
  Replace(directoryName, kDoubleSlash, kSlash);
  string::List names;
  DIR* dir = opendir(directoryName.c_str());
  if (!dir) return names;
  while (struct dirent* entry = readdir(dir)) {
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    struct stat st;
    if (stat((directoryName + entry->d_name).c_str(), &st) != 0) continue;
    if (directories ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(string(entry->d_name));
  }
  closedir(dir);
  return names;
}

}  // namespace

namespace Filesystem {

bool createDirectory(string directoryName) {
  _addSlash(directoryName);
  normalise(directoryName);
  if (directoryName == "/") return true;
  string::List pieces = directoryName.split(kSlash);
  pieces.pop_back();  // the empty piece behind the final "/"
  string own = pieces.back();
  pieces.pop_back();  // the directory's own name
  string parent;
  for (string::List::iterator it = pieces.begin(); it != pieces.end(); ++it) parent += *it + "/";
  if (!isDirectory(parent) && !createDirectory(parent)) return false;
  if (mkdir(directoryName.c_str(), 0755) == 0) return true;
  struct stat st;
  return stat(directoryName.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool deleteDirectory(string directoryName) {
  _addSlash(directoryName);
  Replace(directoryName, kDoubleSlash, kSlash);
  return rmdir(directoryName.c_str()) == 0;
}

bool deleteFile(string filename) {
  Replace(filename, kDoubleSlash, kSlash);
  return ::remove(filename.c_str()) == 0;
}

bool remove(string target) {
  normalise(target);
  if (isFile(target)) return deleteFile(target);
  // A link is removed as a link, never followed into its target.
  if (isSymbolicLink(target)) return deleteFile(target);
  string::List dirs = getDirectoryList(target);
  for (string::List::iterator it = dirs.begin(); it != dirs.end(); ++it) {
    string child = target + "/" + *it;
    if (isSymbolicLink(child))
      deleteFile(child);
    else
      remove(child + "/");
  }
  string::List files = getFileList(target);
  for (string::List::iterator it = files.begin(); it != files.end(); ++it) deleteFile(target + "/" + *it);
  // Links whose target is gone or is neither kind are listed by neither.
  DIR* dir = opendir(target.c_str());
  if (dir) {
    string::List links;
    while (struct dirent* entry = readdir(dir)) {
      string child = target + "/" + entry->d_name;
      if (isSymbolicLink(child)) links.push_back(child);
    }
    closedir(dir);
    for (string::List::iterator it = links.begin(); it != links.end(); ++it) deleteFile(*it);
  }
  return deleteDirectory(target);
}

string::List getDirectoryList(string directoryName) { return listOf(directoryName, true); }
string::List getFileList(string directoryName) { return listOf(directoryName, false); }

uint64_t getFileSize(const string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return 0;
  return uint64_t(st.st_size);
}

bool isDirectory(const string& target) {
  if (target.empty()) return true;
  DIR* dir = opendir(target.c_str());
  if (!dir) return false;
  closedir(dir);
  return true;
}

bool isFile(const string& target) {
  // A directory opens as a byte stream on Linux: tell them apart by type,
  // and a link is never taken for the file it points at.
  struct stat st;
  if (lstat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) return false;
  FILE* f = fopen(target.c_str(), "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

bool isSymbolicLink(const string& target) {
  char buffer[1];
  return readlink(target.c_str(), buffer, sizeof buffer) >= 0;
}

bool getContents(const string& filename, string& contents) {
  InputStreamPtr stream(new InputStreamFromFile(filename.c_str()));
  if (!stream.get() || !stream->isOpen()) return false;
  *stream >> contents;
  return true;
}

}  // namespace Filesystem

namespace Compression {

bool deflate(InputStreamPtr pInput, OutputStreamPtr pOutput) {
  const size_t kBlock = 65536;
  std::unique_ptr<unsigned char[]> out(new unsigned char[kBlock]());
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  bool ok = true;
  string input;
  *pInput << InputStream::readBuffer >> input;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.c_str()));
  zs.avail_in = uInt(input.size());
  while (zs.avail_in > 0) {
    zs.next_out = out.get();
    zs.avail_out = uInt(kBlock);
    if (::deflate(&zs, Z_NO_FLUSH) == Z_STREAM_ERROR) {
      ok = false;
      break;
    }
    pOutput->Write(reinterpret_cast<char*>(out.get()), kBlock - zs.avail_out);
  }
  while (ok) {
    zs.next_out = out.get();
    zs.avail_out = uInt(kBlock);
    int rc = ::deflate(&zs, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      ok = false;
      break;
    }
    pOutput->Write(reinterpret_cast<char*>(out.get()), kBlock - zs.avail_out);
    if (rc == Z_STREAM_END) break;
  }
  if (deflateEnd(&zs) != Z_OK) ok = false;
  return ok;
}

bool inflate(InputStreamPtr pInput, OutputStreamPtr pOutput) {
  const size_t kBlock = 33554432;
  std::unique_ptr<unsigned char[]> out(new unsigned char[kBlock]());
  string input;
  *pInput << InputStream::readBuffer >> input;
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.c_str()));
  zs.avail_in = uInt(input.size());
  zs.next_out = out.get();
  zs.avail_out = uInt(kBlock);
  bool ok = ::inflate(&zs, Z_FINISH) == Z_STREAM_END;
  if (ok) pOutput->Write(reinterpret_cast<char*>(out.get()), zs.total_out);
  if (inflateEnd(&zs) != Z_OK) ok = false;
  return ok;
}

}  // namespace Compression
}  // namespace Common
