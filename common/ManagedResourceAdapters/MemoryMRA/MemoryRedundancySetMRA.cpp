// The memory redundancy set, the system memory as the operating system
// sees it, and whether a memory event happened.

#include <cmath>
#include <cstring>

#include "MemoryMRA.h"
#include "MemoryMRAConfig.h"
#include "MemoryMRAInternal.h"

namespace {
// Lives outside the function so that its content lasts from one call to the next. Before any
// successful read the zeros make all 16 cells look assigned to partition 0, so a handle with
// PartNum 0 would match each of them and any other would match none.
GroupA_t groupA; // zero at load
}

void forEachPartitionCell(BMC_t* bmc, Logger& log, const std::function<void(CellInfo_t&)>& fn)
{
    // Without partition data there is nothing to compare the cells with, so fn is not called at
    // all and the caller's total stays as it was.
    if (bmc->PartCap == nullptr)
        return;
    int rc = BMC_property_get(bmc, bmc->PartCap->GroupA, 0, 0, BMC_GROUPA_SIZE, &groupA);
    if (rc != 0)
        log.error("Can't get Group A: %s", BMC_strerror(rc));
    for (int cell = 0; cell < 16; ++cell) {
        // Only the low six bits are compared with the partition number: an assignment byte of 0x85
        // gives 5 and so matches partition 5.
        if ((groupA.cell_assignments[cell] & 0x3F) != bmc->PartCap->PartNum)
            continue;
        // Reset for each cell, so a call that sets nothing cannot pass on the record of the cell
        // before.
        CellInfo_t* info = nullptr;
        if (BMC_CellInfo_get(bmc, cell, &info) != 0 || info == nullptr)
            continue;
        fn(*info);
    }
}

bool gIsMemoryUpdated()
{
    // Without the memory services object no event can be asked for, and the answer is "not
    // updated".
    if (gResMemMRI == nullptr)
        return false;
    return gResMemMRI->MemoryEventOccured();
}

std::string GetRMPModeStringFromTOS(uint16_t tos)
{
    // Several modes share a code, so the text is coarser than the configuration names. A Lockstep
    // set is stored with code 1 and comes back as "Advanced ECC"; a spare rank or channel has code
    // 4 and comes back as "Online Spare". Codes 0 and 5 give "Unknown".
    switch (tos) {
    case 1: return "Advanced ECC";
    case 2: return "RAID";
    case 3: return "Mirrored";
    case 4: return "Online Spare";
    default: return "Unknown";
    }
}

// ---- records -------------------------------------------------------------------

#define COPY_PROP(name)                                                                                           \
    if (!o.m_##name.isNull())                                                                                     \
        m_##name = o.m_##name;
// The test on the source makes the copy a merge. The macro ends in its own semicolon, so its uses
// below have none.
#define COPY_LIST(name)                                                                                           \
    if (!o.m_##name.empty())                                                                                      \
        m_##name = o.m_##name;

MemoryMRARedundancySetObject::MemoryMRARedundancySetObject() {}
MemoryMRARedundancySetObject::MemoryMRARedundancySetObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":MemoryMRARedundancySetObject");
    _log.info("cxtor()");
}
// Starts from unset fields, so this gives an exact copy of the data. The logger is not copied:
// records stored in a vector have a default one.
MemoryMRARedundancySetObject::MemoryMRARedundancySetObject(const MemoryMRARedundancySetObject& o) { copySetFrom(o); }
MemoryMRARedundancySetObject& MemoryMRARedundancySetObject::operator=(const MemoryMRARedundancySetObject& o)
{
    // Assignment merges: if the target holds speed 1600 and o has none, 1600 stays. A caller who
    // reuses one record for several reads and wants an exact copy must begin with a fresh one.
    if (this != &o)
        copySetFrom(o);
    return *this;
}
// Must name each data field. One left out here would vanish on push_back and in getFirstData,
// since both go through this copy.
void MemoryMRARedundancySetObject::copySetFrom(const MemoryMRARedundancySetObject& o)
{
    COPY_PROP(AvailableMemory)
    COPY_LIST(ConfigurationsAvailable)
    COPY_LIST(CurrentConfigurations)
    COPY_LIST(TargetConfigurations)
    COPY_PROP(CurrentConfiguration)
    COPY_PROP(OperatingSpeed)
    COPY_LIST(OtherTypeOfSet)
    COPY_PROP(RedundancyStatus)
    COPY_PROP(TargetConfiguration)
    COPY_PROP(TotalMemory)
    COPY_LIST(TypeOfSet)
    COPY_PROP(OperatingVoltage)
}

