#ifndef KAV_SIM_COBALT_H
#define KAV_SIM_COBALT_H
// The simulated array controllers: the profile's "cobalt" section (each
// controller names its PCI function by address), answered on its device
// nodes (driver pass-through, PCI and volume information, SCSI generic),
// as native instances behind the management library, and from a NOTIFY
// queue per controller. It keeps a log of every command it saw and takes
// scripted faults per call.
//
// Like the management processor it follows the system root. State changes
// made with setState (kavsim set) are picked up at the next NOTIFY ON
// EVENT, and every change to a drive, volume or box queues its
// controller's event.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Profile.h"
#include "qnbmic_buffers.h"

namespace Sim {

struct CobaltCommand {
    int controller = -1;  // index in the section
    std::string node;     // device node, empty on the native path
    bool native = false;
    uint8_t lun[8] = {0};
    uint8_t cdb[16] = {0};
    int cdbLen = 0;
    int direction = 0;    // 0 none, 1 write, 2 read (pass-through), or the SCSI generic one
    uint32_t size = 0;
    bool scsiGeneric = false;
    uint8_t code() const; // the BMIC command code, or the SCSI opcode
};

struct CobaltFault {
    enum Kind {
        IoctlErrno,    // the ioctl fails with errno `value` (EBUSY: busy)
        CommandStatus, // the completion carries CommandStatus `value` (1: check condition, sense key `offset`)
        Short,         // only `value` bytes are filled; underrun with the residual
        Garbled,       // the 32-bit `value` is written at byte `offset` of the reply
        Silent,        // the ioctl succeeds and nothing is filled or completed
        Gone,          // the node vanished: opens fail with ENOENT, the call with ENODEV
    };
    Kind kind;
    int value = 0;
    int code = -1;       // BMIC code or SCSI opcode (0xC0: notify, 0xFE: the PCI and volume information
                         // ioctls, 0xFF: opening the node); -1: any
    int controller = -1; // -1: any
    int offset = 0;
    int times = 1;       // -1: every call
};

struct CobaltEvent {
    uint16_t eventClass = 0, subClass = 0, detail = 0;
    std::vector<uint8_t> data; // bEventData
    std::string message;
};

class Cobalt {
public:
    static Cobalt& instance();
    void load(const json& section); // null: no controllers
    void reload();                  // the current root's state again
    bool present();

    void inject(const CobaltFault& f);
    // A fault of the commands sent through one device node only (the native
    // path has none).
    void injectOn(const std::string& node, const CobaltFault& f);
    void clearFaults();
    std::vector<CobaltCommand> commands();
    void clearCommands();
    void queueEvent(int controller, const CobaltEvent& e);
    size_t pendingEvents(int controller);
    // The last blink record a controller got (1024 bytes, empty when none).
    std::vector<uint8_t> lastBlink(int controller);
    int reservedCallbackCalls();

    // ---- for the answering code ----
    std::recursive_mutex& mutex() { return _m; }
    const json& section() { return _section; }
    json& sectionForUpdate() { return _section; }
    void sync();          // follow the root
    void pickUpChanges(); // read the state file again, queueing events for what changed
    bool takeFault(int controller, uint8_t code, CobaltFault& out, const std::string& node = std::string());
    void record(const CobaltCommand& c);
    bool popEvent(int controller, CobaltEvent& e);
    void setBlink(int controller, const std::vector<uint8_t>& rec);
    void countReservedCallback() { ++_reservedCalls; }
    bool nodeGone(const std::string& path);
    void markGone(const std::string& path);
    // Whether a path is one of the controllers' nodes. Asked by the device
    // layer under its own lock, so it takes only a lock of its own.
    bool servesPath(const std::string& path);

private:
    Cobalt() = default;
    void reset(const json& section);
    void notePaths();
    std::recursive_mutex _m;
    std::mutex _pathsMutex;
    std::vector<std::string> _paths;
    std::string _root;
    bool _loaded = false;
    json _section;
    struct Scripted {
        CobaltFault fault;
        std::string node; // empty: any
    };
    std::deque<Scripted> _faults;
    std::vector<CobaltCommand> _log;
    std::vector<std::deque<CobaltEvent>> _events;
    std::vector<std::vector<uint8_t>> _blinks;
    std::vector<std::string> _gone;
    int _reservedCalls = 0;
    std::string _stateStamp; // the state file's stamp (stateStamp) when last read
};

// (Re)registers the controllers' nodes with Sim::Devices.
void serveCobaltNodes();

// ---- shared by the answering code ----
struct CobaltReply {
    uint16_t commandStatus = 0;
    uint8_t scsiStatus = 0;
    uint32_t residual = 0;
    uint8_t sense[32] = {0};
    uint8_t senseLen = 0;
};
// Answers one command of controller index `c` into buf (size bytes).
void cobaltAnswer(int c, const uint8_t* lun, const uint8_t* cdb, int cdbLen, int direction, uint8_t* buf,
                  uint32_t size, CobaltReply& r);
// The board id of a controller (its PCI function's subsystem ids).
uint32_t cobaltBoardId(const json& ctlr);
bool cobaltPciAddress(const json& ctlr, unsigned& domain, unsigned& bus, unsigned& dev, unsigned& fn);

} // namespace Sim

#endif
