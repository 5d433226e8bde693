// Discovery of the processors, and the once-per-process event-log pass.

#include <cstdio>
#include <cstring>

#include "CPUMRA.h"
#include "KAVPlatformConfig.h"
#include "ManagedResourceInterfaces/SmBios/SmBios.h"

namespace {

// The SMBIOS system family of the last discovery.
std::string productfamily;
// The event-log pass runs once per process.
bool updateCPUStatusOnce = true;
// Event-log walks stop after this many entries whatever the log answers.
const unsigned kMaxLogEntries = 65536;

bool tarnwick()
{
    return KAVConfig::isTarnwickFamily(productfamily);
}

uint32_t decode(uint32_t value, CPUMRACacheObject::DecodeDataTypeEnum table)
{
    static const uint32_t assoc[9] = {0, 1, 0, 2, 3, 4, 5, 6, 7};
    static const uint32_t type[6] = {0, 1, 0, 2, 3, 4};
    static const uint32_t policy[4] = {3, 2, 4, 0};
    switch (table) {
    case CPUMRACacheObject::CacheAssociativity: return value < 9 ? assoc[value] : 0;
    case CPUMRACacheObject::CacheType: return value < 6 ? type[value] : 0;
    case CPUMRACacheObject::CacheWritePolicy: return value < 4 ? policy[value] : 0;
    }
    return 0;
}

// "%d/%d/%d" on Tarnwick: enclosure, blade, slot.
bool tarnwickLocation(const std::string& text, int& enc, int& blade, int& slot)
{
    return sscanf(text.c_str(), "%d/%d/%d", &enc, &blade, &slot) == 3;
}

void _readCpuInfo(CPUMRADataObject& r, const DmiProcessor& p)
{
    r._role = p.strProcessorType;
    r._family = static_cast<uint32_t>(p.processorFamily);
    r._familyDescription = p.strProcessorFamily;
    r._upgradeMethod = static_cast<uint32_t>(p.processorUpgrade);
    r._maxSpeed = p.maxSpeed;
    r._currentSpeed = p.currentSpeed;
    r._64BitCapable = (p.processorCharacteristics & 0x04) != 0;
    r._dataWidth = r._addressWidth = r._64BitCapable ? 64 : 32;
    r._stepping = p.processorId[0] & 0x0F;
    r._exmodel = p.processorId[2] & 0x0F;
    r._model = (r._exmodel << 4) | (p.processorId[0] >> 4);
    r._uniqueId = p.handle;
    uint32_t st = static_cast<uint32_t>(p.cpuStatus);
    r._status = st;
    r._operationalStatus = (st == 1 || st == 4) ? KAV::statusOK
                           : st == 2            ? KAV::statusStopped
                           : st == 3            ? KAV::statusError
                                                : KAV::statusUnknown;
    r._manufacturer = p.processorManufacturer;
    r._serialNumber = p.serialNumber;
    r._assetTag = p.assetTag;
    r._partNumber = p.partNumber;
    r._coreCount = static_cast<uint32_t>(p.coreCount);
    r._coreEnabled = static_cast<uint32_t>(p.coreEnabled);
    r._threadCount = static_cast<uint32_t>(p.threadCount);
    r._externalClock = p.externalClock;
    int enc, blade, slot, n;
    if (tarnwick()) {
        if (tarnwickLocation(p.socketDesignation, enc, blade, slot)) {
            r._physLoc.cab = static_cast<uint8_t>(enc);
            r._physLoc.bay = 0;
            r._physLoc.cell = static_cast<uint8_t>(blade);
            r._physLoc.slot = static_cast<uint8_t>(slot);
        }
    } else if (sscanf(p.socketDesignation.c_str(), "Proc %d", &n) == 1) {
        r._physLoc.slot = static_cast<uint8_t>(n);
    }
}

void _readQnzCpuInfo(CPUMRADataObject& r, const DmiQNZCPUInfo& q)
{
    if (q.oemStatus & 0x01) {
        r._bootstrap = true;
        r._bootCoreId = 0;
    } else {
        r._bootstrap = false;
        r._bootCoreId = 255;
    }
    if (!tarnwick()) {
        r._physLoc.ext = q.physSlotDesignator;
        r._physLoc.slot = q.physSocketDesignator;
    }
}

CPUMRACacheObject _readCacheInfo(const DmiCache& c)
{
    CPUMRACacheObject o;
    o._designation = c.socketDesignation;
    int enc, blade, slot, n;
    if (tarnwick()) {
        if (tarnwickLocation(c.socketDesignation, enc, blade, slot)) {
            o._physLoc.cab = static_cast<uint8_t>(enc);
            o._physLoc.cell = static_cast<uint8_t>(blade);
            o._physLoc.slot = static_cast<uint8_t>(slot);
        }
    } else if (sscanf(c.socketDesignation.c_str(), "Processor %d Inter", &n) == 1) {
        o._physLoc.slot = static_cast<uint8_t>(n);
    }
    o._level = static_cast<uint32_t>(c.cacheLevel) + 1;
    o._size = c.installedSizeGranularity == 2 ? c.installedSize * 64u : c.installedSize;
    o._cacheTypeEnum = decode(static_cast<uint32_t>(c.systemCacheType), CPUMRACacheObject::CacheType);
    o._cacheType = c.strSystemCacheType;
    o._associativity = decode(static_cast<uint32_t>(c.associativity), CPUMRACacheObject::CacheAssociativity);
    o._writePolicy = decode(static_cast<uint32_t>(c.cacheOperationalMode), CPUMRACacheObject::CacheWritePolicy);
    uint8_t detail = 0;
    if (o._level == 1 && o._cacheType == "Instruction")
        detail = 2;
    else if (o._level == 1 && o._cacheType == "Data")
        detail = 5;
    else if (o._level == 2 && o._cacheType == "Instruction")
        detail = 3;
    else if (o._level == 2 && o._cacheType == "Data")
        detail = 6;
    o._physLoc.detail = detail & 0x0F;
    return o;
}

} // namespace

