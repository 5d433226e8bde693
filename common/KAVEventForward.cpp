// Forwarding of alerts to the enclosure manager of Highdeck servers.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

#include "HostSeam.h"
#include "KAVIndication.h"
#include "KAVUtil.h"
#include "taplink.h"

#ifndef HOST_NAME_MAX
#define HOST_NAME_MAX 255
#endif

namespace KAV {

namespace {

const uint32_t highdeckIANA = 47012;
const uint16_t highdeckProductID = 0x1002;
const int stdoutSize = 200000;
const int stderrSize = 15000;

// The enclosure manager reads the line as options: a value must neither
// hold a blank (which would end it and start another option) nor begin
// with "-" (which would make it an option itself).
std::string optionValue(const std::string& text)
{
    std::string v = text;
    for (char& c : v)
        if (isspace(static_cast<unsigned char>(c)))
            c = '_';
    for (size_t i = 0; i < v.size() && v[i] == '-'; ++i)
        v[i] = '_';
    return v;
}

// Appends whole options only while the line fits the request's field.
class ArgumentLine {
public:
    explicit ArgumentLine(size_t limit) : _limit(limit) {}
    void add(const std::string& option, const std::string& value)
    {
        std::string text = (_line.empty() ? "" : " ") + option + " " + optionValue(value);
        if (_line.size() + text.size() <= _limit)
            _line += text;
    }
    const std::string& text() const { return _line; }

private:
    size_t _limit;
    std::string _line;
};

bool forwardedPair(const std::string& provider, int event)
{
    return (provider == "QN WBEM" && (event == 1 || event == 4)) || (provider == "QN FCHBA" && event == 1) ||
           (provider == "QN Test" && event == 1);
}

const char* statusLine(unsigned status)
{
    static const char* const lines[] = {
        nullptr,
        "Provided command input data is not complete.",
        "Internal error - internal error detected - memory could not be allocated, etc.",
        "Error in index - given handle number does not match any currently outstanding requests.",
        "Cli entries full - maximum number of outstanding ipmi cli entries has been reached.",
        "Invalid command - provided command is not supported via the ipmi cli interface.",
        "Internal error - internal error detected - memory could not be allocated, etc.",
        "Response does not fit into cli response message - output data > excess data lost.",
        "Length exceeded - argument or environment variable length exceeded limit.",
    };
    return status <= 8 ? lines[status] : "Unknown response error.";
}

} // namespace

std::string QNAlertIndication::eventGenArguments(const char* uuid)
{
    ArgumentLine line(sizeof(cli_request::arg) - 1);
    bool fc = _providerName == "QN FCHBA";
    line.add("--PNAM", fc ? "QN_Fibre_Channel" : _providerName);
    if (!_partNumber.empty() && _partNumber.compare(0, 4, "NULL") != 0)
        line.add("--QNPART", _partNumber);
    line.add("--EID", _eventID);
    line.add("--PVER", "03.14.00");
    line.add("--OSTYP", std::to_string(osTypeVM));
    struct utsname u;
    if (KAVHost::sysUname(&u) == 0) {
        u.release[sizeof u.release - 1] = '\0';
        line.add("--OSVER", u.release);
    }
    line.add("--EVTTYP", fc || _providerName == "QN Ethernet" ? "1" : "2");
    line.add("--IMD", "5");
    if (uuid[0] != '\0')
        line.add("--SGUID", uuid);
    if (!_physicalLocation.empty()) {
        std::string loc;
        for (char c : _physicalLocation)
            if (c != '-')
                loc += c;
        line.add("--QNPHYL", loc);
    }
    line.add("--SFWVER", _systemFirmwareVersion);
    if (!_IPAddresses.empty()) {
        std::string all;
        for (const std::string& a : _IPAddresses)
            all += (all.empty() ? "" : "__") + optionValue(a);
        line.add("--NWADD", all);
    }
    char host[HOST_NAME_MAX + 1];
    if (KAVHost::sysHostName(host, sizeof host) == 0)
        line.add("--SNAM", host);
    else
        _log.info("gethostname Error=%s ", strerror(errno));
    return line.text();
}

int QNAlertIndication::mp_event_gen()
{
    int event = atoi(_eventID.c_str());
    if (_severity <= severityInformational && !forwardedPair(_providerName, event)) {
        _log.info("Not forwarded to EW since unsupported eventID %d Providername %s to forward to EW", event,
                  _providerName.c_str());
        return 0;
    }
    BMC_t handle;
    memset(&handle, 0, sizeof handle);
    int rc = BMC_open(&handle, 0, 1);
    if (rc != 0) {
        _log.info("BMC_open() failed: %s", BMC_strerror(rc));
        return 1;
    }
    if (handle.Cap.IANA != highdeckIANA || handle.Cap.ProductID != highdeckProductID) {
        _log.info("not forwarded to EW since not a Highdeck server");
        BMC_close(&handle);
        return 0;
    }
    cli_request* request = static_cast<cli_request*>(calloc(1, sizeof(cli_request)));
    str_buf out = {stdoutSize, static_cast<char*>(malloc(stdoutSize))};
    str_buf err = {stderrSize, static_cast<char*>(malloc(stderrSize))};
    int result = 1;
    if (request == nullptr || out.buffer == nullptr) {
        _log.info("Unable to malloc enough memory for stdout.");
    } else if (err.buffer == nullptr) {
        _log.info("Unable to malloc enough memory for stderr.");
    } else {
        char uuid[sizeof handle.Cap.UUID + 1];
        memcpy(uuid, handle.Cap.UUID, sizeof handle.Cap.UUID);
        uuid[sizeof handle.Cap.UUID] = '\0';
        std::string arg = eventGenArguments(uuid);
        snprintf(request->name, sizeof request->name, "%s", "MPEventGen");
        snprintf(request->arg, sizeof request->arg, "%s", arg.c_str());
        _log.info("calling EW_CLI_Exec with arg %s", request->arg);
        uint8_t status = 0;
        rc = EW_CLI_Exec(&handle, request, &status, &out, &err);
        if (rc != 0) {
            switch (rc) {
            case 221: _log.info("Command time out."); break;
            case 238: _log.info("The size of stdout or stderr is not enough."); break;
            case 170: _log.info("The pointer to the stdout or stderr is NULL."); break;
            default: _log.info("Unknown interface error(%x).", static_cast<unsigned>(rc)); break;
            }
            result = rc;
        } else if (status != 0) {
            _log.info("%s", statusLine(status));
            result = 1;
        } else {
            result = 0;
        }
    }
    free(err.buffer);
    free(out.buffer);
    free(request);
    BMC_close(&handle);
    return result;
}

} // namespace KAV
