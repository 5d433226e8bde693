#ifndef KAV_POWERSUPPLYSMBIOS_H
#define KAV_POWERSUPPLYSMBIOS_H
// What the power supply adapter takes from the firmware tables. Kept apart
// from the adapter's own header: the table's record names and the
// adapter's enumerators share words.

#include <string>
#include <vector>

#include "Logger.h"

struct PowerSupplySmBiosEntry {
    std::string deviceName, partNumber, serialNumber;
};

// The system power supply records (type 39); false when the scan fails.
bool powerSupplySmBiosEntries(Logger& log, std::vector<PowerSupplySmBiosEntry>& out);
// The power controller's firmware version from the version indicators
// (type 216, firmware type 4) or the redundant-ROM record; empty when the
// tables give none.
std::string powerControllerSmBiosVersion(Logger& log);

#endif
