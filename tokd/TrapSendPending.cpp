// Used only while the daemon is built without its SNMP class library: the
// notification is read, and the log says that no trap left the host.
#include "TokLog.h"
#include "TrapPath.h"

int sendSNMPTrap(const TrapNotification& trap)
{
    toklog(LOG_ERR, "tokd_rev: trap [%s] not sent: no SNMP library in this build\n", trap.trapOid.c_str());
    return 1;
}
