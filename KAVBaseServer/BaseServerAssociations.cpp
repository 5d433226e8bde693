// The class names of the associations declared in their headers alone.
#include "KAV_ComputerSystemPackage.h"
#include "KAV_InstalledOS.h"
#include "KAV_RunningOS.h"

namespace KAV {

const std::string KAV_RunningOS::_name = "KAV_RunningOS";
const std::string KAV_InstalledOS::_name = "KAV_InstalledOS";
const std::string KAV_ComputerSystemPackage::_name = "KAV_ComputerSystemPackage";

} // namespace KAV
