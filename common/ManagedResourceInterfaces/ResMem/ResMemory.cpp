// The ROM memory services: construction, the CRU and iCRU ways, SPD reads,
// the memory sensor and the memory-error polling thread.

#include "ResMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "HostSeam.h"
#include "SMIFMRI.h"

namespace {
const char* const CRU_DEVICE = "/dev/qnzcru";
const int64_t POLL_PERIOD_NS = 120LL * 1000000000LL;
const uint8_t SENSOR_TYPE_MEMORY = 12;
} // namespace

ResMemory::ResMemory(Logger& log)
    : m_SystemIsRMP(false), m_CRUDriverIsLoaded(false), m_smBiosIsAvailable(false), m_iCRUSupported(false),
      m_fd(-1), m_smBios(log), m_CRUAddr(nullptr), m_EventThreadShutDown(false), m_EventThreadStarted(false),
      m_memErrorDetected(false), m_EventOccured(0), m_log(log), m_EvtThreadHandle(), _bmc(nullptr), m_RecID(-1),
      m_MemErrorCount(0), m_lastRVLeventId(0), m_NoAlertData(0), m_eventSeen(0)
{
    pthread_mutex_init(&m_modelLock, nullptr);
    pthread_mutex_init(&m_waitLock, nullptr);
    pthread_cond_init(&m_waitCond, nullptr);
    pthread_mutex_init(&m_seenLock, nullptr);
    memset(&_bmc_structure, 0, sizeof _bmc_structure);
    memset(&m_ResMemData, 0, sizeof m_ResMemData);
    memset(&m_MemoryData, 0, sizeof m_MemoryData);
    m_log.info("ResMemory MRI: cxtor()");

    bool cruUsable = false;
    bool icruUsable = false;
    if (m_smBios.scan() != 0) {
        m_smBiosIsAvailable = false;
    } else {
        if (DmiSystem* sys = m_smBios.getDmiSystem())
            m_productfamily = sys->family;
        m_smBiosIsAvailable = true;
        m_smBios.getQNZCRU64Info(m_vCRU64Info);
        m_smBios.getQNZFeatureSupport(m_vFeatureSupport);
        m_log.info("smBios vCRU64Info size is %d", static_cast<int>(m_vCRU64Info.size()));
        if (!m_vCRU64Info.empty())
            cruUsable = initCRU();
        if (!m_vFeatureSupport.empty())
            icruUsable = ICRUSupported(m_vFeatureSupport[0]);
    }
    m_memErrorDetected = false;

    if (!cruUsable && !icruUsable) {
        m_log.info("ResMemory MRI: initCRU() failed!");
        m_CRUDriverIsLoaded = false;
        m_iCRUSupported = false;
        m_SystemIsRMP = false;
        m_EventThreadStarted = false;
        m_EventOccured = 0;
        return;
    }
    if (cruUsable) {
        m_log.info("ResMemory MRI: initCRU() succeeded!");
        m_SystemIsRMP = true;
        m_CRUDriverIsLoaded = true;
        m_iCRUSupported = false;
    }
    if (icruUsable) {
        m_log.info("ResMemory MRI: ICRUSupported() succeeded!");
        m_SystemIsRMP = true;
        m_CRUDriverIsLoaded = true;
        m_iCRUSupported = true;
    }
    m_EventThreadShutDown = false;
    m_EventThreadStarted = false;
    m_EventOccured = 0;

    getMemErrorReportingStyle();
    InitializeMemory();
    StartEventThread();
}

ResMemory::~ResMemory()
{
    m_log.info("dxtor() unloading Memory MRI");
    // The thread reads the sensor through the handle: stop it first.
    StopEventThread();
    if (_bmc != nullptr) {
        BMC_close(_bmc);
        _bmc = nullptr;
    }
    closeCRU();
    m_log.info("dxtor() unloading Memory MRI complete");
    pthread_mutex_destroy(&m_seenLock);
    pthread_cond_destroy(&m_waitCond);
    pthread_mutex_destroy(&m_waitLock);
    pthread_mutex_destroy(&m_modelLock);
}

// ---- device ---------------------------------------------------------------------

