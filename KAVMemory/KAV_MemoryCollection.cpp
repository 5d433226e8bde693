/*
 * Publishes the memory collection with a combined status, and the redundancy set with its
 * configuration. The collection works its status out on each request by folding the statuses of
 * boards and modules and then weighing them against redundancy. It does this through MRA readers
 * it owns, while the redundancy set answers from the record copied at construction.
 */
#include "KAV_MemoryCollection.h"

#include "MemoryClass.h"

using namespace CmpiCpp;

namespace KAV {

// Board and module statuses are folded separately, in w and v, and combined at the end. Both start
// at 2 and unreadable statuses are skipped, so a system with no readable status comes out as OK.
// Boards reading 2, 0 and 3 take w through 2, 0 and 3, which gives Degraded whatever the modules
// say.
MemoryGroupStatus memoryGroupStatus(MemoryRedundancySetMRA& redundancy, MemoryBoardSlotMRA& boards, bool systemIsRMP)
{
    bool redundancyInUse = false;
    uint16_t r = 0;
    // A second redundancy set, or a failed read, leaves redundancyInUse false, so a board error is
    // then reported in full.
    if (systemIsRMP && redundancy.GetCount() == 1 && redundancy[0].getRedundancyStatus(r) == MRA_STATUS_SUCCESS)
        redundancyInUse = (r == 2 || r == 3);
    unsigned short w = 2, v = 2;
    for (unsigned b = 0; b < boards.GetCount(); ++b) {
        MemoryMRAMemBoardSlotObject& board = boards[b];
        StatusList status;
        unsigned short s = 0;
        if (firstStatus(board.getOperationalStatus(status), status, s)) {
            // Among the codes 0, 2, 3 and 6, a 6 outranks 3, 3 outranks 0 and 0 outranks 2, in
            // whatever order the boards come. Once w is 6 no branch changes it.
            if (w == 2)
                w = s;
            else if (w == 0)
                w = (s == 3 || s == 6) ? s : w;
            else if (w == 3)
                w = (s == 6) ? 6 : w;
            else if (w != 6)
                w = 0;
        }
        for (const MemoryMRAMemModuleSlotObject& module : board.memModuleSlots) {
            StatusList ms;
            unsigned short s = 0;
            if (!firstStatus(module.getOperationalStatus(ms), ms, s))
                continue;
            // A 3 replaces a 2 or a 0 and then stays, whatever later modules report.
            if (v == 2)
                v = s;
            else if (v == 3)
                ;
            else if (v == 0)
                v = (s == 3) ? 3 : v;
            else
                v = 0;
        }
    }
    const MemoryGroupStatus ok = {2, "Memory collection status: OK"};
    const MemoryGroupStatus degraded = {3, "Memory collection status: Degraded"};
    const MemoryGroupStatus unknown = {0, "Memory collection status: Unknown"};
    const MemoryGroupStatus error = {6, "Memory collection status: Error"};
    // The board result decides first, and modules matter only when it is 2 or 0. Boards at 2 with
    // modules at 3 give Degraded; boards at 6 give Error, softened to Degraded while redundancy is
    // in use.
    switch (w) {
    case 2: return v == 2 ? ok : v == 3 ? degraded : unknown;
    case 0: return v == 3 ? degraded : unknown;
    case 3: return degraded;
    case 6: return redundancyInUse ? degraded : error;
    default: return unknown;
    }
}

const std::string KAV_MemoryCollection::_name = "KAV_MemoryCollection";

KAV_MemoryCollection::KAV_MemoryCollection(Logger& log, const std::string& nameSpace, int id)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _status(2), _firstStatus(true)
{
    _log.info("cxtor()");
    // The readers are made here and kept, so that getInstance can compute a status after the
    // factory's own readers are gone.
    _memRedundancySetMRA.reset(new MemoryRedundancySetMRA(_log));
    _memBoardMRA.reset(new MemoryBoardSlotMRA(_log));
}

KAV_MemoryCollection::~KAV_MemoryCollection()
{
    _log.info("dxtor()");
}

// The key is a constant because the factory creates one collection per build; getInstance must
// publish the same text as its InstanceID.
CmpiObjectPath KAV_MemoryCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:KAV_MemoryCollection:001");
    return path;
}

