// kavcimcli: a person's client of the stand-in object manager.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CimClient.h"

using CmpiCpp::CimClient;
using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace {

const char usageText[] =
    "usage: kavcimcli [--socket PATH] [--json] COMMAND ...\n"
    "  enumerate NAMESPACE CLASS [--properties A,B]   instances of a class and its subclasses\n"
    "  names NAMESPACE CLASS                          their object paths\n"
    "  get PATH [--properties A,B]                    one instance\n"
    "  create PATH [NAME=TYPE:VALUE ...]              a new instance\n"
    "  modify PATH [NAME=TYPE:VALUE ...]              change properties of an instance\n"
    "  delete PATH                                    remove an instance\n"
    "  associators PATH [--assoc-class C] [--result-class C] [--role R] [--result-role R]\n"
    "  associator-names PATH [same filters]\n"
    "  references PATH [--result-class C] [--role R]\n"
    "  reference-names PATH [same filters]\n"
    "  invoke PATH METHOD [NAME=TYPE:VALUE ...]       call an extrinsic method\n"
    "  watch [NAMESPACE] [--count N]                  print indications as they come\n"
    "  restart                                        restart every provider\n"
    "PATH is an object path such as 'root/qnz:KAV_Fan.CreationClassName=\"KAV_Fan\",DeviceID=\"1\"'.\n"
    "TYPE is one of string (the default), boolean, uint8..uint64, sint8..sint64, real32, real64,\n"
    "ref, dateTime; a value list in braces ({1,2}) makes an array.\n";

[[noreturn]] void usage()
{
    fputs(usageText, stderr);
    exit(2);
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

json scalar(const std::string& type, const std::string& text)
{
    if (text == "NULL")
        return nullptr;
    if (type == "string" || type == "ref" || type == "dateTime")
        return text;
    if (type == "boolean") {
        if (text == "true" || text == "TRUE")
            return true;
        if (text == "false" || text == "FALSE")
            return false;
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "not a boolean: " + text);
    }
    if (type == "real32" || type == "real64")
        return std::stod(text);
    if (!text.empty() && text[0] == '-')
        return std::stoll(text);
    return std::stoull(text);
}

// NAME=TYPE:VALUE, or NAME=VALUE for a string.
json namedValue(const std::string& arg)
{
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "expected NAME=TYPE:VALUE, got " + arg);
    std::string name = arg.substr(0, eq), rest = arg.substr(eq + 1), type = "string";
    static const char* types[] = {"string", "boolean", "uint8", "uint16", "uint32", "uint64", "sint8", "sint16",
                                  "sint32", "sint64", "real32", "real64", "ref", "dateTime"};
    size_t colon = rest.find(':');
    if (colon != std::string::npos)
        for (const char* t : types)
            if (rest.compare(0, colon, t) == 0) {
                type = t;
                rest = rest.substr(colon + 1);
                break;
            }
    json v = {{"name", name}, {"type", type}};
    try {
        if (rest.size() >= 2 && rest.front() == '{' && rest.back() == '}') {
            json list = json::array();
            std::string inner = rest.substr(1, rest.size() - 2);
            if (!inner.empty())
                for (const std::string& e : split(inner, ','))
                    list.push_back(scalar(type, e));
            v["array"] = true;
            v["value"] = list;
        } else {
            v["value"] = scalar(type, rest);
        }
    } catch (const std::logic_error&) {
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "not a " + type + ": " + rest);
    }
    return v;
}

std::string valueText(const json& v)
{
    const json& value = v.contains("value") ? v["value"] : json();
    auto one = [](const json& e) -> std::string {
        if (e.is_null())
            return "NULL";
        if (e.is_string())
            return e.get<std::string>();
        if (e.is_object())
            return "instance of " + e.value("className", std::string()) + " " + e.value("path", std::string());
        return e.dump();
    };
    if (v.value("array", false)) {
        if (value.is_null())
            return "NULL";
        std::string s = "{";
        for (size_t i = 0; i < value.size(); i++)
            s += (i ? ", " : "") + (value[i].is_string() ? "\"" + value[i].get<std::string>() + "\"" : one(value[i]));
        return s + "}";
    }
    return one(value);
}

void printInstance(const json& inst)
{
    printf("%s\n", inst.value("path", std::string()).c_str());
    for (const json& p : inst["properties"])
        printf("    %s = %s\n", p.value("name", std::string()).c_str(), valueText(p).c_str());
    printf("\n");
}

