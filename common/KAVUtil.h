#ifndef KAV_KAVUTIL_H
#define KAV_KAVUTIL_H
// The provider framework's shared services: the process-wide broker, the
// host name, the paths of the central system, chassis and PCI devices, the
// root-owned marker switches, version parsing, argument unpacking, the
// server generation tests and the status conversions; with the class
// names and the CIM value enumerations the providers share.
//
// All providers of one object-manager process load one copy of the
// framework library, so the broker and the cached firmware facts are
// shared by all of them; the last setBroker wins.

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "KAVExport.h"
#include "KAVUtilEnums.h"
#include "OpstatusUtils.h"

class Logger;

namespace KAV {

// ---- named constants ---------------------------------------------------
KAV_EXPORT extern const std::string ScopedCentralClassName;      // "KAV_ComputerSystem"
KAV_EXPORT extern const std::string ScopedFCHBACentralClassName; // "KAV_FCHBAComputerSystem"
KAV_EXPORT extern const std::string PCIDeviceClassName;          // "KAV_PCIDevice"
KAV_EXPORT extern const std::string ChassisClassName;            // "KAV_ComputerSystemChassis"
KAV_EXPORT extern const std::string WorkerMethodName;            // "PerformWork"
KAV_EXPORT extern const std::string PersistentDataDir;           // "/etc/cim/"

class KAV_EXPORT KAVUtil {
public:
    // Results of a provider's "PerformWork" method.
    static const int WorkerMethodPass = 0;
    static const int WorkerMethodFailWrongMethod = 1;
    static const int WorkerMethodFailInternalErr = 2;
    static const int WorkerMethodFailGeneral = 3;
    static const int WorkerMethodFailIndicationDeliver = 4;

    // The local host name, read anew on every call but within a
    // HostNameScope; "Host Name Not Defined!" when it cannot be read.
    static const std::string getHostName();
    // While one is open on a thread (the outermost counts), the host name
    // is read once, at the first call, and every path made on that thread
    // names the same host: a request is answered with one name, not one
    // read per path (a simulated host's name is a file's).
    class KAV_EXPORT HostNameScope {
    public:
        HostNameScope();
        ~HostNameScope();
        HostNameScope(const HostNameScope&) = delete;
        HostNameScope& operator=(const HostNameScope&) = delete;

    private:
        friend class KAVUtil;
        bool _owner;
        bool _read = false;
        std::string _name;
    };
    static const std::string getScopedConformingProfileName(); // "Base Server"

    static void setBroker(const CmpiCpp::CmpiBroker& broker);
    static const CMPIBroker* getBroker();

    // The system UUID of the computer system adapter, or "".
    static const std::string getSystemUUID(Logger& log);

    // Paths in "root/qnz" with the local host name as host. They need a
    // stored broker.
    static const CmpiCpp::CmpiObjectPath getComputerSystemPath();
    static const CmpiCpp::CmpiObjectPath getChassisPath();
    static CmpiCpp::CmpiObjectPath getChassisPath(uint32_t bladeNum);
    static const CmpiCpp::CmpiObjectPath getPCIDevicePath(int domain, int bus, int device, int function);

    // Marker switches: a regular file (not a symbolic link) owned by root.
    static bool FileExistsAsRootPerms(const char* name);
    static bool HeartBeatIndicationsEnabled(); // "/tmp/KAV.heartbeats"
    static bool TestIndicationsEnabled();      // "/tmp/KAV.test", removed by the call
    static bool TimeIntervalConfigured();      // "/tmp/KAV.EVConf", removed by the call
    static bool PerfmonEnabled();              // "/tmp/KAVPerfmon"

    // Dotted version texts ("03.15.00", "T.2.1"): a missing part gives
    // false and 0xFFFF, an out-of-range number true and 0xFFFF.
    static bool validateVersion(const std::string& version);
    static bool stringVersionToMajor(const std::string& version, uint16_t& returnVal);
    static bool stringVersionToMinor(const std::string& version, uint16_t& returnVal);
    static bool stringVersionToRevision(const std::string& version, uint16_t& returnVal);
    static bool stringVersionToBuild(const std::string& version, uint16_t& returnVal);

    static CmpiCpp::CmpiArray stringToUint8Array(const std::string& data);
    // The "InstanceID" key of a path with exactly one key.
    static bool getInstanceID(const CmpiCpp::CmpiObjectPath& path, std::string& instanceID);
    // One input argument, checked for its type; a missing or mistyped
    // argument throws CmpiStatus 4.
    static CmpiCpp::CmpiData getArg(const CmpiCpp::CmpiArgs& in, const CmpiCpp::CmpiName& name, CMPIType type);

    // Firmware-table facts; the id and the generation are read once per
    // process (after the first successful read).
    static std::string getServerSystemId(Logger& log);
    static bool isMk9Server(Logger& log);
    static bool isAgentlessOnlyServer(Logger& log);

    // Status conversions and the group status post.
    static healthState opstatusToHealthState(operationalStatus status);
    static indicationSeverity qnLogToCIMSeverity(qnlogAlertLevel level);
    // Posts the "GroupOperationalStatus" of a collection instance to the
    // central computer system's "PostStatus" method; a failed up-call is
    // logged and ignored.
    static void postStatus(Logger& log, const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiInstance& collection);

private:
    KAVUtil() = delete;
    static bool stringVersionGetPart(const std::string& version, uint16_t& returnVal, int idx);
    static const CMPIBroker* _broker;
};

} // namespace KAV

#endif
