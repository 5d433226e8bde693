#ifndef KAV_OPSTATUSDECORATOR_H
#define KAV_OPSTATUSDECORATOR_H
// The result sink of an enumerate or get of "KAV_ComputerSystem": it adds
// the rolled-up status of every provider's post to the central system's
// instances on their way out and passes every other instance through.
#include <ctime>

#include "CmpiCpp.h"

namespace KAV {

class AddOpStatusInstanceResult : public CmpiCpp::CmpiInstanceResult {
public:
    // status: uint16, roll-up first; classNames: "KAV_ComputerSystem" first.
    AddOpStatusInstanceResult(CmpiCpp::CmpiInstanceResult& result, const CmpiCpp::CmpiArray& status,
                              const CmpiCpp::CmpiArray& classNames, time_t timeOfLastStateChange);
    ~AddOpStatusInstanceResult() override;
    void deliver(const CmpiCpp::CmpiInstance& instance) override;

private:
    CmpiCpp::CmpiInstanceResult& _result;
    const CmpiCpp::CmpiArray _operationalStatus;
    const CmpiCpp::CmpiArray _operationalStatusClassNames;
    time_t _timeOfLastStateChange;
};

} // namespace KAV

#endif
