// Fuzz target: the CIM-XML request decoder, and the writing of what it
// decoded back as the items of an answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CimXml.h"
#include "CmpiCpp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the end is seen.
    char* bytes = static_cast<char*>(malloc(size ? size : 1));
    memcpy(bytes, data, size);
    try {
        CimXml::Call call = CimXml::decode(bytes, size);
        std::string out = CimXml::responseHead(call);
        if (call.request.contains("path")) {
            CimXml::Call names = call;
            names.name = "AssociatorNames";
            try {
                CimXml::appendItem(out, names, call.request["path"]);
            } catch (const CmpiCpp::CmpiStatus&) { // a path the object manager would refuse
            }
        }
        out += CimXml::responseTail(call);
    } catch (const CimXml::Refusal&) {
    } catch (const CimXml::Error&) {
    }
    free(bytes);
    return 0;
}
