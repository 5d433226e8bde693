#include "KAV_ComputerSystem.h"

#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemLedMRA.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_ComputerSystem::_name = "KAV_ComputerSystem";

KAV_ComputerSystem::KAV_ComputerSystem(Logger& log, const std::string& nameSpace,
                                       ComputerSystemMRADataObject& record, ComputerSystemMRA* mra)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _computerSystemMRADataObject(record),
      _computerSystemMRA(mra)
{
    _log.info("cxtor()");
}

KAV_ComputerSystem::~KAV_ComputerSystem()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_ComputerSystem::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Name", KAVUtil::getHostName());
    return path;
}

CmpiInstance KAV_ComputerSystem::getInstance()
{
    ComputerSystemMRADataObject& rec = _computerSystemMRADataObject;
    if (_computerSystemMRA != nullptr)
        _computerSystemMRA->updateSolutionInfo(rec);

    std::string host = KAVUtil::getHostName();
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Name", host);
    inst.addProperty("ElementName", host);
    inst.addProperty("NameFormat", "DNSName");
    std::string s;
    if (rec.getPrimaryOwnerName(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("PrimaryOwnerName", s);
    if (rec.getPrimaryOwnerContact(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("PrimaryOwnerContact", s);
    if (rec.getPrimaryOwnerPager(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("PrimaryOwnerPager", s);
    if (rec.getSecondaryOwnerName(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("SecondaryOwnerName", s);
    if (rec.getSecondaryOwnerContact(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("SecondaryOwnerContact", s);
    if (rec.getSecondaryOwnerPager(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("SecondaryOwnerPager", s);
    inst.addProperty("Roles", baseServerStrings({"not set"}));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("Status", "OK");
    inst.addProperty("Description", host);
    inst.addProperty("Caption", host);
    inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(baseServerBroker(), static_cast<CMPIUint64>(0), true));
    bool reset = false;
    if (rec.canSystemBeReset(reset) == MRA_STATUS_SUCCESS)
        inst.addProperty("ResetCapability",
                         static_cast<CMPIUint16>(reset ? ResetCapabilityEnabled : ResetCapabilityDisabled));
    bool tarnwick = false;
    rec.get_isTarnwick(tarnwick);
    if (tarnwick) {
        std::string partition;
        if (rec.getPartitionNumber(partition) != MRA_STATUS_SUCCESS)
            partition = "None";
        inst.addProperty("PartitionNumber", partition);
        inst.addProperty("Dedicated", baseServerUint16s({DedicatedOther, DedicatedPhysicalPartition, DedicatedBlade}));
    } else {
        inst.addProperty("Dedicated", baseServerUint16s({DedicatedNotDedicated}));
    }
    inst.addProperty("IdentifyingDescriptions",
                     baseServerStrings({"CIM:GUID", "CIM:MAC", "CIM:Model:SerialNumber", "CIM:Tag", "CIM:CorrelatableID",
                                  "QNZ:ProductID", "QNZ:KAVTarget"}));
    std::string uuid, mac, product, serial, correlatable, productId;
    bool haveUuid = rec.getSystemUUID(uuid) == MRA_STATUS_SUCCESS;
    if (!haveUuid)
        uuid.clear();
    if (rec.getSystemMACAddress(mac) != MRA_STATUS_SUCCESS)
        mac.clear();
    bool haveProduct = rec.getSystemProductName(product) == MRA_STATUS_SUCCESS;
    if (!haveProduct)
        product.clear();
    bool haveSerial = rec.getSystemSerialNumber(serial) == MRA_STATUS_SUCCESS;
    if (!haveSerial)
        serial.clear();
    if (rec.getSystemCorrelatableId(correlatable) != MRA_STATUS_SUCCESS)
        correlatable.clear();
    if (rec.getSystemProductID(productId) != MRA_STATUS_SUCCESS)
        productId.clear();
    inst.addProperty("OtherIdentifyingInfo", baseServerStrings({uuid, mac, product + ":" + serial, "1", correlatable,
                                                          productId, "x86-vmwarehost"}));
    if (haveProduct)
        inst.addProperty("Model", product);
    if (haveSerial)
        inst.addProperty("SerialNumber", serial);
    if (haveUuid)
        inst.addProperty("IdentifyingNumber", uuid);
    if (_computerSystemMRA != nullptr) {
        bool included = false;
        if (rec.getIncludedInSolution(included) == MRA_STATUS_SUCCESS)
            inst.addProperty("IncludedInSolution", included);
        std::string solution;
        if (rec.getSolutionName(solution) == MRA_STATUS_SUCCESS && !solution.empty())
            inst.addProperty("SolutionName", solution);
    }
    _addLocationIndicator(inst);
    return inst;
}

void KAV_ComputerSystem::_addLocationIndicator(CmpiInstance& inst)
{
    ComputerSystemLedMRA* leds = computerSystemLedMRAFactory(_log);
    if (leds == nullptr) {
        _log.error("failed to get computerSystemLedMRA from factory");
        return;
    }
    bool found = false;
    CMPIUint16 indicator = LocationIndicatorUnknown;
    ComputerSystemMRALedDataObject led(_log);
    for (MRAStatusEnum st = leds->getFirstData(false, led); st == MRA_STATUS_SUCCESS;
         st = leds->getNextData(false, led)) {
        computerSystemLedTypeEnum type;
        computerSystemLedStateEnum state;
        bool typeKnown = led.getComputerSystemLedType(type) == MRA_STATUS_SUCCESS;
        bool stateKnown = led.getComputerSystemLedState(state) == MRA_STATUS_SUCCESS;
        if (typeKnown && stateKnown && (type == UidLed || type == ChassisUidLed)) {
            found = true;
            indicator = state == LedOn        ? LocationIndicatorOn
                        : state == LedOff     ? LocationIndicatorOff
                        : state == LedBlinking ? LocationIndicatorAlternating
                                              : LocationIndicatorUnknown;
        }
        if (typeKnown && type == UidLed)
            break;
    }
    delete leds;
    if (found)
        inst.addProperty("LocationIndicator", indicator);
}

} // namespace KAV
