#include "KAVPhysloc.h"

#include <cstdio>
#include <cstring>

#include "AutoMutex.h"
#include "KAVPlatformConfig.h"
#include "PCIMRI.h"

namespace KAV {

pthread_mutex_t KAVPhysloc::_PLmutex = PTHREAD_MUTEX_INITIALIZER;
int KAVPhysloc::_bmc_refcount = 0;
BMC_t* KAVPhysloc::_pBMC = nullptr;
BMC_t KAVPhysloc::_bmc;
int KAVPhysloc::_pci_refcount = 0;
PCIMRI* KAVPhysloc::_pPCIMRI = nullptr;
bool KAVPhysloc::_pci_initialized = false;
bool KAVPhysloc::_isCellular = false;
bool KAVPhysloc::_isBlade = false;
bool KAVPhysloc::_platformHasRootComplexInfo = false;
bool KAVPhysloc::_tupleHoldsPCI = false;
bool KAVPhysloc::_tupleHoldsBMC = false;
Logger KAVPhysloc::_log("KAVPhysloc");

// What the library still holds (the lasting references of the PCI
// function locations, a side a provider never closed: the PCI interface
// and the management processor's handle) is given back when the library
// itself goes, with the last module that loaded it or at exit: nothing can
// read it after that. Defined after the members it releases, so that it
// goes before them; the access library it closes the handle with is
// unloaded after this one.
struct KAVPhyslocUnload {
    ~KAVPhyslocUnload() { KAVPhysloc::_releaseAll(); }
};
static KAVPhyslocUnload physlocUnload;

namespace {

const uint8_t kNotGiven = 0xFF;

std::string dec(int v) { return std::to_string(v); }

std::string hex2(int v)
{
    char b[8];
    snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

std::string hexPair(int a, int b)
{
    char s[8];
    snprintf(s, sizeof s, "%X%X", a & 0xFF, b & 0xFF);
    return s;
}

physloc_t allNotGiven()
{
    physloc_t loc;
    memset(&loc, 0xFF, sizeof loc);
    return loc;
}

bool isNull(const physloc_t& loc) { return memcmp(&loc, &BMC_physloc_NULL, sizeof loc) == 0; }

} // namespace

// ---- the two process-wide sides --------------------------------------------

int KAVPhysloc::_bmc_common_initialize()
{
    AutoMutex lock(&_PLmutex);
    ++_bmc_refcount;
    if (_pBMC != nullptr)
        return 0;
    int rc = BMC_open(&_bmc, 0, 97);
    if (rc != 0) {
        printf("BMC_open() init failed: %s\n", BMC_strerror(rc));
        fflush(stdout);
        --_bmc_refcount;
        return 1;
    }
    bool maker = _bmc.Cap.IANA == KAVConfig::makerIANA;
    _isCellular = maker && KAVConfig::oneOf(_bmc.Cap.ProductID, KAVConfig::cellPartitionedProductIds);
    _isBlade = _bmc.BladeCap != nullptr;
    _platformHasRootComplexInfo = maker && (_bmc.Cap.ProductID == KAVConfig::rootComplexPrimaryProductId ||
                                            _bmc.Cap.ProductID == KAVConfig::rootComplexSecondaryProductId);
    _pBMC = &_bmc;
    return 0;
}

int KAVPhysloc::_bmc_common_destructor()
{
    AutoMutex lock(&_PLmutex);
    if (_bmc_refcount > 0)
        --_bmc_refcount;
    if (_bmc_refcount <= 0 && _pBMC != nullptr && !_tupleHoldsBMC) {
        BMC_close(&_bmc);
        _pBMC = nullptr;
    }
    return 0;
}

int KAVPhysloc::_pci_common_initialize()
{
    AutoMutex lock(&_PLmutex);
    ++_pci_refcount;
    if (_pPCIMRI == nullptr) {
        _pPCIMRI = new PCIMRI(_log);
        _pci_initialized = true;
    }
    return 0;
}

int KAVPhysloc::_pci_common_destructor()
{
    AutoMutex lock(&_PLmutex);
    if (_pci_refcount > 0)
        --_pci_refcount;
    if (_pci_refcount <= 0 && _pci_initialized && !_tupleHoldsPCI) {
        delete _pPCIMRI;
        _pPCIMRI = nullptr;
        _pci_initialized = false;
    }
    return 0;
}

void KAVPhysloc::_releaseAll()
{
    AutoMutex lock(&_PLmutex);
    delete _pPCIMRI;
    _pPCIMRI = nullptr;
    _pci_initialized = false;
    _pci_refcount = 0;
    if (_pBMC != nullptr)
        BMC_close(&_bmc);
    _pBMC = nullptr;
    _bmc_refcount = 0;
    _tupleHoldsPCI = _tupleHoldsBMC = false;
}

int KAVPhysloc::init(const int& initFlag)
{
    int rc = 0;
    if (initFlag & 1)
        rc += _pci_common_initialize();
    if (initFlag & 2)
        rc += _bmc_common_initialize();
    return rc;
}

int KAVPhysloc::close(const int& closeFlag)
{
    if (closeFlag & 1)
        _pci_common_destructor();
    if (closeFlag & 2)
        _bmc_common_destructor();
    return 0;
}

bool KAVPhysloc::isBMCInit()
{
    AutoMutex lock(&_PLmutex);
    return _pBMC != nullptr;
}

bool KAVPhysloc::isPCIInit()
{
    AutoMutex lock(&_PLmutex);
    return _pPCIMRI != nullptr;
}

// ---- the location of a PCI function ----------------------------------------

std::string KAVPhysloc::getPhyslocStrFromPCITuple(const pcidev_t& pciInfo)
{
    // The first use takes references of its own that are never given back,
    // and that no release can take away, so that a provider closing its
    // reference (or closing once too often) cannot delete the PCI interface
    // while this or a later call reads it.
    bool takePCI, takeBMC;
    {
        AutoMutex lock(&_PLmutex);
        takePCI = !_tupleHoldsPCI;
        takeBMC = !_tupleHoldsBMC;
        _tupleHoldsPCI = true;
    }
    if (takePCI)
        _pci_common_initialize();
    if (takeBMC && _bmc_common_initialize() == 0) {
        AutoMutex lock(&_PLmutex);
        _tupleHoldsBMC = true;
    }
    PCIMRI* pci;
    {
        AutoMutex lock(&_PLmutex);
        pci = _pPCIMRI;
    }

    physloc_t loc = allNotGiven();
    loc.source = PHYSLOC_SRC_IO;
    PCIDevice d;
    if (pci != nullptr && pci->getPCIDevice(pciInfo.bus, pciInfo.dev, pciInfo.func, d) == 0) {
        if (d.slot == 0) {
            loc.subslot = static_cast<uint8_t>(d.embeddedID);
            loc.detail = (d.classCode == 1 || d.classCode == 2) ? PHYSLOC_DTL_IO_NETWORK : PHYSLOC_DTL_IO_UNKNOWN;
        } else if (isTarnwick()) {
            loc.cab = static_cast<uint8_t>(d.enclosureNum);
            loc.bay = 0;
            loc.ioc = static_cast<uint8_t>(d.bladeNum);
            loc.cell = static_cast<uint8_t>(d.rootComplexNum);
            loc.ext = static_cast<uint8_t>(d.rootPortNum);
            if (d.rootPortNum == 3)
                loc.detail = PHYSLOC_DTL_IO_LBA;
            else if (d.rootPortNum == 5 || d.rootPortNum == 7)
                loc.detail = PHYSLOC_DTL_IO_EXPANSION_BRIDGE;
        } else {
            loc.detail = PHYSLOC_DTL_IO_ADAPTER_SLOT;
        }
        loc.slot = static_cast<uint8_t>(d.slot);
    }
    char text[BMC_PHYSLOC_STRLEN];
    BMC_physloc_to_str(&loc, text);
    _log.info("Location is %s \n", text);
    return text;
}

physloc_t KAVPhysloc::getPhyslocFromPCITuple(const pcidev_t& pciInfo)
{
    physloc_t loc;
    BMC_str_to_physloc(getPhyslocStrFromPCITuple(pciInfo).c_str(), &loc);
    return loc;
}

// ---- human-readable text -------------------------------------------------------

std::string KAVPhysloc::physlocToHWLocation(const physloc_t& loc)
{
    // A failed open has already given its reference back.
    if (_bmc_common_initialize() != 0)
        return "Unknown Physical Location";
    bool tw = false, mk6 = false;
    platformTests(tw, mk6);
    const bool slotGiven = loc.slot != kNotGiven, extGiven = loc.ext != kNotGiven;
    const bool subGiven = loc.subslot != kNotGiven, cellGiven = loc.cell != kNotGiven;
    const bool iocGiven = loc.ioc != kNotGiven, bayGiven = loc.bay != kNotGiven, cabGiven = loc.cab != kNotGiven;
    const int src = loc.source, dtl = loc.detail;
    std::string s;

    switch (src) {
    case PHYSLOC_SRC_PROCESSOR:
    case PHYSLOC_SRC_PROCESSOR_CACHE:
        if (!tw && dtl == PHYSLOC_DTL_CPU_FAN)
            s += "Fan for ";
        if (slotGiven)
            s += "CPUSocket=" + dec(loc.slot) + " on ";
        s += extGiven ? "ProcessorBoard=" + dec(loc.ext) : "System Mainboard";
        break;
    case PHYSLOC_SRC_POWER:
        s = "PowerSupplySlot=" + dec(loc.slot);
        break;
    case PHYSLOC_SRC_PLATFORM:
        if (dtl == PHYSLOC_DTL_PLATFORM_CAB_FAN)
            s = "CabinetFan=" + hex2(loc.slot);
        else if (dtl == PHYSLOC_DTL_PLATFORM_CARD_CAGE_FAN)
            s = "CardCageFan=" + dec(loc.slot);
        else if (dtl == PHYSLOC_DTL_PLATFORM_BACKPLANE)
            s = "Platform backplane";
        else
            s = "Unknown Platform location";
        break;
    case PHYSLOC_SRC_MEMORY:
        if (dtl == PHYSLOC_DTL_MEM_DIMM_SLOT || dtl == PHYSLOC_DTL_MEM_DIMM) {
            s = "Socket=" + (subGiven ? hexPair(loc.slot, loc.subslot) : hex2(loc.slot));
            if (!extGiven)
                s += " on System Mainboard";
            else if (tw)
                s += " memory for Processor Board=" + dec(loc.ext);
            else if (mk6)
                s += " on ProcessorBoard=" + dec(loc.ext);
            else
                s += " on MemoryBoard=" + dec(loc.ext);
        } else {
            if (!extGiven)
                s = "System Mainboard";
            else if (tw)
                s = " memory for Processor Board=" + dec(loc.ext);
            else if (mk6)
                s = "ProcessorBoard=" + dec(loc.ext);
            else
                s = "MemoryBoard=" + dec(loc.ext);
        }
        break;
    case PHYSLOC_SRC_IO:
        if (dtl == PHYSLOC_DTL_IO_ADAPTER_SLOT || dtl == PHYSLOC_DTL_IO_LBA || dtl == PHYSLOC_DTL_IO_EXPANSION_BRIDGE) {
            if (tw)
                s = loc.ext == 3 ? "BLOM Slot=" : (loc.ext == 5 || loc.ext == 7) ? "Mezzanine Slot=" : "Slot=";
            else
                s = _isBlade ? "Mezzanine=" : "Slot=";
            s += slotGiven ? dec(loc.slot) : "Unknown";
        } else if (_platformHasRootComplexInfo) {
            if (cellGiven)
                s += "Embedded Controller at RootComplex=" + dec(loc.cell);
            if (extGiven)
                s += " RootPort=" + dec(loc.ext);
            if (subGiven)
                s += "Embedded Controller=" + dec(loc.subslot);
        } else if (_isCellular) {
            s = "Embedded Controller in Slot=" + dec(loc.slot);
        } else {
            s = "Embedded Controller=" + dec(loc.subslot);
        }
        break;
    case PHYSLOC_SRC_CELL:
        if (dtl == PHYSLOC_DTL_CELL_FAN)
            s = "CellFan=" + dec(loc.slot);
        else if (dtl == PHYSLOC_DTL_CELL_BOARD)
            s = _isBlade ? "System Mainboard" : "Cell Mainboard";
        else
            s = "Unknown Cell location";
        break;
    default:
        s = "Unknown Physical Location";
        break;
    }

    if (!tw && (cabGiven || bayGiven || iocGiven || (cellGiven && src != PHYSLOC_SRC_IO)))
        s += " in";
    if (bayGiven && !tw)
        s += " Bay=" + dec(loc.bay);
    if (iocGiven) {
        if (_isCellular) {
            if (src == PHYSLOC_SRC_IO)
                s += " Chassis=" + dec(loc.ioc);
            else if (src == PHYSLOC_SRC_PLATFORM && dtl == PHYSLOC_DTL_PLATFORM_CAB_FAN &&
                     KAVConfig::oneOf(_bmc.Cap.PlatformID, KAVConfig::frontRearPlatformIds))
                s += loc.ioc == 1 ? " (rear)" : " (front)";
            else
                s += " Backplane=" + dec(loc.ioc);
        } else if (src == PHYSLOC_SRC_IO && (_isBlade || tw)) {
            s += " Blade=" + dec(loc.ioc);
        } else {
            s += (tw ? " Backplane=" : " Invalid Chassis=") + dec(loc.ioc);
        }
    }
    if (cellGiven) {
        bool primaryRC = _bmc.Cap.IANA == KAVConfig::makerIANA &&
                         _bmc.Cap.ProductID == KAVConfig::rootComplexPrimaryProductId;
        if ((src == PHYSLOC_SRC_IO && _isBlade) || primaryRC) {
            if (!(tw && src == PHYSLOC_SRC_IO))
                s += " Blade=" + dec(loc.cell);
        } else {
            s += (_isCellular ? " Cell=" : " Blade=") + dec(loc.cell);
        }
    }
    if (cabGiven)
        s += (tw ? " Enclosure=" : " Cabinet=") + dec(loc.cab);
    _bmc_common_destructor();
    return s;
}

std::string KAVPhysloc::physlocToHWLocation(const std::string& physLoc)
{
    physloc_t loc;
    BMC_str_to_physloc(physLoc.c_str(), &loc);
    if (loc.source == 0xF && loc.detail == 0xF)
        return "ERROR: physlocToHwLocation invalid Location String given (" + physLoc +
               "). Should be of format '##-##-##-##-##-##-##-##', where '#' is a hex digit.";
    return physlocToHWLocation(loc);
}

// ---- location information vectors and unique ids -------------------------------

int KAVPhysloc::createLocationInfoVectors(const physloc_t& loc, std::vector<std::string>* info,
                                          std::vector<uint16_t>* desc, bool skipVal)
{
    if (_bmc_common_initialize() != 0)
        return 2;
    const int src = loc.source, dtl = loc.detail;
    const bool bladeIO = _isBlade && src == PHYSLOC_SRC_IO;
    const bool embeddedRootPortIO = _platformHasRootComplexInfo && src == PHYSLOC_SRC_IO && dtl != 5;
    bool tw = false, mk6 = false;
    platformTests(tw, mk6);
    const bool slotGiven = loc.slot != kNotGiven, extGiven = loc.ext != kNotGiven;
    const bool subGiven = loc.subslot != kNotGiven, cellGiven = loc.cell != kNotGiven;
    auto add = [&](const std::string& text, int code) {
        info->push_back(text);
        if (code >= 0)
            desc->push_back(static_cast<uint16_t>(code));
    };

    if (subGiven && src != PHYSLOC_SRC_MEMORY)
        add(dec(loc.subslot), 17);
    if (slotGiven && !embeddedRootPortIO && (!subGiven || src == PHYSLOC_SRC_MEMORY)) {
        switch (src) {
        case PHYSLOC_SRC_PROCESSOR:
        case PHYSLOC_SRC_PROCESSOR_CACHE:
            add(dec(loc.slot), 4);
            break;
        case PHYSLOC_SRC_POWER:
            add(dec(loc.slot), 0);
            break;
        case PHYSLOC_SRC_PLATFORM:
            if (dtl == 3 || dtl == 4)
                add(hex2(loc.slot), 4);
            else
                add(dec(loc.slot), -1); // no code: the vectors then differ
            break;
        case PHYSLOC_SRC_MEMORY:
            add(subGiven ? hexPair(loc.slot, loc.subslot) : hex2(loc.slot), 4);
            break;
        case PHYSLOC_SRC_IO:
            if (dtl == 5 || dtl == 3 || dtl == 4)
                add(dec(loc.slot), bladeIO ? (dtl == 3 ? 17 : 1) : 3);
            else
                add(dec(loc.slot), 17);
            break;
        default:
            add(dec(loc.slot), 12);
            break;
        }
    }
    if (extGiven && tw && (src != PHYSLOC_SRC_IO || !skipVal))
        add(dec(loc.ext), 15);
    else if (extGiven && dtl != 5 && !tw)
        add(dec(loc.ext), embeddedRootPortIO ? 17
                          : (src == PHYSLOC_SRC_PROCESSOR || src == PHYSLOC_SRC_PROCESSOR_CACHE) ? 0
                          : mk6 ? 15
                                : 5);
    else if (src == PHYSLOC_SRC_MEMORY)
        add("0", mk6 ? 17 : 5);
    if (cellGiven && tw && (src != PHYSLOC_SRC_IO || !skipVal))
        add(dec(loc.cell), 14);
    else if (cellGiven && (_isCellular || src != PHYSLOC_SRC_IO))
        add(dec(loc.cell), _isCellular ? 10 : 14);
    if (loc.ioc != kNotGiven)
        add(dec(loc.ioc), !_isCellular ? 14 : src == PHYSLOC_SRC_IO ? 6 : 9);
    if (loc.bay != kNotGiven && !tw)
        add(dec(loc.bay), 2);
    if (loc.cab != kNotGiven)
        add(dec(loc.cab), 7);
    _bmc_common_destructor();
    return info->size() != desc->size() ? 1 : 0;
}

int KAVPhysloc::createLocationInfoVectors(const std::string& locstr, std::vector<std::string>* info,
                                          std::vector<uint16_t>* desc)
{
    physloc_t loc;
    BMC_str_to_physloc(locstr.c_str(), &loc);
    return createLocationInfoVectors(loc, info, desc, false);
}

std::string KAVPhysloc::physlocToUniqueID(const std::string& providerName, const physloc_t& loc,
                                          const int& alternateID)
{
    std::string id = "QNZ:" + providerName + ":";
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    if (!isNull(loc)) {
        createLocationInfoVectors(loc, &texts, &codes, false);
        for (size_t i = texts.size(); i > 0; --i) {
            id += texts[i - 1];
            if (i > 1)
                id += "-";
        }
        if (loc.source == PHYSLOC_SRC_CELL)
            id += "-CELL";
        if (loc.source == PHYSLOC_SRC_PLATFORM && loc.detail == PHYSLOC_DTL_PLATFORM_CARD_CAGE_FAN)
            id += "-IOC";
    }
    if (texts.empty())
        id += dec(alternateID);
    return id;
}

} // namespace KAV
