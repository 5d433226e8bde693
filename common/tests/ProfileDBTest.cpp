// The registered-profile table: its records in order, the paths the
// registration provider pairs with them, and how records copy.

#include <gtest/gtest.h>

#include <vector>

#include "FrameworkFixture.h"
#include "ProfileDB.h"
#include "ProfileDC.h"

using KAV::ProfileDB;
using KAV::ProfileDC;
using KAV::PRPDBRec;

namespace {

// The tests read the registered-profile table record by record and compare it with the expected
// registrations, then check the object paths derived from it and the record type on its own. A
// ProfileDB holds no records until initialize() has run; after that getRecord() fills a record
// supplied by the caller, by zero-based index. The helpers flatten a record's counted lists into
// vectors, so that whole lists are compared, order included.
std::vector<int> refsOf(const PRPDBRec& r)
{
    std::vector<int> v;
    for (unsigned i = 0; i < r.getSizeofRefedProfiles(); ++i)
        v.push_back(r.getRefedProfile(i));
    return v;
}

std::vector<int> extendsOf(const PRPDBRec& r)
{
    std::vector<int> v;
    for (unsigned i = 0; i < r.getSizeofExtendsProfiles(); ++i)
        v.push_back(r.getExtendsProfile(i));
    return v;
}

std::vector<std::string> classesOf(const PRPDBRec& r)
{
    std::vector<std::string> v;
    for (unsigned i = 0; i < r.getSizeofImpClassNames(); ++i)
        v.push_back(r.getImpClassName(i));
    return v;
}

// The logger is a reference into the framework object. Members are initialised in the order of
// declaration, so fw has to stay ahead of log.
class ProfileDBTest : public ::testing::Test {
protected:
    KAVTest::Framework fw;
    Logger& log = fw.log();
};

TEST_F(ProfileDBTest, RecordsInTableOrder)
{
    ProfileDB db(log);
    PRPDBRec r;
    EXPECT_EQ(0u, db.getNumRecords());
    // Before initialize() even index 0 is refused with a status, not with an empty record.
    EXPECT_EQ(KAV::ProfileDBStatusRecordDoesNotExist, db.getRecord(0, r));
    ASSERT_EQ(KAV::ProfileDBStatusOK, db.initialize());
    ASSERT_EQ(49u, db.getNumRecords());

    for (unsigned i = 0; i < 49; ++i) {
        ASSERT_EQ(KAV::ProfileDBStatusOK, db.getRecord(i, r));
        SCOPED_TRACE(r.getId());
        // Ids start at 1 and follow the table without gaps, so the record with id n is at index n
        // - 1. The lookups further down rely on this.
        EXPECT_EQ(static_cast<int>(i + 1), r.getId());
        // Organisation: DMTF 1-14, SNIA 15-24, the product's own after.
        int org = i < 14 ? 2 : i < 24 ? 11 : 1;
        EXPECT_EQ(org, r.getRegOrgId());
        // The organisation's name is filled in just for code 1; the records with codes 2 and 11
        // leave it empty.
        EXPECT_EQ(org == 1 ? "QN WBEM TC" : "", r.getOtherRegOrg());
        // A record names only earlier records.
        for (int id : refsOf(r))
            EXPECT_LT(id, r.getId());
        for (int id : extendsOf(r))
            EXPECT_LT(id, r.getId());
        // Class names and namespaces belong together by index, so the two lists must be equally
        // long.
        ASSERT_EQ(r.getSizeofImpClassNames(), r.getSizeofImpNameSpaces());
        for (unsigned k = 0; k < r.getSizeofImpNameSpaces(); ++k)
            EXPECT_EQ("root/qnz", r.getImpNameSpace(k));
        // The last record is the one that lists an implemented profile.
        EXPECT_EQ(r.getId() == 49 ? 1u : 0u, r.getSizeofImpProfiles());
    }

    // The full contents expected of a selected record; the lists must match element by element.
    struct Want {
        int id;
        const char* name;
        const char* version;
        std::vector<int> refs, extends;
        std::vector<std::string> classes;
    };
    // Reference lists keep the order of the table and are not sorted: record 22 starts with 2, 15,
    // 16, 1. Records 39 and 48 have the same name and both extend 7, and differ in their version.
    // The row for record 49 has to stay last, because the checks after the loop use the record it
    // leaves in r.
    const Want want[] = {
        { 1, "Software Inventory", "1.0.0", {}, {},
            { "KAV_BladeEnclosureFW", "KAV_EthernetPortControllerSoftwareIdentity",
                "KAV_EthernetPortControllerFirmwareIdentity", "KAV_FCHBAFirmwareIdentityBIOS",
                "KAV_FCHBAFirmwareIdentityFW", "KAV_FCHBASoftwareIdentityDrv", "KAV_MPFirmware",
                "KAV_SASDiskDriveFirmware", "KAV_SASFirmware", "KAV_CBDiskDriveFirmware" } },
        { 2, "Physical Asset", "1.0.0", {}, {}, {} },
        { 10, "IP Interface", "1.0.1", {}, {}, { "KAV_IPProtocolEndpoint" } },
        { 14, "Base Server", "1.0.0", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }, {}, {} },
        { 22, "Host Hardware RAID Controller", "1.1.0", { 2, 15, 16, 1, 17, 18, 19, 20, 21 }, {}, {} },
        { 24, "FC HBA", "1.3.0", { 23 }, {}, {} },
        { 26, "QN Base Server", "3.2.0", { 25 }, { 14 }, { "KAV_ComputerSystem" } },
        { 34, "QN Power Supply Physical Asset", "1.0.2", {}, { 2 }, { "KAV_PowerSupplyModule" } },
        { 38, "QN Software Inventory", "2.0.0", {}, { 1 },
            { "KAV_KAVSoftwareIdentity", "KAV_SystemFirmware", "KAV_PowerControllerFirmware",
                "KAV_SASEnclosureFirmware", "KAV_CBEnclosureFirmware", "KAV_CBFirmware", "KAV_SPSFirmware",
                "KAV_CPLDFirmware", "KAV_CBSoftwareIdentityDriver", "KAV_SASSoftwareIdentityDriver" } },
        { 39, "QN Profile Registration", "2.0.0", {}, { 7 }, {} },
        { 44, "QN Cobalt", "2.14.3", { 43 }, { 22 }, { "KAV_CBArraySystem" } },
        { 45, "QN SAS HBA", "2.1.0", { 43 }, { 22 }, { "KAV_SASArraySystem" } },
        { 47, "QN Server Product", "1.1.1", { 26, 35, 40 }, {},
            { "KAV_ServerProduct", "KAV_ServerProductPhysicalComponent" } },
        { 48, "QN Profile Registration", "2.1.0", {}, { 7 }, {} },
        { 49, "QN Configuration Data Collection", "3.0.0", { 48 }, {}, { "KAV_SIDataCollection" } },
    };
    for (const Want& w : want) {
        SCOPED_TRACE(w.id);
        ASSERT_EQ(KAV::ProfileDBStatusOK, db.getRecord(static_cast<unsigned>(w.id - 1), r));
        EXPECT_EQ(w.name, r.getRegName());
        EXPECT_EQ(w.version, r.getRegVersion());
        EXPECT_EQ(w.refs, refsOf(r));
        EXPECT_EQ(w.extends, extendsOf(r));
        EXPECT_EQ(w.classes, classesOf(r));
    }
    // r still holds record 49 from the last turn of the loop.
    EXPECT_EQ("QN Configuration Data Collection", r.getImpProfile(0));

