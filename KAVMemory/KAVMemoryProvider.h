#ifndef KAV_KAVMEMORYPROVIDER_H
#define KAV_KAVMEMORYPROVIDER_H
// Publishes the server's memory: the system memory, the memory boards (or
// processors carrying memory) with their slots and locations, the DIMMs
// with theirs, the memory collection and the redundancy set, with their
// associations. The model is built in the constructor and rebuilt after
// each memory event that the memory services report; failed modules and
// boards and redundancy changes are raised as alerts.

#include <map>
#include <string>

#include "HardwareProvider.h"

namespace KAV {

class KAVMemoryProvider : public HardwareProvider {
public:
    static const std::string providerName;           // "KAVMemory"
    static const std::string indicationProviderName; // "QN Memory"
    static const std::string providerNameSpace;      // "root/qnz"

    KAVMemoryProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVMemoryProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
    int _processIndications(const CmpiCpp::CmpiContext& context);
    void updatePreviousFailureIndicationSent();

    // Failure indications sent, by the Tag of the module or board, so that
    // a rebuild that adds, removes or reorders elements carries each flag
    // with its own element.
    std::map<std::string, bool> gFailureIndicationSent;
};

} // namespace KAV

#endif
