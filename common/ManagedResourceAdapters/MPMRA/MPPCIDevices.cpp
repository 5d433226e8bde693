// The management processor's PCI functions, from the PCI device adapter.

#include "MPMRASMIF.h"

namespace {

// The PCI device adapter library is not part of this build yet: until it
// is, there is no source and the records carry no PCI functions.
MPPCIDeviceSource* noSource(Logger&)
{
    return nullptr;
}

MPPCIDeviceSourceFactory factory = noSource;

} // namespace

MPPCIDeviceSource* createMPPCIDeviceSource(Logger& log)
{
    return factory(log);
}

void setMPPCIDeviceSourceFactory(MPPCIDeviceSourceFactory f)
{
    factory = f != nullptr ? f : noSource;
}
