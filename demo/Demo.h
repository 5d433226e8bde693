#ifndef KAV_DEMO_H
#define KAV_DEMO_H
// Each area of the system adds one part to the main job's demonstration:
//   static Demo::Part part(20, "SMBIOS", [](const std::string& root) {...});
// Parts run in the order of their numbers (the subsystem's number times
// ten is the custom), each printing what the system reads from the
// simulated server laid out at root (KAV_ROOT is set to it).

#include <functional>
#include <string>

namespace Demo {

using Body = std::function<void(const std::string& root)>;

struct Part {
    Part(int order, const char* title, Body body);
};

void heading(const char* title);

} // namespace Demo

#endif
