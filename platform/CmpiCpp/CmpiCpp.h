#ifndef CMPICPP_CMPICPP_H
#define CMPICPP_CMPICPP_H
// The object binding of the CMPI provider interface: value classes over the
// encapsulated CMPI types, the provider bases whose function tables route
// the object manager's calls to virtual operations, and the up-call service.
//
// Ownership: every value class owns the CMPI object it wraps and releases
// it with itself; copies are clones. A constructor from a const pointer
// copies the object; one from a non-const pointer takes over an object the
// broker handed out (made by its encapsulated functions, answered by an
// up-call): the broker's object lives only as long as the provider call
// that made it, so the value class keeps a clone and releases the
// original at once.
//
// Names of classes, properties, keys, methods and namespaces compare
// without regard to case, as CIM defines. Two object paths are equal when
// their namespace, class, host and keys are; keys are compared by name and
// value text, in any order. str() gives the one text form of a path:
//   //host/namespace:Class.Key1="text",Key2=12,Ref="//host/ns:Other.K=\"v\""
// (host part only when the path has a host, namespace part only when it has
// a namespace, keys in the order of their names, compared without case;
// strings and references quoted, with '"' and '\' escaped by '\').

#include <ctime>
#include <iosfwd>
#include <sstream>
#include <string>
#include <utility>

#include "CmpiResult.h"
#include "KAVExport.h"
#include "cmpi.h"

class Logger;

namespace CmpiCpp {

class CmpiArray;
class CmpiDateTime;

// ---- status -------------------------------------------------------------
// The one exception type of the binding, thrown by value.
class KAV_EXPORT CmpiStatus {
public:
    CmpiStatus(CMPIrc rc);
    CmpiStatus(int rc);
    CmpiStatus(CMPIrc rc, const std::string& msg);
    CmpiStatus(int rc, const std::string& msg);
    explicit CmpiStatus(const CMPIStatus& status);
    CMPIrc getRC() const { return _rc; }
    const std::string& getMsg() const { return _msg; }
    bool hasMsg() const { return _hasMsg; }
    // "CMPI_RC_ERR_NOT_FOUND (6): message", without ": message" when none.
    std::string str() const;
    static const char* rcName(int rc);

private:
    CMPIrc _rc;
    std::string _msg;
    bool _hasMsg;
};

// ---- plain wrappers -----------------------------------------------------
class KAV_EXPORT CmpiBroker {
public:
    CmpiBroker(const CMPIBroker* broker) : _broker(broker) {}
    const CMPIBroker* toCMPI() const { return _broker; }

private:
    const CMPIBroker* _broker;
};

// A request's or a thread's context; it belongs to the object manager.
class KAV_EXPORT CmpiContext {
public:
    CmpiContext(const CMPIContext* context) : _context(context) {}
    const CMPIContext* toCMPI() const { return _context; }

private:
    const CMPIContext* _context;
};

class KAV_EXPORT CmpiName {
public:
    CmpiName() {}
    CmpiName(const char* name) : _name(name ? name : "") {}
    CmpiName(const std::string& name) : _name(name) {}
    bool operator==(const CmpiName& other) const;
    bool operator!=(const CmpiName& other) const { return !(*this == other); }
    bool operator<(const CmpiName& other) const; // without regard to case
    bool empty() const { return _name.empty(); }
    const std::string& str() const { return _name; }
    const char* c_str() const { return _name.c_str(); }

private:
    std::string _name;
};
KAV_EXPORT std::ostream& operator<<(std::ostream& out, const CmpiName& name);

// ---- values -------------------------------------------------------------
class CmpiObjectPath;
class CmpiInstance;

// One typed value, possibly null, possibly an array. It owns a copy of
// whatever object the value refers to.
class KAV_EXPORT CmpiData {
public:
    CmpiData(); // null, type CMPI_null
    explicit CmpiData(const CMPIData& data); // copies the value
    CmpiData(const CmpiData& other);
    CmpiData& operator=(const CmpiData& other);
    ~CmpiData();

    // The CMPI type; of an array its element type (isArray() tells arrays
    // apart, toCMPI().type carries both).
    CMPIType getType() const { return static_cast<CMPIType>(_data.type & ~CMPI_ARRAY); }
    CMPIValueState getState() const { return _data.state; }
    bool isNull() const;
    bool isArray() const { return (_data.type & CMPI_ARRAY) != 0; }
    std::string str() const; // the plain value text; "" for null
    static std::string typeToString(CMPIType type); // base type name
    static const char* typeName(CMPIType type);     // the same, in place
    const CMPIData& toCMPI() const { return _data; }

