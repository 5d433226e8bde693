#ifndef KAV_KAVPOLLEDWORKER_H
#define KAV_KAVPOLLEDWORKER_H
// The executive's record of one autostarted module: where to call
// "PerformWork", how often, and how the calls went.

#include <cstdint>
#include <string>

namespace KAV {

struct KAVPolledWorker {
    std::string providerName;
    std::string className;
    std::string nameSpace;
    int32_t pollInterval = 0;
    int32_t lastCall = 0; // tick counter, started at the stagger
    uint32_t passStatusCount = 0;
    uint32_t failStatusCount = 0;
    uint32_t exceptionCount = 0;
    uint64_t maxWorkerTime = 0;  // microseconds
    uint64_t lastWorkerTime = 0; // microseconds
};

} // namespace KAV

#endif