MemoryMRAOsMemoryObject::MemoryMRAOsMemoryObject() {}
MemoryMRAOsMemoryObject::MemoryMRAOsMemoryObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":MemoryMRAOsMemoryObject");
    _log.info("cxtor()");
}
MemoryMRAOsMemoryObject::MemoryMRAOsMemoryObject(const MemoryMRAOsMemoryObject& o) { copySetFrom(o); }
MemoryMRAOsMemoryObject& MemoryMRAOsMemoryObject::operator=(const MemoryMRAOsMemoryObject& o)
{
    if (this != &o)
        copySetFrom(o);
    return *this;
}
// As for the redundancy set, a new field has to be listed here to survive the copy into the list
// and out to the caller.
void MemoryMRAOsMemoryObject::copySetFrom(const MemoryMRAOsMemoryObject& o)
{
    COPY_PROP(Access)
    COPY_PROP(BlockSize)
    COPY_PROP(ConsumableBlocks)
    COPY_PROP(EndingAddress)
    COPY_PROP(HealthState)
    COPY_PROP(NumberOfBlocks)
    COPY_LIST(OperationalStatus)
    COPY_PROP(Primordial)
    COPY_PROP(Purpose)
    COPY_PROP(SequentialAccess)
    COPY_PROP(StartingAddress)
    COPY_LIST(StatusDescriptions)
    COPY_PROP(Volatile)
}

// ---- the redundancy set -----------------------------------------------------------

MemoryRedundancySetMRA::MemoryRedundancySetMRA(Logger& log) : _log(log), _iterationNumber(0), _IsListBuilt(false)
{
    _log.appendLogSource(":MemoryRedundancySetMRA");
    _log.info("cxtor()");
    // The list is built on construction, so the adapter can be read at once. The result is dropped
    // here; GetCount() tells whether anything was found.
    RebuildList();
}

MRAStatusEnum MemoryRedundancySetMRA::getFirstData(bool, MemoryMRARedundancySetObject& rec)
{
    return firstOf(_log, _memRedundancySet, rec, _iterationNumber);
}
MRAStatusEnum MemoryRedundancySetMRA::getNextData(bool, MemoryMRARedundancySetObject& rec)
{
    // A rebuild sets the position to 0, so a first getNextData without getFirstData returns record
    // 0. After getFirstData the position is 1, and with a single record the answer is then
    // MRA_STATUS_NO_NEXT.
    return nextOf(_log, _memRedundancySet, rec, _iterationNumber);
}
// Nothing is written back; the call only reports success.
MRAStatusEnum MemoryRedundancySetMRA::commitSet(AbstractMRADataObject&) { return MRA_STATUS_SUCCESS; }

bool MemoryRedundancySetMRA::RebuildList() { return gCRUDriverIsLoaded ? RebuildListCRU() : RebuildListNonCRU(); }

bool MemoryRedundancySetMRA::RebuildListNonCRU()
{
    _log.info("Entering RebuildList (Non-CRU)");
    _IsListBuilt = false;
    _iterationNumber = 0;
    _memRedundancySet.clear();
    // Still false: without the driver the set has no source, so the list stays empty and the
    // return value says so.
    return _IsListBuilt;
}

