#ifndef CIMOM_WIRESTATUS_H
#define CIMOM_WIRESTATUS_H
// The status a client is answered with. CIM operations over HTTP define
// their own codes (1 to 17 and 20 to 28); a provider may return another,
// one of CMPI's own (CMPI_RC_ERROR_SYSTEM, 100, say), which no client of
// CIM-XML knows. Such a failure leaves as CIM_ERR_FAILED, with the
// provider's message and its own code kept in the description; the socket
// and the front answer alike, while providers' up-calls see the code as it
// was returned.

#include <string>

namespace Cimom {

bool isWireStatus(int code);

// The code and description to answer (code and message as they came).
void toWireStatus(int& code, std::string& message);

} // namespace Cimom

#endif
