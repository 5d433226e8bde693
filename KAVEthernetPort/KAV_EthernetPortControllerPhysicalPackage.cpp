/*
 * Presents the hardware that carries an adapter as a physical package. The path has two keys,
 * CreationClassName and Tag, and getInstance() writes the same two values as properties. Maker,
 * version and caption come from the adapter record, while locationDetail() decides between card,
 * embedded and unknown.
 */
#include "KAV_EthernetPortControllerPhysicalPackage.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetPortControllerPhysicalPackage::_name = "KAV_EthernetPortControllerPhysicalPackage";

KAV_EthernetPortControllerPhysicalPackage::KAV_EthernetPortControllerPhysicalPackage(
    Logger& log, const std::string& nameSpace, const int& identifier, const EthernetAdapterDataObject& ethAdapterDo)
    : EthernetAdapterElement(_name, log, nameSpace, identifier, ethAdapterDo)
{
}

CmpiObjectPath KAV_EthernetPortControllerPhysicalPackage::getPath()
{
    CmpiObjectPath path = keyPath("CreationClassName", _name);
    path.addKey("Tag", uniqueId());
    return path;
}

CmpiInstance KAV_EthernetPortControllerPhysicalPackage::getInstance()
{
    CmpiInstance inst = newInstance();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("ElementName", "Ethernet Controller Package");
    inst.addProperty("Tag", uniqueId());
    inst.addProperty("Name", "Ethernet Controller Package");
    inst.addProperty("Description", std::string());
    std::string manufacturer;
    // Manufacturer is present even when the read fails, then as an empty string; Version below is
    // left out instead.
    if (_ethAdapterDo.getManufacturer(manufacturer) != MRA_STATUS_SUCCESS)
        manufacturer.clear();
    inst.addProperty("Manufacturer", manufacturer);
    std::string version;
    if (_ethAdapterDo.getHardwareVersion(version) == MRA_STATUS_SUCCESS)
        inst.addProperty("Version", version);
    uint32_t ports = 0;
    _ethAdapterDo.getNumberOfPorts(ports);
    std::string model, caption;
    // With two ports and model "M" the caption is "Controller (2-port): M"; if the model cannot be
    // read it is "2 Port Controller".
    if (_ethAdapterDo.getModel(model) == MRA_STATUS_SUCCESS)
        caption = "Controller (" + std::to_string(ports) + "-port): " + model;
    else
        caption = std::to_string(ports) + " Port Controller";
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", caption);
    // The health and status values are fixed and do not follow the adapter's own status.
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", uint16Array({2}));
    inst.addProperty("StatusDescriptions", stringArray({"Ethernet Controller Package Status: OK"}));
    // A card only in a plain PCI slot; the multi-cell platform's slot forms
    // count as embedded here.
    int detail = locationDetail();
    // 5 must be tested before the wider >= 0 branch, which would also accept it. So 5 gives a
    // replaceable card, 0 or 6 an embedded controller with OtherPackageType set, and -1 an unknown
    // type.
    if (detail == 5) {
        inst.addProperty("CanBeFRUed", true);
        inst.addProperty("PackageType", static_cast<CMPIUint16>(PkgTypeCard));
    } else if (detail >= 0) {
        inst.addProperty("CanBeFRUed", false);
        inst.addProperty("PackageType", static_cast<CMPIUint16>(PkgTypeOther));
        inst.addProperty("OtherPackageType", "Embedded Controller");
    } else {
        inst.addProperty("CanBeFRUed", false);
        inst.addProperty("PackageType", static_cast<CMPIUint16>(PkgTypeUnknown));
    }
    return inst;
}

} // namespace KAV
