// The flasher library of the simulated server's firmware packages (not
// part of the system). The package builder (mkpqpackage.py) puts a
// description, "flash.json", beside it in the package; the flasher writes
// the description's status lines and its own arguments to
// "/var/vlr/Component.log", the discovery data to the file after "-d",
// records the image and version it flashed in the simulated server's state
// ("/server/flashed") and ends as the description says: a result code, or
// a thrown exception ("throw": "standard" or "other"). With "hold" (the
// path of a FIFO) it first waits there until a writer has opened it and
// closed it again: a flash that lasts as long as a test wants.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Host/HostSeam.h"
#include "Layout.h"
#include "Profile.h"

#ifdef SIM_FLASHER_NO_ENTRY
#define ENTRY sim_flash_without_entry
#else
#define ENTRY esxi_flash
#endif

extern "C" __attribute__((visibility("default"))) int ENTRY(int argc, char** argv) {
  if (argc < 3) return 7;
  Sim::json d;
  std::ifstream in(std::string(argv[2]) + "/flash.json");
  if (in) d = Sim::json::parse(in, nullptr, false);
  if (!d.is_object()) d = Sim::json::object();

  std::string hold = d.value("hold", "");
  if (!hold.empty()) {
    int fd = open(hold.c_str(), O_RDONLY | O_CLOEXEC);
    char b;
    while (fd >= 0 && read(fd, &b, 1) > 0) {
    }
    if (fd >= 0) close(fd);
  }

  Sim::json args = Sim::json::array();
  std::string discovery;
  for (int i = 0; i < argc; ++i) {
    args.push_back(argv[i]);
    if (std::string(argv[i]) == "-d" && i + 1 < argc) discovery = argv[i + 1];
  }
  if (FILE* f = fopen(KAVHost::hostPath("/var/vlr/Component.log").c_str(), "w")) {
    for (const Sim::json& line : d.value("status", Sim::json::array()))
      fprintf(f, "%s\n", line.get<std::string>().c_str());
    for (int i = 0; i < argc; ++i) fprintf(f, "argument %d: %s\n", i, argv[i]);
    fclose(f);
  }
  if (!discovery.empty()) {
    if (FILE* f = fopen(discovery.c_str(), "w")) {
      fprintf(f, "%s", d.value("discovery", std::string("discovered nothing\n")).c_str());
      fclose(f);
    }
  } else if (d.contains("image")) {
    try {
      Sim::setState(Sim::currentRoot(), "/server/flashed",
                    {{"image", d["image"]}, {"version", d.value("version", "")}, {"arguments", args}});
    } catch (const std::exception&) {
      return 7;  // no simulated server to flash
    }
  }
  std::string thrown = d.value("throw", "");
  if (thrown == "standard") throw std::runtime_error("image part missing");
  if (thrown == "other") throw 42;
  return d.value("result", 0);
}
