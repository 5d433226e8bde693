// The package unpacker against GNU tar and against hand-built hostile
// archives.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "PrivateMounts.h"
#include "TestSupport.h"
#include "UnpackPQEXE.h"

namespace {

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Builds a package from its description (see mkpackage.py).
std::string package(const KAVTest::TempDir& dir, const std::string& description) {
  std::string path = dir("pkg.exe");
  KAVTest::writeFile(dir("pkg.json"), description);
  EXPECT_TRUE(run("python3 " MKPACKAGE " " + path + " < " + dir("pkg.json")));
  return path;
}

TEST(UnpackPQEXE, MatchesGnuTarBehindALeadIn) {
  KAVTest::TempDir dir;
  const std::string src = dir("src");
  KAVTest::writeFile(src + "/flash.so", std::string(70000, '\x90'));
  KAVTest::writeFile(src + "/empty", "");
  KAVTest::writeFile(src + "/odd", std::string(513, 'o'));
  KAVTest::writeFile(src + "/deep/er/" + std::string(90, 'n') + "/" + std::string(80, 'm'), "long name");
  ASSERT_TRUE(run("cd " + src + " && tar --format=ustar -czf " + dir("member.tgz") + " *"));
  ASSERT_TRUE(run("printf '#!/bin/sh\\nexit 0\\n' > " + dir("pkg.exe") + " && cat " + dir("member.tgz") +
                  " >> " + dir("pkg.exe") + " && printf 'trailing junk' >> " + dir("pkg.exe")));
  const std::string out = dir("out");
  KAVTest::StdoutCapture capture;
  ASSERT_TRUE(UnpackPQEXE(dir("pkg.exe").c_str(), out.c_str(), dir("inflate").c_str()));
  capture.text();
  EXPECT_FALSE(KAVTest::fileExists(dir("inflate")));
  EXPECT_TRUE(run("diff -r " + src + " " + out));
  struct stat st;
  ASSERT_EQ(0, stat((out + "/empty").c_str(), &st));
  EXPECT_EQ(0770u, st.st_mode & 07777);
  EXPECT_EQ(0, st.st_size);
}

struct Case {
  const char* what;
  const char* description;
  bool result;
  const char* file;      // expected under the destination (or "")
  const char* contents;  // its contents
  const char* printed;   // a substring of the standard output (or "")
};

const Case kCases[] = {
    {"backslashes become slashes", R"({"entries":[{"name":"a\\b\\c.txt","data":"abc"}]})", true, "a/b/c.txt", "abc", ""},
    {"a prefix goes in front", R"({"entries":[{"prefix":"pre/fix","name":"n","data":"p"}]})", true, "pre/fix/n", "p", ""},
    {"directory entries make the directory only", R"({"entries":[{"name":"a/b/","type":"5"}]})", true, "", "",
     "/a/b/ is not a normal file, go to next"},
    {"links are skipped", R"({"entries":[{"name":"ln","type":"2"},{"name":"f","data":"x"}]})", true, "f", "x",
     "/ln is not a normal file, go to next"},
    {"letter and NUL typeflags are files", R"({"entries":[{"name":"k","type":"K","data":"k"},{"name":"z","type":"","data":"z"}]})",
     true, "z", "z", ""},
    {"absolute names stay inside", R"({"entries":[{"name":"/etc/x","data":"abs"}]})", true, "etc/x", "abs", ""},
    {"513 bytes then the next header", "", true, "a", "", ""},
    {"gzip at 16 KiB - 2 is found", R"({"offset":16382,"entries":[{"name":"f","data":"x"}]})", true, "f", "x", ""},
    {"parent component", R"({"entries":[{"name":"../x","data":"bad"}]})", false, "", "", ""},
    {"parent deeper down", R"({"entries":[{"name":"ok","data":"1"},{"name":"a/../../x","data":"bad"}]})", false, "ok", "1", ""},
    {"parent through the prefix", R"({"entries":[{"prefix":"..","name":"x","data":"bad"}]})", false, "", "", ""},
    {"parent written with backslashes", R"({"entries":[{"name":"a\\..\\..\\x","data":"bad"}]})", false, "", "", ""},
    {"no gzip signature", R"({"lead":"just a script","gzip":false})", false, "", "", ""},
    {"gzip beyond 16 KiB", R"({"offset":20000,"entries":[{"name":"f","data":"x"}]})", false, "", "", ""},
    {"corrupted deflate data", R"({"corrupt":true,"entries":[{"name":"f","data":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}]})", false, "", "", ""},
    {"member cut short", R"({"cut_gz":30,"entries":[{"name":"f","data":"x"}]})", false, "", "", ""},
    {"entry data cut short", R"({"cut_tar":700,"end":false,"entries":[{"name":"f","size":5000,"data":""}]})", false, "", "", ""},
    {"no closing blocks", R"({"end":false,"entries":[{"name":"f","data":"x"}]})", false, "f", "x", ""},
    {"skipped entry cut short", R"({"cut_tar":600,"end":false,"entries":[{"name":"d","type":"5","size":4096}]})", false, "", "",
     "failed to read next header"},
};

TEST(UnpackPQEXE, EntriesAndRefusals) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KAVTest::TempDir dir;
    std::string description = c.description;
    if (std::string(c.what).find("513") == 0)
      description = R"({"entries":[{"name":"a","data":")" + std::string(513, 'a') +
                    R"("},{"name":"b","data":"after"}]})";
    const std::string pkg = package(dir, description);
    const std::string out = dir("jail/out");
    KAVTest::StdoutCapture capture;
    bool result = UnpackPQEXE(pkg.c_str(), out.c_str(), dir("inflate").c_str());
    std::string printed = capture.text();
    EXPECT_EQ(c.result, result);
    EXPECT_NE(std::string::npos, printed.find(c.printed)) << printed;
    EXPECT_FALSE(KAVTest::fileExists(dir("inflate")));
    if (*c.file && *c.contents) {
      EXPECT_EQ(c.contents, KAVTest::readFile(out + "/" + c.file));
    }
    // Nothing ever lands beside the destination.
    EXPECT_FALSE(KAVTest::fileExists(dir("jail/x")));
    EXPECT_FALSE(KAVTest::fileExists(dir("x")));
    if (std::string(c.what).find("513") == 0) {
      EXPECT_EQ(std::string(513, 'a'), KAVTest::readFile(out + "/a"));
      EXPECT_EQ("after", KAVTest::readFile(out + "/b"));
    }
    if (std::string(c.what).find("directory entries") == 0) {
      struct stat st;
      EXPECT_EQ(0, stat((out + "/a/b").c_str(), &st));
      EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
  }
}

