// The framework's shared services: broker, host name, system paths,
// marker switches, version texts, argument unpacking, generation tests.

#include "KAVUtil.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "HostSeam.h"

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

// The namespace of every path built here.
const char* const kNameSpace = "root/qnz";

CmpiObjectPath localPath(const std::string& className)
{
    CmpiObjectPath path = makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), kNameSpace, className);
    path.setHost(KAVUtil::getHostName());
    path.addKey("CreationClassName", className);
    return path;
}

} // namespace

const CMPIBroker* KAVUtil::_broker = nullptr;

const std::string KAVUtil::getHostName()
{
    char name[HOST_NAME_MAX + 1];
    if (KAVHost::sysHostName(name, sizeof name) != 0)
        return "Host Name Not Defined!";
    return name;
}

const std::string KAVUtil::getScopedConformingProfileName()
{
    return "Base Server";
}

void KAVUtil::setBroker(const CmpiBroker& broker)
{
    _broker = broker.toCMPI();
}

const CMPIBroker* KAVUtil::getBroker()
{
    return _broker;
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

} // namespace KAV
