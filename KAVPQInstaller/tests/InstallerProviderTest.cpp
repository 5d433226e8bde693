// The installer module in the stand-in object manager, beside the host's
// authorization service, installing packages built by the simulator's
// package builder from the loopback server of httppeer.py.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Backends.h"
#include "Host/HostSeam.h"
#include "FifoRelease.h"
#include "HttpPeer.h"
#include "Layout.h"
#include "ModuleHarness.h"
#include "Mp.h"
#include "PrivateDevLog.h"
#include "Profile.h"
#include "RacingUser.h"
#include "TestSupport.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The signing keys of the tests, made once by the openssl tool.
const KAVTest::TempDir& keys() {
  static KAVTest::TempDir dir;
  static bool made = run("cd " + dir.path() +
                         " && openssl genpkey -algorithm ed25519 -out own.key 2>/dev/null"
                         " && openssl genpkey -algorithm ed25519 -out foreign.key 2>/dev/null"
                         " && openssl pkey -in own.key -pubout -out own.pem");
  EXPECT_TRUE(made);
  return dir;
}

const char* const kAutostart = "root/qnz:KAV_AutoStartPQInstaller.ProviderName=\"KAVPQInstaller\"";

// A package description for sim/installer/mkpqpackage.py.
json package(const std::string& name, const json& flash = json::object()) {
  return {{"name", name},
          {"flasher", SIM_FLASHER},
          {"os", json::array({json::array({"7", "0"})})},
          {"companions", {"libcompanion.so"}},
          {"flash", flash},
          {"sign", keys().path() + "/own.key"}};
}

// The object manager with the installer and the authorization service on
// the default simulated server, the loopback package server, the trusted
// key and the rights list.
class InstallerRig {
 public:
  InstallerRig() {
    Sim::layout(Sim::builtInProfile("default"), root.path());
    Sim::Mp::instance().reload();
    KAVTest::writeFile(root("/etc/cim/authorized-users"), "root\nadmin\n");
    chmod(root("/etc/cim/authorized-users").c_str(), 0644);
    KAVTest::writeFile(root("/etc/cim/KAVPQInstaller/keys/installer.pem"),
                       KAVTest::readFile(keys().path() + "/own.pem"));
    KAVTest::makeMarker(root("/tmp/KAV.heartbeats"), 0);
    startObjectManager();
    peer.reset(new Peer(root("/srv")));
  }
  // The object manager started (anew: what the last one held in memory is
  // gone, as after a crash).
  void startObjectManager() {
    server.reset();
    om.reset();
    KAVTest::startObjectManager(root,
                                {{MODULE_DIR, "KAVPQInstaller.reg", "libKAVPQInstallerProvider.so"},
                                 {AUTHZ_DIR, "KAVUserAuthorization.reg", "libKAVUserAuthorization.so"}},
                                om, server);
  }
  virtual ~InstallerRig() {
    Sim::Clock::instance().setReal();
    server.reset();
    om.reset();
  }

  json call(const json& request, const std::string& principal = "root") {
    return server->handle(request, principal);
  }
  std::vector<std::string> names(const std::string& cls) {
    json a = call({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", cls}});
    EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    return std::vector<std::string>(a["paths"].begin(), a["paths"].end());
  }
  json instances(const std::string& cls) {
    return call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", cls}})["instances"];
  }
  json get(const std::string& path) {
    json a = call({{"op", "get"}, {"path", path}});
    EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    return a["instances"].empty() ? json() : a["instances"][0];
  }
  // The instances the provider is built with.
  size_t initialInstances() {
    size_t n = 0;
    for (const char* c : {"KAV_PQInstallationService", "KAV_PQInstallerHostedService",
                          "KAV_PQInstallationServiceCapabilities", "KAV_PQInstallerElementCapabilities",
                          "KAV_LumoBlobdata"})
      n += names(c).size();
    return n;
  }
  std::string servicePath() { return names("KAV_PQInstallationService").at(0); }
  void build(const json& description) {
    KAVTest::writeFile(root("/srv/description.json"), description.dump());
    ASSERT_TRUE(run("python3 " + KAVTest::sourceDir() + "/sim/installer/mkpqpackage.py " + root("/srv/description.json") +
                    " " + root("/srv") + " >/dev/null"));
  }
  static json arg(const std::string& name, const std::string& type, const json& value) {
    json a = {{"name", name}, {"type", type}, {"value", value}};
    if (value.is_array()) a["array"] = true;
    return a;
  }
  json invoke(const std::string& path, const std::string& method, const json& args,
              const std::string& principal = "root") {
    return call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}}, principal);
  }
  json install(const std::string& uri, const json& options = {4}, const json& values = {""},
               const std::string& principal = "root") {
    return invoke(servicePath(), "InstallFromURI",
                  {arg("URI", "string", uri), arg("InstallOptions", "uint16", options),
                   arg("InstallOptionValues", "string", values), arg("Target", "string", "system")},
                  principal);
  }
  // "PerformWork" as the executive calls it.
  void performWork() {
    Cimom::OmContext* ctx = om->requestContext("root");
    CMPIArgs* in = KAVTest::executiveArgs();
    CMPIObjectPath* op = Cimom::parseObjectPath(kAutostart);
    CMPIData d = om->invokeMethod(Cimom::contextOf(ctx), op, "PerformWork", in, nullptr);
    Cimom::freeData(d);
    in->ft->release(in);
    op->ft->release(op);
    Cimom::deleteContext(ctx);
  }
  // Polls the job as the executive does until it has ended (the thread
  // works in real time; each look waits 20 ms through the clock seam).
  json finished(const std::string& job) {
    for (int i = 0; i < 3000; ++i) {
      performWork();
      json inst = get(job);
      if (ModuleHarness::property(inst, "JobState") != 4) return inst;
      KAVHost::sleepMs(20);
    }
    ADD_FAILURE() << "the job did not end";
    return get(job);
  }
  std::string jobOf(const json& answer) {
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(4096, answer["return"]["value"]) << answer.dump();
    for (const json& o : answer["out"])
      if (o["name"] == "Job") return o["value"].get<std::string>();
    ADD_FAILURE() << "no Job in " << answer.dump();
    return "";
  }
  std::vector<std::string> detailedStatus(const std::string& job) {
    json a = invoke(job, "GetDetailedStatus", json::array());
    EXPECT_EQ(0, a["return"]["value"]) << a.dump();
    return std::vector<std::string>(a["out"][0]["value"].begin(), a["out"][0]["value"].end());
  }

  KAVTest::TempRoot root;
  std::unique_ptr<Cimom::ObjectManager> om;
  std::unique_ptr<Cimom::Server> server;
  std::unique_ptr<Peer> peer;
};

