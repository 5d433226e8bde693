#ifndef KAV_SIM_SERVE_H
#define KAV_SIM_SERVE_H
// The simulated server laid out at $KAV_ROOT served in this process, as an
// object manager's process serves it to the provider modules it loads: the
// management processor, the memory services and the storage controllers
// follow the root's state, and the clock runs clockFactor times faster.

namespace Sim {

void serveSimulatedServer(double clockFactor);

} // namespace Sim

#endif
