#ifndef TAPLINK_INTERNAL_H
#define TAPLINK_INTERNAL_H

#include "TaplinkBackend.h"

namespace Taplink {

// The backend when bmc is an open handle, else null.
Backend* openBackend(BMC_t* bmc);

} // namespace Taplink

#endif
