// How a controller refresh grows with the controller's drives: updateAll
// between events (pages taken over) and after one (a full rescan), on
// simulated controllers of 16, 256 and 1024 drives. Prints the time per
// drive, the ratio at 1024 against 16, and the commands of each pass.
#include <chrono>
#include <cstdio>
#include <vector>

#include "Cobalt.h"
#include "CobaltController.h"
#include "CobaltEventMonitor.h"
#include "Layout.h"
#include "TestSupport.h"

namespace {

Sim::json controllerOf(int drives)
{
    Sim::json c = Sim::defaultProfile().doc["cobalt"]["controllers"][0];
    Sim::json list = Sim::json::array();
    for (int n = 0; n < drives; ++n) {
        Sim::json d = c["drives"][0];
        d["number"] = n;
        d["bay"] = n % 24 + 1;
        d["serial"] = "QND" + std::to_string(1000000 + n);
        list.push_back(d);
    }
    c["drives"] = list;
    c["logicalDrives"][0]["drives"] = Sim::json::array({0, 1});
    c["logicalDrives"][1]["drives"] = Sim::json::array({2, 3, 4});
    return c;
}

struct Pass {
    double usPerDrive;
    size_t commands, controllerLevel;
};

Pass measure(CobaltController& ctlr, CobaltEventMonitor* monitor, int drives, int rounds)
{
    Sim::Cobalt::instance().clearCommands();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        if (ctlr.updateAll(monitor, ctlr.getCBData()) != MRA_STATUS_SUCCESS)
            std::printf("refresh failed\n");
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    std::vector<Sim::CobaltCommand> log = Sim::Cobalt::instance().commands();
    size_t level = 0;
    for (const Sim::CobaltCommand& c : log) {
        bool bmic = c.cdb[0] == 0x26 || c.cdb[0] == 0x27;
        level += c.cdb[0] == 0x12 || (bmic && (c.cdb[6] == 0x11 || c.cdb[6] == 0xC1 || c.cdb[6] == 0x66 ||
                                               c.cdb[6] == 0x64));
    }
    return Pass{us / rounds / drives, log.size() / static_cast<size_t>(rounds), level / static_cast<size_t>(rounds)};
}

} // namespace

int main()
{
    KAVTest::TempRoot root;
    Logger log;
    std::vector<CobaltController*> none;
    CobaltEventMonitor idle(log, &none); // knows no controller: no refresh is full
    double first = 0, last = 0;
    std::printf("%8s %22s %22s\n", "drives", "between events", "after an event");
    for (int drives : {16, 256, 1024}) {
        Sim::Profile p = Sim::defaultProfile();
        p.doc["cobalt"]["controllers"] = Sim::json::array({controllerOf(drives)});
        p.doc["cobalt"]["controllers"][0]["boxes"][1]["bays"] = 24;
        Sim::layout(p, root.path());
        Sim::Cobalt::instance().reload();
        CobaltController ctlr(log);
        CobaltControllerAddress a;
        a.set_device_node("/dev/vciss/c0d0");
        a.set_slot(65535);
        a.set_type(1);
        CobaltControllerData d;
        d.setInstanceID(0, a);
        ctlr.updateAll(nullptr, d);
        int rounds = drives >= 1024 ? 3 : 20;
        Pass between = measure(ctlr, &idle, drives, rounds);
        Pass after = measure(ctlr, nullptr, drives, rounds);
        std::printf("%8d %9.2f us/drive %4zu cmd (%zu ctlr) %9.2f us/drive %4zu cmd (%zu ctlr)\n", drives,
                    between.usPerDrive, between.commands, between.controllerLevel, after.usPerDrive, after.commands,
                    after.controllerLevel);
        std::printf("         %zu drives read back\n", ctlr.getAllPhysicalDisks().size());
        if (drives == 16)
            first = between.usPerDrive;
        last = between.usPerDrive;
    }
    std::printf("time per drive between events, 1024 against 16: %.2fx\n", last / first);
    return 0;
}
