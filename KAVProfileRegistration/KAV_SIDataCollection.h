#ifndef KAV_KAV_SIDATACOLLECTION_H
#define KAV_KAV_SIDATACOLLECTION_H
// One configuration data collection and the classes of it this system
// implements (filled in by the provider's worker, once).

#include <pthread.h>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ProfileDCRec.h"

namespace KAV {

class KAV_SIDataCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_SIDataCollection(Logger& log, const std::string& nameSpace, const PRPDCRec& record);
    ~KAV_SIDataCollection() override;
    int getId() const { return _profileDCRecord.getId(); }
    // The record, for the worker to read.
    const PRPDCRec& record() const { return _profileDCRecord; }
    // Records one implemented class (its name, kind and level together).
    void addImplementedClass(const std::string& name, const std::string& type, int level);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    PRPDCRec _profileDCRecord;
    const std::string _nameSpace;
    Logger _log;
    // The worker appends while a request may be copying.
    pthread_mutex_t _listMutex;
};

} // namespace KAV

#endif
