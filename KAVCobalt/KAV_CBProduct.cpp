/*
 * Publishes one controller as a CIM product. The path and the instance both take their four
 * identifying texts from keys(), so a change there reaches the key and the property alike.
 */
#include "KAV_CBProduct.h"

#include "KAV_CBPhysicalPackage.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBProduct::_name = "KAV_CBProduct";

KAV_CBProduct::KAV_CBProduct(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                             CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

// Fills all four texts whatever the record can supply. The model and firmware version fall back to
// "UNKNOWN", which keeps the path complete when a read fails.
KAV_CBProduct::Keys KAV_CBProduct::keys(const CobaltControllerData& cd) const
{
    Keys k;
    k.identifyingNumber = _name + "-" + std::to_string(_id);
    if (cd.getModel(k.name) != MRA_STATUS_SUCCESS)
        k.name = "UNKNOWN";
    k.vendor = "VYR";
    if (cd.getFWVersion(k.version) != MRA_STATUS_SUCCESS)
        k.version = "UNKNOWN";
    return k;
}

CmpiObjectPath KAV_CBProduct::getPath()
{
    // Model and firmware version are part of the identity: once the last record shows a new
    // firmware version, this path differs from one handed out earlier.
    Keys k = keys(lastRecord());
    CmpiObjectPath p = classPath();
    p.addKey("IdentifyingNumber", k.identifyingNumber);
    p.addKey("Name", k.name);
    p.addKey("Vendor", k.vendor);
    p.addKey("Version", k.version);
    return p;
}

CmpiInstance KAV_CBProduct::getInstance()
{
    CobaltControllerData cd = lastRecord();
    Keys k = keys(cd);
    CmpiInstance inst = newInstance();
    inst.addProperty("ElementName", KAV_CBPhysicalPackage::elementName(cd));
    inst.addProperty("IdentifyingNumber", k.identifyingNumber);
    inst.addProperty("Name", k.name);
    inst.addProperty("Vendor", k.vendor);
    inst.addProperty("Version", k.version);
    return inst;
}

} // namespace KAV
