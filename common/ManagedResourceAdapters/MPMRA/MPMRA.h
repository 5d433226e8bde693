#ifndef KAV_MPMRA_H
#define KAV_MPMRA_H
// The server's management processor as the providers see it: one record
// per management processor (network entry), the data object the providers
// hold, and the adapter base with its two variants (over SMIF and over the
// access library).

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

enum mpEnabledEnum : int32_t { Enabled = 2, Disabled = 3 };
enum mpProtoEnum : int32_t { HTTP = 0, SSH = 1, Telnet = 2, SMASH = 3, WBEM = 4, WSMAN = 5 };
enum mpNICCondEnum : int32_t {
    UnknownNICCond = 0,
    IllegalNICCond = 1,
    OKNICCond = 2,
    DisabledNICCond = 3,
    NotOperNICCond = 4,
    DisconnectedNICCond = 5,
    FailedNICCond = 6
};
enum mpIPv6CurrentStatesEnum : int32_t {
    CurrentStateUnknown = 0,
    CurrentStatesActive = 1,
    CurrentStatesPending = 2,
    CurrentStatesFailed = 3
};
enum mpTypeEnum : int32_t {
    UnknownType = 0,
    OtherType = 1,
    RCXII = 2,
    Lumo = 3,
    Lumo2 = 4,
    IronvaleMP = 5,
    IronvaleLumo = 6,
    IronvaleLumo2 = 7,
    EM100 = 8,
    Lumo3 = 9,
    IronvaleLumo3 = 10,
    Lumo4 = 11
};

struct MP_PCIData {
    int32_t domain = 0;
    int32_t bus = 0;
    int32_t device = 0;
    int32_t function = 0;
};

struct mpData {
    mpEnabledEnum mpEnabled = static_cast<mpEnabledEnum>(0);
    mpTypeEnum mpType = UnknownType;
    mpNICCondEnum mpNICCondition = UnknownNICCond;
    std::vector<mpProtoEnum> mpProtocols;
    std::string mpUID;
    std::string mpHostname;
    mpIPv6CurrentStatesEnum mpCurrentState = CurrentStateUnknown;
    std::string mpIPv6Addr;
    uint16_t mpIPv6SubnetPrefixLen = 0;
    std::string mpIPv6GatewayAddr;
    uint16_t mpIPv6Source = 0;
    mpIPv6CurrentStatesEnum mpIPv6State = CurrentStateUnknown;
    std::string mpIPv4Addr;
    std::string mpIPv4SubnetMask;
    std::string mpIPv4GatewayAddr;
    std::string mpMacAddr;
    std::string mpURL;
    std::string mpFWVer;
    std::string mpSpecialRole;
    time_t mpDate = 0;
    uint32_t mpHWVer = 0;
    bool mpHackerAttemptThresholdExceeded = false;
    uint32_t mpSelfTestError = 0;
    bool mpInterfaceError = false;
    uint16_t mpHackerAttemptThreshold = 0;
    std::vector<MP_PCIData> pciDataList;
    std::vector<std::string> mpMangdAddr;
    std::vector<uint16_t> mpMangdPrefixLength;
    std::vector<uint16_t> mpMangdSource;
    std::vector<mpIPv6CurrentStatesEnum> mpMangdState;
};

class KAV_EXPORT MPMRADataObject {
public:
    explicit MPMRADataObject(Logger& log);
    MPMRADataObject(const MPMRADataObject& other);
    MPMRADataObject& operator=(const MPMRADataObject& other);
    ~MPMRADataObject();