bool MemoryRedundancySetMRA::RebuildListCRU()
{
    _log.info("Entering RebuildList (RMP)");
    _IsListBuilt = false;
    _iterationNumber = 0;
    _memRedundancySet.clear();
    _RESMEM_CONFIG c;
    _RESMEM_STATUS st;
    // The order counts, as evaluation stops at the first failure: the object is tested before use,
    // the configuration is read before its counts are tested, and the status is read only when
    // there is at least one cartridge and one module.
    if (gResMemMRI == nullptr || !gResMemMRI->MemoryGeneric(c) || c.ulNumberCartridges == 0 ||
        c.ulNumberModules == 0 || !gResMemMRI->MemoryGeneric(st)) {
        // Also logged when the calls work but the configuration reports no cartridges or no
        // modules.
        _log.info("Error in IOCTL call(s) DT_GET_RESILIENT_MEMORY_STATUS/CONFIG");
        return _IsListBuilt;
    }
    MemoryMRARedundancySetObject r;
    r.setOperatingSpeed(st.ulMemoryOperatingSpeed);
    r.setOperatingVoltage(st.usOperatingVoltage);
    r.setAvailableMemory(st.ulMemorySizeOS);
    r.setTotalMemory(st.ulMemorySizeTotal);

    TextList available;
    const struct {
        bool on;
        const char* text;
    } avail[] = {{c.ulSupportsAdvancedEcc != 0, "Advanced ECC"},
                 {c.ulSupportsOnlineSpare != 0, "Online Spare"},
                 {c.ulSupportsOnlineSpareChannel != 0, "Online Spare Channel"},
                 {c.ulSupportsOnlineSpareRank != 0, "Online Spare Rank"},
                 {c.ulSupportsMirrored != 0 || c.ulSupportsSingleBoardMirrored != 0 ||
                      c.ulSupportsDualBoardMirrored != 0,
                  "Mirrored"},
                 {c.ulSupportsMirroringIntersocket != 0, "Mirroring Inter Socket"},
                 {c.ulSupportsMirroringIntrasocket != 0, "Mirroring Intra Socket"},
                 {c.ulSupportsRAID != 0, "RAID"},
                 {c.ulSupportsLockstep != 0, "Lockstep"}};
    // The table order becomes the order of the list, and different flags can be on together.
    for (const auto& a : avail)
        if (a.on)
            available.push_back(a.text);
    r.setConfigurationsAvailable(available);

    TextList target;
    const struct {
        bool on;
        const char* text;
    } zept[] = {{c.ulZEPTAdvancedEcc != 0, "Advanced ECC"},
                {c.ulZEPTOnlineSpareChannel != 0, "Online Spare Channel"},
                {c.ulZEPTOnlineSpareRank != 0, "Online Spare Rank"},
                {c.ulZEPTMirroringIntersocket != 0, "Mirroring Inter Socket"},
                {c.ulZEPTMirroringIntrasocket != 0, "Mirroring Intra Socket"},
                {c.ulZEPTRAID != 0, "RAID"},
                {c.ulZEPTLockstep != 0, "Lockstep"}};
    for (const auto& z : zept)
        if (z.on)
            target.push_back(z.text);
    // Keeps target[0] below valid when no flag is set. With several flags the first in table order
    // becomes the single target: Advanced ECC and Lockstep together give "Advanced ECC".
    if (target.empty())
        target.push_back("Unknown");
    r.setTargetConfigurations(target);
    r.setTargetConfiguration(target[0]);

    TextList current, other;
    std::vector<uint16_t> tos;
    const struct {
        bool on;
        const char* text;
        uint16_t code;
        const char* other;
    } cur[] = {{c.ulConfiguredForAdvancedEcc != 0, "Advanced ECC", 1, "Advanced ECC"},
               {c.ulConfiguredForOnlineSpare != 0, "Online Spare", 4, nullptr},
               {c.ulConfiguredForOnlineSpareChannel != 0, "Online Spare Channel", 4, nullptr},
               {c.ulConfiguredForOnlineSpareRank != 0, "Online Spare Rank", 4, nullptr},
               {c.ulConfiguredForMirrored != 0 || c.ulConfiguredForSingleBoardMirrored != 0 ||
                    c.ulConfiguredForDualBoardMirrored != 0,
                "Mirrored", 3, nullptr},
               {c.ulConfiguredForMirroringIntersocket != 0, "Mirroring Inter Socket", 3, nullptr},
               {c.ulConfiguredForMirroringIntrasocket != 0, "Mirroring Intra Socket", 3, nullptr},
               {c.ulConfiguredForRAID != 0, "RAID", 2, nullptr},
               {c.ulConfiguredForLockstep != 0, "Lockstep", 1, "Lockstep"}};
    // Texts and codes are added in step, but other gets an entry only for code 1, which by itself
    // says no more than "other". With Online Spare Rank and Lockstep on, current is {"Online Spare
    // Rank", "Lockstep"}, tos is {4, 1} and other is {"Lockstep"}, so other must not be indexed
    // like tos.
    for (const auto& x : cur)
        if (x.on) {
            current.push_back(x.text);
            tos.push_back(x.code);
            if (x.other != nullptr)
                other.push_back(x.other);
        }
    if (current.empty())
        current.push_back("Unknown");
    r.setCurrentConfigurations(current);
    r.setCurrentConfiguration(current[0]);
    // With no mode on, tos stays empty and getTypeOfSet reports no data, while OtherTypeOfSet
    // still says "Unknown".
    if (tos.empty())
        other.push_back("Unknown");
    r.setTypeOfSet(tos);
    r.setOtherTypeOfSet(other);

    uint32_t s = st.ulMemorySubsystemStatus;
    switch (s) {
    case 1: case 4: case 5: case 7: case 9: case 11: r.setRedundancyStatus(memRedStatusREDUNDANT); break;
    // Status 13 also replaces the single current configuration, so this switch has to come after
    // setCurrentConfiguration(current[0]). The list of current configurations is left alone.
    case 13:
        r.setRedundancyStatus(memRedStatusREDUNDANT);
        r.setCurrentConfiguration("Lockstep");
        break;
    case 0: case 2: case 3: case 6: case 8: case 10: case 12: case 14:
        r.setRedundancyStatus(memRedStatusDEGRADED);
        break;
    // Above 14 the property stays unset, and its getter reports no data.
    default: break;
    }
    _memRedundancySet.push_back(r);
    _IsListBuilt = true;
    return _IsListBuilt;
}

