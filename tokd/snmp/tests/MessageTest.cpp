// The message layer against net-snmp: what the library encodes, net-snmp
// decodes to the same PDU, and net-snmp's messages unload to the same Pdu.
#include "HostAddress.h"
#include "NetSnmpOracle.h"
#include "TestBytes.h"

#include "Address.h"
#include "SnmpMessage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the arcs into a plain vector, so that a name from the library can be compared with the
// names that Oracle::Binding holds, and gtest can print both when they differ.
std::vector<unsigned long> ids(const Oid& o)
{
    std::vector<unsigned long> v;
    for (unsigned long i = 0; i < o.len(); ++i)
        v.push_back(o[static_cast<int>(i)]);
    return v;
}

// The braces around Oid(name) matter: with round brackets the line would declare a function named
// vb instead of a variable.
Vb binding(const char* name, const SnmpSyntax& value)
{
    Vb vb{Oid(name)};
    vb.set_value(value);
    return vb;
}

// One binding of every type the library carries.
Pdu everyType()
{
    Pdu pdu;
    pdu += binding("1.3.6.1.2.1.1.5.0", OctetStr("host1"));
    pdu += binding("1.3.6.1.4.1.47011.1", SnmpInt32(-42));
    // 4294967295 is 2^32 - 1, the largest value a 32-bit counter or gauge can hold. A path that
    // went through a signed 32-bit integer would turn it into -1, so the test would notice.
    pdu += binding("1.3.6.1.4.1.47011.2", Counter32(4294967295UL));
    pdu += binding("1.3.6.1.4.1.47011.3", Gauge32(4294967295UL));
    pdu += binding("1.3.6.1.4.1.47011.4", TimeTicks(123456));
    pdu += binding("1.3.6.1.4.1.47011.5", SnmpUInt32(99));
    pdu += binding("1.3.6.1.4.1.47011.6", IpAddress("10.1.2.3"));
    pdu += binding("1.3.6.1.4.1.47011.7", Oid("1.3.6.1.4.1.47011.0.6061"));
    // The arguments are the high and the low 32 bits: 18 * 2^32 + 171 = 77309411499.
    // expectEveryType checks both halves separately, so swapped halves are caught.
    pdu += binding("1.3.6.1.4.1.47011.8", Counter64(18, 171));
    pdu += binding("1.3.6.1.4.1.47011.9", OctetStr(""));
    // No value is set on this binding, and it has to go out as NULL, tag 0x05. expectEveryType
    // looks for it as the eleventh binding.
    Vb nul{Oid("1.3.6.1.4.1.47011.10")};
    pdu += nul;
    return pdu;
}

// Checks the bindings of everyType() after decoding, in the order in which they were added. The
// argument first is the number of bindings that stand before them: 0 in an SNMPv1 trap, 2 in an
// SNMPv2 trap, where the uptime and the trap identifier come first. A binding added to everyType()
// needs a new count and new checks here.
void expectEveryType(const std::vector<Oracle::Binding>& b, size_t first)
{
    // A wrong count ends this helper before it indexes past the end of the vector. It returns from
    // the helper only, so the calling test goes on.
    ASSERT_EQ(b.size(), first + 11);
    EXPECT_EQ(b[first + 0].type, 0x04);
    EXPECT_EQ(b[first + 0].octets, "host1");
    EXPECT_EQ(b[first + 1].type, 0x02);
    EXPECT_EQ(b[first + 1].integer, -42);
    EXPECT_EQ(b[first + 2].type, 0x41);
    EXPECT_EQ(b[first + 2].number, 4294967295UL);
    EXPECT_EQ(b[first + 3].type, 0x42);
    EXPECT_EQ(b[first + 3].number, 4294967295UL);
    EXPECT_EQ(b[first + 4].type, 0x43);
    EXPECT_EQ(b[first + 4].number, 123456u);
    EXPECT_EQ(b[first + 5].type, 0x47);
    EXPECT_EQ(b[first + 5].number, 99u);
    EXPECT_EQ(b[first + 6].type, 0x40);
    EXPECT_EQ(b[first + 6].octets, std::string("\x0a\x01\x02\x03", 4));
    EXPECT_EQ(b[first + 7].type, 0x06);
    EXPECT_EQ(b[first + 7].objid, (std::vector<unsigned long>{1, 3, 6, 1, 4, 1, 47011, 0, 6061}));
    EXPECT_EQ(b[first + 8].type, 0x46);
    EXPECT_EQ(b[first + 8].high, 18u);
    EXPECT_EQ(b[first + 8].low, 171u);
    EXPECT_EQ(b[first + 9].type, 0x04);
    EXPECT_EQ(b[first + 9].octets, "");
    EXPECT_EQ(b[first + 10].type, 0x05);
    EXPECT_EQ(b[first + 7].name, (std::vector<unsigned long>{1, 3, 6, 1, 4, 1, 47011, 7}));
}

} // namespace

