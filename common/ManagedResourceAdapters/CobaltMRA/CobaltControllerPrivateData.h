#ifndef KAV_COBALT_CONTROLLER_PRIVATE_DATA_H
#define KAV_COBALT_CONTROLLER_PRIVATE_DATA_H
// One data page of a controller: the raw buffers read from it and the
// queries its raw drive records ask of it. (The refresh and the maps of
// raw records follow.)

#include <cstdint>

#include "KAVExport.h"
#include "qnbmic.h"

class KAV_EXPORT CobaltControllerPrivateData {
public:
    CobaltControllerPrivateData();
    CobaltControllerPrivateData(const CobaltControllerPrivateData&) = delete;
    CobaltControllerPrivateData& operator=(const CobaltControllerPrivateData&) = delete;
    virtual ~CobaltControllerPrivateData();

    // Controller flags; all false without an IDENTIFY CONTROLLER buffer.
    bool multiPathSupported() const;
    bool supports_gas_gauge() const;
    bool getSupportsKesloCarrierAuthentication() const;
    bool has_identify_controller() const { return identify_controller != nullptr; }
    // Erase state word of a drive; 0 without an erase progress buffer.
    uint16_t get_physical_drive_erase_status(int drive) const;
    uint16_t get_logical_drive_erase_status(int drive) const;
    // Highest block any logical drive uses on the drive; 0 when none.
    uint64_t find_highest_block_used(uint16_t drive) const;
    bool getUnauthenticatedDisksDetected() const { return _unauthenticatedDisksDetected; }
    void setUnauthenticatedDisksDetected(bool v) { _unauthenticatedDisksDetected = v; }

    uint8_t lunaddrbytes[8];
    int slot;
    bmic_identify_controller_t* identify_controller; // owned, null until first read
    void* sense_erase_progress;                      // owned, null until first read
    bool _unauthenticatedDisksDetected;
};

#endif
