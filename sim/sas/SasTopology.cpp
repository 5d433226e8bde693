/*
 * Answers topology, RAID and passthrough requests from one controller's JSON. answerSasTopology
 * reads its arguments at fixed offsets of the request buffer and writes the answer over it;
 * passthrough commands go on to scsi, ata or smpAnswer, which build their data in a byte vector
 * that is then cut to fit. Devices are found by SAS address through an index cached per
 * controller, whose pointers lead into the profile state, so forgetSasTopology must run before
 * that state goes. A device's position in the list doubles as its SCSI target number.
 */
#include "SasTopology.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "SasCommon.h"

namespace Sim {

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes stand in the order of the printed digits; memcmp gives the strict order that the maps
// below need.
struct Address {
    uint8_t b[8] = {0};
    bool operator<(const Address& o) const { return memcmp(b, o.b, 8) < 0; }
    bool zero() const
    {
        static const uint8_t z[8] = {0};
        return memcmp(b, z, 8) == 0;
    }
};

// Takes digit pairs from the left: "5000C500" sets the first four bytes to 50 00 C5 00 and leaves
// the other four zero. An odd last digit is ignored.
Address parseAddress(const std::string& text)
{
    Address a;
    for (size_t i = 0; i < 8 && 2 * i + 1 < text.size(); ++i)
        a.b[i] = static_cast<uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    return a;
}

Address addressOf(const json& j, const std::string& key)
{
    return j.contains(key) && j[key].is_string() ? parseAddress(j[key].get<std::string>()) : Address();
}

// A controller's devices by address and by position in the list.
struct Index {
    // The pointers are good as long as the state they lead into is held.
    std::map<Address, const json*> byAddress;
    // Counted from 0 over the whole list, drives that are not present included.
    std::map<Address, int> ordinal;
};

std::mutex logMutex;
std::vector<std::vector<uint8_t>> commandLog;

// Keeps the latest 4096 commands; the oldest one goes when the log is full.
void logCommand(const uint8_t* cdb, size_t n)
{
    std::lock_guard<std::mutex> g(logMutex);
    if (commandLog.size() >= 4096)
        commandLog.erase(commandLog.begin());
    commandLog.emplace_back(cdb, cdb + n);
}

std::mutex cacheMutex;
// Keyed by the object's address, so callers must pass the controller inside the state and not a
// copy of it.
std::map<const json*, std::shared_ptr<Index>> cache;

// Builds the index at a controller's first use, with the lock held, so two threads do not build it
// twice. If two devices share an address, the later one takes both entries.
std::shared_ptr<Index> indexOf(const json& c)
{
    std::lock_guard<std::mutex> g(cacheMutex);
    auto it = cache.find(&c);
    if (it != cache.end())
        return it->second;
    auto idx = std::make_shared<Index>();
    int n = 0;
    // A constant like the list itself, so the conditional below yields a reference. With a
    // temporary it would copy the list, and the stored pointers would dangle.
    static const json none = json::array();
    for (const json& d : c.contains("devices") ? c["devices"] : none) {
        Address a = addressOf(d, "sasAddress");
        idx->byAddress[a] = &d;
        idx->ordinal[a] = n++;
    }
    cache[&c] = idx;
    return idx;
}

// A device with "present": false counts as missing unless the caller passes false, as rawDevice
// does.
const json* device(const json& c, const Address& a, bool mustBePresent = true)
{
    auto idx = indexOf(c);
    auto it = idx->byAddress.find(a);
    if (it == idx->byAddress.end())
        return nullptr;
    if (mustBePresent && !it->second->value("present", true))
        return nullptr;
    return it->second;
}

// Host byte order, for the request structures and the ATA words. It relies on a little-endian
// host, where the first two bytes of v are its low half. SCSI data are big-endian and use be16 and
// be32.
void put16(uint8_t* p, uint32_t v) { memcpy(p, &v, 2); }
void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
void be16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
// be16 drops the upper bits of its argument, so 0x12345678 becomes 12 34 and then 56 78.
void be32(uint8_t* p, uint32_t v)
{
    be16(p, v >> 16);
    be16(p + 2, v);
}
uint32_t get32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Padded and without a terminator, as SCSI text fields are; a longer text is cut.
void text(uint8_t* at, size_t size, const std::string& t, char pad = ' ')
{
    memset(at, pad, size);
    memcpy(at, t.data(), std::min(size, t.size()));
}

// A list member by reference (pointers into it stay good), empty when absent.
const json& listOf(const json& j, const char* key)
{
    static const json none = json::array();
    return j.is_object() && j.contains(key) && j[key].is_array() ? j[key] : none;
}

std::string kind(const json& d) { return d.value("kind", "disk"); }

// Attached device type and target protocols of a device.
void identifyOf(const json& d, uint8_t& type, uint8_t& protocols)
{
    const std::string k = kind(d);
    if (k == "expander") {
        type = 0x20;
        protocols = 0x02;
    } else {
        type = 0x10;
        // "sata" counts just for disks; a tape or an enclosure is an SSP target in either case.
        protocols = k == "disk" && d.value("sata", false) ? 0x01 : 0x08;
    }
}

// ---- SCSI answers -----------------------------------------------------------

enum { GOOD = 0, CHECK = 2 };

// Serves both the inquiry data and the type in sasSgId, so the two agree. Kinds other than tape
// and ses give 0.
int peripheralType(const json& d)
{
    const std::string k = kind(d);
    return k == "tape" ? 1 : k == "ses" ? 0x0D : 0;
}

void standardInquiry(const json& d, Bytes& r)
{
    r.assign(116, 0);
    r[0] = static_cast<uint8_t>(peripheralType(d));
    r[1] = kind(d) == "disk" ? 0 : 0x80;
    r[2] = 6;
    r[3] = 2;
    // Counts the bytes after this one: 116 - 5 = 111.
    r[4] = 111;
    if (kind(d) == "ses")
        r[6] = 0x40; // enclosure services
    text(&r[8], 8, d.value("vendor", ""));
    text(&r[16], 16, d.value("product", ""));
    text(&r[32], 4, d.value("revision", ""));
    // Set on the same condition on which vpd answers page 0xCC.
    if (d.contains("vendorPage"))
        r[41] = 0x0C;
    if (d.value("authentication", false))
        r[54] = 0x04;
}

// Each branch adds its data to a four-byte header, and the length is filled in last from the final
// size. An unknown page, or 0xCC without "vendorPage", empties r, which scsi turns into a check
// condition.
void vpd(const json& d, int page, Bytes& r)
{
    r.assign(4, 0);
    r[0] = static_cast<uint8_t>(peripheralType(d));
    r[1] = static_cast<uint8_t>(page);
    if (page == 0x80) {
        std::string s = d.value("serial", "");
        r.insert(r.end(), s.begin(), s.end());
    } else if (page == 0x85) {
        const json m = d.value("managed", json::object());
        // Two descriptors of 4 + 24 bytes, local and then partner, written even when their texts
        // are empty. With the header that makes 60 bytes and a page length of 56.
        for (const char* key : {"local", "partner"}) {
            uint8_t h[4] = {static_cast<uint8_t>(key[0] == 'l' ? 0x01 : 0x01), 0, 0, 24};
            r.insert(r.end(), h, h + 4);
            size_t at = r.size();
            r.resize(at + 24, 0);
            std::string t = m.value(key, "");
            // At most 23 characters, so the field keeps a closing zero.
            memcpy(&r[at], t.data(), std::min<size_t>(23, t.size()));
        }
    } else if (page == 0xCC && d.contains("vendorPage")) {
        const json& v = d["vendorPage"];
        r.resize(116, 0);
        text(&r[8], 8, v.value("vendor", ""));
        text(&r[16], 16, v.value("product", ""));
        text(&r[32], 4, v.value("revision", ""));
    } else if (page == 0x00) {
        const uint8_t pages[] = {0x00, 0x80, 0x85};
        r.insert(r.end(), pages, pages + 3);
    } else {
        r.clear();
        return;
    }
    be16(&r[2], static_cast<uint32_t>(r.size() - 4));
}

void supportedLogPages(const json& d, Bytes& r)
{
    r = {0x00, 0, 0, 0, 0x00, 0x2F};
    if (d.value("ssd", false))
        r.push_back(0x11);
    if (d.contains("workload"))
        r.push_back(0x36);
    // Has to follow the optional entries: with both of them the list has four pages and the length
    // is 4.
    be16(&r[2], static_cast<uint32_t>(r.size() - 4));
}

// The workload log: the same bytes for the SAS log page and the ATA log.
void workloadPage(const json& d, uint8_t code, Bytes& r)
{
    r.assign(128, 0);
    const json w = d.value("workload", json::object());
    r[0] = code;
    be16(&r[2], 124);
    uint8_t* p = &r[4]; // parameter 0
    p[2] = 0x03;
    // Parameter 0 has a 4-byte head and 56 bytes of data, so it ends at r[63] and the version text
    // at r[64] lies beyond it.
    p[3] = 56;
    if (w.value("wornOut", false))
        p[10] |= 0x08;
    // Big-endian in the ATA log too, unlike the words of identifyDevice.
    be16(p + 14, w.value("hours", 0u));
    be16(p + 22, w.value("endurance", 0u));
    text(&r[64], 4, w.value("version", "QN03"));
}

uint64_t blocksOf(const json& d) { return d.value("blocks", uint64_t(0)); }

struct Ses {
    // type code, element codes
    std::vector<std::pair<int, std::vector<int>>> types;
};

// Fixes the order of the element types. Pages 0x01 and 0x02 both follow it, and a reader can match
// status elements to their types by that order alone. A type without elements is still listed.
Ses sesOf(const json& d)
{
    Ses s;
    auto codes = [&](const char* key) {
        std::vector<int> v;
        for (const json& c : d.value(key, json::array()))
            v.push_back(c.get<int>());
        return v;
    };
    s.types.push_back({0x02, codes("power")});
    s.types.push_back({0x03, codes("fans")});
    s.types.push_back({0x04, codes("temps")});
    std::vector<int> slots;
    for (const json& sl : listOf(d, "slots"))
        slots.push_back(sl.value("status", 1));
    s.types.push_back({0x17, slots});
    return s;
}

void sesPage(const json& c, const json& d, int page, Bytes& r)
{
    Ses s = sesOf(d);
    if (page == 0x01) {
        r.assign(8, 0);
        r[0] = 0x01;
        Bytes e(40, 0);
        e[0] = 0x11; // one process
        e[2] = static_cast<uint8_t>(s.types.size());
        // The descriptor's length without its first four bytes, 40 - 4. With four types the page
        // has 8 + 40 + 16 = 64 bytes and a length of 60.
        e[3] = 36;
        Address a = addressOf(d, "sasAddress");
        memcpy(&e[4], a.b, 8);
        text(&e[12], 8, d.value("vendor", ""));
        text(&e[20], 16, d.value("product", ""));
        text(&e[36], 4, d.value("revision", ""));
        r.insert(r.end(), e.begin(), e.end());
        for (auto& t : s.types) {
            uint8_t h[4] = {static_cast<uint8_t>(t.first), static_cast<uint8_t>(t.second.size()), 0, 0};
            r.insert(r.end(), h, h + 4);
        }
    } else if (page == 0x02) {
        r.assign(8, 0);
        r[0] = 0x02;
        for (auto& t : s.types) {
            // One overall element precedes those of each type and is not in the count of page
            // 0x01: two fans take 12 bytes here.
            uint8_t overall[4] = {0, 0, 0, 0};
            r.insert(r.end(), overall, overall + 4);
            for (int code : t.second) {
                uint8_t e[4] = {static_cast<uint8_t>(code & 0x0F), 0, 0, 0};
                r.insert(r.end(), e, e + 4);
            }
        }
    } else if (page == 0x0A) {
        r.assign(8, 0);
        r[0] = 0x0A;
        Address own = addressOf(d, "sasAddress");
        int n = 0;
        for (const json& sl : listOf(d, "slots")) {
            ++n;
            // 36 bytes for each slot, so the length in byte 1 is 34. The element index counts from
            // 0, the slot number in byte 7 from 1.
            Bytes e(4 + 4 + 28, 0);
            e[0] = 0x16; // element index present, SAS
            e[1] = static_cast<uint8_t>(e.size() - 2);
            e[3] = static_cast<uint8_t>(n - 1);
            e[4] = 1; // one phy descriptor
            e[7] = static_cast<uint8_t>(n);
            uint8_t* p = &e[8];
            // A slot that is empty, or whose drive is not present, keeps its descriptor with a
            // zero phy, so the later slots do not shift.
            const json* dev = sl.contains("device") ? device(c, addressOf(sl, "device")) : nullptr;
            if (dev) {
                uint8_t type, protocols;
                identifyOf(*dev, type, protocols);
                p[0] = type;
                p[3] = protocols;
                // The enclosure's own address is given as the attached one, followed by the
                // drive's.
                memcpy(p + 4, own.b, 8);
                memcpy(p + 12, addressOf(*dev, "sasAddress").b, 8);
            }
            r.insert(r.end(), e.begin(), e.end());
        }
    } else {
        r.clear();
        return;
    }
    be16(&r[2], static_cast<uint32_t>(r.size() - 4));
}

// The drive in a box's bay, for the carrier data.
const json* driveInBay(const json& c, const json& ses, int bay)
{
    // Bays count from 1, so bay 1 is slots[0]; a number out of range gives null.
    const json& slots = listOf(ses, "slots");
    if (bay < 1 || bay > static_cast<int>(slots.size()) || !slots[bay - 1].contains("device"))
        return nullptr;
    return device(c, addressOf(slots[bay - 1], "device"));
}

// A SCSI command to a device: the status and the data.
int scsi(const json& c, const json& d, const uint8_t* cdb, Bytes& r, bool& garbled)
{
    const std::string k = kind(d);
    const bool disk = k == "disk";
    // Stays empty on a check condition. No sense data are made.
    r.clear();
    switch (cdb[0]) {
    case 0x12:
        // Bit 0 of byte 1 asks for a vital product data page in place of the standard data.
        if (cdb[1] & 1)
            vpd(d, cdb[2], r);
        else
            standardInquiry(d, r);
        return r.empty() ? CHECK : GOOD;
    case 0x25: {
        if (!disk || d.value("failed", false))
            return CHECK;
        r.assign(8, 0);
        // The number of the last block and not the count: 1000 blocks give 999. Beyond 32 bits the
        // field becomes all ones, which sends the caller to the 16-byte form below.
        uint64_t last = blocksOf(d) ? blocksOf(d) - 1 : 0;
        be32(&r[0], last > 0xFFFFFFFFull ? 0xFFFFFFFF : static_cast<uint32_t>(last));
        be32(&r[4], d.value("blockSize", 512u));
        return GOOD;
    }
    case 0x9E: {
        // The low five bits hold the service action, here read capacity.
        if (!disk || (cdb[1] & 0x1F) != 0x10 || d.value("failed", false))
            return CHECK;
        r.assign(32, 0);
        uint64_t last = blocksOf(d) ? blocksOf(d) - 1 : 0;
        be32(&r[0], static_cast<uint32_t>(last >> 32));
        be32(&r[4], static_cast<uint32_t>(last));
        be32(&r[8], d.value("blockSize", 512u));
        return GOOD;
    }
    case 0x1A: {
        if (!disk)
            return CHECK;
        const int page = cdb[2] & 0x3F;
        std::string smart = d.value("smart", "on");
        // A four-byte header without block descriptors, then a page of 2 + 10 bytes. "off" sets a
        // bit in it, while "none" has the page refused.
        if (page == 0x1C && smart != "none") {
            r = {0, 0, 0, 0, 0x1C, 0x0A, static_cast<uint8_t>(smart == "off" ? 0x08 : 0x00), 4, 0, 0, 0, 0, 0, 0, 0, 1};
        } else if (page == 0x04) {
            r.assign(4 + 24, 0);
            r[4] = 0x04;
            r[5] = 0x16;
            // The rotation rate; 1 stands for a drive that does not rotate.
            be16(&r[24], d.value("ssd", false) ? 1 : d.value("rpm", 0u));
        } else {
            return CHECK;
        }
        // The length does not count its own byte: 15 for the 16-byte answer, 27 for the 28-byte
        // one.
        r[0] = static_cast<uint8_t>(r.size() - 1);
        return GOOD;
    }
    case 0x4D: {
        if (!disk)
            return CHECK;
        const int page = cdb[2] & 0x3F;
        if (page == 0x00) {
            supportedLogPages(d, r);
        } else if (page == 0x2F && d.value("smart", "on") != "none") {
            r = {0x2F, 0, 0, 8, 0, 0, 0x03, 4, static_cast<uint8_t>(d.value("asc", 0)),
                 static_cast<uint8_t>(d.value("ascq", 0)), 38, 0};
        } else if (page == 0x36 && d.contains("workload")) {
            workloadPage(d, 0x36, r);
        } else {
            return CHECK;
        }
        // The page then claims 65535 bytes while r keeps its real size.
        if (garbled && r.size() >= 4)
            be16(&r[2], 0xFFFF);
        garbled = false;
        return GOOD;
    }
    case 0x37: {
        if (!disk || d.value("sata", false))
            return CHECK;
        const json def = d.value("defects", json::object());
        // Just the header is answered: the list length comes from the profile and no list follows.
        // Format 5 makes byte 1 0x0D.
        r = {0, static_cast<uint8_t>(0x08 | (def.value("format", 5) & 7)), 0, 0};
        be16(&r[2], def.value("length", 0u));
        return GOOD;
    }
    case 0x1C: {
        if (k != "ses" || !(cdb[1] & 1))
            return CHECK;
        sesPage(c, d, cdb[2], r);
        if (r.empty())
            return CHECK;
        if (garbled) {
            // Counts and lengths past the page.
            if (cdb[2] == 0x01 && r.size() > 11) {
                // The type count and the descriptor length, which sesPage sets as e[2] and e[3]
                // behind its 8-byte header.
                r[10] = 200;
                r[11] = 250;
            } else if (r.size() > 9) {
                // In page 0x0A this is the first descriptor's length.
                r[9] = 0xFE;
            }
            be16(&r[2], 0xFFFF);
            garbled = false;
        }
        return GOOD;
    }
    case 0x26: {
        if (k != "ses" || cdb[6] != 0x23)
            return CHECK;
        // Byte 2 is the bay number. The i2c request gives the same two carrier values, at the same
        // offsets 2 and 12 of its data.
        const json* drive = driveInBay(c, d, cdb[2]);
        if (!drive || !drive->contains("carrier"))
            return CHECK;
        const json& carrier = (*drive)["carrier"];
        r.assign(16, 0);
        r[2] = static_cast<uint8_t>(carrier.value("app", 0));
        r[12] = static_cast<uint8_t>(carrier.value("boot", 0));
        return GOOD;
    }
    default:
        return CHECK;
    }
}

// ---- ATA answers --------------------------------------------------------------

void ataText(uint8_t* words, size_t bytes, const std::string& t)
{
    // ATA text has the two characters of each word swapped: "AB12" is stored as "BA21". The text
    // is cut or padded to the field, whose size must be even for its last character to be written.
    std::string s = t;
    s.resize(bytes, ' ');
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        words[i] = static_cast<uint8_t>(s[i + 1]);
        words[i + 1] = static_cast<uint8_t>(s[i]);
    }
}

