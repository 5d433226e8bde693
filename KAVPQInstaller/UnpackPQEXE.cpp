#include "UnpackPQEXE.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "Common/CommonString.h"
#include "Common/Filesystem.h"

namespace {

const size_t kBlock = 16384;
const size_t kHeader = 512;

// Closes its descriptor and stream and deletes the inflate file it made.
struct Inflated {
  explicit Inflated(const char* path) : path(path) {}
  ~Inflated() {
    if (stream) fclose(stream);
    else if (fd >= 0) close(fd);
    if (created) unlink(path);
  }
  const char* path;
  int fd = -1;
  FILE* stream = nullptr;
  bool created = false;
};

struct Closer {
  void operator()(FILE* f) const { fclose(f); }
};

bool writeAll(int fd, const unsigned char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

// The most the archive may inflate to: the limit, or what half the free
// space of the inflate file's file system allows.
uint64_t inflateBudget(int fd, const UnpackLimits& limits) {
  uint64_t budget = limits.maxBytes;
  struct statvfs fs;
  if (fstatvfs(fd, &fs) == 0) {
    uint64_t free = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    uint64_t room = free > limits.keepFree ? (free - limits.keepFree) / 2 : 0;
    if (room < budget) budget = room;
  }
  return budget;
}

bool inflatePhase(FILE* source, int out, unsigned char* in, unsigned char* block, uint64_t budget,
                  std::string& why) {
  memset(in, 0, kBlock);
  size_t head = fread(in, 1, kBlock, source);
  (void)head;  // the zero-filled rest of the block is searched as well
  Common::string lead(reinterpret_cast<const char*>(in), kBlock);
  size_t start = lead.find("\x1f\x8b", 0, 2);
  if (start == Common::string::npos) return false;
  if (fseek(source, long(start), SEEK_SET) != 0) return false;

  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  int last = Z_OK;
  bool failed = false;
  uint64_t total = 0;
  while (!failed && last != Z_STREAM_END) {
    memset(in, 0, kBlock);
    size_t got = fread(in, 1, kBlock, source);
    if (got == 0) break;
    zs.next_in = in;
    zs.avail_in = uInt(got);
    do {
      zs.next_out = block;
      zs.avail_out = uInt(kBlock);
      last = inflate(&zs, Z_NO_FLUSH);
      if (last != Z_OK && last != Z_STREAM_END && last != Z_BUF_ERROR) {
        failed = true;
        break;
      }
      size_t produced = kBlock - zs.avail_out;
      if (produced > budget) {
        why = "package unpacks to more than " + std::to_string(total + budget) + " bytes";
        failed = true;
        break;
      }
      budget -= produced;
      total += produced;
      if (!writeAll(out, block, produced)) {
        failed = true;
        break;
      }
    } while (zs.avail_out == 0 && last != Z_STREAM_END);
  }
  if (inflateEnd(&zs) != Z_OK) failed = true;
  return !failed && last == Z_STREAM_END;
}

uint64_t octal(const unsigned char* field, size_t length) {
  uint64_t value = 0;
  size_t i = 0;
  while (i < length && field[i] == ' ') ++i;
  for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value > (UINT64_MAX >> 3)) return UINT64_MAX;
    value = value * 8 + (field[i] - '0');
  }
  return value;
}

bool hasParentComponent(const Common::string& relative) {
  Common::string::List pieces = relative.split(Common::string("/"));
  for (Common::string::List::iterator it = pieces.begin(); it != pieces.end(); ++it)
    if (*it == "..") return true;
  return false;
}

// Skips n bytes of the archive (entry data or padding).
bool skip(FILE* archive, uint64_t n, unsigned char* block) {
  while (n > 0) {
    size_t want = n > kBlock ? kBlock : size_t(n);
    if (fread(block, 1, want, archive) != want) return false;
    n -= want;
  }
  return true;
}