    // Conversions to the type the value holds; another type throws
    // CMPI_RC_ERR_TYPE_MISMATCH (13), a null value
    // CMPI_RC_ERR_INVALID_DATA_TYPE (61).
    operator std::string() const;
    operator CMPIUint8() const;
    operator CMPISint8() const;
    operator CMPIUint16() const;
    operator CMPISint16() const;
    operator CMPIUint32() const;
    operator CMPISint32() const;
    operator CMPIUint64() const;
    operator CMPISint64() const;
    operator CMPIReal32() const;
    operator CMPIReal64() const;
    operator CmpiArray() const;
    operator CmpiInstance() const;
    operator CmpiObjectPath() const;
    operator CmpiDateTime() const;
    bool getBoolean() const;

private:
    void need(CMPIType type) const;
    CMPIData _data;
};

class KAV_EXPORT CmpiDateTime {
public:
    explicit CmpiDateTime(const CMPIDateTime* dt); // copies
    explicit CmpiDateTime(CMPIDateTime* dt);       // adopts
    CmpiDateTime(const CmpiDateTime& other);
    CmpiDateTime& operator=(const CmpiDateTime& other);
    ~CmpiDateTime();
    CMPIUint64 getBinaryFormat() const; // microseconds
    time_t getTimeT() const;            // seconds
    bool isInterval() const;
    std::string str() const; // the 25-character CIM form
    const CMPIDateTime* toCMPI() const { return _dt; }

private:
    CMPIDateTime* _dt;
};

class KAV_EXPORT CmpiObjectPath {
public:
    explicit CmpiObjectPath(const CMPIObjectPath* op); // copies
    explicit CmpiObjectPath(CMPIObjectPath* op);       // adopts
    CmpiObjectPath(const CmpiObjectPath& other);
    CmpiObjectPath& operator=(const CmpiObjectPath& other);
    ~CmpiObjectPath();

    bool operator==(const CmpiObjectPath& other) const;
    bool operator!=(const CmpiObjectPath& other) const { return !(*this == other); }
    std::string str() const;
    static std::string textOf(const CMPIObjectPath* op); // str() of a path not held
    CmpiName getClassName() const;
    CmpiName getNameSpace() const;
    std::string getHost() const;
    void setHost(const std::string& host);
    void setNameSpace(const std::string& ns);
    void setClassName(const std::string& className);
    void addKey(const CmpiName& name, const std::string& value);
    void addKey(const CmpiName& name, const char* value);
    void addKey(const CmpiName& name, const CmpiObjectPath& value); // a reference key
    void addKey(const CmpiName& name, const CmpiData& value);
    CmpiData getKey(const CmpiName& name) const; // CMPI_RC_ERR_NO_SUCH_PROPERTY when absent
    unsigned getKeyCount() const;
    std::pair<CmpiName, CmpiData> getKeyAt(unsigned index) const;
    bool empty() const; // no namespace, class or keys: a path made from the broker alone
    bool classPathIsA(const CmpiBroker& broker, const std::string& className) const;
    const CMPIObjectPath* toCMPI() const { return _op; }

private:
    CMPIObjectPath* _op;
};

class KAV_EXPORT CmpiArray {
public:
    explicit CmpiArray(const CMPIArray* array); // copies
    explicit CmpiArray(CMPIArray* array);       // adopts
    CmpiArray(const CmpiArray& other);
    CmpiArray& operator=(const CmpiArray& other);
    ~CmpiArray();
    unsigned getSize() const;
    CMPIType getSimpleType() const;
    CmpiData getElementAt(unsigned index) const;
    // The value must be of the array's element type; elements never set
    // stay null.
    void setElementAt(unsigned index, CMPIUint8 value);
    void setElementAt(unsigned index, CMPISint8 value);
    void setElementAt(unsigned index, CMPIUint16 value);
    void setElementAt(unsigned index, CMPISint16 value);
    void setElementAt(unsigned index, CMPIUint32 value);
    void setElementAt(unsigned index, CMPISint32 value);
    void setElementAt(unsigned index, CMPIUint64 value);
    void setElementAt(unsigned index, CMPISint64 value);
    void setElementAt(unsigned index, CMPIReal32 value);
    void setElementAt(unsigned index, CMPIReal64 value);
    void setElementAt(unsigned index, bool value);
    void setElementAt(unsigned index, const char* value);
    void setElementAt(unsigned index, const std::string& value);
    void setElementAt(unsigned index, const CmpiObjectPath& value);
    void setElementAt(unsigned index, const CmpiDateTime& value);
    void setElementAt(unsigned index, const CmpiData& value);
    const CMPIArray* toCMPI() const { return _array; }

private:
    void set(unsigned index, const CMPIValue& value, CMPIType type);
    CMPIArray* _array;
};

class KAV_EXPORT CmpiInstance {
public:
    explicit CmpiInstance(const CMPIInstance* inst); // copies
    explicit CmpiInstance(CMPIInstance* inst);       // adopts
    CmpiInstance(const CmpiInstance& other);
    CmpiInstance& operator=(const CmpiInstance& other);
    ~CmpiInstance();

