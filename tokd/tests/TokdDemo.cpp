// The main job's demonstration of the daemon: tokd in reverse mode against
// the simulated management processor, and a notification of the management
// processor arriving as an SNMPv1 trap at a real snmptrapd on loopback.
#include "AgentxCapture.h"
#include "TokdHarness.h"

#include "Packets.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


std::string trapLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.compare(0, 3, "V1 ") == 0)
            kept += "  " + line + "\n";
    return kept;
}

int fail(const char* what)
{
    fprintf(stderr, "tokd demo: %s\n", what);
    return 1;
}

// Runs one of the host's commands and shows what it printed, indented.
int show(TokdTest::Host& host, const std::string& program, const std::vector<std::string>& args, const char* what)
{
    std::string out, line = program.substr(program.rfind('/') + 1);
    for (const std::string& a : args)
        line += " " + a;
    int rc = host.run(program, args, &out);
    printf("$ %s    (%s)\n", line.c_str(), what);
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l))
        printf("  %s\n", l.c_str());
    printf("  (exit status %d)\n", rc);
    return rc;
}

} // namespace

// A stand-in for the host command that lists the host's addresses.
void writeLocalcli(TokdTest::Host& host)
{
    std::string localcli = host.path("/sbin/localcli");
    KAVTest::writeFile(localcli, "#!/bin/sh\n"
                                 "echo 'Interface  IPv4 Address   IPv4 Netmask'\n"
                                 "echo '---------  -------------  -------------'\n"
                                 "echo 'vmk0       192.0.2.10     255.255.255.0'\n");
    chmod(localcli.c_str(), 0755);
}

// tokd_demo --serve [ROOT]: the simulated management processor for trying
// the daemon and its tool by hand, until Enter is pressed, on a root laid
// out by kavsim or else on a private one.
int serve(TokdTest::Host& host, bool laidOut)
{
    if (!laidOut) {
        host.supportedSystem();
        KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                           "<config><snmp><enable>true</enable><targets></targets></snmp></config>\n");
    }
    writeLocalcli(host);
    std::string bin = TokdTest::tokdBinary();
    bin = bin.substr(0, bin.rfind('/'));
    printf("The simulated management processor serves the system root %s%s. In another shell:\n\n"
           "  export KAV_ROOT=%s KAV_MP_SOCKET=%s\n"
           "  %s/qov_esxcli -s\n  %s/tokd -C\n  %s/tokd -E    (then %s/tokd -D before you stop)\n\n"
           "Press Enter here to stop%s.\n",
           host.root().c_str(), laidOut ? "" : " (a private one)", host.root().c_str(),
           host.sim().socketPath().c_str(), bin.c_str(), bin.c_str(), bin.c_str(), bin.c_str(),
           laidOut ? "" : "; the root is removed");
    fflush(stdout);
    for (int c = getchar(); c != EOF && c != '\n'; c = getchar()) {
    }
    return 0;
}

// tokd_demo [--serve] [ROOT]: ROOT is a simulated server laid out by
// kavsim with the supported management processor; without it the demo
// makes a private root with the same files.
int main(int argc, char** argv)
{
    bool serving = argc > 1 && strcmp(argv[1], "--serve") == 0;
    int rootArg = serving ? 2 : 1;
    if (argc > rootArg + 1 || (argc == rootArg + 1 && argv[rootArg][0] != '/')) {
        fprintf(stderr, "usage: tokd_demo [--serve] [ROOT]   (ROOT: an absolute path laid out by kavsim)\n");
        return 2;
    }
    bool laidOut = argc == rootArg + 1;
    std::unique_ptr<TokdTest::Host> owned(laidOut ? new TokdTest::Host(argv[rootArg], true) : new TokdTest::Host(true));
    TokdTest::Host& host = *owned;
    MpSim::Sim& sim = host.sim();
    sim.setClockMode(MpSim::Sim::Real);
    if (serving)
        return serve(host, laidOut);
    int port = TokdTest::freeUdpPort();
    printf("== tokd and qov_esxcli against the simulated management processor\n");
    printf("   root %s, trap receiver snmptrapd on 127.0.0.1:%d\n", host.root().c_str(), port);
    if (laidOut)
        printf("   (the root's SNMP trap targets now name that receiver)\n");

    KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                       "<config><snmp><enable>true</enable><targets>127.0.0.1@" + std::to_string(port) +
                           "/public</targets></snmp></config>\n");
    writeLocalcli(host);
    std::string conf = host.path("/trapd.conf");
    KAVTest::writeFile(conf, "disableAuthorization yes\n"
                             "format1 V1 agent=%a enterprise=%N generic=%w specific=%q uptime=%T %P vbs: %v\\n\n");
    int trapd = -1;
    host.spawnPiped("/usr/sbin/snmptrapd",
                    {"-f", "-C", "-c", conf, "-Lo", "-On", "-M", "", "-m", "", "udp:127.0.0.1:" + std::to_string(port)},
                    &trapd);
    if (!host.waitOutput(trapd, "NET-SNMP version"))
        return fail("snmptrapd did not start");

    // The host commands behind the administrator's esxcli: the periodic
    // test trap's interval, and the reverse relay's setting and state, on a
    // server with the supported management processor.
    if (!laidOut)
        host.supportedSystem();
    const std::string tokd = TokdTest::tokdBinary(), esxcli = TokdTest::esxcliBinary();
    show(host, esxcli, {"-s"}, "show the periodic test trap's interval");
    show(host, esxcli, {"-e", "10", "M"}, "send the test trap every 10 minutes");
    show(host, esxcli, {"-s"}, "shown again");
    show(host, tokd, {"-C"}, "the reverse relay's setting and state; exit status 1 when enabled");
    if (show(host, tokd, {"-E"}, "enable reverse mode and start the relay") != 0)
        return fail("tokd -E failed");
    if (!sim.waitLog("BMC Reverse Proxy Connected."))
        return fail("the reverse relay did not connect");
    printf("-- the relay said hello and connected on channel 15\n");

    // A notification as net-snmp's agentxtrap writes it.
    KAVTest::TempDir dir;
    std::string notify = TokdTest::captureNotify(
        dir.path(), {"-U", "4200", "1.3.6.1.4.1.47011.0.101", "1.3.6.1.4.1.47011.2.1.0", "s", "Fan 3 failed"});
    if (notify.empty())
        return fail("agentxtrap gave no notification");
    sim.send(15, MpSim::carrier(CMD_AGENTX_REV, notify));
    printf("-- the management processor sent a Notify-PDU (%zu bytes) in a 0x0194 carrier\n", notify.size());
    std::string seen;
    if (!host.waitOutput(trapd, "V1 ", &seen))
        return fail("no trap arrived at snmptrapd");
    printf("-- snmptrapd received:\n%s", trapLines(seen).c_str());

    show(host, tokd, {"-C"}, "enabled and running now");
    show(host, tokd, {"-D"}, "stop the relay and disable reverse mode");
    if (!sim.waitLog("TOK Reverse Proxy Service shutting down..."))
        return fail("the relay did not stop");
    printf("-- the relay found its stop marker: TOK Reverse Proxy Service shutting down...\n");
    show(host, esxcli, {"-d"}, "switch the periodic test trap off");
    return 0;
}
