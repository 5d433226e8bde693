#include "BladeMRA.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <strings.h>

#include "KAVPlatformConfig.h"
#include "ManagedResourceInterfaces/SmBios/SmBios.h"

namespace {

// The header's texts are fixed arrays: copy up to the NUL, never past the
// array.
template <size_t N> std::string text(const char (&a)[N])
{
    return std::string(a, strnlen(a, N));
}

bool notBlade(const enclosureData& e) { return !e.isBlade; }

} // namespace

// ---- enclosure record -------------------------------------------------------------

BladeMRADataObject::BladeMRADataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":BladeMRADataObject");
    _log.info("cxtor()");
}

BladeMRADataObject::~BladeMRADataObject()
{
    _log.info("dxtor()");
}

#define KAV_ENC_GET(Name, Type, field, unavailable)                                                                \
    MRAStatusEnum BladeMRADataObject::Name(Type& v)                                                                \
    {                                                                                                              \
        if (unavailable)                                                                                           \
            return MRA_STATUS_DATA_NOT_AVAILABLE;                                                                  \
        v = _blade.field;                                                                                          \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }
KAV_ENC_GET(getEnclosureName, std::string, encName, notBlade(_blade))
KAV_ENC_GET(getEnclosureModel, std::string, encModel, notBlade(_blade))
KAV_ENC_GET(getEnclosureDNS, std::string, encDNSName, notBlade(_blade))
KAV_ENC_GET(getEnclosureIP, std::string, encIPAddr, notBlade(_blade))
KAV_ENC_GET(getRackName, std::string, rackName, notBlade(_blade))
KAV_ENC_GET(getRackUUID, std::string, rackUUID, notBlade(_blade))
KAV_ENC_GET(getEnclosureManagedAddr, std::vector<std::string>, managedIPAddr, notBlade(_blade))
KAV_ENC_GET(getEnclosureIPv6AddressSources, std::vector<std::string>, IPv6AddressSources, notBlade(_blade))
KAV_ENC_GET(getEnclosureIPv6AddressPrefixLengths, std::vector<uint16_t>, IPv6AddressPrefixLengths, notBlade(_blade))
KAV_ENC_GET(getEnclosureProdID, std::string, encProductID, !_blade.isBlade && !_blade.isRKServer)
KAV_ENC_GET(getEnclosureSerial, std::string, encSerialNum, !_blade.isBlade && !_blade.isRKServer)
KAV_ENC_GET(getEnclosureIPv6, std::string, encIPv6Addr, !_blade.isBlade || _blade.encIPv6Addr.empty())
#undef KAV_ENC_GET

MRAStatusEnum BladeMRADataObject::getEnclosureFWVer(std::string& v)
{
    if (!_blade.isBlade)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    if (updateEnclosureFWVer(v) == MRA_STATUS_SUCCESS)
        _blade.encFWVer = v;
    else
        v = _blade.encFWVer;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum BladeMRADataObject::updateEnclosureFWVer(std::string& v)
{
    if (!_blade.isBlade)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    _log.info("updateEnclosureFWVer()");
    BMC_t bmc;
    memset(&bmc, 0, sizeof bmc);
    int rc = BMC_open(&bmc, 0, 98);
    if (rc != 0) {
        _log.info("BMC_open failed: %s", BMC_strerror(rc));
        return MRA_STATUS_FAILED;
    }
    MRAStatusEnum result = MRA_STATUS_FAILED;
    if (bmc.BladeCap != nullptr) {
        v = text(bmc.BladeCap->enc.FWversion.Value);
        _log.info("got EnclosureFWVer %s", v.c_str());
        result = MRA_STATUS_SUCCESS;
    }
    BMC_close(&bmc);
    return result;
}

const SDR_entry_t* BladeMRADataObject::getEnclosureSDR(const BMC_t* bmc)
{
    for (int i = 0; bmc != nullptr && bmc->Sensors != nullptr && i < bmc->nSensors; ++i)
        if (bmc->Sensors[i].s.SensorType == 0x28 && bmc->Sensors[i].s.EvRdType == 0x6F)
            return &bmc->Sensors[i];
    return nullptr;
}

MRAStatusEnum BladeMRADataObject::getEnclosureOpStatus(KAV::operationalStatus& v)
{
    if (!_blade.isBlade)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    if (!_blade.hasEncSDR) {
        v = KAV::statusOK;
        return MRA_STATUS_SUCCESS;
    }
    BMC_t bmc;
    memset(&bmc, 0, sizeof bmc);
    int rc = BMC_open(&bmc, 0, 98);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    }
    IPMI_sensor_values_t values;
    const SDR_entry_t* sdr = getEnclosureSDR(&bmc);
    rc = sdr != nullptr ? BMC_sensor_read(&bmc, sdr, &values) : BMC_ERR_NOENT;
    BMC_close(&bmc);
    if (rc != 0) {
        _log.error("Enclosure Status read: %s", BMC_strerror(rc));
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    }
    uint16_t m = values.MaskedStates;
    v = (m & 0x05) ? KAV::statusError : (m & 0x02) ? KAV::statusDegraded : KAV::statusOK;
    return MRA_STATUS_SUCCESS;
}

// ---- blade record -----------------------------------------------------------------

BladeDataObject::BladeDataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":BladeDataObject");
}