void printAnswer(const json& answer)
{
    if (answer.contains("instances"))
        for (const json& i : answer["instances"])
            printInstance(i);
    if (answer.contains("paths"))
        for (const json& p : answer["paths"])
            printf("%s\n", p.get<std::string>().c_str());
    if (answer.contains("path"))
        printf("%s\n", answer["path"].get<std::string>().c_str());
    if (answer.contains("return")) {
        printf("return = %s\n", valueText(answer["return"]).c_str());
        for (const json& o : answer["out"])
            printf("%s = %s\n", o.value("name", std::string()).c_str(), valueText(o).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string socketPath = CimClient::defaultSocket();
    bool asJson = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--socket" && i + 1 < argc)
            socketPath = argv[++i];
        else if (a == "--json")
            asJson = true;
        else if (a == "--help" || a == "-h")
            usage();
        else
            args.push_back(a);
    }
    if (args.empty())
        usage();
    try {
        std::string cmd = args[0];
        json req;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        auto option = [&](const char* name, const char* key) {
            for (size_t i = 0; i + 1 < rest.size(); i++)
                if (rest[i] == name) {
                    req[key] = rest[i + 1];
                    rest.erase(rest.begin() + static_cast<long>(i), rest.begin() + static_cast<long>(i) + 2);
                    return;
                }
        };
        auto properties = [&]() {
            for (size_t i = 0; i + 1 < rest.size(); i++)
                if (rest[i] == "--properties") {
                    req["properties"] = split(rest[i + 1], ',');
                    rest.erase(rest.begin() + static_cast<long>(i), rest.begin() + static_cast<long>(i) + 2);
                    return;
                }
        };
        if (cmd == "enumerate" || cmd == "names") {
            properties();
            if (rest.size() != 2)
                usage();
            req["op"] = cmd == "names" ? "enumerateNames" : "enumerate";
            req["namespace"] = rest[0];
            req["class"] = rest[1];
        } else if (cmd == "get") {
            properties();
            if (rest.size() != 1)
                usage();
            req["op"] = "get";
            req["path"] = rest[0];
        } else if (cmd == "create" || cmd == "modify") {
            if (rest.empty())
                usage();
            req["op"] = cmd;
            req["path"] = rest[0];
            req["properties"] = json::array();
            for (size_t i = 1; i < rest.size(); i++)
                req["properties"].push_back(namedValue(rest[i]));
        } else if (cmd == "delete") {
            if (rest.size() != 1)
                usage();
            req["op"] = "delete";
            req["path"] = rest[0];
        } else if (cmd == "associators" || cmd == "associator-names" || cmd == "references" ||
                   cmd == "reference-names") {
            option("--assoc-class", "assocClass");
            option("--result-class", "resultClass");
            option("--role", "role");
            option("--result-role", "resultRole");
            properties();
            if (rest.size() != 1)
                usage();
            req["op"] = cmd == "associators"        ? "associators"
                        : cmd == "associator-names" ? "associatorNames"
                        : cmd == "references"       ? "references"
                                                    : "referenceNames";
            req["path"] = rest[0];
        } else if (cmd == "invoke") {
            if (rest.size() < 2)
                usage();
            req["op"] = "invoke";
            req["path"] = rest[0];
            req["method"] = rest[1];
            req["args"] = json::array();
            for (size_t i = 2; i < rest.size(); i++)
                req["args"].push_back(namedValue(rest[i]));
        } else if (cmd == "watch") {
            long count = -1;
            for (size_t i = 0; i + 1 < rest.size(); i++)
                if (rest[i] == "--count") {
                    count = std::stol(rest[i + 1]);
                    rest.erase(rest.begin() + static_cast<long>(i), rest.begin() + static_cast<long>(i) + 2);
                    break;
                }
            if (rest.size() > 1)
                usage();
            req["op"] = "watch";
            if (!rest.empty())
                req["namespace"] = rest[0];
            CimClient client(socketPath);
            client.send(req);
            json msg;
            if (!client.receive(msg))
                throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
            if (!msg.value("ok", false))
                throw CmpiStatus(msg.value("code", 1), msg.value("message", std::string()));
            printf(asJson ? "" : "watching indications\n");
            fflush(stdout);
            for (long n = 0; count < 0 || n < count; n++) {
                if (!client.receive(msg))
                    break;
                if (asJson) {
                    printf("%s\n", msg.dump().c_str());
                } else {
                    printf("indication in %s:\n", msg["indication"].value("namespace", std::string()).c_str());
                    printInstance(msg["indication"]["instance"]);
                }
                fflush(stdout);
            }
            return 0;
        } else if (cmd == "restart") {
            req["op"] = "restart";
        } else {
            usage();
        }
        CimClient client(socketPath);
        json answer = client.call(req);
        if (asJson)
            printf("%s\n", answer.dump(2).c_str());
        else
            printAnswer(answer);
        return 0;
    } catch (const CmpiStatus& s) {
        fprintf(stderr, "kavcimcli: CIM status %d (%s)%s%s\n", static_cast<int>(s.getRC()),
                CmpiStatus::rcName(s.getRC()), s.getMsg().empty() ? "" : ": ", s.getMsg().c_str());
        return 1;
    }
}
