/*
 * Declares a managed instance that holds one operating-system memory record and turns it into an
 * object path and a CIM instance on request.
 */
#ifndef KAV_KAV_MEMORY_H
#define KAV_KAV_MEMORY_H
// The system memory as the operating system sees it.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_Memory : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_Memory(Logger& log, const std::string& nameSpace, const MemoryMRAOsMemoryObject& rec);
    ~KAV_Memory() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    int _id;
    bool _firstStatus;
    unsigned short _status;
    // Kept by value, because the provider reuses its own record for the next read.
    MemoryMRAOsMemoryObject _memDO;
};

} // namespace KAV

#endif
