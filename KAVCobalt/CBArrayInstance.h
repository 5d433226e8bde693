#ifndef KAV_CBARRAYINSTANCE_H
#define KAV_CBARRAYINSTANCE_H
// What every instance class of the array module shares: its own logger
// (the provider's source, ":" and the class name), its namespace, the
// number the factory gave its controller and the adapter's controller
// object (not owned), the path of its class under the local host, the
// instance made on that path, and the last-seen controller record read
// afresh whenever keys or properties need it. Nothing is cached.

#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "CobaltController.h"
#include "CobaltControllerData.h"
#include "Logger.h"

namespace KAV {

class CBArrayInstance : public CmpiManagedInstance {
public:
    // className must outlive the instance (each class passes its static _name).
    CBArrayInstance(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                    CobaltController* cb);
    ~CBArrayInstance() override;

    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    int getControllerID() const { return _id; }
    CobaltController* getController() const { return _cb; }
    // The classes without change detection of their own only log.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

protected:
    // The controller record as the change engine last took it over.
    CobaltControllerData lastRecord() const { return _cb->getLastCBData(); }
    // The class's path with no keys yet.
    CmpiCpp::CmpiObjectPath classPath() const;
    // An instance on this object's own path.
    CmpiCpp::CmpiInstance newInstance();

    const std::string _nameSpace;
    Logger _log;
    const std::string& _className;
    const int _id;
    CobaltController* const _cb;
};

// An array class scoped by the array system, keyed by CreationClassName,
// SystemCreationClassName, SystemName (the array system name) and its own
// identifier under idKey; the classes differ only in the identifier and
// the key's name.
class CBSystemScopedInstance : public CBArrayInstance {
public:
    CmpiCpp::CmpiObjectPath getPath() override;

protected:
    // idKey must outlive the instance (each class passes a literal).
    CBSystemScopedInstance(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                           CobaltController* cb, const char* idKey);
    // The fourth key's value, by the controller record.
    virtual std::string identifier(const CobaltControllerData& cd) const = 0;
    // The four keys as the instance's first properties, in the path's order.
    void addKeyProperties(CmpiCpp::CmpiInstance& inst, const CobaltControllerData& cd) const;

private:
    const char* const _idKey;
};

// An array class with an extrinsic method ("Identify"), which the
// provider's class-method dispatch reaches by the instance's path.
class CBMethodTarget {
public:
    virtual ~CBMethodTarget() = default;
    // The method's return value; 17 for a method it does not know.
    virtual int invokeExtrinsic(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in) = 0;
};

// The uint32 "Duration" argument of "Identify", in seconds, as the tenths
// of a second the controller takes. A Duration whose tenths would not fit
// in 32 bits is refused like an argument of another type.
enum DurationArg { DurationOK, DurationMissing, DurationRefused };
DurationArg identifyDuration(const CmpiCpp::CmpiArgs& in, uint32_t& tenths);

// Array and string-array helpers of the array classes.
CmpiCpp::CmpiArray cbUint16Array(std::initializer_list<unsigned> values);
CmpiCpp::CmpiArray cbStringArray(std::initializer_list<std::string> values);

// The states every array device reports alike: "EnabledDefault" 2
// (enabled), "EnabledState" 5 (not applicable), "RequestedState" 12 (not
// applicable).
void addEnabledStates(CmpiCpp::CmpiInstance& inst);
// "HealthState", a one-element "OperationalStatus" and its
// "StatusDescriptions", then the enabled states.
void addDeviceStatus(CmpiCpp::CmpiInstance& inst, unsigned health, unsigned operational,
                     const std::string& description);

} // namespace KAV

#endif
