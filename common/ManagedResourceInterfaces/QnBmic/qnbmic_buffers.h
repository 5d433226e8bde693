/*
 * Fixes the byte layout of what passes between the library and a controller. A command travels in
 * a pass-through record, IOCTL_Command_struct for a device node or qncbPassthruCommand for the
 * native driver, which points at one of the controller buffers and comes back with status and
 * sense data. Many of the larger buffers have a fixed part with length and offset fields that
 * locate variable tables behind it. The static_asserts at the end pin sizes and offsets, so a
 * field change has to be made together with its offset comment and its checks.
 */
#ifndef QNBMIC_BUFFERS_H
#define QNBMIC_BUFFERS_H
// The controller's buffers, as the controller fills them (or takes them):
// packed, little-endian (read multi-byte fields with bmic16/32/64_to_cpu),
// and the records of the driver's pass-through. Declared once here; the
// simulated controller fills the same structures.

#include <cstddef>
#include <cstdint>
#include <sys/ioctl.h>

// Five bytes, one entry of error_log in bmic_posted_write_status_t. Without packing, the 16-bit
// fields would move to offsets 2 and 4, the entry would grow to 6 bytes and the 32-entry log would
// no longer line up.
struct bmic_transfer_data {
    uint8_t memory_address_hi_dir; // 0
    // Starts at an odd offset, so read it through bmic16_to_cpu on its address instead of through
    // a uint16_t pointer, which may assume alignment.
    uint16_t memory_address_lo; // 1
    uint16_t transfer_count; // 3
} __attribute__((packed));
// One element of the two eight-entry port tables in bmic_sense_subsystem_info_t. Its 8 bytes make
// the stride: internal port 3 is at 496 + 3 * 8 = 520.
struct sense_subsystem_port_info_t {
    uint32_t ControllerPhyMap; // 0
    uint8_t bPhysConnector[2]; // 4
    uint8_t bReserved[2]; // 6
} __attribute__((packed));
// Has the length and field positions of the 36-byte standard SCSI INQUIRY data, here embedded at
// the start of bmic_sense_bus_parameters_t.
struct bmic_inquiry_data_via_BMIC {
    uint8_t peripheral_type; // 0
    uint8_t rmb; // 1
    uint8_t versions; // 2
    uint8_t misc; // 3
    // In SCSI INQUIRY data this counts the bytes that follow it, so a 36-byte block carries 36 - 5
    // = 31.
    uint8_t additional_length; // 4
    uint8_t reserved[2]; // 5
    uint8_t support_bits; // 7
    // This and the next two are fixed-width text padded with blanks, as SCSI defines them. There
    // is no terminator: a string function run on vendor_id would go on into product_id.
    uint8_t vendor_id[8]; // 8
    uint8_t product_id[16]; // 16
    uint8_t product_revision[4]; // 32
} __attribute__((packed));
// An odd 21 bytes: 3 single bytes, one 16-bit count and eight more (3 + 2 + 16). It sits at 107 in
// the bus parameters, so the field after it lands on 128.
struct bmic_vesk_alarm_struct {
    uint8_t alarm_status; // 0
    uint8_t temp_status; // 1
    uint8_t valid_alarm_bits; // 2
    uint16_t alarm_count; // 3
    uint16_t specific_alarm_count[8]; // 5
} __attribute__((packed));
// Sized to 64 bytes by its reserved tail (1 + 1 + 16 + 46). The tail cannot shrink unless new
// fields take its place, because the bus parameters go on right behind it.
struct bmic_ext_inquiry_data {
    uint8_t ultra_speed_type; // 0
    uint8_t board_revision; // 1
    uint8_t product_id[16]; // 2
    uint8_t reserved[46]; // 18
} __attribute__((packed));
// Reply of the identify-controller commands, 516 bytes. Drive maps come in widths of 32 and 128
// bits, with offsets to further bitmaps beside them, so check which width covers the drive number
// in question.
struct bmic_identify_controller_t {
    // One byte, so it cannot exceed 255; usExtLogicalUnitCount further down is a 16-bit count.
    uint8_t num_logical_drives; // 0
    // Placed at byte 1, which is why the structure must stay packed: natural alignment would move
    // it to 4 and shift what follows.
    uint32_t signature; // 1
    // Four bytes with no room for a terminator, like rom_firm_rev and boot_block_rev. Copy with an
    // explicit length.
    uint8_t firm_rev[4]; // 5
    uint8_t rom_firm_rev[4]; // 9
    uint8_t hardware_rev; // 13
    uint8_t boot_block_rev[4]; // 14
    // 32 bits, so it can name 32 drives. big_drive_present_map has room for 128.
    uint32_t drive_present_bit_map; // 18
    uint32_t external_drive_bit_map; // 22
    // At offset 26, not a multiple of 4, so read it with bmic32_to_cpu.
    uint32_t board_id; // 26
    uint8_t swapped_cables; // 30
    uint32_t non_disk_map; // 31
    uint8_t bad_host_RAM_address; // 35
    uint8_t cpu_revision; // 36
    uint8_t pdpi_revision; // 37
    uint8_t epic_revision; // 38
    uint8_t wcxc_revision; // 39
    uint8_t product_revision; // 40
    uint8_t controller_flags; // 41
    uint8_t host_flags; // 42
    uint8_t expand_disable_code; // 43
    uint8_t scsi_chip_count; // 44
    uint32_t maximum_blocks; // 45
    uint32_t ctlr_clock; // 49
    uint8_t drives_per_scsi_bus; // 53
    // Eight 16-bit words give 128 bits. Each word is little-endian by itself, so convert word by
    // word if the map is handled as numbers instead of bytes.
    uint16_t big_drive_present_map[8]; // 54
    uint16_t big_ext_drive_map[8]; // 70
    uint16_t big_non_disk_map[8]; // 86
    uint16_t task_flags; // 102
    uint8_t ICL_bus_map; // 104
    uint8_t redund_ctlr_modes_support; // 105
    uint8_t curr_redund_ctlr_mode; // 106
    uint8_t redund_ctlr_status; // 107
    uint8_t redund_op_failure_code; // 108
    uint8_t unsupported_vesk_bus; // 109
    uint8_t host_i2c_autorev; // 110
    uint8_t cpld_revision; // 111
    uint8_t fibre_chip_count; // 112
    uint8_t daughterboard_type; // 113
    uint8_t reserved2; // 114
    // A placeholder named after its offset. It has to stay, since removing it would move
    // access_module_status and the fields behind it down by one byte.
    uint8_t not_read_115; // 115
    uint8_t access_module_status; // 116
    uint8_t dpg_datum_support; // 117
    // Eleven bytes, 118 to 128, which leaves the next field on the odd offset 129.
    uint8_t features_supported[11]; // 118
    uint8_t bRecRomInactiveRev[4]; // 129
    uint8_t bRecRomFlags; // 133
    uint8_t bPciToPciBridgeStatus; // 134
    uint32_t ulReserved; // 135
    uint8_t bPercentWriteCache; // 139
    uint16_t usDaughterboardCacheSize; // 140
    uint8_t bCacheBatteryCount; // 142
    uint16_t usTotalMemorySize; // 143
    uint8_t bMoreControllerFlags; // 145
    uint8_t bXboardHostI2cAutorev; // 146
    uint8_t bBatteryPicRev; // 147
    uint8_t bDdffVersion[4]; // 148
    // Limits such as this one are reported by the controller, so loops over logical units can take
    // their bound from here. Convert from little-endian first.
    uint16_t usMaxLogicalUnits; // 152
    uint16_t usExtLogicalUnitCount; // 154
    uint16_t usMaxPhysicalDevices; // 156
    uint16_t usMaxPhyDrvPerLogicalUnit; // 158
    uint8_t bEnclosureCount; // 160
    uint8_t bExpanderCount; // 161
    // The three usOffset fields hold positions, not map data. Check position plus map length
    // against the length of the reply before following one: the bitmap may lie beyond the 516
    // bytes declared here.
    uint16_t usOffsetToEDPbitmap; // 162
    uint16_t usOffsetToEEDPbitmap; // 164
    uint16_t usOffsetToENDbitmap; // 166
    // Eight status bytes, followed by eight for the external ports. The subsystem information has
    // port tables of the same two lengths.
    uint8_t bInternalPortStatus[8]; // 168
    uint8_t bExternalPortStatus[8]; // 176
    uint32_t uiYetMoreControllerFlags; // 184
    uint8_t bLastLockup; // 188
    uint8_t bSlot; // 189
    uint16_t usBuildNum; // 190
    uint32_t uiMaxSafeFullStripeSize; // 192
    // Length of the structure as the controller states it, which can differ from sizeof. Treat it
    // as a claim and limit it to the bytes really received.
    uint32_t uiTotalLength; // 196
    // The vendor and product fields have the widths used by SCSI INQUIRY, 8 and 16 bytes, and need
    // the same care: no terminator is promised.
    uint8_t bVendorID[8]; // 200
    uint8_t bProductID[16]; // 208
    uint32_t extended_last_lockup_code; // 224
    uint16_t max_raid_zero_one_strip_size; // 228
    uint16_t max_parity_strip_size; // 230
    uint16_t max_dpg_strip_size; // 232
    uint16_t yet_more_cable_or_config_errors; // 234
    uint8_t max_device_paths; // 236
    uint8_t power_up_nvram_flags; // 237
    // Another bitmap position, apart from the group at 162. The same bounds check applies.
    uint16_t offset_to_zoned_in_drive_bitmap; // 238
    // States how long the fixed part is, as opposed to uiTotalLength. Comparing it with a field's
    // offset shows whether the firmware's structure reaches that field.
    uint32_t fixed_fields_length; // 240
    // 24 bytes, 244 to 267. Bound the copy to that, as the flags that follow are binary.
    uint8_t firmware_compile_time_stamp[24]; // 244
    uint32_t even_more_controller_flags; // 268
    uint8_t reserved1[10]; // 272
    // At 282 because reserved1 is 10 bytes long, so this 32-bit field and the next are not aligned
    // on 4.
    uint32_t encryption_status; // 282
    uint32_t extra_controller_flags; // 286
    // Fills the structure from 290 to 516. A field added here must take its bytes out of this
    // array, or the size check fails.
    uint8_t reserved[226]; // 290
} __attribute__((packed));
// Reply of the identify-logical-drive commands, 512 bytes. Capacity appears as a 32-bit count near
// the start and as two 32-bit halves further on.
struct bmic_identify_logical_drive_t {
    // Block length in bytes is needed to turn the counts below into a capacity, for example
    // 1,000,000 blocks of 512 give 512,000,000 bytes. Do the product in 64 bits.
    uint16_t block_len; // 0
    // With 512-byte blocks a 32-bit count ends at 2 TiB (2^32 * 512), so larger volumes need the
    // wide pair at 94 and 98.
    uint32_t num_blks; // 2
    // The run from here to check_sum, bytes 6 to 21, has the same fields in the same order as
    // bytes 30 to 45 of bmic_sense_configuration_t, a constant shift of 24.
    uint16_t cylinders; // 6
    uint8_t heads; // 8
    uint8_t xsig; // 9
    uint8_t psectors; // 10
    // The three single bytes before it put this on the odd offset 11.
    uint16_t wpre; // 11
    uint8_t maxecc; // 13
    uint8_t drive_control; // 14
    uint16_t pcyls; // 15
    uint8_t pheads; // 17
    uint16_t landz; // 18
    uint8_t sector_per_track; // 20
    uint8_t check_sum; // 21
    uint8_t tolerance_type; // 22
    uint8_t resv1; // 23
    uint8_t bios_disable_flg; // 24
    uint8_t resv2; // 25
    uint32_t log_drv_id; // 26
    // 64 bytes, up to 94. A label that uses the full width has no terminator, so copy 64 bytes
    // into a buffer of at least 65 and terminate it there.
    uint8_t log_drive_label[64]; // 30
    // Low half of a 64-bit count whose high half follows. Convert each half by itself, then join
    // them: hi 1 and lo 0x10 give 0x100000010. Widen hi to 64 bits before shifting it by 32.
    uint32_t big_blocks_available_lo; // 94
    uint32_t big_blocks_available_hi; // 98
    // Sixteen raw bytes, which may include zeros. Compare them with memcmp and print them as hex,
    // not as a string.
    uint8_t unique_volume_id[16]; // 102
    uint8_t reserved[394]; // 118
} __attribute__((packed));
// Reply of the logical-drive status commands. Per-drive data comes in up to three generations: 32
// drives at the front, 128 in the big_ fields, and extended tables located by the usOffset fields.
// The extended tables can lie past these 1536 bytes, which is why the decoders take the reply's
// length.
struct bmic_identify_logical_drive_status_t {
    uint8_t status; // 0
    // 32-bit map at the odd offset 1. big_failure_map at 539 is the 128-bit one, and
    // usOffsetExtDrvFailureMap locates the extended one.
    uint32_t failure_map; // 1
    // Indexed by drive, 32 entries. An index of 32 would read the first write_error_count instead,
    // so check the drive number first.
    uint16_t read_error_count[32]; // 5
    uint16_t write_error_count[32]; // 69
    // 256 bytes over 32 drives is 8 bytes a drive if the area is shared out evenly like its
    // neighbours; it is declared flat, so indexing by drive alone would pick single bytes.
    uint8_t drive_error_data[256]; // 133
    // One byte per entry, unlike the 16-bit counters before it, so this table takes 32 bytes and
    // ends at 421.
    uint8_t drq_time_out_count[32]; // 389
    // 32 bits wide. The pair at 988 and 992 carries the recovery count in 64 bits.
    uint32_t blocks_left_to_recover; // 421
    uint8_t drive_recovering; // 425
    uint16_t remap_count[32]; // 426
    uint32_t replacement_drive_map; // 490
    uint32_t active_spare_map; // 494
    uint8_t spare_status; // 498
    // A byte table with 32 entries, not a bitmap in spite of its name: 32 bits would take 4 bytes,
    // and this takes 32.
    uint8_t spare_to_replace_map[32]; // 499
    uint32_t replace_ok_map; // 531
    uint8_t media_exchanged; // 535
    uint8_t cache_failure; // 536
    uint8_t expand_failure; // 537
    uint8_t unit_flags; // 538
    // First of the 128-drive fields, 16 bytes at the odd offset 539. The structure keeps the
    // 32-drive fields as well, so the two sets stand side by side.
    uint16_t big_failure_map[8]; // 539
    // 128 counters of 2 bytes, 256 bytes in total, which brings big_replace_map to 555 + 256 =
    // 811.
    uint16_t big_remap_cnt[128]; // 555
    uint16_t big_replace_map[8]; // 811
    uint16_t big_active_spare_map[8]; // 827
    // The 128-entry counterpart of spare_to_replace_map, again one byte per entry. A byte can hold
    // drive numbers up to 255.
    uint8_t big_spare_replace_map[128]; // 843
    uint16_t big_replace_ok_map[8]; // 971
    uint8_t big_drive_rebuild; // 987
    // Low half of the recovery count; join it with the next field as for big_blocks_available.
    // With hi 2 and lo 0 the count is 8,589,934,592 blocks, where a 32-bit variable would show 0.
    uint32_t big_blocks_to_recover_lo; // 988
    uint32_t big_blocks_to_recover_hi; // 992
    uint16_t usNeverAccessedLBAMap; // 996
    uint16_t usUnwrittenLBAMap; // 998
    uint8_t bSourceResourceVolumeFlag; // 1000
    uint8_t bReplicaState; // 1001
    // 16 bits where drive_recovering and big_drive_rebuild have 8, so it can hold numbers above
    // 255.
    uint16_t usExtDrvRebuilding; // 1002
    // First of seven positions of extended tables, up to usOffsetDrvRebuildPercentage. They are
    // read from the reply, so test them against its length: a 32-byte map at 1520 would end at
    // 1552, outside a 1536-byte reply.
    uint16_t usOffsetExtDrvFailureMap; // 1004
    uint16_t usOffsetExtReplacementDrvMap; // 1006
    uint16_t usOffsetExtActiveSpareMap; // 1008
    uint16_t usOffsetExtReplacedMarkedOKMap; // 1010
    // Locates a table, not a bitmap, going by the byte tables it extends, so its length is not the
    // drive count divided by 8.
    uint16_t usOffsetExtSpareToReplaceMap; // 1012
    uint16_t usOffsetExtRemapCount; // 1014
    uint16_t usOffsetDrvRebuildPercentage; // 1016
    // Gives the number of devices that extended tables have to cover. For 256 devices a one-bit
    // map takes 256 / 8 = 32 bytes, while a table of 16-bit entries takes 512.
    uint16_t usMaxPhysDeviceSupported; // 1018
    // Lies at 1020, inside the fixed part, so the full length can be learnt from a fixed-size
    // reply before a larger buffer is asked for.
    uint32_t dwTotalStructLength; // 1020
    // An eighth table position, separated from the other seven by the device limit and the length,
    // so a loop over the group at 1004 does not reach it.
    uint16_t usOffsetExtDrvPathFailureMap; // 1024
    uint8_t bEncryptionFlags; // 1026
    uint8_t bRedundantCablingFlags; // 1027
    // 16-bit words despite the b prefix: 8 * 2 = 16 bytes bring the next field to 1044. Declaring
    // it as bytes would shift the rest by 8.
    uint16_t bBigDrvPathFailureMap[8]; // 1028
    uint32_t dwFixedFieldsLength; // 1044
    // Pads 1048 up to 1536. The extended tables may start in here, so the bytes are not
    // necessarily idle.
    uint8_t reserved[488]; // 1048
} __attribute__((packed));
// The long identify reply for a physical drive, 2048 bytes. Bytes 0 to 137 agree with the short
// form below, apart from the one at 107 that is reserved there. Behind them come tables with one
// entry per phy and tables with one entry per path.
struct bmic_identify_physical_device_t {
    uint8_t scsi_bus; // 0
    uint8_t scsi_id; // 1
    uint16_t block_size; // 2
    // Too narrow for a large drive: 7,814,037,168 blocks, usual for 4 TB, exceed 4,294,967,295.
    // qwBigTotalBlockCount holds the count in 64 bits.
    uint32_t total_blocks; // 4
    uint32_t reserved_blocks; // 8
    // 40 bytes of fixed-width text, followed directly by the serial number. To trim it, copy it to
    // a terminated buffer and pass that to lrtrim.
    uint8_t model[40]; // 12
    uint8_t serial_number[40]; // 52
    // Eight bytes, as wide as minimum_good_fw_revision at 1764, so the two can be compared over
    // the same length.
    uint8_t firmware_revision[8]; // 92
    uint8_t scsi_inquiry_bits; // 100
    uint8_t velora_drive_stamp; // 101
    uint8_t last_failure_reason; // 102
    uint8_t flags; // 103
    uint8_t more_flags; // 104
    uint8_t scsi_lun; // 105
    uint8_t yet_more_flags; // 106
    uint8_t even_more_flags; // 107
    uint32_t spi_speed_rules; // 108
    // Two bytes name a connector. bPathPhysConnector further down has the room for eight such
    // pairs.
    uint8_t phys_connector[2]; // 112
    // Box and bay are separate bytes and have to be taken with the connector: a bay number by
    // itself repeats from box to box.
    uint8_t phys_box_on_bus; // 114
    uint8_t phys_bay_in_box; // 115
    uint32_t rpm; // 116
    uint8_t bDriveType; // 120
    uint8_t bSataVersion; // 121
    // A 64-bit field at 122, not a multiple of 8. Use bmic64_to_cpu rather than dereferencing its
    // address.
    uint64_t qwBigTotalBlockCount; // 122
    uint64_t qwRisStartingLba; // 130
    uint32_t dwRisSize; // 138
    // 20 raw bytes, so handle it as binary with an explicit length.
    uint8_t bWWID[20]; // 142
    // 32 bytes make 256 bits, as many as the phy tables that follow have entries.
    uint8_t bCntlrPhyMap[32]; // 162
    // Needs 16 bits because 256 does not fit a byte. Limit it to 256 before using it as a loop
    // bound over the phy tables.
    uint16_t usPhyCount; // 194
    // First of five tables with 256 entries: this one, the bay numbers, the device indexes, the
    // link rates and the phy-to-phy map. The same phy number indexes them.
    uint8_t bPhyDeviceType[256]; // 196
    uint8_t bPhyToDrvBayNum[256]; // 452
    // Two bytes per entry, unlike the tables on either side: phy 5 is at 708 + 5 * 2 = 718, and
    // the table ends at 1220.
    uint16_t usPhyToDevIndex[256]; // 708
    uint8_t bBoxIndex; // 1220
    uint8_t drover_support; // 1221
    uint16_t extra_physical_drive_flags; // 1222
    // One byte per phy, kept apart from the first three phy tables by four bytes of other fields
    // (1220 to 1223).
    uint8_t bNegotiatedLinkRate[256]; // 1224
    uint8_t bPhyToPhyMap[256]; // 1480
    // Eight bits, so eight paths, the number that bPathPhysBoxOnPort has entries for. Test the bit
    // of a path here before trusting its entry in the path tables.
    uint8_t bPathPresentMap; // 1736
    uint8_t bPathFailureMap; // 1737
    // A path number, not a bit mask, unlike the two maps before it. Check that it is below 8
    // before indexing with it.
    uint8_t bActivePathNum; // 1738
    // 16 bytes for eight paths, two per path like phys_connector. Path 2 is at 1739 + 2 * 2 = 1743
    // and 1744, so the index is twice the path number.
    uint8_t bPathPhysConnector[16]; // 1739
    // One byte per path, so path 2 is at 1757. The index differs from that of the connector table
    // just before.
    uint8_t bPathPhysBoxOnPort[8]; // 1755
    uint8_t multi_lun_device_lun_count; // 1763
    uint8_t minimum_good_fw_revision[8]; // 1764
    uint8_t unique_inquiry_bytes[20]; // 1772
    // This and the next two are single bytes in whole degrees Celsius. They need no byte-order
    // conversion.
    uint8_t current_temperature_degreesC; // 1792
    uint8_t temperature_threshold_degreesC; // 1793
    uint8_t max_temperature_degreesC; // 1794
    // A power of two, not a count: 3 means 2^3 = 8 logical blocks per physical one, so 512-byte
    // logical blocks lie on 4096-byte sectors. A value of 0 means the two sizes are equal.
    uint8_t logical_blocks_per_phys_block_exponent; // 1795
    uint16_t current_queue_depth_limit; // 1796
    // Ten bytes, with the 16-bit port number right behind them at 1808.
    uint8_t switch_name[10]; // 1798
    uint16_t switch_port; // 1808
    // 40 bytes are four times the 10 of switch_name, and the 8 bytes after it are four times the 2
    // of switch_port, so there is room for four alternate paths.
    uint8_t alternate_paths_switch_name[40]; // 1810
    // Declared as bytes although switch_port is 16 bits wide. Indexing it by path would give half
    // a port number; take two bytes at a time.
    uint8_t alternate_paths_switch_port[8]; // 1850
    // A 16-bit hour count reaches 65,535, about seven and a half years of running.
    uint16_t power_on_hours; // 1858
    uint16_t percent_endurance_used; // 1860
    uint8_t drive_authentication; // 1862
    uint8_t keslo_carrier_authentication; // 1863
    uint8_t keslo_carrier_app_fw_version; // 1864
    uint8_t keslo_carrier_bootloader_fw_version; // 1865
    uint8_t sanitize_support; // 1866
    // 65 bytes, 1867 to 1931, so that the flags behind it start at 1932.
    uint8_t reserved1[65]; // 1867
    uint32_t MiscellaneousDriveFlags; // 1932
    // Brings the reply to 2048 bytes (1936 + 112).
    uint8_t reserved[112]; // 1936
} __attribute__((packed));
// Reply of both the current and the original configuration commands. It is 541 bytes long, an odd
// size, so in an array of these the second element would start at an odd address. Drives are again
// named by 32-bit maps, 128-bit maps and offsets to extended bitmaps.
struct bmic_sense_configuration_t {
    uint32_t signature; // 0
    uint16_t cpc_config; // 4
    uint8_t data_dist_mode; // 6
    uint8_t surf_analysis_ctrl; // 7
    // Drive counts are 16 bits here. Convert them before arithmetic such as dividing the drives of
    // a volume into groups.
    uint16_t phys_drv; // 8
    uint16_t log_drv; // 10
    uint16_t fault_type; // 12
    uint16_t NumFtDrives; // 14
    // 14 bytes, 16 to 29, after which the geometry run shared with bmic_identify_logical_drive_t
    // begins.
    uint8_t phys_ptab[14]; // 16
    uint16_t cylinders; // 30
    uint8_t heads; // 32
    uint8_t xsig; // 33
    uint8_t psectors; // 34
    // On the odd offset 35, because the run from byte 30 keeps its packed form here too.
    uint16_t wpre; // 35
    uint8_t maxecc; // 37
    uint8_t drive_control; // 38
    uint16_t pcyls; // 39
    uint8_t pheads; // 41
    uint16_t landz; // 42
    uint8_t sector_per_track; // 44
    uint8_t check_sum; // 45
    // 32-bit form of the member drives. big_drive_info widens it to 128 drives, and
    // offset_to_eda_bitmap gives the place of an extended bitmap.
    uint32_t drv_map; // 46
    // 16 bits at 50, between two 32-bit maps. The map after it therefore begins at 52, not at 50.
    uint16_t dist_factor; // 50
    // Spares have their own map, separate from drv_map. The decoders keep that split: one gets the
    // data drives, another the spares.
    uint32_t spare_map; // 52
    uint8_t breakup_flags; // 56
    uint8_t configuration_flags; // 57
    uint8_t resv1[4]; // 58
    uint16_t os; // 62
    uint8_t ctlr_order; // 64
    uint8_t add_info; // 65
    // 32-bit offset, with a 64-bit counterpart in extended_offset_to_data at 234.
    uint32_t data_off; // 66
    uint8_t backed_write_drv; // 70
    uint8_t parity_dist_mode; // 71
    uint8_t parity_shift_fact; // 72
    uint8_t bios_disable_flag; // 73
    // 32 bits, so with 512-byte blocks it cannot describe a volume over 2 TiB.
    uint32_t blocks_on_volume; // 74
    // Narrow form of extended_blocks_per_drive at 242. A drive share of 5,000,000,000 blocks fits
    // just the wide field.
    uint32_t blocks_per_drive; // 78
    uint8_t scratch_pad[16]; // 82
    // 128 bits in eight words, 98 to 113, directly followed by the spare map of the same shape.
    // Running past the eighth word would read spares as members.
    uint16_t big_drive_info[8]; // 98
    uint16_t big_spare_map[8]; // 114
    uint8_t snapshot_source_volume; // 130
    uint8_t mixed_drive_range_cnt; // 131
    // 96 bytes that carry the layout from 132 to 228. They count towards the fixed offsets, so
    // they must stay.
    uint8_t reserved_for_mixed_drive_capacity[96]; // 132
    uint8_t snapshot_resource_volume_flag; // 228
    uint8_t snapshot_ris_counter; // 229
    uint16_t extended_snapshot_source_volume; // 230
    uint16_t other_volume; // 232
    // 64 bits at 234, which is not a multiple of 8. This field and the next need bmic64_to_cpu.
    uint64_t extended_offset_to_data; // 234
    uint64_t extended_blocks_per_drive; // 242
    // Position of a bitmap, to be checked against the reply length. The decoders that take this
    // structure get no length argument, so the caller must not hand them a shorter buffer than the
    // structure.
    uint16_t offset_to_eda_bitmap; // 250
    uint16_t offset_to_esa_bitmap; // 252
    // An array rather than a bitmap, unlike the two positions before it, so its length must not be
    // worked out as one bit per drive.
    uint16_t offset_to_epdl_array; // 254
    // Total length as reported, in the fixed part at 256. With fixed_fields_length at 264 it tells
    // how much variable data follows the fixed fields.
    uint32_t total_structure_length; // 256
    // Two limits with nearly the same name: devices the controller can have, and drives one
    // logical unit can have. Take the first for tables by drive number and the second for tables
    // by position in the volume.
    uint16_t maximum_physical_devices_supported; // 260
    uint16_t maximum_physical_drives_per_logical_unit; // 262
    uint32_t fixed_fields_length; // 264
    // Start of a cache description, bytes 268 to 296, behind the length fields.
    // fixed_fields_length can show whether the firmware's structure extends this far.
    uint8_t LUcache_flags; // 268
    uint8_t LUcache_state; // 269
    uint8_t number_of_LU; // 270
    // 16 bits on the odd offset 271, because number_of_LU takes a single byte.
    uint16_t Other_LUN; // 271
    uint8_t LUcaching_algorithm; // 273
    uint8_t write_policy; // 274
    uint8_t cache_line_size; // 275
    uint8_t max_write_cmds; // 276
    uint8_t max_read_cmds; // 277
    uint8_t reserved1[7]; // 278
    // Twelve raw bytes. The neighbouring LUcaching_algorithm is a separate byte at 273, so the two
    // are not one block.
    uint8_t LUcache_algorithm_details[12]; // 285
    uint8_t reserved2[244]; // 297
} __attribute__((packed));
// Reply of the posted-write (write cache) status commands, 541 bytes like the configuration.
// bmic_logical_drive_cache_enabled takes it with a logical drive number, so the drive maps here go
// by logical, not physical, drives.
struct bmic_posted_write_status_t {
    // 32 bits, so it can show logical drives 0 to 31 at the most. usMaxLogDrvSupported and the
    // offsets below serve larger numbers.
    uint32_t posted_writes_drive_bit_map; // 0
    uint16_t kbytes_for_read_cache; // 4
    uint16_t kbytes_for_posted_write_memory; // 6
    uint8_t disable_flag; // 8
    // The one-byte disable_flag puts the three bitmap positions on the odd offsets 9, 11 and 13.
    // Reading them through uint16_t pointers is what bmic16_to_cpu avoids.
    uint16_t usOffsetToECDUbitmap; // 9
    uint16_t usOffsetToECFbitmap; // 11
    uint16_t usOffsetToERCDUbitmap; // 13
    // One filler byte that brings ulTotalLength to 16.
    uint8_t reserved1; // 15
    uint32_t ulTotalLength; // 16
    // Bound for the extended logical-drive bitmaps. For 64 drives a bitmap takes 64 / 8 = 8 bytes.
    uint16_t usMaxLogDrvSupported; // 20
    uint8_t bReserved2[10]; // 22
    uint32_t status; // 32
    uint16_t disable_code; // 36
    uint16_t total_memory_size; // 38
    // A count, while the good and failed battery fields are 16-bit maps. The failed map is not
    // beside its partner: it is at 208, behind the error log.
    uint16_t battery_count; // 40
    uint16_t good_battery_map; // 42
    uint16_t parity_read_errors; // 44
    uint16_t parity_write_errors; // 46
    // 32 entries of 5 bytes, 160 bytes in total. Entry 7 is at 48 + 7 * 5 = 83, so its 16-bit
    // fields fall on even or odd addresses depending on the index.
    bmic_transfer_data error_log[32]; // 48
    uint16_t failed_battery_map; // 208
    uint8_t daughter_board_attached; // 210
    // The single byte at 210 pushes this 32-bit map to the odd offset 211.
    uint32_t cache_failure_map; // 211
    // A byte that could say up to 255, while error_log has 32 entries. Limit the loop to 32.
    uint8_t max_error_log_entries; // 215
    uint8_t nvarm_load_status; // 216
    uint8_t memory_size_shift_factor; // 217
    uint16_t non_battery_backed_memory_size; // 218
    uint8_t memory_state; // 220
    uint8_t cache_autorev; // 221
    uint16_t TotalAttachedMemory; // 222
    // The read and write shares, followed by their defaults in the same order, are single-byte
    // percentages. Here the current pair and the default pair are separate fields, so do not take
    // one for the other.
    uint8_t PercentReadCache; // 224
    uint8_t PercentWriteCache; // 225
    uint8_t bDefaultPercentReadCache; // 226
    uint8_t bDefaultPercentWriteCache; // 227
    // 28 bytes that bring backup_power_type to 256.
    uint8_t reserved3[28]; // 228
    uint8_t backup_power_type; // 256
    uint8_t reserved[284]; // 257
} __attribute__((packed));
// Reply of the subsystem-information commands, 1220 bytes. It is largely fixed-width serial
// numbers, followed by the port tables and three temperature bytes near the end.
struct bmic_sense_subsystem_info_t {
    uint8_t primary_slot; // 0
    uint8_t resvd1[3]; // 1
    // 32 bytes that may be filled to the last one. Like the other _se_no fields it is text without
    // a promised terminator.
    uint8_t chassis_se_no[32]; // 4
    // Starts the group for the primary controller: 8 + 32 + 32 = 72 bytes. The same three fields
    // follow for the secondary one at 108, so its fields are the primary offsets plus 72.
    uint8_t pri_wwname[8]; // 36
    uint8_t pri_array_se_no[32]; // 44
    uint8_t pri_cache_se_no[32]; // 76
    uint8_t secry_wwname[8]; // 108
    uint8_t secry_array_se_no[32]; // 116
    uint8_t secry_cache_se_no[32]; // 148
    // First of seven serial numbers of 32 bytes each, which run to 180 + 7 * 32 = 404.
    uint8_t sys_ctlrbrd_se_no[32]; // 180
    uint8_t pwr_bkpln_se_no[32]; // 212
    uint8_t scsi_bkpln_se_no[32]; // 244
    uint8_t fan_mod_se_no[32]; // 276
    uint8_t pwrsup0_se_no[32]; // 308
    uint8_t pwrsup1_se_no[32]; // 340
    uint8_t pwrbay_fan_se_no[32]; // 372
    // 16 bytes, half as long as the other serial numbers. A copy with the usual length of 32 would
    // take in the node name and part of the backplane serial.
    uint8_t szFibreDaughterBoardSerialNum[16]; // 404
    // Eight binary bytes between two text fields. Print them as hex.
    uint8_t bWorldWideNodeName[8]; // 420
    uint8_t DriveBackplane2[32]; // 428
    uint8_t FanModuleBoard2[32]; // 460
    // A port count in a byte, while the tables below have eight entries. Limit it to 8 before
    // looping.
    uint8_t bInternalPorts; // 492
    uint8_t bExternalPorts; // 493
    uint8_t bReserved2[2]; // 494
    // 64 bytes for eight ports, and then the same for the external ports. An index of 8 here would
    // land on the first external port.
    sense_subsystem_port_info_t InternalPortInfo[8]; // 496
    sense_subsystem_port_info_t ExternalPortInfo[8]; // 560
    uint8_t szChassisProductId[16]; // 624
    // 544 bytes that keep the temperatures at 1184. Their size is fixed by 1184 - 640.
    uint8_t bReserved3[544]; // 640
    // The three temperature bytes stand next to each other at 1184 to 1186, near the end of the
    // reply. A transfer that stopped short would leave them unfilled, so check the residual count
    // before using them.
    uint8_t bCurrentCntlrTemp; // 1184
    uint8_t bCurrentCacheModTemp; // 1185
    uint8_t bCurrentCapPackTemp; // 1186
    uint8_t bReserved4; // 1187
    uint8_t bReserved5[32]; // 1188
} __attribute__((packed));
// Reply of the controller-parameters commands, 512 bytes. It mixes settings in single bytes with
// two names held as text.
struct bmic_controller_parameters_t {
    uint8_t bLedFlags; // 0
    uint8_t bEnableCommandListVerification; // 1
    uint8_t bBackedOutWriteDrives; // 2
    // On the odd offset 3, after three single bytes. usMaxDriverRequests at 6 is even again
    // because one byte follows this field.
    uint16_t usStripesForParity; // 3
    uint8_t bParityDistributionModeFlags; // 5
    uint16_t usMaxDriverRequests; // 6
    uint16_t usElevatorTrendCount; // 8
    uint8_t bDisableElevator; // 10
    uint8_t bForceScanComplete; // 11
    uint8_t bScsiTransferMode; // 12
    uint8_t bForceNarrow; // 13
    uint8_t bRebuildPriority; // 14
    uint8_t bExpandPriority; // 15
    uint8_t bHostSdbAsicFix; // 16
    uint8_t bPdpiBurstFromHostDisabled; // 17
    // Declared as char, unlike the uint8_t text of the other replies, but still a fixed 64-byte
    // field. Limit printing to its width.
    char szSoftwareName[64]; // 18
    // 32 bytes directly behind the software name, 82 to 113. A software name without a terminator
    // would print on into this one.
    char szHardwareName[32]; // 82
    uint8_t bBridgeRevision; // 114
    uint8_t bSnapshotPriority; // 115
    uint32_t ulOsSpecific; // 116
    uint8_t bPostPromptTimeout; // 120
    uint8_t bAutomaticDriveSlamming; // 121
    uint8_t bReserved1; // 122
    uint8_t bNvramFlags; // 123
    uint8_t bCacheNvramFlags; // 124
    uint8_t bDriveConfigFlags; // 125
    uint16_t usReserved2; // 126
    // Three separate temperature settings in single bytes: a warning level, a shutdown level and a
    // reset byte. Their order matters when they are copied together.
    uint8_t bTempWarningLevel; // 128
    uint8_t bTempShutdownLevel; // 129
    uint8_t bTempConditionReset; // 130
    uint8_t bMaxCoalesceCommands; // 131
    // At 132, a multiple of 4 in this structure. The packed attribute still gives the structure an
    // alignment of 1, so a buffer holding it need not be aligned.
    uint32_t ulMaxCoalesceDelay; // 132
    uint8_t bTollyPassword[4]; // 136
    uint8_t bAccessId[16]; // 140
    // 356 bytes that bring the reply to 512 (156 + 356).
    uint8_t bReserved[356]; // 156
} __attribute__((packed));
// Reply of the bus-parameters commands for the box or bus chosen by bus_value, 512 bytes. It
// embeds three smaller structures, so a change of size in one of them would move the fields behind
// it here as well.
struct bmic_sense_bus_parameters_t {
    bmic_inquiry_data_via_BMIC inquiry; // 0
    // Goes with the 36 bytes of inquiry before it. Look at it first, since the inquiry area is
    // present in the layout whether or not it holds data.
    uint8_t inquiry_valid; // 36
    // 32-bit map at the odd offset 37; big_installed_drv_map at 216 has room for 128 drives.
    uint32_t installed_drive_map; // 37
    // 32 counters, the number of bits in installed_drive_map, in bytes 41 to 104.
    uint16_t hot_plug_count[32]; // 41
    uint8_t bPhysBoxOnPort; // 105
    uint8_t resv1; // 106
    // Embedded at 107. Its 16-bit counts start at 110 and 112, even offsets here although they are
    // odd inside the structure itself.
    bmic_vesk_alarm_struct vesk_alarm_data; // 107
    uint16_t connection_info; // 128
    uint8_t scsi_device_revision; // 130
    uint8_t fan_status; // 131
    // 64 bytes at 132, a second inquiry area with its own product_id. It does not overlap the
    // first one.
    bmic_ext_inquiry_data more_inquiry_data; // 132
    uint32_t scsi_device_type; // 196
    uint32_t bus_bit_map; // 200
    uint32_t interrupt_count; // 204
    uint32_t ultra_bus_fault; // 208
    uint8_t scsi_initiator_id; // 212
    uint8_t scsi_target_id; // 213
    // The same two-byte connector form as in bmic_identify_physical_device_t.
    uint8_t phys_connector[2]; // 214
    // First of three 128-bit maps in a row, 216 to 263: installed drives, bus and box. They have
    // the same shape, so a wrong offset would still give a plausible map.
    uint16_t big_installed_drv_map[8]; // 216
    uint16_t big_bus_bit_map[8]; // 232
    uint16_t big_box_bit_map[8]; // 248
    uint8_t installed_box_map; // 264
    uint8_t more_connection_info; // 265
    // A number of bays in one byte, from which a loop over the bays of a box can take its bound.
    uint8_t bay_count; // 266
    uint8_t expander_count; // 267
    // 40 bytes of fixed-width text, 268 to 307, with binary counters right behind it.
    uint8_t chassis_serial_number[40]; // 268
    // Four fault counters of 32 bits, 308 to 323. The one for the older ultra speed is not among
    // them but at 208.
    uint32_t fast_bus_fault; // 308
    uint32_t ultra2_bus_fault; // 312
    uint32_t ultra3_bus_fault; // 316
    uint32_t ultra320_bus_fault; // 320
    // Limit it to 16, the length of the two SEP tables. In the same way expander_count at 267 must
    // stay within the 16 expander numbers.
    uint8_t SEP_count; // 324
    // Single bytes, while the device numbers after it are 16 bits wide. Entry 4 is at 329 in this
    // table and at 341 + 8 = 349 in the next.
    uint8_t SEP_device_types[16]; // 325
    uint16_t SEP_device_numbers[16]; // 341
    uint16_t expander_device_numbers[16]; // 373
    // The odd number of bytes before it puts this and the next two positions on 405, 407 and 409.
    // They point to bitmaps and need a check against the reply length.
    uint16_t offset_to_EID_bitmap; // 405
    uint16_t offset_to_extended_bus_bitmap; // 407
    uint16_t offset_to_extended_box_bitmap; // 409
    // One byte that brings total_structure_length to 412.
    uint8_t reserved1; // 411
    uint32_t total_structure_length; // 412
    uint16_t offset_to_element_type_module_counts; // 416
    uint16_t max_physical_devices_supported; // 418
    uint8_t redundant_IO_module_map; // 420
    uint8_t active_IO_module_num; // 421
    uint8_t IO_module_failure_map; // 422
    // This map, the failure map, the active path number and the two path tables have the same
    // shape as the path fields of bmic_identify_physical_device_t: eight paths, two connector
    // bytes and one box byte for each.
    uint8_t redundant_path_present_map; // 423
    uint8_t redundant_path_failure_map; // 424
    uint8_t active_path_num; // 425
    uint8_t alternate_paths_phys_connector[16]; // 426
    uint8_t alternate_paths_box_on_port[8]; // 442
    // 16 words, not eight as in the other maps here, so 256 bits in bytes 450 to 481.
    uint16_t zoned_in_enclosure_drive_bays_map[16]; // 450
    uint32_t fixed_fields_length; // 482
    // Just 26 bytes remain for new fields in this reply.
    uint8_t reserved[26]; // 486
} __attribute__((packed));
// Reply of the monitor-and-performance commands, 256 bytes. It begins with three text fields that
// identify the drive, and the counters follow.
struct bmic_sense_monitor_and_performance_statistics_t {
    // 20 bytes, half the width of the serial number in the identify reply. Compare the trimmed
    // texts, not the raw fields.
    uint8_t serial_number[20]; // 0
    uint8_t firmware_revision[8]; // 20
    // 40 bytes, the widest text in this reply, in spite of holding a revision by name. It ends at
    // 68.
    uint8_t product_revision[40]; // 28
    uint32_t service_time; // 68
    // Two 32-bit words instead of one 64-bit field, like the corrected read errors, the written
    // sectors, the seeks and the seek errors. Convert each word by itself before joining them.
    uint32_t sectors_read[2]; // 72
    uint32_t read_errors_hard; // 80
    uint32_t read_errors_RR; // 84
    uint32_t read_errors_corr[2]; // 88
    uint32_t sectors_written[2]; // 96
    uint32_t write_errors_hard; // 104
    uint32_t write_errors_RR; // 108
    uint32_t seek_count[2]; // 112
    uint32_t seek_errors[2]; // 120
    uint32_t spin_cycles; // 128
    // Five 16-bit fields start here and end at 142. That leaves the next 32-bit field on an offset
    // which is not a multiple of 4.
    uint16_t spin_up_time; // 132
    uint16_t performance_test1; // 134
    uint16_t performance_test2; // 136
    uint16_t performance_test3; // 138
    uint16_t performance_test4; // 140
    uint32_t reallocation_sectors; // 142
    uint32_t reallocated_sectors; // 146
    // Here the counters drop to 16 bits and so reach no further than 65,535. When two readings are
    // subtracted, use 16-bit arithmetic: 65,530 followed by 4 is a step of 10 after one wrap.
    uint16_t DRQ_timeout; // 150
    uint16_t timeout; // 152
    uint16_t rebuilds; // 154
    uint16_t spin_retries; // 156
    uint16_t recovered_failed_read; // 158
    uint16_t recovered_failed_write; // 160
    uint16_t format_errors; // 162
    uint16_t self_test_failures; // 164
    // Back to 32 bits for five counters, at 166 to 185, after eight 16-bit ones. Code that treats
    // the counters as one array of equal size would go wrong here.
    uint32_t not_ready_failures; // 166
    uint32_t remap_abort_failures; // 170
    uint32_t IRQ_deglitch_count; // 174
    uint32_t bus_faults; // 178
    uint32_t hot_plug_count; // 182
    uint16_t track_rewrite_errors; // 186
    uint16_t write_errors_after_remap; // 188
    // Eight bytes of text among the counters, as wide as firmware_revision at 20.
    uint8_t background_firmware_revision[8]; // 190
    uint16_t media_errors; // 198
    uint16_t hardware_errors; // 200
    uint16_t aborted_command_failures; // 202
    uint16_t spin_up_failures; // 204
    uint16_t bad_target_count; // 206
    uint32_t predictive_failure_errors; // 208
    // 44 bytes that bring the reply to 256 (212 + 44).
    uint8_t reserved[44]; // 212
} __attribute__((packed));
// Header of the erase-progress reply. The per-drive tables lie behind it at the offsets it gives,
// so a variable of this type is too small for the command; get the buffer from
// bmic_sense_erase_progress_allocate.
struct bmic_sense_erase_progress_t {
    // Position of the table for physical drives; the next field does the same for logical drives.
    // These are 32 bits wide, where the other replies use 16-bit offsets.
    uint32_t pdes_offset; // 0
    uint32_t ldes_offset; // 4
    // Number of entries to expect in the physical table, with the logical limit after it. Check a
    // drive number against its own limit before indexing.
    uint16_t max_phys_devs_supported; // 8
    uint16_t max_log_units_supported; // 10
    uint32_t total_structure_length; // 12
    uint32_t fixed_fields_length; // 16
    // Last field of the header, 20 to 23. Table data can start no earlier than byte 24.
    uint32_t erase_support_flags; // 20
} __attribute__((packed));
// Reply of the mirror-pair and parity-group commands. The front table serves drive numbers 0 to
// 255, and pad gives room for data located by epdn_offset. The commands take an explicit size, so
// smaller or larger buffers are possible too.
struct bmic_mirror_drive_pairs_and_parity_groups {
    // Indexed by drive number with 2 bytes per entry, so drive 10 is at 20. Drive 256 would read
    // epdn_offset as if it were an entry.
    uint16_t paired_drive_number[256]; // 0
    // Position of the extended table. A 16-bit entry for index i ends at epdn_offset + 2 * i + 2,
    // and that sum must not exceed the size of the reply.
    uint16_t epdn_offset; // 512
    uint16_t max_phys_drives_per_log_unit; // 514
    // At 516, past the 512-byte table, so a reply cut to 512 bytes does not contain its own
    // length.
    uint32_t total_structure_length; // 516
    uint32_t fixed_fields_length; // 520
    // 4096 bytes of room for the variable part, enough for 2048 entries of 16 bits. It makes the
    // structure 524 + 4096 = 4620 bytes.
    uint8_t pad[4096]; // 524
} __attribute__((packed));
// One event as returned by the notify-on-event commands, 512 bytes. It has the event's codes, raw
// data, a message text and a time stamp split over several fields.
struct bmic_notify_on_event_t {
    uint32_t ulRelativeCtrlTime; // 0
    // Class, subclass and detail form one code in three steps. The later numbers have a meaning
    // just within the earlier ones, so test the class first.
    uint16_t usEventClass; // 4
    uint16_t usEventSubClass; // 6
    uint16_t usEventDetail; // 8
    // 64 raw bytes whose reading depends on the event. They hold multi-byte values without
    // alignment, so use the bmic readers on them.
    uint8_t bEventData[64]; // 10
    // 80 bytes of text, 74 to 153. Limit its length, as ulEventTag follows at once.
    uint8_t szMessage[80]; // 74
    // At 154, not a multiple of 4, because the message ends there.
    uint32_t ulEventTag; // 154
    // The date is in three fields: one byte for the day, one for the month and 16 bits for the
    // year. Just the year needs conversion from little-endian.
    uint8_t bEventDay; // 158
    uint8_t bEventMonth; // 159
    uint16_t usEventYear; // 160
    // The time is kept apart from the date fields in 32 bits at 162. ulRelativeCtrlTime at 0 is a
    // further time value and not a copy of this one.
    uint32_t ulEventTime; // 162
    uint16_t usPowerUpTime; // 166
    // Eight bytes, the same width as a LUN address in the pass-through records.
    uint8_t Scsi3Address[8]; // 168
    uint32_t ulSspFlags; // 176
    uint8_t bReserved[332]; // 180
} __attribute__((packed));
// Goes the other way from the replies: the host fills it in. Multi-byte fields must therefore be
// stored in little-endian order, and unused bytes are best cleared before sending, as the record
// goes out as it stands.
struct bmic_blink_physical_drives_t {
    // In tenths of a second, the unit of the tenths argument of the blink functions: 10 seconds is
    // 100, sent as bytes 64 00 00 00.
    uint32_t blink_duration_10ths_of_seconds; // 0
    uint32_t blink_time_elapsed; // 4
    // One byte, not one bit, for each of the drives 0 to 255. Drive 17 is at 8 + 17 = 25.
    uint8_t blink_seek_enable[256]; // 8
    // Position of an extended enable array for higher drive numbers. Such an array may end beyond
    // these 1024 bytes, which fits the separate size argument of bmic_blink_physical_drives.
    uint16_t offset_to_ebse_array; // 264
    uint16_t max_physical_devices_supported; // 266
    // The sender states the length in this record, so it must agree with the size passed to the
    // command.
    uint32_t total_structure_length; // 268
    uint32_t fixed_field_length; // 272
    // 748 bytes, 276 to 1023. With one byte per drive, an extended array placed here could hold up
    // to 748 entries.
    uint8_t reserved[748]; // 276
} __attribute__((packed));