bool ResMemory::initCRU()
{
    m_fd = KAVHost::devOpen(CRU_DEVICE, O_RDWR);
    if (m_fd < 0) {
        m_log.info("CRU Kernel Module is not loaded");
        m_fd = KAVHost::devOpen(CRU_DEVICE, O_RDWR);
        if (m_fd < 0)
            m_log.info("CRU Kernel Module could not be loaded by MRI");
        else
            m_log.info("CRU Kernel Module is loaded by the MRI");
    }
    return m_fd >= 0;
}

void ResMemory::closeCRU()
{
    if (m_fd >= 0) {
        KAVHost::devClose(m_fd);
        m_fd = -1;
    }
}

bool ResMemory::CRURequest(_CMN_REGISTERS* regs)
{
    _CMN_REGISTERS priv;
    memcpy(&priv, regs, sizeof priv);
    int rc = -1;
    if (m_fd < 0)
        priv.eflags |= CRU_EFLAGS_CARRY;
    else
        rc = KAVHost::devIoctl(m_fd, CRU_IOCTL_EXECUTE, &priv);
    memcpy(regs, &priv, sizeof priv);
    return rc >= 0;
}

bool ResMemory::findCRU(off_t&, size_t&, size_t&) { return false; }
bool ResMemory::oem_messaging_supported() { return false; }

bool ResMemory::ICRUSupported(DmiQNZFeatureSupport* rec)
{
    return rec != nullptr && (rec->FeatureSupport_iCRU & 0x1) != 0;
}

// ---- CRU calls --------------------------------------------------------------------

bool ResMemory::cruCall(uint16_t ax, _CMN_REGISTERS& regs)
{
    regs.eax.w.x = ax;
    if (!CRURequest(&regs))
        return false;
    return (regs.eflags & CRU_EFLAGS_CARRY) == 0;
}

int ResMemory::cruReadEax(uint16_t ax, ULONG* out)
{
    _CMN_REGISTERS r = {};
    if (!cruCall(ax, r))
        return 0;
    *out = r.eax.e;
    return 1;
}

int ResMemory::MemoryCRUQuery(ULONG* out) { return cruReadEax(CRU_MEM_QUERY, out); }

int ResMemory::MemoryCRUGetSubsystemStatus(ULONG* out) { return cruReadEax(CRU_MEM_SUBSYSTEM_STATUS, out); }

int ResMemory::MemoryCRUGetBoardStatus(_BOARDSTATUS* out, BYTE board)
{
    _CMN_REGISTERS r = {};
    r.ebx.b.l = board;
    if (!cruCall(CRU_MEM_BOARD_STATUS, r))
        return 0;
    out->Status = r.eax.e;
    out->isCartridge = r.ebx.b.l & 0x1;
    out->isUnlocked = (r.ebx.b.l >> 1) & 0x1;
    out->isNotRemovable = (r.ebx.b.l >> 2) & 0x1;
    out->isNotHotPlug = (r.ebx.b.l >> 3) & 0x1;
    return 1;
}

int ResMemory::MemoryCRUReadSPDByte(_SPDREADDATA* out, BYTE board, BYTE dimm, uint16_t index)
{
    _CMN_REGISTERS r = {};
    r.ebx.b.l = board;
    r.ebx.b.h = dimm;
    r.ebx.w.hx = index;
    if (!cruCall(CRU_MEM_READ_SPD, r))
        return 0;
    out->Status = r.eax.e;
    out->Data = r.ebx.b.l;
    return 1;
}

int ResMemory::MemoryCRUGetCapabilities(ULONG* out) { return cruReadEax(CRU_MEM_CAPABILITIES, out); }

int ResMemory::MemoryCRUGetBoardResiliencyGroups(_SRESILIENCYGROUPS* out)
{
    _CMN_REGISTERS r = {};
    if (!cruCall(CRU_MEM_RESILIENCY_GROUPS, r)) {
        m_log.info("CRU 214 failed.");
        return 0;
    }
    out->ulGroups = r.eax.e;
    return 1;
}

int ResMemory::MemoryCRUZeptConfigMode(ULONG* out) { return cruReadEax(CRU_MEM_ZEPT_MODE, out); }

