/*
 * Declares one C interface to the controllers in two parallel families: functions that take a file
 * descriptor plus an 8-byte LUN address, and bmic_nqncb_ functions that take a management handle
 * plus a driver instance number. Discovery builds a linked list of bmic_controller_address_t,
 * whose fields supply the address or the instance that later calls need. Command functions fill
 * the reply structures of qnbmic_buffers.h and a cobalt_error_info_t, and the decoders then work
 * on those replies without touching the controller. Both families share the reply types, so one
 * decoder serves a reply from either path.
 */
#ifndef QNBMIC_H
#define QNBMIC_H
// libqnbmic: the array controllers' command library. Plain functions that
// find the controllers, carry BMIC and SCSI commands to them (through the
// driver's pass-through on a device node, or the native driver's
// management callbacks) and decode what comes back.
//
// Command functions return 0 when the command reached the controller (its
// verdict is then in the cobalt_error_info_t: a call is good only when the
// return is 0 and command_status is 0), -1 for a local failure, and any
// other value passed through from the transport. No locks: discovery and
// whitelist changes must be serialised by the callers.

#include <cstdint>

#include "KAVExport.h"
#include "qnbmic_buffers.h"
#include "vmkmgmt.h"

// Node of a singly linked list. An empty device_node together with slot tells which family of
// functions the controller belongs to, so check that before using the other fields.
struct bmic_controller_address_t {
    char device_node[1024]; // empty for a native-driver controller
    // Eight bytes, the width of LUN_info in the pass-through records and of the lun argument of
    // the device-node commands.
    uint8_t lunaddrbytes[8];
    // Narrower than the 32-bit id of QNCB_DeviceInstance. The empty-entry id 0xFFFFFFFF cut to 16
    // bits would read 0xFFFF, the same as the device-node marker, so empty entries must not reach
    // this list.
    uint16_t slot; // 0xFFFF for a device-node controller, else the driver's instance id
    bmic_controller_address_t* next;
};

// The host's own form of a command's outcome. It is not packed and its field order and widths
// differ from the pass-through records (command_status is 32 bits here, 16 bits there), so values
// have to be carried over field by field, not with one memcpy.
struct cobalt_error_info_t {
    uint32_t command_status; // 0 success, 1 target status, 2 underrun, 3 overrun, other failures
    uint8_t scsi_status;
    // Can hold up to 255 while sense_data has 32 bytes, so a reader must stop at the smaller of
    // the two.
    uint8_t sense_data_length;
    // Bytes of the requested transfer that were not moved, in the usual SCSI sense. A 1536-byte
    // request with a residual of 488 delivered 1048 bytes.
    uint32_t residual_count;
    // This field and the next two match the invalid-command view of MoreErrInfo in the
    // pass-through record: byte 2, byte 3 and bytes 4 to 7.
    uint8_t offense_size;
    uint8_t offense_num;
    uint32_t offense_value;
    // As long as SenseInfo in both pass-through records, so the whole sense area fits without
    // truncation.
    uint8_t sense_data[32];
};

// Common result of both PCI look-ups. The drivers' records pack device and function into one byte;
// here they are apart, so a packed 0x1A is device 3 (0x1A >> 3) and function 2 (0x1A & 7).
struct bmic_controller_pci_info_t {
    uint32_t boardID;
    uint32_t domain;
    uint8_t bus;
    uint8_t device;
    uint8_t function;
};

// One bit per physical drive: 128 * 8 = 1024 drive numbers, eight times what the 16-byte maps
// inside the replies can name. Being bytes, it needs no byte-order conversion.
struct bmic_drive_bitmap_t {
    uint8_t bit[128];
};

// Values of command_status. By the rule stated at the top, this one alone, together with a return
// of 0, means a good command.
#define BMIC_COMMAND_STATUS_SUCCESS 0
// The target itself answered with a status, so scsi_status and the sense data hold the detail.
#define BMIC_COMMAND_STATUS_TARGET_STATUS 1
// Fewer bytes arrived than were asked for. It is not a good command by the rule above, yet
// residual_count tells how much of the buffer was filled.
#define BMIC_COMMAND_STATUS_DATA_UNDERRUN 2
#define BMIC_COMMAND_STATUS_DATA_OVERRUN 3

