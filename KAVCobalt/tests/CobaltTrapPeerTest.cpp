// Every trap of the array module's six senders as Debian's snmptrapd
// decodes it, relayed by the simulated management processor: enterprise,
// specific number, and each binding's OID (with its instance arcs), type
// and value, in the order the binding tables give them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAV_CobaltCntlrIndication.h"
#include "KAV_CobaltDiskDriveIndication.h"
#include "KAV_CobaltIndication.h"
#include "KAV_CobaltStorageEnclosureIndication.h"
#include "KAV_CobaltStorageEnclosureTempIndication.h"
#include "KAV_CobaltStorageVolumeIndication.h"
#include "TrapReceiver.h"

using namespace KAV;

namespace {

// snmptrapd's text of one binding.
std::string integer(const std::string& oid, int v)
{
    // The OID constants below have no leading dot while snmptrapd's numeric form has one, so it is
    // added here: integer("1.3.2", 4) gives ".1.3.2 = INTEGER: 4".
    return "." + oid + " = INTEGER: " + std::to_string(v);
}
// The quotes are part of the expected text, so a value that snmptrapd shows in another form, such
// as hex for unprintable bytes, does not compare equal.
std::string text(const std::string& oid, const std::string& v)
{
    return "." + oid + " = STRING: \"" + v + "\"";
}

// The bindings of a line ("TRAP enterprise generic .specific|b1\tb2...").
std::vector<std::string> bindingsOf(const std::string& line)
{
    std::vector<std::string> out;
    // The binding text starts after the first '|'. On a line without one, npos + 1 wraps to 0 and
    // the whole line is split.
    std::string rest = line.substr(line.find('|') + 1), b;
    for (char ch : rest) {
        if (ch == '\t') {
            out.push_back(b);
            b.clear();
        } else {
            b += ch;
        }
    }
    // The last binding has no tab after it, so it is added here; a line that ends in a tab, or has
    // nothing after '|', adds no empty binding.
    if (!b.empty())
        out.push_back(b);
    return out;
}

// The framework is a member, so it exists before SetUp calls KAVPhysloc::init and outlives the
// close in TearDown.
class CobaltTrapPeer : public ::testing::Test {
protected:
    void SetUp() override { KAVPhysloc::init(255); }
    void TearDown() override { KAVPhysloc::close(255); }
    KAVTest::Framework fw;
};

TEST_F(CobaltTrapPeer, SnmptrapdDecodesEveryTrapAsTheBindingTablesGiveIt)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    // The relay needs the receiver's address before the first trap is sent; without it nothing
    // would arrive and the first count below would fail.
    fw.setState("/mp/trapTarget", receiver.target());