// ---- the operating system's memory --------------------------------------------------------

MemoryOsMemoryMRA::MemoryOsMemoryMRA(Logger& log) : _log(log), _iterationNumber(0), _IsListBuilt(false), _bmcRefs(0)
{
    _log.appendLogSource(":MemoryOsMemoryMRA");
    _log.info("cxtor()");
    RebuildList();
}

MemoryOsMemoryMRA::~MemoryOsMemoryMRA()
{
    // One release for each reference counted, so the shared handle is left as it would be without
    // this adapter.
    for (; _bmcRefs > 0; --_bmcRefs)
        _bmc_common_destructor();
}

MRAStatusEnum MemoryOsMemoryMRA::getFirstData(bool, MemoryMRAOsMemoryObject& rec)
{
    return firstOf(_log, _memOsMemory, rec, _iterationNumber);
}
MRAStatusEnum MemoryOsMemoryMRA::getNextData(bool, MemoryMRAOsMemoryObject& rec)
{
    return nextOf(_log, _memOsMemory, rec, _iterationNumber);
}
MRAStatusEnum MemoryOsMemoryMRA::commitSet(AbstractMRADataObject&) { return MRA_STATUS_SUCCESS; }

bool MemoryOsMemoryMRA::RebuildList() { return gCRUDriverIsLoaded ? RebuildListCRU() : RebuildListNonCRU(); }

// Fills what is the same for each source; health is left to setHealth. Blocks are one unit long.
static MemoryMRAOsMemoryObject systemMemory(uint64_t blocks, uint64_t ending)
{
    MemoryMRAOsMemoryObject r;
    r.setPurpose("System Memory");
    r.setAccess(memAccessREADWRITE);
    r.setBlockSize(1);
    r.setNumberOfBlocks(blocks);
    r.setConsumableBlocks(blocks);
    r.setPrimordial(true);
    r.setSequentialAccess(false);
    r.setStartingAddress(0);
    r.setEndingAddress(ending);
    r.setVolatile(true);
    return r;
}

static void setHealth(MemoryMRAOsMemoryObject& r, unsigned worst)
{
    // Takes an operational status number. Only 2 and 3 have a state of their own; any other value,
    // such as 6, is reported as Unknown.
    if (worst == 2) {
        r.setOperationalStatus({opstatOK});
        r.setStatusDescriptions({"System memory status: OK"});
        r.setHealthState(memHealthStateOK);
    } else if (worst == 3) {
        r.setOperationalStatus({opstatDegraded});
        r.setStatusDescriptions({"System memory status: Degraded"});
        r.setHealthState(memHealthStateDEGRADED);
    } else {
        r.setOperationalStatus({opstatUnknown});
        r.setStatusDescriptions({"System memory status: Unknown"});
        r.setHealthState(memHealthStateUNKNOWN);
    }
}