    // The overload fixes the property's CIM type; properties keep the
    // order in which they were first added.
    void addProperty(const CmpiName& name, const std::string& value);
    void addProperty(const CmpiName& name, const char* value);
    void addProperty(const CmpiName& name, const std::stringstream& value);
    void addProperty(const CmpiName& name, const std::ostringstream& value);
    void addProperty(const CmpiName& name, bool value);
    void addProperty(const CmpiName& name, CMPIUint8 value);
    void addProperty(const CmpiName& name, CMPISint8 value);
    void addProperty(const CmpiName& name, CMPIUint16 value);
    void addProperty(const CmpiName& name, CMPISint16 value);
    void addProperty(const CmpiName& name, CMPIUint32 value);
    void addProperty(const CmpiName& name, CMPISint32 value);
    void addProperty(const CmpiName& name, CMPIUint64 value);
    void addProperty(const CmpiName& name, CMPISint64 value);
    void addProperty(const CmpiName& name, CMPIReal32 value);
    void addProperty(const CmpiName& name, CMPIReal64 value);
    void addProperty(const CmpiName& name, const CmpiArray& value);
    void addProperty(const CmpiName& name, const CmpiDateTime& value);
    void addProperty(const CmpiName& name, const CmpiObjectPath& value);
    void addProperty(const CmpiName& name, const CmpiInstance& value); // embedded instance
    void addProperty(const CmpiName& name, const CmpiData& value);

