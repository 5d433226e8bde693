#ifndef KAV_DECORATORUTILS_H
#define KAV_DECORATORUTILS_H
// What the provider decorators share: the factory types that build the
// object below a decorator, the casts to the four provider kinds, and the
// masking of secrets in logged method arguments.

#include <string>

#include "CmpiCpp.h"
#include "KAVExport.h"

class Logger;

namespace KAV {

// A new provider object, owned by the caller.
typedef CmpiCpp::CmpiProvider* (*ProviderFactory)(const CmpiCpp::CmpiBroker& broker, Logger& log);
typedef CmpiCpp::CmpiProvider* (*ProviderFactoryExe)(const CmpiCpp::CmpiBroker& broker, Logger& log,
                                                     const CMPIContext* context);

// By the object's run-time type; a null pointer or an object of another
// kind throws CmpiStatus 100 ("Not an instance provider", ...). Never null.
KAV_EXPORT CmpiCpp::CmpiInstanceProvider* asInstanceProvider(CmpiCpp::CmpiProvider* p);
KAV_EXPORT CmpiCpp::CmpiAssociationProvider* asAssociationProvider(CmpiCpp::CmpiProvider* p);
KAV_EXPORT CmpiCpp::CmpiMethodProvider* asMethodProvider(CmpiCpp::CmpiProvider* p);
KAV_EXPORT CmpiCpp::CmpiIndicationProvider* asIndicationProvider(CmpiCpp::CmpiProvider* p);

// The text of a method argument's value as the log may show it: the value
// of an argument whose name speaks of a password, passphrase, secret or
// credential is masked whole, and the user information of a URI
// ("scheme://user:password@host") in any value is masked.
KAV_EXPORT std::string loggableArgValue(const std::string& name, const std::string& value);

} // namespace KAV

#endif
