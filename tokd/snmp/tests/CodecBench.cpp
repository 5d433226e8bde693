// The BER codec beside net-snmp's library on the same two messages: an
// SNMPv1 trap as the daemon sends it, and a get-response of 25 bindings.
#include "NetSnmpOracle.h"

#include "Asn1.h"
#include "SnmpMessage.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <vector>

namespace {

Oracle::Message trapMessage()
{
    Oracle::Message m;
    // The number as sent: 0 is SNMPv1, and the 1 in responseMessage() is SNMPv2c.
    m.version = 0;
    m.community = "public";
    m.command = 0xA4;
    m.enterprise = {1, 3, 6, 1, 4, 1, 47011};
    m.agent[0] = 10;
    m.agent[1] = 1;
    m.agent[2] = 2;
    m.agent[3] = 3;
    m.generic = 6;
    m.specific = 6061;
    m.time = 4200;
    Oracle::Binding b;
    b.type = 0x04;
    b.name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    b.octets = "host1.example";
    m.bindings.push_back(b);
    // b is reused and still holds the old octets. That does no harm in flatten(), which reads only
    // the field that the type selects.
    b.type = 0x02;
    b.name = {1, 3, 6, 1, 4, 1, 47011, 1, 1, 0};
    b.integer = 3;
    m.bindings.push_back(b);
    b.type = 0x04;
    b.name = {1, 3, 6, 1, 4, 1, 47011, 1, 2, 0};
    b.octets = "Fan 3 failed in bay 2";
    m.bindings.push_back(b);
    return m;
}

Oracle::Message responseMessage()
{
    Oracle::Message m;
    m.version = 1;
    m.community = "public";
    m.command = 0xA2;
    m.reqid = 12345;
    for (unsigned long i = 0; i < 25; ++i) {
        Oracle::Binding b;
        b.name = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, i + 1};
        // Mixes four value types: seven counters and six each of strings, integers and object
        // identifiers. The last arc of the names runs from 1 to 25.
        switch (i % 4) {
        case 0:
            b.type = 0x41;
            // Above 2^31, so each counter takes the longest form, a leading 00 and four more
            // octets.
            b.number = 3000000000UL + i;
            break;
        case 1:
            b.type = 0x04;
            b.octets = "eth" + std::to_string(i);
            break;
        case 2:
            b.type = 0x02;
            b.integer = static_cast<long>(i) * -1000;
            break;
        default:
            b.type = 0x06;
            b.objid = {1, 3, 6, 1, 4, 1, 47011, 2, i};
            break;
        }
        m.bindings.push_back(b);
    }
    return m;
}

// The same message as the codec's flat record.
struct Flat {
    // For a trap, its enterprise pointer leads into the vector below, so the two must stay
    // together until release().
    snmp_pdu* pdu = nullptr;
    std::vector<oid> enterprise;
    std::string community;
};

Flat flatten(const Oracle::Message& m)
{
    Flat f;
    f.community = m.community;
    f.pdu = snmp_pdu_create(m.command);
    // A version 1 trap has these fields where the other PDUs have a request id.
    if (m.command == 0xA4) {
        f.enterprise.assign(m.enterprise.begin(), m.enterprise.end());
        f.pdu->enterprise = f.enterprise.data();
        f.pdu->enterprise_length = static_cast<int>(f.enterprise.size());
        // The four octets are already in network order, so they are copied without htonl().
        memcpy(&f.pdu->agent_addr.sin_addr.s_addr, m.agent, 4);
        f.pdu->trap_type = static_cast<int>(m.generic);
        f.pdu->specific_type = static_cast<int>(m.specific);
        f.pdu->time = m.time;
    } else {
        f.pdu->reqid = static_cast<unsigned long>(m.reqid);
    }
    for (const Oracle::Binding& b : m.bindings) {
        // name and objid last for one pass only, so snmp_add_var() must not keep pointers to them.
        std::vector<oid> name(b.name.begin(), b.name.end());
        std::vector<SmiUINT32> objid(b.objid.begin(), b.objid.end());
        SmiVALUE v;
        v.syntax = static_cast<SmiUINT32>(b.type);
        switch (b.type) {
        case 0x02:
            v.value.sNumber = b.integer;
            break;
        case 0x04:
            v.value.string.ptr = reinterpret_cast<SmiBYTE*>(const_cast<char*>(b.octets.data()));
            v.value.string.len = b.octets.size();
            break;
        case 0x06:
            v.value.oid.ptr = objid.data();
            v.value.oid.len = objid.size();
            break;
        // Takes any remaining type as an unsigned number; in these messages that is the counter,
        // 0x41.
        default:
            v.value.uNumber = b.number;
            break;
        }
        snmp_add_var(f.pdu, name.data(), static_cast<int>(name.size()), &v);
    }
    // Returning by move or in place keeps the vector's storage, so pdu->enterprise stays valid. A
    // copied Flat would still point into the vector of the first.
    return f;
}

