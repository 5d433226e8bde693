#ifndef KAV_SCSIHBACLASSES_H
#define KAV_SCSIHBACLASSES_H
// The classes of one parallel SCSI HBA, each built afresh from the
// adapter's record at every call (the adapter refreshes the record in
// place), and the one group collection of all HBAs.

#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/SCSIMRA/ScsiMRA.h"
#include "OpstatusUtils.h"

namespace KAV {

// The HBA's label: model, " port ", port, then its slot.
std::string scsiHBALabel(const scsicntrl* c);
// " in Embedded slot" for slot 255, else " in slot " and the slot.
std::string scsiSlotText(const scsicntrl* c);
// The controller status as an operational status: 2 OK, 3 Error, 1 Other, else Unknown.
operationalStatus scsiStatus(const scsicntrl* c);

// One class of an HBA: its position n in the adapter's list and its record.
class ScsiHBAElement : public CmpiManagedInstance {
public:
    ScsiHBAElement(Logger& log, const std::string& nameSpace, const std::string& className, unsigned int n,
                   scsicntrl* record);
    ~ScsiHBAElement() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

protected:
    CmpiCpp::CmpiObjectPath newPath() const; // the class path with the local host
    // "QNZ:", the class name, ":" and n.
    std::string ownID() const { return "QNZ:" + _className + ":" + std::to_string(_id); }
    // The serial number, ":" and n.
    std::string serialID() const;
    const std::string _nameSpace;
    const std::string _className;
    Logger _log;
    scsicntrl* const _scsiCntrlPtr; // the adapter's; not owned
    const unsigned int _id;
};

#define KAV_SCSI_CLASS(cls)                                                                                      \
    class cls : public ScsiHBAElement {                                                                          \
    public:                                                                                                      \
        static const std::string _name;                                                                          \
        cls(Logger& log, const std::string& nameSpace, unsigned int n, scsicntrl* record)                        \
            : ScsiHBAElement(log, nameSpace, _name, n, record)                                                   \
        {                                                                                                        \
        }                                                                                                        \
        CmpiCpp::CmpiObjectPath getPath() override;                                                              \
        CmpiCpp::CmpiInstance getInstance() override;                                                            \
    }

// The group collection walks the list from its head.
KAV_SCSI_CLASS(KAV_SCSIHBAGroupCollection);
KAV_SCSI_CLASS(KAV_SCSIHBAComputerSystem);
KAV_SCSI_CLASS(KAV_SCSIHBAPhysicalPackage);
KAV_SCSI_CLASS(KAV_SCSIHBAPortController);
KAV_SCSI_CLASS(KAV_SCSIDAPort);
KAV_SCSI_CLASS(KAV_SCSIHBAFirmwareIdentity);
KAV_SCSI_CLASS(KAV_SCSIHBASCSIProtocolEndpoint);
KAV_SCSI_CLASS(KAV_SCSIDASCSIProtocolEndpoint);
KAV_SCSI_CLASS(KAV_SCSIHBASCSIProtocolController);
KAV_SCSI_CLASS(KAV_SCSIHBALocation);
KAV_SCSI_CLASS(KAV_SCSIHBAProduct);
KAV_SCSI_CLASS(KAV_SCSISoftwareIdentityDriver);
#undef KAV_SCSI_CLASS

} // namespace KAV

#endif
