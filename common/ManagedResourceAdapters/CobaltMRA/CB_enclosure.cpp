/*
 * Fetches one controller's answer about one enclosure and decodes it into names, ports, paths and
 * the health of fans, power supplies and temperature. Both update_all overloads wrap their command
 * in a lambda and share refresh, which checks the box index, sends the command and stores the
 * answer in _sense_bus_parameters. The getters only read that stored copy, so they return zeroed
 * data until an update has succeeded. The health getters first test whether the enclosure reports
 * the item at all and only then its alarm bits.
 */
#include "CB_enclosure.h"

#include <cctype>
#include <cstring>

#include "CobaltRecordHelpers.h"

using CobaltRecord::field;

namespace {

// Alarm bits of the enclosure's answer.
const uint8_t kValidFan = 0x01;
// The kValid bits say which alarms the enclosure supports, and the kAlarm bits say which of them
// are raised. They sit in separate bytes, so equal values such as 0x08 don't clash.
const uint8_t kValidTemperature = 0x02;
const uint8_t kValidPowerSupply = 0x08;
const uint8_t kAlarmFanFailed = 0x01;
const uint8_t kAlarmPowerSupplyDegraded = 0x08;
const uint8_t kTempWarning = 0x01;
const uint8_t kTempCritical = 0x02;
const uint8_t kFanDegraded = 0x01;
// The box index is sent as a single byte; anything larger would be cut and address another box.
const int kMaxBoxIndex = 255;

} // namespace

// A box index of -1 means no box is chosen, and refresh refuses it without sending a command.
CB_enclosure::CB_enclosure() : CB_enclosure(nullptr, -1) {}

CB_enclosure::CB_enclosure(CobaltControllerPrivateData* owner) : CB_enclosure(owner, -1) {}

CB_enclosure::CB_enclosure(CobaltControllerPrivateData* owner, int box_index)
    : _boxNumber(box_index), _host_ctlrptr(owner)
{
    std::memset(&_sense_bus_parameters, 0, sizeof _sense_bus_parameters);
}

CB_enclosure::~CB_enclosure() = default;

// Returns the object to the state of the default constructor, so it needs a new box index before
// it can be updated again.
void CB_enclosure::initialize()
{
    _boxNumber = -1;
    _host_ctlrptr = nullptr;
    std::memset(&_sense_bus_parameters, 0, sizeof _sense_bus_parameters);
}

// Every failure returns before _sense_bus_parameters is written, so the last good answer stays in
// place.
template <typename Send>
int CB_enclosure::refresh(CB_enclosure* previous_data, Send send)
{
    if (_boxNumber < 0 || _boxNumber > kMaxBoxIndex)
        return -1;
    uint8_t busValue[4];
    bmic_sense_bus_parameters_init_sas_box_index(busValue, static_cast<uint8_t>(_boxNumber));
    bmic_sense_bus_parameters_t answer;
    std::memset(&answer, 0, sizeof answer);
    cobalt_error_info_t err;
    std::memset(&err, 0, sizeof err);
    // Command status 2 counts as success with an incomplete answer. An answer without bays is
    // refused even if the command itself succeeded.
    if (send(busValue, &answer, &err) != 0 || (err.command_status != 0 && err.command_status != 2) ||
        answer.bay_count == 0)
        return -1;
    // For an incomplete answer the whole previous record is taken over rather than a mix of old
    // and new. Without a previous record the partial answer is kept, with zeros from the memset
    // where nothing arrived.
    if (err.command_status == 2 && previous_data)
        _sense_bus_parameters = previous_data->_sense_bus_parameters;
    else
        _sense_bus_parameters = answer;
    return 0;
}

// The rescan flag has no effect here: each call sends the command. The lambda may capture by
// reference because refresh calls it before returning.
int CB_enclosure::update_all(int fd, uint8_t* lunaddrbytes, bool full_rescan_needed, CB_enclosure* previous_data)
{
    (void)full_rescan_needed;
    return refresh(previous_data, [&](const uint8_t* bus, bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* e) {
        return bmic_sense_bus_parameters(fd, lunaddrbytes, bus, buf, e);
    });
}

