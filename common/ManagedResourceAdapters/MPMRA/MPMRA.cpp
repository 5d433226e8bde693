#include "MPMRA.h"

#include <sys/stat.h>

#include "HostSeam.h"
#include "ManagedResourceAdapters/MRAIteration.h"
#include "MPMRASMIF.h"
#include "MPMRATaplink.h"
#include "SMIFPackets.h"

namespace {

struct TypeText {
    const char* product;
    const char* family;
};

// By mpTypeEnum value; null where the type has no text.
const TypeText typeTexts[] = {
    {nullptr, nullptr},
    {"Other", "Other"},
    {"PCI Board-Remote Console Edition II (RCX II)", "RO6"},
    {"Lumo (Lumo 1)", "RO5"},
    {"Lumo 2 (Lumo 2)", "RO7"},
    {"Ironvale Management Processor", "MP"},
    {"Ironvale Lumo (Lumo 1)", "Lumo"},
    {"Ironvale Lumo 2 (Lumo 2)", "Lumo2"},
    {"Ember 100 (EM100)", "Ember 100 (EM100)"},
    {"Lumo 3 (Lumo 3)", "RO9"},
    {nullptr, nullptr},
    {"Lumo 4 (Lumo4)", "RO10"},
};

const TypeText* typeText(mpTypeEnum t)
{
    if (t < 0 || static_cast<size_t>(t) >= sizeof typeTexts / sizeof typeTexts[0] || typeTexts[t].product == nullptr)
        return nullptr;
    return &typeTexts[t];
}

MRAStatusEnum copyUnlessEmpty(const std::string& field, std::string& out)
{
    if (field.empty())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    out = field;
    return MRA_STATUS_SUCCESS;
}

template <class T>
MRAStatusEnum copyListUnlessEmpty(const std::vector<T>& field, std::vector<T>& out)
{
    if (field.empty())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    out = field;
    return MRA_STATUS_SUCCESS;
}

} // namespace

// ---- MPMRADataObject ---------------------------------------------------------

MPMRADataObject::MPMRADataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":MPMRADataObject");
    _log.info("cxtor()");
}

MPMRADataObject::MPMRADataObject(const MPMRADataObject& other) : _log(other._log), _mp(other._mp)
{
}

MPMRADataObject& MPMRADataObject::operator=(const MPMRADataObject& other)
{
    _log = other._log;
    _mp = other._mp;
    return *this;
}

MPMRADataObject::~MPMRADataObject()
{
    _log.info("dxtor()");
}

MRAStatusEnum MPMRADataObject::setMPData(const mpData& data)
{
    _mp = data;
    return MRA_STATUS_SUCCESS;
}

// The fields that are always available, and the fields the adapter updates.
#define MP_GET(Name, field, Type) KAVMRA_GETTER(MPMRADataObject, Name, Type, _mp.field, false)
MP_GET(getPCIInfo, pciDataList, std::vector<MP_PCIData>)
MP_GET(getMPEnabled, mpEnabled, mpEnabledEnum)
MP_GET(getMPType, mpType, mpTypeEnum)
MP_GET(getMPNICCondition, mpNICCondition, mpNICCondEnum)
MP_GET(getMPProtocols, mpProtocols, std::vector<mpProtoEnum>)
MP_GET(getMPUID, mpUID, std::string)
MP_GET(getMPFWVer, mpFWVer, std::string)
MP_GET(getMPHWVer, mpHWVer, uint32_t)
MP_GET(getMPHackerAttemptThresholdExceeded, mpHackerAttemptThresholdExceeded, bool)
MP_GET(getMPSelfTestError, mpSelfTestError, uint32_t)
MP_GET(getMPInterfaceError, mpInterfaceError, bool)
MP_GET(getMPHackerAttemptThreshold, mpHackerAttemptThreshold, uint16_t)
#undef MP_GET
#define MP_SET(Name, field, Type) KAVMRA_SETTER(MPMRADataObject, Name, Type, _mp.field)
MP_SET(setMPNICCondition, mpNICCondition, mpNICCondEnum)
MP_SET(setMPFWVer, mpFWVer, const std::string&)
MP_SET(setMPDate, mpDate, time_t)
MP_SET(setMPHackerAttemptThresholdExceeded, mpHackerAttemptThresholdExceeded, bool)
MP_SET(setMPSelfTestError, mpSelfTestError, uint32_t)
MP_SET(setMPInterfaceError, mpInterfaceError, bool)
#undef MP_SET

