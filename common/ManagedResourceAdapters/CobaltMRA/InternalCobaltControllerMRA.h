#ifndef KAV_INTERNAL_COBALT_CONTROLLER_MRA_H
#define KAV_INTERNAL_COBALT_CONTROLLER_MRA_H
// The array controller adapter: discovers the controllers, hands out one
// controller object per controller (owned here), keeps them refreshed
// through its event monitor and collects their drivers.

#include <string>
#include <vector>

#include "CobaltController.h"
#include "CobaltDiscoverer.h"
#include "CobaltEventMonitor.h"
#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

struct Driverinfo {
    std::string HBAName;
    std::string DriverName;
    std::string DriverVersion;
};

class KAV_EXPORT InternalCobaltControllerMRA {
public:
    explicit InternalCobaltControllerMRA(Logger& log);
    InternalCobaltControllerMRA(const InternalCobaltControllerMRA&) = delete;
    InternalCobaltControllerMRA& operator=(const InternalCobaltControllerMRA&) = delete;
    // Stops the monitor's threads before any controller is freed.
    virtual ~InternalCobaltControllerMRA();

    CobaltController* getFirstData();
    CobaltController* getNextData(CobaltController* previous);
    bool controllerNeedsRescan(CobaltController* controller);
    MRAStatusEnum rescanController(CobaltController* controller);
    void setDriverInfo(CobaltControllerData& data);
    MRAStatusEnum getDriverInfo(std::vector<Driverinfo>& out);

    CobaltEventMonitor* eventMonitor() { return _cobaltEventMonitor; }

    static std::string hbaName(const std::string& manufacturer, const std::string& model);

private:
    // The controller of entry n or a later one (a controller already handed
    // out through another node is skipped); null at the end.
    CobaltController* handOut(int n, bool seedPaths);

    Logger _log;
    CobaltDiscoverer _cobaltAddressList;
    CobaltEventMonitor* _cobaltEventMonitor;
    std::vector<CobaltController*> _monitoredCobaltControllers;
    std::vector<Driverinfo> _driverinfo;
    std::vector<std::string> _handedOutSerials;
};

extern "C" KAV_EXPORT InternalCobaltControllerMRA* internalCobaltControllerMRAFactory(Logger& log);

#endif
