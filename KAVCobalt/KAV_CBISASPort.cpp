/*
 * Publishes one initiator port of a controller. The constructor gives the base class the port name
 * and "DeviceID", the property that carries the port's identifier; getInstance then lets
 * addKeyProperties write the keys from the last-seen record and adds the port's type and its
 * constant status.
 */
#include "KAV_CBISASPort.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBISASPort::_name = "KAV_CBISASPort";

KAV_CBISASPort::KAV_CBISASPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltController* cb, std::string port)
    : CBInitiatorPortInstance(log, nameSpace, _name, internalCBControllerNumber, cb, std::move(port), "DeviceID")
{
}

KAV_CBISASPort::~KAV_CBISASPort() = default;

CmpiInstance KAV_CBISASPort::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    // A port named "1I" shows as "Port:1I" in both ElementName and Caption. The controller is not
    // part of this text, so ports of two controllers can look alike here and are told apart by
    // their keys.
    std::string element = "Port:" + _port;
    addKeyProperties(inst, cd);
    inst.addProperty("PortType", static_cast<CMPIUint16>(ISASPortTypeSAS));
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("StatusDescriptions", cbStringArray({"Controller port is operating properly"}));
    addEnabledStates(inst);
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(ISASPortUsageNotRestricted));
    return inst;
}

} // namespace KAV
