// kavcimcli: a person's client of the stand-in object manager.

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "CimClient.h"

using CmpiCpp::CimClient;
using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace {

// Turns one command line into one JSON request for the object manager and prints what comes back.
// main takes the global options first, then lets words and positional check the rest, fills the
// request and sends it through a CimClient. The watch command differs: it keeps its connection and
// prints messages until its count is met or the connection ends. A mistake in the command line
// travels as a UsageError to usage and exits with 2, a CmpiStatus exits with 1, and success with
// 0.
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

// A command line that cannot be carried out: the problem, then the usage.
struct UsageError {
    std::string problem;
};

// Does not return, and main relies on that: after its first catch block it reads args[0] without
// checking again that a command was given.
[[noreturn]] void usage(const std::string& problem)
{
    fprintf(stderr, "kavcimcli: %s\n%s", problem.c_str(), usageText);
    exit(2);
}

// The whole text as a number of its type; anything else (trailing
// characters, a value out of range) is the user's error.
template <typename T> T number(const std::string& text, T (*conv)(const std::string&, size_t*, int))
{
    size_t used = 0;
    T v = 0;
    try {
        // Base 10 is fixed, so "010" is ten, and "0x10" stops at the x with used at 1, which the
        // check below refuses.
        v = conv(text, &used, 10);
    } catch (const std::logic_error&) {
        // Text that is no number and a value out of range both throw kinds of logic_error. npos
        // can equal no text's size, so both end in the error below.
        used = std::string::npos;
    }
    // The standard conversions skip leading blanks and count them as used: " 5" would give 2 of 2
    // characters and pass, hence the separate test of the first character. The cast keeps isspace
    // defined for bytes above 127.
    if (text.empty() || used != text.size() || isspace(static_cast<unsigned char>(text[0])))
        throw UsageError{"\"" + text + "\" is not a whole number in range"};
    return v;
}

// Gives one piece more than there are separators, empty ones included: "a,,b" gives "a", "" and
// "b", and empty text gives one empty piece. Callers that want an empty list for empty text must
// test for it first. There is no quoting, so a piece cannot hold the separator.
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
    // Tested before the type, so the bare word NULL is a null for every type, strings among them.
    if (text == "NULL")
        return nullptr;
    // These three travel as JSON strings just as typed; their form is not looked at here.
    if (type == "string" || type == "ref" || type == "dateTime")
        return text;
    if (type == "boolean") {
        if (text == "true" || text == "TRUE")
            return true;
        if (text == "false" || text == "FALSE")
            return false;
        throw UsageError{"\"" + text + "\" is not a boolean (true or false)"};
    }
    if (type == "real32" || type == "real64") {
        size_t used = 0;
        double v = 0;
        try {
            v = std::stod(text, &used);
        } catch (const std::logic_error&) {
            used = std::string::npos;
        }
        if (text.empty() || used != text.size())
            throw UsageError{"\"" + text + "\" is not a " + type + " number"};
        return v;
    }
    // A minus sign must go to the signed conversion, because stoull accepts "-1" and wraps it
    // round to 18446744073709551615.
    if (!text.empty() && text[0] == '-')
        return number<long long>(text, std::stoll);
    // The standard conversions would accept a plus sign, so "+5" has to be refused before they see
    // it.
    if (!text.empty() && text[0] == '+')
        throw UsageError{"\"" + text + "\" is not a whole number in range"};
    // Unsigned, so that uint64 values above 9223372036854775807 still fit. Empty text also gets
    // here and is refused by number.
    return number<unsigned long long>(text, std::stoull);
}

// NAME=TYPE:VALUE, or NAME=VALUE for a string.
json namedValue(const std::string& arg)
{
    // Only the first equals sign separates the name, so a value that is an object path keeps its
    // own. An empty name is refused.
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError{"expected NAME=TYPE:VALUE, got \"" + arg + "\""};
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
        // The size test comes first because front and back need text that is not empty. Braces
        // make an array of any type, string included, and each element is converted by itself, so
        // {1,NULL} holds a null.
        if (rest.size() >= 2 && rest.front() == '{' && rest.back() == '}') {
            json list = json::array();
            // Empty braces must skip split, which would return one empty element: {} is an array
            // of none.
            std::string inner = rest.substr(1, rest.size() - 2);
            if (!inner.empty())
                for (const std::string& e : split(inner, ','))
                    list.push_back(scalar(type, e));
            v["array"] = true;
            v["value"] = list;
        } else {
            v["value"] = scalar(type, rest);
        }
    } catch (const UsageError& e) {
        // Thrown again with the name in front, so that among several NAME=VALUE words the user
        // sees which one was wrong.
        throw UsageError{name + ": " + e.problem};
    }
    return v;
}

