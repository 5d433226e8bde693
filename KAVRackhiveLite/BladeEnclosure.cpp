#include "BladeEnclosure.h"

#include "KAVUtil.h"
#include "OpstatusUtils.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

template <typename T> CmpiArray arrayOf(const std::vector<T>& values, CMPIType type)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(values.size()), type);
    for (size_t i = 0; i < values.size(); ++i)
        a.setElementAt(static_cast<unsigned>(i), values[i]);
    return a;
}

CmpiArray uint16s(const std::vector<CMPIUint16>& values)
{
    return arrayOf(values, CMPI_uint16);
}

CmpiArray strings(const std::vector<std::string>& values)
{
    return arrayOf(values, CMPI_string);
}

// The enclosure's status now; unknown when it cannot be read.
operationalStatus enclosureStatus(BladeMRADataObject& enclosure)
{
    operationalStatus s = statusUnknown;
    if (enclosure.getEnclosureOpStatus(s) != MRA_STATUS_SUCCESS)
        s = statusUnknown;
    return s;
}

const char* const enclosureStatusPrefix = "Server Blade Enclosure and Encwarden status: ";
const char* const rackhiveText = "VYR Rackhive enclosure";
const char* const firmwareText = "Server Blade Enclosure Firmware";

} // namespace

// ---- KAV_BladeEnclosureCS ---------------------------------------------------------

const std::string KAV_BladeEnclosureCS::_name = "KAV_BladeEnclosureCS";

KAV_BladeEnclosureCS::KAV_BladeEnclosureCS(Logger& log, const std::string& nameSpace,
                                           const BladeMRADataObject& enclosure)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _bladeMRAObject(enclosure)
{
    _log.info("cxtor()");
}

KAV_BladeEnclosureCS::~KAV_BladeEnclosureCS()
{
    _log.info("dxtor()");
}

std::string KAV_BladeEnclosureCS::name()
{
    if (_bladeMRAObject.isRKServer()) {
        std::string serial;
        if (_bladeMRAObject.getEnclosureSerial(serial) != MRA_STATUS_SUCCESS)
            serial = "unknown";
        if (serial.empty()) {
            _log.info("Serial Number is Not Available");
            return "Stratum RK Chassis";
        }
        return "Stratum RK Chassis " + serial;
    }
    std::string dns;
    if (_bladeMRAObject.getEnclosureDNS(dns) != MRA_STATUS_SUCCESS)
        dns = "Unknown";
    return dns;
}

CmpiObjectPath KAV_BladeEnclosureCS::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Name", name());
    return path;
}

CmpiInstance KAV_BladeEnclosureCS::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    const bool node = _bladeMRAObject.isRKServer();
    std::string text = node ? "VYR Multi-node chassis system" : rackhiveText;
    operationalStatus status = node ? statusUnknown : enclosureStatus(_bladeMRAObject);
    std::string prefix = node ? text + ":" : enclosureStatusPrefix;

    inst.addProperty("NameFormat", node ? "Chassis Type" : "DNSName");
    inst.addProperty("Name", name());
    std::string encName;
    if (_bladeMRAObject.getEnclosureName(encName) == MRA_STATUS_SUCCESS) {
        inst.addProperty("EnclosureName", encName);
        text += " " + encName;
    }
    inst.addProperty("Caption", text);
    inst.addProperty("Description", text);
    inst.addProperty("ElementName", text);
    inst.addProperty("OperationalStatus", uint16s({static_cast<CMPIUint16>(status)}));
    inst.addProperty("StatusDescriptions", strings({prefix + opstatusToString(status)}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(KAVUtil::opstatusToHealthState(status)));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Dedicated", uint16s({2}));
    inst.addProperty("OtherDedicatedDescriptions", strings({node ? "Multi-node" : "Modular"}));
    std::string productID;
    if (_bladeMRAObject.getEnclosureProdID(productID) == MRA_STATUS_SUCCESS)
        inst.addProperty("ProductID", productID);
    else
        productID = "Unknown";
    std::string model;
    if (_bladeMRAObject.getEnclosureModel(model) != MRA_STATUS_SUCCESS)
        model = "Unknown";
    std::string serial;
    if (_bladeMRAObject.getEnclosureSerial(serial) == MRA_STATUS_SUCCESS)
        inst.addProperty("SerialNumber", serial);
    else
        serial = "Unknown";
    inst.addProperty("IdentifyingDescriptions", strings({"QNZ:ProductID", "CIM:Model:SerialNumber"}));
    inst.addProperty("OtherIdentifyingInfo", strings({productID, model + ":" + serial}));
    std::string ip;
    if (_bladeMRAObject.getEnclosureIP(ip) == MRA_STATUS_SUCCESS) {
        inst.addProperty("ManagementIPAddress", ip);
        inst.addProperty("ManagementURL", "https://" + ip);
    }
    std::string ipv6;
    if (_bladeMRAObject.getEnclosureIPv6(ipv6) == MRA_STATUS_SUCCESS)
        inst.addProperty("ManagementIPv6Address", ipv6);
    std::vector<std::string> addresses;
    if (_bladeMRAObject.getEnclosureManagedAddr(addresses) == MRA_STATUS_SUCCESS && !addresses.empty()) {
        inst.addProperty("ManagementAddresses", strings(addresses));
        inst.addProperty("IPv6AddressStates", uint16s(std::vector<CMPIUint16>(addresses.size(), 1)));
    }
    std::vector<uint16_t> prefixes;
    if (_bladeMRAObject.getEnclosureIPv6AddressPrefixLengths(prefixes) == MRA_STATUS_SUCCESS && !prefixes.empty())
        inst.addProperty("IPv6AddressPrefixLengths", uint16s(std::vector<CMPIUint16>(prefixes.begin(), prefixes.end())));
    std::vector<std::string> sources;
    if (_bladeMRAObject.getEnclosureIPv6AddressSources(sources) == MRA_STATUS_SUCCESS && !sources.empty())
        inst.addProperty("IPv6AddressSources", strings(sources));
    std::string rack;
    if (_bladeMRAObject.getRackName(rack) == MRA_STATUS_SUCCESS)
        inst.addProperty("RackName", rack);
    if (_bladeMRAObject.getRackUUID(rack) == MRA_STATUS_SUCCESS)
        inst.addProperty("RackUID", rack);
    return inst;
}

