// The registered profiles of this system, in the order in which the
// registration provider publishes them: every id that a record references
// or extends names an earlier record.

#include <initializer_list>
#include <vector>

#include "ProfileDB.h"

namespace KAV {

namespace {

const char* const QN = "QN WBEM TC";
const char* const NA = "";

struct Profile {
    int id;
    int organization;
    const char* otherOrganization;
    const char* name;
    const char* version;
    std::initializer_list<int> references;
    std::initializer_list<int> extends;
    std::initializer_list<const char*> centralClasses; // each in BaseServerNameSpace
    std::initializer_list<const char*> implementationProfiles;
};

// Columns: id, organisation, other organisation, name, version,
// references, extends, central classes, implementation profiles.
const Profile profiles[] = {
    { 1, OrgIdDMTF, NA, "Software Inventory", "1.0.0", {}, {},
        { "KAV_BladeEnclosureFW", "KAV_EthernetPortControllerSoftwareIdentity",
            "KAV_EthernetPortControllerFirmwareIdentity", "KAV_FCHBAFirmwareIdentityBIOS",
            "KAV_FCHBAFirmwareIdentityFW", "KAV_FCHBASoftwareIdentityDrv", "KAV_MPFirmware", "KAV_SASDiskDriveFirmware",
            "KAV_SASFirmware", "KAV_CBDiskDriveFirmware" },
        {} },
    { 2, OrgIdDMTF, NA, "Physical Asset", "1.0.0", {}, {}, {}, {} },
    { 3, OrgIdDMTF, NA, "Fan", "1.0.0", {}, {}, {}, {} },
    { 4, OrgIdDMTF, NA, "Power Supply", "1.1.0", {}, {}, {}, {} },
    { 5, OrgIdDMTF, NA, "System Memory", "1.0.0", {}, {}, {}, {} },
    { 6, OrgIdDMTF, NA, "CPU", "1.0.0", {}, {}, {}, {} },
    { 7, OrgIdDMTF, NA, "Profile Registration", "1.0.0", {}, {}, {}, {} },
    { 8, OrgIdDMTF, NA, "Record Log", "1.0.0", {}, {}, {}, {} },
    { 9, OrgIdDMTF, NA, "Ethernet Port", "1.1.0", {}, {}, { "KAV_EthernetPort" }, {} },
    { 10, OrgIdDMTF, NA, "IP Interface", "1.0.1", {}, {}, { "KAV_IPProtocolEndpoint" }, {} },
    { 11, OrgIdDMTF, NA, "Sensors", "1.0.1", {}, {}, {}, {} },
    { 12, OrgIdDMTF, NA, "OS Status", "1.0.0", {}, {}, { "KAV_OperatingSystem" }, {} },
    { 13, OrgIdDMTF, NA, "PCI Device", "1.0.0", {}, {}, { "KAV_PCIDevice" }, {} },
    { 14, OrgIdDMTF, NA, "Base Server", "1.0.0", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }, {}, {}, {} },
    { 15, OrgIdSNIA, NA, "Block Services", "1.3.0", {}, {}, {}, {} },
    { 16, OrgIdSNIA, NA, "Disk Drive Lite", "1.3.0", {}, {}, {}, {} },
    { 17, OrgIdSNIA, NA, "Extent Composition", "1.2.0", {}, {}, {}, {} },
    { 18, OrgIdSNIA, NA, "Disk Sparing", "1.3.0", {}, {}, {}, {} },
    { 19, OrgIdSNIA, NA, "Generic Initiator Ports", "1.3.0", {}, {}, {}, {} },
    { 20, OrgIdSNIA, NA, "DA Target Ports", "1.3.0", {}, {}, {}, {} },
    { 21, OrgIdSNIA, NA, "Indication", "1.3.0", {}, {}, {}, {} },
    { 22, OrgIdSNIA, NA, "Host Hardware RAID Controller", "1.1.0", { 2, 15, 16, 1, 17, 18, 19, 20, 21 }, {}, {}, {} },
    { 23, OrgIdSNIA, NA, "FC Initiator Port", "1.3.0", {}, {}, {}, {} },
    { 24, OrgIdSNIA, NA, "FC HBA", "1.3.0", { 23 }, {}, {}, {} },
    { 25, OrgIdOther, QN, "QN CPU Consolidated Status", "1.0.0", {}, {}, { "KAV_ProcessorCollection" }, {} },
    { 26, OrgIdOther, QN, "QN Base Server", "3.2.0", { 25 }, { 14 }, { "KAV_ComputerSystem" }, {} },
    { 27, OrgIdOther, QN, "QN Fan", "1.3.0", {}, { 3 }, { "KAV_Fan" }, {} },
    { 28, OrgIdOther, QN, "QN Power Supply", "1.3.1", {}, { 4 }, { "KAV_PowerSupply" }, {} },
    { 29, OrgIdOther, QN, "QN Memory", "1.0.0", {}, { 5 }, { "KAV_Memory" }, {} },
    { 30, OrgIdOther, QN, "QN CPU", "1.1.0", {}, { 6 }, { "KAV_Processor" }, {} },
    { 31, OrgIdOther, QN, "QN Fan Physical Asset", "1.1.0", {}, { 2 }, { "KAV_FanModule" }, {} },
    { 32, OrgIdOther, QN, "QN CPU Physical Asset", "1.0.0", {}, { 2 }, { "KAV_ProcessorChip" }, {} },
    { 33, OrgIdOther, QN, "QN Memory Physical Asset", "2.3.0", {}, { 2 }, { "KAV_MemoryModule" }, {} },
    { 34, OrgIdOther, QN, "QN Power Supply Physical Asset", "1.0.2", {}, { 2 }, { "KAV_PowerSupplyModule" }, {} },
    { 35, OrgIdOther, QN, "QN Base Server Physical Asset", "1.4.0", {}, { 2 }, { "KAV_ComputerSystemChassis" }, {} },
    { 36, OrgIdOther, QN, "QN Sensors", "1.2.0", {}, { 11 }, { "KAV_NumericSensor" }, {} },
    { 37, OrgIdOther, QN, "QN Record Log", "1.1.0", {}, { 8 }, { "KAV_RVLRecordLog" }, {} },
    { 38, OrgIdOther, QN, "QN Software Inventory", "2.0.0", {}, { 1 },
        { "KAV_KAVSoftwareIdentity", "KAV_SystemFirmware", "KAV_PowerControllerFirmware", "KAV_SASEnclosureFirmware",
            "KAV_CBEnclosureFirmware", "KAV_CBFirmware", "KAV_SPSFirmware", "KAV_CPLDFirmware",
            "KAV_CBSoftwareIdentityDriver", "KAV_SASSoftwareIdentityDriver" },
        {} },
    { 39, OrgIdOther, QN, "QN Profile Registration", "2.0.0", {}, { 7 }, {}, {} },
    { 40, OrgIdOther, QN, "QN Rackhive Lite", "3.3.0", { 26 }, {}, { "KAV_BladeEnclosureCS" }, {} },
    { 41, OrgIdOther, QN, "QN Management Processor Lite", "2.3.0", { 26 }, {}, { "KAV_ManagementProcessor" }, {} },
    { 42, OrgIdOther, QN, "QN FC HBA", "1.0.5", {}, { 24 }, { "KAV_FCHBAComputerSystem" }, {} },
    { 43, OrgIdOther, QN, "QN Storage Enclosure", "1.0.2", {}, {},
        { "KAV_CBStorageEnclosure", "KAV_SASStorageEnclosure" }, {} },
    { 44, OrgIdOther, QN, "QN Cobalt", "2.14.3", { 43 }, { 22 }, { "KAV_CBArraySystem" }, {} },
    { 45, OrgIdOther, QN, "QN SAS HBA", "2.1.0", { 43 }, { 22 }, { "KAV_SASArraySystem" }, {} },
    { 46, OrgIdOther, QN, "QN SCSI HBA", "1.0.1", {}, { 22 }, { "KAV_SCSIHBAComputerSystem" }, {} },
    { 47, OrgIdOther, QN, "QN Server Product", "1.1.1", { 26, 35, 40 }, {},
        { "KAV_ServerProduct", "KAV_ServerProductPhysicalComponent" }, {} },
    { 48, OrgIdOther, QN, "QN Profile Registration", "2.1.0", {}, { 7 }, {}, {} },
    { 49, OrgIdOther, QN, "QN Configuration Data Collection", "3.0.0", { 48 }, {}, { "KAV_SIDataCollection" },
        { "QN Configuration Data Collection" } },
};

template <typename T> std::vector<T> terminated(std::initializer_list<T> list, T end)
{
    std::vector<T> v(list);
    v.push_back(end);
    return v;
}

} // namespace

ProfileDBStatusEnum ProfileDB::initialize()
{
    for (const Profile& p : profiles) {
        std::vector<int> refs = terminated(p.references, 0), extends = terminated(p.extends, 0);
        std::vector<const char*> classes = terminated(p.centralClasses, static_cast<const char*>(nullptr));
        std::vector<const char*> nameSpaces(p.centralClasses.size(), BaseServerNameSpace.c_str());
        nameSpaces.push_back(nullptr);
        std::vector<const char*> impProfiles = terminated(p.implementationProfiles, static_cast<const char*>(nullptr));
        make(PRPDBRec(p.id, p.organization, p.otherOrganization, p.name, p.version, classes.data(), nameSpaces.data(),
            impProfiles.data(), refs.data(), extends.data()));
    }
    return ProfileDBStatusOK;
}

} // namespace KAV
