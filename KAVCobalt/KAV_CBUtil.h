#ifndef KAV_KAV_CBUTIL_H
#define KAV_KAV_CBUTIL_H
// How the array module names things and finds them again: the array
// system's name and tag, the object paths its alerts name, the
// controller's location text, and the matchers that tell whether a
// managed instance stands for an adapter record. Pure functions of their
// arguments; nothing is cached.

#include <cstdint>
#include <string>

#include "CBPathRecords.h"
#include "CmpiCpp.h"
#include "CobaltControllerData.h"
#include "CobaltEnclosure.h"
#include "CobaltLogicalDisk.h"
#include "CobaltPhysicalDisk.h"
#include "CobaltPhysicalPath.h"

namespace KAV {

extern const std::string CBScopedCentralClassName;      // "KAV_CBArraySystem"
extern const std::string CBLogicalDiskClassName;        // "KAV_CBStorageVolume"
extern const std::string CBPhysicalDiskClassName;       // "KAV_CBDiskDrive"
extern const std::string CBArrayControllerClassName;    // "KAV_CBArrayController"
extern const std::string CBEnclosureClassName;          // "KAV_CBStorageEnclosure"
extern const std::string CBEnclosureProcessorClassName; // "KAV_CBStorageEnclosureProcessor"
extern const std::string CBNamespace;                   // "root/qnz"

class KAVCBUtil {
public:
    KAVCBUtil() = delete;

    // Every white-space character ("C" locale) removed.
    static std::string stripSpaces(const std::string& text);
    // "UNKNOWN-", "PCISLOT-", "EXTERNAL-" or "EMBEDDED-" by the location,
    // then the last part of the location's unique id (the id when the
    // location has no part).
    static std::string getCBArraySystemTag(const CobaltControllerData& cd, int controllerID);
    // The serial number, or the tag when there is none.
    static std::string getCBArraySystemName(const CobaltControllerData& cd, int controllerID);
    // The controller's location text with the array system's prefix.
    static std::string getCBControllerHWLocation(const CobaltControllerData& cd);

    static CmpiCpp::CmpiObjectPath getCBControllerPath(const CobaltControllerData& cd, int controllerID);
    static CmpiCpp::CmpiObjectPath getPCIDevicePath(const CobaltControllerData& cd);
    static CmpiCpp::CmpiObjectPath getCBLogicalDiskPath(const CobaltControllerData& cd, int controllerID,
                                                       const CobaltLogicalDisk& ld);
    static CmpiCpp::CmpiObjectPath getCBPhysicalDiskPath(const CobaltControllerData& cd, int controllerID,
                                                        const CobaltPhysicalDisk& pd);
    static CmpiCpp::CmpiObjectPath getCBEnclosurePath(int controllerID, const CobaltEnclosure& enc);
    static CmpiCpp::CmpiObjectPath getCBEnclosureProcessorPath(int controllerID, const CobaltEnclosure& enc);

    // The DeviceID of a drive's disk drive: model and serial without
    // blanks, or "controller-enclosure:bay" for a drive without serial.
    static std::string physicalDiskDeviceID(int controllerID, const CobaltPhysicalDisk& pd);
    // The tag of an enclosure (and name of its processor): "controller-enclosure".
    static std::string enclosureTag(int controllerID, const CobaltEnclosure& enc);

    // The three rules the matchers apply to the keys an instance keeps.
    static bool matchEnclosure(const CobaltEnclosure& enc, uint32_t enclosureBoxNumber);
    static bool matchPhysicalDisk(const CobaltPhysicalDisk& pd, const std::string& serial, int enclosureBoxNumber,
                                  int bay);
    static bool matchPhysicalDiskPort(const CobaltPhysicalDisk& pd, const std::string& port, int enclosureBoxNumber,
                                      int bay);

    // An enclosure-side instance (cage, enclosure, its location, processor
    // or firmware) of the enclosure: by enclosure box number only.
    template <class T> static bool isEnclosureInstance(const CobaltEnclosure& enc, const T* instance)
    {
        return matchEnclosure(enc, static_cast<uint32_t>(instance->getEnclosureBoxNumber()));
    }
    // A drive-side instance (drive, extent, location, package, statistics)
    // of the drive: by serial number, or by box and bay without one.
    template <class T> static bool isPhysicalDiskInstance(const CobaltPhysicalDisk& pd, const T* instance)
    {
        return matchPhysicalDisk(pd, instance->getSerialNumber(), instance->getEnclosureBoxNumber(),
                                 instance->getBay());
    }
    // A target port or endpoint of one of the drive's last-seen paths.
    template <class T> static bool isPhysicalDiskPortInstance(const CobaltPhysicalDisk& pd, const T* instance)
    {
        return matchPhysicalDiskPort(pd, instance->getPort(), instance->getEnclosureBoxNumber(), instance->getBay());
    }
    template <class Cage, class Package> static bool isDiskInDriveCage(const Cage* cage, const Package* package)
    {
        return static_cast<uint32_t>(package->getEnclosureBoxNumber()) == cage->getEnclosureBoxNumber();
    }
    template <class Target, class Initiator>
    static bool isTargetAttachedToInitiator(const Target* target, const Initiator* initiator)
    {
        return target->getPort() == initiator->getPort() && target->getControllerID() == initiator->getControllerID();
    }
    static bool isPhysicalDiskStoragePath(const CobaltPhysicalDisk& pd, const StoragePath& sp)
    {
        return matchPhysicalDisk(pd, sp.serialNum, sp.enclosureBoxNumber, sp.bay);
    }
};

} // namespace KAV

#endif
