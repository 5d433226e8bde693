#ifndef CIMOM_CIMXML_H
#define CIMOM_CIMXML_H
// CIM operations over HTTP in their XML form, as the front speaks them:
// a request's XML decoded into the object manager's own request (the JSON
// of its socket, see CimClient.h), and the object manager's answers written
// as the XML elements of a response. The XML is parsed with libxml2.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonText.h"

namespace CimXml {

// A request that is not a CIM operation at all: answered with an HTTP
// status and the CIMError header.
struct Refusal : std::runtime_error {
    Refusal(int status, const std::string& cimError, const std::string& why)
        : std::runtime_error(why), status(status), cimError(cimError)
    {
    }
    int status;
    std::string cimError; // "request-not-well-formed", "request-not-valid", ...
};

// A CIM error of a well-formed request, answered in an ERROR element.
struct Error : std::runtime_error {
    Error(int code, const std::string& why) : std::runtime_error(why), code(code) {}
    int code;
};

// Text an answer carries that holds a character XML cannot carry (a
// provider's: the object manager keeps no such string) goes out with
// U+FFFD in its place; each class and property it was found in is logged
// once (a bounded number of them).
class ReplacedText {
public:
    explicit ReplacedText(std::function<void(const std::string&)> log) : _log(std::move(log)) {}
    void found(const std::string& className, const std::string& property);

private:
    std::function<void(const std::string&)> _log;
    std::mutex _mutex;
    std::set<std::string> _logged;
};

struct Call {
    std::string messageId;
    std::string name;     // the intrinsic operation or the method
    bool intrinsic = true;
    std::string nameSpace;
    // Null elements of arrays are written as VALUE.NULL, as version 2.2 of
    // the representation has them; clients of the earlier versions, which
    // cannot carry them, get empty VALUE elements in their place.
    bool nullElements = true;
    // GetProperty's and SetProperty's property.
    std::string property;
    // What the object manager is asked (GetProperty as a GetInstance of
    // the property, SetProperty as a ModifyInstance of it; a class's
    // associations with "namespace" and "class" in place of "path").
    nlohmann::json request;
    // An association operation's ObjectName given as an INSTANCENAME
    // without keys, which names a singleton: the request as it is of the
    // class of that name, which a class with keys is asked (see
    // Front::serve).
    nlohmann::json classRequest;
    // Told of the answer's text written with U+FFFD (none: not told).
    ReplacedText* replaced = nullptr;
};

// Decodes a request body; throws Refusal or Error.
Call decode(const char* body, size_t size);
// The same into call, which holds, whatever is thrown, what was read
// before (the message ID, the method and whether it is intrinsic), so
// that an error is answered to the request it came with.
void decode(const char* body, size_t size, Call& call);

// Of a request body, only what its head says, read without parsing the
// rest: the message ID, the method and whether it is intrinsic, as far as
// they come within its first kilobytes (what is not found stays empty).
// For a request answered without its body being decoded.
void decodeHead(const char* body, size_t size, Call& call);

// Text with the five XML specials escaped, a carriage return as a
// character reference (which, unlike the character, a parser keeps), and
// U+FFFD in place of each character XML cannot carry; appendEscaped
// adds it to out.
std::string escape(const std::string& text);
void appendEscaped(std::string& out, const std::string& text);
// A string key's value as an object path text has it: in double quotes,
// with quotes and backslashes escaped.
std::string quotedText(const std::string& text);

// ---- writing answers ----
// The start and end of a response to the call, around its return value
// (appended to out, or as their own texts).
void appendResponseHead(std::string& out, const Call& call);
void appendResponseTail(std::string& out, const Call& call);
std::string responseHead(const Call& call);
std::string responseTail(const Call& call);
// A whole response holding only an ERROR element.
std::string errorResponse(const Call& call, int code, const std::string& description);

// One item of an answer, as the element the operation returns:
// VALUE.NAMEDINSTANCE, INSTANCENAME, INSTANCE, VALUE.OBJECTWITHPATH,
// OBJECTPATH, CLASS or CLASSNAME (the item is an instance's JSON, a path's
// text, a class's JSON or a class name).
void appendItem(std::string& out, const Call& call, const nlohmann::json& item);
// The same of an item's JSON text, as the object manager sent it: read in
// place, with no tree of JSON between (from the cursor that stands on it,
// past which it is read).
void appendItem(std::string& out, const Call& call, const std::string& item);
void appendItem(std::string& out, const Call& call, CmpiCpp::JsonCursor& item);
// The same for an instance's item, in two steps: read while the answer
// it came in is (into an item this thread keeps; throws as InstanceItem::
// read), and written after by appendKeptItem (as the call's answer has it:
// see InstanceItem::append).
void readKeptItem(CmpiCpp::JsonCursor& item);
void appendKeptItem(std::string& out, const Call& call);
// The two halves of that for an instance's item (EnumerateInstances,
// GetInstance, Associators, References), apart so that each can be
// measured: what the front reads of the object manager's text (its
// members found, its path and references parsed, its values' escapes
// undone; throws CmpiCpp::CmpiStatus where it is not JSON), then the XML
// written of what was read.
class InstanceItem {
public:
    InstanceItem();
    ~InstanceItem();
    InstanceItem(const InstanceItem&) = delete;
    InstanceItem& operator=(const InstanceItem&) = delete;
    void read(const std::string& text);
    void read(CmpiCpp::JsonCursor& item);
    // As the call's answer has it: VALUE.NAMEDINSTANCE, INSTANCE or
    // VALUE.OBJECTWITHPATH.
    void append(std::string& out, const Call& call) const;
    // Its INSTANCE element alone.
    void appendInstance(std::string& out, bool nullElements, ReplacedText* replaced) const;

private:
    struct Property;
    struct Parts;
    std::unique_ptr<Parts> _parts;
};
// The return value and output arguments of a method.
void appendMethodResult(std::string& out, const Call& call, const nlohmann::json& answer);
// An extrinsic method as its class declares it: the return type and the
// parameters' names and types, as CIM-XML names types ("uint32", ...).
struct MethodDeclaration {
    std::string name, returnType;
    std::vector<std::pair<std::string, std::string>> parameters;
};
// The methods of a class as the object manager serves it (see
// ClassRepository.h), with their parameters that are neither arrays nor
// references.
std::vector<MethodDeclaration> methodDeclarations(const nlohmann::json& cls);

// Gives the parameters of a method call that came without a type (as
// wbemcli sends them: it learns only their names from the class) the types
// the class's declaration of the method names; a value that does not read
// as its type throws Error. Parameters the declaration does not name stay
// strings.
void typeArguments(Call& call, const std::map<std::string, std::vector<MethodDeclaration>>& declarations);
// The class of a method call with parameters that came without a type
// ("" for another call).
std::string untypedArgumentsClass(const Call& call);

// The class of the instance the call names ("" where it names none).
std::string instanceClass(const Call& call);
// The property of that name (any case) of an instance or a class as the
// object manager answers them, or null.
const nlohmann::json* propertyNamed(const nlohmann::json& object, const std::string& name);
// SetProperty's new value typed as the property is declared (a property of
// the class as the object manager serves it); one that is not of its type
// throws Error CIM_ERR_TYPE_MISMATCH.
void typeNewValue(Call& call, const nlohmann::json& declared);
// GetProperty's return value: the property's value (an instance's property
// as the object manager answers it), nothing for null or none.
void appendPropertyValue(std::string& out, const Call& call, const nlohmann::json* property);

// A class as the object manager serves it (its JSON text, read in place),
// as a CLASS element; a qualifier declaration as a QUALIFIER.DECLARATION.
void appendClass(std::string& out, const std::string& cls);
void appendQualifierDeclaration(std::string& out, const nlohmann::json& qualifier);

// Classes as appendClass writes them, by the text each was written from,
// while they fit in the bytes given (the least recently written given up
// first): a text writes the same XML whenever it comes, so that a class
// the object manager answers again alike is not written again, while
// every answer is still its own. Safe from any thread.
class WrittenClasses {
public:
    static constexpr size_t defaultBytes = 8u << 20;
    explicit WrittenClasses(size_t bytes = defaultBytes);
    ~WrittenClasses();
    WrittenClasses(const WrittenClasses&) = delete;
    WrittenClasses& operator=(const WrittenClasses&) = delete;
    void append(std::string& out, const std::string& cls); // as appendClass
    size_t bytes() const; // what is kept, as counted against the bound

private:
    struct Kept;
    std::unique_ptr<Kept> _kept;
};

// ---- indications ----
// The body of an ExportIndication request carrying the indication.
std::string exportRequest(const std::string& messageId, const nlohmann::json& indication,
                          ReplacedText* replaced = nullptr);

} // namespace CimXml

#endif
