#include "SmBiosBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "Layout.h"

namespace Sim {

const char smbiosDevicePath[] = "/vmfs/devices/char/mem/smbios";

namespace {

enum Kind {
    U8,
    U16,
    U32,
    U64,
    Str,
    Uuid,     // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", first three fields little-endian
    Tag4,     // four characters, or a number
    StrList,  // count byte, then the strings
    MacList,  // 8-byte entries: 2 bytes (port), 6 bytes address
    Entries16 // 16-byte entries given as hex
};

struct Field {
    const char* name;
    int offset;
    Kind kind;
};

struct RecordLayout {
    const char* name;
    int type;
    int length; // standard formatted length (entry lists add to it)
    std::vector<Field> fields;
};

const std::vector<RecordLayout>& layouts()
{
    static const std::vector<RecordLayout> l = {
        {"bios", 0, 26,
         {{"vendor", 4, Str}, {"version", 5, Str}, {"startingSegment", 6, U16}, {"releaseDate", 8, Str},
          {"romSize", 9, U8}, {"characteristics", 10, U64}, {"extension1", 18, U8}, {"extension2", 19, U8},
          {"biosMajor", 20, U8}, {"biosMinor", 21, U8}, {"firmwareMajor", 22, U8}, {"firmwareMinor", 23, U8},
          {"extendedRomSize", 24, U16}}},
        {"system", 1, 27,
         {{"manufacturer", 4, Str}, {"productName", 5, Str}, {"version", 6, Str}, {"serialNumber", 7, Str},
          {"uuid", 8, Uuid}, {"wakeupType", 24, U8}, {"sku", 25, Str}, {"family", 26, Str}}},
        {"baseBoard", 2, 15,
         {{"manufacturer", 4, Str}, {"productName", 5, Str}, {"version", 6, Str}, {"serialNumber", 7, Str},
          {"assetTag", 8, Str}, {"features", 9, U8}, {"locationInChassis", 10, Str}, {"chassisHandle", 11, U16},
          {"boardType", 13, U8}, {"containedHandles", 14, U8}}},
        {"chassis", 3, 22,
         {{"manufacturer", 4, Str}, {"chassisType", 5, U8}, {"version", 6, Str}, {"serialNumber", 7, Str},
          {"assetTag", 8, Str}, {"bootUpState", 9, U8}, {"powerSupplyState", 10, U8}, {"thermalState", 11, U8},
          {"securityStatus", 12, U8}, {"oemInformation", 13, U32}, {"height", 17, U8}, {"powerCords", 18, U8},
          {"elementCount", 19, U8}, {"elementLength", 20, U8}, {"sku", 21, Str}}},
        {"processor", 4, 42,
         {{"socket", 4, Str}, {"processorType", 5, U8}, {"family", 6, U8}, {"manufacturer", 7, Str},
          {"id", 8, U64}, {"version", 16, Str}, {"voltage", 17, U8}, {"externalClock", 18, U16},
          {"maxSpeed", 20, U16}, {"currentSpeed", 22, U16}, {"status", 24, U8}, {"upgrade", 25, U8},
          {"l1Handle", 26, U16}, {"l2Handle", 28, U16}, {"l3Handle", 30, U16}, {"serialNumber", 32, Str},
          {"assetTag", 33, Str}, {"partNumber", 34, Str}, {"coreCount", 35, U8}, {"coreEnabled", 36, U8},
          {"threadCount", 37, U8}, {"characteristics", 38, U16}, {"family2", 40, U16}}},
        {"cache", 7, 19,
         {{"socket", 4, Str}, {"configuration", 5, U16}, {"maxSize", 7, U16}, {"installedSize", 9, U16},
          {"supportedSram", 11, U16}, {"currentSram", 13, U16}, {"speed", 15, U8}, {"errorCorrection", 16, U8},
          {"systemType", 17, U8}, {"associativity", 18, U8}}},
        {"slot", 9, 17,
         {{"designation", 4, Str}, {"slotType", 5, U8}, {"busWidth", 6, U8}, {"currentUsage", 7, U8},
          {"slotLength", 8, U8}, {"slotId", 9, U16}, {"characteristics1", 11, U8}, {"characteristics2", 12, U8},
          {"segment", 13, U16}, {"bus", 15, U8}, {"devfn", 16, U8}}},
        {"oemStrings", 11, 5, {{"strings", 4, StrList}}},
        {"memoryArray", 16, 23,
         {{"location", 4, U8}, {"use", 5, U8}, {"errorCorrection", 6, U8}, {"maxCapacity", 7, U32},
          {"errorInfoHandle", 11, U16}, {"devices", 13, U16}, {"extMaxCapacity", 15, U64}}},
        {"memoryDevice", 17, 40,
         {{"arrayHandle", 4, U16}, {"errorInfoHandle", 6, U16}, {"totalWidth", 8, U16}, {"dataWidth", 10, U16},
          {"size", 12, U16}, {"formFactor", 14, U8}, {"deviceSet", 15, U8}, {"locator", 16, Str},
          {"bankLocator", 17, Str}, {"memoryType", 18, U8}, {"typeDetail", 19, U16}, {"speed", 21, U16},
          {"manufacturer", 23, Str}, {"serialNumber", 24, Str}, {"assetTag", 25, Str}, {"partNumber", 26, Str},
          {"attributes", 27, U8}, {"extSize", 28, U32}, {"configuredSpeed", 32, U16}, {"minVoltage", 34, U16},
          {"maxVoltage", 36, U16}, {"configuredVoltage", 38, U16}}},
        {"arrayMappedAddress", 19, 31,
         {{"start", 4, U32}, {"end", 8, U32}, {"arrayHandle", 12, U16}, {"partitionWidth", 14, U8},
          {"extStart", 15, U64}, {"extEnd", 23, U64}}},
        {"deviceMappedAddress", 20, 35,
         {{"start", 4, U32}, {"end", 8, U32}, {"deviceHandle", 12, U16}, {"arrayMappedAddressHandle", 14, U16},
          {"rowPosition", 16, U8}, {"interleavePosition", 17, U8}, {"interleavedDepth", 18, U8},
          {"extStart", 19, U64}, {"extEnd", 27, U64}}},
        {"powerSupply", 39, 22,
         {{"group", 4, U8}, {"location", 5, Str}, {"deviceName", 6, Str}, {"manufacturer", 7, Str},
          {"serialNumber", 8, Str}, {"assetTag", 9, Str}, {"partNumber", 10, Str}, {"revision", 11, Str},
          {"maxPower", 12, U16}, {"characteristics", 14, U16}, {"inputVoltageHandle", 16, U16},
          {"coolingDeviceHandle", 18, U16}, {"inputCurrentHandle", 20, U16}}},
        {"redundantRom", 193, 10,
         {{"available", 4, U8}, {"date", 5, Str}, {"bootBlock", 6, Str}, {"firmwareVersion", 9, Str}}},
        {"serverSystemId", 195, 5, {{"id", 4, Str}}},
        {"systemInfo", 196, 11, {{"bootMode", 10, U8}}},
        {"cpuInfo", 197, 12,
         {{"processorHandle", 4, U16}, {"apicId", 6, U8}, {"oemStatus", 7, U8}, {"slot", 8, U8}, {"socket", 9, U8},
          {"maxWattage", 10, U16}}},
        {"dimmLocation", 202, 9,
         {{"memoryDeviceHandle", 4, U16}, {"board", 6, U8}, {"dimm", 7, U8}, {"processor", 8, U8}}},
        {"rackLocation", 204, 12,
         {{"rackName", 4, Str}, {"enclosureName", 5, Str}, {"enclosureModel", 6, Str}, {"bay", 7, Str},
          {"bayQuantity", 8, U8}, {"baysConsumed", 9, U8}, {"enclosureSerial", 10, Str}, {"mpAddress", 11, Str}}},
        {"macInfo", 209, 4, {{"macs", 4, MacList}}},
        {"cru64", 212, 24,
         {{"signature", 4, Tag4}, {"physAddr", 8, U64}, {"physLength", 16, U32}, {"physOffset", 20, U32}}},
        {"versionIndicator", 216, 23,
         {{"firmwareType", 4, U16}, {"component", 6, Str}, {"versionText", 7, Str}, {"format", 8, U8},
          {"bootleg", 9, U8}, {"release", 10, U8}, {"part1", 9, U16}, {"part2", 11, U16}, {"part3", 13, U16},
          {"part4", 15, U16}, {"part5", 17, U8}}},
        {"featureSupport", 219, 20, {{"iCru", 16, U8}}},
        {"bladePortMap", 222, 6, {{"tableVersion", 4, U16}, {"connectors", 6, Entries16}}},
        {"tpmStatus", 224, 5, {{"status", 4, U8}}},
        {"virtualId", 226, 21, {{"uuid", 4, Uuid}, {"serialNumber", 20, Str}}},
        {"powerSupplyInfo", 230, 11,
         {{"supply", 4, U8}, {"manufacturer", 6, Str}, {"revision", 7, Str}, {"fruAccess", 8, U8},
          {"i2cBus", 9, U8}, {"i2cAddress", 10, U8}}},
        {"dimmAttributes", 232, 14,
         {{"memoryDeviceHandle", 4, U16}, {"attributes", 6, U8}, {"minVoltage", 10, U16},
          {"configuredVoltage", 12, U16}}},
        {"i2cDevice", 234, 15, {{"voltpackVersion", 6, U8}, {"deviceType", 7, U8}, {"info", 14, U8}}},
        {"end", 127, 4, {}},
    };
    return l;
}

const RecordLayout* layoutByName(const std::string& n)
{
    for (const auto& l : layouts())
        if (n == l.name)
            return &l;
    return nullptr;
}

const RecordLayout* layoutByType(int t)
{
    for (const auto& l : layouts())
        if (t == l.type)
            return &l;
    return nullptr;
}

std::string typeNames()
{
    std::string s;
    for (const auto& l : layouts())
        s += (s.empty() ? "" : ", ") + std::string(l.name);
    return s + " or a type number";
}

std::vector<uint8_t> parseHex(const std::string& text, const std::string& ptr)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == ':' || c == '-')
            continue;
        if (!isxdigit(static_cast<unsigned char>(c)))
            throw SectionError{ptr, "hexadecimal bytes"};
        digits += c;
    }
    if (digits.size() % 2)
        throw SectionError{ptr, "hexadecimal bytes (an even number of digits)"};
    for (size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> parseUuid(const std::string& text, const std::string& ptr)
{
    std::vector<uint8_t> b = parseHex(text, ptr);
    if (b.size() != 16)
        throw SectionError{ptr, "a UUID of 16 bytes"};
    // SMBIOS keeps the first three fields little-endian.
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
    std::swap(b[4], b[5]);
    std::swap(b[6], b[7]);
    return b;
}

struct Record {
    std::vector<uint8_t> formatted;
    std::vector<std::string> strings;
    bool noStringTerminator = false;
};

void put(std::vector<uint8_t>& f, size_t off, uint64_t v, size_t width)
{
    if (f.size() < off + width)
        f.resize(off + width, 0);
    for (size_t i = 0; i < width; ++i)
        f[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint8_t addString(Record& r, const std::string& s)
{
    if (s.empty())
        return 0;
    r.strings.push_back(s);
    return static_cast<uint8_t>(r.strings.size());
}

uint64_t number(const json& v, const std::string& ptr, uint64_t max)
{
    if (!v.is_number_integer())
        throw SectionError{ptr, "an integer"};
    if (v.is_number_unsigned() ? v.get<uint64_t>() > max : (v.get<int64_t>() < 0 || uint64_t(v.get<int64_t>()) > max))
        throw SectionError{ptr, "an integer from 0 to " + std::to_string(max)};
    return v.get<uint64_t>();
}

void putField(Record& r, const Field& f, const json& v, const std::string& ptr)
{
    switch (f.kind) {
    case U8: put(r.formatted, f.offset, number(v, ptr, 0xFF), 1); break;
    case U16: put(r.formatted, f.offset, number(v, ptr, 0xFFFF), 2); break;
    case U32: put(r.formatted, f.offset, number(v, ptr, 0xFFFFFFFF), 4); break;
    case U64: put(r.formatted, f.offset, number(v, ptr, UINT64_MAX), 8); break;
    case Str:
        if (v.is_string())
            put(r.formatted, f.offset, addString(r, v.get<std::string>()), 1);
        else if (v.is_object() && v.contains("number") && v.size() == 1)
            put(r.formatted, f.offset, number(v["number"], ptr + "/number", 0xFF), 1);
        else
            throw SectionError{ptr, "a string, or {\"number\": N}"};
        break;
    case Uuid: {
        if (!v.is_string())
            throw SectionError{ptr, "a UUID text"};
        std::vector<uint8_t> b = parseUuid(v.get<std::string>(), ptr);
        for (size_t i = 0; i < b.size(); ++i)
            put(r.formatted, f.offset + i, b[i], 1);
        break;
    }
    case Tag4:
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (s.size() != 4)
                throw SectionError{ptr, "four characters"};
            for (size_t i = 0; i < 4; ++i)
                put(r.formatted, f.offset + i, static_cast<uint8_t>(s[i]), 1);
        } else {
            put(r.formatted, f.offset, number(v, ptr, 0xFFFFFFFF), 4);
        }
        break;
    case StrList: {
        if (!v.is_array())
            throw SectionError{ptr, "a list of strings"};
        put(r.formatted, f.offset, v.size(), 1);
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string())
                throw SectionError{ptr + "/" + std::to_string(i), "a string"};
            r.strings.push_back(v[i].get<std::string>());
        }
        break;
    }
    case MacList: {
        if (!v.is_array())
            throw SectionError{ptr, "a list of MAC addresses"};
        for (size_t i = 0; i < v.size(); ++i) {
            std::string ip = ptr + "/" + std::to_string(i);
            if (!v[i].is_string())
                throw SectionError{ip, "a MAC address text"};
            std::vector<uint8_t> m = parseHex(v[i].get<std::string>(), ip);
            if (m.size() != 6)
                throw SectionError{ip, "a MAC address of 6 bytes"};
            size_t off = f.offset + 8 * i;
            put(r.formatted, off, i, 2);
            for (size_t k = 0; k < 6; ++k)
                put(r.formatted, off + 2 + k, m[k], 1);
        }
        break;
    }
    case Entries16: {
        if (!v.is_array())
            throw SectionError{ptr, "a list of 16-byte entries"};
        for (size_t i = 0; i < v.size(); ++i) {
            std::string ip = ptr + "/" + std::to_string(i);
            if (!v[i].is_string())
                throw SectionError{ip, "16 hexadecimal bytes"};
            std::vector<uint8_t> e = parseHex(v[i].get<std::string>(), ip);
            if (e.size() != 16)
                throw SectionError{ip, "16 hexadecimal bytes"};
            for (size_t k = 0; k < 16; ++k)
                put(r.formatted, f.offset + 16 * i + k, e[k], 1);
        }
        break;
    }
    }
}

