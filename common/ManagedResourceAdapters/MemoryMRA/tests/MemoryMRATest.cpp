// The memory adapter on the simulated servers: the rack server whose
// DIMMs hang off its two processors, the server with four mirrored
// memory boards, the same through the management processor (iCRU), and a
// server with SMBIOS alone. Events reach the adapter through the ROM
// services' polling thread.

#include <functional>

#include <gtest/gtest.h>

#include "Backends.h"
#include "HostSeam.h"
#include "Layout.h"
#include "MemoryMRA.h"
#include "MemoryRom.h"
#include "Mp.h"
#include "TestSupport.h"

namespace {

// Each test picks a server profile through start(), which loads the process-wide memory services,
// and then builds adapters that read from them. TearDown() runs before the members are destroyed,
// so the services are unloaded while the root directory still exists.
class ServerFixture : public ::testing::Test {
protected:
    // The services go first, because their polling thread works with the simulated ROM and clock
    // that are reset after them. Both are shared by the whole process and would otherwise carry
    // over into the next test. This also runs after tests that loaded nothing or have already
    // unloaded.
    void TearDown() override
    {
        memoryMRA_UnloadMRI();
        Sim::MemoryRom::instance().load(nullptr);
        Sim::Clock::instance().setReal();
    }

    // The order matters: the edit has to be in the document before layout() writes it under the
    // root, the simulated ROM and management processor read it from there, and the services load
    // last because loading already queries both. A test may call this again after unloading.
    void start(const std::string& profile, std::function<void(Sim::json&)> edit = nullptr)
    {
        // SPD pacing and 120 s polls run ten thousand times faster.
        Sim::Clock::instance().setScaled(10000.0);
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        Sim::layout(p, root.path());
        Sim::MemoryRom::instance().reload();
        Sim::Mp::instance().reload();
        memoryMRA_LoadMRI();
    }

    // Gives up after 100000 sleeps of one simulated second, which is about 10 s of real time at
    // the scale set by start(). A true result uses up the update flag, so a second call waits for
    // another update.
    bool waitForUpdate()
    {
        for (int i = 0; i < 100000; ++i) {
            if (gIsMemoryUpdated())
                return true;
            KAVHost::sleepMs(1000);
        }
        return false;
    }

    // Ignores the getter's status, so a board without descriptions yields an empty list.
    static std::vector<std::string> texts(const MemoryMRAMemBoardSlotObject& b)
    {
        std::vector<std::string> t;
        b.getStatusDescriptions(t);
        return t;
    }

    KAVTest::TempRoot root;
    Logger log{"MemoryMRATest"};
};

} // namespace

