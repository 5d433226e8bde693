// The Fibre Channel HBA adapter.

#include "FcHbaMRA.h"

#include <cstdio>
#include <cstring>
#include <ctime> // hbaapi.h needs struct tm
#include <new>
#include <strings.h>

#include <hbaapi.h>

#include "KAVFcHbaApi.h"
#include "KAVKolvo.h"
#include "KAVPhysloc.h"
#include "PCIMRI.h"

// What the HBA API defines, the adapter's values are.
static_assert(FcHbaPortTypeUnknown == HBA_PORTTYPE_UNKNOWN && FcHbaPortTypeOther == HBA_PORTTYPE_OTHER &&
                  FcHbaPortTypeNotPresent == HBA_PORTTYPE_NOTPRESENT && FcHbaPortTypeNPort == HBA_PORTTYPE_NPORT &&
                  FcHbaPortTypeNLport == HBA_PORTTYPE_NLPORT && FcHbaPortTypeFLport == HBA_PORTTYPE_FLPORT &&
                  FcHbaPortTypeFPort == HBA_PORTTYPE_FPORT && FcHbaPortTypeLport == HBA_PORTTYPE_LPORT &&
                  FcHbaPortTypePTP == HBA_PORTTYPE_PTP,
              "port types");
// loadAttributes() casts the API's numbers straight to these enums, with no mapping table. A value
// that drifted apart would show a wrong state, so it stops the build instead.
static_assert(FcHbaPortStateUnknown == HBA_PORTSTATE_UNKNOWN && FcHbaPortStateOnline == HBA_PORTSTATE_ONLINE &&
                  FcHbaPortStateOffline == HBA_PORTSTATE_OFFLINE && FcHbaPortStateBypassed == HBA_PORTSTATE_BYPASSED &&
                  FcHbaPortStateDiagnostics == HBA_PORTSTATE_DIAGNOSTICS &&
                  FcHbaPortStateLinkDown == HBA_PORTSTATE_LINKDOWN && FcHbaPortStateError == HBA_PORTSTATE_ERROR &&
                  FcHbaPortStateLoopback == HBA_PORTSTATE_LOOPBACK,
              "port states");
// The API's older speed list names the first three bits alike.
static_assert(FcHbaPortSpeedUnknown == HBA_PORTSPEED_UNKNOWN && FcHbaPortSpeed1GB == HBA_PORTSPEED_1GBIT &&
                  FcHbaPortSpeed2GB == HBA_PORTSPEED_2GBIT && FcHbaPortSpeed10GB == HBA_PORTSPEED_10GBIT,
              "port speeds");
// loadStatistics() copies fifteen 64-bit counters one by one; a structure of another size would
// mean that list no longer matches.
static_assert(sizeof(HBA_PORTSTATISTICS) == 15 * 8, "fifteen counters");

