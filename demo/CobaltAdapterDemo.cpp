// The array controller adapter: the default controller as the array
// controller provider will see it, then a drive failed with kavsim set and
// the refresh of the monitor's reader thread that brings it in.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "Backends.h"
#include "Cobalt.h"
#include "Demo.h"
#include "HostSeam.h"
#include "InternalCobaltControllerMRA.h"

namespace {

// The demo prints an array controller as its adapter sees it, then changes the simulated hardware
// from outside and waits for the change to arrive. The change is made by running the kavsim tool,
// found relative to the demo's own executable. A reader thread behind the adapter refreshes the
// data, so the main thread polls the controller's counters and drive list until the failed drive
// appears. Afterwards the adapter, the clock and the drive are put back in that order.
std::string kavsim()
{
    char self[4096];
    // readlink writes no terminator, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "kavsim";
    self[n] = '\0';
    std::string dir(self);
    // A program at /x/demo/run gives /x/demo/../sim/kavsim, whatever the working directory is.
    return dir.substr(0, dir.rfind('/')) + "/../sim/kavsim";
}

void setDrive(const std::string& root, const char* status, bool show)
{
    // The value needs two layers of quotes: the shell removes the single ones, and kavsim receives
    // "failed" with its double quotes.
    std::string arg = std::string("'\"") + status + "\"'";
    // The printed command says ROOT in place of the actual directory, which keeps the output the
    // same between runs.
    if (show)
        printf("$ kavsim set ROOT /cobalt/controllers/0/drives/3/status %s\n", arg.c_str());
    if (system((kavsim() + " set " + root + " /cobalt/controllers/0/drives/3/status " + arg).c_str()) != 0)
        printf("kavsim set failed\n");
}

void counters(CobaltController* c, const char* when)
{
    printf("counters %s: controller data %u, drive lists %u, after events %u\n", when, c->getControllerDataCount(),
           c->getDiskVectorCount(), c->getPossibleSignificantDiskVectorChangeCount());
}

void drives(CobaltController* c)
{
    printf("drives:");
    for (const CobaltPhysicalDisk& d : c->getAllPhysicalDisks())
        printf(" %u %s;", d.diskID, CobaltPhysicalDisk::diskStatusToStr(d.getStatus()));
    printf("\n");
}

void demoAdapter(const std::string& root)
{
    Sim::Cobalt::instance().reload(); // the state as the parts before left it
    Logger log("KAVCobaltDemo");
    std::unique_ptr<InternalCobaltControllerMRA> adapter(internalCobaltControllerMRAFactory(log));
    CobaltController* c = adapter->getFirstData();
    // A null controller ends the part early, before the clock or the drive has been touched.
    if (c == nullptr) {
        printf("internalCobaltControllerMRAFactory: no controller handed out\n");
        return;
    }
    CobaltControllerData d = c->getCBData();
    std::string model, serial, fw, driver, version;
    batteryStatusEnum battery;
    cacheStatusEnum cache;
    d.getModel(model);
    d.getControllerSerialNumber(serial);
    d.getFWVersion(fw);
    d.getDriverName(driver);
    d.getDriverVersion(version);
    d.getBatteryStatus(battery);
    d.getCacheStatus(cache);
    printf("controller %lu: %s, serial %s, firmware %s, driver %s %s, cache %s, battery %s\n", d.getInstanceID(),
           model.c_str(), serial.c_str(), fw.c_str(), driver.c_str(), version.c_str(),
           CobaltControllerData::cacheStatusToStr(cache), CobaltControllerData::batteryStatusToStr(battery));
    for (const CobaltLogicalDisk& v : c->getAllLogicalDisks())
        printf("logical drive %d \"%s\": %s on %zu drives (%zu spare), %s\n", v.getLogicalVolumeNumber(),
               v.getDriveLabel().c_str(), CobaltLogicalDisk::toleranceToStr(v.getTolerance()), v.dataDiskIDs.size(),
               v.spareDiskIDs.size(), CobaltLogicalDisk::statusToStr(v.getStatus()));
    drives(c);
    for (const CobaltEnclosure& e : c->getAllEnclosures())
        printf("box %u \"%s\" (%u bays): fan %s, power %s\n", e.getEnclosureBoxNumber(), e.getModel().c_str(),
               e.getDriveBays(), CobaltEnclosure::FanStatusToStr(e.getFanStatus()),
               CobaltEnclosure::PowerSupplyStatusToStr(e.getPowerSupplyStatus()));
    counters(c, "after the first refresh");

    // From here on time runs a thousand times faster: the reader's
    // 30-second waits pass in milliseconds.
    Sim::Clock::instance().setScaled(1000);
    setDrive(root, "failed", true);
    // The count is taken after the change, as the mark that a later refresh has to pass.
    unsigned before = c->getControllerDataCount();
    // The loop gives up after 600 sleeps, so a refresh that never comes cannot hang the demo.
    for (int i = 0; i < 600; ++i) {
        std::vector<CobaltPhysicalDisk> pds = c->getAllPhysicalDisks();
        // Both conditions are needed: the counter shows that a refresh took place, and the status
        // shows that it brought the failure. The size check protects the access to pds[3].
        if (c->getControllerDataCount() > before && pds.size() > 3 && pds[3].getStatus() == CobaltPhysicalDiskStatusError)
            break;
        KAVHost::sleepMs(1000);
    }
    counters(c, "once the reader refreshed");
    drives(c);
    // The adapter goes while time is still scaled and before the drive is restored; c came from it
    // and is not used afterwards.
    adapter.reset();
    Sim::Clock::instance().setReal();
    // The drive is set back without printing the command, so later parts find it working.
    setDrive(root, "ok", false);
}

Demo::Part part(91, "Array controller adapter: internalCobaltControllerMRAFactory", [](const std::string& root) {
    // The native driver's absence is said on standard error; keep the
    // section short.
    fflush(stderr);
    // Descriptor 2 belongs to the whole process, so the redirection also covers the kavsim
    // commands started meanwhile. The duplicate allows it to be undone, and if /dev/null cannot be
    // opened the messages simply stay visible.
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 2);
        close(null);
    }
    demoAdapter(root);
    fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
});

} // namespace
