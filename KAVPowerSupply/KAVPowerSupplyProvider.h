#ifndef KAV_KAVPOWERSUPPLYPROVIDER_H
#define KAV_KAVPOWERSUPPLYPROVIDER_H
// The power supply module: supplies with their modules, slots, locations and
// power meters, the power redundancy sets, the power collection and the
// power controller's firmware, built once from the power adapters;
// "PerformWork" re-reads them, shows and hides what is present, raises the
// power events and posts the collection's status. A client excludes a
// supply from alerting and from the roll-up through "Included" of either of
// its memberships.

#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "DataStore.h"
#include "HardwareProvider.h"
#include "KAVEVFilters.h"
#include "Logger.h"
#include "ManagedResourceAdapters/PowerSupplyMRA/PowerSupplyMRA.h"

namespace KAV {

class KAVPowerSupplyProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVPowerSupply"
    static const std::string providerNameSpace; // "root/qnz"

    KAVPowerSupplyProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVPowerSupplyProvider() override;

    void modifyInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& inst, const char** properties) override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();

    EVFilterReference _filterReference;
    std::unique_ptr<DataStore> _filter;
    std::vector<bool> _filterEV;
    std::unique_ptr<PowerSupplyMRA> _powerSupplyMRA;
    std::unique_ptr<PowerSupplySubsystemMRA> _powerSupplySubsystemMRA;
    std::unique_ptr<PowerSupplyRedundancyMRA> _powerSupplyRedundancyMRA;
    std::string _getSystemProductName;
};

} // namespace KAV

#endif
