#ifndef CIMOM_CIMXML_H
#define CIMOM_CIMXML_H
// CIM operations over HTTP in their XML form, as the front speaks them:
// a request's XML decoded into the object manager's own request (the JSON
// of its socket, see CimClient.h), and the object manager's answers written
// as the XML elements of a response. The XML is parsed with libxml2.

#include <stdexcept>
#include <string>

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
    // What the object manager is asked; for "GetClass" the class is made
    // up from what the object manager answers (see the front).
    nlohmann::json request;
};

// Decodes a request body; throws Refusal or Error.
Call decode(const char* body, size_t size);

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
// A class made from one of its instances: its properties with their types,
// its keys with the Key qualifier.
void appendClassFromInstance(std::string& out, const std::string& className, const nlohmann::json& instance);

// ---- indications ----
// The body of an ExportIndication request carrying the indication.
std::string exportRequest(const std::string& messageId, const nlohmann::json& indication);

} // namespace CimXml

#endif
