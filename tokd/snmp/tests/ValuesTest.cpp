// Value classes, identifiers, strings, bindings, PDUs, addresses and
// targets: their texts, conversions, limits and refusals.
#include "Address.h"
#include "OctetStr.h"
#include "Oid.h"
#include "Pdu.h"
#include "Target.h"
#include "Vb.h"

#include <gtest/gtest.h>

#include <string>

TEST(SnmpValues, Texts)
{
    struct Row {
        unsigned long ticks;
        const char* text;
    };
    const Row ticks[] = {{0, "0:00:00.00"},
                         {12345, "0:02:03.45"},
                         {8639999, "23:59:59.99"},
                         {8640000, "1 day 0:00:00.00"},
                         {17280000, "2 days, 0:00:00.00"},
                         {4294967295UL, "497 days, 2:27:52.95"}};
    for (const Row& r : ticks) {
        TimeTicks t(r.ticks);
        EXPECT_STREQ(t.get_printable(), r.text) << r.ticks;
    }
    EXPECT_STREQ(Counter64(0, 5).get_printable(), "5");
    EXPECT_STREQ(Counter64(1, 0).get_printable(), "0x100000000");
    EXPECT_STREQ(Counter64(18, 171).get_printable(), "0x12000000AB");
    EXPECT_STREQ(Counter64(0, 4294967295UL).get_printable(), "4294967295");
    EXPECT_STREQ(SnmpUInt32(4294967295UL).get_printable(), "4294967295");
    EXPECT_STREQ(SnmpInt32(-1).get_printable(), "-1");
    // Values keep their protocol ranges, so their texts always fit.
    EXPECT_STREQ(SnmpInt32(-9000000000000000000L).get_printable(), "494665728");
    EXPECT_STREQ(SnmpUInt32(0x1FFFFFFFFUL).get_printable(), "4294967295");
    Gauge32 gauge(4294967295UL);
    EXPECT_STREQ(gauge.get_printable(), "4294967295");
    EXPECT_EQ(static_cast<unsigned long>(gauge), 4294967295UL);
    EXPECT_EQ(gauge.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_GAUGE32));
    EXPECT_STREQ(Gauge32(0x100000005UL).get_printable(), "5");
}

TEST(SnmpValues, AssignmentAcrossClasses)
{
    Gauge32 g(5);
    Counter32 c(9);
    c = static_cast<SnmpSyntax&>(g);
    EXPECT_FALSE(c.valid()) << "a Gauge32 is refused by Counter32";
    Counter32 c2(9);
    g = static_cast<SnmpSyntax&>(c2);
    EXPECT_TRUE(g.valid());
    EXPECT_EQ(static_cast<unsigned long>(g), 9u);

    Counter32 invalid;
    invalid = static_cast<SnmpSyntax&>(g);
    EXPECT_FALSE(invalid.valid());
    Counter32 copy(invalid);
    EXPECT_TRUE(copy.valid()) << "a copy of an invalid value is valid";
    SnmpInt32 i(3);
    i = static_cast<SnmpSyntax&>(invalid);
    EXPECT_FALSE(i.valid()) << "an invalid source of an accepted syntax";

    Counter64 w;
    TimeTicks t(500);
    w = static_cast<SnmpSyntax&>(t);
    EXPECT_EQ(w.low(), 500u);
    SnmpUInt32 u(7);
    w = static_cast<SnmpSyntax&>(u);
    EXPECT_EQ(w.low(), 0u);
    EXPECT_TRUE(w.valid());

    EXPECT_TRUE(Counter64(0, 4294967295UL) + Counter64(0, 1) == Counter64(1, 0));
    EXPECT_TRUE(Counter64(1, 0) - Counter64(0, 1) == Counter64(0, 4294967295UL));
    EXPECT_TRUE(Counter64(0, 3) < Counter64(1, 0));
    EXPECT_TRUE(Counter64(3, 0) / Counter64(0, 0) == Counter64(0, 0)) << "a zero divisor never traps";
    EXPECT_TRUE(Counter64(2, 0) * Counter64(0, 3) == Counter64(6, 0));
}

