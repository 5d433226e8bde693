// The BER codec against the encodings of X.690, and its refusal of bad
// input.
#include "Asn1.h"
#include "TestBytes.h"

#include <gtest/gtest.h>
#include <memory>

#include <climits>
#include <cstring>
#include <functional>

namespace {

// Common shape for the table rows: write at the given pointer, lower the room count by what was
// written, and return the end of the output or null on failure.
typedef std::function<unsigned char*(unsigned char*, int*)> Builder;

struct BuildCase {
    const char* what;
    Builder build;
    const char* expected; // null: the build must fail
};

// Checks the octets and both ways in which a builder reports its length. For the integer 128,
// written as 02 02 00 80, the returned end must be buf + 4 and room must fall from 100 to 96.
void checkBuild(const BuildCase& c)
{
    SCOPED_TRACE(c.what);
    unsigned char buf[128];
    // An octet that the builder skips then shows up as EE in the comparison.
    memset(buf, 0xEE, sizeof(buf));
    int room = 100;
    unsigned char* end = c.build(buf, &room);
    if (c.expected == nullptr) {
        EXPECT_EQ(end, nullptr);
        return;
    }
    // Must stop here on null, since the next lines subtract buf from end.
    ASSERT_NE(end, nullptr);
    std::vector<unsigned char> want = hexBytes(c.expected);
    EXPECT_EQ(hexText(buf, static_cast<size_t>(end - buf)), hexText(want));
    EXPECT_EQ(room, 100 - static_cast<int>(want.size()));
}

// The last argument is the size of the value's type; the row "int size 4" expects any such
// mismatch with an 8-octet long to fail. v is captured by copy because the parameter is gone when
// the builder runs.
Builder integer(long v)
{
    return [v](unsigned char* d, int* r) { return asn_build_int(d, r, 0x02, &v, 8); };
}
Builder unsignedInt(unsigned char tag, unsigned long v)
{
    return [tag, v](unsigned char* d, int* r) { return asn_build_unsigned_int(d, r, tag, &v, 8); };
}
Builder objid(std::vector<oid> ids)
{
    // The list is captured by copy and lives as long as the builder. For an empty list the codec
    // gets length 0 and possibly a null pointer.
    return [ids](unsigned char* d, int* r) {
        return asn_build_objid(d, r, 0x06, ids.data(), static_cast<int>(ids.size()));
    };
}
Builder c64(unsigned long high, unsigned long low)
{
    // Each half holds 32 bits in an 8-octet long, hence the size of 16. High 1 and low 2 stand for
    // 2^32 + 2, which is encoded as 01 00 00 00 02.
    return [high, low](unsigned char* d, int* r) {
        counter64 c = {high, low};
        return asn_build_unsigned_int64(d, r, 0x46, &c, 16);
    };
}

} // namespace

