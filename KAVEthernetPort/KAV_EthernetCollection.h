#ifndef KAV_KAV_ETHERNETCOLLECTION_H
#define KAV_KAV_ETHERNETCOLLECTION_H
// The one collection of every Ethernet port: its status is the worst of
// the included, visible ports; a changed inclusion marks its policy as
// changed until the worker announces it.

#include "CmpiManagedInstanceCollection.h"
#include "DataStore.h"
#include "EthernetElement.h"
#include "OpstatusUtils.h"

namespace KAV {

class KAV_EthernetCollection : public EthernetElement {
public:
    static const std::string _name;
    KAV_EthernetCollection(Logger& log, const std::string& nameSpace);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    void manageDynamic(CmpiManagedInstance* mi, bool policyChanged);
    operationalStatus updateWorstEthernetPort(operationalStatus current, operationalStatus updated);
    void resetCollectionState() { _collectionState = statusOK; }
    bool getPolicyChanged() const { return _policyChanged; }
    void clearPolicyChanged() { _policyChanged = false; }
    // Loads the stored inclusion flags into the visible ports, once, before
    // the first roll-up.
    void updateStatusFilter(CmpiManagedInstanceCollection& miCollection, DataStore* filter);

private:
    std::string instanceId() const { return "QNZ:" + _name + "-" + std::to_string(_id); }
    operationalStatus _collectionState;
    bool _firstState;
    bool _policyChanged;
};

// The text form of a port's path, the data-store key of its flag.
std::string inclusionKey(CmpiManagedInstance* port);

} // namespace KAV

#endif