    const std::string ame = "//node-a.example/root/qnz:KAV_CBArrayController.CreationClassName="
                            "\"KAV_CBArrayController\",Name=\"QNC1\"";
    // Each prefix ends in a dot and is completed with a column and the instance arcs: drv +
    // "64.2.3" is column 64, controller 2, drive 3, and box + "7.2.1" is column 7, controller 2,
    // box number 1.
    const std::string ctl = "1.3.6.1.4.1.47011.3.2.2.1.1.", acc = "1.3.6.1.4.1.47011.3.2.2.2.1.",
                      drv = "1.3.6.1.4.1.47011.3.2.5.1.1.", vol = "1.3.6.1.4.1.47011.3.2.3.1.1.",
                      box = "1.3.6.1.4.1.47011.8.2.1.1.";
    // Controller 2; the drive's number 3, the first logical drive (number
    // 1 in the trap) and box 0 (number 1).
    auto controller = [&](int event, uint16_t third) {
        // The cache and battery rows share this call and differ only in the event and the third
        // argument. The size 1048576 is expected in the trap as 1024, that is, divided by 1024.
        KAV_CobaltIndication(fw.log(), "root/qnz")
            .sendIndication(event, 2, third, "2.65", "Slot 3", "QN", "QNC1", "QN AC24i", "cache lost", 1048576,
                            "CACHE9", ame, fw.context());
    };
    // The location is a parameter because the last part of the test sends a longer one; the other
    // texts stay fixed, so driveBindings can hold them as constants.
    auto drive = [&](int event, uint16_t newStatus, const std::string& location) {
        KAV_CobaltDiskDriveIndication(fw.log(), "root/qnz")
            .sendIndication(event, 1, newStatus, "QD03", location, "3", "QN AC24i in Slot 3", "QND1", "QN QD-S960G",
                            2, 3, 2, 5, 1, "Too many errors", "DiskDriveStatusChange", ame, fw.context());
    };
    auto enclosure = [&](int event) {
        KAV_CobaltStorageEnclosureIndication(fw.log(), "root/qnz")
            .sendIndication(event, "Port: 1E Box: 1", "QN AC24i in Slot 3", "QNE1", "QN-ENC8", "QN", 2, 0, ame,
                            fw.context());
    };
    auto temperature = [&](int event) {
        KAV_CobaltStorageEnclosureTempIndication(fw.log(), "root/qnz")
            .sendIndication(event, "Port: 1E Box: 1", "QNE1", "QN-ENC8", 2, 0, ame, fw.context());
    };
    const std::string oneBay = "Port: 1I Box: 1 Bay: 3";
    std::vector<std::string> accel = {text(ctl + "20.2", "Slot 3"), text(ctl + "2.2", "27"), integer(acc + "1.2", 2),
                                      text(acc + "11.2", "CACHE9"), integer(acc + "12.2", 1024)};
    // Two of the eleven values differ between the drive rows: new status 3 is expected with 5 in
    // column 55 and 3 in column 37, new status 5 with 0 and 8.
    auto driveBindings = [&](int code, int status) {
        return std::vector<std::string>{
            text(ctl + "20.2", "QN AC24i in Slot 3"), integer(drv + "1.2.3", 2), integer(drv + "2.2.3", 3),
            text(drv + "64.2.3", oneBay),             integer(drv + "60.2.3", 3), text(drv + "3.2.3", "QN QD-S960G"),
            text(drv + "4.2.3", "QD03"),              text(drv + "51.2.3", "QND1"), integer(drv + "55.2.3", code),
            integer(drv + "37.2.3", status),          integer(drv + "50.2.3", 1)};
    };
    // The column of the part that changed is a parameter, 7 in the fan row and 11 in the power
    // row. Its place before the location matters, because whole vectors are compared in order.
    auto boxBindings = [&](unsigned column, int status) {
        return std::vector<std::string>{text(box + "18.2.1", "QN AC24i in Slot 3"), integer(box + "1.2.1", 2),
                                        integer(box + "2.2.1", 1),
                                        text(box + "6.2.1", "QN"),
                                        text(box + "4.2.1", "QN-ENC8"),
                                        text(box + "17.2.1", "QNE1"),
                                        integer(box + std::to_string(column) + ".2.1", status),
                                        text(box + "23.2.1", "Port: 1E Box: 1")};
    };
    // These are copies, so the event's own bindings can be added at the end of the cache and wear
    // lists without touching accel; the battery trap carries the common five alone.
    std::vector<std::string> cache = accel, battery = accel, wear = driveBindings(0, 8);
    cache.push_back(integer(acc + "2.2", 4));
    cache.push_back(integer(acc + "5.2", 2)); // error code 14 maps to 2
    wear.push_back(integer(drv + "73.2.3", 5));