// Builds one record's bytes. handle is the one to use when none is given.
std::vector<uint8_t> buildRecord(const json& rec, const std::string& ptr, uint16_t handle)
{
    if (!rec.is_object())
        throw SectionError{ptr, "a record object"};
    if (!rec.contains("type"))
        throw SectionError{ptr + "/type", "the record type (missing)"};
    const json& t = rec["type"];
    const RecordLayout* layout = nullptr;
    int type = 0;
    if (t.is_string()) {
        layout = layoutByName(t.get<std::string>());
        if (layout == nullptr)
            throw SectionError{ptr + "/type", typeNames()};
        type = layout->type;
    } else {
        type = static_cast<int>(number(t, ptr + "/type", 255));
        layout = layoutByType(type);
    }
    Record r;
    r.formatted.assign(layout ? layout->length : 4, 0);
    std::vector<std::string> known = {"type", "handle", "length", "bytes", "strings", "unterminated"};
    if (layout)
        for (const auto& f : layout->fields)
            known.push_back(f.name);
    needKeysOnly(rec, known, ptr);
    if (layout) {
        for (const auto& f : layout->fields)
            if (rec.contains(f.name))
                putField(r, f, rec[f.name], ptr + "/" + f.name);
    }
    // Extra strings after those the fields made (the OEM-strings record
    // takes its list as a field).
    if (rec.contains("strings") && !(layout && layout->type == 11)) {
        const json& extra = rec["strings"];
        if (!extra.is_array())
            throw SectionError{ptr + "/strings", "a list of strings"};
        for (size_t i = 0; i < extra.size(); ++i) {
            if (!extra[i].is_string())
                throw SectionError{ptr + "/strings/" + std::to_string(i), "a string"};
            r.strings.push_back(extra[i].get<std::string>());
        }
    }
    if (rec.contains("bytes")) {
        const json& b = rec["bytes"];
        if (!b.is_object())
            throw SectionError{ptr + "/bytes", "an object of offset: hex bytes"};
        for (auto it = b.begin(); it != b.end(); ++it) {
            std::string bp = ptr + "/bytes/" + it.key();
            size_t off = 0;
            try {
                off = std::stoul(it.key(), nullptr, 0);
            } catch (...) {
                throw SectionError{bp, "an offset as the key"};
            }
            if (!it.value().is_string() || off > 255)
                throw SectionError{bp, "hexadecimal bytes at an offset below 256"};
            std::vector<uint8_t> bytes = parseHex(it.value().get<std::string>(), bp);
            for (size_t i = 0; i < bytes.size(); ++i)
                put(r.formatted, off + i, bytes[i], 1);
        }
    }
    if (rec.contains("unterminated"))
        r.noStringTerminator = rec["unterminated"].is_boolean() && rec["unterminated"].get<bool>();
    size_t length = r.formatted.size();
    if (rec.contains("length"))
        length = number(rec["length"], ptr + "/length", 255);
    if (length > 255)
        throw SectionError{ptr, "a record of at most 255 formatted bytes"};
    r.formatted.resize(std::max<size_t>(length, 4), 0);
    r.formatted[0] = static_cast<uint8_t>(type);
    r.formatted[1] = static_cast<uint8_t>(length);
    uint16_t h = rec.contains("handle") ? static_cast<uint16_t>(number(rec["handle"], ptr + "/handle", 0xFFFF)) : handle;
    r.formatted[2] = static_cast<uint8_t>(h);
    r.formatted[3] = static_cast<uint8_t>(h >> 8);

    // The string set ends with two zero bytes (just two when it is empty);
    // an unterminated set lacks the last one.
    std::vector<uint8_t> out = r.formatted;
    for (const std::string& str : r.strings) {
        out.insert(out.end(), str.begin(), str.end());
        out.push_back(0);
    }
    if (r.strings.empty())
        out.push_back(0);
    out.push_back(0);
    if (r.noStringTerminator)
        out.resize(out.size() - (r.strings.empty() ? 2 : 1));
    return out;
}

