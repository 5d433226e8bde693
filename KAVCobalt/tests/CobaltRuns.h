#ifndef KAV_COBALT_TESTS_COBALTRUNS_H
#define KAV_COBALT_TESTS_COBALTRUNS_H
// Waiting for what the array module shows after a change of the simulated
// controllers.

#include <functional>
#include <string>
#include <vector>

#include "ModuleHarness.h"
#include "TestSupport.h"

namespace CobaltTest {

// Calls run() ("PerformWork", and whatever the test gathers) until seen()
// holds, and tells whether it did. The adapter takes a change up on its own
// threads at whatever pace the machine allows, so the wait ends when the
// test sees what it needs, not after a number of tries; between tries the
// adapter's threads have a slice of 5 seconds of the test's clock (5 ms
// with the clock a thousand times faster). Only a change that never comes
// ends the wait otherwise, after five minutes of real time, inside the
// test's own time limit.
inline bool runUntil(const std::function<void()>& run, const std::function<bool()>& seen)
{
    return KAVTest::eventually(
        [&] {
            run();
            return seen();
        },
        5000, 5 * 60);
}

// "PerformWork" (on the module's autostart instance) until a run raises
// alerts; those alerts.
inline std::vector<nlohmann::json> runUntilAlerts(KAVTest::ModuleHarness& h, const std::string& autostart)
{
    std::vector<nlohmann::json> alerts;
    runUntil(
        [&] {
            EXPECT_EQ(nlohmann::json(0), h.performWork(autostart)["value"]);
            alerts = h.takeIndications();
        },
        [&] { return !alerts.empty(); });
    return alerts;
}

} // namespace CobaltTest

#endif
