/*
 * Binds the shared CBCarrierFirmware class to the boot loader firmware of a drive's carrier,
 * through a row of two texts and a revision getter.
 */
#include "KAV_CBKesloCarrierBootldrFirmware.h"

namespace KAV {

const std::string KAV_CBKesloCarrierBootldrFirmware::_name = "KAV_CBKesloCarrierBootldrFirmware";

namespace {

// The texts and the getter must speak of the same firmware: a getter for another revision with the
// same signature would compile and show the wrong version.
const CBCarrierFirmwareRow row = {"Keslo Carrier Bootloader Firmware", "Keslo Carrier Bootloader Firmware Status: OK",
                                  &CobaltPhysicalDisk::getKesloCarrierBootLoaderFWRev};

} // namespace

KAV_CBKesloCarrierBootldrFirmware::KAV_CBKesloCarrierBootldrFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                                                     CobaltPhysicalDisk& physicalDisk, CobaltController* cb)
    : CBCarrierFirmware(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb, row)
{
}

} // namespace KAV
