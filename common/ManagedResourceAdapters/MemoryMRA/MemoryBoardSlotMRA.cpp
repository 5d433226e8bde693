// Memory boards and modules: from the ROM memory services, from the SMBIOS
// records the ROM keeps, from locator texts, and from the management
// processor's FRU and cell data.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#include "KAVPhysloc.h"
#include "KAVPlatformConfig.h"
#include "MemoryMRA.h"
#include "MemoryMRAConfig.h"
#include "MemoryMRAInternal.h"

namespace {

// These defaults stand for sources that carry no status of their own: sockets found empty, and
// boards and modules taken from SMBIOS or FRU data. Boards and filled sockets read through the ROM
// services get a StatusRow instead.
const StatusList OK_STATUS{opstatOK};
const TextList BOARD_OK{"Memory board status: OK"};
const TextList MODULE_OK{"Memory module status: OK"};

// Holds one translated ROM status code. The two lists run in parallel, so texts[i] explains
// status[i]; a new row must keep them the same length. The health value is separate and is not
// derived from the lists.
struct StatusRow {
    StatusList status;
    TextList texts;
    unsigned short health;
};

// Translates ulCartError for RebuildListCRU. Several codes share one row: code 9, for example,
// gives statuses 3 and 5 with health 10, just as code 1 does. A code not listed falls to the
// default row with status 0 and health 0, so an unexpected value is reported as unknown and not as
// OK.
StatusRow boardStatus(uint32_t code)
{
    switch (code) {
    case 0: case 6: case 7: case 8: case 10: case 12: return {{2}, {"Memory board status: OK"}, 5};
    case 1: case 9: case 11: case 13:
        return {{3, 5},
                {"Memory board status: Degraded",
                 "Memory board status: Correctable error threshold for pre-failure warranty has been exceeded"},
                10};
    case 2: case 3:
        return {{3, 3}, {"Memory board status: Degraded", "Memory board status: Configuration error"}, 10};
    case 4: case 5: return {{6, 6}, {"Memory board status: Error", "Memory board status: Bus or power error"}, 20};
    default: return {{0}, {"Memory board status: Unknown"}, 0};
    }
}

// Translates a module's ulStatus in the same manner as boardStatus, but with its own numbering:
// code 2 is the plain OK row here and a configuration error there. Codes 1, 3 and 4 keep health 5
// although the module is not in use. Codes 0, 5, 6 and 7 pair an unknown status with health 10,
// while an unlisted code gets health 0.
StatusRow moduleStatus(uint32_t code)
{
    switch (code) {
    case 2: return {{2}, {"Memory module status: OK"}, 5};
    case 1: case 3: case 4:
        return {{2, 15}, {"Memory module status: OK", "Memory module status: Memory present but not in use"}, 5};
    case 9:
        return {{3, 5},
                {"Memory module status: Degraded",
                 "Memory module status: Correctable error threshold for pre-failure warranty has been exceeded"},
                10};
    case 0: case 5:
        return {{0, 0}, {"Memory module status: Unknown", "Memory module status: Memory not present"}, 10};
    case 6: case 7:
        return {{0, 0}, {"Memory module status: Unknown", "Memory module status: Bad memory configuration"}, 10};
    default: return {{0}, {"Memory module status: Unknown"}, 0};
    }
}

bool isTarnwick() { return KAVConfig::isTarnwickFamily(gproductfamily); }

// Starts a memory location with every byte at 0xFF, which the later code reads as "this part is
// not known". Callers then fill in just the fields their source gives, so a field left alone still
// compares as unset. The low four bits of detail are kept.
physloc_t allFF(unsigned detail)
{
    physloc_t p;
    memset(&p, 0xFF, sizeof p);
    p.source = PHYSLOC_SRC_MEMORY;
    p.detail = detail & 0x0F;
    return p;
}

// Tarnwick locator texts: hexadecimal fields separated by "/".
bool readTarnwick(const std::string& text, bool deviceLocator, physloc_t& loc, Logger& log)
{
    // Nothing is written to loc until all four fields have been read, so after a failed parse the
    // caller's own defaults still stand. Callers rely on this and ignore the return value.
    unsigned enc = 0, blade = 0, socket = 0, last = 0;
    int n = sscanf(text.c_str(), deviceLocator ? "%x/%x/%x/%03X" : "%x/%x/%x/%x", &enc, &blade, &socket, &last);
    if (n != 4) {
        log.warn("Unable to parse DMI Memory Locator");
        return false;
    }
    loc.cab = static_cast<uint8_t>(enc);
    loc.cell = static_cast<uint8_t>(blade);
    loc.bay = 0;
    loc.ext = static_cast<uint8_t>(socket);
    // A device locator packs slot and subslot into its last field: "1/2/1/012" gives last = 0x012,
    // so slot 1 and subslot 2. A bank locator's fourth field must be present for the parse to
    // succeed but is then dropped, leaving slot and subslot as the caller set them.
    if (deviceLocator) {
        loc.slot = static_cast<uint8_t>(last >> 4);
        loc.subslot = static_cast<uint8_t>(last & 0x0F);
    }
    return true;
}

// The ROM structures use fixed-size character fields, which may be filled to the last byte with no
// terminator. strnlen stops at the field's end in that case, and at the first zero byte otherwise.
std::string fieldText(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

// Cycle time by whole-number division: 400 MHz gives 2 ns, 667 MHz gives 1. Above 1000 MHz the
// division yields 0, which atLeastOne raises to 1. A speed of 0 returns 0 before that step, so an
// unreported speed does not turn into 1 ns.
unsigned int nsFromMHz(unsigned int mhz, bool atLeastOne)
{
    if (mhz == 0)
        return 0;
    unsigned int ns = 1000 / mhz;
    return atLeastOne && ns < 1 ? 1 : ns;
}

// The range check guards the table index: 0 or anything above 15 becomes 1 without touching the
// table.
unsigned short formFactorOf(unsigned code) { return code >= 1 && code <= 15 ? Smbios2CIM_FormFactor[code] : 1; }
// Callers use this together with a size or presence check: a device that is not a DIMM, SIMM or
// RIMM is recorded as an empty socket even if it reports a size.
bool isModuleForm(unsigned short ff) { return ff == memFormFactorDIMM || ff == memFormFactorSIMM || ff == memFormFactorRIMM; }

} // namespace

// Compares prefixes of the machine name from uname. The struct is cleared first, so if uname fails
// the name is empty, matches none of the three and the answer is false, which sends RebuildList to
// the non-x86 path.
bool x86Machine(Logger& log)
{
    struct utsname u;
    memset(&u, 0, sizeof u);
    uname(&u);
    log.info("machine is %s", u.machine);
    return strncmp(u.machine, "x86_64", 6) == 0 || strncmp(u.machine, "i386", 4) == 0 ||
           strncmp(u.machine, "i686", 4) == 0;
}

// The list is built during construction, so getFirstData can be called at once. _bmcRefs has to be
// zero before RebuildList runs, because the management processor path adds to it.
// KAVPhysloc::init(2) comes before the build and is paired with close(2) in the destructor.
MemoryBoardSlotMRA::MemoryBoardSlotMRA(Logger& log) : _log(log), _iterationNumber(0), _IsListBuilt(false), _bmcRefs(0)
{
    _log.appendLogSource(":MemoryBoardSlotMRA");
    _log.info("cxtor()");
    KAV::KAVPhysloc::init(2);
    RebuildList();
}

// Each pass through RebuildListBMC adds one to _bmcRefs, so an adapter that was rebuilt three
// times on that path calls the common destructor three times here. On the ROM service and x86
// paths the count stays 0 and the loop does nothing.
MemoryBoardSlotMRA::~MemoryBoardSlotMRA()
{
    // Only the share this adapter took: another adapter's would close the
    // handle under it.
    for (; _bmcRefs > 0; --_bmcRefs)
        _bmc_common_destructor();
    KAV::KAVPhysloc::close(2);
}

// Shares _iterationNumber with getNextData, so one adapter supports one walk at a time. The bool
// argument is ignored, and the walk reads the list as the last rebuild left it.
MRAStatusEnum MemoryBoardSlotMRA::getFirstData(bool, MemoryMRAMemBoardSlotObject& rec)
{
    return firstOf(_log, _memBoardSlots, rec, _iterationNumber);
}

MRAStatusEnum MemoryBoardSlotMRA::getNextData(bool, MemoryMRAMemBoardSlotObject& rec)
{
    return nextOf(_log, _memBoardSlots, rec, _iterationNumber);
}

// Nothing can be set through this adapter: the object is ignored and success is returned.
MRAStatusEnum MemoryBoardSlotMRA::commitSet(AbstractMRADataObject&) { return MRA_STATUS_SUCCESS; }

// Also resets the walk position, so a walk under way has to start again with getFirstData. Board
// and module pointers taken earlier must not be used after this.
void MemoryBoardSlotMRA::clearList()
{
    _memBoardSlots.clear();
    _IsListBuilt = false;
    _iterationNumber = 0;
}

// The list itself is the measure of success. The early exits in RebuildListCRU come through here
// with a list just cleared, so they return false without any extra error state.
bool MemoryBoardSlotMRA::commonEnding()
{
    _log.info("MemoryBoardSlotMRA:  _memBoardSlots.size is %d", static_cast<int>(_memBoardSlots.size()));
    _IsListBuilt = !_memBoardSlots.empty();
    return _IsListBuilt;
}

// The order of the checks matters: a loaded ROM service driver wins on any processor, and the
// machine type is asked only without it. Of the three paths, only RebuildListNonCRU goes on to
// merge in data from the management processor.
bool MemoryBoardSlotMRA::RebuildList()
{
    if (gCRUDriverIsLoaded)
        return RebuildListCRU();
    if (x86Machine(_log))
        return RebuildListNonCRUx86();
    return RebuildListNonCRU();
}

// Creates a board with neutral defaults, which callers overwrite with what their source knows.
// Empty status or description lists leave those properties unset, and so does a null location. The
// returned pointer refers to the element inside _memBoardSlots, so adding another board may
// invalidate it; use it before the next add or look the board up again with _getBoardPtr.
MemoryMRAMemBoardSlotObject* MemoryBoardSlotMRA::_addMemoryBoard(physloc_t loc, bool hosting, unsigned short health,
                                                                  const StatusList& opStatus,
                                                                  const TextList& descriptions)
{
    MemoryMRAMemBoardSlotObject b;
    b.setPackageType(KAV::packageTypeModuleCard);
    b.setHostingBoard(hosting);
    b.setLocked(memLockedStateNA);
    b.setRemovalConditions(KAV::removalConditionUnknown);
    b.setConnectorLayout(1);
    b.setSlotHealthState(memHealthStateOK);
    b.setSlotStatusDescriptions(TextList{"Memory board slot status: OK"});
    b.setSlotOperationalStatus(StatusList{opstatOK});
    b.setHealthState(health);
    if (!opStatus.empty())
        b.setOperationalStatus(opStatus);
    if (!descriptions.empty())
        b.setStatusDescriptions(descriptions);
    if (!sameLoc(loc, BMC_physloc_NULL))
        b.setSlotPhysLoc(loc);
    _memBoardSlots.push_back(b);
    return &_memBoardSlots.back();
}

// Looks for a location among the boards already listed. Callers treat false as a board that has
// not been reported yet and add it themselves.
bool MemoryBoardSlotMRA::_getBoardPtr(physloc_t loc, MemoryMRAMemBoardSlotObject*& out)
{
    return findSlot(_memBoardSlots, loc, PHYSLOC_DTL_MEM_CARRIER_SLOT, out);
}

// ---- ROM memory services ---------------------------------------------------------------

bool MemoryBoardSlotMRA::RebuildListCRU()
{
    // Clearing comes first so that each early exit below leaves an empty list, not the boards of
    // an earlier rebuild.
    clearList();
    _log.info("MemoryBoardSlotMRA: Entering RebuildList (RMP)");
    if (gResMemMRI == nullptr)
        return commonEnding();
    _RESMEM_CONFIG cfg;
    // A configuration with no cartridges or no modules is handled like a failed call, since there
    // would be nothing to loop over.
    if (!gResMemMRI->MemoryGeneric(cfg) || cfg.ulNumberCartridges == 0 || cfg.ulNumberModules == 0) {
        _log.info("Error in IOCTL call DT_GET_RESILIENT_MEMORY_CONFIG");
        return commonEnding();
    }
    gUseProcessorNumbers = cfg.ucUseProcessorNumbers;
    _RESMEM_CART_STATUS st0;
    if (!gResMemMRI->MemoryGeneric(st0, 0)) {
        _log.info("Error in IOCTL call DT_GET_RESILIENT_MEMORY_CARTRIDGE_STATUS");
        return commonEnding();
    }
    // Cartridge 0 is read just to find where numbering starts. With two cartridges, a nonzero
    // status and ID 0 give indexes 0 to 1; otherwise they are 1 to 2.
    int first = (st0.ulCartStatus != 0 && st0.ulCartID == 0) ? 0 : 1;
    int last = first + static_cast<int>(cfg.ulNumberCartridges) - 1;
    _log.info("MemoryBoardSlotMRA:  Number of Boards/Procs is %d. cartIndexStart %d, cartIndexStop %d",
              static_cast<int>(cfg.ulNumberCartridges), first, last);
    bool tarnwick = isTarnwick();
    for (int index = first; index <= last; ++index) {
        _RESMEM_CART_STATUS st;
        _RESMEM_CARTRIDGE_CONFIG bc;
        // Both structures are needed to describe a board. If either read fails, this index is
        // passed over and the rest are still tried.
        if (!gResMemMRI->MemoryGeneric(st, index) || !gResMemMRI->MemoryGeneric(bc, index)) {
            _log.info("Error in IOCTL call DT_GET_RESILIENT_MEMORY_CARTRIDGE_CONFIG");
            continue;
        }
        StatusRow row = boardStatus(st.ulCartError);
        physloc_t loc = allFF(PHYSLOC_DTL_MEM_CARRIER_SLOT);
        if (tarnwick) {
            // On this family a board's place is not known from its index, so the locator of its
            // first DIMM is read. If that read or the parse fails, the location stays at 0xFF and
            // the board is still listed.
            _RESMEM_DIMM_CONFIG d1;
            if (!gResMemMRI->MemoryGeneric(d1, index, 1))
                _log.warn("Unable to get the enc and blade information for MemBoardSlot");
            else
                readTarnwick(fieldText(d1.dimmInfo.deviceLocator, sizeof d1.dimmInfo.deviceLocator), true, loc, _log);
            // The DIMM's locator also filled in slot and subslot. They belong to the module, not
            // to the board, and are put back to unset.
            loc.slot = 0xFF;
            loc.subslot = 0xFF;
        } else {
            loc.ext = static_cast<uint8_t>(index);
        }
        // Index 0 is taken as the hosting board. The health passed here is a placeholder that the
        // next statement replaces with the one from the status row.
        MemoryMRAMemBoardSlotObject* board = _addMemoryBoard(loc, index == 0, memHealthStateOK, row.status, row.texts);
        board->setHealthState(row.health);
        board->setNumber(static_cast<unsigned short>(index));
        // Only the low byte counts as the processor number, and both 0 and 0xFF mean there is none
        // to record. The same test is applied to each module further down.
        uint8_t proc = static_cast<uint8_t>(bc.ulProcNum & 0xFF);
        if (proc != 0 && proc != 0xFF)
            board->setProcNumber(proc);
        board->setLocked(st.ulCartPIRN != 0 ? memLockedStateUNLOCKED : memLockedStateLOCKED);
        board->setAvailableMemory(static_cast<int>(bc.ulMemorySizeOS));
        board->setTotalMemory(static_cast<int>(bc.ulMemorySizeTotal));
        // The cartridge ID is tested before ulRemovable, so cartridge 0 gets "not applicable"
        // whatever its removable flag says. For the others, a nonzero flag means it can be removed
        // with power on.
        board->setRemovalConditions(bc.ulCartID == 0         ? KAV::removalConditionNA
                                    : st.ulRemovable != 0 ? KAV::removalConditionOnOff
                                                          : KAV::removalConditionOff);
        _log.info("MemoryBoardSlotMRA: Board/Proc %d number of Dimms is %d", index,
                  static_cast<int>(cfg.ulNumberModules));
        // Modules are numbered from 1 in these calls, so the upper bound is included.
        for (unsigned dimm = 1; dimm <= cfg.ulNumberModules; ++dimm) {
            _RESMEM_DIMM_STATUS ds;
            _RESMEM_DIMM_CONFIG dc;
            if (!gResMemMRI->MemoryGeneric(ds, index, static_cast<int>(dimm)) ||
                !gResMemMRI->MemoryGeneric(dc, index, static_cast<int>(dimm))) {
                // Board index 0 can be an empty system board: look one
                // board further so that the configured count is reached.
                if (index == 0)
                    ++last;
                else
                    _log.info("Error in IOCTL call(s) DT_GET_RESILIENT_MEMORY_DIMM_STATUS/CONFIG");
                // Modules already added to this board stay. Since index 0 comes up once at most,
                // last grows by no more than one: with two cartridges numbered 0 to 1, a failure
                // on board 0 makes the loop run on to board 2.
                break;
            }
            const _RESMEM_DIMM_INFO& info = dc.dimmInfo;
            physloc_t dl = allFF(PHYSLOC_DTL_MEM_DIMM_SLOT);
            if (tarnwick) {
                readTarnwick(fieldText(info.deviceLocator, sizeof info.deviceLocator), true, dl, _log);
            } else {
                dl.slot = static_cast<uint8_t>(ds.ulModuleID & 0xFF);
                dl.ext = static_cast<uint8_t>(index);
            }
            unsigned short ff = formFactorOf(info.ulFormFactor);
            // An empty socket still gets an entry, with zero sizes and blank texts, so the board
            // shows all of its sockets. It keeps the form factor that was read.
            if (dc.ulPresent == 0 || !isModuleForm(ff)) {
                _log.info("MemoryBoardSlotMRA: calling _addMemoryModule for missing Dimm, then going to next Dimm...");
                board->_addMemoryModule(dl, "", 0, 0, ff, 0, 0, "", "", "", memHealthStateOK, OK_STATUS, MODULE_OK);
                continue;
            }
            _log.info("MemoryBoardSlotMRA: Dimm %d is present.  Gathering Dimm info...", dimm);
            // A filled socket is placed by its running number unless gUseProcessorNumbers, taken
            // from the ROM configuration above, is 3. With module ID 9 as the third module, the
            // slot is 3 normally and 9 in that mode.
            dl.slot = static_cast<uint8_t>(gUseProcessorNumbers == 3 ? ds.ulModuleID : dimm);
            // The bound protects the lookup table: codes from 27 up are recorded as type 0.
            unsigned short memType = info.ulMemType < 27 ? Smbios2CIM_MemoryType[info.ulMemType] : 0;
            StatusRow mrow = moduleStatus(ds.ulStatus);
            std::string part = fieldText(info.partNumber, sizeof info.partNumber);
            _log.info("MemoryBoardSlotMRA: calling _addMemoryModule for present Dimm %d...", dimm);
            MemoryMRAMemModuleSlotObject* m = board->_addMemoryModule(
                dl, fieldText(info.deviceLocator, sizeof info.deviceLocator), info.ulSize, memType, ff,
                static_cast<unsigned short>(info.ulWidth & 0xFFFF), static_cast<unsigned short>(info.ulTotalWidth & 0xFFFF),
                fieldText(info.manufacturer, sizeof info.manufacturer), part,
                fieldText(info.serialNumber, sizeof info.serialNumber), mrow.health, mrow.status, mrow.texts);
            m->setRemovalConditions(KAV::removalConditionOff);
            m->setPositionInRow(info.partitionRowPos);
            m->setInterleavePosition(info.interleavePos);
            uint8_t mp = static_cast<uint8_t>(dc.ulProcNum & 0xFF);
            if (mp != 0 && mp != 0xFF)
                m->setProcNumber(mp);
            // The SPD bytes are stored only when the ROM marks them valid; otherwise the property
            // is left unset. The vector takes the whole array.
            if (info.ulValidSPD != 0)
                m->setSpd(std::vector<unsigned char>(info.spd, info.spd + sizeof info.spd));
            m->setMaxMemSpeed(info.ulSpeed);
            m->setSpeed(nsFromMHz(info.ulSpeed, true));
            m->setType(info.ucVeramem);
            m->setMinVoltage(info.usMinVoltage);
            m->setRank(info.ucRank);
            m->settechnology(MemoryMRAMemModuleSlotObject::findTechnology(info.typeDetail, info.ucLRDIMM));
            m->setPartNumber(part);
        }
    }
    return commonEnding();
}

// ---- the SMBIOS records the ROM keeps -----------------------------------------------------

std::vector<const DmiQNZDIMMLocation*> dimmLocations(ResMemory& r)
{
    // Gathers the type 202 records by index until the service has no more. The records are not
    // copied, just pointed to, and the cast relies on each type 202 record having this layout.
    std::vector<const DmiQNZDIMMLocation*> v;
    DmiElement* e = nullptr;
    for (int i = 0; r.GetSMBIOSRecordByType(202, i, e); ++i)
        v.push_back(static_cast<const DmiQNZDIMMLocation*>(e));
    return v;
}

// Works out how many boards there are and how many DIMMs each holds. It also sets
// gUseProcessorNumbers and gMemBoard, which _getBoardAndDimmNumber reads, so it has to run first
// in a rebuild. The DIMMs are divided evenly by whole numbers: 24 devices on 2 boards give 12
// each. Without the ROM service object, both results are 1.
void _getMemBoardAndDimmCount(unsigned int& boards, unsigned int& dimmsPerBoard)
{
    boards = 1;
    dimmsPerBoard = 1;
    if (gResMemMRI == nullptr)
        return;
    ResMemory& r = *gResMemMRI;
    int n202 = r.CountSMBIOSRecordsByType(202);
    bool tarnwick = isTarnwick();
    // Memory device records (type 17) are the source when there are no location records, and the
    // first choice on a Tarnwick machine even when there are. In other cases the location records
    // decide.
    if (n202 == 0 || tarnwick) {
        unsigned int d0 = static_cast<unsigned int>(r.CountSMBIOSRecordsByType(17));
        if (tarnwick)
            boards = static_cast<unsigned int>(r.CountSMBIOSRecordsByType(16));
        gUseProcessorNumbers = 1;
        // Keys left from an earlier rebuild would be counted as boards, so the set starts empty.
        gMemBoard.clear();
        for (int i = 0; i < static_cast<int>(d0); ++i) {
            DmiElement* e = nullptr;
            if (!r.GetSMBIOSRecordByType(17, i, e))
                break;
            DmiMemoryDevice* d = static_cast<DmiMemoryDevice*>(e);
            unsigned enc, blade, socket, ctl;
            if (tarnwick && sscanf(d->bankLocator.c_str(), "%x/%x/%x/%x", &enc, &blade, &socket, &ctl) == 4) {
                // One key per socket of a blade: enclosure 1, blade 2, socket 1 gives 1000 + 200 +
                // 10 = 1210. The controller is left out, so devices on different controllers of
                // one socket count as one board. _getBoardAndDimmNumber builds its key with the
                // same formula, and the two must change together.
                uint32_t key = socket * 10 + enc * 1000 + blade * 100;
                if (std::find(gMemBoard.begin(), gMemBoard.end(), key) == gMemBoard.end())
                    gMemBoard.push_back(key);
                // As soon as one locator parses, the number of distinct keys replaces the type 16
                // count that boards started from.
                boards = static_cast<unsigned int>(gMemBoard.size());
                continue;
            }
            char w1[20], w2[20];
            int board = 0, dimm = 0;
            // Cutting the text to 19 characters and limiting each word to 19 keeps the words
            // within the 20-byte buffers. A text such as "PROC 2 DIMM 6" gives board 2, and the
            // highest board number seen becomes the count.
            std::string loc = d->deviceLocator.substr(0, 19);
            if (sscanf(loc.c_str(), "%19s %d %19s %d", w1, &board, w2, &dimm) == 4 && board > 0 &&
                static_cast<unsigned int>(board) > boards)
                boards = static_cast<unsigned int>(board);
        }
        // A Tarnwick table whose locators are not in the cell form is
        // numbered by its DIMM location records, as other servers are.
        if (!(tarnwick && gMemBoard.empty() && n202 != 0)) {
            // Without any board there is nothing to divide the DIMMs among.
            dimmsPerBoard = boards != 0 ? d0 / boards : 0;
            return;
        }
        // Drops the type 16 count so that the location records alone set the number. Starting from
        // 1 also keeps the division at the end from dividing by zero.
        boards = 1;
    }
    // The highest number found becomes the board count. A board number of 0xFF means none was
    // given, and the processor number takes its place: processor 2 with board 0xFF counts as 2. A
    // record that has neither ends the search.
    for (const DmiQNZDIMMLocation* l : dimmLocations(r)) {
        unsigned int candidate;
        if (l->processorNumber != 0) {
            gUseProcessorNumbers = 1;
            candidate = l->boardNumber == 0xFF ? l->processorNumber : l->boardNumber;
        } else {
            gUseProcessorNumbers = 0;
            if (l->boardNumber == 0xFF)
                break;
            candidate = l->boardNumber;
        }
        if (candidate > boards)
            boards = candidate;
    }
    dimmsPerBoard = static_cast<unsigned int>(n202) / boards;
}

// Finds the board and DIMM number of one device, choosing between locator texts and location
// records as _getMemBoardAndDimmCount does. Both results are 0 when nothing matches. The x86
// rebuild treats board 0 as the hosting board, except on Tarnwick.
void _getBoardAndDimmNumber(DmiMemoryDevice* dev, int& boardNumber, int& dimmNumber, Logger& log)
{
    boardNumber = 0;
    dimmNumber = 0;
    if (gResMemMRI == nullptr || dev == nullptr)
        return;
    ResMemory& r = *gResMemMRI;
    int n202 = r.CountSMBIOSRecordsByType(202);
    bool tarnwick = isTarnwick();
    if (n202 == 0 || tarnwick) {
        log.info(" Using Type 17 recs in SmBios.");
        if (!tarnwick) {
            char w1[20] = {0}, w2[20] = {0};
            std::string loc = dev->deviceLocator.substr(0, 19);
            int n = sscanf(loc.c_str(), "%19s %d %19s %d", w1, &boardNumber, w2, &dimmNumber);
            if (n != 4)
                log.info("ERROR: Unexpected string format in Type17 deviceLocator! (%s)", dev->deviceLocator.c_str());
            else
                log.info("SUCCESS: Got Board and DimmNumber from Type17 rec: %s %d %s %d ", w1, boardNumber, w2,
                         dimmNumber);
        } else {
            unsigned e1, b1, s1, slot, e2, b2, s2, c2;
            if (sscanf(dev->deviceLocator.c_str(), "%x/%x/%x/%03X", &e1, &b1, &s1, &slot) == 4 &&
                sscanf(dev->bankLocator.c_str(), "%x/%x/%x/%x", &e2, &b2, &s2, &c2) == 4) {
                // The key comes from the bank locator and is accepted only if the counting pass
                // recorded it. The numbers themselves come from the device locator: "1/2/1/012"
                // gives board 1 and DIMM 18, the last field being read whole as hexadecimal.
                uint32_t key = s2 * 10 + e2 * 1000 + b2 * 100;
                if (std::find(gMemBoard.begin(), gMemBoard.end(), key) != gMemBoard.end()) {
                    boardNumber = static_cast<int>(s1);
                    dimmNumber = static_cast<int>(slot);
                }
                // Locators in the cell form settle the matter even when the key is unknown, and
                // both numbers then stay 0. The location records are not consulted.
                return;
            }
            if (n202 == 0)
                return;
        }
        // Other servers have their answer from the device locator by now. Just a Tarnwick machine
        // whose locators are not in the cell form goes on to the location records.
        if (!tarnwick)
            return;
    }
    for (const DmiQNZDIMMLocation* l : dimmLocations(r)) {
        if (l->type17Handle != dev->handle)
            continue;
        dimmNumber = l->dimmNumber;
        // The mode follows the record that matched: 1 if the processor number had to stand in for
        // the board number, 0 otherwise. A value of 3 is left as it is.
        if (gUseProcessorNumbers != 3)
            gUseProcessorNumbers = 0;
        if (l->boardNumber != 0xFF) {
            boardNumber = l->boardNumber;
        } else if (l->processorNumber != 0) {
            boardNumber = l->processorNumber;
            if (gUseProcessorNumbers != 3)
                gUseProcessorNumbers = 1;
        }
        return;
    }
}

// Builds the list from the SMBIOS records that the ROM service holds. Boards are formed by
// position, not by handle: with 2 boards of 8 DIMMs, device records 0 to 7 make the first board
// and 8 to 15 the second. This depends on the table listing the devices board by board.
bool MemoryBoardSlotMRA::RebuildListNonCRUx86()
{
    clearList();
    _log.info("MemoryBoardSlotMRA: Entering RebuildListNonCRUx86 ");
    if (gResMemMRI == nullptr)
        return false;
    ResMemory& r = *gResMemMRI;
    unsigned int boards = 0, perBoard = 0;
    _getMemBoardAndDimmCount(boards, perBoard);
    _log.info("Return from getMemBoardAndDimmCount:  numProcOrBoards %d, numDimmsPerBoard %d", boards, perBoard);
    int n20 = r.CountSMBIOSRecordsByType(20);
    int n17 = r.CountSMBIOSRecordsByType(17);
    bool tarnwick = isTarnwick();
    for (unsigned int b = 0; b < boards; ++b) {
        uint64_t total = 0;
        MemoryMRAMemBoardSlotObject* board = nullptr;
        for (unsigned int k = 0; k < perBoard; ++k) {
            int pos = static_cast<int>(b * perBoard + k);
            DmiElement* e = nullptr;
            // More location records than memory devices: the group ends
            // where the devices do.
            if (pos >= n17 || !r.GetSMBIOSRecordByType(17, pos, e))
                break;
            DmiMemoryDevice* d = static_cast<DmiMemoryDevice*>(e);
            total += d->size;
            int boardNo = 0, dimmNo = 0;
            _getBoardAndDimmNumber(d, boardNo, dimmNo, _log);
            _log.info("MemoryBoardSlotMRA: boardNumber %d DimmNumber is %d", boardNo, dimmNo);
            // The first device of a group describes the board for the whole group. Since the loop
            // ends if that device cannot be read, board is set for every later k, and no other
            // board is added while the pointer is in use.
            if (k == 0) {
                physloc_t bl = allFF(PHYSLOC_DTL_MEM_CARRIER_SLOT);
                // A locator not in the cell form leaves the board number.
                bl.ext = static_cast<uint8_t>(boardNo);
                if (tarnwick) {
                    // On this family the entry stands for a memory controller. The bank locator,
                    // if it parses, replaces the board number put in ext above and leaves slot and
                    // subslot unset.
                    bl.detail = PHYSLOC_DTL_MEM_CONTROLLER;
                    readTarnwick(d->bankLocator, false, bl, _log);
                }
                board = _addMemoryBoard(bl, tarnwick ? false : boardNo == 0, memHealthStateOK, OK_STATUS, BOARD_OK);
                board->setHealthState(memHealthStateOK);
                board->setNumber(static_cast<unsigned short>(boardNo));
                board->setLocked(memLockedStateNA);
                board->setRemovalConditions(KAV::removalConditionUnknown);
            }
            physloc_t dl = allFF(PHYSLOC_DTL_MEM_DIMM_SLOT);
            // These two values are the fallback for Tarnwick. A locator that parses overwrites
            // them, and one that does not leaves them in place.
            dl.slot = static_cast<uint8_t>(dimmNo);
            dl.ext = static_cast<uint8_t>(boardNo);
            if (tarnwick)
                readTarnwick(d->deviceLocator, true, dl, _log);
            unsigned short ff = formFactorOf(static_cast<unsigned>(d->formFactor));
            if (d->size == 0 || !isModuleForm(ff)) {
                _log.info("MemoryBoardSlotMRA: calling _addMemoryModule for missing Dimm, then going to next Dimm...");
                board->_addMemoryModule(dl, "", 0, 0, ff, 0, 0, "", "", "", memHealthStateOK, OK_STATUS, MODULE_OK);
                continue;
            }
            _log.info("MemoryBoardSlotMRA: Dimm %d is PRESENT.  Gathering Dimm info...", dimmNo);
            unsigned mt = static_cast<unsigned>(d->memoryType);
            unsigned short memType = mt < 27 ? Smbios2CIM_MemoryType[mt] : 0;
            std::string label = d->deviceLocator;
            if (!d->bankLocator.empty())
                label += " " + d->bankLocator;
            _log.info("MemoryBoardSlotMRA:  calling _addMemoryModule for PRESENT Dimm %d...", dimmNo);
            MemoryMRAMemModuleSlotObject* m =
                board->_addMemoryModule(dl, label, d->size, memType, ff, d->dataWidth, d->totalWidth,
                                        d->manufacturer, d->partNumber, d->serialNumber, memHealthStateOK, OK_STATUS,
                                        MODULE_OK);
            m->setRemovalConditions(KAV::removalConditionOff);
            // Position and interleave data sit in separate type 20 records that point back to the
            // device by handle. The first match is used; without one, both properties stay unset.
            for (int i = 0; i < n20; ++i) {
                DmiElement* me = nullptr;
                if (!r.GetSMBIOSRecordByType(20, i, me))
                    break;
                const DmiMemoryDeviceMappedAddress* ma = static_cast<const DmiMemoryDeviceMappedAddress*>(me);
                if (ma->memDeviceHandle == d->handle) {
                    m->setPositionInRow(ma->partitionRowPosition);
                    m->setInterleavePosition(ma->interleavePosition);
                    break;
                }
            }
            m->setMaxMemSpeed(d->speed);
            m->setSpeed(nsFromMHz(d->speed, true));
            unsigned short lrdimm = 0;
            DmiElement* ae = nullptr;
            // The attribute record is picked by the device's own position, not by handle, so it
            // depends on the type 232 records being in the same order as the type 17 ones. If
            // there is none at that position, the type and minimum voltage stay unset and lrdimm
            // is passed on as 0.
            if (r.GetSMBIOSRecordByType(232, pos, ae)) {
                const DmiQNZDIMMAttributes* a = static_cast<const DmiQNZDIMMAttributes*>(ae);
                m->setType(a->veramem);
                m->setMinVoltage(a->minVoltage);
                lrdimm = a->lrdimm;
            }
            m->settechnology(MemoryMRAMemModuleSlotObject::findTechnology(d->memoryTypeDetails, lrdimm));
            m->setRank(d->rank);
            m->setPartNumber(d->partNumber);
        }
        // A group that starts past the last device has no board, and nothing is listed for it. The
        // device records give a single sum, so available and total memory are the same here.
        if (board != nullptr) {
            board->setAvailableMemory(static_cast<int>(total));
            board->setTotalMemory(static_cast<int>(total));
        }
    }
    return commonEnding();
}

// ---- locator texts and FRU data (servers whose processors are not x86) ----------------------

bool MemoryBoardSlotMRA::_parseDmiType17Locators(unsigned short boardNumber, DmiMemoryDevice* dev, physloc_t& dimmLoc,
                                                 physloc_t& boardLoc)
{
    // A value of -1 marks a cell or processor that the text does not name, and the branches below
    // choose the layout by it. The board falls back to the number passed in: "DIMM 03" with
    // boardNumber 1 is placed on board 1.
    int cell = -1, proc = -1, board = boardNumber;
    unsigned dimm = 0;
    // Both results are reset first, so a text that fits none of the patterns does not leave the
    // previous device's location behind.
    dimmLoc = BMC_physloc_NULL;
    boardLoc = BMC_physloc_NULL;
    std::string text = dev->deviceLocator.substr(0, 128);
    const char* t = text.c_str();
    int b = 0, c = 0, p = 0;
    bool matched = true;
    // sscanf returns how many fields it read before the first mismatch, so each pattern is
    // accepted only with its full count. "Board 2" alone yields 1 and is turned down. DIMM and
    // slot numbers are hexadecimal, the rest decimal: "DIMM 1A" is 26.
    if (sscanf(t, "DIMM %02X", &dimm) == 1) {
    } else if (sscanf(t, "Board %d, DIMM %02X", &b, &dimm) == 2 || sscanf(t, "BOARD %d, DIMM %02X", &b, &dimm) == 2) {
        board = b;
    } else if (sscanf(t, "CPU %d, Riser %d, Slot %03X", &p, &b, &dimm) == 3) {
        proc = p;
        board = b;
    } else if (sscanf(t, "Riser %d, CPU %d,Slot %03X", &b, &p, &dimm) == 3) {
        board = b;
        proc = p;
    } else if (sscanf(t, "Blade %d, CPU %d, Slot %03X", &c, &p, &dimm) == 3) {
        cell = c;
        proc = p;
    } else if (sscanf(t, "Cell %d Dimm %02X", &c, &dimm) == 2) {
        cell = c;
    } else {
        matched = false;
    }
    if (!matched)
        return false;
    dimmLoc.source = PHYSLOC_SRC_MEMORY;
    dimmLoc.detail = PHYSLOC_DTL_MEM_DIMM_SLOT;
    if (cell < 0) {
        dimmLoc.ext = static_cast<uint8_t>(board);
        // The board's location is copied before slot and subslot are filled in, so that all DIMMs
        // of a board give the same boardLoc. RebuildListNonCRU compares it to tell when a new
        // board starts. For "Board 2, DIMM 0A", the board has ext 2 and the DIMM has ext 2 with
        // slot 10.
        boardLoc = dimmLoc;
        boardLoc.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
        if (proc < 0) {
            dimmLoc.slot = static_cast<uint8_t>(dimm);
        } else {
            // Texts that name a CPU pack two numbers into the slot field: "Slot 012" is slot 1,
            // subslot 2.
            dimmLoc.slot = static_cast<uint8_t>(dimm >> 4);
            dimmLoc.subslot = static_cast<uint8_t>(dimm & 0x0F);
        }
    } else {
        dimmLoc.cell = static_cast<uint8_t>(cell);
        boardLoc = dimmLoc;
        boardLoc.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
        if (proc < 0) {
            // The DIMM number of a cell is completed by the bank locator, read as hexadecimal:
            // "Cell 1 Dimm 03" with bank "B" gives slot 3 * 16 + 11 = 59. A bank text that is not
            // a number makes the parse fail.
            unsigned sub = 0;
            if (sscanf(dev->bankLocator.c_str(), "%x", &sub) != 1)
                return false;
            dimmLoc.slot = static_cast<uint8_t>(dimm * 16 + sub);
        } else {
            // The processor goes into ext after boardLoc was copied, so the two ext values differ.
            // RebuildListNonCRU uses that difference to decide whether to record a processor
            // number.
            dimmLoc.ext = static_cast<uint8_t>(proc);
            dimmLoc.slot = static_cast<uint8_t>(dimm >> 4);
            dimmLoc.subslot = static_cast<uint8_t>(dimm & 0x0F);
        }
    }
    return !sameLoc(dimmLoc, BMC_physloc_NULL);
}

// Scans SMBIOS directly, then lets RebuildListBMC correct and extend the result. The second step
// runs even if the scan fails, and the FRU data then builds the list alone. The return value
// depends on whether any board was found, not on whether the management processor could be
// reached.
bool MemoryBoardSlotMRA::RebuildListNonCRU()
{
    _log.info("Entering RebuildList (Non-CRU)");
    clearList();
    SmBios smb(_log);
    if (smb.scan() != 0) {
        _log.info("Error in reading SMBIOS info");
    } else {
        std::vector<DmiPhysMemoryArray*> arrays;
        std::vector<DmiMemoryDevice*> devs;
        std::vector<DmiMemoryDeviceMappedAddress*> maps;
        std::vector<DmiQNZDIMMLocation*> locs;
        smb.getPhysMemoryArrays(arrays);
        smb.getMemoryDevices(devs);
        smb.getMemoryDeviceMappedAddresses(maps);
        smb.getQNZDIMMLocations(locs);
        // lastBoardLoc outlives the loop over the arrays, so an array whose devices carry the
        // location of the board just handled adds no second entry for it.
        physloc_t dimmLoc = BMC_physloc_NULL, boardLoc = BMC_physloc_NULL, lastBoardLoc = BMC_physloc_NULL;
        unsigned boardIndex = 0;
        for (size_t i = 0; i < arrays.size(); ++i) {
            if (arrays[i]->use != 3)
                continue;
            // boardIndex serves as the board number for locator texts that name none. Raising it
            // to the array's index gives plain texts such as "DIMM 03" in a later array a
            // different board.
            boardIndex = std::max<unsigned>(boardIndex, static_cast<unsigned>(i));
            uint64_t total = 0;
            MemoryMRAMemBoardSlotObject* board = nullptr;
            for (DmiMemoryDevice* d : devs) {
                if (d->physMemoryArrayHandle != arrays[i]->handle)
                    continue;
                total += d->size;
                // Location records take precedence over texts: the locator is parsed further down
                // only when the table has no such records at all. A board number of 0xFF is stored
                // as 0.
                for (const DmiQNZDIMMLocation* l : locs)
                    if (l->type17Handle == d->handle) {
                        dimmLoc = BMC_physloc_NULL;
                        dimmLoc.source = PHYSLOC_SRC_MEMORY;
                        dimmLoc.detail = PHYSLOC_DTL_MEM_DIMM_SLOT;
                        dimmLoc.ext = l->boardNumber == 0xFF ? 0 : l->boardNumber;
                        dimmLoc.slot = l->dimmNumber;
                        boardLoc = dimmLoc;
                        boardLoc.slot = 0xFF;
                        boardLoc.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
                        break;
                    }
                std::string label = d->deviceLocator;
                if (!label.empty() && locs.empty() &&
                    !_parseDmiType17Locators(static_cast<unsigned short>(boardIndex), d, dimmLoc, boardLoc))
                    _log.warn("Error in parsing SMBIOS Memory Module Locator: %s", d->deviceLocator.c_str());
                if (!d->bankLocator.empty())
                    label += d->bankLocator;
                // A new board starts whenever the location differs from the previous device's,
                // without a search of the earlier boards. The devices of one board therefore have
                // to follow each other in the table.
                if (!sameLoc(boardLoc, lastBoardLoc)) {
                    if (!sameLoc(lastBoardLoc, BMC_physloc_NULL) && boardIndex < _memBoardSlots.size())
                        ++boardIndex;
                    board = _addMemoryBoard(boardLoc, boardLoc.ext == 0 || boardLoc.ext == 0xFF, memHealthStateOK,
                                            OK_STATUS, BOARD_OK);
                    lastBoardLoc = boardLoc;
                }
                // board is still null when this array continues the board of the previous one, and
                // the last entry is then taken up again. If there is no entry either, no location
                // was found, and a board without one is added to hold the DIMMs.
                if (board == nullptr && !_memBoardSlots.empty())
                    board = &_memBoardSlots.back();
                if (board == nullptr)
                    board = _addMemoryBoard(boardLoc, true, memHealthStateOK, OK_STATUS, BOARD_OK);
                unsigned short ff = formFactorOf(static_cast<unsigned>(d->formFactor));
                if (d->size == 0 || !isModuleForm(ff)) {
                    board->_addMemoryModule(dimmLoc, label, 0, 0, ff, 0, 0, "", "", "", memHealthStateOK, OK_STATUS,
                                            MODULE_OK);
                    continue;
                }
                unsigned mt = static_cast<unsigned>(d->memoryType);
                // Memory type 1 with bit 0x80 set in the details is recorded as DDR3 before the
                // table is tried. Other codes go through the table, and those from 27 up become 0.
                unsigned short memType = (mt == 1 && (d->memoryTypeDetails & 0x80))
                                             ? static_cast<unsigned short>(memDevTypeDDR3)
                                             : (mt < 27 ? Smbios2CIM_MemoryType[mt] : 0);
                MemoryMRAMemModuleSlotObject* m =
                    board->_addMemoryModule(dimmLoc, label, d->size, memType, ff, d->dataWidth, d->totalWidth,
                                            d->manufacturer, d->partNumber, d->serialNumber, memHealthStateOK,
                                            OK_STATUS, MODULE_OK);
                // The two ext values differ when the locator parser put a processor number into
                // the DIMM's location. The check for "CPU" in the label confirms that the number
                // is a processor's.
                if (dimmLoc.ext != boardLoc.ext && label.find("CPU") != std::string::npos)
                    m->setProcNumber(dimmLoc.ext);
                m->setPartNumber(d->partNumber);
                m->setMaxMemSpeed(d->speed);
                m->setSpeed(nsFromMHz(d->speed, false));
                for (const DmiMemoryDeviceMappedAddress* ma : maps)
                    if (ma->memDeviceHandle == d->handle) {
                        m->setPositionInRow(ma->partitionRowPosition);
                        m->setInterleavePosition(ma->interleavePosition);
                        break;
                    }
            }
            if (!_memBoardSlots.empty()) {
                MemoryMRAMemBoardSlotObject& last = _memBoardSlots.back();
                last.setAvailableMemory(static_cast<int>(total));
                last.setTotalMemory(static_cast<int>(total));
                last.setRemovalConditions(KAV::removalConditionUnknown);
            }
        }
    }
    RebuildListBMC();
    _IsListBuilt = !_memBoardSlots.empty();
    return _IsListBuilt;
}

bool MemoryBoardSlotMRA::RebuildListBMC()
{
    _log.info("Entering RebuildList (BMC)");
    // Has to be read before the walk adds boards. It tells sdrWalk whether capacity and width
    // should come from the FRUs or stay as SMBIOS gave them.
    bool fromFrus = _memBoardSlots.empty();
    _log.info(fromFrus ? "built from FRUs" : "built from SMBIOS and FRUs");
    // The count is taken even when the open fails.
    ++_bmcRefs;
    // On failure the boards found through SMBIOS stay in the list, and the caller goes by the list
    // and not by this result.
    if (_bmc_common_initialize() != MRA_STATUS_SUCCESS) {
        _log.error("Can't initialize BMC.\tTry /etc/init.d/qnmgmtbase reconfigure");
        return false;
    }
    BMC_t* bmc = _bmc_common_handle();
    _iterationNumber = 0;
    if (bmc == nullptr)
        return true;
    // Products of this maker that are listed as cell-partitioned keep their DIMM data in per-cell
    // records. For all others, the sensor data records are searched for FRU locators.
    if (bmc->Cap.IANA == MemoryMRAConfig::makerIANA &&
        MemoryMRAConfig::oneOf(bmc->Cap.ProductID, MemoryMRAConfig::cellPartitionedProductIds))
        cellWalk(bmc);
    else
        sdrWalk(bmc, fromFrus);
    return true;
}

// Matches each cell's data to the boards already listed and adds what is missing. A cell is one
// board here, and its totals are replaced by the sum of its DIMMs.
void MemoryBoardSlotMRA::cellWalk(BMC_t* bmc)
{
    forEachPartitionCell(bmc, _log, [this](CellInfo_t& cell) {
        CellInfo_t* info = &cell;
        unsigned long long cellTotal = 0;
        physloc_t boardLoc = info->physloc;
        boardLoc.source = PHYSLOC_SRC_MEMORY;
        boardLoc.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
        // Boards built from SMBIOS may not know their cabinet. It is passed on to them before the
        // lookup, since a board that still has 0xFF there could fail to match the cell's full
        // location. The first board is taken as a sign of the state of all of them.
        if (!_memBoardSlots.empty()) {
            physloc_t first;
            if (_memBoardSlots[0].getSlotPhysLoc(first) == MRA_STATUS_SUCCESS && first.cab == 0xFF)
                for (MemoryMRAMemBoardSlotObject& b : _memBoardSlots)
                    b._physlocAddBladeOrCabInfo(false, boardLoc.cab);
        }
        MemoryMRAMemBoardSlotObject* board = nullptr;
        if (!_getBoardPtr(boardLoc, board)) {
            _log.warn("FRUs reported additional memory board : SMBIOS only reported %d memory board(s)",
                      static_cast<int>(_memBoardSlots.size()));
            board = _addMemoryBoard(boardLoc, true, memHealthStateOK, OK_STATUS, BOARD_OK);
        }
        int n = std::min(info->nDIMMs, 32);
        for (int j = 0; j < n; ++j) {
            const CellInfoDIMMinfo_t& e = info->DIMMs[j];
            // Entries of type 0xFF are passed over entirely, so no socket is added for them.
            if (e.type == 0xFF)
                continue;
            physloc_t dl = info->physloc;
            dl.source = PHYSLOC_SRC_MEMORY;
            dl.detail = PHYSLOC_DTL_MEM_DIMM_SLOT;
            dl.slot = e.slot;
            char label[32];
            snprintf(label, sizeof label, "Cell %d: DIMM %02X", info->physloc.cell, e.slot);
            MemoryMRAMemModuleSlotObject* m = nullptr;
            if (!board->_getDIMMSocketPtr(dl, m)) {
                _log.warn("Found DIMM FRU at %s which did not match any of the %d DIMMs SMBIOS reported.",
                          locText(dl).c_str(), static_cast<int>(board->memModuleSlots.size()));
                m = board->_addMemoryModule(dl, label, 0, 0, 0, 0, 0, "", "", "", memHealthStateOK, OK_STATUS,
                                            MODULE_OK);
            }
            // A size byte beyond 2^30 MB is not a DIMM that exists.
            if (e.status != 3 && e.size <= 30) {
                // The size byte is a power of two in megabytes: 10 gives 1024 MB and 12 gives 4096
                // MB. A socket that fails the check above stays listed but adds nothing to the
                // total.
                unsigned long long size = 1ULL << e.size;
                cellTotal += size;
                m->setMemoryType(memDevTypeDDR2);
                m->setCapacity(size);
                m->setManufacturer("VYR");
            }
        }
        board->setAvailableMemory(static_cast<int>(cellTotal));
        board->setTotalMemory(static_cast<int>(cellTotal));
    });
}

// Walks the sensor data records once, in order. Entity 8 records confirm or add a board, and
// entity 32 records confirm or add a module and refresh its data from the FRU. Consecutive devices
// are assumed to share a board until their location changes, and the sums for the last such board
// are written after the loop.
void MemoryBoardSlotMRA::sdrWalk(BMC_t* bmc, bool builtFromFrus)
{
    bool noBoardNumbers = bmc->Cap.IANA == MemoryMRAConfig::makerIANA &&
                          bmc->Cap.ProductID == MemoryMRAConfig::noBoardNumberProductId;
    // This state belongs to the board now being walked: socketCount and memTotal restart with each
    // new board. counted stays set once any memory device has been seen and decides whether the
    // closing step runs.
    physloc_t lastBoardLoc = BMC_physloc_NULL;
    int socketCount = 0;
    unsigned long long memTotal = 0;
    bool counted = false;
    bool haveBoard = false;
    for (int i = 0; i < bmc->nSDRs && bmc->SDR != nullptr; ++i) {
        const SDR_entry_t& sdr = bmc->SDR[i];
        if (sdr.RecType != SDR_RECTYPE_FRU_LOCATOR || (sdr.EntityID != 8 && sdr.EntityID != 32))
            continue;
        std::string name = fieldText(sdr.Name, sizeof sdr.Name);
        if (sdr.EntityID == 8) {
            FRU_entry_t fru;
            // Cleared before the read because the entry goes to BMC_FRU_free even when the read
            // fails. Each path out of this block frees it once.
            memset(&fru, 0, sizeof fru);
            if (BMC_FRU_read(bmc, &sdr, 255, &fru) != 0) {
                BMC_FRU_free(&fru);
                continue;
            }
            // The low six bits of an IPMI type/length byte hold the length, so 0 means an empty
            // product name. That is logged, and the board is still processed.
            if ((fru.ipmi.BoardProductName.TL & 0x3F) == 0)
                _log.warn("Unable to read (%s) Memory Riser FRU product name to determine number of DIMM sockets.",
                          name.c_str());
            BMC_FRU_free(&fru);
            physloc_t bl = sdr.physloc;
            bl.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
            MemoryMRAMemBoardSlotObject* b = nullptr;
            if (!_getBoardPtr(bl, b)) {
                _log.warn("FRUs reported additional memory board (%s). SMBIOS only reported %d memory board(s)",
                          KAV::KAVPhysloc::physlocToHWLocation(bl).c_str(), static_cast<int>(_memBoardSlots.size()));
                b = _addMemoryBoard(bl, true, memHealthStateOK, OK_STATUS, BOARD_OK);
            }
            // A board with a number of its own in ext is an add-on board and not the hosting one.
            // Products without board numbers keep the flag as it was.
            if (bl.ext != 0xFF && !noBoardNumbers)
                b->setHostingBoard(false);
            continue;
        }
        // A memory device.
        physloc_t loc = sdr.physloc;
        MemoryMRAMemBoardSlotObject* board = nullptr;
        // On products without board numbers, ext is left out of the comparison: lastBoardLoc has
        // 0xFF there, so each device with a real ext would look like the start of a new board.
        // haveBoard covers the first device, whose location might otherwise equal the null one.
        if (loc.cell != lastBoardLoc.cell || (!noBoardNumbers && loc.ext != lastBoardLoc.ext) || !haveBoard) {
            physloc_t bl = loc;
            bl.subslot = 0xFF;
            bl.slot = 0xFF;
            bl.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
            if (noBoardNumbers)
                bl.ext = 0xFF;
            // On blade systems, boards from SMBIOS may lack the blade number. It is filled in
            // before the lookup so that they can match, with the first board again standing for
            // the rest.
            if (bmc->BladeCap != nullptr && !noBoardNumbers && !_memBoardSlots.empty()) {
                physloc_t first;
                if (_memBoardSlots[0].getSlotPhysLoc(first) == MRA_STATUS_SUCCESS && first.cell == 0xFF)
                    for (MemoryMRAMemBoardSlotObject& b : _memBoardSlots)
                        b._physlocAddBladeOrCabInfo(true, bl.cell);
            }
            if (!_getBoardPtr(bl, board)) {
                _log.warn("Found new Memory Board FRU at %s which did not match any of the %d SMBIOS reported memory "
                          "board(s)",
                          KAV::KAVPhysloc::physlocToHWLocation(bl).c_str(), static_cast<int>(_memBoardSlots.size()));
                board = _addMemoryBoard(bl, true, memHealthStateOK, OK_STATUS, BOARD_OK);
            }
            socketCount = 0;
            memTotal = 0;
            lastBoardLoc = bl;
            haveBoard = true;
        }
        // Boards added since keep the list moving: find this one again.
        if (!_getBoardPtr(lastBoardLoc, board))
            continue;
        // Counted before the FRU is read, so a socket whose FRU cannot be read still counts as
        // verified.
        ++socketCount;
        counted = true;
        FRU_entry_t fru;
        memset(&fru, 0, sizeof fru);
        int rc = BMC_FRU_read(bmc, &sdr, 255, &fru);
        // A partial read is used and logged as doubtful; any other error skips the device and
        // leaves its SMBIOS data untouched.
        if (rc != 0 && rc != BMC_FRU_PARTIAL) {
            BMC_FRU_free(&fru);
            continue;
        }
        if (rc == BMC_FRU_PARTIAL)
            _log.error("Attempting to parse FRU %s despite error (%s). Memory module info may be incorrect",
                       name.c_str(), BMC_strerror(rc));
        physloc_t dl = loc;
        dl.detail = PHYSLOC_DTL_MEM_DIMM_SLOT;
        MemoryMRAMemModuleSlotObject* m = nullptr;
        if (!board->_getDIMMSocketPtr(dl, m)) {
            _log.warn("Found DIMM FRU at %s which did not match any of the %d DIMMs SMBIOS reported.",
                      KAV::KAVPhysloc::physlocToHWLocation(loc).c_str(), static_cast<int>(board->memModuleSlots.size()));
            m = board->_addMemoryModule(loc, name, 0, 0, 0, 0, 0, "", "", "", memHealthStateOK, OK_STATUS, MODULE_OK);
        }
        // Everything starts empty or zero, and a value still in that state below is not stored. A
        // FRU of neither DDR2 nor DDR3 type therefore leaves the module as it was.
        std::string part, serial;
        unsigned long long size = 0;
        unsigned char memType = 0;
        unsigned int ns = 0, mhz = 0;
        unsigned short width = 0;
        if (fru.type == FRU_TYPE_JEDEC_DDR2) {
            _ExtractDDR2JEDEC(fru, memType, part, serial, ns, mhz, size, width);
            m->setSpeed(ns);
            m->setMaxMemSpeed(mhz);
        } else if (fru.type == FRU_TYPE_JEDEC_DDR3) {
            _ExtractDDR3JEDEC(fru, memType, part, serial, ns, mhz, size, width);
        }
        BMC_FRU_free(&fru);
        memTotal += size;
        if (!part.empty())
            m->setPartNumber(part);
        else
            _log.info("Not overwriting SMBIOS PartNumber with dodgy FRU data");
        if (memType != 0)
            m->setMemoryType(memType);
        else
            _log.info("Not overwriting SMBIOS MemoryType with dodgy FRU data");
        if (!serial.empty())
            m->setSerialNumber(serial);
        else
            _log.info("Not overwriting SMBIOS SerialNumber with dodgy FRU data");
        // Capacity, total width and bank label come from the FRU only if SMBIOS gave no boards at
        // all. Otherwise the SMBIOS values stand.
        if (builtFromFrus) {
            if (size != 0)
                m->setCapacity(size);
            else
                _log.info("Not overwriting SMBIOS Capacity with dodgy FRU data");
            if (width != 0)
                m->setTotalWidth(width);
            else
                _log.info("Not overwriting SMBIOS TotalWidth with dodgy FRU data");
            m->setBankLabel(name);
        }
    }
    // With no memory device seen, the sums are zero for want of data, and writing them would wipe
    // out the SMBIOS totals.
    if (!counted)
        return;
    // memTotal and socketCount now belong to the last board walked, so the board at lastBoardLoc
    // is looked up to receive them. An unknown cell or ext is filled in from that location before
    // comparing: a board with cell 0xFF matches when all else agrees. This is done on a copy, and
    // just the board that matches gets the completed location.
    for (MemoryMRAMemBoardSlotObject& b : _memBoardSlots) {
        physloc_t p;
        if (b.getSlotPhysLoc(p) != MRA_STATUS_SUCCESS)
            continue;
        if (p.cell == 0xFF)
            p.cell = lastBoardLoc.cell;
        if (p.ext == 0xFF)
            p.ext = lastBoardLoc.ext;
        if (!sameLoc(p, lastBoardLoc))
            continue;
        b.setSlotPhysLoc(p);
        if (static_cast<int>(b.memModuleSlots.size()) > socketCount)
            _log.info("SMBIOS reported %d sockets per board, but FRUs verified %d.",
                      static_cast<int>(b.memModuleSlots.size()), socketCount);
        b.setAvailableMemory(static_cast<int>(memTotal));
        b.setTotalMemory(static_cast<int>(memTotal));
        // No board number in ext means the DIMMs sit on the hosting board itself.
        b.setHostingBoard(lastBoardLoc.ext == 0xFF);
        return;
    }
    // Reached when no board matched, even with its unknown parts filled in. The totals from the
    // FRUs are then not stored.
    _log.warn("found FRU or Memory Board at %s\nwhich did not match any of the %d SMBIOS reported memory board(s)",
              KAV::KAVPhysloc::physlocToHWLocation(lastBoardLoc).c_str(), static_cast<int>(_memBoardSlots.size()));
}
