#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Backends.h"
#include "CobaltDiscoverer.h"
#include "cobalt_eventbroker_client.h"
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
        letReaderRegister();
        adapter.reset();
        CobaltEventMonitor::setBeforeRegistering(nullptr);
        Sim::Clock::instance().setReal();
    }
    void start() { adapter.reset(internalCobaltControllerMRAFactory(log)); }
    void fast() { Sim::Clock::instance().setScaled(1000); }
    // Waits, in slices of simulated time, until pred holds.
    static bool waitFor(const std::function<bool()>& pred) { return KAVTest::eventually(pred, 100); }
    // The monitor's reader waits before it registers until let go.
    void holdReaderBack()
    {
        gateOpen = false;
        CobaltEventMonitor::setBeforeRegistering([this] {
            std::unique_lock<std::mutex> lock(gateMutex);
            gateCond.wait(lock, [this] { return gateOpen; });
        });
    }
    // Waits for the reader to have registered and read the controllers
    // handed out so far whole, as it does once registered: a pass that
    // began after they were handed out has run (the one under way may
    // have begun before).
    bool firstFullReadDone()
    {
        unsigned long begun = adapter->eventMonitor()->passes() + 1;
        return waitFor([&] { return adapter->eventMonitor()->passes() > begun; });
    }
    void letReaderRegister()
    {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            gateOpen = true;
        }
        gateCond.notify_all();
    }
    // The serial number of the simulated controller at index changes, and
    // the controller raises its event now rather than at the broker's next
    // NOTIFY, so that the test sees when the broker has taken it.
    void renameAndLetTheBrokerTakeIt(const std::string& serial, size_t index = 0)
    {
        Sim::Cobalt& sim = Sim::Cobalt::instance();
        {
            std::lock_guard<std::recursive_mutex> lock(sim.mutex());
            Sim::setState(root.path(), "/cobalt/controllers/" + std::to_string(index) + "/serial", serial);
            sim.pickUpChanges();
            ASSERT_GE(sim.pendingEvents(index), 1u);
        }
        ASSERT_TRUE(waitFor([&] { return sim.pendingEvents(index) == 0; }));
    }
    // The broker's NOTIFY through one node fails from now on, so that the
    // controller's events come through its other node.
    static void noEventsThrough(const std::string& node)
    {
        Sim::Cobalt::instance().injectOn(node, Sim::CobaltFault{Sim::CobaltFault::IoctlErrno, EIO, 0xC0, -1, 0, -1});
    }
    // A logger whose records go to standard output, for a test to capture.
    Logger& shownLog()
    {
        Sim::makeDirs(root("/tmp"));
        Sim::writeFile(root("/tmp/CobaltShown.stdout"), "");
        shown.reset(new Logger("CobaltShown"));
        return *shown;
    }
    // The nodes through which the reader logged the events it received.
    static std::vector<std::string> eventNodes(const std::string& out)
    {
        std::vector<std::string> nodes;
        const std::string mark = "Event received from: ";
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
            size_t from = at + mark.size(), end = out.find('\n', from);
            std::string line = out.substr(from, end == std::string::npos ? std::string::npos : end - from);
            nodes.push_back(line.substr(0, line.rfind('/'))); // less the LUN address
        }
        return nodes;
    }
    std::unique_ptr<Logger> shown; // outlives the adapter
    Logger log{"CobaltAdapterTest"};
    std::unique_ptr<InternalCobaltControllerMRA> adapter;
    std::mutex gateMutex;
    std::condition_variable gateCond;
    bool gateOpen = true;
};

