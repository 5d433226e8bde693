#ifndef KAV_COBALT_DISCOVERER_H
#define KAV_COBALT_DISCOVERER_H
// The controllers of the host: the native driver's instances when its
// management interface is there (after the device nodes of the older
// drivers), every device node otherwise. Seeds the command library's board
// whitelist from the board table first.

#include <vector>

#include "CobaltControllerAddress.h"
#include "KAVExport.h"
#include "Logger.h"

class KAV_EXPORT CobaltDiscoverer {
public:
    CobaltDiscoverer();
    explicit CobaltDiscoverer(Logger& log);
    CobaltDiscoverer(const CobaltDiscoverer&) = delete;
    CobaltDiscoverer& operator=(const CobaltDiscoverer&) = delete;
    virtual ~CobaltDiscoverer();

    // Appends what it finds: 0, or the library's result when it found nothing.
    int discover();
    const uint8_t* get_controller_lunaddress(int n) const;
    const char* get_controller_devicenode(int n) const;
    int get_controller_slot(int n) const;
    int get_controller_type(int n) const;
    size_t size() const { return controller_address.size(); }

private:
    bool inRange(int n) const { return n >= 0 && static_cast<size_t>(n) < controller_address.size(); }
    std::vector<CobaltControllerAddress> controller_address;
    Logger _log;
};

#endif
