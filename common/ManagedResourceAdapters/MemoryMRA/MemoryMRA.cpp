// The memory adapter library: its globals and entry points, the shared
// management-processor handle, the code tables, the JEDEC SPD extraction
// and the board and module records.

#include "MemoryMRA.h"

#include <cstdio>
#include <pthread.h>

#include "MemoryMRAConfig.h"
#include "MemoryMRAInternal.h"

Logger gMemoryMRAlog("MemoryMRA");
ResMemory* gResMemMRI = nullptr;
bool gSystemIsRMP = false;
bool gCRUDriverIsLoaded = false;
std::string gproductfamily;
uint8_t gUseProcessorNumbers = 0;
bool gIs_Zephra1_Zephra2 = false;
std::vector<uint32_t> gMemBoard;

namespace {
BMC_t _bmc_structure;
BMC_t* _bmc = nullptr;
int _bmc_refcount = 0;
pthread_mutex_t _memMutex = PTHREAD_MUTEX_INITIALIZER;
} // namespace

const unsigned char FRU2CIM_MemoryType[12] = {0, 2, 5, 0, 17, 10, 18, 20, 21, 21, 21, 24};
const unsigned char Smbios2CIM_MemoryType[27] = {0,  1,  0,  2,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                 16, 17, 18, 19, 20, 21, 21, 0,  0,  0,  24, 25, 26};
const unsigned char Smbios2CIM_FormFactor[16] = {1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 8};

unsigned char memoryMRA_LoadMRI()
{
    gResMemMRI = new ResMemory(gMemoryMRAlog);
    gSystemIsRMP = gResMemMRI->m_SystemIsRMP;
    gCRUDriverIsLoaded = gResMemMRI->m_CRUDriverIsLoaded;
    gproductfamily = gResMemMRI->m_productfamily;
    return 0;
}

void memoryMRA_UnloadMRI()
{
    delete gResMemMRI;
    gResMemMRI = nullptr;
}

unsigned char gMem_UseProcessorNumbers() { return gUseProcessorNumbers; }