TEST_F(CobaltAdapter, HandsOutTheControllerAndFollowsItsEvents)
{
    // Until the reader registers nothing but the hand-out reads the
    // controller.
    holdReaderBack();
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

    // A box's fan fails once the reader follows the events: its event
    // reaches the reader, which refreshes the controller with a full
    // rescan.
    EnclosureFanStatusTypeEnum fanBefore = c->getAllEnclosures()[1].getFanStatus();
    letReaderRegister();
    fast();
    ASSERT_TRUE(firstFullReadDone());
    uint32_t fullBefore = c->getPossibleSignificantDiskVectorChangeCount();
    Sim::setState(root.path(), "/cobalt/controllers/0/boxes/1/fan", "failed");
    ASSERT_TRUE(waitFor([&] { return c->getPossibleSignificantDiskVectorChangeCount() == fullBefore + 1; }));
    std::vector<CobaltEnclosure> boxes = c->getAllEnclosures();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(EnclosureFanStatusTypeOK, fanBefore);
    EXPECT_EQ(EnclosureFanStatusTypeFailed, boxes[1].getFanStatus());
    EXPECT_EQ(fanBefore, boxes[0].getFanStatus());
    EXPECT_GE(c->getControllerDataCount(), 2u);
    EXPECT_EQ(c->getControllerDataCount(), c->getDiskVectorCount());
}

// A change to the controller itself made before the reader has registered
// (held back here) is taken up once it has, although the broker read the
// controller's event while no client was connected.
TEST_F(CobaltAdapter, ChangeBeforeTheReaderRegistersIsTakenUp)
{
    holdReaderBack();
    start();
    CobaltController* c = adapter->getFirstData();
    ASSERT_NE(nullptr, c);
    fast();
    const std::string renamed = "QNC0077777";
    ASSERT_NO_FATAL_FAILURE(renameAndLetTheBrokerTakeIt(renamed));
    EXPECT_EQ(0u, adapter->eventMonitor()->registrationAttempts());
    letReaderRegister();
    std::string serial;
    EXPECT_TRUE(waitFor([&] {
        c->getCBData().getControllerSerialNumber(serial);
        return serial == renamed;
    })) << serial;
}

