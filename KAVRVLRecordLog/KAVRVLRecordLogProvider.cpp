#include "KAVRVLRecordLogProvider.h"

#include "KAVUtil.h"
#include "KAV_RVLRecordLog.h"
#include "RVLAssociations.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVRVLRecordLogProvider::providerName = "KAVRVLRecordLog";
const std::string KAVRVLRecordLogProvider::providerNameSpace = "root/qnz";

KAVRVLRecordLogProvider::KAVRVLRecordLogProvider(const CmpiBroker& broker, Logger& log)
    : BaseRecordLogProvider(broker, log)
{
    KAVUtil::setBroker(broker);
}

CmpiManagedInstance* KAVRVLRecordLogProvider::_makeRecordLog(Logger& log, long lastChange, uint64_t numRecords,
                                                             logEntrySeverity worst)
{
    return new KAV_RVLRecordLog(log, providerNameSpace, lastChange, numRecords, worst);
}

CmpiManagedInstance* KAVRVLRecordLogProvider::_makeUseOfLog(Logger& log, const CmpiObjectPath& logPath)
{
    return new KAV_RVLUseOfLog(log, providerNameSpace, logPath, KAVUtil::getComputerSystemPath());
}

CmpiManagedInstance* KAVRVLRecordLogProvider::_makeLogEntry(Logger& log, RVLMRADataObject* data,
                                                            const std::string& model, const std::string& name,
                                                            const std::string& serialNumber,
                                                            const std::string& productID, int osType)
{
    return new KAV_RVLLogEntry(log, providerNameSpace, data, model, name, serialNumber, productID, osType);
}

bool KAVRVLRecordLogProvider::_isLogEntry(CmpiManagedInstance* instance)
{
    return instance != nullptr && dynamic_cast<KAV_RVLLogEntry*>(instance) != nullptr;
}

CmpiManagedInstance* KAVRVLRecordLogProvider::_makeLogManagesRecord(Logger& log, const CmpiObjectPath& logPath,
                                                                    const CmpiObjectPath& entryPath)
{
    return new KAV_RVLLogManagesRecord(log, providerNameSpace, logPath, entryPath);
}

} // namespace KAV
