#ifndef KAV_KAV_MANAGEMENTPROCESSOR_H
#define KAV_KAV_MANAGEMENTPROCESSOR_H
// One management processor as the adapter lists it: the processor itself,
// the same processor as a controller of the central system, and its
// firmware. Each keeps its own copy of the record, refreshed in place by
// the adapter's live reads.

#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "OpstatusUtils.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MPMRA/MPMRA.h"

namespace KAV {

// What the three classes share.
class MPRecordElement : public CmpiManagedInstance {
public:
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    ~MPRecordElement() override;

protected:
    MPRecordElement(const std::string& className, Logger& log, const std::string& nameSpace,
                    const MPMRADataObject& rec, const std::string& id, MPMRA* mpMRA);
    // The status of the processor's enabled state and NIC condition (a
    // live NIC read): the first value and text, and the NIC's own.
    struct Status {
        CMPIUint16 first;
        const char* firstText;
        bool twoValues;
        CMPIUint16 second;
        const char* secondText;
        CMPIUint16 health;
        mpEnabledEnum enabled;
        mpNICCondEnum nic;
    };
    Status readStatus();
    std::string product();

    const std::string& _className;
    const std::string _nameSpace;
    Logger _log;
    MPMRADataObject _mpMRAObject;
    const std::string _id;
    MPMRA* _mpMRA; // not owned
};

class KAV_ManagementProcessor : public MPRecordElement {
public:
    static const std::string _name;
    KAV_ManagementProcessor(Logger& log, const std::string& nameSpace, const MPMRADataObject& rec,
                            const std::string& id, MPMRA* mpMRA);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    unsigned getIndex() const;
    void getOpStatus(operationalStatus& status, std::string& desc);
    // Turns the processor's alarms into alerts 5, 6 and 7.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

    bool _included;

private:
    uint16_t _hackerAttackThreshold;
    bool _interfaceErrorflag;
    int _count;
    // Each processor takes its own first poll with indications enabled.
    bool _first;
};

class KAV_ManagementController : public MPRecordElement {
public:
    static const std::string _name;
    KAV_ManagementController(Logger& log, const std::string& nameSpace, const MPMRADataObject& rec,
                             const std::string& id, MPMRA* mpMRA);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

class KAV_MPFirmware : public MPRecordElement {
public:
    static const std::string _name;
    KAV_MPFirmware(Logger& log, const std::string& nameSpace, const MPMRADataObject& rec, const std::string& id,
                   MPMRA* mpMRA);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
