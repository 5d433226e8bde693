// Object paths read from CIM-XML into the text the object manager's socket
// carries them as.

#include <string>
#include <vector>

#include "CimXml.h"
#include "CimXmlInternal.h"
#include "PathParts.h"

using nlohmann::json;

namespace CimXml {

std::string nameSpaceOf(const Node* localNs)
{
    std::string ns;
    for (const Node* c : children(localNs))
        if (is(c, "NAMESPACE"))
            ns += (ns.empty() ? "" : "/") + needAttr(c, "NAME");
    if (ns.empty())
        throw Refusal(400, "request-not-valid", "an empty namespace path");
    return ns;
}

namespace {

// A reference key as wbemcli prints it and takes it back: the printed
// "host/namespaceClass" ends up whole in the class name, beside its own
// host and namespace. A class name holds no '/', so one that does and reads
// "host/" + the reference's namespace + class is taken apart; any other is
// passed on as it came.
std::string referencePathText(const std::string& host, const std::string& ns, const Node* instanceName)
{
    std::string cls = needAttr(instanceName, "CLASSNAME");
    size_t slash = cls.find('/');
    if (slash == std::string::npos || slash == 0 || ns.empty() || cls.compare(slash + 1, ns.size(), ns) != 0 ||
        cls.size() == slash + 1 + ns.size())
        return pathText(host, ns, instanceName);
    return pathText(cls.substr(0, slash), ns, instanceName, cls.substr(slash + 1 + ns.size()));
}

} // namespace

// VALUE.REFERENCE's content as a path text.
std::string referenceText(const Node* ref)
{
    const Elements c = children(ref);
    if (c.size() != 1)
        throw Refusal(400, "request-not-valid", "VALUE.REFERENCE needs one path");
    const Node* p = c.front();
    if (is(p, "INSTANCEPATH")) {
        const Node* nsp = need(p, "NAMESPACEPATH");
        return referencePathText(text(need(nsp, "HOST")), nameSpaceOf(need(nsp, "LOCALNAMESPACEPATH")),
                                 need(p, "INSTANCENAME"));
    }
    if (is(p, "LOCALINSTANCEPATH"))
        return referencePathText("", nameSpaceOf(need(p, "LOCALNAMESPACEPATH")), need(p, "INSTANCENAME"));
    if (is(p, "INSTANCENAME"))
        return pathText("", "", p);
    if (is(p, "CLASSPATH") || is(p, "LOCALCLASSPATH") || is(p, "CLASSNAME"))
        throw Error(rcNotSupported, "a reference to a class: class operations are not served");
    throw Refusal(400, "request-not-valid", "an unknown kind of reference");
}

namespace {

std::string keyValueText(const Node* kv)
{
    if (is(kv, "VALUE.REFERENCE"))
        return quotedText(referenceText(kv));
    std::string type = attr(kv, "VALUETYPE");
    std::string v = text(kv);
    if (type.empty() || type == "string")
        return quotedText(v);
    if (type == "boolean" || type == "numeric") {
        // (Read as the path's text reads a bare value.)
        CMPIValue value;
        CMPIType read = CMPI_null;
        std::string why;
        if (!Cimom::bareKeyValue(v, value, read, why) || (read == CMPI_boolean) != (type == "boolean"))
            throw Error(rcInvalidParameter, "\"" + v + "\" is not a key " + (type == "boolean" ? "boolean" : "number"));
        return v;
    }
    throw Refusal(400, "request-not-valid", "an unknown VALUETYPE " + type);
}

} // namespace

// The class name is the INSTANCENAME's own unless one is given.
std::string pathText(const std::string& host, const std::string& ns, const Node* instanceName,
                     const std::string& className)
{
    std::string t;
    if (!host.empty())
        t.append("//").append(host) += '/';
    if (!ns.empty())
        t.append(ns) += ':';
    if (className.empty())
        t += needAttr(instanceName, "CLASSNAME");
    else
        t += className;
    // (Written in place: the first key after a '.', each other after a ',')
    char sep = '.';
    for (const Node* c : children(instanceName)) {
        if (is(c, "KEYBINDING")) {
            const Elements v = children(c);
            if (v.size() != 1)
                throw Refusal(400, "request-not-valid", "KEYBINDING needs one value");
            // (The value read before the name: a binding wrong in both is
            // refused for its value.)
            const std::string value = keyValueText(v.front());
            t.append(1, sep).append(needAttr(c, "NAME")).append(1, '=').append(value);
            sep = ',';
        } else if (is(c, "KEYVALUE") || is(c, "VALUE.REFERENCE")) {
            throw Error(rcNotSupported, "unnamed keys are not supported");
        }
    }
    return t;
}

} // namespace CimXml
