#ifndef KAV_MP_TEST_FIXTURE_H
#define KAV_MP_TEST_FIXTURE_H
// A private root laid out from the default profile, with the simulated
// management processor following it.

#include <gtest/gtest.h>

#include "Layout.h"
#include "Logger.h"
#include "Mp.h"
#include "TestSupport.h"

class MPFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::Mp::instance().reload();
    }
    // Changes the simulated server, as a test between two polls would.
    void set(const std::string& pointer, const Sim::json& value)
    {
        Sim::setState(root.path(), pointer, value);
        Sim::Mp::instance().reload();
    }
    void inject(Sim::MpFault::Kind kind, int value, uint16_t command = 0, int offset = 0)
    {
        Sim::MpFault f{kind, value, command, offset};
        Sim::Mp::instance().inject(f);
    }
    KAVTest::TempRoot root;
    Logger log{"MPMRATest"};
};

#endif