TEST(SnmpOid, ParseTrimCompareAndPrint)
{
    Oid a("1.3.6.1.6.3.1.1.5");
    Oid b(a);
    a += ".4";
    b += 4UL;
    EXPECT_STREQ(a.get_printable(), "1.3.6.1.6.3.1.1.5.4");
    EXPECT_TRUE(a == b);
    Oid bad("1.3.x");
    EXPECT_FALSE(bad.valid());
    EXPECT_EQ(bad.len(), 0u);
    EXPECT_STREQ(Oid(".1.3").get_printable(), "1.3");
    EXPECT_STREQ(Oid("1..3").get_printable(), "1.0.3");
    EXPECT_STREQ(Oid("1.3.").get_printable(), "1.3.0");
    EXPECT_FALSE(Oid("").valid());
    EXPECT_FALSE(Oid(static_cast<const char*>(nullptr)).valid());

    Oid t("1.3.6.1.4.1.47011.0");
    t.trim(0);
    t.trim(9);
    EXPECT_EQ(t.len(), 8u);
    t.trim(1);
    EXPECT_STREQ(t.get_printable(), "1.3.6.1.4.1.47011");
    t.trim(7);
    EXPECT_FALSE(t.valid());

    EXPECT_TRUE(Oid("1.3.6") < Oid("1.3.6.1"));
    EXPECT_TRUE(Oid("1.3.7") > Oid("1.3.6.1"));
    EXPECT_TRUE(Oid("1.3.6") == "1.3.6");
    EXPECT_FALSE(Oid("1.3.6") == "1.3.6.1");
    EXPECT_TRUE(Oid("1.3.6.1") >= "1.3.6");
    EXPECT_EQ(Oid("1.2.3").RnCompare(2, Oid("9.2.3")), 0);
    EXPECT_EQ(Oid("1.2.3").RnCompare(2, Oid("9.2.4")), 1);
    EXPECT_EQ(Oid("1.2.3").RnCompare(4, Oid("9.2.3")), -1);

    EXPECT_STREQ(Oid("1.4294967295").get_printable(), "1.4294967295");
    Oid p("1.3.6.1");
    EXPECT_STREQ(p.get_printable(2), "6.1");
    EXPECT_STREQ(p.get_printable(2, 2), "3.6");
    EXPECT_STREQ(p.get_printable(4, 2), "");
    EXPECT_STREQ(p.get_printable(5), "");
    Oid self("1.2");
    self += self;
    EXPECT_STREQ(self.get_printable(), "1.2.1.2");
}

TEST(SnmpOid, TextStaysInsideTheCallersBuffer)
{
    const unsigned long ids[] = {1, 3, 4294967295UL};
    char text[16];
    EXPECT_EQ(0, OidToStr(ids, 3, text, sizeof text));
    EXPECT_STREQ("1.3.4294967295", text);
    EXPECT_EQ(0, OidToStr(ids, 0, text, sizeof text));
    EXPECT_STREQ("", text);
    char small[8];
    EXPECT_EQ(-1, OidToStr(ids, 3, small, sizeof small));
    EXPECT_STREQ("1.3.429", small);
    EXPECT_EQ(-1, OidToStr(ids, 1, small, 0));
}

TEST(SnmpOctetStr, PrintCompareAppend)
{
    const unsigned char raw[] = {0x41, 0x00, 0x42};
    OctetStr s(raw, 3);
    std::string line = "  41 00 42 " + std::string(13 * 3, ' ') + "   A.B\r\n";
    EXPECT_EQ(std::string(s.get_printable()), line);
    OctetStr text("line one\r\n");
    EXPECT_STREQ(text.get_printable(), "line one\r\n");
    OctetStr seventeen(reinterpret_cast<const unsigned char*>("0123456789abcdef\x01"), 17);
    std::string dump = seventeen.get_printable();
    EXPECT_EQ(dump.size(), 71u + 56u);
    EXPECT_NE(dump.find("   0123456789abcdef\r\n"), std::string::npos);
    EXPECT_STREQ(OctetStr("").get_printable(), "");

    EXPECT_TRUE(OctetStr("public") == "public");
    EXPECT_FALSE(OctetStr("publicX") == "public") << "a longer string is not equal to its prefix";
    EXPECT_TRUE(OctetStr("pub") < OctetStr("public"));
    EXPECT_TRUE(OctetStr("") < OctetStr("a"));
    EXPECT_TRUE(OctetStr("b") > OctetStr("a"));

    OctetStr grow("ab");
    grow += "cd";
    grow += static_cast<unsigned char>('e');
    grow += grow;
    EXPECT_STREQ(grow.get_printable(), "abcdeabcde");
    OctetStr invalid;
    SnmpInt32 one(1);
    invalid = static_cast<SnmpSyntax&>(one);
    EXPECT_FALSE(invalid.valid());
    OctetStr kept("keep");
    kept = invalid;
    EXPECT_STREQ(kept.get_printable(), "keep");
}

