// The installer's job counter in a work directory of the test's system
// root: what it takes as a kept number, and what reaches the disk when it
// keeps one.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <iostream>
#include <thread>
#include <string>
#include <vector>

#include "FifoRelease.h"
#include "InstallerPaths.h"
#include "TestSupport.h"

namespace {

// What fsync was asked to sync, in order: the path of each descriptor and
// what the counter held at that moment.
struct Synced {
  std::string path, counter;
};
std::vector<Synced> synced;
std::string counterPath;

// What the tests do to the counter's fresh files (those at a name beginning
// with the counter's and a "."), as something else on the host might.
struct Meddling {
  const char* failing = nullptr;  // "write" or "fsync": that call fails with EIO
  int replacedAtSync = 0;         // times a FIFO takes the fresh name as it is synced
  int replacedAtSwap = 0;         // times a FIFO takes it as it is renamed into place
  std::string freshText;          // (what a fresh file holds, not the counter it swaps with)
};
Meddling meddling;

std::string pathOf(int fd) {
  char path[PATH_MAX] = {0};
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : "?";
}

bool fresh(const std::string& path) {
  return !counterPath.empty() && path.compare(0, counterPath.size() + 1, counterPath + ".") == 0;
}

void replaceByFifo(const std::string& path) {
  if (unlink(path.c_str()) == 0) mkfifo(path.c_str(), 0600);
}

template <typename Real>
Real realOf(const char* name) {
  return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every fsync, write and renameat2 of this program (the counter's code is
// linked in) passes here.
extern "C" int fsync(int fd) {
  Synced s{pathOf(fd), ""};
  // (Read only where a regular file stands: a test may leave a FIFO there
  // for a moment.)
  struct stat st;
  if (!counterPath.empty() && lstat(counterPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    s.counter = KAVTest::readFile(counterPath);
  synced.push_back(s);
  if (fresh(s.path) && meddling.failing && strcmp(meddling.failing, "fsync") == 0) {
    errno = EIO;
    return -1;
  }
  if (fresh(s.path) && meddling.replacedAtSync > 0) {
    meddling.replacedAtSync--;
    replaceByFifo(s.path);
  }
  static auto real = realOf<int (*)(int)>("fsync");
  return real(fd);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (meddling.failing && strcmp(meddling.failing, "write") == 0 && fresh(pathOf(fd))) {
    errno = EIO;
    return -1;
  }
  static auto real = realOf<ssize_t (*)(int, const void*, size_t)>("write");
  return real(fd, data, size);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  const std::string path = pathOf(fromDir) + "/" + from;
  struct stat st;
  if (meddling.replacedAtSwap > 0 && fresh(path) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      KAVTest::readFile(path) == meddling.freshText) {
    meddling.replacedAtSwap--;
    replaceByFifo(path);
  }
  static auto real = realOf<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromDir, from, toDir, to, flags);
}

namespace {

class JobCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, system(("mkdir -p " + root("/var/vlr/KAVPQInstaller")).c_str()));
    counterPath = root(KAV::InstallerPaths::NextJob);
  }
  void TearDown() override {
    counterPath.clear();
    meddling = Meddling();
  }
  // The entries beside the counter that begin with its name and a ".".
  std::vector<std::string> freshNames() {
    std::vector<std::string> names;
    const std::string dir = root("/var/vlr/KAVPQInstaller");
    const std::string prefix = counterPath.substr(dir.size() + 1) + ".";
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
      if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
  }
  KAVTest::TempRoot root;
};

// Only what the counter itself writes is taken; anything else at its name
// stops the job numbering (and so the installation) with the reason, and
// no open there waits.
TEST_F(JobCounter, AnythingItDidNotWriteFailsClosed) {
  const std::string digits(1 << 20, '7');
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
    const char* why;  // null: taken, as the next number
    uint32_t next;
  } cases[] = {
      {"nothing there yet", [](const std::string&) {}, nullptr, 3},
      {"a number it wrote", [](const std::string& at) { KAVTest::writeFile(at, "12\n"); }, nullptr, 12},
      {"the largest number it writes", [](const std::string& at) { KAVTest::writeFile(at, "4294967295\n"); },
       nullptr, 4294967295u},
      {"an empty file", [](const std::string& at) { KAVTest::writeFile(at, ""); }, "not a job number", 0},
      {"letters", [](const std::string& at) { KAVTest::writeFile(at, "abc\n"); }, "not a job number", 0},
      {"a negative number", [](const std::string& at) { KAVTest::writeFile(at, "-5\n"); }, "not a job number", 0},
      {"eleven digits", [](const std::string& at) { KAVTest::writeFile(at, "12345678901\n"); }, "not a job number", 0},
      {"one past the largest", [](const std::string& at) { KAVTest::writeFile(at, "4294967296\n"); },
       "not a job number", 0},
      {"no line end", [](const std::string& at) { KAVTest::writeFile(at, "12"); }, "not a job number", 0},
      {"a leading zero", [](const std::string& at) { KAVTest::writeFile(at, "012\n"); }, "not a job number", 0},
      {"zero", [](const std::string& at) { KAVTest::writeFile(at, "0\n"); }, "not a job number", 0},
      {"a mebibyte of digits", [&](const std::string& at) { KAVTest::writeFile(at, digits + "\n"); },
       "not a job number", 0},
      {"a link to a number",
       [&](const std::string& at) {
         KAVTest::writeFile(root("/elsewhere"), "12\n");
         ASSERT_EQ(0, symlink(root("/elsewhere").c_str(), at.c_str()));
       },
       "a symbolic link", 0},
      {"a directory", [](const std::string& at) { ASSERT_EQ(0, mkdir(at.c_str(), 0700)); }, "not a regular file", 0},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(0, mkfifo(at.c_str(), 0600)); }, "not a regular file", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, system(("rm -rf " + counterPath).c_str()));
    c.plant(counterPath);
    uint32_t next = 0;
    std::string why;
    bool taken;
    {
      FifoRelease release(counterPath);
      taken = KAV::InstallerPaths::nextJobNumber(3, next, why);
    }
    EXPECT_EQ(c.why == nullptr, taken) << why;
    if (c.why) {
      EXPECT_EQ(counterPath + ": " + c.why, why.substr(0, counterPath.size() + 2 + strlen(c.why)));
    } else {
      EXPECT_EQ(c.next, next);
    }
  }
}