// The short form of IDENTIFY PHYSICAL DEVICE: bytes 0-137 as the long form.
struct bmic_small_identify_physical_device_t {
    uint8_t scsi_bus;
    uint8_t scsi_id;
    uint16_t block_size;
    uint32_t total_blocks;
    uint32_t reserved_blocks;
    uint8_t model[40];
    uint8_t serial_number[40];
    uint8_t firmware_revision[8];
    uint8_t scsi_inquiry_bits;
    uint8_t velora_drive_stamp;
    uint8_t last_failure_reason;
    uint8_t flags;
    uint8_t more_flags;
    uint8_t scsi_lun;
    uint8_t yet_more_flags;
    // The long form has even_more_flags at this offset, 107. Code that reads both forms through a
    // common pointer must not use that byte from the short one.
    uint8_t resvd1;
    uint32_t spi_speed_rules;
    uint8_t phys_connector[2];
    uint8_t phys_box_on_bus;
    uint8_t phys_bay_in_box;
    uint32_t rpm;
    uint8_t bDriveType;
    uint8_t bSataVersion;
    // Same offset as in the long form, 122, so the wide block count can be had from the short
    // reply.
    uint64_t qwBigTotalBlockCount;
    uint64_t qwRisStartingLba;
    // Starts at 138, where the long form goes on with dwRisSize. Fields from there on are not
    // available in this form.
    uint8_t reserved[374];
} __attribute__((packed));

