// The status texts of the channel device layer.

#include "VlrCi.h"

extern "C" {

const char* errormessages[41] = {
    "Successful.",
    "VLRCIDRV driver is not loaded.",
    "Unable to locate the device on this system.",
    "Memory allocation error.",
    "Bad name for the target connection object.",
    "The requested number of descriptors is not supported.",
    "The requested descriptor size is not supported.",
    "Unable to map device's base address register (BAR).",
    "Unable to map device's doorbell base address.",
    "Unable to map device's shared ram base address.",
    "The device is not reporting a shared memory region.",
    "The requested channel priority is not supported.",
    "All channels are currently in use for the requested priority.",
    "All connection objects are currently in use.",
    "Unable to allocate host memory for the target channel.",
    "Unable to map channel's host memory into caller's address space.",
    "Unable to map channel's send descriptor pool into caller's address space.",
    "Unable to map channel's recv descriptor pool into caller's address space.",
    "Unable to map channel's doorbell aperature into caller's address space.",
    "The driver is unable to process the specified object type.",
    "The send fifo is full.",
    "The receive fifo is empty.",
    "The requested message size is larger than the target descriptor size.",
    "The channel is still in use by 1 or more processes.",
    "Access to the requested channel is denied.",
    "The requested channel cannot be opened because it is marked for deletion.",
    "A valid key must be specified to open a channel.",
    "The device signature does not match this version of the VLRCIDRV driver.",
    "There are no channels pending service of the receive fifo.",
    "A signal event could not be created for a channel.",
    "A connection to the channel's event signal could not be obtained.",
    "The requested function is not implemented.",
    "The channel has no more pending waiters to alert.",
    "The requested function for the target channel only supports polling.",
    "The routine timedout without completing the request.",
    "The channel interface is not initialized.",
    "The adapter is not responding to a channel request.",
    "The caller's environment context is not valid for this function.",
    "The target channel has been disconnected due to an adapter reset.",
    "An invalid parameter was passed to this routine.",
    "Error code not supported.",
};

const char* VlrCiStatusMessage(uint32_t StatusCode)
{
    return StatusCode < 40 ? errormessages[StatusCode] : errormessages[40];
}

void VlrCiPrintBuffer(const void*, uint32_t)
{
}

} // extern "C"