    CmpiData getProperty(const CmpiName& name) const; // CMPI_RC_ERR_NOT_FOUND when absent
    unsigned getPropertyCount() const;
    std::pair<CmpiName, CmpiData> getPropertyAt(unsigned index) const;
    CmpiObjectPath getPath() const;
    CmpiName getClassName() const;
    const CMPIInstance* toCMPI() const { return _inst; }

private:
    void set(const CmpiName& name, const CMPIValue& value, CMPIType type);
    void unpack();
    CMPIInstance* _inst;
    // Held as a clone, which a broker may keep packed in one block (see unpack).
    bool _packed = true;
};

class KAV_EXPORT CmpiArgs {
public:
    explicit CmpiArgs(const CMPIArgs* args); // copies
    explicit CmpiArgs(CMPIArgs* args);       // adopts
    CmpiArgs(const CmpiArgs& other);
    CmpiArgs& operator=(const CmpiArgs& other);
    ~CmpiArgs();
    void addArg(const CmpiName& name, const std::string& value);
    void addArg(const CmpiName& name, const char* value);
    void addArg(const CmpiName& name, bool value);
    void addArg(const CmpiName& name, CMPIUint8 value);
    void addArg(const CmpiName& name, CMPIUint16 value);
    void addArg(const CmpiName& name, CMPIUint32 value);
    void addArg(const CmpiName& name, CMPIUint64 value);
    void addArg(const CmpiName& name, CMPISint32 value);
    void addArg(const CmpiName& name, const CmpiObjectPath& value);
    void addArg(const CmpiName& name, const CmpiArray& value);
    void addArg(const CmpiName& name, const CmpiDateTime& value);
    void addArg(const CmpiName& name, const CmpiData& value);
    CmpiData getArg(const CmpiName& name) const; // CMPI_RC_ERR_NO_SUCH_PROPERTY when absent
    unsigned getArgCount() const;
    std::pair<CmpiName, CmpiData> getArgAt(unsigned index) const;
    const CMPIArgs* toCMPI() const { return _args; }
    CMPIArgs* toCMPI() { return _args; }

private:
    void add(const CmpiName& name, const CMPIValue& value, CMPIType type);
    CMPIArgs* _args;
};

// The answer of an up-call: instances or object paths, read once.
class KAV_EXPORT CmpiEnumeration {
public:
    explicit CmpiEnumeration(CMPIEnumeration* en); // adopts
    CmpiEnumeration(const CmpiEnumeration& other);
    CmpiEnumeration& operator=(const CmpiEnumeration& other);
    ~CmpiEnumeration();
    bool hasNext() const;
    CmpiData getNext();
    const CMPIEnumeration* toCMPI() const { return _en; }

private:
    CMPIEnumeration* _en;
};

// ---- factories ----------------------------------------------------------
// A real's one text, wherever one is written (a key's, a string's, the
// CIM-XML front's): the shortest that reads back as the same value of its
// type (real32 or real64), its mantissa with a decimal point (a whole
// number as "100.0", a large one as "1.0e+20"), as the grammar of real
// values has it and strict clients want; what is no number or infinite as
// nonFiniteText writes it.
KAV_EXPORT std::string realText(double d, bool real32);
// A real that is no number or is infinite, as XML Schema writes it: "NaN",
// "INF" or "-INF" (the grammar of CIM's reals has none of them). The
// object manager's socket, whose JSON has no such numbers either, carries
// them as these texts. Null for a finite real.
KAV_EXPORT const char* nonFiniteText(double d);

KAV_EXPORT CmpiObjectPath makeCmpiObjectPath(const CmpiBroker& broker);
KAV_EXPORT CmpiObjectPath makeCmpiObjectPath(const CmpiBroker& broker, const std::string& ns,
                                             const std::string& className);
KAV_EXPORT CmpiObjectPath makeCmpiObjectPath(const CmpiBroker& broker, const std::string& ns,
                                             const std::string& className, const std::string& host);
KAV_EXPORT CmpiInstance makeCmpiInstance(const CmpiBroker& broker, const CmpiObjectPath& path);
KAV_EXPORT CmpiArray makeCmpiArray(const CmpiBroker& broker, unsigned count, CMPIType elementType);
KAV_EXPORT CmpiArgs makeCmpiArgs(const CmpiBroker& broker);
// A point in time, seconds since the epoch.
KAV_EXPORT CmpiDateTime makeCmpiDateTime(const CmpiBroker& broker, time_t seconds);
// Microseconds: since the epoch, or the length of an interval.
KAV_EXPORT CmpiDateTime makeCmpiDateTime(const CmpiBroker& broker, CMPIUint64 microseconds, bool isInterval);
// The 25-character CIM form ("yyyymmddhhmmss.mmmmmmsutc" or the interval
// form "ddddddddhhmmss.mmmmmm:000"); a malformed text throws
// CMPI_RC_ERR_INVALID_PARAMETER.
KAV_EXPORT CmpiDateTime makeCmpiDateTime(const CmpiBroker& broker, const std::string& text);
KAV_EXPORT CmpiDateTime makeCurrentDateTime(const CmpiBroker& broker);

// ---- up-calls to the object manager --------------------------------------
// Every failure, a returned status other than CMPI_RC_OK or a missing
// answer, is thrown as CmpiStatus.
class KAV_EXPORT CmpiMBService {
public:
    CmpiMBService(const CMPIBroker* broker, Logger& log);
    CmpiMBService(const CmpiBroker& broker, Logger& log);
    ~CmpiMBService();
    CmpiMBService(const CmpiMBService&) = delete;
    CmpiMBService& operator=(const CmpiMBService&) = delete;

    CmpiInstance getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties);
    CmpiEnumeration enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                  const char** properties);
    CmpiEnumeration enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path);
    CmpiObjectPath createInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                  const CmpiInstance& instance);
    void modifyInstance(const CmpiContext& context, const CmpiObjectPath& path, const CmpiInstance& instance,
                        const char** properties);
    void deleteInstance(const CmpiContext& context, const CmpiObjectPath& path);
    CmpiEnumeration associators(const CmpiContext& context, const CmpiObjectPath& path,
                                const CmpiName& assocClass, const CmpiName& resultClass, const CmpiName& role,
                                const CmpiName& resultRole, const char** properties);
    CmpiEnumeration associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                    const CmpiName& assocClass, const CmpiName& resultClass,
                                    const CmpiName& role, const CmpiName& resultRole);
    CmpiEnumeration references(const CmpiContext& context, const CmpiObjectPath& path,
                               const CmpiName& resultClass, const CmpiName& role, const char** properties);
    CmpiEnumeration referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                   const CmpiName& resultClass, const CmpiName& role);
    // The method's return value; output arguments are added to out.
    CmpiData invokeMethod(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& method,
                          const CmpiArgs& in, CmpiArgs& out);
    void deliverIndication(const CmpiContext& context, const CmpiName& ns, const CmpiInstance& indication);

