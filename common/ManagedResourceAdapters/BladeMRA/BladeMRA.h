#ifndef KAV_BLADEMRA_H
#define KAV_BLADEMRA_H
// Whether the server is a blade of an enclosure or a node of a multi-node
// chassis, the enclosure it stands in, and the blades that stand for it.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "OpstatusUtils.h"
#include "taplink.h"

struct enclosureData {
    std::string encName;
    std::string encProductID;
    std::string encSerialNum;
    std::string encModel;
    std::string encDNSName;
    std::string encIPAddr;
    std::string encFWVer;
    std::string rackName;
    std::string rackUUID;
    bool isBlade = false;
    bool isRKServer = false;
    bool hasEncSDR = false;
    std::string encIPv6Addr;
    std::vector<std::string> managedIPAddr;
    std::vector<uint16_t> IPv6AddressPrefixLengths;
    std::vector<std::string> IPv6AddressSources;
};

struct bladeData {
    std::string bladeName;
    std::string bladeBay;
};

class KAV_EXPORT BladeMRADataObject {
public:
    explicit BladeMRADataObject(Logger& log);
    BladeMRADataObject(const BladeMRADataObject&) = default;
    BladeMRADataObject& operator=(const BladeMRADataObject&) = default;
    ~BladeMRADataObject();

    MRAStatusEnum getEnclosureName(std::string& v);
    MRAStatusEnum getEnclosureModel(std::string& v);
    MRAStatusEnum getEnclosureDNS(std::string& v);
    MRAStatusEnum getEnclosureIP(std::string& v);
    MRAStatusEnum getRackName(std::string& v);
    MRAStatusEnum getRackUUID(std::string& v);
    MRAStatusEnum getEnclosureManagedAddr(std::vector<std::string>& v);
    MRAStatusEnum getEnclosureIPv6AddressSources(std::vector<std::string>& v);
    MRAStatusEnum getEnclosureIPv6AddressPrefixLengths(std::vector<uint16_t>& v);
    MRAStatusEnum getEnclosureProdID(std::string& v);
    MRAStatusEnum getEnclosureSerial(std::string& v);
    MRAStatusEnum getEnclosureIPv6(std::string& v);
    MRAStatusEnum getEnclosureFWVer(std::string& v);
    MRAStatusEnum updateEnclosureFWVer(std::string& v);
    MRAStatusEnum getEnclosureOpStatus(KAV::operationalStatus& v);
    static const SDR_entry_t* getEnclosureSDR(const BMC_t* bmc);
    bool isBlade() const { return _blade.isBlade; }
    bool isRKServer() const { return _blade.isRKServer; }

    Logger _log;
    enclosureData _blade;
};

class KAV_EXPORT BladeDataObject {
public:
    explicit BladeDataObject(Logger& log);
    BladeDataObject(const BladeDataObject&) = default;
    BladeDataObject& operator=(const BladeDataObject&) = default;
    MRAStatusEnum getBladeName(std::string& v);
    MRAStatusEnum getBladeBay(std::string& v);

    Logger _log;
    bladeData _bladedata;
};

class KAV_EXPORT BladeMRA {
public:
    explicit BladeMRA(Logger& log);
    ~BladeMRA();
    BladeMRA(const BladeMRA&) = delete;
    BladeMRA& operator=(const BladeMRA&) = delete;
    MRAStatusEnum getEnclosureData(BladeMRADataObject* obj);
    MRAStatusEnum getFirstData(BladeDataObject* obj);
    MRAStatusEnum getNextData(BladeDataObject* obj);

private:
    void _initialize();
    Logger _log;
    std::vector<BladeMRADataObject> _enclosure;
    std::vector<BladeDataObject> _blades;
    unsigned long _iterationNumber;
};

KAV_EXPORT BladeMRA* BladeMRAFactory(Logger& log);

#endif
