/*
 * Presents one array controller as a path and an instance, and decides when its drive views are
 * out of date. The path and the instance both use the name fixed at construction, so they agree.
 * getInstance reads the controller data once and hands the same object to _getHealthState. The two
 * change counts that needRescan compares live in the CobaltController, not in the view, and a true
 * answer uses the change up, so the caller has to act on it.
 */
#include "QNVC_CBController.h"

using namespace CmpiCpp;

namespace KAV {

const std::string QNVC_CBController::_className = "QNVC_CBController";

QNVC_CBController::QNVC_CBController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                     CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _className, internalCBControllerNumber, cb),
      _name("zivControllerQNCB" + std::to_string(internalCBControllerNumber))
{
    // Changes up to now count as seen, because the drive views are built after this one from the
    // current lists. A change that arrives later still triggers a rescan.
    _cb->setConsumedPossibleSignificantDiskVectorChangeCount(_cb->getPossibleSignificantDiskVectorChangeCount());
}

bool QNVC_CBController::needRescan()
{
    // The count is read once and that same value is stored below, so a change arriving in between
    // is reported by the next call. Several changes collapse into one: with 4 consumed and 6
    // counted, this call stores 6 and returns true, and the next returns false.
    uint32_t c = _cb->getPossibleSignificantDiskVectorChangeCount();
    if (c == _cb->getConsumedPossibleSignificantDiskVectorChangeCount())
        return false;
    _log.info("Internal controller %d needs rescan.\n", _id);
    _cb->setConsumedPossibleSignificantDiskVectorChangeCount(c);
    return true;
}

CmpiObjectPath QNVC_CBController::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _className);
    p.addKey("Name", _name);
    return p;
}

CMPIUint16 QNVC_CBController::_getHealthState(const CobaltControllerData& cd)
{
    _log.info("QNVC_CBController::_getHealthState");
    // Stays 0 when the status can't be read or is none of the three handled below.
    CMPIUint16 health = 0;
    controllerOperationalStatusEnum st = controllerOperationalStatusUnknown;
    if (cd.getControllerOperationalStatus(st) == MRA_STATUS_SUCCESS) {
        _log.info("controller operational status %d", static_cast<int>(st));
        health = st == controllerOperationalStatusOK         ? 5
                 : st == controllerOperationalStatusDegraded ? 10
                 : st == controllerOperationalStatusError    ? 20
                                                             : 0;
    }
    _log.info("controller health state %d", static_cast<int>(health));
    return health;
}

CmpiInstance QNVC_CBController::getInstance()
{
    _log.info("QNVC_CBController::getInstance");
    CobaltControllerData cd = _cb->getCBData();
    CmpiInstance inst = newInstance();
    std::string manufacturer, model;
    cd.getManufacturer(manufacturer);
    cd.getModel(model);
    std::string element = manufacturer + model + " Controller";
    int slot = 0;
    // A positive number names the slot and zero means embedded; a failed read or a negative number
    // adds nothing. Slot 2 on controller 3 ends the text with " Controller : Slot 2 : QNCB3".
    if (cd.getPCISlotNumber(slot) == MRA_STATUS_SUCCESS) {
        if (slot > 0)
            element += " : Slot " + std::to_string(slot);
        else if (slot == 0)
            element += " : Embedded";
    }
    element += " : QNCB" + std::to_string(_id);
    inst.addProperty("CreationClassName", _className);
    inst.addProperty("Name", _name);
    inst.addProperty("ElementName", element);
    inst.addProperty("HealthState", _getHealthState(cd));
    return inst;
}

} // namespace KAV