std::string valueText(const json& v)
{
    // A value left out reads as null. The member is asked for first because operator[] on a const
    // json may not be used with a missing key. The conditional makes a temporary, which the
    // reference keeps alive to the end of the function.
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
    // An array that is null prints NULL, while an empty one prints {}.
    if (v.value("array", false)) {
        if (value.is_null())
            return "NULL";
        // Strings are quoted inside an array, though not on their own, so that a comma within one
        // does not look like the next element: {"a, b", "c"} has two.
        std::string s = "{";
        for (size_t i = 0; i < value.size(); i++)
            s += (i ? ", " : "") + (value[i].is_string() ? "\"" + value[i].get<std::string>() + "\"" : one(value[i]));
        return s + "}";
    }
    return one(value);
}

// The instance must have a "properties" member, since a const json cannot add a missing one; a
// missing path just prints an empty line.
void printInstance(const json& inst)
{
    printf("%s\n", inst.value("path", std::string()).c_str());
    for (const json& p : inst["properties"])
        printf("    %s = %s\n", p.value("name", std::string()).c_str(), valueText(p).c_str());
    printf("\n");
}

// Goes by the members the answer has, not by the command that was sent, so one printer serves
// every command but watch. An answer with none of them prints nothing.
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
    // An answer with "return" must also have "out", which is read without a test.
    if (answer.contains("return")) {
        printf("return = %s\n", valueText(answer["return"]).c_str());
        for (const json& o : answer["out"])
            printf("%s = %s\n", o.value("name", std::string()).c_str(), valueText(o).c_str());
    }
}

// The words after the command: its options (each with a value) and the
// rest in order. An option it does not take or one without its value is a
// usage error.
struct Words {
    // Keyed by the option as typed, dashes included; when one is repeated the last value stands.
    std::map<std::string, std::string> options;
    std::vector<std::string> rest;
};

Words words(const std::string& cmd, const std::vector<std::string>& args, std::initializer_list<const char*> allowed)
{
    Words w;
    // Starts at 1 because args[0] is the command itself.
    for (size_t i = 1; i < args.size(); i++) {
        const std::string& a = args[i];
        // Only two dashes with something after them make an option, so "--" alone and words such
        // as "-5" are kept as plain words.
        if (a.compare(0, 2, "--") != 0 || a.size() == 2) {
            w.rest.push_back(a);
            continue;
        }
        bool known = false;
        for (const char* o : allowed)
            known = known || a == o;
        if (!known)
            throw UsageError{cmd + " takes no option " + a};
        if (i + 1 >= args.size())
            throw UsageError{a + " needs a value"};
        // The next word is taken as the value whatever it looks like, and stepping i keeps it out
        // of the plain words.
        w.options[a] = args[++i];
    }
    return w;
}

// Exactly `need` words (at least `need` when `more` is set), named in the
// message when they are missing.
void positional(const std::string& cmd, const Words& w, size_t need, const char* names, bool more = false)
{
    if (w.rest.size() < need)
        throw UsageError{cmd + " needs " + names};
    // rest[need] is the first word too many. With a need of 0, as for restart, there are no names
    // to add to the message.
    if (!more && w.rest.size() > need)
        throw UsageError{"unexpected word \"" + w.rest[need] + "\" after " + cmd +
                         (need ? std::string(" ") + names : std::string())};
}

} // namespace

