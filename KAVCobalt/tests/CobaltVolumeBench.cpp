// What enumerating the volumes and their pool associations costs on a
// controller of 8, 64 and 256 logical drives, each instance against what
// it must at least do: copy the controller's last-seen logical drives and
// find its own in them. Prints the time per instance, the ratio to that
// copy and look-up, and the time of each whole enumeration.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBStoragePoolStorageVolume.h"
#include "KAV_CBStorageVolume.h"
#include "ProviderClass.h"

using namespace CmpiCpp;
using namespace KAV;

namespace {

// The pool end: a managed instance with a fixed path.
class Pool : public CmpiManagedInstance {
public:
    CmpiObjectPath getPath() override
    {
        CmpiObjectPath p = classPath("root/qnz", "KAV_CBStoragePool");
        p.addKey("InstanceID", "KAV_CBStoragePool-1-1");
        return p;
    }
    CmpiInstance getInstance() override { return makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath()); }
    CmpiName getClassName() override { return CmpiName("KAV_CBStoragePool"); }
};

std::string serialOf(int n)
{
    char text[33];
    std::snprintf(text, sizeof text, "600508b1001c%020d", n);
    return text;
}

// Microseconds per call of each, over rounds passes of all.
double usPer(int count, int rounds, const std::function<void(int)>& each)
{
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i)
            each(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / rounds / count;
}

} // namespace

int main()
{
    KAVTest::Framework fw;
    KAVPhysloc::init(255);
    std::printf("%8s %18s %26s %26s\n", "volumes", "copy and look-up", "KAV_CBStorageVolume",
                "KAV_CBStoragePoolStorageVolume");
    for (int count : {8, 64, 256}) {
        CobaltController cb(fw.log());
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC0021354");
        cb.setLastCBData(cd);
        std::vector<CobaltLogicalDisk> drives;
        for (int n = 0; n < count; ++n) {
            CobaltLogicalDisk ld;
            ld.setSerialNumber(serialOf(n));
            ld.setLogicalVolumeNumber(n);
            ld.setTolerance(CobaltLogicalToleranceRAID5);
            ld.setStatus(CobaltLogicalDiskStatusOk);
            ld.setBlockSize(512);
            ld.setTotalBlocks(3750770016ULL);
            ld.setConsumedPhysicalBytes(960197124096ULL);
            ld.dataDiskIDs = {0, 1, 2};
            drives.push_back(ld);
        }
        cb.setLastLogicalDisks(drives);
        Pool pool;
        std::vector<std::unique_ptr<KAV_CBStorageVolume>> volumes;
        std::vector<std::unique_ptr<KAV_CBStoragePoolStorageVolume>> links;
        for (CobaltLogicalDisk& ld : drives) {
            volumes.emplace_back(new KAV_CBStorageVolume(fw.log(), "root/qnz", 1, ld, &cb));
            links.emplace_back(new KAV_CBStoragePoolStorageVolume(fw.log(), "root/qnz", &pool, volumes.back().get(), &cb));
        }
        int rounds = count >= 256 ? 4 : count >= 64 ? 30 : 400;
        size_t found = 0;
        double base = usPer(count, rounds, [&](int i) {
            std::vector<CobaltLogicalDisk> copy;
            cb.getLastLogicalDisks(copy);
            found += findLogicalDiskInVector(serialOf(i), copy) >= 0;
        });
        double volume = usPer(count, rounds, [&](int i) {
            volumes[static_cast<size_t>(i)]->getPath();
            volumes[static_cast<size_t>(i)]->getInstance();
        });
        double link = usPer(count, rounds, [&](int i) {
            links[static_cast<size_t>(i)]->getPath();
            links[static_cast<size_t>(i)]->getInstance();
        });
        std::printf("%8d %15.1f us %12.1f us (%5.2fx) %12.1f us (%5.2fx)\n", count, base, volume, volume / base, link,
                    link / base);
        std::printf("         a whole enumeration: volumes %.2f ms, pool volumes %.2f ms (%zu found)\n",
                    volume * count / 1000, link * count / 1000, found / static_cast<size_t>(rounds));
    }
    KAVPhysloc::close(255);
    return 0;
}
