/*
 * Declares value records with optional fields and three adapters that each keep a vector of such
 * records. An adapter fills its vector in one of its RebuildList variants. Callers then read it
 * through getFirstData and getNextData, which hand out a record by reference argument, or through
 * GetCount and operator[], which expose the stored record itself. A generated getter reports
 * MRA_STATUS_DATA_NOT_AVAILABLE for a field nobody set, so callers must test the status before
 * they use the value. The adapters lean on library globals and on one shared, counted
 * management-processor handle.
 */
#ifndef KAV_MEMORYMRA_H
#define KAV_MEMORYMRA_H
// The memory adapter: memory boards (or processors that carry memory) with
// their DIMM slots and modules, the memory redundancy set and the system
// memory as the operating system sees it, for the memory provider. Read
// from the ROM memory services, from SMBIOS, or from the management
// processor's FRU and cell data.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "KAVPhysloc.h"
#include "KAVUtilEnums.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "Property.h"
#include "ResMemory.h"
#include "taplink.h"

// A forward declaration is enough here, because commitSet takes the type only by reference.
class AbstractMRADataObject;

// The values go up in steps of 5 and are stored in 16-bit HealthState properties, so they are no
// good as an array index. From 5 upward a larger number is a worse state, but 0 means unknown, so
// a plain maximum over several states would let any known state hide an unknown one.
enum memHealthState : uint32_t {
    memHealthStateUNKNOWN = 0,
    memHealthStateOK = 5,
    memHealthStateDEGRADED = 10,
    memHealthStateMINORFAILURE = 15,
    memHealthStateMAJORFAILURE = 20,
    memHealthStateCRITICALFAILURE = 25,
    memHealthStateNONRECOVERROR = 30
};

// Entries of a StatusList, which holds unsigned short: 32768 still fits there but would not fit a
// signed 16-bit type. The system memory health is worked out from the numbers 2 (OK) and 3
// (Degraded), so these two must keep their values.
enum OperationalStatus_t : uint32_t {
    opstatUnknown = 0,
    opstatOther = 1,
    opstatOK = 2,
    opstatDegraded = 3,
    opstatStressed = 4,
    opstatPredictiveFailure = 5,
    opstatError = 6,
    opstatNonRecoverableError = 7,
    opstatStarting = 8,
    opstatStopping = 9,
    opstatStopped = 10,
    opstatInService = 11,
    opstatNoContact = 12,
    opstatLostCommunication = 13,
    opstatAborted = 14,
    opstatDormant = 15,
    opstatSupportingEntityInError = 16,
    opstatCompleted = 17,
    opstatPowerMode = 18,
    opstatVendorReserved = 32768
};

// Numbered by position from 0, so DDR2 is 21, DDR3 is 24 and DDR4 is 26. A new type belongs at the
// end, since an entry put in the middle would shift the number of each later one.
enum memMemoryDeviceType : uint32_t {
    memDevTypeUnknown = 0, memDevTypeOther, memDevTypeDRAM, memDevTypeSynchDRAM, memDevTypeCacheDRAM,
    memDevTypeEDO, memDevTypeEDRAM, memDevTypeVRAM, memDevTypeSRAM, memDevTypeRAM, memDevTypeROM,
    memDevTypeFlash, memDevTypeEEPROM, memDevTypeFEPROM, memDevTypeEPROM, memDevTypeCDRAM, memDevType3DRAM,
    memDevTypeSDRAM, memDevTypeSGRAM, memDevTypeRDRAM, memDevTypeDDR, memDevTypeDDR2, memDevTypeBRAM,
    memDevTypeFBDIMM, memDevTypeDDR3, memDevTypeFBD2, memDevTypeDDR4
};

