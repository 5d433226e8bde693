// The object manager's own model in its interop namespace (see
// InteropModel.h): the objects and their associations as a table, made
// into instances for each request that reaches them.

#include "InteropModel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CmpiCpp.h"
#include "InstanceStore.h"
#include "OmObjects.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {
namespace Interop {

namespace {

// Builds the interop model anew for each request that needs it and answers enumerations, look-ups
// and association requests from that copy. modelOf makes paths, turns each into an instance
// through instanceOf, and ties them together with link; the public functions then search the
// resulting Model and hand matches to the caller's sink. Cheap class and namespace tests come
// first, so that requests for other objects never build it. Nothing is shared between requests: a
// Model lives as long as the call that made it, and the pointers taken from it live no longer.
constexpr char omClass[] = "KAVCIM_ObjectManager";
constexpr char omName[] = "kavcimom";
constexpr char namespaceClass[] = "KAVCIM_Namespace";
constexpr char mechanismClass[] = "KAVCIM_ObjectManagerCommunicationMechanism";
constexpr char mechanismName[] = "CIM-XML";
// The host's central computer system, which the base server's provider
// publishes in root/qnz (its keys as that provider makes them).
constexpr char systemNameSpace[] = "root/qnz";
// Used both as a key value in the model's own objects and as the class of the path into
// systemNameSpace, so the scoping keys and the linked system name the same class.
constexpr char systemClass[] = "KAV_ComputerSystem";

// Every class the model has instances of.
const char* const modelClasses[] = {omClass,
                                    namespaceClass,
                                    mechanismClass,
                                    "KAVCIM_NamespaceInManager",
                                    "KAVCIM_CommMechanismForManager",
                                    "KAVCIM_HostedService",
                                    "KAVCIM_HostedAccessPoint"};

// What the CIM-XML front serves, as the mechanism's functional profiles
// (the schema's values and their names).
const struct {
    CMPIUint16 value;
    const char* name;
} functionalProfiles[] = {
    {2, "Basic Read"},
    {5, "Instance Manipulation"},
    {6, "Association Traversal"},
    {9, "Indications"},
};
constexpr CMPIUint16 basicAuthentication = 3;
constexpr CMPIUint16 notAdvertised = 2;
constexpr CMPIUint16 cimXml = 2;

using Instance = InstanceHolder;
using Path = std::unique_ptr<CMPIObjectPath, Released>;

Path newPath(const std::string& ns, const std::string& cls)
{
    return Path(newObjectPath(ns, cls));
}

// For CMPI_chars the value argument is the character pointer itself, cast, not the address of a
// CMPIValue holding it. setText and setTexts follow the same convention.
void addKey(CMPIObjectPath* op, const char* name, const std::string& value)
{
    op->ft->addKey(op, name, reinterpret_cast<const CMPIValue*>(value.c_str()), CMPI_chars);
}

void setText(CMPIInstance* i, const char* name, const std::string& value)
{
    i->ft->setProperty(i, name, reinterpret_cast<const CMPIValue*>(value.c_str()), CMPI_chars);
}

// The type passed last tells the callee which member of the union to read, so it has to match the
// member assigned here.
void setNumber(CMPIInstance* i, const char* name, CMPIUint16 value)
{
    CMPIValue v;
    v.uint16 = value;
    i->ft->setProperty(i, name, &v, CMPI_uint16);
}

void setFlag(CMPIInstance* i, const char* name, bool value)
{
    CMPIValue v;
    v.boolean = value ? 1 : 0;
    i->ft->setProperty(i, name, &v, CMPI_boolean);
}

// The array is released when this returns, so the instance must hold its own copy once setProperty
// is done. setTexts works the same way.
void setNumbers(CMPIInstance* i, const char* name, const std::vector<CMPIUint16>& values)
{
    std::unique_ptr<CMPIArray, Released> a(newArray(static_cast<CMPICount>(values.size()), CMPI_uint16));
    for (size_t n = 0; n < values.size(); n++) {
        CMPIValue v;
        v.uint16 = values[n];
        a->ft->setElementAt(a.get(), static_cast<CMPICount>(n), &v, CMPI_uint16);
    }
    CMPIValue v;
    v.array = a.get();
    i->ft->setProperty(i, name, &v, CMPI_uint16A);
}

void setTexts(CMPIInstance* i, const char* name, const std::vector<std::string>& values)
{
    std::unique_ptr<CMPIArray, Released> a(newArray(static_cast<CMPICount>(values.size()), CMPI_string));
    for (size_t n = 0; n < values.size(); n++)
        a->ft->setElementAt(a.get(), static_cast<CMPICount>(n), reinterpret_cast<const CMPIValue*>(values[n].c_str()),
                            CMPI_chars);
    CMPIValue v;
    v.array = a.get();
    i->ft->setProperty(i, name, &v, CMPI_stringA);
}

// An instance of the path, with its keys as properties.
Instance instanceOf(const CMPIObjectPath* op)
{
    Instance i(newInstance(op));
    const CMPICount n = op->ft->getKeyCount(op, nullptr);
    for (CMPICount k = 0; k < n; k++) {
        CMPIString* name = nullptr;
        CMPIData d = op->ft->getKeyAt(op, k, &name, nullptr);
        i->ft->setProperty(i.get(), chars(name), &d.value, d.type);
        // The name is released on each round, and only after setProperty has used its text.
        if (name)
            name->ft->release(name);
    }
    return i;
}

// A scoped object of the host: its system's keys first, as the schema
// orders them.
Path hostedPath(const std::string& cls, const std::string& hostName)
{
    Path p = newPath(nameSpace, cls);
    addKey(p.get(), "SystemCreationClassName", systemClass);
    addKey(p.get(), "SystemName", hostName);
    addKey(p.get(), "CreationClassName", cls);
    return p;
}

// The two ends of every association of the model.
constexpr const char* ends[] = {"Antecedent", "Dependent"};

// The links hold references to objects, and one to the computer system has no counterpart in
// objects, since that instance belongs to its provider.
struct Model {
    std::string hostName;
    std::vector<Instance> objects; // KAVCIM_ObjectManager, its namespaces and mechanism
    std::vector<Instance> links;   // the associations, each with ends
};

// Both ends are reference keys of the path, and instanceOf repeats them as properties, which is
// where endOf reads them. The casts only satisfy the union's non-const member; nothing is changed
// through them.
Instance link(const char* cls, const CMPIObjectPath* antecedent, const CMPIObjectPath* dependent)
{
    Path p = newPath(nameSpace, cls);
    CMPIValue a, d;
    a.ref = const_cast<CMPIObjectPath*>(antecedent);
    d.ref = const_cast<CMPIObjectPath*>(dependent);
    p->ft->addKey(p.get(), ends[0], &a, CMPI_ref);
    p->ft->addKey(p.get(), ends[1], &d, CMPI_ref);
    return instanceOf(p.get());
}

// With three namespaces served this gives five objects (the manager, the mechanism and three
// namespaces) and four links, or six links where the computer system is tied in.
Model modelOf(const ObjectManager& om)
{
    Model m;
    // Without the host's name the model still names the object manager;
    // it is then tied to no computer system, whose path it could not name.
    m.hostName = thisHostName();
    // Taken before the fallback name is filled in: afterwards hostName is never empty, and the
    // test for the computer system below could not tell the two cases apart.
    const bool named = !m.hostName.empty();
    if (!named)
        m.hostName = "localhost";

    Path omPath = hostedPath(omClass, m.hostName);
    addKey(omPath.get(), "Name", omName);
    Instance om_ = instanceOf(omPath.get());
    setText(om_.get(), "ElementName", omName);
    setText(om_.get(), "Caption", omName);
    setText(om_.get(), "Description",
            std::string(omName) + ", the stand-in CIM object manager of the Stratum hardware management, version " +
                omVersion);
    setFlag(om_.get(), "Started", true);
    setFlag(om_.get(), "GatherStatisticalData", false);
    // The instance is moved away here; the links made further down use omPath, which stays valid
    // to the end of the function.
    m.objects.push_back(std::move(om_));

    Path mechanismPath = hostedPath(mechanismClass, m.hostName);
    addKey(mechanismPath.get(), "Name", mechanismName);
    Instance mechanism = instanceOf(mechanismPath.get());
    setText(mechanism.get(), "ElementName", mechanismName);
    setNumber(mechanism.get(), "CommunicationMechanism", cimXml);
    setText(mechanism.get(), "Version", "1.0");
    std::vector<CMPIUint16> profiles;
    std::vector<std::string> profileNames;
    // The two lists are filled together so that equal positions belong together: value 2 and
    // "Basic Read" are both at index 0, value 9 and "Indications" both at index 3.
    for (const auto& f : functionalProfiles) {
        profiles.push_back(f.value);
        profileNames.push_back(f.name);
    }
    setNumbers(mechanism.get(), "FunctionalProfilesSupported", profiles);
    setTexts(mechanism.get(), "FunctionalProfileDescriptions", profileNames);
    setFlag(mechanism.get(), "MultipleOperationsSupported", false);
    setNumbers(mechanism.get(), "AuthenticationMechanismsSupported", {basicAuthentication});
    setTexts(mechanism.get(), "AuthenticationMechanismDescriptions", {"Basic"});
    setNumbers(mechanism.get(), "AdvertiseTypes", {notAdvertised});
    setTexts(mechanism.get(), "AdvertiseTypeDescriptions", {"Not Advertised"});
    m.objects.push_back(std::move(mechanism));
    m.links.push_back(link("KAVCIM_CommMechanismForManager", omPath.get(), mechanismPath.get()));

    for (const std::string& ns : om.nameSpaces()) {
        Path p = newPath(nameSpace, namespaceClass);
        addKey(p.get(), "SystemCreationClassName", systemClass);
        addKey(p.get(), "SystemName", m.hostName);
        addKey(p.get(), "ObjectManagerCreationClassName", omClass);
        addKey(p.get(), "ObjectManagerName", omName);
        addKey(p.get(), "CreationClassName", namespaceClass);
        addKey(p.get(), "Name", ns);
        Instance i = instanceOf(p.get());
        setText(i.get(), "ElementName", ns);
        // The schema's ClassInfo names CIM versions up to 2.8 only.
        setNumber(i.get(), "ClassInfo", 1);
        setText(i.get(), "DescriptionOfClassInfo", "CIM 2.41.0");
        setNumber(i.get(), "ClassType", 2);
        setText(i.get(), "ClassTypeVersion", "2.41.0");
        m.objects.push_back(std::move(i));
        m.links.push_back(link("KAVCIM_NamespaceInManager", omPath.get(), p.get()));
    }

    // The system is only referred to, never added to objects, so associations has to ask its
    // provider for the instance. Without a registered provider there would be nobody to answer for
    // that end, hence no link.
    if (named && om.hasInstanceProvider(systemNameSpace, systemClass)) {
        Path system = newPath(systemNameSpace, systemClass);
        system->ft->setHostname(system.get(), m.hostName.c_str());
        addKey(system.get(), "CreationClassName", systemClass);
        addKey(system.get(), "Name", m.hostName);
        m.links.push_back(link("KAVCIM_HostedService", system.get(), omPath.get()));
        m.links.push_back(link("KAVCIM_HostedAccessPoint", system.get(), mechanismPath.get()));
    }
    return m;
}

bool isModelNameSpace(const std::string& ns)
{
    return sameName(ns, nameSpace);
}

// Whether the path is of one of the model's classes in its namespace.
bool isModelClass(const CMPIObjectPath* op)
{
    const std::string cls = pathClassName(op);
    return isModelNameSpace(pathNameSpace(op)) &&
           std::any_of(std::begin(modelClasses), std::end(modelClasses), [&](const char* c) { return sameName(c, cls); });
}

Path pathOf(const CMPIInstance* i)
{
    return Path(i->ft->getObjectPath(i, nullptr));
}

// What the association's end holds (the association's own).
const CMPIObjectPath* endOf(const CMPIInstance* link, const char* end)
{
    CMPIData d = link->ft->getProperty(link, end, nullptr);
    return d.type == CMPI_ref && !(d.state & CMPI_nullValue) ? d.value.ref : nullptr;
}

// The sink is only lent the instance, which goes when the request's Model does; a sink that keeps
// it has to copy it.
void sinkInstance(const CMPIInstance* i, const ObjectManager::Sink& sink)
{
    CMPIData d;
    d.type = CMPI_instance;
    d.state = CMPI_goodValue;
    d.value.inst = const_cast<CMPIInstance*>(i);
    sink(d);
}

void sinkPath(const CMPIObjectPath* op, const ObjectManager::Sink& sink)
{
    CMPIData d;
    d.type = CMPI_ref;
    d.state = CMPI_goodValue;
    d.value.ref = const_cast<CMPIObjectPath*>(op);
    sink(d);
}

// Associations are searched after the objects, so a link can be fetched by its path like any other
// instance. The result points into m and is valid only while m is.
const CMPIInstance* find(const ObjectManager& om, const Model& m, const CMPIObjectPath* op)
{
    for (const std::vector<Instance>* list : {&m.objects, &m.links})
        for (const Instance& i : *list)
            if (om.sameObject(pathOf(i.get()).get(), op))
                return i.get();
    return nullptr;
}

} // namespace

void refuseChange(const ObjectManager& om, const std::string& ns, const std::string& cls)
{
    // Returning quietly lets the caller carry on with its change, so this has to be called before
    // anything is stored or removed.
    if (!isModelNameSpace(ns))
        return;
    for (const char* c : modelClasses)
        if (om.classIsA(cls, c) || om.classIsA(c, cls))
            throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED,
                             "the object manager's own model in " + std::string(nameSpace) + " is read-only (" + cls +
                                 ")");
}

