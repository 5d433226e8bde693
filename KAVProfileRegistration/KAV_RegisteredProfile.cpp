/*
 * Turns one table record into a published profile. The record's id makes the key in getPath(), and
 * getInstance() adds that path to properties read from the same record. Nothing is cached, so the
 * result is built afresh on each request.
 */
#include "KAV_RegisteredProfile.h"

#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_RegisteredProfile::_name = "KAV_RegisteredProfile";

KAV_RegisteredProfile::KAV_RegisteredProfile(Logger& log, const std::string& nameSpace, const PRPDBRec& record)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _profileDBRecord(record)
{
    _log.info("cxtor()");
}

KAV_RegisteredProfile::~KAV_RegisteredProfile()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_RegisteredProfile::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // The id alone tells profiles apart: a record with id 39 gets the key "QNZ:39". getInstance()
    // writes the same text as a property, so the two must stay alike.
    path.addKey("InstanceID", "QNZ:" + std::to_string(getId()));
    return path;
}

namespace {

// Adds a text array read through the two callables. With a count of zero it returns early, so the
// property is left off the instance instead of being published as an empty array.
template <typename Count, typename Get>
void addTexts(const CmpiBroker& broker, CmpiInstance& inst, const char* name, Count count, Get get)
{
    unsigned n = count();
    if (n == 0)
        return;
    CmpiArray a = makeCmpiArray(broker, n, CMPI_string);
    for (unsigned i = 0; i < n; i++)
        a.setElementAt(i, get(i));
    inst.addProperty(name, a);
}

} // namespace

CmpiInstance KAV_RegisteredProfile::getInstance()
{
    CmpiBroker broker(KAVUtil::getBroker());
    const PRPDBRec& r = _profileDBRecord;
    CmpiInstance inst = makeCmpiInstance(broker, getPath());
    uint16_t org = static_cast<uint16_t>(r.getRegOrgId());
    // The free-text organization is given only for code 1; the other codes speak for themselves
    // through RegisteredOrganization.
    if (org == orgIdOther)
        inst.addProperty("OtherRegisteredOrganization", r.getOtherRegOrg());
    // For a record named "Server", code 11 gives "SNIA Server Profile" and code 2 gives "DMTF
    // Server Profile". Other codes, 1 included, get no prefix and give "Server Profile".
    std::string prefix = org == orgIdDMTF ? "DMTF " : org == orgIdSNIA ? "SNIA " : "";
    std::string caption = prefix + r.getRegName() + " Profile";
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("InstanceID", "QNZ:" + std::to_string(r.getId()));
    inst.addProperty("RegisteredOrganization", static_cast<CMPIUint16>(org));
    inst.addProperty("RegisteredName", r.getRegName());
    inst.addProperty("RegisteredVersion", r.getRegVersion());
    CmpiArray advertise = makeCmpiArray(broker, 1, CMPI_uint16);
    advertise.setElementAt(0, static_cast<CMPIUint16>(advertiseTypesSLP));
    inst.addProperty("AdvertiseTypes", advertise);
    addTexts(broker, inst, "ImplementationCentralClassNames", [&] { return r.getSizeofImpClassNames(); },
             [&](unsigned i) { return r.getImpClassName(i); });
    addTexts(broker, inst, "ImplementationNameSpaces", [&] { return r.getSizeofImpNameSpaces(); },
             [&](unsigned i) { return r.getImpNameSpace(i); });
    addTexts(broker, inst, "ImplementationProfiles", [&] { return r.getSizeofImpProfiles(); },
             [&](unsigned i) { return r.getImpProfile(i); });
    return inst;
}

} // namespace KAV
