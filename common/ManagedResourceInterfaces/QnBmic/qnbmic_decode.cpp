// Decoding of the controller's buffers: drive bitmaps, spares, rebuilds,
// cache state, link speed, mirror pairs and erase state. Offsets and counts
// come from the controller; nothing is read beyond the reply.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qnbmic_internal.h"

namespace {

// Drive numbers run from 0 to 1023, so the highest byte the bit helpers touch is 1023 / 8 = 127. A
// larger value would need a larger bit array in bmic_drive_bitmap_t.
const int kMaxDrives = 1024;
const uint32_t kEraseSize = 8704;

// Copies n bytes at off of a reply of size bytes into the bitmap, only when
// they lie inside the reply.
void copyMap(bmic_drive_bitmap_t* map, const void* reply, uint32_t size, uint32_t off, uint32_t n)
{
    // An oversized count is cut to the map rather than refused, so drives beyond the map are
    // dropped.
    if (n > sizeof map->bit)
        n = sizeof map->bit;
    // Testing off first keeps size - off from wrapping, and comparing n with the remainder avoids
    // a sum that could overflow. With size 600, off 590 and n 16 only 10 bytes remain, so nothing
    // is copied and the map keeps its previous contents.
    if (off > size || n > size - off)
        return;
    memcpy(map->bit, static_cast<const uint8_t*>(reply) + off, n);
}

// One bit per supported device, in whole bytes and capped at 128: 256 devices give 32 bytes, 2000
// would give 250 and are cut to 128.
uint32_t extMapBytes(const bmic_identify_logical_drive_status_t* st)
{
    uint32_t n = bmic16_to_cpu(&st->usMaxPhysDeviceSupported) / 8u;
    return n > 128 ? 128 : n;
}

} // namespace