    struct Row {
        const char* what;
        // Sending is put off until the loop calls it, one trap per row, so that the newest line
        // received belongs to the row being checked.
        std::function<void()> send;
        int trap, flags;
        std::vector<std::string> elements; // the bindings after the two every trap carries
    };
    const Row rows[] = {
        {"controller error",
         [&] {
             KAV_CobaltCntlrIndication(fw.log(), "root/qnz")
                 .sendIndication(KAV_CobaltCntlrIndication::ControllerError, 2, 3, "2.65", "Slot 3", "QN", "QNC1",
                                 "QN AC24i", "", 0, "", ame, fw.context());
         },
         3015, 16, {integer(ctl + "5.2", 3), integer(ctl + "10.2", 3)}},
        {"cache temporarily disabled", [&] { controller(KAV_CobaltIndication::ControllerCacheTempDisabled, 14); },
         3038, 8, cache},
        {"battery failed", [&] { controller(KAV_CobaltIndication::ControllerBatteryFailed, 0); }, 3040, 16, battery},
        {"volume interim recovery",
         [&] {
             // Logical drive index 0 becomes arc 1, and the trap's status 5 stands for the detail
             // status 0x8004, not for the operational status 3.
             KAV_CobaltStorageVolumeIndication(fw.log(), "root/qnz")
                 .sendIndication(3, "Logical Volume 1 (RAID 1)", 2, 0, 0x8004, {2}, {3}, "", ame, fw.context());
         },
         3034, 12,
         {text(ctl + "20.2", "Logical Volume 1 (RAID 1)"), integer(vol + "1.2.1", 2), integer(vol + "2.2.1", 1),
          integer(vol + "4.2.1", 5)}},
        {"drive failed", [&] { drive(2, 3, oneBay); }, 3046, 16, driveBindings(5, 3)},
        {"drive worn out", [&] { drive(6, 5, oneBay); }, 3049, 12, wear},
        {"enclosure fan failed", [&] { enclosure(6); }, 8029, 16, boxBindings(7, 3)},
        {"enclosure power degraded", [&] { enclosure(3); }, 8031, 12, boxBindings(11, 3)},
        {"temperature critical", [&] { temperature(9); }, 8009, 16, {integer(box + "9.2.1", 4)}},
        {"temperature warning", [&] { temperature(8); }, 8010, 12, {integer(box + "9.2.1", 3)}},
        {"temperature OK", [&] { temperature(7); }, 8011, 8, {integer(box + "9.2.1", 2)}},
    };
    // Counts the traps sent so far. The receiver hands back the earlier lines too, so the list
    // grows by one per row and its last line is the new one.
    size_t n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.send();
        std::vector<std::string> lines = receiver.traps(++n);
        // A lost or extra trap ends the test here, since later rows would otherwise be compared
        // with the wrong line.
        ASSERT_EQ(n, lines.size());
        const std::string& line = lines.back();
        // Generic number 6 is SNMP's enterpriseSpecific. The closing '|' belongs to the match, so
        // 30150 cannot pass for 3015.
        EXPECT_EQ(0u, line.find("TRAP .1.3.6.1.4.1.47011 6 ." + std::to_string(r.trap) + "|")) << line;
        std::vector<std::string> want = {integer("1.3.6.1.4.1.47011.11.2.11.1", r.flags),
                                         text("1.3.6.1.2.1.1.5", "node-a.example")};
        want.insert(want.end(), r.elements.begin(), r.elements.end());
        EXPECT_EQ(want, bindingsOf(line));
    }

    // A drive on two paths: its location text, longer than a binding
    // holds, arrives cut to the binding's data field, as a plain text.
    const std::string twoPaths = "Port: 1I Box: 1 Bay: 3, Port: 2I Box: 1 Bay: 3 (two paths)";
    drive(2, 3, twoPaths);
    std::vector<std::string> lines = receiver.traps(++n);
    ASSERT_EQ(n, lines.size());
    std::vector<std::string> got = bindingsOf(lines.back());
    // Two common bindings and the eleven of driveBindings; the location is the fourth of those,
    // hence index 2 + 3 = 5 below.
    ASSERT_EQ(13u, got.size());
    const std::string start = "." + drv + "64.2.3 = STRING: \"";
    ASSERT_EQ(0u, got[5].find(start)) << got[5];
    std::string shown = got[5].substr(start.size());
    // This check has to be fatal, because pop_back on an empty string is undefined.
    ASSERT_FALSE(shown.empty());
    shown.pop_back(); // the closing quote
    // The text sent has 58 characters. The check accepts 47 or 48 of them, so it leaves open
    // whether the last byte of the field holds text.
    EXPECT_GE(shown.size(), 47u) << got[5];
    EXPECT_LE(shown.size(), 48u) << got[5];
    EXPECT_EQ(twoPaths.substr(0, shown.size()), shown);
}

} // namespace
