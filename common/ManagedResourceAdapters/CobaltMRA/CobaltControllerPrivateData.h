#ifndef KAV_COBALT_CONTROLLER_PRIVATE_DATA_H
#define KAV_COBALT_CONTROLLER_PRIVATE_DATA_H
// One data page of a controller: the raw buffers read from it, one raw
// record per logical drive, physical drive and enclosure, the refresh that
// fills the page (taking controller-level buffers over from the other page
// between controller events), and the queries and conversions built on it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CB_enclosure.h"
#include "CB_logical_disk.h"
#include "CB_physical_disk.h"
#include "CobaltControllerData.h"
#include "CobaltEnclosure.h"
#include "CobaltLogicalDisk.h"
#include "CobaltPhysicalDisk.h"
#include "KAVExport.h"
#include "qnbmic.h"

class CobaltZCTArray;

class KAV_EXPORT CobaltControllerPrivateData {
public:
    CobaltControllerPrivateData();
    CobaltControllerPrivateData(const CobaltControllerPrivateData& other);
    // Copies everything but the slot; the copied raw records belong to this page.
    CobaltControllerPrivateData& operator=(const CobaltControllerPrivateData& other);
    virtual ~CobaltControllerPrivateData();

    // 0, or -1 when a command failed. previous_data is the other page.
    int update_controller(char* device_node, int fd, bool full_rescan_needed,
                          CobaltControllerPrivateData* previous_data);
    int update_controller(vmk_MgmtUserHandle handle, bool full_rescan_needed,
                          CobaltControllerPrivateData* previous_data);
    void set_controller_lunaddrbytes(const uint8_t* lun);
    void set_controller_slot(int s) { slot = s; }

    // Copies out; -1 when the page has no such buffer.
    int get_identify_controller_data(bmic_identify_controller_t* out) const;
    int get_posted_write_status_data(bmic_posted_write_status_t* out) const;
    int get_sense_subsystem_info_data(bmic_sense_subsystem_info_t* out) const;
    int get_sense_controller_parameters_data(bmic_controller_parameters_t* out) const;
    void get_inquiry_bytes(uint8_t* out, size_t len) const;
    int getPCIInfo(CobaltControllerPCIInfo& out) const;

    void get_physical_disks(std::vector<CobaltPhysicalDisk>& out) const;
    void get_logical_disks(std::vector<CobaltLogicalDisk>& out) const;
    void get_enclosures(std::vector<CobaltEnclosure>& out) const;
    void get_zct_arrays(std::vector<CobaltZCTArray>& out) const;
    int get_CB_physical_disk(uint16_t drive, CB_physical_disk& out) const;
    int get_CB_logical_disk(int number, CB_logical_disk& out) const;
    int get_CB_enclosure(int box, CB_enclosure& out) const;
    void updatedriverinfo(uint32_t boardID, std::string& name, std::string& version) const;
    void updatedriverinfo(vmk_MgmtUserHandle handle, std::string& name, std::string& version) const;

    // Queries of the raw records.
    int number_of_configured_logical_drives() const;
    CobaltAcceleratorStatusEnum getAcceleratorStatus(int logical_drive) const;
    bool multiPathSupported() const;
    bool supports_gas_gauge() const;
    bool getSupportsKesloCarrierAuthentication() const;
    bool has_identify_controller() const { return identify_controller != nullptr; }
    uint16_t get_physical_drive_erase_status(int drive) const;
    uint16_t get_logical_drive_erase_status(int drive) const;
    uint64_t find_highest_block_used(uint16_t drive) const;
    // One entry per distinct (data drives, spare drives) pair, in order of
    // first appearance, with the volume lying last on those drives.
    void get_bmic_arrays(std::vector<bmic_drive_bitmap_t>& data, std::vector<bmic_drive_bitmap_t>& spares,
                         std::vector<int>& deleteable) const;
    bool getDeleteable(int volume) const;
    bool getUnauthenticatedDisksDetected() const { return _unauthenticatedDisksDetected; }
    void setUnauthenticatedDisksDetected(bool v) { _unauthenticatedDisksDetected = v; }
    void update_physical_disk_rebuild_status();

    // Identify (blink) drives of a device-node controller: 0 or -1.
    int blink_all_physical_disks(int fd, uint32_t tenths);
    int blink_physical_disks(int fd, const std::vector<CobaltPhysicalDisk>& disks, uint32_t tenths);
    int blink_physical_disks(int fd, const std::vector<CobaltLogicalDisk>& disks, uint32_t tenths);

    uint8_t lunaddrbytes[8];
    int slot;
    bmic_identify_controller_t* identify_controller;         // owned, null until first read
    bmic_posted_write_status_t* posted_write_status;         // owned, null until first read
    bmic_sense_subsystem_info_t* sense_subsystem_info;       // owned, null until first read
    bmic_controller_parameters_t* sense_controller_parameters; // owned, null until first read
    std::map<uint16_t, CB_physical_disk> phy_disk;
    std::map<int, CB_logical_disk> log_disk;
    std::map<int, CB_enclosure> enclosure;
    uint8_t inquiry_buffer[64];
    bmic_controller_pci_info_t* pci_info; // owned, read once
    void* sense_erase_progress;           // owned (plain allocator), null until first read
    bool _unauthenticatedDisksDetected;

private:
    template <typename Transport>
    int refresh(Transport& t, bool full, CobaltControllerPrivateData* previous);
    template <typename Transport>
    void refreshLogicalDrives(Transport& t, bool full, CobaltControllerPrivateData* previous);
    template <typename Transport>
    int refreshPhysicalDrives(Transport& t, bool full, CobaltControllerPrivateData* previous);
    template <typename Transport>
    int refreshEnclosures(Transport& t, bool full, CobaltControllerPrivateData* previous);
    int blinkSet(int fd, const uint8_t* set, uint32_t tenths);
    void adopt();
};

#endif
