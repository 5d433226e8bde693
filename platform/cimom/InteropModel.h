#ifndef CIMOM_INTEROPMODEL_H
#define CIMOM_INTEROPMODEL_H
// The object manager's own model in its interop namespace, where clients
// look first for what a CIM server is: the object manager itself
// (KAVCIM_ObjectManager, with its name and version), a KAVCIM_Namespace
// for each namespace it serves (KAVCIM_NamespaceInManager), its CIM-XML
// communication mechanism (KAVCIM_CommMechanismForManager), and, where a
// provider serves the host's central computer system in root/qnz, what
// ties the object manager and the mechanism to it (KAVCIM_HostedService,
// KAVCIM_HostedAccessPoint: references into another namespace).
//
// The model is made afresh from the object manager's lists and the host's
// name for each request that reaches it, and is read-only: a create,
// modify or delete of its classes is refused.

#include <string>

#include "ObjectManager.h"
#include "cmpi.h"

namespace Cimom {
namespace Interop {

constexpr char nameSpace[] = "interop";
constexpr char omVersion[] = "1.0";

// Whether a create, modify or delete of the class in the namespace would
// change the model (one of its classes, a subclass of one, or a class one
// of them derives from): such requests throw CMPI_RC_ERR_NOT_SUPPORTED.
void refuseChange(const ObjectManager& om, const std::string& ns, const std::string& cls);

// The model's instances (or their paths) of the class and its subclasses
// in the namespace, to the sink.
void enumerate(const ObjectManager& om, const std::string& ns, const std::string& cls, bool namesOnly,
               const ObjectManager::Sink& sink);

// The model's instance of that path to the sink; false where the model has
// none.
bool getInstance(const ObjectManager& om, const CMPIObjectPath* op, const ObjectManager::Sink& sink);

// The model's associations of the object at op in interop (one of the
// model's), as ObjectManager::associations has them: for
// Associators, the far end's instance, which for the computer system its
// provider gives (with the property list; a far end it does not find is
// left out).
void associations(ObjectManager& om, const AssociationFilter& asked, const CMPIContext* ctx, const CMPIObjectPath* op,
                  const char** props, const ObjectManager::Sink& sink);

} // namespace Interop
} // namespace Cimom

#endif
