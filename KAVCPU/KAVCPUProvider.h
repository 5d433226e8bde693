#ifndef KAV_KAVCPUPROVIDER_H
#define KAV_KAVCPUPROVIDER_H
// Publishes the host's processors: per socket the processor, its chip,
// capabilities, location, caches, cores and hardware threads, the
// processor collection and the platform-services firmware, with their
// associations. The model is built once, at construction; "PerformWork"
// raises the alerts of processors found failed at load and posts the
// collection's status.

#include <string>

#include "HardwareProvider.h"

namespace KAV {

class KAVCPUProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVCPU"
    static const std::string providerNameSpace; // "root/qnz"

    KAVCPUProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVCPUProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
};

} // namespace KAV

#endif
