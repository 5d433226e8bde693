// The job's work after the download: the package check, the host and
// descriptor checks, the version map, the companion libraries and the
// flasher variants, on the default simulated server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "JobExecution.h"
#include "Layout.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(JobChecks, HostVersionDescriptorAndMap) {
  struct V { const char* release; bool ok; const char* version; } versions[] = {
      {"7.0.3", true, "7.0"}, {"6.7.0", true, "6.7"}, {"7", true, "7"}, {"7.0.3-x", false, ""},
      {"", false, ""},        {".5", false, ""},      {"7.0.3 ", false, ""},
  };
  for (const V& v : versions) {
    std::string got;
    EXPECT_EQ(v.ok, KAV::hostVersionOf(v.release, got)) << v.release;
    if (v.ok) {
      EXPECT_EQ(v.version, got) << v.release;
    }
  }
  EXPECT_EQ("abc", KAV::_stripSpaces(" a\tb \r\nc "));

  KAVTest::TempDir dir;
  Logger log("JobChecks");
  const std::string ok = "<supported_operating_system platform=\"vmware_esx_server\" major=\"7\" minor=\"0\"/>\n";
  struct D { const char* what; std::string text; bool supported; } descriptors[] = {
      {"listed", "<supported_operating_systems>\n" + ok + "</supported_operating_systems>\n", true},
      {"other platform", "<supported_operating_system platform=\"other\" major=\"7\" minor=\"0\"/>\n", false},
      {"other version", "<supported_operating_system platform=\"vmware_esx_server\" major=\"6\" minor=\"7\"/>\n", false},
      {"after the list's end", "</supported_operating_systems>\n" + ok, false},
      {"letters in major", "<supported_operating_system platform=\"vmware_esx_server\" major=\"7a\" minor=\"0\"/>\n", false},
      {"line cut across pieces", std::string(100, ' ') + ok, false},
  };
  for (const D& d : descriptors) {
    KAVTest::writeFile(dir("pkg.xml"), d.text);
    bool opened = false;
    EXPECT_EQ(d.supported, KAV::descriptorSupports(log, dir("pkg.xml"), "7.0", opened)) << d.what;
    EXPECT_TRUE(opened);
  }
  bool opened = true;
  EXPECT_FALSE(KAV::descriptorSupports(log, dir("none.xml"), "7.0", opened));
  EXPECT_FALSE(opened);

  struct M { const char* text; bool found; const char* sub; } maps[] = {
      {"6.7 = ./esx67\n7.0 = ./esx70\n", true, "/esx70"},
      {"7.0=./\n", true, ""},
      {"7.0 = ../x\n", false, ""},
      {"7.0 = esx70\n", false, ""},
      {"7.0 = ./a..b\n7.0 = ./ok\n", true, "/ok"},
      {"=./x\n7.0\n", false, ""},
  };
  for (const M& m : maps) {
    KAVTest::writeFile(dir("pkg.vmcfg"), m.text);
    std::string sub = "?";
    EXPECT_EQ(m.found, KAV::versionDirectory(log, dir("pkg.vmcfg"), "7.0", sub)) << m.text;
    if (m.found) {
      EXPECT_EQ(m.sub, sub) << m.text;
    }
  }
  std::string sub = "?";
  EXPECT_TRUE(KAV::versionDirectory(log, dir("none.vmcfg"), "7.0", sub));
  EXPECT_EQ("", sub);
}

struct Case {
  const char* what;
  const char* flasher;  // variant file name, "garbage" for an unloadable one
  const char* layout;   // "top", "lib", "map", "badmap", "oldos"
  const char* sign;     // "own", "none", "altered"
  const char* release;  // the simulated kernel's, "" for the default
  int result;
  const char* text;     // a prefix of the result text
  bool flashed;
};

const Case kCases[] = {
    {"success", "TestFlasherOk", "top", "own", "", 0, "OK", true},
    {"code 3", "TestFlasher3", "top", "own", "", 3, "Flasher returned error code: 3", true},
    {"code 12 reported as 7", "TestFlasher12", "top", "own", "", 7, "Flasher returned error code: 7", true},
    {"code -1 is success", "TestFlasherMinus1", "top", "own", "", 0, "OK", true},
    {"standard exception", "TestFlasherThrow", "top", "own", "", 7, "Flasher returned error code: 7", true},
    {"other exception", "TestFlasherThrowOther", "top", "own", "", 7, "Flasher returned error code: 7", true},
    {"no entry point", "TestFlasherNoEntry", "top", "own", "", 7, "Failed to find flasher in Pakkit: ", false},
    {"unloadable", "garbage", "top", "own", "", 7, "Failed to load Pakkit: ", false},
    {"only in lib", "TestFlasherOk", "lib", "own", "", 0, "OK", true},
    {"version map", "TestFlasherOk", "map", "own", "", 0, "OK", true},
    {"map without a valid line", "TestFlasherOk", "badmap", "own", "", 7,
     "Failed to find supported OS version of flasher in Pakkit", false},
    {"host not listed", "TestFlasherOk", "oldos", "own", "", 7, "Installed OS version not supported by Pakkit", false},
    {"invalid kernel release", "TestFlasherOk", "top", "own", "7.0.3-custom", 7,
     "Failed to validate installed OS version", false},
    {"empty kernel release", "TestFlasherOk", "top", "own", "\"\"", 7, "Failed to validate installed OS version", false},
    {"unsigned", "TestFlasherOk", "top", "none", "", 7, "Package signature check failed", false},
    {"altered", "TestFlasherOk", "top", "altered", "", 7, "Package signature check failed", false},
    {"foreign key", "TestFlasherOk", "top", "foreign", "", 7, "Package signature check failed", false},
    {"package path longer than its argument", "TestFlasherOk", "long", "own", "", 0, "OK", true},
};