    // Index 49 is one past the end. The failed lookup must leave the caller's record as it was,
    // which is why the id is still 49.
    EXPECT_EQ(KAV::ProfileDBStatusRecordDoesNotExist, db.getRecord(49, r));
    EXPECT_EQ(49, r.getId());
}

// Organisation code, organisation name and profile name must all match exactly, including case. An
// empty version accepts any, and the first match in table order wins: "QN Profile Registration"
// without a version gives 39, and with "2.1.0" it gives 48.
TEST_F(ProfileDBTest, ConformancePathsNameTheFirstMatchingRecord)
{
    ProfileDB db(log);
    db.initialize();
    const std::string host = KAVTest::Framework::hostName;
    struct Case {
        int org;
        std::string other, name, version;
        int id; // 0: the empty path
    };
    const Case cases[] = {
        { 2, "", "Base Server", "", 14 },
        { 11, "", "FC HBA", "", 24 },
        { 1, "QN WBEM TC", "QN Profile Registration", "", 39 },
        { 1, "QN WBEM TC", "QN Profile Registration", "2.1.0", 48 },
        { 1, "QN WBEM TC", "QN Profile Registration", "2.0.0", 39 },
        { 2, "QN WBEM TC", "Base Server", "", 0 },
        { 2, "", "Base Server", "2.0.0", 0 },
        { 2, "", "base server", "", 0 },
        { 11, "", "Base Server", "", 0 },
        { 1, "QN WBEM TC", "QN Cobalt", "2.14.3", 44 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.version);
        CmpiCpp::CmpiObjectPath p = db.getECTPpath(c.org, c.other, c.name, c.version);
        // No match is reported as an empty path, not as an exception.
        if (c.id == 0) {
            EXPECT_TRUE(p.empty());
            EXPECT_EQ("", p.str());
        } else {
            // The key is the record's id behind a fixed prefix, so "Base Server" ends in "QNZ:14".
            EXPECT_EQ("//" + host + "/interop:KAV_RegisteredProfile.InstanceID=\"QNZ:" + std::to_string(c.id) + "\"",
                p.str());
        }
    }
}

