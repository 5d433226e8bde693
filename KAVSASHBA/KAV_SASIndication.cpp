/*
 * Turns the status byte of a SAS record into a CIM alert. Each sender reads the status through its
 * wrapper, maps it with a static function to an event number, and stops when the number is 0 or
 * the wrapper has no managed instance to name. Otherwise it hands over to _sendIndication, which
 * looks the number up in the event database, fills the alert from that record and delivers it. No
 * earlier status is kept here, so a caller that repeats a call for an unchanged status repeats the
 * alert.
 */
#include "KAV_SASIndication.h"

#include "KAVIndication.h"
#include "KAVUtil.h"
#include "KAV_SASDisk.h"
#include "KAV_SASEnclosure.h"
#include "KAV_SASStorage.h"
#include "KAV_SASSystem.h"
#include "KAV_SASUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SASIndication::_name = "KAV_SASIndication";

KAV_SASIndication::KAV_SASIndication(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name))
{
    _log.info("cxtor");
    // Built from the member _log, not the parameter, so the database logs under this class's name.
    _sasDB.reset(new IndicationDB(_log, _name));
}

KAV_SASIndication::~KAV_SASIndication()
{
    _log.info("dxtor");
}

int KAV_SASIndication::hbaEvent(uint8_t status)
{
    return status == 2 ? 1 : status == 3 ? 2 : 0;
}

// Several statuses can share one event: 3 and 4 both give 103, 5 and 6 both give 102. The alert
// therefore does not tell which of the two was seen.
int KAV_SASIndication::logicalDriveEvent(uint8_t status)
{
    switch (status) {
    case 2: return 101;
    case 3:
    case 4: return 103;
    case 5:
    case 6: return 102;
    default: return 0;
    }
}

// Statuses 4 to 9 collapse into event 202. The cases are not contiguous: 11 has none and gives 0,
// as 0 and 1 do.
int KAV_SASIndication::physicalDriveEvent(uint8_t status)
{
    switch (status) {
    case 2: return 201;
    case 3: return 204;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: return 202;
    case 10: return 401;
    case 12: return 402;
    default: return 0;
    }
}

// The same status means a different event for each part: 3 gives 303 for a power supply, 306 for a
// fan and 308 for a temperature sensor. Status 5 counts only for supplies and fans, status 4 only
// for temperature.
int KAV_SASIndication::enclosureEvent(SASEnclosureIndicationTypeEnum type, uint8_t status)
{
    switch (type) {
    case EnclosurePowerSupply: return status == 2 ? 302 : status == 3 ? 303 : status == 5 ? 301 : 0;
    case EnclosureFan: return status == 2 ? 304 : status == 3 ? 306 : status == 5 ? 305 : 0;
    case EnclosureTempSensor: return status == 2 ? 307 : status == 3 ? 308 : status == 4 ? 309 : 0;
    }
    return 0;
}

void KAV_SASIndication::sendCntlrIndication(KAV_SASHBA* hba, const CmpiContext& context)
{
    const VLR_SAS_HBA& r = hba->hba->Data;
    int event = hbaEvent(r.Status);
    // The alert needs arrayCntlr for its path, so an HBA without that object sends nothing.
    if (event == 0 || hba->arrayCntlr == nullptr)
        return;
    KAV_SASIndicationHWInfo info;
    info._firmwareVersion = sasText(r.FirmwareVersion);
    info._logicalLocation = sasText(r.HWLocation);
    info._manufacturer = "VYR";
    info._serialNumber = sasText(r.SerialNumber);
    info._deviceModel = KAV_SASUtil::getHbaModel(r);
    _log.info("Sent controller indication: %d", event);
    // The conversion to CmpiManagedInstance* needs the complete controller class. KAV_SASList.h
    // only forward-declares it, which is why the header of each alerting class is included above.
    _sendIndication(event, hba->arrayCntlr, &info, context);
}

void KAV_SASIndication::sendLogDrvIndication(KAV_SASLogicalDrive* logDrv, const CmpiContext& context)
{
    uint8_t status = logDrv->logDrv->Data.Status;
    int event = logicalDriveEvent(status);
    if (event == 0) {
        _log.info("unsupport logical drive indication: status %d", static_cast<int>(status));
        return;
    }
    if (logDrv->storageVolume == nullptr)
        return;
    _log.info("Send logical drive indication: %d", event);
    // A logical drive has no hardware details of its own; the null info makes _sendIndication
    // leave those properties unset.
    _sendIndication(event, logDrv->storageVolume, nullptr, context);
}

