// Operational status texts and roll-up.

#include "OpstatusUtils.h"

namespace KAV {

namespace {

const char* const kTexts[] = {
    "Unknown",
    "Other",
    "OK",
    "Degraded",
    "Stressed",
    "Predicted failure",
    "Error",
    "Non-recoverable error",
    "Starting",
    "Stopping",
    "Stopped",
    "In service",
    "No contact",
    "Lost communication",
    "Aborted",
    "Dormant",
    "Supporting entity in error",
    "Complete",
    "Power mode",
};
const unsigned kCount = sizeof kTexts / sizeof kTexts[0];

// The class of every status value 0 to 18; values above count as OK.
const operationalStatus kClass[] = {
    statusUnknown,             // Unknown
    statusOther,               // Other
    statusOK,                  // OK
    statusDegraded,            // Degraded
    statusDegraded,            // Stressed
    statusError,               // PredictiveFailure
    statusError,               // Error
    statusNonRecoverableError, // NonRecoverableError
    statusOther,               // Starting
    statusOther,               // Stopping
    statusStopped,             // Stopped
    statusStopped,             // InService
    statusUnknown,             // NoContact
    statusNonRecoverableError, // LostCommunication
    statusError,               // Aborted
    statusOther,               // Dormant
    statusError,               // SupportingEntityInError
    statusOK,                  // Completed
    statusOther,               // PowerMode
};

operationalStatus classOf(operationalStatus s)
{
    return static_cast<unsigned>(s) < kCount ? kClass[s] : statusOK;
}

// The rank of a class value, -1 for a value that is no class.
int rank(operationalStatus s)
{
    switch (s) {
    case statusOther: return 0;
    case statusUnknown: return 1;
    case statusOK: return 2;
    case statusStopped: return 3;
    case statusDegraded: return 4;
    case statusError: return 5;
    case statusNonRecoverableError: return 6;
    default: return -1;
    }
}

} // namespace

std::string opstatusToString(operationalStatus status)
{
    unsigned v = static_cast<unsigned>(status);
    if (v < kCount)
        return kTexts[v];
    return "Unknown operationalStatus value " + std::to_string(v);
}

operationalStatus opstatusFromUint16(uint16_t value)
{
    return value < kCount ? static_cast<operationalStatus>(value) : statusUnknown;
}

operationalStatus updateWorst(operationalStatus worstSoFar, operationalStatus rc)
{
    operationalStatus c = classOf(rc);
    int w = rank(worstSoFar);
    if (w < 0)
        return c;
    return rank(c) > w ? c : worstSoFar;
}

} // namespace KAV
