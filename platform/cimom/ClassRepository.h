#ifndef CIMOM_CLASSREPOSITORY_H
#define CIMOM_CLASSREPOSITORY_H
// The object manager's class hierarchy file (see scripts/schema-classes.py),
// read once at the start: its namespaces with the classes each lists, each
// class's superclass, and the class declarations it serves, from its
// "declare" lines. The qualifier declarations are kept; a class's own
// declaration is read only where it is asked for (its line is found again
// by its place in the file, so that what is not asked costs nothing but its
// place).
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
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OmObjects.h"

namespace Cimom {

// What a class is asked with, as the operations have it.
struct ClassFlags {
    bool localOnly = true;          // only what the class itself declares or overrides
    bool includeQualifiers = true;  // none at all when false
    bool includeClassOrigin = false; // each property's and method's class of origin
    // Only the properties named (any case), where given: as given, and
    // looked up.
    bool someProperties = false;
    std::vector<std::string> properties;
    NameSet named;
};

class ClassRepository {
public:
    // What resolved classes it keeps may take, by default.
    static constexpr size_t defaultCacheBytes = 16u << 20;
    explicit ClassRepository(size_t cacheBytes = defaultCacheBytes); // declares nothing
    // Reads the hierarchy and the declarations' places in the file; a line
    // that is none of its kinds ("namespace NAME [Class...]", "Class
    // [Superclass]", "declare class|qualifier NAME {...}") throws
    // std::runtime_error naming the file and line.
    explicit ClassRepository(const std::string& file, size_t cacheBytes = defaultCacheBytes);
    ~ClassRepository();
    ClassRepository(const ClassRepository&) = delete;
    ClassRepository& operator=(const ClassRepository&) = delete;

    // The hierarchy's lines, in the file's order, as spelled there: each
    // namespace with the classes it lists, each class with its superclass
    // ("" for a root).
    struct Listed {
        std::string nameSpace;
        std::vector<std::string> classes;
    };
    const std::vector<Listed>& nameSpaces() const { return _listed; }
    const std::vector<std::pair<std::string, std::string>>& superclasses() const { return _superclasses; }

    bool declares(const std::string& cls) const;
    // The class's own declaration, read from the file (only its name where
    // it is not declared); an unreadable one throws CmpiCpp::CmpiStatus
    // CMPI_RC_ERR_FAILED.
    nlohmann::json declaration(const std::string& cls) const;
    const std::map<std::string, nlohmann::json>& qualifiers() const { return _qualifiers; } // by lower-case name

    // A class resolved whole (every element it has with its qualifiers and
    // class of origin, the inherited ones marked propagated, and every
    // qualifier that reaches it) of its own declaration and its
    // superclass's resolved form (none for a root).
    nlohmann::json extend(const nlohmann::json* superclass, const nlohmann::json& declaration) const;
    // What the flags leave of a class resolved whole: the class as served.
    static nlohmann::json served(const nlohmann::json& resolved, const ClassFlags& flags);
    // Resolved classes kept by name (any case) while they fit in the bytes
    // the repository was given, the least recently asked given up first.
    // A class kept is not read again: it resolves by the hierarchy read at
    // the start, which never changes (a file changed in place since fails
    // only the classes not kept). Safe from any thread.
    std::shared_ptr<const nlohmann::json> kept(const std::string& cls) const; // null where not kept
    void keep(const std::string& cls, std::shared_ptr<const nlohmann::json> resolved) const;
    // Beside them, under the same bound and order, a class's text as served
    // with the flags given (the property list as given, in its order), so
    // that a class asked again the same way is not written again.
    std::shared_ptr<const std::string> keptText(const std::string& cls, const ClassFlags& flags) const;
    void keepText(const std::string& cls, const ClassFlags& flags, std::shared_ptr<const std::string> text) const;
    size_t cachedBytes() const; // what is kept, as counted against the bound
    // An association class's ends: each reference it has (its own and
    // those it inherits) by name, with the class it refers to; none for
    // another class. Kept once found, for as many classes as the
    // hierarchy has.
    using Ends = std::vector<std::pair<std::string, std::string>>;
    std::shared_ptr<const Ends> ends(const std::string& cls) const; // null where not found yet
    void keepEnds(const std::string& cls, std::shared_ptr<const Ends> ends) const;

private:
    void take(const std::string& text); // the file's lines
    void keepEntry(std::string key, std::shared_ptr<const nlohmann::json> resolved,
                   std::shared_ptr<const std::string> text, size_t bytes) const;
    struct Cache;
    std::unique_ptr<Cache> _cache;
    std::string _file;
    int _fd = -1;
    struct Place {
        uint64_t offset;
        uint32_t size;
    };
    std::map<std::string, Place> _classes;             // lower-case name -> its line's JSON
    std::map<std::string, nlohmann::json> _qualifiers; // lower-case name -> declaration
    std::vector<Listed> _listed;
    std::vector<std::pair<std::string, std::string>> _superclasses;
};

class ObjectManager;

// The class operations of the object manager's socket, on its repository
// and hierarchy; failures throw CmpiCpp::CmpiStatus as the operations
// answer them (an unknown namespace CMPI_RC_ERR_INVALID_NAMESPACE; a class
// the namespace lacks CMPI_RC_ERR_NOT_FOUND for getClass,
// CMPI_RC_ERR_INVALID_CLASS for the enumerations).
nlohmann::json getClass(const ObjectManager& om, const std::string& ns, const std::string& cls,
                        const ClassFlags& flags);
// The same as its JSON text, kept by the repository while it has room.
std::shared_ptr<const std::string> getClassText(const ObjectManager& om, const std::string& ns,
                                                const std::string& cls, const ClassFlags& flags);
// The subclasses of cls ("": the roots), all of them below it when deep,
// each before its own; names only, or each class as served.
void enumerateClasses(const ObjectManager& om, const std::string& ns, const std::string& cls, bool deep,
                      bool names, const ClassFlags& flags, const std::function<void(nlohmann::json&&)>& sink);
// The association operations of a class (classes in place of instances,
// from the repository): the association classes of the namespace with a
// reference to cls or a class above it, through the role where given
// (references); or the classes at their other ends (associators), through
// the result role where given, each once. assocClass, and resultClass for
// the classes answered, keep only those classes and their subclasses
// ("": any). Names only, or each class as served (whole, as the flags
// leave it). A class the namespace lacks is CMPI_RC_ERR_INVALID_PARAMETER.
void classAssociations(const ObjectManager& om, const std::string& ns, const std::string& cls, bool references,
                       bool names, const std::string& assocClass, const std::string& resultClass,
                       const std::string& role, const std::string& resultRole, const ClassFlags& flags,
                       const std::function<void(nlohmann::json&&)>& sink);
nlohmann::json getQualifier(const ObjectManager& om, const std::string& ns, const std::string& name);
nlohmann::json enumerateQualifiers(const ObjectManager& om, const std::string& ns);

} // namespace Cimom

#endif
