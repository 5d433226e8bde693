// The job thread against the loopback server: its result, the cancel of a
// slow download, the refused late cancel, a cancel racing the decision and
// the bounded start.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "HttpPeer.h"
#include "JobThread.h"
#include "Layout.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

const int64_t kLong = int64_t(60) * 1000000000;

class JobThreads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { KAV::initPackageTransfers(); }
  void SetUp() override { Sim::layout(Sim::builtInProfile("default"), root.path()); }
  KAV::JobThread::Args args(const std::string& uri) {
    KAV::JobThread::Args a;
    a.log = Logger("JobThreadTest");
    a.URI = uri;
    a.options = {"-f"};
    const std::string work = root("/tmp/vlr/KAVPQInstaller");
    KAVTest::makeMarker(work + "/keys/.keep", 0);
    a.run = {work + "/pkg.exe", work + "/pkg.exe.sig", work + "/UnpackDir_1", work + "/inflate_1", work + "/keys",
             root("/var/vlr/lib/"), UnpackLimits()};
    return a;
  }
  KAVTest::TempRoot root;
};

TEST_F(JobThreads, ResultsOfFinishedJobs) {
  KAVTest::writeFile(root("/srv/pkg.exe"), "an unsigned package");
  Peer peer(root("/srv"));
  struct Case { const char* path; int result; const char* text; } cases[] = {
      {"/files/none.exe", 500, "Failed to download file. HTTP response code said error(404)"},
      {"/files/pkg.exe", 7, "Package signature check failed"},
      // A server that stalls, or whose signature has no end, fails the job
      // instead of holding its slot or filling the work directory.
      {"/stall", 500, "Failed to download file. Transfer stalled: below 1 byte/s for 1 s(200)"},
      {"/bigsig/pkg.exe", 500, "Failed to download signature. Maximum file size exceeded(200)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    KAV::JobThread job;
    KAV::JobThread::Args a = args(peer.url(c.path));
    a.download.lowSpeedSeconds = 1;
    ASSERT_TRUE(job.start(a, kLong));
    ASSERT_TRUE(job.waitExecutionDone(kLong));
    EXPECT_TRUE(job.downloadDone());
    EXPECT_FALSE(job.requestCancel());  // too late once the download is over
    KAV::threadResultStruct r;
    bool cancelled = true;
    ASSERT_TRUE(job.join(r, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(c.result, r.result);
    EXPECT_STREQ(c.text, r.resultStr);
    EXPECT_FALSE(KAVTest::fileExists(a.run.localPath));
    EXPECT_FALSE(KAVTest::fileExists(a.run.signaturePath));
    EXPECT_FALSE(KAVTest::fileExists(a.run.unpackDir));
  }
}

TEST_F(JobThreads, CancelEndsASlowDownload) {
  Peer peer(root("/srv"));
  KAV::JobThread job;
  KAV::JobThread::Args a = args(peer.url("/slow"));
  ASSERT_TRUE(job.start(a, kLong));
  EXPECT_EQ("started /slow", peer.line());
  EXPECT_TRUE(job.requestCancel());
  ASSERT_TRUE(job.waitExecutionDone(kLong));
  EXPECT_FALSE(job.downloadDone());
  KAV::threadResultStruct r;
  bool cancelled = false;
  ASSERT_TRUE(job.join(r, cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(KAVTest::fileExists(a.run.localPath));
}

// A cancel request at either side of the point of no return, reached
// through the thread's steps: just before it, the request is taken and the
// job ends cancelled without going on; just after it, the request is
// refused and the job ends with its own result.
TEST_F(JobThreads, ACancelIsTakenOnlyBeforeThePointOfNoReturn) {
  KAVTest::writeFile(root("/srv/pkg.exe"), "an unsigned package");
  Peer peer(root("/srv"));
  const struct {
    KAV::JobThread::Args::Step at;
    bool taken;
  } cases[] = {{KAV::JobThread::Args::Downloaded, true}, {KAV::JobThread::Args::Committed, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken ? "before" : "after");
    KAV::JobThread job;
    KAV::JobThread::Args a = args(peer.url("/files/pkg.exe"));
    int answers = 0;
    bool answer = !c.taken;
    a.step = [&](KAV::JobThread::Args::Step s) {
      if (s != c.at) return;
      ++answers;
      answer = job.requestCancel();
    };
    ASSERT_TRUE(job.start(a, kLong));
    ASSERT_TRUE(job.waitExecutionDone(kLong));
    EXPECT_EQ(1, answers);
    EXPECT_EQ(c.taken, answer);
    EXPECT_EQ(!c.taken, job.downloadDone());
    KAV::threadResultStruct r;
    bool cancelled = !c.taken;
    ASSERT_TRUE(job.join(r, cancelled));
    EXPECT_EQ(c.taken, cancelled);
    if (!c.taken) {  // the flasher's step ran: the unsigned package refused
      EXPECT_EQ(7, r.result) << r.resultStr;
    }
    EXPECT_FALSE(KAVTest::fileExists(a.run.localPath));
    EXPECT_FALSE(KAVTest::fileExists(a.run.signaturePath));
  }
}

// A cancel request made while the thread decides (between its look at the
// request and its commitment) waits, asleep, for the decision: it is
// refused and the job goes on to the flasher, never answered as taken
// while the job goes on.
TEST_F(JobThreads, ACancelDuringTheDecisionWaitsForIt) {
  KAVTest::writeFile(root("/srv/pkg.exe"), "an unsigned package");
  Peer peer(root("/srv"));
  KAV::JobThread job;
  KAV::JobThread::Args a = args(peer.url("/files/pkg.exe"));
  std::thread requester;
  std::atomic<pid_t> requesterId{0};
  std::atomic<bool> answer{true};
  a.step = [&](KAV::JobThread::Args::Step s) {
    if (s != KAV::JobThread::Args::Deciding) return;
    requester = std::thread([&] {
      requesterId = KAVTest::threadId();
      answer = job.requestCancel();
    });
    while (requesterId.load() == 0) sched_yield();
    KAVTest::waitUntilAsleep(requesterId.load());
  };
  ASSERT_TRUE(job.start(a, kLong));
  ASSERT_TRUE(job.waitExecutionDone(kLong));
  ASSERT_TRUE(requester.joinable());
  requester.join();
  EXPECT_FALSE(answer.load());
  EXPECT_TRUE(job.downloadDone());
  KAV::threadResultStruct r;
  bool cancelled = true;
  ASSERT_TRUE(job.join(r, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(7, r.result) << r.resultStr;  // the flasher's step ran
}

TEST_F(JobThreads, AThreadThatDoesNotAttachInTimeDoesNoWork) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  KAV::JobThread job;
  KAV::JobThread::Args a = args("http://127.0.0.1:1/files/pkg.exe");
  a.attach = [released] { released.wait(); };
  EXPECT_FALSE(job.start(a, 0));
  release.set_value();
  ASSERT_TRUE(job.waitExecutionDone(kLong));
  KAV::threadResultStruct r;
  bool cancelled = true;
  ASSERT_TRUE(job.join(r, cancelled));
  EXPECT_EQ(500, r.result);
  EXPECT_STREQ("Failed to create thread", r.resultStr);
  EXPECT_FALSE(job.downloadDone());
  EXPECT_FALSE(KAVTest::fileExists(a.run.localPath));
}

}  // namespace
