#include "ComputerSystemMRADataObject.h"

#include "ManagedResourceInterfaces/SmBios/DmiChassis.h"

ComputerSystemMRADataObject::ComputerSystemMRADataObject(Logger& log)
    : _primaryOwnerName("not set"), _primaryOwnerContact("not set"), _primaryOwnerPager("not set"),
      _secondaryOwnerName("not set"), _secondaryOwnerContact("not set"), _secondaryOwnerPager("not set"),
      _tpmStatus(TPMStatusOther), _assetTag("not set"), _correlatableId("Correlatable ID Not Defined"),
      _hwCanBeReset(false), _os(OSunkown), _log(log), _chassisType(0), _shutdownCause(CauseUnknown),
      _postErrOccurred(false), _instanceID(0), _bootTime(0), _includedInSolution(false), _rkChassisCPLD(false),
      _is_tarnwick(false)
{
    _log.appendLogSource(":ComputerSystemMRADataObject");
    _log.info("cxtor()");
}

ComputerSystemMRADataObject::~ComputerSystemMRADataObject()
{
    _log.info("dxtor()");
}

#define KAV_CS_DEFINE(Prop, field, Type)                                                                           \
    MRAStatusEnum ComputerSystemMRADataObject::get##Prop(Type& v)                                                  \
    {                                                                                                              \
        v = field;                                                                                                 \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }                                                                                                              \
    MRAStatusEnum ComputerSystemMRADataObject::set##Prop(const Type& v)                                            \
    {                                                                                                              \
        field = v;                                                                                                 \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }
KAV_CS_PLAIN_PROPERTIES(KAV_CS_DEFINE)
#undef KAV_CS_DEFINE

MRAStatusEnum ComputerSystemMRADataObject::canSystemBeReset(bool& v)
{
    v = _hwCanBeReset;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::setCanSystemBeReset(const bool& v)
{
    _hwCanBeReset = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getChassisType(int& v)
{
    v = _chassisType;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::setChassisType(const int& v)
{
    _chassisType = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getChassisType(std::string& v)
{
    v = _chassisTypeString;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::setChassisType(const std::string& v)
{
    _chassisTypeString = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getLastBootUpTime(time_t& v)
{
    _log.info("VMware getLastBootUpTime");
    v = _bootTime;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::setLastBootUpTime(const time_t& v)
{
    _log.info("VMware setLastBootUpTime");
    _bootTime = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getCPLDFirmwareVersion(std::vector<std::string>& list, bool& rk)
{
    list = _cpldVersionArray;
    rk = _rkChassisCPLD;
    return _cpldVersionArray.empty() ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::setCPLDFirmwareVersion(const std::vector<std::string>& list, const bool& rk)
{
    _cpldVersionArray = list;
    _rkChassisCPLD = rk;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getPartitionNumber(std::string& v)
{
    if (_partitionNumber.empty() || !_is_tarnwick)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _partitionNumber;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::setPartitionNumber(const std::string& v)
{
    _partitionNumber = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getOSType(operatingSystemEnum& v)
{
    v = OSvm;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRADataObject::getOtherTypeDescription(std::string& v)
{
    v = "Embedded";
    return MRA_STATUS_SUCCESS;
}

// ---- one chassis --------------------------------------------------------------

ComputerSystemChassisMRADataObject::ComputerSystemChassisMRADataObject(Logger& log)
    : _log(log), _chassisType(0), _oemInformation(0), _instanceID(0), _primaryOwnerName("not set"),
      _primaryOwnerContact("not set"), _primaryOwnerPager("not set"), _secondaryOwnerName("not set"),
      _secondaryOwnerContact("not set"), _secondaryOwnerPager("not set"), _assetTag("not set"),
      _correlatableId("Correlatable ID Not Defined"), _hwCanBeReset(false), _os(OSunkown), _bootTime(0)
{
    _log.appendLogSource(":ComputerSystemChassisMRADataObject");
    _log.info("cxtor()");
}

ComputerSystemChassisMRADataObject::~ComputerSystemChassisMRADataObject()
{
    _log.info("dxtor()");
}

#define KAV_CHASSIS_GET(Name, field, Type)                                                                         \
    MRAStatusEnum ComputerSystemChassisMRADataObject::Name(Type& v)                                                \
    {                                                                                                              \
        v = field;                                                                                                 \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }
KAV_CHASSIS_GET(getManufacturer, _manufacturer, std::string)
KAV_CHASSIS_GET(getChassisSerialNumber, _bladeSerialNumber, std::string)
KAV_CHASSIS_GET(getChassisProductID, _bladeProductID, std::string)
KAV_CHASSIS_GET(getChassisProductName, _bladeProductName, std::string)
KAV_CHASSIS_GET(getChassisType, _chassisType, int)
KAV_CHASSIS_GET(getChassisType, _chassisTypeString, std::string)
KAV_CHASSIS_GET(getChassisVersion, _version, std::string)
KAV_CHASSIS_GET(getChassisOEMInformation, _oemInformation, uint32_t)
KAV_CHASSIS_GET(getChassisSKUNumber, _skuNumber, std::string)
#undef KAV_CHASSIS_GET

void ComputerSystemChassisMRADataObject::_readChassisInfo(const DmiChassis& c)
{
    _manufacturer = c.manufacturer;
    _chassisType = c.chassisType;
    _chassisTypeString = c.strType;
    _bladeSerialNumber = c.serialNumber;
    _oemInformation = c.OEMInformation;
    _skuNumber = c.SKUNumber;
    _version = c.version;
    _bladeProductName = c.version;
}
