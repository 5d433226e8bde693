// kavsim: lays out a simulated server and changes its state.
//
//   kavsim layout ROOT [--profile NAME|FILE]  lay out ROOT from a built-in
//                                         profile (default: "default") or a file
//   kavsim show ROOT                      print the server laid out at ROOT
//   kavsim get ROOT POINTER               print one value of the state
//   kavsim set ROOT POINTER JSON          change one value of the state
//   kavsim check FILE                     validate a profile file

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
            "usage: kavsim layout ROOT [--profile NAME|FILE]\n"
            "       kavsim show ROOT\n"
            "       kavsim get ROOT POINTER\n"
            "       kavsim set ROOT POINTER JSON\n"
            "       kavsim check FILE\n");
    return 2;
}

void show(const Sim::json& s)
{
    const Sim::json& srv = s.at("server");
    printf("Simulated server\n");
    printf("  Model:      %s\n", srv.at("model").get<std::string>().c_str());
    printf("  Serial:     %s\n", srv.at("serial").get<std::string>().c_str());
    printf("  UUID:       %s\n", srv.at("uuid").get<std::string>().c_str());
    printf("  Host name:  %s\n", srv.at("hostname").get<std::string>().c_str());
    printf("  Form:       %s, generation %d\n", srv.at("form").get<std::string>().c_str(),
           srv.at("generation").get<int>());
    const Sim::json& k = srv.at("kernel");
    printf("  Kernel:     %s %s (%s)\n", k.at("sysname").get<std::string>().c_str(),
           k.at("release").get<std::string>().c_str(), k.at("machine").get<std::string>().c_str());
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != "server")
            printf("  Section:    %s\n", it.key().c_str());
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
        if (cmd == "set" && argc == 5) {
            Sim::json v;
            try {
                v = Sim::json::parse(argv[4]);
            } catch (const Sim::json::exception&) {
                v = std::string(argv[4]); // a bare word is a string
            }
            Sim::setState(argv[2], argv[3], v);
            return 0;
        }
        if (cmd == "check" && argc == 3) {
            Sim::loadProfileFile(argv[2]);
            printf("%s: valid profile\n", argv[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        fprintf(stderr, "kavsim: %s\n", e.what());
        return 1;
    }
    return usage();
}
