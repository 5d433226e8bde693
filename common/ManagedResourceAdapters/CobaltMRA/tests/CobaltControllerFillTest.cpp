/*
 * Checks how raw controller buffers, inquiry bytes and PCI data turn into one controller record,
 * and how board ids lead to models. A test sets a few raw fields in a Buffers, has fill run
 * CobaltController::fillRecord and reads the derived values from the record it returns. The
 * buffers start as a healthy controller with one good battery, so a row shows the effect of just
 * the fields it sets. The last two tests need no buffers: they check the board table with its
 * lookup and the composed adapter name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CobaltBoardIDs.h"
#include "CobaltController.h"
#include "InternalCobaltControllerMRA.h"

namespace {

// Copies the value's bytes in the host's order, with no alignment needed at the target. The
// argument's type sets how many bytes are written, so it must match the field's width: a plain int
// given for a 16-bit field would overwrite the two bytes after it.
template <typename T>
void le(void* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The four controller buffers, built through the shared layouts, and the
// record a refresh derives from them.
struct Buffers {
    bmic_identify_controller_t id{};
    bmic_posted_write_status_t pws{};
    bmic_sense_subsystem_info_t ssi{};
    bmic_controller_parameters_t params{};
    uint8_t inquiry[64] = {0};
    // Carries the same board id as the identify buffer. The 0x0b turns up again in the substitute
    // serial number.
    CobaltControllerPCIInfo pci{0x0a311e8b, 0, 0x0b, 0, 0};
    Logger log;

    Buffers()
    {
        le(&id.board_id, uint32_t(0x0a311e8b));
        // Four characters without a terminator, and the maker below is padded with blanks to
        // eight, so the reader must go by field length.
        std::memcpy(id.firm_rev, "2.65", 4);
        std::memcpy(inquiry + 8, "QN      ", 8);
        le(&pws.status, uint32_t(1));
        le(&pws.battery_count, uint16_t(1));
        le(&pws.good_battery_map, uint16_t(1));
    }
    // The record is taken by value, so the caller's copy stays as it was. The default argument
    // gives a first fill; passing an earlier result shows what carries over between fills.
    CobaltControllerData fill(CobaltControllerData rec = CobaltControllerData())
    {
        CobaltController::fillRecord(rec, id, pws, ssi, params, inquiry, pci, log);
        return rec;
    }
};

// The maps hold one bit per battery, so 0xC of 4 is 50 % failed. With power type 0 the shares
// decide, and more than 25 % failed means failed. Type 1 is more lenient: one good of two is OK
// there, while 50 % good under type 0 is not fully charged. A count of 0 means not present,
// whatever the maps say.
TEST(CobaltControllerFill, BatteryCounts)
{
    struct Row {
        uint16_t count, good, failed;
        uint8_t type;
        batteryStatusEnum want;
    } rows[] = {
        {4, 0x3, 0xC, 0, batteryStatusFailed},          // 50 % failed
        {4, 0x7, 0x8, 0, batteryStatusUnknown},         // 25 % failed is not above 25, 75 % good
        {4, 0xF, 0x0, 0, batteryStatusOK},
        {4, 0x7, 0x0, 0, batteryStatusOK},              // one counted nowhere
        {4, 0x3, 0x0, 0, batteryStatusNotFullyCharged}, // 50 % good
        {1, 0x8000, 0x0, 0, batteryStatusNotFullyCharged}, // bit 15 is no battery
        {2, 0x0, 0x3, 1, batteryStatusFailed},
        {2, 0x1, 0x0, 1, batteryStatusOK},
        {0, 0x1, 0x0, 0, batteryStatusNotPresent},
    };
    for (const Row& r : rows) {
        Buffers b;
        le(&b.pws.battery_count, r.count);
        le(&b.pws.good_battery_map, r.good);
        le(&b.pws.failed_battery_map, r.failed);
        b.pws.backup_power_type = r.type;
        batteryStatusEnum got;
        b.fill().getBatteryStatus(got);
        EXPECT_EQ(r.want, got) << r.count << " " << r.good << " " << r.failed;
    }
}

// The same byte is read on two scales. With the flag set, 64 is the last low value, 75 the last
// medium and 117 the last medium high. Without it only 0 is low and everything from 1 to 117 is
// medium, so 64 changes its meaning with the flag. From 118 both give high.
TEST(CobaltControllerFill, Priorities)
{
    struct Row {
        uint8_t value;
        bool extended;
        rebuildPriorityEnum want;
    } rows[] = {
        {64, true, rebuildPriorityLow},         {65, true, rebuildPriorityMedium},
        {75, true, rebuildPriorityMedium},      {76, true, rebuildPriorityMediumHigh},
        {117, true, rebuildPriorityMediumHigh}, {118, true, rebuildPriorityHigh},
        {0, false, rebuildPriorityLow},         {1, false, rebuildPriorityMedium},
        {64, false, rebuildPriorityMedium},     {117, false, rebuildPriorityMedium},
        {118, false, rebuildPriorityHigh},
    };
    for (const Row& r : rows) {
        Buffers b;
        b.params.bRebuildPriority = r.value;
        if (r.extended)
            le(&b.id.even_more_controller_flags, uint32_t(0x20000000));
        rebuildPriorityEnum got;
        b.fill().getRebuildPriority(got);
        EXPECT_EQ(r.want, got) << int(r.value) << " " << r.extended;
    }
    // Expand priority is checked at the edges of the three-level scale, with the flag left clear.
    for (auto c : {std::make_pair(0, expandPriorityLow), std::make_pair(117, expandPriorityMedium),
                   std::make_pair(118, expandPriorityHigh)}) {
        Buffers b;
        b.params.bExpandPriority = static_cast<uint8_t>(c.first);
        expandPriorityEnum got;
        b.fill().getExpandPriority(got);
        EXPECT_EQ(c.second, got);
    }
}

// The three results are derived separately and need not agree. Disable code 1 leaves the cache's
// operational status OK while the controller is degraded, and status bit 0x10 does the reverse:
// cache error, controller OK. Codes 9 and 99 end in the same cache state. A disable flag of 2
// degrades the controller even though the status word is 1.
TEST(CobaltControllerFill, CacheStatesAndOverallStatus)
{
    struct Row {
        uint32_t status;
        uint16_t code;
        uint8_t disable;
        cacheStateEnum state;
        cacheOperationalStatusEnum cacheOp;
        controllerOperationalStatusEnum op;
    } rows[] = {
        {1, 0, 0, cacheStateOK, cacheOperationalStatusOK, controllerOperationalStatusOK},
        {2, 1, 0, cacheStateCacheDisableLowBatteries, cacheOperationalStatusOK, controllerOperationalStatusDegraded},
        {4, 17, 0, cacheStateErrorReadingCacheBoard, cacheOperationalStatusError, controllerOperationalStatusError},
        {4, 9, 0, cacheStateDisabledRunZKT, cacheOperationalStatusDegraded, controllerOperationalStatusError},
        {2, 99, 0, cacheStateDisabledRunZKT, cacheOperationalStatusDegraded, controllerOperationalStatusDegraded},
        {1 | 0x800, 0, 0, cacheStateErrorDetectedRunZKT, cacheOperationalStatusOther, controllerOperationalStatusDegraded},
        {1 | 0x10, 0, 0, cacheStatePossibleDataLossFromLowBattery, cacheOperationalStatusError,
         controllerOperationalStatusOK},
        {1, 0, 2, cacheStateDisabledDueToUnsavedCacheInTheController, cacheOperationalStatusDegraded,
         controllerOperationalStatusDegraded},
    };
    for (const Row& r : rows) {
        Buffers b;
        le(&b.pws.status, r.status);
        le(&b.pws.disable_code, r.code);
        b.pws.disable_flag = r.disable;
        CobaltControllerData rec = b.fill();
        cacheStateEnum state;
        cacheOperationalStatusEnum cacheOp;
        controllerOperationalStatusEnum op;
        rec.getCacheState(state);
        rec.getCacheOperationalStatus(cacheOp);
        rec.getControllerOperationalStatus(op);
        EXPECT_EQ(r.state, state) << std::hex << r.status << " " << r.code;
        EXPECT_EQ(r.cacheOp, cacheOp) << std::hex << r.status << " " << r.code;
        EXPECT_EQ(r.op, op) << std::hex << r.status << " " << r.code;
    }
    // This flag comes from the identify buffer and wins over the healthy write cache status, which
    // alone would give cacheStateOK.
    Buffers failsafe;
    le(&failsafe.id.even_more_controller_flags, uint32_t(0x8000000));
    cacheStateEnum state;
    failsafe.fill().getCacheState(state);
    EXPECT_EQ(cacheStateDisabledAndRunningAtFailsafeSpeed, state);
}

TEST(CobaltControllerFill, IdentitySizesPortsAndEncryption)
{
    Buffers b;
    // The field counts MiB: 4096 * 1048576 = 4294967296, exactly 2 to the 32nd, so the low 32 bits
    // are all zero.
    le(&b.pws.TotalAttachedMemory, uint16_t(4096));
    // 255 is no percentage and is stored as 0, while 90 passes unchanged.
    b.pws.PercentReadCache = 255;
    b.pws.PercentWriteCache = 90;
    b.ssi.bInternalPorts = 2;
    b.ssi.bExternalPorts = 1;
    CobaltControllerData rec = b.fill();
    uint32_t size;
    uint64_t extended;
    uint16_t readPct, writePct, sas;
    rec.getCacheSizeInBytes(size);
    rec.getExtendedCacheSizeTotal(extended);
    rec.getCacheReadPercent(readPct);
    rec.getCacheWritePercent(writePct);
    rec.getNumberOfSASPorts(sas);
    EXPECT_EQ(0u, size); // 4 GiB does not fit the 32-bit size
    EXPECT_EQ(4294967296ull, extended);
    EXPECT_EQ(0, readPct);
    EXPECT_EQ(90, writePct);
    EXPECT_EQ(3, sas);
    std::string serial, model, fw, maker;
    rec.getControllerSerialNumber(serial);
    rec.getModel(model);
    rec.getFWVersion(fw);
    rec.getManufacturer(maker);
    // The buffers hold no serial number, so one is made up from the PCI data.
    EXPECT_EQ("NoSerialNum00000b0000", serial);
    EXPECT_EQ("QN AC24i", model);
    EXPECT_EQ("2.65", fw);
    EXPECT_EQ("QN      ", maker);
    std::vector<std::string> ports;
    rec.getCBPorts(ports);
    // Internal ports come first, and each side counts from 1.
    EXPECT_EQ((std::vector<std::string>{"1I", "2I", "1E"}), ports);

    // Encryption fields follow the controller only where it reports them.
    EncryptionStatusEnum enc[CobaltControllerData::EncryptionStatusCount];
    rec.getEncryptionStatus(enc);
    EXPECT_EQ(EncryptionStatusUnknown, enc[0]);
    // This feature bit opens the encryption fields; without it they stay unknown. The modes found
    // are packed from the front of the array, and the remaining entry checked stays unknown.
    b.id.features_supported[8] = 1;
    le(&b.id.encryption_status, uint32_t(0x4 | 0x8 | (1u << 24)));
    rec = b.fill();
    rec.getEncryptionStatus(enc);
    EXPECT_EQ(EncryptionStatusNotEnabled, enc[0]);
    EXPECT_EQ(EncryptionStatusEnabledLocalKeyMode, enc[1]);
    EXPECT_EQ(EncryptionStatusUnknown, enc[2]);
    EncryptSelfTestStatusEnum self;
    EncryptLDCreationPolicyEnum policy;
    controllerOperationalStatusEnum op;
    rec.getEncryptionSelfTestStatus(self);
    rec.getEncryptLDCreationPolicy(policy);
    rec.getControllerOperationalStatus(op);
    EXPECT_EQ(EncryptSelfTestStatusFailed, self);
    EXPECT_EQ(EncryptLDCreationPolicyFalse, policy); // bit 24 reads the other way
    // The overall status is error although the write cache status is still the healthy baseline.
    EXPECT_EQ(controllerOperationalStatusError, op);

    // The mode flags are only ever raised.
    b.id.uiYetMoreControllerFlags = 0x2000000;
    b.params.bNvramFlags = 0x08;
    rec = b.fill();
    EXPECT_TRUE(rec.checkHBAModeEnabled());
    b.id.uiYetMoreControllerFlags = 0;
    // The earlier record goes in again, so support stays reported after the controller's flag is
    // cleared.
    EXPECT_TRUE(b.fill(rec).checkHBAModeSupported());
}

// The lookup returns an index, and the last row, 71, stands for any unknown id. A caller can
// therefore use the result without a check and gets a name, an unknown type and no ports. The loop
// covers just the 71 real boards, and the totals agree: 64 + 7 by vendor, 67 + 4 by type. A new
// board needs these counts raised.
TEST(CobaltBoardIDs, TableAndLookup)
{
    // Stops the test here, before the loop could index past the end of a shorter table.
    ASSERT_EQ(72, CobaltBoardIDsCount);
    int vendorA = 0, vendorB = 0, sata = 0, sas = 0, noInquiry = 0;
    for (int i = 0; i < 71; ++i) {
        const pci_to_model_map_entry_t& r = CobaltBoardIDs[i];
        // The low half of a board id is the vendor: 0x0a311e8b & 0xFFFF = 0x1e8b.
        vendorA += (r.board_id & 0xFFFF) == 0x1E8B;
        vendorB += (r.board_id & 0xFFFF) == 0x1C2D;
        sata += r.controllerType == controllerTypeSATA;
        sas += r.controllerType == controllerTypeSAS;
        size_t n = std::strlen(r.scsi_model_string);
        noInquiry += n == 0;
        EXPECT_TRUE(n == 0 || (n >= 15 && n <= 21)) << r.model_name;
        EXPECT_EQ(i, cobaltBoardIDsLookupBoardID(r.board_id)) << "board ids are unique";
    }
    EXPECT_EQ(64, vendorA);
    EXPECT_EQ(7, vendorB);
    EXPECT_EQ(67, sas);
    EXPECT_EQ(4, sata);
    EXPECT_EQ(18, noInquiry);
    int unknown = cobaltBoardIDsLookupBoardID(0x12345678);
    EXPECT_EQ(71, unknown);
    EXPECT_STREQ("Unknown Cobalt", cobaltBoardIDsGetControllerName(unknown));
    EXPECT_EQ(controllerTypeUnknown, cobaltBoardIDsGetControllerType(unknown));
    EXPECT_EQ(0u, CobaltBoardIDs[unknown].internalPorts + CobaltBoardIDs[unknown].externalPorts);
}

// The maker is cut at its first blank and joined to the model by one blank. An empty maker still
// leaves that blank in front.
TEST(InternalCobaltControllerMRA, HbaName)
{
    EXPECT_EQ("QN QN AC24i", InternalCobaltControllerMRA::hbaName("QN      ", "QN AC24i"));
    EXPECT_EQ("ACME QN AC8e", InternalCobaltControllerMRA::hbaName("ACME Ltd", "QN AC8e"));
    EXPECT_EQ(" QN AC8e", InternalCobaltControllerMRA::hbaName("", "QN AC8e"));
    // "QN " and 40 characters would make 43, but the name is limited to 31.
    EXPECT_EQ(31u, InternalCobaltControllerMRA::hbaName("QN", std::string(40, 'm')).size());
}

} // namespace
