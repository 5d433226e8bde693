#ifndef TOKD_SNMP_MESSAGE_H
#define TOKD_SNMP_MESSAGE_H
// One encoded SNMP message, and the mapping between it and a Pdu.

#include "Asn1.h"
#include "OctetStr.h"
#include "Oid.h"
#include "Pdu.h"

// The host's IPv4 address text that an SNMPv1 trap carries as its agent
// address; the daemon's trap path fills it. The library holds a weak
// definition so that it links on its own.
extern char host_ipaddr[32];

class snmpTrapsOid : public Oid {
public:
    snmpTrapsOid() : Oid("1.3.6.1.6.3.1.1.5") {}
};
class coldStartOid : public snmpTrapsOid {
public:
    coldStartOid() { *this += ".1"; }
};
class warmStartOid : public snmpTrapsOid {
public:
    warmStartOid() { *this += ".2"; }
};
class linkDownOid : public snmpTrapsOid {
public:
    linkDownOid() { *this += ".3"; }
};
class linkUpOid : public snmpTrapsOid {
public:
    linkUpOid() { *this += ".4"; }
};
class authenticationFailureOid : public snmpTrapsOid {
public:
    authenticationFailureOid() { *this += ".5"; }
};
class egpNeighborLossOid : public snmpTrapsOid {
public:
    egpNeighborLossOid() { *this += ".6"; }
};
class snmpTrapEnterpriseOid : public Oid {
public:
    snmpTrapEnterpriseOid() : Oid("1.3.6.1.6.3.1.1.4.3.0") {}
};

extern const coldStartOid coldStart;
extern const warmStartOid warmStart;
extern const linkDownOid linkDown;
extern const linkUpOid linkUp;
extern const authenticationFailureOid authenticationFailure;
extern const egpNeighborLossOid egpNeighborLoss;
extern const snmpTrapEnterpriseOid snmpTrapEnterprise;

int convertVbToSmival(const Vb& vb, SmiVALUE* smival);
void freeSmivalDescriptor(SmiVALUE* smival);

class SnmpMessage {
public:
    SnmpMessage() : bufflen(SNMP_MAX_MSG_SIZE), valid_flag(0) {}

    int load(Pdu pdu, OctetStr community, snmp_version version);
    int load(const unsigned char* octets, unsigned long length);
    int unload(Pdu& pdu, OctetStr& community, snmp_version& version);

    const unsigned char* data() const { return databuff; }
    unsigned long len() const { return bufflen; }
    int valid() const { return valid_flag; }

private:
    unsigned char databuff[SNMP_MAX_MSG_SIZE];
    unsigned long bufflen;
    int valid_flag;
};

#endif