TEST_F(ServerFixture, RackServerListsItsDimmsAndRedundancy)
{
    start("default");
    ASSERT_TRUE(gCRUDriverIsLoaded);
    EXPECT_FALSE(gResMemMRI->m_iCRUSupported);
    // The DIMMs hang off the two processors and the ROM numbers them across
    // the whole system: one board per processor, four DIMMs each.
    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(2u, boards.GetCount());
    EXPECT_EQ(3, gMem_UseProcessorNumbers());
    MemoryMRAMemBoardSlotObject board;
    ASSERT_EQ(MRA_STATUS_SUCCESS, boards.getFirstData(false, board));
    // The adapter remembers its position between calls: first, next, and then no next after the
    // second board.
    ASSERT_EQ(MRA_STATUS_SUCCESS, boards.getNextData(false, board));
    EXPECT_EQ(MRA_STATUS_NO_NEXT, boards.getNextData(false, board));
    // DIMM labels count per processor, sockets across the system: "PROC 2 DIMM 1" is socket 4 + 1
    // = 5. In the location texts the fifth byte is the processor and the sixth the socket, hence
    // 02-05 for that DIMM.
    struct Row {
        unsigned short number;
        const char* location;
        const char* label;   // of the board's first DIMM
        const char* serial;
        unsigned short socket;
        const char* dimmLocation;
    } rows[] = {{1, "FF-FF-FF-FF-01-FF-FF-7A", "PROC 1 DIMM 1", "1A2B1101", 1, "FF-FF-FF-FF-01-01-FF-79"},
                {2, "FF-FF-FF-FF-02-FF-FF-7A", "PROC 2 DIMM 1", "1A2B1105", 5, "FF-FF-FF-FF-02-05-FF-79"}};
    for (size_t b = 0; b < 2; ++b) {
        const Row& r = rows[b];
        SCOPED_TRACE(r.label);
        const MemoryMRAMemBoardSlotObject& bd = boards[static_cast<unsigned>(b)];
        unsigned short n = 0;
        bd.getNumber(n);
        EXPECT_EQ(r.number, n);
        std::string loc;
        bd.getSlotPhysLoc(loc);
        EXPECT_EQ(r.location, loc);
        // Starts as true so that an untouched value fails the check.
        bool hosting = true;
        bd.getHostingBoard(hosting);
        EXPECT_FALSE(hosting);
        int total = 0, available = 0;
        bd.getTotalMemory(total);
        bd.getAvailableMemory(available);
        EXPECT_EQ(4 * 16384, total);
        EXPECT_EQ(2 * 16384, available); // mirrored
        ASSERT_EQ(4u, bd.memModuleSlots.size());
        const MemoryMRAMemModuleSlotObject& m = bd.memModuleSlots[0];
        std::string label, serial;
        m.getBankLabel(label);
        m.getSerialNumber(serial);
        EXPECT_EQ(r.label, label);
        EXPECT_EQ(r.serial, serial);
        unsigned short socket = 0;
        m.getSocketNumber(socket);
        EXPECT_EQ(r.socket, socket);
        m.getSlotPhysLoc(loc);
        EXPECT_EQ(r.dimmLocation, loc);
        std::vector<unsigned char> spd;
        ASSERT_EQ(MRA_STATUS_SUCCESS, m.getSpd(spd));
        ASSERT_EQ(256u, spd.size());
        EXPECT_EQ(0x0B, spd[2]);
    }

    MemoryRedundancySetMRA sets(log);
    ASSERT_EQ(1u, sets.GetCount());
    std::vector<std::string> current;
    sets[0].getCurrentConfigurations(current);
    EXPECT_EQ(std::vector<std::string>{"Mirroring Intra Socket"}, current);
    uint16_t red = 0;
    sets[0].getRedundancyStatus(red);
    EXPECT_EQ(memRedStatusREDUNDANT, red);
    std::vector<uint16_t> tos;
    sets[0].getTypeOfSet(tos);
    EXPECT_EQ(std::vector<uint16_t>{3}, tos);

    MemoryOsMemoryMRA os(log);
    ASSERT_EQ(1u, os.GetCount());
    uint64_t blocks = 0;
    os[0].getNumberOfBlocks(blocks);
    // The count is in bytes and covers all eight DIMMs, 8 * 16384 MB = 131072 MB, although the
    // boards report half of theirs as available. The value is 2 to the power of 37, so the shift
    // needs a 64-bit operand.
    EXPECT_EQ(131072ULL << 20, blocks);
    EXPECT_FALSE(gIsMemoryUpdated());
}

// The ROM's events name memory boards: the rack server here keeps its
// DIMMs on the system board (its DIMM locations name no processor).
TEST_F(ServerFixture, CorrectableErrorEventReachesTheNextAdapter)
{
    // With processor 0 the eight DIMMs no longer split into two boards, which is why one board is
    // expected below.
    start("default", [](Sim::json& doc) {
        for (Sim::json& r : doc["smbios"]["records"])
            if (r["type"] == "dimmLocation")
                r["processor"] = 0;
    });
    // ECC threshold on DIMM 3 of the system board.
    Sim::MemoryRom::instance().queueEvent(1, 0, (0 << 8) | 3, 0);
    ASSERT_TRUE(waitForUpdate());
    // Reading the flag clears it, so the update reported to waitForUpdate() is not reported twice.
    EXPECT_FALSE(gIsMemoryUpdated());
    // The adapter must be built after the wait, since it fills its list from the services when it
    // is constructed.
    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(1u, boards.GetCount());
    unsigned short health = 0;
    boards[0].getHealthState(health);
    EXPECT_EQ(memHealthStateDEGRADED, health);
    EXPECT_EQ((std::vector<std::string>{"Memory board status: Degraded",
                                        "Memory board status: Correctable error threshold for pre-failure warranty "
                                        "has been exceeded"}),
              texts(boards[0]));
}

