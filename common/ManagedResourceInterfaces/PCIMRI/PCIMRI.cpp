/*
 * Builds a list of the host's PCI devices from a text list file and gives each one a slot or an
 * embedded number. The constructor does all of this through _init: slot rows come from SMBIOS
 * first, then each list entry is parsed into an EntryScratch, turned into a PCIDevice and appended
 * to pciDevices. The slot rows in pciSlotTable must be there before a device is added, because its
 * slot is looked up at that moment and not revised later. The public lookups and printers then
 * work from pciDevices alone.
 */
#include "PCIMRI.h"

#include <cstring>
#include <dirent.h>

#include "HostSeam.h"
#include "KAVPhysloc.h"
#include "KAVPlatformConfig.h"
#include "SmBios.h"

namespace {

// Lines of the list files are read in pieces of at most 1023 characters,
// as the host's tools never write longer ones; a longer line counts as
// several.
const int kLineSize = 1024;

// End of file and a read error both give false. The text keeps its newline when the line fits the
// buffer.
bool nextLine(FILE* f, char* line) { return fgets(line, kLineSize, f) != nullptr; }

// Packs the device into the upper five bits and the function into the lower three: device 3,
// function 1 gives 3 * 8 + 1 = 25, or 0x19. The masks drop bits beyond those ranges.
int devfnOf(unsigned dev, unsigned fn) { return static_cast<int>((fn & 7) | ((dev * 8) & 0xFF)); }

} // namespace

// Collects one list entry before it becomes a device. A line that is absent or does not match
// leaves its field at the zero or empty start value, and later steps rely on that: a BaseClass of
// 0 drops the entry, and an empty devName becomes UNKNOWN.
struct PCIMRI::EntryScratch {
    PCIDEV_CONFIG_HEADER h;
    int bus = 0;
    int dev = 0;
    int devfn = 0;
    std::string address;
    std::string devName;
    std::string resetMethod;
    std::string moduleName;
    int slotNum = 0;
    int physSlot = 0;
    // Set when the class is 6; the caller then drops the entry.
    bool bridge = false;
    int parentbus = 0;
    int parentdevfn = 0;
    EntryScratch() { memset(&h, 0, sizeof h); }
};

// The slot starts at -1, meaning not looked up yet. Both add methods replace it, and from then on
// 0 stands for embedded.
PCIDevice::PCIDevice()
    : busNum(0), deviceNum(0), functionNum(0), classCode(0), subClassCode(0), progIF(0), deviceID(0), vendorID(0),
      revisionID(0), cacheLineSize(0), subsystemID(0), subsystemVendorID(0), slot(-1), slotType(1), embeddedID(0),
      slotNum(0), dupDeviceID(false), parentbus(0), parentdevfn(0), enclosureNum(0), bladeNum(0),
      rootComplexNum(0), rootPortNum(0)
{
}

PCIMRI::PCIMRI(Logger& log) : _SlotSupportEnabled(false), _log(log), ptr_smBios(nullptr)
{
    _log.appendLogSource(":PCIMRI");
    _log.info("cxtor()");
    // The result is not kept: without SMBIOS slots or a list file the object still exists, only
    // with fewer rows or no devices.
    _init();
}

PCIMRI::~PCIMRI()
{
    // The slot pointers were obtained from ptr_smBios; they are only dropped here, not deleted one
    // by one.
    delete ptr_smBios;
    _systemSlots.clear();
    _log.info("dxtor()");
}

// The return value reports the SMBIOS step alone, so it can be -1 although devices were found in
// the list file.
int PCIMRI::_init()
{
    _SlotSupportEnabled = false;
    int rc = _getPCISlotTableFromSmBios();
    _log.info("_getPCISlotTableFromSmBios returns rc %d\n", rc);
    // While this flag is false, _readEntry adds rows from the Physical Slot lines; setting it
    // keeps the list file from adding to a table SMBIOS has already filled that way.
    if (rc == 0)
        _SlotSupportEnabled = true;
    _getPCIDevicesFrom_HDWARE_PCI_LIST();
    _printSlotTable();
    return rc;
}