CmpiInstance KAV_MemoryCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    MemoryGroupStatus group = memoryGroupStatus(*_memRedundancySetMRA, *_memBoardMRA, gSystemIsRMP);
    inst.addProperty("Caption", "Memory Collection");
    inst.addProperty("Description", "Physical memory collection");
    inst.addProperty("ElementName", "Memory Collection");
    inst.addProperty("InstanceID", "QNZ:KAV_MemoryCollection:001");
    inst.addProperty("GroupOperationalStatus", uint16Array({group.status}));
    inst.addProperty("GroupStatusDescriptions", stringArray({group.text}));
    // The first call only clears _firstStatus. Later calls can raise _status but not lower it, so
    // a 6 followed by a 2 leaves 6; the instance being returned doesn't depend on it.
    if (!_firstStatus.exchange(false) && group.status > _status)
        _status = group.status;
    return inst;
}

// ---- the redundancy set ---------------------------------------------------------

const std::string KAV_MemoryRedundancySet::_name = "KAV_MemoryRedundancySet";

KAV_MemoryRedundancySet::KAV_MemoryRedundancySet(Logger& log, const std::string& nameSpace, int id,
                                                 const MemoryMRARedundancySetObject& rec)
    : _memRedSetObj(rec), _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _firstStatus(true)
{
    _log.info("cxtor()");
}

KAV_MemoryRedundancySet::~KAV_MemoryRedundancySet()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_MemoryRedundancySet::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:KAV_MemoryRedundancySet:001");
    return path;
}

// Record values whose getter fails are left out. The locals are reused from one property to the
// next, so each value must be added only inside its own success test.
CmpiInstance KAV_MemoryRedundancySet::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    const MemoryMRARedundancySetObject& r = _memRedSetObj;
    inst.addProperty("Caption", "Memory Redundancy Set");
    inst.addProperty("Description", "Memory Redundancy Set for Resilient Memory Protection");
    inst.addProperty("ElementName", "Memory Redundancy Set");
    inst.addProperty("InstanceID", "QNZ:KAV_MemoryRedundancySet:001");
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    std::string text;
    TextList texts;
    std::vector<uint16_t> codes;
    if (r.getOperatingSpeed(u32) == MRA_STATUS_SUCCESS)
        inst.addProperty("OperatingSpeed", static_cast<CMPIUint32>(u32));
    if (r.getAvailableMemory(u32) == MRA_STATUS_SUCCESS)
        inst.addProperty("AvailableMemory", static_cast<CMPIUint32>(u32));
    if (r.getTotalMemory(u32) == MRA_STATUS_SUCCESS)
        inst.addProperty("TotalMemory", static_cast<CMPIUint32>(u32));
    if (r.getConfigurationsAvailable(texts) == MRA_STATUS_SUCCESS)
        inst.addProperty("ConfigurationsAvailable", stringArray(texts));
    if (r.getTargetConfigurations(texts) == MRA_STATUS_SUCCESS)
        inst.addProperty("TargetConfigurations", stringArray(texts));
    if (r.getTargetConfiguration(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("TargetConfiguration", text);
    if (r.getRedundancyStatus(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("RedundancyStatus", static_cast<CMPIUint16>(u16));
    if (r.getCurrentConfiguration(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("CurrentConfiguration", text);
    if (r.getCurrentConfigurations(texts) == MRA_STATUS_SUCCESS)
        inst.addProperty("CurrentConfigurations", stringArray(texts));
    if (r.getTypeOfSet(codes) == MRA_STATUS_SUCCESS)
        inst.addProperty("TypeOfSet", uint16Array(std::vector<unsigned short>(codes.begin(), codes.end())));
    if (r.getOtherTypeOfSet(texts) == MRA_STATUS_SUCCESS)
        inst.addProperty("OtherTypeOfSet", stringArray(texts));
    if (r.getOperatingVoltage(u32) == MRA_STATUS_SUCCESS)
        inst.addProperty("OperatingVoltage", static_cast<CMPIUint32>(u32));
    return inst;
}

} // namespace KAV
