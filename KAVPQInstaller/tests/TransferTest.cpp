// Package downloads from a real HTTP server on loopback, and the signature
// check with keys made by the openssl tool at test time.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "HttpPeer.h"
#include "PackageTransfer.h"
#include "PrivateMounts.h"
#include "TestSupport.h"

namespace {

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

class Transfers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { KAV::initPackageTransfers(); }
  KAVTest::TempDir dir;
  Logger log{"TransferTest"};
};

TEST_F(Transfers, DownloadsAndFailures) {
  KAVTest::writeFile(dir("files/pkg.exe"), std::string(300000, 'p'));
  Peer peer(dir("files"));
  KAV::DownloadControl control;
  control.maxBytes = 1 << 20;
  control.lowSpeedSeconds = 1;
  struct Case { const char* path; int result; const char* text; } cases[] = {
      {"/files/pkg.exe", 0, "OK"},
      {"/redirect/pkg.exe", 0, "OK"},
      {"/files/none.exe", 500, "Failed to download file. HTTP response code said error(404)"},
      {"/loop", 500, "Failed to download file. Number of redirects hit maximum amount(302)"},
      {"/elsewhere", 500, "Failed to download file. Unsupported protocol(302)"},
      {"/cut", 500, "Failed to download file. Transferred a partial file(200)"},
      {"/big", 500, "Failed to download file. Maximum file size exceeded(200)"},
      {"/stall", 500, "Failed to download file. Transfer stalled: below 1 byte/s for 1 s(200)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string local = dir("local.exe");
    int result = -1;
    std::string text;
    EXPECT_FALSE(KAV::_doDownload(log, peer.url(c.path), local, result, text, control));
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.text, text);
    if (c.result == 0) {
      EXPECT_EQ(KAVTest::readFile(dir("files/pkg.exe")), KAVTest::readFile(local));
      struct stat st;
      ASSERT_EQ(0, stat(local.c_str(), &st));
      EXPECT_EQ(0700u, st.st_mode & 07777);
      unlink(local.c_str());
    } else {
      EXPECT_FALSE(KAVTest::fileExists(local));
    }
  }
  // A local file that cannot be made.
  int result = -1;
  std::string text;
  KAV::_doDownload(log, peer.url("/files/pkg.exe"), dir("no/such/dir/pkg.exe"), result, text, control);
  EXPECT_EQ(500, result);
  EXPECT_EQ("Failed to save downloaded file.", text);
}

// A body is stopped as it comes once it would leave its file system less
// free than the reserve, whether or not a length was given, and so is one
// that starts with less free than the reserve.
TEST_F(Transfers, DownloadsLeaveTheirFileSystemsReserve) {
  std::string noPrivate = KAVTest::privateMountNamespace();
  if (!noPrivate.empty()) GTEST_SKIP() << noPrivate;
  const uint64_t MiB = 1 << 20;
  KAVTest::writeFile(dir("files/pkg.exe"), std::string(3 * MiB, 'p'));
  Peer peer(dir("files"));
  ASSERT_EQ(0, mkdir(dir("work").c_str(), 0700));
  KAVTest::CoveredDirectory work(dir("work"));
  ASSERT_EQ("", work.tmpfs(8 * MiB));
  const struct {
    const char* path;
    uint64_t keepFree;
    int result;
  } cases[] = {{"/files/pkg.exe", 4 * MiB, 0}, {"/files/pkg.exe", 6 * MiB, 500}, {"/big", 3 * MiB, 0},
               {"/big", 5 * MiB, 500},         {"/files/pkg.exe", 9 * MiB, 500}, {"/big", 9 * MiB, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " keeping " + std::to_string(c.keepFree));
    KAV::DownloadControl control;
    control.keepFree = c.keepFree;
    const std::string local = dir("work/local.exe");
    int result = -1;
    std::string text;
    KAV::_doDownload(log, peer.url(c.path), local, result, text, control);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.result == 0 ? "OK" : "Failed to download file. Not enough free space for the file(200)", text);
    EXPECT_EQ(c.result == 0, KAVTest::fileExists(local));
    unlink(local.c_str());
  }
}

TEST_F(Transfers, CancelEndsASlowDownload) {
  Peer peer(dir(""));
  std::atomic<bool> cancel{false};
  KAV::DownloadControl control;
  control.cancel = &cancel;
  int result = -1;
  std::string text;
  bool cancelled = false;
  std::thread job([&] {
    cancelled = KAV::_doDownload(log, peer.url("/slow"), dir("slow.exe"), result, text, control);
  });
  EXPECT_EQ("started /slow", peer.line());  // the body is flowing
  cancel = true;
  job.join();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(500, result);
  EXPECT_FALSE(KAVTest::fileExists(dir("slow.exe")));
}