int PCIMRI::_getPCISlotTableFromSmBios()
{
    ptr_smBios = new SmBios(_log);
    // After a failed scan _systemSlots stays empty, so the slot type search in _addPciDevice has
    // nothing to run through.
    if (ptr_smBios->scan() != SmBios::scanPass)
        return -1;
    std::vector<DmiSystemSlot*> slots;
    ptr_smBios->getSystemSlots(slots);
    bool tw = KAV::KAVPhysloc::isTarnwick();
    // Proprietary slots are left out on Tarnwick only; elsewhere all are kept.
    for (DmiSystemSlot* s : slots)
        if (!tw || s->slotType != SlotTypeProprietary)
            _systemSlots.push_back(s);
    _log.info(" getPCISlotTableFromSmBios: size of system slot table [%d]\n", static_cast<int>(_systemSlots.size()));
    // Success means that rows were added here. A scan that passes but yields no usable slot still
    // returns -1, which lets the list file supply the rows.
    size_t before = pciSlotTable.size();
    for (DmiSystemSlot* s : _systemSlots) {
        // 0xFF in either field means the slot has no bus location to match a device against. It
        // stays in _systemSlots, so its type can still be found by slot ID.
        if (s->busNum == 0xFF || s->devFuncNum == 0xFF)
            continue;
        // The slot begins at 0, so on Tarnwick a designation that does not parse leaves a row
        // whose devices count as embedded.
        PCI_SLOT_MAP row = {s->busNum, s->devFuncNum, 0, -1, -1, -1, -1, 0};
        if (tw) {
            int enc, blade, rc, rp, slot;
            std::string designation = s->slotDesignation.substr(0, 29);
            row.slotType = s->slotType;
            // All five numbers must be present or none is stored. A designation of 1/2/0/3/5 gives
            // enclosure 1, blade 2, root complex 0, root port 3 and slot 5.
            if (sscanf(designation.c_str(), "%d/%d/%d/%d/%d", &enc, &blade, &rc, &rp, &slot) == 5) {
                row.enclosureNum = enc;
                row.bladeNum = blade;
                row.rootComplexNum = rc;
                row.rootPortNum = rp;
                row.slot = slot;
            }
        } else {
            row.slot = s->slotID;
        }
        pciSlotTable.push_back(row);
    }
    return pciSlotTable.size() > before ? 0 : -1;
}

void PCIMRI::_addSlotRow(int bus, int devfn, int slot)
{
    // The row is added while its entry is still being read, so the lookup made for that same
    // device finds it.
    pciSlotTable.push_back(PCI_SLOT_MAP{bus, devfn, slot, -1, -1, -1, -1, 0});
    _log.info("Added pciSlotEntry: bus 0x%x devfn 0x%x slot %d", bus, devfn, slot);
}

// One entry, by line number after its Address line. Both layouts share
// the first 18 lines and the bridge rule; the standard one goes on with the
// module name and the slot lines, the Tarnwick one (which has no module
// name) with the parent device, the root port above the function, which
// names the slot there.
bool PCIMRI::_readEntry(FILE* f, EntryScratch& e, bool tw)
{
    char line[kLineSize];
    char w1[128], w2[128];
    unsigned v;
    int d;
    // The position decides which label is tried, so a missing or extra line shifts the entry and
    // the labels no longer match. Parsing is then quiet: the fields keep their defaults.
    for (int n = 1; n <= 34; ++n) {
        // A file that ends inside an entry is no error; the caller judges the entry by what was
        // filled in.
        if (!nextLine(f, line))
            return true;
        switch (n) {
        case 2:
            // Blanks in the pattern match any run of white space, but the label itself must agree
            // or the field stays 0.
            if (sscanf(line, "   Bus: 0x%x", &v) == 1)
                e.bus = static_cast<int>(v);
            break;
        case 3:
            if (sscanf(line, "   Slot: 0x%x", &v) == 1)
                e.dev = static_cast<int>(v);
            break;
        case 4:
            if (sscanf(line, "   Function: 0x%x", &v) == 1)
                e.devfn = devfnOf(static_cast<unsigned>(e.dev), v);
            break;
        case 5:
            // The width 127 leaves room for the terminator in w1, and reading stops at the first
            // white space.
            if (sscanf(line, "   VMkernel Name: %127s", w1) == 1)
                e.devName = w1;
            break;
        case 10:
            if (sscanf(line, "   Vendor ID: 0x%x", &v) == 1)
                e.h.VendorID = static_cast<uint16_t>(v);
            break;
        case 11:
            if (sscanf(line, "   Device ID: 0x%x", &v) == 1)
                e.h.DeviceID = static_cast<uint16_t>(v);
            break;
        case 12:
            if (sscanf(line, "   SubVendor ID: 0x%x", &v) == 1)
                e.h.SubVendorID = static_cast<uint16_t>(v);
            break;
        case 13:
            if (sscanf(line, "   SubDevice ID: 0x%x", &v) == 1)
                e.h.SubSystemID = static_cast<uint16_t>(v);
            break;
        case 14:
            if (sscanf(line, "   Device Class: 0x%x", &v) == 1) {
                // The class value holds the base class above the subclass: 0x0200 gives base 2 and
                // subclass 0.
                e.h.BaseClass = static_cast<uint8_t>((v / 256) & 0xFF);
                e.h.SubClass = static_cast<uint8_t>(v & 0xFF);
                // Base class 6 is a bridge. Fourteen lines have been read, so up to 19 more pass
                // over the entry's body, and the caller's loop skips what is left until the next
                // Address line.
                if (e.h.BaseClass == 6) {
                    for (int i = 0; i < 19 && nextLine(f, line); ++i) {
                    }
                    e.bridge = true;
                    return false;
                }
            }
            break;
        case 16:
            if (sscanf(line, "   Programming Interface: 0x%x", &v) == 1)
                e.h.ProgIf = static_cast<uint8_t>(v);
            break;
        case 17:
            if (sscanf(line, "   Revision ID: 0x%x", &v) == 1)
                e.h.RevisionID = static_cast<uint8_t>(v);
            break;
        case 18:
            if (sscanf(line, "   Interrupt Line: 0x%x", &v) == 1)
                e.h.InterruptLine = static_cast<uint8_t>(v);
            break;
        case 25:
            if (!tw && sscanf(line, "   Module Name: %127s", w1) == 1) {
                e.moduleName = w1;
                _log.info("     Module Name = %s\n", w1);
            }
            break;
        case 27:
            if (tw)
                break;
            if (sscanf(line, "   Physical Slot: %d", &d) == 1) {
                // Only the low byte counts, so -1 becomes 255. Both 0 and 255 are treated as no
                // physical slot.
                e.physSlot = d & 0xFF;
                _log.info("     PCI Slot =  %d\n", e.physSlot);
            }
            if (!_SlotSupportEnabled && e.physSlot != 0 && e.physSlot != 255)
                _addSlotRow(e.bus, e.devfn, e.physSlot);
            break;
        case 28:
            // Expects two words and then the number, so a text such as PCIe Slot 3 stores 3; other
            // shapes leave slotNum at 0.
            if (!tw && sscanf(line, "   Slot Description: %127s %127s %d", w1, w2, &d) == 3) {
                e.slotNum = d;
                _log.info("     Slot Description = %s %s %d\n", w1, w2, d);
            }
            break;
        case 30: {
            int dom, b, dv, fn;
            // The numbers are decimal here, unlike the hexadecimal Bus and Slot lines: 0:64:3:1
            // gives parent bus 64 and devfn 25. The domain is read but not used.
            if (tw && sscanf(line, "   Parent Device: PCI %d:%d:%d:%d", &dom, &b, &dv, &fn) == 4) {
                e.parentbus = b;
                e.parentdevfn = devfnOf(static_cast<unsigned>(dv), static_cast<unsigned>(fn));
            }
            break;
        }
        case 32:
            if (sscanf(line, "   Reset Method: %127s", w1) == 1)
                e.resetMethod = w1;
            // Records the device with slot 0, which means embedded. The row also ends a later
            // search for this bus and device before any row added after it. It does not depend on
            // _SlotSupportEnabled.
            if (!tw && (e.physSlot == 0 || e.physSlot == 255) && e.resetMethod == "Bridge")
                _addSlotRow(e.bus, e.devfn, 0);
            break;
        default:
            break;
        }
    }
    return true;
}

