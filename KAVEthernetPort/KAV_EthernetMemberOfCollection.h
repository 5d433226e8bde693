#ifndef KAV_KAV_ETHERNETMEMBEROFCOLLECTION_H
#define KAV_KAV_ETHERNETMEMBEROFCOLLECTION_H
// A port's membership in the port collection, with the one property a
// client may write: "Included", kept in the data store and in the
// management processor's Ethernet event-filter bits.

#include <vector>

#include "CmpiManagedInstance.h"
#include "DataStore.h"
#include "Logger.h"

namespace KAV {

class KAV_EthernetMemberOfCollection : public CmpiManagedInstanceAssociation {
public:
    static const std::string _name;
    KAV_EthernetMemberOfCollection(Logger& log, const std::string& nameSpace, CmpiManagedInstance* ethMI,
                                   CmpiManagedInstance* ethCollection);
    ~KAV_EthernetMemberOfCollection() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override;

    // Sets the member port's inclusion from inst's "Included" and keeps it;
    // modified tells whether it changed. The collection's path, or an empty
    // path when the member is not a port. Refusals throw CmpiStatus 4.
    CmpiCpp::CmpiObjectPath modifyInstance(const CmpiCpp::CmpiInstance& inst, const char** properties,
                                           DataStore* _filter, std::vector<bool>* _filterEV, bool& modified);

    CmpiManagedInstance* member() const { return _ethMI; }

private:
    const std::string _nameSpace;
    Logger _log;
    CmpiManagedInstance* _ethCollection; // not owned
    CmpiManagedInstance* _ethMI;         // not owned
};

} // namespace KAV

#endif
