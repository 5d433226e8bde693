// The memory model of the ROM memory services: its discovery from SMBIOS,
// the management processor's VLHICRU variable and the ROM calls; its
// status, capacities and mirror partners; and the public records.

#include <algorithm>
#include <cstring>

#include "HostSeam.h"
#include "KAVEVFilters.h"
#include "ResMemory.h"

namespace {

enum { LAYOUT_BOARDS = 0, LAYOUT_PROCS = 1, LAYOUT_PYRELITH = 2, LAYOUT_PROCS_SYSTEMWIDE = 3, LAYOUT_BOARDS_NOPROC = 4 };

// Bits 0-6 of a VLHICRU mode byte, in the order the variable gives them.
void setFromModeBits(_PRIVMEMORYCONFIGSETTING& s, uint8_t bits)
{
    s.bAdvancedECC = bits & 0x01 ? 1 : 0;
    s.bOnlineSpareRank = bits & 0x02 ? 1 : 0;
    s.bOnlineSpareChannel = bits & 0x04 ? 1 : 0;
    s.bMirroringInterSocket = bits & 0x08 ? 1 : 0;
    s.bMirroringIntraSocket = bits & 0x10 ? 1 : 0;
    s.bRAID = bits & 0x20 ? 1 : 0;
    s.bLockstep = bits & 0x40 ? 1 : 0;
}

void setFlagOfCode(_PRIVMEMORYCONFIGSETTING& s, uint32_t code)
{
    switch (code) {
    case 1: s.bAdvancedECC = 1; break;
    case 5: s.bOnlineSpareRank = 1; break;
    case 6: s.bRAID = 1; break;
    case 7: s.bMirroringIntraSocket = 1; break;
    case 8: s.bOnlineSpareChannel = 1; break;
    case 9: s.bLockstep = 1; break;
    case 23: s.bMirroringInterSocket = 1; break;
    default: break;
    }
}

template <size_t N> void copyText(char (&dst)[N], const std::string& src)
{
    memset(dst, 0, N);
    memcpy(dst, src.data(), std::min(src.size(), N - 1));
}

template <size_t N> void copyField(char (&dst)[N], const char (&src)[N])
{
    memcpy(dst, src, N);
    dst[N - 1] = 0;
}

int sockets(uint32_t n) { return static_cast<int>(std::min<uint32_t>(n, RESMEM_MAX_DIMMS - 1)); }

} // namespace

bool ResMemory::isProcessorLayout() const { return m_MemoryData.Memory.bModulesOnProcessors != LAYOUT_BOARDS; }

bool ResMemory::rmpViaLumo() const { return (m_ResMemData.Blocks.ResMemBasic.Flags & RESMEM_FLAG_RMP_VIA_LUMO) != 0; }

int ResMemory::getModuleData(_MODULEDATA* out, int number, int dimm)
{
    if (m_iCRUSupported)
        return MemoryiCRUGetModuleData(out, static_cast<BYTE>(number), static_cast<BYTE>(dimm),
                                       m_MemoryData.Memory.bModulesOnProcessors);
    return MemoryCRUGetModuleData(out, static_cast<BYTE>(number), static_cast<BYTE>(dimm));
}

int ResMemory::getBoardStatus(_BOARDSTATUS* out, int board)
{
    if (m_iCRUSupported)
        return MemoryiCRUGetBoardStatus(out, static_cast<BYTE>(board));
    return MemoryCRUGetBoardStatus(out, static_cast<BYTE>(board));
}

// ---- SMBIOS access -------------------------------------------------------------------

namespace {
template <typename T> std::vector<DmiElement*> elementsOf(SmBios& smb, void (SmBios::*get)(std::vector<T*>&))
{
    std::vector<T*> v;
    (smb.*get)(v);
    return std::vector<DmiElement*>(v.begin(), v.end());
}

// The last record whose handle field matches wins.
template <typename T, typename C>
bool lastWithHandle(SmBios& smb, void (SmBios::*get)(std::vector<T*>&), uint16_t C::*field, uint16_t handle,
                    DmiElement*& out)
{
    std::vector<T*> v;
    (smb.*get)(v);
    bool found = false;
    for (T* d : v)
        if (d->*field == handle) {
            out = d;
            found = true;
        }
    return found;
}
} // namespace

static std::vector<DmiElement*> recordsOfType(SmBios& smb, int type)
{
    switch (type) {
    case 4: return elementsOf(smb, &SmBios::getProcessors);
    case 16: return elementsOf(smb, &SmBios::getPhysMemoryArrays);
    case 17: return elementsOf(smb, &SmBios::getMemoryDevices);
    case 20: return elementsOf(smb, &SmBios::getMemoryDeviceMappedAddresses);
    case 202: return elementsOf(smb, &SmBios::getQNZDIMMLocations);
    case 232: return elementsOf(smb, &SmBios::getQNZDIMMAttributes);
    default: return std::vector<DmiElement*>();
    }
}

int ResMemory::CountSMBIOSRecordsByType(int type)
{
    return static_cast<int>(recordsOfType(m_smBios, type).size());
}

bool ResMemory::GetSMBIOSRecordByType(int type, int index, DmiElement*& out)
{
    if (type == 4)
        return false;
    std::vector<DmiElement*> v = recordsOfType(m_smBios, type);
    if (index < 0 || static_cast<size_t>(index) >= v.size())
        return false;
    out = v[static_cast<size_t>(index)];
    return true;
}

bool ResMemory::GetSMBIOSRecordByHandle(uint16_t handle, DmiElement*& out, int type)
{
    switch (type) {
    case 17: return lastWithHandle(m_smBios, &SmBios::getMemoryDevices, &DmiMemoryDevice::handle, handle, out);
    case 20:
        return lastWithHandle(m_smBios, &SmBios::getMemoryDeviceMappedAddresses,
                              &DmiMemoryDeviceMappedAddress::memDeviceHandle, handle, out);
    case 232:
        return lastWithHandle(m_smBios, &SmBios::getQNZDIMMAttributes, &DmiQNZDIMMAttributes::memDeviceHandle, handle,
                              out);
    default: return false;
    }
}

// ---- model discovery -------------------------------------------------------------------

void ResMemory::InitializeMemory()
{
    _RESMEMBLOCKS& b = m_ResMemData.Blocks;
    b.ResMemBasic.ulNumberOfEvents = 0;
    b.CommonInfo.FeatureState |= FEATSTATE_AVAIL;
    b.CommonInfo.DeviceState |= DEVSTATE_PHYSICALLY_PRESENT;
    m_MemoryData.bMemorySizeInUseCalculated = 0;
    m_MemoryData.bMemoryInitComplete = 0;

    if (m_iCRUSupported) {
        if (KAV::KAVEVFilters::init() != 0)
            m_log.info("InitializeMemory():  Failed KAVEVFilters::init()");
        uint8_t buf[256];
        memset(buf, 0, sizeof buf);
        if (KAV::KAVEVFilters::get_iCRU_EV(buf) == 0) {
            m_log.info("InitializeMemory():  BMC_EV_get() for VLHICRU EV Successful!");
            uint8_t* v = reinterpret_cast<uint8_t*>(&m_MemoryData.vlhicru);
            memcpy(v + 1, buf + 1, 7);
        }
        KAV::KAVEVFilters::close();
    }

    if (GetMemoryConfig()) {
        GetMemoryStatus();
        if (isProcessorLayout())
            RMPInitializeCPUStatus();
        else
            InitializeBoardStatus();
    }
    uint8_t layout = m_MemoryData.Memory.bModulesOnProcessors & 0x3;
    b.ResMemBasic.Flags = static_cast<uint8_t>((b.ResMemBasic.Flags & ~RESMEM_FLAG_USE_PROC_MASK) |
                                               (layout << RESMEM_FLAG_USE_PROC_SHIFT));
    m_MemoryData.bMemoryInitComplete = 1;
    b.ResMemBasic.ucDataAvailable = 1;
}

