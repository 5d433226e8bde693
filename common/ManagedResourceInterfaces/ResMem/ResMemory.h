#ifndef KAV_RESMEMORY_H
#define KAV_RESMEMORY_H
// The memory services of the system ROM, reached through the kernel device
// "/dev/qnzcru" (CRU) or through the management processor (iCRU): the
// memory model (boards or processors, DIMMs with their SPD bytes,
// protection modes), its status and capacities, the public records the
// memory adapter copies out, and the thread that polls memory errors.

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ResMemTypes.h"
#include "SmBios.h"
#include "taplink.h"

#pragma pack(push, 1)

typedef uint32_t bool4;

enum { RESMEM_MAX_BOARDS = 10, RESMEM_MAX_DIMMS = 33, RESMEM_MAX_CPUS = 33, RESMEM_SPD_SIZE = 256 };

struct _PRIVDIMMDATA {
    uint32_t ulSize;
    uint16_t usSpeed, usConfigSpeed, usWidth, usTotalWidth;
    uint8_t ucBank;
    uint8_t ucFormFactor, ucMemType;
    char partNumber[32];
    bool4 bInUse;
    bool4 bDimmPresent;
    bool4 bReachedEccThreshold;
    uint32_t ulValidSPD;
    uint8_t spd[RESMEM_SPD_SIZE];
    uint32_t ulDimmStatus, ulDimmActivity, ulDimmRedundancy;
    uint32_t ulResMemStatus;
    uint32_t ulInterleaveGroup;
    uint8_t ucBankDesignation;
    char deviceLocator[64];
    char serialNumber[32], manufacturer[32];
    uint8_t interleavePos, partitionRowPos;
    uint8_t ucModuleNumber;
    uint8_t ucProcNumber;
    uint8_t ucActualProcNumber;
    uint8_t ucVeramem;
    uint16_t usMinVoltage;
    uint8_t ucRank;
    bool4 bLRDIMM;
    uint16_t usOperatingVoltage;
    uint16_t typeDetail;
    uint32_t technology;
};

struct _PRIVBOARDDATA {
    uint8_t ucDataAvailable;
    bool4 bBoardPresent;
    uint32_t ulMemorySizeTotal, ulMemorySizeResilient, ulMemorySizeInUse, ulMemorySizeHotAdded;
    uint32_t ulError;
    uint64_t ulMaximumCapacity;
    uint32_t ulNumberOfSockets;
    uint32_t dwBoardResiliencyGroup;
    _PRIVDIMMDATA Dimm[RESMEM_MAX_DIMMS];
    uint32_t ulMirrorEvtNum, ulRAIDEvtNum, ulCfgErrorEvtNum;
    bool4 bMemCfgError, bBoardRemoved, bBoardFailed, bBoardHotAdded;
    bool4 bBoardRemovable;
    uint32_t ulBoardPIRN;
    uint32_t ulBoardStatus;
};

struct _PRIVCPUDATA {
    uint8_t ucDataAvailable;
    uint8_t ucProcNum;
    bool4 bCPUPresent;
    uint32_t ulMemorySizeTotal, ulMemorySizeResilient, ulMemorySizeInUse;
    uint32_t ulError;
    uint64_t ulMaximumCapacity;
    uint32_t ulNumberOfSockets;
    _PRIVDIMMDATA Dimm[RESMEM_MAX_DIMMS];
    uint32_t ulMirrorEvtNum, ulCfgErrorEvtNum;
    bool4 bMemCfgError;
    uint32_t ulProcessorMemoryStatus;
};

struct _PRIVMEMORYDDATA {
    uint32_t ulNumberOfBoards;
    uint32_t ulMaxNumberOfDimmsPerBoard;
    uint32_t ulNumberOfProcessors;
    uint32_t ulMaxNumberOfDimmsPerCPU;
    uint64_t SizeOfAddedMemory;
    _PRIVBOARDDATA Board[RESMEM_MAX_BOARDS];
    _PRIVCPUDATA Processor[RESMEM_MAX_CPUS];
    bool4 bMirroredMemEngaged;
    bool4 bReachedECCThreshold;
    bool4 bUseSystemBoard;
    uint8_t ucInterleaveGroupSize;
    bool4 bUseStandupBoard;
    uint8_t bModulesOnProcessors;
};

