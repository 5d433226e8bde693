#include "KAV_CBArraySystem.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string arrayStatusDescOk = "Array is operating properly";
const std::string arrayStatusDescUnknown = "Array status is Unknown";
const std::string arrayStatusDescControllerFail = "Controller Failure";
const std::string arrayStatusDescLogicalFail = "Logical Drive Failure";
const std::string arrayStatusDescStorageEnclosureFail = "Storage Enclosure Failure";
const std::string arrayStatusDescControllerProblem = "Controller Non-Failure Problem";
const std::string arrayStatusDescPhysicalProblem = "Physical Drive Non-Failure Problem";
const std::string arrayStatusDescLogicalProblem = "Logical Drive Non-Failure Problem";
const std::string arrayStatusDescStorageEnclosureProblem = "Storage Enclosure Non-Failure Problem";

const std::string KAV_CBArraySystem::_name = "KAV_CBArraySystem";

KAV_CBArraySystem::KAV_CBArraySystem(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                     CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _lastStatus(2),
      _lastStatusDescription(arrayStatusDescOk)
{
}

CmpiObjectPath KAV_CBArraySystem::getPath()
{
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("Name", KAVCBUtil::getCBArraySystemName(cd, _id));
    return p;
}

CmpiInstance KAV_CBArraySystem::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    std::string name = KAVCBUtil::getCBArraySystemName(cd, _id);
    bool known = _lastStatus == 2 || _lastStatus == 3 || _lastStatus == 6;
    unsigned health = _lastStatus == 2 ? 5 : _lastStatus == 3 ? 10 : _lastStatus == 6 ? 20 : 0;
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("ElementName", KAVCBUtil::getCBControllerHWLocation(cd));
    inst.addProperty("Name", name);
    inst.addProperty("NameFormat", "Other");
    inst.addProperty("OtherIdentifyingInfo", cbStringArray({name}));
    inst.addProperty("IdentifyingDescriptions", cbStringArray({"Other Vendor Specific Name"}));
    addDeviceStatus(inst, health, known ? static_cast<unsigned>(_lastStatus) : 0u, _lastStatusDescription);
    inst.addProperty("Dedicated", cbUint16Array({DedicatedStorage, DedicatedBlockServer}));
    return inst;
}

void KAV_CBArraySystem::manageDynamic(bool indicationsEnabled, const CmpiContext&)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
    int status = 2;
    std::string text = arrayStatusDescOk;
    auto set = [&](int s, const std::string& t) {
        status = s;
        text = t;
    };
    auto problem = [&](const std::string& t) {
        if (status == 2 || status == 0)
            set(3, t);
    };
    CobaltControllerData cd = lastRecord();
    controllerOperationalStatusEnum op = controllerOperationalStatusUnknown;
    if (cd.getControllerOperationalStatus(op) != MRA_STATUS_SUCCESS)
        set(0, arrayStatusDescUnknown);
    else if (op == controllerOperationalStatusDegraded)
        set(3, arrayStatusDescControllerProblem);
    else if (op != controllerOperationalStatusOK && op != controllerOperationalRemoved)
        set(6, arrayStatusDescControllerFail);
    std::vector<CobaltLogicalDisk> volumes;
    _cb->getLastLogicalDisks(volumes);
    for (const CobaltLogicalDisk& v : volumes) {
        int s = static_cast<int>(v.getStatus());
        if (s == 3)
            set(6, arrayStatusDescLogicalFail);
        else if (s < 2 && status == 2)
            set(0, arrayStatusDescUnknown);
        else if (s > 3)
            problem(arrayStatusDescLogicalProblem);
    }
    for (const CobaltEnclosure& e : _cb->getLastAllEnclosures()) {
        EnclosureStatusTypeEnum o = e.getOverallStatus();
        if (o == EnclosureStatusTypeError)
            set(6, arrayStatusDescStorageEnclosureFail);
        else if (o != EnclosureStatusTypeOK)
            problem(arrayStatusDescStorageEnclosureProblem);
    }
    for (const CobaltPhysicalDisk& d : _cb->getLastAllPhysicalDisks()) {
        CobaltPhysicalDiskStatusEnum s = d.getStatus();
        if (s != CobaltPhysicalDiskStatusOK && s != CobaltPhysicalDiskStatusRebuild)
            problem(arrayStatusDescPhysicalProblem);
    }
    if (status != _lastStatus) {
        _log.info("Array System status changed. Old: %d New %d", _lastStatus, status);
        if (indicationsEnabled)
            _log.info("Send Array System Status changed indication");
        _lastStatus = status;
        _lastStatusDescription = text;
    }
}

int KAV_CBArraySystem::invokeExtrinsic(const CmpiName& methodName, const CmpiArgs& in)
{
    if (!(methodName == CmpiName("Identify")))
        return 17;
    uint32_t tenths = 0;
    DurationArg arg = DurationRefused;
    try {
        arg = identifyDuration(in, tenths);
    } catch (const CmpiStatus&) {
        arg = DurationMissing;
    }
    if (arg == DurationMissing)
        _log.warn(":invokeMethod Identify, failed to extract Duration arg");
    if (arg != DurationOK)
        return 17;
    return _cb->identifyAllPhysicalDisks(tenths) >= 0 ? 0 : 2;
}

} // namespace KAV