void identifyDevice(const json& d, Bytes& r)
{
    r.assign(512, 0);
    // Takes word numbers, two bytes each; the text at byte 20 thus begins at word 10.
    auto word = [&](int w, uint32_t v) { put16(&r[2 * w], v); };
    word(0, 0x0040);
    ataText(&r[20], 20, d.value("serial", ""));
    ataText(&r[46], 8, d.value("revision", ""));
    ataText(&r[54], 40, d.value("vendor", "") + " " + d.value("product", ""));
    word(47, 0x8010);
    word(49, 0x0300);
    word(53, 0x0006);
    const uint64_t blocks = blocksOf(d);
    // The 28-bit count is capped, and words 100 to 103 carry the full one, low word first.
    // 0x12345678 blocks give 0xFFFF and 0x0FFF here, then 0x5678 and 0x1234 there.
    word(60, static_cast<uint32_t>(std::min<uint64_t>(blocks, 0x0FFFFFFF)));
    word(61, static_cast<uint32_t>(std::min<uint64_t>(blocks, 0x0FFFFFFF) >> 16));
    word(80, 0x07F0);
    word(82, 0x7469);
    word(83, 0x7C01);
    word(84, 0x4163);
    word(85, 0x7469);
    word(86, 0xBC01);
    word(87, 0x4163);
    for (int i = 0; i < 4; ++i)
        word(100 + i, static_cast<uint32_t>(blocks >> (16 * i)));
    word(217, d.value("ssd", false) ? 1 : d.value("rpm", 7200u));
    // Integrity word: signature and checksum.
    r[510] = 0xA5;
    // Has to come last: byte 511 brings the sum of the 512 bytes to 0 modulo 256, so a later
    // change to the data would break it.
    uint8_t sum = 0;
    for (int i = 0; i < 511; ++i)
        sum = static_cast<uint8_t>(sum + r[i]);
    r[511] = static_cast<uint8_t>(-sum);
}

