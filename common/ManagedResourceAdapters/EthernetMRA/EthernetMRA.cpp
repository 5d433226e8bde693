// The root object: discovery of the adapters and their ports, iteration,
// the refresh of every port and the test for a changed set of NICs.

#include <cstdio>
#include <cstring>
#include <set>
#include <strings.h>

#include "EthernetMRA.h"
#include "KAVPhysloc.h"

// The width in %04x is a minimum, so smaller IDs are padded with zeros: 0x8086, 0x1563, 0x8086,
// 0x1 give "8086156380860001", the form the table rows use. An ID above 0xffff would print more
// than four digits and match no row of that form. Even four full 32-bit values need 32 characters
// and a terminator, which fits the buffer.
std::string ethernetPartNumberKey(uint32_t vendor, uint32_t device, uint32_t subVendor, uint32_t subDevice)
{
    char key[64];
    snprintf(key, sizeof key, "%04x%04x%04x%04x", vendor, device, subVendor, subDevice);
    return key;
}

EthernetMRA* ethernetMRAFactory(Logger& log) { return new EthernetMRA(log); }

// Does the whole discovery in one pass over the NIC records: each NIC becomes one port, which
// joins an adapter already in _adapters or starts a new one. The order of _adapters is therefore
// the order in which the first port of each adapter turns up.
EthernetMRA::EthernetMRA(Logger& log) : _log(log), _iterationNumber(0), _ethEvent(false)
{
    _log.appendLogSource(":");
    _log.appendLogSource("EthernetMRA");
    _log.info("cxtor()");
    glog = log;
    pEth = nullptr;
    pNetMRI = new EthernetMRI(log);
    // On failure the object is still built, with an empty adapter list: getFirstData() then
    // reports MRA_STATUS_NO_NEXT, and pNetMRI stays set so that forceReload() can still query the
    // NICs.
    if (pNetMRI->get_network_data() != 0) {
        _log.info("EthernetMRI ERROR!  No network data retrieved!!!");
        _ethEvent = false;
        return;
    }
    _log.info("looking for ethernet PCI devices...");
    const bool tw = KAV::KAVPhysloc::isTarnwick();
    // Working copy of the adapter being changed. It lives across iterations, so both branches
    // below must assign it before use, or it would carry the previous NIC's adapter.
    EthernetAdapterDataObject w(log);
    unsigned embedded = 0;
    for (net_if& r : pNetMRI->_net_ifdevice) {
        EthernetPort p(_log);
        p.setPortLinkType(LinkEthernet);
        p.setPortState(StateUnknown);
        pEth = &r;
        pcidev_t a = {r.pci_domain, r.pci_bus, r.pci_dev, r.pci_func};
        physloc_t l = pNetMRI->get_dev_loc(a);

        // The inner break leaves just the port loop; the test on found in the outer condition then
        // ends the adapter search, so the first match wins.
        int found = -1;
        for (size_t i = 0; i < _adapters.size() && found < 0; ++i) {
            physloc_t m;
            _adapters[i].getPhysLoc(m);
            for (EthernetPort& q : _adapters[i].ports) {
                bool match;
                // A nonzero slot means a plug-in card, compared by location; on the TW platform
                // the slot number alone is not enough, so enclosure, blade and root port must
                // agree too. With slot 0 the PCI address decides, without the function number:
                // 0000:02:00.0 and 0000:02:00.1 become two ports of one adapter.
                if (l.slot != 0) {
                    if (tw) {
                        _log.info("Server is TW...Upcard: comparing new - Enclosure %d, blade %d, RootComplex %d, "
                                  "RootPortNum %d, slot %d with in-table -  Enclosure %d, blade %d, RootComplex "
                                  "%d, RootPortNum %d, slot %d...",
                                  l.cab, l.ioc, l.cell, l.ext, l.slot, m.cab, m.ioc, m.cell, m.ext, m.slot);
                        match = l.slot == m.slot && l.cab == m.cab && l.ioc == m.ioc && l.cell == m.cell &&
                                l.ext == m.ext;
                    } else {
                        _log.info("Upcard: comparing new slot %d with in-table slot %d...", l.slot, m.slot);
                        match = l.slot == m.slot;
                    }
                } else {
                    _log.info("Embedded: comparing by pci bus,dev...");
                    pcidev_t qa;
                    q.getPortPciInfo(qa);
                    match = qa.domain == a.domain && qa.bus == a.bus && qa.dev == a.dev;
                }
                if (match) {
                    found = static_cast<int>(i);
                    break;
                }
            }
        }
        uint16_t n;
        if (found >= 0) {
            _log.info("Adapter for current eth interface already in vector...");
            // Works on a copy that is written back at the end of the iteration. Ports are numbered
            // from 1 in the order found, so an adapter that holds two ports gives the next one
            // number 3.
            w = _adapters[found];
            n = static_cast<uint16_t>(w.ports.size() + 1);
        } else {
            _log.info(">>>> FOUND NEW ETHERNET ADAPTER %d...", static_cast<int>(_adapters.size() + 1));
            w = EthernetAdapterDataObject(log);
            w.setAdapterStatus(statusOK);
            w.setControllerNumber(static_cast<uint32_t>(_adapters.size() + 1));
            n = 1;
        }

        p.setPortPciInfo(a);
        if (l.detail == PHYSLOC_DTL_IO_NETWORK) {
            // An adapter takes its subslot when it is found and keeps it, so
            // that no two adapters share one location.
            if (n == 1) {
                // Two embedded adapters with two ports each get the subslots 1, 1, 2, 2, whatever
                // order their NICs arrive in within each pair.
                ++embedded;
                l.subslot = static_cast<uint8_t>(embedded);
            } else {
                // l comes fresh from the lookup and is about to replace the adapter's location, so
                // the subslot given to the first port has to be carried over here.
                physloc_t m;
                w.getPhysLoc(m);
                l.subslot = m.subslot;
            }
        }
        _log.info("Return from get_dev_loc(): slot is %d, subslot is %d, detail is %d...", l.slot, l.subslot,
                  l.detail);
        w.setPhysLoc(l);
        p.setPortNumber(n);

        // Matched by interface name against the caller's list. Without a match the size stays 0 at
        // this point, which its getter reports as not available.
        for (const ethport_t& e : _ethdata)
            if (e.ifname == r.ifname) {
                _log.info("osName Match...");
                p.setPortMaxFrameSize(e.maxFrameSize);
                break;
            }

        {
            lspciData id(a, _log);
            // When the PCI data cannot be read, a new adapter keeps "Unavailable" texts and zero
            // IDs, and a known adapter keeps what an earlier port supplied. The NIC is added
            // either way.
            if (id.refresh() == 0) {
                w.setModel(id.physicalName);
                p.setPortPciProductStr(id.physicalName);
                w.setManufacturer(id.vendor);
                w.setHardwareVersion(id.hwVersion);
                w.setVendorId(static_cast<uint32_t>(id.vendorId));
                w.setDeviceId(static_cast<uint32_t>(id.deviceId));
                if (tw) {
                    w.setsubVendorId(static_cast<uint32_t>(id.subVendorId));
                    w.setsubDeviceId(static_cast<uint32_t>(id.subDeviceId));
                    w.setpartNumber(_partNumber(ethernetPartNumberKey(
                        static_cast<uint32_t>(id.vendorId), static_cast<uint32_t>(id.deviceId),
                        static_cast<uint32_t>(id.subVendorId), static_cast<uint32_t>(id.subDeviceId))));
                }
            }
        }

        const std::string mac = r.current_mac_addr, name = r.ifname;
        p.setPermanentAddress(mac);
        p.addNetworkAddress(mac);
        p.setOsDeviceName(name);
        p.updateVirtualPortNumber(a);

        ethtoolData link(name);
        // A failed link query marks the port disabled and leaves speeds, type and capabilities at
        // their initial values.
        if (link.refresh() != 0) {
            p.setPortState(StateDisabled);
        } else {
            p.setPortSupportedSpeed(link.maxSpeed);
            p.setPortSpeed(link.speed);
            p.setPortType(link.portType);
            p.setFullDuplex(link.fullDuplex);
            p.setAutoSense(link.autoSense);
            if (link.wakeOnLanSupported)
                p.addCapabilities(CapabilityWakeOnLan);
            if (link.wakeOnLanEnabled)
                p.addEnabledCapabilities(CapabilityWakeOnLan);
            // A text other than "yes" or "no" leaves the state at StateUnknown, set at the top of
            // the loop.
            if (link.linkDetected == "yes")
                p.setPortState(StateEnabled);
            else if (link.linkDetected == "no")
                p.setPortState(StateEnabledOffline);
        }

        w.setDriverName(r.driver);
        w.setDriverVersion(r.version);
        w.setFirmwareVersion(r.fw_version);
        // Zero makes getIRQNumber() answer that no data is available.
        p.setIRQNumber(0);
        // Runs after the device name is set and while pEth still points to this NIC. The result is
        // dropped, since a first reading is no change to report.
        p.refresh();

        // Stores a copy, so p must be complete by now; later changes to it would not reach the
        // adapter.
        w.ports.push_back(p);
        if (found < 0)
            _adapters.push_back(w);
        else
            _adapters[found] = w;
    }
    pEth = nullptr; // the records it points into belong to the NIC interface alone
    _ethEvent = false;
}

