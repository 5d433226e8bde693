#ifndef KAV_KAV_ETHERNETPORT_H
#define KAV_KAV_ETHERNETPORT_H
// One physical Ethernet port: answers from a freshly refreshed copy of its
// port record and, in the worker's status pass, raises the port alerts
// for a changed operational status while it is included.

#include <ctime>
#include <string>
#include <vector>

#include "EthernetElement.h"
#include "ManagedResourceAdapters/EthernetMRA/EthernetMRA.h"

namespace KAV {

class KAV_EthernetPort;

// A port alert chosen in the status pass, sent once the provider mutex is
// released (the sender makes up-calls).
struct EthernetPortAlert {
    int event = 0;
    std::string element;
    std::string description;
    int portId = 0;
    EthernetPort port;
    EthernetAdapterDataObject adapter;
    KAV_EthernetPort* source = nullptr; // not owned
};

void sendEthernetPortAlert(EthernetPortAlert& alert, Logger& log, const CmpiCpp::CmpiContext& context);

class KAV_EthernetPort : public EthernetElement {
public:
    static const std::string _name;
    static const int CapabilitiesUnknown = 0;
    static const int EnabledCapabilitiesUnknown = 0;

    KAV_EthernetPort(Logger& log, const std::string& nameSpace, const int& instanceNum, const int& ctrlId,
                     const int& portIndex, const EthernetAdapterDataObject& ethAdapterDo);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    void getDescription(std::string& descr, uint16_t portNumber);
    int getIndex() const { return _id - 1; }
    // Re-reads the port and, for a changed status, raises its alert (into
    // deferred when given, else at once); visible is always true.
    void manageDynamic(bool& visible, bool indicationsEnabled, bool monitorPorts, const CmpiCpp::CmpiContext& context,
                       std::vector<EthernetPortAlert>* deferred = nullptr);

    bool _included;
    operationalStatus _status;

private:
    const int _ctrlId;
    bool _firstStatus;
    time_t _lastStateChange;
    EthernetPort _ethPortMRADo;
    EthernetAdapterDataObject _ethAdapterDo;
};

} // namespace KAV

#endif