bool ResMemory::GetMemoryConfig()
{
    bool caps = GetMemoryCapabilities();
    bool modes = GetMemoryModeConfig();
    m_MemoryData.Memory.bModulesOnProcessors = RMPUseCPUNumbers();
    bool layoutOk = m_MemoryData.Memory.bModulesOnProcessors == LAYOUT_BOARDS ? GetBoardConfig() : RMPGetCPUConfig();
    if (!layoutOk)
        return false;
    bool dimms = GetDimmConfig();
    return caps && modes && dimms;
}

bool ResMemory::GetMemoryCapabilities()
{
    _PRIVMEMORYCONFIGSETTING& s = m_MemoryData.SupportedSetting;
    if (m_iCRUSupported) {
        setFromModeBits(s, m_MemoryData.vlhicru.ucRMPCapabilities);
        return true;
    }
    ULONG caps = 0;
    if (!MemoryCRUGetCapabilities(&caps))
        return false;
    s.bAdvancedECC = 1;
    s.bOnlineSpare = caps & 0x01 ? 1 : 0;
    s.bMultiBoardMirroring = caps & 0x02 ? 1 : 0;
    s.bHotReplace = caps & 0x04 ? 1 : 0;
    s.bHotAdd = caps & 0x08 ? 1 : 0;
    s.bSingleBoardMirroring = caps & 0x10 ? 1 : 0;
    s.bRAID = caps & 0x20 ? 1 : 0;
    s.bMirroringIntraSocket = caps & 0x40 ? 1 : 0;
    s.bLockstep = caps & 0x80 ? 1 : 0;
    return true;
}

bool ResMemory::GetMemoryModeConfig()
{
    if (m_iCRUSupported) {
        setFromModeBits(m_MemoryData.ZEPTSetting, m_MemoryData.vlhicru.ucZEPTConfiguredRMPMode);
        m_MemoryData.ZEPTSetting.bValid = 1;
        _PRIVMEMORYCONFIGSETTING& a = m_MemoryData.ActiveSetting;
        setFromModeBits(a, m_MemoryData.vlhicru.ucCurrentRMPMode);
        a.bValid = 1;
        const struct {
            bool4 flag;
            uint32_t code;
        } order[] = {{a.bAdvancedECC, 1},         {a.bOnlineSpareChannel, 8}, {a.bOnlineSpareRank, 5},
                     {a.bMirroringIntraSocket, 7}, {a.bMirroringInterSocket, 23}, {a.bRAID, 6},
                     {a.bLockstep, 9}};
        for (const auto& o : order)
            if (o.flag) {
                m_MemoryData.ulActiveRMPMode = o.code;
                break;
            }
        return true;
    }
    bool ok = true;
    ULONG code = 0;
    if (MemoryCRUZeptConfigMode(&code)) {
        setFlagOfCode(m_MemoryData.ZEPTSetting, code);
        m_MemoryData.ZEPTSetting.bValid = 1;
    } else {
        ok = false;
    }
    if (MemoryCRUQuery(&code)) {
        m_MemoryData.ulActiveRMPMode = code;
        setFlagOfCode(m_MemoryData.ActiveSetting, code);
        m_MemoryData.ActiveSetting.bValid = 1;
    } else {
        ok = false;
    }
    return ok;
}

uint8_t ResMemory::RMPUseCPUNumbers()
{
    if (!m_smBiosIsAvailable)
        return LAYOUT_BOARDS;
    std::vector<DmiQNZDIMMLocation*> locs;
    m_smBios.getQNZDIMMLocations(locs);
    if (locs.empty())
        return LAYOUT_BOARDS;
    const DmiQNZDIMMLocation* first = locs[0];
    if (first->processorNumber == 0)
        return LAYOUT_BOARDS;
    if (first->boardNumber == 0 || first->boardNumber == 0xFF) {
        m_log.info("Detected Mk6/Mk7 mem layout - Dimms on Processors.");
        return LAYOUT_PROCS;
    }
    if (first->processorNumber == 0xFF) {
        m_log.info("Detected Dimms on Boards.");
        return LAYOUT_BOARDS_NOPROC;
    }
    m_log.info("Detected Mk7 Pyrelith mem layout - Mk7 Dimms on Boards on Processors.");
    return LAYOUT_PYRELITH;
}

bool ResMemory::getMemBoardAndDimmCount(uint32_t& boardsOrProcs, uint32_t& procs, uint32_t& dimmsPerBoard)
{
    boardsOrProcs = 0;
    procs = 0;
    dimmsPerBoard = 0;
    std::vector<DmiQNZDIMMLocation*> locs;
    m_smBios.getQNZDIMMLocations(locs);
    uint8_t layout = m_MemoryData.Memory.bModulesOnProcessors;
    bool systemBoard = false;
    for (const DmiQNZDIMMLocation* l : locs) {
        dimmsPerBoard = std::max<uint32_t>(dimmsPerBoard, l->dimmNumber);
        if (layout == LAYOUT_PROCS || layout == LAYOUT_PROCS_SYSTEMWIDE) {
            boardsOrProcs = std::max<uint32_t>(boardsOrProcs, l->processorNumber);
        } else if (l->boardNumber == 0xFF) {
            systemBoard = true;
        } else {
            boardsOrProcs = std::max<uint32_t>(boardsOrProcs, l->boardNumber);
            if (l->processorNumber != 0xFF)
                procs = std::max<uint32_t>(procs, l->processorNumber);
        }
    }
    if (systemBoard)
        ++boardsOrProcs;
    m_log.info("getMemBoardAndDimmCount: Processing done numDimms = %d, numBoardsOrProcs = %d, dimmCountPerBoard = %d",
               static_cast<int>(locs.size()), static_cast<int>(boardsOrProcs), static_cast<int>(dimmsPerBoard));
    return true;
}

static uint64_t arrayCapacity(const DmiPhysMemoryArray* a)
{
    return a->maxCapacity == 0x80000000u ? a->extMaxCapacity : a->maxCapacity;
}

