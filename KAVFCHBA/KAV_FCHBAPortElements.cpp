#include "KAV_FCHBAPortElements.h"

#include "KAVUtil.h"
#include "KAV_FCHBAFCPort.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_FCHBAFCPortStatistics::_name = "KAV_FCHBAFCPortStatistics";
const std::string KAV_FCHBALogicalPortGroup::_name = "KAV_FCHBALogicalPortGroup";
const std::string KAV_FCHBASCSIProtocolEndpoint::_name = "KAV_FCHBASCSIProtocolEndpoint";
const std::string KAV_FCHBASCSIProtocolController::_name = "KAV_FCHBASCSIProtocolController";

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

} // namespace

KAV_FCHBAFCPortStatistics::KAV_FCHBAFCPortStatistics(Logger& log, const std::string& nameSpace,
                                                     FcHbaAdapter* adapter, uint32_t portNumber)
    : FcAdapterElement(log, nameSpace, _name, 0, adapter), _portNumber(portNumber)
{
}

CmpiObjectPath KAV_FCHBAFCPortStatistics::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", fcPortWWNKey(_adapter, _portNumber));
    return path;
}

CmpiInstance KAV_FCHBAFCPortStatistics::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", _adapter->getModelDescription());
    _adapter->updateAll();
    const FcHbaPort& p = fcPortAt(_adapter, _portNumber);
    inst.addProperty("InstanceID", fcPortWWNKey(_adapter, _portNumber));
    inst.addProperty("SampleInterval", makeCmpiDateTime(broker(), static_cast<CMPIUint64>(0), true));
    // Transmission words of four bytes; the product wraps at 2^64.
    inst.addProperty("BytesTransmitted", static_cast<CMPIUint64>(p.getTxWords() * 4U));
    inst.addProperty("BytesReceived", static_cast<CMPIUint64>(p.getRxWords() * 4U));
    const struct {
        const char* name;
        uint64_t (FcHbaPort::*get)() const;
    } counters[] = {{"PacketsTransmitted", &FcHbaPort::getTxFrames},
                    {"PacketsReceived", &FcHbaPort::getRxFrames},
                    {"CRCErrors", &FcHbaPort::getInvalidCRCCount},
                    {"DumpedFrames", &FcHbaPort::getDumpedFrames},
                    {"ErrorFrames", &FcHbaPort::getErrorFrames},
                    {"InvalidTransmissionWords", &FcHbaPort::getInvalidTxWordCount},
                    {"LinkFailures", &FcHbaPort::getLinkFailureCount},
                    {"LIPCount", &FcHbaPort::getLIPCount},
                    {"LossOfSignalCounter", &FcHbaPort::getLossOfSignalCount},
                    {"LossOfSyncCounter", &FcHbaPort::getLossOfSyncCount},
                    {"NOSCount", &FcHbaPort::getNOSCount},
                    {"PrimitiveSeqProtocolErrCount", &FcHbaPort::getPrimitiveSeqProtocolErrCount}};
    for (const auto& c : counters)
        inst.addProperty(c.name, static_cast<CMPIUint64>((p.*c.get)()));
    return inst;
}

KAV_FCHBALogicalPortGroup::KAV_FCHBALogicalPortGroup(Logger& log, const std::string& nameSpace,
                                                     FcHbaAdapter* adapter)
    : FcAdapterElement(log, nameSpace, _name, 0, adapter)
{
}

CmpiObjectPath KAV_FCHBALogicalPortGroup::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", "QNZ:" + _adapter->nodeWWNtoString());
    return path;
}

CmpiInstance KAV_FCHBALogicalPortGroup::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Description", "Grouping of all FC Ports for this HBA");
    inst.addProperty("Caption", "Logical Port Group");
    inst.addProperty("ElementName", "Logical Port Group");
    inst.addProperty("InstanceID", "QNZ:" + _adapter->nodeWWNtoString());
    inst.addProperty("Name", _adapter->nodeWWNtoString());
    inst.addProperty("NameFormat", "WWN");
    return inst;
}

KAV_FCHBASCSIProtocolEndpoint::KAV_FCHBASCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                             FcHbaAdapter* adapter, int fcPortControllerNum,
                                                             uint32_t portNumber)
    : FcAdapterElement(log, nameSpace, _name, fcPortControllerNum, adapter), _portNumber(portNumber)
{
}

CmpiObjectPath KAV_FCHBASCSIProtocolEndpoint::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("SystemCreationClassName", ScopedFCHBACentralClassName);
    path.addKey("CreationClassName", _name);
    path.addKey("SystemName", fcPortWWNKey(_adapter, _portNumber));
    path.addKey("Name", fcPortAt(_adapter, _portNumber).portWWNtoString());
    return path;
}

CmpiInstance KAV_FCHBASCSIProtocolEndpoint::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    _adapter->updateAll();
    inst.addProperty("ElementName", "SCSI Protocol Endpoint");
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemName", fcPortWWNKey(_adapter, _portNumber));
    inst.addProperty("Name", fcPortAt(_adapter, _portNumber).portWWNtoString());
    inst.addProperty("SystemCreationClassName", ScopedFCHBACentralClassName);
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(57));
    inst.addProperty("ConnectionType", static_cast<CMPIUint16>(2));
    inst.addProperty("Role", static_cast<CMPIUint16>(2));
    return inst;
}

KAV_FCHBASCSIProtocolController::KAV_FCHBASCSIProtocolController(Logger& log, const std::string& nameSpace,
                                                                 int instanceNum, uint32_t portNumber,
                                                                 FcHbaAdapter* adapter)
    : FcAdapterElement(log, nameSpace, _name, instanceNum, adapter), _portNumber(portNumber)
{
}

operationalStatus KAV_FCHBASCSIProtocolController::getOperationalStatus() const
{
    std::string ignored;
    return fcPortStatus(fcPortAt(_adapter, _portNumber).getPortState(), ignored);
}

CmpiObjectPath KAV_FCHBASCSIProtocolController::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("SystemCreationClassName", ScopedFCHBACentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", fcPortAt(_adapter, _portNumber).portWWNtoString());
    return path;
}

CmpiInstance KAV_FCHBASCSIProtocolController::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", _adapter->getModelDescription());
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", fcPortAt(_adapter, _portNumber).portWWNtoString());
    inst.addProperty("SystemCreationClassName", ScopedFCHBACentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("MaxUnitsControlled", static_cast<CMPIUint32>(255));
    CmpiArray status = makeCmpiArray(broker(), 1, CMPI_uint16);
    status.setElementAt(0, static_cast<CMPIUint16>(getOperationalStatus()));
    inst.addProperty("OperationalStatus", status);
    return inst;
}

} // namespace KAV
