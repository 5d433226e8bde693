/*
 * Publishes an enclosure as a computer system with its health. getInstance copies the last-seen
 * enclosure, turns its overall status into two published numbers through enclosureStatusOf, and
 * adds the fan, power-supply and temperature states unmapped. The key Name is the box text, which
 * the instance repeats.
 */
#include "KAV_CBStorageEnclosureProcessor.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageEnclosureProcessor::_name = "KAV_CBStorageEnclosureProcessor";

const EnclosureStatusMapRow enclosureStatusMap[3] = {
    {EnclosureStatusTypeOK, 2, 5},
    {EnclosureStatusTypeDegraded, 3, 10},
    {EnclosureStatusTypeError, 6, 20},
};

// Searches the three rows for an equal overall value and returns a copy of the row. Degraded gives
// operational 3 and health 10.
EnclosureStatusMapRow enclosureStatusOf(int overall)
{
    for (const EnclosureStatusMapRow& r : enclosureStatusMap)
        if (r.overall == overall)
            return r;
    // An unmapped status keeps its own number in overall, but gets zeros for the two published
    // fields, so callers need no error path.
    return {overall, 0, 0};
}

KAV_CBStorageEnclosureProcessor::KAV_CBStorageEnclosureProcessor(Logger& log, const std::string& nameSpace,
                                                                 int internalCBControllerNumber,
                                                                 CobaltEnclosure& cbEnclosure, CobaltController* cb)
    : CBEnclosureInstance(log, nameSpace, _name, internalCBControllerNumber, cbEnclosure, cb)
{
}

CmpiObjectPath KAV_CBStorageEnclosureProcessor::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("Name", boxText());
    return p;
}

CmpiInstance KAV_CBStorageEnclosureProcessor::getInstance()
{
    // Status and paths are both read from this one copy, so they belong to the same sighting of
    // the box.
    CobaltEnclosure box = lastEnclosure();
    CmpiInstance inst = newInstance();
    std::vector<CobaltPhysicalPath> paths = box.getPaths();
    EnclosureStatusMapRow status = enclosureStatusOf(box.getOverallStatus());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Name", boxText());
    inst.addProperty("NameFormat", "Other");
    inst.addProperty("ElementName", pathsToUserStr(paths, -1));
    inst.addProperty("IdentifyingDescriptions", cbStringArray({"Other Vendor Specific Name"}));
    // Element 0 here is described by element 0 of IdentifyingDescriptions, so both arrays must
    // grow together. Port text P and box number 2 give "P:2".
    inst.addProperty("OtherIdentifyingInfo",
                     cbStringArray({pathsToPortStr(paths) + ":" + std::to_string(box.getBoxNumber())}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(status.health));
    // Position carries the meaning: overall, fan, power supply, temperature. Only the first
    // element goes through the status map, so reordering would change what a client reads.
    inst.addProperty("OperationalStatus",
                     cbUint16Array({status.operational, static_cast<unsigned>(box.getFanStatus()),
                                    static_cast<unsigned>(box.getPowerSupplyStatus()),
                                    static_cast<unsigned>(box.getTempSensorStatus())}));
    addEnabledStates(inst);
    inst.addProperty("Dedicated", cbUint16Array({DedicatedOther}));
    inst.addProperty("OtherDedicatedDescriptions", cbStringArray({"SDE"}));
    return inst;
}

} // namespace KAV
