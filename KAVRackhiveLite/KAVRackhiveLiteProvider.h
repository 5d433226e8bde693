#ifndef KAV_KAVRACKHIVELITEPROVIDER_H
#define KAV_KAVRACKHIVELITEPROVIDER_H
// The blade enclosure module: the enclosure that holds this server (or the
// multi-node chassis of which it is a node), its manager's firmware, the
// enclosure collection and this server's bay, built once at load. Its
// worker only posts the collection's status; it sends no indications.

#include "HardwareProvider.h"

namespace KAV {

class KAVRackhiveLiteProvider : public HardwareProvider {
public:
    static const std::string providerName;
    static const std::string providerNameSpace;

    KAVRackhiveLiteProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVRackhiveLiteProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
};

} // namespace KAV

#endif