// The driver's pass-through record (0xC054420B: 84 bytes on i386, where
// `buf` is a 4-byte pointer).
struct IOCTL_Command_struct {
    // Filled from the eight lunaddrbytes of a discovered controller, which the commands take as
    // lun.
    uint8_t LUN_info[8];
    // Number of bytes in use in CDB, at most 16.
    uint8_t CDBLen;
    // A read is direction 2, which adds 2 << 6 = 0x80 to the type and attribute bits; a write adds
    // 1 << 6 = 0x40. A wrong direction would make the driver move the buffer the other way.
    uint8_t type; // bits 0-2 Type, 3-5 Attribute, 6-7 Direction
    uint16_t Timeout;
    // Unused bytes after CDBLen are still part of the record, so clear the record before filling
    // it.
    uint8_t CDB[16];
    uint8_t ScsiStatus;
    // Length of the sense data. SenseInfo has 32 bytes, so limit a larger value to 32.
    uint8_t SenseLen;
    // 16 bits here and 32 bits in cobalt_error_info_t, so it widens on the way to the caller.
    uint16_t CommandStatus;
    uint32_t ResidualCnt;
    uint8_t MoreErrInfo[8]; // invalid-command view: [2] size, [3] num, [4..7] value
    uint8_t SenseInfo[32];
    // 16 bits, so one command moves at most 65,535 bytes. A size of 65,536 would be stored as 0,
    // so check it before assigning.
    uint16_t buf_size;
    // The record is not packed, so two bytes of padding after buf_size bring this pointer to 80.
    // Its width depends on the build, and so does the size of the whole record.
    uint8_t* buf;
};

// The driver's PCI information (0x80084201).
struct bmic_pci_info_ioctl_t {
    // Bus is the first byte here, while the library's bmic_controller_pci_info_t begins with the
    // board id. Copy the values field by field.
    uint8_t bus;
    // Device and function in one byte, as PCI packs them: 0x1A is device 3 and function 2.
    uint8_t dev_fn;
    uint16_t domain;
    uint32_t board_id;
};

// The driver's logical-volume information (0x800C4211), on per-volume nodes.
struct bmic_logvol_info_ioctl_t {
    // One signed and one unsigned kind of 32-bit field, three in all, so the record has no padding
    // and is 12 bytes on 32-bit and 64-bit builds alike.
    uint32_t LunID;
    int32_t num_opens;
    int32_t num_parts;
};

// _IOWR because the record goes in with the command and comes back with the status. The number
// includes the record's size: 3 << 30, 84 << 16, 0x42 for 'B' << 8, and 11 give 0xC054420B on
// i386.
#define BMIC_IOCTL_PASSTHRU _IOWR('B', 11, IOCTL_Command_struct)
// _IOR, as the driver just returns data: 2 << 30, size 8 << 16, 0x42 << 8 and 1 give 0x80084201. A
// change in the record's size would change the number and the driver would no longer know the
// request.
#define BMIC_IOCTL_GETPCIINFO _IOR('B', 1, bmic_pci_info_ioctl_t)
// Built the same way from size 12 and number 17: 0x800C4211.
#define BMIC_IOCTL_GETLUNINFO _IOR('B', 17, bmic_logvol_info_ioctl_t)