std::string members(int n, size_t bytes) {
  std::string d = R"({"entries":[)";
  for (int i = 0; i < n; ++i)
    d += std::string(i ? "," : "") + R"({"name":"f)" + std::to_string(i) + R"(","data":")" + std::string(bytes, 'z') +
         R"("})";
  return d + "]}";
}

// While it lives, no file of this process may grow past bytes (a write
// beyond fails instead of raising the signal).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes) : _signal(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &_old);
    struct rlimit r = _old;
    r.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_old);
    signal(SIGXFSZ, _signal);
  }

 private:
  struct rlimit _old;
  sighandler_t _signal;
};

// An archive larger than the limits (its declared sizes, what it really
// inflates to, its member count, or what the free space allows) is refused
// with the reason before anything is extracted, and without a byte past
// the bound ever written; one just within them is taken.
TEST(UnpackPQEXE, BoundsTheUnpackedSizeAndTheMemberCount) {
  const uint64_t MiB = uint64_t(1) << 20;
  const struct {
    const char* what;
    std::string description;
    UnpackLimits limits;
    const char* why;  // "" when taken
  } cases[] = {
      {"a member declaring 8 GB", R"({"end":false,"entries":[{"name":"f","size":8000000000,"data":""}]})", {},
       "unpacks to more than"},
      {"a member inflating beyond the limit", members(1, MiB), {MiB / 2, 10, 0}, "unpacks to more than 524288 bytes"},
      {"a stream inflating beyond the limit behind small sizes",
       R"({"entries":[{"name":"f0","data":"x"}],"tail":1048576})", {MiB / 2, 10, 0},
       "unpacks to more than 524288 bytes"},
      {"sizes adding up beyond the limit", members(3, 200000), {500000, 10, 0}, "unpacks to more than 500000 bytes"},
      {"one member too many", members(11, 1), {MiB, 10, 0}, "package holds more than 10 files"},
      {"as many members as allowed", members(10, 1), {MiB, 10, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KAVTest::TempDir dir;
    const std::string pkg = package(dir, c.description);
    const std::string out = dir("out");
    std::string why = "unset";
    bool taken;
    {
      FileSizeLimit bound(c.limits.maxBytes);
      taken = UnpackPQEXE(pkg.c_str(), out.c_str(), dir("inflate").c_str(), c.limits, &why);
    }
    EXPECT_EQ(!*c.why, taken);
    EXPECT_NE(std::string::npos, why.find(c.why)) << why;
    if (!*c.why) {
      EXPECT_EQ("", why);
    }
    EXPECT_FALSE(KAVTest::fileExists(dir("inflate")));
    EXPECT_EQ(!*c.why, KAVTest::fileExists(out + "/f0"));
  }

  // The free space bounds it too: the archive and its files share it, so
  // half of it, less what is kept free, is what may be inflated.
  std::string noPrivate = KAVTest::privateMountNamespace();
  if (!noPrivate.empty()) GTEST_SKIP() << noPrivate;
  KAVTest::TempDir dir;
  ASSERT_EQ(0, mkdir(dir("work").c_str(), 0700));
  KAVTest::CoveredDirectory work(dir("work"));
  ASSERT_EQ("", work.tmpfs(8 * MiB));
  UnpackLimits noReserve;
  noReserve.keepFree = 0;
  const struct {
    size_t bytes;
    UnpackLimits limits;
    bool taken;
  } sizes[] = {{3 * MiB, {}, false}, {5 * MiB, noReserve, false}, {3 * MiB, noReserve, true}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, keeping " + std::to_string(c.limits.keepFree) + " free");
    const std::string pkg = package(dir, members(1, c.bytes));
    std::string why;
    EXPECT_EQ(c.taken, UnpackPQEXE(pkg.c_str(), dir("work/out").c_str(), dir("work/inflate").c_str(), c.limits, &why))
        << why;
    if (!c.taken) {
      EXPECT_NE(std::string::npos, why.find("unpacks to more than")) << why;
    }
    EXPECT_FALSE(KAVTest::fileExists(dir("work/inflate")));
    EXPECT_EQ(c.taken, KAVTest::fileExists(dir("work/out/f0")));
  }

  // Where the free space is no bound, the default one is 2 GiB: a member
  // declaring one byte more is refused, one declaring exactly that is
  // left to the extraction (which finds its data cut short).
  KAVTest::CoveredDirectory large(dir("work"));
  ASSERT_EQ("", large.tmpfs(uint64_t(64) << 30));
  const struct {
    uint64_t declared;
    const char* why;
  } declared[] = {{(uint64_t(2) << 30) + 1, "package unpacks to more than 2147483648 bytes"}, {uint64_t(2) << 30, ""}};
  for (const auto& c : declared) {
    SCOPED_TRACE(c.declared);
    const std::string pkg = package(
        dir, R"({"end":false,"entries":[{"name":"f","size":)" + std::to_string(c.declared) + R"(,"data":""}]})");
    std::string why = "unset";
    EXPECT_FALSE(UnpackPQEXE(pkg.c_str(), dir("work/out").c_str(), dir("work/inflate").c_str(), UnpackLimits(), &why));
    EXPECT_EQ(c.why, why);
    EXPECT_FALSE(KAVTest::fileExists(dir("work/inflate")));
  }
}

TEST(UnpackPQEXE, NeverWritesThroughAPlantedInflateFileOrLink) {
  KAVTest::TempDir dir;
  const std::string pkg = package(dir, R"({"entries":[{"name":"f","data":"x"}]})");
  KAVTest::writeFile(dir("victim"), "precious");
  ASSERT_EQ(0, symlink(dir("victim").c_str(), dir("inflate").c_str()));
  EXPECT_FALSE(UnpackPQEXE(pkg.c_str(), dir("out").c_str(), dir("inflate").c_str()));
  EXPECT_EQ("precious", KAVTest::readFile(dir("victim")));
  ASSERT_EQ(0, unlink(dir("inflate").c_str()));

  ASSERT_EQ(0, mkdir(dir("out").c_str(), 0700));
  ASSERT_EQ(0, symlink(dir("victim").c_str(), dir("out/f").c_str()));
  EXPECT_FALSE(UnpackPQEXE(pkg.c_str(), dir("out").c_str(), dir("inflate").c_str()));
  EXPECT_EQ("precious", KAVTest::readFile(dir("victim")));
  EXPECT_FALSE(UnpackPQEXE(dir("missing").c_str(), dir("out").c_str(), dir("inflate").c_str()));
  EXPECT_FALSE(KAVTest::fileExists(dir("inflate")));
}

TEST(UnpackPQEXE, FuzzSeedsMatchTheirDescriptions) {
  KAVTest::TempDir dir;
  KAVTest::checkSeeds("KAVPQInstaller/tests/fuzz/seeds.json", "KAVPQInstaller/tests/fuzz/corpus",
                      [&](const Sim::json& d) { return KAVTest::readFile(package(dir, d.dump())); });
}

}  // namespace
