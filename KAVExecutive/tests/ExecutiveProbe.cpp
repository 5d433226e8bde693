#include "ExecutiveProbe.h"

#include <map>
#include <mutex>

#include "Backends.h"

namespace ExecutiveProbe {

namespace {
std::mutex m;
std::map<std::string, std::vector<uint64_t>> calls;
} // namespace

void record(const std::string& provider)
{
    std::lock_guard<std::mutex> lock(m);
    calls[provider].push_back(Sim::Clock::instance().sleepsPassed());
}

std::vector<uint64_t> ticks(const std::string& provider)
{
    std::lock_guard<std::mutex> lock(m);
    return calls[provider];
}

void reset()
{
    std::lock_guard<std::mutex> lock(m);
    calls.clear();
}

} // namespace ExecutiveProbe