MRAStatusEnum MPMRADataObject::getMPHostName(std::string& v) { return copyUnlessEmpty(_mp.mpHostname, v); }
MRAStatusEnum MPMRADataObject::getMPIPv6Addr(std::string& v) { return copyUnlessEmpty(_mp.mpIPv6Addr, v); }
MRAStatusEnum MPMRADataObject::getMPIPv6GatewayAddr(std::string& v)
{
    return copyUnlessEmpty(_mp.mpIPv6GatewayAddr, v);
}
MRAStatusEnum MPMRADataObject::getMPIPv4Addr(std::string& v) { return copyUnlessEmpty(_mp.mpIPv4Addr, v); }
MRAStatusEnum MPMRADataObject::getMPIPv4SubnetMask(std::string& v) { return copyUnlessEmpty(_mp.mpIPv4SubnetMask, v); }
MRAStatusEnum MPMRADataObject::getMPIPv4GatewayAddr(std::string& v)
{
    return copyUnlessEmpty(_mp.mpIPv4GatewayAddr, v);
}
MRAStatusEnum MPMRADataObject::getMPPermanentAddr(std::string& v) { return copyUnlessEmpty(_mp.mpMacAddr, v); }
MRAStatusEnum MPMRADataObject::getMPURL(std::string& v) { return copyUnlessEmpty(_mp.mpURL, v); }