bool PCIMRI::_getPCIDeviceEntry(FILE* f, EntryScratch& e) { return _readEntry(f, e, false); }

bool PCIMRI::_getPCIDeviceEntryForTW(FILE* f, EntryScratch& e) { return _readEntry(f, e, true); }

// Returns -1 only if the list cannot be opened. An empty file gives 0 and no devices.
int PCIMRI::_getPCIDevicesFrom_HDWARE_PCI_LIST()
{
    _log.info(" Enter _getPCIDevicesFrom_HDWARE_PCI_LIST() ");
    FILE* f = fopen(KAVHost::hostPath(HDWARE_PCI_LIST).c_str(), "r");
    if (f == nullptr) {
        _log.info(" Unable to open file %s\n", HDWARE_PCI_LIST);
        return -1;
    }
    bool tw = KAV::KAVPhysloc::isTarnwick();
    // Numbering starts at 1 because an embeddedID of 0 marks a device that sits in a slot.
    int embedded = 1;
    char line[kLineSize];
    while (nextLine(f, line)) {
        _log.info(" Top of loop:  Line in entry = %s\n", line);
        // Looking for the Address line brings the parser back into step after an entry that was
        // shorter or longer than expected.
        if (strstr(line, "Address") == nullptr)
            continue;
        // A new scratch per entry keeps values of the previous device from leaking into this one.
        EntryScratch e;
        char addr[16];
        if (sscanf(line, "   Address: %15s", addr) == 1)
            e.address = addr;
        if (tw)
            _getPCIDeviceEntryForTW(f, e);
        else
            _getPCIDeviceEntry(f, e);
        // A base class of 0 also covers an entry whose class line was never matched.
        if (e.bridge || e.h.BaseClass == 0)
            continue;
        if (e.devName.empty())
            e.devName = "UNKNOWN";
        if (tw) {
            _addPciDeviceForTW(e.h, e.bus, e.devfn, embedded, e.address, e.devName, e.resetMethod, e.parentbus,
                               e.parentdevfn);
        } else {
            _addPciDevice(e.h, e.bus, e.devfn, embedded, e.address, e.devName, e.slotNum, e.resetMethod,
                          e.moduleName, false);
        }
        if (e.h.VendorID == 0x15B3) {
            _log.info("ESX650 mellanox");
            // The device just added is the last one, so back() is the first port of this adapter.
            if (!tw && e.moduleName.find("nmlx4") != std::string::npos)
                _addSecondMellanoxPort(pciDevices.back(), e.h, e.bus, e.devfn, embedded, e.slotNum, e.resetMethod,
                                       e.moduleName);
        }
    }
    fclose(f);
    // Must wait until the loop is over: turned on after the first row, it would stop _readEntry
    // from adding the rows of later entries.
    if (!_SlotSupportEnabled && !pciSlotTable.empty())
        _SlotSupportEnabled = true;
    _log.info("Exit _getPCIDevicesFrom_HDWARE_PCI_LIST() \n");
    return 0;
}

