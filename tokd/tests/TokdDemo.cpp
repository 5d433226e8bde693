// The main job's demonstration of the daemon: tokd in reverse mode against
// the simulated management processor, and a notification of the management
// processor arriving as an SNMPv1 trap at a real snmptrapd on loopback.
#include "AgentxCapture.h"
#include "TokdHarness.h"

#include "Packets.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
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

} // namespace

int main()
{
    TokdTest::Host host(true);
    MpSim::Sim& sim = host.sim();
    sim.setClockMode(MpSim::Sim::Real);
    int port = TokdTest::freeUdpPort();
    printf("== tokd (reverse mode) against the simulated management processor\n");
    printf("   root %s, trap receiver snmptrapd on 127.0.0.1:%d\n", host.root().c_str(), port);

    KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                       "<config><snmp><enable>true</enable><targets>127.0.0.1@" + std::to_string(port) +
                           "/public</targets></snmp></config>\n");
    std::string localcli = host.path("/sbin/localcli");
    KAVTest::writeFile(localcli, "#!/bin/sh\n"
                                 "echo 'Interface  IPv4 Address   IPv4 Netmask'\n"
                                 "echo '---------  -------------  -------------'\n"
                                 "echo 'vmk0       192.0.2.10     255.255.255.0'\n");
    chmod(localcli.c_str(), 0755);
    std::string conf = host.path("/trapd.conf");
    KAVTest::writeFile(conf, "disableAuthorization yes\n"
                             "format1 V1 agent=%a enterprise=%N generic=%w specific=%q uptime=%T %P vbs: %v\\n\n");
    int trapd = -1;
    host.spawnPiped("/usr/sbin/snmptrapd",
                    {"-f", "-C", "-c", conf, "-Lo", "-On", "-M", "", "-m", "", "udp:127.0.0.1:" + std::to_string(port)},
                    &trapd);
    if (!host.waitOutput(trapd, "NET-SNMP version"))
        return fail("snmptrapd did not start");

    std::string out;
    if (host.run(TokdTest::tokdBinary(), {"-R"}, &out) != 0)
        return fail("tokd -R failed");
    printf("-- tokd -R:\n%s", out.c_str());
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

    KAVTest::writeFile(host.path("/opt/qov/stop_tok_rev.text"), "");
    if (!sim.waitLog("TOK Reverse Proxy Service shutting down..."))
        return fail("the relay did not stop");
    printf("-- stop marker written: TOK Reverse Proxy Service shutting down...\n");
    return 0;
}