TEST(JobExecution, FlasherVariants) {
  KAV_NEED_ROOT("trusted key files are root-owned");
  KAVTest::TempDir keysDir;
  ASSERT_TRUE(run("cd " + keysDir.path() +
                  " && openssl genpkey -algorithm ed25519 -out own.key 2>/dev/null"
                  " && openssl genpkey -algorithm ed25519 -out foreign.key 2>/dev/null"
                  " && mkdir -p keys && openssl pkey -in own.key -pubout -out keys/installer.pem"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KAVTest::TempRoot root;
    Sim::layout(Sim::builtInProfile("default"), root.path());
    if (*c.release) Sim::setState(root.path(), "/server/kernel/release", Sim::json::parse(
        c.release[0] == '"' ? c.release : std::string("\"") + c.release + "\""));
    const std::string work = root("/tmp/vlr/KAVPQInstaller"), lib = root("/var/vlr/lib/");
    ASSERT_TRUE(run("mkdir -p " + work + " " + lib + " " + work + "/tree/lib " + work + "/tree/esx70"));
    const std::string tree = work + "/tree";
    std::string where = std::string(c.layout) == "lib" ? "/lib" : std::string(c.layout) == "map" ? "/esx70" : "";
    std::string flasher = tree + where + "/flash.so";
    if (std::string(c.flasher) == "garbage")
      KAVTest::writeFile(flasher, "not a library");
    else
      ASSERT_TRUE(run("cp " TEST_MODULE_DIR "/lib" + std::string(c.flasher) + ".so " + flasher));
    KAVTest::writeFile(tree + where + "/libcompanion.so", "companion");
    std::string major = std::string(c.layout) == "oldos" ? "6" : "7";
    const std::string name = "pkg";
    KAVTest::writeFile(tree + "/" + name + ".xml", "<supported_operating_systems>\n"
                       "<supported_operating_system platform=\"vmware_esx_server\" major=\"" + major +
                       "\" minor=\"0\"/>\n</supported_operating_systems>\n");
    if (std::string(c.layout) == "map") KAVTest::writeFile(tree + "/pkg.vmcfg", "6.7 = ./esx67\n7.0 = ./esx70\n");
    if (std::string(c.layout) == "badmap") KAVTest::writeFile(tree + "/pkg.vmcfg", "7.0 = ../esx70\n");
    const std::string place = std::string(c.layout) == "long" ? work + "/" + std::string(120, 'd') : work;
    ASSERT_TRUE(run("mkdir -p " + place));
    const std::string pkg = place + "/" + name + ".exe";
    ASSERT_TRUE(run("cd " + tree + " && find . -type f | sort | tar --format=ustar -czf ../member.tgz -T - && printf '#!/bin/sh\\n' > " + pkg +
                    " && cat ../member.tgz >> " + pkg + " && openssl dgst -sha256 -binary " + pkg + " > " + work +
                    "/digest"));
    std::string key = std::string(c.sign) == "foreign" ? "foreign.key" : "own.key";
    if (std::string(c.sign) != "none") {
      ASSERT_TRUE(run("openssl pkeyutl -sign -rawin -inkey " + keysDir(key) + " -in " + work + "/digest -out " + pkg +
                      ".sig"));
    }
    if (std::string(c.sign) == "altered") {
      ASSERT_TRUE(run("printf x >> " + pkg));
    }

    KAV::FlasherRun r{pkg, pkg + ".sig", work + "/UnpackDir_1", work + "/inflate_1", keysDir("keys"), lib, UnpackLimits()};
    int result = -1;
    std::string text;
    KAV::_executeFlasher(Logger("JobExecution"), "http://127.0.0.1/p/" + name + ".exe", r, {"-f", "-s"}, result, text);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(0u, text.find(c.text)) << text;
    EXPECT_FALSE(KAVTest::fileExists(pkg));
    EXPECT_FALSE(KAVTest::fileExists(lib + "libcompanion.so"));
    EXPECT_FALSE(KAVTest::fileExists(lib + "flash.so"));
    EXPECT_FALSE(KAVTest::fileExists(r.inflateFile));
    const std::string status = root("/var/vlr/Component.log");
    EXPECT_EQ(c.flashed, KAVTest::fileExists(status));
    if (std::string(c.sign) != "own") {
      EXPECT_FALSE(KAVTest::fileExists(r.unpackDir));
    }
    if (c.flashed) {
      // A path longer than the flasher's field is handed over through a
      // descriptor of its directory, and reached all the same.
      std::string given = KAVTest::readFile(status);
      std::string pkgArg = pkg.size() < 128 ? pkg : given.substr(7, given.find('\n', 7) - 7);
      if (pkg.size() >= 128) {
        EXPECT_EQ(0u, pkgArg.find("/proc/self/fd/")) << given;
        EXPECT_EQ(name + ".exe", pkgArg.substr(pkgArg.rfind('/') + 1));
      }
      EXPECT_EQ("argc=5\n" + pkgArg + "\n-y\n" + r.unpackDir +
                    "\n-f\n-s\n(null)\n(null)\n(null)\n(null)\n(null)\n(null)\ncompanion=yes\narguments=reached\n",
                given);
    }
  }
}

TEST(JobChecks, ReaderFuzzSeedsMatchTheirDescriptions) {
  KAVTest::checkSeeds("KAVPQInstaller/tests/fuzz/readers.json", "KAVPQInstaller/tests/fuzz/readers",
                      [](const Sim::json& d) { return d["text"].get<std::string>(); });
}

}  // namespace
