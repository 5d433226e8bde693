/*
 * Holds what the abstract device record implements itself: logger set-up and the text for a
 * capability value. The text comes from a table indexed by the enum's number, so table and enum
 * must stay in step.
 */
#include "PCIDeviceMRADataObject.h"

PCIDeviceMRADataObject::PCIDeviceMRADataObject(Logger& log) : _log(log) { _log.appendLogSource(":PCIDeviceMRA"); }

PCIDeviceMRADataObject::~PCIDeviceMRADataObject() {}

// The position in the table is the enum value, so a new capability needs its text at the matching
// index. For example, ctrlCapabilityPCIEGen2 is 14 and picks "Supports PCI Express Gen2".
std::string PCIDeviceMRADataObject::CapabilityToString(PCICtrlCapabilityEnum capability)
{
    static const char* const texts[] = {"Unknown",
                                        "Other",
                                        "Supports 66MHz",
                                        "Supports User Definable Features",
                                        "Supports Fast Back-to-Back Transactions",
                                        "PCI-X Capable",
                                        "PCI Power Management Supported",
                                        "Message Signaled Interrupts Supported",
                                        "Parity Error Recovery Capable",
                                        "AGP Supported",
                                        "Vital Product Data Supported",
                                        "Provides Slot Identification",
                                        "Hot Swap Supported",
                                        "Supports PCI Express",
                                        "Supports PCI Express Gen2",
                                        "Supports PCI Express Gen3"};
    int v = static_cast<int>(capability);
    // The upper bound follows the table's size. A value of 16 falls outside and yields "Unknown
    // Controller Capability value 16".
    if (v >= 0 && v < static_cast<int>(sizeof texts / sizeof texts[0]))
        return texts[v];
    return "Unknown Controller Capability value " + std::to_string(v);
}
