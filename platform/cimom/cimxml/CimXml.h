#ifndef CIMOM_CIMXML_H
#define CIMOM_CIMXML_H
// CIM operations over HTTP in their XML form, as the front speaks them:
// a request's XML decoded into the object manager's own request (the JSON
// of its socket, see CimClient.h), and the object manager's answers written
// as the XML elements of a response. The XML is parsed with libxml2.

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

struct Call {
    std::string messageId;
    std::string name;     // the intrinsic operation or the method
    bool intrinsic = true;
    std::string nameSpace;
    // Null elements of arrays are written as VALUE.NULL, as version 2.2 of
    // the representation has them; clients of the earlier versions, which
    // cannot carry them, get empty VALUE elements in their place.
    bool nullElements = true;
    // GetClass's IncludeQualifiers (the Key qualifiers written or not).
    bool includeQualifiers = true;
    // What the object manager is asked; for "GetClass" the class is made
    // up from what the object manager answers (see the front).
    nlohmann::json request;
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

// Text with the five XML specials escaped.
std::string escape(const std::string& text);
// A string key's value as an object path text has it: in double quotes,
// with quotes and backslashes escaped.
std::string quotedText(const std::string& text);

// ---- writing answers ----
// The start and end of a response to the call, around its return value.
std::string responseHead(const Call& call);
std::string responseTail(const Call& call);
// A whole response holding only an ERROR element.
std::string errorResponse(const Call& call, int code, const std::string& description);

// One item of an answer, as the element the operation returns:
// VALUE.NAMEDINSTANCE, INSTANCENAME, INSTANCE, VALUE.OBJECTWITHPATH or
// OBJECTPATH (the item is an instance's JSON or a path's text).
void appendItem(std::string& out, const Call& call, const nlohmann::json& item);
// The return value and output arguments of a method.
void appendMethodResult(std::string& out, const Call& call, const nlohmann::json& answer);
// An extrinsic method as its class declares it: the return type and the
// parameters' names and types, as CIM-XML names types ("uint32", ...).
struct MethodDeclaration {
    std::string name, returnType;
    std::vector<std::pair<std::string, std::string>> parameters;
};
// "Class Method ReturnType [Parameter:Type ...]" lines ('#' starts a
// comment line): the methods of each class, by class name as written. A
// malformed line or an unknown type throws std::runtime_error naming the
// line.
std::map<std::string, std::vector<MethodDeclaration>> readMethodDeclarations(const std::string& text);

// Gives the parameters of a method call that came without a type (as
// wbemcli sends them: it learns only their names from the class) the types
// the class's declaration of the method names; a value that does not read
// as its type throws Error. Parameters the declaration does not name stay
// strings.
void typeArguments(Call& call, const std::map<std::string, std::vector<MethodDeclaration>>& declarations);

// A class made from one of its instances: its properties with their types,
// its keys with the Key qualifier (unless qualifiers is false), then the
// methods it declares.
void appendClassFromInstance(std::string& out, const std::string& className, const nlohmann::json& instance,
                             const std::vector<MethodDeclaration>& methods = {}, bool qualifiers = true);

// ---- indications ----
// The body of an ExportIndication request carrying the indication.
std::string exportRequest(const std::string& messageId, const nlohmann::json& indication);

} // namespace CimXml

#endif
