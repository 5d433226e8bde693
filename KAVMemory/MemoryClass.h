#ifndef KAV_MEMORYCLASS_H
#define KAV_MEMORYCLASS_H
// What the memory classes share beside every class's logger and path
// (ProviderClass.h): the status pair with its fallback, the processor
// suffix of their captions and the text form of a location.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "MemoryMRA.h"
#include "ProviderClass.h"

namespace KAV {

CmpiCpp::CmpiArray uint8Array(const std::vector<unsigned char>& values);

// OperationalStatus and StatusDescriptions: both lists as given when the
// record has both (a length mismatch logged with mismatchFormat), else
// {0} and {"Memory module status: Unknown"}.
void addStatusPair(CmpiCpp::CmpiInstance& inst, Logger& log, MRAStatusEnum statusRc, const StatusList& status,
                   MRAStatusEnum textRc, const TextList& texts, const char* mismatchFormat);

// The first status of a list that was read: false when the read failed or
// gave an empty list.
bool firstStatus(MRAStatusEnum rc, const StatusList& status, unsigned short& first);

// The highest value of a status list, 0 for none.
unsigned short highestStatus(MRAStatusEnum rc, const StatusList& status);

// A slot's HealthState, OperationalStatus and StatusDescriptions; from the
// second reading on, its highest status is kept for the roll-up.
template <class SlotRecord>
void addSlotStatus(CmpiCpp::CmpiInstance& inst, Logger& log, SlotRecord& slot, const char* mismatchFormat,
                   bool& firstStatus, unsigned short& rollup)
{
    unsigned short health = 0;
    if (slot.getSlotHealthState(health) != MRA_STATUS_SUCCESS)
        health = 0;
    inst.addProperty("HealthState", static_cast<CMPIUint16>(health));
    StatusList status;
    TextList texts;
    MRAStatusEnum src = slot.getSlotOperationalStatus(status);
    addStatusPair(inst, log, src, status, slot.getSlotStatusDescriptions(texts), texts, mismatchFormat);
    if (firstStatus)
        firstStatus = false;
    else
        rollup = highestStatus(src, status);
}

// " on Processor N" when the record names a processor other than 0.
std::string processorSuffix(MRAStatusEnum rc, unsigned char procNumber);

// The location's eight two-digit hexadecimal fields joined by "-".
std::string physlocText(const physloc_t& loc);

// A location with every byte unset.
physloc_t unsetPhysloc();

// The path of the classes keyed by their class name and Tag.
CmpiCpp::CmpiObjectPath tagPath(const std::string& nameSpace, const std::string& className, const std::string& tag);

// "<known><hardware location>" when the record has a location, else
// "<unknown> [instance id:N]"; then the processor suffix.
template <class Record>
std::string locatedCaption(const Record& rec, const std::string& known, const std::string& unknown, int id)
{
    physloc_t loc;
    std::string caption = rec.getPhysLoc(loc) == MRA_STATUS_SUCCESS
                              ? known + KAVPhysloc::physlocToHWLocation(loc)
                              : unknown + " [instance id:" + std::to_string(id) + "]";
    unsigned char proc = 0;
    return caption + processorSuffix(rec.getProcNumber(proc), proc);
}

// The slot location classes: keyed by the location's text and its unique
// id; an instance carries the caption, the tag and the location vectors
// (when these cannot be built, logText is logged and CMPI error 100 thrown
// with statusText).
CmpiCpp::CmpiObjectPath locationPath(const std::string& nameSpace, const std::string& className,
                                     const physloc_t& loc, int id);
CmpiCpp::CmpiInstance locationInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                                       const physloc_t& loc, int id, const std::string& caption,
                                       unsigned short tagDescription, const char* logText, const char* statusText);

} // namespace KAV

#endif
