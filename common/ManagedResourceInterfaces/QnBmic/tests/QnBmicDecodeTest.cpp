/*
 * Feeds hand-built BMIC replies to the library's decoding helpers and checks the answers, with no
 * device opened. A test zeroes a record or a byte vector, writes the few fields it needs at their
 * offsets, calls a decoder and compares the result. Drive bitmaps are compared as text, so a stray
 * bit shows up as an extra number. The cases lean on the edges: offsets of zero, maps that end
 * past the reply, and drive numbers out of range. Multi-byte fields are written in host order, so
 * the expected values assume a little-endian host.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qnbmic.h"

namespace {

// Clears the whole object with memset, padding included, so T must be a plain record without
// constructors or virtual functions.
template <typename T>
T zeroed()
{
    T t;
    memset(&t, 0, sizeof t);
    return t;
}

// memcpy lets the target sit at any offset, which fields of packed records and raw byte vectors
// need; a cast and assignment would require alignment.
void put16(void* p, uint16_t v) { memcpy(p, &v, 2); }
void put32(void* p, uint32_t v) { memcpy(p, &v, 4); }

// Takes ownership of the string the library allocates and frees it. "(null)" keeps a failed
// conversion distinct from an empty bitmap, which gives "". Each drive number is right-aligned in
// five columns, so drives 3 and 700 read "    3  700".
std::string bitmapText(const bmic_drive_bitmap_t& m)
{
    char* s = bmic_drive_bitmap_to_str(&m);
    std::string out = s != nullptr ? s : "(null)";
    free(s);
    return out;
}

TEST(QnBmicDecodeTest, ByteOrderAndText)
{
    // The leading zero only shifts the data to an odd address. The lowest byte comes first, so 34
    // 12 reads as 0x1234, and the wider reads add higher bytes in front of it.
    const uint8_t b[9] = {0x00, 0x34, 0x12, 0x78, 0x56, 0x08, 0x07, 0x06, 0x05};
    EXPECT_EQ(0x1234, bmic16_to_cpu(b + 1)); // an odd offset
    EXPECT_EQ(0x56781234u, bmic32_to_cpu(b + 1));
    EXPECT_EQ(0x0506070856781234ULL, bmic64_to_cpu(b + 1));
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"  a b \t\r\n", "a b"}, {"", ""}, {" \v\f ", ""}, {"x", "x"}};
    for (auto& c : cases) {
        std::string s = c.in;
        std::vector<char> v(s.begin(), s.end());
        // lrtrim is handed a writable copy because a string literal must not be modified; the
        // terminator also keeps data() non-null for the empty case.
        v.push_back('\0');
        EXPECT_STREQ(c.out, lrtrim(v.data()));
    }
}

TEST(QnBmicDecodeTest, CopyVarStruct)
{
    void* buf = nullptr;
    uint32_t size = 0;
    // The sizes passed count the terminating NUL: 5 for "abcd" and 3 for "xy".
    const char a[5] = "abcd", b[3] = "xy";
    EXPECT_EQ(&size, bmic_copy_var_struct_pointer(&buf, &size, a, 5));
    EXPECT_EQ(5u, size);
    EXPECT_STREQ("abcd", static_cast<char*>(buf));
    bmic_copy_var_struct_pointer(&buf, &size, b, 3);
    EXPECT_EQ(3u, size);
    EXPECT_STREQ("xy", static_cast<char*>(buf));
    // A null source of length 0 leaves the pointer null and the size 0, so the test ends with no
    // buffer to free.
    bmic_copy_var_struct_pointer(&buf, &size, nullptr, 0);
    EXPECT_EQ(nullptr, buf);
    EXPECT_EQ(0u, size);
}

TEST(QnBmicDecodeTest, Bitmaps)
{
    bmic_drive_bitmap_t m = zeroed<bmic_drive_bitmap_t>();
    // The second argument is the drive found last, with -1 to start from the beginning; -1 comes
    // back when no higher drive is set.
    EXPECT_EQ(-1, bmic_next_disk(&m, -1));
    EXPECT_EQ("", bitmapText(m));
    // Only 3 and 700 lie within 0-1023. The other three must be ignored rather than written
    // outside the map.
    for (int bit : {3, 700, 1024, -1, 2000})
        bmic_bitmap_set_bit(&m, bit);
    EXPECT_EQ(3, bmic_next_disk(&m, -1));
    EXPECT_EQ(700, bmic_next_disk(&m, 3));
    EXPECT_EQ(-1, bmic_next_disk(&m, 700));
    EXPECT_EQ("    3  700", bitmapText(m));
    EXPECT_EQ(0, bmic_disk_in_bitmap(&m, 1024));
    EXPECT_EQ(0, bmic_disk_in_bitmap(&m, -5));
    bmic_drive_bitmap_t inc = zeroed<bmic_drive_bitmap_t>();
    bmic_bitmap_set_bit(&inc, 1023);
    bmic_or_disk_bitmaps(&m, &inc);
    EXPECT_EQ("    3  700 1023", bitmapText(m));
}

TEST(QnBmicDecodeTest, ConfigurationMaps)
{
    bmic_sense_configuration_t c = zeroed<bmic_sense_configuration_t>();
    // Bit n of byte k stands for drive 8k + n: 0x06 in byte 0 is drives 1 and 2, and 0x80 in byte
    // 15 is drive 127.
    reinterpret_cast<uint8_t*>(c.big_drive_info)[0] = 0x06;
    reinterpret_cast<uint8_t*>(c.big_spare_map)[15] = 0x80;
    bmic_drive_bitmap_t m;
    // Starting from all ones proves that the getter overwrites the entire map; any byte it left
    // alone would list extra drives.
    memset(&m, 0xFF, sizeof m);
    bmic_get_data_disk_bitmap(&c, &m);
    EXPECT_EQ("    1    2", bitmapText(m));
    bmic_get_spare_disk_bitmap(&c, &m);
    EXPECT_EQ("  127", bitmapText(m));
    put16(&c.dist_factor, 0x0200);
    EXPECT_EQ(512, bmic_compute_stripe_size_in_blocks(&c));
    struct {
        uint16_t fault;
        uint8_t mode;
        // Either field can decide: fault type 2 or 4 is enough with mode 0, and mode 4, 5 or 7 is
        // enough with fault type 0. Mode 6 with fault type 3 gives 0.
        int want;
    } mirror[] = {{2, 0, 1}, {4, 0, 1}, {0, 4, 1}, {0, 5, 1}, {0, 7, 1}, {3, 6, 0}, {0, 0, 0}};
    for (auto& k : mirror) {
        put16(&c.fault_type, k.fault);
        c.data_dist_mode = k.mode;
        EXPECT_EQ(k.want, bmic_logical_drive_has_mirror_info(&c)) << k.fault << "/" << int(k.mode);
    }
}

// The status maps, fixed and extended, bounded by the reply.
TEST(QnBmicDecodeTest, StatusMaps)
{
    std::vector<uint8_t> raw(2000, 0);
    auto* st = reinterpret_cast<bmic_identify_logical_drive_status_t*>(raw.data());
    bmic_drive_bitmap_t m;
    reinterpret_cast<uint8_t*>(st->big_failure_map)[0] = 0x01;
    reinterpret_cast<uint8_t*>(st->big_active_spare_map)[1] = 0x01; // drive 8
    // These two getters copy over the start of the map and leave the rest, so the caller has to
    // clear it first.
    memset(&m, 0, sizeof m);
    bmic_get_failed_disk_bitmap(st, 2000, &m);
    EXPECT_EQ("    0", bitmapText(m));
    bmic_get_active_spare_disk_bitmap(st, 2000, &m);
    EXPECT_EQ("    8", bitmapText(m));
    // Not cleared first: what the caller has beyond the copied bytes stays.
    bmic_bitmap_set_bit(&m, 500);
    bmic_get_failed_disk_bitmap(st, 2000, &m);
    EXPECT_EQ("    0  500", bitmapText(m));
    // Extended maps past byte 1536.
    put16(&st->usMaxPhysDeviceSupported, 256);
    put16(&st->usOffsetExtDrvFailureMap, 1600);
    put16(&st->usOffsetExtActiveSpareMap, 1700);
    // Byte 25, bit 1 is 25 * 8 + 1 = 201; byte 31, bit 7 is 31 * 8 + 7 = 255. With 256 devices
    // each map takes 32 bytes.
    raw[1600 + 25] = 0x02; // drive 201
    raw[1700 + 31] = 0x80; // drive 255
    memset(&m, 0, sizeof m);
    bmic_get_failed_disk_bitmap(st, 2000, &m);
    EXPECT_EQ("  201", bitmapText(m));
    bmic_get_active_spare_disk_bitmap(st, 2000, &m);
    EXPECT_EQ("  255", bitmapText(m));
    // A map that would end beyond the reply is not copied.
    memset(&m, 0, sizeof m);
    // The map would end at 1600 + 32 = 1632, beyond 1610. The fixed map, which still holds drive
    // 0, is not used in its place.
    bmic_get_failed_disk_bitmap(st, 1610, &m);
    EXPECT_EQ("", bitmapText(m));
    // 0xFFF0 + 32 is 65552; kept in 16 bits it would wrap to 16 and pass the bounds check.
    put16(&st->usOffsetExtActiveSpareMap, 0xFFF0);
    bmic_get_active_spare_disk_bitmap(st, 2000, &m);
    EXPECT_EQ("", bitmapText(m));
}

TEST(QnBmicDecodeTest, RebuildingAndReplaced)
{
    std::vector<uint8_t> raw(1536, 0);
    auto* st = reinterpret_cast<bmic_identify_logical_drive_status_t*>(raw.data());
    bmic_drive_bitmap_t m;
    st->big_drive_rebuild = 4;
    st->status = 3;
    // The map is uninitialized here, so this getter has to clear it itself, even when the status
    // means no rebuild.
    bmic_get_rebuilding_disk_bitmap(st, 1536, &m);
    EXPECT_EQ("", bitmapText(m)); // not rebuilding
    st->status = 5;
    bmic_get_rebuilding_disk_bitmap(st, 1536, &m);
    EXPECT_EQ("    4", bitmapText(m));
    // 255 in the byte field passes the choice on to the 16-bit field.
    st->big_drive_rebuild = 255;
    put16(&st->usExtDrvRebuilding, 1500); // outside 0-1023: no bit
    bmic_get_rebuilding_disk_bitmap(st, 1536, &m);
    EXPECT_EQ("", bitmapText(m));
    // 0xFFFF in turn passes it on to a table with one percentage byte per drive. A drive below 100
    // is rebuilding, so 40 and 0 select drives 1 and 3.
    put16(&st->usExtDrvRebuilding, 0xFFFF);
    put16(&st->usOffsetDrvRebuildPercentage, 1100);
    put16(&st->usMaxPhysDeviceSupported, 4);
    raw[1100] = 100;
    raw[1101] = 40;
    raw[1102] = 100;
    raw[1103] = 0;
    bmic_get_rebuilding_disk_bitmap(st, 1536, &m);
    EXPECT_EQ("    1    3", bitmapText(m));
    // Replacement: spare 8 active, replacing drive 2.
    std::vector<uint8_t> r2(1536, 0);
    st = reinterpret_cast<bmic_identify_logical_drive_status_t*>(r2.data());
    reinterpret_cast<uint8_t*>(st->big_active_spare_map)[1] = 0x01;
    // Indexed by the spare, holding the drive it replaces. Spare 9 also has an entry, 0, but its
    // active bit is clear, so the answer is -1 and not drive 0.
    st->spare_to_replace_map[8] = 2;
    EXPECT_EQ(2, bmic_replaced_phy_drive(st, 1536, 8));
    EXPECT_EQ(-1, bmic_replaced_phy_drive(st, 1536, 9)); // not an active spare
    EXPECT_EQ(-1, bmic_replaced_phy_drive(st, 1536, -1));
    EXPECT_EQ(-1, bmic_replaced_phy_drive(nullptr, 1536, 8));
    EXPECT_EQ(-1, bmic_replaced_phy_drive(st, 1536, 128));
}

TEST(QnBmicDecodeTest, ControllerMaps)
{
    bmic_identify_controller_t id = zeroed<bmic_identify_controller_t>();
    bmic_drive_bitmap_t m;
    reinterpret_cast<uint8_t*>(id.big_drive_present_map)[0] = 0x03;
    bmic_get_phy_disk_bitmap(&id, &m);
    EXPECT_EQ("    0    1", bitmapText(m));
    // A nonzero offset switches to the extended map, and drives 0 and 1 of the fixed map drop out.
    // Byte 7, bit 7 is drive 63.
    put16(&id.usOffsetToEDPbitmap, 300);
    put16(&id.usMaxPhysicalDevices, 64);
    reinterpret_cast<uint8_t*>(&id)[300 + 7] = 0x80;
    bmic_get_phy_disk_bitmap(&id, &m);
    EXPECT_EQ("   63", bitmapText(m));
    // 128 bytes from an offset near the end would pass the buffer: not read.
    put16(&id.usOffsetToEDPbitmap, 500);
    put16(&id.usMaxPhysicalDevices, 2048);
    bmic_get_phy_disk_bitmap(&id, &m);
    EXPECT_EQ("", bitmapText(m));
    struct {
        uint8_t flags;
        // The offset is subtracted from a bitmap index to get the controller's drive number: with
        // -128, index 0 becomes 128.
        int sas, offset;
    } sas[] = {{0x20, 1, 0}, {0x40, 1, 0}, {0x80, 0, -128}, {0, 0, -128}};
    for (auto& c : sas) {
        id.bMoreControllerFlags = c.flags;
        EXPECT_EQ(c.sas, bmic_is_sas_controller(&id));
        EXPECT_EQ(c.offset, bmic_drive_number_offset(&id));
    }
    struct {
        uint32_t board;
        uint8_t features;
        // The first board qualifies with no feature bits; the other needs both low bits, so 1 is
        // not enough and 3 is.
        int want;
    } hotplug[] = {{0x0a311e8b, 0, 1}, {0x31181E8B, 0, 0}, {0x31181E8B, 1, 0}, {0x31181E8B, 3, 1}};
    for (auto& c : hotplug) {
        put32(&id.board_id, c.board);
        id.features_supported[2] = c.features;
        EXPECT_EQ(c.want, bmic_supports_phy_disk_hotplug(&id));
    }
}

TEST(QnBmicDecodeTest, CacheEnabled)
{
    bmic_posted_write_status_t p = zeroed<bmic_posted_write_status_t>();
    // A set bit means the cache is off: 0x2 disables drive 1 and leaves drive 0 enabled. -1 means
    // the state can't be told.
    put32(&p.posted_writes_drive_bit_map, 0x2);
    EXPECT_EQ(1, bmic_logical_drive_cache_enabled(&p, 0));
    EXPECT_EQ(0, bmic_logical_drive_cache_enabled(&p, 1));
    EXPECT_EQ(-1, bmic_logical_drive_cache_enabled(&p, -1));
    EXPECT_EQ(-1, bmic_logical_drive_cache_enabled(&p, 40)); // no extended bitmap
    put16(&p.usOffsetToECDUbitmap, 300);
    reinterpret_cast<uint8_t*>(&p)[305] = 0x01; // drive 40: byte 5, bit 0
    EXPECT_EQ(0, bmic_logical_drive_cache_enabled(&p, 40));
    EXPECT_EQ(1, bmic_logical_drive_cache_enabled(&p, 41));
    // Drive 100 would be in byte 540 + 100 / 8 = 552.
    put16(&p.usOffsetToECDUbitmap, 540);
    EXPECT_EQ(-1, bmic_logical_drive_cache_enabled(&p, 100)); // past the buffer
}

TEST(QnBmicDecodeTest, TransferSpeed)
{
    struct {
        uint8_t type, rate, flags, more;
        // Types 1 to 4 take their speed from the link rate in decimal units. Type 0 goes by the
        // flags, in binary megabytes times eight: 320 * 1048576 * 8 = 2684354560.
        uint64_t want;
    } cases[] = {
        {1, 8, 0, 0, 1500000000ULL}, {2, 9, 0, 0, 3000000000ULL}, {3, 10, 0, 0, 6000000000ULL},
        {4, 11, 0, 0, 12000000000ULL}, {1, 7, 0, 0, 0}, {5, 10, 0, 0, 0},
        {0, 0, 0, 0x08, 2684354560ULL}, {0, 0, 0, 0x01, 1342177280ULL}, {0, 0, 0, 0x02, 1342177280ULL},
        {0, 0, 0x84, 0, 671088640ULL}, {0, 0, 0x40, 0, 167772160ULL}, {0, 0, 0x08, 0, 83886080ULL},
        {0, 0, 0x04, 0, 83886080ULL}, {0, 0, 0, 0, 41943040ULL},
    };
    bmic_identify_physical_device_t pd = zeroed<bmic_identify_physical_device_t>();
    for (auto& c : cases) {
        pd.bDriveType = c.type;
        pd.bNegotiatedLinkRate[0] = c.rate;
        pd.flags = c.flags;
        pd.yet_more_flags = c.more;
        EXPECT_EQ(c.want, bmic_xfer_speed_bits_per_sec(&pd)) << int(c.type) << "/" << int(c.flags);
    }
}

TEST(QnBmicDecodeTest, MirrorPairs)
{
    std::vector<uint8_t> b(6000, 0);
    put32(&b[520], 512); // fixed part: drives 0-255
    put32(&b[516], 6000);
    put16(&b[512], 5000);
    put16(&b[514], 300);
    put16(&b[2 * 7], 9);
    // The extended area is indexed by the full drive number, not by drive minus 256. The word for
    // 260 occupies bytes 5520 and 5521, so a reply of 5522 bytes just holds it and 5521 does not.
    put16(&b[5000 + 2 * 260], 11);
    struct {
        uint32_t size;
        int drive;
        int rc;
        uint16_t value;
    } cases[] = {
        {6000, 7, 0, 9}, {6000, 260, 0, 11}, {6000, 300, -1, 0}, {5522, 260, 0, 11},
        {5521, 260, -1, 0}, {6000, -1, -1, 0}, {10, 7, -1, 0},
    };
    for (auto& c : cases) {
        uint16_t v = 0;
        EXPECT_EQ(c.rc, bmic_get_mirror_drive_pair_or_drive_group(b.data(), c.size, c.drive, &v))
            << c.size << "/" << c.drive;
        if (c.rc == 0) {
            EXPECT_EQ(c.value, v);
        }
    }
    put16(&b[512], 0); // no extended area
    uint16_t v;
    EXPECT_EQ(-1, bmic_get_mirror_drive_pair_or_drive_group(b.data(), 6000, 260, &v));
    put16(&b[512], 5000);
    // The length stated inside the structure binds as well: 5500 rejects the word although the
    // reply has 6000 bytes.
    put32(&b[516], 5500); // the structure ends before the word
    EXPECT_EQ(-1, bmic_get_mirror_drive_pair_or_drive_group(b.data(), 6000, 260, &v));
}

TEST(QnBmicDecodeTest, EraseWords)
{
    EXPECT_EQ(8704u, bmic_sense_erase_progress_size());
    uint8_t* b = static_cast<uint8_t*>(bmic_sense_erase_progress_allocate());
    ASSERT_NE(nullptr, b);
    // The first two words are offsets from the start of the buffer, to the physical drives' status
    // words and to the logical drives'.
    put32(b + 0, 24);
    put32(b + 4, 8000);
    put16(b + 24 + 2 * 3, 2);
    put16(b + 8000 + 2 * 1, 3);
    EXPECT_EQ(2, bmic_physical_drive_erase_status(b, 3));
    EXPECT_EQ(3, bmic_logical_drive_erase_status(b, 1));
    EXPECT_EQ(0, bmic_logical_drive_erase_status(b, 351)); // 8000 + 702 + 2 > 8704
    EXPECT_EQ(0, bmic_logical_drive_erase_status(b, -1));
    // An offset far outside the buffer yields 0, as a null buffer does, so callers cannot tell a
    // rejected lookup from a stored 0.
    put32(b + 0, 0xFFFFFFF0u);
    EXPECT_EQ(0, bmic_physical_drive_erase_status(b, 3));
    EXPECT_EQ(0, bmic_physical_drive_erase_status(nullptr, 3));
    free(b);
}

} // namespace
