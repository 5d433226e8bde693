#include "OpStatusDecorator.h"

#include "KAVUtil.h"
#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

CMPIUint16 element(const CmpiArray& status, unsigned i)
{
    return static_cast<CMPIUint16>(status.getElementAt(i));
}

CmpiArray _getStatusDescriptions(const CmpiArray& status)
{
    unsigned n = status.getSize();
    CmpiArray d = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), n, CMPI_string);
    for (unsigned i = 0; i < n; i++) {
        std::string text = opstatusToString(opstatusFromUint16(element(status, i)));
        if (i == 0 && element(status, 0) != statusOK)
            text = "One or more of the subsystems that make up this computer system have an Operational status "
                   "value of " + text;
        d.setElementAt(i, text);
    }
    return d;
}

CMPIUint16 _getHealthState(const CmpiArray& status)
{
    if (status.getSize() < 2)
        return 0;
    return static_cast<CMPIUint16>(KAVUtil::opstatusToHealthState(opstatusFromUint16(element(status, 0))));
}

std::string _getStatus(const CmpiArray& status)
{
    if (status.getSize() < 2)
        return "OK";
    CMPIUint16 v = element(status, 0);
    return v == statusOK ? "OK" : v == statusError || v == statusNonRecoverableError ? "Error" : "Degraded";
}

} // namespace

AddOpStatusInstanceResult::AddOpStatusInstanceResult(CmpiInstanceResult& result, const CmpiArray& status,
                                                     const CmpiArray& classNames, time_t timeOfLastStateChange)
    : _result(result), _operationalStatus(status), _operationalStatusClassNames(classNames),
      _timeOfLastStateChange(timeOfLastStateChange)
{
}

AddOpStatusInstanceResult::~AddOpStatusInstanceResult() {}

void AddOpStatusInstanceResult::deliver(const CmpiInstance& instance)
{
    if (instance.getClassName() != CmpiName("KAV_ComputerSystem")) {
        _result.deliver(instance);
        return;
    }
    CmpiInstance inst(instance);
    inst.addProperty("OperationalStatus", _operationalStatus);
    inst.addProperty("OperationalStatusClassNames", _operationalStatusClassNames);
    inst.addProperty("StatusDescriptions", _getStatusDescriptions(_operationalStatus));
    inst.addProperty("HealthState", _getHealthState(_operationalStatus));
    inst.addProperty("Status", _getStatus(_operationalStatus));
    inst.addProperty("TimeOfLastStateChange",
                     makeCmpiDateTime(CmpiBroker(KAVUtil::getBroker()), _timeOfLastStateChange));
    _result.deliver(inst);
}

} // namespace KAV
