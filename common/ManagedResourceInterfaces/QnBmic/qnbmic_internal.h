#ifndef QNBMIC_INTERNAL_H
#define QNBMIC_INTERNAL_H
// Inside the command library: one command path for both transports, so
// that every command is built once and its device-node and native forms
// differ only in the target they are sent to.

#include <string>
#include <vector>

#include "qnbmic.h"

namespace QnBmic {

struct Target {
    int fd = -1;                       // device-node path
    const uint8_t* lun = nullptr;      // its LUN address (null: all zero)
    vmk_MgmtUserHandle handle = nullptr; // native path
    uint32_t instance = 0;
    bool native = false;
    bool lunIsZero() const;
};

Target nodeTarget(int fd, const uint8_t* lun);
Target nativeTarget(vmk_MgmtUserHandle h, uint32_t instance);

// Sends one command block; fills err only when the transport succeeded.
int send(const Target& t, const uint8_t* cdb, int cdblen, int direction, void* buf, uint32_t size,
         cobalt_error_info_t* err);

// A 10-byte BMIC block: opcode by direction, drive bytes 1 and 9, command
// code in byte 6, big-endian length in bytes 7-8.
void bmicBlock(uint8_t cdb[16], int direction, uint8_t code, int drive, uint32_t length);
int bmicRead(const Target& t, uint8_t code, int drive, void* buf, uint32_t size, cobalt_error_info_t* err);

// The commands, once for both transports.
int identifyController(const Target& t, bmic_identify_controller_t* buf, cobalt_error_info_t* err);
int identifyPhysical(const Target& t, int drive, void* buf, uint32_t size, cobalt_error_info_t* err);
int ldStatusAlloc(const Target& t, int ld, bmic_identify_logical_drive_status_t** buf, uint32_t* size,
                  cobalt_error_info_t* err);
int blinkDrives(const Target& t, bmic_blink_physical_drives_t* rec, uint32_t size, cobalt_error_info_t* err);
int blinkOne(const Target& t, int drive, uint32_t tenths);
int blinkSet(const Target& t, const uint8_t* set, int setsize, uint32_t tenths);
int stopBlinking(const Target& t);
int senseConfiguration(const Target& t, uint8_t code, uint32_t ld, bmic_sense_configuration_t* buf,
                       cobalt_error_info_t* err);
int mirrorPairs(const Target& t, int ld, void* buf, uint32_t size, cobalt_error_info_t* err);
int mirrorPairsAlloc(const Target& t, int ld, void** buf, uint32_t* size, cobalt_error_info_t* err);
int senseBus(const Target& t, const uint8_t* value, bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* err);
int mnpStats(const Target& t, int drive, int since, bmic_sense_monitor_and_performance_statistics_t* buf,
             cobalt_error_info_t* err);
int eraseProgress(const Target& t, void* buf, cobalt_error_info_t* err);
int failDrive(const Target& t, uint32_t drive, cobalt_error_info_t* err);
int notifyOnEvent(const Target& t, bmic_notify_on_event_t* buf, cobalt_error_info_t* err);
int inquiry(const Target& t, uint8_t page, void* buf, uint8_t len, cobalt_error_info_t* err);

// The whitelist test of an identify-controller reply.
bool whitelisted(const bmic_identify_controller_t& id);
// Directory entries sorted by name in byte order ("." and ".." included),
// false when the directory cannot be read.
bool sortedEntries(const std::string& dir, std::vector<std::string>& out);
void setHypervisor();
bool onHypervisor();

} // namespace QnBmic

#endif
