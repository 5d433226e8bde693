// What a drive's getInstance costs beyond its own look-up: enumerating the
// disk drives and the target endpoints of controllers of 16, 128 and 512
// drives, each instance against a copy of the last-seen drive list and
// the search in it that every instance makes. Prints the totals and the
// ratio per class and size; nothing is asserted.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "CobaltController.h"
#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAV_CBDiskDrive.h"
#include "KAV_CBTSASSCSIProtocolEndpoint.h"

using namespace KAV;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<CobaltPhysicalDisk> drives(int n)
{
    std::vector<CobaltPhysicalDisk> out;
    for (int i = 0; i < n; ++i) {
        CobaltPhysicalDisk pd;
        pd.setSerialNumber("QND" + std::to_string(1000000 + i));
        pd.setModel("QN      QD-S960G");
        pd.setEnclosureBoxNumber(i / 24 + 1);
        pd.setBay(i % 24 + 1);
        pd.setStatus(CobaltPhysicalDiskStatusOK);
        CobaltPhysicalPath p;
        p.setPort(i % 2 ? "1I" : "2I");
        p.setBoxNumber(static_cast<uint32_t>(i / 24 + 1));
        std::vector<CobaltPhysicalPath> paths{p};
        pd.setPaths(paths);
        pd.setLastAllPhysicalPaths(paths);
        out.push_back(pd);
    }
    return out;
}

} // namespace

int main()
{
    KAVTest::Framework fw;
    KAVPhysloc::init(255);
    std::printf("%-32s %6s %12s %12s %8s\n", "class", "drives", "instances s", "look-ups s", "ratio");
    for (int n : {16, 128, 512}) {
        CobaltController cb(fw.log());
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC0021354");
        cb.setLastCBData(cd);
        std::vector<CobaltPhysicalDisk> list = drives(n);
        cb.setLastAllPhysicalDisks(list);
        std::vector<std::unique_ptr<CmpiManagedInstance>> disks, endpoints;
        for (CobaltPhysicalDisk& pd : list) {
            disks.emplace_back(new KAV_CBDiskDrive(fw.log(), "root/qnz", 1, pd, &cb));
            std::vector<CobaltPhysicalPath> paths = pd.getLastAllPhysicalPaths();
            endpoints.emplace_back(new KAV_CBTSASSCSIProtocolEndpoint(fw.log(), "root/qnz", 1, pd, paths[0], 0, &cb));
        }
        // The look-up alone: a copy of the list and the search, per drive.
        Clock::time_point start = Clock::now();
        long found = 0;
        for (const CobaltPhysicalDisk& pd : list) {
            std::vector<CobaltPhysicalDisk> copy = cb.getLastAllPhysicalDisks();
            found += findPhysicalDiskInVector(pd.getSerialNumber(), pd.getEnclosureBoxNumber(), pd.getBay(), copy);
        }
        double lookups = secondsSince(start);
        for (const auto& set : {std::make_pair("KAV_CBDiskDrive", &disks),
                                std::make_pair("KAV_CBTSASSCSIProtocolEndpoint", &endpoints)}) {
            start = Clock::now();
            size_t properties = 0;
            for (const auto& mi : *set.second)
                properties += mi->getInstance().getPropertyCount();
            double instances = secondsSince(start);
            std::printf("%-32s %6d %12.6f %12.6f %8.2f\n", set.first, n, instances, lookups,
                        lookups > 0 ? instances / lookups : 0.0);
            if (properties == 0 || found < 0)
                std::printf("nothing enumerated\n");
        }
    }
    KAVPhysloc::close(255);
    return 0;
}
