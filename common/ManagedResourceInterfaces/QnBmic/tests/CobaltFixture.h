#ifndef QNBMIC_COBALT_FIXTURE_H
#define QNBMIC_COBALT_FIXTURE_H
// A private root laid out from the default server, whose "cobalt" section a
// test may replace, with the simulated controllers answering it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cobalt.h"
#include "Layout.h"
#include "TestSupport.h"

class CobaltFixture : public ::testing::Test {
protected:
    void SetUp() override { layOut(Sim::defaultProfile().doc["cobalt"]); }
    void layOut(const Sim::json& cobalt)
    {
        Sim::Profile p = Sim::defaultProfile();
        if (cobalt.is_null())
            p.doc.erase("cobalt");
        else
            p.doc["cobalt"] = cobalt;
        Sim::layout(p, root.path());
        Sim::Cobalt::instance().reload();
    }
    // One controller with the given nodes, otherwise the default one.
    static Sim::json controllerWith(const std::vector<std::string>& nodes)
    {
        Sim::json c = Sim::defaultProfile().doc["cobalt"]["controllers"][0];
        c["nodes"] = nodes;
        c.erase("volumeNodes");
        return c;
    }
    std::vector<Sim::CobaltCommand> log() { return Sim::Cobalt::instance().commands(); }
    void fault(Sim::CobaltFault::Kind k, int value, int code = -1, int offset = 0, int times = 1)
    {
        Sim::CobaltFault f{k, value, code, -1, offset, times};
        Sim::Cobalt::instance().inject(f);
    }
    KAVTest::TempRoot root;
};

#endif
