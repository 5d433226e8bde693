#include "WireStatus.h"

namespace Cimom {

bool isWireStatus(int code)
{
    return (code >= 1 && code <= 17) || (code >= 20 && code <= 28);
}

void toWireStatus(int& code, std::string& message)
{
    if (isWireStatus(code))
        return;
    // "... LocationInfoDesc (provider status 100)": the code closes the
    // message, in place of its full stop.
    if (!message.empty() && message.back() == '.')
        message.pop_back();
    const std::string own = "provider status " + std::to_string(code);
    message = message.empty() ? own : message + " (" + own + ")";
    code = 1; // CIM_ERR_FAILED
}

} // namespace Cimom