int main(int argc, char** argv)
{
    std::string socketPath = CimClient::defaultSocket();
    bool asJson = false;
    std::vector<std::string> args;
    try {
        // The global options are recognised anywhere on the line, after the command too, so "names
        // root/qnz KAV_Fan --json" works and words never meets them.
        for (int i = 1; i < argc; i++) {
            std::string a = argv[i];
            if (a == "--socket") {
                if (i + 1 >= argc)
                    throw UsageError{"--socket needs a path"};
                socketPath = argv[++i];
            } else if (a == "--json") {
                asJson = true;
            } else if (a == "--help" || a == "-h") {
                fputs(usageText, stdout);
                return 0;
            } else if (args.empty() && a.size() > 1 && a[0] == '-') {
                // Applies only before the command; later words with dashes are kept for words,
                // which knows what each command takes.
                throw UsageError{"unknown option " + a};
            } else {
                args.push_back(a);
            }
        }
        if (args.empty())
            throw UsageError{"no command given"};
    } catch (const UsageError& e) {
        usage(e.problem);
    }
    try {
        const std::string cmd = args[0];
        json req;
        // Without the option the request has no "properties" member at all, while an empty value
        // sends an empty list. The two are kept apart here because split would turn empty text
        // into a list of one empty name.
        auto properties = [&](const Words& w) {
            auto it = w.options.find("--properties");
            if (it != w.options.end())
                req["properties"] = it->second.empty() ? json::array() : json(split(it->second, ','));
        };
        if (cmd == "enumerate" || cmd == "names") {
            Words w = cmd == "names" ? words(cmd, args, {}) : words(cmd, args, {"--properties"});
            positional(cmd, w, 2, "NAMESPACE and CLASS");
            properties(w);
            req["op"] = cmd == "names" ? "enumerateNames" : "enumerate";
            req["namespace"] = w.rest[0];
            req["class"] = w.rest[1];
        } else if (cmd == "get") {
            Words w = words(cmd, args, {"--properties"});
            positional(cmd, w, 1, "PATH");
            properties(w);
            req["op"] = "get";
            req["path"] = w.rest[0];
        } else if (cmd == "create" || cmd == "modify") {
            Words w = words(cmd, args, {});
            positional(cmd, w, 1, "PATH", true);
            req["op"] = cmd;
            req["path"] = w.rest[0];
            // Set before the loop, so that the request carries a list even when no NAME=VALUE word
            // follows the path.
            req["properties"] = json::array();
            for (size_t i = 1; i < w.rest.size(); i++)
                req["properties"].push_back(namedValue(w.rest[i]));
        } else if (cmd == "delete") {
            Words w = words(cmd, args, {});
            positional(cmd, w, 1, "PATH");
            req["op"] = "delete";
            req["path"] = w.rest[0];
        } else if (cmd == "associators" || cmd == "associator-names" || cmd == "references" ||
                   cmd == "reference-names") {
            bool assoc = cmd == "associators" || cmd == "associator-names";
            bool names = cmd == "associator-names" || cmd == "reference-names";
            Words w = assoc ? (names ? words(cmd, args, {"--assoc-class", "--result-class", "--role", "--result-role"})
                                     : words(cmd, args,
                                             {"--assoc-class", "--result-class", "--role", "--result-role",
                                              "--properties"}))
                            : (names ? words(cmd, args, {"--result-class", "--role"})
                                     : words(cmd, args, {"--result-class", "--role", "--properties"}));
            positional(cmd, w, 1, "PATH");
            // Pairs each option with its member in the request. Only filters that were given are
            // sent, and words has already refused those the command does not take.
            static const std::pair<const char*, const char*> filters[] = {{"--assoc-class", "assocClass"},
                                                                          {"--result-class", "resultClass"},
                                                                          {"--role", "role"},
                                                                          {"--result-role", "resultRole"}};
            for (const auto& f : filters)
                if (w.options.count(f.first))
                    req[f.second] = w.options.at(f.first);
            properties(w);
            req["op"] = cmd == "associators"        ? "associators"
                        : cmd == "associator-names" ? "associatorNames"
                        : cmd == "references"       ? "references"
                                                    : "referenceNames";
            req["path"] = w.rest[0];
        } else if (cmd == "invoke") {
            Words w = words(cmd, args, {});
            positional(cmd, w, 2, "PATH and METHOD", true);
            req["op"] = "invoke";
            req["path"] = w.rest[0];
            req["method"] = w.rest[1];
            req["args"] = json::array();
            for (size_t i = 2; i < w.rest.size(); i++)
                req["args"].push_back(namedValue(w.rest[i]));
        } else if (cmd == "watch") {
            Words w = words(cmd, args, {"--count"});
            if (w.rest.size() > 1)
                throw UsageError{"unexpected word \"" + w.rest[1] + "\" after watch NAMESPACE"};
            // -1 means no limit.
            long long count = -1;
            if (w.options.count("--count")) {
                try {
                    count = number<long long>(w.options.at("--count"), std::stoll);
                } catch (const UsageError& e) {
                    throw UsageError{"--count: " + e.problem};
                }
            }
            // Asks again whether the option was given, so that a typed -1 is refused and not taken
            // for the default without limit.
            if (w.options.count("--count") && count < 0)
                throw UsageError{"--count needs a number of 0 or more"};
            req["op"] = "watch";
            if (!w.rest.empty())
                req["namespace"] = w.rest[0];
            // Uses send and receive directly, because here one request is followed by many
            // messages. The first is the answer to the request itself, and a refusal in it ends
            // like any other failed command.
            CimClient client(socketPath);
            client.send(req);
            json msg;
            if (!client.receive(msg))
                throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
            if (!msg.value("ok", false))
                throw CmpiStatus(msg.value("code", 1), msg.value("message", std::string()));
            // With --json nothing is printed here, so that the output holds only JSON, one
            // indication to a line.
            printf(asJson ? "" : "watching indications\n");
            // Output to a pipe is buffered in blocks, so without the flush here and after each
            // indication a reading program would see them late.
            fflush(stdout);
            // A count of 0 ends at once, after the request has been accepted.
            for (long long n = 0; count < 0 || n < count; n++) {
                // A connection that ends at this stage is a normal finish with status 0, unlike
                // one that ends before the first answer.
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
            Words w = words(cmd, args, {});
            positional(cmd, w, 0, "");
            req["op"] = "restart";
        } else {
            throw UsageError{"unknown command \"" + cmd + "\""};
        }
        // Made only after the whole command line has been checked, so a usage error is reported
        // without a request being sent.
        CimClient client(socketPath);
        json answer = client.call(req);
        if (asJson)
            printf("%s\n", answer.dump(2).c_str());
        else
            printAnswer(answer);
        return 0;
    } catch (const UsageError& e) {
        usage(e.problem);
    } catch (const CmpiStatus& s) {
        fprintf(stderr, "kavcimcli: CIM status %d (%s)%s%s\n", static_cast<int>(s.getRC()),
                CmpiStatus::rcName(s.getRC()), s.getMsg().empty() ? "" : ": ", s.getMsg().c_str());
        return 1;
    }
}
