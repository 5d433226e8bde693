// The framework's shared services: broker, host name, system paths,
// marker switches, version texts, argument unpacking, generation tests.

#include "KAVUtil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>
#include <unistd.h>

#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"
#include "HostSeam.h"
#include "Logger.h"
#include "ProfileDB.h"
#include "ManagedResourceInterfaces/SmBios/SmBios.h"

#ifndef HOST_NAME_MAX
#define HOST_NAME_MAX 255
#endif

using namespace CmpiCpp;

namespace KAV {

const std::string ScopedCentralClassName = "KAV_ComputerSystem";
const std::string ScopedFCHBACentralClassName = "KAV_FCHBAComputerSystem";
const std::string PCIDeviceClassName = "KAV_PCIDevice";
const std::string ChassisClassName = "KAV_ComputerSystemChassis";
const std::string WorkerMethodName = "PerformWork";
const std::string PersistentDataDir = "/etc/cim/";

namespace {

CmpiObjectPath localPath(const std::string& className)
{
    CmpiObjectPath path = makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), BaseServerNameSpace, className);
    path.setHost(KAVUtil::getHostName());
    path.addKey("CreationClassName", className);
    return path;
}

// The firmware-table facts read once per process. The lock keeps a
// first fill from racing with readers.
std::mutex factsMutex;
std::string serverSystemId;
bool smBiosScanned = false;
bool mk10OrNewer = false;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

// A one-shot marker: tested, then removed whatever the test said.
bool takeMarker(const char* name)
{
    bool on = KAVUtil::FileExistsAsRootPerms(name);
    unlink(KAVHost::hostPath(name).c_str());
    return on;
}

} // namespace

const CMPIBroker* KAVUtil::_broker = nullptr;

namespace {

// The thread's outermost open scope (trivially destroyed: the library is
// unloaded with its modules).
thread_local KAVUtil::HostNameScope* hostNameScope = nullptr;

std::string readHostName()
{
    char name[HOST_NAME_MAX + 1];
    if (KAVHost::sysHostName(name, sizeof name) != 0)
        return "Host Name Not Defined!";
    return name;
}

} // namespace

KAVUtil::HostNameScope::HostNameScope() : _owner(hostNameScope == nullptr)
{
    if (_owner)
        hostNameScope = this;
}

KAVUtil::HostNameScope::~HostNameScope()
{
    if (_owner)
        hostNameScope = nullptr;
}

const std::string KAVUtil::getHostName()
{
    HostNameScope* scope = hostNameScope;
    if (scope == nullptr)
        return readHostName();
    if (!scope->_read) {
        scope->_name = readHostName();
        scope->_read = true;
    }
    return scope->_name;
}

const std::string KAVUtil::getScopedConformingProfileName()
{
    return "Base Server";
}

// Every provider sets the broker as it is built, while requests to the
// providers already built read it: both sides go through atomic accesses.
void KAVUtil::setBroker(const CmpiBroker& broker)
{
    __atomic_store_n(&_broker, broker.toCMPI(), __ATOMIC_RELEASE);
}

const CMPIBroker* KAVUtil::getBroker()
{
    return __atomic_load_n(&_broker, __ATOMIC_ACQUIRE);
}

const CmpiObjectPath KAVUtil::getComputerSystemPath()
{
    CmpiObjectPath path = localPath(ScopedCentralClassName);
    path.addKey("Name", getHostName());
    return path;
}

const CmpiObjectPath KAVUtil::getChassisPath()
{
    CmpiObjectPath path = localPath(ChassisClassName);
    path.addKey("Tag", "1");
    return path;
}

CmpiObjectPath KAVUtil::getChassisPath(uint32_t bladeNum)
{
    // The tag is at most three characters: a longer number is cut.
    char tag[4];
    snprintf(tag, sizeof tag, "%d", static_cast<int>(bladeNum));
    CmpiObjectPath path = localPath(ChassisClassName);
    path.addKey("Tag", tag);
    return path;
}

const CmpiObjectPath KAVUtil::getPCIDevicePath(int domain, int bus, int device, int function)
{
    // Room for any int in every field; valid PCI addresses give 12
    // characters.
    char address[64];
    snprintf(address, sizeof address, "%04x:%02x:%02d.%d", static_cast<unsigned>(domain),
             static_cast<unsigned>(bus), device, function);
    CmpiObjectPath path = localPath(PCIDeviceClassName);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", getHostName());
    path.addKey("DeviceID", "QNZ:" + PCIDeviceClassName + ":" + address);
    return path;
}

const std::string KAVUtil::getSystemUUID(Logger& log)
{
    std::string uuid;
    ComputerSystemMRA* mra = computerSystemMRAFactory(log);
    ComputerSystemMRADataObject record(log);
    if (mra != nullptr) {
        if (mra->getFirstData(true, record) == MRA_STATUS_SUCCESS)
            record.getSystemUUID(uuid);
        delete mra;
    }
    return uuid;
}

bool KAVUtil::FileExistsAsRootPerms(const char* name)
{
    return name != nullptr && KAVHost::rootOwnedMarker(name);
}

bool KAVUtil::HeartBeatIndicationsEnabled()
{
    return FileExistsAsRootPerms("/tmp/KAV.heartbeats");
}

bool KAVUtil::TestIndicationsEnabled()
{
    return takeMarker("/tmp/KAV.test");
}

bool KAVUtil::TimeIntervalConfigured()
{
    return takeMarker("/tmp/KAV.EVConf");
}

bool KAVUtil::PerfmonEnabled()
{
    return FileExistsAsRootPerms("/tmp/KAVPerfmon");
}

