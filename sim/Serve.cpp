#include "Serve.h"

#include <cstdlib>

#include "Backends.h"
#include "Layout.h"
#include "MemoryRom.h"
#include "Mp.h"
#include "Sas.h"
#include "Scsi.h"

namespace Sim {

void serveSimulatedServer(double clockFactor)
{
    // A server that runs for days keeps only the latest of the simulated
    // hardware's records of what it was sent.
    keepLatestRecords(1000);
    Mp::instance().reload();
    // The ROM memory services follow the root's state from the start, so
    // that memory events set with kavsim set reach them.
    MemoryRom::instance().reload();
    // The SAS controllers' device nodes answer from the root's state.
    serveSasDevices();
    Clock::instance().setScaled(clockFactor);
    // The parallel SCSI controllers' control node, when the server has them.
    const char* root = getenv("KAV_ROOT");
    if (root != nullptr && loadState(root).contains("scsi"))
        serveScsiDevices();
}

} // namespace Sim