MRAStatusEnum _bmc_common_initialize()
{
    pthread_mutex_lock(&_memMutex);
    ++_bmc_refcount;
    if (_bmc == nullptr) {
        if (BMC_open(&_bmc_structure, 0, 98) != 0) {
            pthread_mutex_unlock(&_memMutex);
            return MRA_STATUS_DATA_NOT_AVAILABLE;
        }
        _bmc = &_bmc_structure;
        if (_bmc->Cap.IANA == MemoryMRAConfig::makerIANA &&
            MemoryMRAConfig::oneOf(_bmc->Cap.ProductID, MemoryMRAConfig::zephraProductIds))
            gIs_Zephra1_Zephra2 = true;
    }
    pthread_mutex_unlock(&_memMutex);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum _bmc_common_destructor()
{
    pthread_mutex_lock(&_memMutex);
    if (_bmc_refcount > 0) {
        --_bmc_refcount;
        if (_bmc_refcount == 0 && _bmc != nullptr) {
            BMC_close(_bmc);
            _bmc = nullptr;
        }
    }
    pthread_mutex_unlock(&_memMutex);
    return MRA_STATUS_SUCCESS;
}

BMC_t* _bmc_common_handle()
{
    pthread_mutex_lock(&_memMutex);
    BMC_t* h = _bmc;
    pthread_mutex_unlock(&_memMutex);
    return h;
}

// ---- JEDEC SPD extraction ------------------------------------------------------

static std::string spdText(const uint8_t* spd, size_t from, size_t max)
{
    size_t n = 0;
    while (n < max && spd[from + n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(spd + from), n);
}

static uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

static std::string serialText(uint32_t serial)
{
    char buf[16];
    snprintf(buf, sizeof buf, "%010x", serial);
    return buf;
}

MRAStatusEnum _ExtractDDR2JEDEC(const FRU_entry_t& fru, unsigned char& memType, std::string& partNum,
                                std::string& serialNum, unsigned int& speedNanoSeconds, unsigned int& maxSpeedMHz,
                                unsigned long long& MBytes, unsigned short& totalWidth)
{
    const uint8_t* spd = fru.ddr2.SPD;
    // Fundamental types beyond the table have no CIM equivalent.
    memType = spd[2] < sizeof FRU2CIM_MemoryType ? FRU2CIM_MemoryType[spd[2]] : 0;
    if (spd[73] != 0)
        partNum = spdText(spd, 73, 18);
    uint32_t serial = le32(spd + 95);
    if (serial != 0)
        serialNum = serialText(serial);
    MBytes = fru.nBytes >> 20;
    totalWidth = static_cast<unsigned short>(spd[6] | (spd[7] << 8));
    unsigned whole = spd[9] >> 4, code = spd[9] & 0x0F;
    unsigned ps = whole * 1000;
    switch (code) {
    case 10: ps += 250; break;
    case 11: ps += 330; break;
    case 12: ps += 660; break;
    case 13: ps += 750; break;
    default: ps += code * 100; break;
    }
    // A cycle time of 0 tells nothing about the speed: leave both.
    if (ps != 0) {
        speedNanoSeconds = whole + (code > 4 ? 1 : 0);
        maxSpeedMHz = 1000000 / ps;
    }
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum _ExtractDDR3JEDEC(const FRU_entry_t& fru, unsigned char& memType, std::string& partNum,
                                std::string& serialNum, unsigned int& speedNanoSeconds, unsigned int& maxSpeedMHz,
                                unsigned long long& MBytes, unsigned short& totalWidth)
{
    const uint8_t* spd = fru.ddr3.SPD;
    speedNanoSeconds = 0;
    maxSpeedMHz = 0;
    totalWidth = 0;
    memType = memDevTypeDDR3;
    MBytes = fru.nBytes >> 20;
    uint32_t serial = le32(spd + 122);
    if (serial != 0)
        serialNum = serialText(serial);
    if (spd[128] != 0)
        partNum = spdText(spd, 128, 18);
    return MRA_STATUS_SUCCESS;
}

// ---- locations -----------------------------------------------------------------

static physloc_t memLoc(unsigned detail)
{
    physloc_t p = BMC_physloc_NULL;
    p.source = PHYSLOC_SRC_MEMORY;
    p.detail = detail & 0x0F;
    return p;
}

// ---- what the slot records share ----------------------------------------------------

#define COPY_SET(name)                                                                                            \
    if (!o.m_##name.isNull())                                                                                     \
        m_##name = o.m_##name;

void MemoryMRASlotFields::copySlotFrom(const MemoryMRASlotFields& o)
{
    COPY_SET(ConnectorLayout)
    COPY_SET(SlotHealthState)
    COPY_SET(SlotPhysLoc)
    m_SlotOperationalStatus = o.m_SlotOperationalStatus;
    m_SlotStatusDescriptions = o.m_SlotStatusDescriptions;
}

MRAStatusEnum MemoryMRASlotFields::getSlotPhysLoc(std::string& s) const
{
    if (m_SlotPhysLoc.isNull())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    s = locText(m_SlotPhysLoc.getValue());
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MemoryMRASlotFields::getPhysLoc(physloc_t& out) const
{
    if (m_SlotPhysLoc.isNull())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    out = m_SlotPhysLoc.getValue();
    out.detail = _detail;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MemoryMRASlotFields::getPhysLoc(std::string& s) const
{
    physloc_t p;
    MRAStatusEnum rc = getPhysLoc(p);
    if (rc == MRA_STATUS_SUCCESS)
        s = locText(p);
    return rc;
}

// ---- module slot record ----------------------------------------------------------

MemoryMRAMemModuleSlotObject::MemoryMRAMemModuleSlotObject() : MemoryMRASlotFields(PHYSLOC_DTL_MEM_DIMM) {}

MemoryMRAMemModuleSlotObject::MemoryMRAMemModuleSlotObject(Logger& log)
    : MemoryMRASlotFields(PHYSLOC_DTL_MEM_DIMM), _log(log)
{
    _log.appendLogSource(":MemoryMRAMemModuleSlotObject");
    _log.info("cxtor()");
}

MemoryMRAMemModuleSlotObject::MemoryMRAMemModuleSlotObject(const MemoryMRAMemModuleSlotObject& o)
    : MemoryMRASlotFields(PHYSLOC_DTL_MEM_DIMM)
{
    copySetFrom(o);
}

MemoryMRAMemModuleSlotObject& MemoryMRAMemModuleSlotObject::operator=(const MemoryMRAMemModuleSlotObject& o)
{
    if (this != &o)
        copySetFrom(o);
    return *this;
}

void MemoryMRAMemModuleSlotObject::copySetFrom(const MemoryMRAMemModuleSlotObject& o)
{
    COPY_SET(FormFactor)
    COPY_SET(BankLabel)
    COPY_SET(Capacity)
    COPY_SET(DataWidth)
    COPY_SET(HealthState)
    COPY_SET(InterleavePosition)
    COPY_SET(Manufacturer)
    COPY_SET(MemoryType)
    COPY_SET(PartNumber)
    COPY_SET(PositionInRow)
    COPY_SET(RemovalConditions)
    COPY_SET(SerialNumber)
    COPY_SET(Speed)
    COPY_SET(MaxMemSpeed)
    COPY_SET(ConfiguredSpeed)
    COPY_SET(TotalWidth)
    COPY_SET(ProcNumber)
    COPY_SET(Veramem)
    COPY_SET(MinVoltage)
    COPY_SET(Rank)
    COPY_SET(Technology)
    copySlotFrom(o);
    m_OperationalStatus = o.m_OperationalStatus;
    m_Spd = o.m_Spd;
    m_StatusDescriptions = o.m_StatusDescriptions;
}

static MRAStatusEnum numberOf(const Property<physloc_t>& loc, unsigned short& n)
{
    if (loc.isNull() || loc.getValue().ext == 0xFF) {
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    }
    physloc_t p = loc.getValue();
    n = p.cell == 0xFF ? p.ext : static_cast<unsigned short>(p.cell * 10 + p.ext);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MemoryMRAMemModuleSlotObject::getSlotNumber(unsigned char& n) const
{
    unsigned short v = 0;
    MRAStatusEnum rc = numberOf(m_SlotPhysLoc, v);
    if (rc == MRA_STATUS_SUCCESS)
        n = static_cast<unsigned char>(v);
    return rc;
}

void MemoryMRAMemModuleSlotObject::setSlotNumber(unsigned char n)
{
    physloc_t p = m_SlotPhysLoc.isNull() ? memLoc(PHYSLOC_DTL_MEM_CARRIER_SLOT) : m_SlotPhysLoc.getValue();
    p.ext = n;
    m_SlotPhysLoc.setValue(p);
}

MRAStatusEnum MemoryMRAMemModuleSlotObject::getSocketNumber(unsigned short& n) const
{
    if (m_SlotPhysLoc.isNull())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    physloc_t p = m_SlotPhysLoc.getValue();
    n = p.subslot == 0xFF ? p.slot : static_cast<unsigned short>(p.slot * 16 + p.subslot);
    return MRA_STATUS_SUCCESS;
}

void MemoryMRAMemModuleSlotObject::setSocketNumber(unsigned short n)
{
    physloc_t p = m_SlotPhysLoc.isNull() ? memLoc(PHYSLOC_DTL_MEM_CARRIER_SLOT) : m_SlotPhysLoc.getValue();
    p.slot = static_cast<uint8_t>(n & 0xFF);
    m_SlotPhysLoc.setValue(p);
}

MRAStatusEnum MemoryMRAMemModuleSlotObject::isPopulated(bool& p) const
{
    p = !m_Capacity.isNull() && m_Capacity.getValue() != 0;
    return MRA_STATUS_SUCCESS;
}

unsigned short MemoryMRAMemModuleSlotObject::findTechnology(unsigned short details, unsigned short lrdimm)
{
    if (details & 0x2000)
        return lrdimm == 1 ? typeDetLRDIMM : typeDetRDIMM;
    if (details & 0x4000)
        return typeDetUDIMM;
    if (details & 0x8000)
        return typeDetLRDIMM;
    return typeDetUnknown;
}

template <typename T> static void printList(const char* label, const std::vector<T>& v)
{
    printf("%s", label);
    for (const T& x : v)
        printf("%u ", static_cast<unsigned>(x));
    printf("\n");
}

static void printTexts(const char* label, const TextList& v)
{
    printf("%s", label);
    for (const std::string& x : v)
        printf("%s ", x.c_str());
    printf("\n");
}

#define PRINT_NUM(label, getter, T)                                                                               \
    {                                                                                                             \
        T v{};                                                                                                    \
        if (getter(v) == MRA_STATUS_SUCCESS)                                                                      \
            printf("%s%llu\n", label, static_cast<unsigned long long>(v));                                        \
    }
#define PRINT_TEXT(label, getter)                                                                                 \
    {                                                                                                             \
        std::string v;                                                                                            \
        if (getter(v) == MRA_STATUS_SUCCESS)                                                                      \
            printf("%s%s\n", label, v.c_str());                                                                   \
    }

void MemoryMRAMemModuleSlotObject::logData() const
{
    printf("\tMemorySlot =================\n");
    PRINT_TEXT("\tBank Label        : ", getBankLabel)
    PRINT_TEXT("\tSlot Physloc      : ", getSlotPhysLoc)
    PRINT_NUM("\tCPU Number        : ", getProcNumber, unsigned char)
    PRINT_NUM("\tConnectorLayout   : ", getConnectorLayout, unsigned short)
    bool populated = false;
    isPopulated(populated);
    if (!populated) {
        printf("\t No DIMM installed\n");
        return;
    }
    PRINT_NUM("\tCapacity          : ", getCapacity, unsigned long long)
    PRINT_NUM("\tDataWidth         : ", getDataWidth, unsigned short)
    PRINT_NUM("\tFormFactor        : ", getFormFactor, unsigned short)
    PRINT_NUM("\tHealthState       : ", getHealthState, unsigned short)
    PRINT_NUM("\tInterleavePosition: ", getInterleavePosition, unsigned int)
    PRINT_TEXT("\tManufacturer      : ", getManufacturer)
    PRINT_NUM("\tMemoryType        : ", getMemoryType, unsigned short)
    if (!m_OperationalStatus.empty())
        printList("\tOperationalStatus : ", m_OperationalStatus);
    if (!m_StatusDescriptions.empty())
        printTexts("\tStatusDescriptions: ", m_StatusDescriptions);
    PRINT_TEXT("\tPartNumber        : ", getPartNumber)
    PRINT_NUM("\tRemoval Conditions: ", getRemovalConditions, KAV::removalConditions)
    PRINT_TEXT("\tSerialNumber      : ", getSerialNumber)
    PRINT_NUM("\tSpeed             : ", getSpeed, unsigned int)
    PRINT_NUM("\tMaxMemSpeed       : ", getMaxMemSpeed, unsigned int)
    PRINT_NUM("\tConfiguredSpeed   : ", getConfiguredSpeed, unsigned int)
    PRINT_NUM("\tTotalWidth        : ", getTotalWidth, unsigned short)
    if (!m_Spd.empty()) {
        printf("\tSPD               : ");
        for (unsigned char b : m_Spd)
            printf("%u ", b);
    }
    printf("\n");
    PRINT_NUM("\tVeramem             : ", getVeramem, unsigned short)
    PRINT_NUM("\tMinVoltage             : ", getMinVoltage, unsigned int)
    PRINT_NUM("\tRank             : ", getRank, unsigned short)
    PRINT_NUM("\ttechnology\t\t\t  : ", getTechnology, unsigned short)
}

// ---- board slot record ---------------------------------------------------------------

MemoryMRAMemBoardSlotObject::MemoryMRAMemBoardSlotObject() : MemoryMRASlotFields(PHYSLOC_DTL_MEM_CARRIER) {}

MemoryMRAMemBoardSlotObject::MemoryMRAMemBoardSlotObject(Logger& log)
    : MemoryMRASlotFields(PHYSLOC_DTL_MEM_CARRIER), _log(log)
{
    _log.appendLogSource(":MemoryMRAMemBoardSlotObject");
    _log.info("cxtor()");
}

MemoryMRAMemBoardSlotObject::MemoryMRAMemBoardSlotObject(const MemoryMRAMemBoardSlotObject& o)
    : MemoryMRASlotFields(PHYSLOC_DTL_MEM_CARRIER)
{
    copySetFrom(o);
}

MemoryMRAMemBoardSlotObject& MemoryMRAMemBoardSlotObject::operator=(const MemoryMRAMemBoardSlotObject& o)
{
    if (this != &o)
        copySetFrom(o);
    return *this;
}

void MemoryMRAMemBoardSlotObject::copySetFrom(const MemoryMRAMemBoardSlotObject& o)
{
    memModuleSlots = o.memModuleSlots;
    copySlotFrom(o);
    COPY_SET(AvailableMemory)
    COPY_SET(HealthState)
    COPY_SET(HostingBoard)
    COPY_SET(Locked)
    COPY_SET(PackageType)
    COPY_SET(PartNumber)
    COPY_SET(RemovalConditions)
    COPY_SET(SerialNumber)
    COPY_SET(ProcNumber)
    COPY_SET(TotalMemory)
    m_OperationalStatus = o.m_OperationalStatus;
    m_StatusDescriptions = o.m_StatusDescriptions;
}

MRAStatusEnum MemoryMRAMemBoardSlotObject::getNumberOfSockets(int& n) const
{
    n = static_cast<int>(memModuleSlots.size());
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MemoryMRAMemBoardSlotObject::getNumber(unsigned short& n) const { return numberOf(m_SlotPhysLoc, n); }

void MemoryMRAMemBoardSlotObject::setNumber(unsigned short n)
{
    if (n == 255)
        return;
    physloc_t p = m_SlotPhysLoc.isNull() ? memLoc(PHYSLOC_DTL_MEM_CARRIER_SLOT) : m_SlotPhysLoc.getValue();
    p.ext = static_cast<uint8_t>(n & 0xFF);
    m_SlotPhysLoc.setValue(p);
}

MemoryMRAMemModuleSlotObject* MemoryMRAMemBoardSlotObject::_addMemoryModule(
    physloc_t loc, const std::string& bankLabel, unsigned long long capacity, unsigned short memoryType,
    unsigned short formFactor, unsigned short dataWidth, unsigned short totalWidth, const std::string& manufacturer,
    const std::string& partNumber, const std::string& serialNumber, unsigned short health,
    const StatusList& opStatus, const TextList& descriptions)
{
    MemoryMRAMemModuleSlotObject m;
    m.setConnectorLayout(1);
    if (!bankLabel.empty())
        m.setBankLabel(bankLabel);
    m.setSlotHealthState(memHealthStateOK);
    m.setSlotStatusDescriptions(TextList{"Memory module slot status: OK"});
    m.setSlotOperationalStatus(StatusList{opstatOK});
    if (capacity != 0) {
        m.setCapacity(capacity);
        m.setFormFactor(formFactor);
        m.setMemoryType(memoryType);
        m.setHealthState(health);
        if (!opStatus.empty())
            m.setOperationalStatus(opStatus);
        if (!descriptions.empty())
            m.setStatusDescriptions(descriptions);
        m.setRemovalConditions(KAV::removalConditionOff);
        if (dataWidth != 0)
            m.setDataWidth(dataWidth);
        if (totalWidth != 0)
            m.setTotalWidth(totalWidth);
        if (!manufacturer.empty())
            m.setManufacturer(manufacturer);
        if (!partNumber.empty())
            m.setPartNumber(partNumber);
        if (!serialNumber.empty())
            m.setSerialNumber(serialNumber);
    }
    if (!sameLoc(loc, BMC_physloc_NULL))
        m.setSlotPhysLoc(loc);
    memModuleSlots.push_back(m);
    return &memModuleSlots.back();
}

bool MemoryMRAMemBoardSlotObject::_getDIMMSocketPtr(physloc_t loc, MemoryMRAMemModuleSlotObject*& out)
{
    return findSlot(memModuleSlots, loc, PHYSLOC_DTL_MEM_DIMM_SLOT, out);
}

void MemoryMRAMemBoardSlotObject::_physlocAddBladeOrCabInfo(bool blade, unsigned char number)
{
    if (m_SlotPhysLoc.isNull()) {
        _log.warn("Bogus physical location string for Memory Board. Cannot append Blade Or Cabinet # %d", number);
    } else {
        physloc_t p = m_SlotPhysLoc.getValue();
        (blade ? p.cell : p.cab) = number;
        m_SlotPhysLoc.setValue(p);
    }
    for (size_t i = 0; i < memModuleSlots.size(); ++i) {
        physloc_t p;
        if (memModuleSlots[i].getSlotPhysLoc(p) != MRA_STATUS_SUCCESS) {
            _log.warn("Bogus physical location string for Memory Socket %d. Cannot append Blade or Cabinet # %d",
                      static_cast<int>(i), number);
            continue;
        }
        (blade ? p.cell : p.cab) = number;
        memModuleSlots[i].setSlotPhysLoc(p);
    }
}

void MemoryMRAMemBoardSlotObject::logData() const
{
    printf("BoardSlot =================\n");
    PRINT_NUM("  Hosting Board     : ", getHostingBoard, bool)
    PRINT_TEXT("  Slot Physloc      : ", getSlotPhysLoc)
    PRINT_NUM("  CPU Number        : ", getProcNumber, unsigned char)
    PRINT_NUM("  ConnectorLayout   : ", getConnectorLayout, unsigned short)
    PRINT_NUM("  AvailableMemory   : ", getAvailableMemory, int)
    PRINT_NUM("  HealthState       : ", getHealthState, unsigned short)
    PRINT_NUM("  Locked            : ", getLocked, unsigned short)
    PRINT_NUM("  NumberOfSockets   : ", getNumberOfSockets, int)
    PRINT_TEXT("  PartNumber        : ", getPartNumber)
    PRINT_NUM("  Removal Conditions: ", getRemovalConditions, KAV::removalConditions)
    PRINT_TEXT("  SerialNumber      : ", getSerialNumber)
    PRINT_NUM("  Total Memory      : ", getTotalMemory, int)
    PRINT_NUM("  Package Type      : ", getPackageType, KAV::packageType)
    if (!m_OperationalStatus.empty())
        printList("  OperationalStatus : ", m_OperationalStatus);
    if (!m_StatusDescriptions.empty())
        printTexts("  StatusDescriptions: ", m_StatusDescriptions);
    for (const MemoryMRAMemModuleSlotObject& m : memModuleSlots)
        m.logData();
}
