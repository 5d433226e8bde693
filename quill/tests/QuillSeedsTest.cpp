// The packet reader's fuzz seeds are built from the descriptions beside
// them (fuzz/seeds.json, in the input form QuillFuzz.cpp reads).
#include <gtest/gtest.h>

#include "FuzzSeeds.h"
#include "Mp.h"

namespace {

// Appends the low 16 bits, low byte first: 4096 becomes 00 10.
void put16(std::string& out, size_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Writes the four leading bytes (flags, receive length in two, IPMI reply length), then the
// packets in order.
std::string build(const Sim::json& d)
{
    std::string out(1, static_cast<char>(d.value("timed", false) ? 1 : 0));
    put16(out, d.value("receive", 4096));
    out.push_back(static_cast<char>(d.value("ipmiReply", 5)));
    for (const Sim::json& p : d.value("packets", Sim::json::array())) {
        // A zero length stands for the disconnect and has no bytes after it.
        if (p.value("disconnect", false)) {
            put16(out, 0);
            continue;
        }
        std::vector<uint8_t> data = Sim::hexBytes(p.value("data", ""));
        std::string packet;
        // The header's length can be set apart from the real size, so a seed can describe a packet
        // that lies about itself.
        put16(packet, p.value("length", 8 + data.size()));
        put16(packet, p.value("sequence", 0));
        put16(packet, p.value("command", 0));
        put16(packet, p.value("service", 0));
        packet.append(data.begin(), data.end());
        // The minimum lets "deliver" cut a packet short but not pad it; the prefix below then
        // gives the cut size.
        packet.resize(std::min<size_t>(packet.size(), p.value("deliver", packet.size())));
        put16(out, packet.size());
        out += packet;
    }
    return out;
}

} // namespace

TEST(QuillSeeds, CorpusMatchesItsDescriptions)
{
    KAVTest::checkSeeds("quill/tests/fuzz/seeds.json", "quill/tests/fuzz/corpus", build);
}