struct _PRIVMEMORYCONFIGSETTING {
    bool4 bValid, bHotAdd, bHotReplace, bAdvancedECC, bOnlineSpare, bOnlineSpareChannel, bOnlineSpareRank,
        bMirroring, bMultiBoardMirroring, bSingleBoardMirroring, bMirroringInterSocket, bMirroringIntraSocket, bRAID,
        bLockstep;
};

struct _VLHICRUSTRUCT {
    uint8_t ucRevision, ucGeneration, ucCurrentRMPMode, ucCurrentRMPModeExt, ucRMPCapabilities,
        ucRMPCapabilitiesExt, ucZEPTConfiguredRMPMode, ucZEPTConfiguredRMPModeExt;
};
static_assert(sizeof(_VLHICRUSTRUCT) == 8, "VLHICRU image is 8 bytes");

struct _PRIVMEMORYDATA {
    _PRIVMEMORYDDATA Memory;
    uint8_t ucSupportsOnlineSpare, ucSupportsHotReplace, ucSupportsHotAdd, ucSupportsSingleBoardMirroring,
        ucSupportsMultiBoardMirroring, ucSupportsMirroring, ucSupportsRAID, ucSupportsLockstep;
    _PRIVMEMORYCONFIGSETTING ZEPTSetting;
    _PRIVMEMORYCONFIGSETTING ActiveSetting;
    _PRIVMEMORYCONFIGSETTING SupportedSetting;
    uint32_t ulMemorySizeTotal, ulMemorySizeResilient, ulMemorySizeInUse;
    bool4 bMemorySizeInUseCalculated;
    bool4 bMemoryInitComplete;
    uint16_t wSpeed;
    uint32_t ulMemorySubsystemStatus;
    uint32_t ulCruMemorySubsystemStatus;
    uint8_t ucMemoryType;
    uint8_t ucRMPViaLumo;
    _VLHICRUSTRUCT vlhicru;
    uint16_t usOperatingVoltage;
    uint32_t ulActiveRMPMode;
};

// ---- summary block -----------------------------------------------------------
struct _COMMONFEATUREINFO {
    uint8_t ucDataAvailable;
    uint16_t DeviceState; // bit 0 physically present, 1 failed, 2 group redundant, 3 shared group redundant
    uint16_t FeatureState; // bit 0 detected, 1 available, 2 enabled
    uint8_t ucId;
    uint8_t ucTypeOf;
    uint16_t Location;
    uint16_t RedGroup;
    uint16_t Reaction;
};
static_assert(sizeof(_COMMONFEATUREINFO) == 13, "common feature info is 13 bytes");

struct _RESMEMBASIC {
    uint8_t ucDataAvailable;
    uint32_t ulNumberOfEvents;
    uint8_t Flags; // bit 0 bit_RMPViaLumo, bits 1-2 bits_UseProcessorNumbers
    uint8_t ucRMPInitComplete;
    uint8_t ucRMPInitCompleteNoSPD;
};
static_assert(sizeof(_RESMEMBASIC) == 8, "basic block is 8 bytes");

struct _RESMEMBLOCKS {
    _COMMONFEATUREINFO CommonInfo;
    _RESMEMBASIC ResMemBasic;
};

struct _RESMEMDATA {
    _RESMEMBLOCKS Blocks;
};

enum {
    DEVSTATE_PHYSICALLY_PRESENT = 0x1,
    FEATSTATE_AVAIL = 0x2,
    RESMEM_FLAG_RMP_VIA_LUMO = 0x1,
    RESMEM_FLAG_USE_PROC_SHIFT = 1,
    RESMEM_FLAG_USE_PROC_MASK = 0x6
};

