#ifndef KAV_SIM_MP_H
#define KAV_SIM_MP_H
// The simulated management processor: its identity, network, firmware,
// variables and blob store from the profile's "mp" section, the answers to
// its channel nodes and to the access library, and the records of what the
// system sent it (traps, host-name writes, enclosure-manager commands,
// variable writes).
//
// The processor follows the system root: the first time it is asked after
// KAV_ROOT changed, it loads the "mp" section of that root's state (or has
// no processor when there is none); when the state changes afterwards
// (kavsim set), it takes over what changed and keeps what the system told
// it meanwhile. A test may also load a section itself.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "CallHold.h"
#include "Profile.h"

namespace Sim {

// A trap as the system handed it over.
struct MpTrap {
    uint32_t generic = 0;
    uint32_t specific = 0;
    std::vector<uint32_t> enterprise;
    struct Binding {
        uint32_t type = 0;
        std::vector<uint32_t> oid;
        std::vector<uint8_t> data;
    };
    std::vector<Binding> bindings;
};

// One scripted fault, used by the next matching operation.
struct MpFault {
    enum Kind {
        WriteErrno,    // the next request write fails with `value` as errno (EBUSY: busy)
        ReadErrno,     // the next reply fetch fails with `value` as errno (EAGAIN: empty)
        ErrorCode,     // the next reply carries error code `value`
        Short,         // the next reply is only `value` bytes long
        Overlong,      // the next reply claims and fills `value` bytes (up to 4096)
        WrongCommand,  // the next reply carries another command number
        WrongSequence, // the next reply carries another sequence number
        NoReply,       // the next request is swallowed
        PatchU16,      // the next reply gets the 16-bit `value` at byte `offset`
    };
    Kind kind;
    int value = 0;
    uint16_t command = 0; // 0: any command
    int offset = 0;
};

class Mp {
public:
    static Mp& instance();

    // Loads a section (the current KAV_ROOT is taken as its root); a null
    // section means no management processor.
    void load(const json& section);
    // The section in force for the current root (reloaded when KAV_ROOT
    // changed); null when there is no processor.
    bool present();
    // Reads the current root's state again (after a change made with
    // setState), dropping what the processor was told since.
    void reload();

    // Faults and records.
    void inject(const MpFault& f);
    void clearFaults();
    std::vector<MpTrap> traps();
    std::vector<std::string> hostNameWrites();
    std::vector<std::string> cliCommands();
    std::vector<std::vector<uint8_t>> smifRequests(); // every request written, byte for byte
    int openHandles();                                // access-library handles open now
    std::vector<int> openFlags();                     // flags of every BMC_open
    std::vector<std::string> quillBrackets();         // "open" / "close" per BMC_open_QUILL / BMC_close_QUILL
    // Variables: the current bytes, or false when absent.
    bool variable(const std::string& name, std::vector<uint8_t>& out);
    void setVariable(const std::string& name, const std::vector<uint8_t>& bytes);
    void removeVariable(const std::string& name);
    // Makes every variable operation fail with code (0: stop failing).
    void failVariables(int code);
    // Makes the next count reads of the sensor of record recordId fail
    // with code (-11: the sensor is absent); the reading is not changed.
    void failSensorReads(unsigned recordId, int count, int code);
    // Sensor reads answered, failed ones included, since the process began.
    unsigned long sensorReads();
    // Holds the next sensor read or request written to the processor's
    // nodes (whatever its record or command) inside the call: see CallHold.
    CallHold& requestHold() { return _requestHold; }
    // Holds the next read of an event-log entry inside the call.
    CallHold& eventLogHold() { return _eventLogHold; }

    // ---- for the answering code (sim/mp) --------------------------------
    std::recursive_mutex& mutex() { return _m; }
    const json& section(); // call with the mutex held, after present()
    json& sectionForUpdate();
    bool takeFault(MpFault::Kind kind, uint16_t command, MpFault& out);
    bool takeReplyFault(uint16_t command, MpFault& out);
    void recordTrap(const MpTrap& t);
    void recordHostName(const std::string& name);
    void recordCli(const std::string& cmd);
    void recordSmifRequest(const uint8_t* p, size_t n);
    void countHandle(int delta, int flags);
    void recordQuill(bool open);
    int variableFailure() const { return _evFail; }
    // Counts a sensor read; true with the code when it is to fail.
    bool takeSensorReadFault(unsigned recordId, int& code);
    // Called first in every sensor read and request, with no lock held:
    // waits there while it is the one to hold.
    void passRequestHold() { _requestHold.pass(); }

private:
    Mp() = default;
    void syncRoot();
    void reset(const json& section);
    bool stateChanged(); // the root's state file is not the one last read
    void followState();

    std::recursive_mutex _m;
    std::string _root;
    bool _loaded = false;
    json _section; // null: no processor
    json _stateSection; // the section as the root's state last gave it
    std::string _stamp; // the state file's stamp (stateStamp) when last read
    std::map<std::string, std::vector<uint8_t>> _vars;
    std::deque<MpFault> _faults;
    std::vector<MpTrap> _traps;
    std::vector<std::string> _hostNames, _cli, _quill;
    std::vector<std::vector<uint8_t>> _requests;
    std::vector<int> _openFlags;
    int _handles = 0;
    int _evFail = 0;
    std::map<unsigned, std::pair<int, int>> _sensorFaults; // record: reads left, code
    unsigned long _sensorReads = 0;
    CallHold _requestHold;
    CallHold _eventLogHold;

    friend class MpVars;
};

// (Re)registers the processor's channel nodes with Sim::Devices; done
// whenever a processor is loaded, and again by whoever cleared the devices.
void serveMpNodes();

// SMIF commands answered by other parts of the simulated server: the
// handler gets the request (header included) and returns the reply, whose
// header is then completed like every other reply.
using SmifCommandHandler = std::vector<uint8_t> (*)(const uint8_t* req, size_t n);
void registerSmifCommand(uint16_t cmd, SmifCommandHandler handler);

// Helpers shared by the answering code.
std::vector<uint8_t> hexBytes(const std::string& hex); // "0a ff 01" or "0aff01"
uint32_t ipv4NetworkOrder(const std::string& dotted);  // 0 when not an address
bool macBytes(const std::string& text, uint8_t out[6]);

} // namespace Sim

#endif