bool ResMemory::GetBoardConfig()
{
    if (!m_smBiosIsAvailable)
        return false;
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    uint32_t boards, procs, dimms;
    getMemBoardAndDimmCount(boards, procs, dimms);
    mem.ulNumberOfBoards = boards;
    mem.ulMaxNumberOfDimmsPerBoard = dimms;
    m_log.info("GetBoardConfig: NumberOfMemoryBoards is %d, NumberOfDimmsPerBoard is %d",
               static_cast<int>(mem.ulNumberOfBoards), static_cast<int>(mem.ulMaxNumberOfDimmsPerBoard));
    int arrays = CountSMBIOSRecordsByType(16);
    for (uint32_t b = 0; b < mem.ulNumberOfBoards; ++b) {
        int index = (b > 0 && arrays == 1) ? 0 : static_cast<int>(b);
        DmiElement* e = nullptr;
        if (!GetSMBIOSRecordByType(16, index, e))
            return false;
        const DmiPhysMemoryArray* a = static_cast<const DmiPhysMemoryArray*>(e);
        if (a->location == 3)
            mem.bUseSystemBoard = 1;
        else
            mem.bUseStandupBoard = 1;
        uint32_t entry = mem.bUseSystemBoard ? b : b + 1;
        if (entry >= RESMEM_MAX_BOARDS)
            break;
        mem.Board[entry].ulMaximumCapacity = arrayCapacity(a);
        mem.Board[entry].ulNumberOfSockets = a->numberOfMemoryDevices;
    }
    return true;
}

bool ResMemory::RMPGetCPUConfig()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    if (!rmpViaLumo())
        mem.bModulesOnProcessors = LAYOUT_PROCS_SYSTEMWIDE;
    uint8_t layout = mem.bModulesOnProcessors;
    uint32_t boardsOrProcs, procs, dimms;
    getMemBoardAndDimmCount(boardsOrProcs, procs, dimms);
    // DIMMs numbered across the whole system: the highest number counts the
    // DIMMs of all processors, and each processor has its share of them
    // (else the slots of every processor after the first fall outside).
    if (layout == LAYOUT_PROCS_SYSTEMWIDE && boardsOrProcs > 1)
        dimms = (dimms + boardsOrProcs - 1) / boardsOrProcs;
    mem.ulNumberOfProcessors = boardsOrProcs;
    mem.ulNumberOfBoards = procs;
    mem.ulMaxNumberOfDimmsPerCPU = dimms;
    m_log.info("After getMemBoardAndDimmCount(): numProcsOrBrds %d, numProcs %d, dimmsPerProc %d",
               static_cast<int>(boardsOrProcs), static_cast<int>(procs), static_cast<int>(dimms));
    uint32_t boardsPerProc = 0;
    if (procs > 0) {
        boardsPerProc = boardsOrProcs / procs;
        m_log.info("NumOfProcs %d, NumOfBrds %d, DimmsPerBrd %d, BrdsPerCPU %d", static_cast<int>(mem.ulNumberOfBoards),
                   static_cast<int>(mem.ulNumberOfProcessors), static_cast<int>(mem.ulMaxNumberOfDimmsPerCPU),
                   static_cast<int>(boardsPerProc));
    } else {
        m_log.info("NumOfProcs %d, DimmsPerProc %d", static_cast<int>(mem.ulNumberOfProcessors),
                   static_cast<int>(mem.ulMaxNumberOfDimmsPerCPU));
    }
    uint32_t boardCounter = 1, procCounter = 0;
    for (uint32_t i = 1; i <= boardsOrProcs && i < RESMEM_MAX_CPUS; ++i) {
        _PRIVCPUDATA& p = mem.Processor[i];
        p.ucProcNum = 0;
        int index;
        if (layout == LAYOUT_PROCS) {
            index = static_cast<int>(i) - 1;
        } else if (layout == LAYOUT_PROCS_SYSTEMWIDE) {
            index = 0;
        } else if (procs > 0) {
            if (boardCounter > boardsPerProc) {
                ++procCounter;
                boardCounter = 1;
            }
            index = static_cast<int>(procCounter);
            p.ucProcNum = static_cast<uint8_t>(procCounter + 1);
            ++boardCounter;
        } else {
            index = static_cast<int>(i) - 1;
        }
        DmiElement* e = nullptr;
        if (GetSMBIOSRecordByType(16, index, e))
            p.ulMaximumCapacity = arrayCapacity(static_cast<const DmiPhysMemoryArray*>(e));
        p.ulNumberOfSockets = dimms;
    }
    return true;
}

bool ResMemory::GetDimmConfig()
{
    if (!m_smBiosIsAvailable)
        return false;
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    uint8_t layout = mem.bModulesOnProcessors;
    std::vector<DmiQNZDIMMLocation*> locs;
    m_smBios.getQNZDIMMLocations(locs);
    bool ok = true;
    for (const DmiQNZDIMMLocation* l : locs) {
        unsigned boardNumber = l->boardNumber, dimmNumber = l->dimmNumber, procNumber = l->processorNumber;
        _PRIVDIMMDATA* d = nullptr;
        unsigned board = 0, number = 0;
        if (layout == LAYOUT_BOARDS) {
            board = boardNumber == 0xFF ? 0 : boardNumber;
            if (board >= RESMEM_MAX_BOARDS || dimmNumber >= RESMEM_MAX_DIMMS)
                continue;
            d = &mem.Board[board].Dimm[dimmNumber];
            d->ucProcNumber = 0xFF;
            number = board;
        } else if (layout == LAYOUT_PROCS) {
            if (procNumber >= RESMEM_MAX_CPUS || dimmNumber >= RESMEM_MAX_DIMMS)
                continue;
            d = &mem.Processor[procNumber].Dimm[dimmNumber];
            number = procNumber;
            d->ucProcNumber = static_cast<uint8_t>(procNumber);
            d->ucActualProcNumber = 0;
        } else if (layout == LAYOUT_PYRELITH || layout == LAYOUT_BOARDS_NOPROC) {
            if (boardNumber >= RESMEM_MAX_CPUS || dimmNumber >= RESMEM_MAX_DIMMS)
                continue;
            d = &mem.Processor[boardNumber].Dimm[dimmNumber];
            number = boardNumber;
            d->ucProcNumber = static_cast<uint8_t>(boardNumber);
            d->ucActualProcNumber = static_cast<uint8_t>(procNumber);
            if (layout == LAYOUT_BOARDS_NOPROC)
                board = boardNumber == 0xFF ? 0 : boardNumber;
        } else {
            if (procNumber >= RESMEM_MAX_CPUS)
                continue;
            long slot = dimmNumber;
            if (procNumber > 1)
                slot -= static_cast<long>(mem.Processor[procNumber].ulNumberOfSockets) * (procNumber - 1);
            if (slot < 0 || slot >= RESMEM_MAX_DIMMS)
                continue;
            d = &mem.Processor[procNumber].Dimm[slot];
            number = 0;
            d->ucProcNumber = static_cast<uint8_t>(procNumber);
            d->ucActualProcNumber = 0;
        }
        d->ucModuleNumber = static_cast<uint8_t>(dimmNumber);

        DmiElement* e = nullptr;
        if (GetSMBIOSRecordByHandle(l->type17Handle, e, 17)) {
            const DmiMemoryDevice* md = static_cast<const DmiMemoryDevice*>(e);
            d->ucFormFactor = static_cast<uint8_t>(md->formFactor);
            d->ucBank = md->deviceSet;
            d->ucMemType = static_cast<uint8_t>(md->memoryType);
            d->usWidth = md->dataWidth;
            d->usTotalWidth = md->totalWidth;
            d->usSpeed = md->speed;
            d->usConfigSpeed = md->cfgdMemClockSpeed;
            d->ucRank = md->rank;
            d->typeDetail = md->memoryTypeDetails;
            d->ulSize = md->size == 0x7FFF ? md->extSize : md->size;
            copyText(d->deviceLocator, md->deviceLocator);
            copyText(d->serialNumber, md->serialNumber);
            copyText(d->manufacturer, md->manufacturer);
            copyText(d->partNumber, md->partNumber);
            if (m_MemoryData.ucMemoryType == 0 && d->ucMemType != 0)
                m_MemoryData.ucMemoryType = d->ucMemType;
            if (m_MemoryData.wSpeed == 0 && d->usSpeed != 0)
                m_MemoryData.wSpeed = d->usSpeed;
        } else {
            ok = false;
        }
        if (GetSMBIOSRecordByHandle(l->type17Handle, e, 20)) {
            const DmiMemoryDeviceMappedAddress* m = static_cast<const DmiMemoryDeviceMappedAddress*>(e);
            d->interleavePos = m->interleavePosition;
            d->partitionRowPos = m->partitionRowPosition;
        }
        if (GetSMBIOSRecordByHandle(l->type17Handle, e, 232)) {
            const DmiQNZDIMMAttributes* a = static_cast<const DmiQNZDIMMAttributes*>(e);
            d->ucVeramem = a->veramem;
            d->usMinVoltage = a->minVoltage;
            d->bLRDIMM = a->lrdimm == 1 ? 1 : 0;
            if (m_MemoryData.usOperatingVoltage == 0 && a->configuredVoltage != 0)
                m_MemoryData.usOperatingVoltage = a->configuredVoltage;
        }

        _MODULEDATA md = {};
        int got;
        if (m_iCRUSupported)
            got = MemoryiCRUGetModuleData(&md,
                                          static_cast<BYTE>((layout == LAYOUT_BOARDS || layout == LAYOUT_BOARDS_NOPROC)
                                                                ? board
                                                                : number),
                                          static_cast<BYTE>(dimmNumber), layout);
        else
            got = MemoryCRUGetModuleData(&md, static_cast<BYTE>(layout == LAYOUT_BOARDS ? board : number),
                                         static_cast<BYTE>(dimmNumber));
        if (!got) {
            ok = false;
            continue;
        }
        if (md.bDimmPresent) {
            d->bDimmPresent = 1;
            d->ucBankDesignation = md.BankDesignation;
            d->ulInterleaveGroup = md.InterleaveGroup;
            if (mem.ucInterleaveGroupSize == 0)
                mem.ucInterleaveGroupSize = md.InterleaveGroupSize;
            if (isProcessorLayout() && rmpViaLumo())
                d->ulValidSPD = static_cast<uint32_t>(
                    RMPGetDimmSPDData(d->spd, static_cast<BYTE>(number), static_cast<BYTE>(dimmNumber)));
            else
                d->ulValidSPD = static_cast<uint32_t>(GetDimmSPDData(
                    d->spd,
                    static_cast<BYTE>((layout == LAYOUT_BOARDS || layout == LAYOUT_BOARDS_NOPROC) ? board : 0),
                    static_cast<BYTE>(dimmNumber)));
        } else {
            d->bDimmPresent = 0;
        }
    }
    return ok;
}

