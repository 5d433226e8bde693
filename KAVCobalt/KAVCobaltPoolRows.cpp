// The driver identity, the pools with their capabilities, the initiator
// ports of one controller, and the status collection of all of them.
#include "KAVCobaltProvider.h"

using namespace CmpiCpp;

namespace KAV {

void KAVCobaltProvider::_createDriverIdentityInstances(CBControllerBuild&, CobaltControllerData&) {}

void KAVCobaltProvider::_createPrimordialPoolInstances(CBControllerBuild&) {}

void KAVCobaltProvider::_createPoolInstances(CBControllerBuild&) {}

void KAVCobaltProvider::_createInitiatorPortInstances(CBControllerBuild&) {}

void KAVCobaltProvider::_createStatusCollection(const std::vector<KAV_CBArraySystem*>&, const CmpiObjectPath&) {}

} // namespace KAV