uint8_t sum8(const std::string& b, size_t from, size_t n)
{
    uint8_t s = 0;
    for (size_t i = from; i < from + n && i < b.size(); ++i)
        s = static_cast<uint8_t>(s + static_cast<uint8_t>(b[i]));
    return s;
}

void fixChecksums(std::string& ep, bool mainGood, bool interGood)
{
    ep[21] = 0;
    ep[21] = static_cast<char>(-sum8(ep, 16, 15) + (interGood ? 0 : 1));
    ep[4] = 0;
    size_t n = static_cast<uint8_t>(ep[5]);
    ep[4] = static_cast<char>(-sum8(ep, 0, std::min<size_t>(n, ep.size())) + (mainGood ? 0 : 1));
}

std::string build(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object with the SMBIOS table"};
    needKeysOnly(s, {"version", "entryPoint", "endOfTable", "truncate", "records"}, ptr);
    int major = 2, minor = 8;
    if (s.contains("version")) {
        const json& v = s["version"];
        if (!v.is_string() || sscanf(v.get<std::string>().c_str(), "%d.%d", &major, &minor) != 2 || major < 0 ||
            major > 255 || minor < 0 || minor > 255)
            throw SectionError{ptr + "/version", "a version text such as \"2.8\""};
    }
    std::string table;
    size_t count = 0, maxSize = 0;
    uint16_t nextHandle = 0;
    if (s.contains("records")) {
        const json& recs = s["records"];
        if (!recs.is_array())
            throw SectionError{ptr + "/records", "a list of records"};
        for (size_t i = 0; i < recs.size(); ++i) {
            std::vector<uint8_t> r = buildRecord(recs[i], ptr + "/records/" + std::to_string(i), nextHandle);
            nextHandle = static_cast<uint16_t>(std::max<unsigned>(nextHandle, r[2] | (r[3] << 8)) + 1);
            table.append(r.begin(), r.end());
            maxSize = std::max(maxSize, r.size());
            ++count;
        }
    }
    bool end = true;
    if (s.contains("endOfTable")) {
        if (!s["endOfTable"].is_boolean())
            throw SectionError{ptr + "/endOfTable", "true or false"};
        end = s["endOfTable"].get<bool>();
    }
    if (end) {
        const uint8_t e[] = {127, 4, static_cast<uint8_t>(nextHandle), static_cast<uint8_t>(nextHandle >> 8), 0, 0};
        table.append(reinterpret_cast<const char*>(e), sizeof e);
        ++count;
    }
    if (table.size() > 0xFFFF)
        throw SectionError{ptr + "/records", "a table of at most 65535 bytes"};

    json ep = s.value("entryPoint", json::object());
    std::string epp = ptr + "/entryPoint";
    if (!ep.is_object())
        throw SectionError{epp, "an object"};
    needKeysOnly(ep, {"anchor", "intermediateAnchor", "checksum", "intermediateChecksum", "length", "tableLength",
                      "structures", "address", "offset"},
                 epp);
    auto text = [&](const char* key, const char* dflt, size_t len) {
        std::string v = dflt;
        if (ep.contains(key)) {
            if (!ep[key].is_string() || ep[key].get<std::string>().size() != len)
                throw SectionError{epp + "/" + key, std::to_string(len) + " characters"};
            v = ep[key].get<std::string>();
        }
        return v;
    };
    auto good = [&](const char* key) {
        if (!ep.contains(key))
            return true;
        if (!ep[key].is_string() || (ep[key] != "good" && ep[key] != "bad"))
            throw SectionError{epp + "/" + key, "\"good\" or \"bad\""};
        return ep[key] == "good";
    };
    std::string e(31, '\0');
    std::string anchor = text("anchor", "_SM_", 4), dmi = text("intermediateAnchor", "_DMI_", 5);
    e.replace(0, 4, anchor);
    e[5] = static_cast<char>(ep.contains("length") ? number(ep["length"], epp + "/length", 255) : 31);
    e[6] = static_cast<char>(major);
    e[7] = static_cast<char>(minor);
    e[8] = static_cast<char>(maxSize);
    e[9] = static_cast<char>(maxSize >> 8);
    e.replace(16, 5, dmi);
    uint64_t tl = ep.contains("tableLength") ? number(ep["tableLength"], epp + "/tableLength", 0xFFFF) : table.size();
    uint64_t addr = ep.contains("address") ? number(ep["address"], epp + "/address", 0xFFFFFFFF) : 0x000F0000;
    uint64_t n = ep.contains("structures") ? number(ep["structures"], epp + "/structures", 0xFFFF) : count;
    for (int i = 0; i < 2; ++i)
        e[22 + i] = static_cast<char>(tl >> (8 * i));
    for (int i = 0; i < 4; ++i)
        e[24 + i] = static_cast<char>(addr >> (8 * i));
    for (int i = 0; i < 2; ++i)
        e[28 + i] = static_cast<char>(n >> (8 * i));
    e[30] = static_cast<char>(((major & 0xF) << 4) | (minor & 0xF));
    fixChecksums(e, good("checksum"), good("intermediateChecksum"));
    // Zero bytes before the entry point move it away from the start of the
    // device (where the anchor search must find it).
    size_t lead = ep.contains("offset") ? number(ep["offset"], epp + "/offset", 0xFFFF) : 0;
    std::string bytes = std::string(lead, '\0') + e + table;
    if (s.contains("truncate")) {
        size_t t = number(s["truncate"], ptr + "/truncate", 1u << 20);
        if (t < bytes.size())
            bytes.resize(t);
    }
    return bytes;
}

void writeSmBios(const Profile& p, const std::string& root)
{
    if (!p.doc.contains("smbios"))
        return;
    writeFile(root + smbiosDevicePath, buildSmBios(p.doc["smbios"]));
}

SectionRegistrar smbiosSection("smbios", checkSmBios);
AreaRegistrar smbiosArea("smbios", writeSmBios);

} // namespace

std::string buildSmBios(const json& section)
{
    try {
        return build(section, "/smbios");
    } catch (const SectionError& e) {
        throw ProfileError("smbios section", e.pointer, e.expected);
    }
}

void checkSmBios(const json& section, const std::string& pointer)
{
    build(section, pointer);
}

std::string dmidecodeDump(const std::string& dev)
{
    if (dev.size() < 31)
        throw std::runtime_error("no entry point to convert");
    std::string ep = dev.substr(0, 31);
    for (int i = 0; i < 4; ++i)
        ep[24 + i] = static_cast<char>(i == 0 ? 32 : 0);
    bool interGood = sum8(dev, 16, 15) == 0, mainGood = sum8(dev, 0, static_cast<uint8_t>(dev[5])) == 0;
    fixChecksums(ep, mainGood, interGood);
    return ep + std::string(1, '\0') + dev.substr(31);
}

} // namespace Sim
