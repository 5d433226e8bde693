#ifndef KAV_SCSIMRA_H
#define KAV_SCSIMRA_H
// The parallel SCSI controllers of the MPT driver, as a list of records
// that the library owns for the life of the process; the SCSI HBA provider
// keeps pointers into it and has the same records refreshed in place.

#include <cstddef>

#include "KAVExport.h"

// One controller. Natural alignment of the 32-bit target.
struct scsicntrl {
    int vlrScsiCntlrIndex; // the PCI slot number
    int vlrScsiCntlrBusIndex; // PCI function + 1
    int vlrScsiCntlrModel;
    char vlrScsiCntlrModelName[256];
    int vlrScsiCntlrFWVers;
    char vlrScsiCntlrSWVers[32];
    int vlrScsiCntlrSlot;
    int vlrScsiCntlrPort;
    int vlrScsiCntlrStatus;
    unsigned long vlrScsiCntlrHardResets;
    unsigned long vlrScsiCntlrSoftResets;
    unsigned long vlrScsiCntlrTimeouts;
    int vlrScsiCntlrBaseIOAddr;
    int vlrScsiCntlrCondition;
    char vlrScsiCntlrSerialNum[17];
    int vlrScsiCntlrBusWidth;
    char vlrScsiCntlrModelExtended[17];
    char vlrScsiCntlrHwLocation[256];
    char vlrScsiCntlrVendorName[256];
    char vlrScsiCntlrProductName[256];
    char driver[16];
    int host;
    unsigned int controller_type;
    unsigned int controller_seq;
    int vlrScsiCntlrPreviousCondition;
    int vlrScsiCntlrPreviousStatus;
    scsicntrl* next;
};
typedef scsicntrl cntrl_node;

#if defined(__i386__)
static_assert(offsetof(scsicntrl, vlrScsiCntlrFWVers) == 268 && offsetof(scsicntrl, vlrScsiCntlrSerialNum) == 336 &&
                  offsetof(scsicntrl, vlrScsiCntlrBusWidth) == 356 && offsetof(scsicntrl, vlrScsiCntlrHwLocation) == 377 &&
                  offsetof(scsicntrl, host) == 1164 && offsetof(scsicntrl, next) == 1184 && sizeof(scsicntrl) == 1188,
              "scsicntrl");
#endif

// The family map: key = subsystem device << 16 | subsystem vendor.
enum { SCSI_CNTRL_MODEL_GENERIC = 16 };

extern "C" {
// Scans for controllers; returns their number.
KAV_EXPORT int CreateScsiHBAList();
// first = 1 builds the list from the scan (once per process); any other
// value refreshes the records in place. Returns the head.
KAV_EXPORT scsicntrl* do_controller_poll(int first);
KAV_EXPORT int GetScsiHostCount();
KAV_EXPORT int GetPciSlotNumber(int domain, int bus, int device, int function);
KAV_EXPORT int get_ctlr_type(int key);
KAV_EXPORT int get_ctlr_model(int key);
KAV_EXPORT int vmascsid_logic_ioctl(int fd, unsigned long request, void* buffer);
}

#endif
