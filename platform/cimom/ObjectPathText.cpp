// An object path read from its text, as the socket's requests and the kept
// instances carry it.

#include <string>
#include <utility>

#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "PathParts.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

CMPIObjectPath* parseObjectPath(const std::string& text)
{
    auto bad = [&](const std::string& why) {
        return CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "malformed object path \"" + text + "\": " + why);
    };
    if (text.find('\0') != std::string::npos)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "an object path holds U+0000, which no CMPI string can hold");
    // (Its parts keep their room on this thread for the next path read.)
    thread_local PathParts parts;
    std::string why;
    if (!parts.read(text, why))
        throw bad(why);
    PathHolder op(newObjectPath(parts.ns, parts.cls));
    op.op->ft->setHostname(op.op, parts.host.c_str());
    for (size_t k = 0; k < parts.count; k++) {
        const PathParts::Key& key = parts.keys[k];
        if (key.quoted) {
            op.op->ft->addKey(op.op, key.name.c_str(), reinterpret_cast<const CMPIValue*>(key.value.c_str()), CMPI_chars);
            continue;
        }
        CMPIValue v;
        CMPIType type = CMPI_null;
        if (!bareKeyValue(key.value, v, type, why))
            throw bad("bad value for " + key.name + ": " + why);
        op.op->ft->addKey(op.op, key.name.c_str(), &v, type);
    }
    return std::exchange(op.op, nullptr);
}

} // namespace Cimom