namespace {

// Product data: the part numbers of the adapter functions this system
// supports, by vendor, device, subsystem vendor and subsystem device, in
// the project's own scheme ("QN-F", the link speed, the row number).
struct PartRow {
    // Sixteen hex digits, four for each id: vendor 1e8b, device f100, subsystem 1e8b and 0301 make
    // "1e8bf1001e8b0301". _lookUpPartNumber() formats its search key the same way, so the digit
    // count must stay.
    const char* key;
    const char* partNumber;
};
const PartRow partNumbers[] = {
    {"1e8bf1001e8b0301", "QN-F16G-0001"},
    {"1e8bf1001e8b0302", "QN-F16G-0002"},
    {"1e8bf1011e8b0311", "QN-F16G-0003"},
    {"1e8bf1011e8b0312", "QN-F16G-0004"},
    {"1e8bf1021e8b0321", "QN-F16G-0005"},
    {"1e8bf1021e8b0322", "QN-F16G-0006"},
    {"1e8bf1101e8b0401", "QN-F32G-0007"},
    {"1e8bf1101e8b0402", "QN-F32G-0008"},
    {"1e8bf1111e8b0411", "QN-F32G-0009"},
    {"1e8bf1111e8b0412", "QN-F32G-0010"},
    {"1e8bf1201e8b0501", "QN-F64G-0011"},
    {"1e8bf1201e8b0502", "QN-F64G-0012"},
};

// One process-wide count of the HBA API's users: the root that loaded it
// and every adapter. The API is freed when the last of them goes, so that
// deleting one adapter does not unload it under the others.
pthread_mutex_t apiMutex = PTHREAD_MUTEX_INITIALIZER;
// Guarded by apiMutex and zero at program start. It counts users and not successful loads.
int apiUsers;

// Only records a user; loading the library is the root's work. Each call has to be matched by one
// releaseApi().
void takeApi()
{
    pthread_mutex_lock(&apiMutex);
    ++apiUsers;
    pthread_mutex_unlock(&apiMutex);
}

// True when this was the last user.
bool releaseApi()
{
    pthread_mutex_lock(&apiMutex);
    // The test and the decrement happen under one lock, so two users leaving together cannot both
    // be told they were last. The check for > 0 keeps the count from going negative.
    bool last = apiUsers > 0 && --apiUsers == 0;
    pthread_mutex_unlock(&apiMutex);
    return last;
}

// A fixed-width text of the API: up to its first NUL or the field's end.
template <size_t N>
std::string field(const char (&f)[N])
{
    // The search stops at N, so a text that fills the whole field is taken at full length without
    // reading past it.
    const void* nul = memchr(f, 0, N);
    return std::string(f, nul ? static_cast<const char*>(nul) - f : N);
}

// Strips trailing characters outside '!' to '}', then reduces runs of spaces to one: "LPe  16  "
// becomes "LPe 16". At least one character is kept, so a text of only spaces ends as a single
// space, and an empty one stays empty.
void clean(std::string& s)
{
    while (s.size() > 1 && (s.back() < '!' || s.back() > '}'))
        s.pop_back();
    std::string out;
    for (char c : s)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    s = out;
}

// Writes eight bytes as upper-case hex pairs with sep between them and none at the ends. Ports
// pass a colon, the adapter's node name an empty separator.
std::string wwnText(const uint8_t* w, const char* sep)
{
    std::string s;
    char b[4];
    for (int i = 0; i < 8; ++i) {
        snprintf(b, sizeof b, "%02X", w[i]);
        if (i)
            s += sep;
        s += b;
    }
    return s;
}

// The API reports -1 for a counter it does not supply. The earlier value is then kept; without
// this the cast would turn -1 into the largest 64-bit number.
uint64_t counter(HBA_INT64 v, uint64_t previous) { return v == -1 ? previous : static_cast<uint64_t>(v); }

} // namespace

// Takes a single speed or a mask of several and names the first match in the table.
std::string FcHbaPortSpeedToStr(FcHbaPortSpeedEnum speed)
{
    // Ordered by speed and not by bit value, since 10 GB has a lower bit than 8 GB and 4 GB. A
    // mask of 0x14 holds 8 and 10 GB and gives "10 GB". Sorting the rows by bit would change that
    // answer.
    static const struct {
        int bit;
        const char* text;
    } order[] = {{0x8000, "Not Negotiated"}, {0x20, "16 GB"}, {0x04, "10 GB"}, {0x10, "8 GB"},
                 {0x08, "4 GB"},             {0x02, "2 GB"},  {0x01, "1 GB"}};
    for (const auto& o : order)
        if (speed & o.bit)
            return o.text;
    // Reached for 0 and for masks whose bits are all outside the table.
    return "Unknown";
}

// ---- port -------------------------------------------------------------------

