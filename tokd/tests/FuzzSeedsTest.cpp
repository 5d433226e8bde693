// The daemon's fuzz seeds that are not captured from real peers are built
// from the descriptions beside them (fuzz/seeds-*.json, in the input forms
// the targets read); the reverse notification's PDU is net-snmp's own,
// captured by fuzz/capture_seeds.py.
#include "FuzzSeeds.h"
#include "Mp.h"
#include "TokdHarness.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

void put16(std::string& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string hex(const Sim::json& d, const char* key)
{
    std::vector<uint8_t> b = Sim::hexBytes(d.value(key, ""));
    return std::string(b.begin(), b.end());
}

unsigned number(const Sim::json& d, const char* key, unsigned otherwise)
{
    if (!d.contains(key))
        return otherwise;
    if (d[key].is_string())
        return static_cast<unsigned>(std::stoul(d[key].get<std::string>(), nullptr, 0));
    return d[key].get<unsigned>();
}

// One packet from the management processor: a carrier of an AgentX PDU,
// padded to a multiple of 16, or a packet of a command with its body.
std::string channelSeed(const Sim::json& d)
{
    std::string body;
    unsigned command;
    if (d.contains("carrier")) {
        command = number(d, "carrier", 0);
        std::string pdu = hex(d, "pdu");
        put32(body, number(d, "errcode", 0));
        put32(body, number(d, "stated", static_cast<unsigned>(pdu.size())));
        body += pdu;
        body.resize(body.size() + (16 - (8 + body.size()) % 16) % 16, '\0');
    } else {
        command = number(d, "command", 0);
        if (d.contains("text")) {
            if (command == 0x0195) {
                put32(body, number(d, "action", 0));
                put32(body, number(d, "delay", 0));
            } else {
                put16(body, number(d, "size", 0));
                put16(body, 0);
                put32(body, 0);
            }
            body += d["text"].get<std::string>();
        } else {
            body = hex(d, "body");
        }
    }
    std::string pkt;
    put16(pkt, static_cast<unsigned>(8 + body.size()));
    put16(pkt, number(d, "seq", 1));
    put16(pkt, command);
    put16(pkt, 13);
    return pkt + body;
}

// An SMBIOS image: the structures with their strings, the end structure,
// an entry point in front (optionally after some bytes, longer, stating a
// longer table or with a wrong checksum), cut where the description says.
std::string smbiosSeed(const Sim::json& d)
{
    std::string table;
    for (const Sim::json& s : d["structures"]) {
        std::string body = hex(s, "body");
        table += static_cast<char>(s["type"].get<int>());
        table += static_cast<char>(4 + body.size());
        put16(table, s["handle"].get<unsigned>());
        table += body;
        for (const Sim::json& t : s.value("strings", Sim::json::array()))
            table += t.get<std::string>() + '\0';
        if (s.value("strings", Sim::json::array()).empty())
            table += '\0';
        table += '\0';
    }
    if (d.value("endOfTable", true))
        table += std::string("\x7f\x04\xff\xff\x00\x00", 6);
    std::string ep = TokdTest::smbiosEntryPoint(table.size() + number(d, "tableLengthExtra", 0));
    unsigned length = number(d, "entryPointLength", 31);
    if (length != 31) {
        ep.resize(length, '\0');
        ep[5] = static_cast<char>(length);
        TokdTest::smbiosChecksums(ep);
    }
    if (d.value("breakChecksum", false))
        ep[4] = static_cast<char>(ep[4] ^ 1);
    std::string image = std::string(number(d, "before", 0), '\0') + ep + table;
    image.resize(std::min<size_t>(image.size(), number(d, "cut", static_cast<unsigned>(image.size()))));
    return image;
}

// The three host files, each but the last ended by two NUL bytes.
std::string hostFilesSeed(const Sim::json& d)
{
    return d.value("snmp.xml", "") + std::string(2, '\0') + d.value("ipv4.txt", "") + std::string(2, '\0') +
           d.value("pcilist.txt", "");
}

// A variable read's reply: header, network function, command, completion
// code, then the read's subtype, status, size and value.
std::string variableSeed(const Sim::json& d)
{
    std::string value = hex(d, "value");
    std::string data;
    data += '\4';
    data += static_cast<char>(number(d, "status", 0));
    put16(data, number(d, "size", static_cast<unsigned>(value.size())));
    data += value;
    std::string reply;
    put16(reply, static_cast<unsigned>(11 + data.size()));
    put16(reply, number(d, "seq", 1));
    put16(reply, 0);
    put16(reply, 1);
    reply += static_cast<char>(0x37 << 2);
    reply += static_cast<char>(number(d, "command", 2));
    reply += static_cast<char>(number(d, "completionCode", 0));
    return reply + data;
}

} // namespace

TEST(TokdFuzzSeeds, CorpusMatchesItsDescriptions)
{
    const struct {
        const char* name;
        std::function<std::string(const Sim::json&)> build;
    } kinds[] = {{"Channel", channelSeed}, {"SmBios", smbiosSeed}, {"HostFiles", hostFilesSeed},
                 {"VariableReply", variableSeed}};
    for (const auto& k : kinds) {
        std::string dir = "tokd/tests/fuzz/";
        KAVTest::checkSeeds(dir + "seeds-" + std::string(k.name) + ".json", dir + k.name + "-corpus", k.build);
    }
}
