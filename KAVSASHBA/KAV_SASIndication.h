#ifndef KAV_KAV_SASINDICATION_H
#define KAV_KAV_SASINDICATION_H
// The SAS module's alerts: a status change of an HBA, a logical drive, a
// drive, or a box's power, fans or temperature, as a "KAV_SASIndication"
// from the event catalogue. No trap is relayed. One sender per alert.

#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "IndicationDB.h"
#include "KAV_SASList.h"
#include "Logger.h"

namespace KAV {

struct KAV_SASIndicationHWInfo {
    std::string _firmwareVersion, _logicalLocation, _manufacturer, _serialNumber, _deviceModel;
};

enum SASEnclosureIndicationTypeEnum { EnclosurePowerSupply = 0, EnclosureFan = 1, EnclosureTempSensor = 2 };

class KAV_SASIndication {
public:
    static const std::string _name;
    static const int AlertingElementFormatCIMObjectPath = 2;

    KAV_SASIndication(Logger& log, const std::string& nameSpace);
    ~KAV_SASIndication();

    void sendCntlrIndication(KAV_SASHBA* hba, const CmpiCpp::CmpiContext& context);
    void sendLogDrvIndication(KAV_SASLogicalDrive* logDrv, const CmpiCpp::CmpiContext& context);
    void sendPhyDrvIndication(KAV_SASPhysicalDisk* drive, const CmpiCpp::CmpiContext& context);
    void sendEnclosureIndication(KAV_SASStorageBox* box, const CmpiCpp::CmpiContext& context,
                                 SASEnclosureIndicationTypeEnum type);

    // The event of a new status (0: none).
    static int hbaEvent(uint8_t status);
    static int logicalDriveEvent(uint8_t status);
    static int physicalDriveEvent(uint8_t status);
    static int enclosureEvent(SASEnclosureIndicationTypeEnum type, uint8_t status);

private:
    void _sendIndication(int eventID, CmpiManagedInstance* element, const KAV_SASIndicationHWInfo* info,
                         const CmpiCpp::CmpiContext& context);

    const std::string _nameSpace;
    Logger _log;
    std::unique_ptr<IndicationDB> _sasDB;
};

} // namespace KAV

#endif