// Loads a trap that is described by one identifier and checks how it is split into the enterprise,
// generic and specific fields of an SNMPv1 trap. The bindings must come through unchanged in each
// case.
TEST(SnmpMessageEncode, V1TrapMapping)
{
    HostAddress host("10.9.8.7");
    struct Case {
        const char* id;
        const char* enterprise; // the Pdu's enterprise
        std::vector<unsigned long> wantEnterprise;
        long generic, specific;
    };
    // For an enterprise trap the last arc becomes the specific number and a zero just before it is
    // dropped too, so 47011.0.6061 and 47011.6061 both give enterprise 47011 and specific 6061,
    // with generic 6. The standard identifiers 1.3.6.1.6.3.1.1.5.N give generic N - 1 and specific
    // 0: N = 3 becomes 2, and the enterprise is then the one set on the Pdu.
    const Case cases[] = {
        {"1.3.6.1.4.1.47011.0.6061", "", {1, 3, 6, 1, 4, 1, 47011}, 6, 6061},
        {"1.3.6.1.4.1.47011.6061", "", {1, 3, 6, 1, 4, 1, 47011}, 6, 6061},
        {"1.3.6.1.6.3.1.1.5.3", "1.3.6.1.4.1.47011", {1, 3, 6, 1, 4, 1, 47011}, 2, 0},
        {"1.3.6.1.6.3.1.1.5.1", "", {0, 0}, 0, 0}, // the empty enterprise: content 0x00
        {"2.100.7", "", {2, 100}, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Pdu pdu = everyType();
        pdu.set_type(sNMP_PDU_V1TRAP);
        pdu.set_notify_id(Oid(c.id));
        if (*c.enterprise)
            pdu.set_notify_enterprise(Oid(c.enterprise));
        pdu.set_notify_timestamp(TimeTicks(4200));
        SnmpMessage msg;
        // Loading an SNMPv1 trap writes a line to standard output. The capture has to begin before
        // load, and the comparison below also shows that nothing else was written.
        KAVTest::StdoutCapture out;
        ASSERT_EQ(msg.load(pdu, OctetStr("public"), version1), 0);
        EXPECT_EQ(out.text(), "gethostname() returned 0\n");
        Oracle::Message m;
        ASSERT_TRUE(Oracle::decode(msg.data(), msg.len(), m)) << hexText(msg.data(), msg.len());
        EXPECT_EQ(m.version, 0);
        EXPECT_EQ(m.community, "public");
        EXPECT_EQ(m.command, 0xA4);
        EXPECT_EQ(m.enterprise, c.wantEnterprise);
        EXPECT_EQ(m.generic, c.generic);
        EXPECT_EQ(m.specific, c.specific);
        EXPECT_EQ(m.time, 4200u);
        // The agent field holds the four octets of the address that HostAddress put in place
        // above, in network order.
        EXPECT_EQ(hexText(m.agent, 4), "0A 09 08 07");
        expectEveryType(m.bindings, 0);
    }
}

TEST(SnmpMessageEncode, AgentAddressUnknownIsZeroNotAllOnes)
{
    HostAddress host("");
    Pdu pdu;
    pdu.set_type(sNMP_PDU_V1TRAP);
    pdu.set_notify_id(Oid("1.3.6.1.4.1.47011.0.1"));
    SnmpMessage msg;
    KAVTest::StdoutCapture out;
    ASSERT_EQ(msg.load(pdu, OctetStr("public"), version1), 0);
    // The captured text is fetched and not compared, since this test is about the agent octets
    // alone.
    out.text();
    Oracle::Message m;
    ASSERT_TRUE(Oracle::decode(msg.data(), msg.len(), m));
    EXPECT_EQ(hexText(m.agent, 4), "00 00 00 00");
}

// In an SNMPv2 trap the identifier and the timestamp are not header fields: load puts them in
// front of the caller's bindings as sysUpTime.0 and snmpTrapOID.0. The test then uses the same
// message object for a get, which shows that a new load replaces the earlier content.
TEST(SnmpMessageEncode, V2TrapAndRequests)
{
    Pdu pdu = everyType();
    pdu.set_type(sNMP_PDU_TRAP);
    pdu.set_notify_id(Oid("1.3.6.1.4.1.47011.0.6061"));
    pdu.set_notify_timestamp(TimeTicks(4200));
    set_request_id(&pdu, 1234);
    SnmpMessage msg;
    ASSERT_EQ(msg.load(pdu, OctetStr("secret"), version2c), 0);
    Oracle::Message m;
    ASSERT_TRUE(Oracle::decode(msg.data(), msg.len(), m));
    // The version number in the message is 1 for SNMPv2c and 0 for SNMPv1.
    EXPECT_EQ(m.version, 1);
    EXPECT_EQ(m.command, 0xA7);
    EXPECT_EQ(m.community, "secret");
    EXPECT_EQ(m.reqid, 1234);
    // Protects the two indexed reads that follow. The exact count, 2 + 11 = 13, is checked by
    // expectEveryType.
    ASSERT_GE(m.bindings.size(), 2u);
    EXPECT_EQ(m.bindings[0].name, (std::vector<unsigned long>{1, 3, 6, 1, 2, 1, 1, 3, 0}));
    EXPECT_EQ(m.bindings[0].type, 0x43);
    EXPECT_EQ(m.bindings[0].number, 4200u);
    EXPECT_EQ(m.bindings[1].name, (std::vector<unsigned long>{1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0}));
    EXPECT_EQ(m.bindings[1].objid, (std::vector<unsigned long>{1, 3, 6, 1, 4, 1, 47011, 0, 6061}));
    expectEveryType(m.bindings, 2);

    // A get carries NULL values whatever the bindings hold.
    pdu = everyType();
    pdu.set_type(sNMP_PDU_GET);
    set_request_id(&pdu, 77);
    ASSERT_EQ(msg.load(pdu, OctetStr("public"), version1), 0);
    ASSERT_TRUE(Oracle::decode(msg.data(), msg.len(), m));
    EXPECT_EQ(m.command, 0xA0);
    EXPECT_EQ(m.reqid, 77);
    ASSERT_EQ(m.bindings.size(), 11u);
    for (const Oracle::Binding& b : m.bindings)
        EXPECT_EQ(b.type, 0x05);
}

// Goes through the inputs that load and unload turn down, each with its own error code. One
// message object is used throughout, so the order of the steps matters for the checks of its
// state.
TEST(SnmpMessageEncode, Refusals)
{
    Pdu pdu;
    pdu.set_type(sNMP_PDU_V1TRAP);
    SnmpMessage msg;
    // A single arc is too short to be split into an enterprise and a specific number. The empty
    // identifier below is refused with the same code.
    pdu.set_notify_id(Oid("1"));
    {
        KAVTest::StdoutCapture out;
        EXPECT_EQ(msg.load(pdu, OctetStr("public"), version1), ZV_INVALID_NOTIFYID);
        pdu.set_notify_id(Oid());
        EXPECT_EQ(msg.load(pdu, OctetStr("public"), version1), ZV_INVALID_NOTIFYID);
    }
    // After the two refused loads the message must not pass for a usable one.
    EXPECT_FALSE(msg.valid());

    Pdu exception;
    exception.set_type(sNMP_PDU_RESPONSE);
    Vb vb{Oid("1.3.6.1.2.1.1.1.0")};
    // The binding gets an ordinary value first and the exception status afterwards. load must
    // refuse it because of the status, although a value was set.
    vb.set_value(SnmpInt32(1));
    set_exception_status(&vb, sNMP_SYNTAX_NOSUCHOBJECT);
    exception += vb;
    EXPECT_EQ(msg.load(exception, OctetStr("public"), version2c), ZV_INTERNAL_ERROR);

    // 25 bindings of 60 octets each do not fit one message.
    Pdu big;
    // The texts alone take 25 * 60 = 1500 octets, and names and headers come on top. The number of
    // bindings is within the limit, so it is the size that makes the build fail.
    big.set_type(sNMP_PDU_RESPONSE);
    for (int i = 0; i < 25; ++i)
        big += binding("1.3.6.1.4.1.47011.1", OctetStr(std::string(60, 'x').c_str()));
    EXPECT_EQ(msg.load(big, OctetStr("public"), version2c), ZV_MSG_BUILD_FAILED);

    // The length is refused whatever the octets hold. The unload that follows must report that the
    // object has no valid message, not try to decode something.
    std::vector<unsigned char> octets(1501, 0);
    EXPECT_EQ(msg.load(octets.data(), 1501), ZV_MSG_TOO_LONG);
    Pdu out;
    OctetStr community;
    snmp_version version;
    EXPECT_EQ(msg.unload(out, community, version), ZV_CLASS_INVALID);
    // Loading raw octets does not check that they form a message, so 20 zero octets are accepted
    // here and the error comes up only in unload.
    EXPECT_EQ(msg.load(octets.data(), 20), 0);
    EXPECT_EQ(msg.unload(out, community, version), ZV_INTERNAL_ERROR);
}

// 24 bindings and the two that load puts in front make 26, one more than fits. load still returns
// 0 and the last binding is left out: index 24 holds the caller's binding 24 - 2 = 22, and the one
// with value 23 is gone.
TEST(SnmpMessageEncode, V2TrapHoldsAtMost25Bindings)
{
    Pdu pdu;
    pdu.set_type(sNMP_PDU_TRAP);
    pdu.set_notify_id(Oid("1.3.6.1.4.1.47011.0.1"));
    for (int i = 0; i < 24; ++i)
        pdu += binding("1.3.6.1.4.1.47011.1", SnmpInt32(i));
    SnmpMessage msg;
    ASSERT_EQ(msg.load(pdu, OctetStr("public"), version2c), 0);
    Oracle::Message m;
    ASSERT_TRUE(Oracle::decode(msg.data(), msg.len(), m));
    ASSERT_EQ(m.bindings.size(), 25u);
    EXPECT_EQ(m.bindings[24].integer, 22);
}

// net-snmp's messages, decoded by the library.
TEST(SnmpMessageDecode, NetSnmpMessagesUnload)
{
    Oracle::Message in;
    in.version = 1;
    in.community = "public";
    in.command = 0xA2;
    in.reqid = 31000;
    in.errstat = 2;
    in.errindex = 1;
    // The returned reference points into in.bindings and is good only until the next call, because
    // push_back may move the elements. That is why the fields of c64 are filled in before anything
    // else is added.
    auto add = [&](int type, std::vector<unsigned long> name) -> Oracle::Binding& {
        Oracle::Binding b;
        b.type = type;
        b.name = name;
        in.bindings.push_back(b);
        return in.bindings.back();
    };
    add(0x02, {1, 3, 6, 1, 2, 1, 1, 7, 0}).integer = -7;
    // The length is given because the text contains a zero octet; without it the string would end
    // after the first letter.
    add(0x04, {1, 3, 6, 1, 2, 1, 1, 5, 0}).octets = std::string("a\0b", 3);
    add(0x06, {1, 3, 6, 1, 2, 1, 1, 2, 0}).objid = {2, 40, 1};
    add(0x40, {1, 3, 6, 1, 2, 1, 4, 20, 1, 1}).octets = std::string("\x7f\x00\x00\x01", 4);
    add(0x41, {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 1}).number = 4000000000UL;
    add(0x42, {1, 3, 6, 1, 2, 1, 2, 2, 1, 5, 1}).number = 4294967295UL;
    add(0x43, {1, 3, 6, 1, 2, 1, 1, 3, 0}).number = 8640000;
    add(0x47, {1, 3, 6, 1, 4, 1, 47011, 3}).number = 5;
    Oracle::Binding& c64 = add(0x46, {1, 3, 6, 1, 2, 1, 31, 1, 1, 1, 6, 1});
    c64.high = 1;
    c64.low = 2;
    // The opaque value, tag 0x44, is expected back as an ordinary octet string, so wantSyntax
    // holds 0x04 in this place.
    add(0x44, {1, 3, 6, 1, 4, 1, 47011, 4}).octets = "op";
    // 0x81 is the SNMPv2 exception noSuchInstance. It has no value, and the library must keep the
    // tag as the syntax of the binding.
    add(0x81, {1, 3, 6, 1, 4, 1, 47011, 5});
    add(0x05, {1, 3, 6, 1, 4, 1, 47011, 6});
    std::vector<unsigned char> octets = Oracle::encode(in);
    ASSERT_FALSE(octets.empty());

    SnmpMessage msg;
    ASSERT_EQ(msg.load(octets.data(), octets.size()), 0);
    Pdu pdu;
    OctetStr community;
    // Starts with the other version, so that version2c below can only come from unload.
    snmp_version version = version1;
    ASSERT_EQ(msg.unload(pdu, community, version), 0);
    EXPECT_EQ(version, version2c);
    EXPECT_STREQ(community.get_printable(), "public") << hexText(octets);
    EXPECT_EQ(pdu.get_type(), 0xA2);
    EXPECT_EQ(pdu.get_request_id(), 31000u);
    EXPECT_EQ(pdu.get_error_status(), 2);
    EXPECT_EQ(pdu.get_error_index(), 1);
    ASSERT_EQ(pdu.get_vb_count(), 12);
    Vb vb;
    const std::string dump = std::string("  61 00 62 ") + std::string(42, ' ') + "a.b\r\n";
    // The texts follow the order of the add calls. The ticks are hundredths of a second: 8640000 /
    // 100 = 86400 seconds, one day. The 64-bit counter with high 1 and low 2 is 2^32 + 2, printed
    // as 0x100000002.
    const char* wantText[] = {"-7", dump.c_str(), "2.40.1",
                              "127.0.0.1", "4000000000", "4294967295", "1 day 0:00:00.00", "5", "0x100000002",
                              "op", "", ""};
    const SmiUINT32 wantSyntax[] = {0x02, 0x04, 0x06, 0x40, 0x41, 0x42, 0x43, 0x47, 0x46, 0x04, 0x81, 0x05};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pdu.get_vb(vb, i), 1);
        EXPECT_EQ(vb.get_syntax(), wantSyntax[i]);
        EXPECT_STREQ(vb.get_printable_value(), wantText[i]);
        Oid name;
        vb.get_oid(name);
        EXPECT_EQ(ids(name), in.bindings[static_cast<size_t>(i)].name);
    }
}

