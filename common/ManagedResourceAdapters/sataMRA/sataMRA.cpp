// The SATA controller adapter.

#include "sataMRA.h"

#include "PCIMRI.h"

namespace {

// The library's own logger, for the PCI resource interface.
Logger& libraryLog()
{
    // Built at the first call and kept for the life of the process, so it does not depend on the
    // order in which global objects are constructed.
    static Logger log("KAVSATAMRA");
    return log;
}

} // namespace

int GetPCICntrlInfo(std::vector<SATA_CNTRL>& list)
{
    PCIMRI pci(libraryLog());
    int n = 0;
    for (const PCIDevice& d : pci.pciDevices) {
        // PCI class 1 is mass storage, where subclass 6 is SATA and 1 is IDE. A RAID function
        // (0104) or a SAS one (0107) is passed over.
        if (d.classCode != 1 || (d.subClassCode != 6 && d.subClassCode != 1))
            continue;
        SATA_CNTRL c;
        c.busNum = d.busNum;
        c.deviceNum = d.deviceNum;
        c.functionNum = d.functionNum;
        c.deviceID = d.deviceID;
        c.vendorID = d.vendorID;
        c.revisionID = d.revisionID;
        c.subsystemID = d.subsystemID;
        c.subsystemVendorID = d.subsystemVendorID;
        c.vendorName = d.vendorName;
        c.productName = d.productName;
        c.revisionStr = d.revisionStr;
        c.slot = d.slot;
        c.slotType = d.slotType;
        c.embeddedID = d.embeddedID;
        // These two are set to 0 for each record rather than taken from the PCI device.
        c.domain = 0;
        c.board_id = 0;
        c.type = d.subClassCode == 6 ? SATA_CNTRL_TYPE_SATA : SATA_CNTRL_TYPE_IDE;
        list.push_back(c);
        ++n;
    }
    return n;
}

sataMRA::sataMRA(Logger& log) : _log(log), _cntrlIndex(0)
{
    _log.appendLogSource(":sataMRA");
    _log.info("cxtor()");
}

sataMRA::~sataMRA() { _log.info("dxtor()"); }

MRAStatusEnum sataMRA::Create_sata_list()
{
    _log.info("Create_sata_list()");
    // A second call lists the controllers again rather than twice.
    _sataList.clear();
    // Holds a count despite its name. It equals _sataList.size() because the list was cleared just
    // before.
    _cntrlIndex = GetPCICntrlInfo(_sataList);
    return _cntrlIndex == 0 ? MRA_STATUS_FAILED : MRA_STATUS_SUCCESS;
}

MRAStatusEnum sataMRA::getSATAControllerIndex(int& count)
{
    // Succeeds even with 0 controllers, which is also the answer before Create_sata_list() has
    // run.
    count = _cntrlIndex;
    return MRA_STATUS_SUCCESS;
}

// The pointer leads into _sataList and goes stale at the next Create_sata_list(), so the getters
// copy from it at once. They leave the caller's variable alone when it is null.
const SATA_CNTRL* sataMRA::_at(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= _sataList.size())
        return nullptr;
    return &_sataList[index];
}

MRAStatusEnum sataMRA::getSATADeviceID(int index, int& id)
{
    const SATA_CNTRL* c = _at(index);
    if (!c)
        return MRA_STATUS_FAILED;
    id = c->deviceID;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum sataMRA::getSATAControllerModel(int index, std::string& model)
{
    const SATA_CNTRL* c = _at(index);
    if (!c)
        return MRA_STATUS_FAILED;
    model = c->productName;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum sataMRA::getSATAControllerType(int index, int& type)
{
    const SATA_CNTRL* c = _at(index);
    if (!c)
        return MRA_STATUS_FAILED;
    type = c->type;
    return MRA_STATUS_SUCCESS;
}