class Installer : public ::testing::Test, public InstallerRig {};

TEST_F(Installer, ACompletedJobItsStatusAndItsExpiry) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  build(package("demo.exe", {{"status", {"flashing system ROM", "100% done"}},
                             {"image", "R3-ROM"},
                             {"version", "2.40"}}));
  EXPECT_EQ(5u, initialInstances());
  json caps = instances("KAV_PQInstallationServiceCapabilities").at(0);
  EXPECT_EQ(json({2, 3, 4, 7, 6, 32768, 32769, 32770, 32771, 32772, 32773}),
            ModuleHarness::property(caps, "SupportedInstallOptions"));
  EXPECT_EQ(json({2, 3}), ModuleHarness::property(instances("KAV_PQInstallerElementCapabilities").at(0),
                                                  "Characteristics"));

  std::string job = jobOf(install(peer->url("/files/demo.exe")));
  EXPECT_EQ(6, install(peer->url("/files/demo.exe"))["return"]["value"]);  // one job at a time
  EXPECT_EQ(1u, names("KAV_PQInstallerConcreteJob").size());
  json inst = finished(job);
  // The second the job ended in: its end was stamped by the last
  // "PerformWork" finished() made, at most a second boundary earlier.
  const int64_t ended = int64_t(KAVHost::timeNow()) - 1;
  EXPECT_EQ(7, ModuleHarness::property(inst, "JobState"));
  EXPECT_EQ(0, ModuleHarness::property(inst, "ErrorCode"));
  EXPECT_EQ("OK", ModuleHarness::property(inst, "ErrorDescription"));
  EXPECT_EQ(100, ModuleHarness::property(inst, "PercentComplete"));
  EXPECT_EQ("Job for execution of Pakkit " + peer->url("/files/demo.exe"), ModuleHarness::property(inst, "Name"));

  std::vector<std::string> status = detailedStatus(job);
  ASSERT_GE(status.size(), 4u);
  EXPECT_EQ("flashing system ROM\n", status[0]);
  EXPECT_EQ("100% done\n", status[1]);
  EXPECT_EQ("argument 0: " + root("/tmp/vlr/KAVPQInstaller/demo.exe") + "\n", status[2]);
  EXPECT_EQ("argument 1: -y\n", status[3]);
  Sim::json flashed = Sim::loadState(root.path())["server"]["flashed"];
  EXPECT_EQ("R3-ROM", flashed["image"]);
  EXPECT_EQ("2.40", flashed["version"]);
  EXPECT_TRUE(KAVTest::fileExists(root("/var/vlr/KAVPQInstaller/QNZStatus_0")));
  EXPECT_FALSE(KAVTest::fileExists(root("/var/vlr/lib/libcompanion.so")));
  EXPECT_FALSE(KAVTest::fileExists(root("/tmp/vlr/KAVPQInstaller/demo.exe")));
  EXPECT_FALSE(KAVTest::fileExists(root("/tmp/vlr/KAVPQInstaller/UnpackDir_0")));

  // The job and its two associations stay for 300 seconds after its end.
  EXPECT_EQ(2u, call({{"op", "referenceNames"}, {"path", job}})["paths"].size());
  Sim::Clock::instance().setManual(ended * 1000000000);
  Sim::Clock::instance().advance(int64_t(300) * 1000000000);
  performWork();
  EXPECT_EQ(1u, names("KAV_PQInstallerConcreteJob").size());
  Sim::Clock::instance().advance(int64_t(2) * 1000000000);
  performWork();
  EXPECT_TRUE(names("KAV_PQInstallerConcreteJob").empty());
  EXPECT_TRUE(names("KAV_PQInstallerJobHostedDependency").empty());
  EXPECT_TRUE(names("KAV_PQInstallerOwningJobElement").empty());
  EXPECT_EQ(5u, initialInstances());
  EXPECT_FALSE(KAVTest::fileExists(root("/var/vlr/KAVPQInstaller/QNZStatus_0")) &&
               KAVTest::fileExists(root("/var/vlr/Component.log")));
}