void release(Flat& f)
{
    // The array belongs to the vector in Flat, so snmp_free_pdu() must not see it.
    f.pdu->enterprise = nullptr;
    snmp_free_pdu(f.pdu);
}

void encodeOurs(benchmark::State& state, const Oracle::Message& m)
{
    // The PDU is made once, outside the loop, so that only snmp_build() and the reset of len are
    // timed.
    Flat f = flatten(m);
    unsigned char buf[1500];
    snmp_version version = m.version == 0 ? version1 : version2c;
    for (auto _ : state) {
        int len = sizeof(buf);
        int rc = snmp_build(f.pdu, buf, &len, version, reinterpret_cast<const unsigned char*>(f.community.data()),
                            static_cast<int>(f.community.size()));
        // Keeps the compiler from dropping a build whose result is not otherwise used.
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(buf[0]);
    }
    release(f);
}

void encodeNetSnmp(benchmark::State& state, const Oracle::Message& m)
{
    // Prepared before the loop, as in encodeOurs(), so that both figures leave out setting up the
    // message.
    Oracle::Prepared* p = Oracle::prepare(m);
    std::vector<unsigned char> buf(4096);
    for (auto _ : state) {
        size_t n = Oracle::encodePrepared(p, buf.data(), buf.size());
        benchmark::DoNotOptimize(n);
    }
    Oracle::release(p);
}

void decodeOurs(benchmark::State& state, const Oracle::Message& m)
{
    // Both decoders read octets from the same encoder, so neither gets an input of its own making.
    std::vector<unsigned char> octets = Oracle::encode(m);
    for (auto _ : state) {
        // Creating and freeing the PDU count towards the time, since a decoder needs a new one for
        // each message.
        snmp_pdu* pdu = snmp_pdu_create(0);
        unsigned char community[256];
        int communityLength = 0;
        snmp_version version;
        int rc = snmp_parse(pdu, octets.data(), community, &communityLength, &version,
                            static_cast<int>(octets.size()));
        benchmark::DoNotOptimize(rc);
        snmp_free_pdu(pdu);
    }
}

void decodeNetSnmp(benchmark::State& state, const Oracle::Message& m)
{
    std::vector<unsigned char> octets = Oracle::encode(m);
    for (auto _ : state) {
        // Made inside the loop, so the figure includes this allocation and copy.
        std::vector<unsigned char> copy(octets);
        benchmark::DoNotOptimize(Oracle::decodeOnly(copy.data(), copy.size()));
    }
}

// The message layer on top, as the session uses it for a response.
void unloadResponse(benchmark::State& state)
{
    std::vector<unsigned char> octets = Oracle::encode(responseMessage());
    for (auto _ : state) {
        // All objects are new on each pass, so their construction and destruction are timed along
        // with load() and unload().
        SnmpMessage msg;
        msg.load(octets.data(), octets.size());
        Pdu pdu;
        OctetStr community;
        snmp_version version;
        benchmark::DoNotOptimize(msg.unload(pdu, community, version));
    }
}

void loadResponse(benchmark::State& state)
{
    std::vector<unsigned char> octets = Oracle::encode(responseMessage());
    // Unloading one message before the loop supplies the Pdu, the community and the version, which
    // leaves only the encoding direction to be timed.
    SnmpMessage in;
    in.load(octets.data(), octets.size());
    Pdu pdu;
    OctetStr community;
    snmp_version version;
    in.unload(pdu, community, version);
    for (auto _ : state) {
        SnmpMessage msg;
        benchmark::DoNotOptimize(msg.load(pdu, community, version));
    }
}

} // namespace

// The second argument names the case, as in encodeOurs/trap. The message is built when the
// function is called, before its timed loop starts.
BENCHMARK_CAPTURE(encodeOurs, trap, trapMessage());
BENCHMARK_CAPTURE(encodeNetSnmp, trap, trapMessage());
BENCHMARK_CAPTURE(decodeOurs, trap, trapMessage());
BENCHMARK_CAPTURE(decodeNetSnmp, trap, trapMessage());
BENCHMARK_CAPTURE(encodeOurs, response25, responseMessage());
BENCHMARK_CAPTURE(encodeNetSnmp, response25, responseMessage());
BENCHMARK_CAPTURE(decodeOurs, response25, responseMessage());
BENCHMARK_CAPTURE(decodeNetSnmp, response25, responseMessage());
BENCHMARK(loadResponse);
BENCHMARK(unloadResponse);

BENCHMARK_MAIN();
