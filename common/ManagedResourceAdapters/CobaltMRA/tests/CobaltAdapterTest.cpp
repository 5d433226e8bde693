#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Backends.h"
#include "CobaltFixture.h"
#include "HostSeam.h"
#include "InternalCobaltControllerMRA.h"
#include "Layout.h"

namespace {

// The adapter over the simulated controllers, its monitor's two threads
// running for real; once the first controller is out, time runs a thousand
// times faster (the reader's 30-second wait passes in 30 ms).
class CobaltAdapter : public CobaltFixture {
protected:
    void TearDown() override
    {
        adapter.reset();
        Sim::Clock::instance().setReal();
    }
    void start() { adapter.reset(internalCobaltControllerMRAFactory(log)); }
    void fast() { Sim::Clock::instance().setScaled(1000); }
    // Waits, in slices of simulated time, until pred holds.
    static bool waitFor(const std::function<bool()>& pred) { return KAVTest::eventually(pred, 100); }
    Logger log{"CobaltAdapterTest"};
    std::unique_ptr<InternalCobaltControllerMRA> adapter;
};

TEST_F(CobaltAdapter, HandsOutTheControllerAndFollowsItsEvents)
{
    start();
    CobaltController* c = adapter->getFirstData();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, adapter->getNextData(c));
    EXPECT_EQ(0u, c->getCBData().getInstanceID());
    // The first refresh consumed the new controller's initial event.
    EXPECT_EQ(1u, c->getControllerDataCount());
    EXPECT_EQ(1u, c->getPossibleSignificantDiskVectorChangeCount());
    std::vector<Driverinfo> drivers;
    ASSERT_EQ(MRA_STATUS_SUCCESS, adapter->getDriverInfo(drivers));
    ASSERT_EQ(1u, drivers.size());
    EXPECT_EQ("QN QN AC24i", drivers[0].HBAName);
    EXPECT_EQ("3.6.20-QN", drivers[0].DriverVersion);
    EXPECT_EQ(2u, c->getLastAllEnclosures().size());
    std::vector<CobaltLogicalDisk> lastVolumes;
    c->getLastLogicalDisks(lastVolumes);
    ASSERT_EQ(2u, lastVolumes.size());
    EXPECT_EQ(4u, lastVolumes[1].getLastAllPhysicalDisks().size());
    EXPECT_FALSE(adapter->controllerNeedsRescan(c));

    // A box's fan fails: its event reaches the reader, which refreshes
    // the controller with a full rescan. (Events the broker sees before
    // the reader has registered go to no one: the first pass shows it has.)
    EnclosureFanStatusTypeEnum fanBefore = c->getAllEnclosures()[1].getFanStatus();
    fast();
    ASSERT_TRUE(waitFor([&] { return adapter->eventMonitor()->passes() > 0; }));
    Sim::setState(root.path(), "/cobalt/controllers/0/boxes/1/fan", "failed");
    ASSERT_TRUE(waitFor([&] { return c->getPossibleSignificantDiskVectorChangeCount() == 2; }));
    std::vector<CobaltEnclosure> boxes = c->getAllEnclosures();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(EnclosureFanStatusTypeOK, fanBefore);
    EXPECT_EQ(EnclosureFanStatusTypeFailed, boxes[1].getFanStatus());
    EXPECT_EQ(fanBefore, boxes[0].getFanStatus());
    EXPECT_GE(c->getControllerDataCount(), 2u);
    EXPECT_EQ(c->getControllerDataCount(), c->getDiskVectorCount());
}

// Without events a controller is refreshed once its last event-driven
// refresh is more than 30 seconds old, on every pass from then on.
TEST_F(CobaltAdapter, RefreshesByTimeWithoutEvents)
{
    start();
    CobaltController* c = adapter->getFirstData();
    ASSERT_NE(nullptr, c);
    fast();
    ASSERT_TRUE(waitFor([&] { return c->getControllerDataCount() >= 3; }));
    EXPECT_EQ(1u, c->getPossibleSignificantDiskVectorChangeCount());
    EXPECT_EQ(MRA_STATUS_SUCCESS, adapter->rescanController(c));
}