int ResMemory::MemoryCRUGetModuleData(_MODULEDATA* out, BYTE board, BYTE dimm)
{
    _CMN_REGISTERS r = {};
    r.ebx.b.l = board;
    r.ebx.b.h = dimm;
    if (!cruCall(CRU_MEM_MODULE_DATA, r))
        return 0;
    uint32_t eax = r.eax.e;
    out->Data = eax;
    out->bDimmPresent = eax & 0x1;
    out->ulDimmStatus = (eax & 0x2) ? 1 : ((eax & 0x4) ? 2 : 0);
    out->ulDimmActivity = (eax >> 3) & 0x1;
    out->ulDimmRedundancy = (eax >> 4) & 0x1;
    out->BankDesignation = r.ebx.b.l;
    out->InterleaveGroupSize = r.ebx.b.h & 0x0F;
    out->InterleaveGroup = r.ebx.b.b2;
    return 1;
}

int ResMemory::MemoryCRUGetBoardResiliencyGroups(_SRESILIENCYGROUPS32* out, BYTE group)
{
    _CMN_REGISTERS r = {};
    r.ebx.b.l = group;
    if (!cruCall(CRU_MEM_RESILIENCY_GROUPS32, r)) {
        m_log.info("CRU 218 failed.");
        return 0;
    }
    out->ulBoards = r.eax.e;
    out->ucGroupNum = r.ebx.b.l;
    out->ucMaxGroupNum = r.ebx.b.h;
    return 1;
}

int ResMemory::GenCRUGetEvent(_CMN_REGISTERS* out)
{
    _CMN_REGISTERS r = {};
    if (!cruCall(CRU_GEN_GET_EVENT, r))
        return 0;
    memcpy(out, &r, sizeof r);
    return 1;
}

// ---- iCRU calls ---------------------------------------------------------------------

template <typename Payload, typename Reply>
bool ResMemory::icruExchange(uint32_t minor, const Payload& payload, Reply& reply)
{
    _ICRUREQUEST<Payload> req;
    memset(&req, 0, sizeof req);
    req.icru.dwSignature = ICRU_SIGNATURE;
    req.icru.dwRevision = 1;
    req.icru.dwMajorCode = 1;
    req.icru.dwMinorCode = minor;
    req.icru.dwFunctionRevision = 1;
    req.data = payload;
    _ICRURESPONSE<Reply> rsp;
    memset(&rsp, 0, sizeof rsp);

    SMIFMRI* smif = new SMIFMRI(m_log);
    if (!smif->openMP()) {
        delete smif;
        return false;
    }
    bool ok = smif->getResponse(ICRU_SMIF_COMMAND, &req, sizeof req, &rsp, sizeof rsp);
    smif->closeMP();
    delete smif;
    if (!ok || rsp.icru.dwFeatureSupported == 0 || rsp.icru.dwRevisionSupported == 0 ||
        rsp.icru.dwFunctionSuccessful == 0)
        return false;
    reply = rsp.data;
    return true;
}

int ResMemory::MemoryiCRUGetSubsystemStatus(ULONG* out)
{
    _ICRURMPSTATUS req = {}, rsp = {};
    if (!icruExchange(ICRU_MINOR_RMP_STATUS, req, rsp))
        return 0;
    *out = rsp.dwRMPStatus;
    return 1;
}

int ResMemory::MemoryiCRUGetBoardStatus(_BOARDSTATUS* out, BYTE board)
{
    _ICRUMEMBOARDDATA req = {}, rsp = {};
    req.dwExtID1 = req.dwExtID2 = req.dwExtID3 = 0xFFFFFFFF;
    req.dwBoardNumber = board;
    if (!icruExchange(ICRU_MINOR_BOARD_DATA, req, rsp))
        return 0;
    switch (rsp.dwBoardState) {
    case 0: out->Status = 0; break;
    case 2: out->Status = 2; break;
    case 3: out->Status = 4; break;
    case 4: out->Status = 5; break;
    default: out->Status = 1; break;
    }
    out->isCartridge = static_cast<uint8_t>(rsp.dwBoardNaming);
    out->isUnlocked = static_cast<uint8_t>(rsp.dwBoardLocked);
    out->isNotRemovable = static_cast<uint8_t>(rsp.dwBoardRemovability);
    out->isNotHotPlug = static_cast<uint8_t>(rsp.dwHotplug);
    out->BoardResiliencyGroup = rsp.dwBoardGroup;
    return 1;
}