// ---- public records ------------------------------------------------------------
struct _RESMEM_CONFIG {
    ULONG ulNumberModules, ulNumberCartridges, ulSupportsHotPlug, ulSupportsRAID, ulSupportsOnlineSpare,
        ulSupportsSingleBoardMirrored, ulConfiguredForRAID, ulConfiguredForOnlineSpare,
        ulConfiguredForSingleBoardMirrored, ulSupportsHotAdd, ulConfiguredForHotAdd, ulSupportsHotRemove,
        ulConfiguredForHotRemove, ulSupportsVerify, ulConfiguredForVerify, ulSupportsDelayAdd,
        ulConfiguredForDelayAdd, ulSupportsRIVRate, ulConfiguredForRIVRate, ulSupportsAlarmQuiet,
        ulConfiguredForAlarmQuiet, ulSupportsAdvancedEcc, ulConfiguredForAdvancedEcc, ulSupportsDualBoardMirrored,
        ulConfiguredForDualBoardMirrored, ulSupportsMirrored, ulConfiguredForMirrored, ulSupportsLockstep,
        ulConfiguredForLockstep;
    uint8_t ucUseProcessorNumbers;
    ULONG ulSupportsOnlineSpareChannel, ulConfiguredForOnlineSpareChannel, ulSupportsOnlineSpareRank,
        ulConfiguredForOnlineSpareRank, ulSupportsMirroringIntrasocket, ulConfiguredForMirroringIntrasocket,
        ulSupportsMirroringIntersocket, ulConfiguredForMirroringIntersocket, ulZEPTAdvancedEcc,
        ulZEPTOnlineSpareChannel, ulZEPTOnlineSpareRank, ulZEPTMirroringIntrasocket, ulZEPTMirroringIntersocket,
        ulZEPTRAID, ulZEPTLockstep;
};

struct _RESMEM_STATUS {
    ULONG ulMemorySubsystemStatus, ulMemoryOperatingSpeed, ulMemorySizeOS, ulMemorySizeResilient,
        ulMemorySizeTotal, ulAudioAlarmActive;
    uint16_t usOperatingVoltage;
};

struct _RESMEM_LED_STATUS {
    uint8_t ucType, ucColor, ucState, ucRef;
};

struct _RESMEM_CARTRIDGE_CONFIG {
    ULONG ulCartID, ulProcNum, ulNumModules, ulNumLEDs;
    char partName[128];
    ULONG ulMemorySizeOS, ulMemorySizeResilient, ulMemorySizeTotal;
};

struct _RESMEM_CART_STATUS {
    ULONG ulCartID, ulCartStatus, ulRemovable, ulCartError, ulCartPIRN;
    ULONG reserved[8];
    ULONG ulNumLEDEntry;
    _RESMEM_LED_STATUS LEDStatus;
};

struct _RESMEM_DIMM_STATUS {
    ULONG ulCartID, ulModuleID, ulBankID, ulStatus;
    ULONG reserved[8];
    ULONG ulNumLEDEntry;
    _RESMEM_LED_STATUS LEDStatus;
};

struct _KEY_DIMM_SDRAM {
    uint8_t ucSpdByte2, ucSpdByte3, ucSpdByte4, ucSpdByte5, ucSpdByte9, ucSpdByte10, ucSpdByte13, ucSpdByte14,
        ucSpdByte31;
    uint8_t rawVlrPartNumber[6];
    uint8_t ucSupportedCAS;
    uint8_t ucReserved[18];
};

struct _KEY_INFO {
    ULONG ulKeySize;
    union {
        uint8_t ucKey;
        _KEY_DIMM_SDRAM sdram;
        uint8_t raw[34];
    } key;
};

struct _RESMEM_DIMM_INFO {
    _KEY_INFO keyBytes;
    ULONG ulFormFactor, ulMemType, ulSize, ulSpeed, ulConfigSpeed, ulTechnology, ulBanks, ulWidth, ulTotalWidth,
        ulEcc, ulCASLatency;
    char partNumber[32];
    ULONG ulValidSPD;
    uint8_t spd[RESMEM_SPD_SIZE];
    char deviceLocator[64];
    char serialNumber[32];
    char manufacturer[32];
    ULONG interleavePos, partitionRowPos;
    uint8_t ucVeramem;
    uint16_t usMinVoltage;
    uint8_t ucRank;
    uint16_t typeDetail;
    uint8_t ucLRDIMM;
    ULONG technology;
};

