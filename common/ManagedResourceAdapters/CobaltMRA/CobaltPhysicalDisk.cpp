/*
 * Works out a drive's wear and remaining life, compares drives between two generations and turns
 * their codes into text. The wear status rests on the stored endurance figure and, for less worn
 * drives, on the power-on hours through getLifeRemaining. compare uses that derived status along
 * with the stored fields and reports the differences as bits. The search for new and removed
 * drives runs through physicalCBdiskInVector to findPhysicalDiskInVector, which holds the identity
 * rule for both directions.
 */
#include "CobaltPhysicalDisk.h"

#include <cstdio>

#include "CobaltRecordHelpers.h"

using CobaltRecord::textOf;

namespace {

// The word of each failure reason code that has one (39 keeps its
// historical spelling).
const struct { int code; const char* word; } kFailureReasonWords[] = {
    {0, "None"},
    {1, "TooSmallInLoadConfig"},
    {2, "ErrorErasingRIS"},
    {3, "ErrorSavingRIS"},
    {4, "FailDriveCommand"},
    {5, "MarkBadFailed"},
    {6, "MarkBadFailedInFinishRemap"},
    {7, "Timeout"},
    {8, "AutosenseFailed"},
    {10, "MediumError"},
    {11, "NotReadyBadSense"},
    {12, "NotReady"},
    {13, "HardwareError"},
    {14, "AbortedCommand"},
    {15, "WriteProtected"},
    {16, "SpinUpFailureInRecover"},
    {17, "RebuildWriteError"},
    {18, "ToSmallInHotPlug"},
    {19, "BusResetRecoveryAborted"},
    {20, "RemovedInHotPlug"},
    {21, "InitRequestSenseFailed"},
    {22, "InitStartUnitFailed"},
    {23, "InquiryFailed"},
    {24, "NonDiskDevice"},
    {25, "ReadCapacityFailed"},
    {26, "InvalidBlockSize"},
    {27, "HotPlugRequestSenseFailed"},
    {28, "HotPlugStartUnitFailed"},
    {29, "WriteErroAfterRemapFailed"},
    {30, "InitResetRecoveryAborted"},
    {31, "DeferredWriteError"},
    {32, "MissingInSaveRIS"},
    {33, "WrongReplace"},
    {34, "GDBVPDInquiryFailed"},
    {35, "GPDModeSenseFailed"},
    {36, "DriveNotIn48BitMode"},
    {37, "DriveTypeMixInHotPlug"},
    {38, "DriveTypeMixInLoadCfg"},
    {39, "ProtoclAdapterFailed"},
    {40, "FaultyIdBayEmpty"},
    {41, "FaultyIdBayOccupied"},
    {42, "FaultyIdInvalidBay"},
    {43, "WriteRetriesFailed"},
    {48, "InvalidTargetTsh"},
    {49, "ChimHungBus"},
    {50, "HotpDomainValidationFailed"},
    {51, "InitDomainValidationFailed"},
    {52, "InitHotpProbeFailed"},
    {53, "ChimScanFailed"},
    {54, "QueueFullOnZero"},
    {55, "SmartErrorReported"},
    {56, "PhyResetFailed"},
    {64, "OnlyOneCtrlCanSeeDrive"},
    {65, "KcVolumeFailed"},
    {66, "UnexpectedReplacement"},
    {128, "OfflineErase"},
    {129, "OfflineTooSmall"},
    {130, "OfflineDriveTypeMix"},
    {131, "OfflineEraseComplete"},
    {255, "Unknown"},
};

// The position in the table is the enum value, so entries must keep the order of
// CobaltPhysicalDiskConfigEnum: 3 gives "Spare". The tables below follow the same rule with their
// own enumerations.
const char* const kConfig[] = {"Unknown", "Unconfigured", "Data", "Spare", "Non RAID"};
const char* const kInterface[] = {"Unknown", "Parallel", "SATA", "SAS", "SATALogical", "SASLogical"};
const char* const kPlacement[] = {"Unknown", "Internal", "External"};
const char* const kEncryption[] = {"Unknown", "Other", "Encrypted", "Not Encrypted"};
const char* const kWear[] = {"Unknown",
                             "OK",
                             "56 day threshold reached",
                             "5 percent threshold reached",
                             "2 percent threshold reached",
                             "SSD wear out"};

// Endurance figures are hundredths of a percent.
const int kWearOutFigure = 9999;
// The figure counts endurance used, while the name speaks of what is left: the first value above
// it, 9800, is 98 percent used and 2 percent left.
const int kTwoPercentFigure = 9799;
// The first value above it, 9500, means 95 percent used and 5 percent left.
const int kFivePercentFigure = 9499;
const int kLastDaysOfLife = 56;

} // namespace

