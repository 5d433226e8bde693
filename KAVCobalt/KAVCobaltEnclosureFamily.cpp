// The enclosure family: each enclosure's instances and associations.
#include "KAVCobaltProvider.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBDriveCage.h"
#include "KAV_CBDriveCageLocation.h"
#include "KAV_CBEnclosureAssociations.h"
#include "KAV_CBEnclosureFirmware.h"
#include "KAV_CBStorageEnclosure.h"
#include "KAV_CBStorageEnclosureLocation.h"
#include "KAV_CBStorageEnclosureProcessor.h"

namespace KAV {

// Builds each enclosure with its location, processor, optional firmware and drive cage, making
// both ends of a link before the link itself. Instances go to managedInstances, while
// driveCagePaths receives one record per enclosure. The drive step matches packages against those
// records, so enclosures have to be built before the drives they hold.
void KAVCobaltProvider::_createAllEnclosureInstances(int id, CobaltController* cb, KAV_CBArraySystem* arraySystem,
                                                     CmpiManagedInstance* physicalPackage,
                                                     std::vector<CobaltEnclosure> enclosures,
                                                     std::vector<DriveCagePath>& driveCagePaths,
                                                     std::vector<CmpiManagedInstance*>& managedInstances)
{
    _log.info("_createAllEnclosureInstances");
    const std::string& ns = providerNameSpace;
    // Each object joins the list as soon as it is made, so that one whose
    // constructor throws leaves the ones before it to their owner.
    auto add = [&](CmpiManagedInstance* mi) {
        // Returns the base type, so the code below keeps its own typed pointers for calls such as
        // getSerialNumber on the cage.
        managedInstances.push_back(mi);
        return mi;
    };
    for (CobaltEnclosure& box : enclosures) {
        auto* enclosure = new KAV_CBStorageEnclosure(_log, ns, id, box, cb);
        add(enclosure);
        // A controller level without a package ties nothing to it.
        if (physicalPackage != nullptr)
            add(new KAV_CBPhysicalPackageStorageEnclosure(_log, ns, physicalPackage, enclosure));
        auto* location = new KAV_CBStorageEnclosureLocation(_log, ns, id, box, cb);
        add(location);
        add(new KAV_CBStorageEnclosureEnclosureLocation(_log, ns, enclosure, location));
        auto* processor = new KAV_CBStorageEnclosureProcessor(_log, ns, id, box, cb);
        add(processor);
        add(new KAV_CBStorageEnclosureStorageEnclosureProcessor(_log, ns, enclosure, processor));
        add(new KAV_CBArraySystemStorageEnclosureProcessor(_log, ns, arraySystem, processor));
        // An enclosure that reports no firmware version gets neither the firmware object nor its
        // association; its processor is still built.
        if (!box.getFWVersion().empty()) {
            auto* firmware = new KAV_CBEnclosureFirmware(_log, ns, id, box, cb);
            add(firmware);
            add(new KAV_CBStorageEnclosureProcessorEnclosureFirmware(_log, ns, processor, firmware));
        }
        auto* cage = new KAV_CBDriveCage(_log, ns, id, box, cb);
        add(cage);
        // The record copies out the cage's identifying values and keeps a borrowed pointer to the
        // cage itself. It must not be used after the cage is deleted.
        DriveCagePath record;
        record.serialNum = cage->getSerialNumber();
        record.boxNumber = cage->getEnclosureBoxNumber();
        record.paths = cage->getPhysicalPaths();
        record.cbDriveCage = cage;
        // Appends to what the caller passed in, so earlier records stay.
        driveCagePaths.push_back(record);
        auto* cageLocation = new KAV_CBDriveCageLocation(_log, ns, id, box, cb);
        add(cageLocation);
        add(new KAV_CBDriveCageDriveCageLocation(_log, ns, cage, cageLocation));
        add(new KAV_CBStorageEnclosureDriveCage(_log, ns, enclosure, cage));
    }
    // Counts the records the caller already had as well as those added here.
    _log.info("driveCagePaths size %d:", static_cast<int>(driveCagePaths.size()));
}

} // namespace KAV