FcHbaPort::FcHbaPort(const Logger& log)
    : _log(log), _portFcID(0), _portType(FcHbaPortTypeUnknown), _portState(FcHbaPortStateUnknown),
      _portSymbolicName("Undefined"), _OSDeviceName("Undefined"), _portSupportedSpeed(FcHbaPortSpeedUnknown),
      _portSpeed(FcHbaPortSpeedUnknown), _portMaxFrameSize(0), _portNumber(0), _secondsSinceLastReset(0),
      _txFrames(0), _txWords(0), _rxFrames(0), _rxWords(0), _LIPCount(0), _NOSCount(0), _errorFrames(0),
      _dumpedFrames(0), _linkFailureCount(0), _lossOfSyncCount(0), _lossOfSignalCount(0),
      _primitiveSeqProtocolErrCount(0), _invalidTxWordCount(0), _invalidCRCCount(0)
{
    _log.appendLogSource(":FcHbaPort");
    // The arrays are zeroed here because the initializer list does not cover them; until
    // attributes are loaded, the names print as eight zero bytes.
    memset(_portWWN, 0, sizeof _portWWN);
    memset(_fabricName, 0, sizeof _fabricName);
    memset(_activeFC4Types, 0, sizeof _activeFC4Types);
    memset(_supportedFC4Types, 0, sizeof _supportedFC4Types);
}

FcHbaPort::~FcHbaPort() {}

std::string FcHbaPort::portWWNtoString() const { return wwnText(_portWWN, ":"); }
std::string FcHbaPort::fabricNametoString() const { return wwnText(_fabricName, ":"); }

// Numbers without a case, which the cast in loadAttributes() can let through, also come out as
// "Unknown".
std::string FcHbaPort::getPortTypeStr() const
{
    switch (_portType) {
    case FcHbaPortTypeOther: return "Other";
    case FcHbaPortTypeNotPresent: return "Not Present";
    case FcHbaPortTypeNPort: return "Fabric";
    case FcHbaPortTypeNLport: return "Public Loop";
    case FcHbaPortTypeFLport: return "FL Port";
    case FcHbaPortTypeFPort: return "Fabric Port";
    case FcHbaPortTypeEport: return "Fabric expansion port";
    case FcHbaPortTypeGport: return "Generic Fabric Port";
    case FcHbaPortTypeLport: return "Private Loop";
    case FcHbaPortTypePTP: return "Point to Point";
    default: return "Unknown";
    }
}

std::string FcHbaPort::getPortStateStr() const
{
    switch (_portState) {
    case FcHbaPortStateOnline: return "Online";
    case FcHbaPortStateOffline: return "Offline";
    case FcHbaPortStateBypassed: return "Bypassed";
    case FcHbaPortStateDiagnostics: return "Diagnostics Mode";
    case FcHbaPortStateLinkDown: return "Link Down";
    case FcHbaPortStateError: return "Error";
    case FcHbaPortStateLoopback: return "Loopback";
    default: return "Unknown";
    }
}

// Copies one port's attributes out of the API's structure, so the port stays valid after the
// adapter handle is closed. portNumber is the index used in the API call.
void FcHbaPort::loadAttributes(const HBA_PortAttributes& a, uint32_t portNumber)
{
    memcpy(_portWWN, a.PortWWN.wwn, 8);
    _portFcID = a.PortFcId;
    _portType = static_cast<FcHbaPortTypeEnum>(a.PortType);
    _portState = static_cast<FcHbaPortStateEnum>(a.PortState);
    // The API's texts go through field(), since a full-width text may have no NUL.
    _portSymbolicName = field(a.PortSymbolicName);
    _OSDeviceName = field(a.OSDeviceName);
    _portSupportedSpeed = static_cast<FcHbaPortSpeedEnum>(a.PortSupportedSpeed);
    _portSpeed = static_cast<FcHbaPortSpeedEnum>(a.PortSpeed);
    _portMaxFrameSize = a.PortMaxFrameSize;
    memcpy(_fabricName, a.FabricName.wwn, 8);
    _portNumber = portNumber;
    memcpy(_supportedFC4Types, a.PortSupportedFc4Types.bits, 32);
    memcpy(_activeFC4Types, a.PortActiveFc4Types.bits, 32);
}