void enumerate(const ObjectManager& om, const std::string& ns, const std::string& cls, bool namesOnly,
               const ObjectManager::Sink& sink)
{
    // Asks whether any model class is the requested class or lies below it, so that a request for
    // a superclass is answered too.
    if (!isModelNameSpace(ns) ||
        std::none_of(std::begin(modelClasses), std::end(modelClasses), [&](const char* c) { return om.classIsA(c, cls); }))
        return;
    const Model m = modelOf(om);
    for (const std::vector<Instance>* list : {&m.objects, &m.links})
        for (const Instance& i : *list) {
            Path p = pathOf(i.get());
            // The test above only showed that some model class fits; each instance is still
            // checked for itself.
            if (!om.classIsA(pathClassName(p.get()), cls))
                continue;
            if (namesOnly)
                sinkPath(p.get(), sink);
            else
                sinkInstance(i.get(), sink);
        }
}

// A false result is no error: ObjectManager::getInstance goes on to its store and reports a
// missing instance itself. No property list is taken, as that caller's sink already trims what
// passes through.
bool getInstance(const ObjectManager& om, const CMPIObjectPath* op, const ObjectManager::Sink& sink)
{
    if (!isModelClass(op))
        return false;
    const Model m = modelOf(om);
    const CMPIInstance* found = find(om, m, op);
    if (found == nullptr)
        return false;
    sinkInstance(found, sink);
    return true;
}

