#ifndef KAV_COMPUTERSYSTEMLEDMRA_H
#define KAV_COMPUTERSYSTEMLEDMRA_H
// The server's indicator LEDs that the management processor reports.

#include <memory>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "taplink.h"

enum computerSystemLedTypeEnum : uint32_t {
    Illegal_Led_Type = 0,
    UidLed = 1,
    InternalHealthLed = 2,
    ExternalHealthLed = 3,
    ChassisUidLed = 4
};

enum computerSystemLedStateEnum : uint32_t {
    Illegal_Led_State = 0,
    LedOn = 1,
    LedOff = 2,
    LedBlinking = 3,
    LedGreen = 4,
    LedAmber = 5,
    LedRed = 6
};

// The adapter's handle. LED records keep a share of it, so that a record
// outliving its adapter finds the handle marked closed.
struct LedHandle {
    BMC_t bmc;
    bool open = false;
};

struct computerSystemLedData {
    computerSystemLedTypeEnum ledType = Illegal_Led_Type;
    computerSystemLedStateEnum ledState = Illegal_Led_State;
    int LedNum = -1;
    BMC_t* bmc = nullptr;
    std::shared_ptr<LedHandle> handle;
};

class KAV_EXPORT ComputerSystemMRALedDataObject {
public:
    explicit ComputerSystemMRALedDataObject(Logger& log);
    virtual ~ComputerSystemMRALedDataObject() {}
    MRAStatusEnum getComputerSystemLedType(computerSystemLedTypeEnum& v);
    MRAStatusEnum getComputerSystemLedState(computerSystemLedStateEnum& v);
    void _read_sensor(BMC_t* bmc);

    computerSystemLedData _computerSystemLed;
    unsigned long _instanceID;

private:
    Logger _log;
};

class KAV_EXPORT ComputerSystemLedMRA {
public:
    explicit ComputerSystemLedMRA(Logger& log) : _log(log), _iterationNumber(0) {}
    virtual ~ComputerSystemLedMRA() {}
    virtual MRAStatusEnum getFirstData(bool force, ComputerSystemMRALedDataObject& rec) = 0;
    virtual MRAStatusEnum getNextData(bool force, ComputerSystemMRALedDataObject& rec) = 0;

protected:
    Logger _log;
    unsigned long _iterationNumber;
};

class KAV_EXPORT ComputerSystemLedMRAx86 : public ComputerSystemLedMRA {
public:
    explicit ComputerSystemLedMRAx86(Logger& log);
    ~ComputerSystemLedMRAx86() override;
    MRAStatusEnum getFirstData(bool force, ComputerSystemMRALedDataObject& rec) override;
    MRAStatusEnum getNextData(bool force, ComputerSystemMRALedDataObject& rec) override;

private:
    std::shared_ptr<LedHandle> _handle;
    BMC_t& _bmc_structure;
    BMC_t* _bmc;
    std::vector<computerSystemLedData> _computerSystemLed;
};

KAV_EXPORT ComputerSystemLedMRA* computerSystemLedMRAFactory(Logger& log);

#endif