int ResMemory::MemoryiCRUGetModuleData(_MODULEDATA* out, BYTE number, BYTE dimm, BYTE layout)
{
    _ICRUMEMMODULEDATA req = {}, rsp = {};
    req.dwExtID1 = req.dwExtID2 = req.dwExtID3 = 0xFFFFFFFF;
    if (layout == 0 || layout == 4) {
        req.dwProcessorNumber = 0xFFFFFFFF;
        req.dwBoardNumber = number;
    } else {
        req.dwProcessorNumber = number;
    }
    req.dwDIMMNumber = dimm;
    if (!icruExchange(ICRU_MINOR_MODULE_DATA, req, rsp))
        return 0;
    out->bDimmPresent = rsp.dwPresence != 0 ? 1 : 0;
    out->ulDimmStatus = rsp.dwStatus;
    out->ulDimmActivity = rsp.dwActivity;
    out->ulDimmRedundancy = rsp.dwRedundancy;
    out->BankDesignation = static_cast<uint8_t>(rsp.dwBank);
    out->InterleaveGroup = static_cast<uint8_t>(rsp.dwInterleaveGroup);
    out->InterleaveGroupSize = static_cast<uint8_t>(rsp.dwInterleaveGroupSize);
    return 1;
}

// ---- SPD ------------------------------------------------------------------------------

int ResMemory::GetDimmSPDData(BYTE* spd, BYTE board, BYTE dimm)
{
    for (int index = 0; index < RESMEM_SPD_SIZE; ++index) {
        _SPDREADDATA d = {};
        int ok = MemoryCRUReadSPDByte(&d, board, dimm, static_cast<uint16_t>(index));
        // The ROM wants its single-byte reads spaced out.
        KAVHost::sleepMs(10);
        if (!ok || d.Status != 0)
            return 0;
        spd[index] = d.Data;
    }
    return 1;
}

int ResMemory::RMPGetDimmSPDData(BYTE* spd, BYTE number, BYTE dimm)
{
    if (_bmc == nullptr)
        return 0;
    for (int offset = m_memErrorDetected ? 128 : 0; offset < RESMEM_SPD_SIZE; offset += SPD_IPMI_CHUNK) {
        _SPD_BYTES_REQUEST req;
        req.ucNetFnLun = SPD_IPMI_NETFN_LUN;
        req.ucCommand = SPD_IPMI_COMMAND;
        req.ucSubType = SPD_IPMI_SUBTYPE;
        req.ucCPUNumber = number;
        req.ucModuleNumber = dimm;
        req.ucOffset = static_cast<uint8_t>(offset);
        req.ucNumberOfBytes = SPD_IPMI_CHUNK;
        _SPD_BYTES_RESPONSE rsp;
        memset(&rsp, 0, sizeof rsp);
        if (BMC_CmdRsp(_bmc, reinterpret_cast<const uint8_t*>(&req), sizeof req, reinterpret_cast<uint8_t*>(&rsp),
                       sizeof rsp) != 0)
            return 0;
        memcpy(spd + offset, rsp.pucData, SPD_IPMI_CHUNK);
    }
    return 1;
}

// ---- memory sensor ----------------------------------------------------------------------

void ResMemory::getMemErrorReportingStyle()
{
    m_log.info("ResMemory: getMemErrorReportingStyle() function start");
    m_NoAlertData = 1;
    m_MemErrorCount = 0;
    get_MemSDR_RecID();
    if (m_RecID == -1) {
        m_ResMemData.Blocks.ResMemBasic.Flags &= static_cast<uint8_t>(~RESMEM_FLAG_RMP_VIA_LUMO);
        m_log.info("Detected Mk5 Style Memory Error Reporting!");
    } else {
        m_ResMemData.Blocks.ResMemBasic.Flags |= RESMEM_FLAG_RMP_VIA_LUMO;
        m_log.info("Detected Mk6 Style Memory Error Reporting!");
    }
}

