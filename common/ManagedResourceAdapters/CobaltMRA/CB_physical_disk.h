#ifndef KAV_CB_PHYSICAL_DISK_H
#define KAV_CB_PHYSICAL_DISK_H
// What one controller reports about one physical drive: the identify
// buffer and the monitor-and-performance statistics, decoded into the
// values of the drive value record.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltPhysicalDisk.h"
#include "CobaltPhysicalPath.h"
#include "KAVExport.h"
#include "qnbmic.h"

class CobaltControllerPrivateData;

class KAV_EXPORT CB_physical_disk {
public:
    CB_physical_disk();
    explicit CB_physical_disk(CobaltControllerPrivateData* owner);
    CB_physical_disk(CobaltControllerPrivateData* owner, uint16_t drive_number, uint16_t offset);
    // Copies leave the owner and the hot-swap flag to the page.
    CB_physical_disk(const CB_physical_disk& other);
    CB_physical_disk& operator=(const CB_physical_disk& other);
    virtual ~CB_physical_disk();

    void set_host_ctlrptr(CobaltControllerPrivateData* owner) { _host_ctlrptr = owner; }

    // 0 on success, -1 when the drive cannot be identified.
    int update_all(int fd, uint8_t* lunaddrbytes, bool full_rescan_needed, CB_physical_disk* previous_data);
    int update_all(vmk_MgmtUserHandle handle, int slot, bool full_rescan_needed, CB_physical_disk* previous_data);
    int identify_physical_device(int fd, uint8_t* lunaddrbytes, cobalt_error_info_t* err);
    int identify_physical_device(vmk_MgmtUserHandle handle, int slot, cobalt_error_info_t* err);
    uint16_t GetBMICDriveNumber() const { return bmic_drive_number; }

    // The getters read the identify buffer: call them after a successful
    // refresh only.
    int getBox() const;
    int getEnclosureBoxNumber() const;
    int getBay() const;
    std::string getPort() const;
    std::string getSerialNumber() const;
    std::string getModel() const;
    std::string getManufacturer() const;
    std::string getFirmWareRevision() const;
    uint64_t getTotalBlocks() const;
    unsigned getBlockSize() const;
    int64_t getRemainingBlocks() const;
    unsigned long getDriveRotationalSpeed() const;
    CobaltPhysicalDiskInterfaceEnum getInterface() const;
    CobaltPhysicalDiskNegotiatedDataWidthEnum getNegotiatedWidth() const;
    int64_t getNegotiatedSpeed() const;
    CobaltPhysicalDiskPlacementEnum getPlacement() const;
    CobaltPhysicalDiskConfigEnum getConfiguration() const;
    // Tells the owner when it meets a carrier that failed authentication.
    CobaltPhysicalDiskStatusEnum getStatus() const;
    CobaltPhysicalDiskLastFailureReasonEnum getLastFailureReason() const;
    std::vector<CobaltPhysicalPath> getPaths() const;
    EncryptionPDStatusEnum getEncryptionStatus() const;
    bool getSupportsGasGauge() const;
    int64_t getTotalPowerOnHours() const;
    int getPercentEnduranceUsed() const;
    bool passedAllAuthentication() const;
    int getKesloCarrierAppFWRev() const;
    int getKesloCarrierBootLoaderFWRev() const;
    CobaltPhysicalDiskAuthStatusEnum getKesloCarrierAuthStatus() const;
    bool getSanitizeEraseSupported() const;
    bool getCryptoScrambleEraseSupported() const;
    bool getBlockEraseSupported() const;
    bool getOverWriteEraseSupported() const;
    CobaltDiskStats getDiskStatistics() const { return _diskStats; }
    int hasMNPData() const { return _hasMNPData; }
    bool getHasMNPData() const { return false; }
    bool getIsActiveSpare() const { return _isActiveSpare; }
    void setIsActiveSpare(bool v) { _isActiveSpare = v; }
    bool getRebuilding() const { return _rebuilding; }
    void setRebuilding(bool v) { _rebuilding = v; }
    bool getIsHotSwappable() const { return _isHotSwappable; }
    void setIsHotSwappable(bool v) { _isHotSwappable = v; }

private:
    friend struct CBPhysicalDiskTestAccess;

    // The steps after the identify command, shared by both transports;
    // sendMnp sends the statistics command.
    template <typename SendMnp>
    int finishUpdate(int rc, const cobalt_error_info_t& err, bool full_rescan_needed,
                     CB_physical_disk* previous_data, SendMnp sendMnp);
    void decodeStats();
    bool allocateIdentify();

    uint16_t bmic_drive_number;
    uint16_t drive_number_offset;
    bmic_identify_physical_device_t* id_phy_device;
    bmic_sense_monitor_and_performance_statistics_t mnp_data;
    int _hasMNPData;
    bool _isActiveSpare;
    CobaltControllerPrivateData* _host_ctlrptr;
    CobaltDiskStats _diskStats;
    bool _rebuilding;
    bool _isHotSwappable;
};

#endif
