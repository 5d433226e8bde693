#ifndef KAV_SIM_MP_HARDWARE_H
#define KAV_SIM_MP_HARDWARE_H
// The server hardware that the simulated management processor watches:
// its sensor data records with their live readings (profile section
// "sdrs"), the FRU records ("frus"), the server event log ("eventlog"),
// the indicator LEDs ("leds") and the enclosure manager's IPv6 addresses
// (the "mp" section's blade entry).
//
// Live values are read from the root's state each time they are asked for,
// so that a change made with `kavsim set` or Sim::setState (a fan fails, a
// supply is pulled, a log entry is added) shows at the next read. Changes
// that the system makes (event-log repair, append, clear) are written back
// into the state the same way.

#include <memory>
#include <string>
#include <vector>

#include "Profile.h"
#include "taplink.h"

namespace Sim {

// The records one open handle points into.
struct SdrSet {
    std::vector<SDR_entry_t> sdrs;    // every record, in profile order
    std::vector<SDR_entry_t> sensors; // the full and compact records
    std::vector<std::unique_ptr<SDR_Extension_entry_t>> extensions;
};

// The root's current state (empty object when nothing is laid out); read
// again whenever the state file changed.
json hwState();
// One part of it (a JSON pointer), null when absent.
json hwStateAt(const std::string& pointer);

// Builds the records of the current state's "sdrs" section.
std::unique_ptr<SdrSet> hwSdrs();
// Adds the enclosure manager's IPv6 addresses of a blade entry.
void hwBladeIPv6(const json& blade, BMC_Enclosure_t& enc);

int hwSensorRead(const SDR_entry_t* sdr, IPMI_sensor_values_t* values);
int hwFruMatch(int entityID, int entityInst);
int hwFruRead(int fruID, const SDR_entry_t* sdr, FRU_entry_t* fru);
int hwCmdRsp(const uint8_t* req, int reqLen, uint8_t* resp, int respSize);
int hwRvlGet(RVL_entry_t* entry);
int hwRvlModify(const RVL_entry_t* entry);
int hwRvlAppend(const RVL_entry_t* entry, int* newID);
int hwRvlClear();
// The reply to an SMIF I2C transaction (command 0x72), header excluded.
std::vector<uint8_t> hwI2cReply(const uint8_t* req, size_t n);

// Parses the location text form ("FF-FF-FF-FF-FF-03-FF-85"); false when bad.
bool hwPhysloc(const std::string& text, physloc_t& out);

} // namespace Sim

#endif
