#ifndef KAV_COBALT_CONTROLLER_H
#define KAV_COBALT_CONTROLLER_H
// One array controller as the provider holds it: two data pages (the
// background one filled by a refresh while readers use the foreground one),
// the controller value record derived from the raw buffers, the change
// counters the provider compares with its consumed copies, the provider's
// snapshots of its previous poll, and drive identification.

#include <cstdint>
#include <atomic>
#include <mutex>
#include <vector>

#include "CobaltControllerData.h"
#include "CobaltControllerPrivateData.h"
#include "CobaltEnclosure.h"
#include "CobaltLogicalDisk.h"
#include "CobaltPhysicalDisk.h"
#include "CobaltZCTArray.h"
#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

class CobaltEventMonitor;

class KAV_EXPORT CobaltController {
public:
    CobaltController();
    explicit CobaltController(Logger& log);
    CobaltController(const CobaltController&) = delete;
    CobaltController& operator=(const CobaltController&) = delete;
    virtual ~CobaltController();

    // Refreshes the background page (a full rescan while the monitor holds
    // events for the controller), derives the record and swaps the pages.
    MRAStatusEnum updateAll(CobaltEventMonitor* monitor, CobaltControllerData input);

    CobaltControllerData getCBData();
    std::vector<CobaltPhysicalDisk> getAllPhysicalDisks();
    std::vector<CobaltLogicalDisk> getAllLogicalDisks();
    std::vector<CobaltEnclosure> getAllEnclosures();
    void getZCTArrays(std::vector<CobaltZCTArray>& out);
    std::vector<CobaltPhysicalDisk> ZCTArrayToPhysicals(const CobaltZCTArray& array);
    bool getSupportsKesloCarrierAuthentication();

    CobaltControllerData getLastCBData();
    void setLastCBData(CobaltControllerData data);
    void getLastLogicalDisks(std::vector<CobaltLogicalDisk>& out);
    void setLastLogicalDisks(std::vector<CobaltLogicalDisk> disks);
    std::vector<CobaltEnclosure> getLastAllEnclosures();
    void setLastAllEnclosures(std::vector<CobaltEnclosure>& enclosures);
    void getLastZCTArrays(std::vector<CobaltZCTArray>& out);
    void setLastZCTArrays(std::vector<CobaltZCTArray>& arrays);
    std::vector<CobaltPhysicalDisk> getLastAllPhysicalDisks();
    void setLastAllPhysicalDisks(std::vector<CobaltPhysicalDisk>& disks);

    // Ready counters (raised here) and consumed counters (stored by the provider).
    uint32_t getDiskVectorCount() const { return _readyDiskVectorCount; }
    uint32_t getControllerDataCount() const { return _readyControllerDataCount; }
    uint32_t getZCTArrayVectorCount() const { return _readyZCTArrayVectorCount; }
    uint32_t getPossibleSignificantDiskVectorChangeCount() const { return _possibleSignificantDiskVectorChangeCount; }
    uint32_t getConsumedDiskVectorCount() const { return _consumedDiskVectorCount; }
    uint32_t getConsumedControllerDataCount() const { return _consumedControllerDataCount; }
    uint32_t getConsumedZCTArrayVectorCount() const { return _consumedZCTArrayVectorCount; }
    uint32_t getConsumedPossibleSignificantDiskVectorChangeCount() const
    {
        return _consumedPossibleSignificantDiskVectorChangeCount;
    }
    void setConsumedDiskVectorCount(unsigned v) { _consumedDiskVectorCount = v; }
    void setConsumedControllerDataCount(unsigned v) { _consumedControllerDataCount = v; }
    void setConsumedZCTArrayVectorCount(unsigned v) { _consumedZCTArrayVectorCount = v; }
    void setConsumedPossibleSignificantDiskVectorChangeCount(unsigned v)
    {
        _consumedPossibleSignificantDiskVectorChangeCount = v;
    }

    // Blink drives for tenths of a second (0 stops): the blink's result,
    // -1 when the controller's device node cannot be opened.
    int identifyPhysicalDisks(std::vector<CobaltPhysicalDisk> disks, uint32_t tenths);
    int identifyAllPhysicalDisks(uint32_t tenths);
    int identifyLogicalDisks(std::vector<CobaltLogicalDisk> disks, uint32_t tenths);

    // The derivations of a record from the raw buffers, exposed for tests.
    static void fillRecord(CobaltControllerData& rec, const bmic_identify_controller_t& id,
                           const bmic_posted_write_status_t& pws, const bmic_sense_subsystem_info_t& ssi,
                           const bmic_controller_parameters_t& params, const uint8_t* inquiry,
                           const CobaltControllerPCIInfo& pci, Logger& log);
    static cacheStateEnum figure_cache_state(const bmic_identify_controller_t& id,
                                             const bmic_posted_write_status_t& pws);
    static batteryStatusEnum figure_battery_status(const bmic_posted_write_status_t& pws);
    static batteryStatusEnum figure_voltpack_battery_status();
    static batteryStatusEnum figure_voltpack_battery_info_from_SMBIOS();

private:
    CobaltControllerPrivateData* _background_page() { return _private_data[_private_data_page]; }
    CobaltControllerPrivateData* _foreground_page() { return _private_data[1 - _private_data_page]; }
    void _flip_private_data();

    std::mutex _mutex;
    std::mutex _lastMutex;
    CobaltControllerData _cbData;
    CobaltControllerData _lastCBData;
    Logger _log;
    CobaltControllerPrivateData* _private_data[2];
    int _private_data_page;
    std::vector<CobaltPhysicalDisk> _lastAllPhysicalDisks;
    std::vector<CobaltLogicalDisk> _lastLogicalDisks;
    std::vector<CobaltZCTArray> _lastZCTArrays;
    std::vector<CobaltEnclosure> _lastEnclosures;
    // Written by the refresh thread, read by the provider's without a lock.
    std::atomic<uint32_t> _readyDiskVectorCount;
    std::atomic<uint32_t> _consumedDiskVectorCount;
    std::atomic<uint32_t> _readyControllerDataCount;
    std::atomic<uint32_t> _consumedControllerDataCount;
    std::atomic<uint32_t> _readyZCTArrayVectorCount;
    std::atomic<uint32_t> _consumedZCTArrayVectorCount;
    std::atomic<uint32_t> _possibleSignificantDiskVectorChangeCount;
    std::atomic<uint32_t> _consumedPossibleSignificantDiskVectorChangeCount;
};

#endif