// Lengths below 128 take one octet, and larger ones are led by 0x80 plus the number of length
// octets, so 256 is 82 01 00. A sequence header uses the two-octet length even for 5. Integers
// take the fewest two's complement octets: 128 needs a leading 00, because 80 alone means -128.
// Counters follow the same rule, so 0x80 becomes 00 80.
TEST(Asn1Build, Encodings)
{
    // Object identifiers join the first two arcs as 40 * first + second: 1.3 gives 43, or 2B, and
    // 2.100 gives 180. Sub-identifiers are split into groups of seven bits, with the top bit set
    // on all but the last octet: 180 is 1 * 128 + 52, so 81 34, and 200 is 1 * 128 + 72, so 81 48.
    // Below first arc 2 the second must stay under 40, or 1.40 would read back as 2.0. One arc or
    // none is written as a single 00.
    const BuildCase cases[] = {
        {"length 127", [](unsigned char* d, int* r) { return asn_build_length(d, r, 127); }, "7F"},
        {"length 128", [](unsigned char* d, int* r) { return asn_build_length(d, r, 128); }, "81 80"},
        {"length 256", [](unsigned char* d, int* r) { return asn_build_length(d, r, 256); }, "82 01 00"},
        {"length beyond two octets", [](unsigned char* d, int* r) { return asn_build_length(d, r, 0x10000); },
         nullptr},
        {"sequence of 5", [](unsigned char* d, int* r) { return asn_build_sequence(d, r, 0x30, 5); },
         "30 82 00 05"},
        {"header", [](unsigned char* d, int* r) { return asn_build_header(d, r, 0xA4, 300); }, "A4 82 01 2C"},
        {"int 0", integer(0), "02 01 00"},
        {"int -1", integer(-1), "02 01 FF"},
        {"int 127", integer(127), "02 01 7F"},
        {"int 128", integer(128), "02 02 00 80"},
        {"int -128", integer(-128), "02 01 80"},
        {"int -129", integer(-129), "02 02 FF 7F"},
        {"int 2^31", integer(2147483648L), "02 05 00 80 00 00 00"},
        {"int min", integer(LONG_MIN), "02 08 80 00 00 00 00 00 00 00"},
        {"int size 4", [](unsigned char* d, int* r) { long v = 1; return asn_build_int(d, r, 2, &v, 4); },
         nullptr},
        {"counter 0", unsignedInt(0x41, 0), "41 01 00"},
        {"counter 0x80", unsignedInt(0x41, 0x80), "41 02 00 80"},
        {"counter max", unsignedInt(0x41, 0xFFFFFFFFUL), "41 05 00 FF FF FF FF"},
        {"counter high bits dropped", unsignedInt(0x41, 0x100000005UL), "41 01 05"},
        {"timeticks", unsignedInt(0x43, 4200), "43 02 10 68"},
        {"string", [](unsigned char* d, int* r) { return asn_build_string(d, r, 0x04, (const unsigned char*)"ab", 2); },
         "04 02 61 62"},
        {"empty string", [](unsigned char* d, int* r) { return asn_build_string(d, r, 0x04, nullptr, 0); },
         "04 00"},
        {"null", [](unsigned char* d, int* r) { return asn_build_null(d, r, 0x05); }, "05 00"},
        {"endOfMibView", [](unsigned char* d, int* r) { return asn_build_null(d, r, 0x82); }, "82 00"},
        {"oid 1.3.6.1.4.1", objid({1, 3, 6, 1, 4, 1}), "06 05 2B 06 01 04 01"},
        {"oid sub-id 200", objid({1, 3, 200}), "06 03 2B 81 48"},
        {"oid sub-id max", objid({1, 3, 4294967295UL}), "06 06 2B 8F FF FF FF 7F"},
        {"oid of one", objid({1}), "06 01 00"},
        {"oid empty", objid({}), "06 01 00"},
        {"oid 2.40 (X.690)", objid({2, 40}), "06 01 78"},
        {"oid 2.100.3 (X.690)", objid({2, 100, 3}), "06 03 81 34 03"},
        {"oid first arc 3", objid({3, 1}), nullptr},
        {"oid 1.40", objid({1, 40}), nullptr},
        {"oid beyond the work area", objid(std::vector<oid>(70, 4294967295UL)), nullptr},
        {"c64 0", c64(0, 0), "46 01 00"},
        {"c64 1:2", c64(1, 2), "46 05 01 00 00 00 02"},
        {"c64 max", c64(0xFFFFFFFFUL, 0xFFFFFFFFUL), "46 09 00 FF FF FF FF FF FF FF FF"},
    };
    for (const BuildCase& c : cases)
        checkBuild(c);
}