// The counter is replaced in one step and the directory synced after it,
// so that after a power loss it holds the old number or the new, never an
// older one; a FIFO or a link left at the new file's name is not used.
TEST_F(JobCounter, KeepingANumberSyncsTheFileThenTheDirectory) {
  const std::string fresh = counterPath + ".new";
  for (const char* left : {"nothing", "a FIFO", "a link"}) {
    SCOPED_TRACE(left);
    unlink(fresh.c_str());
    if (std::string(left) == "a FIFO") {
      ASSERT_EQ(0, mkfifo(fresh.c_str(), 0600));
    }
    if (std::string(left) == "a link") {
      ASSERT_EQ(0, symlink(root("/victim").c_str(), fresh.c_str()));
    }
    KAVTest::writeFile(counterPath, "5\n");
    synced.clear();
    int err = -1;
    bool kept;
    {
      FifoRelease release(fresh);
      kept = KAV::InstallerPaths::keepJobNumber(6, err);
    }
    ASSERT_TRUE(kept) << strerror(err);
    EXPECT_EQ("7\n", KAVTest::readFile(counterPath));
    ASSERT_EQ(2u, synced.size());
    EXPECT_EQ(counterPath + ".", synced[0].path.substr(0, counterPath.size() + 1));
    EXPECT_NE(fresh, synced[0].path);
    EXPECT_EQ("5\n", synced[0].counter);
    EXPECT_EQ(root("/var/vlr/KAVPQInstaller"), synced[1].path);
    EXPECT_EQ("7\n", synced[1].counter);  // the rename came first
    EXPECT_FALSE(KAVTest::fileExists(root("/victim")));
    uint32_t next = 0;
    std::string why;
    ASSERT_TRUE(KAV::InstallerPaths::nextJobNumber(0, next, why)) << why;
    EXPECT_EQ(7u, next);
  }
}

