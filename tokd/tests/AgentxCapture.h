#ifndef TOKD_TESTS_AGENTXCAPTURE_H
#define TOKD_TESTS_AGENTXCAPTURE_H
// Real Notify-PDU bytes: net-snmp's agentxtrap sends its notification to a
// small master of ours, which answers every PDU and keeps the Notify.

#include <string>
#include <vector>

namespace TokdTest {

// Runs agentxtrap with these trap parameters (after -x) and returns the
// Notify-PDU it sent, empty when none came.
std::string captureNotify(const std::string& dir, const std::vector<std::string>& trapArgs);

} // namespace TokdTest

#endif