// Updates each counter separately, so one that the API does not supply keeps its value while the
// others move on. On a newly built port that value is 0.
void FcHbaPort::loadStatistics(const HBA_PortStatistics& s)
{
    _secondsSinceLastReset = counter(s.SecondsSinceLastReset, _secondsSinceLastReset);
    _txFrames = counter(s.TxFrames, _txFrames);
    _txWords = counter(s.TxWords, _txWords);
    _rxFrames = counter(s.RxFrames, _rxFrames);
    _rxWords = counter(s.RxWords, _rxWords);
    _LIPCount = counter(s.LIPCount, _LIPCount);
    _NOSCount = counter(s.NOSCount, _NOSCount);
    _errorFrames = counter(s.ErrorFrames, _errorFrames);
    _dumpedFrames = counter(s.DumpedFrames, _dumpedFrames);
    _linkFailureCount = counter(s.LinkFailureCount, _linkFailureCount);
    _lossOfSyncCount = counter(s.LossOfSyncCount, _lossOfSyncCount);
    _lossOfSignalCount = counter(s.LossOfSignalCount, _lossOfSignalCount);
    _primitiveSeqProtocolErrCount = counter(s.PrimitiveSeqProtocolErrCount, _primitiveSeqProtocolErrCount);
    _invalidTxWordCount = counter(s.InvalidTxWordCount, _invalidTxWordCount);
    _invalidCRCCount = counter(s.InvalidCRCCount, _invalidCRCCount);
}

// Fills the port with fixed values and makes no API call. Both names are one repeated byte, so the
// port name prints as FA eight times.
void FcHbaPort::loadEmulated(uint32_t portNumber)
{
    memset(_portWWN, 0xFA, 8);
    memset(_fabricName, 0xFB, 8);
    _portFcID = 99;
    _portType = FcHbaPortTypeNPort;
    _portState = FcHbaPortStateOnline;
    _portSymbolicName = "ACME FC Port";
    _OSDeviceName = "ACME OS Device";
    _portSupportedSpeed = _portSpeed = FcHbaPortSpeed10GB;
    _portMaxFrameSize = 1024;
    _portNumber = portNumber;
    uint64_t* c[] = {&_secondsSinceLastReset, &_txFrames, &_txWords, &_rxFrames, &_rxWords,
                     &_LIPCount, &_NOSCount, &_errorFrames, &_dumpedFrames, &_linkFailureCount,
                     &_lossOfSyncCount, &_lossOfSignalCount, &_primitiveSeqProtocolErrCount, &_invalidTxWordCount,
                     &_invalidCRCCount};
    // Gives the counters 1 to 15 in the order of the table above, seconds since reset being 1 and
    // invalid CRC 15. Distinct values make a swapped pair visible.
    for (int i = 0; i < 15; ++i)
        *c[i] = static_cast<uint64_t>(i + 1);
}

// ---- adapter ----------------------------------------------------------------

FcHbaAdapter::FcHbaAdapter(const Logger& log, uint32_t number)
    : adapterNumber(number), pPciMRI(nullptr), _log(log), _adapterName("Undefined"), _manufacturer("Undefined"),
      _serialNumber("Undefined"), _model("Undefined"), _modelDescription("Undefined"),
      _nodeSymbolicName("Undefined"), _hardwareVersion("Undefined"), _driverVersion("Undefined"),
      _optionROMVersion("Undefined"), _firmwareVersion("Undefined"), _numberOfPorts(0), _driverName("Undefined"),
      _physloc(BMC_physloc_NULL), _kolvoPass(false), _subSystemID(0), _busID(0), _devFuncID(0), _domainID(0)
{
    _log.appendLogSource(":FcHbaAdapter");
    memset(_nodeWWN, 0, sizeof _nodeWWN);
    // Paired with close(255) in the destructor.
    KAV::KAVPhysloc::init(255);
    pPciMRI = new PCIMRI(_log);
    pthread_mutex_init(&_mutex, nullptr);
    // Counted after the allocation above: if that throws, the destructor does not run, and a share
    // taken earlier would never be given back.
    takeApi();
    _log.info("cxtor()");
}