struct _RESMEM_DIMM_CONFIG {
    ULONG ulCartID, ulProcNum, ulModuleID, ulNumLEDs, ulPresent;
    _RESMEM_DIMM_INFO dimmInfo;
};

#pragma pack(pop)

class KAV_EXPORT ResMemory {
public:
    explicit ResMemory(Logger& log);
    ~ResMemory();
    ResMemory(const ResMemory&) = delete;
    ResMemory& operator=(const ResMemory&) = delete;

    // ---- device and ways ----
    bool initCRU();
    void closeCRU();
    bool CRURequest(_CMN_REGISTERS* regs);
    bool findCRU(off_t& addr, size_t& length, size_t& offset);
    bool oem_messaging_supported();
    bool ICRUSupported(DmiQNZFeatureSupport* rec);

    // ---- ROM calls ----
    int MemoryCRUQuery(ULONG* out);
    int MemoryCRUGetSubsystemStatus(ULONG* out);
    int MemoryCRUGetBoardStatus(_BOARDSTATUS* out, BYTE board);
    int MemoryCRUReadSPDByte(_SPDREADDATA* out, BYTE board, BYTE dimm, uint16_t index);
    int MemoryCRUGetCapabilities(ULONG* out);
    int MemoryCRUGetBoardResiliencyGroups(_SRESILIENCYGROUPS* out);
    int MemoryCRUZeptConfigMode(ULONG* out);
    int MemoryCRUGetModuleData(_MODULEDATA* out, BYTE board, BYTE dimm);
    int MemoryCRUGetBoardResiliencyGroups(_SRESILIENCYGROUPS32* out, BYTE group);
    int GenCRUGetEvent(_CMN_REGISTERS* out);

    int MemoryiCRUGetSubsystemStatus(ULONG* out);
    int MemoryiCRUGetBoardStatus(_BOARDSTATUS* out, BYTE board);
    int MemoryiCRUGetModuleData(_MODULEDATA* out, BYTE number, BYTE dimm, BYTE layout);

    int GetDimmSPDData(BYTE* spd, BYTE board, BYTE dimm);
    int RMPGetDimmSPDData(BYTE* spd, BYTE number, BYTE dimm);

    // ---- memory sensor ----
    void getMemErrorReportingStyle();
    void get_MemSDR_RecID();
    int get_memSensor_errorCount(int init);

    // ---- memory model ----
    void InitializeMemory();
    bool GetMemoryConfig();
    bool GetMemoryCapabilities();
    bool GetMemoryModeConfig();
    uint8_t RMPUseCPUNumbers();
    bool GetBoardConfig();
    bool RMPGetCPUConfig();
    bool getMemBoardAndDimmCount(uint32_t& boardsOrProcs, uint32_t& procs, uint32_t& dimmsPerBoard);
    bool GetDimmConfig();
    int CountSMBIOSRecordsByType(int type);
    bool GetSMBIOSRecordByType(int type, int index, DmiElement*& out);
    bool GetSMBIOSRecordByHandle(uint16_t handle, DmiElement*& out, int type);

    // ---- status refresh ----
    bool GetMemoryStatus();
    bool GetMemorySubsystemStatus();
    bool GetAllBoardStatus();
    bool GetSingleBoardStatus(int entry);
    bool GetAllDimmStatus();
    bool GetSingleDimmStatus(int entry, int slot, uint8_t& errorCount);
    bool GetMemoryCapacities();
    bool RMPGetAllProcessorStatus();
    bool RMPCPUHasDimm(int processor);
    bool RMPGetAllCPUDimmStatus();
    bool RMPGetProcessorCapacities();
    uint32_t RMPGetError();
    void RMPMarkBoardError(int entry, uint32_t code);
    void InitializeBoardStatus();
    void RMPInitializeCPUStatus();
    uint8_t FindBoardMirror(uint8_t board);

