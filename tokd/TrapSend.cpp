// Sends one notification as an SNMPv1 trap to every trap target, through
// the daemon's SNMP class library.
#include "TokLog.h"
#include "TrapPath.h"

#include "Address.h"
#include "Oid.h"
#include "OctetStr.h"
#include "Pdu.h"
#include "Snmp.h"
#include "SnmpSyntax.h"
#include "Target.h"
#include "Vb.h"


namespace {

void send_trap(Pdu& pdu, CTarget& target, const std::string& dest, const std::string& trapOid)
{
    int status = 0;
    Snmp snmp(status, 0);
    if (status != 0) {
        traplog("Unable to construct ZODAV session, failed to send traps\n");
        return;
    }
    toklog(LOG_INFO, "tokd_rev: Sending trap [%s] to dest [%s] ...\n", trapOid.c_str(), dest.c_str());
    int rc = snmp.trap(pdu, target);
    traplog("snmp.trap() returns status [%d]\n", rc);
}

} // namespace

int sendSNMPTrap(const TrapNotification& trap)
{
    Pdu pdu;
    Oid id(trap.trapOid.c_str());
    pdu.set_notify_id(id);
    TimeTicks stamp(trap.timestamp);
    pdu.set_notify_timestamp(stamp);
    for (const TrapBinding& b : trap.bindings) {
        Vb vb;
        Oid name(b.oid.c_str());
        vb.set_oid(name);
        switch (b.type) {
        case 2:
            vb.set_value(static_cast<int>(b.integer));
            break;
        case 67:
            vb.set_value(TimeTicks(b.ticks));
            break;
        case 4:
            vb.set_value(b.text.c_str());
            break;
        case 64:
            vb.set_value(IpAddress(b.text.c_str()));
            break;
        case 6:
            vb.set_value(Oid(b.text.c_str()));
            break;
        default:
            continue;
        }
        pdu += vb;
    }
    CTarget target;
    target.set_version(version1);
    if (trapTargets.empty())
        traplog("tokd_rev: no trap destinations defined!\n");
    for (size_t i = 0; i < trapTargets.size(); ++i) {
        // The target's own port replaces any the address text carries.
        UdpAddress address{GenAddress(trapTargets[i].c_str())};
        address.set_port(i < trapPorts.size() ? trapPorts[i] : 162);
        target.set_address(address);
        // Each target is sent the community configured for it.
        if (i < trapCommunities.size())
            target.set_readcommunity(OctetStr(trapCommunities[i].c_str()));
        send_trap(pdu, target, trapTargets[i], trap.trapOid);
    }
    return 1;
}
