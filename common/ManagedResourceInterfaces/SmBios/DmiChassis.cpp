#include "DmiChassis.h"

namespace {
const char* const ChassisTypeStrings[] = {"Undefined",
                                          "Other",
                                          "Unknown",
                                          "Desktop",
                                          "Low Profile Desktop",
                                          "Pizza Box",
                                          "Mini Tower",
                                          "Tower",
                                          "Portable",
                                          "LapTop",
                                          "Notebook",
                                          "Hand Held",
                                          "Docking Station",
                                          "All in One",
                                          "Sub Notebook",
                                          "Space-saving",
                                          "Lunch Box",
                                          "Main Server Chassis",
                                          "Expansion Chassis",
                                          "Sub Chassis",
                                          "Bus Expansion Chassis",
                                          "Peripheral Chassis",
                                          "RAID Chassis",
                                          "Rack Mount Chassis",
                                          "Sealed-case PC",
                                          "Multi-system Chassis",
                                          "CompactPCI",
                                          "AdvancedTCA",
                                          "Blade",
                                          "Blade Enclosure"};
const char* const ChassisStateStrings[] = {"Undefined", "Other",    "Unknown",        "Safe",
                                           "Warning",   "Critical", "Non-recoverable"};
const char* const ChassisSecurityStateStrings[] = {"Undefined", "Other", "Unknown", "Non",
                                                   "External Interface Locked Out", "Internal Interface Enabled"};

template <size_t N> const char* upTo(const char* const (&table)[N], int code)
{
    return table[code >= 0 && static_cast<size_t>(code) < N ? code : 0];
}

// A state byte and its text, when the byte lies inside the record.
template <size_t N>
void state(bool present, uint8_t v, int& code, std::string& text, const char* const (&table)[N])
{
    if (!present)
        return;
    code = v;
    text = upTo(table, code);
}
} // namespace

DmiChassis::DmiChassis(const DmiElement& e)
    : DmiElement(e), chassisType(0), bootUpState(0), powerSupplyState(0), thermalState(0), securityStatus(0),
      OEMInformation(0), elementCount(0), elementRecordLength(0), elements(0)
{
    name = "Chassis";
}

void DmiChassis::decode()
{
    if (length < 13)
        return;
    uint8_t v = 0;
    if (_get(5, v)) {
        chassisType = v & 0x7F;
        strType = upTo(ChassisTypeStrings, chassisType);
    }
    _getString(4, manufacturer);
    _getString(6, version);
    _getString(7, serialNumber);
    _getString(8, assetTagNumber);
    bool p = _get(9, v);
    state(p, v, bootUpState, strBootUpState, ChassisStateStrings);
    p = _get(10, v);
    state(p, v, powerSupplyState, strPowerSupplyState, ChassisStateStrings);
    p = _get(11, v);
    state(p, v, thermalState, strThermalState, ChassisStateStrings);
    p = _get(12, v);
    state(p, v, securityStatus, strSecurityStatus, ChassisSecurityStateStrings);
    _get(13, OEMInformation);
    if (_get(19, v))
        elementCount = v;
    if (_get(20, v))
        elementRecordLength = v;
    if (_get(21, v))
        elements = v;
    if (_has(20, 1))
        _getString(21 + static_cast<size_t>(elementCount) * static_cast<size_t>(elementRecordLength), SKUNumber);
}

void DmiChassis::print()
{
    DmiElement::print();
    _printField("Manufacturer", manufacturer);
    _printField("Type", strType);
    _printField("Version", version);
    _printField("Serial Number", serialNumber);
    _printField("Asset Tag", assetTagNumber);
    _printField("Boot-up State", strBootUpState);
    _printField("Power Supply State", strPowerSupplyState);
    _printField("Thermal State", strThermalState);
    _printField("Security Status", strSecurityStatus);
    _printHex("OEM Information", OEMInformation, 8);
    _printField("Contained Elements", elementCount);
    _printField("SKU Number", SKUNumber);
}
