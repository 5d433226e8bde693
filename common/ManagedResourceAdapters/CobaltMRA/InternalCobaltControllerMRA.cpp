#include "InternalCobaltControllerMRA.h"

#include <cctype>
#include <new>

#include "KAVPhysloc.h"

InternalCobaltControllerMRA* internalCobaltControllerMRAFactory(Logger& log)
{
    try {
        return new InternalCobaltControllerMRA(log);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

InternalCobaltControllerMRA::InternalCobaltControllerMRA(Logger& log) : _log(log), _cobaltEventMonitor(nullptr)
{
    _log.appendLogSource(":InternalCobaltControllerMRA");
    _log.info("cxtor()");
    KAV::KAVPhysloc::init(255);
    _cobaltEventMonitor = new CobaltEventMonitor(_log, &_monitoredCobaltControllers);
}

InternalCobaltControllerMRA::~InternalCobaltControllerMRA()
{
    _log.info("dxtor()");
    delete _cobaltEventMonitor;
    for (CobaltController* c : _monitoredCobaltControllers)
        delete c;
    KAV::KAVPhysloc::close(255);
}

CobaltController* InternalCobaltControllerMRA::getFirstData()
{
    _log.info("getFirstData()");
    if (_cobaltAddressList.discover() != 0) {
        _log.info("nothing to discover");
        return nullptr;
    }
    return handOut(0, true);
}

CobaltController* InternalCobaltControllerMRA::getNextData(CobaltController* previous)
{
    _log.info("getNextData()");
    if (previous == nullptr)
        return nullptr;
    return handOut(static_cast<int>(previous->getCBData().getInstanceID()) + 1, false);
}

CobaltController* InternalCobaltControllerMRA::handOut(int n, bool seedPaths)
{
    for (;; ++n) {
        const char* node = _cobaltAddressList.get_controller_devicenode(n);
        const uint8_t* lun = _cobaltAddressList.get_controller_lunaddress(n);
        int slot = _cobaltAddressList.get_controller_slot(n);
        int type = _cobaltAddressList.get_controller_type(n);
        if (node == nullptr && lun == nullptr && slot == -1 && type == -1) {
            _log.info("No Instance");
            return nullptr;
        }
        if ((type == 2 && slot == -1) || (type == 1 && (node == nullptr || lun == nullptr))) {
            _log.info("nothing to discover");
            return nullptr;
        }
        try {
            CobaltControllerAddress address(_log);
            if (lun != nullptr)
                address.set_lunaddress(reinterpret_cast<const char*>(lun));
            if (node != nullptr)
                address.set_device_node(node);
            address.set_slot(slot);
            address.set_type(type);
            _cobaltEventMonitor->addController(address);

            CobaltController* c = new CobaltController(_log);
            CobaltControllerData data;
            data.setInstanceID(static_cast<unsigned long>(n), address);
            MRAStatusEnum first = c->updateAll(_cobaltEventMonitor, data);
            CobaltControllerData current = c->getCBData();
            if (first == MRA_STATUS_SUCCESS) {
                // One controller seen through two nodes is handed out once.
                std::string serial;
                current.getControllerSerialNumber(serial);
                // Events read through either node are this controller's.
                _cobaltEventMonitor->identify(address, serial);
                bool seen = false;
                for (const std::string& s : _handedOutSerials)
                    seen = seen || s == serial;
                if (seen) {
                    _log.info("controller at %s has serial number %s already handed out: skipped", node ? node : "",
                              serial.c_str());
                    delete c;
                    continue;
                }
                _handedOutSerials.push_back(serial);
            }
            c->setLastCBData(current);
            setDriverInfo(current);

            std::vector<CobaltPhysicalDisk> disks = c->getAllPhysicalDisks();
            if (seedPaths) {
                std::vector<CobaltEnclosure> boxes = c->getAllEnclosures();
                for (CobaltEnclosure& e : boxes) {
                    std::vector<CobaltPhysicalPath> paths = e.getPaths();
                    e.setLastAllPhysicalPaths(paths);
                }
                c->setLastAllEnclosures(boxes);
                for (CobaltPhysicalDisk& d : disks) {
                    std::vector<CobaltPhysicalPath> paths = d.getPaths();
                    d.setLastAllPhysicalPaths(paths);
                }
            }
            std::vector<CobaltLogicalDisk> volumes = c->getAllLogicalDisks();
            for (CobaltLogicalDisk& v : volumes) {
                std::vector<CobaltPhysicalDisk> members = v.logicalToAllPhysicals(disks);
                v.setLastAllPhysicalDisks(members);
            }
            c->setLastLogicalDisks(volumes);
            std::lock_guard<std::mutex> lock(_cobaltEventMonitor->listMutex());
            _monitoredCobaltControllers.push_back(c);
            return c;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
}

bool InternalCobaltControllerMRA::controllerNeedsRescan(CobaltController* controller)
{
    return _cobaltEventMonitor->controller_needs_rescan(controller->getCBData().get_controller_address()) != 0;
}

MRAStatusEnum InternalCobaltControllerMRA::rescanController(CobaltController* controller)
{
    return controller->updateAll(_cobaltEventMonitor, controller->getCBData());
}

std::string InternalCobaltControllerMRA::hbaName(const std::string& manufacturer, const std::string& model)
{
    size_t cut = 1;
    while (cut < manufacturer.size() && !std::isspace(static_cast<unsigned char>(manufacturer[cut])))
        ++cut;
    std::string name = manufacturer.substr(0, cut) + " " + model;
    return name.substr(0, 31);
}

void InternalCobaltControllerMRA::setDriverInfo(CobaltControllerData& data)
{
    Driverinfo d;
    std::string manufacturer, model;
    data.getManufacturer(manufacturer);
    data.getModel(model);
    d.HBAName = hbaName(manufacturer, model);
    data.getDriverName(d.DriverName);
    data.getDriverVersion(d.DriverVersion);
    _driverinfo.push_back(d);
}

MRAStatusEnum InternalCobaltControllerMRA::getDriverInfo(std::vector<Driverinfo>& out)
{
    out = _driverinfo;
    return MRA_STATUS_SUCCESS;
}
