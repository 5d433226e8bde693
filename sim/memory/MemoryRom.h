#ifndef KAV_SIM_MEMORYROM_H
#define KAV_SIM_MEMORYROM_H
// The simulated ROM memory services: the kernel device "/dev/qnzcru" that
// executes one register block per control request, the management
// processor's iCRU answers (SMIF command 272) and the memory data the
// access library reads (SPD bytes of processor DIMMs, the memory sensor),
// all from the profile's "memory" section.
//
// Section "memory":
//   "mode", "setupMode"      protection mode codes (1, 5, 6, 7, 8, 9, 23)
//   "capabilities"           CRU capability bits
//   "subsystemStatus"        raw subsystem status
//   "resiliencyGroups"       four group masks for call 0x0214, or absent
//                            (the call then fails, as on the boards-on-
//                            processors servers)
//   "groups"                 [{"group": n, "boards": mask, "max": m}] (0x0218)
//   "boards"                 [{"board": n, "status": s, "flags": bits, "group": g}]
//   "dimms"                  [{"board": n, "dimm": d, "present": bool,
//                              "status": "ok"|"degraded"|"failed",
//                              "activity": a, "redundancy": r, "bank": b,
//                              "interleaveGroup": g, "interleaveSize": s,
//                              "spd": {"type": "ddr3"|"ddr2", "part": text,
//                                      "serial": number, "sizeMB": n}}]
//                            "board" is the number the ROM is asked with
//   "events"                 [{"type": t, "action": a, "data": n,
//                              "actionData": n}] (the event queue)
//   "frus"                   [{"entity": [32, inst], "type": "ddr2"|"ddr3"|"ipmi",
//                              "spd": {...}, "sizeMB": n, "error": n}]
//                            memory FRUs the access library reads by SDR

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "CallHold.h"
#include "Profile.h"
#include "ResMemTypes.h"
#include "taplink.h"

namespace Sim {

class MemoryRom {
public:
    static MemoryRom& instance();

    // Loads a section (null: no ROM memory services device).
    void load(const json& section);
    bool present();
    void reload(); // reads the current root's state again

    // ---- changes between two polls ----
    void queueEvent(uint16_t type, uint16_t action, uint32_t data, uint32_t actionData);
    // status: 0 good, 1 degraded, 2 failed
    void setDimmStatus(int board, int dimm, int status);

    // ---- faults ----
    // The next `count` calls of function ax (0: any) answer with carry set.
    void failCalls(uint16_t ax, int count);
    // SPD reads of this byte index fail (-1: none).
    void failSpdIndex(int index);
    // The iCRU answers of this minor code (0: all) report no success.
    void failIcru(uint32_t minor, bool fail);

    // ---- records ----
    int calls(uint16_t ax);      // CRU calls of function ax so far
    int icruCalls(uint32_t minor);
    int spdRequests();           // OEM IPMI SPD requests so far
    std::vector<int> spdOffsets(); // their offsets, in order (the latest, when records are trimmed)
    int opens();

    // ---- holds ----
    // Holds the next control request to the ROM (whatever its function)
    // inside the call: see CallHold. The memory services make their calls
    // with their model locked, so whatever reads the model waits meanwhile.
    CallHold& cruHold() { return _cruHold; }

    // ---- the answering code ----
    int execute(_CMN_REGISTERS& regs);
    std::vector<uint8_t> icru(const uint8_t* req, size_t n);
    // Answers the OEM IPMI SPD request; false when no such DIMM.
    bool spdChunk(int number, int dimm, int offset, uint8_t out[8]);
    int fruRead(const SDR_entry_t* sdr, FRU_entry_t* fru);
    bool openDevice();

private:
    MemoryRom() = default;
    void syncRoot();
    void reset(const json& section);
    json* dimm(int board, int dimm);
    json* board(int board);

    std::recursive_mutex _m;
    std::string _root;
    bool _loaded = false;
    bool _fromState = false; // the section is the root's state (else loaded by a test)
    std::string _stamp;      // the state file's stamp (stateStamp) when it was read
    json _s;
    std::deque<_CMN_REGISTERS> _events;
    struct Fail {
        uint16_t ax;
        int count;
    };
    std::vector<Fail> _fails;
    int _failSpd = -1;
    std::vector<uint32_t> _failIcru;
    std::vector<std::pair<uint16_t, int>> _calls;
    std::vector<std::pair<uint16_t, int>> _icruCalls;
    std::vector<int> _spdOffsets;
    int _spdRequests = 0;
    int _opens = 0;
    CallHold _cruHold;
};

// 256 SPD bytes from a readable description.
std::vector<uint8_t> spdImage(const json& spd);

// The access library's memory reads (BMC_ERR_NOTSUP: not memory's).
int memoryFruRead(const SDR_entry_t* sdr, FRU_entry_t* fru);
int memoryCmdRsp(const uint8_t* req, int reqLen, uint8_t* resp, int respSize);

} // namespace Sim

#endif
