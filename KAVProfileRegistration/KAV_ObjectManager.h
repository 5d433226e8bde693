/*
 * Declares a managed instance that keeps only its namespace and a logger, since its path and
 * properties are built again on each call.
 */
#ifndef KAV_KAV_OBJECTMANAGER_H
#define KAV_KAV_OBJECTMANAGER_H
// The object manager behind the registered profiles.

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAV_ObjectManager : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_ObjectManager(Logger& log, const std::string& nameSpace);
    ~KAV_ObjectManager() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    // Fixed at construction because it becomes part of the path that identifies this object.
    const std::string _nameSpace;
    Logger _log;
};

} // namespace KAV

#endif
