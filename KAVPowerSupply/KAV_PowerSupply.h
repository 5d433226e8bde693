#ifndef KAV_KAV_POWERSUPPLY_H
#define KAV_KAV_POWERSUPPLY_H
// One power supply as the adapter reports it: the logical supply, its
// module (the replaceable package), its slot, its location and its power
// meter, each with its own copy of the supply's record (whose status and
// power getters read the sensor live); and the power controller's firmware.

#include <ctime>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/PowerSupplyMRA/PowerSupplyMRA.h"

namespace KAV {

// Set by the factory before it builds any element: on generation 9 servers
// a supply is named by the OEM location text of its record.
extern bool powerSupplyIsMk9Server;

// What the five classes of a supply share: namespace, logger, number,
// record copy, and the supply's identity. The identity is worked out once
// the location library could be asked, and kept from then on, so that the
// paths stay the same while the management processor is briefly out of
// reach.
class PowerRecordElement : public CmpiManagedInstance {
public:
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    ~PowerRecordElement() override;

protected:
    PowerRecordElement(const std::string& className, Logger& log, const std::string& nameSpace, int id,
                       const PowerSupplyMRADataObject& rec);
    CmpiCpp::CmpiObjectPath newPath();
    void addDeviceKeys(CmpiCpp::CmpiObjectPath& path);

    struct Identity {
        bool oemText;                 // named by the OEM location text
        std::string oem;              // that text
        std::string identifier;       // "QNZ:" + class + ":" + position
        std::string position;         // "PowerSupplySlot=..."
        std::string physicalPosition; // the location text of the library
        physloc_t loc;
    };
    const Identity& identity();
    std::string supplyName();                       // the record's name, "" when it has none
    std::string label() { return supplyName() + " at " + identity().position; }

    const std::string& _className;
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    PowerSupplyMRADataObject _powerSupplyMRADataObject;

private:
    bool _identityKnown;
    Identity _identity;
};

class KAV_PowerSupply : public PowerRecordElement {
public:
    static const std::string _name;
    // groupId: the supply's redundancy group, -1 when it has none.
    KAV_PowerSupply(Logger& log, const std::string& nameSpace, int id, const PowerSupplyMRADataObject& rec,
                    int& groupId);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // Reads the status, raises the supply's events while it is included,
    // and says whether it is to be seen.
    void manageDynamic(bool& visible, bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

    int getPowerSupplyID() const { return _id; }
    unsigned getPowerSupplyIndex() const { return static_cast<unsigned>(_id - 1); }
    powerSupplyStatusEnum getPowerSupplyStatus() const { return _status; }
    bool getPowerSupplyRemovedFromFailed() const { return _removedFromFailed; }
    int getPowerSupplyRedundancyGroupId();
    std::string getPowerSupplySerialNumber() const { return _serialNumber; }
    std::string getPowerSupplyPartNumber() const { return _partNumber; }

    bool _included;

private:
    bool _firstStatus;
    powerSupplyStatusEnum _status;
    bool _removedFromFailed;
    time_t _lastStateChange;
    std::string _serialNumber;
    std::string _partNumber;
};

class KAV_PowerSupplyModule : public PowerRecordElement {
public:
    static const std::string _name;
    KAV_PowerSupplyModule(Logger& log, const std::string& nameSpace, int id, const PowerSupplyMRADataObject& rec);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool& visible);

private:
    bool _firstStatus;
    powerSupplyStatusEnum _status;
};

class KAV_PowerSupplySlot : public PowerRecordElement {
public:
    static const std::string _name;
    static const CMPIUint16 ConnectorLayoutSlot = 6;
    KAV_PowerSupplySlot(Logger& log, const std::string& nameSpace, int id, const PowerSupplyMRADataObject& rec);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

class KAV_PowerSupplyLocation : public PowerRecordElement {
public:
    static const std::string _name;
    KAV_PowerSupplyLocation(Logger& log, const std::string& nameSpace, int id, const PowerSupplyMRADataObject& rec);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool& visible);
};

class KAV_PowerMeter : public PowerRecordElement {
public:
    static const std::string _name;
    static const CMPIUint16 PowerMeterBaseUnitsWatts = 7;
    static const CMPIUint16 PowerMeterRateUnitsNone = 0;
    static const CMPIUint16 PowerMeterTypePowerConsumption = 13;
    KAV_PowerMeter(Logger& log, const std::string& nameSpace, int id, const PowerSupplyMRADataObject& rec);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool& visible);
};

class KAV_PowerControllerFirmware : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PowerControllerFirmware(Logger& log, const std::string& nameSpace, const PowerSupplyMRASubsystemDataObject& rec,
                                std::string productName);
    ~KAV_PowerControllerFirmware() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    PowerSupplyMRASubsystemDataObject _powerSupplyMRASubsystemDataObject;
    const std::string _productName;
};

// The power controller's product name for the server's product name.
std::string powerControllerProductName(const std::string& serverProductName);

} // namespace KAV

#endif