void KAV_SASIndication::sendPhyDrvIndication(KAV_SASPhysicalDisk* drive, const CmpiContext& context)
{
    const VLR_SAS_PHYSICAL& r = drive->phyDrv->Data;
    int event = physicalDriveEvent(r.Status);
    if (event == 0) {
        _log.info("unsupported physical drive indication: status %d", static_cast<int>(r.Status));
        return;
    }
    if (drive->diskDrive == nullptr)
        return;
    KAV_SASIndicationHWInfo info;
    info._firmwareVersion = sasText(r.FWRev);
    info._logicalLocation = sasText(r.LocationString);
    info._serialNumber = sasText(r.SerialNumber);
    // Manufacturer and model are both obtained from the whole drive node, unlike the texts above,
    // which are single record fields.
    KAV_SASUtil::getDiskDriveProductInfo(*drive->phyDrv, info._manufacturer, info._deviceModel);
    _sendIndication(event, drive->diskDrive, &info, context);
}

void KAV_SASIndication::sendEnclosureIndication(KAV_SASStorageBox* box, const CmpiContext& context,
                                                SASEnclosureIndicationTypeEnum type)
{
    const VLR_STORAGE_SYSTEM& r = box->stbox->SsBox.RegStorSys;
    uint8_t status = 0;
    // Chosen together with the status, so that the later message names the right part. The default
    // case returns, so the pointer is set whenever it is used.
    const char* unsupported = nullptr;
    switch (type) {
    case EnclosurePowerSupply:
        status = r.vlrSSboxFtpsStatus;
        unsupported = "unsupported enclosure power supply indication: status %d";
        break;
    case EnclosureFan:
        status = r.vlrSSboxFanStatus;
        unsupported = "unsupported enclosure fan indication: status %d";
        break;
    case EnclosureTempSensor:
        status = r.vlrSSboxTempStatus;
        unsupported = "unsupported enclosure temp sensor indication: status %d";
        break;
    default: _log.info("unsupported enclosure indicationt type: %d", static_cast<int>(type)); return;
    }
    int event = enclosureEvent(type, status);
    if (event == 0) {
        _log.info(unsupported, static_cast<int>(status));
        return;
    }
    if (box->enclosureProcessor == nullptr)
        return;
    // Firmware version and manufacturer stay empty strings here, and are still passed to the alert
    // as such.
    KAV_SASIndicationHWInfo info;
    info._logicalLocation = sasText(r.vlrSSboxLocationString);
    info._serialNumber = sasText(r.vlrSSboxSerialNumber);
    info._deviceModel = sasText(r.vlrSSboxModel);
    _log.info("Send storage enclosure indication: %d", event);
    _sendIndication(event, box->enclosureProcessor, &info, context);
}

void KAV_SASIndication::_sendIndication(int eventID, CmpiManagedInstance* element,
                                        const KAV_SASIndicationHWInfo* info, const CmpiContext& context)
{
    IndDBRec rec;
    // The number is only a lookup key: severity, texts and the published event ID come from the
    // record. An event without a record is logged and dropped, so a new number in the mapping
    // functions also needs a database entry.
    if (_sasDB->getRecord(eventID, rec) != IndicationDBStatusOK) {
        _log.info("No DB record for EventID: %d", eventID);
        return;
    }
    QNAlertIndication alert(_log, _name, _nameSpace, rec.getSeverity());
    alert.setDescription(rec.getDescription());
    alert.setAlertingManagedElement(element->getPath().str());
    alert.setAlertingElementFormat(AlertingElementFormatCIMObjectPath);
    alert.setAlertType(rec.getAlertType());
    alert.setEventID(rec.getWBEMEventID());
    alert.setProviderName(rec.getWBEMProviderName());
    alert.setRecommendedActions(rec.getRecommendedActions());
    alert.setSystemCreationClassName("KAV_ComputerSystem");
    alert.setSummary(rec.getSummary());
    alert.setEventCategory(static_cast<int>(rec.getEventCategory()));
    alert.setProbableCause(rec.getProbableCause());
    alert.setProbableCauseDescription(rec.getProbableCauseDescription());
    alert.setNetworkIPAddress(context);
    if (info != nullptr) {
        alert.setHWFirmwareVersion(info->_firmwareVersion);
        alert.setHWLogicalLocation(info->_logicalLocation);
        alert.setHWManufacturer(info->_manufacturer);
        alert.setHWSerialNumber(info->_serialNumber);
        alert.setDeviceModel(info->_deviceModel);
    }
    CmpiInstance inst = alert.getInstance();
    // A CmpiStatus thrown during delivery is logged and goes no further, so the caller gets no
    // sign of the failure and nothing is sent again.
    try {
        CmpiMBService mb(CmpiBroker(KAVUtil::getBroker()), _log);
        mb.deliverIndication(context, CmpiName(_nameSpace), inst);
    } catch (const CmpiStatus& st) {
        _log.error("indication send failure: %s", st.str().c_str());
    }
}

} // namespace KAV