// Two-port adapters of this driver are listed once; the NIC list names the
// second port.
void PCIMRI::_addSecondMellanoxPort(const PCIDevice& first, const PCIDEV_CONFIG_HEADER& h, int bus, int devfn,
                                    int& embeddedCounter, int slotNum, const std::string& resetMethod,
                                    const std::string& moduleName)
{
    _log.info("nmlx4 device detected");
    FILE* f = fopen(KAVHost::hostPath(HDWARE_NIC_LIST).c_str(), "r");
    if (f == nullptr) {
        _log.info(" Unable to open file %s\n", HDWARE_NIC_LIST);
        return;
    }
    // Copies are taken because first refers to an element of pciDevices, and the append made below
    // may move the elements.
    std::string address = first.busdevfuncStr;
    std::string devName = first.devName;
    char line[kLineSize];
    char word[kLineSize];
    // An entry without an address text matches no line: every line would
    // contain the empty text.
    while (!address.empty() && nextLine(f, line)) {
        if (strstr(line, address.c_str()) == nullptr)
            continue;
        // The first word of the line is the port name; a line of white space only has none and is
        // skipped.
        if (sscanf(line, "%1023s", word) != 1)
            continue;
        if (strstr(word, "vmnic") == nullptr) {
            _log.info("data line :%s\n", line);
            continue;
        }
        // Passes over the line of the port already listed: if that is vmnic2, the line starting
        // with vmnic3 supplies the second port.
        if (strstr(word, devName.c_str()) != nullptr)
            continue;
        // The second port has the same header and location as the first and differs in its name
        // and dup mark. An embedded one also takes the next embedded number.
        _addPciDevice(h, bus, devfn, embeddedCounter, address, word, slotNum, resetMethod, moduleName, true);
        _log.info("650: added second port for mellanox %s\n", word);
        // At most one extra port is added per adapter.
        break;
    }
    fclose(f);
}

// Completes a device of the standard layout and appends it. A nonzero slot means a plug-in card,
// whose type is searched among the SMBIOS slots; slot 0 means embedded, and the device takes the
// next embedded number instead.
void PCIMRI::_addPciDevice(const PCIDEV_CONFIG_HEADER& h, int bus, int devfn, int& embeddedCounter,
                           const std::string& address, const std::string& devName, int slotNum,
                           const std::string& resetMethod, const std::string& moduleName, bool dup)
{
    _log.info(" Enter _addPCIDevice() ");
    PCIDevice d = _deviceFromHeader(h, bus, devfn);
    d.busdevfuncStr = address;
    d.devName = devName;
    d.slotNum = slotNum;
    d.resetMethod = resetMethod;
    d.moduleName = moduleName;
    d.dupDeviceID = dup;
    // Runs after _deviceFromHeader, as the choice of name depends on the ids and class set there.
    _nameDevice(d);
    _getPCISlotNum(d.busNum, d.deviceNum, d.slot);
    if (d.slot != 0) {
        d.embeddedID = 0;
        _log.info(" _getAllPCIDevices(): device is NOT embedded \n");
        _log.info(" _getAllPCIDevices(): systemSlots.size[%d]\n", static_cast<int>(_systemSlots.size()));
        if (ptr_smBios != nullptr) {
            for (size_t i = 0; i < _systemSlots.size(); ++i) {
                _log.info(" _getAllPCIDevices(): looking for match to device.slot [%d] \n", d.slot);
                _log.info(" value of slot ID [0x%x] \n", _systemSlots[i]->slotID);
                // The first slot with this ID decides. If none has it, slotType keeps the value
                // given by the constructor.
                if (_systemSlots[i]->slotID == d.slot) {
                    d.slotType = getPCISlotType(_systemSlots[i]->slotType);
                    _log.info(" _systemSlots->slotID at index [%d] = device.slot [%d] \n", static_cast<int>(i),
                              d.slot);
                    _log.info(" retunred device.slotType [0x%x] \n", d.slotType);
                    break;
                }
            }
        }
    } else {
        _finishDevice(d, embeddedCounter);
    }
    pciDevices.push_back(d);
    _log.info(" Exit _addPCIDevice() ");
}

PCIDevice PCIMRI::_deviceFromHeader(const PCIDEV_CONFIG_HEADER& h, int bus, int devfn)
{
    PCIDevice d;
    d.busNum = bus;
    // Reverses devfnOf: 25 gives device 3 and function 1.
    d.deviceNum = (devfn / 8) & 31;
    d.functionNum = devfn & 7;
    d.classCode = h.BaseClass;
    d.subClassCode = h.SubClass;
    d.progIF = h.ProgIf;
    d.deviceID = h.DeviceID;
    d.vendorID = h.VendorID;
    d.revisionID = h.RevisionID;
    d.cacheLineSize = 0;
    d.subsystemID = h.SubSystemID;
    d.subsystemVendorID = h.SubVendorID;
    char rev[8];
    // Two hexadecimal digits with a leading zero, so revision 10 reads 0a.
    snprintf(rev, sizeof rev, "%02x", d.revisionID & 0xFF);
    d.revisionStr = rev;
    return d;
}

