#ifndef KAV_SIM_PCI_H
#define KAV_SIM_PCI_H
// The host's PCI listing as its tools write it: the PCI list file, the NIC
// list file and the pci.ids files, from the profile's "pci" section; and
// the same functions' configuration headers for pciutils.
//
// Section:
//   "functions": [ { "address": "0000:5d:00.0", "bus": 93, "device": 0,
//       "function": 0, "name": "vmhba2", "vendor": "1000", "device_id":
//       "0097", "subvendor": "1000", "subdevice": "3090", "class": "0107",
//       "progIf": 0, "revision": 2, "irq": 11, "module": "lsi_msgpt3",
//       "physicalSlot": 1, "slotDescription": "PCIe Slot 1",
//       "resetMethod": "Function reset", "parent": "0:93:0:0" }, ... ]
//     (ids and class in hexadecimal; "parent" as domain:bus:dev:func)
//   "nics": [ { "name": "vmnic0", "address": "0000:02:00.0",
//       "driver": "ntg3", "link": "Up", "speed": 1000, "mac": "..." } ]
//     (what else a NIC may carry, and the "nicListFault": nic/Nic.h)
//   "pciIds": [ { "path": one of the pci.ids sources (a file of a
//       directory source), "lines": [...] } or { "path": ..., "copyOf":
//       a pci.ids file of this machine } ]
//   "raw": optional lines appended to the PCI list as they are (for
//       profiles that describe a damaged file)

#include <string>

#include "Profile.h"

namespace Sim {

std::string pciListText(const json& pci);
std::string nicListText(const json& pci);
// The functions' configuration headers in the dump form of "lspci -x",
// which the layout writes to "/opt/kav/pciconfig.txt" for "lspci -F".
std::string pciConfigDumpText(const json& pci);
// Writes the section's three kinds of files under root.
void writePciFiles(const json& pci, const std::string& root);
// Throws SectionError when the section is malformed.
void checkPciSection(const json& pci, const std::string& pointer);

} // namespace Sim

#endif
