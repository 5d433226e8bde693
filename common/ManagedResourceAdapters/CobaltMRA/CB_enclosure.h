#ifndef KAV_CB_ENCLOSURE_H
#define KAV_CB_ENCLOSURE_H
// What one controller reports about one drive enclosure: the sense bus
// parameters answer for its box index, decoded by the getters.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltEnclosure.h"
#include "CobaltPhysicalPath.h"
#include "KAVExport.h"
#include "qnbmic.h"

class CobaltControllerPrivateData;

class KAV_EXPORT CB_enclosure {
public:
    CB_enclosure();
    explicit CB_enclosure(CobaltControllerPrivateData* owner);
    CB_enclosure(CobaltControllerPrivateData* owner, int box_index);
    virtual ~CB_enclosure();

    void initialize();
    void set_host_ctlrptr(CobaltControllerPrivateData* owner) { _host_ctlrptr = owner; }

    // 0 on success; -1 for a box index above 255, a failed command or an
    // answer without bays.
    int update_all(int fd, uint8_t* lunaddrbytes, bool full_rescan_needed, CB_enclosure* previous_data);
    int update_all(vmk_MgmtUserHandle handle, int slot, bool full_rescan_needed, CB_enclosure* previous_data);

    uint32_t getEnclosureBoxNumber() const { return static_cast<uint32_t>(_boxNumber); }
    uint32_t getBoxNumber() const { return _sense_bus_parameters.bPhysBoxOnPort; }
    uint32_t getDriveBays() const { return _sense_bus_parameters.bay_count; }
    std::string getFWVersion() const;
    std::string getManufacturer() const;
    std::string getModel() const;
    // Only the letters and digits of the chassis serial number.
    std::string getSerialNumber() const;
    std::vector<std::string> getCBPorts() const;
    EnclosureFanStatusTypeEnum getFanStatus() const;
    EnclosurePowerSupplyStatusTypeEnum getPowerSupplyStatus() const;
    EnclosureTempSensorStatusTypeEnum getTempSensorStatus() const;
    std::vector<CobaltPhysicalPath> getPaths() const;

private:
    friend struct CBEnclosureTestAccess;

    template <typename Send>
    int refresh(CB_enclosure* previous_data, Send send);

    int _boxNumber;
    bmic_sense_bus_parameters_t _sense_bus_parameters;
    CobaltControllerPrivateData* _host_ctlrptr;
};

#endif