// The subsystem ids take part in the name only for the maker's functions,
// the management processor's and storage and network controllers.
void PCIMRI::_nameDevice(PCIDevice& d)
{
    // When none of these conditions holds, -1 is passed for both subsystem ids, so the name lookup
    // is not given them.
    bool withSub = d.vendorID == KAVConfig::makerPciVendorId || d.subsystemID == KAVConfig::lumoSubsystemIdHighest ||
                   d.classCode == 1 || d.classCode == 2;
    _getPCIDeviceName(d, withSub ? d.subsystemVendorID : -1, withSub ? d.subsystemID : -1);
}

void PCIMRI::_finishDevice(PCIDevice& d, int& embeddedCounter)
{
    // Numbers are handed out in the order devices are added, so a change of that order changes the
    // ids.
    d.embeddedID = embeddedCounter++;
    d.slotType = PCIMRI_SLOT_TYPE_UNKNOWN;
}

// The Tarnwick counterpart of _addPciDevice. The slot is found through the parent device, not the
// device's own bus and number, and the matching row also supplies enclosure, blade, root complex,
// root port and slot type.
void PCIMRI::_addPciDeviceForTW(const PCIDEV_CONFIG_HEADER& h, int bus, int devfn, int& embeddedCounter,
                                const std::string& address, const std::string& devName,
                                const std::string& resetMethod, int parentbus, int parentdevfn)
{
    _log.info(" Enter _addPciDeviceForTW ");
    PCIDevice d = _deviceFromHeader(h, bus, devfn);
    d.busdevfuncStr = address;
    d.devName = devName;
    d.resetMethod = resetMethod;
    d.dupDeviceID = false;
    d.parentbus = parentbus;
    d.parentdevfn = parentdevfn;
    _nameDevice(d);
    int slotType = 0;
    _getPCISlotInfoInTW(parentbus, parentdevfn, d.enclosureNum, d.bladeNum, d.rootComplexNum, d.rootPortNum, d.slot,
                        slotType);
    // An unknown parent and a row with slot 0 both end up as embedded.
    if (d.slot != 0) {
        d.embeddedID = 0;
        _log.info(" Device is NOT embedded \n");
        d.slotType = getPCISlotType(slotType);
    } else {
        _finishDevice(d, embeddedCounter);
    }
    // This layout reads no Slot Description line, so the slot found above is repeated here.
    d.slotNum = d.slot;
    pciDevices.push_back(d);
    _log.info(" Exit _addPciDeviceForTW() ");
}

int PCIMRI::_getPCISlotNum(int bus, int dev, int& slot)
{
    slot = 0;
    for (const PCI_SLOT_MAP& row : pciSlotTable) {
        // The function bits are masked off, so all functions of a card share its slot: a row with
        // devfn 0x19 matches device 3 whatever the function.
        if (row.bus == bus && ((row.devfn & 0xF8) / 8) == dev) {
            // The first matching row wins, which makes the order of pciSlotTable matter. Without a
            // match the slot stays 0, the same value as embedded.
            slot = row.slot;
            break;
        }
    }
    _log.info("_getPCISlotNum returns slot as [%d] - rc [%d] \n", slot, 0);
    return 0;
}

int PCIMRI::_getPCISlotInfoInTW(int parentbus, int parentdevfn, int& enclosure, int& blade, int& rootComplex,
                                int& rootPort, int& slot, int& slotType)
{
    slot = 0;
    // Without a match these stay -1 while the slot is 0, so a caller can tell an unknown parent
    // from a row that holds real location numbers.
    enclosure = blade = rootComplex = rootPort = slotType = -1;
    for (const PCI_SLOT_MAP& row : pciSlotTable) {
        // The whole devfn is compared, function included, unlike in _getPCISlotNum; two functions
        // of one parent device can lead to different slots.
        if (row.bus == parentbus && row.devfn == parentdevfn) {
            enclosure = row.enclosureNum;
            blade = row.bladeNum;
            rootComplex = row.rootComplexNum;
            rootPort = row.rootPortNum;
            slot = row.slot;
            slotType = row.slotType;
            _log.info("Parentbus is %d, Parentdevfn is %d,EncNum is %d, BladeNum is %d, RCNum is %d, RPNum is %d, "
                      "slot is %d, slotType is %d \n",
                      parentbus, parentdevfn, enclosure, blade, rootComplex, rootPort, slot, slotType);
            break;
        }
    }
    _log.info("_getPCISlotInfoInTW returns Enclosrue as [%d], Blade as [%d], Root Complex as [%d], Root Port as [%d], "
              "slot as [%d], SlotType as [%d] - rc [%d] \n",
              enclosure, blade, rootComplex, rootPort, slot, slotType, 0);
    return 0;
}

