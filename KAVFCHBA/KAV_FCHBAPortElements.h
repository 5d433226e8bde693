#ifndef KAV_KAV_FCHBAPORTELEMENTS_H
#define KAV_KAV_FCHBAPORTELEMENTS_H
// What hangs on one port besides the port: its statistics, its SCSI
// protocol endpoint and controller; and the logical port group of the
// ports behind one node WWN.

#include <cstdint>
#include <string>

#include "FCHBAClass.h"
#include "OpstatusUtils.h"

namespace KAV {

// The port's counters; each instance re-reads the adapter.
class KAV_FCHBAFCPortStatistics : public FcAdapterElement {
public:
    static const std::string _name;
    KAV_FCHBAFCPortStatistics(Logger& log, const std::string& nameSpace, FcHbaAdapter* adapter, uint32_t portNumber);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    const uint32_t _portNumber;
};

class KAV_FCHBALogicalPortGroup : public FcAdapterElement {
public:
    static const std::string _name;
    KAV_FCHBALogicalPortGroup(Logger& log, const std::string& nameSpace, FcHbaAdapter* adapter);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

// The port as a SCSI initiator; each instance re-reads the adapter.
class KAV_FCHBASCSIProtocolEndpoint : public FcAdapterElement {
public:
    static const std::string _name;
    KAV_FCHBASCSIProtocolEndpoint(Logger& log, const std::string& nameSpace, FcHbaAdapter* adapter,
                                  int fcPortControllerNum, uint32_t portNumber);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    const uint32_t _portNumber;
};

// The SCSI protocol controller behind the port, whose status follows the
// port's state of the adapter's last read.
class KAV_FCHBASCSIProtocolController : public FcAdapterElement {
public:
    static const std::string _name;
    KAV_FCHBASCSIProtocolController(Logger& log, const std::string& nameSpace, int instanceNum, uint32_t portNumber,
                                    FcHbaAdapter* adapter);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    operationalStatus getOperationalStatus() const;

private:
    const uint32_t _portNumber;
};

} // namespace KAV

#endif
