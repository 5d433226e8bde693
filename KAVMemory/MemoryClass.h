#ifndef KAV_MEMORYCLASS_H
#define KAV_MEMORYCLASS_H
// What the memory classes share beside every class's logger and path
// (ProviderClass.h): the status pair with its fallback and roll-up, the
// processor suffix of their captions, the text form of a location, and
// the bases of the classes built from one board or module record.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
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

// OperationalStatus and StatusDescriptions as addStatusPair adds them;
// from the second reading on, the highest status is kept for the roll-up.
void addRolledStatus(CmpiCpp::CmpiInstance& inst, Logger& log, MRAStatusEnum statusRc, const StatusList& status,
                     MRAStatusEnum textRc, const TextList& texts, const char* mismatchFormat, bool& firstStatus,
                     unsigned short& rollup);

// The same over a record's own status lists.
template <class Record>
void addRecordStatus(CmpiCpp::CmpiInstance& inst, Logger& log, const Record& rec, const char* mismatchFormat,
                     bool& firstStatus, unsigned short& rollup)
{
    StatusList status;
    TextList texts;
    MRAStatusEnum src = rec.getOperationalStatus(status);
    addRolledStatus(inst, log, src, status, rec.getStatusDescriptions(texts), texts, mismatchFormat, firstStatus,
                    rollup);
}

// A slot's HealthState, then the same over its slot status lists.
template <class SlotRecord>
void addSlotStatus(CmpiCpp::CmpiInstance& inst, Logger& log, const SlotRecord& slot, const char* mismatchFormat,
                   bool& firstStatus, unsigned short& rollup)
{
    unsigned short health = 0;
    if (slot.getSlotHealthState(health) != MRA_STATUS_SUCCESS)
        health = 0;
    inst.addProperty("HealthState", static_cast<CMPIUint16>(health));
    StatusList status;
    TextList texts;
    MRAStatusEnum src = slot.getSlotOperationalStatus(status);
    addRolledStatus(inst, log, src, status, slot.getSlotStatusDescriptions(texts), texts, mismatchFormat,
                    firstStatus, rollup);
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

// What a board, a module, their slots and the slots' locations hold: a
// copy of the record they are built from, the namespace, the class's
// logger and the number that tells apart records without a location.
template <class Record>
class MemoryRecordInstance : public CmpiManagedInstance {
public:
    ~MemoryRecordInstance() override { _log.info("dxtor()"); }
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    const Record& record() const { return _rec; }

protected:
    // className is the class's own _name, which outlives every instance.
    MemoryRecordInstance(Logger& log, const std::string& nameSpace, const std::string& className, int id,
                         const Record& rec)
        : _className(className), _rec(rec), _nameSpace(nameSpace), _log(classLogger(log, className)), _id(id)
    {
        _log.info("cxtor()");
    }

    const std::string& _className;
    Record _rec;
    const std::string _nameSpace;
    Logger _log;
    const int _id;
};

// The classes keyed by their class name and Tag (the boards, the modules
// and their slots): the tag is made of the record's location (every byte
// unset when it has none) and the number. Each keeps the roll-up of its
// status readings.
template <class Record>
class TaggedMemoryInstance : public MemoryRecordInstance<Record> {
public:
    CmpiCpp::CmpiObjectPath getPath() override { return tagPath(this->_nameSpace, this->_className, tag()); }
    std::string tag()
    {
        physloc_t loc;
        if (this->_rec.getPhysLoc(loc) != MRA_STATUS_SUCCESS)
            loc = unsetPhysloc();
        return KAVPhysloc::physlocToUniqueID(this->_className, loc, this->_id);
    }

protected:
    using MemoryRecordInstance<Record>::MemoryRecordInstance;

    bool _firstStatus = true;
    unsigned short _status = 2;
};

// The slot location classes, keyed by the slot's location (every byte
// unset when the record has none) and the number.
template <class Record>
class MemorySlotLocationInstance : public MemoryRecordInstance<Record> {
public:
    CmpiCpp::CmpiObjectPath getPath() override
    {
        return locationPath(this->_nameSpace, this->_className, slotLocation(), this->_id);
    }

protected:
    using MemoryRecordInstance<Record>::MemoryRecordInstance;

    physloc_t slotLocation() const
    {
        physloc_t loc;
        if (this->_rec.getSlotPhysLoc(loc) != MRA_STATUS_SUCCESS)
            loc = unsetPhysloc();
        return loc;
    }
};

} // namespace KAV

#endif