bool KAVUtil::validateVersion(const std::string& version)
{
    return version.find_first_not_of("0123456789.TFbv") == std::string::npos;
}

bool KAVUtil::stringVersionGetPart(const std::string& version, uint16_t& returnVal, int idx)
{
    returnVal = 0xFFFF;
    if (idx < 0)
        return false;
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (pos < version.size()) {
        size_t end = version.find('.', pos);
        if (end == std::string::npos)
            end = version.size();
        if (end > pos)
            tokens.push_back(version.substr(pos, end - pos));
        pos = end + 1;
    }
    if (!tokens.empty() && tokens[0].size() == 1 &&
        (tokens[0][0] == 'T' || tokens[0][0] == 'F' || tokens[0][0] == 'v'))
        ++idx;
    if (static_cast<size_t>(idx) >= tokens.size())
        return false;
    errno = 0;
    long n = strtol(tokens[idx].c_str(), nullptr, 10);
    if (errno != ERANGE)
        returnVal = static_cast<uint16_t>(n);
    return true;
}

bool KAVUtil::stringVersionToMajor(const std::string& version, uint16_t& returnVal)
{
    return stringVersionGetPart(version, returnVal, 0);
}

bool KAVUtil::stringVersionToMinor(const std::string& version, uint16_t& returnVal)
{
    return stringVersionGetPart(version, returnVal, 1);
}

bool KAVUtil::stringVersionToRevision(const std::string& version, uint16_t& returnVal)
{
    return stringVersionGetPart(version, returnVal, 2);
}

bool KAVUtil::stringVersionToBuild(const std::string& version, uint16_t& returnVal)
{
    return stringVersionGetPart(version, returnVal, 3);
}

CmpiArray KAVUtil::stringToUint8Array(const std::string& data)
{
    CmpiArray array = makeCmpiArray(CmpiBroker(getBroker()), static_cast<unsigned>(data.size()), CMPI_uint8);
    for (size_t i = 0; i < data.size(); ++i)
        array.setElementAt(static_cast<unsigned>(i), static_cast<CMPIUint8>(data[i]));
    return array;
}

bool KAVUtil::getInstanceID(const CmpiObjectPath& path, std::string& instanceID)
{
    if (path.getKeyCount() != 1)
        return false;
    CmpiData value;
    try {
        value = path.getKey("InstanceID");
    } catch (const CmpiStatus& status) {
        if (status.getRC() == CMPI_RC_ERR_NO_SUCH_PROPERTY)
            return false;
        throw;
    }
    if (value.isNull() || value.isArray() || value.getType() != CMPI_string)
        return false;
    instanceID = value.str();
    return true;
}

CmpiData KAVUtil::getArg(const CmpiArgs& in, const CmpiName& name, CMPIType type)
{
    CmpiData arg;
    try {
        arg = in.getArg(name);
    } catch (const CmpiStatus&) {
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Argument '" + name.str() + "' not present");
    }
    if (arg.getType() != type)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Argument '" + name.str() + "' has bad type " +
                                                            CmpiData::typeToString(arg.getType()) + ", expecting " +
                                                            CmpiData::typeToString(type));
    return arg;
}

std::string KAVUtil::getServerSystemId(Logger& log)
{
    std::lock_guard<std::mutex> lock(factsMutex);
    if (serverSystemId.empty()) {
        log.info("serverSystemIdString is empty.  Scanning from SmBios....");
        SmBios smbios(log);
        if (smbios.scan() == SmBios::scanPass) {
            if (DmiQNZServerSystemId* id = smbios.getQNZServerSystemId())
                serverSystemId = id->serverSystemIdStr;
        }
    } else {
        log.info("serverSystemIdstring already set. Skipped SmBios Scan.");
    }
    return serverSystemId;
}

bool KAVUtil::isMk9Server(Logger& log)
{
    SmBios smbios(log);
    if (smbios.scan() != SmBios::scanPass) {
        log.warn("Could not find SMBios, ensure root permission");
        return false;
    }
    if (DmiSystem* sys = smbios.getDmiSystem()) {
        std::string product = upper(sys->productName);
        size_t mk = product.find("MK");
        if (mk != std::string::npos && product.find('9', mk + 2) != std::string::npos)
            return true;
    } else {
        log.warn("Could not find SMBios DMISystem Element");
    }
    DmiBios* bios = smbios.getDmiBios();
    if (bios == nullptr) {
        log.warn("Could not find SMBios DMIBios Element");
        return false;
    }
    return bios->romSize == 0x4000;
}

bool KAVUtil::isAgentlessOnlyServer(Logger& log)
{
    std::lock_guard<std::mutex> lock(factsMutex);
    if (smBiosScanned)
        return mk10OrNewer;
    SmBios smbios(log);
    if (smbios.scan() != SmBios::scanPass) {
        log.warn("Could not find SMBios, ensure root permission");
        return mk10OrNewer;
    }
    smBiosScanned = true;
    if (DmiBios* bios = smbios.getDmiBios()) {
        if (bios->Mk10orNewer)
            mk10OrNewer = true;
    } else {
        log.warn("Could not find SMBios DMIBios Element");
    }
    if (!mk10OrNewer) {
        if (DmiSystem* sys = smbios.getDmiSystem()) {
            std::string maker = upper(sys->manufacturer);
            if ((maker == "QN" || maker == "VYR") && upper(sys->productName).find("MK10") != std::string::npos)
                mk10OrNewer = true;
        } else {
            log.warn("Could not find SMBios DMISystem Element");
        }
    }
    return mk10OrNewer;
}

} // namespace KAV