extern "C" {

void bmic_bitmap_set_bit(bmic_drive_bitmap_t* map, int bit)
{
    if (map == nullptr || bit < 0 || bit >= kMaxDrives)
        return;
    // Bits count from the low end of each byte: drive 10 is byte 1, mask 1 << 2.
    // bmic_disk_in_bitmap must use the same layout.
    map->bit[bit / 8] = static_cast<uint8_t>(map->bit[bit / 8] | (1u << (bit % 8)));
}

// A null map or a number out of range reads as "not in the map", which lets callers pass unchecked
// drive numbers.
int bmic_disk_in_bitmap(const bmic_drive_bitmap_t* map, int drive)
{
    if (map == nullptr || drive < 0 || drive >= kMaxDrives)
        return 0;
    return (map->bit[drive / 8] >> (drive % 8)) & 1;
}

// Iterator over the set bits: start with -1, pass each result back in, and stop when -1 comes out.
// Passing 1023 skips the loop and ends the walk.
int bmic_next_disk(const bmic_drive_bitmap_t* map, int drive)
{
    for (int d = drive < -1 ? 0 : drive + 1; d < kMaxDrives; ++d)
        if (bmic_disk_in_bitmap(map, d))
            return d;
    return -1;
}

void bmic_or_disk_bitmaps(bmic_drive_bitmap_t* acc, const bmic_drive_bitmap_t* inc)
{
    for (size_t i = 0; i < sizeof acc->bit; ++i)
        acc->bit[i] = static_cast<uint8_t>(acc->bit[i] | inc->bit[i]);
}

// Each drive takes a space and at least four columns, so drives 3 and 12 give "    3   12". An
// empty or null map gives an empty string; null comes back only when malloc fails. The caller owns
// the result and releases it with free.
char* bmic_drive_bitmap_to_str(const bmic_drive_bitmap_t* map)
{
    std::string s;
    char one[16];
    for (int d = bmic_next_disk(map, -1); d >= 0; d = bmic_next_disk(map, d)) {
        snprintf(one, sizeof one, " %4d", d);
        s += one;
    }
    char* out = static_cast<char*>(malloc(s.size() + 1));
    if (out != nullptr)
        memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

void bmic_get_data_disk_bitmap(const bmic_sense_configuration_t* cfg, bmic_drive_bitmap_t* map)
{
    // The reply supplies 16 bytes, drives 0 to 127. The rest has to be zeroed because
    // bmic_next_disk scans all 1024 bits.
    memset(map, 0, sizeof *map);
    memcpy(map->bit, cfg->big_drive_info, 16);
}

void bmic_get_spare_disk_bitmap(const bmic_sense_configuration_t* cfg, bmic_drive_bitmap_t* map)
{
    memset(map, 0, sizeof *map);
    memcpy(map->bit, cfg->big_spare_map, 16);
}

void bmic_get_active_spare_disk_bitmap(const bmic_identify_logical_drive_status_t* st, uint32_t size,
                                       bmic_drive_bitmap_t* map)
{
    memset(map, 0, sizeof *map);
    uint16_t off = bmic16_to_cpu(&st->usOffsetExtActiveSpareMap);
    // A non-zero offset selects the extended map. If that map does not fit in the reply, the
    // result stays empty; there is no fall-back to the 16-byte map.
    if (off != 0)
        copyMap(map, st, size, off, extMapBytes(st));
    else
        memcpy(map->bit, st->big_active_spare_map, 16);
}

void bmic_get_failed_disk_bitmap(const bmic_identify_logical_drive_status_t* st, uint32_t size,
                                 bmic_drive_bitmap_t* map)
{
    uint16_t off = bmic16_to_cpu(&st->usOffsetExtDrvFailureMap);
    if (off != 0)
        copyMap(map, st, size, off, extMapBytes(st));
    else
        memcpy(map->bit, st->big_failure_map, 16);
}

// Three sources are tried in order: the one-byte drive number unless it is 255, the 16-bit number
// unless it is 0xFFFF, then the percentage table. The first two yield a single drive, the table
// can yield several.
void bmic_get_rebuilding_disk_bitmap(const bmic_identify_logical_drive_status_t* st, uint32_t size,
                                     bmic_drive_bitmap_t* map)
{
    memset(map, 0, sizeof *map);
    // Any other status yields an empty map, whatever the rebuild fields hold.
    if (st->status != 5)
        return;
    if (st->big_drive_rebuild != 255) {
        bmic_bitmap_set_bit(map, st->big_drive_rebuild);
        return;
    }
    uint16_t ext = bmic16_to_cpu(&st->usExtDrvRebuilding);
    if (ext != 0xFFFF) {
        bmic_bitmap_set_bit(map, ext);
        return;
    }
    uint16_t off = bmic16_to_cpu(&st->usOffsetDrvRebuildPercentage);
    if (off == 0)
        return;
    uint32_t max = bmic16_to_cpu(&st->usMaxPhysDeviceSupported);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(st);
    // The table has one byte per drive, and 100 counts as not rebuilding: bytes 100, 40, 100 mark
    // drive 1 alone. The loop ends at the supported count, the map's capacity or the end of the
    // reply, whichever comes first.
    for (uint32_t i = 0; i < max && i < static_cast<uint32_t>(kMaxDrives) && off + i < size; ++i)
        if (b[off + i] != 100)
            bmic_bitmap_set_bit(map, static_cast<int>(i));
}

int bmic_replaced_phy_drive(const bmic_identify_logical_drive_status_t* st, uint32_t size, int spare)
{
    if (st == nullptr || spare < 0)
        return -1;
    bool ext = bmic16_to_cpu(&st->usOffsetExtReplacementDrvMap) != 0;
    // The highest valid spare number depends on the table in use: 127 for the basic one, the
    // supported device count minus one for the extended one.
    int limit = ext ? static_cast<int>(bmic16_to_cpu(&st->usMaxPhysDeviceSupported)) - 1 : 127;
    // Both tables hold one byte per spare, indexed by the spare's drive number, so base + spare is
    // the exact byte that must lie inside the reply.
    uint32_t base = ext ? offsetof(bmic_identify_logical_drive_status_t, big_spare_replace_map)
                        : offsetof(bmic_identify_logical_drive_status_t, spare_to_replace_map);
    if (spare > limit || base + static_cast<uint32_t>(spare) >= size)
        return -1;
    bmic_drive_bitmap_t active;
    bmic_get_active_spare_disk_bitmap(st, size, &active);
    // A spare that is not active gives -1 even if its table byte holds something.
    if (!bmic_disk_in_bitmap(&active, spare))
        return -1;
    return reinterpret_cast<const uint8_t*>(st)[base + spare];
}

void bmic_get_phy_disk_bitmap(const bmic_identify_controller_t* id, bmic_drive_bitmap_t* map)
{
    memset(map, 0, sizeof *map);
    uint16_t off = bmic16_to_cpu(&id->usOffsetToEDPbitmap);
    if (off == 0) {
        memcpy(map->bit, id->big_drive_present_map, 16);
        return;
    }
    uint16_t max = bmic16_to_cpu(&id->usMaxPhysicalDevices);
    // Values below 1032 divide to at most 128 (1031 / 8), so the result never exceeds 128 bytes.
    // The structure's own size is the bound because the caller passes no reply size.
    copyMap(map, id, sizeof *id, off, max < 1032 ? max / 8u : 128);
}

// Returns 1 for enabled, 0 for disabled and -1 when the reply cannot tell. The bits are inverted,
// a set bit meaning disabled: with a map of 0x5, drives 0 and 2 return 0 and drive 1 returns 1.
int bmic_logical_drive_cache_enabled(const bmic_posted_write_status_t* pws, int ld)
{
    if (ld < 0)
        return -1;
    if (ld < 32)
        return (bmic32_to_cpu(&pws->posted_writes_drive_bit_map) >> ld) & 1 ? 0 : 1;
    uint16_t off = bmic16_to_cpu(&pws->usOffsetToECDUbitmap);
    if (off == 0)
        return -1;
    // The extended bitmap counts from drive 0, not from 32, so drive 40 is bit 0 of byte off + 5.
    uint32_t at = off + static_cast<uint32_t>(ld) / 8;
    if (at >= sizeof *pws)
        return -1;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(pws);
    return (b[at] >> (ld % 8)) & 1 ? 0 : 1;
}

int bmic_is_sas_controller(const bmic_identify_controller_t* id)
{
    return (id->bMoreControllerFlags & 0x60) != 0 ? 1 : 0;
}

int bmic_drive_number_offset(const bmic_identify_controller_t* id) { return bmic_is_sas_controller(id) ? 0 : -128; }

int bmic_supports_phy_disk_hotplug(const bmic_identify_controller_t* id)
{
    // The feature bits are consulted for this one board id only; there both low bits must be set,
    // so a value of 1 or 2 gives 0.
    if (bmic32_to_cpu(&id->board_id) != 0x31181E8B)
        return 1;
    return (id->features_supported[2] & 3) == 3 ? 1 : 0;
}

// Types 1 to 4 translate a link rate code, type 0 derives the speed from flag bits, and higher
// types or unknown codes give 0.
uint64_t bmic_xfer_speed_bits_per_sec(const bmic_identify_physical_device_t* pd)
{
    uint8_t type = pd->bDriveType;
    if (type >= 1 && type <= 4) {
        switch (pd->bNegotiatedLinkRate[0]) {
        case 8: return 1500000000ULL;
        case 9: return 3000000000ULL;
        case 10: return 6000000000ULL;
        case 11: return 12000000000ULL;
        default: return 0;
        }
    }
    if (type > 4)
        return 0;
    // The fastest mode is tested first and wins when several bits are set. The value is 320 * 1024
    // * 1024 bytes per second times 8 bits.
    if (pd->yet_more_flags & 0x08)
        return 2684354560ULL;
    if (pd->yet_more_flags & 0x03)
        return 1342177280ULL;
    // The base is 5 MiB per second in bits. One of 0x80, 0x40 and 0x08 applies, the highest first,
    // and 0x04 doubles the result independently: flags 0x84 give 8 * 2 = 16 times the base,
    // 671088640.
    uint64_t v = 41943040ULL;
    if (pd->flags & 0x80)
        v *= 8;
    else if (pd->flags & 0x40)
        v *= 4;
    else if (pd->flags & 0x08)
        v *= 2;
    if (pd->flags & 0x04)
        v *= 2;
    return v;
}

int bmic_compute_stripe_size_in_blocks(const bmic_sense_configuration_t* cfg)
{
    return bmic16_to_cpu(&cfg->dist_factor);
}

int bmic_logical_drive_has_mirror_info(const bmic_sense_configuration_t* cfg)
{
    uint16_t fault = bmic16_to_cpu(&cfg->fault_type);
    uint8_t mode = cfg->data_dist_mode;
    return (fault == 2 || fault == 4 || mode == 4 || mode == 5 || mode == 7) ? 1 : 0;
}

int bmic_get_mirror_drive_pair_or_drive_group(const void* buf, uint32_t size, int drive, uint16_t* out)
{
    // 524 bytes cover the header fields read below, the last being four bytes at 520.
    if (buf == nullptr || out == nullptr || drive < 0 || size < 524)
        return -1;
    const uint8_t* b = static_cast<const uint8_t*>(buf);
    uint32_t fixed = bmic32_to_cpu(b + 520);
    uint32_t d = static_cast<uint32_t>(drive);
    // The fixed table starts at byte 0 and its length is in bytes, two per drive: a length of 512
    // serves drives 0 to 255. That length comes from the reply, hence the separate check against
    // size.
    if (d < fixed / 2) {
        if (2 * d + 2 > size)
            return -1;
        *out = bmic16_to_cpu(b + 2 * d);
        return 0;
    }
    uint32_t epdn = bmic16_to_cpu(b + 512);
    uint32_t total = bmic32_to_cpu(b + 516);
    uint32_t max = bmic16_to_cpu(b + 514);
    if (epdn == 0 || d >= max)
        return -1;
    // The extended table is also indexed by the full drive number. The 64-bit sum cannot wrap, and
    // the entry must end within both the buffer and the total the reply states: offset 600 and
    // drive 300 need 1202 bytes.
    uint64_t end = static_cast<uint64_t>(epdn) + 2ULL * d + 2;
    if (end > size || end > total)
        return -1;
    *out = bmic16_to_cpu(b + epdn + 2 * d);
    return 0;
}

uint32_t bmic_sense_erase_progress_size(void) { return kEraseSize; }

// Zero-filled and owned by the caller, who releases it with free.
void* bmic_sense_erase_progress_allocate(void) { return calloc(1, kEraseSize); }

// offsetField locates the header word holding the table's offset, 0 for physical and 4 for logical
// drives. A result of 0 may also mean bad input or an entry out of bounds. The bound is
// kEraseSize, so buf must be at least that large.
static uint16_t eraseWord(const void* buf, uint32_t offsetField, int drive)
{
    if (buf == nullptr || drive < 0)
        return 0;
    const uint8_t* b = static_cast<const uint8_t*>(buf);
    uint64_t at = static_cast<uint64_t>(bmic32_to_cpu(b + offsetField)) + 2ULL * static_cast<uint32_t>(drive);
    if (at + 2 > kEraseSize)
        return 0;
    return bmic16_to_cpu(b + at);
}

uint16_t bmic_physical_drive_erase_status(const void* buf, int drive) { return eraseWord(buf, 0, drive); }
uint16_t bmic_logical_drive_erase_status(const void* buf, int drive) { return eraseWord(buf, 4, drive); }

} // extern "C"