void associations(ObjectManager& om, const AssociationFilter& asked, const CMPIContext* ctx, const CMPIObjectPath* op,
                  const char** props, const ObjectManager::Sink& sink)
{
    // The associations are in interop and answer from the model's objects
    // only: the computer system's own namespace has those of its
    // providers, as another object manager serving the same modules has.
    if (!isModelClass(op))
        return;
    const Model m = modelOf(om);
    for (const Instance& l : m.links) {
        Path lp = pathOf(l.get());
        if (!asked.ofClass(pathClassName(lp.get())))
            continue;
        std::vector<AssociationFilter::End> both;
        for (const char* end : ends)
            if (const CMPIObjectPath* p = endOf(l.get(), end))
                both.push_back({end, p});
        // The end that matches op is the near one and the other is the far one. Asked for
        // AssociatorNames of the mechanism, the KAVCIM_CommMechanismForManager link has its
        // Dependent as the near end and gives the object manager's path, its Antecedent. The first
        // callback serves the two reference requests, the second the two associator requests.
        asked.answer(
            both, [&](const CMPIObjectPath* end) { return om.sameObject(end, op); },
            [&] {
                if (asked.what() == ObjectManager::References)
                    sinkInstance(l.get(), sink);
                else
                    sinkPath(lp.get(), sink);
            },
            [&](const CMPIObjectPath* far) {
                if (asked.what() == ObjectManager::AssociatorNames) {
                    sinkPath(far, sink);
                } else if (const CMPIInstance* own = find(om, m, far)) {
                    sinkInstance(own, sink);
                } else {
                    try {
                        // Reached when the far end is not in the model, as for the computer
                        // system. This call goes through the whole request routing again, by the
                        // far path's own namespace and class, and is why om is not const here.
                        om.getInstance(ctx, far, props, sink);
                    } catch (const CmpiStatus& s) {
                        // A far end that has gone missing leaves the other answers standing, while
                        // any other failure ends the whole request.
                        if (s.getRC() != CMPI_RC_ERR_NOT_FOUND)
                            throw;
                    }
                }
            });
    }
}

} // namespace Interop
} // namespace Cimom
