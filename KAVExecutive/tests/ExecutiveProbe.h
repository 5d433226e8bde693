#ifndef KAV_EXECUTIVE_TESTS_PROBE_H
#define KAV_EXECUTIVE_TESTS_PROBE_H
// What the test modules tell the executive's tests: the tick (sleeps let
// through the simulator's gated clock) of every "PerformWork" they ran.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"

namespace ExecutiveProbe {

KAV_EXPORT void record(const std::string& provider);
KAV_EXPORT std::vector<uint64_t> ticks(const std::string& provider);
KAV_EXPORT void reset();

} // namespace ExecutiveProbe

#endif
