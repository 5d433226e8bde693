#ifndef KAV_KAVFCHBAPROVIDER_H
#define KAV_KAVFCHBAPROVIDER_H
// The Fibre Channel module: every adapter the HBA API reports, with its
// port controller, package, product, location and identities, and each
// port with its statistics, port group, SCSI protocol classes and
// inclusion in the consolidated status; built once when the provider is
// made. "PerformWork" polls the ports, raises their alerts and posts the
// consolidated status; "Included" is kept in the store and in the
// management processor's inclusion bits.

#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "DataStore.h"
#include "HardwareProvider.h"
#include "Logger.h"
#include "ManagedResourceAdapters/FcHbaMRA/FcHbaMRA.h"

namespace KAV {

class KAV_FCHBAComputerSystem;
class KAV_FCHBAFCPort;
class KAV_FCHBAGroupSystemSpecificCollection;
class KAV_FCHBALogicalPortGroup;
class KAV_FCHBAPortController;

class KAVFCHBAProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVFCHBA"
    static const std::string providerNameSpace; // "root/qnz"

    KAVFCHBAProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVFCHBAProvider() override;

    void modifyInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& instance, const char** properties) override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    // What the constructor opened, released also when it fails.
    struct Resources {
        Resources(Logger& log);
        ~Resources();
        Logger& log;
        std::unique_ptr<DataStore> filter;
        std::vector<std::unique_ptr<FcHbaAdapter>> adapters;
    };

    void _cmpiManagedInstanceFactory();
    KAV_FCHBAPortController* _makePortController(FcHbaAdapter* adapter, int fcPortControllerNum,
                                                 KAV_FCHBAComputerSystem* system);
    void _makeSWIDs(FcHbaAdapter* adapter, KAV_FCHBAPortController* controller, int fcPortControllerNum,
                    KAV_FCHBAComputerSystem* system);
    KAV_FCHBALogicalPortGroup* _makeLogicalPortGroup(FcHbaAdapter* adapter, KAV_FCHBAComputerSystem* system);
    KAV_FCHBAFCPort* _makePort(FcHbaAdapter* adapter, uint32_t portNumber, int fcPortControllerNum,
                               KAV_FCHBAComputerSystem* system, KAV_FCHBAPortController* controller,
                               KAV_FCHBALogicalPortGroup* group, KAV_FCHBAGroupSystemSpecificCollection* collection);
    void _reconcileInclusion();
    void _rollUp(KAV_FCHBAGroupSystemSpecificCollection* collection, bool policyChanged);

    std::unique_ptr<Resources> _held;
    DataStore* _filter; // the store, or null; owned by _held
    std::vector<bool> _filterEV;
};

} // namespace KAV

#endif