FcHbaAdapter::~FcHbaAdapter()
{
    _log.info("dxtor()");
    KAV::KAVPhysloc::close(255);
    delete pPciMRI;
    // An adapter may outlive the root that made it. Whichever goes last unloads the library, so an
    // adapter still in use keeps its API.
    if (releaseApi()) {
        _log.info("Calling HBA_FreeLibrary()...");
        HBA_FreeLibrary();
    }
    pthread_mutex_destroy(&_mutex);
}

std::string FcHbaAdapter::nodeWWNtoString() const { return wwnText(_nodeWWN, ""); }

// Returns 1 and leaves out untouched until _loadPCISlotInfo() has succeeded once; after that it
// returns 0 and the stored address.
int FcHbaAdapter::getPCIInfo(pcidev_t& out) const
{
    if (!_kolvoPass)
        return 1;
    out.domain = _domainID;
    out.bus = _busID;
    // The combined number holds the device in its upper bits and the function in the lower three:
    // 0x0B is device 1, function 3.
    out.dev = _devFuncID >> 3;
    out.func = _devFuncID & 7;
    return 0;
}

std::string FcHbaAdapter::getPhyslocStr() const
{
    char b[BMC_PHYSLOC_STRLEN] = {0};
    BMC_physloc_to_str(&_physloc, b);
    return b;
}

std::string FcHbaAdapter::getPCISlot() const
{
    // The null location set by the constructor means that the slot was not found, and "-1" keeps
    // that apart from a real slot number.
    if (memcmp(&_physloc, &BMC_physloc_NULL, sizeof _physloc) == 0)
        return "-1";
    return std::to_string(_physloc.slot);
}

// Refreshes the adapter, its ports and, until it is known, its PCI address, holding _mutex
// throughout. A failing step sets the result to 1 but later steps still run where they can, so a
// nonzero result can come with partly updated data.
int FcHbaAdapter::updateAll()
{
    pthread_mutex_lock(&_mutex);
    int result = 0;
    _log.info("updateAll()");
    char name[256] = {0};
    if (HBA_GetAdapterName(adapterNumber, name) != HBA_STATUS_OK) {
        _log.error("HBA_GetAdapterName() Failed()");
        // This early return has to unlock by hand, or the next updateAll() would block forever.
        pthread_mutex_unlock(&_mutex);
        return 1;
    }
    _adapterName = field(name);
    HBA_HANDLE h = HBA_OpenAdapter(name);
    if (h == HBA_HANDLE_INVALID) {
        _log.error("HBA_OpenAdapter() %s Failed()", _adapterName.c_str());
        result = 1;
    } else {
        _log.info("updateAll adapterName is %s, hba_handle is 0x%x...", _adapterName.c_str(), h);
        HBA_ADAPTERATTRIBUTES a;
        memset(&a, 0, sizeof a);
        if (HBA_GetAdapterAttributes(h, &a) != HBA_STATUS_OK) {
            _log.error("HBA_GetAdapterAttributes() %s Failed()", _adapterName.c_str());
            result = 1;
        } else {
            // Cleared only once new attributes are in hand, so a failed refresh leaves the earlier
            // ports in place. After a successful one, references into ports are no longer valid.
            ports.clear();
            _serialNumber = field(a.SerialNumber);
            _modelDescription = field(a.ModelDescription);
            _manufacturer = field(a.Manufacturer);
            _hardwareVersion = field(a.HardwareVersion);
            _optionROMVersion = field(a.OptionROMVersion);
            _firmwareVersion = field(a.FirmwareVersion);
            // Goes through pointers so that the members themselves are changed. The model, driver
            // and symbolic names are stored as the API gives them.
            for (std::string* s : {&_serialNumber, &_modelDescription, &_manufacturer, &_hardwareVersion,
                                   &_optionROMVersion, &_firmwareVersion})
                clean(*s);
            _model = field(a.Model);
            memcpy(_nodeWWN, a.NodeWWN.wwn, 8);
            _nodeSymbolicName = field(a.NodeSymbolicName);
            _driverVersion = field(a.DriverVersion);
            _numberOfPorts = a.NumberOfPorts;
            _driverName = field(a.DriverName);
            for (uint32_t p = 0; p < _numberOfPorts; ++p) {
                HBA_PORTATTRIBUTES pa;
                memset(&pa, 0, sizeof pa);
                if (HBA_GetAdapterPortAttributes(h, p, &pa) != HBA_STATUS_OK) {
                    _log.error("HBA_GetAdapterPortAttributes() %s Failed()", _adapterName.c_str());
                    result = 1;
                    // Skips only this port. The vector can thus be shorter than _numberOfPorts,
                    // and a port is identified by its _portNumber, not by its position.
                    continue;
                }
                FcHbaPort port(_log);
                port.loadAttributes(pa, p);
                HBA_PORTSTATISTICS st;
                memset(&st, 0, sizeof st);
                if (HBA_GetPortStatistics(h, p, &st) != HBA_STATUS_OK) {
                    _log.error("HBA_GetPortStatistics() %s Failed()", _adapterName.c_str());
                    // The port is still added below with its attributes; its counters keep their
                    // initial 0.
                    result = 1;
                } else {
                    port.loadStatistics(st);
                }
                ports.push_back(port);
            }
        }
        // Depends only on the open handle, so the PCI address is looked up even when the
        // attributes could not be read.
        _loadPCISlotInfo(h);
    }
    HBA_CloseAdapter(h);
    pthread_mutex_unlock(&_mutex);
    return result;
}

