#ifndef FWTEST_FRAMEWORKMODULES_H
#define FWTEST_FRAMEWORKMODULES_H
// The two demonstration modules loaded into the stand-in object manager,
// with the text logs of both switched on.

#include <string>

#include "OmHarness.h"

namespace FwTest {

inline std::string registrations()
{
    std::string text = KAVTest::readFile(FWDEMO_REG);
    auto put = [&](const std::string& name, const std::string& file) {
        for (size_t at; (at = text.find(" " + name + " ")) != std::string::npos;)
            text.replace(at + 1, name.size(), file);
    };
    put("libKAVFwDemoFanProvider.so", FWDEMO_FAN_MODULE);
    put("libKAVFwDemoSystemProvider.so", FWDEMO_SYSTEM_MODULE);
    return text;
}

inline KAVTest::OmHarness::Options options()
{
    KAVTest::OmHarness::Options o;
    o.registrations = registrations();
    o.logSources = {"KAVFwDemoFan", "KAVFwDemoSystem"};
    return o;
}

struct Modules {
    KAVTest::OmHarness om{options()};
    // Loads both modules and builds their providers.
    void warmUp()
    {
        for (const char* a : {"root/qnz:KAV_AutoStartFwDemoFan.ProviderName=\"KAVFwDemoFan\"",
                              "root/qnz:KAV_AutoStartFwDemoSystem.ProviderName=\"KAVFwDemoSystem\""})
            om.invoke(om.local(a), "PerformWork", om.args());
    }
    static CmpiCpp::CmpiStatus failure(const std::function<void()>& call) { return KAVTest::OmHarness::failure(call); }
};

} // namespace FwTest

#endif