// fis[2] is the command and fis[4] the log address. False has the whole request refused, whereas a
// SCSI command that fails gets a status byte.
bool ata(const json& d, const uint8_t* fis, Bytes& r)
{
    if (kind(d) != "disk" || !d.value("sata", false) || fis[0] != 0x27)
        return false;
    if (fis[2] == 0xEC) {
        identifyDevice(d, r);
        return true;
    }
    if (fis[2] == 0x2F && fis[4] == 0x00) {
        r.assign(512, 0);
        // The log directory: word 0 is its version, and the word at a log's number holds that
        // log's page count.
        put16(&r[0], 1);
        if (d.contains("workload"))
            put16(&r[2 * 0xB6], 1);
        return true;
    }
    if (fis[2] == 0x2F && fis[4] == 0xB6 && d.contains("workload")) {
        workloadPage(d, 0xB6, r);
        return true;
    }
    return false;
}

// ---- SMP answers ----------------------------------------------------------------

// The response bytes from byte 0 on; false: the function fails.
bool smpAnswer(const json& c, const json& x, const uint8_t* req, Bytes& r, bool garbled)
{
    // The caller reports this as no destination. A function that is refused further down returns
    // true instead, with a result code in byte 2.
    if (kind(x) != "expander")
        return false;
    const json& phys = listOf(x, "phys");
    const Address own = addressOf(x, "sasAddress");
    const uint8_t function = req[1];
    r.assign(64, 0);
    r[0] = 0x41;
    r[1] = function;
    if (function == 0x00) {
        r[9] = static_cast<uint8_t>(garbled ? 255 : phys.size());
        r.resize(32);
        return true;
    }
    if (function == 0x01) {
        text(&r[12], 8, x.value("vendor", ""));
        text(&r[20], 16, x.value("product", ""));
        text(&r[36], 4, x.value("revision", ""));
        return true;
    }
    if (function == 0x10) {
        const unsigned phy = req[9];
        if (phy >= phys.size()) {
            r[2] = 0x10; // phy does not exist
            return true;
        }
        r[9] = static_cast<uint8_t>(phy);
        memcpy(&r[16], own.b, 8);
        const json& p = phys[phy];
        // A phy is an address text or an object with "attached"; other values mean an unconnected
        // phy. One whose drive is not present looks unconnected too.
        std::string attachedText = p.is_string() ? p.get<std::string>() : p.is_object() ? p.value("attached", "") : "";
        const json* dev = attachedText.empty() ? nullptr : device(c, parseAddress(attachedText));
        if (dev) {
            uint8_t type, protocols;
            identifyOf(*dev, type, protocols);
            r[12] = type;
            r[15] = protocols;
            memcpy(&r[24], addressOf(*dev, "sasAddress").b, 8);
        }
        if (p.is_object() && p.value("virtual", false))
            r[43] = 0x80;
        return true;
    }
    r[2] = 0x01; // unknown function
    return true;
}

