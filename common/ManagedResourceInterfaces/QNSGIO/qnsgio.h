#ifndef QNSGIO_H
#define QNSGIO_H
// libqnsgio: single SCSI commands through the SCSI generic interface of an
// open device node. Every function returns 0 on success and -1 on failure
// unless said otherwise; data lengths are one byte (at most 255 bytes).

#include <cstdint>
#include <scsi/sg.h>

#include "KAVExport.h"

// The direction of every command below: data from the device.
#define QNSGIO_FROM_DEV SG_DXFER_FROM_DEV

extern "C" {

KAV_EXPORT sg_io_hdr_t* qnsgio_setup_sgio(sg_io_hdr_t* hdr, unsigned char* cdb, int cdblen, void* buf, int buflen,
                                           unsigned char* sense, int senselen, int direction);
KAV_EXPORT int SG_IO_do_sg_io(int fd, unsigned char* cdb, uint8_t cdblen, void* buf, uint8_t buflen, int direction);
// Returns the ioctl's own result.
KAV_EXPORT int SEND_COMMAND_do_sg_io(int fd, unsigned char* cdb, uint8_t cdblen, void* buf, uint8_t buflen,
                                     int direction);
KAV_EXPORT int qnsgio_passthru_with_sensedata(int fd, unsigned char* cdb, int cdblen, void* buf, int buflen,
                                              int direction, unsigned char* sense, int sensesize,
                                              unsigned char* scsi_status);
KAV_EXPORT int qnsgio_passthru(int fd, unsigned char* cdb, int cdblen, void* buf, int buflen, int direction);

KAV_EXPORT int qnsgio_do_inquiry(int fd, uint8_t page, void* buf, uint8_t len);
KAV_EXPORT int qnsgio_do_read_capacity(int fd, void* buf, uint8_t len);
KAV_EXPORT int qnsgio_read_disk_defect_data(int fd, void* buf, uint16_t len);
KAV_EXPORT int qnsgio_read_smart_enabled(int fd, void* buf, uint8_t len);
KAV_EXPORT int qnsgio_modesense(int fd, uint8_t page, void* buf, uint8_t len);
KAV_EXPORT int qnsgio_get_logsense_param(int fd, uint8_t page, uint8_t control, void* buf, uint8_t len);
KAV_EXPORT int qnsgio_read6(int fd, uint32_t lba, void* buf, uint8_t count);

} // extern "C"

#endif