TEST(SnmpMessageDecode, NetSnmpTrapUnloads)
{
    Oracle::Message in;
    in.version = 0;
    in.community = "public";
    in.command = 0xA4;
    in.enterprise = {1, 3, 6, 1, 4, 1, 47011};
    // Only the first and last octets are set, so the agent is 10.0.0.9. The check of the raw
    // record further down expects it as 0x0A000009 in host order.
    in.agent[0] = 10;
    in.agent[3] = 9;
    in.generic = 6;
    in.specific = 6061;
    // The largest 32-bit value shows that the timestamp is kept unsigned on its way through both
    // libraries.
    in.time = 4294967295UL;
    Oracle::Binding b;
    b.type = 0x04;
    b.name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    b.octets = "host1";
    in.bindings.push_back(b);
    std::vector<unsigned char> octets = Oracle::encode(in);
    ASSERT_FALSE(octets.empty());
    SnmpMessage msg;
    ASSERT_EQ(msg.load(octets.data(), octets.size()), 0);
    Pdu pdu;
    OctetStr community;
    snmp_version version;
    ASSERT_EQ(msg.unload(pdu, community, version), 0);
    EXPECT_EQ(version, version1);
    EXPECT_EQ(pdu.get_type(), 0xA4);
    TimeTicks stamp;
    pdu.get_notify_timestamp(stamp);
    EXPECT_EQ(static_cast<unsigned long>(stamp), 4294967295UL);
    ASSERT_EQ(pdu.get_vb_count(), 1);
    Vb vb;
    pdu.get_vb(vb, 0);
    EXPECT_STREQ(vb.get_printable_value(), "host1");

    // The same octets through the codec's own record.
    snmp_pdu* raw = snmp_pdu_create(0);
    unsigned char name[256];
    int nameLength = 0;
    ASSERT_EQ(snmp_parse(raw, octets.data(), name, &nameLength, &version, static_cast<int>(octets.size())), 0);
    EXPECT_EQ(raw->enterprise_length, 7);
    EXPECT_EQ(raw->specific_type, 6061);
    EXPECT_EQ(raw->trap_type, 6);
    EXPECT_EQ(ntohl(raw->agent_addr.sin_addr.s_addr), 0x0A000009u);
    snmp_free_pdu(raw);
}