TEST(SnmpVb, ValuesBySyntax)
{
    Vb vb{Oid("1.3.6.1.2.1.1.3.0")};
    vb.set_value(TimeTicks(5));
    unsigned long u = 0;
    EXPECT_EQ(vb.get_value(u), 0);
    EXPECT_EQ(u, 5u);
    vb.set_value(SnmpInt32(-3));
    EXPECT_EQ(vb.get_value(u), ZV_CLASS_INVALID);
    long l = 0;
    EXPECT_EQ(vb.get_value(l), 0);
    EXPECT_EQ(l, -3);
    set_exception_status(&vb, sNMP_SYNTAX_NOSUCHINSTANCE);
    EXPECT_EQ(vb.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_NOSUCHINSTANCE));
    vb.set_value("ab");
    EXPECT_EQ(vb.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_OCTETS));
    char text[8] = "zzzzzzz";
    EXPECT_EQ(vb.get_value(text), 0);
    EXPECT_STREQ(text, "ab");
    unsigned char octets[8];
    unsigned long len = 0;
    EXPECT_EQ(vb.get_value(octets, len, 1), 0);
    EXPECT_EQ(len, 1u);
    vb.set_null();
    EXPECT_EQ(vb.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_NULL));
    EXPECT_EQ(vb.get_value(octets, len), ZV_CLASS_INVALID);
    EXPECT_EQ(len, 0u);
    EXPECT_TRUE(vb.valid());
    EXPECT_FALSE(Vb().valid());
}

