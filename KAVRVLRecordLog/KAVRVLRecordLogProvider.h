#ifndef KAV_KAVRVLRECORDLOGPROVIDER_H
#define KAV_KAVRVLRECORDLOGPROVIDER_H
// The server event log module: the record log of the management
// processor's event log, its entries and their associations.

#include "BaseRecordLogProvider.h"

namespace KAV {

class KAVRVLRecordLogProvider : public BaseRecordLogProvider {
public:
    static const std::string providerName;
    static const std::string providerNameSpace;

    KAVRVLRecordLogProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);

protected:
    CmpiManagedInstance* _makeRecordLog(Logger& log, long lastChange, uint64_t numRecords,
                                        logEntrySeverity worst) override;
    CmpiManagedInstance* _makeUseOfLog(Logger& log, const CmpiCpp::CmpiObjectPath& logPath) override;
    CmpiManagedInstance* _makeLogEntry(Logger& log, RVLMRADataObject* data, const std::string& model,
                                       const std::string& name, const std::string& serialNumber,
                                       const std::string& productID, int osType) override;
    bool _isLogEntry(CmpiManagedInstance* instance) override;
    CmpiManagedInstance* _makeLogManagesRecord(Logger& log, const CmpiCpp::CmpiObjectPath& logPath,
                                               const CmpiCpp::CmpiObjectPath& entryPath) override;
};

} // namespace KAV

#endif