    MRAStatusEnum setMPData(const mpData& data);
    MRAStatusEnum getPCIInfo(std::vector<MP_PCIData>& list);
    MRAStatusEnum getMPEnabled(mpEnabledEnum& v);
    MRAStatusEnum getMPType(mpTypeEnum& v);
    MRAStatusEnum getMPNICCondition(mpNICCondEnum& v);
    MRAStatusEnum setMPNICCondition(mpNICCondEnum v);
    MRAStatusEnum getMPProtocols(std::vector<mpProtoEnum>& v);
    MRAStatusEnum getMPUID(std::string& v);
    MRAStatusEnum getMPFWVer(std::string& v);
    MRAStatusEnum setMPFWVer(const std::string& v);
    MRAStatusEnum getMPHostName(std::string& v);
    MRAStatusEnum getMPIPv6Addr(std::string& v);
    MRAStatusEnum getMPIPv6GatewayAddr(std::string& v);
    MRAStatusEnum getMPIPv4Addr(std::string& v);
    MRAStatusEnum getMPIPv4SubnetMask(std::string& v);
    MRAStatusEnum getMPIPv4GatewayAddr(std::string& v);
    MRAStatusEnum getMPPermanentAddr(std::string& v);
    MRAStatusEnum getMPURL(std::string& v);
    MRAStatusEnum getMPIPv6SubnetPrefixLength(uint16_t& v);
    MRAStatusEnum getMPIPv6CurrentState(mpIPv6CurrentStatesEnum& v);
    MRAStatusEnum getMPIPv6AddressSource(uint16_t& v);
    MRAStatusEnum getMPDate(time_t& v);
    MRAStatusEnum setMPDate(time_t v);
    MRAStatusEnum getMPHWVer(uint32_t& v);
    MRAStatusEnum getMPProductName(std::string& v);
    MRAStatusEnum getMPFirmwareFamily(std::string& v);
    MRAStatusEnum getMPHackerAttemptThresholdExceeded(bool& v);
    MRAStatusEnum setMPHackerAttemptThresholdExceeded(bool v);
    MRAStatusEnum getMPSelfTestError(uint32_t& v);
    MRAStatusEnum setMPSelfTestError(uint32_t v);
    MRAStatusEnum getMPInterfaceError(bool& v);
    MRAStatusEnum setMPInterfaceError(bool v);
    MRAStatusEnum getMPHackerAttemptThreshold(uint16_t& v);
    MRAStatusEnum getMPMangdAddr(std::vector<std::string>& v);
    MRAStatusEnum getMPMangdPrefixLength(std::vector<uint16_t>& v);
    MRAStatusEnum getMPMangdSource(std::vector<uint16_t>& v);
    MRAStatusEnum getMPMangdState(std::vector<mpIPv6CurrentStatesEnum>& v);
    MRAStatusEnum setMPIPAddresses(const mpData& source);

private:
    Logger _log;
    mpData _mp;
};

class KAV_EXPORT MPMRA {
public:
    explicit MPMRA(Logger& log);
    virtual ~MPMRA();
    virtual MRAStatusEnum setOSHostNameInMP(const std::string& hostName) = 0;
    virtual void gatherData() = 0;
    virtual MRAStatusEnum getUpdatedMPNicStatus(mpNICCondEnum& condition) = 0;
    virtual MRAStatusEnum updateMPStatus(mpData& mp) = 0;
    virtual MRAStatusEnum updateMPFW(mpData& mp) = 0;
    virtual MRAStatusEnum updateMPIPAddress(mpData& mp) = 0;

    MRAStatusEnum getFirstData(MPMRADataObject* obj);
    MRAStatusEnum getNextData(MPMRADataObject* obj);
    mpNICCondEnum getUpdatedNicStatus(MPMRADataObject* obj);
    MRAStatusEnum getUpdatedMPFW(MPMRADataObject* obj);
    MRAStatusEnum getUpdatedMPStatus(MPMRADataObject* obj);
    MRAStatusEnum getUpdatedMPIPAddresses(MPMRADataObject* obj);

protected:
    MRAStatusEnum deliver(MPMRADataObject* obj);

    uint32_t _iterationNumber;
    std::vector<mpData> _mps;
    Logger _log;
};

KAV_EXPORT MPMRA* mpMRAFactory(Logger& log);
KAV_EXPORT MPMRA* mpMRAFactorySMIF(Logger& log);
KAV_EXPORT MPMRA* mpMRAFactoryTaplink(Logger& log);
KAV_EXPORT bool qnlumo_device_exists();

#endif
