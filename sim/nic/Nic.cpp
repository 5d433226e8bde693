/*
 * Answers the NIC management commands from the simulated host's state and can break the answers on
 * purpose, as the state's fault entries ask. The exported function hands out a backend that
 * forwards each call to the single NicManagement object. There a call passes the hold, takes a
 * snapshot of the state, is counted, and then goes either to the list answer or, by NIC name, to
 * the answer for one NIC. Between calls only the counters and the hold are kept, so nothing read
 * from the state is cached here.
 */
#include "Nic.h"

#include <cstring>
#include <mutex>

#include "Layout.h"
#include "Profile.h"
#include "nicmgmt.h"

namespace Sim {

namespace {

// Guards the call counters only. It is not held while a call waits in the hold or builds its
// answer, so the counters stay readable meanwhile.
std::mutex g_mutex;

// The order must be that of the fields in NicMgmtStats, because answerNic() fills the record by
// index. The assertion below checks the number of names, not their order.
const char* const kStatNames[23] = {
    "packetsRx",        "packetsTx",       "bytesRx",         "bytesTx",         "droppedRx",
    "droppedTx",        "multicastPktsRx", "broadcastPktsRx", "multicastPktsTx", "broadcastPktsTx",
    "errorsRx",         "rxLengthErrors",  "rxOverErrors",    "rxCrcErrors",     "rxFrameErrors",
    "rxFifoErrors",     "rxMissedErrors",  "errorsTx",        "txAbortedErrors", "txCarrierErrors",
    "txFifoErrors",     "txHeartbeatErrors", "txWindowErrors"};
static_assert(sizeof(NicMgmtStats) == sizeof kStatNames / sizeof kStatNames[0] * sizeof(uint64_t),
              "one name per counter");

// These are the keys of a NIC's "faults" object, and checkPciSection() accepts just these four, so
// a new one has to be added in both places.
const char* commandName(int command)
{
    switch (command) {
    case NICMGMT_GET_PROPERTIES: return "properties";
    case NICMGMT_GET_NORMAL_COALESCE_PARAMS: return "coalesce";
    case NICMGMT_GET_STATS: return "stats";
    case NICMGMT_GET_DRIVER_INFO: return "driver";
    default: return "";
    }
}

// A text field: NUL-terminated, or (unterminated) filled to its end.
void putText(char* field, size_t size, const std::string& text, bool unterminated)
{
    memset(field, 0, size);
    if (unterminated) {
        // The text is repeated until the field is full: "Up" in five bytes gives "UpUpU". An empty
        // text is replaced first, since the index is taken modulo its length.
        std::string s = text.empty() ? std::string("X") : text;
        for (size_t i = 0; i < size; ++i)
            field[i] = s[i % s.size()];
        return;
    }
    memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

// Fills what the caller's array has room for; the count filled. (The
// packed records' fields are taken and given by value.)
template <typename Entry>
size_t putEntries(size_t room, Entry* entries, const std::vector<std::string>& names, bool unterminated)
{
    // room is the capacity the caller offered. A null array counts as no room, and the smaller of
    // room and names decides: two names with room for one give 1.
    size_t n = entries == nullptr ? 0 : room < names.size() ? room : names.size();
    for (size_t i = 0; i < n; ++i)
        putText(entries[i].name, sizeof entries[i].name, names[i], unterminated);
    return n;
}

// The result points into state, so it is valid only while the caller keeps that state alive. Of
// several NICs with the same name the first is found.
const json* findNic(const json& state, const std::string& name)
{
    if (!state.contains("pci") || !state["pci"].is_object() || !state["pci"].contains("nics") ||
        !state["pci"]["nics"].is_array())
        return nullptr;
    for (const json& n : state["pci"]["nics"])
        if (n.is_object() && n.value("name", "") == name)
            return &n;
    return nullptr;
}

int answerList(const json& state, void* in, void* out)
{
    if (in == nullptr)
        return 1;
    int* count = static_cast<int*>(in);
    json nics = json::array();
    std::string fault;
    if (state.contains("pci") && state["pci"].is_object()) {
        nics = state["pci"].value("nics", json::array());
        fault = state["pci"].value("nicListFault", "");
    }
    // The caller asks twice, first with a count of 0 to learn the number, then with an area of
    // that many names. Faults are not applied to this first call, and out may be null in it.
    if (*count <= 0) { // the count call
        *count = static_cast<int>(nics.size());
        return 0;
    }
    if (out == nullptr || fault == "error")
        return 1;
    // Kept apart from the number written, because the "mismatch" fault reports room + 1: an area
    // for 4 names is answered with 5, however many NICs there are.
    size_t room = static_cast<size_t>(*count);
    char* area = static_cast<char*>(out);
    size_t n = nics.size() < room ? nics.size() : room;
    for (size_t i = 0; i < n; ++i) {
        std::string name = nics[i].value("name", "");
        // A name as long as NICMGMT_NAME_LEN fills its slot without a NUL, so readers must bound
        // the length as call() does.
        memset(area + i * NICMGMT_NAME_LEN, 0, NICMGMT_NAME_LEN);
        memcpy(area + i * NICMGMT_NAME_LEN, name.data(), name.size() < NICMGMT_NAME_LEN ? name.size() : NICMGMT_NAME_LEN);
    }
    *count = fault == "mismatch" ? static_cast<int>(room + 1) : static_cast<int>(n);
    return 0;
}

int answerProperties(const json& nic, const std::string& fault, NicMgmtProperties* p)
{
    bool unterm = fault == "unterminated";
    // The numFilled fields carry the offered capacity in and the number of entries out. As they
    // are left at 3, repeating the call with the same record passes this test and gets the full
    // answer.
    if (fault == "needMore" &&
        (p->supportedPortsInfo.numFilled < 3 || p->advLinkModesInfo.numFilled < 3 ||
         p->wakeOnOptionsInfo.numFilled < 3)) {
        p->supportedPortsInfo.numFilled = 3;
        p->advLinkModesInfo.numFilled = 3;
        p->wakeOnOptionsInfo.numFilled = 3;
        return 1;
    }
    std::string cable = nic.value("cable", "Twisted Pair");
    putText(p->transceiver, sizeof p->transceiver, "internal", unterm);
    putText(p->cableType, sizeof p->cableType, cable, unterm);
    putText(p->linkStatus, sizeof p->linkStatus, nic.value("link", "Up"), unterm);
    putText(p->duplexSetting, sizeof p->duplexSetting, nic.value("duplex", "Full"), unterm);
    putText(p->macAddress, sizeof p->macAddress, nic.value("mac", ""), unterm);
    putText(p->virtualAddress, sizeof p->virtualAddress, nic.value("mac", ""), unterm);
    putText(p->adminStatus, sizeof p->adminStatus, "Up", unterm);
    putText(p->pciAddress, sizeof p->pciAddress, nic.value("address", ""), unterm);
    putText(p->description, sizeof p->description, nic.value("description", ""), unterm);
    p->phyAddress = 0;
    // The type of the default decides the type value() returns, so the cast makes it read a 64-bit
    // number.
    p->linkSpeed = nic.value("speed", static_cast<int64_t>(0));
    p->mtu = nic.value("mtu", static_cast<int64_t>(1500));
    p->currentMessageLevel = 0;
    bool autoNeg = nic.value("autoNeg", true), wake = nic.value("wakeOn", false);
    p->supportsAutoNegotiation = true;
    p->autoNegotiation = autoNeg;
    p->supportsWakeon = wake;
    p->advertisedAutoNegotiation = autoNeg;
    // Only the exact text "Up" counts as a detected link; any other state text reports none.
    p->linkDetected = nic.value("link", "Up") == "Up";
    p->supportsPause = p->pauseAutoNegotiate = p->pauseRxStatus = p->pauseTxStatus = false;
    p->supportedPortsInfo.numFilled = putEntries(p->supportedPortsInfo.numFilled, p->supportedPortsInfo.ports,
                                                 {cable == "Twisted Pair" ? "TP" : "FIBRE"}, unterm);
    // The mode is derived from the speed alone: 10000 gives "10000BaseT/Full".
    p->advLinkModesInfo.numFilled =
        putEntries(p->advLinkModesInfo.numFilled, p->advLinkModesInfo.advModes,
                   {std::to_string(nic.value("speed", static_cast<int64_t>(0))) + "BaseT/Full"}, unterm);
    p->wakeOnOptionsInfo.numFilled =
        putEntries(p->wakeOnOptionsInfo.numFilled, p->wakeOnOptionsInfo.option,
                   wake ? std::vector<std::string>{"MagicPacket(tm)"} : std::vector<std::string>{}, unterm);
    return 0;
}

int answerNic(const json& nic, int command, void* out)
{
    std::string fault;
    if (nic.contains("faults") && nic["faults"].is_object())
        fault = nic["faults"].value(commandName(command), "");
    // Both faults are settled before out is touched: one fails and the other claims success, yet
    // the caller's buffer keeps its old contents in either case.
    if (fault == "error")
        return 1;
    if (fault == "noWrite")
        return 0;
    bool unterm = fault == "unterminated";
    switch (command) {
    case NICMGMT_GET_PROPERTIES:
        // Written straight into the caller's record, because its arrays and their capacities come
        // in through it. A JSON value of the wrong kind can therefore leave it partly filled.
        return answerProperties(nic, fault, static_cast<NicMgmtProperties*>(out));
    case NICMGMT_GET_NORMAL_COALESCE_PARAMS: {
        NicMgmtNormalCoalesceParams c;
        memset(&c, 0, sizeof c);
        c.rxUsecs = 18;
        c.txUsecs = 50;
        c.sampleInterval = nic.value("sampleInterval", 0u);
        memcpy(out, &c, sizeof c);
        return 0;
    }
    case NICMGMT_GET_STATS: {
        // Built locally and copied at the end, so an exception from a bad counter leaves out
        // unchanged.
        NicMgmtStats s;
        memset(&s, 0, sizeof s);
        uint64_t* v = reinterpret_cast<uint64_t*>(&s);
        json stats = nic.value("stats", json::object());
        for (size_t i = 0; i < 23; ++i)
            v[i] = stats.value(kStatNames[i], static_cast<uint64_t>(0));
        memcpy(out, &s, sizeof s);
        return 0;
    }
    case NICMGMT_GET_DRIVER_INFO: {
        NicMgmtDriverInfo d;
        putText(d.driverName, sizeof d.driverName, nic.value("driver", ""), unterm);
        putText(d.fwVersion, sizeof d.fwVersion, nic.value("firmware", ""), unterm);
        putText(d.version, sizeof d.version, nic.value("version", ""), unterm);
        // Without "busInfo" the NIC's address stands in for it.
        putText(d.busInfo, sizeof d.busInfo, nic.value("busInfo", nic.value("address", "")), unterm);
        memcpy(out, &d, sizeof d);
        return 0;
    }
    default:
        return 1;
    }
}

} // namespace

NicManagement& NicManagement::instance()
{
    static NicManagement* n = new NicManagement(); // lives to the end of the process
    return *n;
}

unsigned NicManagement::calls(int command)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    unsigned n = 0;
    for (const auto& c : _calls)
        if (c.first.first == command)
            n += c.second;
    return n;
}

unsigned NicManagement::calls(int command, const std::string& nic)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Looked up with find() because indexing would add an empty entry for each NIC asked about.
    auto it = _calls.find({command, nic});
    return it == _calls.end() ? 0 : it->second;
}