// Finds the PCI address, from it the physical location and, on some systems, the part number. It
// needs to succeed only once.
void FcHbaAdapter::_loadPCISlotInfo(uint32_t handle)
{
    _log.info("loadPCISlotInfo for adapterNumber %d, adaptername %s", adapterNumber, _adapterName.c_str());
    // The address is kept after the first success. After a failure the flag stays false, so the
    // next updateAll() tries again.
    if (_kolvoPass)
        return;
    char path[256] = {0};
    HBA_HANDLE h = handle;
    // The handle is passed by address, so the call below uses what h holds afterwards, while
    // updateAll() keeps its own handle for closing.
    void* lib = HBA_GetLibraryPath(adapterNumber, path, &h);
    _log.info("Calling getKolvoPCIInfo...");
    char status[256] = {0};
    if (getKolvoPCIInfo(lib, h, &_subSystemID, &_busID, &_devFuncID, &_domainID, status) != 0) {
        // The text was filled by the call, so a NUL is forced into the last byte before it is
        // logged as a string.
        status[sizeof status - 1] = 0;
        _log.error("kolvo access failed: %s", status);
        return;
    }
    status[sizeof status - 1] = 0;
    _log.info("kolvo access success: %s", status);
    _kolvoPass = true;
    // A domain of 255 is stored as 0. This comes before the tuple is built, so the location lookup
    // and getPCIInfo() see the same number.
    if (_domainID == 255)
        _domainID = 0;
    pcidev_t t;
    t.domain = _domainID;
    t.bus = _busID;
    t.dev = _devFuncID >> 3;
    t.func = _devFuncID & 7;
    _physloc = KAV::KAVPhysloc::getPhyslocFromPCITuple(t);
    if (KAV::KAVPhysloc::isTarnwick())
        _lookUpPartNumber();
}

