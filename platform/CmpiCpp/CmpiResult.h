#ifndef CMPICPP_CMPIRESULT_H
#define CMPICPP_CMPIRESULT_H
// The result sinks a provider delivers into. They hold no data and are all
// inline, so every library that names them carries its own copy; the
// concrete sinks that reach the object manager are the binding's.

#include <string>

#include "cmpi.h"

namespace CmpiCpp {

class CmpiData;
class CmpiName;
class CmpiObjectPath;
class CmpiInstance;

class CmpiResult {
public:
    CmpiResult() {}
    virtual ~CmpiResult() {}
};

class CmpiObjectPathResult : public CmpiResult {
public:
    CmpiObjectPathResult() {}
    virtual ~CmpiObjectPathResult() {}
    virtual void deliver(const CmpiObjectPath& data) = 0;
};

class CmpiInstanceResult : public CmpiResult {
public:
    CmpiInstanceResult() {}
    virtual ~CmpiInstanceResult() {}
    virtual void deliver(const CmpiInstance& data) = 0;
};

// The first fifteen deliver the method's return value, the named fifteen
// its output arguments.
class CmpiMethodResult : public CmpiResult {
public:
    CmpiMethodResult() {}
    virtual ~CmpiMethodResult() {}
    virtual void deliver(const CmpiData& value) = 0;
    virtual void deliver(CMPIUint8 value) = 0;
    virtual void deliver(CMPISint8 value) = 0;
    virtual void deliver(CMPIUint16 value) = 0;
    virtual void deliver(CMPISint16 value) = 0;
    virtual void deliver(CMPIUint32 value) = 0;
    virtual void deliver(CMPISint32 value) = 0;
    virtual void deliver(CMPIUint64 value) = 0;
    virtual void deliver(CMPISint64 value) = 0;
    virtual void deliver(CMPIReal32 value) = 0;
    virtual void deliver(CMPIReal64 value) = 0;
    virtual void deliver(bool value) = 0;
    virtual void deliver(const char* value) = 0;
    virtual void deliver(const std::string& value) = 0;
    virtual void deliver(const CmpiObjectPath& value) = 0;
    virtual void deliver(const CmpiName& key, const CmpiData& value) = 0;
    virtual void deliver(const CmpiName& key, CMPIUint8 value) = 0;
    virtual void deliver(const CmpiName& key, CMPISint8 value) = 0;
    virtual void deliver(const CmpiName& key, CMPIUint16 value) = 0;
    virtual void deliver(const CmpiName& key, CMPISint16 value) = 0;
    virtual void deliver(const CmpiName& key, CMPIUint32 value) = 0;
    virtual void deliver(const CmpiName& key, CMPISint32 value) = 0;
    virtual void deliver(const CmpiName& key, CMPIUint64 value) = 0;
    virtual void deliver(const CmpiName& key, CMPISint64 value) = 0;
    virtual void deliver(const CmpiName& key, CMPIReal32 value) = 0;
    virtual void deliver(const CmpiName& key, CMPIReal64 value) = 0;
    virtual void deliver(const CmpiName& key, bool value) = 0;
    virtual void deliver(const CmpiName& key, const char* value) = 0;
    virtual void deliver(const CmpiName& key, const std::string& value) = 0;
    virtual void deliver(const CmpiName& key, const CmpiObjectPath& value) = 0;
};

} // namespace CmpiCpp

#endif
