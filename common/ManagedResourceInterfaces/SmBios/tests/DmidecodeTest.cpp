// The simulator's tables decoded by dmidecode and by this system, field by
// field, on the built-in profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "SmBiosFixture.h"

using namespace SmBiosTestSupport;
using Sim::json;

namespace {

const char dmidecode[] = "/usr/sbin/dmidecode";

// dmidecode's report: handle -> field -> value (first line of the field).
using Report = std::map<unsigned, std::map<std::string, std::string>>;

Report decodeWithDmidecode(const std::string& dumpFile, const char* types)
{
    std::string out;
    int rc = runProgram({dmidecode, "--from-dump", dumpFile, "-t", types}, out);
    EXPECT_EQ(0, rc) << out;
    Report r;
    unsigned handle = 0;
    bool in = false;
    for (const std::string& line : KAVTest::splitLines(out)) {
        unsigned h;
        if (sscanf(line.c_str(), "Handle 0x%x,", &h) == 1) {
            handle = h;
            in = true;
            continue;
        }
        if (!in || line.size() < 2 || line[0] != '\t')
            continue;
        if (line[1] == '\t') {
            // A flag of a list ("UEFI is supported").
            r[handle][line.substr(2)] = "";
            continue;
        }
        size_t colon = line.find(": ");
        std::string key = line.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
        if (colon == std::string::npos) {
            r[handle][key] = "";
            continue;
        }
        r[handle][key] = line.substr(colon + 2);
    }
    return r;
}

// Texts of the two vocabularies compared without case, blanks, hyphens or
// the word "set".
std::string norm(std::string s)
{
    std::string o;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    for (size_t p; (p = s.find("set-")) != std::string::npos;)
        s.erase(p, 4);
    for (char c : s)
        if (isalnum(static_cast<unsigned char>(c)))
            o += c;
    return o;
}

// Our text for string number 0 (no string) is "Undefined"; dmidecode's.
std::string str(const std::string& s)
{
    return s == "Undefined" || s.empty() ? "Not Specified" : s;
}

std::string hex4(unsigned v)
{
    char b[16];
    snprintf(b, sizeof b, "0x%04X", v);
    return b;
}

// A size in kB as dmidecode writes it: in the largest unit that holds it
// exactly.
std::string sizeKB(uint64_t kb)
{
    const char* units[] = {"kB", "MB", "GB", "TB", "PB"};
    int u = 0;
    while (kb >= 1024 && kb % 1024 == 0 && u < 4) {
        kb /= 1024;
        ++u;
    }
    return std::to_string(kb) + " " + units[u];
}

std::string address(uint64_t bytes)
{
    char b[32];
    snprintf(b, sizeof b, "0x%011llX", static_cast<unsigned long long>(bytes));
    return b;
}

std::string volts(unsigned mv)
{
    char b[16];
    snprintf(b, sizeof b, "%g V", mv / 1000.0);
    return b;
}

struct Compare {
    Report& dmi;
    unsigned handle;
    void eq(const char* field, const std::string& ours)
    {
        SCOPED_TRACE(std::string(field) + " of handle " + hex4(handle));
        ASSERT_TRUE(dmi.count(handle)) << "dmidecode has no record with this handle";
        auto& rec = dmi[handle];
        ASSERT_TRUE(rec.count(field)) << "dmidecode did not report " << field;
        EXPECT_EQ(rec[field], ours);
    }
    void like(const char* field, const std::string& ours)
    {
        SCOPED_TRACE(std::string(field) + " of handle " + hex4(handle));
        ASSERT_TRUE(dmi[handle].count(field));
        EXPECT_EQ(norm(dmi[handle][field]), norm(ours)) << dmi[handle][field] << " / " << ours;
    }
    bool has(const char* field) { return dmi[handle].count(field) != 0; }
};

void compareProfile(const std::string& profile)
{
    SCOPED_TRACE(profile);
    KAVTest::TempRoot root;
    std::string device = Sim::buildSmBios(Sim::builtInProfile(profile).doc["smbios"]);
    KAVTest::writeFile(root(Sim::smbiosDevicePath), device);
    std::string dump = root("/smbios.dump");
    KAVTest::writeFile(dump, Sim::dmidecodeDump(device));
    Report dmi = decodeWithDmidecode(dump, "0,1,2,3,4,7,9,11,16,17,19,20,39");

    Logger log;
    SmBios s(log);
    ASSERT_EQ(SmBios::scanPass, s.scan());
    size_t compared = 0;

    DmiBios* b = s.getDmiBios();
    ASSERT_NE(nullptr, b);
    {
        Compare c{dmi, b->handle};
        c.eq("Vendor", b->vendor);
        c.eq("Version", b->version);
        c.eq("Release Date", b->releaseDate);
        char a[16];
        snprintf(a, sizeof a, "0x%05X", b->address << 4);
        c.eq("Address", a);
        c.eq("ROM Size", sizeKB(b->romSize));
        c.eq("BIOS Revision", std::to_string(b->systemBIOSMajorRelease) + "." + std::to_string(b->systemBIOSMinorRelease));
        c.eq("Firmware Revision",
             std::to_string(b->embControllerFWMajorRelease) + "." + std::to_string(b->embControllerFWMinorRelease));
        EXPECT_EQ(b->UEFIsupport, c.has("UEFI is supported"));
        ++compared;
    }
    DmiSystem* sys = s.getDmiSystem();
    ASSERT_NE(nullptr, sys);
    {
        Compare c{dmi, sys->handle};
        c.eq("Manufacturer", str(sys->manufacturer));
        c.eq("Product Name", str(sys->productName));
        c.eq("Version", str(sys->version));
        c.eq("Serial Number", str(sys->serialNumber));
        c.like("UUID", sys->systemUUID); // dmidecode writes the hex digits in lower case
        c.eq("SKU Number", str(sys->skuNumber));
        c.eq("Family", str(sys->family));
        ++compared;
    }
    DmiBaseBoard* bb = s.getDmiBaseBoard();
    ASSERT_NE(nullptr, bb);
    {
        Compare c{dmi, bb->handle};
        c.eq("Manufacturer", str(bb->manufacturer));
        c.eq("Product Name", str(bb->productName));
        c.eq("Serial Number", str(bb->serialNumber));
        c.eq("Asset Tag", str(bb->assetTag));
        c.eq("Location In Chassis", str(bb->locInChassis));
        c.eq("Chassis Handle", hex4(bb->chassisHandle));
        c.eq("Contained Object Handles", std::to_string(bb->numOfContainedObjectHandles));
        ++compared;
    }
    std::vector<DmiChassis*> chassis;
    s.getChassisArray(chassis);
    for (DmiChassis* ch : chassis) {
        Compare c{dmi, ch->handle};
        c.eq("Manufacturer", str(ch->manufacturer));
        c.eq("Type", ch->strType);
        c.eq("Serial Number", str(ch->serialNumber));
        c.eq("Asset Tag", str(ch->assetTagNumber));
        c.eq("Boot-up State", ch->strBootUpState);
        c.eq("Power Supply State", ch->strPowerSupplyState);
        c.eq("Thermal State", ch->strThermalState);
        char oem[16];
        snprintf(oem, sizeof oem, "0x%08X", ch->OEMInformation);
        c.eq("OEM Information", oem);
        c.eq("Contained Elements", std::to_string(ch->elementCount));
        c.eq("SKU Number", str(ch->SKUNumber));
        ++compared;
    }
    std::vector<DmiProcessor*> cpus;
    s.getProcessors(cpus);
    for (DmiProcessor* p : cpus) {
        Compare c{dmi, p->handle};
        c.eq("Socket Designation", p->socketDesignation);
        c.eq("Type", p->strProcessorType);
        c.eq("Manufacturer", str(p->processorManufacturer));
        char id[32];
        snprintf(id, sizeof id, "%02X %02X %02X %02X %02X %02X %02X %02X", p->processorId[0], p->processorId[1],
                 p->processorId[2], p->processorId[3], p->processorId[4], p->processorId[5], p->processorId[6],
                 p->processorId[7]);
        c.eq("ID", id);
        c.eq("Version", str(p->processorVersion));
        c.eq("External Clock", std::to_string(p->externalClock) + " MHz");
        c.eq("Max Speed", std::to_string(p->maxSpeed) + " MHz");
        c.eq("Current Speed", std::to_string(p->currentSpeed) + " MHz");
        c.eq("Status", std::string(p->isSocketPopulated ? "Populated, " : "Unpopulated") + p->strCpuStatus);
        c.eq("Upgrade", p->strProcessorUpgrade);
        c.eq("L1 Cache Handle", hex4(p->L1CacheHandle));
        c.eq("L2 Cache Handle", hex4(p->L2CacheHandle));
        c.eq("L3 Cache Handle", hex4(p->L3CacheHandle));
        c.eq("Serial Number", str(p->serialNumber));
        c.eq("Asset Tag", str(p->assetTag));
        c.eq("Part Number", str(p->partNumber));
        c.eq("Core Count", std::to_string(p->coreCount));
        c.eq("Core Enabled", std::to_string(p->coreEnabled));
        c.eq("Thread Count", std::to_string(p->threadCount));
        // The family vocabularies differ; the code each side names must be
        // the same one.
        EXPECT_EQ(179, p->processorFamily);
        c.eq("Family", "Xeon");
        ++compared;
    }
    std::vector<DmiCache*> caches;
    s.getCaches(caches);
    for (DmiCache* k : caches) {
        Compare c{dmi, k->handle};
        c.eq("Socket Designation", k->socketDesignation);
        c.eq("Configuration", std::string(k->cacheEnabledAtBoot ? "Enabled" : "Disabled") +
                                  (k->cacheSocketed ? ", Socketed" : ", Not Socketed") + ", Level " +
                                  std::to_string(k->cacheLevel + 1));
        c.eq("Operational Mode", k->strCacheOperationalMode);
        c.eq("Location", k->strCacheLocation);
        auto kb = [](uint16_t size, CacheGranularityEnum g) { return uint64_t(size) * (g == CacheGranularity64K ? 64 : 1); };
        c.eq("Installed Size", sizeKB(kb(k->installedSize, k->installedSizeGranularity)));
        c.eq("Maximum Size", sizeKB(kb(k->maxCacheSize, k->maxCacheGranularity)));
        c.like("Error Correction Type", k->strErrorCorrectionType);
        c.eq("System Type", k->strSystemCacheType);
        c.like("Associativity", k->strAssociativity);
        ++compared;
    }
    std::vector<DmiSystemSlot*> slots;
    s.getSystemSlots(slots);
    for (DmiSystemSlot* sl : slots) {
        Compare c{dmi, sl->handle};
        c.eq("Designation", sl->slotDesignation);
        c.eq("Current Usage", sl->currentUsage == 3 ? "Available" : sl->currentUsage == 4 ? "In Use" : "?");
        c.eq("ID", std::to_string(sl->slotID));
        char bus[32];
        snprintf(bus, sizeof bus, "%04x:%02x:%02x.%x", sl->segmentGroupNum, sl->busNum, sl->devFuncNum >> 3,
                 sl->devFuncNum & 7);
        c.eq("Bus Address", bus);
        ++compared;
    }
    std::vector<DmiPhysMemoryArray*> arrays;
    s.getPhysMemoryArrays(arrays);
    for (DmiPhysMemoryArray* a : arrays) {
        Compare c{dmi, a->handle};
        c.like("Location", a->strLocation);
        c.eq("Use", a->strUse);
        c.like("Error Correction Type", a->strMemoryErrCorrection);
        c.eq("Maximum Capacity",
             a->maxCapacity == 0x80000000u ? sizeKB(a->extMaxCapacity / 1024) : sizeKB(a->maxCapacity));
        c.eq("Number Of Devices", std::to_string(a->numberOfMemoryDevices));
        ++compared;
    }
    std::vector<DmiMemoryDevice*> devices;
    s.getMemoryDevices(devices);
    for (DmiMemoryDevice* d : devices) {
        Compare c{dmi, d->handle};
        c.eq("Array Handle", hex4(d->physMemoryArrayHandle));
        c.eq("Locator", d->deviceLocator);
        c.eq("Bank Locator", d->bankLocator);
        c.eq("Form Factor", d->strFormFactor);
        if (d->size == 0) {
            c.eq("Size", "No Module Installed");
            ++compared;
            continue;
        }
        c.eq("Total Width", std::to_string(d->totalWidth) + " bits");
        c.eq("Data Width", std::to_string(d->dataWidth) + " bits");
        uint64_t mb = d->size == 0x7FFF ? d->extSize : (d->size & 0x8000) ? (d->size & 0x7FFF) / 1024 : d->size;
        c.eq("Size", sizeKB(mb * 1024));
        c.eq("Type", d->strMemoryType);
        c.eq("Speed", std::to_string(d->speed) + " MT/s");
        c.eq("Manufacturer", d->manufacturer);
        c.eq("Serial Number", d->serialNumber);
        c.eq("Asset Tag", d->assetTag);
        c.eq("Part Number", d->partNumber);
        c.eq("Rank", std::to_string(d->rank));
        c.eq("Configured Memory Speed", std::to_string(d->cfgdMemClockSpeed) + " MT/s");
        c.eq("Minimum Voltage", volts(d->minimumVoltage));
        c.eq("Maximum Voltage", volts(d->maximumVoltage));
        c.eq("Configured Voltage", volts(d->configuredVoltage));
        ++compared;
    }
    std::vector<DmiMemoryArrayMappedAddress*> ama;
    s.getMemoryArrayMappedAddresses(ama);
    for (DmiMemoryArrayMappedAddress* m : ama) {
        Compare c{dmi, m->handle};
        c.eq("Starting Address", address(uint64_t(m->startingAddress) << 10));
        c.eq("Ending Address", address((uint64_t(m->endingAddress) << 10) | 0x3FF));
        c.eq("Physical Array Handle", hex4(m->memPhysicalArrayHandle));
        c.eq("Partition Width", std::to_string(m->partitionWidth));
        ++compared;
    }
    std::vector<DmiMemoryDeviceMappedAddress*> dma;
    s.getMemoryDeviceMappedAddresses(dma);
    for (DmiMemoryDeviceMappedAddress* m : dma) {
        Compare c{dmi, m->handle};
        c.eq("Starting Address", address(uint64_t(m->startingAddress) << 10));
        c.eq("Ending Address", address((uint64_t(m->endingAddress) << 10) | 0x3FF));
        c.eq("Physical Device Handle", hex4(m->memDeviceHandle));
        c.eq("Memory Array Mapped Address Handle", hex4(m->memArrayMappedAddressHandle));
        c.eq("Partition Row Position",
             m->partitionRowPosition == 0xFF ? "Unknown" : std::to_string(m->partitionRowPosition));
        c.eq("Interleave Position", std::to_string(m->interleavePosition));
        c.eq("Interleaved Data Depth", std::to_string(m->interleavedDataDepth));
        ++compared;
    }
    std::vector<DmiSystemPowerSupply*> psus;
    s.getSystemPowerSupplies(psus);
    for (DmiSystemPowerSupply* p : psus) {
        Compare c{dmi, p->handle};
        c.eq("Power Unit Group", std::to_string(p->powerUnitGroup));
        c.eq("Location", str(p->location));
        c.eq("Name", str(p->deviceName));
        c.eq("Manufacturer", str(p->manufacturer));
        c.eq("Serial Number", str(p->serialNumber));
        c.eq("Asset Tag", str(p->assetTagNumber));
        c.eq("Model Part Number", str(p->partNumber));
        c.eq("Revision", str(p->revisionLevel));
        c.eq("Max Power Capacity", std::to_string(p->maxPowerCapacity) + " W");
        ++compared;
    }
    DmiOemStrings* oem = s.getDmiOemStrings();
    ASSERT_NE(nullptr, oem);
    {
        Compare c{dmi, oem->handle};
        ASSERT_TRUE(dmi[oem->handle].count("String 3"));
        c.eq("String 3", "Product ID: " + oem->productID);
        ++compared;
    }
    // Every standard record that dmidecode reported was compared.
    EXPECT_EQ(dmi.size(), compared);
}

} // namespace

TEST(Dmidecode, AgreesOnTheBuiltInProfiles)
{
    ASSERT_EQ(0, access(dmidecode, X_OK)) << "dmidecode is missing (scripts/deps.sh installs it)";
    for (const char* profile : {"default", "blade"})
        compareProfile(profile);
}