void PCIMRI::_getPCIDeviceName(PCIDevice& d, int subvendor, int subdevice)
{
    _log.info("subsystemID = %i", subdevice);
    _log.info("subsystemVendorID = %i", subvendor);
    _log.info("deviceID = %i\n", d.deviceID);
    _log.info("vendorID = %i\n", d.vendorID);
    // Preset so that a lookup that writes nothing still yields a readable name.
    char vendor[PCI_NAME_BUFSIZE] = "Unknown";
    char product[PCI_NAME_BUFSIZE] = "Unknown";
    int rc = pci_get_device_name(d.vendorID, d.deviceID, subvendor, subdevice, vendor, product);
    // The last byte is forced to zero, so the conversion to std::string cannot run past the
    // buffer.
    vendor[PCI_NAME_BUFSIZE - 1] = '\0';
    product[PCI_NAME_BUFSIZE - 1] = '\0';
    d.vendorName = vendor;
    // A failed lookup resets the product only; the vendor keeps whatever the call left in its
    // buffer.
    d.productName = rc == 0 ? product : "Unknown";
}

// Folds the many SMBIOS slot types into a few families. The range tests cover the link widths
// between their end points, so they depend on the numeric order of the enumerators; a type outside
// the listed values becomes UNKNOWN.
PCIMRI_SLOT_TYPE PCIMRI::getPCISlotType(int t)
{
    if (t == SlotTypePCI)
        return PCIMRI_SLOT_TYPE_PCI;
    if (t == SlotTypePCI66)
        return PCIMRI_SLOT_TYPE_PCI_66;
    if (t == SlotTypePCIX)
        return PCIMRI_SLOT_TYPE_PCI_X;
    if (t >= SlotTypePCIE && t <= SlotTypePCIEx16)
        return PCIMRI_SLOT_TYPE_PCI_E;
    if (t >= SlotTypePCIExGen2 && t <= SlotTypePCIExGen2x16)
        return PCIMRI_SLOT_TYPE_PCI_E_Gen2;
    if (t >= SlotTypePCIExGen3 && t <= SlotTypePCIExGen3x16)
        return PCIMRI_SLOT_TYPE_PCI_E_Gen3;
    return PCIMRI_SLOT_TYPE_UNKNOWN;
}

// ---- lookups ---------------------------------------------------------------

int PCIMRI::getPCIDevice(int bus, int dev, int fn, PCIDevice& out)
{
    for (const PCIDevice& d : pciDevices) {
        _log.info("bus is %d, dev is %d, fn is %d, pciDevices[i].busNum is %d, pciDevices[i].deviceNum is %d, "
                  "pciDevices[i].functionNum is %d \n",
                  bus, dev, fn, d.busNum, d.deviceNum, d.functionNum);
        if (d.busNum == bus && d.deviceNum == dev && d.functionNum == fn) {
            // Hands out a full copy; on -1 the caller's object is left as it was.
            out = d;
            return 0;
        }
    }
    return -1;
}

// The pointer refers to an element of pciDevices and holds only until the list grows. When two
// ports share a location, the one added first is returned, so a second port is not reachable this
// way.
const PCIDevice* PCIMRI::_findDevice(int bus, int dev, int fn) const
{
    for (const PCIDevice& d : pciDevices)
        if (d.busNum == bus && d.deviceNum == dev && d.functionNum == fn)
            return &d;
    return nullptr;
}

int PCIMRI::getPCIDeviceName(int bus, int dev, int fn, std::string& vendorName, std::string& productName)
{
    const PCIDevice* d = _findDevice(bus, dev, fn);
    if (d == nullptr)
        return -1;
    vendorName = d->vendorName;
    productName = d->productName;
    return 0;
}

int PCIMRI::getPCIDeviceName(int vendorId, int deviceId, int subVendorId, int subDeviceId, std::string& vendorName,
                             std::string& productName)
{
    const PCIDevice* hit = nullptr;
    // Subsystem ids are tried first, and only when both are given. A hit there is taken without
    // comparing vendorId and deviceId.
    if (subVendorId != -1 && subDeviceId != -1) {
        for (const PCIDevice& d : pciDevices) {
            if (d.subsystemID == subDeviceId && d.subsystemVendorID == subVendorId) {
                hit = &d;
                break;
            }
        }
    }
    // The fallback runs also when subsystem ids were given but matched nothing; the first device
    // with the same vendor and device ids then lends its names.
    if (hit == nullptr) {
        for (const PCIDevice& d : pciDevices) {
            if (d.deviceID == deviceId && d.vendorID == vendorId) {
                hit = &d;
                break;
            }
        }
    }
    if (hit == nullptr)
        return -1;
    vendorName = hit->vendorName;
    productName = hit->productName;
    return 0;
}

int PCIMRI::getPCIDeviceName(int vendorId, int deviceId, std::string& vendorName, std::string& productName)
{
    // The two -1 values skip the subsystem pass.
    return getPCIDeviceName(vendorId, deviceId, -1, -1, vendorName, productName);
}

int PCIMRI::getPCIDeviceRevision(int bus, int dev, int fn, std::string& revision)
{
    const PCIDevice* d = _findDevice(bus, dev, fn);
    if (d == nullptr)
        return -1;
    // This overload gives the two-digit text; the one taking an int gives the number itself.
    revision = d->revisionStr;
    return 0;
}