MRAStatusEnum BladeDataObject::getBladeName(std::string& v)
{
    v = _bladedata.bladeName;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum BladeDataObject::getBladeBay(std::string& v)
{
    v = _bladedata.bladeBay;
    return MRA_STATUS_SUCCESS;
}

// ---- adapter ------------------------------------------------------------------------

BladeMRA* BladeMRAFactory(Logger& log)
{
    return new BladeMRA(log);
}

BladeMRA::BladeMRA(Logger& log) : _log(log), _iterationNumber(0)
{
    _log.appendLogSource(":BladeMRA");
    _log.info("cxtor()");
    _initialize();
}

BladeMRA::~BladeMRA()
{
    _log.info("dxtor()");
}

void BladeMRA::_initialize()
{
    _log.info("_initialize()");
    BladeMRADataObject enc(_log);
    BladeDataObject self(_log);
    bool tarnwickBlades = false;
    SmBios smb(_log);
    if (smb.scan() == SmBios::scanPass) {
        DmiChassis* ch = smb.getDmiChassis();
        if (ch != nullptr && ch->strType == "Multi-system Chassis") {
            enc._blade.isRKServer = true;
            if (DmiBaseBoard* bb = smb.getDmiBaseBoard())
                self._bladedata.bladeBay = bb->locInChassis;
            if (DmiOemStrings* oem = smb.getDmiOemStrings())
                enc._blade.encProductID = oem->productID;
            if (DmiSystem* sys = smb.getDmiSystem())
                self._bladedata.bladeName = sys->productName + sys->serialNumber;
            enc._blade.encSerialNum = ch->serialNumber;
            _enclosure.push_back(enc);
            _blades.push_back(self);
            return;
        }
        DmiSystem* sys = smb.getDmiSystem();
        if (KAVConfig::isTarnwickFamily(sys != nullptr ? sys->family : std::string())) {
            std::vector<DmiChassis*> all;
            smb.getChassisArray(all);
            _log.info("Chassis array # %d", static_cast<int>(all.size()));
            if (all.empty())
                _log.warn("could  not find SMBios DmiChassis Element");
            for (DmiChassis* c : all) {
                if (strcasecmp(c->strType.c_str(), "blade") != 0)
                    continue;
                BladeDataObject b(_log);
                b._bladedata.bladeBay = std::to_string(c->OEMInformation >> 24);
                _blades.push_back(b);
                tarnwickBlades = true;
            }
        }
    }

    BMC_t bmc;
    memset(&bmc, 0, sizeof bmc);
    int rc = BMC_open(&bmc, 0, 98);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        return;
    }
    if (bmc.BladeCap == nullptr) {
        BMC_close(&bmc);
        return;
    }
    const BMC_BladeCap_t& bc = *bmc.BladeCap;
    enclosureData& e = enc._blade;
    e.encName = text(bc.enc.name);
    e.encProductID = text(bc.enc.ProductID);
    e.encSerialNum = text(bc.enc.serial);
    e.encModel = text(bc.enc.model);
    e.encDNSName = text(bc.enc.HostName);
    char ip[INET_ADDRSTRLEN];
    struct in_addr a;
    a.s_addr = bc.enc.IP;
    e.encIPAddr = inet_ntop(AF_INET, &a, ip, sizeof ip) != nullptr ? ip : "0.0.0.0";
    e.encIPv6Addr.clear();
    static const char* const origins[8] = {nullptr,  "Link Local", "Static",  "SLAAC",
                                           "DHCPv6", "UNKNOWN",    "UNKNOWN", "UNKNOWN"};
    for (const BMC_IPv6_t& v6 : bc.enc.IPv6) {
        // Room for the longest text form of an address.
        char buf[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, v6.address, buf, sizeof buf) == nullptr || strcmp(buf, "::") == 0)
            continue;
        const char* origin = origins[v6.header & 7];
        if (origin == nullptr)
            continue;
        e.IPv6AddressSources.push_back(origin);
        e.managedIPAddr.push_back(buf);
        e.IPv6AddressPrefixLengths.push_back(v6.prefix);
    }
    e.encFWVer = text(bc.enc.FWversion.Value);
    e.rackName = text(bc.enc.RackName);
    e.rackUUID = text(bc.enc.RackUUID);
    if (tarnwickBlades) {
        for (BladeDataObject& b : _blades)
            b._bladedata.bladeName = text(bc.name);
    } else {
        self._bladedata.bladeName = text(bc.name);
        self._bladedata.bladeBay = std::to_string(bc.baseSlot);
    }
    e.isBlade = true;
    e.hasEncSDR = BladeMRADataObject::getEnclosureSDR(&bmc) != nullptr;
    _enclosure.push_back(enc);
    BMC_close(&bmc);
    if (!tarnwickBlades)
        _blades.push_back(self);
    _log.info("_blades # %d", static_cast<int>(_blades.size()));
}

MRAStatusEnum BladeMRA::getEnclosureData(BladeMRADataObject* obj)
{
    _log.info("getFirstData()");
    if (_enclosure.empty() || obj == nullptr)
        return MRA_STATUS_NO_NEXT;
    *obj = _enclosure[0];
    _iterationNumber = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum BladeMRA::getFirstData(BladeDataObject* obj)
{
    _log.info("getFirstData()");
    if (_blades.empty() || obj == nullptr)
        return MRA_STATUS_NO_NEXT;
    *obj = _blades[0];
    _iterationNumber = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum BladeMRA::getNextData(BladeDataObject* obj)
{
    _log.info("getNextData()");
    if (_iterationNumber >= _blades.size() || obj == nullptr)
        return MRA_STATUS_NO_NEXT;
    *obj = _blades[_iterationNumber++];
    return MRA_STATUS_SUCCESS;
}
