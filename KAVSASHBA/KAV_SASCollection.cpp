#include "KAV_SASCollection.h"

#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SASStorageSpecificCollection::_name = "KAV_SASStorageSpecificCollection";

CMPIUint16 KAV_SASStorageSpecificCollection::groupStatus() const
{
    operationalStatus worst = statusOK;
    for (const SAS_LL_HBA* h = _hbalist; h != nullptr; h = h->pNext) {
        uint8_t c = h->Data.OverallCondition;
        operationalStatus s = c == 2 ? statusOK : c == 3 ? statusDegraded : c == 4 ? statusError : statusUnknown;
        worst = updateWorst(worst, s);
    }
    return static_cast<CMPIUint16>(worst);
}

void KAV_SASStorageSpecificCollection::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", _name + "-1");
}

void KAV_SASStorageSpecificCollection::addProperties(CmpiInstance& inst)
{
    CMPIUint16 status = groupStatus();
    const char* text =
        status == 2   ? "SAS HBA controllers and the attached storage are operating properly."
        : status == 3 ? "One or more SAS HBAs, physical drives, logical drives, or storage enclosures are in degraded "
                        "condition."
        : status == 6 ? "One or more SAS HBA failures or logical drive failures have occurred, or one or more storage "
                        "enclosures are in critical condition."
                      : "One or more SAS HBAs, physical drives, logical drives, or storage enclosures are in unknown "
                        "condition.";
    inst.addProperty("Caption", "SAS HBA Consolidated Status");
    inst.addProperty("Description", "A consolidated OperationalStatus for all QNSAS_ArraySystem instances");
    inst.addProperty("ElementName", "SAS HBA Consolidated Status");
    inst.addProperty("InstanceID", _name + "-1");
    inst.addProperty("GroupOperationalStatus", uint16Array({status}));
    inst.addProperty("GroupStatusDescriptions", stringArray({text}));
}

} // namespace KAV
