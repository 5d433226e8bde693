#ifndef CIMOM_CLASSREPOSITORY_H
#define CIMOM_CLASSREPOSITORY_H
// The class declarations the object manager serves, from the "declare"
// lines of its class hierarchy file (see scripts/schema-classes.py): the
// qualifier declarations are read at the start, a class only where it
// is asked for (its line is found again by its place in the file, so that
// what is not asked costs nothing but its place).
//
// A class as served (GetClass, EnumerateClasses) is its chain of
// declarations from the root down, resolved: its properties and methods
// with those it inherits (propagated, their class of origin kept), its
// qualifiers and theirs with those of its superclass that go to
// subclasses (propagated, each typed by its declaration):
//   {"name", "superclass"?, "qualifiers": [Q], "properties": [P], "methods": [M]}
//   Q: {"name", "type", "array"?, "value"?, "propagated"?, "overridable"?: false,
//       "toSubclass"?: false, "translatable"?: true}
//   P: {"name", "type" (a CIM type or "reference"), "array"?, "arraySize"?,
//       "referenceClass"?, "classOrigin"?, "propagated"?, "qualifiers"?, "value"?}
//   M: {"name", "type", "classOrigin"?, "propagated"?, "qualifiers"?, "parameters": [P]}
// A qualifier declaration: {"name", "type", "array", "arraySize"?, "value"?,
// "scope": [...], "flavor": [...]}, flavors and scopes in lower case.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Cimom {

// What a class is asked with, as the operations have it.
struct ClassFlags {
    bool localOnly = true;          // only what the class itself declares or overrides
    bool includeQualifiers = true;  // none at all when false
    bool includeClassOrigin = false; // each property's and method's class of origin
    // Only the properties named (any case), where given.
    bool someProperties = false;
    std::vector<std::string> properties;
};

class ClassRepository {
public:
    ClassRepository() = default; // declares nothing
    // Reads the declarations' places in the file; a declaration line that
    // is not one throws std::runtime_error naming the file and line.
    explicit ClassRepository(const std::string& file);
    ~ClassRepository();
    ClassRepository(const ClassRepository&) = delete;
    ClassRepository& operator=(const ClassRepository&) = delete;

    bool declares(const std::string& cls) const;
    // The class's own declaration, read from the file (only its name where
    // it is not declared); an unreadable one throws CmpiCpp::CmpiStatus
    // CMPI_RC_ERR_FAILED.
    nlohmann::json declaration(const std::string& cls) const;
    const std::map<std::string, nlohmann::json>& qualifiers() const { return _qualifiers; } // by lower-case name

    // The class as served of its declarations, root first.
    nlohmann::json resolve(const std::vector<nlohmann::json>& chain, const ClassFlags& flags) const;

private:
    std::string _file;
    int _fd = -1;
    struct Place {
        uint64_t offset;
        uint32_t size;
    };
    std::map<std::string, Place> _classes;             // lower-case name -> its line's JSON
    std::map<std::string, nlohmann::json> _qualifiers; // lower-case name -> declaration
};

class ObjectManager;

// The class operations of the object manager's socket, on its repository
// and hierarchy; failures throw CmpiCpp::CmpiStatus as the operations
// answer them (an unknown namespace CMPI_RC_ERR_INVALID_NAMESPACE; a class
// the namespace lacks CMPI_RC_ERR_NOT_FOUND for getClass,
// CMPI_RC_ERR_INVALID_CLASS for the enumerations).
nlohmann::json getClass(const ObjectManager& om, const std::string& ns, const std::string& cls,
                        const ClassFlags& flags);
// The subclasses of cls ("": the roots), all of them below it when deep,
// each before its own; names only, or each class as served.
void enumerateClasses(const ObjectManager& om, const std::string& ns, const std::string& cls, bool deep,
                      bool names, const ClassFlags& flags, const std::function<void(nlohmann::json&&)>& sink);
nlohmann::json getQualifier(const ObjectManager& om, const std::string& ns, const std::string& name);
nlohmann::json enumerateQualifiers(const ObjectManager& om, const std::string& ns);

} // namespace Cimom

#endif
