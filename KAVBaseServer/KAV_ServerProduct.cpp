#include "KAV_ServerProduct.h"

#include "KAV_AggregateProduct.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_AggregateProduct::_className = "KAV_AggregateProduct";
const std::string KAV_ServerProduct::_className = "KAV_ServerProduct";

namespace {

// The four product keys; a key whose getter failed is left out.
struct ProductKeys {
    bool haveVendor, haveName, haveSku, haveNumber, haveVersion;
    std::string vendor, name, sku, number, version;
    void addKeys(CmpiObjectPath& path) const
    {
        if (haveVendor)
            path.addKey("Vendor", vendor);
        if (haveName)
            path.addKey("Name", name);
        if (haveNumber)
            path.addKey("IdentifyingNumber", number);
        if (haveVersion)
            path.addKey("Version", version);
    }
    void addProperties(CmpiInstance& inst) const
    {
        if (haveVendor)
            inst.addProperty("Vendor", vendor);
        if (haveName)
            inst.addProperty("Name", name);
        if (haveSku)
            inst.addProperty("SKUNumber", sku);
        if (haveNumber)
            inst.addProperty("IdentifyingNumber", number);
        if (haveVersion)
            inst.addProperty("Version", version);
    }
};

ProductKeys systemKeys(ComputerSystemMRADataObject& r)
{
    ProductKeys k;
    k.haveVendor = r.getManufacturer(k.vendor) == MRA_STATUS_SUCCESS;
    k.haveName = r.getSystemProductName(k.name) == MRA_STATUS_SUCCESS;
    k.haveSku = r.getSystemSKUNumber(k.sku) == MRA_STATUS_SUCCESS;
    k.haveNumber = r.getSystemSerialNumber(k.number) == MRA_STATUS_SUCCESS;
    k.haveVersion = r.getSystemHWVersion(k.version) == MRA_STATUS_SUCCESS;
    return k;
}

ProductKeys bladeKeys(ComputerSystemChassisMRADataObject& c)
{
    ProductKeys k;
    k.haveVendor = c.getManufacturer(k.vendor) == MRA_STATUS_SUCCESS;
    k.haveName = c.getChassisVersion(k.name) == MRA_STATUS_SUCCESS;
    k.haveSku = c.getChassisSKUNumber(k.sku) == MRA_STATUS_SUCCESS;
    k.haveNumber = c.getChassisSerialNumber(k.number) == MRA_STATUS_SUCCESS;
    k.haveVersion = c.getChassisVersion(k.version) == MRA_STATUS_SUCCESS;
    return k;
}

} // namespace

KAV_AggregateProduct::KAV_AggregateProduct(Logger& log, const std::string& nameSpace,
                                           ComputerSystemMRADataObject& record)
    : _nameSpace(nameSpace), _log(classLogger(log, _className)), _computerSystemMRADataObject(record)
{
    _log.info("cxtor()");
}

KAV_AggregateProduct::~KAV_AggregateProduct()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_AggregateProduct::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _className);
    systemKeys(_computerSystemMRADataObject).addKeys(path);
    return path;
}

CmpiInstance KAV_AggregateProduct::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    systemKeys(_computerSystemMRADataObject).addProperties(inst);
    return inst;
}

KAV_ServerProduct::KAV_ServerProduct(Logger& log, const std::string& nameSpace, ComputerSystemMRADataObject& system,
                                     ComputerSystemChassisMRADataObject& chassis)
    : _nameSpace(nameSpace), _log(classLogger(log, _className)), _computerSystemMRADataObject(system),
      _computerSystemChassisMRADataObject(chassis)
{
    _log.info("cxtor()");
}

KAV_ServerProduct::~KAV_ServerProduct()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_ServerProduct::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _className);
    bladeKeys(_computerSystemChassisMRADataObject).addKeys(path);
    return path;
}

CmpiInstance KAV_ServerProduct::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    bladeKeys(_computerSystemChassisMRADataObject).addProperties(inst);
    return inst;
}

} // namespace KAV