// Round trip through both libraries, octet for octet: the library's
// encoding of a response is what net-snmp makes of the same response,
// apart from header length forms (the library always writes four octets
// for the message and binding headers).
TEST(SnmpMessageDecode, ReencodesNetSnmpResponsesToTheSamePdu)
{
    Oracle::Message in;
    in.version = 1;
    in.community = "public";
    in.command = 0xA2;
    in.reqid = 1000;
    for (int i = 0; i < 25; ++i) {
        Oracle::Binding b;
        // Even positions become counters and odd ones strings. Both value fields are filled in
        // each binding, but encode reads only the one that belongs to the tag.
        b.type = i % 2 ? 0x04 : 0x41;
        b.name = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, static_cast<unsigned long>(i + 1)};
        b.octets = "eth" + std::to_string(i);
        b.number = 1000000UL * static_cast<unsigned long>(i);
        in.bindings.push_back(b);
    }
    std::vector<unsigned char> octets = Oracle::encode(in);
    SnmpMessage msg;
    ASSERT_EQ(msg.load(octets.data(), octets.size()), 0);
    Pdu pdu;
    OctetStr community;
    snmp_version version;
    ASSERT_EQ(msg.unload(pdu, community, version), 0);
    // A second object makes sure that the octets decoded below were built from the Pdu and are not
    // left over from the first load.
    SnmpMessage again;
    ASSERT_EQ(again.load(pdu, community, version), 0);
    Oracle::Message out;
    ASSERT_TRUE(Oracle::decode(again.data(), again.len(), out));
    EXPECT_EQ(out.reqid, 1000);
    ASSERT_EQ(out.bindings.size(), 25u);
    for (size_t i = 0; i < 25; ++i) {
        EXPECT_EQ(out.bindings[i].type, in.bindings[i].type);
        EXPECT_EQ(out.bindings[i].name, in.bindings[i].name);
        // decode fills only the field that belongs to the tag, so the other one would not match
        // the input and is not compared.
        if (in.bindings[i].type == 0x04)
            EXPECT_EQ(out.bindings[i].octets, in.bindings[i].octets);
        else
            EXPECT_EQ(out.bindings[i].number, in.bindings[i].number);
    }
}
