#ifndef KAV_KAV_FCHBAFCPORT_H
#define KAV_KAV_FCHBAFCPORT_H
// One Fibre Channel port of an adapter, read live from the adapter the
// provider owns: its instance re-reads the adapter, and the worker's poll
// watches its state and raises the port state events of included ports.

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/FcHbaMRA/FcHbaMRA.h"
#include "OpstatusUtils.h"

namespace KAV {

// Bits per second of a port speed code.
uint64_t getSpeedValue(FcHbaPortSpeedEnum speed);
// The operational status code of a port state and its description.
operationalStatus fcPortStatus(FcHbaPortStateEnum state, std::string& description);

class KAV_FCHBAFCPort : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_FCHBAFCPort(Logger& log, const std::string& nameSpace, FcHbaAdapter* adapter, int fcPortControllerNum,
                    uint32_t portNumber);
    ~KAV_FCHBAFCPort() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

    // Refreshes the adapter and reports a change of the port's state.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);
    operationalStatus getOperationalStatus(std::string& description) const;
    void getDescription(std::string& description, uint16_t portNumber) const;
    // The port's bit among the management processor's inclusion bits.
    int getIndex() const { return _fcPortControllerNum - 1; }

    bool _included;

private:
    void _sendPortState(FcHbaPortStateEnum state, const CmpiCpp::CmpiContext& context);

    const std::string _nameSpace;
    Logger _log;
    FcHbaAdapter* const _adapter; // not owned
    const int _fcPortControllerNum;
    const uint32_t _portNumber;
    FcHbaPortStateEnum _oldPortState;
    bool _first;
};

} // namespace KAV

#endif
