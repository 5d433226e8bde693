#ifndef KAV_KAV_FCHBAFCPORTGROUPSYSTEMSPECIFIC_H
#define KAV_KAV_FCHBAFCPORTGROUPSYSTEMSPECIFIC_H
// A port's membership in the consolidated status collection, with its
// writable "Included": a change is kept in the port, in the management
// processor's inclusion bit of the port's controller and in the store.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "DataStore.h"
#include "Logger.h"

namespace KAV {

class KAV_FCHBAFCPort;
class KAV_FCHBAGroupSystemSpecificCollection;

class KAV_FCHBAFCPortGroupSystemSpecific : public CmpiManagedInstanceAssociation {
public:
    static const std::string _name;
    KAV_FCHBAFCPortGroupSystemSpecific(Logger& log, const std::string& nameSpace,
                                       KAV_FCHBAGroupSystemSpecificCollection* collection, KAV_FCHBAFCPort* port);
    ~KAV_FCHBAFCPortGroupSystemSpecific() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override;

    // Takes "Included" from the client's instance; modified tells whether
    // it changed. Gives the collection's path.
    CmpiCpp::CmpiObjectPath modifyInstance(const CmpiCpp::CmpiInstance& instance, const char** properties,
                                           DataStore* store, std::vector<bool>& filter, bool& modified);

private:
    const std::string _nameSpace;
    Logger _log;
    KAV_FCHBAGroupSystemSpecificCollection* const _collection; // not owned
    KAV_FCHBAFCPort* const _port;                              // not owned
};

} // namespace KAV

#endif