// ---- status refresh ------------------------------------------------------------------------

bool ResMemory::GetMemoryStatus()
{
    GetMemorySubsystemStatus();
    if (isProcessorLayout()) {
        RMPGetAllProcessorStatus();
        RMPGetAllCPUDimmStatus();
        RMPGetProcessorCapacities();
    } else {
        GetAllBoardStatus();
        GetAllDimmStatus();
        GetMemoryCapacities();
    }
    return true;
}

bool ResMemory::GetMemorySubsystemStatus()
{
    ULONG raw = 0;
    int ok = m_iCRUSupported ? MemoryiCRUGetSubsystemStatus(&raw) : MemoryCRUGetSubsystemStatus(&raw);
    if (!ok)
        return false;
    m_MemoryData.ulCruMemorySubsystemStatus = raw;
    uint32_t mode = m_MemoryData.ulActiveRMPMode;
    uint32_t code = m_MemoryData.ulMemorySubsystemStatus; // the model is packed: no references into it
    bool mirror = mode == 7 || mode == 23;
    if (raw == 0) {
        if (mode == 1)
            code = 11;
        else if (mode == 9)
            code = 13;
    } else if (raw == 1) {
        if (mode == 5 || mode == 8)
            code = 7;
        else if (mirror)
            code = 5;
    } else if (raw == 2 || raw == 3) {
        if (mode == 1)
            code = 12;
        else if (mode == 5 || mode == 8)
            code = 8;
        else if (mode == 6)
            code = 10;
        else if (mode == 9)
            code = 14;
        else if (mirror) {
            m_log.info("MirrorMemEngaged is %d", static_cast<int>(m_MemoryData.Memory.bMirroredMemEngaged));
            code = m_MemoryData.Memory.bMirroredMemEngaged ? 6 : 5;
        }
    }
    m_MemoryData.ulMemorySubsystemStatus = code;
    if (mirror && raw <= 3 && raw >= 1) {
        if (code == 5)
            m_log.info("MemSubsystemstat is RESMEM_MIRROR_FULL");
        else if (code == 6)
            m_log.info("MemSubsystemstat is RESMEM_MIRROR_PARTIAL");
    }
    return true;
}

bool ResMemory::GetAllBoardStatus()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    if (mem.ulNumberOfBoards == 1) {
        _PRIVBOARDDATA& b = mem.Board[mem.bUseSystemBoard ? 0 : 1];
        b.bBoardPresent = 1;
        b.bBoardRemoved = 0;
        b.bBoardHotAdded = 0;
        b.ulBoardStatus = 2;
        b.bBoardRemovable = 0;
        b.ulBoardPIRN = static_cast<uint32_t>(-1);
        return true;
    }
    int first, count;
    boardRange(first, count);
    bool all = true;
    for (int e = first; e < first + count; ++e)
        all = GetSingleBoardStatus(e) && all;
    return all;
}

bool ResMemory::GetSingleBoardStatus(int entry)
{
    if (entry < 0 || entry >= RESMEM_MAX_BOARDS)
        return false;
    _BOARDSTATUS bs = {};
    if (!getBoardStatus(&bs, entry))
        return false;
    _PRIVBOARDDATA& b = m_MemoryData.Memory.Board[entry];
    if (bs.Status == 0 || bs.Status == 4 || bs.Status == 5) {
        b.ulBoardStatus = 2;
        b.bBoardPresent = 1;
    } else if (bs.Status == 2) {
        b.ulBoardStatus = 0;
    } else {
        b.ulBoardStatus = 3;
    }
    b.bBoardRemovable = (bs.isNotHotPlug || bs.isNotRemovable) ? 0 : 1;
    b.ulBoardPIRN = (bs.isUnlocked || bs.Status == 2) ? 1 : 0;
    if (m_iCRUSupported)
        b.dwBoardResiliencyGroup = bs.BoardResiliencyGroup;
    return true;
}