void ResMemory::get_MemSDR_RecID()
{
    m_log.info("get_MemSDR_RecID(): start");
    m_RecID = -1;
    int rc = BMC_open(&_bmc_structure, 0, 98);
    if (rc != 0) {
        m_log.error("get_MemSDR_RecID(): BMC_open() failed %s", BMC_strerror(rc));
        return;
    }
    _bmc = &_bmc_structure;
    m_log.info("BMC_open _bmc is 0x%lx, nSDRs is %d", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(_bmc)),
               _bmc->nSDRs);
    for (int i = 0; i < _bmc->nSDRs && _bmc->SDR != nullptr; ++i) {
        const SDR_entry_t& sdr = _bmc->SDR[i];
        if ((sdr.RecType != SDR_RECTYPE_FULL && sdr.RecType != SDR_RECTYPE_COMPACT) ||
            sdr.SensorType != SENSOR_TYPE_MEMORY)
            continue;
        m_log.info("Success: Found Memory Sensor!");
        m_log.info("i%02d: RecType is 0x%x: SensorType is 0x%x; EvRdType is 0x%x", i, sdr.RecType, sdr.SensorType,
                   sdr.EvRdType);
        m_log.info("    UnitsFlags is 0x%x, UnitsBase is 0x%x, UnitsMod %d, EntityID is 0x%x  ", sdr.UnitsFlags,
                   sdr.UnitsBase, sdr.UnitsMod, sdr.EntityID);
        if (sdr.pSDRX != nullptr) {
            m_RecID = i;
            m_log.info("Success! SDR Extension for Memory is found!");
            get_memSensor_errorCount(1);
        } else {
            m_RecID = -1;
            m_log.info("Error! No SDR Extension for Memory found!");
        }
    }
}

int ResMemory::get_memSensor_errorCount(int init)
{
    m_log.info("get_memSensor_errorCount(): start, RecID is %d", m_RecID);
    if (m_RecID == -1 || _bmc == nullptr || m_RecID >= _bmc->nSDRs) {
        m_log.info("Error! invalid SDR rec id!");
        return 0;
    }
    IPMI_sensor_values_t values;
    memset(&values, 0, sizeof values);
    int rc = BMC_sensor_read(_bmc, &_bmc->SDR[m_RecID], &values);
    if (rc == -11) {
        m_log.info("Error EGAIN in GetSensorReading cmd");
        return 0;
    }
    if (rc != 0) {
        m_log.info("Error %x in GetSensorReading cmd", static_cast<unsigned>(rc));
        return 0;
    }
    m_log.info("raw bytes from BMC_sensor_read: 0x%02x 0x%02x 0x%02x 0x%02x", values.raw[0], values.raw[1],
               values.raw[2], values.raw[3]);
    int count = values.raw[0];
    m_log.info("m_MemErrorCount is %d,  SensorRdgByte2 is %d", m_MemErrorCount, count);
    if (init == 0 && (count == m_MemErrorCount || count == 0))
        return 0;
    m_MemErrorCount = count;
    m_log.info("Updated m_MemErrorCount from IPMI is %d", m_MemErrorCount);
    return init == 0 ? 1 : 0;
}

// ---- memory-error polling ------------------------------------------------------------------

void ResMemory::StartEventThread()
{
    int rc = pthread_create(&m_EvtThreadHandle, nullptr, &ResMemory::ResmemEventThread, this);
    if (rc != 0) {
        m_log.error("pthread create error return code: %d", rc);
        return;
    }
    m_EventThreadStarted = true;
    m_log.info("Memory Event Thread Started");
}

void ResMemory::StopEventThread()
{
    m_log.info("Stopping Memory Event Thread ...");
    if (!m_EventThreadStarted) {
        m_log.info("Memory Event Thread is not running, does not need to be stopped");
        return;
    }
    m_log.info("Waiting for Memory Event Thread thread to stop...");
    pthread_mutex_lock(&m_waitLock);
    m_EventThreadShutDown = true;
    pthread_cond_broadcast(&m_waitCond);
    pthread_mutex_unlock(&m_waitLock);
    pthread_join(m_EvtThreadHandle, nullptr);
    m_log.info("Memory Event thread has stopped");
    m_EventThreadStarted = false;
}

void* ResMemory::ResmemEventThread(void* object)
{
    static_cast<ResMemory*>(object)->ResmemPollEvents();
    return nullptr;
}

static int64_t wallClockNs()
{
    struct timeval tv;
    KAVHost::timeOfDay(&tv);
    return static_cast<int64_t>(tv.tv_sec) * 1000000000LL + static_cast<int64_t>(tv.tv_usec) * 1000LL;
}