// Ends the NIC interface that all ports share through pNetMRI. Adapter copies handed out earlier
// may outlive this object, but the pointer is null from here until another root object is built.
EthernetMRA::~EthernetMRA()
{
    _log.info("dxtor()");
    pEth = nullptr;
    delete pNetMRI;
    pNetMRI = nullptr;
}

// Linear search that ignores case and returns an empty string when no row matches. Each row passed
// before the hit logs a miss, so a key in the sixth row logs five misses and then the match.
std::string EthernetMRA::_partNumber(const std::string& key)
{
    std::string partNumber;
    for (const EthernetKey_to_PartNumber_map_entry_t& row : EtherentcardPNs) {
        if (strcasecmp(row.key.c_str(), key.c_str()) == 0) {
            partNumber = row.partNumber;
            _log.info(" Found partnumber..partnumberkeystr is %s and partNumber is %s,", key.c_str(),
                      partNumber.c_str());
            break;
        }
        _log.info(" PartNumber Not found...key doesnot exist..partnumberkeystr is %s and partNumber is %s ",
                  key.c_str(), partNumber.c_str());
    }
    return partNumber;
}

// Restarts the iteration and hands out a copy of the first adapter; the flag is ignored, so
// nothing is refreshed here. With no adapters, out is left untouched.
MRAStatusEnum EthernetMRA::getFirstData(bool, EthernetAdapterDataObject& out)
{
    _log.info("getFirstData()");
    if (_adapters.empty())
        return MRA_STATUS_NO_NEXT;
    out = _adapters[0];
    _iterationNumber = 1;
    return MRA_STATUS_SUCCESS;
}