void initialize_disk_stats(CobaltDiskStats& stats)
{
    // CobaltDiskStats has no constructor, so the empty parentheses set every counter to zero. Zero
    // reads as a reported count of none; the all-ones mark for an unreported counter has to be
    // written separately.
    stats = CobaltDiskStats();
}

// The fields take their initial values from the class. The serial number becomes "Undefined",
// which is not empty, so a drive without one must have it set to the empty string to be matched by
// box and bay.
CobaltPhysicalDisk::CobaltPhysicalDisk() = default;

CobaltPhysicalDisk::CobaltPhysicalDisk(Logger& log)
{
    // The assignment has to come before the appends, since it would otherwise replace the logger
    // that had just received the source name.
    _log = log;
    _log.appendLogSource(":");
    _log.appendLogSource("CobaltPhysicalDisk");
    _log.info("cxtor()");
}

CobaltPhysicalDisk::~CobaltPhysicalDisk()
{
    // Also runs for copies, and copying writes no line of its own, so a log can hold more of these
    // lines than constructor lines.
    _log.info("dxtor()");
}

int CobaltPhysicalDisk::getPercentEnduranceUsed() const
{
    // Negative figures skip the division because -1 / 100 is 0 in integer arithmetic and would
    // look like an unworn drive. A figure of 5000 gives 50, and 9999 gives 99.
    return _percentEnduranceUsed < 0 ? _percentEnduranceUsed : _percentEnduranceUsed / 100;
}

// Projects the total life from the hours run and the share of endurance used, then subtracts the
// hours already run. With 1200 hours and a figure of 500 (5 percent), the total is 24000 hours,
// 22800 are left, and the result is 950 days.
int CobaltPhysicalDisk::getLifeRemaining() const
{
    // Also keeps the division below from dividing by zero.
    if (_percentEnduranceUsed == 0)
        return -1;
    uint64_t hours = _totalPowerOnHours;
    uint64_t figure = static_cast<uint64_t>(static_cast<int64_t>(_percentEnduranceUsed));
    // Multiplying first keeps the precision: 1200 / 500 alone would already be cut to 2. Days are
    // rounded down.
    return static_cast<int>((hours * 10000 / figure - hours) / 24);
}

bool CobaltPhysicalDisk::enduranceWornOut(int figure)
{
    // 9999 is not yet worn out, while 10000 and -1 are.
    return figure < 0 || figure > kWearOutFigure;
}

// The tests run from the most to the least severe state, so a drive that meets several limits gets
// the worst one.
CobaltPhysicalDiskSSDWearStatusEnum CobaltPhysicalDisk::getSSDWearStatus() const
{
    int e = _percentEnduranceUsed;
    // Must come before the life test: getLifeRemaining gives -1 for an unworn drive, which is
    // below 56 and would read as the 56 day threshold.
    if (e == 0)
        return CobaltPhysicalDiskSSDWearStatusOK;
    // Takes out negative figures and those from 10000 up, so the projection further down sees
    // values from 1 to 9499.
    if (enduranceWornOut(e))
        return CobaltPhysicalDiskSSDWearStatusWearOut;
    // Covers 9800 to 9999.
    if (e > kTwoPercentFigure)
        return CobaltPhysicalDiskSSDWearStatus2PercentThreshold;
    // Covers 9500 to 9799.
    if (e > kFivePercentFigure)
        return CobaltPhysicalDiskSSDWearStatus5PercentThreshold;
    // Catches a drive that wears fast although less than 95 percent is used. A figure of 9400
    // after 9400 hours projects 10000 in total, so 600 hours or 25 days remain and the threshold
    // applies; after 47000 hours 125 days remain and it does not.
    if (getLifeRemaining() <= kLastDaysOfLife)
        return CobaltPhysicalDiskSSDWearStatus56DayThreshold;
    return CobaltPhysicalDiskSSDWearStatusOK;
}