// One controller through two nodes: an event counts for both addresses,
// whichever node the broker read it through and whichever the adapter
// follows (here the event comes through the first node, and the adapter
// follows the second).
TEST_F(CobaltAdapter, AnEventCountsForEveryNodeOfItsController)
{
    Sim::layout(Sim::builtInProfile("storage"), root.path());
    Sim::Cobalt::instance().reload();
    noEventsThrough("/dev/sg2");
    CobaltDiscoverer found(log);
    ASSERT_EQ(0, found.discover());
    auto addressOf = [&](const std::string& node) {
        CobaltControllerAddress a;
        for (size_t n = 0; n < found.size(); ++n) {
            int i = static_cast<int>(n);
            if (node == found.get_controller_devicenode(i)) {
                a.set_lunaddress(reinterpret_cast<const char*>(found.get_controller_lunaddress(i)));
                a.set_device_node(found.get_controller_devicenode(i));
                a.set_slot(found.get_controller_slot(i));
                a.set_type(found.get_controller_type(i));
            }
        }
        return a;
    };
    CobaltControllerAddress first = addressOf("/dev/vciss/c0d0"), second = addressOf("/dev/sg2");
    ASSERT_STREQ("/dev/vciss/c0d0", first.get_device_node());
    ASSERT_STREQ("/dev/sg2", second.get_device_node());
    std::vector<CobaltController*> none;
    testing::internal::CaptureStdout();
    bool counted;
    uint32_t beforeFirst, afterFirst;
    {
        CobaltEventMonitor m(shownLog(), &none);
        m.addController(second);
        m.addController(first);
        m.identify(second, "QNC0021354");
        m.identify(first, "QNC0021354");
        fast();
        bool passed = waitFor([&] { return m.passes() > 0; });
        uint32_t beforeSecond = m.controller_needs_rescan(second);
        beforeFirst = m.controller_needs_rescan(first);
        Sim::CobaltEvent ev;
        ev.eventClass = 1;
        Sim::Cobalt::instance().queueEvent(0, ev);
        counted = passed && waitFor([&] { return m.controller_needs_rescan(second) > beforeSecond; });
        afterFirst = m.controller_needs_rescan(first);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(counted);
    EXPECT_EQ(beforeFirst + 1, afterFirst);
    EXPECT_EQ(std::vector<std::string>{"/dev/vciss/c0d0"}, eventNodes(out));
}

// The adapter hands the controller out through its first node and skips
// the second (after the other controller); an event the broker reads through the second node still
// reaches the controller handed out, which reads itself whole.
TEST_F(CobaltAdapter, AnEventThroughTheSkippedNodeReachesTheHandedOutController)
{
    Sim::layout(Sim::builtInProfile("storage"), root.path());
    Sim::Cobalt::instance().reload();
    noEventsThrough("/dev/vciss/c0d0");
    testing::internal::CaptureStdout();
    adapter.reset(internalCobaltControllerMRAFactory(shownLog()));
    CobaltController* c = adapter->getFirstData();
    CobaltController* next = c != nullptr ? adapter->getNextData(c) : nullptr;
    bool handedOut = next != nullptr && adapter->getNextData(next) == nullptr; // the second node is skipped
    std::string node = handedOut ? c->getCBData().get_controller_address().get_device_node() : "";
    fast();
    bool seen = false;
    if (handedOut && firstFullReadDone()) {
        uint32_t full = c->getPossibleSignificantDiskVectorChangeCount();
        Sim::CobaltEvent ev;
        ev.eventClass = 1;
        Sim::Cobalt::instance().queueEvent(0, ev);
        seen = waitFor([&] { return c->getPossibleSignificantDiskVectorChangeCount() > full; });
    }
    adapter.reset();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(handedOut);
    EXPECT_EQ("/dev/vciss/c0d0", node);
    EXPECT_TRUE(seen);
    EXPECT_EQ(std::vector<std::string>{"/dev/sg2"}, eventNodes(out));
}

// What changed before the reader registered may never come to it as an
// event: here another client comes first and takes what the broker kept
// while none was connected. Once registered the reader reads every
// controller whole at once, the second as well as the first (a timed
// refresh re-reads nothing of the controller itself).
TEST_F(CobaltAdapter, AChangeWhoseEventWentElsewhereIsReadOnceRegistered)
{
    Sim::layout(Sim::builtInProfile("storage"), root.path());
    Sim::Cobalt::instance().reload();
    holdReaderBack();
    start();
    std::vector<CobaltController*> handedOut;
    for (CobaltController* c = adapter->getFirstData(); c != nullptr; c = adapter->getNextData(c))
        handedOut.push_back(c);
    ASSERT_EQ(2u, handedOut.size());
    fast();
    const std::string renamed[] = {"QNC0077777", "QNC0088888"};
    for (size_t i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(renameAndLetTheBrokerTakeIt(renamed[i], i));
    int other = cb_eventbroker_register_for_events();
    ASSERT_GE(other, 0);
    size_t taken = 0;
    for (;;) {
        cb_eventbroker_eventdata_t* r = cb_eventbroker_get_event(other, 20000); // a bound, not a pause
        bool end = r == nullptr || cb_eventbroker_no_more_events(r) || cb_eventbroker_timeout_event(r);
        taken += end ? 0 : 1;
        cb_eventbroker_free_event(r);
        if (end)
            break;
    }
    EXPECT_GE(taken, 2u);
    letReaderRegister();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(renamed[i]);
        std::string serial;
        EXPECT_TRUE(waitFor([&] {
            handedOut[i]->getCBData().getControllerSerialNumber(serial);
            return serial == renamed[i];
        })) << serial;
    }
    cb_eventbroker_disconnect(other);
}

// Without events a controller is refreshed once its last event-driven
// refresh is more than 30 seconds old, on every pass from then on.
TEST_F(CobaltAdapter, RefreshesByTimeWithoutEvents)
{
    start();
    CobaltController* c = adapter->getFirstData();
    ASSERT_NE(nullptr, c);
    fast();
    ASSERT_TRUE(firstFullReadDone());
    uint32_t full = c->getPossibleSignificantDiskVectorChangeCount();
    uint32_t reads = c->getControllerDataCount();
    ASSERT_TRUE(waitFor([&] { return c->getControllerDataCount() >= reads + 2; }));
    EXPECT_EQ(full, c->getPossibleSignificantDiskVectorChangeCount());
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