bool MemoryOsMemoryMRA::RebuildListCRU()
{
    _log.info("Entering RebuildList (RMP)");
    _IsListBuilt = false;
    _iterationNumber = 0;
    _memOsMemory.clear();
    _RESMEM_STATUS st;
    if (gResMemMRI == nullptr || !gResMemMRI->MemoryGeneric(st)) {
        _log.info("Error in IOCTL call DT_GET_RESILIENT_MEMORY_STATUS");
        return _IsListBuilt;
    }
    // The total is in megabytes and the product needs 64 bits: 8192 MB is 8589934592 bytes, beyond
    // 32 bits.
    uint64_t blocks = static_cast<uint64_t>(st.ulMemorySizeTotal) * 1048576ULL;
    // The ending address is in units of 1024 bytes, that of the last byte: for 8192 MB, 8589934591
    // >> 10 is 8388607.
    MemoryMRAOsMemoryObject r = systemMemory(blocks, (blocks - 1) >> 10);
    unsigned worst = 2;
    {
        // A board adapter made just for this check; the inner braces end its life, and with it any
        // handle references it holds, before the record is stored.
        MemoryBoardSlotMRA boards(_log);
        for (uint32_t b = 0; b < boards.GetCount(); ++b)
            for (const MemoryMRAMemModuleSlotObject& m : boards[b].memModuleSlots) {
                StatusList s;
                if (m.getOperationalStatus(s) != MRA_STATUS_SUCCESS)
                    continue;
                // s has at least one entry, as the getter fails on an empty list. Modules without
                // a status were skipped above; if none has one, the starting value 2 stands.
                unsigned v = s[0];
                // While all is OK the next status is taken over. Degraded (3) then sticks, and
                // Unknown (0) gives way only to Degraded: the statuses 2, 0, 3 lead to 2, 0 and
                // finally 3.
                if (worst == 2)
                    worst = v;
                else if (worst == 3)
                    worst = 3;
                else if (worst == 0)
                    worst = v == 3 ? 3 : 0;
                else
                    worst = 0;
            }
    }
    setHealth(r, worst);
    _memOsMemory.push_back(r);
    _IsListBuilt = true;
    return _IsListBuilt;
}

bool MemoryOsMemoryMRA::RebuildListNonCRU()
{
    _log.info("Entering RebuildList (Non-CRU)");
    _IsListBuilt = false;
    _iterationNumber = 0;
    _memOsMemory.clear();
    uint64_t mb = 0, bytes = 0;
    SmBios smb(_log);
    if (smb.scan() != 0) {
        _log.info("Error in reading SMBIOS info");
    } else {
        std::vector<DmiPhysMemoryArray*> arrays;
        std::vector<DmiMemoryDevice*> devs;
        smb.getPhysMemoryArrays(arrays);
        smb.getMemoryDevices(devs);
        for (const DmiPhysMemoryArray* a : arrays) {
            // In SMBIOS, use 3 marks an array of system memory; video, flash and cache arrays must
            // not add to the total.
            if (a->use != 3)
                continue;
            for (const DmiMemoryDevice* d : devs) {
                // Devices come as one flat list, and the handle ties each to its array, so a
                // device is counted only under its own array.
                if (d->physMemoryArrayHandle != a->handle)
                    continue;
                mb += d->size;
                // Bit 15 of the SMBIOS size tells the unit: set means kilobytes, clear means
                // megabytes. 0x8200 is 512 KB or 524288 bytes, and 0x1000 is 4096 MB or 4294967296
                // bytes. An empty socket has size 0 and adds nothing.
                bytes += (d->size & 0x8000) ? static_cast<uint64_t>(d->size & 0x7FFF) * 1024ULL
                                            : static_cast<uint64_t>(d->size) * 1048576ULL;
            }
        }
        MemoryMRAOsMemoryObject r = systemMemory(mb, (mb - 1) * 1024ULL);
        setHealth(r, 2);
        _memOsMemory.push_back(r);
    }
    // The result is not needed: if the open fails the SMBIOS record stays, and if it works the
    // list holds the management processor's record instead. What counts is whether the list is
    // empty afterwards.
    if (!x86Machine(_log))
        RebuildListBMC();
    if (!_memOsMemory.empty()) {
        _IsListBuilt = true;
        uint64_t n = 0;
        // Catches a management processor that opened but counted no memory: its record has 0
        // blocks, and the SMBIOS byte total gathered above is put in its place.
        if (_memOsMemory[0].getNumberOfBlocks(n) == MRA_STATUS_SUCCESS && n == 0 && bytes != 0) {
            _memOsMemory[0].setBlockSize(1);
            _memOsMemory[0].setConsumableBlocks(bytes);
            _memOsMemory[0].setNumberOfBlocks(bytes);
            _memOsMemory[0].setEndingAddress(bytes >> 10);
        }
    }
    return _IsListBuilt;
}