// Identifies the card by its four PCI ids and looks the result up in partNumbers. If the device
// cannot be read, the part number is left as it was.
void FcHbaAdapter::_lookUpPartNumber()
{
    PCIDevice d;
    if (pPciMRI->getPCIDevice(_busID, _devFuncID >> 3, _devFuncID & 7, d) != 0)
        return;
    _log.info("vendorID is 0x%04X, deviceID is 0x%04X, Sub vendorID is 0x%04X, Sub deviceID is 0x%04X ", d.vendorID,
              d.deviceID, d.subsystemVendorID, d.subsystemID);
    // Sixteen digits and the NUL. The masks below hold each id to four digits; a wider value would
    // push the later ids out of the buffer and match no row.
    char key[17];
    snprintf(key, sizeof key, "%04x%04x%04x%04x", d.vendorID & 0xFFFF, d.deviceID & 0xFFFF,
             d.subsystemVendorID & 0xFFFF, d.subsystemID & 0xFFFF);
    // Emptied before the search, so a card without a row ends with an empty part number.
    _partNumber.clear();
    for (const PartRow& r : partNumbers) {
        if (strcasecmp(key, r.key) == 0) {
            _log.info(" Found partnumber..partnumberkeystr is %s and partNumber is %s,", key, r.partNumber);
            _partNumber = r.partNumber;
            return;
        }
        // Logged for each row passed over, so several of these lines can come before a match.
        _log.info(" PartNumber Not found...key doesnot exist..partnumberkeystr is %s and partNumber is %s ", key,
                  r.partNumber);
    }
}

// ---- root -------------------------------------------------------------------

FcHbaMRA::FcHbaMRA(Logger& log) : _log(log), _hbaPhysicallyExists(false), _hbaCount(0)
{
    _log.appendLogSource(":FcHbaMRA");
    _log.info("ctor()");
    _log.info("HBA API Library version is %d", HBA_GetVersion());
    _log.info("Calling HBA_LoadLibrary()...");
    if (HBA_LoadLibrary() != HBA_STATUS_OK) {
        _log.warn("Could not load HBA library");
        // The count stays 0, so getFirstData() yields nothing, and no share is taken, so the
        // destructor has none to release.
        return;
    }
    takeApi();
    _hbaPhysicallyExists = true;
    // Taken once. Iteration runs up to this number, so adapters added later are not seen by this
    // object.
    _hbaCount = HBA_GetNumberOfAdapters();
    _log.info("Found %d Adapters", _hbaCount);
}

FcHbaMRA::~FcHbaMRA()
{
    _log.info("dxtor()");
    // The flag is true only if the constructor took a share. Without that check a root whose load
    // failed would release a share belonging to someone else.
    if (_hbaPhysicallyExists && releaseApi()) {
        _log.info("Calling HBA_FreeLibrary()...");
        HBA_FreeLibrary();
    }
}

// Builds one adapter and fills it; the caller owns the result. Running out of memory gives null
// with its own status. A failed refresh still returns the adapter, with a status saying so, and
// the caller has to delete that one too.
FcHbaAdapter* FcHbaMRA::_make(uint32_t number, FcHbaAdapterStatusEnum& status)
{
    FcHbaAdapter* a = nullptr;
    try {
        a = new FcHbaAdapter(_log, number);
    } catch (const std::bad_alloc& e) {
        _log.error("unable to new FcHbaAdapter object, bad_alloc:%s", e.what());
        status = FcHbaAdapterNewFail;
        return nullptr;
    }
    status = a->updateAll() == 0 ? FcHbaAdapterStatusOK : FcHbaAdapterStatusFailToAccessAPI;
    return a;
}

FcHbaAdapter* FcHbaMRA::getFirstData(FcHbaAdapterStatusEnum& status)
{
    // Set before the count is checked, so null together with an OK status means there are no
    // adapters.
    status = FcHbaAdapterStatusOK;
    if (_hbaCount == 0)
        return nullptr;
    return _make(0, status);
}

// The position lives in last and not in this object, so several walks can run side by side. last
// is neither changed nor deleted and stays the caller's.
FcHbaAdapter* FcHbaMRA::getNextData(FcHbaAdapter* last, FcHbaAdapterStatusEnum& status)
{
    // With two adapters, number 0 leads to 1, and for number 1 the sum 2 ends the walk. At the end
    // status is left as the caller had it.
    if (!last || last->adapterNumber + 1 >= _hbaCount)
        return nullptr;
    return _make(last->adapterNumber + 1, status);
}

// Refreshes an existing adapter in place; null returns 1, the same value as a failed update.
int FcHbaMRA::getAdapterData(FcHbaAdapter* adapter) { return adapter ? adapter->updateAll() : 1; }