private:
    const CMPIBroker* _broker;
    Logger* _log; // a copy of the caller's logger
};

// ---- providers ----------------------------------------------------------
class KAV_EXPORT CmpiProvider {
public:
    enum unloadBehaviour { okToUnload = 0, doNotUnloadNow = 1, neverUnload = 2 };
    CmpiProvider();
    virtual ~CmpiProvider();
    virtual unloadBehaviour unloadOK(const CmpiContext& context);
    virtual void cleanup(const CmpiContext& context, bool terminating);
    virtual const CMPIBroker* getBroker() = 0;
    // One count for every function table handed out; the binding deletes
    // the provider when the object manager has cleaned up the last of them
    // on termination, just before it unloads the module.
    void incRefcount();
    int decRefcount();
    int getRefcount() const;

private:
    CmpiProvider(const CmpiProvider&) = delete;
    CmpiProvider& operator=(const CmpiProvider&) = delete;
    volatile int _refcount;
};

class KAV_EXPORT CmpiInstanceProvider : public virtual CmpiProvider {
public:
    CmpiInstanceProvider();
    virtual ~CmpiInstanceProvider();
    virtual void enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                   CmpiObjectPathResult& result);
    virtual void enumInstances(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                               CmpiInstanceResult& result);
    virtual void getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                             CmpiInstanceResult& result);
    // These four answer CMPI_RC_ERR_NOT_SUPPORTED unless overridden.
    virtual void createInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                const CmpiInstance& inst, CmpiObjectPathResult& result);
    virtual void modifyInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                const CmpiInstance& inst, const char** properties);
    virtual void deleteInstance(const CmpiContext& context, const CmpiObjectPath& path);
    virtual void execQuery(const CmpiContext& context, const CmpiObjectPath& path, const std::string& language,
                           const std::string& query, CmpiObjectPathResult& result);
    CMPIInstanceMI* getInstanceMI() { return &_mi; }

private:
    CMPIInstanceMI _mi;
};

class KAV_EXPORT CmpiMethodProvider : public virtual CmpiProvider {
public:
    CmpiMethodProvider();
    virtual ~CmpiMethodProvider();
    virtual void invokeMethod(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& methodName,
                              const CmpiArgs& in, CmpiMethodResult& result);
    CMPIMethodMI* getMethodMI() { return &_mi; }

private:
    CMPIMethodMI _mi;
};

class KAV_EXPORT CmpiAssociationProvider : public virtual CmpiProvider {
public:
    CmpiAssociationProvider();
    virtual ~CmpiAssociationProvider();
    virtual void associators(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& assocClass,
                             const CmpiName& resultClass, const CmpiName& role, const CmpiName& resultRole,
                             const char** properties, CmpiInstanceResult& result);
    virtual void associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                 const CmpiName& assocClass, const CmpiName& resultClass, const CmpiName& role,
                                 const CmpiName& resultRole, CmpiObjectPathResult& result);
    virtual void references(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& resultClass,
                            const CmpiName& role, const char** properties, CmpiInstanceResult& result);
    virtual void referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                const CmpiName& resultClass, const CmpiName& role, CmpiObjectPathResult& result);
    CMPIAssociationMI* getAssociationMI() { return &_mi; }

private:
    CMPIAssociationMI _mi;
};

// The operations return nothing; a filter that is not refused by a thrown
// CmpiStatus is authorised, and no provider has to be polled.
class KAV_EXPORT CmpiIndicationProvider : public virtual CmpiProvider {
public:
    CmpiIndicationProvider();
    virtual ~CmpiIndicationProvider();
    virtual void authorizeFilter(const CmpiContext& context, const CMPISelectExp* filter,
                                 const std::string& className, const CmpiObjectPath& path, const std::string& user);
    virtual void mustPoll(const CmpiContext& context, const CMPISelectExp* filter, const std::string& className,
                          const CmpiObjectPath& path);
    // last: the first activation of a filter on activateFilter, the last
    // deactivation on deactivateFilter.
    virtual void activateFilter(const CmpiContext& context, const CMPISelectExp* filter,
                                const std::string& className, const CmpiObjectPath& path, bool last);
    virtual void deactivateFilter(const CmpiContext& context, const CMPISelectExp* filter,
                                  const std::string& className, const CmpiObjectPath& path, bool last);
    virtual void enableIndications(const CmpiContext& context);
    virtual void disableIndications(const CmpiContext& context);
    CMPIIndicationMI* getIndicationMI() { return &_mi; }

private:
    CMPIIndicationMI _mi;
};

} // namespace CmpiCpp

#endif