// Values for the two direction bits at the top of the type byte. They have to be shifted left by 6
// before they are combined with the type and attribute bits.
#define BMIC_XFER_NONE 0
#define BMIC_XFER_WRITE 1
// Seen from the host: data comes from the controller into the buffer, as for the identify and
// sense commands.
#define BMIC_XFER_READ 2

// The native driver's records (management callbacks 16-18).
struct qncbPciInfo {
    uint8_t Bus;
    uint8_t DevFn; // bits 0-2 function, 3-7 device
    // 16 bits, widened to the 32-bit domain of bmic_controller_pci_info_t.
    uint16_t Segment;
    // Has no counterpart in the ioctl's 8-byte record, which makes this one 12 bytes long and puts
    // BoardID at 8 instead of 4.
    uint32_t PciID;
    uint32_t BoardID;
} __attribute__((packed));

// One controller as the native driver lists it, 168 bytes. It is packed so that a 32-bit library
// and a 64-bit driver agree on the layout.
struct QNCB_DeviceInstance {
    uint32_t id; // 0xFFFFFFFF: empty entry
    // 64 bits on every build, at the unaligned offset 4. A pointer type here would change the
    // layout with the width of the build.
    uint64_t drvDevice;
    // The three names take 32 bytes each, 12 to 107. Copy with that limit.
    char vmhbaName[32];
    char deviceName[32];
    char fwVersion[32];
    qncbPciInfo pciInfo;
    // Four 32-bit numbers, 120 to 135, between the PCI record and the state text.
    uint32_t maxSG;
    uint32_t maxCommands;
    uint32_t numLogical;
    uint32_t numPhysical;
    char ctrlState[32];
} __attribute__((packed));

// Size of the instance table and therefore part of the record's layout. Changing it changes the
// length that the driver and the library exchange.
#define QNCB_MAX_INSTANCES 10
// Answer of the driver-information callback: three names of 32 bytes and the table of instances.
struct QNCB_DriverInfo {
    // 32 bytes, as long as the driver_name and driver_version buffers that the driver look-ups ask
    // for.
    char driverName[32];
    char driverVersion[32];
    char driverBuild[32];
    // Entry 3 is at 96 + 3 * 168 = 600. Empty entries carry the id 0xFFFFFFFF, so test the id of
    // each entry while scanning instead of expecting a count.
    QNCB_DeviceInstance deviceInstances[QNCB_MAX_INSTANCES];
} __attribute__((packed));

// Agrees with IOCTL_Command_struct byte for byte up to buf_size at 76. From there they part: this
// one is packed and puts buf at 78, the other at 80. A cast from one to the other would misread
// the address.
struct qncbPassthruCommand {
    uint8_t LUN_info[8];
    uint8_t CDBLen;
    uint8_t type;
    uint16_t Timeout;
    uint8_t CDB[16];
    uint8_t ScsiStatus;
    uint8_t SenseLen;
    uint16_t CommandStatus;
    uint32_t ResidualCnt;
    uint8_t MoreErrInfo[8];
    uint8_t SenseInfo[32];
    // The limit of 65,535 bytes per command holds on this path too.
    uint16_t buf_size;
    // The buffer's address as a 64-bit number, whatever the build's pointer width. On a 32-bit
    // build convert the pointer through uintptr_t, so that the upper half is zero and not a copied
    // sign bit.
    uint64_t buf;
} __attribute__((packed));

// Callback numbers of the native driver's management interface. Its callback table in qnbmic.h has
// four entries, one for each of these.
#define QNCB_CB_DRIVER_INFO 16
#define QNCB_CB_PCI_INFO 17
// Carries a qncbPassthruCommand. It is the native counterpart of BMIC_IOCTL_PASSTHRU.
#define QNCB_CB_PASSTHRU 18
// Holds the fourth place, so the table has four entries although three of the numbers have a named
// use.
#define QNCB_CB_RESERVED 19

