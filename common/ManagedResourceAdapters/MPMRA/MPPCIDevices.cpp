// Where the gathering finds the management processor's PCI functions.

#include "MPMRASMIF.h"

// From MPPCIDevicesPCIMRA.cpp, or MPPCIDevicesNone.cpp in a tree without
// the PCI device adapter.
MPPCIDeviceSource* defaultMPPCIDeviceSource(Logger& log);

namespace {

MPPCIDeviceSourceFactory factory = defaultMPPCIDeviceSource;

} // namespace

MPPCIDeviceSource* createMPPCIDeviceSource(Logger& log)
{
    return factory(log);
}

void setMPPCIDeviceSourceFactory(MPPCIDeviceSourceFactory f)
{
    factory = f != nullptr ? f : defaultMPPCIDeviceSource;
}
