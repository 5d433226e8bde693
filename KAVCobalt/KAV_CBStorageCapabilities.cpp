/*
 * Publishes what redundancy a controller's drives allow, for the whole controller or for one
 * array. The array id chosen at construction shapes the InstanceID and the element name. The
 * redundancy figures come from a count over all drives of the controller, so they do not vary with
 * the array id.
 */
#include "KAV_CBStorageCapabilities.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageCapabilities::_name = "KAV_CBStorageCapabilities";

// The array id is copied, so the array object is not needed after construction.
KAV_CBStorageCapabilities::KAV_CBStorageCapabilities(Logger& log, const std::string& nameSpace,
                                                     int internalCBControllerNumber, CobaltZCTArray& ZCTArray,
                                                     CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _arrayID(ZCTArray.getArrayID())
{
}

KAV_CBStorageCapabilities::~KAV_CBStorageCapabilities() = default;

CmpiObjectPath KAV_CBStorageCapabilities::getPath()
{
    std::string id = _name + "-" + std::to_string(static_cast<uint32_t>(_id));
    // Controller 1 with array "A" gives "KAV_CBStorageCapabilities-1-A"; with an empty id it ends
    // at "-1".
    if (!_arrayID.empty())
        id += "-" + _arrayID;
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", id);
    return p;
}

CmpiInstance KAV_CBStorageCapabilities::getInstance()
{
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    inst.addProperty("InstanceID", path.getKey("InstanceID").str());
    CobaltControllerData cd = lastRecord();
    const std::string id = std::to_string(static_cast<uint32_t>(_id));
    int slot = 0;
    std::string where;
    // The sign of the slot selects the wording: 3 gives "in Slot 3", 0 gives "Embedded" and a
    // negative one "External", both followed by the controller number. The failure test must come
    // first, since slot starts at 0 and would otherwise read as embedded.
    if (cd.getPCISlotNumber(slot) != MRA_STATUS_SUCCESS)
        where = "UNKNOWN-" + id;
    else if (slot > 0)
        where = "in Slot " + std::to_string(slot);
    else if (slot == 0)
        where = "Embedded " + id;
    else
        where = "External " + id;
    std::string element = "Cobalt " + where;
    if (!_arrayID.empty())
        element += ": Array " + _arrayID;
    inst.addProperty("ElementName", element);
    inst.addProperty("ElementType", static_cast<CMPIUint16>(ElementTypeStoragePool));
    inst.addProperty("DeltaReservationDefault", static_cast<CMPIUint16>(0));
    inst.addProperty("DeltaReservationMax", static_cast<CMPIUint16>(0));
    inst.addProperty("DeltaReservationMin", static_cast<CMPIUint16>(0));
    unsigned n = 0;
    for (const CobaltPhysicalDisk& pd : _cb->getLastAllPhysicalDisks())
        if (pd.getConfiguration() == 2)
            ++n;
    // Three counted drives give data redundancy 1 and package redundancy 1; four give 2 and 2. A
    // single drive gives 1 and 0, and noSinglePoint is false.
    const CMPIUint16 data = n % 2 == 1 ? 1 : 2;
    const bool noSinglePoint = n >= 2;
    const CMPIUint16 package = n < 2 ? 0 : n < 4 ? 1 : 2;
    inst.addProperty("DataRedundancyDefault", data);
    inst.addProperty("DataRedundancyMax", data);
    inst.addProperty("DataRedundancyMin", static_cast<CMPIUint16>(1));
    inst.addProperty("NoSinglePointOfFailure", noSinglePoint);
    inst.addProperty("NoSinglePointOfFailureDefault", noSinglePoint);
    inst.addProperty("PackageRedundancyDefault", package);
    inst.addProperty("PackageRedundancyMax", package);
    inst.addProperty("PackageRedundancyMin", static_cast<CMPIUint16>(0));
    return inst;
}

} // namespace KAV