TEST_F(Installer, JobResults) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  json unsigned_ = package("unsigned.exe", {{"image", "X"}});
  unsigned_.erase("sign");
  json altered = package("altered.exe", {{"image", "X"}});
  altered["alter"] = true;
  json foreign = package("foreign.exe", {{"image", "X"}});
  foreign["sign"] = keys().path() + "/foreign.key";
  struct Case {
    const char* what;
    json description;  // null: nothing is built
    const char* path;
    int state, code;
    std::string text;
    bool flashed;
  } cases[] = {
      {"a missing package", nullptr, "/files/none.exe", 10, 500,
       "Failed to download file. HTTP response code said error(404)", false},
      {"flasher code 3", package("three.exe", {{"image", "X"}, {"result", 3}}), "/files/three.exe", 10, 3,
       "Flasher returned error code: 3", true},
      {"flasher code 12", package("twelve.exe", {{"image", "X"}, {"result", 12}}), "/files/twelve.exe", 10, 7,
       "Flasher returned error code: 7", true},
      {"flasher code -1", package("minus.exe", {{"image", "X"}, {"result", -1}}), "/files/minus.exe", 7, 0, "OK",
       true},
      {"unsigned", unsigned_, "/files/unsigned.exe", 10, 7, "Package signature check failed", false},
      {"altered", altered, "/files/altered.exe", 10, 7, "Package signature check failed", false},
      {"signed by another key", foreign, "/files/foreign.exe", 10, 7, "Package signature check failed", false},
      {"a redirect", package("moved.exe", {{"image", "X"}}), "/redirect/pkg.exe", 7, 0, "OK", true},
      {"a redirect loop", nullptr, "/loop", 10, 500, "Failed to download file. ", false},
      {"a flasher that throws", package("throws.exe", {{"image", "X"}, {"throw", "standard"}}), "/files/throws.exe",
       10, 7, "Flasher returned error code: 7", true},
      {"a flasher without its entry point", package("noentry.exe", {{"image", "X"}}), "/files/noentry.exe", 10, 7,
       "Failed to find flasher in Pakkit: ", false},
      {"a flasher that cannot be loaded", package("garbage.exe", {{"image", "X"}}), "/files/garbage.exe", 10, 7,
       "Failed to load Pakkit: ", false},
      {"a flasher only in lib/", package("inlib.exe", {{"image", "X"}}), "/files/inlib.exe", 7, 0, "OK", true},
  };
  cases[10].description["flasher"] = SIM_FLASHER_NO_ENTRY;
  cases[11].description["flasher"] = "garbage";
  cases[12].description["where"] = "lib";
  cases[7].description["name"] = "pkg.exe";
  // User information in the URI is for the download only.
  std::string secret = peer->url("/files/none.exe").replace(7, 0, "admin:s3cret@");
  json inst = finished(jobOf(install(secret)));
  EXPECT_EQ("Job for execution of Pakkit http://***@" + peer->url("/files/none.exe").substr(7),
            ModuleHarness::property(inst, "Name"));
  EXPECT_EQ(500, ModuleHarness::property(inst, "ErrorCode"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim::setState(root.path(), "/server/flashed", json::object());
    if (!c.description.is_null()) build(c.description);
    std::string job = jobOf(install(peer->url(c.path)));
    json inst = finished(job);
    EXPECT_EQ(c.state, ModuleHarness::property(inst, "JobState"));
    EXPECT_EQ(c.code, ModuleHarness::property(inst, "ErrorCode"));
    EXPECT_EQ(0u, ModuleHarness::property(inst, "ErrorDescription").get<std::string>().find(c.text))
        << ModuleHarness::property(inst, "ErrorDescription");
    EXPECT_EQ(c.flashed, Sim::loadState(root.path())["server"]["flashed"].contains("image"));
    // Only a flasher leaves a status file.
    EXPECT_EQ(c.flashed, detailedStatus(job) != std::vector<std::string>{""});
  }
}