bool ResMemory::GetAllDimmStatus()
{
    int first, count;
    boardRange(first, count);
    uint8_t counter = 0;
    for (int e = first; e < first + count; ++e)
        for (int slot = 1; slot <= sockets(m_MemoryData.Memory.Board[e].ulNumberOfSockets); ++slot)
            GetSingleDimmStatus(e, slot, counter);
    return true;
}

bool ResMemory::GetSingleDimmStatus(int entry, int slot, uint8_t& counter)
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    bool procs = isProcessorLayout();
    if (slot < 0 || slot >= RESMEM_MAX_DIMMS || entry < 0 || entry >= (procs ? RESMEM_MAX_CPUS : RESMEM_MAX_BOARDS))
        return true;
    _PRIVDIMMDATA& d = procs ? mem.Processor[entry].Dimm[slot] : mem.Board[entry].Dimm[slot];
    int number = mem.bModulesOnProcessors == LAYOUT_PROCS_SYSTEMWIDE ? 0 : entry;
    _MODULEDATA md = {};
    if (!getModuleData(&md, number, d.ucModuleNumber))
        return true;
    d.bDimmPresent = md.bDimmPresent;
    d.ulDimmStatus = md.ulDimmStatus;
    d.ulDimmActivity = md.ulDimmActivity;
    d.ulDimmRedundancy = md.ulDimmRedundancy;
    if (!md.bDimmPresent) {
        d.ulResMemStatus = 0;
    } else if (md.ulDimmStatus == 1 || md.ulDimmStatus == 2) {
        d.ulResMemStatus = 9;
    } else if (md.ulDimmStatus == 0) {
        if (md.ulDimmActivity == 0)
            d.ulResMemStatus = 1;
        else if (md.ulDimmActivity == 2)
            d.ulResMemStatus = 12;
        else if (md.ulDimmActivity == 1) {
            if (md.ulDimmRedundancy == 0)
                d.ulResMemStatus = 2;
            else if (md.ulDimmRedundancy == 1)
                d.ulResMemStatus = m_MemoryData.ulActiveRMPMode == 5 ? 12 : 2;
            else if (md.ulDimmRedundancy == 2)
                d.ulResMemStatus = 12;
        }
    }
    if (md.ulDimmStatus == 1)
        m_log.info("CRU ModuleData indicates MEMORY_MODULE_DATA_DEGRADED");
    if (md.ulDimmStatus == 2) {
        m_log.info("CRU ModuleData indicates MEMORY_MODULE_DATA_FAILED");
        counter = 255;
    }
    if (md.ulDimmStatus == 1 || md.ulDimmStatus == 2) {
        if (counter != 255)
            ++counter;
        if (m_memErrorDetected) {
            m_log.info("Memory Error Detected during runtime.");
            if (procs) {
                m_log.info("mk6+ memory config.  Updating DIMM SPD Data...");
                d.ulValidSPD = 0;
                d.ulValidSPD = static_cast<uint32_t>(
                    RMPGetDimmSPDData(d.spd, static_cast<BYTE>(number), static_cast<BYTE>(d.ucModuleNumber)));
                m_log.info("AMGetDimmSPDData() returns %d.", static_cast<int>(d.ulValidSPD));
            }
        }
    }
    return true;
}

void ResMemory::applyCapacity(_PRIVDIMMDATA& d, uint32_t s, uint32_t& total, uint32_t& resilient, uint32_t& inUse)
{
    uint32_t a = d.ulDimmActivity, r = d.ulDimmRedundancy;
    uint32_t rank = d.ucRank ? s / d.ucRank : s;
    total += s;
    switch (m_MemoryData.ulActiveRMPMode) {
    case 1:
    case 9:
        if (a == 1) {
            d.bInUse = 1;
            inUse += s;
        }
        break;
    case 5:
        if (r == 1 || r == 2) {
            resilient += rank;
            d.bInUse = 1;
            inUse += s - rank;
        } else if (r == 0) {
            if (a == 1) {
                d.bInUse = 1;
                inUse += s;
            } else if (a == 0) {
                d.bInUse = 0;
            } else if (a == 2) {
                d.bInUse = 1;
                resilient += rank;
                inUse += s - rank;
            }
        }
        break;
    case 7:
    case 23:
        if (a == 1 && r == 1) {
            d.bInUse = 1;
            inUse += s / 2;
            resilient += s / 2;
        } else if (a == 1) {
            d.bInUse = 1;
            inUse += s;
        } else if (r == 1) {
            d.bInUse = 0;
            resilient += s;
        }
        break;
    case 8:
        if (a == 1) {
            d.bInUse = 1;
            inUse += s;
        }
        if (r == 1) {
            d.bInUse = 0;
            resilient += s;
        }
        break;
    default: break;
    }
}

// Sizes one board or processor entry from the module data of its present
// DIMMs (asked by slot for boards, by module number for processors) and adds
// it to the system totals. The model is packed: the sums go through locals.
template <typename Entry> void ResMemory::addEntryCapacity(Entry& entry, bool walk, int number, bool bySlot)
{
    entry.ulMemorySizeTotal = entry.ulMemorySizeResilient = entry.ulMemorySizeInUse = 0;
    for (int slot = 1; walk && slot <= sockets(entry.ulNumberOfSockets); ++slot) {
        _PRIVDIMMDATA& d = entry.Dimm[slot];
        if (!d.bDimmPresent) {
            d.bInUse = 0;
            continue;
        }
        _MODULEDATA md = {};
        if (!getModuleData(&md, number, bySlot ? slot : d.ucModuleNumber))
            continue;
        uint32_t total = entry.ulMemorySizeTotal, resilient = entry.ulMemorySizeResilient,
                 inUse = entry.ulMemorySizeInUse;
        applyCapacity(d, d.ulSize, total, resilient, inUse);
        entry.ulMemorySizeTotal = total;
        entry.ulMemorySizeResilient = resilient;
        entry.ulMemorySizeInUse = inUse;
    }
    m_MemoryData.ulMemorySizeInUse += entry.ulMemorySizeInUse;
    m_MemoryData.ulMemorySizeResilient += entry.ulMemorySizeResilient;
    m_MemoryData.ulMemorySizeTotal += entry.ulMemorySizeTotal;
}

bool ResMemory::GetMemoryCapacities()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    m_MemoryData.ulMemorySizeTotal = m_MemoryData.ulMemorySizeResilient = m_MemoryData.ulMemorySizeInUse = 0;
    uint32_t boards = mem.ulNumberOfBoards;
    int n = static_cast<int>(boards < uint32_t(RESMEM_MAX_BOARDS) ? boards : uint32_t(RESMEM_MAX_BOARDS));
    int first, last;
    if (!mem.bUseSystemBoard) {
        first = 1;
        last = n;
    } else if (!mem.bUseStandupBoard) {
        first = 0;
        last = 0;
    } else {
        first = 0;
        last = n - 1;
    }
    last = std::min(last, RESMEM_MAX_BOARDS - 1);
    for (int e = first; e <= last; ++e) {
        _PRIVBOARDDATA& b = mem.Board[e];
        addEntryCapacity(b, b.bBoardPresent != 0, e, true);
    }
    return true;
}

bool ResMemory::RMPGetAllProcessorStatus()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    for (uint32_t p = 1; p <= mem.ulNumberOfProcessors && p < RESMEM_MAX_CPUS; ++p)
        mem.Processor[p].ulProcessorMemoryStatus = RMPCPUHasDimm(static_cast<int>(p)) ? 2 : 1;
    return true;
}