std::vector<CobaltPhysicalPath> CobaltPhysicalDisk::getLastAllPhysicalPaths() const
{
    return _lastPhysicalPaths.get();
}

void CobaltPhysicalDisk::setLastAllPhysicalPaths(std::vector<CobaltPhysicalPath>& paths)
{
    _lastPhysicalPaths.set(paths);
}

// The first drive that matches decides the result; later entries are not looked at. The bits add
// up, so a drive with another bay and another status gives 0x4 | 0x10 = 0x14.
uint32_t CobaltPhysicalDisk::compare(std::vector<CobaltPhysicalDisk>& other, unsigned int& index)
{
    for (size_t i = 0; i < other.size(); ++i) {
        const CobaltPhysicalDisk& o = other[i];
        // A match without differences returns 0, which callers must keep apart from the 0x1 for no
        // match.
        unsigned int mask = 0;
        // One missing serial number on either side is enough to fall back to the position.
        if (_serialNumber.empty() || o._serialNumber.empty()) {
            // Here the position is the identity, so a drive that moved is not found at its new
            // place, and the 0x2 and 0x4 bits stay clear in this branch.
            if (_enclosureBoxNumber != o._enclosureBoxNumber || _bay != o._bay)
                continue;
        } else {
            if (_serialNumber != o._serialNumber)
                continue;
            // With equal serial numbers it is the same drive, so another box or bay means that it
            // was moved.
            if (_box != o._box)
                mask |= 0x2;
            if (_bay != o._bay)
                mask |= 0x4;
        }
        // Equal sizes plus every own port found on the other side count as the same paths. Paths
        // are compared by port alone, so another change within a path sets no bit.
        bool pathsDiffer = _paths.size() != o._paths.size();
        for (const auto& p : _paths)
            if (findPortInPathsList(p.getPort(), o._paths) < 0)
                pathsDiffer = true;
        // Both bits are set together, so a path change adds 0x208.
        if (pathsDiffer)
            mask |= 0x8 | 0x200;
        if (_status != o._status)
            mask |= 0x10;
        if (_configuration != o._configuration)
            mask |= 0x20;
        if (_hasMNPData != o._hasMNPData)
            mask |= 0x40;
        if (_isActiveSpare != o._isActiveSpare)
            mask |= 0x100;
        // Compares the derived state, not the raw figure: a step from 9500 to 9600 stays silent,
        // while 9799 to 9800 crosses a threshold and sets the bit.
        if (getSSDWearStatus() != o.getSSDWearStatus())
            mask |= 0x400;
        index = static_cast<unsigned int>(i);
        return mask;
    }
    // No difference above uses this bit, so it cannot be confused with a change.
    return 0x1;
}

const char* CobaltPhysicalDisk::diskStatusToStr(const CobaltPhysicalDiskStatusEnum& v)
{
    // A switch and not a table, because the codes jump from 4 to 0x8000.
    switch (v) {
    case CobaltPhysicalDiskStatusOK:
        return "OK";
    case CobaltPhysicalDiskStatusPredictiveFailure:
        return "Predictive Failure";
    // Two codes share one text, so the text cannot be mapped back to a status.
    case CobaltPhysicalDiskStatusError:
    case CobaltPhysicalDiskStatusAllPathsFailed:
        return "Disk Error";
    case CobaltPhysicalDiskStatusQueuedForSecureErase:
        return "Queued For Secure Erase";
    case CobaltPhysicalDiskStatusEraseInProgress:
        return "Erase In Progress";
    case CobaltPhysicalDiskStatusEraseCompleted:
        return "Erase Completed";
    case CobaltPhysicalDiskStatusPhysicalPathInError:
        return "Path In Error";
    case CobaltPhysicalDiskStatusTransientDataDrive:
        return "Transient Data Drive";
    case CobaltPhysicalDiskStatusRebuild:
        return "Rebuilding";
    case CobaltPhysicalDiskStatusSSDWearOut:
        return "SSD Wear Out";
    case CobaltPhysicalDiskStatusNotAuthenticated:
        return "Not Authenticated";
    // Covers the Unknown status as well as codes without a name.
    default:
        return "Unknown";
    }
}