// RAID members are looked up this way, so a drive that is not present still lends its texts to the
// set.
const json* rawDevice(const json& c, const Address& a) { return device(c, a, false); }

} // namespace

// answerSasTopology and the fault list go by these names. A new code also needs its size in
// sizeFits and its name in checkSasSection.
const char* sasTopologyRequest(unsigned long code)
{
    switch (code) {
    case 0xCC77000A: return "raid-info";
    case 0xCC77000B: return "raid-config";
    case 0xCC770014: return "phy-info";
    case 0xCC770017: return "smp";
    case 0xCC770018: return "ssp";
    case 0xCC770019: return "stp";
    case 0xCC770021: return "scsi-address";
    case 0xCC770024: return "connectors";
    case 0xCC770025: return "location";
    case 0xCC770026: return "carrier";
    case 0xCC770028: return "i2c";
    default: return nullptr;
    }
}

// out holds the request on entry, header included, and its size has been tested by ioctl. On false
// the caller sets the return code. Bytes not written here go back as they came.
bool answerSasTopology(const json& c, const std::string& request, Bytes& out, bool garbled)
{
    uint8_t* b = out.data();
    const size_t size = out.size();
    if (request == "phy-info") {
        const json& phys = listOf(c, "phys");
        // At most 32 entries of 64 bytes from byte 24 on, which end at 2072, the size sizeFits
        // asks for. A garbled count leads past them.
        b[20] = static_cast<uint8_t>(garbled ? 200 : std::min<size_t>(phys.size(), 32));
        for (size_t i = 0; i < phys.size() && i < 32; ++i) {
            const json& p = phys[i];
            uint8_t* e = b + 24 + 64 * i;
            e[0] = 0x10;
            e[2] = 0x08; // SSP initiator
            memcpy(e + 12, addressOf(p, "sasAddress").b, 8);
            e[20] = static_cast<uint8_t>(p.value("phy", static_cast<int>(i)));
            e[28] = static_cast<uint8_t>(p.value("port", 0));
            e[29] = static_cast<uint8_t>(p.value("linkRate", 9));
            const json* dev = p.contains("attached") ? device(c, addressOf(p, "attached")) : nullptr;
            if (dev) {
                identifyOf(*dev, e[36], e[39]);
                memcpy(e + 48, addressOf(*dev, "sasAddress").b, 8);
            }
        }
        return true;
    }
    if (request == "raid-info" || request == "raid-config") {
        if (!c.contains("raid"))
            return false;
        const json& raid = c["raid"];
        const json& sets = listOf(raid, "sets");
        const uint32_t maxDrives = raid.value("maxDrives", 16u);
        if (request == "raid-info") {
            put32(b + 20, static_cast<uint32_t>(sets.size()));
            put32(b + 24, garbled ? 0xFFFFFFFF : maxDrives);
            return true;
        }
        // Compared with the "set" number of each set and not with its place in the list.
        const uint32_t wanted = get32(b + 20);
        for (const json& s : sets) {
            if (s.value("set", -1) != static_cast<int>(wanted))
                continue;
            if (size < 56)
                return false;
            put32(b + 24, s.value("capacity", 0u));
            put32(b + 28, s.value("stripe", 0u));
            b[32] = static_cast<uint8_t>(s.value("type", 0));
            b[33] = static_cast<uint8_t>(s.value("status", 0));
            b[34] = static_cast<uint8_t>(s.value("info", 0));
            const json& members = listOf(s, "members");
            b[35] = static_cast<uint8_t>(garbled ? 255 : members.size());
            // The count above is the full one even when fewer entries fit: three members in 328
            // bytes give a count of 3 and two entries, as 56 + 2 * 136 = 328.
            for (size_t i = 0; i < members.size() && 56 + 136 * (i + 1) <= size; ++i) {
                const json& m = members[i];
                uint8_t* e = b + 56 + 136 * i;
                Address a = addressOf(m, "device");
                const json* dev = rawDevice(c, a);
                // The member's own texts win over the drive's. A member whose drive is not listed
                // falls back on itself, so the set can still be shown.
                const json& src = dev ? *dev : m;
                text(e, 40, m.value("model", src.value("vendor", "") + " " + src.value("product", "")));
                text(e + 40, 8, m.value("firmware", src.value("revision", "")));
                text(e + 48, 40, m.value("serial", src.value("serial", "")));
                if (!(dev && dev->value("sata", false)))
                    memcpy(e + 88, a.b, 8);
                e[104] = static_cast<uint8_t>(m.value("status", 0));
                e[105] = static_cast<uint8_t>(m.value("usage", 1));
            }
            return true;
        }
        return false;
    }
    if (request == "connectors") {
        const json& names = listOf(c, "connectors");
        for (size_t i = 0; i < names.size() && i < 32; ++i)
            text(b + 20 + 36 * i + 4, 16, names[i].get<std::string>());
        return true;
    }
    if (request == "scsi-address") {
        Address a;
        memcpy(a.b, b + 20, 8);
        auto idx = indexOf(c);
        auto it = idx->ordinal.find(a);
        // A drive that is not present is refused but keeps its position, so the target numbers
        // after it do not move.
        if (it == idx->ordinal.end() || !device(c, a))
            return false;
        b[36] = static_cast<uint8_t>(c.value("host", 0));
        b[37] = 0;
        b[38] = static_cast<uint8_t>(it->second);
        b[39] = 0;
        return true;
    }
    if (request == "location") {
        if (b[20] != c.value("host", 0) || size < 28)
            return false;
        std::vector<const json*> drives;
        const json& devices = listOf(c, "devices");
        // Follows the numbering of scsi-address: bus 0 has the drives by position. Bus 1 has the
        // RAID sets by number, and a set yields its listed member drives.
        if (b[21] == 0 && b[22] < devices.size()) {
            drives.push_back(&c["devices"][b[22]]);
        } else if (b[21] == 1 && c.contains("raid")) {
            for (const json& s : listOf(c["raid"], "sets"))
                if (s.value("set", -1) == b[22])
                    for (const json& m : listOf(s, "members"))
                        if (const json* d = rawDevice(c, addressOf(m, "device")))
                            drives.push_back(d);
        }
        if (drives.empty())
            return false;
        b[25] = static_cast<uint8_t>(garbled ? 255 : drives.size());
        for (size_t i = 0; i < drives.size() && 28 + 96 * (i + 1) <= size; ++i) {
            uint8_t* id = b + 28 + 96 * i;
            const json& d = *drives[i];
            // 0x20 is added when the bay is known; otherwise byte 92 is 0.
            put32(id, 0x01 | (d.contains("bay") ? 0x20 : 0));
            memcpy(id + 4, addressOf(d, "sasAddress").b, 8);
            id[92] = static_cast<uint8_t>(d.value("bay", 0));
            id[95] = static_cast<uint8_t>(d.value("i2c", 0));
        }
        return true;
    }
    if (request == "carrier" || request == "i2c") {
        const json* d = nullptr;
        // Byte 20 selects the carrier by its drive's "i2c" number; the last match counts.
        for (const json& x : listOf(c, "devices"))
            if (x.contains("carrier") && x.value("i2c", -1) == b[20] && x.value("present", true))
                d = &x;
        if (request == "carrier") {
            if (!d)
                return false;
            const json& k = (*d)["carrier"];
            b[21] = k.value("present", true) ? 1 : 0;
            b[22] = static_cast<uint8_t>(k.value("auth", 1));
            return true;
        }
        if (!d)
            return false;
        const json& k = (*d)["carrier"];
        b[24 + 2] = static_cast<uint8_t>(k.value("app", 0));
        b[24 + 12] = static_cast<uint8_t>(k.value("boot", 0));
        return true;
    }
    if (request == "ssp" || request == "stp" || request == "smp") {
        Address a;
        memcpy(a.b, b + 24, 8);
        const json* d = device(c, a);
        Bytes r;
        if (request == "smp") {
            if (!d || !smpAnswer(c, *d, b + 36, r, garbled)) {
                // The request itself went through, so this is a connection status, and true keeps
                // the header's return code from being set.
                b[1056] = 0x10; // no destination
                return true;
            }
            put32(b + 1060, static_cast<uint32_t>(r.size()));
            memcpy(b + 1064, r.data(), std::min<size_t>(r.size(), size - 1064));
            return true;
        }
        if (request == "stp") {
            const uint32_t len = get32(b + 60);
            if (!d || !ata(*d, b + 36, r))
                return false;
            // Cut both to the length the caller gave and to what the buffer has left.
            memcpy(b + 156, r.data(), std::min<size_t>(std::min<size_t>(r.size(), len), size - 156));
            return true;
        }
        const uint32_t len = get32(b + 88);
        // Logged before the missing-device test, so commands to absent targets are kept too. Those
        // ended by an "error", "busy", "gone" or "silent" fault are not, since ioctl returns
        // earlier.
        logCommand(b + 44, std::min<size_t>(b[40], 16));
        if (!d) {
            b[92] = 0x10;
            return true;
        }
        const int status = scsi(c, *d, b + 44, r, garbled);
        b[97] = static_cast<uint8_t>(status);
        // After a check condition the data area stays as it was sent.
        if (status == GOOD)
            memcpy(b + 360, r.data(), std::min<size_t>(std::min<size_t>(r.size(), len), size - 360));
        return true;
    }
    return false;
}