bool ResMemory::RMPCPUHasDimm(int processor)
{
    if (processor < 0 || processor >= RESMEM_MAX_CPUS)
        return false;
    const _PRIVCPUDATA& p = m_MemoryData.Memory.Processor[processor];
    for (int slot = 1; slot <= sockets(p.ulNumberOfSockets); ++slot)
        if (p.Dimm[slot].bDimmPresent)
            return true;
    return false;
}

bool ResMemory::RMPGetAllCPUDimmStatus()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    const _PRIVMEMORYCONFIGSETTING& a = m_MemoryData.ActiveSetting;
    for (uint32_t p = 1; p <= mem.ulNumberOfProcessors && p < RESMEM_MAX_CPUS; ++p) {
        uint8_t counter = 0;
        for (int slot = 1; slot <= sockets(mem.Processor[p].ulNumberOfSockets); ++slot)
            GetSingleDimmStatus(static_cast<int>(p), slot, counter);
        if (m_NoAlertData != 0 && counter != 0) {
            m_log.info("ucErrorCnt %d detected on ucCpuIndex %d", counter, static_cast<int>(p));
            if (counter == 255 && m_MemoryData.ulCruMemorySubsystemStatus == 2 &&
                (a.bMirroringInterSocket || a.bMirroringIntraSocket || a.bMirroring))
                m_MemoryData.ulMemorySubsystemStatus = 6;
            RMPMarkBoardError(static_cast<int>(p), RMPGetError());
        }
    }
    return true;
}

uint32_t ResMemory::RMPGetError()
{
    uint32_t mode = m_MemoryData.ulActiveRMPMode;
    if (mode == 7 || mode == 23)
        return 9;
    if (mode == 9)
        return 13;
    return 1;
}

void ResMemory::RMPMarkBoardError(int entry, uint32_t code)
{
    if (entry == 255 || entry < 0 || entry >= RESMEM_MAX_CPUS)
        return;
    m_log.info("RMPMarkBoardError start: BrdProcNum %d,  ulErr is 0x%x", entry, code);
    m_MemoryData.Memory.Processor[entry].ulError = code;
    if (code == 9)
        m_MemoryData.Memory.bMirroredMemEngaged = 1;
}

bool ResMemory::RMPGetProcessorCapacities()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    m_MemoryData.ulMemorySizeTotal = m_MemoryData.ulMemorySizeResilient = m_MemoryData.ulMemorySizeInUse = 0;
    bool systemWide = mem.bModulesOnProcessors == LAYOUT_PROCS_SYSTEMWIDE;
    for (uint32_t e = 1; e <= mem.ulNumberOfProcessors && e < RESMEM_MAX_CPUS; ++e)
        addEntryCapacity(mem.Processor[e], true, systemWide ? 0 : static_cast<int>(e), false);
    return true;
}

void ResMemory::InitializeBoardStatus()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    int n = static_cast<int>(mem.ulNumberOfBoards);
    int first = mem.bUseSystemBoard ? 0 : 1;
    for (int e = first; e < first + n && e < RESMEM_MAX_BOARDS; ++e) {
        uint32_t err = mem.Board[e].ulError;
        switch (m_MemoryData.ulActiveRMPMode) {
        case 1: err = 6; break;
        case 5:
        case 8: err = 7; break;
        case 6: err = 10; break;
        case 7:
        case 23: err = 8; break;
        case 9: err = 12; break;
        default: break;
        }
        mem.Board[e].ulError = err;
    }
}

void ResMemory::RMPInitializeCPUStatus()
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    const _PRIVMEMORYCONFIGSETTING& a = m_MemoryData.ActiveSetting;
    for (uint32_t p = 1; p <= mem.ulNumberOfProcessors && p < RESMEM_MAX_CPUS; ++p) {
        uint32_t err;
        if (a.bOnlineSpare || a.bOnlineSpareChannel || a.bOnlineSpareRank)
            err = 7;
        else if (a.bMirroring || a.bMirroringInterSocket || a.bMirroringIntraSocket)
            err = 8;
        else if (a.bLockstep)
            err = 12;
        else
            err = 6;
        mem.Processor[p].ulError = err;
    }
}

uint8_t ResMemory::FindBoardMirror(uint8_t board)
{
    _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    uint8_t mirror;
    if (m_iCRUSupported) {
        mirror = 0;
        int first = mem.bUseSystemBoard ? 0 : 1;
        int n = static_cast<int>(mem.ulNumberOfBoards);
        if (board < RESMEM_MAX_BOARDS)
            for (int e = first; e < first + n && e < RESMEM_MAX_BOARDS; ++e)
                if (e != board && mem.Board[e].dwBoardResiliencyGroup == mem.Board[board].dwBoardResiliencyGroup) {
                    mirror = static_cast<uint8_t>(e);
                    break;
                }
    } else {
        // Masks number boards from 1; the system board (0) and "no board"
        // (255) have no bit.
        uint32_t bit = (board >= 1 && board <= 32) ? (1u << (board - 1)) : 0;
        bool none = false;
        uint32_t partner = 0;
        _SRESILIENCYGROUPS groups;
        groups.ulGroups = 0;
        if (MemoryCRUGetBoardResiliencyGroups(&groups)) {
            m_log.info("CRU Call 214 on Non-Pyrelith server Success!");
            if (groups.g.ucGroup1 == 0xFF) {
                none = true;
            } else {
                const uint8_t g[4] = {groups.g.ucGroup1, groups.g.ucGroup2, groups.g.ucGroup3, groups.g.ucGroup4};
                for (uint8_t m : g)
                    if (m & bit) {
                        partner = m & ~bit;
                        break;
                    }
            }
        } else {
            m_log.info("Pyrelith server:");
            _SRESILIENCYGROUPS32 result = {};
            bool have = false;
            unsigned group = 1, highest = 1;
            while (group <= highest) {
                m_log.info("ucGroup %d, ucMaxGroup %d:  issuing CRU call 218...", group, highest);
                _SRESILIENCYGROUPS32 g = {};
                if (!MemoryCRUGetBoardResiliencyGroups(&g, static_cast<BYTE>(group)))
                    break;
                if (g.ucGroupNum == group) {
                    result = g;
                    have = true;
                    break;
                }
                if (g.ucMaxGroupNum > highest)
                    highest = g.ucMaxGroupNum;
                ++group;
            }
            if (have) {
                if (result.ulBoards == 0xFFFFFFFF)
                    none = true;
                else if (result.ulBoards & bit)
                    partner = result.ulBoards & ~bit;
            }
        }
        if (none) {
            mirror = 255;
        } else {
            mirror = 0;
            for (int i = 31; i >= 0; --i)
                if (partner & (1u << i)) {
                    mirror = static_cast<uint8_t>(i + 1);
                    break;
                }
        }
    }
    m_log.info("ucBoardNumber %d, ucBoardMirror %d", board, mirror);
    return mirror;
}

// ---- readers -----------------------------------------------------------------------------

