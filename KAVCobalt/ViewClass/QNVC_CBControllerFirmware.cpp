/*
 * Presents a controller's firmware as a path and an instance. Both derive the InstanceID from the
 * element name fixed at construction, so controller 0 gives "QNZ:Cobalt Controller QNCB0" in each.
 * The version and manufacturer are read from the controller anew on each getInstance call.
 */
#include "QNVC_CBControllerFirmware.h"

using namespace CmpiCpp;

namespace KAV {

const std::string QNVC_CBControllerFirmware::_className = "QNVC_CBControllerFirmware";

QNVC_CBControllerFirmware::QNVC_CBControllerFirmware(Logger& log, const std::string& nameSpace,
                                                     int internalCBControllerNumber, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _className, internalCBControllerNumber, cb),
      _elementName("Cobalt Controller QNCB" + std::to_string(internalCBControllerNumber))
{
}

CmpiObjectPath QNVC_CBControllerFirmware::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", "QNZ:" + _elementName);
    return p;
}

CmpiInstance QNVC_CBControllerFirmware::getInstance()
{
    CobaltControllerData cd = _cb->getCBData();
    CmpiInstance inst = newInstance();
    inst.addProperty("InstanceID", "QNZ:" + _elementName);
    inst.addProperty("ElementName", _elementName);
    inst.addProperty("Caption", _elementName + " Firmware");
    inst.addProperty("Name", _elementName + " Firmware");
    // One string serves both reads. Each property is added only after its own read succeeds, so a
    // failed manufacturer read can't publish the version text in its place.
    std::string v;
    if (cd.getFWVersion(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("VersionString", v);
    if (cd.getManufacturer(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("Manufacturer", v);
    return inst;
}

} // namespace KAV
