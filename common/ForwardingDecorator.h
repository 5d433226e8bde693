#ifndef KAV_FORWARDINGDECORATOR_H
#define KAV_FORWARDINGDECORATOR_H
// The shape the autostart and timing decorators share: one object of all
// four provider kinds that forwards every request operation, unchanged, to
// the object below it. The decorator (Derived) says how the object below is
// reached for each kind (instanceProvider(), associationProvider(),
// methodProvider(), indicationProvider()) and what happens around each
// call (around(label, call)); the reach is made inside around(), so that a
// failure to reach it is treated like a failure of the call.

#include <string>

#include "CmpiCpp.h"

namespace KAV {

template <typename Derived>
class ForwardingDecorator : public CmpiCpp::CmpiInstanceProvider,
                            public CmpiCpp::CmpiMethodProvider,
                            public CmpiCpp::CmpiAssociationProvider,
                            public CmpiCpp::CmpiIndicationProvider {
public:
    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override
    {
        self().around("enumInstanceNames",
                      [&] { self().instanceProvider()->enumInstanceNames(context, path, result); });
    }
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override
    {
        self().around("enumInstances",
                      [&] { self().instanceProvider()->enumInstances(context, path, properties, result); });
    }
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override
    {
        self().around("getInstance",
                      [&] { self().instanceProvider()->getInstance(context, path, properties, result); });
    }
    void createInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& inst, CmpiCpp::CmpiObjectPathResult& result) override
    {
        self().around("createInstance",
                      [&] { self().instanceProvider()->createInstance(context, path, inst, result); });
    }
    void modifyInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& inst, const char** properties) override
    {
        self().around("modifyInstance",
                      [&] { self().instanceProvider()->modifyInstance(context, path, inst, properties); });
    }
    void deleteInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path) override
    {
        self().around("deleteInstance", [&] { self().instanceProvider()->deleteInstance(context, path); });
    }
    void execQuery(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                   const std::string& language, const std::string& query,
                   CmpiCpp::CmpiObjectPathResult& result) override
    {
        self().around("execQuery",
                      [&] { self().instanceProvider()->execQuery(context, path, language, query, result); });
    }

    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override
    {
        self().around("invokeMethod",
                      [&] { self().methodProvider()->invokeMethod(context, path, methodName, in, result); });
    }

    void associators(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const CmpiCpp::CmpiName& assocClass, const CmpiCpp::CmpiName& resultClass,
                     const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName& resultRole, const char** properties,
                     CmpiCpp::CmpiInstanceResult& result) override
    {
        self().around("associators", [&] {
            self().associationProvider()->associators(context, path, assocClass, resultClass, role, resultRole,
                                                      properties, result);
        });
    }
    void associatorNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                         const CmpiCpp::CmpiName& assocClass, const CmpiCpp::CmpiName& resultClass,
                         const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName& resultRole,
                         CmpiCpp::CmpiObjectPathResult& result) override
    {
        self().around("associatorNames", [&] {
            self().associationProvider()->associatorNames(context, path, assocClass, resultClass, role, resultRole,
                                                          result);
        });
    }
    void references(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                    const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role, const char** properties,
                    CmpiCpp::CmpiInstanceResult& result) override
    {
        self().around("references", [&] {
            self().associationProvider()->references(context, path, resultClass, role, properties, result);
        });
    }
    void referenceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role,
                        CmpiCpp::CmpiObjectPathResult& result) override
    {
        self().around("referenceNames",
                      [&] { self().associationProvider()->referenceNames(context, path, resultClass, role, result); });
    }

    void authorizeFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                         const std::string& className, const CmpiCpp::CmpiObjectPath& path,
                         const std::string& user) override
    {
        self().around("authorizeFilter", [&] {
            self().indicationProvider()->authorizeFilter(context, filter, className, path, user);
        });
    }
    void mustPoll(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter, const std::string& className,
                  const CmpiCpp::CmpiObjectPath& path) override
    {
        self().around("mustPoll", [&] { self().indicationProvider()->mustPoll(context, filter, className, path); });
    }
    void activateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                        const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override
    {
        self().around("activateFilter", [&] {
            self().indicationProvider()->activateFilter(context, filter, className, path, last);
        });
    }
    void deactivateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                          const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override
    {
        self().around("deactivateFilter", [&] {
            self().indicationProvider()->deactivateFilter(context, filter, className, path, last);
        });
    }
    void enableIndications(const CmpiCpp::CmpiContext& context) override
    {
        self().around("enableIndications", [&] { self().indicationProvider()->enableIndications(context); });
    }
    void disableIndications(const CmpiCpp::CmpiContext& context) override
    {
        self().around("disableIndications", [&] { self().indicationProvider()->disableIndications(context); });
    }

protected:
    ForwardingDecorator() {}

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

} // namespace KAV

#endif
