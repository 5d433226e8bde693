#ifndef KAV_OPSTATUSUTILS_H
#define KAV_OPSTATUSUTILS_H
// CIM operational status values.

#include <cstdint>

namespace KAV {

enum operationalStatus : uint32_t {
    statusUnknown = 0,
    statusOther = 1,
    statusOK = 2,
    statusDegraded = 3,
    statusStressed = 4,
    statusPredictiveFailure = 5,
    statusError = 6,
    statusNonRecoverableError = 7,
    statusStarting = 8,
    statusStopping = 9,
    statusStopped = 10,
    statusInService = 11,
    statusNoContact = 12,
    statusLostCommunication = 13,
    statusAborted = 14,
    statusDormant = 15,
    statusSupportingEntityInError = 16,
    statusCompleted = 17,
    statusPowerMode = 18
};

} // namespace KAV

#endif