CPUMRA* cpuMRAFactory(Logger& log)
{
    return new CPUMRATaplink(log);
}

void cpuMRAReadEventLogAgain()
{
    updateCPUStatusOnce = true;
}

CPUMRATaplink::CPUMRATaplink(Logger& log) : _log(log), _iterationNumber(0)
{
    _log.appendLogSource(":CPUMRA");
    _log.info("cxtor()");
    _initialize();
}

void CPUMRATaplink::_initialize()
{
    _iterationNumber = 0;
    _cpus.clear();
    SmBios smb(_log);
    if (smb.scan() == SmBios::scanPass) {
        if (DmiSystem* sys = smb.getDmiSystem())
            productfamily = sys->family;
        _log.info("Productfamily is  %s", productfamily.c_str());
        std::vector<DmiProcessor*> procs;
        std::vector<DmiQNZCPUInfo*> info;
        std::vector<DmiQNZVersionIndicator*> versions;
        std::vector<DmiCache*> caches;
        smb.getProcessors(procs);
        smb.getQNCPUInfo(info);
        smb.getQNZVersionIndicator(versions);
        smb.getCaches(caches);
        _log.info("processor # %d", static_cast<int>(procs.size()));
        _log.info("cpuinfo # %d", static_cast<int>(info.size()));
        _log.info("Version Indicator # %d", static_cast<int>(versions.size()));
        std::string sps;
        for (DmiQNZVersionIndicator* v : versions)
            if (v->versionIndicator_FWType == 9)
                sps = v->versionString;
        for (DmiProcessor* p : procs) {
            if (!p->isSocketPopulated)
                continue;
            CPUMRADataObject r(_log);
            r._procNumber = static_cast<uint32_t>(_cpus.size()) + 1;
            _readCpuInfo(r, *p);
            for (DmiQNZCPUInfo* q : info) {
                if (q->type4Handle == p->handle) {
                    _readQnzCpuInfo(r, *q);
                    break;
                }
            }
            std::vector<uint16_t> handles;
            if (tarnwick())
                handles.push_back(static_cast<uint16_t>(p->L1CacheHandle - 1));
            handles.push_back(p->L1CacheHandle);
            handles.push_back(p->L2CacheHandle);
            handles.push_back(p->L3CacheHandle);
            for (uint16_t h : handles) {
                for (DmiCache* c : caches) {
                    if (c->handle != h)
                        continue;
                    CPUMRACacheObject o = _readCacheInfo(*c);
                    o._status = r._status;
                    if (o._size != 0)
                        r.cacheList.push_back(o);
                    break;
                }
            }
            r._spsFirmwareVersion = sps;
            _cpus.push_back(r);
        }
    }
    _log.info("_cpus # %d", static_cast<int>(_cpus.size()));
}

MRAStatusEnum CPUMRATaplink::getFirstData(bool, CPUMRADataObject& rec)
{
    _log.info("getFirstData()");
    _updateCPUStatus();
    if (_cpus.empty())
        return MRA_STATUS_NO_NEXT;
    rec = _cpus[0];
    _iterationNumber = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CPUMRATaplink::getNextData(bool, CPUMRADataObject& rec)
{
    _log.info("getNextData()");
    if (_iterationNumber >= _cpus.size())
        return MRA_STATUS_NO_NEXT;
    rec = _cpus[_iterationNumber++];
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CPUMRATaplink::commitSet(CPUMRADataObject&)
{
    return MRA_STATUS_SUCCESS;
}

void CPUMRATaplink::_updateCPUStatus()
{
    if (!updateCPUStatusOnce)
        return;
    updateCPUStatusOnce = false;
    _readCPUStatus();
}

void CPUMRATaplink::_readCPUStatus()
{
    BMC_t bmc;
    memset(&bmc, 0, sizeof bmc);
    if (BMC_open(&bmc, 0, 97) != 0)
        return;
    uint32_t id = 0;
    for (unsigned walked = 0; walked < kMaxLogEntries; ++walked) {
        RVL_entry_t e;
        memset(&e, 0, sizeof e);
        e.ThisID = id;
        if (BMC_RVL_get_entry(&bmc, &e, 0) != 0 || e.ThisID == 0xFFFFFFFFu)
            break;
        if (e.wClass == 5 && e.bSeverity > 8) {
            uint8_t socket = 0xFF, slot = 0xFF;
            if (e.wCode == 1 || e.wCode == 2) {
                socket = e.Data[0];
                slot = e.Data[1];
            }
            for (CPUMRADataObject& c : _cpus) {
                if (c._physLoc.slot == socket && c._physLoc.ext == slot) {
                    c._operationalStatus = KAV::statusPredictiveFailure;
                    break;
                }
            }
        }
        // Only forward: an answer below the id asked for must not restart
        // the walk.
        if (e.ThisID == 0xFFFFFFFEu)
            break;
        id = (e.ThisID > id ? e.ThisID : id) + 1;
    }
    BMC_close(&bmc);
}
