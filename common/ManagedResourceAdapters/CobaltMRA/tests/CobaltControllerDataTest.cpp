/*
 * Exercises the controller record and its address as plain values, with no controller or simulator
 * behind them. The tests start from default-built objects, change them through setters and read
 * them back through getters that write into an out parameter. Comparing two records gives a bit
 * mask of what differs, so the tests pin both the bit a change raises and the changes that raise
 * none. The text functions are probed at the edges of their enums, where a value outside the range
 * must still give a printable string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "CobaltControllerAddress.h"
#include "CobaltControllerData.h"

namespace {

using CD = CobaltControllerData;

// Equality rests on the device node and the LUN address. Slots 3 and 65535 with types -1 and 2
// still compare equal, so code that tells controllers apart by == cannot rely on either field.
TEST(CobaltControllerAddress, EqualityAndDeviceNodeBounds)
{
    CobaltControllerAddress a, b;
    EXPECT_EQ(-1, a.get_slot());
    EXPECT_EQ(-1, a.get_type());
    EXPECT_STREQ("", a.get_device_node());
    a.set_device_node("/dev/cb0");
    b.set_device_node("/dev/cb0");
    a.set_slot(3);
    b.set_slot(65535);
    b.set_type(2);
    EXPECT_TRUE(a == b); // slot and type take no part
    // The nodes still match here, so the LUN address alone makes the two differ.
    const char lun[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    b.set_lunaddress(lun);
    EXPECT_TRUE(a != b);

    // 1023 characters is the longest node name kept whole. The 1500-character name is cut to its
    // first 1023 without any error, so two longer names with the same beginning would read back
    // alike.
    std::string exact(1023, 'n'), longer(1500, 'm');
    a.set_device_node(exact.c_str());
    EXPECT_EQ(exact, a.get_device_node());
    a.set_device_node(longer.c_str());
    EXPECT_EQ(std::string(1023, 'm'), a.get_device_node());
    CobaltControllerAddress c(a);
    EXPECT_TRUE(c == a);
}

// A record nobody has filled already reports status OK, so that value alone does not show that a
// controller was read. Unset texts differ too: most identity fields say "not set", while driver
// name and version are empty.
TEST(CobaltControllerData, FreshRecordDefaults)
{
    CD d;
    controllerStatusEnum status;
    d.getControllerStatus(status);
    EXPECT_EQ(controllerStatusOK, status);
    cacheStateEnum state;
    d.getCacheState(state);
    EXPECT_EQ(cacheStateNone, state);
    std::string s;
    // The initializer list needs a single pointer type, so only getters of the same signature can
    // join this loop. They return success even for a field that was never set.
    for (auto get : {&CD::getFWVersion, &CD::getManufacturer, &CD::getModel, &CD::getCacheSerialNumber}) {
        EXPECT_EQ(MRA_STATUS_SUCCESS, (d.*get)(s));
        EXPECT_EQ("not set", s);
    }
    d.getControllerOperationalStatusDescr(s);
    EXPECT_EQ("not set", s);
    d.getDriverName(s);
    EXPECT_EQ("", s);
    d.getDriverVersion(s);
    EXPECT_EQ("", s);
    // Starting at 0 proves that the getter itself wrote the -1.
    int slot = 0;
    d.getPCISlotNumber(slot);
    EXPECT_EQ(-1, slot);
    // A mask of zero means that no compared field differs.
    EXPECT_EQ(0u, d.compare(CD()));
}

// This is more than trimming: the blank inside the text goes as well as those at both ends.
TEST(CobaltControllerData, SerialNumberDropsEveryBlank)
{
    CD d;
    d.setControllerSerialNumber(" PX7 Q2K ");
    std::string s;
    d.getControllerSerialNumber(s);
    EXPECT_EQ("PX7Q2K", s);
}

// The slot byte counts only when detail is 5. With detail 6 or 0 the answer is 0, not the -1 of a
// record that never got a location. Slot 200 shows that the byte is read as unsigned.
TEST(CobaltControllerData, SlotNumberFromLocation)
{
    struct Case {
        unsigned detail;
        uint8_t slot;
        int expected;
    } cases[] = {{5, 7, 7}, {5, 200, 200}, {6, 7, 0}, {0, 3, 0}};
    for (const auto& c : cases) {
        physloc_t loc;
        std::memset(&loc, 0, sizeof loc);
        loc.detail = c.detail;
        loc.slot = c.slot;
        CD d;
        d.setPhysloc(loc);
        // No case expects -5, so a getter that left its argument alone would be noticed.
        int slot = -5;
        d.getPCISlotNumber(slot);
        EXPECT_EQ(c.expected, slot) << "detail " << c.detail;
    }
}

// The sum wraps instead of saturating: 65535 + 2 = 65537, which less 65536 leaves 1.
TEST(CobaltControllerData, PortCountsAreSixteenBits)
{
    CD d;
    d.setNumberOfSASInternalPorts(65535);
    d.setNumberOfSASExternalPorts(2);
    uint16_t n = 0;
    d.getNumberOfSASPorts(n);
    EXPECT_EQ(1, n);
}

TEST(CobaltControllerData, DisplayTexts)
{
    struct Case {
        // Each text function takes an enum of its own, so a lambda casts a plain int and lets all
        // rows share one type. The cast also allows values no enumerator has, such as -1.
        std::function<const char*(int)> text;
        int value;
        const char* expected;
    } cases[] = {
        {[](int v) { return CD::controllerTypeToStr(controllerTypeEnum(v)); }, 2, "Serial Attached SCSI"},
        {[](int v) { return CD::controllerTypeToStr(controllerTypeEnum(v)); }, 4, "illegal controllerType value"},
        {[](int v) { return CD::operationalStatusToStr(controllerOperationalStatusEnum(v)); }, 4, "Removed"},
        {[](int v) { return CD::operationalStatusToStr(controllerOperationalStatusEnum(v)); }, -1,
         "illegal operational status value"},
        {[](int v) { return CD::controllerStatusToStr(controllerStatusEnum(v)); }, 4, "illegal controller status value"},
        {[](int v) { return CD::dpgToStr(DPGSupportedTypeEnum(v)); }, 3, "Not Available"},
        {[](int v) { return CD::dpgToStr(DPGSupportedTypeEnum(v)); }, 4, "illegal DPG value"},
        {[](int v) { return CD::batteryStatusToStr(batteryStatusEnum(v)); }, 3, "Not Fully Charged"},
        {[](int v) { return CD::batteryStatusToStr(batteryStatusEnum(v)); }, 5, "illegal battery status value"},
        {[](int v) { return CD::cacheBackupPowerSourceToStr(cacheBackupPowerSourceEnum(v)); }, 3, "N/A"},
        {[](int v) { return CD::cacheBackupPowerSourceToStr(cacheBackupPowerSourceEnum(v)); }, 4,
         "illegal cache backup power source value"},
        {[](int v) { return CD::cacheBoardPresentToStr(cacheBoardPresentEnum(v)); }, 4,
         "illegal cache board present value"},
        {[](int v) { return CD::cacheHasBatteryToStr(cacheHasBatteryEnum(v)); }, 1, "Yes"},
        {[](int v) { return CD::cacheHasBatteryToStr(cacheHasBatteryEnum(v)); }, 4, "illegal cache has battery value"},
        {[](int v) { return CD::rebuildPriorityToStr(rebuildPriorityEnum(v)); }, 5, "Medium High"},
        {[](int v) { return CD::rebuildPriorityToStr(rebuildPriorityEnum(v)); }, 6, "illegal rebuild priority value"},
        {[](int v) { return CD::expandPriorityToStr(expandPriorityEnum(v)); }, 5, "illegal expand priority value"},
        {[](int v) { return CD::cacheStatusToStr(cacheStatusEnum(v)); }, 4, "Not Configured"},
        {[](int v) { return CD::cacheStatusToStr(cacheStatusEnum(v)); }, 5, "illegal cache status value"},
        {[](int v) { return CD::readCacheStatusToStr(readCacheStatusEnum(v)); }, 0, "UnKnown"},
        {[](int v) { return CD::readCacheStatusToStr(readCacheStatusEnum(v)); }, 3, "illegal read cache status value"},
        {[](int v) { return CD::cacheStateToStr(cacheStateEnum(v)); }, 7, "Requires Reboot To EnableCache"},
        {[](int v) { return CD::cacheStateToStr(cacheStateEnum(v)); }, 34,
         "Cache Disabled because the controller detected a cable error to the centralized backup power source"},
        {[](int v) { return CD::cacheStateToStr(cacheStateEnum(v)); }, 35, "illegal cache state value"},
        {[](int v) { return CD::cacheStateToStr(cacheStateEnum(v)); }, -1, "illegal cache state value"},
        {[](int v) { return CD::cacheOperationalStatusToStr(cacheOperationalStatusEnum(v)); }, 4, "Error"},
        {[](int v) { return CD::cacheOperationalStatusToStr(cacheOperationalStatusEnum(v)); }, 5,
         "illegal cache state value"},
        {[](int v) { return CD::EncryptionStatusToStr(EncryptionStatusEnum(v)); }, 4, "Enable Remote Key Manager Mode"},
        {[](int v) { return CD::EncryptionSelfTestStatusToStr(EncryptSelfTestStatusEnum(v)); }, 0, "UnKnown"},
        {[](int v) { return CD::EncryptionCSPNvramStatusToStr(EncryptCSPNvramStatusEnum(v)); }, 3,
         "Detective Failed"},
        {[](int v) { return CD::EncryptedCntlrPwdAvailStatusToStr(EncryptedCntlrPwdAvailStatusEnum(v)); }, 2,
         "Password Missing"},
        {[](int v) { return CD::EncryptLDCreationPolicyToStr(EncryptLDCreationPolicyEnum(v)); }, 2, "True"},
        {[](int v) { return CD::EncryptFWLockStatusToStr(EncryptFWLockStatusEnum(v)); }, 4,
         "illegal encryption state value"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, c.text(c.value)) << "value " << c.value;

    // Only the first entry of the mode array is rendered.
    EncryptionStatusEnum modes[CD::EncryptionStatusCount] = {EncryptionStatusNotEnabled,
                                                              EncryptionStatusEnabledLocalKeyMode};
    CD d;
    d.setEncryptionStatus(modes);
    EncryptionStatusEnum back[CD::EncryptionStatusCount] = {};
    d.getEncryptionStatus(back);
    // The second mode survives the round trip, so the record keeps the array and not just its
    // first entry.
    EXPECT_EQ(EncryptionStatusEnabledLocalKeyMode, back[1]);
    EXPECT_STREQ("Not Enabled", CD::EncryptionStatusToStr(back[0]));
}

// The mask must match exactly, so a setter that raises an extra bit fails as surely as one that
// raises none. Bits are not unique to a field: cache status and SCSI bus count both give 0x800000.
TEST(CobaltControllerData, CompareMasks)
{
    physloc_t slot7;
    std::memset(&slot7, 0, sizeof slot7);
    slot7.slot = 7;
    // Copied from slot7, so both locations name slot 7 and differ in the cabinet alone. Against a
    // default record either one raises 0x2, which comes from the slot.
    physloc_t cab3 = slot7;
    cab3.cab = 3;
    struct Case {
        const char* what;
        std::function<void(CD&)> change;
        uint32_t mask;
    } cases[] = {
        {"instance", [](CD& d) { d.setInstanceID(1, CobaltControllerAddress()); }, 0x1},
        {"slot", [&](CD& d) { d.setPhysloc(slot7); }, 0x2},
        {"serial", [](CD& d) { d.setControllerSerialNumber("X"); }, 0x4},
        {"address",
         [](CD& d) {
             CobaltControllerAddress a;
             a.set_device_node("/dev/cb1");
             // Instance 0 is what a fresh record has, so only the address bit rises.
             d.setInstanceID(0, a);
         },
         0x8},
        {"address slot only",
         [](CD& d) {
             CobaltControllerAddress a;
             a.set_slot(4);
             // The address bit follows address equality, which ignores the slot, so this change
             // goes unreported.
             d.setInstanceID(0, a);
         },
         0},
        {"operational", [](CD& d) { d.setControllerOperationalStatus(controllerOperationalStatusOK); }, 0x20},
        {"fw and model",
         [](CD& d) {
             // Two changed fields combine their bits: 0x100 | 0x40 = 0x140.
             d.setFWVersion("1.0");
             d.setModel("M");
         },
         0x140},
        {"battery", [](CD& d) { d.setBatteryStatus(batteryStatusFailed); }, 0x400},
        {"cache state", [](CD& d) { d.setCacheState(cacheStateOK); }, 0x2000},
        {"expand", [](CD& d) { d.setExpandPriority(expandPriorityLow); }, 0x200000},
        {"external ports", [](CD& d) { d.setNumberOfSASExternalPorts(2); }, 0x400000},
        {"cache status", [](CD& d) { d.setCacheStatus(cacheStatusOK); }, 0x800000},
        {"scsi buses", [](CD& d) { d.setNumberOfSCSIBuses(1); }, 0x800000},
        {"self test", [](CD& d) { d.setEncryptionSelfTestStatus(EncryptSelfTestStatusPass); }, 0x2000000},
        {"nvram", [](CD& d) { d.setEncryptionCSPNvramStatus(EncryptCSPNvramStatusOK); }, 0x4000000},
        {"temperature", [](CD& d) { d.setControllerTemperature(55); }, 0},
        {"cabinet byte only", [&](CD& d) { d.setPhysloc(cab3); }, 0x2},
        {"driver and hba mode",
         [](CD& d) {
             // None of these three fields has a bit, so a caller that acts only on the mask does
             // not learn of a change in them.
             d.setDriverName("drv");
             d.setHBAModeEnabled(true);
             d.setControllerStatus(controllerStatusError);
         },
         0},
    };
    for (const auto& c : cases) {
        // A new pair for each case keeps the bits of one change out of the next.
        CD older, newer;
        c.change(newer);
        EXPECT_EQ(c.mask, newer.compare(older)) << c.what;
    }
    // Locations that differ only outside the slot byte compare equal.
    CD a, b;
    a.setPhysloc(slot7);
    b.setPhysloc(cab3);
    EXPECT_EQ(0u, a.compare(b));
}

TEST(CobaltControllerData, CopyKeepsEveryMember)
{
    // Declared before the records built with it, so it outlives them.
    Logger log;
    CD d(log);
    d.setCacheSizeTotal(4096);
    d.setCBPorts({"1I", "2E"});
    // The value needs more than 32 bits, so a copy through a narrower type would lose it. The cast
    // comes before the shift because shifting a 32-bit int by 33 is undefined.
    d.setExtendedCacheSizeTotal(uint64_t(1) << 33);
    CD copy(d);
    uint32_t total = 0;
    copy.getCacheSizeTotal(total);
    EXPECT_EQ(4096u, total);
    std::vector<std::string> ports;
    copy.getCBPorts(ports);
    EXPECT_EQ(2u, ports.size());
    uint64_t ext = 0;
    copy.getExtendedCacheSizeTotal(ext);
    EXPECT_EQ(uint64_t(1) << 33, ext);
}

} // namespace