TEST_F(Installer, RefusedCalls) {
  KAV_NEED_ROOT("the rights list is trusted only when root-owned");
  std::string service = servicePath();
  std::string caps = names("KAV_PQInstallationServiceCapabilities").at(0);
  json path = peer->url("/files/demo.exe");
  struct Case {
    const char* what;
    std::function<json()> call;
    int code;
    const char* message;
  } cases[] = {
      {"a user the service does not grant", [&] { return install(path, {4}, {""}, "guest"); }, 2, ""},
      {"job methods for such a user",
       [&] { return invoke("root/qnz:KAV_PQInstallerConcreteJob.InstanceID=\"QNZ:0\"", "GetDetailedStatus",
                           json::array(), "guest"); },
       2, ""},
      {"PerformWork from a client", [&] { return invoke(kAutostart, "PerformWork", json::array()); }, 2, nullptr},
      {"another method", [&] { return invoke(service, "Uninstall", json::array()); }, 17, ""},
      {"the service's method on the capabilities",
       [&] { return invoke(caps, "InstallFromURI", json::array()); }, 6,
       "Installation Service classname not used for installFromURI()"},
      {"another service's name",
       [&] {
         std::string other = service;
         other.replace(other.find("QN Pakkit Installer"), strlen("QN Pakkit Installer"), "Other");
         return invoke(other, "InstallFromURI", json::array());
       },
       6, "Not Installation Service instance for installFromURI()"},
      {"a job method on the capabilities", [&] { return invoke(caps, "GetDetailedStatus", json::array()); }, 6,
       "Installation Job classname not used for GetDetailedStatus"},
      {"a job that is not there",
       [&] { return invoke("root/qnz:KAV_PQInstallerConcreteJob.InstanceID=\"QNZ:7\"", "RequestStateChange",
                           json::array()); },
       6, "Not Installation Job instance for RequestStateChange"},
      {"three arguments",
       [&] { return invoke(service, "InstallFromURI", {arg("URI", "string", path), arg("InstallOptions", "uint16", {4}),
                                                       arg("InstallOptionValues", "string", {""})}); },
       4, ""},
      {"no install option", [&] { return install(path, {11}, {""}); }, 4,
       "Missing install discovery option in InstallFromURI(): "},
      {"install in a discovery", [&] { return install(path, {0x8002, 4}, {"", ""}); }, 4,
       "install option found in discovery request InstallFromURI(): "},
      {"reboot and defer reset", [&] { return install(path, {4, 2, 7}, {"", "", ""}); }, 4,
       "mutually exclusive install option reboot and defer reset found InstallFromURI(): "},
      {"the listed unpack option", [&] { return install(path, {4, 0x8000}, {"", ""}); }, 4,
       "Invalid or unsupported value for InstallOptions parameter in InstallFromURI(): "},
      {"an https URI", [&] { return install("https://127.0.0.1/files/demo.exe"); }, 4,
       "Invalid URI scheme in URI parameter in InstallFromURI(): "},
      {"execution time 0", [&] { return install(path, {4, 0x8005}, {"", "0"}); }, 4,
       "Invalid InstallOptionValues value for ExecTime in InstallFromURI(): "},
      {"a use file that cannot be made (a link is never followed)",
       [&] { return install(path, {4, 0x8001}, {"", "board=R3"}); }, 4,
       "Cannot create file for Use File option value in  InstallFromURI(): "},
  };
  ASSERT_TRUE(run("mkdir -p " + root("/tmp/vlr/KAVPQInstaller") + " && ln -s " + root("/etc/victim") + " " +
                  root("/tmp/vlr/KAVPQInstaller/QNZDiscoveryUse_0")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json a = c.call();
    ASSERT_FALSE(a["ok"].get<bool>()) << a.dump();
    EXPECT_EQ(c.code, a["code"]) << a.dump();
    if (c.message) {
      EXPECT_EQ(c.message, a.value("message", "")) << a.dump();
    }
  }
  EXPECT_TRUE(names("KAV_PQInstallerConcreteJob").empty());
  EXPECT_FALSE(KAVTest::fileExists(root("/etc/victim")));

  // A work directory others can write is not used.
  ASSERT_TRUE(run("mkdir -p " + root("/tmp/vlr") + " && chmod 0777 " + root("/tmp/vlr")));
  json a = install(path);
  EXPECT_EQ(1, a["code"]) << a.dump();
  EXPECT_TRUE(names("KAV_PQInstallerConcreteJob").empty());
}

// "/tmp/" is every user's: what another user put first at a work
// directory's name neither stops an installation nor is used. It is
// moved aside untouched (a link not followed), and the work directory
// made anew for root.
TEST_F(Installer, AWorkDirectoryNameTakenFirstIsMovedAside) {
  KAV_NEED_ROOT("entries of another user, moved aside by root");
  build(package("demo.exe", {{"image", "R3-ROM"}}));
  struct Case {
    const char* what;
    const char* plant;  // shell commands, in the root's /tmp
    const char* type;   // what stands aside afterwards: test(1)'s option
  } cases[] = {
      {"a directory with a link where the installer's own would go",
       "mkdir vlr && ln -s ../../etc vlr/KAVPQInstaller && chown -h 65534:65534 vlr vlr/KAVPQInstaller", "-d"},
      {"a link to a directory of root", "ln -s ../etc vlr && chown -h 65534:65534 vlr", "-L"},
      {"a file", "echo theirs > vlr && chown 65534:65534 vlr", "-f"},
  };
  const std::string tmp = root("/tmp");
  ASSERT_EQ(0, chmod(tmp.c_str(), 01777));
  // The installer's text log, switched on before its first request, goes
  // to the current directory.
  KAVTest::TempDir logs(true);
  KAVTest::makeMarker(root("/tmp/KAVPQInstaller.text"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(run("cd " + tmp + " && rm -rf vlr vlr.moved-* && " + c.plant));
    json inst = finished(jobOf(install(peer->url("/files/demo.exe"))));
    EXPECT_EQ(7, ModuleHarness::property(inst, "JobState"));
    // The warning names where the entry went.
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(tmp))
      if (e.path().filename().string().rfind("vlr.moved-", 0) == 0) aside.push_back(e.path().string() + "/vlr");
    ASSERT_EQ(1u, aside.size());
    std::string said = "work directory /tmp/vlr/ was another user's: moved aside to " + aside[0] + "\n";
    std::string log = KAVTest::readFile(logs("KAVPQInstaller.log"));
    EXPECT_NE(std::string::npos, log.find(said)) << said;
    for (const char* dir : {"/tmp/vlr", "/tmp/vlr/KAVPQInstaller"}) {
      struct stat st;
      ASSERT_EQ(0, lstat(root(dir).c_str(), &st)) << dir;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
      EXPECT_EQ(0u, st.st_uid) << dir;
      EXPECT_EQ(0u, st.st_mode & S_IWOTH) << dir;
    }
    // Moved aside as it stood, into a directory of root's, and nothing
    // written where its link pointed.
    EXPECT_TRUE(run("cd " + tmp + " && set -- vlr.moved-*/vlr && [ $# = 1 ] && test " + c.type + " \"$1\" && " +
                    "[ \"$(stat -c %u \"$1\")\" = 65534 ] && [ \"$(stat -c %u%a \"${1%/*}\")\" = 0700 ]"));
    EXPECT_FALSE(KAVTest::fileExists(root("/etc/demo.exe")));
    EXPECT_FALSE(KAVTest::fileExists(root("/etc/KAVPQInstaller/demo.exe")));
  }
  // Only a name in a directory others may write is taken back: a user's
  // entry where only root could have put it stays, and stops the install.
  ASSERT_TRUE(run("cd " + root.path() + " && rm -rf var/vlr/lib && mkdir var/vlr/lib && chown 65534 var/vlr/lib"));
  EXPECT_EQ(1, install(peer->url("/files/demo.exe"))["code"]);
  EXPECT_TRUE(run("[ \"$(stat -c %u " + root("/var/vlr/lib") + ")\" = 65534 ]"));
}

// Another user who keeps putting a link or a directory at "/tmp/vlr"
// whenever the name is free stops no installation: each time the
// installer takes the name for its own work directory, and each of the
// user's entries stays as it was made (a link not followed, nothing
// removed), aside in a directory of root's.
TEST_F(Installer, AUserRacingForTheWorkDirectoryStopsNoInstallation) {
  KAV_NEED_ROOT("another user, whose entries root moves");
  build(package("demo.exe", {{"image", "R3-ROM"}}));
  ASSERT_EQ(0, chmod(root("/tmp").c_str(), 01777));
  ASSERT_EQ(0, mkdir(root("/var/target").c_str(), 0755));
  KAVTest::RacingUser user(root("/tmp"), "vlr", root("/var/target"));
  ASSERT_TRUE(user.running());
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    ASSERT_TRUE(KAVTest::eventually([&] { return user.holdsName(); }));
    json answer = install(peer->url("/files/demo.exe"));
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(7, ModuleHarness::property(finished(jobOf(answer)), "JobState"));
    // The installer's own directory, which only root can take away.
    struct stat st;
    ASSERT_EQ(0, lstat(root("/tmp/vlr").c_str(), &st));
    ASSERT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == 0);
    ASSERT_TRUE(run("rm -r " + root("/tmp/vlr")));
  }
  long made = user.stop();
  EXPECT_GE(made, 10);  // one at least before each installation
  EXPECT_EQ("", user.entriesIntact(made));
}