extern "C" {

// ---- whitelist, discovery, PCI location ----
KAV_EXPORT int bmic_whitelist_add_board(uint32_t board_id, const char* model_string, uint32_t len);
KAV_EXPORT void bmic_free_whitelist(void);
// Takes the address of the caller's head pointer because the list is handed back through it.
// Release the list with bmic_free_controller_list.
KAV_EXPORT int bmic_discover_controllers(bmic_controller_address_t** head);
KAV_EXPORT int bmic_qndcb_discover_controllers(bmic_controller_address_t** head);
KAV_EXPORT void bmic_free_controller_list(bmic_controller_address_t** head);
KAV_EXPORT int bmic_get_pci_info(int fd, bmic_controller_pci_info_t* info);
// Whether a directory scan found the hypervisor's device directories.
KAV_EXPORT int bmic_running_on_hypervisor(void);

// ---- byte order, text, buffers ----
KAV_EXPORT uint16_t bmic16_to_cpu(const void* p);
// Takes an untyped address so that a field at an odd offset in a packed reply can be passed
// directly. Bytes 78 56 34 12 give 0x12345678.
KAV_EXPORT uint32_t bmic32_to_cpu(const void* p);
KAV_EXPORT uint64_t bmic64_to_cpu(const void* p);
// Takes no length, so it needs a terminated string. Fixed-width reply fields such as model[40]
// must be copied out and terminated first.
KAV_EXPORT char* lrtrim(char* s);
// The buffer and its size both go by pointer and can change in the call, so pointers taken into
// the old buffer must be worked out again afterwards.
KAV_EXPORT uint32_t* bmic_copy_var_struct_pointer(void** buf, uint32_t* size, const void* src, uint32_t srcsize);

// ---- commands (device-node forms) ----
KAV_EXPORT int bmic_identify_controller(int fd, const uint8_t* lun, bmic_identify_controller_t* buf,
                                        cobalt_error_info_t* err);
KAV_EXPORT int bmic_identify_logical_drive(int fd, const uint8_t* lun, int ld, bmic_identify_logical_drive_t* buf,
                                           cobalt_error_info_t* err);
// Fills a fixed 1536-byte structure. Extended maps that lie beyond it, reached through the
// usOffsetExt fields, need the _alloc form below.
KAV_EXPORT int bmic_identify_logical_drive_status(int fd, const uint8_t* lun, int ld,
                                                  bmic_identify_logical_drive_status_t* buf,
                                                  cobalt_error_info_t* err);
// Hands back a buffer and its length. Keep the length with the buffer, since the status map
// decoders need it to tell which maps lie inside the reply.
KAV_EXPORT int bmic_identify_logical_drive_status_alloc(int fd, const uint8_t* lun, int ld,
                                                        bmic_identify_logical_drive_status_t** buf, uint32_t* size,
                                                        cobalt_error_info_t* err);
KAV_EXPORT int bmic_identify_physical_device(int fd, const uint8_t* lun, int drive,
                                             bmic_identify_physical_device_t* buf, cobalt_error_info_t* err);
// Asks for the 512-byte short form, which ends its named fields at byte 137. Use the long form for
// phy, path or temperature data.
KAV_EXPORT int bmic_small_identify_physical_device(int fd, const uint8_t* lun, int drive,
                                                   bmic_small_identify_physical_device_t* buf,
                                                   cobalt_error_info_t* err);
KAV_EXPORT int bmic_blink_physical_drives(int fd, const uint8_t* lun, bmic_blink_physical_drives_t* rec,
                                          uint32_t size, cobalt_error_info_t* err);
// The duration is in tenths of a second, so 50 means 5 seconds. There is no error structure, so
// the return value is the caller's sole view of the outcome.
KAV_EXPORT int bmic_blink_physical_drive(int fd, const uint8_t* lun, int drive, uint32_t tenths);
KAV_EXPORT int bmic_blink_physical_drive_set(int fd, const uint8_t* lun, const uint8_t* set, int setsize,
                                             uint32_t tenths);
KAV_EXPORT int bmic_stop_blinking_drives(int fd, const uint8_t* lun);
KAV_EXPORT int bmic_sense_configuration(int fd, const uint8_t* lun, uint32_t ld, bmic_sense_configuration_t* buf,
                                        cobalt_error_info_t* err);
// Shares its reply type with bmic_sense_configuration, so the configuration decoders accept either
// reply.
KAV_EXPORT int bmic_sense_original_configuration(int fd, const uint8_t* lun, uint32_t ld,
                                                 bmic_sense_configuration_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_get_mirror_drive_pairs_and_parity_drive_groups(int fd, const uint8_t* lun, int ld, void* buf,
                                                                   uint32_t size, cobalt_error_info_t* err);
KAV_EXPORT int bmic_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(int fd, const uint8_t* lun, int ld,
                                                                                void** buf, uint32_t* size,
                                                                                cobalt_error_info_t* err);
KAV_EXPORT int bmic_sense_controller_parameters(int fd, const uint8_t* lun, bmic_controller_parameters_t* buf,
                                                cobalt_error_info_t* err);
// bus_value selects what is reported. Prepare it with one of the two init helpers below before the
// call.
KAV_EXPORT int bmic_sense_bus_parameters(int fd, const uint8_t* lun, const uint8_t* bus_value,
                                         bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* err);
KAV_EXPORT uint8_t bmic_sense_bus_parameters_init_scsi_box_and_bus(uint8_t* value, uint8_t box, uint8_t bus);
KAV_EXPORT uint8_t bmic_sense_bus_parameters_init_sas_box_index(uint8_t* value, uint8_t box_index);
KAV_EXPORT int bmic_sense_subsystem_info(int fd, const uint8_t* lun, bmic_sense_subsystem_info_t* buf,
                                         cobalt_error_info_t* err);
// Pair it with bmic_resume_background_activity, also on the error paths between the two.
KAV_EXPORT int bmic_pause_background_activity(int fd, const uint8_t* lun, int disable_hotplug_events,
                                              cobalt_error_info_t* err);
KAV_EXPORT int bmic_resume_background_activity(int fd, const uint8_t* lun, cobalt_error_info_t* err);
KAV_EXPORT int bmic_sense_monitor_and_performance_statistics(int fd, const uint8_t* lun, int drive, int since_flag,
                                                             bmic_sense_monitor_and_performance_statistics_t* buf,
                                                             cobalt_error_info_t* err);
KAV_EXPORT int bmic_posted_write_status(int fd, const uint8_t* lun, bmic_posted_write_status_t* buf,
                                        cobalt_error_info_t* err);
// Takes no buffer size, so the buffer must have at least bmic_sense_erase_progress_size() bytes.
// sizeof(bmic_sense_erase_progress_t) is just the 24-byte header.
KAV_EXPORT int bmic_sense_erase_progress(int fd, const uint8_t* lun, void* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_fail_physical_drive(int fd, const uint8_t* lun, uint32_t drive, cobalt_error_info_t* err);
KAV_EXPORT int bmic_notify_on_event(int fd, const uint8_t* lun, bmic_notify_on_event_t* buf,
                                    cobalt_error_info_t* err);
// len is a byte, so 255 is the longest reply that can be asked for; 256 would wrap to 0.
KAV_EXPORT int bmic_inquiry(int fd, const uint8_t* lun, uint8_t page, void* buf, uint8_t len,
                            cobalt_error_info_t* err);

// ---- decoders (no controller access) ----
KAV_EXPORT void bmic_bitmap_set_bit(bmic_drive_bitmap_t* map, int bit);
KAV_EXPORT int bmic_disk_in_bitmap(const bmic_drive_bitmap_t* map, int drive);
KAV_EXPORT int bmic_next_disk(const bmic_drive_bitmap_t* map, int drive);
// acc is both input and result; inc is left as it was.
KAV_EXPORT void bmic_or_disk_bitmaps(bmic_drive_bitmap_t* acc, const bmic_drive_bitmap_t* inc);
KAV_EXPORT char* bmic_drive_bitmap_to_str(const bmic_drive_bitmap_t* map);
KAV_EXPORT void bmic_get_data_disk_bitmap(const bmic_sense_configuration_t* cfg, bmic_drive_bitmap_t* map);
KAV_EXPORT void bmic_get_spare_disk_bitmap(const bmic_sense_configuration_t* cfg, bmic_drive_bitmap_t* map);
// The status maps take the reply's length (the grown buffer's size): a map
// that would end beyond it is not copied.
KAV_EXPORT void bmic_get_active_spare_disk_bitmap(const bmic_identify_logical_drive_status_t* st, uint32_t size,
                                                  bmic_drive_bitmap_t* map);
// Example of the size rule: a 16-byte map at offset 1600 ends at 1616, so it is not copied from a
// 1536-byte reply but is from one of 1616 bytes or more.
KAV_EXPORT void bmic_get_failed_disk_bitmap(const bmic_identify_logical_drive_status_t* st, uint32_t size,
                                            bmic_drive_bitmap_t* map);
KAV_EXPORT void bmic_get_rebuilding_disk_bitmap(const bmic_identify_logical_drive_status_t* st, uint32_t size,
                                                bmic_drive_bitmap_t* map);
KAV_EXPORT int bmic_replaced_phy_drive(const bmic_identify_logical_drive_status_t* st, uint32_t size, int spare);
KAV_EXPORT void bmic_get_phy_disk_bitmap(const bmic_identify_controller_t* id, bmic_drive_bitmap_t* map);
KAV_EXPORT int bmic_logical_drive_cache_enabled(const bmic_posted_write_status_t* pws, int ld);
KAV_EXPORT int bmic_is_sas_controller(const bmic_identify_controller_t* id);
KAV_EXPORT int bmic_drive_number_offset(const bmic_identify_controller_t* id);
KAV_EXPORT int bmic_supports_phy_disk_hotplug(const bmic_identify_controller_t* id);
// Needs 64 bits: 6 Gb/s is 6,000,000,000, above the 32-bit limit of 4,294,967,295.
KAV_EXPORT uint64_t bmic_xfer_speed_bits_per_sec(const bmic_identify_physical_device_t* pd);
// The unit is blocks, not bytes.
KAV_EXPORT int bmic_compute_stripe_size_in_blocks(const bmic_sense_configuration_t* cfg);
KAV_EXPORT int bmic_logical_drive_has_mirror_info(const bmic_sense_configuration_t* cfg);
// The number found goes to out, which leaves the return value free for the result of the search.
// size is the length that came with buf.
KAV_EXPORT int bmic_get_mirror_drive_pair_or_drive_group(const void* buf, uint32_t size, int drive, uint16_t* out);
KAV_EXPORT uint32_t bmic_sense_erase_progress_size(void);
KAV_EXPORT void* bmic_sense_erase_progress_allocate(void);
KAV_EXPORT uint16_t bmic_physical_drive_erase_status(const void* buf, int drive);
KAV_EXPORT uint16_t bmic_logical_drive_erase_status(const void* buf, int drive);

// ---- look-ups ----
// The device-node path of a logical drive, into name (namesize bytes, always
// terminated): 0, or -1.
KAV_EXPORT int bmic_logical_drive_os_name(int fd, const char* ctlr_node, const uint8_t* lun, int ld, char* name,
                                          uint32_t namesize);
// Driver name and version (each of 32 bytes) of a board: 0, or -1 when
// "/proc/driver" cannot be read.
KAV_EXPORT int bmic_identify_driver_info(uint32_t board_id, char* driver_name, char* driver_version);

// ---- native driver path ----
KAV_EXPORT extern vmk_MgmtApiSignature pqiMgmtApiSig;
KAV_EXPORT extern vmk_MgmtApiSignature qncbMgmtApiSig;
// Four entries, as many as the callback numbers 16 to 19 in qnbmic_buffers.h.
KAV_EXPORT extern vmk_MgmtCallbackInfo qncbMgmtCallbackInfo[4];

// Gives the handle that the bmic_nqncb_ functions below take as their first argument.
KAV_EXPORT vmk_MgmtUserHandle init_nqncb(void);
// Gives the same list type as the device-node discovery plus the driver's own record, which has
// room for 10 instances.
KAV_EXPORT int bmic_nqncb_discover_controllers(vmk_MgmtUserHandle h, bmic_controller_address_t** head,
                                               QNCB_DriverInfo* info);
KAV_EXPORT int bmic_nqncb_identify_driver_info(vmk_MgmtUserHandle h, char* driver_name, char* driver_version);
// instance is the slot value of the discovered controller, widened to 32 bits. The slot 0xFFFF of
// a device-node controller is not an instance.
KAV_EXPORT int bmic_nqncb_get_pci_info(vmk_MgmtUserHandle h, uint32_t instance, bmic_controller_pci_info_t* info);
KAV_EXPORT int bmic_nqncb_notify_on_event(vmk_MgmtUserHandle h, uint32_t instance, bmic_notify_on_event_t* buf,
                                          cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_identify_controller(vmk_MgmtUserHandle h, uint32_t instance,
                                              bmic_identify_controller_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_identify_logical_drive(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                                 bmic_identify_logical_drive_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_identify_logical_drive_status(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                                        bmic_identify_logical_drive_status_t* buf,
                                                        cobalt_error_info_t* err);
// As in the device-node form, keep the returned size for the status map decoders.
KAV_EXPORT int bmic_nqncb_identify_logical_drive_status_alloc(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                                              bmic_identify_logical_drive_status_t** buf,
                                                              uint32_t* size, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_identify_physical_device(vmk_MgmtUserHandle h, uint32_t instance, int drive,
                                                   bmic_identify_physical_device_t* buf, cobalt_error_info_t* err);
// The same one-byte length limit as bmic_inquiry applies.
KAV_EXPORT int bmic_nqncb_inquiry(vmk_MgmtUserHandle h, uint32_t instance, uint8_t page, void* buf, uint8_t len,
                                  cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_sense_configuration(vmk_MgmtUserHandle h, uint32_t instance, uint32_t ld,
                                              bmic_sense_configuration_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_sense_controller_parameters(vmk_MgmtUserHandle h, uint32_t instance,
                                                      bmic_controller_parameters_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_sense_bus_parameters(vmk_MgmtUserHandle h, uint32_t instance, const uint8_t* bus_value,
                                               bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_sense_subsystem_info(vmk_MgmtUserHandle h, uint32_t instance,
                                               bmic_sense_subsystem_info_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_posted_write_status(vmk_MgmtUserHandle h, uint32_t instance,
                                              bmic_posted_write_status_t* buf, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_sense_monitor_and_performance_statistics(
    vmk_MgmtUserHandle h, uint32_t instance, int drive, int since_flag,
    bmic_sense_monitor_and_performance_statistics_t* buf, cobalt_error_info_t* err);
// The buffer rule of bmic_sense_erase_progress holds here too: size it with
// bmic_sense_erase_progress_size().
KAV_EXPORT int bmic_nqncb_sense_erase_progress(vmk_MgmtUserHandle h, uint32_t instance, void* buf,
                                               cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_get_mirror_drive_pairs_and_parity_drive_groups(vmk_MgmtUserHandle h, uint32_t instance,
                                                                         int ld, void* buf, uint32_t size,
                                                                         cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(
    vmk_MgmtUserHandle h, uint32_t instance, int ld, void** buf, uint32_t* size, cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_fail_physical_drive(vmk_MgmtUserHandle h, uint32_t instance, uint32_t drive,
                                              cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_blink_physical_drives(vmk_MgmtUserHandle h, uint32_t instance,
                                                bmic_blink_physical_drives_t* rec, uint32_t size,
                                                cobalt_error_info_t* err);
KAV_EXPORT int bmic_nqncb_blink_physical_drive(vmk_MgmtUserHandle h, uint32_t instance, int drive, uint32_t tenths);
KAV_EXPORT int bmic_nqncb_blink_physical_drive_set(vmk_MgmtUserHandle h, uint32_t instance, const uint8_t* set,
                                                   int setsize, uint32_t tenths);
KAV_EXPORT int bmic_nqncb_stop_blinking_drives(vmk_MgmtUserHandle h, uint32_t instance);

} // extern "C"

#endif