// _iterationNumber is the index of the next adapter to return. It starts at 0, so a call without
// getFirstData() begins with the first adapter. Past the end it keeps returning MRA_STATUS_NO_NEXT
// until getFirstData() resets it. The object has a single cursor, so two interleaved walks would
// skip entries.
MRAStatusEnum EthernetMRA::getNextData(bool, EthernetAdapterDataObject& out)
{
    _log.info("getNextData()");
    if (_iterationNumber >= _adapters.size())
        return MRA_STATUS_NO_NEXT;
    out = _adapters[_iterationNumber++];
    return MRA_STATUS_SUCCESS;
}

// Refreshes the ports already known and neither adds nor removes any. The event flag is cleared
// first, so it describes the latest call and not the sum of earlier ones.
MRAStatusEnum EthernetMRA::updateAll()
{
    _log.info("updateAll()");
    _ethEvent = false;
    for (EthernetAdapterDataObject& a : _adapters)
        if (a.updatePorts())
            _ethEvent = true;
    return MRA_STATUS_SUCCESS;
}

// Compares interface names and reloads nothing itself: true tells the caller that the adapters
// held here no longer fit the host. With eth0 and eth1 held, a host list of eth0, eth1, eth2 gives
// true in the first comparison, and a list of just eth0 gives true in the second.
bool EthernetMRA::forceReload()
{
    _log.info("forceReload()");
    std::vector<std::string> names;
    if (pNetMRI == nullptr || pNetMRI->_get_interface_list_650(names) != 0) {
        // A failed query says nothing about the NICs: keep what is held.
        _log.info("forceReload(): the NIC list could not be read; keeping the current adapters");
        return false;
    }
    std::set<std::string> host, current;
    for (const std::string& n : names) {
        host.insert(n);
        _log.info("650 devname:%s", n.c_str());
    }
    _log.info("CurrentSet");
    for (EthernetAdapterDataObject& a : _adapters)
        for (EthernetPort& p : a.ports) {
            // Declared inside the loop on purpose of scope: getOsDeviceName() leaves its argument
            // untouched when the name is unavailable, and a shared variable would then repeat the
            // previous port's name.
            std::string n;
            p.getOsDeviceName(n);
            current.insert(n);
            _log.info("%s", n.c_str());
        }
    for (const std::string& n : host)
        if (!current.count(n)) {
            _log.info("New os device name: '%s' was detected, reload KAVEthernetPortProvider.", n.c_str());
            return true;
        }
    for (const std::string& n : current)
        if (!host.count(n)) {
            _log.info("Os device name: '%s' seemd to be removed, reload KAVEthernetPortProvider.", n.c_str());
            return true;
        }
    return false;
}
