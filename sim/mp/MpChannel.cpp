// The channel library's nodes: "/dev/qnlumo/d0ccbN" and the vmkernel
// driver's nodes, where packets are written and read, and the old driver's
// "/dev/vlrci" with its shared FIFOs.

#include "MpInternal.h"

namespace Sim {

void serveChannelNodes()
{
}

} // namespace Sim
