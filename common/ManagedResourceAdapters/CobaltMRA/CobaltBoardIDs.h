#ifndef KAV_COBALT_BOARD_IDS_H
#define KAV_COBALT_BOARD_IDS_H
// The supported controller boards: board id (subsystem device id in the
// upper 16 bits, subsystem vendor id in the lower), model name, INQUIRY
// product id, interface type and port counts. A terminator row closes the
// table and answers for boards on no row.

#include <cstdint>

#include "CobaltControllerEnums.h"
#include "KAVExport.h"

struct pci_to_model_map_entry_t {
    uint32_t board_id;
    const char* model_name;
    const char* scsi_model_string;
    controllerTypeEnum controllerType;
    unsigned internalPorts;
    unsigned externalPorts;
    unsigned totalPorts;
    char internalPortChar;
    char externalPortChar;
};

KAV_EXPORT extern const pci_to_model_map_entry_t CobaltBoardIDs[];
KAV_EXPORT extern const int CobaltBoardIDsCount; // rows, the terminator included

// The index of the board's row, or of the terminator for a board on no row.
KAV_EXPORT int cobaltBoardIDsLookupBoardID(unsigned board_id);
KAV_EXPORT const char* cobaltBoardIDsGetControllerName(int index);
KAV_EXPORT controllerTypeEnum cobaltBoardIDsGetControllerType(int index);

#endif