TEST_F(ProfileDBTest, ScopedPathsCarryTheLocalHost)
{
    // initialize() is not called here, as these two paths do not depend on the records.
    ProfileDB db(log);
    const std::string host = KAVTest::Framework::hostName;
    EXPECT_EQ(
        "//" + host + "/root/qnz:KAV_ComputerSystem.CreationClassName=\"KAV_ComputerSystem\",Name=\"" + host + "\"",
        db.getScopedPathToComputerSystem().str());
    // The system UUID the computer system adapter reads from the default
    // profile's firmware tables.
    const std::string uuid = "5A3F9E21-7C44-4B1D-9A0E-2C6B8D4E1F70";
    // This system is named by the UUID, whereas the computer system above uses the host name for
    // its Name key.
    EXPECT_EQ("//" + host + "/root/qnz:KAV_FCHBAComputerSystem.CreationClassName=\"KAV_FCHBAComputerSystem\",Name=\""
            + uuid + "\"",
        db.getScopedPathToFCHBAComputerSystem().str());
}

TEST_F(ProfileDBTest, TablesLogUnderTheirOwnSource)
{
    KAV_NEED_ROOT("its log is read through a root-owned marker");
    // Both tables are created and destroyed inside the callback, so everything they log in their
    // lifetime falls within the captured text.
    std::string text = fw.logOf([](Logger& owner) {
        ProfileDB db(owner);
        ProfileDC dc(owner);
        // Each table adds its own name to the owner's source, giving "FwTest:ProfileDB". The
        // owner's logger must keep its plain source meanwhile.
        EXPECT_EQ("FwTest", owner.getLogSource());
    });
    EXPECT_NE(std::string::npos, text.find("[FwTest:ProfileDB][Info] dxtor()\n"));
    EXPECT_NE(std::string::npos, text.find("[FwTest:ProfileDC][Info] dxtor()\n"));
}

// The string lists end at a null pointer and the id lists at 0, and neither carries a count. A
// list passed without its terminator would be read past its end.
TEST(PRPDBRecTest, ListsAreReadToTheirTerminatorsAndCopiedWhole)
{
    const char* classes[] = { "KAV_A", "KAV_B", nullptr };
    // The entries behind the terminators, "root/other" here and 9 in refs, are there to be
    // ignored: one namespace and the ids 3 and 1 must come out.
    const char* nameSpaces[] = { "root/qnz", nullptr, "root/other" };
    const char* profiles[] = { nullptr };
    const int refs[] = { 3, 1, 0, 9 };
    PRPDBRec r(
        5, KAV::OrgIdOther, KAV::OrgNameQN, "QN Thing", "1.2.3", classes, nameSpaces, profiles, refs, KAV::eleven);
    EXPECT_EQ(5, r.getId());
    EXPECT_EQ(1, r.getRegOrgId());
    EXPECT_EQ("QN WBEM TC", r.getOtherRegOrg());
    EXPECT_EQ((std::vector<int> { 3, 1 }), refsOf(r));
    EXPECT_EQ((std::vector<int> { 11 }), extendsOf(r));
    EXPECT_EQ((std::vector<std::string> { "KAV_A", "KAV_B" }), classesOf(r));
    EXPECT_EQ(1u, r.getSizeofImpNameSpaces());
    EXPECT_EQ(0u, r.getSizeofImpProfiles());

    // Copied by construction or by assignment, a record keeps every list.
    PRPDBRec copied(r);
    // A default record has id 0, which no table record uses, and empty lists. Assigning to it must
    // therefore bring over the lists as well as the plain fields.
    PRPDBRec assigned;
    EXPECT_EQ(0, assigned.getId());
    EXPECT_EQ(0u, assigned.getSizeofImpClassNames());
    assigned = r;
    for (const PRPDBRec* c : { &copied, &assigned }) {
        EXPECT_EQ(5, c->getId());
        EXPECT_EQ("QN Thing", c->getRegName());
        EXPECT_EQ("1.2.3", c->getRegVersion());
        EXPECT_EQ(refsOf(r), refsOf(*c));
        EXPECT_EQ(extendsOf(r), extendsOf(*c));
        EXPECT_EQ(classesOf(r), classesOf(*c));
        EXPECT_EQ("root/qnz", c->getImpNameSpace(0));
    }

    // A list that holds nothing but its terminator is valid and reads as empty.
    EXPECT_EQ((std::vector<int> {}),
        refsOf(PRPDBRec(1, 2, "", "n", "v", profiles, profiles, profiles, KAV::none, KAV::none)));
    EXPECT_EQ("interop", KAV::PRPNameSpace);
    EXPECT_EQ("root/qnz", KAV::BaseServerNameSpace);
    EXPECT_EQ("KAV_RegisteredProfile", KAV::PRPRegisteredClassName);
    EXPECT_EQ("", KAV::OrgNameNA);
}

} // namespace