TEST(PackageURI, UserInformationIsRedacted) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"http://user:secret@host:8080/p/pkg.exe", "http://***@host:8080/p/pkg.exe"},
      {"https://a@b@host/pkg.exe", "https://***@host/pkg.exe"},
      {"http://host/p@x/pkg.exe", "http://host/p@x/pkg.exe"},
      {"http://host/pkg.exe", "http://host/pkg.exe"},
      {"pkg.exe", "pkg.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, KAV::redactedURI(c.in)) << c.in;
}

TEST_F(Transfers, SignatureAgainstTrustedKeysOnly) {
  KAV_NEED_ROOT("trusted key files are root-owned");
  const std::string keys = dir("keys");
  ASSERT_TRUE(run("mkdir -p " + keys + " && cd " + dir("") +
                  " && openssl genpkey -algorithm ed25519 -out own.key 2>/dev/null"
                  " && openssl genpkey -algorithm ed25519 -out foreign.key 2>/dev/null"
                  " && openssl pkey -in own.key -pubout -out " + keys + "/vendor.pem"
                  " && openssl pkey -in foreign.key -pubout -out foreign.pem"
                  " && head -c 70000 /dev/urandom > pkg.exe"
                  " && openssl dgst -sha256 -binary pkg.exe > pkg.digest"
                  " && openssl pkeyutl -sign -rawin -inkey own.key -in pkg.digest -out pkg.exe.sig"
                  " && openssl pkeyutl -sign -rawin -inkey foreign.key -in pkg.digest -out foreign.sig"
                  " && cp pkg.exe altered.exe && printf x >> altered.exe"));
  std::string why;
  EXPECT_TRUE(KAV::checkPackageSignature(log, dir("pkg.exe"), dir("pkg.exe.sig"), keys, why)) << why;
  struct Case { const char* what; std::string package, signature, keys; const char* why; } cases[] = {
      {"altered package", dir("altered.exe"), dir("pkg.exe.sig"), keys, "signature does not match a trusted key"},
      {"foreign key", dir("pkg.exe"), dir("foreign.sig"), keys, "signature does not match a trusted key"},
      {"no signature", dir("pkg.exe"), dir("none.sig"), keys, "no signature"},
      {"not a signature", dir("pkg.exe"), dir("pkg.digest"), keys, "no signature"},
      {"no key directory", dir("pkg.exe"), dir("pkg.exe.sig"), dir("nokeys"), "no trusted keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(KAV::checkPackageSignature(log, c.package, c.signature, c.keys, why));
    EXPECT_EQ(c.why, why);
  }
  // A key that anyone but root may replace is no trust anchor (one the
  // group may write, one another user owns), nor is a link to a key.
  const std::string vendor = keys + "/vendor.pem";
  const struct { const char* what; mode_t mode; uid_t owner; } untrusted[] = {
      {"writable by the group", 0664, 0}, {"writable by others", 0646, 0}, {"owned by another user", 0644, 1000}};
  for (const auto& c : untrusted) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, chown(vendor.c_str(), c.owner, 0));
    ASSERT_EQ(0, chmod(vendor.c_str(), c.mode));
    EXPECT_FALSE(KAV::checkPackageSignature(log, dir("pkg.exe"), dir("pkg.exe.sig"), keys, why));
    EXPECT_EQ("no trusted keys", why);
  }
  ASSERT_EQ(0, chown(vendor.c_str(), 0, 0));
  ASSERT_EQ(0, chmod(vendor.c_str(), 0644));
  EXPECT_TRUE(KAV::checkPackageSignature(log, dir("pkg.exe"), dir("pkg.exe.sig"), keys, why)) << why;
  ASSERT_EQ(0, rename((keys + "/vendor.pem").c_str(), dir("vendor.pem").c_str()));
  ASSERT_EQ(0, chmod(dir("vendor.pem").c_str(), 0644));
  ASSERT_EQ(0, symlink(dir("vendor.pem").c_str(), (keys + "/vendor.pem").c_str()));
  EXPECT_FALSE(KAV::checkPackageSignature(log, dir("pkg.exe"), dir("pkg.exe.sig"), keys, why));
}

}  // namespace