// ---- KAV_BladeEnclosureFW ---------------------------------------------------------

const std::string KAV_BladeEnclosureFW::_name = "KAV_BladeEnclosureFW";

KAV_BladeEnclosureFW::KAV_BladeEnclosureFW(Logger& log, const std::string& nameSpace,
                                           const BladeMRADataObject& enclosure)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _bladeMRAObject(enclosure)
{
    _log.info("cxtor()");
}

KAV_BladeEnclosureFW::~KAV_BladeEnclosureFW()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_BladeEnclosureFW::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":1");
    return path;
}

CmpiInstance KAV_BladeEnclosureFW::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Caption", firmwareText);
    inst.addProperty("Description", std::string("VYR ") + firmwareText);
    inst.addProperty("ElementName", "EW");
    std::string name = rackhiveText, encName;
    if (_bladeMRAObject.getEnclosureName(encName) == MRA_STATUS_SUCCESS)
        name += " " + encName;
    inst.addProperty("Name", name);
    inst.addProperty("OperationalStatus", uint16s({static_cast<CMPIUint16>(statusOK)}));
    inst.addProperty("StatusDescriptions", strings({std::string(firmwareText) + " status: " + opstatusToString(statusOK)}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("InstanceID", "QNZ:" + _name + ":1");
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems");
    inst.addProperty("IdentityInfoValue", strings({"QNZ:EW"}));
    inst.addProperty("IdentityInfoType", strings({"CIM:SoftwareFamily"}));
    inst.addProperty("Classifications", uint16s({10}));
    inst.addProperty("ClassificationDescriptions", strings({std::string("VYR ") + firmwareText}));
    std::string version;
    if (_bladeMRAObject.getEnclosureFWVer(version) == MRA_STATUS_SUCCESS) {
        inst.addProperty("VersionString", version);
        uint16_t part = 0;
        if (KAVUtil::validateVersion(version)) {
            if (KAVUtil::stringVersionToMajor(version, part))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(part));
            if (KAVUtil::stringVersionToMinor(version, part))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(part));
        }
    }
    return inst;
}

// ---- KAV_BladeEnclosureCollection -------------------------------------------------

const std::string KAV_BladeEnclosureCollection::_name = "KAV_BladeEnclosureCollection";

KAV_BladeEnclosureCollection::KAV_BladeEnclosureCollection(Logger& log, const std::string& nameSpace,
                                                           const BladeMRADataObject& enclosure)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _bladeMRAObject(enclosure)
{
    _log.info("cxtor()");
}

KAV_BladeEnclosureCollection::~KAV_BladeEnclosureCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_BladeEnclosureCollection::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":1");
    return path;
}

CmpiInstance KAV_BladeEnclosureCollection::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Description", "A collection of server blade enclosures with group aggregate status");
    inst.addProperty("ElementName", "Server Blade Enclosure Collection");
    inst.addProperty("InstanceID", "QNZ:" + _name + ":1");
    inst.addProperty("Caption", "Server Blade Enclosure Collection");
    operationalStatus status = enclosureStatus(_bladeMRAObject);
    inst.addProperty("GroupOperationalStatus", uint16s({static_cast<CMPIUint16>(status)}));
    inst.addProperty("GroupStatusDescriptions", strings({enclosureStatusPrefix + opstatusToString(status)}));
    return inst;
}

// ---- KAV_BladeCSLocation ----------------------------------------------------------

const std::string KAV_BladeCSLocation::_name = "KAV_BladeCSLocation";

KAV_BladeCSLocation::KAV_BladeCSLocation(Logger& log, const std::string& nameSpace, const BladeDataObject& blade,
                                         const BladeMRADataObject& enclosure)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _bladeMRAObject(blade), _enclosureObject(enclosure)
{
    _log.info("cxtor()");
}

KAV_BladeCSLocation::~KAV_BladeCSLocation()
{
    _log.info("dxtor()");
}

std::string KAV_BladeCSLocation::bay()
{
    std::string b;
    if (_bladeMRAObject.getBladeBay(b) != MRA_STATUS_SUCCESS)
        b = "Unknown";
    return b;
}

CmpiObjectPath KAV_BladeCSLocation::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("Name", "QNZ:" + _name + ":" + bay());
    path.addKey("PhysicalPosition", bay());
    return path;
}

CmpiInstance KAV_BladeCSLocation::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    const bool node = _enclosureObject.isRKServer();
    std::string b = bay();
    std::string text = (node ? "Multi-node computer system Node Location " : "Blade Computer System Bay Location ") + b;
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(node ? 25 : 24));
    inst.addProperty("Description", text);
    inst.addProperty("ElementName", text);
    inst.addProperty("Caption", text);
    inst.addProperty("Name", "QNZ:" + _name + ":" + b);
    inst.addProperty("PhysicalPosition", b);
    inst.addProperty("ElementLocationTag", KAVUtil::getHostName());
    inst.addProperty("LocationInformation", strings({b}));
    inst.addProperty("LocationInfoDesc", uint16s({static_cast<CMPIUint16>(node ? 16 : 14)}));
    return inst;
}

} // namespace KAV
