#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <thread>
#include <vector>

#include "Cobalt.h"
#include "HostSeam.h"
#include "Layout.h"
#include "Mp.h"
#include "MpHardware.h"
#include "TestSupport.h"

namespace {

// One reader of the root's state as the running system has it: the value
// it now gives for a state pointer.
struct StateReader {
    const char* what;
    const char* pointer;
    std::function<nlohmann::json()> read;
};

std::vector<StateReader> readers()
{
    return {
        {"array controller", "/cobalt/controllers/0/serial",
         [] {
             Sim::Cobalt& cb = Sim::Cobalt::instance();
             std::lock_guard<std::recursive_mutex> lock(cb.mutex());
             cb.pickUpChanges();
             return cb.section()["controllers"][0]["serial"];
         }},
        {"management processor", "/mp/serial",
         [] {
             Sim::Mp& mp = Sim::Mp::instance();
             std::lock_guard<std::recursive_mutex> lock(mp.mutex());
             mp.present();
             return mp.section()["serial"];
         }},
        {"processor hardware", "/mp/firmware/date", [] { return Sim::hwStateAt("/mp/firmware/date"); }},
        {"host name", "/server/hostname",
         [] {
             char name[256];
             return KAVHost::sysHostName(name, sizeof name) == 0 ? nlohmann::json(name) : nlohmann::json();
         }},
        {"kernel release", "/server/kernel/release",
         [] {
             struct utsname u;
             return KAVHost::sysUname(&u) == 0 ? nlohmann::json(u.release) : nlohmann::json();
         }},
    };
}

// Changes of the same size within one tick of the file system's clock
// leave the same time behind (and, with the file replaced each time, the
// same inode every other change): each reader follows to the last one.
TEST(StateFollow, ChangesWithinOneClockTickAreSeen)
{
    for (const StateReader& r : readers()) {
        SCOPED_TRACE(r.what);
        KAVTest::TempRoot root;
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::Mp::instance().reload();
        Sim::Cobalt::instance().reload();
        std::string state = Sim::statePath(root.path());
        Sim::setState(root.path(), r.pointer, "STAMP-0");
        ASSERT_EQ("STAMP-0", r.read());
        struct stat st;
        ASSERT_EQ(0, stat(state.c_str(), &st));
        const struct timespec tick[2] = {st.st_mtim, st.st_mtim};
        for (const char* value : {"STAMP-1", "STAMP-2"}) {
            Sim::setState(root.path(), r.pointer, value);
            ASSERT_EQ(0, utimensat(AT_FDCWD, state.c_str(), tick, 0));
        }
        EXPECT_EQ("STAMP-2", r.read());
    }
}

// The state file as it stands, with the value at pointer replaced.
std::string stateWith(const std::string& root, const char* pointer, const char* value)
{
    nlohmann::json state = Sim::loadState(root);
    state[nlohmann::json::json_pointer(pointer)] = value;
    return state.dump(2) + "\n";
}

Sim::Profile profileWith(const char* pointer, const char* value)
{
    Sim::Profile p = Sim::defaultProfile();
    p.doc[nlohmann::json::json_pointer(pointer)] = value;
    return p;
}

// One way the state of the running system's root changes under it.
struct StateChange {
    const char* how;
    std::function<void(const std::string& root, const char* pointer, const char* value)> make;
};

// Every way the state changes is seen by the next read, whoever makes it:
// this process, another writing the file in place (within one clock tick,
// the same size and time left behind) or renaming a new one over it, a new
// layout at the root or above it, the root itself moved on.
TEST(StateFollow, EveryChangeIsSeenByTheNextRead)
{
    const std::vector<StateChange> changes = {
        {"set by this process", [](const std::string& root, const char* ptr,
                                   const char* value) { Sim::setState(root, ptr, value); }},
        {"written in place within one clock tick",
         [](const std::string& root, const char* ptr, const char* value) {
             std::string state = Sim::statePath(root);
             struct stat st;
             ASSERT_EQ(0, stat(state.c_str(), &st));
             KAVTest::writeFile(state, stateWith(root, ptr, value));
             const struct timespec tick[2] = {st.st_mtim, st.st_mtim};
             ASSERT_EQ(0, utimensat(AT_FDCWD, state.c_str(), tick, 0));
         }},
        {"renamed over",
         [](const std::string& root, const char* ptr, const char* value) {
             KAVTest::writeFile(root + "/.sim/next.json", stateWith(root, ptr, value));
             ASSERT_EQ(0, rename((root + "/.sim/next.json").c_str(), Sim::statePath(root).c_str()));
         }},
        {"laid out anew",
         [](const std::string& root, const char* ptr, const char* value) {
             Sim::layout(profileWith(ptr, value), root);
         }},
        {"laid out anew above the root",
         [](const std::string& root, const char* ptr, const char* value) {
             std::string above = root.substr(0, root.rfind('/'));
             ASSERT_EQ(0, rename(above.c_str(), (above + ".gone").c_str()));
             Sim::layout(profileWith(ptr, value), root); // the old tree kept (with the root's temporary one)
         }},
        {"KAV_ROOT moved to another root",
         [](const std::string& root, const char* ptr, const char* value) {
             std::string other = root + ".other";
             Sim::layout(profileWith(ptr, value), other);
             setenv("KAV_ROOT", other.c_str(), 1);
         }},
    };
    for (const StateChange& change : changes)
        for (const StateReader& r : readers()) {
            SCOPED_TRACE(std::string(change.how) + ", read by " + r.what);
            KAVTest::TempRoot top;
            std::string root = top.path() + "/above/root";
            Sim::layout(Sim::defaultProfile(), root);
            setenv("KAV_ROOT", root.c_str(), 1);
            Sim::Mp::instance().reload();
            Sim::Cobalt::instance().reload();
            Sim::setState(root, r.pointer, "STAMP-0");
            ASSERT_EQ("STAMP-0", r.read());
            ASSERT_EQ("STAMP-0", r.read()); // the answer kept
            change.make(root, r.pointer, "STAMP-1");
            EXPECT_EQ("STAMP-1", r.read());
            KAVTest::removeTree(root + ".other");
        }
}

// A sensor's reading is the one the state gives now: each change, however
// it is made, is seen by the next read of the record, and a record the
// change left alone reads as before.
TEST(StateFollow, SensorReadingsFollowTheState)
{
    using nlohmann::json;
    const struct {
        const char* how;
        std::function<void(const std::string& root, const char* pointer, const json& value)> make;
    } changes[] = {
        {"set by this process",
         [](const std::string& root, const char* ptr, const json& value) { Sim::setState(root, ptr, value); }},
        {"written in place within one clock tick",
         [](const std::string& root, const char* ptr, const json& value) {
             std::string state = Sim::statePath(root);
             struct stat st;
             ASSERT_EQ(0, stat(state.c_str(), &st));
             json next = Sim::loadState(root);
             next[json::json_pointer(ptr)] = value;
             KAVTest::writeFile(state, next.dump(2) + "\n");
             const struct timespec tick[2] = {st.st_mtim, st.st_mtim};
             ASSERT_EQ(0, utimensat(AT_FDCWD, state.c_str(), tick, 0));
         }},
        {"renamed over",
         [](const std::string& root, const char* ptr, const json& value) {
             json next = Sim::loadState(root);
             next[json::json_pointer(ptr)] = value;
             KAVTest::writeFile(root + "/.sim/next.json", next.dump(2) + "\n");
             ASSERT_EQ(0, rename((root + "/.sim/next.json").c_str(), Sim::statePath(root).c_str()));
         }},
    };
    auto read = [](unsigned record, IPMI_sensor_values_t& v) {
        SDR_entry_t sdr;
        memset(&sdr, 0, sizeof sdr);
        sdr.RecID = static_cast<uint16_t>(record);
        return Sim::hwSensorRead(&sdr, &v);
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.how);
        KAVTest::TempRoot root;
        Sim::layout(Sim::defaultProfile(), root.path());
        setenv("KAV_ROOT", root.path().c_str(), 1);
        Sim::Mp::instance().reload();
        Sim::setState(root.path(), "/sdrs/0/reading", json{{"value", 100.0}, {"masked", 1}, {"raw", 7}});
        IPMI_sensor_values_t v, other;
        ASSERT_EQ(0, read(1, other));
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_EQ(0, read(0, v));
            EXPECT_EQ(100.0f, v.Converted);
            EXPECT_EQ(1, v.MaskedStates);
            EXPECT_EQ(7, v.raw[0]);
        }
        change.make(root.path(), "/sdrs/0/reading/value", 200.0);
        ASSERT_EQ(0, read(0, v));
        EXPECT_EQ(200.0f, v.Converted);
        change.make(root.path(), "/sdrs/0/reading/masked", 2);
        ASSERT_EQ(0, read(0, v));
        EXPECT_EQ(2, v.MaskedStates);
        EXPECT_EQ(2, v.States);
        change.make(root.path(), "/sdrs/0/reading/error", BMC_ERR_IO);
        EXPECT_EQ(BMC_ERR_IO, read(0, v));
        json unread = Sim::loadState(root.path())["sdrs"][0];
        unread.erase("reading");
        change.make(root.path(), "/sdrs/0", unread);
        EXPECT_EQ(BMC_ERR_BUSY, read(0, v));
        IPMI_sensor_values_t again;
        ASSERT_EQ(0, read(1, again));
        EXPECT_EQ(other.Converted, again.Converted);
        EXPECT_EQ(other.MaskedStates, again.MaskedStates);
    }
}

// The object manager's threads read the state at once while it changes:
// each reader, once the last change is made, reads the last value.
TEST(StateFollow, ReadersOnManyThreadsFollowTheChanges)
{
    KAVTest::TempRoot root;
    Sim::layout(Sim::defaultProfile(), root.path());
    Sim::setState(root.path(), "/server/hostname", "STAMP-0");
    std::atomic<bool> done{false};
    std::vector<std::string> last(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < last.size(); ++t)
        threads.emplace_back([&, t] {
            const StateReader r = readers()[t % 2 == 0 ? 2 : 3];
            for (bool finished = false; !finished;) {
                finished = done.load(); // read once more after the last change
                nlohmann::json v = r.read();
                last[t] = v.is_string() ? v.get<std::string>() : v.dump();
            }
        });
    for (int i = 1; i <= 20; ++i) {
        Sim::setState(root.path(), "/mp/firmware/date", "STAMP-" + std::to_string(i));
        Sim::setState(root.path(), "/server/hostname", "STAMP-" + std::to_string(i));
    }
    done = true;
    for (std::thread& t : threads)
        t.join();
    for (const std::string& v : last)
        EXPECT_EQ("STAMP-20", v);
}

} // namespace