int PCIMRI::getPCIDeviceRevision(int bus, int dev, int fn, int& revision)
{
    const PCIDevice* d = _findDevice(bus, dev, fn);
    if (d == nullptr)
        return -1;
    revision = d->revisionID;
    return 0;
}

int PCIMRI::getPCIDeviceSlotNum(int bus, int dev, int fn, int& slot)
{
    const PCIDevice* d = _findDevice(bus, dev, fn);
    if (d == nullptr)
        return -1;
    // A result of 0 means embedded; a device that is not in the list is told apart by the return
    // value -1.
    slot = d->slot;
    return 0;
}

int PCIMRI::getPCIDeviceSlotInfoforTW(int bus, int dev, int fn, int& enclosure, int& blade, int& rootComplex,
                                      int& rootPort, int& slot)
{
    const PCIDevice* d = _findDevice(bus, dev, fn);
    if (d == nullptr)
        return -1;
    // These numbers carry meaning only for devices added through _addPciDeviceForTW; for others
    // they are still the zeros of the constructor.
    enclosure = d->enclosureNum;
    blade = d->bladeNum;
    rootComplex = d->rootComplexNum;
    rootPort = d->rootPortNum;
    slot = d->slot;
    return 0;
}

// ---- printing ----------------------------------------------------------------

void PCIMRI::printPCIDevices()
{
    int n = 0;
    for (const PCIDevice& d : pciDevices) {
        // Counts each device, second ports included, so the number is the position in pciDevices
        // plus one.
        ++n;
        if (d.dupDeviceID)
            printf("\nPCI Device %d(it is not part of pcilist)\n", n);
        else
            printf("\nPCI Device %d\n", n);
        _printPCIDeviceData(d);
    }
}

void PCIMRI::printPCIDevices(int classCode)
{
    int n = 0;
    for (const PCIDevice& d : pciDevices) {
        if (d.classCode != classCode)
            continue;
        // Here only matches are counted, so the numbers differ from those of the full listing.
        printf("\nPCI Device %d in class %d\n", ++n, classCode);
        _printPCIDeviceData(d);
    }
}

void PCIMRI::_printPCIDeviceData(const PCIDevice& d)
{
    printf("   Bus                 : %02x\n", d.busNum);
    printf("   Device              : %02x\n", d.deviceNum);
    printf("   Function            : %02x\n", d.functionNum);
    printf("   Class Code          : %02x\n", d.classCode);
    printf("   Sub Class Code      : %02x\n", d.subClassCode);
    printf("   Programming I/F     : %02x\n", d.progIF);
    printf("   Revision ID         : %02x\n", d.revisionID);
    printf("   Device ID           : %04x\n", d.deviceID);
    printf("   Vendor ID           : %04x\n", d.vendorID);
    printf("   Subsystem ID        : %04x\n", d.subsystemID);
    printf("   Subsystem Vendor ID : %04x\n", d.subsystemVendorID);
    printf("   Vendor Name         : %s\n", d.vendorName.c_str());
    printf("   Product Name        : %s\n", d.productName.c_str());
    printf("   Revision String     : %s\n", d.revisionStr.c_str());
    printf("   Slot                : %d\n", d.slot);
    printf("   Slot Type           : %d\n", d.slotType);
    printf("   EmbeddedID          : %d\n", d.embeddedID);
    printf("   devName             : %s\n", d.devName.c_str());
    printf("   busdevfuncStr       : %s\n", d.busdevfuncStr.c_str());
    // Tarnwick shows the location as enclosure/blade/root complex/root port/slot for plug-in
    // cards, a form that matches the designation parsed from SMBIOS; embedded devices show a plain
    // 0.
    if (!KAV::KAVPhysloc::isTarnwick()) {
        printf("   Slot Description    : %d\n", d.slotNum);
        printf("   Module Name         : %s\n", d.moduleName.c_str());
    } else if (d.slot != 0) {
        printf("   Slot Description    : %d/%d/%d/%d/%d\n", d.enclosureNum, d.bladeNum, d.rootComplexNum,
               d.rootPortNum, d.slot);
    } else {
        printf("   Slot Description    : %d\n", d.slot);
    }
    printf("   Reset Method        : %s\n", d.resetMethod.c_str());
}

void PCIMRI::_printSlotTable()
{
    _log.info("PCI Slot Table:\n");
    for (const PCI_SLOT_MAP& row : pciSlotTable)
        _log.info("   Bus 0x%x Devfn 0x%x Slot %d\n", row.bus, row.devfn, row.slot);
}

// ---- alternative sources (kept for platforms that lack the list file) --------

int PCIMRI::_getPCISlotTableFromIRQ()
{
    FILE* f = fopen(KAVHost::hostPath("/dev/char/mem/pir").c_str(), "rb");
    if (f == nullptr) {
        _log.info("Cannot open dev/char/mem/pir.");
        return -1;
    }
    _PCIIRQROUTEHEADER hdr;
    if (fread(&hdr, sizeof hdr, 1, f) != 1) {
        _log.info("/dev/char/mem/pir is empty.");
        fclose(f);
        return -1;
    }
    // The comparison comes first because a stated size smaller than the header would make the
    // subtraction wrap. Each entry counts 16 bytes, so a size of header plus 48 gives three.
    int count = hdr.size > sizeof hdr ? (hdr.size - static_cast<int>(sizeof hdr)) / 16 : 0;
    _PCIIRQROUTENTRY e;
    // Only entries actually present are read, whatever size the header states.
    for (int i = 0; i < count && fread(&e, sizeof e, 1, f) == 1; ++i)
        pciSlotTable.push_back(PCI_SLOT_MAP{e.bus, e.dev, e.slot, -1, -1, -1, -1, 0});
    fclose(f);
    return 0;
}