// Here 0 is OTHER and 1 is UNKNOWN, the reverse of memMemoryDeviceType. A form factor left at zero
// therefore reads as "other", not as "unknown". DIMM comes out as 8 and SODIMM as 12.
enum memMemoryFormFactorType : uint32_t {
    memFormFactorOTHER = 0, memFormFactorUNKNOWN, memFormFactorSIMM, memFormFactorSIP, memFormFactorCHIP,
    memFormFactorDIP, memFormFactorZIP, memFormFactorPROPCARD, memFormFactorDIMM, memFormFactorTSOP,
    memFormFactorROWOFCHIPS, memFormFactorRIMM, memFormFactorSODIMM, memFormFactorSRIMM
};

// Starts at 1, so a zero is none of the three states.
enum memLockedStateType : uint32_t { memLockedStateNA = 1, memLockedStateUNLOCKED = 2, memLockedStateLOCKED = 3 };

// Numbered by position: the registered, unbuffered and load-reduced DIMM kinds are 7, 8 and 9.
enum typeDetail : uint32_t {
    typeDetUnknown = 0, typeDetOther, typeDetFastPageMode, typeDetEdoPageMode, typeDetBurstEdoPageMode,
    typeDetSynchronous, typeDetRDRAM, typeDetRDIMM, typeDetUDIMM, typeDetLRDIMM
};

// GetRMPModeStringFromTOS turns these numbers into mode names: OTHER (1) is shown as Advanced ECC,
// NPLUS1 (2) as RAID, LOADBAL (3) as Mirrored and SPARING (4) as Online Spare. RebuildListCRU
// writes the same numbers as literals, so a change here must be made in both places.
enum memTypeOfSetType : uint32_t {
    memTypeOfSetUNKNOWN = 0, memTypeOfSetOTHER, memTypeOfSetNPLUS1, memTypeOfSetLOADBAL, memTypeOfSetSPARING,
    memTypeOfSetLIMSPARING
};
// The redundancy set adapter sets only REDUNDANT (2) or DEGRADED (3). For a subsystem status it
// does not know, it leaves the property unset instead of storing UNKNOWN.
enum memRedundancyStatusType : uint32_t {
    memRedStatusUNKNOWN = 0, memRedStatusDMTF_RESERVED, memRedStatusREDUNDANT, memRedStatusDEGRADED,
    memRedStatusREDUNDANCYLOST, memRedStatusFAILURE
};
// System memory records carry READWRITE, which is 3.
enum memMemoryAccessType : uint32_t {
    memAccessUNKNOWN = 0, memAccessREAD, memAccessWRITE, memAccessREADWRITE, memAccessWRITEONCE
};

// The order matters: the system memory health looks only at the first entry of a module's list.
typedef std::vector<unsigned short> StatusList;
typedef std::vector<std::string> TextList;

