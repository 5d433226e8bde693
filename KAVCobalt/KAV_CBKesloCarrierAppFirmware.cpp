/*
 * Binds the shared CBCarrierFirmware class to the application firmware of a drive's carrier: the
 * row supplies the display text, the status text and the revision getter, and the base class does
 * the rest.
 */
#include "KAV_CBKesloCarrierAppFirmware.h"

namespace KAV {

const std::string KAV_CBKesloCarrierAppFirmware::_name = "KAV_CBKesloCarrierAppFirmware";

namespace {

const CBCarrierFirmwareRow row = {"Keslo Carrier Application Firmware", "Keslo Carrier Application Firmware Status: OK",
                                  &CobaltPhysicalDisk::getKesloCarrierAppFWRev};

} // namespace

KAV_CBKesloCarrierAppFirmware::KAV_CBKesloCarrierAppFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                                             CobaltPhysicalDisk& physicalDisk, CobaltController* cb)
    : CBCarrierFirmware(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb, row)
{
}

} // namespace KAV
