// What a run changes for the drives that gained or lost paths, and for the
// drives that joined or left a logical drive, changed their role in it, or
// whose spare became active or went back to standby.
#include "KAVCobaltProvider.h"

#include "CBEngineRun.h"
#include "KAV_CBArrayController.h"

using namespace CmpiCpp;

namespace KAV {

void KAVCobaltProvider::_drivePathChanges(CBControllerBuild&, const CBChangeLists&, CBEngineRun&) {}

void KAVCobaltProvider::_logicalDiskMembershipChanges(CBControllerBuild&, const CBChangeLists&, CBEngineRun&) {}

} // namespace KAV
