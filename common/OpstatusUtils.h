#ifndef KAV_OPSTATUSUTILS_H
#define KAV_OPSTATUSUTILS_H
// CIM operational status values, their display texts and the roll-up of
// several statuses into the worst one (the functions are in the framework
// library).

#include <cstdint>
#include <string>

#include "KAVExport.h"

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

// "OK", "Predicted failure", ...; other values give "Unknown
// operationalStatus value " and the number.
KAV_EXPORT std::string opstatusToString(operationalStatus status);
// The value itself for 0 to 18, statusUnknown otherwise.
KAV_EXPORT operationalStatus opstatusFromUint16(uint16_t value);
// The worse of a status so far and a new one, each new one first reduced
// to one of seven classes, ranked Other < Unknown < OK < Stopped <
// Degraded < Error < NonRecoverableError. A worstSoFar outside the seven
// classes is replaced by the class of rc.
KAV_EXPORT operationalStatus updateWorst(operationalStatus worstSoFar, operationalStatus rc);

} // namespace KAV

#endif
