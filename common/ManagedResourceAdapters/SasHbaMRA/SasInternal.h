#ifndef KAV_SASINTERNAL_H
#define KAV_SASINTERNAL_H
// The inventory walk's own pieces: the commands it sends through the
// pass-through requests, and the steps of one HBA's update.

#include <cstdint>

#include "SasCsmi.h"
#include "SasRecords.h"

namespace SasHba {

// Where a pass-through request goes.
struct Target {
    BYTE phy = 0;
    BYTE port = 0;
    BYTE address[8] = {0};
};
Target targetOf(const CSMI_SAS_PHY_ENTITY& entry);
Target targetOf(const SAS_LL_PHYDRV& drive);
Target targetOf(const SAS_LL_EXPANDER& expander);

// A buffer from SasGetMemory, zero-filled, freed on scope exit.
class Buffer {
public:
    explicit Buffer(size_t size);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint8_t* data() { return _p; }
    bool ok() const { return _p != nullptr; }

private:
    uint8_t* _p = nullptr;
};

// ---- commands (0 on success; the data lands in `out`) -------------------
int sspIn(SAS_HANDLE h, const Target& t, const uint8_t* cdb, int cdbLen, uint8_t* out, uint32_t len);
int stpIn(SAS_HANDLE h, const Target& t, uint8_t command, uint8_t lbaLow, uint8_t count, uint8_t* out, uint32_t len);
// Sends an SMP request (function, request bytes from byte 4) and gives the
// response bytes from byte 4 on and the response byte count.
int smp(SAS_HANDLE h, const Target& t, uint8_t function, const uint8_t* request, uint32_t requestLength,
        uint8_t* response, uint32_t responseSize, uint32_t* responseCount);

enum { INQUIRY_LEN = 116 };
int inquiry(SAS_HANDLE h, const Target& t, uint8_t* out116);
int vpdPage(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out, uint32_t len);
// The unit serial number text (blanks removed) into a field of `size`.
int unitSerial(SAS_HANDLE h, const Target& t, char* out, size_t size);
int logSense(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out, uint32_t len);
int modeSense6(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out255);
int receiveDiagnostic(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out, uint32_t len);
int carrierData(SAS_HANDLE h, const Target& ses, uint8_t bay, uint8_t* out16);
// Page version, power-on hours, used endurance and the worn-out flag.
struct Workload {
    uint16_t hours = 0, endurance = 0;
    bool wornOut = false;
};
// 0, 1 for a page older than the first known version, else the request's result.
int workloadLog(const uint8_t* page128, Workload& w);

// ---- models ---------------------------------------------------------------
BYTE modelOfBoard(uint32_t boardId);
inline bool firstGroup(BYTE model) { return model >= 3 && model <= 8; }
inline bool secondGroup(BYTE model) { return model >= 9 && model <= 13; }
// "2I", "1E" ... for models 3 to 8, "??" for the rest.
const char* portName(BYTE model, unsigned phy);
bool internalPort(BYTE model, unsigned phy);
// The connector of a phy from the connector information, trailing blanks
// removed; false when the request fails.
bool connectorName(SAS_LL_HBA* hba, unsigned phy, char out[5]);

// ---- update steps ---------------------------------------------------------
void refreshHba(SAS_LL_HBA* hba);
void walkPhys(SAS_LL_HBA* hba);
void logicalDrivePass(SAS_LL_HBA* hba);
void handlePhyEntry(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& entry, POSITION pos, bool behindExpander);
void handleDisk(SAS_LL_HBA* hba, SAS_LL_PHYDRV* atPosition, const CSMI_SAS_PHY_ENTITY& entry, POSITION pos,
                const uint8_t* inquiry, bool behindExpander);
void handleBox(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& entry, POSITION pos);
// The drive's status and condition after its values are read.
void finishDrive(VLR_SAS_PHYSICAL& d);
BYTE driveCondition(BYTE status);
void markMissing(SAS_LL_HBA* hba, SAS_LL_PHYDRV* drive);
void carrierInBox(SAS_LL_HBA* hba, SAS_LL_PHYDRV* drive, POSITION pos, unsigned slot, SAS_LL_BOX* box,
                  const CSMI_SAS_PHY_ENTITY& ses);
void removeBox(SAS_LL_HBA* hba, SAS_LL_BOX* box);

} // namespace SasHba

#endif
