#ifndef KAV_KAV_SASSYSTEM_H
#define KAV_KAV_SASSYSTEM_H
// The classes of one SAS HBA as a storage system: the array system (the
// hub of the HBA's graph) and its array controller, the port controller,
// DA port, SCSI protocol endpoint and controller, the card's package,
// product and slot, the HBA's firmware and its driver. One of each per HBA,
// made at start and never hidden; the HBA's node is never freed.

#include "KAV_SASElement.h"
#include "SasRecords.h"

namespace KAV {

// What every HBA class keeps: the node and the HBA's index.
class KAV_SASHBAElement : public KAV_SASElement {
public:
    KAV_SASHBAElement(const std::string& className, Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                      bool logCalls = true, const char* constructed = "cxtor()")
        : KAV_SASElement(className, log, nameSpace, logCalls, constructed), _hba(hba), _id(hba->Data.Index)
    {
    }

protected:
    // Model text, a blank and slot text, read now.
    std::string elementName() const;
    std::string serial() const;
    SAS_LL_HBA* _hba;
    uint32_t _id;
};

class KAV_SASArraySystem : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASArraySystem(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _model, _location, _serialNumber;
};

class KAV_SASArrayController : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASArrayController(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

// The four devices scoped to the array system: port controller, DA port,
// SCSI protocol endpoint, SCSI protocol controller.
class KAV_SASHBADevice : public KAV_SASHBAElement {
public:
    enum Kind { PortController, DAPort, SCSIProtocolEndpoint, SCSIProtocolController };
    KAV_SASHBADevice(Kind kind, Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    const Kind _kind;
};

class KAV_SASPortController : public KAV_SASHBADevice {
public:
    static const std::string _name;
    KAV_SASPortController(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
        : KAV_SASHBADevice(PortController, log, nameSpace, hba)
    {
    }
};

class KAV_SASDAPort : public KAV_SASHBADevice {
public:
    static const std::string _name;
    static const int UsageRestrictionFrontEndOnly = 2;
    static const int PortTypePCI = 82;
    KAV_SASDAPort(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
        : KAV_SASHBADevice(DAPort, log, nameSpace, hba)
    {
    }
};

class KAV_SASSCSIProtocolEndpoint : public KAV_SASHBADevice {
public:
    static const std::string _name;
    KAV_SASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
        : KAV_SASHBADevice(SCSIProtocolEndpoint, log, nameSpace, hba)
    {
    }
};

class KAV_SASSCSIProtocolController : public KAV_SASHBADevice {
public:
    static const std::string _name;
    KAV_SASSCSIProtocolController(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
        : KAV_SASHBADevice(SCSIProtocolController, log, nameSpace, hba)
    {
    }
};

class KAV_SASPhysicalPackage : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASPhysicalPackage(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _model, _location;
};

class KAV_SASProduct : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASProduct(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _model, _location;
};

class KAV_SASArraySystemLocation : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASArraySystemLocation(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string slot() const;
    std::string _model, _location;
};

class KAV_SASFirmware : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASFirmware(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _model;
};

class KAV_SASSoftwareIdentityDriver : public KAV_SASHBAElement {
public:
    static const std::string _name;
    KAV_SASSoftwareIdentityDriver(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _model;
};

} // namespace KAV

#endif
