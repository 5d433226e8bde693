#include "ComputerSystemLedMRA.h"

#include <cstring>

namespace {

// The maker's LED query; byte 2 is the LED number.
const uint8_t GetLed[7] = {0xD8, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};

// Sends the LED query for led; the reply's state code, or -1.
int queryLed(BMC_t* bmc, int led)
{
    uint8_t req[sizeof GetLed];
    memcpy(req, GetLed, sizeof req);
    req[2] = static_cast<uint8_t>(led);
    uint8_t reply[16];
    memset(reply, 0, sizeof reply);
    if (BMC_CmdRsp(bmc, req, sizeof req, reply, sizeof reply) != 0 || reply[0] != led || reply[1] != 0)
        return -1;
    return reply[2];
}

} // namespace

ComputerSystemMRALedDataObject::ComputerSystemMRALedDataObject(Logger& log) : _instanceID(0), _log(log)
{
    _log.appendLogSource(":ComputerSystemMRALedDataObject");
    _log.info("cxtor()");
}

MRAStatusEnum ComputerSystemMRALedDataObject::getComputerSystemLedType(computerSystemLedTypeEnum& v)
{
    v = _computerSystemLed.ledType;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRALedDataObject::getComputerSystemLedState(computerSystemLedStateEnum& v)
{
    _read_sensor(_computerSystemLed.bmc);
    v = _computerSystemLed.ledState;
    return v == Illegal_Led_State ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

void ComputerSystemMRALedDataObject::_read_sensor(BMC_t* bmc)
{
    computerSystemLedData& d = _computerSystemLed;
    d.ledState = Illegal_Led_State;
    // The handle is the adapter's: gone with it.
    if (bmc == nullptr || !d.handle || !d.handle->open)
        return;
    if (d.ledType == ChassisUidLed) {
        if (d.LedNum < 0 || d.LedNum >= bmc->nSensors)
            return;
        IPMI_sensor_values_t v;
        if (BMC_sensor_read(bmc, &bmc->Sensors[d.LedNum], &v) != 0)
            return;
        _log.info("ChassisUid MaskedState = %d", v.MaskedStates);
        if (v.MaskedStates & 0x01)
            d.ledState = LedOff;
        else if (v.MaskedStates & 0x02)
            d.ledState = LedOn;
        return;
    }
    int code = queryLed(bmc, d.LedNum);
    if (code < 0)
        return;
    if (d.ledType == UidLed) {
        const computerSystemLedStateEnum uid[] = {LedOff, LedOn, LedBlinking, LedBlinking};
        if (code < 4)
            d.ledState = uid[code];
    } else {
        const computerSystemLedStateEnum health[] = {LedGreen, LedAmber, LedRed};
        if (code < 3)
            d.ledState = health[code];
    }
}

ComputerSystemLedMRAx86::ComputerSystemLedMRAx86(Logger& log)
    : ComputerSystemLedMRA(log), _handle(std::make_shared<LedHandle>()), _bmc_structure(_handle->bmc),
      _bmc(nullptr)
{
    _log.appendLogSource(":ComputerSystemLedMRA");
    _log.info("cxtor()");
    _iterationNumber = 0;
    if (BMC_open(&_bmc_structure, 0, 98) != 0)
        return;
    _bmc = &_bmc_structure;
    _handle->open = true;
    _computerSystemLed.clear();
    const computerSystemLedTypeEnum types[] = {UidLed, InternalHealthLed, ExternalHealthLed};
    for (int led = 1; led <= 3; ++led) {
        if (queryLed(_bmc, led) < 0)
            continue;
        computerSystemLedData d;
        d.ledType = types[led - 1];
        d.LedNum = led;
        d.bmc = _bmc;
        d.handle = _handle;
        _computerSystemLed.push_back(d);
    }
    for (int i = 0; _bmc->Sensors != nullptr && i < _bmc->nSensors; ++i) {
        const SDR_entry_t& s = _bmc->Sensors[i];
        if ((s.RecType == SDR_RECTYPE_FULL || s.RecType == SDR_RECTYPE_COMPACT) && s.s.SensorType == 0x18 &&
            s.s.EvRdType == 0x03 && s.EntityID == 0x17) {
            computerSystemLedData d;
            d.ledType = ChassisUidLed;
            d.LedNum = i;
            d.bmc = _bmc;
            d.handle = _handle;
            _computerSystemLed.push_back(d);
        }
    }
}

ComputerSystemLedMRAx86::~ComputerSystemLedMRAx86()
{
    if (_bmc != nullptr)
        BMC_close(_bmc);
    _bmc = nullptr;
    _handle->open = false;
}

MRAStatusEnum ComputerSystemLedMRAx86::getFirstData(bool, ComputerSystemMRALedDataObject& rec)
{
    _log.info("getFirstData()");
    if (_computerSystemLed.empty())
        return MRA_STATUS_NO_NEXT;
    rec._computerSystemLed = _computerSystemLed[0];
    _iterationNumber = 1;
    rec._instanceID = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemLedMRAx86::getNextData(bool, ComputerSystemMRALedDataObject& rec)
{
    _log.info("getNextData()");
    if (_iterationNumber >= _computerSystemLed.size())
        return MRA_STATUS_NO_NEXT;
    rec._computerSystemLed = _computerSystemLed[_iterationNumber];
    ++_iterationNumber;
    rec._instanceID = _iterationNumber;
    return MRA_STATUS_SUCCESS;
}

ComputerSystemLedMRA* computerSystemLedMRAFactory(Logger& log)
{
    return new ComputerSystemLedMRAx86(log);
}
