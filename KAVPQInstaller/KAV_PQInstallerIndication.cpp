#include "KAV_PQInstallerIndication.h"

#include "KAVIndication.h"
#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_PQInstallerIndication::_name = "KAV_PQInstallerIndication";

KAV_PQInstallerIndication::KAV_PQInstallerIndication(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)) {
  _log.info("cxtor");
  _log.info("Creating PQInstaller Indication DB");
  _PQInstallerDB.reset(new IndicationDB(_log, _name));
}

KAV_PQInstallerIndication::~KAV_PQInstallerIndication() { _log.info("dxtor"); }

void KAV_PQInstallerIndication::sendIndication(int eventID, const std::string& PQInstallerAME,
                                               const CmpiContext& context) {
  IndDBRec record;
  if (_PQInstallerDB->getRecord(eventID, record) != IndicationDBStatusOK) {
    _log.info("No DB record for EventID: %d", eventID);
    return;
  }
  _log.info("Send PQ Installer indication: %d", eventID);
  QNAlertIndication ind(_log, _name, _nameSpace, record.getSeverity());
  std::string summary = record.getSummary();
  if (eventID == PQInstallerHeartBeat) summary += std::to_string(ind.getId());
  ind.setAlertingManagedElement(PQInstallerAME);
  ind.setAlertingElementFormat(2);
  ind.setDescription(record.getDescription());
  ind.setEventID(record.getWBEMEventID());
  ind.setAlertType(record.getAlertType());
  ind.setProviderName(record.getWBEMProviderName());
  ind.setRecommendedActions(record.getRecommendedActions());
  ind.setSystemCreationClassName(ScopedCentralClassName);
  ind.setSummary(summary);
  ind.setEventCategory(int(record.getEventCategory()));
  ind.setProbableCause(record.getProbableCause());
  ind.setProbableCauseDescription(record.getProbableCauseDescription());
  ind.setNetworkIPAddress(context);
  CmpiInstance inst = ind.getInstance();
  _log.info("Sending indication %d", eventID);
  try {
    CmpiMBService mb(KAVUtil::getBroker(), _log);
    mb.deliverIndication(context, CmpiName(_nameSpace), inst);
  } catch (const CmpiStatus& s) {
    _log.error("indication send failure: %s", s.str().c_str());
  }
}

}  // namespace KAV