bool sasServesSg(const json& sas, int node)
{
    for (const json& c : listOf(sas, "controllers"))
        for (const json& s : listOf(c, "sg"))
            if (s.value("node", -1) == node)
                return true;
    return false;
}

// Fills in host, bus, target, unit and type. A RAID set is on bus 1 with its set number as target;
// a drive is on bus 0 with its position, so the second device gets target 1. Unlike scsi-address,
// this does not ask whether the drive is present.
bool sasSgId(const json& sas, int node, int id[5])
{
    for (const json& c : listOf(sas, "controllers"))
        for (const json& s : listOf(c, "sg")) {
            if (s.value("node", -1) != node)
                continue;
            id[0] = c.value("host", 0);
            id[3] = 0;
            if (s.contains("set")) {
                id[1] = 1;
                id[2] = s.value("set", 0);
                id[4] = 0;
                return true;
            }
            auto idx = indexOf(c);
            auto it = idx->ordinal.find(addressOf(s, "device"));
            if (it == idx->ordinal.end())
                return false;
            id[1] = 0;
            id[2] = it->second;
            // indexOf fills both maps together, so an address found in one is in the other.
            id[4] = peripheralType(*idx->byAddress[it->first]);
            return true;
        }
    return false;
}

// Returns a copy made under the lock, so the caller can read it while commands go on.
std::vector<std::vector<uint8_t>> sasCommandLog()
{
    std::lock_guard<std::mutex> g(logMutex);
    return commandLog;
}

