// The logger: sinks switched on by root-owned markers in /tmp.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Demo.h"
#include "HostSeam.h"
#include "Logger.h"

namespace {

// Runs one log source that has no markers and one that has all three, then prints what reached the
// sinks. demoLogger makes the log directory its working directory, touchRootMarker creates the
// markers before the second source's loggers are built, and slurp reads the log files back by bare
// name once both loggers are destroyed. A file that can't be opened comes back from slurp as an
// empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Mode "w" creates the marker or empties an old one. The result is false if either the open or the
// change of owner to user and group 0 fails.
bool touchRootMarker(const std::string& hostPath)
{
    std::string p = KAVHost::hostPath(hostPath);
    FILE* f = fopen(p.c_str(), "w");
    if (f == nullptr)
        return false;
    fclose(f);
    return chown(p.c_str(), 0, 0) == 0;
}

void demoLogger(const std::string& root)
{
    std::string logDir = root + "/var/log/kav";
    std::string cmd = "mkdir -p '" + logDir + "'";
    if (system(cmd.c_str()) != 0 || chdir(logDir.c_str()) != 0) {
        printf("cannot use %s\n", logDir.c_str());
        return;
    }
    {
        Logger quiet("KAVDemoQuiet");
        quiet.info("nobody sees this: no marker for this source");
    }
    bool ok = true;
    // The call stands left of && so that the remaining markers are still tried after one fails.
    for (const char* type : {"text", "xml", "stdout"})
        ok = touchRootMarker(std::string("/tmp/KAVDemo.") + type) && ok;
    if (!ok) {
        printf("(markers must be owned by root: run as root to see the sinks)\n");
        return;
    }
    printf("markers: /tmp/KAVDemo.text, /tmp/KAVDemo.xml, /tmp/KAVDemo.stdout\n");
    printf("standard-output sink:\n");
    // Puts the heading out ahead of the sink's lines, even if these don't pass through the same
    // buffer.
    fflush(stdout);
    {
        Logger owner("KAVDemo");
        Logger copy(owner);
        copy.appendLogSource(":Chassis");
        owner.info("provider %s started, pid %d", "KAVDemo", static_cast<int>(getpid()));
        copy.warn("fan %d speed %s", 3, "below <threshold> & rising");
        owner.setFilter(Logger::FilterError);
        owner.info("filtered out");
        owner.error("%s", "management processor not answering");
        fflush(stdout);
    }
    printf("text sink (%s/KAVDemo.log):\n%s", logDir.c_str(), slurp("KAVDemo.log").c_str());
    printf("XML sink (%s/KAVDemo.log.xml):\n%s", logDir.c_str(), slurp("KAVDemo.log.xml").c_str());
}


Demo::Part part(10, "Logger: sinks switched on by root-owned markers in /tmp", demoLogger);

} // namespace