    // ---- readers ----
    bool MemoryGeneric(_RESMEM_CONFIG& rec);
    bool MemoryGeneric(_RESMEM_STATUS& rec);
    bool MemoryGeneric(_RESMEM_CART_STATUS& rec, int cart);
    bool MemoryGeneric(_RESMEM_CARTRIDGE_CONFIG& rec, int cart);
    bool MemoryGeneric(_RESMEM_DIMM_STATUS& rec, int cart, int dimm);
    bool MemoryGeneric(_RESMEM_DIMM_CONFIG& rec, int cart, int dimm);
    int MemoryGetConfig(_RESMEM_CONFIG& rec);
    int MemoryGetStatus(_RESMEM_STATUS& rec);
    int MemoryGetBoardConfig(_RESMEM_CARTRIDGE_CONFIG& rec);
    int MemoryGetBoardStatus(_RESMEM_CART_STATUS& rec);
    int MemoryGetDimmConfig(_RESMEM_DIMM_CONFIG& rec);
    int MemoryGetDimmStatus(_RESMEM_DIMM_STATUS& rec);
    bool WaitForMemoryInit();
    int RMPFindDimm(int cart, int module);
    uint32_t GetSpecificSPDInfo(int cart, int slot, int kind);

    // ---- memory-error polling ----
    void StartEventThread();
    void StopEventThread();
    bool IsEventThreadRunning() const { return m_EventThreadStarted; }
    static void* ResmemEventThread(void* object);
    void ResmemPollEvents();
    void MemoryProcessEvents();
    void ProcessSingleMemoryEvent(const _CMN_REGISTERS& event);
    void UpdateSPDByte(uint32_t dimmData, uint32_t actionData);
    void processMk6MemEvents_bySDR();
    bool MemoryEventOccured();
    void processSingleMk6MemoryEvent(int code, const uint8_t* data);

    bool m_SystemIsRMP;
    bool m_CRUDriverIsLoaded;
    bool m_smBiosIsAvailable;
    bool m_iCRUSupported;
    std::string m_productfamily;
    _RESMEMDATA m_ResMemData;
    _PRIVMEMORYDATA m_MemoryData;
    int m_fd;
    SmBios m_smBios;
    char* m_CRUAddr;
    std::atomic<bool> m_EventThreadShutDown;
    bool m_EventThreadStarted;
    bool m_memErrorDetected;
    std::atomic<uint32_t> m_EventOccured;
    Logger m_log;
    pthread_t m_EvtThreadHandle;
    BMC_t _bmc_structure;
    BMC_t* _bmc;
    int m_RecID;
    int m_MemErrorCount;
    uint32_t m_lastRVLeventId;
    int m_NoAlertData;

private:
    bool isProcessorLayout() const;
    bool rmpViaLumo() const;
    int getModuleData(_MODULEDATA* out, int number, int dimm);
    int getBoardStatus(_BOARDSTATUS* out, int board);
    bool cruCall(uint16_t ax, _CMN_REGISTERS& regs);
    int cruReadEax(uint16_t ax, ULONG* out);
    template <typename Payload, typename Reply>
    bool icruExchange(uint32_t minor, const Payload& request, Reply& reply);
    void applyCapacity(_PRIVDIMMDATA& d, uint32_t size, uint32_t& total, uint32_t& resilient, uint32_t& inUse);
    template <typename Entry> void addEntryCapacity(Entry& entry, bool walk, int number, bool bySlot);
    void boardRange(int& first, int& count) const;
    const _PRIVDIMMDATA* readerDimm(ULONG cartID, ULONG moduleID, int& cart, ULONG& slot);

    std::vector<DmiQNZCRU64Info*> m_vCRU64Info;
    std::vector<DmiQNZFeatureSupport*> m_vFeatureSupport;

    // Serialises the readers with the refresh and the event application.
    pthread_mutex_t m_modelLock;
    // The polling thread's timed wait and its stop signal; owned by this
    // object so that no other object can wait on them after they are gone.
    pthread_mutex_t m_waitLock;
    pthread_cond_t m_waitCond;
    uint32_t m_eventSeen; // m_EventOccured at the last true MemoryEventOccured
    pthread_mutex_t m_seenLock;
};

#endif
