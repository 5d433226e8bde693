#ifndef KAV_BLADEENCLOSURE_H
#define KAV_BLADEENCLOSURE_H
// The enclosure that holds this server (a blade enclosure, or the
// multi-node chassis of which it is one node) seen as a computer system,
// its enclosure manager's firmware, the collection that carries its status
// and this server's bay in it. Each keeps its own copy of the adapter's
// records; the status and the firmware version are read anew at each
// request.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/BladeMRA/BladeMRA.h"

namespace KAV {

class KAV_BladeEnclosureCS : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_BladeEnclosureCS(Logger& log, const std::string& nameSpace, const BladeMRADataObject& enclosure);
    ~KAV_BladeEnclosureCS() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    std::string name();
    const std::string _nameSpace;
    Logger _log;
    BladeMRADataObject _bladeMRAObject;
};

class KAV_BladeEnclosureFW : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_BladeEnclosureFW(Logger& log, const std::string& nameSpace, const BladeMRADataObject& enclosure);
    ~KAV_BladeEnclosureFW() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    BladeMRADataObject _bladeMRAObject;
};

class KAV_BladeEnclosureCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_BladeEnclosureCollection(Logger& log, const std::string& nameSpace, const BladeMRADataObject& enclosure);
    ~KAV_BladeEnclosureCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    BladeMRADataObject _bladeMRAObject;
};

class KAV_BladeCSLocation : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_BladeCSLocation(Logger& log, const std::string& nameSpace, const BladeDataObject& blade,
                        const BladeMRADataObject& enclosure);
    ~KAV_BladeCSLocation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    std::string bay();
    const std::string _nameSpace;
    Logger _log;
    BladeDataObject _bladeMRAObject;
    BladeMRADataObject _enclosureObject;
};

} // namespace KAV

#endif