TEST_F(Installer, CancelOfASlowDownload) {
  KAV_NEED_ROOT("the rights list is trusted only when root-owned");
  struct Case {
    CMPIUint16 requested;
    int state;
  } cases[] = {{5, 9}, {4, 8}};  // Kill, Terminate
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    std::string job = jobOf(install(peer->url("/slow"), {4, 0x8005}, {"", "120"}));
    EXPECT_EQ("started /slow", peer->line());
    if (c.requested == 5) {
      // The progress follows the estimate, and stays at 99 once the
      // estimate has run out while the job goes on.
      Sim::Clock::instance().setManual(int64_t(KAVHost::timeNow()) * 1000000000);
      const struct { int seconds, percent; } progress[] = {{30, 25}, {150, 99}, {600, 99}};
      int passed = 0;
      for (const auto& p : progress) {
        SCOPED_TRACE(p.seconds);
        Sim::Clock::instance().advance(int64_t(p.seconds - passed) * 1000000000);
        passed = p.seconds;
        performWork();
        EXPECT_EQ(p.percent, ModuleHarness::property(get(job), "PercentComplete"));
        EXPECT_EQ(4, ModuleHarness::property(get(job), "JobState"));
      }
      Sim::Clock::instance().setReal();
      json bad = invoke(job, "RequestStateChange", json::array({arg("RequestedState", "uint16", 3)}));
      EXPECT_EQ("Invalid value for RequestedState parameter in RequestStaetChange()", bad.value("message", ""));
    }
    EXPECT_EQ(4096, invoke(job, "RequestStateChange",
                           json::array({arg("RequestedState", "uint16", c.requested)}))["return"]["value"]);
    json inst = finished(job);
    EXPECT_EQ(c.state, ModuleHarness::property(inst, "JobState"));
    EXPECT_EQ(5, ModuleHarness::property(inst, "ErrorCode"));
    EXPECT_EQ("Canceled by user", ModuleHarness::property(inst, "ErrorDescription"));
    EXPECT_EQ(4097, invoke(job, "RequestStateChange", json::array({arg("RequestedState", "uint16", 4)}))["return"]["value"]);
    EXPECT_FALSE(KAVTest::fileExists(root("/tmp/vlr/KAVPQInstaller/slow")));
    performWork();  // lets the next job start
  }
}

// The download is named by the URI's last segment and the flasher's
// status file is one for every job: an ended job removed 300 s after its
// end takes neither from a later job. Here the later job downloads under
// the name of the earlier one's failed download, and a status file stands
// that is not the earlier job's.
TEST_F(Installer, AnEndedJobsRemovalLeavesALaterJobsFiles) {
  KAV_NEED_ROOT("the rights list is trusted only when root-owned");
  std::string failed = jobOf(install(peer->url("/files/slow")));
  EXPECT_EQ(500, ModuleHarness::property(finished(failed), "ErrorCode"));
  const int64_t ended = int64_t(KAVHost::timeNow()) - 1;
  std::string later = jobOf(install(peer->url("/slow")));
  EXPECT_EQ("started /slow", peer->line());
  const std::string download = root("/tmp/vlr/KAVPQInstaller/slow");
  ASSERT_TRUE(KAVTest::fileExists(download));
  KAVTest::writeFile(root("/var/vlr/Component.log"), "another job's status\n");

  Sim::Clock::instance().setManual(ended * 1000000000);
  Sim::Clock::instance().advance(int64_t(302) * 1000000000);
  performWork();
  EXPECT_EQ(1u, names("KAV_PQInstallerConcreteJob").size());  // the later one, still running
  EXPECT_EQ(4, ModuleHarness::property(get(later), "JobState"));
  EXPECT_TRUE(KAVTest::fileExists(download));
  EXPECT_EQ("another job's status\n", KAVTest::readFile(root("/var/vlr/Component.log")));

  Sim::Clock::instance().setReal();
  EXPECT_EQ(4096, invoke(later, "RequestStateChange", json::array({arg("RequestedState", "uint16", 4)}))["return"]["value"]);
  EXPECT_EQ(8, ModuleHarness::property(finished(later), "JobState"));
  EXPECT_FALSE(KAVTest::fileExists(download));  // its own, removed at its end
}

TEST_F(Installer, FlasherOptions) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  build(package("opts.exe", {{"discovery", "board=R3\n"}}));
  const std::string use = root("/tmp/vlr/KAVPQInstaller/QNZDiscoveryUse_");
  const std::string discovery = root("/var/vlr/KAVPQInstaller/QNZDiscovery_");
  struct Case {
    const char* what;
    json options, values;
    std::vector<std::string> arguments;  // after the package, "-y" and the unpack directory
  } cases[] = {
      {"an install", {4}, {""}, {}},
      {"every option, in the flasher's order",
       {3, 11, 7, 6, 0x8001, 0x8003, 0x8004, 4},
       {"", "", "", "", "board=R3", "", "", ""},
       {"-f", "-s", "-r", "-e", "-u", use + "1", "-g", "-m"}},
      {"a silent discovery", {0x8002, 11}, {"", ""}, {"-s", "-d", discovery + "2"}},
      {"an execution time given with letters", {4, 0x8005}, {"", "30 seconds"}, {}},
  };
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.what);
    std::string job = jobOf(install(peer->url("/files/opts.exe"), c.options, c.values));
    EXPECT_EQ("root/qnz:KAV_PQInstallerConcreteJob.InstanceID=\"QNZ:" + std::to_string(n) + "\"",
              job.substr(job.find("root/qnz:")));
    EXPECT_EQ(7, ModuleHarness::property(finished(job), "JobState"));
    std::vector<std::string> status = detailedStatus(job);
    std::vector<std::string> expect;
    for (size_t i = 0; i < c.arguments.size(); ++i)
      expect.push_back("argument " + std::to_string(i + 3) + ": " + c.arguments[i] + "\n");
    ASSERT_GE(status.size(), 3u);
    EXPECT_EQ(expect, std::vector<std::string>(status.begin() + 3, status.end()));
    if (n == 1) {
      EXPECT_EQ("board=R3\n", KAVTest::readFile(use + "1"));
    }
    json disc = invoke(job, "GetDiscoveryData", json::array());
    EXPECT_EQ(n == 2 ? json({"board=R3\n"}) : json({""}), disc["out"][0]["value"]);
    json extra = invoke(job, "GetDetailedStatus", json::array({arg("Verbose", "boolean", true)}));
    EXPECT_EQ(4, extra["code"]) << extra.dump();
    performWork();  // lets the next job start
  }
}

