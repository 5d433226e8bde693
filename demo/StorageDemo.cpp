// The host bus adapters: the parallel SCSI controllers, the SATA
// controllers and the Fibre Channel adapters with their ports.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Demo.h"
#include "Logger.h"
#include "Scsi.h"
#include "ScsiMRA.h"
#include "sataMRA.h"
#ifdef KAV_DEMO_FC
#include "FcHbaMRA.h"
#endif

namespace {

// Lists three kinds of host bus adapter, each in its own function, called in turn by demoStorage.
// For parallel SCSI the simulated devices are served first, then the controller list is built, and
// the poll returns the head of a linked list. SATA is read by index from one adapter object. Fibre
// Channel is compiled in only with KAV_DEMO_FC and runs in a child process, for which the parent
// waits.
void demoScsi()
{
    Sim::serveScsiDevices();
    int n = CreateScsiHBAList();
    printf("parallel SCSI controllers: %d\n", n);
    for (scsicntrl* c = do_controller_poll(1); c; c = c->next)
        printf("  %-9s %s %s, firmware 0x%08x, driver %s %s, serial %s, status %d\n", c->vlrScsiCntlrHwLocation,
               c->vlrScsiCntlrVendorName, c->vlrScsiCntlrModelName, c->vlrScsiCntlrFWVers, c->driver,
               c->vlrScsiCntlrSWVers, c->vlrScsiCntlrSerialNum, c->vlrScsiCntlrStatus);
}

void demoSata()
{
    Logger log("KAVDemoSATA");
    sataMRA sata(log);
    // Fills the list before the count and the entries are asked for; valid indexes then run from 0
    // to n - 1.
    sata.Create_sata_list();
    int n = 0;
    sata.getSATAControllerIndex(n);
    printf("SATA and IDE controllers: %d\n", n);
    for (int i = 0; i < n; ++i) {
        int id = 0, type = 0;
        std::string model;
        sata.getSATADeviceID(i, id);
        sata.getSATAControllerType(i, type);
        sata.getSATAControllerModel(i, model);
        printf("  %s, device 0x%04x: %s\n", type == 1 ? "SATA" : "IDE ", id, model.c_str());
    }
}

#ifdef KAV_DEMO_FC
// The HBA API reads "/etc/hba.conf": the simulated server's stands over
// the host's in a private mount namespace of a child process.
void demoFc(const std::string& root)
{
    // A forked child inherits a copy of unwritten stdio text and would print it a second time when
    // it flushes.
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::string conf = root + "/etc/hba.conf";
        // The order matters: the new namespace comes first, then all mounts are made private so
        // that nothing spreads back to the host, and only then is the file bound over. The first
        // failure skips the rest and leaves its reason in errno.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(conf.c_str(), "/etc/hba.conf", nullptr, MS_BIND, nullptr) != 0) {
            printf("Fibre Channel adapters: not shown (no private mount namespace: %s)\n", strerror(errno));
            fflush(stdout);
            // _exit ends the child without flushing stdio or running the exit handlers and static
            // destructors it shares with the parent's program, hence the explicit flush before it.
            _exit(0);
        }
        Logger log("KAVDemoFC");
        FcHbaMRA fc(log);
        FcHbaAdapterStatusEnum st;
        std::unique_ptr<FcHbaAdapter> a(fc.getFirstData(st));
        printf("Fibre Channel adapters:%s\n", a ? "" : " none");
        while (a) {
            printf("  %s: %s %s, serial %s, node %s, slot %s, firmware %s\n", a->getName().c_str(),
                   a->getManufacturer().c_str(), a->getModel().c_str(), a->getSerialNumber().c_str(),
                   a->nodeWWNtoString().c_str(), a->getPCISlot().c_str(), a->getFWVersion().c_str());
            for (const FcHbaPort& p : a->ports)
                printf("    port %u %s: %s, %s, %s, %llu frames sent, %llu received\n", p.getPortNumber(),
                       p.portWWNtoString().c_str(), p.getPortTypeStr().c_str(), p.getPortStateStr().c_str(),
                       FcHbaPortSpeedToStr(p.getPortSpeed()).c_str(),
                       static_cast<unsigned long long>(p.getTxFrames()),
                       static_cast<unsigned long long>(p.getRxFrames()));
            // The current adapter is passed in to find the next one; reset deletes it only after
            // that call has returned. A null result ends the loop.
            a.reset(fc.getNextData(a.get(), st));
        }
        fflush(stdout);
        _exit(0);
    }
    int status = 0;
    // Keeps the child's output ahead of what follows. If fork failed, pid is -1 and there is
    // nothing to wait for.
    if (pid > 0)
        waitpid(pid, &status, 0);
}
#endif

void demoStorage(const std::string& root)
{
    demoScsi();
    demoSata();
#ifdef KAV_DEMO_FC
    demoFc(root);
#else
    (void)root;
#endif
}

Demo::Part part(90, "Host bus adapters: parallel SCSI, SATA and Fibre Channel", demoStorage);

} // namespace
