#include <gtest/gtest.h>

#include <memory>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemLedMRA.h"

namespace {

TEST(ComputerSystemLedMRA, ListsLedsAndReadsTheirStates)
{
    KAVTest::SimServer sim(R"({"leds": [{"number": 1, "state": 3}, {"number": 2, "state": 3}],
      "sdrs": [{"name": "UID", "entity": [23, 1], "sensorType": 24, "readingType": 3, "reading": {"masked": 3}}]})");
    Logger log;
    std::unique_ptr<ComputerSystemLedMRA> a(computerSystemLedMRAFactory(log));
    std::vector<ComputerSystemMRALedDataObject> leds;
    ComputerSystemMRALedDataObject r(log);
    for (MRAStatusEnum rc = a->getFirstData(false, r); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(false, r))
        leds.push_back(r);
    ASSERT_EQ(3u, leds.size());
    EXPECT_EQ(3u, leds[2]._instanceID);
    computerSystemLedTypeEnum t;
    computerSystemLedStateEnum s;
    const computerSystemLedTypeEnum types[] = {UidLed, InternalHealthLed, ChassisUidLed};
    for (int i = 0; i < 3; ++i) {
        leds[i].getComputerSystemLedType(t);
        EXPECT_EQ(types[i], t);
    }
    EXPECT_EQ(MRA_STATUS_SUCCESS, leds[0].getComputerSystemLedState(s));
    EXPECT_EQ(LedBlinking, s);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, leds[1].getComputerSystemLedState(s)) << "health code 3 is unknown";
    EXPECT_EQ(MRA_STATUS_SUCCESS, leds[2].getComputerSystemLedState(s));
    EXPECT_EQ(LedOff, s) << "bits 0 and 1 both set";

    sim.set("/leds/1/state", 1);
    leds[1].getComputerSystemLedState(s);
    EXPECT_EQ(LedAmber, s);
    sim.set("/sdrs/0/reading/masked", 2);
    leds[2].getComputerSystemLedState(s);
    EXPECT_EQ(LedOn, s);

    a.reset();
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, leds[0].getComputerSystemLedState(s));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, leds[2].getComputerSystemLedState(s));
}

TEST(ComputerSystemLedMRA, NoLeds)
{
    KAVTest::SimServer sim(R"({"leds": [], "sdrs": []})");
    Logger log;
    std::unique_ptr<ComputerSystemLedMRA> a(computerSystemLedMRAFactory(log));
    ComputerSystemMRALedDataObject r(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getFirstData(false, r));
}

} // namespace
