#include "DecoratorUtils.h"

#include <algorithm>
#include <cctype>

using namespace CmpiCpp;

namespace KAV {

namespace {

template <typename Kind> Kind* asKind(CmpiProvider* p, const char* message)
{
    Kind* k = p ? dynamic_cast<Kind*>(p) : nullptr;
    if (k == nullptr)
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, message);
    return k;
}

const char* const masked = "********";

std::string lowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// An argument whose name says it carries a secret; "token" covers the
// executive's "ExecutiveToken", whose value lets a caller run a worker.
bool namesASecret(const std::string& name)
{
    std::string n = lowerCase(name);
    for (const char* word : {"password", "passwd", "passphrase", "secret", "credential", "token"})
        if (n.find(word) != std::string::npos)
            return true;
    return false;
}

// Masks the user information of every URI in the text: what stands between
// "://" and the next "@" before the authority ends.
std::string maskUserInfo(const std::string& text)
{
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t scheme = text.find("://", i);
        if (scheme == std::string::npos)
            break;
        size_t start = scheme + 3;
        size_t end = text.find_first_of("/?# \t\r\n\"'", start);
        if (end == std::string::npos)
            end = text.size();
        size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
        out.append(text, i, start - i);
        if (at != std::string::npos && at >= start && at < end) {
            out += masked;
            i = at;
        } else {
            i = start;
        }
    }
    out.append(text, i, std::string::npos);
    return out;
}

} // namespace

CmpiInstanceProvider* asInstanceProvider(CmpiProvider* p)
{
    return asKind<CmpiInstanceProvider>(p, "Not an instance provider");
}

CmpiAssociationProvider* asAssociationProvider(CmpiProvider* p)
{
    return asKind<CmpiAssociationProvider>(p, "Not an association provider");
}

CmpiMethodProvider* asMethodProvider(CmpiProvider* p)
{
    return asKind<CmpiMethodProvider>(p, "Not a method provider");
}

CmpiIndicationProvider* asIndicationProvider(CmpiProvider* p)
{
    return asKind<CmpiIndicationProvider>(p, "Not an indication provider");
}

std::string loggableArgValue(const std::string& name, const std::string& value)
{
    if (namesASecret(name))
        return masked;
    return maskUserInfo(value);
}

} // namespace KAV
