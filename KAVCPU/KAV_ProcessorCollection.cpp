/*
 * Publishes two kinds of managed instance: the group status of the processors and the identity of
 * the platform-services firmware. The collection creates the processor adapter, lends it to its
 * creator through an out pointer and deletes it at the end, so it must outlive that pointer's
 * users. Each getInstance call walks the adapter afresh under the walk mutex, then folds the
 * gathered statuses with updateWorst once the lock is released. The firmware class uses no
 * adapter: it joins fixed values to a version string given at construction.
 */
#include "KAV_ProcessorCollection.h"

#include <vector>

#include "AutoMutex.h"
#include "CPUClass.h"
#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_ProcessorCollection::_name = "KAV_ProcessorCollection";

// The adapter is made with the caller's log, before this object has its own: _log starts
// default-constructed and is set in the body. The pointer written to *adapter stays owned here,
// and adapter itself must not be null.
KAV_ProcessorCollection::KAV_ProcessorCollection(Logger& log, const std::string& nameSpace, CPUMRA** adapter)
    : _nameSpace(nameSpace), _log(), _cpuMRA(cpuMRAFactory(log))
{
    pthread_mutex_init(&_walkMutex, nullptr);
    *adapter = _cpuMRA;
    _log = classLogger(log, _name);
    _log.info("cxtor()");
}

KAV_ProcessorCollection::~KAV_ProcessorCollection()
{
    // No walk may be running by now: it would lose the adapter under it, and destroying a mutex
    // that is still held is undefined.
    _log.info("dxtor()");
    delete _cpuMRA;
    pthread_mutex_destroy(&_walkMutex);
}

// Keeps worst when status ranks no higher, otherwise returns status. The lowest rank, 2, has no
// case of its own and takes the default, so whatever comes next replaces it; 6 is never displaced.
// Starting from 2, the statuses 10, 3, 0 give 10, then 3, then 3 again.
operationalStatus KAV_ProcessorCollection::updateWorst(operationalStatus worst, operationalStatus status)
{
    switch (static_cast<unsigned>(worst)) {
    case 0: return status == 2 ? worst : status;
    case 3: return (status == 0 || status == 2 || status == 10) ? worst : status;
    case 5: return (status == 0 || status == 2 || status == 3 || status == 10) ? worst : status;
    case 6: return worst;
    case 10: return (status == 0 || status == 2) ? worst : status;
    default: return status;
    }
}

CmpiObjectPath KAV_ProcessorCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:KAV_ProcessorCollection-1");
    return path;
}

CmpiInstance KAV_ProcessorCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("InstanceID", "QNZ:KAV_ProcessorCollection-1");
    inst.addProperty("Caption", "Processor Package Collection");
    inst.addProperty("ElementName", _name);
    inst.addProperty("Description", "A collection of processor packages with group aggregate status");
    std::vector<unsigned> statuses;
    std::vector<std::string> texts;
    if (_cpuMRA != nullptr) {
        AutoMutex lock(&_walkMutex);
        CPUMRADataObject rec(_log);
        // Any result but success ends the walk, so a failure partway leaves the statuses gathered
        // so far.
        for (MRAStatusEnum rc = _cpuMRA->getFirstData(false, rec); rc == MRA_STATUS_SUCCESS;
             rc = _cpuMRA->getNextData(false, rec)) {
            operationalStatus s = static_cast<operationalStatus>(0);
            if (rec.getOperationalStatus(s) == MRA_STATUS_SUCCESS) {
                statuses.push_back(s);
                texts.push_back(opstatusToString(s));
            } else {
                // A processor whose status cannot be read still takes a slot, so the arrays keep
                // one entry per record walked.
                statuses.push_back(0);
                texts.push_back("Unknown");
            }
        }
    }
    // With no processors this seed is the answer: the group array is then just {2}.
    operationalStatus worst = static_cast<operationalStatus>(2);
    for (unsigned s : statuses)
        worst = updateWorst(worst, static_cast<operationalStatus>(s));
    CmpiBroker broker(KAVUtil::getBroker());
    CmpiArray group = makeCmpiArray(broker, static_cast<unsigned>(statuses.size() + 1), CMPI_uint16);
    CmpiArray groupTexts = makeCmpiArray(broker, static_cast<unsigned>(statuses.size() + 1), CMPI_string);
    // Slot 0 carries the roll-up and processor i sits at i + 1, in walk order, hence the extra
    // element: statuses 2 and 5 give {5, 2, 5}.
    group.setElementAt(0, static_cast<CMPIUint16>(worst));
    groupTexts.setElementAt(0, opstatusToString(worst));
    for (unsigned i = 0; i < statuses.size(); ++i) {
        group.setElementAt(i + 1, static_cast<CMPIUint16>(statuses[i]));
        groupTexts.setElementAt(i + 1, texts[i]);
    }
    inst.addProperty("GroupOperationalStatus", group);
    inst.addProperty("GroupStatusDescriptions", groupTexts);
    return inst;
}

// ---- platform-services firmware ----------------------------------------------------

const std::string KAV_SPSFirmware::_name = "KAV_SPSFirmware";

KAV_SPSFirmware::KAV_SPSFirmware(Logger& log, const std::string& nameSpace, std::string& version)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _spsFirmwareVersion(version)
{
    _log.info("cxtor()");
}

KAV_SPSFirmware::~KAV_SPSFirmware()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_SPSFirmware::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":0");
    return path;
}

CmpiInstance KAV_SPSFirmware::getInstance()
{
    _log.info("enter into getInstance()");
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    CmpiBroker broker(KAVUtil::getBroker());
    auto strings = [&](std::initializer_list<const char*> values) {
        CmpiArray a = makeCmpiArray(broker, static_cast<unsigned>(values.size()), CMPI_string);
        unsigned i = 0;
        for (const char* v : values)
            a.setElementAt(i++, v);
        return a;
    };
    inst.addProperty("InstanceID", "QNZ:" + _name + ":0");
    for (const char* p : {"Name", "Caption", "ElementName"})
        inst.addProperty(p, "SPS firmware");
    // The health and status values are constants; nothing here queries the firmware.
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("Status", "OK");
    inst.addProperty("OperationalStatus", cpuUint16Array({2}));
    inst.addProperty("StatusDescriptions", strings({"Status:OK"}));
    inst.addProperty("Description", "SPS firmware. Status:OK");
    // The two identity arrays pair up by index: "QNZ:" belongs to the first type and "SPS" to the
    // second.
    inst.addProperty("IdentityInfoType", strings({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    inst.addProperty("IdentityInfoValue", strings({"QNZ:", "SPS"}));
    inst.addProperty("VersionString", _spsFirmwareVersion);
    inst.addProperty("IsEntity", true);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems Company");
    inst.addProperty("Classifications", cpuUint16Array({10}));
    inst.addProperty("ClassificationDescriptions", strings({"SPS Firmware"}));
    return inst;
}

} // namespace KAV
