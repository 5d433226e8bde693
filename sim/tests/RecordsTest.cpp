#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "Backends.h"
#include "Cobalt.h"
#include "Layout.h"
#include "MemoryRom.h"
#include "Mp.h"
#include "Serve.h"
#include "TestSupport.h"

namespace {

// Every list the simulated hardware keeps of what it was sent: a way to
// add the record numbered i, and the number of the latest kept (-1 when
// the list is empty; modulo `cycle` for a list of few distinct records)
// with the count kept.
struct RecordList {
    const char* what;
    std::function<void(int)> add;
    std::function<std::pair<int, size_t>()> latest;
    int cycle;
    int number(int i) const { return cycle ? i % cycle : i; }
};

template <class List, class Number> std::pair<int, size_t> lastOf(const List& list, Number number)
{
    return {list.empty() ? -1 : number(list.back()), list.size()};
}

std::vector<RecordList> recordLists()
{
    Sim::Mp& mp = Sim::Mp::instance();
    Sim::Cobalt& cb = Sim::Cobalt::instance();
    Sim::MemoryRom& rom = Sim::MemoryRom::instance();
    return {
        {"processor traps",
         [&](int i) {
             Sim::MpTrap t;
             t.specific = static_cast<uint32_t>(i);
             mp.recordTrap(t);
         },
         [&] { return lastOf(mp.traps(), [](const Sim::MpTrap& t) { return static_cast<int>(t.specific); }); }, 0},
        {"host names", [&](int i) { mp.recordHostName(std::to_string(i)); },
         [&] { return lastOf(mp.hostNameWrites(), [](const std::string& s) { return std::stoi(s); }); }, 0},
        {"CLI commands", [&](int i) { mp.recordCli(std::to_string(i)); },
         [&] { return lastOf(mp.cliCommands(), [](const std::string& s) { return std::stoi(s); }); }, 0},
        {"processor requests",
         [&](int i) {
             uint8_t b[2] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
             mp.recordSmifRequest(b, sizeof b);
         },
         [&] {
             return lastOf(mp.smifRequests(), [](const std::vector<uint8_t>& r) { return r[0] | r[1] << 8; });
         },
         0},
        {"open flags",
         [&](int i) {
             mp.countHandle(1, i);
             mp.countHandle(-1, 0);
         },
         [&] { return lastOf(mp.openFlags(), [](int f) { return f; }); }, 0},
        {"channel brackets", [&](int i) { mp.recordQuill(i % 2 == 0); },
         [&] { return lastOf(mp.quillBrackets(), [](const std::string& s) { return s == "open" ? 0 : 1; }); }, 2},
        {"array controller commands",
         [&](int i) {
             std::lock_guard<std::recursive_mutex> lock(cb.mutex());
             Sim::CobaltCommand c;
             c.size = static_cast<uint32_t>(i);
             cb.record(c);
         },
         [&] { return lastOf(cb.commands(), [](const Sim::CobaltCommand& c) { return static_cast<int>(c.size); }); },
         0},
        {"memory SPD reads",
         [&](int i) {
             uint8_t out[8];
             rom.spdChunk(0, 0, i, out);
         },
         [&] { return lastOf(rom.spdOffsets(), [](int o) { return o; }); }, 0},
    };
}

// A test reads every record; a server that runs for days keeps the latest
// few of each list, the newest always among them.
TEST(Records, KeptWholeOrTheLatestOnly)
{
    KAVTest::TempRoot root;
    Sim::layout(Sim::defaultProfile(), root.path());
    Sim::Mp::instance().reload();
    Sim::Cobalt::instance().reload();
    Sim::MemoryRom::instance().reload();
    struct {
        size_t kept, atLeast, atMost;
    } cases[] = {{0, 50, 50}, {4, 4, 8}};
    for (const RecordList& list : recordLists()) {
        SCOPED_TRACE(list.what);
        int next = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kept);
            Sim::keepLatestRecords(c.kept);
            size_t before = list.latest().second;
            for (int i = 0; i < 50; ++i)
                list.add(next++);
            std::pair<int, size_t> last = list.latest();
            size_t got = c.kept == 0 ? last.second - before : last.second;
            EXPECT_GE(got, c.atLeast);
            EXPECT_LE(got, c.atMost);
            EXPECT_EQ(list.number(next - 1), last.first);
        }
    }
    Sim::keepLatestRecords(0);
}

// The server as it is run keeps a thousand of each.
TEST(Records, TheServedServerKeepsTheLatestThousand)
{
    KAVTest::TempRoot root;
    Sim::layout(Sim::defaultProfile(), root.path());
    Sim::serveSimulatedServer(1.0);
    Sim::Cobalt::instance().reload();
    for (const RecordList& list : recordLists()) {
        SCOPED_TRACE(list.what);
        for (int i = 0; i < 2001; ++i)
            list.add(i);
        std::pair<int, size_t> last = list.latest();
        EXPECT_GE(last.second, 1000u);
        EXPECT_LE(last.second, 2000u);
        EXPECT_EQ(list.number(2000), last.first);
    }
    // The count of SPD requests still counts them all.
    EXPECT_EQ(2001, Sim::MemoryRom::instance().spdRequests());
    Sim::keepLatestRecords(0);
}

} // namespace