TEST(Asn1Build, TooLittleRoomFailsWithoutWritingPast)
{
    unsigned char buf[8];
    // Both encodings tried here take four octets (02 02 00 80 and 30 82 00 05), so every room from
    // 0 to 3 is too small.
    for (int room = 0; room < 4; ++room) {
        memset(buf, 0xEE, sizeof(buf));
        int r = room;
        long v = 128;
        EXPECT_EQ(asn_build_int(buf, &r, 2, &v, 8), nullptr) << room;
        // buf[room] is the first octet beyond the room offered. Octets before it may have been
        // written by the failed build.
        EXPECT_EQ(buf[room], 0xEE) << room;
        // Set again, because the failed integer build may have changed it.
        r = room;
        EXPECT_EQ(asn_build_sequence(buf, &r, 0x30, 5), nullptr);
        // A sequence header that does not fit must leave the room count as it was.
        EXPECT_EQ(r, room);
    }
}

TEST(Asn1Parse, ElementsAndRefusals)
{
    // Each row parses its input with one parser; a null want means the
    // parser must refuse it.
    typedef std::function<bool(const unsigned char*, int, std::vector<unsigned long>&)> Parser;
    // Also requires that n reaches 0, so the parser must have counted off the whole input. The
    // signed result is cast so that all parsers share one result type; -129 is compared as its
    // unsigned equivalent.
    Parser integer = [](const unsigned char* d, int n, std::vector<unsigned long>& got) {
        unsigned char tag;
        long v = 0;
        if (asn_parse_int(d, &n, &tag, &v, 8) == nullptr || n != 0)
            return false;
        got = {static_cast<unsigned long>(v)};
        return true;
    };
    Parser unsignedInt = [](const unsigned char* d, int n, std::vector<unsigned long>& got) {
        unsigned char tag;
        unsigned long v = 0;
        if (asn_parse_unsigned_int(d, &n, &tag, &v, 8) == nullptr)
            return false;
        got = {v};
        return true;
    };
    Parser objid = [](const unsigned char* d, int n, std::vector<unsigned long>& got) {
        unsigned char tag;
        oid ids[64];
        // Goes in as the capacity of ids and comes back as the number of sub-identifiers stored.
        int cap = 64;
        if (asn_parse_objid(d, &n, &tag, ids, &cap) == nullptr)
            return false;
        got.assign(ids, ids + cap);
        return true;
    };
    typedef std::vector<unsigned long> V;
    // want is compared only in rows where ok is true.
    struct Row {
        const char* what;
        const char* input;
        Parser parser;
        bool ok;
        V want;
    };
    // Lengths need not be minimal: 82 00 02 is read as 2. 80 is the indefinite form, 84 promises
    // four length octets where one is left, and eight FF octets would be -1 in a signed 64-bit
    // length. A five-octet unsigned value fits 32 bits only behind a leading 00. In 90 80 80 80 00
    // the first octet adds 16 * 2^28, which is 2^32 and one too many for a sub-identifier. 2B 81
    // ends with the continuation bit set. A tag of 1F announces further tag octets.
    const Row rows[] = {
        {"int 256 through a long length", "02 82 00 02 01 00", integer, true, {256}},
        {"int -129", "02 02 FF 7F", integer, true, {static_cast<unsigned long>(-129L)}},
        {"int empty is 0", "02 00", integer, true, {0}},
        {"int of 9 octets", "02 09 00 00 00 00 00 00 00 00 01", integer, false, {}},
        {"length 0x80 (indefinite)", "02 80 01 00 00", integer, false, {}},
        {"length 0x89", "02 89 00 00 00 00 00 00 00 00 01 01", integer, false, {}},
        {"length past the data", "02 04 01 02", integer, false, {}},
        {"length octets past the data", "02 84 00", integer, false, {}},
        {"huge length", "02 88 FF FF FF FF FF FF FF FF", integer, false, {}},
        {"multi-octet tag", "1F 01 01", integer, false, {}},
        {"only a tag", "02", integer, false, {}},
        {"unsigned of 5 without 00", "41 05 01 FF FF FF FF", unsignedInt, false, {}},
        {"unsigned max", "41 05 00 FF FF FF FF", unsignedInt, true, {0xFFFFFFFFUL}},
        {"unsigned 0x80", "41 02 00 80", unsignedInt, true, {0x80}},
        {"oid 0x2B is 1.3", "06 03 2B 06 01", objid, true, {1, 3, 6, 1}},
        {"oid 0x52 is 2.2", "06 01 52", objid, true, {2, 2}},
        {"oid 0x78 is 2.40 (X.690)", "06 01 78", objid, true, {2, 40}},
        {"oid 81 34 03 is 2.100.3", "06 03 81 34 03", objid, true, {2, 100, 3}},
        {"oid empty is 0", "06 00", objid, true, {0}},
        {"oid sub-id 2^32", "06 06 2B 90 80 80 80 00", objid, false, {}},
        {"oid sub-id runs past the content", "06 02 2B 81", objid, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<unsigned char> in = hexBytes(r.input);
        // An exact-size heap copy, so that a read past the end is seen.
        std::vector<unsigned char> copy(in);
        V got;
        bool ok = r.parser(copy.data(), static_cast<int>(copy.size()), got);
        EXPECT_EQ(ok, r.ok);
        // After a wrong verdict there is nothing useful to compare, and the check above has
        // already failed.
        if (ok && r.ok) {
            EXPECT_EQ(got, r.want);
        }
    }
}

TEST(Asn1Parse, IdentifierCapacityCountsOutputSubIds)
{
    std::vector<unsigned char> in = hexBytes("06 04 2B 06 01 04");
    unsigned char tag;
    oid ids[5];
    int room = static_cast<int>(in.size());
    int cap = 5; // 1.3.6.1.4: five output sub-identifiers from four encoded
    ASSERT_NE(asn_parse_objid(in.data(), &room, &tag, ids, &cap), nullptr);
    EXPECT_EQ(cap, 5);
    room = static_cast<int>(in.size());
    // Four would do for the encoded sub-identifiers, but 2B expands to both 1 and 3. A parser that
    // compared the capacity with the encoded count would write past the array.
    cap = 4;
    EXPECT_EQ(asn_parse_objid(in.data(), &room, &tag, ids, &cap), nullptr);
}

TEST(Asn1Parse, StringsAndCounter64)
{
    unsigned char tag;
    unsigned char buf[8];
    std::vector<unsigned char> in = hexBytes("04 03 61 62 63");
    // room covers the whole element of tag, length and three octets, while cap counts only the
    // space for content, here one too few.
    int room = 5, cap = 2;
    EXPECT_EQ(asn_parse_string(in.data(), &room, &tag, buf, &cap), nullptr) << "capacity too small";
    // Both counts are in-out parameters and must be set again before each call.
    room = 5;
    cap = 8;
    ASSERT_NE(asn_parse_string(in.data(), &room, &tag, buf, &cap), nullptr);
    EXPECT_EQ(cap, 3);
    EXPECT_EQ(room, 0);
    in = hexBytes("03 00");
    room = 2;
    cap = 8;
    // A bit string starts with an octet that counts its unused bits, so even one without bits has
    // content.
    EXPECT_EQ(asn_parse_bitstring(in.data(), &room, &tag, buf, &cap), nullptr) << "empty bit string";
    in = hexBytes("05 01 00");
    room = 3;
    // A null has no content, so a length of 1 must be refused even though the octet is there.
    EXPECT_EQ(asn_parse_null(in.data(), &room, &tag), nullptr);

    counter64 c = {0, 0};
    in = hexBytes("46 09 00 FF FF FF FF FF FF FF FE");
    room = static_cast<int>(in.size());
    // Nine content octets are allowed because the first is 00. The next four fill high and the
    // last four fill low.
    ASSERT_NE(asn_parse_unsigned_int64(in.data(), &room, &tag, &c, 16), nullptr);
    EXPECT_EQ(c.high, 0xFFFFFFFFUL);
    EXPECT_EQ(c.low, 0xFFFFFFFEUL);
    in = hexBytes("46 09 01 FF FF FF FF FF FF FF FE");
    room = static_cast<int>(in.size());
    // With 01 in front the number needs 65 bits, so it must be refused and not cut.
    EXPECT_EQ(asn_parse_unsigned_int64(in.data(), &room, &tag, &c, 16), nullptr);
}

namespace {

// A v1 trap with two bindings, built by the library.
std::vector<unsigned char> sampleTrap()
{
    snmp_pdu* pdu = snmp_pdu_create(0xA4);
    oid ent[] = {1, 3, 6, 1, 4, 1, 47011};
    pdu->enterprise = ent;
    pdu->enterprise_length = 7;
    // The address is kept in network byte order; 0x0A010203 is 10.1.2.3.
    pdu->agent_addr.sin_addr.s_addr = htonl(0x0A010203);
    // Generic trap 6 means enterprise-specific, which is what gives specific_type its meaning.
    pdu->trap_type = 6;
    pdu->specific_type = 6061;
    // 2^31 has its top bit set, so the encoding needs a leading 00 and five content octets.
    // TrapLayout looks for them.
    pdu->time = 2147483648UL;
    oid name[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    SmiVALUE v;
    v.syntax = 0x04;
    v.value.string.ptr = (SmiBYTE*)"host1";
    v.value.string.len = 5;
    snmp_add_var(pdu, name, 9, &v);
    // v is reused for the second binding, so snmp_add_var() must already have taken what it needs
    // from the first.
    v.syntax = 0x02;
    v.value.sNumber = -1;
    snmp_add_var(pdu, name, 9, &v);
    unsigned char buf[1500];
    // Goes in as the buffer size and comes back as the message length.
    int len = sizeof(buf);
    EXPECT_EQ(snmp_build(pdu, buf, &len, version1, (const unsigned char*)"public", 6), 0);
    // enterprise points to the array on this function's stack, so it is taken out before the PDU
    // is freed.
    pdu->enterprise = nullptr;
    snmp_free_pdu(pdu);
    return std::vector<unsigned char>(buf, buf + len);
}

} // namespace

TEST(Asn1Message, TrapLayout)
{
    std::vector<unsigned char> m = sampleTrap();
    ASSERT_GE(m.size(), 4u);
    // The outer length leaves out its own four-octet header, so it must equal the message size
    // less 4, high octet first.
    EXPECT_EQ(hexText(m.data(), 4), "30 82 " + hexText(std::vector<unsigned char>{
                                                   static_cast<unsigned char>((m.size() - 4) >> 8),
                                                   static_cast<unsigned char>((m.size() - 4) & 0xFF)}));
    // Version 1 is sent as the integer 0, followed by the six octets of "public". These 11 octets
    // and the 4 of the header put the PDU tag at index 15.
    EXPECT_EQ(hexText(m.data() + 4, 11), "02 01 00 04 06 70 75 62 6C 69 63");
    EXPECT_EQ(m[15], 0xA4);
    std::string text = hexText(m);
    // In order: the enterprise, the agent address, generic trap 6, specific trap 6061 (17 AD) and
    // the time. The arc 47011 is 2 * 16384 + 111 * 128 + 35, hence 82 EF 23.
    EXPECT_NE(text.find("06 08 2B 06 01 04 01 82 EF 23 40 04 0A 01 02 03 02 01 06 02 02 17 AD 43 05 00 80 00 00 00"),
              std::string::npos)
        << text;
    // Every binding's header has the four-octet form.
    EXPECT_NE(text.find("30 82 00 11 06 08 2B 06 01 02 01 01 05 00 04 05"), std::string::npos) << text;
}

TEST(Asn1Message, ParsesWhatItBuilds)
{
    std::vector<unsigned char> m = sampleTrap();
    snmp_pdu* pdu = snmp_pdu_create(0);
    // The parser is not told the size of this buffer, so it must hold the longest community the
    // parser accepts.
    unsigned char community[256];
    int communityLength = 0;
    // Starts with the other version, so the check below proves that the parser stored one.
    snmp_version version = version2c;
    ASSERT_EQ(snmp_parse(pdu, m.data(), community, &communityLength, &version, static_cast<int>(m.size())), 0);
    EXPECT_EQ(version, version1);
    EXPECT_EQ(std::string((char*)community, communityLength), "public");
    EXPECT_EQ(pdu->command, 0xA4);
    EXPECT_EQ(pdu->enterprise_length, 7);
    EXPECT_EQ(pdu->enterprise[6], 47011u);
    EXPECT_EQ(ntohl(pdu->agent_addr.sin_addr.s_addr), 0x0A010203u);
    EXPECT_EQ(pdu->specific_type, 6061);
    EXPECT_EQ(pdu->time, 2147483648UL);
    ASSERT_NE(pdu->variables, nullptr);
    EXPECT_EQ(pdu->variables->type, 0x04);
    EXPECT_EQ(std::string((char*)pdu->variables->val.string, pdu->variables->val_len), "host1");
    ASSERT_NE(pdu->variables->next_variable, nullptr);
    EXPECT_EQ(*pdu->variables->next_variable->val.integer, -1);
    // Here the parser set enterprise, so unlike in sampleTrap() it stays in place for
    // snmp_free_pdu().
    snmp_free_pdu(pdu);
}

// Every prefix of a good message, every single-octet change and a few
// hand-made hostile messages: the parser answers -1 or 0 and reads nothing
// outside the data (the AddressSanitizer build checks the reads).
TEST(Asn1Message, HostileInputIsRefusedSafely)
{
    std::vector<unsigned char> good = sampleTrap();
    auto parse = [](const std::vector<unsigned char>& in) {
        // An exact-size heap copy, so that a read one past the end is seen.
        unsigned char* copy = new unsigned char[in.size() ? in.size() : 1];
        if (!in.empty())
            memcpy(copy, in.data(), in.size());
        snmp_pdu* pdu = snmp_pdu_create(0);
        unsigned char community[256];
        int communityLength = 0;
        snmp_version version;
        int rc = snmp_parse(pdu, copy, community, &communityLength, &version, static_cast<int>(in.size()));
        // Runs after a refused message too, so a failed parse must leave a PDU that can still be
        // freed.
        snmp_free_pdu(pdu);
        delete[] copy;
        return rc;
    };
    // Starts with the empty input and stops one octet short of the whole message. Each cut must
    // give -1, as the outer length then claims more than is there.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(parse(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n))), -1) << n;
    EXPECT_EQ(parse(good), 0);
    for (size_t i = 0; i < good.size(); ++i) {
        // Changes the lowest bit, the top bit and all bits. The top bit matters most in length
        // octets, where it switches between the short and the long form.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::vector<unsigned char> bad = good;
            bad[i] ^= flip;
            int rc = parse(bad);
            // Either answer is right, since a change inside the community or a string value still
            // leaves a well-formed message.
            EXPECT_TRUE(rc == 0 || rc == -1);
        }
    }
    const char* hostile[] = {
        "30 84 7F FF FF FF 02 01 00",                         // overlong message length
        "30 0B 02 01 02 04 06 70 75 62 6C 69 63",             // version 2
        "31 0B 02 01 00 04 06 70 75 62 6C 69 63",             // wrong message tag
        "30 0E 02 01 00 04 01 70 A8 06 02 01 01 02 01 00",    // unknown PDU tag
        "30 10 02 01 00 04 01 70 A2 0A 02 01 01 02 01 00 02 01 00", // list header missing
        "30 13 02 01 00 04 01 70 A2 0D 02 01 01 02 01 00 02 01 00 31 00", // wrong list tag
        // a binding whose value claims more than its binding holds
        "30 1B 02 01 00 04 01 70 A2 15 02 01 01 02 01 00 02 01 00 30 0A 30 08 06 01 00 04 7F 61 62 63",
        // sequences nested far deeper than any message
        "30 20 30 1E 30 1C 30 1A 30 18 30 16 30 14 30 12 30 10 30 0E 30 0C 30 0A 30 08 30 06 30 04 30 02 30 00",
        // a community longer than 255 octets claimed
        "30 82 01 10 02 01 00 04 82 01 08 61",
    };
    for (const char* h : hostile)
        EXPECT_EQ(parse(hexBytes(h)), -1) << h;
}

// A message carries only the PDUs of its version, and nothing follows it.
TEST(Asn1Message, PduTypeMustBelongToTheVersionAndNothingMayFollow)
{
    auto message = [](int command, snmp_version version) {
        snmp_pdu* pdu = snmp_pdu_create(command);
        oid name[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
        SmiVALUE v;
        v.syntax = 0x02;
        v.value.sNumber = 7;
        snmp_add_var(pdu, name, 9, &v);
        unsigned char buf[1500];
        int len = sizeof(buf);
        // Building must succeed even when the version does not carry the command, so that the
        // refusal below comes from the parser.
        EXPECT_EQ(snmp_build(pdu, buf, &len, version, (const unsigned char*)"public", 6), 0);
        snmp_free_pdu(pdu);
        return std::vector<unsigned char>(buf, buf + len);
    };
    auto parse = [](const std::vector<unsigned char>& in) {
        std::unique_ptr<unsigned char[]> copy(new unsigned char[in.size()]);
        memcpy(copy.get(), in.data(), in.size());
        snmp_pdu* pdu = snmp_pdu_create(0);
        unsigned char community[256];
        int communityLength = 0;
        snmp_version version;
        int rc = snmp_parse(pdu, copy.get(), community, &communityLength, &version, static_cast<int>(in.size()));
        snmp_free_pdu(pdu);
        return rc;
    };
    for (int command = 0xA0; command <= 0xA7; ++command) {
        for (snmp_version version : {version1, version2c}) {
            SCOPED_TRACE(std::to_string(command) + " in version " + std::to_string(version));
            // Version 1 carries 0xA0 to 0xA4; version 2c carries this range without 0xA4, the old
            // trap format. So 0xA5 in version 1 and 0xA4 in version 2c must both be refused.
            bool carried = version == version1 ? command <= 0xA4 : command != 0xA4;
            std::vector<unsigned char> m = message(command, version);
            EXPECT_EQ(parse(m), carried ? 0 : -1);
            // A message refused by itself would prove nothing about what follows it.
            if (!carried)
                continue;
            // A single zero, a well-formed empty sequence and plain rubbish. The outer length
            // stays the same, so the added octets lie beyond the message.
            for (const char* tail : {"00", "30 00", "FF FF FF"}) {
                std::vector<unsigned char> longer = m, extra = hexBytes(tail);
                longer.insert(longer.end(), extra.begin(), extra.end());
                EXPECT_EQ(parse(longer), -1) << tail;
            }
        }
    }
}

TEST(Asn1Message, BuildFailsWhenTheBufferIsShort)
{
    std::vector<unsigned char> good = sampleTrap();
    snmp_pdu* pdu = snmp_pdu_create(0xA2);
    oid name[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    SmiVALUE v;
    v.syntax = 0x02;
    v.value.sNumber = 7;
    snmp_add_var(pdu, name, 9, &v);
    unsigned char buf[1500];
    int full = sizeof(buf);
    // A build with ample room gives the exact length, and the loop then tries every smaller size.
    ASSERT_EQ(snmp_build(pdu, buf, &full, version2c, (const unsigned char*)"public", 6), 0);
    for (int size = 0; size < full; ++size) {
        // One octet more than the builder is told about. It keeps its filler only if nothing is
        // written past the given size.
        std::vector<unsigned char> out(static_cast<size_t>(size) + 1, 0xEE);
        // Set for each pass, because snmp_build() uses it for both input and output.
        int len = size;
        EXPECT_EQ(snmp_build(pdu, out.data(), &len, version2c, (const unsigned char*)"public", 6), -1) << size;
        EXPECT_EQ(out[static_cast<size_t>(size)], 0xEE) << "wrote past the buffer at size " << size;
    }
    snmp_free_pdu(pdu);
}
