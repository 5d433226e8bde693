// Without the PCI device adapter there is no source: the records carry no
// PCI functions.

#include "MPMRASMIF.h"

MPPCIDeviceSource* defaultMPPCIDeviceSource(Logger&)
{
    return nullptr;
}
