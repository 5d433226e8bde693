/*
 * Runs the processor adapter against a simulated server whose firmware tables, event log and
 * variables each test edits before the adapter reads them. A helper walks the adapter's first/next
 * iteration into a vector, and the tests then check the getters on those copies. The simulator has
 * to exist before the adapter is created and outlive its use, because the virtualization getter
 * goes back to the management controller on each call. The event-log pass is state of the whole
 * process, which makes the first test sensitive to what ran before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"

namespace {

using Sim::json;

// One record is reused for the whole walk and copied into the vector after each successful read.
// Any status other than success ends the walk, so an error looks the same as the end of the list.
std::vector<CPUMRADataObject> processors(CPUMRA& a, Logger& log)
{
    std::vector<CPUMRADataObject> out;
    CPUMRADataObject r(log);
    for (MRAStatusEnum rc = a.getFirstData(false, r); rc == MRA_STATUS_SUCCESS; rc = a.getNextData(false, r))
        out.push_back(r);
    return out;
}

// The event-log pass runs once per process, so one test sees it: entries of
// class 5 mark failed processors; the first adapter's first read applies
// them, a later adapter keeps the firmware's status.
TEST(CPUMRA, ProcessorsCachesAndTheEventLogPass)
{
    KAVTest::SimServer sim([](json& p) {
        json& cpu = KAVTest::SimServer::record(p, "processor", 1);
        // In this processor signature the low four bits are the stepping, 2. The model joins the
        // extended part 3 and the base part 0xF to 3 * 16 + 15 = 63, the numbers expected further
        // down.
        cpu["id"] = 0x00000000000306F2ull | (0x03ull << 16);
        cpu["currentSpeed"] = 2600;
        cpu["manufacturer"] = "Intel";
        // Copied after the edits above, so the extra socket differs only in its status and handle;
        // the zero status alone must make the adapter skip it.
        json unpopulated = cpu;
        unpopulated["status"] = 0;
        unpopulated["handle"] = 1030;
        p["smbios"]["records"].push_back(unpopulated);
        // Bit 15 set means the size counts units of 64 KB: 160 * 64 = 10240 KB, which the block
        // count below expects as 10485760 bytes.
        KAVTest::SimServer::record(p, "cache", 2)["installedSize"] = 0x8000 | 160;
        KAVTest::SimServer::record(p, "cache", 4)["installedSize"] = 0;
        // The severity 9 entry carries data 0200 and must mark processor 2; the severity 8 entry
        // carries 0100 and must leave processor 1 alone.
        p["eventlog"] = json::parse(R"({"entries": [
          {"id": 0, "severity": 9, "class": 5, "code": 1, "data": "0200"},
          {"id": 1, "severity": 8, "class": 5, "code": 1, "data": "0100"}]})");
    });
    Logger log;
    std::unique_ptr<CPUMRA> a(cpuMRAFactory(log));
    auto cpus = processors(*a, log);
    ASSERT_EQ(2u, cpus.size()) << "the unpopulated socket is skipped";
    uint32_t n;
    cpus[1].getProcNumber(n);
    EXPECT_EQ(2u, n);
    uint32_t socket, slot;
    cpus[0].getSocketId(socket);
    EXPECT_EQ(MRA_STATUS_SUCCESS, cpus[0].getSlotId(slot));
    EXPECT_EQ(1u, socket);
    EXPECT_EQ(0u, slot);
    bool boot;
    cpus[0].getBootstrap(boot);
    EXPECT_TRUE(boot);

    KAV::operationalStatus st;
    cpus[0].getOperationalStatus(st);
    EXPECT_EQ(KAV::statusOK, st) << "severity 8 does not count";
    cpus[1].getOperationalStatus(st);
    EXPECT_EQ(KAV::statusPredictiveFailure, st);

    uint32_t stepping, model;
    cpus[1].getStepping(stepping);
    cpus[1].getModel(model);
    EXPECT_EQ(2u, stepping);
    EXPECT_EQ(63u, model);
    std::string d;
    cpus[1].getCpuDescription(d);
    EXPECT_EQ("Manufacturer: Intel(R) Family: Intel(R) Xeon(R) 2.6GHz (x86 Family 179 Model 63 Stepping 2)", d);
    cpus[0].getCpuDescription(d);
    EXPECT_EQ(0u, d.find("Manufacturer: Intel(R) Corporation Family: ")) << "one blank unless exactly Intel";

    ASSERT_EQ(3u, cpus[0].cacheList.size());
    EXPECT_EQ(2u, cpus[1].cacheList.size()) << "a cache of size 0 is not listed";
    std::string text;
    cpus[0].cacheList[2].getCacheDescription(text);
    EXPECT_EQ("Level 3 Unified Cache", text);
    uint32_t blocks, size;
    cpus[0].cacheList[2].getBlockNum(blocks);
    cpus[0].cacheList[2].getBlockSize(size);
    EXPECT_EQ(10485760u, blocks);
    EXPECT_EQ(1u, size);
    uint32_t assoc;
    cpus[0].cacheList[2].getAssociativity(assoc);
    EXPECT_EQ(0u, assoc) << "12-way decodes to 0";
    EXPECT_EQ(MRA_STATUS_FAILED, cpus[0].getCoreStatus(17));
    EXPECT_EQ(MRA_STATUS_SUCCESS, cpus[0].getCoreStatus(16));
    std::string sps;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, cpus[0].getSPSFirmwareVersion(sps));

    // The log still holds the same entries, so an OK status here shows that the second adapter did
    // not apply them again.
    std::unique_ptr<CPUMRA> later(cpuMRAFactory(log));
    auto again = processors(*later, log);
    again[1].getOperationalStatus(st);
    EXPECT_EQ(KAV::statusOK, st) << "the log is read once per process";
}

TEST(CPUMRA, VirtualizationFlag)
{
    // Thirteen bytes, the last of them at offset 12 with bit 0x04 set, which is where getVTStatus
    // looks.
    KAVTest::SimServer sim([](json& p) { p["mp"]["variables"]["VLSBKT"] = "00 00 00 00 00 00 00 00 00 00 00 00 04"; });
    Logger log;
    std::unique_ptr<CPUMRA> a(cpuMRAFactory(log));
    auto cpus = processors(*a, log);
    ASSERT_FALSE(cpus.empty());
    bool vt = false;
    EXPECT_EQ(MRA_STATUS_SUCCESS, cpus[0].getVTStatus(vt));
    EXPECT_TRUE(vt);
    Sim::Mp::instance().removeVariable("VLSBKT");
    // vt is still true from the first read, so the check that follows proves the getter resets it
    // when the variable is gone.
    EXPECT_EQ(MRA_STATUS_SUCCESS, cpus[0].getVTStatus(vt));
    EXPECT_FALSE(vt);
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
}

TEST(CPUMRA, TarnwickLocationsAndNoFirmwareTables)
{
    {
        // The inner scope destroys this simulator before the second one is set up.
        KAVTest::SimServer sim(std::function<void(json&)>([](json&) {}), "blade");
        Logger log;
        std::unique_ptr<CPUMRA> a(cpuMRAFactory(log));
        auto cpus = processors(*a, log);
        ASSERT_FALSE(cpus.empty());
        physloc_t l;
        cpus[0].getPhysLoc(l);
        EXPECT_EQ(1, l.cab);
        EXPECT_EQ(0, l.bay);
        EXPECT_EQ(3, l.cell);
        EXPECT_EQ(1, l.slot);
    }
    KAVTest::SimServer sim([](json& p) { p.erase("smbios"); });
    Logger log;
    std::unique_ptr<CPUMRA> a(cpuMRAFactory(log));
    CPUMRADataObject r(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getFirstData(false, r));
}

} // namespace
