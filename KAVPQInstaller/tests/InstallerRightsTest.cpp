// The installer module beside the authorization service, made to give
// every answer the host may give: only the answer 5 lets a client install
// or touch a job; and a job that runs past its estimate never claims to be
// done before it has ended.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Backends.h"
#include "Host/HostSeam.h"
#include "HttpPeer.h"
#include "ModuleHarness.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const kAutostart = "root/qnz:KAV_AutoStartPQInstaller.ProviderName=\"KAVPQInstaller\"";
const char* const kMissingJob = "root/qnz:KAV_PQInstallerConcreteJob.InstanceID=\"QNZ:0\"";

class InstallerRights : public ::testing::Test {
 protected:
  InstallerRights()
      : h(Sim::builtInProfile("default"), {{MODULE_DIR, "KAVPQInstaller.reg", "libKAVPQInstallerProvider.so"},
                                           {AUTHZ_DIR, "KAVUserAuthorization.reg", "libKAVUserAuthorization.so"}}) {}
  ~InstallerRights() override { Sim::Clock::instance().setReal(); }

  // The service's answer for the clients' user (the list is trusted only
  // when root-owned).
  void answer(int rights) {
    const std::string list = h.root()("/etc/cim/authorized-users");
    KAVTest::writeFile(list, "root " + std::to_string(rights) + "\n");
    ASSERT_EQ(0, chmod(list.c_str(), 0644));
  }
  static json arg(const std::string& name, const std::string& type, const json& value) {
    json a = {{"name", name}, {"type", type}, {"value", value}};
    if (value.is_array()) a["array"] = true;
    return a;
  }
  json invoke(const std::string& path, const std::string& method, const json& args) {
    return h.call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}}, false);
  }
  std::string service() { return h.names("KAV_PQInstallationService").at(0); }
  json job(const std::string& path) { return h.call({{"op", "get"}, {"path", path}})["instances"].at(0); }

  ModuleHarness h;
};

// Every answer but 5 refuses InstallFromURI and the three job methods with
// access denied, before anything else is looked at; with 5 the calls go on
// to their own checks.
TEST_F(InstallerRights, OnlyTheAnswerFiveLetsAClientIn) {
  KAV_NEED_ROOT("the rights list is trusted only when root-owned");
  struct Call {
    const char* what;
    std::string path;
    const char* method;
    int codeWhenGranted;  // the call's own refusal once it is let in
  };
  const Call calls[] = {
      {"InstallFromURI without its arguments", service(), "InstallFromURI", CMPI_RC_ERR_INVALID_PARAMETER},
      {"GetDetailedStatus of no job", kMissingJob, "GetDetailedStatus", CMPI_RC_ERR_NOT_FOUND},
      {"GetDiscoveryData of no job", kMissingJob, "GetDiscoveryData", CMPI_RC_ERR_NOT_FOUND},
      {"RequestStateChange of no job", kMissingJob, "RequestStateChange", CMPI_RC_ERR_NOT_FOUND},
  };
  for (int rights = 0; rights <= 5; ++rights) {
    answer(rights);
    for (const Call& c : calls) {
      SCOPED_TRACE(std::string(c.what) + ", answer " + std::to_string(rights));
      json a = invoke(c.path, c.method, json::array());
      ASSERT_FALSE(a["ok"].get<bool>()) << a.dump();
      EXPECT_EQ(rights == 5 ? c.codeWhenGranted : CMPI_RC_ERR_ACCESS_DENIED, a["code"]) << a.dump();
    }
  }
  EXPECT_TRUE(h.names("KAV_PQInstallerConcreteJob").empty());
}

// A download slower than the job's estimate: the share of the estimate
// while within it, 99 once past it however long it runs on, and 100 only
// when the job has ended.
TEST_F(InstallerRights, ProgressReachesAHundredOnlyAtTheEnd) {
  KAV_NEED_ROOT("the rights list and the work directories are trusted only when root-owned");
  answer(5);
  Peer peer(h.root()("/srv"));
  json a = invoke(service(), "InstallFromURI",
                  {arg("URI", "string", peer.url("/slow")), arg("InstallOptions", "uint16", {4, 0x8005}),
                   arg("InstallOptionValues", "string", {"", "120"}), arg("Target", "string", "system")});
  ASSERT_EQ(4096, a["return"]["value"]) << a.dump();
  std::string path;
  for (const json& o : a["out"])
    if (o["name"] == "Job") path = o["value"];
  ASSERT_EQ("started /slow", peer.line());

  Sim::Clock& clock = Sim::Clock::instance();
  clock.setManual(int64_t(KAVHost::timeNow()) * 1000000000);
  const struct {
    int64_t advance;  // seconds, from the step before
    int percent;
  } steps[] = {{60, 50}, {30, 75}, {30, 99}, {3600, 99}};
  for (const auto& s : steps) {
    clock.advance(s.advance * 1000000000);
    h.performWork(kAutostart);
    json inst = job(path);
    SCOPED_TRACE(s.advance);
    EXPECT_EQ(4, ModuleHarness::property(inst, "JobState"));
    EXPECT_EQ(s.percent, ModuleHarness::property(inst, "PercentComplete"));
  }
  clock.setReal();

  EXPECT_EQ(4096, invoke(path, "RequestStateChange", json::array({arg("RequestedState", "uint16", 4)}))["return"]["value"]);
  json inst;
  KAVTest::eventually(  // the thread ends in real time
      [&] {
        h.performWork(kAutostart);
        inst = job(path);
        return ModuleHarness::property(inst, "JobState") != 4;
      },
      20);
  EXPECT_EQ(8, ModuleHarness::property(inst, "JobState"));
  EXPECT_EQ(100, ModuleHarness::property(inst, "PercentComplete"));
}

}  // namespace