// ---- layout checks ----------------------------------------------------------
static_assert(sizeof(bmic_transfer_data) == 5, "bmic_transfer_data size");
// Each field has its own check besides the size check, because two fields swapped or resized in
// opposite ways would leave the size unchanged.
static_assert(offsetof(bmic_transfer_data, memory_address_hi_dir) == 0, "bmic_transfer_data.memory_address_hi_dir");
static_assert(offsetof(bmic_transfer_data, memory_address_lo) == 1, "bmic_transfer_data.memory_address_lo");
static_assert(offsetof(bmic_transfer_data, transfer_count) == 3, "bmic_transfer_data.transfer_count");
// 4 + 2 + 2 = 8. The two port tables of the subsystem information depend on this stride.
static_assert(sizeof(sense_subsystem_port_info_t) == 8, "sense_subsystem_port_info_t size");
static_assert(offsetof(sense_subsystem_port_info_t, ControllerPhyMap) == 0, "sense_subsystem_port_info_t.ControllerPhyMap");
static_assert(offsetof(sense_subsystem_port_info_t, bPhysConnector) == 4, "sense_subsystem_port_info_t.bPhysConnector");
static_assert(offsetof(sense_subsystem_port_info_t, bReserved) == 6, "sense_subsystem_port_info_t.bReserved");
// 8 header bytes, 8 vendor, 16 product and 4 revision bytes make 36.
static_assert(sizeof(bmic_inquiry_data_via_BMIC) == 36, "bmic_inquiry_data_via_BMIC size");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, peripheral_type) == 0, "bmic_inquiry_data_via_BMIC.peripheral_type");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, rmb) == 1, "bmic_inquiry_data_via_BMIC.rmb");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, versions) == 2, "bmic_inquiry_data_via_BMIC.versions");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, misc) == 3, "bmic_inquiry_data_via_BMIC.misc");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, additional_length) == 4, "bmic_inquiry_data_via_BMIC.additional_length");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, reserved) == 5, "bmic_inquiry_data_via_BMIC.reserved");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, support_bits) == 7, "bmic_inquiry_data_via_BMIC.support_bits");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, vendor_id) == 8, "bmic_inquiry_data_via_BMIC.vendor_id");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, product_id) == 16, "bmic_inquiry_data_via_BMIC.product_id");
static_assert(offsetof(bmic_inquiry_data_via_BMIC, product_revision) == 32, "bmic_inquiry_data_via_BMIC.product_revision");
// 5 bytes before the table and 8 * 2 in it make 21. Unpacked, it would be 22.
static_assert(sizeof(bmic_vesk_alarm_struct) == 21, "bmic_vesk_alarm_struct size");
static_assert(offsetof(bmic_vesk_alarm_struct, alarm_status) == 0, "bmic_vesk_alarm_struct.alarm_status");
static_assert(offsetof(bmic_vesk_alarm_struct, temp_status) == 1, "bmic_vesk_alarm_struct.temp_status");
static_assert(offsetof(bmic_vesk_alarm_struct, valid_alarm_bits) == 2, "bmic_vesk_alarm_struct.valid_alarm_bits");
static_assert(offsetof(bmic_vesk_alarm_struct, alarm_count) == 3, "bmic_vesk_alarm_struct.alarm_count");
static_assert(offsetof(bmic_vesk_alarm_struct, specific_alarm_count) == 5, "bmic_vesk_alarm_struct.specific_alarm_count");
// 18 + 46 = 64.
static_assert(sizeof(bmic_ext_inquiry_data) == 64, "bmic_ext_inquiry_data size");
static_assert(offsetof(bmic_ext_inquiry_data, ultra_speed_type) == 0, "bmic_ext_inquiry_data.ultra_speed_type");
static_assert(offsetof(bmic_ext_inquiry_data, board_revision) == 1, "bmic_ext_inquiry_data.board_revision");
static_assert(offsetof(bmic_ext_inquiry_data, product_id) == 2, "bmic_ext_inquiry_data.product_id");
static_assert(offsetof(bmic_ext_inquiry_data, reserved) == 18, "bmic_ext_inquiry_data.reserved");
// 290 + 226 = 516, which is 4 bytes more than a 512-byte block. A 512-byte buffer is too small for
// this reply.
static_assert(sizeof(bmic_identify_controller_t) == 516, "bmic_identify_controller_t size");
static_assert(offsetof(bmic_identify_controller_t, num_logical_drives) == 0, "bmic_identify_controller_t.num_logical_drives");
static_assert(offsetof(bmic_identify_controller_t, signature) == 1, "bmic_identify_controller_t.signature");
static_assert(offsetof(bmic_identify_controller_t, firm_rev) == 5, "bmic_identify_controller_t.firm_rev");
static_assert(offsetof(bmic_identify_controller_t, rom_firm_rev) == 9, "bmic_identify_controller_t.rom_firm_rev");
static_assert(offsetof(bmic_identify_controller_t, hardware_rev) == 13, "bmic_identify_controller_t.hardware_rev");
static_assert(offsetof(bmic_identify_controller_t, boot_block_rev) == 14, "bmic_identify_controller_t.boot_block_rev");
static_assert(offsetof(bmic_identify_controller_t, drive_present_bit_map) == 18, "bmic_identify_controller_t.drive_present_bit_map");
static_assert(offsetof(bmic_identify_controller_t, external_drive_bit_map) == 22, "bmic_identify_controller_t.external_drive_bit_map");
static_assert(offsetof(bmic_identify_controller_t, board_id) == 26, "bmic_identify_controller_t.board_id");
static_assert(offsetof(bmic_identify_controller_t, swapped_cables) == 30, "bmic_identify_controller_t.swapped_cables");
static_assert(offsetof(bmic_identify_controller_t, non_disk_map) == 31, "bmic_identify_controller_t.non_disk_map");
static_assert(offsetof(bmic_identify_controller_t, bad_host_RAM_address) == 35, "bmic_identify_controller_t.bad_host_RAM_address");
static_assert(offsetof(bmic_identify_controller_t, cpu_revision) == 36, "bmic_identify_controller_t.cpu_revision");
static_assert(offsetof(bmic_identify_controller_t, pdpi_revision) == 37, "bmic_identify_controller_t.pdpi_revision");
static_assert(offsetof(bmic_identify_controller_t, epic_revision) == 38, "bmic_identify_controller_t.epic_revision");
static_assert(offsetof(bmic_identify_controller_t, wcxc_revision) == 39, "bmic_identify_controller_t.wcxc_revision");
static_assert(offsetof(bmic_identify_controller_t, product_revision) == 40, "bmic_identify_controller_t.product_revision");
static_assert(offsetof(bmic_identify_controller_t, controller_flags) == 41, "bmic_identify_controller_t.controller_flags");
static_assert(offsetof(bmic_identify_controller_t, host_flags) == 42, "bmic_identify_controller_t.host_flags");
static_assert(offsetof(bmic_identify_controller_t, expand_disable_code) == 43, "bmic_identify_controller_t.expand_disable_code");
static_assert(offsetof(bmic_identify_controller_t, scsi_chip_count) == 44, "bmic_identify_controller_t.scsi_chip_count");
static_assert(offsetof(bmic_identify_controller_t, maximum_blocks) == 45, "bmic_identify_controller_t.maximum_blocks");
static_assert(offsetof(bmic_identify_controller_t, ctlr_clock) == 49, "bmic_identify_controller_t.ctlr_clock");
static_assert(offsetof(bmic_identify_controller_t, drives_per_scsi_bus) == 53, "bmic_identify_controller_t.drives_per_scsi_bus");
// 54, 70, 86 and then 102 for task_flags: three maps of 16 bytes each, without gaps.
static_assert(offsetof(bmic_identify_controller_t, big_drive_present_map) == 54, "bmic_identify_controller_t.big_drive_present_map");
static_assert(offsetof(bmic_identify_controller_t, big_ext_drive_map) == 70, "bmic_identify_controller_t.big_ext_drive_map");
static_assert(offsetof(bmic_identify_controller_t, big_non_disk_map) == 86, "bmic_identify_controller_t.big_non_disk_map");
static_assert(offsetof(bmic_identify_controller_t, task_flags) == 102, "bmic_identify_controller_t.task_flags");
static_assert(offsetof(bmic_identify_controller_t, ICL_bus_map) == 104, "bmic_identify_controller_t.ICL_bus_map");
static_assert(offsetof(bmic_identify_controller_t, redund_ctlr_modes_support) == 105, "bmic_identify_controller_t.redund_ctlr_modes_support");
static_assert(offsetof(bmic_identify_controller_t, curr_redund_ctlr_mode) == 106, "bmic_identify_controller_t.curr_redund_ctlr_mode");
static_assert(offsetof(bmic_identify_controller_t, redund_ctlr_status) == 107, "bmic_identify_controller_t.redund_ctlr_status");
static_assert(offsetof(bmic_identify_controller_t, redund_op_failure_code) == 108, "bmic_identify_controller_t.redund_op_failure_code");
static_assert(offsetof(bmic_identify_controller_t, unsupported_vesk_bus) == 109, "bmic_identify_controller_t.unsupported_vesk_bus");
static_assert(offsetof(bmic_identify_controller_t, host_i2c_autorev) == 110, "bmic_identify_controller_t.host_i2c_autorev");
static_assert(offsetof(bmic_identify_controller_t, cpld_revision) == 111, "bmic_identify_controller_t.cpld_revision");
static_assert(offsetof(bmic_identify_controller_t, fibre_chip_count) == 112, "bmic_identify_controller_t.fibre_chip_count");
static_assert(offsetof(bmic_identify_controller_t, daughterboard_type) == 113, "bmic_identify_controller_t.daughterboard_type");
static_assert(offsetof(bmic_identify_controller_t, reserved2) == 114, "bmic_identify_controller_t.reserved2");
static_assert(offsetof(bmic_identify_controller_t, not_read_115) == 115, "bmic_identify_controller_t.not_read_115");
static_assert(offsetof(bmic_identify_controller_t, access_module_status) == 116, "bmic_identify_controller_t.access_module_status");
static_assert(offsetof(bmic_identify_controller_t, dpg_datum_support) == 117, "bmic_identify_controller_t.dpg_datum_support");
static_assert(offsetof(bmic_identify_controller_t, features_supported) == 118, "bmic_identify_controller_t.features_supported");
static_assert(offsetof(bmic_identify_controller_t, bRecRomInactiveRev) == 129, "bmic_identify_controller_t.bRecRomInactiveRev");
static_assert(offsetof(bmic_identify_controller_t, bRecRomFlags) == 133, "bmic_identify_controller_t.bRecRomFlags");
static_assert(offsetof(bmic_identify_controller_t, bPciToPciBridgeStatus) == 134, "bmic_identify_controller_t.bPciToPciBridgeStatus");
static_assert(offsetof(bmic_identify_controller_t, ulReserved) == 135, "bmic_identify_controller_t.ulReserved");
static_assert(offsetof(bmic_identify_controller_t, bPercentWriteCache) == 139, "bmic_identify_controller_t.bPercentWriteCache");
static_assert(offsetof(bmic_identify_controller_t, usDaughterboardCacheSize) == 140, "bmic_identify_controller_t.usDaughterboardCacheSize");
static_assert(offsetof(bmic_identify_controller_t, bCacheBatteryCount) == 142, "bmic_identify_controller_t.bCacheBatteryCount");
static_assert(offsetof(bmic_identify_controller_t, usTotalMemorySize) == 143, "bmic_identify_controller_t.usTotalMemorySize");
static_assert(offsetof(bmic_identify_controller_t, bMoreControllerFlags) == 145, "bmic_identify_controller_t.bMoreControllerFlags");
static_assert(offsetof(bmic_identify_controller_t, bXboardHostI2cAutorev) == 146, "bmic_identify_controller_t.bXboardHostI2cAutorev");
static_assert(offsetof(bmic_identify_controller_t, bBatteryPicRev) == 147, "bmic_identify_controller_t.bBatteryPicRev");
static_assert(offsetof(bmic_identify_controller_t, bDdffVersion) == 148, "bmic_identify_controller_t.bDdffVersion");
static_assert(offsetof(bmic_identify_controller_t, usMaxLogicalUnits) == 152, "bmic_identify_controller_t.usMaxLogicalUnits");
static_assert(offsetof(bmic_identify_controller_t, usExtLogicalUnitCount) == 154, "bmic_identify_controller_t.usExtLogicalUnitCount");
static_assert(offsetof(bmic_identify_controller_t, usMaxPhysicalDevices) == 156, "bmic_identify_controller_t.usMaxPhysicalDevices");
static_assert(offsetof(bmic_identify_controller_t, usMaxPhyDrvPerLogicalUnit) == 158, "bmic_identify_controller_t.usMaxPhyDrvPerLogicalUnit");
static_assert(offsetof(bmic_identify_controller_t, bEnclosureCount) == 160, "bmic_identify_controller_t.bEnclosureCount");
static_assert(offsetof(bmic_identify_controller_t, bExpanderCount) == 161, "bmic_identify_controller_t.bExpanderCount");
// The three bitmap positions are at 162, 164 and 166, and the port status bytes start at 168.
static_assert(offsetof(bmic_identify_controller_t, usOffsetToEDPbitmap) == 162, "bmic_identify_controller_t.usOffsetToEDPbitmap");
static_assert(offsetof(bmic_identify_controller_t, usOffsetToEEDPbitmap) == 164, "bmic_identify_controller_t.usOffsetToEEDPbitmap");
static_assert(offsetof(bmic_identify_controller_t, usOffsetToENDbitmap) == 166, "bmic_identify_controller_t.usOffsetToENDbitmap");
static_assert(offsetof(bmic_identify_controller_t, bInternalPortStatus) == 168, "bmic_identify_controller_t.bInternalPortStatus");
static_assert(offsetof(bmic_identify_controller_t, bExternalPortStatus) == 176, "bmic_identify_controller_t.bExternalPortStatus");
static_assert(offsetof(bmic_identify_controller_t, uiYetMoreControllerFlags) == 184, "bmic_identify_controller_t.uiYetMoreControllerFlags");
static_assert(offsetof(bmic_identify_controller_t, bLastLockup) == 188, "bmic_identify_controller_t.bLastLockup");
static_assert(offsetof(bmic_identify_controller_t, bSlot) == 189, "bmic_identify_controller_t.bSlot");
static_assert(offsetof(bmic_identify_controller_t, usBuildNum) == 190, "bmic_identify_controller_t.usBuildNum");
static_assert(offsetof(bmic_identify_controller_t, uiMaxSafeFullStripeSize) == 192, "bmic_identify_controller_t.uiMaxSafeFullStripeSize");
static_assert(offsetof(bmic_identify_controller_t, uiTotalLength) == 196, "bmic_identify_controller_t.uiTotalLength");
static_assert(offsetof(bmic_identify_controller_t, bVendorID) == 200, "bmic_identify_controller_t.bVendorID");
static_assert(offsetof(bmic_identify_controller_t, bProductID) == 208, "bmic_identify_controller_t.bProductID");
static_assert(offsetof(bmic_identify_controller_t, extended_last_lockup_code) == 224, "bmic_identify_controller_t.extended_last_lockup_code");
static_assert(offsetof(bmic_identify_controller_t, max_raid_zero_one_strip_size) == 228, "bmic_identify_controller_t.max_raid_zero_one_strip_size");
static_assert(offsetof(bmic_identify_controller_t, max_parity_strip_size) == 230, "bmic_identify_controller_t.max_parity_strip_size");
static_assert(offsetof(bmic_identify_controller_t, max_dpg_strip_size) == 232, "bmic_identify_controller_t.max_dpg_strip_size");
static_assert(offsetof(bmic_identify_controller_t, yet_more_cable_or_config_errors) == 234, "bmic_identify_controller_t.yet_more_cable_or_config_errors");
static_assert(offsetof(bmic_identify_controller_t, max_device_paths) == 236, "bmic_identify_controller_t.max_device_paths");
static_assert(offsetof(bmic_identify_controller_t, power_up_nvram_flags) == 237, "bmic_identify_controller_t.power_up_nvram_flags");
static_assert(offsetof(bmic_identify_controller_t, offset_to_zoned_in_drive_bitmap) == 238, "bmic_identify_controller_t.offset_to_zoned_in_drive_bitmap");
static_assert(offsetof(bmic_identify_controller_t, fixed_fields_length) == 240, "bmic_identify_controller_t.fixed_fields_length");
static_assert(offsetof(bmic_identify_controller_t, firmware_compile_time_stamp) == 244, "bmic_identify_controller_t.firmware_compile_time_stamp");
static_assert(offsetof(bmic_identify_controller_t, even_more_controller_flags) == 268, "bmic_identify_controller_t.even_more_controller_flags");
// 272 + 10 = 282 explains the offset of encryption_status in the next check.
static_assert(offsetof(bmic_identify_controller_t, reserved1) == 272, "bmic_identify_controller_t.reserved1");
static_assert(offsetof(bmic_identify_controller_t, encryption_status) == 282, "bmic_identify_controller_t.encryption_status");
static_assert(offsetof(bmic_identify_controller_t, extra_controller_flags) == 286, "bmic_identify_controller_t.extra_controller_flags");
static_assert(offsetof(bmic_identify_controller_t, reserved) == 290, "bmic_identify_controller_t.reserved");
// 118 + 394 = 512.
static_assert(sizeof(bmic_identify_logical_drive_t) == 512, "bmic_identify_logical_drive_t size");
static_assert(offsetof(bmic_identify_logical_drive_t, block_len) == 0, "bmic_identify_logical_drive_t.block_len");
static_assert(offsetof(bmic_identify_logical_drive_t, num_blks) == 2, "bmic_identify_logical_drive_t.num_blks");
static_assert(offsetof(bmic_identify_logical_drive_t, cylinders) == 6, "bmic_identify_logical_drive_t.cylinders");
static_assert(offsetof(bmic_identify_logical_drive_t, heads) == 8, "bmic_identify_logical_drive_t.heads");
static_assert(offsetof(bmic_identify_logical_drive_t, xsig) == 9, "bmic_identify_logical_drive_t.xsig");
static_assert(offsetof(bmic_identify_logical_drive_t, psectors) == 10, "bmic_identify_logical_drive_t.psectors");
static_assert(offsetof(bmic_identify_logical_drive_t, wpre) == 11, "bmic_identify_logical_drive_t.wpre");
static_assert(offsetof(bmic_identify_logical_drive_t, maxecc) == 13, "bmic_identify_logical_drive_t.maxecc");
static_assert(offsetof(bmic_identify_logical_drive_t, drive_control) == 14, "bmic_identify_logical_drive_t.drive_control");
static_assert(offsetof(bmic_identify_logical_drive_t, pcyls) == 15, "bmic_identify_logical_drive_t.pcyls");
static_assert(offsetof(bmic_identify_logical_drive_t, pheads) == 17, "bmic_identify_logical_drive_t.pheads");
static_assert(offsetof(bmic_identify_logical_drive_t, landz) == 18, "bmic_identify_logical_drive_t.landz");
static_assert(offsetof(bmic_identify_logical_drive_t, sector_per_track) == 20, "bmic_identify_logical_drive_t.sector_per_track");
static_assert(offsetof(bmic_identify_logical_drive_t, check_sum) == 21, "bmic_identify_logical_drive_t.check_sum");
static_assert(offsetof(bmic_identify_logical_drive_t, tolerance_type) == 22, "bmic_identify_logical_drive_t.tolerance_type");
static_assert(offsetof(bmic_identify_logical_drive_t, resv1) == 23, "bmic_identify_logical_drive_t.resv1");
static_assert(offsetof(bmic_identify_logical_drive_t, bios_disable_flg) == 24, "bmic_identify_logical_drive_t.bios_disable_flg");
static_assert(offsetof(bmic_identify_logical_drive_t, resv2) == 25, "bmic_identify_logical_drive_t.resv2");
static_assert(offsetof(bmic_identify_logical_drive_t, log_drv_id) == 26, "bmic_identify_logical_drive_t.log_drv_id");
static_assert(offsetof(bmic_identify_logical_drive_t, log_drive_label) == 30, "bmic_identify_logical_drive_t.log_drive_label");
// 30 + 64 = 94: the low half of the wide block count begins where the label ends.
static_assert(offsetof(bmic_identify_logical_drive_t, big_blocks_available_lo) == 94, "bmic_identify_logical_drive_t.big_blocks_available_lo");
static_assert(offsetof(bmic_identify_logical_drive_t, big_blocks_available_hi) == 98, "bmic_identify_logical_drive_t.big_blocks_available_hi");
static_assert(offsetof(bmic_identify_logical_drive_t, unique_volume_id) == 102, "bmic_identify_logical_drive_t.unique_volume_id");
static_assert(offsetof(bmic_identify_logical_drive_t, reserved) == 118, "bmic_identify_logical_drive_t.reserved");
// 1048 + 488 = 1536, three blocks of 512.
static_assert(sizeof(bmic_identify_logical_drive_status_t) == 1536, "bmic_identify_logical_drive_status_t size");
static_assert(offsetof(bmic_identify_logical_drive_status_t, status) == 0, "bmic_identify_logical_drive_status_t.status");
static_assert(offsetof(bmic_identify_logical_drive_status_t, failure_map) == 1, "bmic_identify_logical_drive_status_t.failure_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, read_error_count) == 5, "bmic_identify_logical_drive_status_t.read_error_count");
// 5 + 32 * 2 = 69, and 69 + 64 = 133 for the next table. These checks would catch a change in the
// length of a counter table.
static_assert(offsetof(bmic_identify_logical_drive_status_t, write_error_count) == 69, "bmic_identify_logical_drive_status_t.write_error_count");
static_assert(offsetof(bmic_identify_logical_drive_status_t, drive_error_data) == 133, "bmic_identify_logical_drive_status_t.drive_error_data");
static_assert(offsetof(bmic_identify_logical_drive_status_t, drq_time_out_count) == 389, "bmic_identify_logical_drive_status_t.drq_time_out_count");
static_assert(offsetof(bmic_identify_logical_drive_status_t, blocks_left_to_recover) == 421, "bmic_identify_logical_drive_status_t.blocks_left_to_recover");
static_assert(offsetof(bmic_identify_logical_drive_status_t, drive_recovering) == 425, "bmic_identify_logical_drive_status_t.drive_recovering");
static_assert(offsetof(bmic_identify_logical_drive_status_t, remap_count) == 426, "bmic_identify_logical_drive_status_t.remap_count");
static_assert(offsetof(bmic_identify_logical_drive_status_t, replacement_drive_map) == 490, "bmic_identify_logical_drive_status_t.replacement_drive_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, active_spare_map) == 494, "bmic_identify_logical_drive_status_t.active_spare_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, spare_status) == 498, "bmic_identify_logical_drive_status_t.spare_status");
static_assert(offsetof(bmic_identify_logical_drive_status_t, spare_to_replace_map) == 499, "bmic_identify_logical_drive_status_t.spare_to_replace_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, replace_ok_map) == 531, "bmic_identify_logical_drive_status_t.replace_ok_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, media_exchanged) == 535, "bmic_identify_logical_drive_status_t.media_exchanged");
static_assert(offsetof(bmic_identify_logical_drive_status_t, cache_failure) == 536, "bmic_identify_logical_drive_status_t.cache_failure");
static_assert(offsetof(bmic_identify_logical_drive_status_t, expand_failure) == 537, "bmic_identify_logical_drive_status_t.expand_failure");
static_assert(offsetof(bmic_identify_logical_drive_status_t, unit_flags) == 538, "bmic_identify_logical_drive_status_t.unit_flags");
// Everything from here to 986 is sized for 128 drives: maps of 16 bytes, counters of 256 bytes and
// a spare table of 128 bytes.
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_failure_map) == 539, "bmic_identify_logical_drive_status_t.big_failure_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_remap_cnt) == 555, "bmic_identify_logical_drive_status_t.big_remap_cnt");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_replace_map) == 811, "bmic_identify_logical_drive_status_t.big_replace_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_active_spare_map) == 827, "bmic_identify_logical_drive_status_t.big_active_spare_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_spare_replace_map) == 843, "bmic_identify_logical_drive_status_t.big_spare_replace_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_replace_ok_map) == 971, "bmic_identify_logical_drive_status_t.big_replace_ok_map");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_drive_rebuild) == 987, "bmic_identify_logical_drive_status_t.big_drive_rebuild");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_blocks_to_recover_lo) == 988, "bmic_identify_logical_drive_status_t.big_blocks_to_recover_lo");
static_assert(offsetof(bmic_identify_logical_drive_status_t, big_blocks_to_recover_hi) == 992, "bmic_identify_logical_drive_status_t.big_blocks_to_recover_hi");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usNeverAccessedLBAMap) == 996, "bmic_identify_logical_drive_status_t.usNeverAccessedLBAMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usUnwrittenLBAMap) == 998, "bmic_identify_logical_drive_status_t.usUnwrittenLBAMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, bSourceResourceVolumeFlag) == 1000, "bmic_identify_logical_drive_status_t.bSourceResourceVolumeFlag");
static_assert(offsetof(bmic_identify_logical_drive_status_t, bReplicaState) == 1001, "bmic_identify_logical_drive_status_t.bReplicaState");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usExtDrvRebuilding) == 1002, "bmic_identify_logical_drive_status_t.usExtDrvRebuilding");
// The seven positions run in steps of 2 from 1004 to 1016, and the device limit follows at 1018.
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtDrvFailureMap) == 1004, "bmic_identify_logical_drive_status_t.usOffsetExtDrvFailureMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtReplacementDrvMap) == 1006, "bmic_identify_logical_drive_status_t.usOffsetExtReplacementDrvMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtActiveSpareMap) == 1008, "bmic_identify_logical_drive_status_t.usOffsetExtActiveSpareMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtReplacedMarkedOKMap) == 1010, "bmic_identify_logical_drive_status_t.usOffsetExtReplacedMarkedOKMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtSpareToReplaceMap) == 1012, "bmic_identify_logical_drive_status_t.usOffsetExtSpareToReplaceMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtRemapCount) == 1014, "bmic_identify_logical_drive_status_t.usOffsetExtRemapCount");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetDrvRebuildPercentage) == 1016, "bmic_identify_logical_drive_status_t.usOffsetDrvRebuildPercentage");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usMaxPhysDeviceSupported) == 1018, "bmic_identify_logical_drive_status_t.usMaxPhysDeviceSupported");
static_assert(offsetof(bmic_identify_logical_drive_status_t, dwTotalStructLength) == 1020, "bmic_identify_logical_drive_status_t.dwTotalStructLength");
static_assert(offsetof(bmic_identify_logical_drive_status_t, usOffsetExtDrvPathFailureMap) == 1024, "bmic_identify_logical_drive_status_t.usOffsetExtDrvPathFailureMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, bEncryptionFlags) == 1026, "bmic_identify_logical_drive_status_t.bEncryptionFlags");
static_assert(offsetof(bmic_identify_logical_drive_status_t, bRedundantCablingFlags) == 1027, "bmic_identify_logical_drive_status_t.bRedundantCablingFlags");
// 1028 + 16 = 1044. With bytes in place of words the next check would fail at 1036.
static_assert(offsetof(bmic_identify_logical_drive_status_t, bBigDrvPathFailureMap) == 1028, "bmic_identify_logical_drive_status_t.bBigDrvPathFailureMap");
static_assert(offsetof(bmic_identify_logical_drive_status_t, dwFixedFieldsLength) == 1044, "bmic_identify_logical_drive_status_t.dwFixedFieldsLength");
static_assert(offsetof(bmic_identify_logical_drive_status_t, reserved) == 1048, "bmic_identify_logical_drive_status_t.reserved");
// 1936 + 112 = 2048.
static_assert(sizeof(bmic_identify_physical_device_t) == 2048, "bmic_identify_physical_device_t size");
static_assert(offsetof(bmic_identify_physical_device_t, scsi_bus) == 0, "bmic_identify_physical_device_t.scsi_bus");
static_assert(offsetof(bmic_identify_physical_device_t, scsi_id) == 1, "bmic_identify_physical_device_t.scsi_id");
static_assert(offsetof(bmic_identify_physical_device_t, block_size) == 2, "bmic_identify_physical_device_t.block_size");
static_assert(offsetof(bmic_identify_physical_device_t, total_blocks) == 4, "bmic_identify_physical_device_t.total_blocks");
static_assert(offsetof(bmic_identify_physical_device_t, reserved_blocks) == 8, "bmic_identify_physical_device_t.reserved_blocks");
static_assert(offsetof(bmic_identify_physical_device_t, model) == 12, "bmic_identify_physical_device_t.model");
static_assert(offsetof(bmic_identify_physical_device_t, serial_number) == 52, "bmic_identify_physical_device_t.serial_number");
static_assert(offsetof(bmic_identify_physical_device_t, firmware_revision) == 92, "bmic_identify_physical_device_t.firmware_revision");
static_assert(offsetof(bmic_identify_physical_device_t, scsi_inquiry_bits) == 100, "bmic_identify_physical_device_t.scsi_inquiry_bits");
static_assert(offsetof(bmic_identify_physical_device_t, velora_drive_stamp) == 101, "bmic_identify_physical_device_t.velora_drive_stamp");
static_assert(offsetof(bmic_identify_physical_device_t, last_failure_reason) == 102, "bmic_identify_physical_device_t.last_failure_reason");
static_assert(offsetof(bmic_identify_physical_device_t, flags) == 103, "bmic_identify_physical_device_t.flags");
static_assert(offsetof(bmic_identify_physical_device_t, more_flags) == 104, "bmic_identify_physical_device_t.more_flags");
static_assert(offsetof(bmic_identify_physical_device_t, scsi_lun) == 105, "bmic_identify_physical_device_t.scsi_lun");
static_assert(offsetof(bmic_identify_physical_device_t, yet_more_flags) == 106, "bmic_identify_physical_device_t.yet_more_flags");
static_assert(offsetof(bmic_identify_physical_device_t, even_more_flags) == 107, "bmic_identify_physical_device_t.even_more_flags");
static_assert(offsetof(bmic_identify_physical_device_t, spi_speed_rules) == 108, "bmic_identify_physical_device_t.spi_speed_rules");
static_assert(offsetof(bmic_identify_physical_device_t, phys_connector) == 112, "bmic_identify_physical_device_t.phys_connector");
static_assert(offsetof(bmic_identify_physical_device_t, phys_box_on_bus) == 114, "bmic_identify_physical_device_t.phys_box_on_bus");
static_assert(offsetof(bmic_identify_physical_device_t, phys_bay_in_box) == 115, "bmic_identify_physical_device_t.phys_bay_in_box");
static_assert(offsetof(bmic_identify_physical_device_t, rpm) == 116, "bmic_identify_physical_device_t.rpm");
static_assert(offsetof(bmic_identify_physical_device_t, bDriveType) == 120, "bmic_identify_physical_device_t.bDriveType");
static_assert(offsetof(bmic_identify_physical_device_t, bSataVersion) == 121, "bmic_identify_physical_device_t.bSataVersion");
// 122 in both the short and the long form; the matching check for the short one is near the end.
static_assert(offsetof(bmic_identify_physical_device_t, qwBigTotalBlockCount) == 122, "bmic_identify_physical_device_t.qwBigTotalBlockCount");
static_assert(offsetof(bmic_identify_physical_device_t, qwRisStartingLba) == 130, "bmic_identify_physical_device_t.qwRisStartingLba");
static_assert(offsetof(bmic_identify_physical_device_t, dwRisSize) == 138, "bmic_identify_physical_device_t.dwRisSize");
static_assert(offsetof(bmic_identify_physical_device_t, bWWID) == 142, "bmic_identify_physical_device_t.bWWID");
static_assert(offsetof(bmic_identify_physical_device_t, bCntlrPhyMap) == 162, "bmic_identify_physical_device_t.bCntlrPhyMap");
static_assert(offsetof(bmic_identify_physical_device_t, usPhyCount) == 194, "bmic_identify_physical_device_t.usPhyCount");
static_assert(offsetof(bmic_identify_physical_device_t, bPhyDeviceType) == 196, "bmic_identify_physical_device_t.bPhyDeviceType");
static_assert(offsetof(bmic_identify_physical_device_t, bPhyToDrvBayNum) == 452, "bmic_identify_physical_device_t.bPhyToDrvBayNum");
// 452 + 256 = 708, and the 512 bytes of this table lead to bBoxIndex at 1220.
static_assert(offsetof(bmic_identify_physical_device_t, usPhyToDevIndex) == 708, "bmic_identify_physical_device_t.usPhyToDevIndex");
static_assert(offsetof(bmic_identify_physical_device_t, bBoxIndex) == 1220, "bmic_identify_physical_device_t.bBoxIndex");
static_assert(offsetof(bmic_identify_physical_device_t, drover_support) == 1221, "bmic_identify_physical_device_t.drover_support");
static_assert(offsetof(bmic_identify_physical_device_t, extra_physical_drive_flags) == 1222, "bmic_identify_physical_device_t.extra_physical_drive_flags");
static_assert(offsetof(bmic_identify_physical_device_t, bNegotiatedLinkRate) == 1224, "bmic_identify_physical_device_t.bNegotiatedLinkRate");
static_assert(offsetof(bmic_identify_physical_device_t, bPhyToPhyMap) == 1480, "bmic_identify_physical_device_t.bPhyToPhyMap");
static_assert(offsetof(bmic_identify_physical_device_t, bPathPresentMap) == 1736, "bmic_identify_physical_device_t.bPathPresentMap");
static_assert(offsetof(bmic_identify_physical_device_t, bPathFailureMap) == 1737, "bmic_identify_physical_device_t.bPathFailureMap");
static_assert(offsetof(bmic_identify_physical_device_t, bActivePathNum) == 1738, "bmic_identify_physical_device_t.bActivePathNum");
// The three single bytes at 1736 to 1738 leave the connector table on the odd offset 1739. It is a
// byte table, so this does no harm.
static_assert(offsetof(bmic_identify_physical_device_t, bPathPhysConnector) == 1739, "bmic_identify_physical_device_t.bPathPhysConnector");
static_assert(offsetof(bmic_identify_physical_device_t, bPathPhysBoxOnPort) == 1755, "bmic_identify_physical_device_t.bPathPhysBoxOnPort");
static_assert(offsetof(bmic_identify_physical_device_t, multi_lun_device_lun_count) == 1763, "bmic_identify_physical_device_t.multi_lun_device_lun_count");
static_assert(offsetof(bmic_identify_physical_device_t, minimum_good_fw_revision) == 1764, "bmic_identify_physical_device_t.minimum_good_fw_revision");
static_assert(offsetof(bmic_identify_physical_device_t, unique_inquiry_bytes) == 1772, "bmic_identify_physical_device_t.unique_inquiry_bytes");
static_assert(offsetof(bmic_identify_physical_device_t, current_temperature_degreesC) == 1792, "bmic_identify_physical_device_t.current_temperature_degreesC");
static_assert(offsetof(bmic_identify_physical_device_t, temperature_threshold_degreesC) == 1793, "bmic_identify_physical_device_t.temperature_threshold_degreesC");
static_assert(offsetof(bmic_identify_physical_device_t, max_temperature_degreesC) == 1794, "bmic_identify_physical_device_t.max_temperature_degreesC");
static_assert(offsetof(bmic_identify_physical_device_t, logical_blocks_per_phys_block_exponent) == 1795, "bmic_identify_physical_device_t.logical_blocks_per_phys_block_exponent");
static_assert(offsetof(bmic_identify_physical_device_t, current_queue_depth_limit) == 1796, "bmic_identify_physical_device_t.current_queue_depth_limit");
static_assert(offsetof(bmic_identify_physical_device_t, switch_name) == 1798, "bmic_identify_physical_device_t.switch_name");
static_assert(offsetof(bmic_identify_physical_device_t, switch_port) == 1808, "bmic_identify_physical_device_t.switch_port");
static_assert(offsetof(bmic_identify_physical_device_t, alternate_paths_switch_name) == 1810, "bmic_identify_physical_device_t.alternate_paths_switch_name");
static_assert(offsetof(bmic_identify_physical_device_t, alternate_paths_switch_port) == 1850, "bmic_identify_physical_device_t.alternate_paths_switch_port");
static_assert(offsetof(bmic_identify_physical_device_t, power_on_hours) == 1858, "bmic_identify_physical_device_t.power_on_hours");
static_assert(offsetof(bmic_identify_physical_device_t, percent_endurance_used) == 1860, "bmic_identify_physical_device_t.percent_endurance_used");
static_assert(offsetof(bmic_identify_physical_device_t, drive_authentication) == 1862, "bmic_identify_physical_device_t.drive_authentication");
static_assert(offsetof(bmic_identify_physical_device_t, keslo_carrier_authentication) == 1863, "bmic_identify_physical_device_t.keslo_carrier_authentication");
static_assert(offsetof(bmic_identify_physical_device_t, keslo_carrier_app_fw_version) == 1864, "bmic_identify_physical_device_t.keslo_carrier_app_fw_version");
static_assert(offsetof(bmic_identify_physical_device_t, keslo_carrier_bootloader_fw_version) == 1865, "bmic_identify_physical_device_t.keslo_carrier_bootloader_fw_version");
static_assert(offsetof(bmic_identify_physical_device_t, sanitize_support) == 1866, "bmic_identify_physical_device_t.sanitize_support");
static_assert(offsetof(bmic_identify_physical_device_t, reserved1) == 1867, "bmic_identify_physical_device_t.reserved1");
// 1867 + 65 = 1932.
static_assert(offsetof(bmic_identify_physical_device_t, MiscellaneousDriveFlags) == 1932, "bmic_identify_physical_device_t.MiscellaneousDriveFlags");
static_assert(offsetof(bmic_identify_physical_device_t, reserved) == 1936, "bmic_identify_physical_device_t.reserved");
// 297 + 244 = 541. The size is odd because there is no padding at the end of a packed structure.
static_assert(sizeof(bmic_sense_configuration_t) == 541, "bmic_sense_configuration_t size");
static_assert(offsetof(bmic_sense_configuration_t, signature) == 0, "bmic_sense_configuration_t.signature");
static_assert(offsetof(bmic_sense_configuration_t, cpc_config) == 4, "bmic_sense_configuration_t.cpc_config");
static_assert(offsetof(bmic_sense_configuration_t, data_dist_mode) == 6, "bmic_sense_configuration_t.data_dist_mode");
static_assert(offsetof(bmic_sense_configuration_t, surf_analysis_ctrl) == 7, "bmic_sense_configuration_t.surf_analysis_ctrl");
static_assert(offsetof(bmic_sense_configuration_t, phys_drv) == 8, "bmic_sense_configuration_t.phys_drv");
static_assert(offsetof(bmic_sense_configuration_t, log_drv) == 10, "bmic_sense_configuration_t.log_drv");
static_assert(offsetof(bmic_sense_configuration_t, fault_type) == 12, "bmic_sense_configuration_t.fault_type");
static_assert(offsetof(bmic_sense_configuration_t, NumFtDrives) == 14, "bmic_sense_configuration_t.NumFtDrives");
static_assert(offsetof(bmic_sense_configuration_t, phys_ptab) == 16, "bmic_sense_configuration_t.phys_ptab");
static_assert(offsetof(bmic_sense_configuration_t, cylinders) == 30, "bmic_sense_configuration_t.cylinders");
static_assert(offsetof(bmic_sense_configuration_t, heads) == 32, "bmic_sense_configuration_t.heads");
static_assert(offsetof(bmic_sense_configuration_t, xsig) == 33, "bmic_sense_configuration_t.xsig");
static_assert(offsetof(bmic_sense_configuration_t, psectors) == 34, "bmic_sense_configuration_t.psectors");
static_assert(offsetof(bmic_sense_configuration_t, wpre) == 35, "bmic_sense_configuration_t.wpre");
static_assert(offsetof(bmic_sense_configuration_t, maxecc) == 37, "bmic_sense_configuration_t.maxecc");
static_assert(offsetof(bmic_sense_configuration_t, drive_control) == 38, "bmic_sense_configuration_t.drive_control");
static_assert(offsetof(bmic_sense_configuration_t, pcyls) == 39, "bmic_sense_configuration_t.pcyls");
static_assert(offsetof(bmic_sense_configuration_t, pheads) == 41, "bmic_sense_configuration_t.pheads");
static_assert(offsetof(bmic_sense_configuration_t, landz) == 42, "bmic_sense_configuration_t.landz");
static_assert(offsetof(bmic_sense_configuration_t, sector_per_track) == 44, "bmic_sense_configuration_t.sector_per_track");
static_assert(offsetof(bmic_sense_configuration_t, check_sum) == 45, "bmic_sense_configuration_t.check_sum");
// 30 + 16 = 46: the geometry run takes 16 bytes here, as it does from 6 to 22 in the identify
// reply.
static_assert(offsetof(bmic_sense_configuration_t, drv_map) == 46, "bmic_sense_configuration_t.drv_map");
static_assert(offsetof(bmic_sense_configuration_t, dist_factor) == 50, "bmic_sense_configuration_t.dist_factor");
static_assert(offsetof(bmic_sense_configuration_t, spare_map) == 52, "bmic_sense_configuration_t.spare_map");
static_assert(offsetof(bmic_sense_configuration_t, breakup_flags) == 56, "bmic_sense_configuration_t.breakup_flags");
static_assert(offsetof(bmic_sense_configuration_t, configuration_flags) == 57, "bmic_sense_configuration_t.configuration_flags");
static_assert(offsetof(bmic_sense_configuration_t, resv1) == 58, "bmic_sense_configuration_t.resv1");
static_assert(offsetof(bmic_sense_configuration_t, os) == 62, "bmic_sense_configuration_t.os");
static_assert(offsetof(bmic_sense_configuration_t, ctlr_order) == 64, "bmic_sense_configuration_t.ctlr_order");
static_assert(offsetof(bmic_sense_configuration_t, add_info) == 65, "bmic_sense_configuration_t.add_info");
static_assert(offsetof(bmic_sense_configuration_t, data_off) == 66, "bmic_sense_configuration_t.data_off");
static_assert(offsetof(bmic_sense_configuration_t, backed_write_drv) == 70, "bmic_sense_configuration_t.backed_write_drv");
static_assert(offsetof(bmic_sense_configuration_t, parity_dist_mode) == 71, "bmic_sense_configuration_t.parity_dist_mode");
static_assert(offsetof(bmic_sense_configuration_t, parity_shift_fact) == 72, "bmic_sense_configuration_t.parity_shift_fact");
static_assert(offsetof(bmic_sense_configuration_t, bios_disable_flag) == 73, "bmic_sense_configuration_t.bios_disable_flag");
static_assert(offsetof(bmic_sense_configuration_t, blocks_on_volume) == 74, "bmic_sense_configuration_t.blocks_on_volume");
static_assert(offsetof(bmic_sense_configuration_t, blocks_per_drive) == 78, "bmic_sense_configuration_t.blocks_per_drive");
static_assert(offsetof(bmic_sense_configuration_t, scratch_pad) == 82, "bmic_sense_configuration_t.scratch_pad");
static_assert(offsetof(bmic_sense_configuration_t, big_drive_info) == 98, "bmic_sense_configuration_t.big_drive_info");
static_assert(offsetof(bmic_sense_configuration_t, big_spare_map) == 114, "bmic_sense_configuration_t.big_spare_map");
static_assert(offsetof(bmic_sense_configuration_t, snapshot_source_volume) == 130, "bmic_sense_configuration_t.snapshot_source_volume");
static_assert(offsetof(bmic_sense_configuration_t, mixed_drive_range_cnt) == 131, "bmic_sense_configuration_t.mixed_drive_range_cnt");
static_assert(offsetof(bmic_sense_configuration_t, reserved_for_mixed_drive_capacity) == 132, "bmic_sense_configuration_t.reserved_for_mixed_drive_capacity");
// 132 + 96 = 228.
static_assert(offsetof(bmic_sense_configuration_t, snapshot_resource_volume_flag) == 228, "bmic_sense_configuration_t.snapshot_resource_volume_flag");
static_assert(offsetof(bmic_sense_configuration_t, snapshot_ris_counter) == 229, "bmic_sense_configuration_t.snapshot_ris_counter");
static_assert(offsetof(bmic_sense_configuration_t, extended_snapshot_source_volume) == 230, "bmic_sense_configuration_t.extended_snapshot_source_volume");
static_assert(offsetof(bmic_sense_configuration_t, other_volume) == 232, "bmic_sense_configuration_t.other_volume");
static_assert(offsetof(bmic_sense_configuration_t, extended_offset_to_data) == 234, "bmic_sense_configuration_t.extended_offset_to_data");
static_assert(offsetof(bmic_sense_configuration_t, extended_blocks_per_drive) == 242, "bmic_sense_configuration_t.extended_blocks_per_drive");
static_assert(offsetof(bmic_sense_configuration_t, offset_to_eda_bitmap) == 250, "bmic_sense_configuration_t.offset_to_eda_bitmap");
static_assert(offsetof(bmic_sense_configuration_t, offset_to_esa_bitmap) == 252, "bmic_sense_configuration_t.offset_to_esa_bitmap");
static_assert(offsetof(bmic_sense_configuration_t, offset_to_epdl_array) == 254, "bmic_sense_configuration_t.offset_to_epdl_array");
static_assert(offsetof(bmic_sense_configuration_t, total_structure_length) == 256, "bmic_sense_configuration_t.total_structure_length");
static_assert(offsetof(bmic_sense_configuration_t, maximum_physical_devices_supported) == 260, "bmic_sense_configuration_t.maximum_physical_devices_supported");
static_assert(offsetof(bmic_sense_configuration_t, maximum_physical_drives_per_logical_unit) == 262, "bmic_sense_configuration_t.maximum_physical_drives_per_logical_unit");
static_assert(offsetof(bmic_sense_configuration_t, fixed_fields_length) == 264, "bmic_sense_configuration_t.fixed_fields_length");
static_assert(offsetof(bmic_sense_configuration_t, LUcache_flags) == 268, "bmic_sense_configuration_t.LUcache_flags");
static_assert(offsetof(bmic_sense_configuration_t, LUcache_state) == 269, "bmic_sense_configuration_t.LUcache_state");
static_assert(offsetof(bmic_sense_configuration_t, number_of_LU) == 270, "bmic_sense_configuration_t.number_of_LU");
static_assert(offsetof(bmic_sense_configuration_t, Other_LUN) == 271, "bmic_sense_configuration_t.Other_LUN");
static_assert(offsetof(bmic_sense_configuration_t, LUcaching_algorithm) == 273, "bmic_sense_configuration_t.LUcaching_algorithm");
static_assert(offsetof(bmic_sense_configuration_t, write_policy) == 274, "bmic_sense_configuration_t.write_policy");
static_assert(offsetof(bmic_sense_configuration_t, cache_line_size) == 275, "bmic_sense_configuration_t.cache_line_size");
static_assert(offsetof(bmic_sense_configuration_t, max_write_cmds) == 276, "bmic_sense_configuration_t.max_write_cmds");
static_assert(offsetof(bmic_sense_configuration_t, max_read_cmds) == 277, "bmic_sense_configuration_t.max_read_cmds");
static_assert(offsetof(bmic_sense_configuration_t, reserved1) == 278, "bmic_sense_configuration_t.reserved1");
static_assert(offsetof(bmic_sense_configuration_t, LUcache_algorithm_details) == 285, "bmic_sense_configuration_t.LUcache_algorithm_details");
static_assert(offsetof(bmic_sense_configuration_t, reserved2) == 297, "bmic_sense_configuration_t.reserved2");
// 257 + 284 = 541, the same size as the configuration reply. A mix-up of the two types would not
// show in the buffer size.
static_assert(sizeof(bmic_posted_write_status_t) == 541, "bmic_posted_write_status_t size");
static_assert(offsetof(bmic_posted_write_status_t, posted_writes_drive_bit_map) == 0, "bmic_posted_write_status_t.posted_writes_drive_bit_map");
static_assert(offsetof(bmic_posted_write_status_t, kbytes_for_read_cache) == 4, "bmic_posted_write_status_t.kbytes_for_read_cache");
static_assert(offsetof(bmic_posted_write_status_t, kbytes_for_posted_write_memory) == 6, "bmic_posted_write_status_t.kbytes_for_posted_write_memory");
static_assert(offsetof(bmic_posted_write_status_t, disable_flag) == 8, "bmic_posted_write_status_t.disable_flag");
static_assert(offsetof(bmic_posted_write_status_t, usOffsetToECDUbitmap) == 9, "bmic_posted_write_status_t.usOffsetToECDUbitmap");
static_assert(offsetof(bmic_posted_write_status_t, usOffsetToECFbitmap) == 11, "bmic_posted_write_status_t.usOffsetToECFbitmap");
static_assert(offsetof(bmic_posted_write_status_t, usOffsetToERCDUbitmap) == 13, "bmic_posted_write_status_t.usOffsetToERCDUbitmap");
static_assert(offsetof(bmic_posted_write_status_t, reserved1) == 15, "bmic_posted_write_status_t.reserved1");
static_assert(offsetof(bmic_posted_write_status_t, ulTotalLength) == 16, "bmic_posted_write_status_t.ulTotalLength");
static_assert(offsetof(bmic_posted_write_status_t, usMaxLogDrvSupported) == 20, "bmic_posted_write_status_t.usMaxLogDrvSupported");
static_assert(offsetof(bmic_posted_write_status_t, bReserved2) == 22, "bmic_posted_write_status_t.bReserved2");
static_assert(offsetof(bmic_posted_write_status_t, status) == 32, "bmic_posted_write_status_t.status");
static_assert(offsetof(bmic_posted_write_status_t, disable_code) == 36, "bmic_posted_write_status_t.disable_code");
static_assert(offsetof(bmic_posted_write_status_t, total_memory_size) == 38, "bmic_posted_write_status_t.total_memory_size");
static_assert(offsetof(bmic_posted_write_status_t, battery_count) == 40, "bmic_posted_write_status_t.battery_count");
static_assert(offsetof(bmic_posted_write_status_t, good_battery_map) == 42, "bmic_posted_write_status_t.good_battery_map");
static_assert(offsetof(bmic_posted_write_status_t, parity_read_errors) == 44, "bmic_posted_write_status_t.parity_read_errors");
static_assert(offsetof(bmic_posted_write_status_t, parity_write_errors) == 46, "bmic_posted_write_status_t.parity_write_errors");
static_assert(offsetof(bmic_posted_write_status_t, error_log) == 48, "bmic_posted_write_status_t.error_log");
// 48 + 32 * 5 = 208. This check depends on the 5-byte size of bmic_transfer_data.
static_assert(offsetof(bmic_posted_write_status_t, failed_battery_map) == 208, "bmic_posted_write_status_t.failed_battery_map");
static_assert(offsetof(bmic_posted_write_status_t, daughter_board_attached) == 210, "bmic_posted_write_status_t.daughter_board_attached");
static_assert(offsetof(bmic_posted_write_status_t, cache_failure_map) == 211, "bmic_posted_write_status_t.cache_failure_map");
static_assert(offsetof(bmic_posted_write_status_t, max_error_log_entries) == 215, "bmic_posted_write_status_t.max_error_log_entries");
static_assert(offsetof(bmic_posted_write_status_t, nvarm_load_status) == 216, "bmic_posted_write_status_t.nvarm_load_status");
static_assert(offsetof(bmic_posted_write_status_t, memory_size_shift_factor) == 217, "bmic_posted_write_status_t.memory_size_shift_factor");
static_assert(offsetof(bmic_posted_write_status_t, non_battery_backed_memory_size) == 218, "bmic_posted_write_status_t.non_battery_backed_memory_size");
static_assert(offsetof(bmic_posted_write_status_t, memory_state) == 220, "bmic_posted_write_status_t.memory_state");
static_assert(offsetof(bmic_posted_write_status_t, cache_autorev) == 221, "bmic_posted_write_status_t.cache_autorev");
static_assert(offsetof(bmic_posted_write_status_t, TotalAttachedMemory) == 222, "bmic_posted_write_status_t.TotalAttachedMemory");
static_assert(offsetof(bmic_posted_write_status_t, PercentReadCache) == 224, "bmic_posted_write_status_t.PercentReadCache");
static_assert(offsetof(bmic_posted_write_status_t, PercentWriteCache) == 225, "bmic_posted_write_status_t.PercentWriteCache");
static_assert(offsetof(bmic_posted_write_status_t, bDefaultPercentReadCache) == 226, "bmic_posted_write_status_t.bDefaultPercentReadCache");
static_assert(offsetof(bmic_posted_write_status_t, bDefaultPercentWriteCache) == 227, "bmic_posted_write_status_t.bDefaultPercentWriteCache");
static_assert(offsetof(bmic_posted_write_status_t, reserved3) == 228, "bmic_posted_write_status_t.reserved3");
static_assert(offsetof(bmic_posted_write_status_t, backup_power_type) == 256, "bmic_posted_write_status_t.backup_power_type");
static_assert(offsetof(bmic_posted_write_status_t, reserved) == 257, "bmic_posted_write_status_t.reserved");
// 1188 + 32 = 1220.
static_assert(sizeof(bmic_sense_subsystem_info_t) == 1220, "bmic_sense_subsystem_info_t size");
static_assert(offsetof(bmic_sense_subsystem_info_t, primary_slot) == 0, "bmic_sense_subsystem_info_t.primary_slot");
static_assert(offsetof(bmic_sense_subsystem_info_t, resvd1) == 1, "bmic_sense_subsystem_info_t.resvd1");
static_assert(offsetof(bmic_sense_subsystem_info_t, chassis_se_no) == 4, "bmic_sense_subsystem_info_t.chassis_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, pri_wwname) == 36, "bmic_sense_subsystem_info_t.pri_wwname");
static_assert(offsetof(bmic_sense_subsystem_info_t, pri_array_se_no) == 44, "bmic_sense_subsystem_info_t.pri_array_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, pri_cache_se_no) == 76, "bmic_sense_subsystem_info_t.pri_cache_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, secry_wwname) == 108, "bmic_sense_subsystem_info_t.secry_wwname");
static_assert(offsetof(bmic_sense_subsystem_info_t, secry_array_se_no) == 116, "bmic_sense_subsystem_info_t.secry_array_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, secry_cache_se_no) == 148, "bmic_sense_subsystem_info_t.secry_cache_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, sys_ctlrbrd_se_no) == 180, "bmic_sense_subsystem_info_t.sys_ctlrbrd_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, pwr_bkpln_se_no) == 212, "bmic_sense_subsystem_info_t.pwr_bkpln_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, scsi_bkpln_se_no) == 244, "bmic_sense_subsystem_info_t.scsi_bkpln_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, fan_mod_se_no) == 276, "bmic_sense_subsystem_info_t.fan_mod_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, pwrsup0_se_no) == 308, "bmic_sense_subsystem_info_t.pwrsup0_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, pwrsup1_se_no) == 340, "bmic_sense_subsystem_info_t.pwrsup1_se_no");
static_assert(offsetof(bmic_sense_subsystem_info_t, pwrbay_fan_se_no) == 372, "bmic_sense_subsystem_info_t.pwrbay_fan_se_no");
// 180 + 7 * 32 = 404, the end of the run of 32-byte serial numbers.
static_assert(offsetof(bmic_sense_subsystem_info_t, szFibreDaughterBoardSerialNum) == 404, "bmic_sense_subsystem_info_t.szFibreDaughterBoardSerialNum");
static_assert(offsetof(bmic_sense_subsystem_info_t, bWorldWideNodeName) == 420, "bmic_sense_subsystem_info_t.bWorldWideNodeName");
static_assert(offsetof(bmic_sense_subsystem_info_t, DriveBackplane2) == 428, "bmic_sense_subsystem_info_t.DriveBackplane2");
static_assert(offsetof(bmic_sense_subsystem_info_t, FanModuleBoard2) == 460, "bmic_sense_subsystem_info_t.FanModuleBoard2");
static_assert(offsetof(bmic_sense_subsystem_info_t, bInternalPorts) == 492, "bmic_sense_subsystem_info_t.bInternalPorts");
static_assert(offsetof(bmic_sense_subsystem_info_t, bExternalPorts) == 493, "bmic_sense_subsystem_info_t.bExternalPorts");
static_assert(offsetof(bmic_sense_subsystem_info_t, bReserved2) == 494, "bmic_sense_subsystem_info_t.bReserved2");
static_assert(offsetof(bmic_sense_subsystem_info_t, InternalPortInfo) == 496, "bmic_sense_subsystem_info_t.InternalPortInfo");
// 496 + 8 * 8 = 560, and the second table ends at 624.
static_assert(offsetof(bmic_sense_subsystem_info_t, ExternalPortInfo) == 560, "bmic_sense_subsystem_info_t.ExternalPortInfo");
static_assert(offsetof(bmic_sense_subsystem_info_t, szChassisProductId) == 624, "bmic_sense_subsystem_info_t.szChassisProductId");
static_assert(offsetof(bmic_sense_subsystem_info_t, bReserved3) == 640, "bmic_sense_subsystem_info_t.bReserved3");
static_assert(offsetof(bmic_sense_subsystem_info_t, bCurrentCntlrTemp) == 1184, "bmic_sense_subsystem_info_t.bCurrentCntlrTemp");
static_assert(offsetof(bmic_sense_subsystem_info_t, bCurrentCacheModTemp) == 1185, "bmic_sense_subsystem_info_t.bCurrentCacheModTemp");
static_assert(offsetof(bmic_sense_subsystem_info_t, bCurrentCapPackTemp) == 1186, "bmic_sense_subsystem_info_t.bCurrentCapPackTemp");
static_assert(offsetof(bmic_sense_subsystem_info_t, bReserved4) == 1187, "bmic_sense_subsystem_info_t.bReserved4");
static_assert(offsetof(bmic_sense_subsystem_info_t, bReserved5) == 1188, "bmic_sense_subsystem_info_t.bReserved5");
// 156 + 356 = 512.
static_assert(sizeof(bmic_controller_parameters_t) == 512, "bmic_controller_parameters_t size");
static_assert(offsetof(bmic_controller_parameters_t, bLedFlags) == 0, "bmic_controller_parameters_t.bLedFlags");
static_assert(offsetof(bmic_controller_parameters_t, bEnableCommandListVerification) == 1, "bmic_controller_parameters_t.bEnableCommandListVerification");
static_assert(offsetof(bmic_controller_parameters_t, bBackedOutWriteDrives) == 2, "bmic_controller_parameters_t.bBackedOutWriteDrives");
static_assert(offsetof(bmic_controller_parameters_t, usStripesForParity) == 3, "bmic_controller_parameters_t.usStripesForParity");
static_assert(offsetof(bmic_controller_parameters_t, bParityDistributionModeFlags) == 5, "bmic_controller_parameters_t.bParityDistributionModeFlags");
static_assert(offsetof(bmic_controller_parameters_t, usMaxDriverRequests) == 6, "bmic_controller_parameters_t.usMaxDriverRequests");
static_assert(offsetof(bmic_controller_parameters_t, usElevatorTrendCount) == 8, "bmic_controller_parameters_t.usElevatorTrendCount");
static_assert(offsetof(bmic_controller_parameters_t, bDisableElevator) == 10, "bmic_controller_parameters_t.bDisableElevator");
static_assert(offsetof(bmic_controller_parameters_t, bForceScanComplete) == 11, "bmic_controller_parameters_t.bForceScanComplete");
static_assert(offsetof(bmic_controller_parameters_t, bScsiTransferMode) == 12, "bmic_controller_parameters_t.bScsiTransferMode");
static_assert(offsetof(bmic_controller_parameters_t, bForceNarrow) == 13, "bmic_controller_parameters_t.bForceNarrow");
static_assert(offsetof(bmic_controller_parameters_t, bRebuildPriority) == 14, "bmic_controller_parameters_t.bRebuildPriority");
static_assert(offsetof(bmic_controller_parameters_t, bExpandPriority) == 15, "bmic_controller_parameters_t.bExpandPriority");
static_assert(offsetof(bmic_controller_parameters_t, bHostSdbAsicFix) == 16, "bmic_controller_parameters_t.bHostSdbAsicFix");
static_assert(offsetof(bmic_controller_parameters_t, bPdpiBurstFromHostDisabled) == 17, "bmic_controller_parameters_t.bPdpiBurstFromHostDisabled");
static_assert(offsetof(bmic_controller_parameters_t, szSoftwareName) == 18, "bmic_controller_parameters_t.szSoftwareName");
static_assert(offsetof(bmic_controller_parameters_t, szHardwareName) == 82, "bmic_controller_parameters_t.szHardwareName");
static_assert(offsetof(bmic_controller_parameters_t, bBridgeRevision) == 114, "bmic_controller_parameters_t.bBridgeRevision");
static_assert(offsetof(bmic_controller_parameters_t, bSnapshotPriority) == 115, "bmic_controller_parameters_t.bSnapshotPriority");
static_assert(offsetof(bmic_controller_parameters_t, ulOsSpecific) == 116, "bmic_controller_parameters_t.ulOsSpecific");
static_assert(offsetof(bmic_controller_parameters_t, bPostPromptTimeout) == 120, "bmic_controller_parameters_t.bPostPromptTimeout");
static_assert(offsetof(bmic_controller_parameters_t, bAutomaticDriveSlamming) == 121, "bmic_controller_parameters_t.bAutomaticDriveSlamming");
static_assert(offsetof(bmic_controller_parameters_t, bReserved1) == 122, "bmic_controller_parameters_t.bReserved1");
static_assert(offsetof(bmic_controller_parameters_t, bNvramFlags) == 123, "bmic_controller_parameters_t.bNvramFlags");
static_assert(offsetof(bmic_controller_parameters_t, bCacheNvramFlags) == 124, "bmic_controller_parameters_t.bCacheNvramFlags");
static_assert(offsetof(bmic_controller_parameters_t, bDriveConfigFlags) == 125, "bmic_controller_parameters_t.bDriveConfigFlags");
static_assert(offsetof(bmic_controller_parameters_t, usReserved2) == 126, "bmic_controller_parameters_t.usReserved2");
static_assert(offsetof(bmic_controller_parameters_t, bTempWarningLevel) == 128, "bmic_controller_parameters_t.bTempWarningLevel");
static_assert(offsetof(bmic_controller_parameters_t, bTempShutdownLevel) == 129, "bmic_controller_parameters_t.bTempShutdownLevel");
static_assert(offsetof(bmic_controller_parameters_t, bTempConditionReset) == 130, "bmic_controller_parameters_t.bTempConditionReset");
static_assert(offsetof(bmic_controller_parameters_t, bMaxCoalesceCommands) == 131, "bmic_controller_parameters_t.bMaxCoalesceCommands");
static_assert(offsetof(bmic_controller_parameters_t, ulMaxCoalesceDelay) == 132, "bmic_controller_parameters_t.ulMaxCoalesceDelay");
static_assert(offsetof(bmic_controller_parameters_t, bTollyPassword) == 136, "bmic_controller_parameters_t.bTollyPassword");
static_assert(offsetof(bmic_controller_parameters_t, bAccessId) == 140, "bmic_controller_parameters_t.bAccessId");
static_assert(offsetof(bmic_controller_parameters_t, bReserved) == 156, "bmic_controller_parameters_t.bReserved");
// 486 + 26 = 512, with the three embedded structures counted at 36, 21 and 64 bytes.
static_assert(sizeof(bmic_sense_bus_parameters_t) == 512, "bmic_sense_bus_parameters_t size");
static_assert(offsetof(bmic_sense_bus_parameters_t, inquiry) == 0, "bmic_sense_bus_parameters_t.inquiry");
static_assert(offsetof(bmic_sense_bus_parameters_t, inquiry_valid) == 36, "bmic_sense_bus_parameters_t.inquiry_valid");
static_assert(offsetof(bmic_sense_bus_parameters_t, installed_drive_map) == 37, "bmic_sense_bus_parameters_t.installed_drive_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, hot_plug_count) == 41, "bmic_sense_bus_parameters_t.hot_plug_count");
static_assert(offsetof(bmic_sense_bus_parameters_t, bPhysBoxOnPort) == 105, "bmic_sense_bus_parameters_t.bPhysBoxOnPort");
static_assert(offsetof(bmic_sense_bus_parameters_t, resv1) == 106, "bmic_sense_bus_parameters_t.resv1");
static_assert(offsetof(bmic_sense_bus_parameters_t, vesk_alarm_data) == 107, "bmic_sense_bus_parameters_t.vesk_alarm_data");
// 107 + 21 = 128: the odd start and the odd size add up to an even offset.
static_assert(offsetof(bmic_sense_bus_parameters_t, connection_info) == 128, "bmic_sense_bus_parameters_t.connection_info");
static_assert(offsetof(bmic_sense_bus_parameters_t, scsi_device_revision) == 130, "bmic_sense_bus_parameters_t.scsi_device_revision");
static_assert(offsetof(bmic_sense_bus_parameters_t, fan_status) == 131, "bmic_sense_bus_parameters_t.fan_status");
static_assert(offsetof(bmic_sense_bus_parameters_t, more_inquiry_data) == 132, "bmic_sense_bus_parameters_t.more_inquiry_data");
static_assert(offsetof(bmic_sense_bus_parameters_t, scsi_device_type) == 196, "bmic_sense_bus_parameters_t.scsi_device_type");
static_assert(offsetof(bmic_sense_bus_parameters_t, bus_bit_map) == 200, "bmic_sense_bus_parameters_t.bus_bit_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, interrupt_count) == 204, "bmic_sense_bus_parameters_t.interrupt_count");
static_assert(offsetof(bmic_sense_bus_parameters_t, ultra_bus_fault) == 208, "bmic_sense_bus_parameters_t.ultra_bus_fault");
static_assert(offsetof(bmic_sense_bus_parameters_t, scsi_initiator_id) == 212, "bmic_sense_bus_parameters_t.scsi_initiator_id");
static_assert(offsetof(bmic_sense_bus_parameters_t, scsi_target_id) == 213, "bmic_sense_bus_parameters_t.scsi_target_id");
static_assert(offsetof(bmic_sense_bus_parameters_t, phys_connector) == 214, "bmic_sense_bus_parameters_t.phys_connector");
static_assert(offsetof(bmic_sense_bus_parameters_t, big_installed_drv_map) == 216, "bmic_sense_bus_parameters_t.big_installed_drv_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, big_bus_bit_map) == 232, "bmic_sense_bus_parameters_t.big_bus_bit_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, big_box_bit_map) == 248, "bmic_sense_bus_parameters_t.big_box_bit_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, installed_box_map) == 264, "bmic_sense_bus_parameters_t.installed_box_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, more_connection_info) == 265, "bmic_sense_bus_parameters_t.more_connection_info");
static_assert(offsetof(bmic_sense_bus_parameters_t, bay_count) == 266, "bmic_sense_bus_parameters_t.bay_count");
static_assert(offsetof(bmic_sense_bus_parameters_t, expander_count) == 267, "bmic_sense_bus_parameters_t.expander_count");
static_assert(offsetof(bmic_sense_bus_parameters_t, chassis_serial_number) == 268, "bmic_sense_bus_parameters_t.chassis_serial_number");
static_assert(offsetof(bmic_sense_bus_parameters_t, fast_bus_fault) == 308, "bmic_sense_bus_parameters_t.fast_bus_fault");
static_assert(offsetof(bmic_sense_bus_parameters_t, ultra2_bus_fault) == 312, "bmic_sense_bus_parameters_t.ultra2_bus_fault");
static_assert(offsetof(bmic_sense_bus_parameters_t, ultra3_bus_fault) == 316, "bmic_sense_bus_parameters_t.ultra3_bus_fault");
static_assert(offsetof(bmic_sense_bus_parameters_t, ultra320_bus_fault) == 320, "bmic_sense_bus_parameters_t.ultra320_bus_fault");
static_assert(offsetof(bmic_sense_bus_parameters_t, SEP_count) == 324, "bmic_sense_bus_parameters_t.SEP_count");
static_assert(offsetof(bmic_sense_bus_parameters_t, SEP_device_types) == 325, "bmic_sense_bus_parameters_t.SEP_device_types");
static_assert(offsetof(bmic_sense_bus_parameters_t, SEP_device_numbers) == 341, "bmic_sense_bus_parameters_t.SEP_device_numbers");
// 341 + 16 * 2 = 373, and 373 + 32 = 405 for the first bitmap position.
static_assert(offsetof(bmic_sense_bus_parameters_t, expander_device_numbers) == 373, "bmic_sense_bus_parameters_t.expander_device_numbers");
static_assert(offsetof(bmic_sense_bus_parameters_t, offset_to_EID_bitmap) == 405, "bmic_sense_bus_parameters_t.offset_to_EID_bitmap");
static_assert(offsetof(bmic_sense_bus_parameters_t, offset_to_extended_bus_bitmap) == 407, "bmic_sense_bus_parameters_t.offset_to_extended_bus_bitmap");
static_assert(offsetof(bmic_sense_bus_parameters_t, offset_to_extended_box_bitmap) == 409, "bmic_sense_bus_parameters_t.offset_to_extended_box_bitmap");
static_assert(offsetof(bmic_sense_bus_parameters_t, reserved1) == 411, "bmic_sense_bus_parameters_t.reserved1");
static_assert(offsetof(bmic_sense_bus_parameters_t, total_structure_length) == 412, "bmic_sense_bus_parameters_t.total_structure_length");
static_assert(offsetof(bmic_sense_bus_parameters_t, offset_to_element_type_module_counts) == 416, "bmic_sense_bus_parameters_t.offset_to_element_type_module_counts");
static_assert(offsetof(bmic_sense_bus_parameters_t, max_physical_devices_supported) == 418, "bmic_sense_bus_parameters_t.max_physical_devices_supported");
static_assert(offsetof(bmic_sense_bus_parameters_t, redundant_IO_module_map) == 420, "bmic_sense_bus_parameters_t.redundant_IO_module_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, active_IO_module_num) == 421, "bmic_sense_bus_parameters_t.active_IO_module_num");
static_assert(offsetof(bmic_sense_bus_parameters_t, IO_module_failure_map) == 422, "bmic_sense_bus_parameters_t.IO_module_failure_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, redundant_path_present_map) == 423, "bmic_sense_bus_parameters_t.redundant_path_present_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, redundant_path_failure_map) == 424, "bmic_sense_bus_parameters_t.redundant_path_failure_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, active_path_num) == 425, "bmic_sense_bus_parameters_t.active_path_num");
static_assert(offsetof(bmic_sense_bus_parameters_t, alternate_paths_phys_connector) == 426, "bmic_sense_bus_parameters_t.alternate_paths_phys_connector");
static_assert(offsetof(bmic_sense_bus_parameters_t, alternate_paths_box_on_port) == 442, "bmic_sense_bus_parameters_t.alternate_paths_box_on_port");
static_assert(offsetof(bmic_sense_bus_parameters_t, zoned_in_enclosure_drive_bays_map) == 450, "bmic_sense_bus_parameters_t.zoned_in_enclosure_drive_bays_map");
static_assert(offsetof(bmic_sense_bus_parameters_t, fixed_fields_length) == 482, "bmic_sense_bus_parameters_t.fixed_fields_length");
static_assert(offsetof(bmic_sense_bus_parameters_t, reserved) == 486, "bmic_sense_bus_parameters_t.reserved");
// 212 + 44 = 256.
static_assert(sizeof(bmic_sense_monitor_and_performance_statistics_t) == 256, "bmic_sense_monitor_and_performance_statistics_t size");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, serial_number) == 0, "bmic_sense_monitor_and_performance_statistics_t.serial_number");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, firmware_revision) == 20, "bmic_sense_monitor_and_performance_statistics_t.firmware_revision");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, product_revision) == 28, "bmic_sense_monitor_and_performance_statistics_t.product_revision");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, service_time) == 68, "bmic_sense_monitor_and_performance_statistics_t.service_time");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, sectors_read) == 72, "bmic_sense_monitor_and_performance_statistics_t.sectors_read");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, read_errors_hard) == 80, "bmic_sense_monitor_and_performance_statistics_t.read_errors_hard");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, read_errors_RR) == 84, "bmic_sense_monitor_and_performance_statistics_t.read_errors_RR");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, read_errors_corr) == 88, "bmic_sense_monitor_and_performance_statistics_t.read_errors_corr");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, sectors_written) == 96, "bmic_sense_monitor_and_performance_statistics_t.sectors_written");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, write_errors_hard) == 104, "bmic_sense_monitor_and_performance_statistics_t.write_errors_hard");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, write_errors_RR) == 108, "bmic_sense_monitor_and_performance_statistics_t.write_errors_RR");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, seek_count) == 112, "bmic_sense_monitor_and_performance_statistics_t.seek_count");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, seek_errors) == 120, "bmic_sense_monitor_and_performance_statistics_t.seek_errors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, spin_cycles) == 128, "bmic_sense_monitor_and_performance_statistics_t.spin_cycles");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, spin_up_time) == 132, "bmic_sense_monitor_and_performance_statistics_t.spin_up_time");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, performance_test1) == 134, "bmic_sense_monitor_and_performance_statistics_t.performance_test1");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, performance_test2) == 136, "bmic_sense_monitor_and_performance_statistics_t.performance_test2");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, performance_test3) == 138, "bmic_sense_monitor_and_performance_statistics_t.performance_test3");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, performance_test4) == 140, "bmic_sense_monitor_and_performance_statistics_t.performance_test4");
// 132 + 5 * 2 = 142. Without packing this field would move to 144.
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, reallocation_sectors) == 142, "bmic_sense_monitor_and_performance_statistics_t.reallocation_sectors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, reallocated_sectors) == 146, "bmic_sense_monitor_and_performance_statistics_t.reallocated_sectors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, DRQ_timeout) == 150, "bmic_sense_monitor_and_performance_statistics_t.DRQ_timeout");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, timeout) == 152, "bmic_sense_monitor_and_performance_statistics_t.timeout");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, rebuilds) == 154, "bmic_sense_monitor_and_performance_statistics_t.rebuilds");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, spin_retries) == 156, "bmic_sense_monitor_and_performance_statistics_t.spin_retries");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, recovered_failed_read) == 158, "bmic_sense_monitor_and_performance_statistics_t.recovered_failed_read");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, recovered_failed_write) == 160, "bmic_sense_monitor_and_performance_statistics_t.recovered_failed_write");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, format_errors) == 162, "bmic_sense_monitor_and_performance_statistics_t.format_errors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, self_test_failures) == 164, "bmic_sense_monitor_and_performance_statistics_t.self_test_failures");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, not_ready_failures) == 166, "bmic_sense_monitor_and_performance_statistics_t.not_ready_failures");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, remap_abort_failures) == 170, "bmic_sense_monitor_and_performance_statistics_t.remap_abort_failures");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, IRQ_deglitch_count) == 174, "bmic_sense_monitor_and_performance_statistics_t.IRQ_deglitch_count");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, bus_faults) == 178, "bmic_sense_monitor_and_performance_statistics_t.bus_faults");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, hot_plug_count) == 182, "bmic_sense_monitor_and_performance_statistics_t.hot_plug_count");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, track_rewrite_errors) == 186, "bmic_sense_monitor_and_performance_statistics_t.track_rewrite_errors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, write_errors_after_remap) == 188, "bmic_sense_monitor_and_performance_statistics_t.write_errors_after_remap");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, background_firmware_revision) == 190, "bmic_sense_monitor_and_performance_statistics_t.background_firmware_revision");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, media_errors) == 198, "bmic_sense_monitor_and_performance_statistics_t.media_errors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, hardware_errors) == 200, "bmic_sense_monitor_and_performance_statistics_t.hardware_errors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, aborted_command_failures) == 202, "bmic_sense_monitor_and_performance_statistics_t.aborted_command_failures");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, spin_up_failures) == 204, "bmic_sense_monitor_and_performance_statistics_t.spin_up_failures");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, bad_target_count) == 206, "bmic_sense_monitor_and_performance_statistics_t.bad_target_count");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, predictive_failure_errors) == 208, "bmic_sense_monitor_and_performance_statistics_t.predictive_failure_errors");
static_assert(offsetof(bmic_sense_monitor_and_performance_statistics_t, reserved) == 212, "bmic_sense_monitor_and_performance_statistics_t.reserved");
// Three pairs' worth of fields in natural alignment: 4 + 4 + 2 + 2 + 4 + 4 + 4 = 24. Packing
// changes no offset here; it just lowers the required alignment to 1.
static_assert(sizeof(bmic_sense_erase_progress_t) == 24, "bmic_sense_erase_progress_t size");
static_assert(offsetof(bmic_sense_erase_progress_t, pdes_offset) == 0, "bmic_sense_erase_progress_t.pdes_offset");
static_assert(offsetof(bmic_sense_erase_progress_t, ldes_offset) == 4, "bmic_sense_erase_progress_t.ldes_offset");
static_assert(offsetof(bmic_sense_erase_progress_t, max_phys_devs_supported) == 8, "bmic_sense_erase_progress_t.max_phys_devs_supported");
static_assert(offsetof(bmic_sense_erase_progress_t, max_log_units_supported) == 10, "bmic_sense_erase_progress_t.max_log_units_supported");
static_assert(offsetof(bmic_sense_erase_progress_t, total_structure_length) == 12, "bmic_sense_erase_progress_t.total_structure_length");
static_assert(offsetof(bmic_sense_erase_progress_t, fixed_fields_length) == 16, "bmic_sense_erase_progress_t.fixed_fields_length");
static_assert(offsetof(bmic_sense_erase_progress_t, erase_support_flags) == 20, "bmic_sense_erase_progress_t.erase_support_flags");
// 512 + 2 + 2 + 4 + 4 + 4096 = 4620.
static_assert(sizeof(bmic_mirror_drive_pairs_and_parity_groups) == 4620, "bmic_mirror_drive_pairs_and_parity_groups size");
static_assert(offsetof(bmic_mirror_drive_pairs_and_parity_groups, paired_drive_number) == 0, "bmic_mirror_drive_pairs_and_parity_groups.paired_drive_number");
static_assert(offsetof(bmic_mirror_drive_pairs_and_parity_groups, epdn_offset) == 512, "bmic_mirror_drive_pairs_and_parity_groups.epdn_offset");
static_assert(offsetof(bmic_mirror_drive_pairs_and_parity_groups, max_phys_drives_per_log_unit) == 514, "bmic_mirror_drive_pairs_and_parity_groups.max_phys_drives_per_log_unit");
static_assert(offsetof(bmic_mirror_drive_pairs_and_parity_groups, total_structure_length) == 516, "bmic_mirror_drive_pairs_and_parity_groups.total_structure_length");
static_assert(offsetof(bmic_mirror_drive_pairs_and_parity_groups, fixed_fields_length) == 520, "bmic_mirror_drive_pairs_and_parity_groups.fixed_fields_length");
static_assert(offsetof(bmic_mirror_drive_pairs_and_parity_groups, pad) == 524, "bmic_mirror_drive_pairs_and_parity_groups.pad");
// 180 + 332 = 512.
static_assert(sizeof(bmic_notify_on_event_t) == 512, "bmic_notify_on_event_t size");
static_assert(offsetof(bmic_notify_on_event_t, ulRelativeCtrlTime) == 0, "bmic_notify_on_event_t.ulRelativeCtrlTime");
static_assert(offsetof(bmic_notify_on_event_t, usEventClass) == 4, "bmic_notify_on_event_t.usEventClass");
static_assert(offsetof(bmic_notify_on_event_t, usEventSubClass) == 6, "bmic_notify_on_event_t.usEventSubClass");
static_assert(offsetof(bmic_notify_on_event_t, usEventDetail) == 8, "bmic_notify_on_event_t.usEventDetail");
static_assert(offsetof(bmic_notify_on_event_t, bEventData) == 10, "bmic_notify_on_event_t.bEventData");
static_assert(offsetof(bmic_notify_on_event_t, szMessage) == 74, "bmic_notify_on_event_t.szMessage");
static_assert(offsetof(bmic_notify_on_event_t, ulEventTag) == 154, "bmic_notify_on_event_t.ulEventTag");
static_assert(offsetof(bmic_notify_on_event_t, bEventDay) == 158, "bmic_notify_on_event_t.bEventDay");
static_assert(offsetof(bmic_notify_on_event_t, bEventMonth) == 159, "bmic_notify_on_event_t.bEventMonth");
static_assert(offsetof(bmic_notify_on_event_t, usEventYear) == 160, "bmic_notify_on_event_t.usEventYear");
static_assert(offsetof(bmic_notify_on_event_t, ulEventTime) == 162, "bmic_notify_on_event_t.ulEventTime");
static_assert(offsetof(bmic_notify_on_event_t, usPowerUpTime) == 166, "bmic_notify_on_event_t.usPowerUpTime");
static_assert(offsetof(bmic_notify_on_event_t, Scsi3Address) == 168, "bmic_notify_on_event_t.Scsi3Address");
static_assert(offsetof(bmic_notify_on_event_t, ulSspFlags) == 176, "bmic_notify_on_event_t.ulSspFlags");
static_assert(offsetof(bmic_notify_on_event_t, bReserved) == 180, "bmic_notify_on_event_t.bReserved");
// 276 + 748 = 1024.
static_assert(sizeof(bmic_blink_physical_drives_t) == 1024, "bmic_blink_physical_drives_t size");
static_assert(offsetof(bmic_blink_physical_drives_t, blink_duration_10ths_of_seconds) == 0, "bmic_blink_physical_drives_t.blink_duration_10ths_of_seconds");
static_assert(offsetof(bmic_blink_physical_drives_t, blink_time_elapsed) == 4, "bmic_blink_physical_drives_t.blink_time_elapsed");
static_assert(offsetof(bmic_blink_physical_drives_t, blink_seek_enable) == 8, "bmic_blink_physical_drives_t.blink_seek_enable");
static_assert(offsetof(bmic_blink_physical_drives_t, offset_to_ebse_array) == 264, "bmic_blink_physical_drives_t.offset_to_ebse_array");
static_assert(offsetof(bmic_blink_physical_drives_t, max_physical_devices_supported) == 266, "bmic_blink_physical_drives_t.max_physical_devices_supported");
static_assert(offsetof(bmic_blink_physical_drives_t, total_structure_length) == 268, "bmic_blink_physical_drives_t.total_structure_length");
static_assert(offsetof(bmic_blink_physical_drives_t, fixed_field_length) == 272, "bmic_blink_physical_drives_t.fixed_field_length");
// The first check closes the blink record; the second gives the short identify reply 138 + 374 =
// 512 bytes, a quarter of the long one.
static_assert(offsetof(bmic_blink_physical_drives_t, reserved) == 276, "bmic_blink_physical_drives_t.reserved");static_assert(sizeof(bmic_small_identify_physical_device_t) == 512, "short identify size");
// Guards the claim that the two identify forms run in step: 107 is where the long form has
// even_more_flags.
static_assert(offsetof(bmic_small_identify_physical_device_t, resvd1) == 107, "short identify resvd1");
static_assert(offsetof(bmic_small_identify_physical_device_t, qwBigTotalBlockCount) == 122, "short identify blocks");
// 1 + 1 + 2 + 4 = 8 without padding. The size enters the ioctl number, so a mismatch would also
// fail the check on BMIC_IOCTL_GETPCIINFO.
static_assert(sizeof(bmic_pci_info_ioctl_t) == 8, "pci info size");
static_assert(sizeof(bmic_logvol_info_ioctl_t) == 12, "lun info size");
static_assert(sizeof(qncbPciInfo) == 12, "native pci info size");
// 12 + 96 + 12 + 16 + 32 = 168.
static_assert(sizeof(QNCB_DeviceInstance) == 168, "native instance size");
// 12 + 3 * 32 = 108, behind the three names.
static_assert(offsetof(QNCB_DeviceInstance, pciInfo) == 108, "native instance pciInfo");
static_assert(offsetof(QNCB_DeviceInstance, ctrlState) == 136, "native instance ctrlState");
// 3 * 32 + 10 * 168 = 1776. It fails if QNCB_MAX_INSTANCES is changed by itself.
static_assert(sizeof(QNCB_DriverInfo) == 1776, "native driver info size");
// 78 + 8 = 86, with no padding before or after the address.
static_assert(sizeof(qncbPassthruCommand) == 86, "native pass-through size");
static_assert(offsetof(qncbPassthruCommand, buf_size) == 76, "native buf_size");
static_assert(offsetof(qncbPassthruCommand, buf) == 78, "native buf");
// 8 + 1 + 1 + 2 = 12. The offsets up to buf_size come out the same on 32-bit and 64-bit builds, so
// these checks stand outside the i386 condition.
static_assert(offsetof(IOCTL_Command_struct, CDB) == 12, "pass-through CDB");
static_assert(offsetof(IOCTL_Command_struct, ScsiStatus) == 28, "pass-through ScsiStatus");
static_assert(offsetof(IOCTL_Command_struct, CommandStatus) == 30, "pass-through CommandStatus");
static_assert(offsetof(IOCTL_Command_struct, ResidualCnt) == 32, "pass-through ResidualCnt");
static_assert(offsetof(IOCTL_Command_struct, MoreErrInfo) == 36, "pass-through MoreErrInfo");
static_assert(offsetof(IOCTL_Command_struct, SenseInfo) == 44, "pass-through SenseInfo");
// 44 + 32 = 76. The pointer behind it is where the builds begin to differ.
static_assert(offsetof(IOCTL_Command_struct, buf_size) == 76, "pass-through buf_size");
#if defined(__i386__)
// 76 + 2 = 78, rounded up to the pointer's alignment of 4, gives 80.
static_assert(offsetof(IOCTL_Command_struct, buf) == 80, "pass-through buf");
// 80 + 4 = 84, which is 0x54, the size byte in the ioctl number below. With 8-byte pointers the
// record would be 88 bytes and the number would differ, hence the condition.
static_assert(sizeof(IOCTL_Command_struct) == 84, "pass-through size");
static_assert(BMIC_IOCTL_PASSTHRU == 0xC054420B, "pass-through ioctl");
#endif
// Holds on both 32-bit and 64-bit builds, as the record has no pointer in it.
static_assert(BMIC_IOCTL_GETPCIINFO == 0x80084201, "pci info ioctl");
static_assert(BMIC_IOCTL_GETLUNINFO == 0x800C4211, "lun info ioctl");

#endif