// Counts the archive's entries and adds up their sizes, headers only,
// before anything is written: false with the reason when it holds more
// than the limits allow. A damaged archive is left to the extraction.
bool withinLimits(FILE* archive, const UnpackLimits& limits, uint64_t budget, std::string& why) {
  unsigned char header[kHeader];
  uint64_t members = 0, bytes = 0;
  while (fread(header, 1, kHeader, archive) == kHeader && header[0] != 0) {
    if (++members > limits.maxMembers) {
      why = "package holds more than " + std::to_string(limits.maxMembers) + " files";
      return false;
    }
    uint64_t size = octal(header + 124, 12);
    if (size > budget - bytes) {
      why = "package unpacks to more than " + std::to_string(budget) + " bytes";
      return false;
    }
    bytes += size;
    uint64_t padded = size + (size % kHeader ? kHeader - size % kHeader : 0);
    if (fseeko(archive, off_t(padded), SEEK_CUR) != 0) break;
  }
  return true;
}

bool extractPhase(FILE* archive, const char* destination, unsigned char* in, unsigned char* block) {
  unsigned char header[kHeader];
  if (fread(header, 1, kHeader, archive) != kHeader) return false;
  const Common::string slash("/"), doubleSlash("//"), backslash("\\");
  while (header[0] != 0) {
    uint64_t size = octal(header + 124, 12);
    uint64_t padding = size % kHeader ? kHeader - size % kHeader : 0;
    const char* name = reinterpret_cast<const char*>(header);
    const char* prefix = reinterpret_cast<const char*>(header + 345);
    Common::string relative(name, strnlen(name, 100));
    if (prefix[0] != 0) relative = Common::string(prefix, strnlen(prefix, 155)) + "/" + relative;
    Common::string path = Common::string(destination) + "/" + relative;
    Common::Replace(relative, backslash, slash);
    Common::Replace(relative, doubleSlash, slash);
    Common::Replace(path, backslash, slash);
    Common::Replace(path, doubleSlash, slash);
    if (hasParentComponent(relative)) return false;
    size_t cut = path.rfind('/');
    Common::Filesystem::createDirectory(path.substr(0, cut));

    char type = char(header[156]);
    if (type >= '1' && type <= '7') {
      printf("%s is not a normal file, go to next\n", path.c_str());
      if (!skip(archive, size + padding, block) || fread(header, 1, kHeader, archive) != kHeader) {
        printf("failed to read next header");
        return false;
      }
      continue;
    }

    // Never through a link: only this archive's own files are written.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    uint64_t left = size;
    bool ok = true;
    while (ok && left > 0) {
      size_t want = left > kBlock ? kBlock : size_t(left);
      if (fread(in, 1, want, archive) != want || !writeAll(fd, in, want)) ok = false;
      left -= ok ? want : 0;
    }
    if (ok && fchmod(fd, 0770) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok) return false;
    if (!skip(archive, padding, block) || fread(header, 1, kHeader, archive) != kHeader) return false;
  }
  return true;
}

}  // namespace

bool UnpackPQEXE(const char* sourceFile, const char* destinationFolder, const char* inflateFile,
                 const UnpackLimits& limits, std::string* why) {
  std::string reason;
  struct Report {
    std::string& reason;
    std::string* why;
    ~Report() {
      if (why) *why = reason;
    }
  } report{reason, why};
  std::unique_ptr<unsigned char[]> in(new unsigned char[kBlock]);
  std::unique_ptr<unsigned char[]> out(new unsigned char[kBlock]);
  Inflated tgz(inflateFile);
  std::unique_ptr<FILE, Closer> source(fopen(sourceFile, "rb"));
  if (!source) return false;
  tgz.fd = open(inflateFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (tgz.fd < 0) return false;
  tgz.created = true;
  uint64_t budget = inflateBudget(tgz.fd, limits);
  if (!inflatePhase(source.get(), tgz.fd, in.get(), out.get(), budget, reason)) return false;
  source.reset();
  if (lseek(tgz.fd, 0, SEEK_SET) != 0) return false;
  tgz.stream = fdopen(tgz.fd, "rb");
  if (!tgz.stream) return false;
  if (!withinLimits(tgz.stream, limits, budget, reason)) return false;
  if (fseeko(tgz.stream, 0, SEEK_SET) != 0) return false;
  return extractPhase(tgz.stream, destinationFolder, in.get(), out.get());
}
