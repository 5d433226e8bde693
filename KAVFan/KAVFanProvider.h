#ifndef KAV_KAVFANPROVIDER_H
#define KAV_KAVFANPROVIDER_H
// The fan module: fans, their modules, speed sensors, locations and slots,
// the cooling redundancy sets and the cooling collection, built once from
// the fan adapters; "PerformWork" re-reads them, shows and hides what is
// present, raises the fan events and posts the collection's status.

#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "HardwareProvider.h"
#include "Logger.h"
#include "ManagedResourceAdapters/FanMRA/FanMRA.h"

namespace KAV {

class KAVFanProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVFan"
    static const std::string providerNameSpace; // "root/qnz"

    KAVFanProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVFanProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();

    std::unique_ptr<FanMRA> _fanMRA;
    std::unique_ptr<FanRedundancyMRA> _fanRedundancyMRA;
};

} // namespace KAV

#endif