unsigned NicManagement::totalCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    unsigned n = 0;
    for (const auto& c : _calls)
        n += c.second;
    return n;
}

void NicManagement::resetCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    _calls.clear();
}

int NicManagement::call(int command, void* in, void* out)
{
    // Comes before the state is read and the call is counted, so a change made while the call is
    // held shows in its answer, and the counters do not include it yet.
    _callHold.pass();
    // Shared ownership keeps this state alive to the end of the call, even if a newer one replaces
    // it; the pointer from findNic() depends on that.
    std::shared_ptr<const json> state = readStateShared(currentRoot());
    std::string name;
    if (command != NICMGMT_GET_NIC_LIST && in != nullptr)
        name.assign(static_cast<const char*>(in), strnlen(static_cast<const char*>(in), NICMGMT_NAME_LEN));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Counted ahead of the checks, so calls that fail, for instance for an unknown NIC or a
        // null pointer, are included.
        ++_calls[{command, name}];
    }
    if (!state) // no simulated host laid out: no NIC management
        return NICMGMT_ERR_NODEV;
    try {
        if (command == NICMGMT_GET_NIC_LIST)
            return answerList(*state, in, out);
        if (in == nullptr || out == nullptr)
            return 1;
        const json* nic = findNic(*state, name);
        if (nic == nullptr)
            return 1;
        return answerNic(*nic, command, out);
    } catch (const json::exception&) { // a value of the wrong kind in the state
        return 1;
    }
}

namespace {

class Backend : public NicMgmt::Backend {
public:
    int call(NicMgmtCommandCode cmd, void* in, void* out) override
    {
        return NicManagement::instance().call(cmd, in, out);
    }
};

} // namespace

} // namespace Sim

extern "C" __attribute__((visibility("default"))) NicMgmt::Backend* kav_nicmgmt_backend()
{
    // Created at the first call and never freed; every caller gets the same object and must not
    // delete it.
    static Sim::Backend* b = new Sim::Backend();
    return b;
}