bool MemoryOsMemoryMRA::RebuildListBMC()
{
    _log.info("Entering RebuildList (BMC)");
    if (_bmc_common_initialize() != MRA_STATUS_SUCCESS) {
        // A failed open keeps its count; it is given back with the rest.
        ++_bmcRefs;
        _log.error("Can't initialize BMC.\tTry /etc/init.d/qnmgmtbase reconfigure");
        return false;
    }
    ++_bmcRefs;
    _log.info("built from FRUs");
    _iterationNumber = 0;
    // Cleared only after the handle is open, so a failed open keeps what the caller had already
    // found.
    _memOsMemory.clear();
    int64_t total = 0;
    BMC_t* bmc = _bmc_common_handle();
    // The maker is compared along with the product, as a product number has a meaning only within
    // its maker.
    bool cellular = bmc != nullptr && bmc->Cap.IANA == MemoryMRAConfig::makerIANA &&
                    MemoryMRAConfig::oneOf(bmc->Cap.ProductID, MemoryMRAConfig::cellPartitionedProductIds);
    if (cellular)
        forEachPartitionCell(bmc, _log, [&total](CellInfo_t& info) {
            // Bounded by 32 as well as by the reported count, so a bad count cannot run on through
            // the record.
            for (int j = 0; j < info.nDIMMs && j < 32; ++j) {
                const CellInfoDIMMinfo_t& e = info.DIMMs[j];
                // Sizes beyond 2^30 MB are not DIMMs that exist.
                if (e.type != 0xFF && e.status != 3 && e.size <= 30)
                    total += static_cast<int64_t>(1) << e.size;
            }
        });
    // The null test is part of the loop condition: without a handle no record is read and the
    // total stays 0, which the caller can then replace by the SMBIOS figure.
    for (int i = 0; bmc != nullptr && i < bmc->nSDRs && bmc->SDR != nullptr; ++i) {
        const SDR_entry_t& sdr = bmc->SDR[i];
        // Entity 0x20 is the IPMI code for a memory device, so locators of boards, fans and the
        // like are passed over.
        if (sdr.RecType != SDR_RECTYPE_FRU_LOCATOR || sdr.EntityID != 0x20)
            continue;
        // The name may fill its whole field with no ending zero, so its length is limited to the
        // field's size.
        std::string name(sdr.Name, strnlen(sdr.Name, sizeof sdr.Name));
        // Only a warning: the module is still added, on top of what the cell records gave.
        if (cellular)
            _log.warn("DIMM FRU[%s] found on cellular platform OSMemoryMRA may be incorrect", name.c_str());
        FRU_entry_t fru;
        // Cleared first, because BMC_FRU_free is also called when the read fails and must not see
        // leftover stack content.
        memset(&fru, 0, sizeof fru);
        if (BMC_FRU_read(bmc, &sdr, 255, &fru) != 0) {
            BMC_FRU_free(&fru);
            continue;
        }
        // The module size is in bytes and the total in megabytes: 1073741824 >> 20 adds 1024.
        if (fru.type == FRU_TYPE_JEDEC_DDR2 || fru.type == FRU_TYPE_JEDEC_DDR3)
            total += fru.nBytes >> 20;
        else
            _log.error("FRU [%s]: unexpected memory FRU type %d. Total Memory size may be incorrect.", name.c_str(),
                       fru.type);
        BMC_FRU_free(&fru);
    }
    uint64_t t = static_cast<uint64_t>(total);
    MemoryMRAOsMemoryObject r = systemMemory(t * 1048576ULL, t * 1024ULL);
    setHealth(r, 2);
    _memOsMemory.push_back(r);
    return true;
}
