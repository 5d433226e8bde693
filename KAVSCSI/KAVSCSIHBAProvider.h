#ifndef KAV_KAVSCSIHBAPROVIDER_H
#define KAV_KAVSCSIHBAPROVIDER_H
// The parallel SCSI HBA module: each HBA the SCSI adapter finds as a small
// system (package, port controller, DA port, endpoints, protocol
// controller, location, product, firmware and driver identities and their
// associations) and one group collection of them all, built once. Every
// instance reads the adapter's record afresh; "PerformWork" has the adapter
// refresh its records in place and posts the group's status. It raises no
// alerts.

#include <string>

#include "CmpiCpp.h"
#include "HardwareProvider.h"
#include "Logger.h"
#include "ManagedResourceAdapters/SCSIMRA/ScsiMRA.h"

namespace KAV {

class KAVSCSIHBAProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVSCSIHBA"
    static const std::string providerNameSpace; // "root/qnz"

    KAVSCSIHBAProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVSCSIHBAProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    // The location services, released also when the constructor fails.
    struct Physloc {
        Physloc();
        ~Physloc();
    };

    void _cmpiManagedInstanceFactory();

    Physloc _physloc;
    cntrl_node* _pscsihead; // the adapter's list; not owned
    int _scsiNum;
};

} // namespace KAV

#endif
