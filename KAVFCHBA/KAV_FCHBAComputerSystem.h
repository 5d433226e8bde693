#ifndef KAV_KAV_FCHBACOMPUTERSYSTEM_H
#define KAV_KAV_FCHBACOMPUTERSYSTEM_H
// The two summaries of all ports: the Fibre Channel system, which scopes
// the module's objects and shows the worst state of every port, and the
// consolidated status collection, which rolls up the included ports only
// and is posted to the central system.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "CmpiManagedInstanceCollection.h"
#include "DataStore.h"
#include "Logger.h"
#include "OpstatusUtils.h"

namespace KAV {

class KAV_FCHBAFCPort;

class KAV_FCHBAComputerSystem : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_FCHBAComputerSystem(Logger& log, const std::string& nameSpace);
    ~KAV_FCHBAComputerSystem() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void setConsolStatusPorts(std::vector<KAV_FCHBAFCPort*> ports) { _consolStatusPorts = ports; }

private:
    const std::string _nameSpace;
    Logger _log;
    std::vector<KAV_FCHBAFCPort*> _consolStatusPorts; // not owned
    std::string _systemUUID;
};

class KAV_FCHBAGroupSystemSpecificCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_FCHBAGroupSystemSpecificCollection(Logger& log, const std::string& nameSpace);
    ~KAV_FCHBAGroupSystemSpecificCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

    void resetCollectionState() { _collectionState = statusOK; }
    bool getPolicyChanged() const { return _policyChanged; }
    void clearPolicyChanged() { _policyChanged = false; }
    operationalStatus getCollectionState() const { return _collectionState; }
    // One step of the roll-up: an included port counts, nothing else does.
    void manageDynamic(CmpiManagedInstance* instance, bool policyChanged);
    // Before the first roll-up: each port takes its stored inclusion flag.
    void updateStatusFilter(CmpiManagedInstanceCollection& collection, DataStore* store);

private:
    const std::string _nameSpace;
    Logger _log;
    bool _firstState;
    bool _policyChanged;
    operationalStatus _collectionState;
};

} // namespace KAV

#endif
