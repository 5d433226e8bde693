#ifndef KAV_KAVINDICATION_H
#define KAV_KAVINDICATION_H
// The alert indications that the providers' senders build and deliver:
// the indication's identity, the standard alert properties and the
// product's own ones (summary, categories, the device's hardware identity,
// the host's addresses and the server's, its operating system's and its
// enclosure's identity, read anew for every instance). An indication object
// lives for one event in its sender's thread; the only shared datum is the
// process-wide identifier counter (the first indication of a process is 1).

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "KAVExport.h"
#include "KAVUtilEnums.h"
#include "Logger.h"

namespace KAV {

class KAV_EXPORT CIMIndication {
public:
    CIMIndication(Logger& log, const std::string& className, const std::string& nameSpace, int severity);
    virtual ~CIMIndication();
    // The class path in the indication's namespace, with the local host.
    virtual CmpiCpp::CmpiObjectPath getPath();
    // "IndicationIdentifier" ("KAV:" class ":" id), "PerceivedSeverity",
    // "IndicationTime".
    virtual void addProperties(CmpiCpp::CmpiInstance& instance);
    virtual CmpiCpp::CmpiInstance getInstance() = 0;
    unsigned long getId() const { return id; }

protected:
    std::string _name;
    std::string _nameSpace;
    int _severity;
    unsigned long id;
    Logger _log;
};

class KAV_EXPORT CIMAlertIndication : public CIMIndication {
public:
    CIMAlertIndication(Logger& log, const std::string& className, const std::string& nameSpace, int severity);
    ~CIMAlertIndication() override;
    void addProperties(CmpiCpp::CmpiInstance& instance) override;
    CmpiCpp::CmpiInstance getInstance() override;

    void setDescription(const std::string& v) { _description = v; }
    void setEventID(const std::string& v) { _eventID = v; }
    void setAlertType(int v) { _alertType = v; }
    void setProviderName(const std::string& v) { _providerName = v; }
    void setRecommendedActions(const std::string& v) { _recommendedAction = v; }
    void setSystemCreationClassName(const std::string& v) { _systemCreationClassName = v; }
    void setAlertingManagedElement(const std::string& v) { _element = v; }
    void setAlertingElementFormat(int v) { _format = v; }

protected:
    std::string _description;
    std::string _eventID;
    int _alertType;
    std::string _providerName;
    std::string _recommendedAction;
    std::string _systemCreationClassName;
    std::string _element;
    int _format;
};

class KAV_EXPORT QNAlertIndication : public CIMAlertIndication {
public:
    static const int ImpactedDomainEnclosure = 3;
    static const int ImpactedDomainSystem = 4;

    QNAlertIndication(Logger& log, const std::string& className, const std::string& nameSpace, int severity);
    ~QNAlertIndication() override;
    void addProperties(CmpiCpp::CmpiInstance& instance) override;
    CmpiCpp::CmpiInstance getInstance() override;

    void setSummary(const std::string& v) { _summary = v; }
    void setEventCategory(int v) { _category = v; }
    void setEventSubCategory(int v) { _subcategory = v; }
    void setOtherEventCategory(const std::string& v) { _othercategory = v; }
    void setProbableCause(int v) { _probableCause = v; }
    void setProbableCauseDescription(const std::string& v) { _probableCauseDescription = v; }
    void setHWLogicalLocation(const std::string& v) { _logicalLocation = v; }
    void setHWFirmwareVersion(const std::string& v) { _firmwareVersion = v; }
    void setHWManufacturer(const std::string& v) { _manufacturer = v; }
    void setHWSerialNumber(const std::string& v) { _serialNumber = v; }
    void setHWPartNumber(const std::string& v) { _partNumber = v; }
    void setDeviceModel(const std::string& v) { _deviceModel = v; }
    void setHWPhysicalLocation(const std::string& v) { _physicalLocation = v; }
    void setDeviceControllerLogicalLocation(const std::string& v) { _controllerLogicalLocation = v; }
    // "VariableNames", "VariableTypes" and "VariableValues" with the two
    // temperature thresholds.
    void setTemperatureVariables(float caution, float fatal);
    // The host's IPv4 and IPv6 addresses from the IP endpoints the object
    // manager serves; none after any failure of the enumeration.
    void setNetworkIPAddress(const CmpiCpp::CmpiContext& context);
    // Forwards a qualifying alert to the enclosure manager of a Highdeck
    // server ("MPEventGen"): 0 when not forwarded or run with status 0, 1
    // when the processor or memory failed or the command answered another
    // status, otherwise the interface's error code.
    int mp_event_gen();

protected:
    std::string _summary;
    int _category;
    std::string _othercategory;
    int _subcategory;
    int _probableCause;
    std::string _probableCauseDescription;
    bool _setTemperatureVarNames;
    float _caution;
    float _fatal;
    std::vector<std::string> _IPAddresses;
    std::string _logicalLocation;
    std::string _firmwareVersion;
    std::string _manufacturer;
    std::string _serialNumber;
    std::string _partNumber;
    std::string _deviceModel;
    std::string _physicalLocation;
    std::string _controllerLogicalLocation;
    int _impactedDomain;
    std::string _systemFirmwareVersion;

private:
    void addSystemProperties(CmpiCpp::CmpiInstance& instance);
    void addEnclosureProperties(CmpiCpp::CmpiInstance& instance);
    std::string eventGenArguments(const char* uuid);
};

} // namespace KAV

#endif
