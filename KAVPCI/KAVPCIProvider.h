#ifndef KAV_KAVPCIPROVIDER_H
#define KAV_KAVPCIPROVIDER_H
// The PCI module: the PCI functions, the cards the functions in expansion
// slots form, the slots and their locations, and five associations, built
// once from the PCI device and slot adapters when the module is built;
// "PerformWork" only tries the heartbeat.

#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "HardwareProvider.h"
#include "Logger.h"
#include "PCIDeviceMRA.h"
#include "PCISlotMRA.h"

namespace KAV {

class KAVPCIProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVPCI"
    static const std::string providerNameSpace; // "root/qnz"

    KAVPCIProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVPCIProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    // Holds both sides of the location library for the provider's life,
    // and gives them back however the constructor ends.
    struct LocationLibrary {
        LocationLibrary();
        ~LocationLibrary();
    };

    void _cmpiManagedInstanceFactory();

    LocationLibrary _locations;
    std::unique_ptr<PCIDeviceMRA> _pciDevMRA;
    std::unique_ptr<PCISlotMRA> _pciSlotMRA;
};

} // namespace KAV

#endif