int CB_enclosure::update_all(vmk_MgmtUserHandle handle, int slot, bool full_rescan_needed,
                             CB_enclosure* previous_data)
{
    (void)full_rescan_needed;
    return refresh(previous_data, [&](const uint8_t* bus, bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* e) {
        return bmic_nqncb_sense_bus_parameters(handle, static_cast<uint32_t>(slot), bus, buf, e);
    });
}

std::string CB_enclosure::getFWVersion() const
{
    return field(_sense_bus_parameters.inquiry.product_revision, sizeof _sense_bus_parameters.inquiry.product_revision);
}

std::string CB_enclosure::getManufacturer() const
{
    return field(_sense_bus_parameters.inquiry.vendor_id, sizeof _sense_bus_parameters.inquiry.vendor_id);
}

std::string CB_enclosure::getModel() const
{
    return field(_sense_bus_parameters.inquiry.product_id, sizeof _sense_bus_parameters.inquiry.product_id);
}

std::string CB_enclosure::getSerialNumber() const
{
    std::string s;
    // Iterating as uint8_t keeps the argument of isalnum non-negative, as that function requires.
    // "AB-12 " becomes "AB12".
    for (uint8_t c : _sense_bus_parameters.chassis_serial_number)
        if (std::isalnum(c))
            s += static_cast<char>(c);
    return s;
}

std::vector<std::string> CB_enclosure::getCBPorts() const
{
    // The connector name is taken as exactly two characters with no terminator expected, and the
    // list holds that one entry.
    return {std::string(reinterpret_cast<const char*>(_sense_bus_parameters.phys_connector), 2)};
}

// A failed fan outranks a degraded one, so the alarm bit is tested before fan_status.
EnclosureFanStatusTypeEnum CB_enclosure::getFanStatus() const
{
    const bmic_vesk_alarm_struct& a = _sense_bus_parameters.vesk_alarm_data;
    if (!(a.valid_alarm_bits & kValidFan))
        return EnclosureFanStatusTypeNotDetected;
    if (a.alarm_status & kAlarmFanFailed)
        return EnclosureFanStatusTypeFailed;
    if (_sense_bus_parameters.fan_status & kFanDegraded)
        return EnclosureFanStatusTypeDegraded;
    return EnclosureFanStatusTypeOK;
}

// Without the valid bit the answer is non-redundant, not "not detected" as for fans and
// temperature.
EnclosurePowerSupplyStatusTypeEnum CB_enclosure::getPowerSupplyStatus() const
{
    const bmic_vesk_alarm_struct& a = _sense_bus_parameters.vesk_alarm_data;
    if (!(a.valid_alarm_bits & kValidPowerSupply))
        return EnclosurePowerSupplyStatusTypeNonRedundant;
    if (a.alarm_status & kAlarmPowerSupplyDegraded)
        return EnclosurePowerSupplyStatusTypeRedundantDegraded;
    return EnclosurePowerSupplyStatusTypeRedundant;
}

EnclosureTempSensorStatusTypeEnum CB_enclosure::getTempSensorStatus() const
{
    const bmic_vesk_alarm_struct& a = _sense_bus_parameters.vesk_alarm_data;
    if (!(a.valid_alarm_bits & kValidTemperature))
        return EnclosureTempSensorStatusTypeNotDetected;
    // A box reporting both is critical.
    if (a.temp_status & kTempCritical)
        return EnclosureTempSensorStatusTypeCritical;
    if (a.temp_status & kTempWarning)
        return EnclosureTempSensorStatusTypeWarning;
    return EnclosureTempSensorStatusTypeOK;
}

std::vector<CobaltPhysicalPath> CB_enclosure::getPaths() const
{
    const bmic_sense_bus_parameters_t& b = _sense_bus_parameters;
    // Passes the box number from the answer, not the _boxNumber index that was used to ask for it.
    return pathsFromMaps(b.redundant_path_present_map, b.redundant_path_failure_map, b.active_path_num,
                         b.alternate_paths_phys_connector, b.alternate_paths_box_on_port, b.phys_connector,
                         getBoxNumber());
}
