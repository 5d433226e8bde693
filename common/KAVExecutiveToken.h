#ifndef KAV_KAVEXECUTIVETOKEN_H
#define KAV_KAVEXECUTIVETOKEN_H
// How a provider knows that a "PerformWork" (and the "PostStatus" its
// worker makes) comes from the executive. An object manager need not carry
// a provider's own context entries through an up-call (a standard one
// carries only the principal and the invocation flags), and it may run
// every module in a process of its own; what every module can see is a
// file of the host. So the executive, when its thread starts, makes a
// random token and keeps it in "/var/run/kavexecutive.token" (readable by
// the object manager's user alone), and passes it as the string input
// argument "ExecutiveToken" of every "PerformWork"; a worker passes it on
// with "PostStatus". A call whose argument is not the stored token is not
// the executive's.

#include <string>

#include "CmpiCpp.h"
#include "KAVExport.h"

namespace KAV {
namespace ExecutiveToken {

extern KAV_EXPORT const char* const argumentName; // "ExecutiveToken"

// Makes a new token and stores it; "" when it could not be stored.
KAV_EXPORT std::string issue();
// The stored token; "" when there is none (or the file is not one the
// object manager's user made for itself).
KAV_EXPORT std::string current();
// Whether the arguments carry the stored token.
KAV_EXPORT bool carriedBy(const CmpiCpp::CmpiArgs& in);
// Adds the stored token to the arguments, when there is one.
KAV_EXPORT void addTo(CmpiCpp::CmpiArgs& in);

} // namespace ExecutiveToken
} // namespace KAV

#endif
