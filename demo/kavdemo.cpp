// kavdemo: runs the system's libraries on the simulated server laid out at
// the root given and prints what they read, one part per area.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

#include "Demo.h"

namespace {

std::multimap<int, std::pair<std::string, Demo::Body>>& parts()
{
    static std::multimap<int, std::pair<std::string, Demo::Body>> p;
    return p;
}

} // namespace

Demo::Part::Part(int order, const char* title, Body body)
{
    parts().emplace(order, std::make_pair(std::string(title), std::move(body)));
}

void Demo::heading(const char* title)
{
    printf("\n== %s\n", title);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: kavdemo ROOT\n");
        return 2;
    }
    std::string root = argv[1];
    setenv("KAV_ROOT", root.c_str(), 1);
    printf("System root: %s\n", root.c_str());
    char cwd[4096];
    std::string start = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    for (auto& p : parts()) {
        Demo::heading(p.second.first.c_str());
        fflush(stdout);
        p.second.second(root);
        fflush(stdout);
        if (chdir(start.c_str()) != 0)
            perror("chdir");
    }
    return 0;
}
