// kavsim: lays out a simulated server and changes its state.
//
//   kavsim layout ROOT [--profile PROFILE]  lay out ROOT from a profile
//                                           (default: the built-in "default")
//   kavsim show ROOT                        print the server laid out at ROOT
//   kavsim get ROOT POINTER                 print one value of the state
//   kavsim set ROOT POINTER JSON            change one value of the state
//   kavsim set ROOT POINTER --text TEXT     the same, with a text value
//   kavsim check PROFILE                    validate a profile
// A PROFILE is a built-in profile's name, a profile directory (one file per
// section) or a profile file.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "Layout.h"
#include "Profile.h"

namespace {

int usage()
{
    fprintf(stderr,
            "usage: kavsim layout ROOT [--profile PROFILE]\n"
            "       kavsim show ROOT\n"
            "       kavsim get ROOT POINTER\n"
            "       kavsim set ROOT POINTER JSON\n"
            "       kavsim set ROOT POINTER --text TEXT\n"
            "       kavsim check PROFILE\n"
            "PROFILE is a built-in profile (%s), a profile directory or a profile file.\n"
            "JSON is a JSON value: a text is quoted ('\"text\"') or given with --text.\n",
            Sim::builtInProfileNames().c_str());
    return 2;
}

const Sim::json* smbiosRecord(const Sim::json& s, const char* type)
{
    if (!s.contains("smbios") || !s["smbios"].contains("records"))
        return nullptr;
    for (const Sim::json& r : s["smbios"]["records"])
        if (r.value("type", std::string()) == type)
            return &r;
    return nullptr;
}

std::string text(const Sim::json* r, const char* key)
{
    if (r == nullptr || !r->contains(key) || !(*r)[key].is_string())
        return "(none)";
    return (*r)[key].get<std::string>();
}

// The generation as the system tells it: from "Mk" and a number in the
// product name, and from the BIOS record's length (25 bytes or more marks
// generation 10 or newer).
std::string generation(const Sim::json* system, const Sim::json* bios)
{
    std::string name = text(system, "productName"), upper;
    for (char c : name)
        upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    std::string byName = "not in the product name";
    size_t mk = upper.find("MK");
    if (mk != std::string::npos && mk + 2 < upper.size() && isdigit(static_cast<unsigned char>(upper[mk + 2]))) {
        size_t end = mk + 2;
        while (end < upper.size() && isdigit(static_cast<unsigned char>(upper[end])))
            end++;
        byName = "Mk" + upper.substr(mk + 2, end - mk - 2) + " by the product name";
    }
    if (bios == nullptr)
        return byName + "; no BIOS record";
    int length = bios->value("length", 26); // the builder's full BIOS record
    return byName + "; " + (length >= 25 ? "10 or newer" : "older than 10") + " by the BIOS record (" +
           std::to_string(length) + " bytes)";
}

void show(const Sim::json& s)
{
    const Sim::json& srv = s.at("server");
    const Sim::json* system = smbiosRecord(s, "system");
    printf("Simulated server (as its SMBIOS tables describe it)\n");
    printf("  Model:      %s %s\n", text(system, "manufacturer").c_str(), text(system, "productName").c_str());
    printf("  Serial:     %s\n", text(system, "serialNumber").c_str());
    printf("  UUID:       %s\n", text(system, "uuid").c_str());
    printf("  Generation: %s\n", generation(system, smbiosRecord(s, "bios")).c_str());
    printf("  Host name:  %s\n", srv.at("hostname").get<std::string>().c_str());
    printf("  Form:       %s\n", srv.at("form").get<std::string>().c_str());
    const Sim::json& k = srv.at("kernel");
    printf("  Kernel:     %s %s (%s)\n", k.at("sysname").get<std::string>().c_str(),
           k.at("release").get<std::string>().c_str(), k.at("machine").get<std::string>().c_str());
    std::string sections;
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != "server")
            sections += (sections.empty() ? "" : ", ") + it.key();
    printf("  Sections:   %s\n", sections.c_str());
}

// A value of `set`: JSON, so that a typo is an error rather than a text.
Sim::json value(const std::string& arg)
{
    try {
        return Sim::json::parse(arg);
    } catch (const Sim::json::parse_error& e) {
        std::string what = e.what();
        size_t colon = what.find(": ", what.find("column"));
        throw std::runtime_error("the value is not valid JSON at character " + std::to_string(e.byte) + " (" +
                                 (colon == std::string::npos ? what : what.substr(colon + 2)) +
                                 "); give a text in quotes ('\"" + arg + "\"') or with --text");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    std::string cmd = argv[1];
    try {
        if (cmd == "layout") {
            std::string root = argv[2];
            Sim::Profile p;
            if (argc == 5 && strcmp(argv[3], "--profile") == 0)
                p = Sim::loadProfile(argv[4]);
            else if (argc == 3)
                p = Sim::defaultProfile();
            else
                return usage();
            Sim::layout(p, root);
            printf("laid out %s from %s\n", root.c_str(), p.source.c_str());
            return 0;
        }
        if (cmd == "show" && argc == 3) {
            show(Sim::loadState(argv[2]));
            return 0;
        }
        if (cmd == "get" && argc == 4) {
            Sim::json s = Sim::loadState(argv[2]);
            std::cout << s.at(Sim::json::json_pointer(argv[3])).dump() << "\n";
            return 0;
        }
        if (cmd == "set" && argc == 6 && strcmp(argv[4], "--text") == 0) {
            Sim::setState(argv[2], argv[3], std::string(argv[5]));
            return 0;
        }
        if (cmd == "set" && argc == 5) {
            Sim::setState(argv[2], argv[3], value(argv[4]));
            return 0;
        }
        if (cmd == "check" && argc == 3) {
            Sim::Profile p = Sim::loadProfile(argv[2]);
            printf("%s: valid profile\n", p.source.c_str());
            return 0;
        }
    } catch (const std::exception& e) {
        fprintf(stderr, "kavsim: %s\n", e.what());
        return 1;
    }
    return usage();
}
