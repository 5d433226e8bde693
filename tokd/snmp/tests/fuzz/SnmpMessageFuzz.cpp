// Fuzz target: one received SNMP message, through the BER decoder and the
// message layer's unloading into a Pdu, whose bindings are then read back.
#include "Asn1.h"
#include "OctetStr.h"
#include "Oid.h"
#include "Pdu.h"
#include "SnmpMessage.h"
#include "Vb.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // An exact-size copy on the heap: a read one past the data is seen.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size != 0)
        memcpy(copy.get(), data, size);

    snmp_pdu* raw = snmp_pdu_create(0);
    unsigned char community[SNMP_MAX_COMMUNITY + 1];
    int communityLength = 0;
    snmp_version version = version1;
    int rc = snmp_parse(raw, copy.get(), community, &communityLength, &version, static_cast<int>(size));
    if (rc == 0 && (communityLength < 0 || communityLength > SNMP_MAX_COMMUNITY))
        abort();
    snmp_free_pdu(raw);

    SnmpMessage msg;
    if (msg.load(copy.get(), size) != 0)
        return 0;
    Pdu pdu;
    OctetStr name;
    if (msg.unload(pdu, name, version) != 0)
        return 0;
    volatile size_t sink = strlen(name.get_printable());
    for (int i = 0; i < pdu.get_vb_count(); ++i) {
        Vb vb;
        if (pdu.get_vb(vb, i) != 1)
            abort();
        sink = sink + strlen(vb.get_printable_oid()) + strlen(vb.get_printable_value()) + vb.get_syntax();
    }
    // What was read encodes again (but for the version 1 trap, whose
    // encoding announces itself on standard output).
    if (pdu.get_type() != sNMP_PDU_V1TRAP) {
        SnmpMessage again;
        again.load(pdu, name, version);
    }
    return 0;
}
