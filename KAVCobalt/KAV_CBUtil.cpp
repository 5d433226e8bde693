#include "KAV_CBUtil.h"

#include <cstdio>
#include <cstring>

#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "ProviderClass.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

const std::string CBScopedCentralClassName = "KAV_CBArraySystem";
const std::string CBLogicalDiskClassName = "KAV_CBStorageVolume";
const std::string CBPhysicalDiskClassName = "KAV_CBDiskDrive";
const std::string CBArrayControllerClassName = "KAV_CBArrayController";
const std::string CBEnclosureClassName = "KAV_CBStorageEnclosure";
const std::string CBEnclosureProcessorClassName = "KAV_CBStorageEnclosureProcessor";
const std::string CBNamespace = "root/qnz";

namespace {

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

unsigned detailOf(const physloc_t& loc)
{
    return loc.detail;
}

} // namespace

std::string KAVCBUtil::stripSpaces(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!isCSpace(c))
            out += c;
    return out;
}

std::string KAVCBUtil::getCBArraySystemTag(const CobaltControllerData& cd, int controllerID)
{
    physloc_t loc = BMC_physloc_NULL;
    std::string prefix;
    if (cd.getPhysloc(loc) != MRA_STATUS_SUCCESS)
        prefix = "UNKNOWN-";
    else if (detailOf(loc) == 5)
        prefix = "PCISLOT-";
    else if (std::memcmp(&loc, &BMC_physloc_NULL, sizeof loc) == 0)
        prefix = "EXTERNAL-";
    else
        prefix = "EMBEDDED-";
    std::string unique = KAVPhysloc::physlocToUniqueID("bogus", loc, controllerID);
    size_t colon = unique.rfind(':');
    return prefix + (colon == std::string::npos ? unique : unique.substr(colon + 1));
}

std::string KAVCBUtil::getCBArraySystemName(const CobaltControllerData& cd, int controllerID)
{
    std::string serial;
    if (cd.getControllerSerialNumber(serial) == MRA_STATUS_SUCCESS && !serial.empty())
        return serial;
    return getCBArraySystemTag(cd, controllerID);
}

std::string KAVCBUtil::getCBControllerHWLocation(const CobaltControllerData& cd)
{
    physloc_t loc = BMC_physloc_NULL;
    std::string prefix;
    if (cd.getPhysloc(loc) != MRA_STATUS_SUCCESS)
        prefix = "Cobalt Unknown ";
    else if (detailOf(loc) == 5)
        prefix = "Cobalt in ";
    else if (detailOf(loc) != 0)
        prefix = "Cobalt ";
    else
        prefix = "Cobalt External ";
    return prefix + KAVPhysloc::physlocToHWLocation(loc);
}

CmpiObjectPath KAVCBUtil::getCBControllerPath(const CobaltControllerData& cd, int controllerID)
{
    CmpiObjectPath p = classPath(CBNamespace, CBArrayControllerClassName);
    p.addKey("CreationClassName", CBArrayControllerClassName);
    p.addKey("Name", getCBArraySystemName(cd, controllerID));
    return p;
}

CmpiObjectPath KAVCBUtil::getPCIDevicePath(const CobaltControllerData& cd)
{
    CobaltControllerPCIInfo pci{};
    std::string address = "NO PCI DATA";
    if (cd.getPCIInfo(pci) == MRA_STATUS_SUCCESS) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04x:%02x:%02d.%d", static_cast<unsigned>(pci.domain),
                      static_cast<unsigned>(pci.bus), static_cast<int>(pci.device), static_cast<int>(pci.function));
        address = buf;
    }
    CmpiObjectPath p = classPath(CBNamespace, "KAV_PCIDevice");
    p.addKey("CreationClassName", "KAV_PCIDevice");
    p.addKey("SystemCreationClassName", "KAV_ComputerSystem");
    p.addKey("SystemName", KAVUtil::getHostName());
    p.addKey("DeviceID", "QNZ:KAV_PCIDevice:" + address);
    return p;
}

CmpiObjectPath KAVCBUtil::getCBLogicalDiskPath(const CobaltControllerData& cd, int controllerID,
                                               const CobaltLogicalDisk& ld)
{
    CmpiObjectPath p = classPath(CBNamespace, CBLogicalDiskClassName);
    p.addKey("SystemCreationClassName", CBScopedCentralClassName);
    p.addKey("CreationClassName", CBLogicalDiskClassName);
    p.addKey("SystemName", getCBArraySystemName(cd, controllerID));
    p.addKey("DeviceID", ld.getSerialNumber());
    return p;
}

std::string KAVCBUtil::physicalDiskDeviceID(int controllerID, const CobaltPhysicalDisk& pd)
{
    std::string serial = stripSpaces(pd.getSerialNumber());
    if (!serial.empty())
        return stripSpaces(pd.getModel()) + "-" + serial;
    return std::to_string(controllerID) + "-" + std::to_string(pd.getEnclosureBoxNumber()) + ":" +
           std::to_string(pd.getBay());
}

CmpiObjectPath KAVCBUtil::getCBPhysicalDiskPath(const CobaltControllerData& cd, int controllerID,
                                                const CobaltPhysicalDisk& pd)
{
    CmpiObjectPath p = classPath(CBNamespace, CBPhysicalDiskClassName);
    p.addKey("SystemCreationClassName", CBScopedCentralClassName);
    p.addKey("CreationClassName", CBPhysicalDiskClassName);
    p.addKey("SystemName", getCBArraySystemName(cd, controllerID));
    p.addKey("DeviceID", physicalDiskDeviceID(controllerID, pd));
    return p;
}

std::string KAVCBUtil::enclosureTag(int controllerID, const CobaltEnclosure& enc)
{
    return std::to_string(controllerID) + "-" + std::to_string(enc.getEnclosureBoxNumber());
}

CmpiObjectPath KAVCBUtil::getCBEnclosurePath(int controllerID, const CobaltEnclosure& enc)
{
    CmpiObjectPath p = classPath(CBNamespace, CBEnclosureClassName);
    p.addKey("CreationClassName", CBEnclosureClassName);
    p.addKey("Tag", enclosureTag(controllerID, enc));
    return p;
}

CmpiObjectPath KAVCBUtil::getCBEnclosureProcessorPath(int controllerID, const CobaltEnclosure& enc)
{
    CmpiObjectPath p = classPath(CBNamespace, CBEnclosureProcessorClassName);
    p.addKey("CreationClassName", CBEnclosureProcessorClassName);
    p.addKey("Name", enclosureTag(controllerID, enc));
    return p;
}

bool KAVCBUtil::matchEnclosure(const CobaltEnclosure& enc, uint32_t enclosureBoxNumber)
{
    return enc.getEnclosureBoxNumber() == enclosureBoxNumber;
}

bool KAVCBUtil::matchPhysicalDisk(const CobaltPhysicalDisk& pd, const std::string& serial, int enclosureBoxNumber,
                                  int bay)
{
    // A serial number of blanks is none, on either side.
    if (!stripSpaces(serial).empty())
        return serial == pd.getSerialNumber();
    return stripSpaces(pd.getSerialNumber()).empty() && pd.getEnclosureBoxNumber() == enclosureBoxNumber &&
           pd.getBay() == bay;
}

bool KAVCBUtil::matchPhysicalDiskPort(const CobaltPhysicalDisk& pd, const std::string& port, int enclosureBoxNumber,
                                      int bay)
{
    return isPortInPaths(port, pd.getLastAllPhysicalPaths()) && pd.getEnclosureBoxNumber() == enclosureBoxNumber &&
           pd.getBay() == bay;
}

} // namespace KAV