void clearSasCommandLog()
{
    std::lock_guard<std::mutex> g(logMutex);
    commandLog.clear();
}

// The next lookup builds its index anew. An index still held elsewhere survives through its shared
// pointer, but the state it points into does not.
void forgetSasTopology()
{
    std::lock_guard<std::mutex> g(cacheMutex);
    cache.clear();
}

void checkSasTopology(const json& c, const std::string& ptr)
{
    // listOf takes a member of the wrong type for an empty list, so such a mistake would otherwise
    // go unnoticed.
    for (const char* key : {"phys", "devices", "connectors", "sg"})
        if (c.contains(key) && !c[key].is_array())
            throw SectionError{ptr + "/" + key, "a list"};
    const json& devices = listOf(c, "devices");
    for (size_t i = 0; i < devices.size(); ++i) {
        std::string dp = ptr + "/devices/" + std::to_string(i);
        const json& d = devices[i];
        if (!d.is_object() || !d.contains("sasAddress") || !d["sasAddress"].is_string() ||
            d["sasAddress"].get<std::string>().size() != 16)
            throw SectionError{dp, "a device with a 16-digit sasAddress"};
        std::string k = d.value("kind", "disk");
        if (k != "disk" && k != "tape" && k != "expander" && k != "ses")
            throw SectionError{dp + "/kind", "disk, tape, expander or ses"};
    }
    if (c.contains("raid") && !c["raid"].is_object())
        throw SectionError{ptr + "/raid", "an object with maxDrives and sets"};
}

} // namespace Sim
