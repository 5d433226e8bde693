// The object manager's classes and registrations: the class hierarchy's
// nodes, the is-a tests, and the registrations a request is routed by.

#include <cctype>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "ObjectManager.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

// ---- classes and registrations -------------------------------------------

const std::string& ObjectManager::registrationKey(const std::string& ns, const std::string& cls)
{
    // (Written into a text the thread keeps, with its room, for the next.)
    thread_local std::string key;
    key.clear();
    auto add = [](const std::string& name) {
        for (char c : name)
            key += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    };
    add(ns);
    key += '\0';
    add(cls);
    return key;
}

const ObjectManager::ClassNode* ObjectManager::classNode(const std::string& cls) const
{
    auto it = _classNodes.find(lower(cls));
    return it == _classNodes.end() ? nullptr : &it->second;
}

bool ObjectManager::derives(const ClassNode* cls, const ClassNode* base)
{
    // (64 deep at most: a hierarchy's file may loop)
    for (int depth = 0; depth < 64 && cls != nullptr; depth++, cls = cls->super)
        if (cls == base)
            return true;
    return false;
}

bool ObjectManager::registeredIsA(const Registration* r, const std::string& cls, const ClassNode* node) const
{
    return sameName(r->cls, cls) || (node != nullptr && derives(_regNodes[static_cast<size_t>(r - _regs.data())], node));
}

bool ObjectManager::classIsA(const std::string& cls, const std::string& base) const
{
    if (sameName(cls, base))
        return true;
    // (every superclass is a class of the hierarchy: a base it lacks is
    // no class's)
    const ClassNode* b = classNode(base);
    return b != nullptr && derives(classNode(cls), b);
}

bool ObjectManager::knownClass(const std::string& ns, const std::string& cls) const
{
    auto it = _classesIn.find(lower(ns));
    return it != _classesIn.end() && it->second.count(lower(cls)) != 0;
}

bool ObjectManager::knownNameSpace(const std::string& ns) const
{
    return _nameSpaces.count(lower(ns)) != 0;
}

std::vector<std::string> ObjectManager::nameSpaces() const
{
    return std::vector<std::string>(_nameSpaces.begin(), _nameSpaces.end());
}

bool ObjectManager::hasInstanceProvider(const std::string& ns, const std::string& cls) const
{
    return exactRegistration(ns, cls, KindInstance) != nullptr;
}

std::vector<std::string> ObjectManager::classesIn(const std::string& ns) const
{
    std::vector<std::string> out;
    auto it = _classesIn.find(lower(ns));
    if (it != _classesIn.end())
        for (const std::string& c : it->second)
            out.push_back(className(c));
    return out;
}

std::string ObjectManager::superclassOf(const std::string& cls) const
{
    auto it = _superOf.find(lower(cls));
    return it == _superOf.end() || it->second.empty() ? std::string() : className(it->second);
}

std::string ObjectManager::className(const std::string& cls) const
{
    auto it = _spelled.find(lower(cls));
    return it == _spelled.end() ? cls : it->second;
}

void ObjectManager::checkNameSpaceAndClass(const std::string& ns, const std::string& cls) const
{
    if (ns.empty())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "malformed object path: no namespace before the class \"" +
                                                            cls + "\" (it reads NAMESPACE:CLASS.KEY=VALUE,...)");
    if (!knownNameSpace(ns))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_NAMESPACE, "unknown namespace \"" + ns + "\"");
    if (cls.empty())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no class name");
    if (!knownClass(ns, cls))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_CLASS, "no class \"" + cls + "\" in " + ns);
}

std::vector<const Registration*> ObjectManager::registrationsFor(const std::string& ns, unsigned kind) const
{
    std::vector<const Registration*> r;
    for (const Registration& reg : _regs)
        if ((reg.kinds & kind) && sameName(reg.ns, ns))
            r.push_back(&reg);
    return r;
}

const Registration* ObjectManager::exactRegistration(const std::string& ns, const std::string& cls,
                                                     unsigned kind, bool* known) const
{
    auto named = _exactRegs.find(registrationKey(ns, cls));
    if (known)
        *known = named != _exactRegs.end() && named->second.known;
    if (named == _exactRegs.end())
        return nullptr;
    for (const Registration* reg : named->second.regs)
        if (reg->kinds & kind)
            return reg;
    return nullptr;
}

} // namespace Cimom