MRAStatusEnum MPMRADataObject::getMPIPv6SubnetPrefixLength(uint16_t& v)
{
    if (_mp.mpIPv6SubnetPrefixLen == 0)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _mp.mpIPv6SubnetPrefixLen;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRADataObject::getMPIPv6CurrentState(mpIPv6CurrentStatesEnum& v)
{
    if (_mp.mpIPv6Addr.empty())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _mp.mpIPv6State;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRADataObject::getMPIPv6AddressSource(uint16_t& v)
{
    if (_mp.mpIPv6Addr.empty())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _mp.mpIPv6Source;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRADataObject::getMPDate(time_t& v)
{
    if (_mp.mpDate == 0)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _mp.mpDate;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRADataObject::getMPProductName(std::string& v)
{
    const TypeText* t = typeText(_mp.mpType);
    v = t != nullptr ? t->product : "Unknown";
    return t != nullptr ? MRA_STATUS_SUCCESS : MRA_STATUS_DATA_NOT_AVAILABLE;
}

MRAStatusEnum MPMRADataObject::getMPFirmwareFamily(std::string& v)
{
    const TypeText* t = typeText(_mp.mpType);
    v = t != nullptr ? t->family : "Unknown";
    return t != nullptr ? MRA_STATUS_SUCCESS : MRA_STATUS_DATA_NOT_AVAILABLE;
}

MRAStatusEnum MPMRADataObject::getMPMangdAddr(std::vector<std::string>& v)
{
    return copyListUnlessEmpty(_mp.mpMangdAddr, v);
}
MRAStatusEnum MPMRADataObject::getMPMangdPrefixLength(std::vector<uint16_t>& v)
{
    return copyListUnlessEmpty(_mp.mpMangdPrefixLength, v);
}
MRAStatusEnum MPMRADataObject::getMPMangdSource(std::vector<uint16_t>& v)
{
    return copyListUnlessEmpty(_mp.mpMangdSource, v);
}
MRAStatusEnum MPMRADataObject::getMPMangdState(std::vector<mpIPv6CurrentStatesEnum>& v)
{
    return copyListUnlessEmpty(_mp.mpMangdState, v);
}

MRAStatusEnum MPMRADataObject::setMPIPAddresses(const mpData& s)
{
    if (s.mpIPv4Addr.empty()) {
        _mp.mpIPv4Addr = "0.0.0.0";
        _mp.mpIPv4SubnetMask.clear();
        _mp.mpIPv4GatewayAddr.clear();
        _mp.mpURL = "https://" + _mp.mpIPv4Addr;
    } else {
        _mp.mpIPv4Addr = s.mpIPv4Addr;
        _mp.mpIPv4SubnetMask = s.mpIPv4SubnetMask;
        _mp.mpIPv4GatewayAddr = s.mpIPv4GatewayAddr;
        _mp.mpURL = s.mpURL;
    }
    if (s.mpIPv6Addr.empty()) {
        _mp.mpIPv6Addr.clear();
        _mp.mpIPv6SubnetPrefixLen = 0;
        _mp.mpIPv6State = CurrentStateUnknown;
        _mp.mpIPv6Source = 0;
    } else {
        _mp.mpIPv6Addr = s.mpIPv6Addr;
        _mp.mpIPv6SubnetPrefixLen = s.mpIPv6SubnetPrefixLen;
        _mp.mpIPv6State = s.mpIPv6State;
        _mp.mpIPv6Source = s.mpIPv6Source;
    }
    if (!s.mpMangdAddr.empty()) {
        _mp.mpMangdAddr = s.mpMangdAddr;
        _mp.mpMangdPrefixLength = s.mpMangdPrefixLength;
        _mp.mpMangdSource = s.mpMangdSource;
        _mp.mpMangdState = s.mpMangdState;
    } else {
        _mp.mpMangdAddr.clear();
        _mp.mpMangdPrefixLength.clear();
        _mp.mpMangdSource.clear();
        _mp.mpMangdState.clear();
    }
    return MRA_STATUS_SUCCESS;
}

// ---- MPMRA -------------------------------------------------------------------

MPMRA::MPMRA(Logger& log) : _iterationNumber(0), _log(log)
{
    _log.appendLogSource(":MPMRA");
    _log.info("cxtor()");
}

MPMRA::~MPMRA()
{
    _log.info("dxtor()");
}

MRAStatusEnum MPMRA::deliver(MPMRADataObject* obj)
{
    if (obj == nullptr) {
        _log.error("Passed in object is not expected type");
        return MRA_STATUS_FAILED;
    }
    if (_iterationNumber >= _mps.size())
        return MRA_STATUS_NO_NEXT;
    obj->setMPData(_mps[_iterationNumber]);
    ++_iterationNumber;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRA::getFirstData(MPMRADataObject* obj)
{
    _log.info("getFirstData()");
    _iterationNumber = 0;
    gatherData();
    return deliver(obj);
}

MRAStatusEnum MPMRA::getNextData(MPMRADataObject* obj)
{
    _log.info("getNextData()");
    return deliver(obj);
}

mpNICCondEnum MPMRA::getUpdatedNicStatus(MPMRADataObject* obj)
{
    mpNICCondEnum cond = UnknownNICCond;
    if (obj == nullptr || obj->getMPNICCondition(cond) != MRA_STATUS_SUCCESS)
        cond = UnknownNICCond;
    getUpdatedMPNicStatus(cond);
    if (obj != nullptr)
        obj->setMPNICCondition(cond);
    return cond;
}

MRAStatusEnum MPMRA::getUpdatedMPFW(MPMRADataObject* obj)
{
    mpData fresh;
    if (obj == nullptr || updateMPFW(fresh) != MRA_STATUS_SUCCESS)
        return MRA_STATUS_FAILED;
    obj->setMPFWVer(fresh.mpFWVer);
    obj->setMPDate(fresh.mpDate);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRA::getUpdatedMPStatus(MPMRADataObject* obj)
{
    mpData fresh;
    if (obj == nullptr || updateMPStatus(fresh) != MRA_STATUS_SUCCESS)
        return MRA_STATUS_FAILED;
    obj->setMPInterfaceError(fresh.mpInterfaceError);
    if (!fresh.mpInterfaceError) {
        obj->setMPSelfTestError(fresh.mpSelfTestError);
        obj->setMPHackerAttemptThresholdExceeded(fresh.mpHackerAttemptThresholdExceeded);
    }
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRA::getUpdatedMPIPAddresses(MPMRADataObject* obj)
{
    _log.info("Enter getUpdatedMPIPAddresses");
    mpData fresh;
    if (obj == nullptr)
        return MRA_STATUS_FAILED;
    MRAStatusEnum rc = updateMPIPAddress(fresh);
    // A variant that has no new addresses leaves the object's as they are,
    // rather than publishing an empty record.
    if (rc == MRA_STATUS_DATA_NOT_AVAILABLE)
        return MRA_STATUS_SUCCESS;
    if (rc != MRA_STATUS_SUCCESS)
        return MRA_STATUS_FAILED;
    obj->setMPIPAddresses(fresh);
    return MRA_STATUS_SUCCESS;
}

// ---- factories -----------------------------------------------------------------

bool qnlumo_device_exists()
{
    struct stat st;
    return stat(KAVHost::hostPath(SMIF_DEVICE_PREFIX "0").c_str(), &st) == 0;
}

MPMRA* mpMRAFactorySMIF(Logger& log)
{
    log.info("Creating MPMRASMIF from factory");
    return new MPMRASMIF(log);
}

MPMRA* mpMRAFactoryTaplink(Logger& log)
{
    log.info("Creating MPMRATaplink from factory");
    return new MPMRATaplink(log);
}

MPMRA* mpMRAFactory(Logger& log)
{
    return qnlumo_device_exists() ? mpMRAFactorySMIF(log) : mpMRAFactoryTaplink(log);
}
