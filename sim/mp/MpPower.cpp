// The power controllers on the simulated management processor's I2C buses
// (profile section "power"), reached with the SMIF I2C transaction.

#include <cstring>

#include "Layout.h"
#include "PowerMeterPackets.h"
#include "Mp.h"
#include "MpHardware.h"

namespace Sim {

namespace {

// Rejects a malformed section with a JSON pointer to the offending entry. hwI2cReply reads each
// controller's address and engine without testing for them, so both are required here, while
// registers may be left out.
void checkPower(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "the power controllers (an object)"};
    needKeysOnly(s, {"accessTag", "controllers"}, ptr);
    if (s.contains("accessTag")) {
        const json& t = need(s, "accessTag", json::value_t::string, ptr, "the I2C access tag, 8 bytes in hexadecimal");
        // The length is that of the decoded bytes, because hwI2cReply compares exactly 8 of them
        // with the request's magic field.
        if (hexBytes(t.get<std::string>()).size() != 8)
            throw SectionError{ptr + "/accessTag", "the I2C access tag, 8 bytes in hexadecimal"};
    }
    if (!s.contains("controllers"))
        return;
    const json& c = need(s, "controllers", json::value_t::array, ptr, "the power controllers");
    for (size_t i = 0; i < c.size(); ++i) {
        std::string p = ptr + "/controllers/" + std::to_string(i);
        needKeysOnly(c[i], {"address", "engine", "registers", "errorcode", "badChecksum", "comment"}, p);
        need(c[i], "address", json::value_t::number_integer, p, "the I2C address");
        need(c[i], "engine", json::value_t::number_integer, p, "the I2C engine");
        if (c[i].contains("registers"))
            need(c[i], "registers", json::value_t::object, p, "register offset (decimal text): value");
    }
}

SectionRegistrar powerSection("power", checkPower);

// The installation's copy of the access tag, where the system reads it.
void writeAccessTag(const Profile& p, const std::string& root)
{
    if (!p.doc.contains("power") || !p.doc["power"].contains("accessTag"))
        return;
    std::string hex;
    // Separators are dropped, so a tag written as "01-02-..." lands in the file as "0102...".
    for (char c : p.doc["power"]["accessTag"].get<std::string>())
        if (isxdigit(static_cast<unsigned char>(c)))
            hex += c;
    writeFile(root + KAV_I2C_ACCESS_TAG_FILE, hex + "\n");
}

AreaRegistrar powerArea("power", writeAccessTag);

} // namespace

// Answers one register read. The state is loaded anew on each call, and failures are reported in
// the record's errorcode, so the caller gets a full-size record in every case.
std::vector<uint8_t> hwI2cReply(const uint8_t* reqBytes, size_t n)
{
    pkt_i2ctransnRequest req;
    memset(&req, 0, sizeof req);
    // A short request is copied as far as it goes over zeros. It is refused below, but the reply
    // still echoes the address and engine.
    memcpy(&req, reqBytes, n < sizeof req ? n : sizeof req);
    pkt_i2ctransnResponse rsp;
    memset(&rsp, 0, sizeof rsp);
    rsp.address = req.address;
    rsp.engine = req.engine;
    json power = hwState().value("power", json::object());
    std::vector<uint8_t> tag = hexBytes(power.value("accessTag", ""));
    // The size test comes before memcmp, which would otherwise read past a tag shorter than 8
    // bytes.
    if (n < sizeof req || tag.size() != 8 || memcmp(tag.data(), req.magic, 8) != 0) {
        rsp.errorcode = 0x10; // refused: not a valid transaction
    } else {
        // This code stands unless a controller below matches both address and engine; the first
        // match ends the search.
        rsp.errorcode = 5; // no device answers at that address on that engine
        for (const json& c : power.value("controllers", json::array())) {
            if (c["address"].get<int>() != req.address || c["engine"].get<int>() != req.engine)
                continue;
            rsp.errorcode = c.value("errorcode", 0u);
            // In a three-byte write the register offset is the second byte, otherwise the first.
            // Registers are keyed by decimal text, so offset 0x8B looks up "139", and an unlisted
            // register reads as 0.
            uint8_t offset = req.write_count == 3 ? req.write_data[1] : req.write_data[0];
            unsigned v = c.value("registers", json::object()).value(std::to_string(offset), 0u);
            rsp.read_count = 3;
            rsp.read_data[0] = static_cast<uint8_t>(v & 0xFF);
            rsp.read_data[1] = static_cast<uint8_t>(v >> 8);
            // The checksum makes the three bytes add up to 0 modulo 256: value 0x1234 gives 0x34,
            // 0x12 and 0xBA, whose sum is 0x100. With badChecksum the sum ends in 1 instead.
            rsp.read_data[2] = static_cast<uint8_t>(-(rsp.read_data[0] + rsp.read_data[1]));
            if (c.value("badChecksum", false))
                ++rsp.read_data[2];
            break;
        }
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&rsp);
    return std::vector<uint8_t>(p, p + sizeof rsp);
}

} // namespace Sim
