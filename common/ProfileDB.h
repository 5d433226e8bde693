#ifndef KAV_PROFILEDB_H
#define KAV_PROFILEDB_H
// The registered profiles that the system implements: each names a profile
// by organisation, name and version, the profiles it references and
// extends (by record id), and the central classes of its implementation.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "KAVExport.h"
#include "Logger.h"

namespace KAV {

class KAV_EXPORT PRPDBRec {
public:
    PRPDBRec();
    // Each list is read up to its terminator: the first 0 id, the first
    // null text.
    PRPDBRec(int id, int regOrgId, const std::string& otherRegOrg, const std::string& regName,
        const std::string& regVersion, const char* const* impClassNames, const char* const* impNameSpaces,
        const char* const* impProfiles, const int* refs, const int* extends);
    PRPDBRec(const PRPDBRec& other) = default;
    PRPDBRec& operator=(const PRPDBRec& other) = default;

    int getId() const { return _Id; }
    int getRegOrgId() const { return _registeredOrganization; }
    std::string getOtherRegOrg() const { return _otherRegisteredOrganization; }
    std::string getRegName() const { return _registeredName; }
    std::string getRegVersion() const { return _registeredVersion; }
    // Positions are the caller's to keep below the list's size.
    unsigned int getSizeofRefedProfiles() const { return static_cast<unsigned int>(_referencedProfiles.size()); }
    int getRefedProfile(unsigned int i) const { return _referencedProfiles[i]; }
    unsigned int getSizeofExtendsProfiles() const { return static_cast<unsigned int>(_extendsProfiles.size()); }
    int getExtendsProfile(unsigned int i) const { return _extendsProfiles[i]; }
    unsigned int getSizeofImpClassNames() const
    {
        return static_cast<unsigned int>(_implementationCentralClassNames.size());
    }
    std::string getImpClassName(unsigned int i) const { return _implementationCentralClassNames[i]; }
    unsigned int getSizeofImpNameSpaces() const { return static_cast<unsigned int>(_implementationNameSpaces.size()); }
    std::string getImpNameSpace(unsigned int i) const { return _implementationNameSpaces[i]; }
    unsigned int getSizeofImpProfiles() const { return static_cast<unsigned int>(_implementationProfiles.size()); }
    std::string getImpProfile(unsigned int i) const { return _implementationProfiles[i]; }

private:
    int32_t _Id;
    int32_t _registeredOrganization;
    std::string _otherRegisteredOrganization;
    std::string _registeredName;
    std::string _registeredVersion;
    std::vector<int32_t> _referencedProfiles;
    std::vector<int32_t> _extendsProfiles;
    std::vector<std::string> _implementationCentralClassNames;
    std::vector<std::string> _implementationNameSpaces;
    std::vector<std::string> _implementationProfiles;
};

enum ProfileDBStatusEnum {
    ProfileDBStatusOK = 0,
    ProfileDBStatusFailedToAccessRecord = 1,
    ProfileDBStatusMalformedRecord = 2,
    ProfileDBStatusCannotOpenDB = 3,
    ProfileDBStatusRecordDoesNotExist = 4
};

// The registered organisations (the CIM RegisteredOrganization values) and
// the texts and id lists the table is written with; every unit that
// includes this header has its own copy.
static const int OrgIdOther = 1;
static const int OrgIdDMTF = 2;
static const int OrgIdSNIA = 11;
static const std::string OrgNameQN = "QN WBEM TC";
static const std::string OrgNameNA = "";
static const std::string BaseServerNameSpace = "root/qnz";
static const std::string PRPRegisteredClassName = "KAV_RegisteredProfile";
static const int none[] = { 0 };
static const int one[] = { 1, 0 };
static const int two[] = { 2, 0 };
static const int three[] = { 3, 0 };
static const int four[] = { 4, 0 };
static const int five[] = { 5, 0 };
static const int six[] = { 6, 0 };
static const int seven[] = { 7, 0 };
static const int eight[] = { 8, 0 };
static const int nine[] = { 9, 0 };
static const int ten[] = { 10, 0 };
static const int eleven[] = { 11, 0 };

// The namespace of the registered profiles, "interop".
KAV_EXPORT extern const std::string PRPNameSpace;

// Built, read and destroyed by one caller on one thread; no lock.
class KAV_EXPORT ProfileDB {
public:
    explicit ProfileDB(Logger& log);
    ~ProfileDB();
    ProfileDB(const ProfileDB&) = delete;
    ProfileDB& operator=(const ProfileDB&) = delete;

    // Appends the records of the table, in table order.
    ProfileDBStatusEnum initialize();
    void make(const PRPDBRec& record);
    unsigned int getNumRecords() const { return static_cast<unsigned int>(_records.size()); }
    // Assigns the record at recordNumber (from 0); leaves record as it was
    // when there is none.
    ProfileDBStatusEnum getRecord(unsigned int recordNumber, PRPDBRec& record);

    // The registered-profile instance of the first record with this
    // organisation, name and version (any version when regVersion is
    // empty), or the empty path.
    CmpiCpp::CmpiObjectPath getECTPpath(
        int regOrgId, const std::string& otherRegOrg, const std::string& regName, const std::string& regVersion);
    // The central computer system, and the Fibre Channel HBA computer system.
    CmpiCpp::CmpiObjectPath getScopedPathToComputerSystem();
    CmpiCpp::CmpiObjectPath getScopedPathToFCHBAComputerSystem();

private:
    std::vector<PRPDBRec> _records;
    Logger _log;
};

} // namespace KAV

#endif