namespace {
struct ModelLock {
    explicit ModelLock(pthread_mutex_t* m) : _m(m) { pthread_mutex_lock(_m); }
    ~ModelLock() { pthread_mutex_unlock(_m); }
    pthread_mutex_t* _m;
};
} // namespace

bool ResMemory::WaitForMemoryInit()
{
    if (m_ResMemData.Blocks.ResMemBasic.ucDataAvailable == 0)
        return false;
    while (!m_MemoryData.bMemoryInitComplete)
        KAVHost::sleepMs(50);
    return true;
}

int ResMemory::RMPFindDimm(int cart, int module)
{
    const _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    bool procs = isProcessorLayout();
    if (cart < 0 || cart >= (procs ? RESMEM_MAX_CPUS : RESMEM_MAX_BOARDS))
        return RESMEM_MAX_DIMMS;
    uint32_t n = procs ? mem.Processor[cart].ulNumberOfSockets : mem.Board[cart].ulNumberOfSockets;
    int limit = sockets(n);
    for (int slot = 1; slot <= limit; ++slot) {
        const _PRIVDIMMDATA& d = procs ? mem.Processor[cart].Dimm[slot] : mem.Board[cart].Dimm[slot];
        if (d.ucModuleNumber == module)
            return slot;
    }
    return static_cast<int>(std::min<uint32_t>(n, RESMEM_MAX_DIMMS - 1)) + 1;
}

uint32_t ResMemory::GetSpecificSPDInfo(int cart, int slot, int kind)
{
    bool procs = isProcessorLayout();
    if (cart < 0 || cart >= (procs ? RESMEM_MAX_CPUS : RESMEM_MAX_BOARDS) || slot < 0 || slot >= RESMEM_MAX_DIMMS)
        return 0;
    const uint8_t* spd = procs ? m_MemoryData.Memory.Processor[cart].Dimm[slot].spd
                               : m_MemoryData.Memory.Board[cart].Dimm[slot].spd;
    switch (m_MemoryData.ucMemoryType) {
    case 18:
    case 19:
        return kind == 0 ? (spd[14] & 0x7F) : kind == 1 ? spd[17] : kind == 2 ? spd[18] : 0;
    case 20:
        return kind == 0 ? (spd[7] & 0x07) : kind == 1 ? (spd[4] & 0x03) : kind == 2 ? spd[13] : 0;
    case 24:
        return kind == 0 || kind == 1 ? 8 : kind == 2 ? spd[16] : 0;
    default: return 0;
    }
}

int ResMemory::MemoryGetConfig(_RESMEM_CONFIG& r)
{
    if (!WaitForMemoryInit())
        return 1;
    const _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    if (isProcessorLayout()) {
        r.ulNumberModules = mem.Processor[1].ulNumberOfSockets;
        r.ulNumberCartridges = mem.ulNumberOfProcessors;
    } else {
        r.ulNumberModules = mem.ulMaxNumberOfDimmsPerBoard;
        r.ulNumberCartridges = mem.ulNumberOfBoards;
    }
    const _PRIVMEMORYCONFIGSETTING& s = m_MemoryData.SupportedSetting;
    const _PRIVMEMORYCONFIGSETTING& a = m_MemoryData.ActiveSetting;
    const _PRIVMEMORYCONFIGSETTING& z = m_MemoryData.ZEPTSetting;
    auto b = [](bool4 v) -> ULONG { return v ? 1 : 0; };
    r.ulSupportsAdvancedEcc = b(s.bAdvancedECC);
    r.ulSupportsOnlineSpare = b(s.bOnlineSpare);
    r.ulSupportsOnlineSpareChannel = b(s.bOnlineSpareChannel);
    r.ulSupportsOnlineSpareRank = b(s.bOnlineSpareRank);
    r.ulSupportsMirroringIntrasocket = b(s.bMirroringIntraSocket);
    r.ulSupportsMirroringIntersocket = b(s.bMirroringInterSocket);
    r.ulSupportsRAID = b(s.bRAID);
    r.ulSupportsLockstep = b(s.bLockstep);
    r.ulConfiguredForAdvancedEcc = b(a.bAdvancedECC);
    r.ulConfiguredForOnlineSpareChannel = b(a.bOnlineSpareChannel);
    r.ulConfiguredForOnlineSpareRank = b(a.bOnlineSpareRank);
    r.ulConfiguredForMirroringIntrasocket = b(a.bMirroringIntraSocket);
    r.ulConfiguredForMirroringIntersocket = b(a.bMirroringInterSocket);
    r.ulConfiguredForRAID = b(a.bRAID);
    r.ulConfiguredForLockstep = b(a.bLockstep);
    r.ulZEPTAdvancedEcc = b(z.bAdvancedECC);
    r.ulZEPTOnlineSpareChannel = b(z.bOnlineSpareChannel);
    r.ulZEPTOnlineSpareRank = b(z.bOnlineSpareRank);
    r.ulZEPTMirroringIntrasocket = b(z.bMirroringIntraSocket);
    r.ulZEPTMirroringIntersocket = b(z.bMirroringInterSocket);
    r.ulZEPTRAID = b(z.bRAID);
    r.ulZEPTLockstep = b(z.bLockstep);
    return 0;
}

int ResMemory::MemoryGetStatus(_RESMEM_STATUS& r)
{
    if (!WaitForMemoryInit())
        return 1;
    r.ulMemorySubsystemStatus = m_MemoryData.ulMemorySubsystemStatus;
    r.ulMemoryOperatingSpeed = m_MemoryData.wSpeed;
    r.usOperatingVoltage = m_MemoryData.usOperatingVoltage;
    r.ulMemorySizeOS = m_MemoryData.ulMemorySizeInUse;
    r.ulMemorySizeResilient = m_MemoryData.ulMemorySizeResilient;
    r.ulMemorySizeTotal = m_MemoryData.ulMemorySizeTotal;
    r.ulAudioAlarmActive = 0;
    return 0;
}

int ResMemory::MemoryGetBoardConfig(_RESMEM_CARTRIDGE_CONFIG& r)
{
    if (!WaitForMemoryInit())
        return 1;
    const _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    if (isProcessorLayout()) {
        if (r.ulCartID >= RESMEM_MAX_CPUS)
            return 1;
        const _PRIVCPUDATA& p = mem.Processor[r.ulCartID];
        r.ulNumModules = p.ulNumberOfSockets;
        r.ulProcNum = p.ucProcNum;
        r.ulMemorySizeOS = p.ulMemorySizeInUse;
        r.ulMemorySizeResilient = p.ulMemorySizeResilient;
        r.ulMemorySizeTotal = p.ulMemorySizeTotal;
    } else {
        if (r.ulCartID >= RESMEM_MAX_BOARDS)
            return 1;
        const _PRIVBOARDDATA& b = mem.Board[r.ulCartID];
        r.ulNumModules = b.ulNumberOfSockets;
        r.ulMemorySizeOS = b.ulMemorySizeInUse;
        r.ulMemorySizeResilient = b.ulMemorySizeResilient;
        r.ulMemorySizeTotal = b.ulMemorySizeTotal;
    }
    r.ulNumLEDs = 0;
    r.partName[0] = 0;
    return 0;
}