TEST_F(Installer, BlobReadsAndHeartbeat) {
  struct Case {
    const char* what;
    json blob;  // null: no management processor
    bool read;
    const char* data;
  } cases[] = {
      {"the default server's blob", {{"namespace", "perm"}, {"name", "ipmanager"}, {"text", "<ip>1</ip>"}}, true,
       "<ip>1</ip>"},
      {"an inner NUL", {{"namespace", "perm"}, {"name", "ipmanager"}, {"hex", "41420043"}}, true, "AB"},
      {"a piece over 1024 bytes", {{"namespace", "perm"}, {"name", "ipmanager"}, {"text", "x"}, {"fault", "oversize"}},
       false, nullptr},
      {"an unfinished blob",
       {{"namespace", "perm"}, {"name", "ipmanager"}, {"text", "x"}, {"fault", "unfinished"}}, false, nullptr},
      {"no management processor", nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.blob.is_null()) {
      Sim::Mp::instance().load(Sim::json());
    } else {
      Sim::setState(root.path(), "/mp/blobs/0", c.blob);
      Sim::Mp::instance().reload();
    }
    json blob = instances("KAV_LumoBlobdata").at(0);
    EXPECT_EQ(c.read, ModuleHarness::property(blob, "ReadStatus"));
    EXPECT_EQ(c.data ? json(c.data) : json(), ModuleHarness::property(blob, "Data"));
    EXPECT_EQ("ipmanager", ModuleHarness::property(blob, "Blob"));
  }

  std::vector<json> got;
  om->addWatcher("root/qnz", [&](const std::string&, const CMPIInstance* ind) {
    got.push_back(Cimom::instanceToJson(ind));
    return true;
  });
  performWork();
  EXPECT_TRUE(got.empty());  // indications are not enabled yet
  json f = call({{"op", "create"},
                 {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"t\","
                          "SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
                 {"properties",
                  {{{"name", "Name"}, {"type", "string"}, {"value", "t"}},
                   {{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM KAV_PQInstallerIndication"}},
                   {{"name", "QueryLanguage"}, {"type", "string"}, {"value", "WQL"}},
                   {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/qnz"}}}}});
  ASSERT_TRUE(f["ok"].get<bool>()) << f.dump();
  json h = call({{"op", "create"},
                 {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                          "Name=\"t\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
                 {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost"}}}}});
  json s = call({{"op", "create"},
                 {"path", "root/interop:CIM_IndicationSubscription.Filter=" + json(f["path"]).dump() +
                              ",Handler=" + json(h["path"]).dump()},
                 {"properties",
                  {{{"name", "Filter"}, {"type", "ref"}, {"value", f["path"]}},
                   {{"name", "Handler"}, {"type", "ref"}, {"value", h["path"]}}}}});
  ASSERT_TRUE(s["ok"].get<bool>()) << s.dump();
  performWork();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("100", ModuleHarness::property(got[0], "EventID"));
  EXPECT_EQ("QN PQ Installer", ModuleHarness::property(got[0], "ProviderName"));
  std::string summary = ModuleHarness::property(got[0], "Summary");
  EXPECT_EQ(0u, summary.find("PQ Installer Heart Beat indication Id:"));
  EXPECT_GT(summary.size(), strlen("PQ Installer Heart Beat indication Id:"));
}

}  // namespace

namespace {

// The audit of a finished job reaches the system log under its own
// identity, each status line as it stands; the whole run happens in a
// child whose /dev/log is a socket of the test.
TEST(InstallerAudit, AFinishedJobsStatusLinesReachTheSystemLog) {
  KAV_NEED_ROOT("a private mount namespace, and root-owned keys and rights");
  keys();
  const std::string longLine(300, 'L');
  std::string got = KAVTest::withPrivateDevLog([&] {
    InstallerRig rig;
    rig.build(package("audit.exe", {{"status", {"copy 100%s%n done", "", longLine}}, {"image", "A"}}));
    std::string job = rig.jobOf(rig.install(rig.peer->url("/files/audit.exe")));
    rig.finished(job);
    return 10;  // start, source, three status pieces, three argument lines, end of run, end
  });
  if (got.rfind("SKIP:", 0) == 0) GTEST_SKIP() << got;
  std::vector<std::string> msgs = KAVTest::devLogDatagrams(got);
  std::vector<std::string> texts;
  for (const std::string& m : msgs) {
    // "<11>Mmm dd hh:mm:ss KAVPQInstaller:FirmwareUpdate[pid]: text": user facility, error priority.
    EXPECT_EQ(0u, m.find("<11>")) << m;
    size_t at = m.find(" KAVPQInstaller:FirmwareUpdate[");
    ASSERT_NE(std::string::npos, at) << m;
    texts.push_back(m.substr(m.find("]: ", at) + 3));
  }
  ASSERT_EQ(10u, texts.size()) << got;
  EXPECT_EQ("Firmware Update Log Start", texts[0]);
  EXPECT_EQ(0u, texts[1].find("Firmware Update Source: ")) << texts[1];
  EXPECT_NE(std::string::npos, texts[1].find("/tmp/vlr/KAVPQInstaller/audit.exe")) << texts[1];
  EXPECT_EQ("copy 100%s%n done\n", texts[2]);
  EXPECT_EQ(std::string(255, 'L'), texts[3]);
  EXPECT_EQ(std::string(45, 'L') + "\n", texts[4]);
  EXPECT_EQ("argument 1: -y\n", texts[6]);
  EXPECT_EQ(0u, texts[8].find("Component " + texts[1].substr(strlen("Firmware Update Source: ")) +
                               " execution finished with exit code [0]")) << texts[8];
  EXPECT_EQ("Firmware Update Log End", texts[9]);
}

}  // namespace

namespace {

// A job's path names that job only: after the provider's restart, and
// after the object manager is started anew, a gone job's path is not found
// and later jobs take other numbers.
TEST_F(Installer, AGoneJobsPathNamesNoLaterJob) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  build(package("later.exe", {{"image", "L"}}));
  std::string cancelled = jobOf(install(peer->url("/slow")));
  EXPECT_EQ("started /slow", peer->line());
  EXPECT_EQ(4096, invoke(cancelled, "RequestStateChange",
                         json::array({arg("RequestedState", "uint16", 4)}))["return"]["value"]);
  EXPECT_EQ(8, ModuleHarness::property(finished(cancelled), "JobState"));
  std::vector<std::string> seen = {cancelled};
  const std::function<void()> restarts[] = {
      [&] {
        om->requestRestart();
        om->waitForRestart();
      },
      [&] { startObjectManager(); },
  };
  for (const auto& restart : restarts) {
    restart();
    for (const std::string& gone : seen) {
      SCOPED_TRACE(gone);
      EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, call({{"op", "get"}, {"path", gone}})["code"]);
      EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, invoke(gone, "GetDetailedStatus", json::array())["code"]);
    }
    std::string job = jobOf(install(peer->url("/files/later.exe")));
    for (const std::string& gone : seen) EXPECT_NE(gone, job);
    EXPECT_EQ(7, ModuleHarness::property(finished(job), "JobState"));
    seen.push_back(job);
  }
  // Where the kept next number is lost, the kept status files still tell
  // which numbers were taken (the cancelled job kept none).
  ASSERT_EQ(0, unlink(root("/var/vlr/KAVPQInstaller/QNZNextJob").c_str()));
  startObjectManager();
  std::string job = jobOf(install(peer->url("/files/later.exe")));
  for (const std::string& gone : seen) EXPECT_NE(gone, job);
  EXPECT_EQ(7, ModuleHarness::property(finished(job), "JobState"));
}

// A job counter that the provider did not write stops every installation,
// with the counter's path and the reason in the log, and holds none (the
// numbers would otherwise start again at those of expired jobs); one that
// it wrote gives the next number.
TEST_F(Installer, AJobCounterItDidNotWriteStopsInstallations) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  KAVTest::TempDir logs(true);
  KAVTest::makeMarker(root("/tmp/KAVPQInstaller.text"), 0);
  build(package("demo.exe", {{"image", "R3-ROM"}}));
  const std::string counter = root("/var/vlr/KAVPQInstaller/QNZNextJob");
  ASSERT_TRUE(run("mkdir -p " + root("/var/vlr/KAVPQInstaller")));
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* why;
  } cases[] = {
      {"letters", [&] { KAVTest::writeFile(counter, "abc\n"); }, "not a job number as the installer writes it"},
      {"a FIFO", [&] { ASSERT_EQ(0, mkfifo(counter.c_str(), 0600)); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(run("rm -rf " + counter));
    c.plant();
    json a;
    {
      FifoRelease release(counter);
      a = install(peer->url("/files/demo.exe"));
    }
    EXPECT_EQ(1, a["code"]) << a.dump();
    EXPECT_TRUE(names("KAV_PQInstallerConcreteJob").empty());
    EXPECT_NE(std::string::npos, KAVTest::readFile(logs("KAVPQInstaller.log"))
                                     .find("cannot read the next job number: " + counter + ": " + c.why));
  }
  ASSERT_TRUE(run("rm -rf " + counter));
  KAVTest::writeFile(counter, "41\n");
  std::string job = jobOf(install(peer->url("/files/demo.exe")));
  EXPECT_EQ("KAV_PQInstallerConcreteJob.InstanceID=\"QNZ:41\"", job.substr(job.find("KAV_PQ")));
  EXPECT_EQ(7, ModuleHarness::property(finished(job), "JobState"));
  EXPECT_EQ("42\n", KAVTest::readFile(counter));
}

// The status a flash kept under its job's number stays after its provider
// went (the record of that flash), and goes once a later job has expired,
// as that job's own does: the earlier job ended before the later began.
TEST_F(Installer, AnEarlierProvidersKeptStatusGoesWhenALaterJobExpires) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  build(package("demo.exe", {{"image", "R3-ROM"}}));
  EXPECT_EQ(7, ModuleHarness::property(finished(jobOf(install(peer->url("/files/demo.exe")))), "JobState"));
  startObjectManager();
  const std::string earlier = root("/var/vlr/KAVPQInstaller/QNZStatus_0");
  const std::string later = root("/var/vlr/KAVPQInstaller/QNZStatus_1");
  EXPECT_TRUE(KAVTest::fileExists(earlier));
  EXPECT_EQ(7, ModuleHarness::property(finished(jobOf(install(peer->url("/files/demo.exe")))), "JobState"));
  const int64_t ended = int64_t(KAVHost::timeNow()) - 1;
  EXPECT_TRUE(KAVTest::fileExists(earlier));
  EXPECT_TRUE(KAVTest::fileExists(later));
  Sim::Clock::instance().setManual(ended * 1000000000);
  Sim::Clock::instance().advance(int64_t(302) * 1000000000);
  performWork();
  EXPECT_TRUE(names("KAV_PQInstallerConcreteJob").empty());
  EXPECT_FALSE(KAVTest::fileExists(later));
  EXPECT_FALSE(KAVTest::fileExists(earlier));
}

// A job still held keeps its status when one of a later number expires
// first (the host's clock set back between the two, as an administrator
// may): only the status of jobs gone with an earlier provider goes then.
TEST_F(Installer, AHeldJobKeepsItsStatusWhenALaterJobExpiresFirst) {
  KAV_NEED_ROOT("the rights list and the keys are trusted only when root-owned");
  build(package("demo.exe", {{"image", "R3-ROM"}}));
  const std::string earlier = jobOf(install(peer->url("/files/demo.exe")));
  EXPECT_EQ(7, ModuleHarness::property(finished(earlier), "JobState"));
  const int64_t firstEnded = int64_t(KAVHost::timeNow());
  // The later job runs in real time (its thread's waits as long as they
  // ask), on a clock set back.
  Sim::Clock::instance().setShifted((firstEnded - 1000) * 1000000000);
  const std::string later = jobOf(install(peer->url("/files/demo.exe")));
  EXPECT_EQ(7, ModuleHarness::property(finished(later), "JobState"));
  const int64_t laterEnded = int64_t(KAVHost::timeNow());
  ASSERT_LT(laterEnded + 302, firstEnded + 300);
  Sim::Clock::instance().setManual(laterEnded * 1000000000);
  Sim::Clock::instance().advance(int64_t(302) * 1000000000);
  performWork();
  std::vector<std::string> held = names("KAV_PQInstallerConcreteJob");
  ASSERT_EQ(1u, held.size());
  EXPECT_EQ(earlier.substr(earlier.find("KAV_PQ")), held[0].substr(held[0].find("KAV_PQ")));
  EXPECT_TRUE(KAVTest::fileExists(root("/var/vlr/KAVPQInstaller/QNZStatus_0")));
  EXPECT_FALSE(KAVTest::fileExists(root("/var/vlr/KAVPQInstaller/QNZStatus_1")));
}

// A provider that goes while its job downloads, at a restart or at the
// object manager's stop, stops the download (its client hangs up) instead
// of waiting for the download's end.
TEST_F(Installer, AProviderGoingStopsItsJobsDownload) {
  KAV_NEED_ROOT("the rights list is trusted only when root-owned");
  for (bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "a restart" : "the object manager's stop");
    jobOf(install(peer->url("/told/slow")));
    ASSERT_EQ("started /slow", peer->line());
    std::thread going([&] {
      if (restart) {
        om->requestRestart();
        om->waitForRestart();
      } else {
        server.reset();
        om.reset();
      }
    });
    bool cut = peer->line() == "ended /slow";
    EXPECT_TRUE(cut) << "the download went on while its provider went";
    // A download that goes on ends with its server.
    if (!cut) peer.reset(new Peer(root("/srv")));
    going.join();
    EXPECT_FALSE(KAVTest::fileExists(root("/tmp/vlr/KAVPQInstaller/slow")));
    if (!restart) startObjectManager();
  }
}

// A flash that ends while its provider goes, at a restart or at the object
// manager's stop, is audited and its status kept, as at a poll.
TEST(InstallerEnd, AFlashEndingWhileItsProviderGoesIsAuditedAndItsStatusKept) {
  KAV_NEED_ROOT("a private mount namespace, and root-owned keys and rights");
  keys();
  for (bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "a restart" : "the object manager's stop");
    KAVTest::TempDir found;  // what the child saw of the files
    std::string got = KAVTest::withPrivateDevLog([&] {
      InstallerRig rig;
      const std::string hold = rig.root("/flasher-hold");
      if (mkfifo(hold.c_str(), 0600) != 0) return 0;
      rig.build(package("held.exe", {{"status", {"flashed as the provider went"}}, {"image", "H"}, {"hold", hold}}));
      rig.jobOf(rig.install(rig.peer->url("/files/held.exe")));
      // The flasher is there once it has the FIFO open.
      int w = -1;
      if (!KAVTest::eventually([&] { return (w = open(hold.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 10,
                               60))
        return 0;
      if (restart) {
        rig.om->requestRestart();
        close(w);
        rig.om->waitForRestart();
      } else {
        close(w);
        rig.server.reset();
        rig.om.reset();
      }
      const std::string kept = rig.root("/var/vlr/KAVPQInstaller/QNZStatus_0");
      KAVTest::writeFile(found.path() + "/kept", KAVTest::fileExists(kept) ? KAVTest::readFile(kept) : "(none)");
      KAVTest::writeFile(found.path() + "/left", KAVTest::fileExists(rig.root("/var/vlr/Component.log")) ? "yes" : "no");
      return 8;  // start, source, the status line, three argument lines, end of run, end
    });
    if (got.rfind("SKIP:", 0) == 0) GTEST_SKIP() << got;
    std::vector<std::string> texts;
    for (const std::string& m : KAVTest::devLogDatagrams(got))
      if (m.find(" KAVPQInstaller:FirmwareUpdate[") != std::string::npos) texts.push_back(m.substr(m.find("]: ") + 3));
    ASSERT_EQ(8u, texts.size()) << got;
    EXPECT_EQ("Firmware Update Log Start", texts[0]);
    EXPECT_EQ("flashed as the provider went\n", texts[2]);
    EXPECT_EQ("Firmware Update Log End", texts[7]);
    ASSERT_TRUE(KAVTest::fileExists(found.path() + "/kept"));
    EXPECT_EQ(0u, KAVTest::readFile(found.path() + "/kept").find("flashed as the provider went\n"));
    EXPECT_EQ("no", KAVTest::readFile(found.path() + "/left"));
  }
}

}  // namespace
