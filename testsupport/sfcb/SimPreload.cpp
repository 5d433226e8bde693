// Preloaded into the real broker (LD_PRELOAD), whose provider processes it
// forks inherit it: the simulated server laid out at $KAV_ROOT served to the
// provider modules there as the stand-in object manager serves it to them,
// its clock $KAV_SIM_CLOCK times faster (1 when unset).

#include <cstdlib>

#include "Serve.h"

namespace {

__attribute__((constructor)) void serveTheSimulatedServer()
{
    const char* factor = getenv("KAV_SIM_CLOCK");
    double f = factor != nullptr ? atof(factor) : 1.0;
    Sim::serveSimulatedServer(f > 0 ? f : 1.0);
}

} // namespace
