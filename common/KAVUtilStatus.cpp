// Status conversions and the post of a provider's group status to the
// central computer system.

#include "KAVExecutiveToken.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "ProfileDB.h"

using namespace CmpiCpp;

namespace KAV {

healthState KAVUtil::opstatusToHealthState(operationalStatus status)
{
    switch (status) {
    case statusOK:
    case statusStarting:
    case statusStopping:
    case statusDormant:
    case statusCompleted:
    case statusPowerMode:
        return healthStateOK;
    case statusDegraded:
    case statusStressed:
    case statusStopped:
    case statusInService:
        return healthStateDegraded;
    case statusPredictiveFailure:
    case statusError:
    case statusAborted:
    case statusSupportingEntityInError:
        return healthStateMajorFailure;
    case statusNonRecoverableError:
    case statusLostCommunication:
        return healthStateNonRecoverable;
    default:
        return healthStateUnknown;
    }
}

indicationSeverity KAVUtil::qnLogToCIMSeverity(qnlogAlertLevel level)
{
    switch (level) {
    case qnlogAlertLevelMinor: return severityMinor;
    case qnlogAlertLevelMajor: return severityMajor;
    case qnlogAlertLevelInformational: return severityInformational;
    case qnlogAlertLevelWarning: return severityWarning;
    case qnlogAlertLevelCritical:
    case qnlogAlertLevelFatal: return severityCritical;
    default: return severityUnknown;
    }
}

void KAVUtil::postStatus(Logger& log, const CmpiContext& context, const CmpiInstance& collection)
{
    if (isAgentlessOnlyServer(log)) {
        log.info("skipping post as server is agentless in KAVUtil::postStatus()");
        return;
    }
    CmpiData group;
    try {
        group = collection.getProperty("GroupOperationalStatus");
    } catch (const CmpiStatus& status) {
        if (status.getRC() != CMPI_RC_ERR_NOT_FOUND)
            throw;
        log.error("GroupOperationalStatus not found in collection in KAVUtil::postStatus()");
        return;
    }
    if (!group.isArray()) {
        log.error("Bad type for GroupOperationalStatus in KAVUtil::postStatus()");
        return;
    }
    CmpiArray statuses = group;
    if (statuses.getSize() == 0) {
        log.error("No elements in GroupOperationalStatus in KAVUtil::postStatus()");
        return;
    }
    operationalStatus status = opstatusFromUint16(static_cast<CMPIUint16>(statuses.getElementAt(0)));

    const CMPIBroker* broker = getBroker();
    CmpiObjectPath path = makeCmpiObjectPath(CmpiBroker(broker), BaseServerNameSpace, ScopedCentralClassName);
    CmpiArgs in(broker->eft->newArgs(broker, nullptr));
    CmpiArgs out(broker->eft->newArgs(broker, nullptr));
    in.addArg("ClassName", collection.getClassName().str());
    in.addArg("Status", static_cast<CMPIUint16>(status));
    ExecutiveToken::addTo(in);
    CMPIStatus rc = {CMPI_RC_OK, nullptr};
    broker->bft->invokeMethod(broker, context.toCMPI(), path.toCMPI(), "PostStatus", in.toCMPI(), out.toCMPI(),
                              &rc);
    if (rc.rc != CMPI_RC_OK)
        log.info("ignoring exception thrown in invokeMethod() upcall in KAVUtil::postStatus(): %s",
                 CmpiStatus(rc).str().c_str());
}

} // namespace KAV