const char* CobaltPhysicalDisk::SSDWearStatusToStr(const CobaltPhysicalDiskSSDWearStatusEnum& v)
{
    return textOf(kWear, v, "Unknown");
}

const char* CobaltPhysicalDisk::diskConfigToStr(const CobaltPhysicalDiskConfigEnum& v)
{
    // The fallback differs from the table's "Unknown", so an unlisted value can be told from a
    // drive whose configuration is unknown.
    return textOf(kConfig, v, "illegal config  value");
}

const char* CobaltPhysicalDisk::diskLastFailureReasonToStr(const CobaltPhysicalDiskLastFailureReasonEnum& v)
{
    // Each thread has its own buffer, so threads do not overwrite each other's text. Two calls
    // within one printf would share it and show the same reason twice; copy the first result. The
    // longest word has 26 characters, so 48 bytes leave room for the code.
    thread_local char text[48];
    const char* word = "Unrecognized";
    // Searches by code because the codes have gaps, such as 9 and 44 to 47, and a direct index
    // would pick the wrong word.
    for (const auto& r : kFailureReasonWords)
        if (r.code == v)
            word = r.word;
    // The %x format expects an unsigned value; a negative code prints as eight hex digits, -1 as
    // 0xffffffff.
    unsigned value = static_cast<unsigned>(v);
    // Codes of one byte are padded to two digits: 7 gives "Timeout(0x07)" and 9 gives
    // "Unrecognized(0x09)". A larger one such as 300 gives "Unrecognized(0x12c)".
    if (v >= 0 && v <= 0xFF)
        std::snprintf(text, sizeof text, "%s(0x%02x)", word, value);
    else
        std::snprintf(text, sizeof text, "%s(0x%x)", word, value);
    return text;
}

const char* CobaltPhysicalDisk::diskInterfaceToStr(const CobaltPhysicalDiskInterfaceEnum& v)
{
    return textOf(kInterface, v, "illegal interface value");
}

const char* CobaltPhysicalDisk::diskPlacementToStr(const CobaltPhysicalDiskPlacementEnum& v)
{
    return textOf(kPlacement, v, "illegal placement value");
}

const char* CobaltPhysicalDisk::EncryptionStatusToStr(const EncryptionPDStatusEnum& v)
{
    return textOf(kEncryption, v, "illegal encryption state value");
}

long findPhysicalDiskInVector(std::string serialNumber, int enclosureBoxNumber, int bay,
                              const std::vector<CobaltPhysicalDisk>& disks)
{
    for (size_t i = 0; i < disks.size(); ++i) {
        const CobaltPhysicalDisk& d = disks[i];
        // The serial number being searched for picks the rule for the whole list. When it is set,
        // position plays no part; when it is empty, a drive in the same box and bay matches even
        // if it has a serial number.
        if (!serialNumber.empty() ? d.getSerialNumber() == serialNumber
                                  : d.getEnclosureBoxNumber() == enclosureBoxNumber && d.getBay() == bay)
            return static_cast<long>(i);
    }
    return -1;
}

bool physicalCBdiskInVector(const CobaltPhysicalDisk& disk, const std::vector<CobaltPhysicalDisk>& disks)
{
    return findPhysicalDiskInVector(disk.getSerialNumber(), disk.getEnclosureBoxNumber(), disk.getBay(), disks) != -1;
}

// A drive replaced in the same bay by one with another serial number counts as new here and as
// removed in findRemovedCBPhysicalDisks. The result keeps the order of current.
void findNewCBPhysicalDisks(const std::vector<CobaltPhysicalDisk>& previous,
                            const std::vector<CobaltPhysicalDisk>& current, std::vector<CobaltPhysicalDisk>& out)
{
    // Drops earlier results, so out must not be the same vector as previous or current, which
    // would be emptied before the scan.
    out.clear();
    for (const auto& d : current)
        if (!physicalCBdiskInVector(d, previous))
            out.push_back(d);
}

// The same search with the roles swapped: the records copied out are the old ones, as the drive
// has no entry in current.
void findRemovedCBPhysicalDisks(const std::vector<CobaltPhysicalDisk>& previous,
                                const std::vector<CobaltPhysicalDisk>& current, std::vector<CobaltPhysicalDisk>& out)
{
    out.clear();
    for (const auto& d : previous)
        if (!physicalCBdiskInVector(d, current))
            out.push_back(d);
}