int ResMemory::MemoryGetBoardStatus(_RESMEM_CART_STATUS& r)
{
    if (!WaitForMemoryInit())
        return 1;
    const _PRIVMEMORYDDATA& mem = m_MemoryData.Memory;
    if (isProcessorLayout()) {
        if (r.ulCartID >= RESMEM_MAX_CPUS)
            return 1;
        const _PRIVCPUDATA& p = mem.Processor[r.ulCartID];
        r.ulCartStatus = p.ulProcessorMemoryStatus;
        r.ulRemovable = 0;
        r.ulCartPIRN = 0;
        r.ulCartError = p.ulError;
    } else {
        if (r.ulCartID >= RESMEM_MAX_BOARDS)
            return 1;
        const _PRIVBOARDDATA& b = mem.Board[r.ulCartID];
        r.ulCartStatus = b.ulBoardStatus;
        r.ulRemovable = b.bBoardRemovable;
        r.ulCartPIRN = b.ulBoardPIRN;
        r.ulCartError = b.ulError;
    }
    r.ulNumLEDEntry = 0;
    memset(&r.LEDStatus, 0xFF, sizeof r.LEDStatus);
    return 0;
}

// The DIMM record that a DIMM reader's keys name: the cart range is tested
// first, then the module number is looked up (in layout 3 it is the slot).
const _PRIVDIMMDATA* ResMemory::readerDimm(ULONG cartID, ULONG moduleID, int& cart, ULONG& slot)
{
    bool procs = isProcessorLayout();
    if (cartID >= static_cast<ULONG>(procs ? RESMEM_MAX_CPUS : RESMEM_MAX_BOARDS))
        return nullptr;
    cart = static_cast<int>(cartID);
    slot = m_MemoryData.Memory.bModulesOnProcessors == LAYOUT_PROCS_SYSTEMWIDE
               ? moduleID
               : static_cast<ULONG>(RMPFindDimm(cart, static_cast<int>(moduleID)));
    if (slot >= RESMEM_MAX_DIMMS)
        return nullptr;
    return procs ? &m_MemoryData.Memory.Processor[cart].Dimm[slot] : &m_MemoryData.Memory.Board[cart].Dimm[slot];
}

int ResMemory::MemoryGetDimmConfig(_RESMEM_DIMM_CONFIG& r)
{
    if (!WaitForMemoryInit())
        return 1;
    bool procs = isProcessorLayout();
    int cart;
    ULONG slot;
    const _PRIVDIMMDATA* found = readerDimm(r.ulCartID, r.ulModuleID, cart, slot);
    if (found == nullptr)
        return 1;
    const _PRIVDIMMDATA& d = *found;
    if (procs) {
        r.ulCartID = d.ucProcNumber;
        r.ulProcNum = d.ucActualProcNumber;
        r.ulModuleID = d.ucModuleNumber;
    }
    r.ulPresent = d.bDimmPresent;
    _RESMEM_DIMM_INFO& i = r.dimmInfo;
    i.ulFormFactor = d.ucFormFactor;
    i.ulMemType = d.ucMemType;
    i.ulSize = d.ulSize;
    i.ulSpeed = d.usSpeed;
    i.ulConfigSpeed = d.usConfigSpeed;
    i.ulWidth = d.usWidth;
    i.ulTotalWidth = d.usTotalWidth;
    copyField(i.partNumber, d.partNumber);
    copyField(i.deviceLocator, d.deviceLocator);
    copyField(i.serialNumber, d.serialNumber);
    copyField(i.manufacturer, d.manufacturer);
    i.ucVeramem = d.ucVeramem;
    i.usMinVoltage = d.usMinVoltage;
    i.ucRank = d.ucRank;
    i.typeDetail = d.typeDetail;
    i.ucLRDIMM = d.bLRDIMM ? 1 : 0;
    i.interleavePos = d.interleavePos;
    i.partitionRowPos = d.partitionRowPos;
    i.ulValidSPD = d.ulValidSPD;
    if (d.ulValidSPD) {
        i.ulEcc = GetSpecificSPDInfo(cart, static_cast<int>(slot), 0);
        i.ulBanks = GetSpecificSPDInfo(cart, static_cast<int>(slot), 1);
        i.ulCASLatency = GetSpecificSPDInfo(cart, static_cast<int>(slot), 2);
        memcpy(i.spd, d.spd, sizeof i.spd);
    }
    r.ulNumLEDs = 0;
    i.ulTechnology = 0;
    return 0;
}

int ResMemory::MemoryGetDimmStatus(_RESMEM_DIMM_STATUS& r)
{
    if (!WaitForMemoryInit())
        return 1;
    bool procs = isProcessorLayout();
    int cart;
    ULONG slot;
    const _PRIVDIMMDATA* found = readerDimm(r.ulCartID, r.ulModuleID, cart, slot);
    if (found == nullptr)
        return 1;
    const _PRIVDIMMDATA& d = *found;
    r.ulBankID = d.ucBank;
    r.ulStatus = d.ulResMemStatus;
    if (procs) {
        r.ulCartID = d.ucProcNumber;
        r.ulModuleID = d.ucModuleNumber;
    }
    r.ulNumLEDEntry = 0;
    return 0;
}

bool ResMemory::MemoryGeneric(_RESMEM_CONFIG& rec)
{
    memset(&rec, 0, sizeof rec);
    ModelLock lock(&m_modelLock);
    int rc = MemoryGetConfig(rec);
    rec.ucUseProcessorNumbers =
        (m_ResMemData.Blocks.ResMemBasic.Flags & RESMEM_FLAG_USE_PROC_MASK) >> RESMEM_FLAG_USE_PROC_SHIFT;
    return rc == 0;
}

bool ResMemory::MemoryGeneric(_RESMEM_STATUS& rec)
{
    memset(&rec, 0, sizeof rec);
    ModelLock lock(&m_modelLock);
    return MemoryGetStatus(rec) == 0;
}

bool ResMemory::MemoryGeneric(_RESMEM_CART_STATUS& rec, int cart)
{
    memset(&rec, 0, sizeof rec);
    rec.ulCartID = static_cast<ULONG>(cart);
    ModelLock lock(&m_modelLock);
    return MemoryGetBoardStatus(rec) == 0;
}

bool ResMemory::MemoryGeneric(_RESMEM_CARTRIDGE_CONFIG& rec, int cart)
{
    memset(&rec, 0, sizeof rec);
    rec.ulCartID = static_cast<ULONG>(cart);
    ModelLock lock(&m_modelLock);
    return MemoryGetBoardConfig(rec) == 0;
}

bool ResMemory::MemoryGeneric(_RESMEM_DIMM_STATUS& rec, int cart, int dimm)
{
    memset(&rec, 0, sizeof rec);
    rec.ulCartID = static_cast<ULONG>(cart);
    rec.ulModuleID = static_cast<ULONG>(dimm);
    ModelLock lock(&m_modelLock);
    return MemoryGetDimmStatus(rec) == 0;
}

bool ResMemory::MemoryGeneric(_RESMEM_DIMM_CONFIG& rec, int cart, int dimm)
{
    memset(&rec, 0, sizeof rec);
    rec.ulCartID = static_cast<ULONG>(cart);
    rec.ulModuleID = static_cast<ULONG>(dimm);
    ModelLock lock(&m_modelLock);
    return MemoryGetDimmConfig(rec) == 0;
}