// A fresh file that something else replaces, as it is synced or as it is
// swapped in, is tried again with another, up to the tries there are; when
// none holds, the counter stays the number it was. No fresh name is left
// behind either way, nor by a write or a sync that fails.
TEST_F(JobCounter, AFreshFileReplacedOrFailingLeavesTheCounterItHad) {
  const int tries = KAV::InstallerPaths::JobNumberTries;
  struct Case {
    const char* what;
    int atSync, atSwap;
    const char* failing;
    int err;  // 0: the number is kept
  } cases[] = {
      {"nothing in the way", 0, 0, nullptr, 0},
      {"replaced as synced, all tries but one", tries - 1, 0, nullptr, 0},
      {"replaced as swapped, all tries but one", 0, tries - 1, nullptr, 0},
      {"replaced as synced and as swapped, all tries but one", tries / 2, tries - 1 - tries / 2, nullptr, 0},
      {"replaced as synced at every try", tries, 0, nullptr, EAGAIN},
      {"replaced as swapped at every try", 0, tries, nullptr, EAGAIN},
      {"the write fails", 0, 0, "write", EIO},
      {"the sync fails", 0, 0, "fsync", EIO},
  };
  for (bool first : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (first ? ", the first number kept" : ""));
      if (first) {
        unlink(counterPath.c_str());
      } else {
        KAVTest::writeFile(counterPath, "5\n");
      }
      meddling = Meddling{c.failing, c.atSync, c.atSwap, "7\n"};
      int err = 0;
      bool kept = KAV::InstallerPaths::keepJobNumber(6, err);
      const Meddling left = meddling;
      meddling = Meddling();
      EXPECT_EQ(c.err == 0, kept);
      if (!kept) {
        EXPECT_EQ(c.err, err) << strerror(err);
      }
      EXPECT_EQ(0, left.replacedAtSync + left.replacedAtSwap);
      struct stat st;
      bool there = lstat(counterPath.c_str(), &st) == 0;
      if (kept || !first) {
        ASSERT_TRUE(there && S_ISREG(st.st_mode));
        EXPECT_EQ(kept ? "7\n" : "5\n", KAVTest::readFile(counterPath));
      } else {
        EXPECT_FALSE(there);
      }
      EXPECT_EQ(std::vector<std::string>(), freshNames());
    }
  }
}

// Whatever replaces the counter's fresh files under it (a loop putting a
// FIFO or a link at every name beside the counter, taking away what stood
// there, file or directory, as root may in the work directory) is never
// put in its place: after each try the counter is the number written, or
// the one before when the try was refused, and the next job's number is
// read from it. Many times over, as such a race is won only now and then.
TEST_F(JobCounter, ANameReplacedUnderItIsNeverRenamedInPlace) {
  const std::string dir = root("/var/vlr/KAVPQInstaller");
  const std::string base = KAV::InstallerPaths::NextJob;
  const std::string prefix = base.substr(base.rfind('/') + 1) + ".";
  std::atomic<bool> stop{false};
  std::atomic<long> replaced{0};
  std::thread racer([&] {
    for (long turn = 0; !stop; turn++) {
      DIR* d = opendir(dir.c_str());
      if (!d) continue;
      std::vector<std::string> names;
      while (dirent* e = readdir(d))
        if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(dir + "/" + e->d_name);
      closedir(d);
      for (const std::string& at : names) {
        if (unlink(at.c_str()) != 0) {
          DIR* inside = opendir(at.c_str());
          while (dirent* e = inside ? readdir(inside) : nullptr) unlink((at + "/" + e->d_name).c_str());
          if (inside) closedir(inside);
          if (rmdir(at.c_str()) != 0) continue;
        }
        if ((turn % 2 ? mkfifo(at.c_str(), 0600) : symlink(root("/victim").c_str(), at.c_str())) == 0) replaced++;
      }
    }
  });
  uint32_t keptNumbers = 0, next = 1;
  for (uint32_t job = 1; job <= 200; job++) {
    int err = 0;
    bool kept = KAV::InstallerPaths::keepJobNumber(job, err);
    if (kept) {
      keptNumbers++;
      next = job + 1;
    } else {
      EXPECT_EQ(EAGAIN, err) << strerror(err);
    }
    struct stat st;
    uint32_t read = 0;
    std::string why;
    bool there = lstat(counterPath.c_str(), &st) == 0, regular = there && S_ISREG(st.st_mode);
    if (keptNumbers == 0) {
      EXPECT_FALSE(there) << "job " << job << ": a counter where none was kept";
      continue;
    }
    EXPECT_TRUE(regular) << "job " << job;
    EXPECT_TRUE(regular && KAV::InstallerPaths::nextJobNumber(0, read, why)) << why;
    EXPECT_EQ(next, read);
    if (!regular) break;  // (every later one fails alike)
  }
  stop = true;
  racer.join();
  EXPECT_GT(keptNumbers, 0u);
  EXPECT_FALSE(KAVTest::fileExists(root("/victim")));
  std::cout << replaced << " names replaced beside the counter, " << keptNumbers << " of 200 numbers kept\n";
}

}  // namespace