int PCIMRI::_PopulatePCISlotTable()
{
    FILE* f = fopen(KAVHost::hostPath(HDWARE_PCI_LIST).c_str(), "r");
    if (f == nullptr) {
        _log.info(" Unable to open file %s\n", HDWARE_PCI_LIST);
        return -1;
    }
    char line[kLineSize];
    unsigned v;
    int d;
    // expect tracks the next label due: 0 Bus, 1 Slot, 2 Function, 3 Physical Slot, then 0 again.
    // Lines with other text do not disturb it.
    int expect = 0, bus = 0, dev = 0, devfn = 0;
    int rc = 0;
    // The first label out of turn ends the scan with -1; rows added before it stay in the table.
    while (rc == 0 && nextLine(f, line)) {
        if (sscanf(line, "   Bus: 0x%x", &v) == 1) {
            if (expect != 0) {
                _log.info("File appears to be corrupt ... out of sequence for bus data\n");
                _log.info("... expected value 0, actual value [%d]\n", expect);
                rc = -1;
            }
            bus = static_cast<int>(v);
            expect = 1;
        } else if (sscanf(line, "   Slot: 0x%x", &v) == 1) {
            if (expect != 1) {
                _log.info("File appears to be corrupt ... out of sequence for device data\n");
                _log.info("... expected value 1, actual value [%d]\n", expect);
                rc = -1;
            }
            dev = static_cast<int>(v);
            expect = 2;
        } else if (sscanf(line, "   Function: 0x%x", &v) == 1) {
            if (expect != 2) {
                _log.info("File appears to be corrupt ... out of sequence for function data\n");
                _log.info("... expected value 2, actual value [%d]\n", expect);
                rc = -1;
            }
            // dev was stored by the Slot line, which the sequence check requires to come first.
            devfn = devfnOf(static_cast<unsigned>(dev), v);
            expect = 3;
        } else if (sscanf(line, "   Physical Slot: %d", &d) == 1) {
            if (expect != 3) {
                _log.info("File appears to be corrupt ... out of sequence for slot data\n");
                _log.info("... expected value 2, actual value [%d]\n", expect);
                rc = -1;
            } else if (d != 255) {
                pciSlotTable.push_back(PCI_SLOT_MAP{bus, devfn, d, -1, -1, -1, -1, 0});
            }
            expect = 0;
        }
    }
    fclose(f);
    return rc;
}

int PCIMRI::_getPCISlotTableFromZIV()
{
    std::vector<int> entries;
    int rc = getSlotTableFromVMKDriver(entries);
    _log.info("getSlotTableFromVMKDriver returns rc %d", rc);
    for (int v : entries) {
        // Made unsigned so that a bus of 0x80 or above does not turn negative in the shift.
        uint32_t u = static_cast<uint32_t>(v);
        // One word holds bus, devfn and slot from the top down: 0x03190005 is bus 3, devfn 0x19
        // and slot 5.
        PCI_SLOT_MAP row = {static_cast<int>(u >> 24), static_cast<int>((u >> 16) & 0xFF),
                            static_cast<int>(u & 0xFFFF), -1, -1, -1, -1, 0};
        _log.info("bus 0x%x devfn 0x%x slot %d", row.bus, row.devfn, row.slot);
        pciSlotTable.push_back(row);
    }
    // Entries received are added whatever rc says; the caller has to check it.
    return rc;
}

int PCIMRI::_getPCIConfigHeader(int bus, int dev, int fn, PCIDEV_CONFIG_HEADER& h)
{
    return pci_read_config_header(bus, dev, fn, &h);
}

int PCIMRI::_getAllPCIDevices()
{
    _log.info(" Enter _getAllPCIDevices() ");
    int embedded = 1;
    DIR* buses = nullptr;
    // Both loops end at the first negative number returned.
    for (int bus = first_bus(buses); bus >= 0; bus = next_bus(buses)) {
        DIR* devs = nullptr;
        for (int devfn = first_device(devs, bus); devfn >= 0; devfn = next_device(devs)) {
            // A function whose header cannot be read is skipped like a bridge, without ending the
            // scan.
            PCIDEV_CONFIG_HEADER h;
            if (_getPCIConfigHeader(bus, devfn >> 3, devfn & 7, h) != 0 || h.BaseClass == 6)
                continue;
            // Appends to pciDevices without clearing it. Nothing but the header and location is
            // known here, so names, module and reset method stay empty and the slot still comes
            // from pciSlotTable.
            _addPciDevice(h, bus, devfn, embedded, "", "", 0, "", "", false);
        }
    }
    _log.info("Exit _getAllPCIDevices \n");
    return 0;
}