void ResMemory::ResmemPollEvents()
{
    for (;;) {
        // The stop flag is tested before every wait and after every wake-up,
        // under the wait's mutex, so a stop that arrives during a pass or
        // between two waits is never lost.
        pthread_mutex_lock(&m_waitLock);
        int64_t deadline = wallClockNs() + POLL_PERIOD_NS;
        while (!m_EventThreadShutDown) {
            int64_t left = deadline - wallClockNs();
            if (left <= 0)
                break;
            KAVHost::condWaitFor(&m_waitCond, &m_waitLock, left);
        }
        bool stop = m_EventThreadShutDown;
        pthread_mutex_unlock(&m_waitLock);
        if (stop)
            return;
        if (!rmpViaLumo())
            MemoryProcessEvents();
        else if (m_NoAlertData != 0)
            processMk6MemEvents_bySDR();
    }
}

void ResMemory::MemoryProcessEvents()
{
    m_log.info("ResMemory Process Mk5 Events");
    pthread_mutex_lock(&m_modelLock);
    bool applied = false;
    _CMN_REGISTERS ev = {};
    int ok = GenCRUGetEvent(&ev);
    while (ok && ev.eax.w.x != 0) {
        m_log.info("CRU Memory Event Detected!!!");
        uint16_t type = ev.eax.w.x;
        if (!((type >= 1 && type <= 5) || type == 7 || type == 8))
            break;
        ProcessSingleMemoryEvent(ev);
        memset(&ev, 0, sizeof ev);
        ok = GenCRUGetEvent(&ev);
        applied = true;
    }
    pthread_mutex_unlock(&m_modelLock);
    if (applied)
        ++m_EventOccured;
}

void ResMemory::boardRange(int& first, int& count) const
{
    const _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    int n = static_cast<int>(mem.ulNumberOfBoards);
    if (n == 1)
        first = mem.bUseSystemBoard ? 0 : 1;
    else
        first = (mem.bUseSystemBoard && mem.bUseStandupBoard) ? 0 : 1;
    count = n;
    if (count < 0)
        count = 0;
    if (first + count > RESMEM_MAX_BOARDS)
        count = RESMEM_MAX_BOARDS - first;
}

void ResMemory::ProcessSingleMemoryEvent(const _CMN_REGISTERS& ev)
{
    m_log.info("Process Single Memory Event Function Start:");
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    uint16_t type = ev.eax.w.x;
    uint16_t action = ev.eax.w.hx;

    if (type == 1 || type == 2) {
        uint32_t data = ev.ebx.e;
        uint8_t dimmByte = data & 0xFF;
        uint8_t boardByte = (data >> 8) & 0xFF;
        bool bankSwitch = ((data >> 16) & 0x1) != 0;
        uint8_t group = (data >> 24) & 0xFF;
        uint8_t board = boardByte;
        if (mem.bUseSystemBoard && !mem.bUseStandupBoard && boardByte != 0xFF)
            board = 0;
        enum { ResNone, ResDimm, ResBank, ResGroup } res;
        if (!bankSwitch)
            res = ResDimm;
        else if (board == 0xFF && dimmByte == 0xFF && group == 0xFF)
            res = ResNone;
        else if (board == 0xFF || dimmByte == 0 || dimmByte == 0xFF)
            res = dimmByte == 0 ? ResGroup : ResNone;
        else
            res = ResBank;
        bool dimmOrBank = res == ResDimm || res == ResBank;

        if (type == 1) {
            m_log.info("Correctable Threshold Exceeded");
            mem.bReachedECCThreshold = 1;
            if (res == ResDimm && dimmByte != 0xFF && board < RESMEM_MAX_BOARDS && dimmByte < RESMEM_MAX_DIMMS)
                mem.Board[board].Dimm[dimmByte].bReachedEccThreshold = 1;
            if (board != 0xFF && dimmOrBank && board < RESMEM_MAX_BOARDS)
                mem.Board[board].ulError = 1;
        } else {
            m_log.info("Uncorrectable Error Detected");
            if (res == ResGroup)
                board = 0xFF;
            if (action == 2) {
                mem.bMirroredMemEngaged = 1;
                uint8_t mirror = FindBoardMirror(board);
                int first, count;
                boardRange(first, count);
                if (board == 0xFF || !dimmOrBank) {
                    if (board == 0xFF && mirror == 255)
                        for (int e = first; e < first + count; ++e)
                            mem.Board[e].ulError = 6;
                } else {
                    if (board < RESMEM_MAX_BOARDS)
                        mem.Board[board].ulError = 9;
                    if (mirror != 255) {
                        if (mirror < RESMEM_MAX_BOARDS && mem.Board[mirror].ulError == 8)
                            mem.Board[mirror].ulError = 6;
                    } else {
                        for (int e = first; e < first + count; ++e)
                            if (e != board)
                                mem.Board[e].ulError = 6;
                    }
                }
            } else if (action == 4) {
                if (board < RESMEM_MAX_BOARDS)
                    mem.Board[board].ulError = 6;
            }
        }
    } else if (type == 8) {
        UpdateSPDByte(ev.ebx.e, ev.ecx.e);
    }
    GetMemoryStatus();
    ++m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents;
}