TEST_F(ServerFixture, MirrorOfAFailedBoardIsMarked)
{
    start("board");
    MemoryBoardSlotMRA before(log);
    ASSERT_EQ(4u, before.GetCount());
    // The first entry being board 1 fixes the indexing used below: after[2] is board 3 and
    // after[3] its mirror, board 4.
    unsigned short n = 0;
    before[0].getNumber(n);
    EXPECT_EQ(1, n);

    // Uncorrectable error on board 3, DIMM 1; its mirror (board 4) took over.
    Sim::MemoryRom::instance().setDimmStatus(3, 1, 2);
    // The third argument holds the board in its high byte and the DIMM in its low byte, here
    // 0x0301. The event is queued after the DIMM's status is set, so the polling thread finds the
    // failed DIMM when it handles the event.
    Sim::MemoryRom::instance().queueEvent(2, 2, (3 << 8) | 1, 0);
    ASSERT_TRUE(waitForUpdate());
    MemoryBoardSlotMRA after(log);
    ASSERT_EQ(4u, after.GetCount());
    EXPECT_EQ(std::vector<std::string>{"Memory board status: OK"}, texts(after[3]));
    // at(0) throws on an empty list, so a board without texts fails the test and does not read
    // past the end.
    EXPECT_EQ("Memory board status: Degraded", texts(after[2]).at(0));
    StatusList st;
    after[2].memModuleSlots[0].getOperationalStatus(st);
    EXPECT_EQ((StatusList{3, 5}), st);

    MemoryOsMemoryMRA os(log);
    std::vector<std::string> osTexts;
    // One degraded board is enough to degrade the status of the system memory as a whole.
    os[0].getStatusDescriptions(osTexts);
    EXPECT_EQ(std::vector<std::string>{"System memory status: Degraded"}, osTexts);
    MemoryRedundancySetMRA sets(log);
    uint16_t red = 0;
    sets[0].getRedundancyStatus(red);
    EXPECT_EQ(memRedStatusDEGRADED, red); // mirror partly engaged
}