TEST(SnmpPdu, Limits)
{
    Pdu pdu;
    Vb vb{Oid("1.3.6.1")};
    for (int i = 0; i < 26; ++i) {
        vb.set_value(i);
        pdu += vb;
    }
    EXPECT_EQ(pdu.get_vb_count(), 25);
    EXPECT_TRUE(pdu.valid());
    std::vector<Vb> many(26, vb);
    EXPECT_FALSE(Pdu(many.data(), 26).valid());
    EXPECT_TRUE(Pdu(many.data(), 0).valid());

    Pdu three;
    for (int i = 0; i < 3; ++i) {
        vb.set_value(i);
        three += vb;
    }
    EXPECT_EQ(three.delete_vb(0), 1);
    Vb got;
    int v = -1;
    three.get_vb(got, 0);
    got.get_value(v);
    EXPECT_EQ(v, 1);
    three.get_vb(got, 1);
    got.get_value(v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(three.get_vb(got, 2), 0);
    EXPECT_EQ(three.delete_vb(5), 0);
    EXPECT_EQ(three.trim(3), 0);
    EXPECT_EQ(three.trim(1), 1);
    EXPECT_EQ(three.get_vb_count(), 1);
    EXPECT_EQ(three.set_vblist(many.data(), 0), 0);
    EXPECT_EQ(three.get_vb_count(), 0);
    EXPECT_EQ(three.set_vblist(many.data(), 26), 0);
    Pdu copy(pdu);
    EXPECT_EQ(copy.get_vb_count(), 25);
}

TEST(SnmpAddress, Parsing)
{
    struct Row {
        const char* text;
        bool valid;
        const char* printed;
    };
    const Row ip[] = {{"10.1.2.3", true, "10.1.2.3"},
                      {"  10.1.2.3 tail", true, "10.1.2.3"},
                      {"10.01.2.3", true, "10.1.2.3"},
                      {"0.0.0.0", true, "0.0.0.0"}};
    for (const Row& r : ip) {
        IpAddress a(r.text);
        EXPECT_EQ(a.valid() != 0, r.valid) << r.text;
        EXPECT_STREQ(a.get_printable(), r.printed) << r.text;
    }
    const Row udp[] = {{"10.1.2.3", true, "10.1.2.3/0"},
                       {"10.1.2.3:162", true, "10.1.2.3/162"},
                       {"10.1.2.3/162", true, "10.1.2.3/162"},
                       {"10.1.2.3:162x", true, "10.1.2.3/162"},
                       {"10.1.2.3/70000", true, "10.1.2.3/4464"}};
    for (const Row& r : udp) {
        UdpAddress a(r.text);
        EXPECT_EQ(a.valid() != 0, r.valid) << r.text;
        EXPECT_STREQ(a.get_printable(), r.printed) << r.text;
    }
    EXPECT_EQ(UdpAddress(std::string(80, '1').c_str()).valid(), 0);
    EXPECT_EQ(UdpAddress().get_port(), 0);

    // The dotted form refuses a piece "00" or "000": such a text is left to
    // name resolution, which keeps it as the address's name.
    for (const char* text : {"10.00.2.3", "10.1.2.000"}) {
        IpAddress a(text);
        int status = -1;
        EXPECT_STREQ(a.friendly_name(status), text) << text;
    }

    GenAddress g("10.1.2.3");
    EXPECT_EQ(g.get_type(), type_ip);
    GenAddress gu("10.1.2.3/162");
    EXPECT_EQ(gu.get_type(), type_udp);
    EXPECT_STREQ(gu.get_printable(), "10.1.2.3/162");
    GenAddress gx("01020304:0a0b0c0d0e0f");
    EXPECT_EQ(gx.get_type(), type_ipx);
    EXPECT_STREQ(gx.get_printable(), "01020304-0a0b0c0d0e0f");
    GenAddress gs("01020304:0a0b0c0d0e0f/5");
    EXPECT_EQ(gs.get_type(), type_ipxsock);
    EXPECT_STREQ(gs.get_printable(), "01020304-0a0b0c0d0e0f/5");
    EXPECT_STREQ(IpxAddress("01020304:0a0b0c-0d0e0f").get_printable(), "01020304-0a0b0c0d0e0f");
    EXPECT_STREQ(MacAddress("00:1A:2b:3c:4d:5e").get_printable(), "00:1a:2b:3c:4d:5e");
    EXPECT_FALSE(MacAddress("00-1a-2b-3c-4d-5e").valid());
    MacAddress host;
    IpxAddress ipx("01020304:0a0b0c0d0e0f");
    EXPECT_EQ(ipx.get_hostid(host), 1);
    EXPECT_STREQ(host.get_printable(), "0a:0b:0c:0d:0e:0f");
    GenAddress none("");
    EXPECT_FALSE(none.valid());
    EXPECT_STREQ(none.get_printable(), "");
    EXPECT_EQ(none.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_NULL));

    EXPECT_FALSE(static_cast<const Address&>(IpAddress("10.1.2.3")) ==
                 static_cast<const Address&>(UdpAddress("10.1.2.3")));
    EXPECT_FALSE(IpAddress("10.1.2.3") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(IpAddress() == static_cast<const char*>(nullptr));
    IpAddress m("10.1.2.3");
    m.mask(IpAddress("255.255.0.0"));
    EXPECT_STREQ(m.get_printable(), "10.1.0.0");
    EXPECT_EQ(MacAddress("00:00:00:00:00:01").hashFunction(), 7u);

    // Copies keep their own bytes.
    UdpAddress original("10.1.2.3:99");
    UdpAddress copy(original);
    original.set_port(1);
    EXPECT_STREQ(copy.get_printable(), "10.1.2.3/99");
    GenAddress gcopy(gu);
    EXPECT_STREQ(gcopy.get_printable(), "10.1.2.3/162");
    EXPECT_EQ(UdpAddress(gcopy).get_port(), 162);
    EXPECT_STREQ(IpAddress(gcopy).get_printable(), "10.1.2.3");
}

TEST(SnmpTarget, DefaultsAndAddresses)
{
    CTarget unset;
    EXPECT_FALSE(unset.valid());
    OctetStr r("x"), w("y");
    GenAddress a;
    unsigned long t = 7;
    int n = 7;
    unsigned char v = 9;
    EXPECT_EQ(unset.resolve_to_C(r, w, a, t, n, v), 0);
    EXPECT_EQ(t, 7u);
    EXPECT_TRUE(r == "x");

    CTarget target;
    GenAddress bad("");
    EXPECT_EQ(target.set_address(bad), 0);
    EXPECT_FALSE(target.valid());
    IpAddress ip("10.1.2.3");
    EXPECT_EQ(target.set_address(ip), 1);
    target.get_address(a);
    EXPECT_EQ(a.get_type(), type_ip);
    EXPECT_EQ(target.resolve_to_C(r, w, a, t, n, v), 1);
    EXPECT_TRUE(r == "public");
    EXPECT_EQ(t, 100u);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(v, version1);

    CTarget before;
    before.set_default_timeout(300);
    before.set_default_retries(3);
    CTarget after;
    EXPECT_EQ(after.get_timeout(), 300u);
    EXPECT_EQ(after.get_retry(), 3);
    EXPECT_EQ(before.get_timeout(), 100u);
    after.set_default_timeout(100);
    after.set_default_retries(1);

    CTarget v2(target);
    v2.set_version(version2c);
    EXPECT_TRUE(v2 == target);
    EXPECT_TRUE(CTarget() == CTarget());
    UdpAddress udp("10.1.2.3:1162");
    target.set_address(udp);
    target.get_address(a);
    EXPECT_EQ(a.get_type(), type_udp);
    EXPECT_STREQ(a.get_printable(), "10.1.2.3/1162");
}
