#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include "Cobalt.h"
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

} // namespace
