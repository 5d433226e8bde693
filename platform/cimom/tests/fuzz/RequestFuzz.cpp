// Fuzz target: one JSON request to the object manager, answered as the
// socket would answer it (the repository and the value conversions; no
// provider module is loaded).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "Server.h"

namespace {

Cimom::Server* server;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static char tmpl[] = "/tmp/kav-request-fuzz.XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        abort();
    Cimom::Config config;
    config.classes = CIMOM_CLASSES;
    config.log = [](const std::string&) {};
    static Cimom::ObjectManager om(config);
    static Cimom::Server s(om, std::string(tmpl) + "/sock");
    server = &s;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the end is seen.
    char* bytes = static_cast<char*>(malloc(size ? size : 1));
    memcpy(bytes, data, size);
    // Read as the socket reads it: text nested too deep is refused unparsed.
    nlohmann::json request;
    try {
        request = Cimom::parseRequest(bytes, size);
    } catch (const CmpiCpp::CmpiStatus&) {
        free(bytes);
        return 0;
    }
    free(bytes);
    // Each run starts with an empty repository.
    nlohmann::json answer = server->handle(request, "root");
    if (!answer.contains("ok"))
        abort();
    for (const char* cls : {"CIM_ManagedElement", "CIM_IndicationSubscription"}) {
        nlohmann::json names =
            server->handle({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}}, "root");
        for (const nlohmann::json& p : names.value("paths", nlohmann::json::array()))
            server->handle({{"op", "delete"}, {"path", p}}, "root");
    }
    return 0;
}
