#ifndef KAV_KAVCPUPROVIDER_H
#define KAV_KAVCPUPROVIDER_H
// Publishes the host's processors: per socket the processor, its chip,
// capabilities, location, caches, cores and hardware threads, the
// processor collection and the platform-services firmware, with their
// associations. The model is built once, at construction; "PerformWork"
// raises the alerts of processors found failed at load and posts the
// collection's status.

#include <string>
#include <vector>

#include "HardwareProvider.h"

namespace KAV {

class KAV_ProcessorLocation;

class KAVCPUProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVCPU"
    static const std::string providerNameSpace; // "root/qnz"

    KAVCPUProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVCPUProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;
    // Each processor's element-location link is seen only while its
    // location can be returned: no association names an instance that its
    // own class refuses (without the management processor it refuses).
    void _beforeRequest(const CmpiCpp::CmpiContext& context, const char* request) override;

private:
    void _cmpiManagedInstanceFactory();

    struct LocationLink {
        KAV_ProcessorLocation* location;
        CmpiManagedInstance* link;
    };
    std::vector<LocationLink> _locationLinks;
};

} // namespace KAV

#endif
