/*
 * Keeps profile records in a vector and builds CIM object paths. Records appended by make are read
 * by position through getRecord, and getECTPpath searches them in the same order to build a
 * registered profile's path. The two scoped-path methods use no records: both go through
 * scopedPath with a fixed class and a name obtained from KAVUtil.
 */
#include "ProfileDB.h"

#include "KAVUtil.h"

namespace KAV {

const std::string PRPNameSpace = "interop";

// An empty record carries id 0, the value that ends the id lists, so no list can refer to it.
PRPDBRec::PRPDBRec()
    : _Id(0)
    , _registeredOrganization(0)
{
}

PRPDBRec::PRPDBRec(int id, int regOrgId, const std::string& otherRegOrg, const std::string& regName,
    const std::string& regVersion, const char* const* impClassNames, const char* const* impNameSpaces,
    const char* const* impProfiles, const int* refs, const int* extends)
    : _Id(id)
    , _registeredOrganization(regOrgId)
    , _otherRegisteredOrganization(otherRegOrg)
    , _registeredName(regName)
    , _registeredVersion(regVersion)
{
    // A null pointer counts as an empty list, here and in the loops below; {3, 0} stores just 3.
    for (; refs != nullptr && *refs != 0; ++refs)
        _referencedProfiles.push_back(*refs);
    for (; extends != nullptr && *extends != 0; ++extends)
        _extendsProfiles.push_back(*extends);
    for (; impClassNames != nullptr && *impClassNames != nullptr; ++impClassNames)
        _implementationCentralClassNames.push_back(*impClassNames);
    for (; impNameSpaces != nullptr && *impNameSpaces != nullptr; ++impNameSpaces)
        _implementationNameSpaces.push_back(*impNameSpaces);
    for (; impProfiles != nullptr && *impProfiles != nullptr; ++impProfiles)
        _implementationProfiles.push_back(*impProfiles);
}

ProfileDB::ProfileDB(Logger& log)
    : _log(log)
{
    _log.appendLogSource(":");
    _log.appendLogSource("ProfileDB");
}

ProfileDB::~ProfileDB()
{
    _log.info("dxtor()");
}

void ProfileDB::make(const PRPDBRec& record)
{
    // Duplicates are kept, and getECTPpath then finds the earlier one.
    _records.push_back(record);
}

ProfileDBStatusEnum ProfileDB::getRecord(unsigned int recordNumber, PRPDBRec& record)
{
    // With three records position 3 is already refused, and an empty table refuses every position.
    if (recordNumber >= _records.size())
        return ProfileDBStatusRecordDoesNotExist;
    record = _records[recordNumber];
    return ProfileDBStatusOK;
}

CmpiCpp::CmpiObjectPath ProfileDB::getECTPpath(
    int regOrgId, const std::string& otherRegOrg, const std::string& regName, const std::string& regVersion)
{
    CmpiCpp::CmpiBroker broker(KAVUtil::getBroker());
    for (const PRPDBRec& r : _records) {
        if (r.getRegOrgId() != regOrgId || r.getOtherRegOrg() != otherRegOrg || r.getRegName() != regName)
            continue;
        if (!regVersion.empty() && r.getRegVersion() != regVersion)
            continue;
        CmpiCpp::CmpiObjectPath path = CmpiCpp::makeCmpiObjectPath(broker, PRPNameSpace, PRPRegisteredClassName);
        path.setHost(KAVUtil::getHostName());
        // The id alone tells these paths apart, so it has to be unique among the records: id 7
        // gives "QNZ:7".
        path.addKey("InstanceID", "QNZ:" + std::to_string(r.getId()));
        return path;
    }
    return CmpiCpp::makeCmpiObjectPath(broker);
}

namespace {

// The class name serves both as the path's class and as its CreationClassName key, so the two
// can't differ.
CmpiCpp::CmpiObjectPath scopedPath(const std::string& className, const std::string& name)
{
    CmpiCpp::CmpiBroker broker(KAVUtil::getBroker());
    CmpiCpp::CmpiObjectPath path = CmpiCpp::makeCmpiObjectPath(broker, BaseServerNameSpace, className);
    path.setHost(KAVUtil::getHostName());
    path.addKey("CreationClassName", className);
    path.addKey("Name", name);
    return path;
}

} // namespace

CmpiCpp::CmpiObjectPath ProfileDB::getScopedPathToComputerSystem()
{
    return scopedPath(ScopedCentralClassName, KAVUtil::getHostName());
}

CmpiCpp::CmpiObjectPath ProfileDB::getScopedPathToFCHBAComputerSystem()
{
    // Name is the system UUID here, while the path's host is still the host name.
    return scopedPath(ScopedFCHBACentralClassName, KAVUtil::getSystemUUID(_log));
}

} // namespace KAV