void ResMemory::UpdateSPDByte(uint32_t dimmData, uint32_t actionData)
{
    unsigned dimm = dimmData & 0xFF;
    unsigned board = (dimmData >> 8) & 0xFF;
    unsigned offset = actionData & 0xFF;
    unsigned action = (actionData >> 8) & 0xFF;
    uint8_t d1 = (actionData >> 16) & 0xFF;
    uint8_t d2 = (actionData >> 24) & 0xFF;
    if (board >= RESMEM_MAX_BOARDS || dimm >= RESMEM_MAX_DIMMS)
        return;
    uint8_t& b = m_MemoryData.Memory.Board[board].Dimm[dimm].spd[offset];
    switch (action) {
    case 1: b = d1; break;
    case 2: b = static_cast<uint8_t>(b | d1); break;
    case 3: b = static_cast<uint8_t>(b & d1); break;
    case 4: b = static_cast<uint8_t>(b + d1); break;
    case 5: b = static_cast<uint8_t>(b - d1); break;
    case 6: b = static_cast<uint8_t>((b & d1) | d2); break;
    default: break;
    }
}

void ResMemory::processMk6MemEvents_bySDR()
{
    m_log.info("processMk6MemEvents_bySDR(): start");
    if (get_memSensor_errorCount(0) == 0)
        return;
    m_log.info("Got an error counter update from get_memSensor_errorCount");
    pthread_mutex_lock(&m_modelLock);
    m_memErrorDetected = true;
    GetMemoryStatus();
    m_memErrorDetected = false;
    ++m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents;
    pthread_mutex_unlock(&m_modelLock);
    ++m_EventOccured;
}

bool ResMemory::MemoryEventOccured()
{
    m_log.info("MemoryEventOccured Function start:");
    pthread_mutex_lock(&m_seenLock);
    uint32_t now = m_EventOccured.load();
    bool changed = now != m_eventSeen;
    if (changed) {
        m_log.info("m_EventOccured is %d", static_cast<int>(now));
        m_eventSeen = now;
    }
    pthread_mutex_unlock(&m_seenLock);
    return changed;
}

void ResMemory::processSingleMk6MemoryEvent(int code, const uint8_t* data)
{
    m_log.info("processSingleMk6MemoryEvent(): start");
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    pthread_mutex_lock(&m_modelLock);
    switch (code) {
    case 1:
    case 10:
    case 20: {
        unsigned board = code == 20 ? data[2] : data[0];
        bool named = code == 1 || code == 20;
        unsigned dimm = data[1];
        if (named && dimm < RESMEM_MAX_DIMMS) {
            if (!isProcessorLayout()) {
                if (board < RESMEM_MAX_BOARDS)
                    mem.Board[board].Dimm[dimm].bReachedEccThreshold = 1;
            } else if (board < RESMEM_MAX_CPUS) {
                mem.Processor[board].Dimm[dimm].bReachedEccThreshold = 1;
            }
        }
        mem.bReachedECCThreshold = 1;
        break;
    }
    case 3:
        m_log.info("EVT_MAIN_MEM_NON_CORR_MULTI");
        break;
    case 8:
    case 11:
    case 21: {
        unsigned board = data[0];
        unsigned dimm = data[1];
        if (code == 8 && board < RESMEM_MAX_BOARDS && dimm < RESMEM_MAX_DIMMS)
            mem.Board[board].Dimm[dimm].bReachedEccThreshold = 1;
        break;
    }
    case 9:
    case 12:
    case 22:
    case 23:
        m_log.info("EVT_MAIN_MEM_MIRROR_ENGAGED, NON_CORR_MULTI_PROC, Brd %d, Dimm %d", data[0], data[1]);
        mem.bMirroredMemEngaged = 1;
        break;
    default:
        break;
    }
    GetMemoryStatus();
    ++m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents;
    pthread_mutex_unlock(&m_modelLock);
}
