#ifndef CIMOM_DECLARED_H
#define CIMOM_DECLARED_H
// What the instances the object manager keeps are held to: their class's
// declaration. A kept instance's class is declared in its namespace and is
// not abstract; each property it gives is declared, in the declared type;
// each of its keys has a value. A value that comes in another form than
// declared is read as the declared type where it can be (a reference's
// text as that reference, an integer as another integer type it fits, a
// number or a boolean as its text for a string) and refused otherwise: a
// reference is never read as a string, nor a string that names no path as
// a reference. The store's index reads a path's keys by the same rule, so
// that a look-up and a create agree on what a key is.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "cmpi.h"

namespace Cimom {

class ObjectManager;

struct DeclaredProperty {
    std::string name; // as declared
    CMPIType type;    // of the value, or of each element of an array; CMPI_ref for a reference
    bool array = false;
    bool key = false;
    bool embedded = false; // a string that carries an instance
};

struct DeclaredClass {
    std::string name;
    bool abstract = false;
    std::vector<DeclaredProperty> properties; // with those it inherits
    // The property of that name (any case), or null.
    const DeclaredProperty* property(const std::string& name) const;
};

// The declarations of the object manager's classes, each read once from
// its class repository where it is first asked for, then remembered (a
// few hundred classes at most).
class Declarations {
public:
    explicit Declarations(const ObjectManager& om) : _om(om) {}
    // The class as the namespace has it; null where the namespace lacks it
    // or it has no declaration.
    std::shared_ptr<const DeclaredClass> of(const std::string& ns, const std::string& cls) const;

private:
    const ObjectManager& _om;
    mutable std::mutex _mutex;
    mutable std::unordered_map<std::string, std::shared_ptr<const DeclaredClass>> _classes; // by lower-case name
};

// The class of an instance to be kept: CMPI_RC_ERR_INVALID_CLASS where the
// namespace lacks its declaration or it is abstract.
std::shared_ptr<const DeclaredClass> keptClass(const Declarations& declared, const std::string& ns,
                                               const std::string& cls);

// A property of a kept instance as it is to be kept: the value read as the
// class declares it (owned by the caller; a null stays a null of the
// declared type). of names the instance in what is refused:
// CMPI_RC_ERR_NO_SUCH_PROPERTY for a property the class does not declare,
// CMPI_RC_ERR_TYPE_MISMATCH for a value that cannot be read as declared,
// CMPI_RC_ERR_INVALID_PARAMETER for a null key. The create and modify of a
// kept instance both hold each property given to this.
CMPIData keptValue(const DeclaredClass& cls, const std::string& name, const CMPIData& value, const std::string& of);

// An instance to be kept held to its class (see keptValue): its properties
// and its path's keys read as declared, a key its path lacks taken from
// the property of its name; for an indication filter or listener
// destination, the keys withSystemKeys fills where neither gives them, as
// properties and keys alike. Then no declared key may be missing or null.
// Throws as keptValue does.
void holdToDeclaration(const ObjectManager& om, const DeclaredClass& cls, CMPIInstance* inst);

// Whether the class is an indication filter's or listener destination's,
// whose paths may leave out the keys withSystemKeys fills.
bool fillsSystemKeys(const std::function<bool(const std::string& cls, const std::string& base)>& isA,
                     const std::string& cls);

// The keys an indication filter's or listener destination's path may
// leave out, as they are filled when one is kept: CreationClassName its
// class as declared (declaredName, whatever the path's spelling),
// SystemCreationClassName CIM_ComputerSystem, SystemName this host's name.
// A copy of the path (the caller's) with those it lacks filled, or null
// where it lacks none or is of another class.
CMPIObjectPath* withSystemKeys(const std::function<bool(const std::string& cls, const std::string& base)>& isA,
                               const CMPIObjectPath* op, const std::string& declaredName);

// Whether a key of the class compares as a reference: declared as one, or,
// where the class does not declare it, given as one. A value for a key
// declared otherwise than it comes that cannot be read as declared throws
// CMPI_RC_ERR_TYPE_MISMATCH (naming the path).
bool referenceKey(const DeclaredClass* cls, const std::string& name, const CMPIData& value,
                  const CMPIObjectPath* path);

} // namespace Cimom

#endif