// The ROM's board error code decides the board's status, texts and health.
// (The memory services word some codes only on other generations; the
// test puts each in the services' record of board 1.)
TEST_F(ServerFixture, BoardErrorCodesGiveTheirStatus)
{
    // Codes 2 and 3 must come out alike. Code 14 has no wording of its own, so it gives a single
    // unknown status and one text, where the others give an overall status plus a specific one.
    const struct {
        unsigned code;
        StatusList status;
        std::vector<std::string> texts;
        unsigned short health;
    } cases[] = {
        {3, {3, 3}, {"Memory board status: Degraded", "Memory board status: Configuration error"}, 10},
        {2, {3, 3}, {"Memory board status: Degraded", "Memory board status: Configuration error"}, 10},
        {4, {6, 6}, {"Memory board status: Error", "Memory board status: Bus or power error"}, 20},
        {14, {0}, {"Memory board status: Unknown"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Loads the services anew for each row, so that the code written for one row does not
        // linger in the next.
        start("board");
        ASSERT_NE(nullptr, gResMemMRI);
        // The services index boards by number, the adapter's list from 0: Board[1] here is
        // boards[0] below. The code has to be written before the adapter is built, because the
        // adapter reads it then.
        gResMemMRI->m_MemoryData.Memory.Board[1].ulError = c.code;
        MemoryBoardSlotMRA boards(log);
        ASSERT_EQ(4u, boards.GetCount());
        StatusList st;
        // 99 is in none of the rows, whereas 0 is the expected health for code 14 and would hide a
        // getter that wrote nothing.
        unsigned short health = 99;
        boards[0].getOperationalStatus(st);
        boards[0].getHealthState(health);
        EXPECT_EQ(c.status, st);
        EXPECT_EQ(c.texts, texts(boards[0]));
        EXPECT_EQ(c.health, health);
        // start() loads the services again in the next round, so they are unloaded here and not
        // left to TearDown().
        memoryMRA_UnloadMRI();
    }
}

TEST_F(ServerFixture, ManagementProcessorAnswersForTheRom)
{
    // Two things are set to bring in the management processor: the feature record that announces
    // iCRU and the variable that holds the memory modes.
    start("board", [](Sim::json& doc) {
        for (Sim::json& r : doc["smbios"]["records"])
            if (r["type"] == "featureSupport")
                r["iCru"] = 7;
        // Revision, generation, current mode (mirroring intra socket),
        // capabilities (advanced ECC, spare rank, mirroring), setup mode.
        doc["mp"]["variables"]["VLHICRU"] = "01 0a 10 00 13 00 10 00";
    });
    ASSERT_TRUE(gResMemMRI->m_iCRUSupported);
    // The call counters show that module and board data really went through the management
    // processor, which the lists alone could not tell.
    EXPECT_GT(Sim::MemoryRom::instance().icruCalls(ICRU_MINOR_MODULE_DATA), 0);
    EXPECT_GT(Sim::MemoryRom::instance().icruCalls(ICRU_MINOR_BOARD_DATA), 0);
    MemoryRedundancySetMRA sets(log);
    ASSERT_EQ(1u, sets.GetCount());
    std::vector<std::string> avail, current;
    sets[0].getConfigurationsAvailable(avail);
    sets[0].getCurrentConfigurations(current);
    // The capability value 0x13 is 0x10 + 0x02 + 0x01, one bit for each of the three modes. The
    // current mode 0x10 has one bit and so gives one text.
    EXPECT_EQ((std::vector<std::string>{"Advanced ECC", "Online Spare Rank", "Mirroring Intra Socket"}), avail);
    EXPECT_EQ(std::vector<std::string>{"Mirroring Intra Socket"}, current);
    MemoryBoardSlotMRA boards(log);
    EXPECT_EQ(4u, boards.GetCount());

    // A reply without success leaves the last status in place.
    _RESMEM_CART_STATUS before;
    ASSERT_TRUE(gResMemMRI->MemoryGeneric(before, 2));
    Sim::MemoryRom::instance().failIcru(ICRU_MINOR_BOARD_DATA, true);
    // The status is preset to 42 because the call must return 0 and leave the caller's structure
    // alone when the reply reports a failure.
    _BOARDSTATUS bs = {42, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, gResMemMRI->MemoryiCRUGetBoardStatus(&bs, 2));
    EXPECT_EQ(42u, uint32_t(bs.Status));
}

TEST_F(ServerFixture, SmbiosOnlyServerHasNoRedundancySet)
{
    start("smbiosonly");
    EXPECT_FALSE(gCRUDriverIsLoaded);
    MemoryRedundancySetMRA sets(log);
    EXPECT_EQ(0u, sets.GetCount());
    MemoryMRARedundancySetObject r;
    // An empty list answers the first request with "no next", the same code that ends a normal
    // walk through the list.
    EXPECT_EQ(MRA_STATUS_NO_NEXT, sets.getFirstData(false, r));

    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(2u, boards.GetCount());
    EXPECT_EQ(4u, boards[1].memModuleSlots.size());
    unsigned short n = 0;
    boards[1].getNumber(n);
    EXPECT_EQ(2, n);
    std::string label;
    boards[1].memModuleSlots[0].getBankLabel(label);
    // The label built from SMBIOS carries a further text behind the locator, while the rack
    // server's ROM path gives just "PROC 2 DIMM 1".
    EXPECT_EQ("PROC 2 DIMM 1 Not Specified", label);

    MemoryOsMemoryMRA os(log);
    uint64_t blocks = 0, ending = 0;
    os[0].getNumberOfBlocks(blocks);
    os[0].getEndingAddress(ending);
    EXPECT_EQ(131072u, blocks); // MB with a block size of 1 on this path
    EXPECT_EQ((131072ULL - 1) * 1024, ending);
    EXPECT_FALSE(gIsMemoryUpdated());
}

// On the SMBIOS path a module's speed in nanoseconds is 1000 / MHz rounded
// down, but never below 1 ns; an unknown speed (0 MHz) stays 0.
TEST_F(ServerFixture, SmbiosModuleSpeedHasAOneNanosecondFloor)
{
    // 1000 / 333 gives 3 and 1000 / 800 gives 1. 1000 / 2400 would round down to 0 and is raised
    // to 1, so that a known speed cannot be mistaken for an unknown one. 0 MHz must not reach the
    // division.
    const unsigned mhz[] = {333, 800, 2400, 0};
    const unsigned ns[] = {3, 1, 1, 0};
    start("smbiosonly", [&](Sim::json& doc) {
        size_t i = 0;
        // Sets the first four memory devices, which are the DIMMs of the first board. The test on
        // i comes before its use as an index, so the later devices keep their speed and mhz is not
        // read past its end.
        for (Sim::json& r : doc["smbios"]["records"])
            if (r["type"] == "memoryDevice" && i < 4)
                r["speed"] = mhz[i++];
    });
    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(2u, boards.GetCount());
    ASSERT_EQ(4u, boards[0].memModuleSlots.size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(mhz[i]);
        // 99 rather than 0, because 0 is the right answer for the last row.
        unsigned int speed = 99, max = 99;
        boards[0].memModuleSlots[i].getSpeed(speed);
        boards[0].memModuleSlots[i].getMaxMemSpeed(max);
        EXPECT_EQ(ns[i], speed);
        EXPECT_EQ(mhz[i], max);
    }
}

namespace {

// The rack server as a newer generation reports it: DIMMs numbered per
// processor, the ROM answered by the management processor, and memory
// errors counted by the management processor's memory sensor.
void processorLayout(Sim::json& doc)
{
    for (Sim::json& r : doc["smbios"]["records"]) {
        if (r["type"] == "featureSupport")
            r["iCru"] = 7;
        if (r["type"] == "dimmLocation") {
            // The old number is read before "dimm" is overwritten, since both new values derive
            // from it: DIMM 6 becomes processor 5 / 4 + 1 = 2, DIMM 5 % 4 + 1 = 2.
            int n = r["dimm"].get<int>();
            // Board 0 makes the location name a processor in place of a memory board.
            r["board"] = 0;
            r["processor"] = (n - 1) / 4 + 1;
            r["dimm"] = (n - 1) % 4 + 1;
        }
    }
    // The ROM's DIMMs get the same numbering, with the processor number stored as the board. Both
    // lists must agree, or a DIMM's status and SPD would be looked up under another number than
    // its location.
    for (Sim::json& d : doc["memory"]["dimms"]) {
        int n = d["dimm"].get<int>();
        d["board"] = (n - 1) / 4 + 1;
        d["dimm"] = (n - 1) % 4 + 1;
    }
    doc["mp"]["variables"]["VLHICRU"] = "01 0a 10 00 13 00 10 00";
    // The sensor's reading of 3 is the error count the services start from. As the first record it
    // can be changed later under /sdrs/0.
    doc["sdrs"] = Sim::json::array({{{"kind", "full"},
                                     {"name", "Memory"},
                                     {"sensorType", 12},
                                     {"readingType", 111},
                                     {"entity", {32, 1}},
                                     {"extension", {{"redundancy", 0}}},
                                     {"reading", {{"raw", 3}}}}});
}

} // namespace

TEST_F(ServerFixture, MemorySensorCountDrivesTheRefresh)
{
    start("default", processorLayout);
    ASSERT_TRUE(gResMemMRI->m_iCRUSupported);
    // -1 would mean that no memory sensor was found, and then nothing would drive the refresh
    // tested here.
    ASSERT_NE(-1, gResMemMRI->m_RecID);
    EXPECT_EQ(3, gResMemMRI->m_MemErrorCount);
    // Each of the 8 DIMMs has 256 bytes of SPD, read in 256 / 8 = 32 exchanges.
    EXPECT_EQ(8 * 32, Sim::MemoryRom::instance().spdRequests()); // 8 bytes per exchange
    MemoryBoardSlotMRA boards(log);
    EXPECT_NE(0, gMem_UseProcessorNumbers());
    ASSERT_EQ(2u, boards.GetCount());
    std::vector<unsigned char> spd;
    ASSERT_EQ(MRA_STATUS_SUCCESS, boards[1].memModuleSlots[0].getSpd(spd));
    EXPECT_EQ(0x0B, spd[2]);

    // The same count again is no news; a higher one refreshes the model and
    // re-reads the upper SPD half of the DIMM that failed.
    size_t before = Sim::MemoryRom::instance().spdOffsets().size();
    // The DIMM fails before the count rises, because the higher count is what makes the polling
    // thread read the DIMMs again. Index 4 is the fifth DIMM, which processorLayout() turned into
    // DIMM 1 of processor 2.
    Sim::setState(root.path(), "/memory/dimms/4/status", "failed"); // processor 2, DIMM 1
    Sim::setState(root.path(), "/sdrs/0/reading/raw", 4);
    ASSERT_TRUE(waitForUpdate());
    std::vector<int> offsets = Sim::MemoryRom::instance().spdOffsets();
    // The upper half is 128 bytes, so at least 128 / 8 = 16 further exchanges are due, the first
    // of them at offset 128.
    ASSERT_GE(offsets.size(), before + 16);
    EXPECT_EQ(128, offsets[before]);
    EXPECT_EQ(4, gResMemMRI->m_MemErrorCount);

    MemoryBoardSlotMRA after(log);
    ASSERT_EQ(2u, after.GetCount());
    EXPECT_EQ("Memory board status: Degraded", texts(after[1]).at(0));
    EXPECT_EQ(std::vector<std::string>{"Memory board status: OK"}, texts(after[0]));

    // A count that drops to 0 is not a change (read here with the thread
    // stopped, since the sensor is the thread's).
    gResMemMRI->StopEventThread();
    Sim::setState(root.path(), "/sdrs/0/reading/raw", 0);
    // The return value 0 means no change here. The stored count stays at 4, as the next line
    // checks, and does not follow the sensor down.
    EXPECT_EQ(0, gResMemMRI->get_memSensor_errorCount(0));
    EXPECT_EQ(4, gResMemMRI->m_MemErrorCount);
}

TEST_F(ServerFixture, LocatorTextsPlaceBoardsAndDimms)
{
    MemoryBoardSlotMRA boards(log); // no ROM services loaded: nothing found
    EXPECT_EQ(0u, boards.GetCount());
    // 0xFF marks a part the texts do not give. "DIMM 1A" is read as hexadecimal and names no
    // board, so its ext equals the 2 passed to the parser. "Slot 035" splits into slot 3 and
    // subslot 5. For "Cell 2 Dimm 0A" the bank "3" becomes the low nibble, 0xA3, so a bank that is
    // not a number makes the whole parse fail.
    struct Case {
        const char* locator;
        const char* bank;
        bool ok;
        uint8_t cell, ext, slot, subslot, boardExt;
    } cases[] = {
        {"DIMM 1A", "", true, 0xFF, 2, 0x1A, 0xFF, 2},
        {"Board 3, DIMM 04", "", true, 0xFF, 3, 4, 0xFF, 3},
        {"BOARD 3, DIMM 04", "", true, 0xFF, 3, 4, 0xFF, 3},
        {"CPU 1, Riser 2, Slot 035", "", true, 0xFF, 2, 3, 5, 2},
        {"Blade 4, CPU 1, Slot 021", "", true, 4, 1, 2, 1, 0xFF},
        {"Cell 2 Dimm 0A", "3", true, 2, 0xFF, 0xA3, 0xFF, 0xFF},
        {"Cell 2 Dimm 0A", "zz", false, 0, 0, 0, 0, 0},
        {"PROC 1 DIMM 1", "", false, 0, 0, 0, 0, 0},
    };
    // The smallest SMBIOS structure of type 17: a 4-byte header and the two zero bytes that end an
    // empty string table. The locators are therefore assigned by hand below.
    const uint8_t raw[] = {17, 4, 0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        DmiMemoryDevice dev(DmiElement(raw, sizeof raw));
        dev.deviceLocator = c.locator;
        dev.bankLocator = c.bank;
        physloc_t d, b;
        ASSERT_EQ(c.ok, boards._parseDmiType17Locators(2, &dev, d, b));
        // After a failed parse the two locations are not checked; the zeros in those rows are not
        // expected values.
        if (!c.ok)
            continue;
        EXPECT_EQ(PHYSLOC_DTL_MEM_DIMM_SLOT, d.detail);
        EXPECT_EQ(c.cell, d.cell);
        EXPECT_EQ(c.ext, d.ext);
        EXPECT_EQ(c.slot, d.slot);
        EXPECT_EQ(c.subslot, d.subslot);
        EXPECT_EQ(PHYSLOC_DTL_MEM_CARRIER_SLOT, b.detail);
        EXPECT_EQ(c.boardExt, b.ext);
    }
}

TEST_F(ServerFixture, FruDataBuildsTheListWithoutSmbios)
{
    // Drops the SMBIOS memory records, so that boards and DIMMs can come from the sensor data
    // records and FRU data alone. The entity pair links a record to its FRU data: {32, 1} is "DIMM
    // 1" with the DDR3 contents. The location places it, and the shared 01 puts all three DIMMs on
    // the riser.
    start("smbiosonly", [](Sim::json& doc) {
        Sim::json kept = Sim::json::array();
        for (const Sim::json& r : doc["smbios"]["records"])
            if (r["type"] != "memoryArray" && r["type"] != "memoryDevice")
                kept.push_back(r);
        doc["smbios"]["records"] = kept;
        doc["sdrs"] = Sim::json::array(
            {{{"kind", "fru"}, {"name", "Memory Riser 1"}, {"entity", {8, 1}}, {"physloc", "FF-FF-FF-FF-01-FF-FF-7A"}},
             {{"kind", "fru"}, {"name", "DIMM 1"}, {"entity", {32, 1}}, {"physloc", "FF-FF-FF-FF-01-01-FF-79"}},
             {{"kind", "fru"}, {"name", "DIMM 2"}, {"entity", {32, 2}}, {"physloc", "FF-FF-FF-FF-01-02-FF-79"}},
             {{"kind", "fru"}, {"name", "DIMM 3"}, {"entity", {32, 3}}, {"physloc", "FF-FF-FF-FF-01-03-FF-79"}}});
        doc["frus"] = Sim::json::array({{{"id", 5}, {"entity", {8, 1}}, {"productName", "Riser"}}});
        doc["memory"] = {{"frus",
                          {{{"entity", {32, 1}}, {"type", "ddr3"}, {"sizeMB", 2048}, {"spd", {{"part", "DDR3-PART"}, {"serial", 77}}}},
                           {{"entity", {32, 2}}, {"type", "ddr2"}, {"sizeMB", 1024}, {"spd", {{"part", "DDR2-PART"}}}},
                           {{"entity", {32, 3}}, {"type", "ipmi"}}}}};
    });
    ASSERT_FALSE(gCRUDriverIsLoaded);
    MemoryBoardSlotMRA boards(log);
    // Asks for the FRU-based list directly, and the checks below depend on this rebuild having
    // filled the adapter.
    ASSERT_TRUE(boards.RebuildListNonCRU());
    ASSERT_EQ(1u, boards.GetCount());
    ASSERT_EQ(3u, boards[0].memModuleSlots.size());
    const MemoryMRAMemModuleSlotObject& m1 = boards[0].memModuleSlots[0];
    unsigned long long cap = 0;
    std::string part, serial, label;
    m1.getCapacity(cap);
    m1.getPartNumber(part);
    m1.getSerialNumber(serial);
    m1.getBankLabel(label);
    EXPECT_EQ(2048u, cap);
    EXPECT_EQ("DDR3-PART", part);
    // 77 is 0x4d, printed with ten hexadecimal digits.
    EXPECT_EQ("000000004d", serial);
    EXPECT_EQ("DIMM 1", label);
    unsigned short type = 0;
    boards[0].memModuleSlots[1].getMemoryType(type);
    EXPECT_EQ(memDevTypeDDR2, type);
    unsigned int mhz = 0;
    boards[0].memModuleSlots[1].getMaxMemSpeed(mhz);
    EXPECT_EQ(266u, mhz);
    bool populated = true;
    boards[0].memModuleSlots[2].isPopulated(populated);
    // The DIMM with the IPMI-type FRU has no size or SPD. Its slot is still listed, which makes
    // three modules, but it counts as empty and adds nothing to the total.
    EXPECT_FALSE(populated);
    int total = 0;
    boards[0].getTotalMemory(total);
    EXPECT_EQ(2048 + 1024, total);

    MemoryOsMemoryMRA os(log);
    ASSERT_TRUE(os.RebuildListBMC());
    uint64_t blocks = 0;
    os[0].getNumberOfBlocks(blocks);
    // 3072 MB is 3221225472 bytes, more than a 32-bit int holds, hence the ULL operand.
    EXPECT_EQ((2048ULL + 1024) << 20, blocks); // the IPMI-type memory FRU is not counted
}

TEST_F(ServerFixture, AdapterWithoutAShareLeavesTheHandleOpen)
{
    start("smbiosonly");
    MemoryOsMemoryMRA os(log);
    ASSERT_TRUE(os.RebuildListBMC()); // takes the library's handle
    // Counted after the rebuild, so the number includes the handle that os holds. os has to stay
    // alive until the second count.
    int open = Sim::Mp::instance().openHandles();
    { MemoryBoardSlotMRA x86(log); } // SMBIOS only: never used the handle
    // The adapter in the inner block is already destroyed here. Its destructor must not give back
    // a handle it never took, or os would lose the one it still uses.
    EXPECT_EQ(open, Sim::Mp::instance().openHandles());
}

TEST_F(ServerFixture, TarnwickWithoutBoardsHasNoDimmsPerBoard)
{
    start("smbiosonly", [](Sim::json& doc) {
        Sim::json kept = Sim::json::array();
        // Takes each record by value, so it can be edited before it goes into the new array; the
        // document keeps its own records until they are replaced below.
        for (Sim::json r : doc["smbios"]["records"]) {
            if (r["type"] == "memoryArray")
                continue;
            if (r["type"] == "system")
                r["family"] = "Tarnwick";
            if (r["type"] == "memoryDevice")
                r["locator"] = "DIMM A"; // neither locator reads
            kept.push_back(r);
        }
        doc["smbios"]["records"] = kept;
    });
    // The count below is meant to run for this product family, so the test stops here if the
    // edited SMBIOS record did not reach the global.
    ASSERT_EQ("Tarnwick", gproductfamily);
    // Both start at 7 to show that the function writes them. With no boards the DIMMs per board
    // must be set to 0 without dividing by the board count.
    unsigned int boards = 7, perBoard = 7;
    _getMemBoardAndDimmCount(boards, perBoard); // no board to divide the DIMMs among
    EXPECT_EQ(0u, boards);
    EXPECT_EQ(0u, perBoard);
    MemoryBoardSlotMRA list(log);
    // The adapter copes with the same records and ends up with an empty list.
    EXPECT_EQ(0u, list.GetCount());
}