// A controller seen through its driver node and its SCSI generic node is
// handed out once; the second controller still comes.
TEST_F(CobaltAdapter, OneControllerThroughTwoNodesIsHandedOutOnce)
{
    Sim::layout(Sim::builtInProfile("storage"), root.path());
    Sim::Cobalt::instance().reload();
    start();
    CobaltController* first = adapter->getFirstData();
    ASSERT_NE(nullptr, first);
    CobaltController* second = adapter->getNextData(first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, adapter->getNextData(second));
    std::string a, b;
    first->getCBData().getControllerSerialNumber(a);
    second->getCBData().getControllerSerialNumber(b);
    EXPECT_EQ((std::vector<std::string>{"QNC0021354", "QNC0044120"}), (std::vector<std::string>{a, b}));
    // The second controller numbers its drives from 0x80 in commands (an
    // offset taken as a signed byte would address none of them).
    std::vector<CobaltPhysicalDisk> drives = second->getAllPhysicalDisks();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(0u, drives[0].diskID);
    EXPECT_EQ(CobaltPhysicalDiskStatusOK, drives[0].getStatus());
    std::vector<Driverinfo> drivers;
    adapter->getDriverInfo(drivers);
    EXPECT_EQ(2u, drivers.size());
}

TEST_F(CobaltAdapter, NothingToHandOut)
{
    layOut(Sim::json());
    start();
    EXPECT_EQ(nullptr, adapter->getFirstData());
}

} // namespace

namespace {

// The adapter's end: the monitor asks the broker to stop, joins the
// reader, then the broker, and clears its lists before any controller goes.
TEST_F(CobaltAdapter, OrderedShutdown)
{
    Sim::makeDirs(root("/tmp"));
    Sim::writeFile(root("/tmp/CobaltShutdown.stdout"), "");
    Logger shown("CobaltShutdown");
    testing::internal::CaptureStdout();
    adapter.reset(internalCobaltControllerMRAFactory(shown));
    bool handedOut = adapter->getFirstData() != nullptr;
    fast();
    bool passed = waitFor([&] { return adapter->eventMonitor()->passes() > 0; });
    adapter.reset();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(handedOut && passed);
    size_t end = out.find("InternalCobaltControllerMRA][Info] dxtor()");
    ASSERT_NE(std::string::npos, end);
    out = out.substr(end);
    std::vector<std::string> order = {"InternalCobaltControllerMRA][Info] dxtor()",
                                      "CobaltEventMonitor][Info] dxtor",
                                      "leaving reader thread",
                                      "event read thread join complete",
                                      "clearing  lists",
                                      "dxtor done",
                                      "CobaltController][Info] dxtor()"};
    size_t at = 0;
    for (const std::string& line : order) {
        size_t found = out.find(line, at);
        ASSERT_NE(std::string::npos, found) << line << "\n" << out;
        at = found;
    }
    EXPECT_EQ(std::string::npos, out.find("Unexpected NULL event"));
}

// A broker that cannot start leaves the reader trying again, with pauses of at most 30 seconds; the monitor's end cuts
// the pause short.
TEST_F(CobaltAdapter, ReaderKeepsTryingWhileTheBrokerIsDown)
{
    // A file that is no socket where the broker's socket belongs: the
    // broker leaves it alone and cannot start.
    Sim::makeDirs(root("/tmp"));
    Sim::writeFile(root("/tmp/cb_event_broker"), "not a socket");
    fast();
    std::vector<CobaltController*> none;
    CobaltEventMonitor m(log, &none);
    CobaltControllerAddress a;
    a.set_device_node("/dev/vciss/c0d0");
    a.set_slot(65535);
    a.set_type(1);
    m.addController(a);
    m.addController(a); // known already: no second entry, no thread
    ASSERT_TRUE(waitFor([&] { return m.registrationAttempts() >= 4; })) << m.registrationAttempts();
    EXPECT_TRUE(m.readerRunning());
    EXPECT_EQ(1u, m.controller_needs_rescan(a));
    EXPECT_EQ(0u, m.passes());
}

} // namespace