// Property getters and setters, one pair per field (the field itself is
// protected, for the slot records' shared base).
#define MEMMRA_PROPERTY(T, Name)                                                                                  \
public:                                                                                                           \
    MRAStatusEnum get##Name(T& v) const                                                                           \
    {                                                                                                             \
        if (m_##Name.isNull())                                                                                    \
            return MRA_STATUS_DATA_NOT_AVAILABLE;                                                                 \
        v = m_##Name.getValue();                                                                                  \
        return MRA_STATUS_SUCCESS;                                                                                \
    }                                                                                                             \
    void set##Name(T v) { m_##Name.setValue(v); }                                                                 \
                                                                                                                  \
protected:                                                                                                        \
    Property<T> m_##Name;

// The list form has no separate "unset" mark: an empty list counts as not available. Setting an
// empty list therefore has the same effect for a reader as never setting it, and the getter then
// leaves the caller's variable as it was. Like the property form, it ends in a protected section,
// so whatever is declared after it is protected until the next access label.
#define MEMMRA_LIST(T, Name)                                                                                      \
public:                                                                                                           \
    MRAStatusEnum get##Name(T& v) const                                                                           \
    {                                                                                                             \
        if (m_##Name.empty())                                                                                     \
            return MRA_STATUS_DATA_NOT_AVAILABLE;                                                                 \
        v = m_##Name;                                                                                             \
        return MRA_STATUS_SUCCESS;                                                                                \
    }                                                                                                             \
    void set##Name(const T& v) { m_##Name = v; }                                                                  \
                                                                                                                  \
protected:                                                                                                        \
    T m_##Name;

// What a module slot record and a board slot record share: the slot's own
// fields and its location. The record's location is its slot's with the
// detail of what the slot holds (a module or a board).
class KAV_EXPORT MemoryMRASlotFields {
public:
    // Text overload beside the generated getSlotPhysLoc, which fills a physloc_t. The argument
    // type picks the form, so callers must pass a variable of the exact type they want.
    MRAStatusEnum getSlotPhysLoc(std::string& s) const;
    MRAStatusEnum getPhysLoc(physloc_t& p) const;
    MRAStatusEnum getPhysLoc(std::string& s) const;

protected:
    // There is no default constructor, so a derived record has to say which detail value marks
    // what its slot holds.
    explicit MemoryMRASlotFields(unsigned char detail) : _detail(detail) {}
    // The fields that o has, its status lists whether it has them or not.
    void copySlotFrom(const MemoryMRASlotFields& o);

    // These macros open a public section and close with a protected one, so the derived records
    // can reach the fields directly while others go through the getters and setters.
    MEMMRA_PROPERTY(unsigned short, ConnectorLayout)
    MEMMRA_PROPERTY(unsigned short, SlotHealthState)
    MEMMRA_LIST(StatusList, SlotOperationalStatus)
    MEMMRA_LIST(TextList, SlotStatusDescriptions)
    MEMMRA_PROPERTY(physloc_t, SlotPhysLoc)

private:
    // The private label above is needed, because the last macro left the section protected.
    unsigned char _detail;
};

class KAV_EXPORT MemoryMRAMemModuleSlotObject : public MemoryMRASlotFields {
public:
    MemoryMRAMemModuleSlotObject();
    explicit MemoryMRAMemModuleSlotObject(Logger& log);
    MemoryMRAMemModuleSlotObject(const MemoryMRAMemModuleSlotObject& o);
    // Copying is written by hand in this class, so a new field must also be added to the copy
    // code, or it is lost whenever a record is copied into or out of a vector.
    MemoryMRAMemModuleSlotObject& operator=(const MemoryMRAMemModuleSlotObject& o);

    // The record declares no field of its own for the slot number, the socket number or the
    // populated state, so a new caller should not look for generated accessors or an m_ field
    // behind these names.
    MRAStatusEnum getSlotNumber(unsigned char& n) const;
    void setSlotNumber(unsigned char n);
    MRAStatusEnum getSocketNumber(unsigned short& n) const;
    void setSocketNumber(unsigned short n);
    MRAStatusEnum isPopulated(bool& p) const;
    // Type is another name for the Veramem property. setType and setVeramem write the same field,
    // and the later call wins.
    MRAStatusEnum getType(unsigned short& v) const { return getVeramem(v); }
    void setType(unsigned short v) { setVeramem(v); }
    // Takes a non-const reference, unlike the generated setters, so a literal or an enum constant
    // cannot be passed. The caller needs an unsigned short variable.
    void setFormFactor(unsigned short& v) { m_FormFactor.setValue(v); }
    // Same contract as a generated getter: v is written only when the status is
    // MRA_STATUS_SUCCESS.
    MRAStatusEnum getFormFactor(unsigned short& v) const
    {
        if (m_FormFactor.isNull())
            return MRA_STATUS_DATA_NOT_AVAILABLE;
        v = m_FormFactor.getValue();
        return MRA_STATUS_SUCCESS;
    }
    // Lower-case spelling of the generated setTechnology; both write the same property.
    void settechnology(unsigned short v) { setTechnology(v); }
    static unsigned short findTechnology(unsigned short typeDetails, unsigned short lrdimm);
    void logData() const;

private:
    void copySetFrom(const MemoryMRAMemModuleSlotObject& o);
    Logger _log;
    // Declared ahead of the macros and so still private, whereas the generated fields that follow
    // are protected.
    Property<unsigned short> m_FormFactor;
    MEMMRA_PROPERTY(std::string, BankLabel)
    MEMMRA_PROPERTY(unsigned long long, Capacity)
    MEMMRA_PROPERTY(unsigned short, DataWidth)
    MEMMRA_PROPERTY(unsigned short, HealthState)
    MEMMRA_PROPERTY(unsigned int, InterleavePosition)
    MEMMRA_PROPERTY(std::string, Manufacturer)
    MEMMRA_PROPERTY(unsigned short, MemoryType)
    MEMMRA_LIST(StatusList, OperationalStatus)
    MEMMRA_PROPERTY(std::string, PartNumber)
    MEMMRA_PROPERTY(unsigned int, PositionInRow)
    MEMMRA_PROPERTY(KAV::removalConditions, RemovalConditions)
    MEMMRA_PROPERTY(std::string, SerialNumber)
    MEMMRA_LIST(std::vector<unsigned char>, Spd)
    MEMMRA_PROPERTY(unsigned int, Speed)
    MEMMRA_PROPERTY(unsigned int, MaxMemSpeed)
    MEMMRA_PROPERTY(unsigned int, ConfiguredSpeed)
    MEMMRA_LIST(TextList, StatusDescriptions)
    MEMMRA_PROPERTY(unsigned short, TotalWidth)
    MEMMRA_PROPERTY(unsigned char, ProcNumber)
    MEMMRA_PROPERTY(unsigned short, Veramem)
    MEMMRA_PROPERTY(unsigned int, MinVoltage)
    MEMMRA_PROPERTY(unsigned short, Rank)
    MEMMRA_PROPERTY(unsigned short, Technology)
};

class KAV_EXPORT MemoryMRAMemBoardSlotObject : public MemoryMRASlotFields {
public:
    MemoryMRAMemBoardSlotObject();
    explicit MemoryMRAMemBoardSlotObject(Logger& log);
    MemoryMRAMemBoardSlotObject(const MemoryMRAMemBoardSlotObject& o);
    MemoryMRAMemBoardSlotObject& operator=(const MemoryMRAMemBoardSlotObject& o);

    // The socket count has a getter but no setter, so code outside the class can read it but not
    // change it.
    MRAStatusEnum getNumberOfSockets(int& n) const;
    MRAStatusEnum getNumber(unsigned short& n) const;
    void setNumber(unsigned short n);

    MemoryMRAMemModuleSlotObject* _addMemoryModule(physloc_t loc, const std::string& bankLabel,
                                                   unsigned long long capacity, unsigned short memoryType,
                                                   unsigned short formFactor, unsigned short dataWidth,
                                                   unsigned short totalWidth, const std::string& manufacturer,
                                                   const std::string& partNumber, const std::string& serialNumber,
                                                   unsigned short health, const StatusList& opStatus,
                                                   const TextList& descriptions);
    // The result is passed through a reference to a pointer, so out is only meaningful when the
    // call returns true.
    bool _getDIMMSocketPtr(physloc_t loc, MemoryMRAMemModuleSlotObject*& out);
    void _physlocAddBladeOrCabInfo(bool blade, unsigned char number);
    void logData() const;

    // The modules are held by value and in the open. A pointer or reference to an element stays
    // valid only until the vector grows or is cleared, so it must not be kept across the adding of
    // another module.
    std::vector<MemoryMRAMemModuleSlotObject> memModuleSlots;

private:
    void copySetFrom(const MemoryMRAMemBoardSlotObject& o);
    Logger _log;
    MEMMRA_PROPERTY(int, AvailableMemory)
    MEMMRA_PROPERTY(unsigned short, HealthState)
    MEMMRA_PROPERTY(bool, HostingBoard)
    MEMMRA_PROPERTY(unsigned short, Locked)
    Property<int> m_NumberOfSockets;
    MEMMRA_LIST(StatusList, OperationalStatus)
    MEMMRA_PROPERTY(KAV::packageType, PackageType)
    MEMMRA_PROPERTY(std::string, PartNumber)
    MEMMRA_PROPERTY(KAV::removalConditions, RemovalConditions)
    MEMMRA_PROPERTY(std::string, SerialNumber)
    Property<unsigned char> m_SlotNumber;
    MEMMRA_PROPERTY(unsigned char, ProcNumber)
    MEMMRA_LIST(TextList, StatusDescriptions)
    MEMMRA_PROPERTY(int, TotalMemory)
};

class KAV_EXPORT MemoryBoardSlotMRA {
public:
    explicit MemoryBoardSlotMRA(Logger& log);
    ~MemoryBoardSlotMRA();
    // Copying is ruled out because _bmcRefs counts references taken on the shared handle. A copy
    // would carry the same count without having taken any of its own.
    MemoryBoardSlotMRA(const MemoryBoardSlotMRA&) = delete;
    MemoryBoardSlotMRA& operator=(const MemoryBoardSlotMRA&) = delete;

    MRAStatusEnum getFirstData(bool refresh, MemoryMRAMemBoardSlotObject& rec);
    MRAStatusEnum getNextData(bool refresh, MemoryMRAMemBoardSlotObject& rec);
    MRAStatusEnum commitSet(AbstractMRADataObject& rec);
    uint32_t GetCount() const { return static_cast<uint32_t>(_memBoardSlots.size()); }
    // The index is not checked: i must be below GetCount(). The reference is to the stored record,
    // so changes made through it stay in the list, and it ends with the next rebuild that clears
    // the list.
    MemoryMRAMemBoardSlotObject& operator[](unsigned int i) { return _memBoardSlots[i]; }

    bool RebuildList();
    bool RebuildListCRU();
    bool RebuildListNonCRUx86();
    bool RebuildListNonCRU();
    bool RebuildListBMC();
    MemoryMRAMemBoardSlotObject* _addMemoryBoard(physloc_t loc, bool hosting, unsigned short health,
                                                 const StatusList& opStatus, const TextList& descriptions);
    bool _getBoardPtr(physloc_t loc, MemoryMRAMemBoardSlotObject*& out);
    bool _parseDmiType17Locators(unsigned short boardNumber, DmiMemoryDevice* dev, physloc_t& dimmLoc,
                                 physloc_t& boardLoc);

private:
    void clearList();
    bool commonEnding();
    void cellWalk(BMC_t* bmc);
    void sdrWalk(BMC_t* bmc, bool builtFromFrus);

    Logger _log;
    std::vector<MemoryMRAMemBoardSlotObject> _memBoardSlots;
    // Position used by the getFirstData and getNextData walk. There is one per adapter, so two
    // walks over the same adapter disturb each other.
    unsigned long _iterationNumber;
    bool _IsListBuilt;
    int _bmcRefs; // references this adapter took on the library's handle
};

// Describes one redundancy set: what the memory supports, what it is set up for and how it stands
// now. RebuildListCRU fills one such record from the driver's configuration and status.
class KAV_EXPORT MemoryMRARedundancySetObject {
public:
    MemoryMRARedundancySetObject();
    explicit MemoryMRARedundancySetObject(Logger& log);
    MemoryMRARedundancySetObject(const MemoryMRARedundancySetObject& o);
    MemoryMRARedundancySetObject& operator=(const MemoryMRARedundancySetObject& o);
    void logData() const {}

private:
    // Takes over only the fields that o has set. Copying onto a record that already holds data is
    // thus a merge, not a replacement.
    void copySetFrom(const MemoryMRARedundancySetObject& o);
    Logger _log;
    // AvailableMemory and TotalMemory are taken from the driver's status as they are. The system
    // memory adapter multiplies that same total by 1048576 to get bytes, so the unit is megabytes.
    MEMMRA_PROPERTY(uint32_t, AvailableMemory)
    MEMMRA_LIST(TextList, ConfigurationsAvailable)
    MEMMRA_LIST(TextList, CurrentConfigurations)
    MEMMRA_LIST(TextList, TargetConfigurations)
    MEMMRA_PROPERTY(std::string, CurrentConfiguration)
    MEMMRA_PROPERTY(uint32_t, OperatingSpeed)
    MEMMRA_LIST(TextList, OtherTypeOfSet)
    MEMMRA_PROPERTY(uint16_t, RedundancyStatus)
    MEMMRA_PROPERTY(std::string, TargetConfiguration)
    MEMMRA_PROPERTY(uint32_t, TotalMemory)
    MEMMRA_LIST(std::vector<uint16_t>, TypeOfSet)
    MEMMRA_PROPERTY(uint32_t, OperatingVoltage)
};

// One block of system memory with its size, address range and health. The size is a number of
// blocks times BlockSize, and the adapter sets BlockSize to 1.
class KAV_EXPORT MemoryMRAOsMemoryObject {
public:
    MemoryMRAOsMemoryObject();
    explicit MemoryMRAOsMemoryObject(Logger& log);
    MemoryMRAOsMemoryObject(const MemoryMRAOsMemoryObject& o);
    MemoryMRAOsMemoryObject& operator=(const MemoryMRAOsMemoryObject& o);
    void logData() const {}

private:
    // Merges in the same way as the redundancy set record: a field that o lacks keeps its earlier
    // value here.
    void copySetFrom(const MemoryMRAOsMemoryObject& o);
    Logger _log;
    MEMMRA_PROPERTY(uint16_t, Access)
    MEMMRA_PROPERTY(uint64_t, BlockSize)
    MEMMRA_PROPERTY(uint64_t, ConsumableBlocks)
    MEMMRA_PROPERTY(uint64_t, EndingAddress)
    MEMMRA_PROPERTY(uint16_t, HealthState)
    MEMMRA_PROPERTY(uint64_t, NumberOfBlocks)
    MEMMRA_LIST(std::vector<uint16_t>, OperationalStatus)
    MEMMRA_PROPERTY(bool, Primordial)
    MEMMRA_PROPERTY(std::string, Purpose)
    MEMMRA_PROPERTY(bool, SequentialAccess)
    MEMMRA_PROPERTY(uint64_t, StartingAddress)
    MEMMRA_LIST(TextList, StatusDescriptions)
    MEMMRA_PROPERTY(bool, Volatile)
};

// Holds no more than one record: one after a successful read through the driver, none otherwise.
// It takes no reference on the management-processor handle, so it needs neither a destructor nor a
// ban on copying.
class KAV_EXPORT MemoryRedundancySetMRA {
public:
    explicit MemoryRedundancySetMRA(Logger& log);
    // The force argument is ignored here and in getNextData. Both serve the list as last built,
    // and fresh values need a call to RebuildList first.
    MRAStatusEnum getFirstData(bool force, MemoryMRARedundancySetObject& rec);
    MRAStatusEnum getNextData(bool force, MemoryMRARedundancySetObject& rec);
    MRAStatusEnum commitSet(AbstractMRADataObject& rec);
    uint32_t GetCount() const { return static_cast<uint32_t>(_memRedundancySet.size()); }
    MemoryMRARedundancySetObject& operator[](uint32_t i) { return _memRedundancySet[i]; }
    bool RebuildList();
    bool RebuildListCRU();
    bool RebuildListNonCRU();

private:
    std::vector<MemoryMRARedundancySetObject> _memRedundancySet;
    Logger _log;
    unsigned long _iterationNumber;
    bool _IsListBuilt;
};

// Holds at most one record for the whole system memory. It may take references on the
// management-processor handle during a rebuild, which the destructor gives back, so the object
// cannot be copied.
class KAV_EXPORT MemoryOsMemoryMRA {
public:
    explicit MemoryOsMemoryMRA(Logger& log);
    ~MemoryOsMemoryMRA();
    MemoryOsMemoryMRA(const MemoryOsMemoryMRA&) = delete;
    MemoryOsMemoryMRA& operator=(const MemoryOsMemoryMRA&) = delete;
    MRAStatusEnum getFirstData(bool force, MemoryMRAOsMemoryObject& rec);
    MRAStatusEnum getNextData(bool force, MemoryMRAOsMemoryObject& rec);
    MRAStatusEnum commitSet(AbstractMRADataObject& rec);
    uint32_t GetCount() const { return static_cast<uint32_t>(_memOsMemory.size()); }
    MemoryMRAOsMemoryObject& operator[](uint32_t i) { return _memOsMemory[i]; }
    // Picks the driver or the non-driver variant. The variants are public too, and each one that
    // gets its data clears the list before it adds its record, so calling two in a row does not
    // give two records.
    bool RebuildList();
    bool RebuildListCRU();
    bool RebuildListNonCRU();
    bool RebuildListBMC();

private:
    std::vector<MemoryMRAOsMemoryObject> _memOsMemory;
    Logger _log;
    unsigned long _iterationNumber;
    bool _IsListBuilt;
    // References to give back in the destructor. It grows by one with each RebuildListBMC call,
    // including those where the open fails.
    int _bmcRefs;
};

// ---- library globals and entry points ----
extern KAV_EXPORT Logger gMemoryMRAlog;
// May be null, so test it before use, as the adapters here do.
extern KAV_EXPORT ResMemory* gResMemMRI;
extern KAV_EXPORT bool gSystemIsRMP;
// Read on each RebuildList call, so a change takes effect at the next rebuild, not on lists
// already built.
extern KAV_EXPORT bool gCRUDriverIsLoaded;
extern KAV_EXPORT std::string gproductfamily;
extern KAV_EXPORT uint8_t gUseProcessorNumbers;
extern KAV_EXPORT bool gIs_Zephra1_Zephra2;
extern KAV_EXPORT std::vector<uint32_t> gMemBoard;

KAV_EXPORT unsigned char memoryMRA_LoadMRI();
KAV_EXPORT void memoryMRA_UnloadMRI();
KAV_EXPORT unsigned char gMem_UseProcessorNumbers();
KAV_EXPORT bool gIsMemoryUpdated();
KAV_EXPORT std::string GetRMPModeStringFromTOS(uint16_t typeOfSet);

// The library's one management-processor handle (library-private).
MRAStatusEnum _bmc_common_initialize();
// Gives back one reference. It must be called once for each _bmc_common_initialize, a failed one
// included.
MRAStatusEnum _bmc_common_destructor();
// The handle while it is open, else null.
BMC_t* _bmc_common_handle();

KAV_EXPORT MRAStatusEnum _ExtractDDR2JEDEC(const FRU_entry_t& fru, unsigned char& memType, std::string& partNum,
                                           std::string& serialNum, unsigned int& speedNanoSeconds,
                                           unsigned int& maxSpeedMHz, unsigned long long& MBytes,
                                           unsigned short& totalWidth);
KAV_EXPORT MRAStatusEnum _ExtractDDR3JEDEC(const FRU_entry_t& fru, unsigned char& memType, std::string& partNum,
                                           std::string& serialNum, unsigned int& speedNanoSeconds,
                                           unsigned int& maxSpeedMHz, unsigned long long& MBytes,
                                           unsigned short& totalWidth);
KAV_EXPORT void _getMemBoardAndDimmCount(unsigned int& memBoardOrProcCount, unsigned int& dimmCountPerBoard);
KAV_EXPORT void _getBoardAndDimmNumber(DmiMemoryDevice* pMemDevice, int& boardNumber, int& dimmNumber, Logger& log);

// Code-conversion tables.
extern KAV_EXPORT const unsigned char FRU2CIM_MemoryType[12];
// Indexed by the SMBIOS value, so only 0 to 26 may be looked up; a larger value from the firmware
// must be caught first.
extern KAV_EXPORT const unsigned char Smbios2CIM_MemoryType[27];
// Sixteen entries, so the valid index is 0 to 15.
extern KAV_EXPORT const unsigned char Smbios2CIM_FormFactor[16];

#endif
