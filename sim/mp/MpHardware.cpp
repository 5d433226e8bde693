/*
 * Answers sensor, FRU, LED and event log requests from the JSON state document of the current
 * root. Checkers registered for each section test its shape, and the functions that read a section
 * rely on that when they index into it. Reads go through one cache for the whole process, guarded
 * by its mutex, whose generation number rises when the document or the root changes. Sensor
 * readings and the event log are worked out from the document on demand and thrown away once their
 * generation no longer matches. Changes to the log write all entries back to the state, and a
 * later read picks them up as a new document.
 */
#include "MpHardware.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "Layout.h"
#include "Mp.h"

namespace Sim {

namespace {

// The mutex guards all the other members. The document itself is never changed, only replaced, so
// a copy of the pointer can be read after the mutex is released.
struct StateCache {
    std::mutex m;
    std::string root;
    std::shared_ptr<const json> doc; // null: nothing laid out, or unreadable
    uint64_t generation = 0;         // counts the documents read
    // Each sensor record's reading as the document gives it, by record
    // id, worked out when the record is first read after the document
    // changed: a read does not look the reading up again.
    struct Reading {
        bool known = false;
        int rc = 0; // BMC_ERR_BUSY (none given), the reading's error, or 0
        float value = 0;
        uint16_t masked = 0;
        uint8_t raw = 0;
    };
    std::vector<Reading> readings;
    // Differs from the starting generation 0, so the first use rebuilds; the same goes for
    // logGeneration.
    uint64_t readingsGeneration = ~0ull;
    // The event log of the document, by entry id, built when first asked
    // for after the document changed: a read by id never walks the log.
    struct LogEntry {
        RVL_entry_t entry;
        int error; // a read of this id fails with this code (0: answered)
    };
    std::map<uint32_t, LogEntry> log;
    uint64_t logGeneration = ~0ull;
};

StateCache& cache()
{
    static StateCache* c = new StateCache(); // lives to the end of the process
    return *c;
}

// Fills the rest with zeros and cuts at N - 1 bytes, so the result ends in a NUL whatever the
// length of the text.
template <size_t N>
void copyText(char (&dst)[N], const std::string& src)
{
    memset(dst, 0, N);
    memcpy(dst, src.data(), src.size() < N - 1 ? src.size() : N - 1);
}

// Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
uint8_t u8(const json& o, const char* key, int def = 0)
{
    return static_cast<uint8_t>(o.value(key, def));
}

// Declared ahead because sectionOf needs it and its definition follows currentState.
std::shared_ptr<const json> sharedState();

// Returns a copy, which stays good when the document is replaced. A section that is null counts as
// missing, as does a document that is no object, and both give `def`.
json sectionOf(const char* name, json def)
{
    std::shared_ptr<const json> s = sharedState();
    auto it = s->is_object() ? s->find(name) : s->end();
    if (it != s->end() && !it->is_null())
        return *it;
    return def;
}

// ---- checkers -----------------------------------------------------------------

void optionalType(const json& o, const std::string& key, json::value_t type, const std::string& ptr, const char* what)
{
    // A missing key passes; the type matters only when the key is there.
    if (o.contains(key))
        need(o, key, type, ptr, what);
}

// Spaces, colons and hyphens are let through between digits, so "0A:1b" and "0a 1b" both pass, and
// so does an empty text.
bool isHexText(const std::string& s)
{
    for (char c : s)
        if (!isxdigit(static_cast<unsigned char>(c)) && c != ' ' && c != ':' && c != '-')
            return false;
    return true;
}

void checkHex(const json& o, const char* key, size_t maxBytes, const std::string& ptr)
{
    if (!o.contains(key))
        return;
    const json& v = need(o, key, json::value_t::string, ptr, "bytes in hexadecimal");
    // The characters are tested first, so hexBytes sees only digits and separators; the limit is
    // on the bytes it yields, not on the length of the text.
    if (!isHexText(v.get<std::string>()) || hexBytes(v.get<std::string>()).size() > maxBytes)
        throw SectionError{ptr + "/" + key, "at most " + std::to_string(maxBytes) + " bytes in hexadecimal"};
}

// Tests what hwSdrs and readingIn later take for granted. The place of a record in the array
// becomes its record id, so moving one in the document changes its id.
void checkSdrs(const json& s, const std::string& ptr)
{
    if (!s.is_array())
        throw SectionError{ptr, "the sensor data records (an array)"};
    for (size_t i = 0; i < s.size(); ++i) {
        std::string p = ptr + "/" + std::to_string(i);
        const json& r = s[i];
        if (!r.is_object())
            throw SectionError{p, "a sensor data record (an object)"};
        needKeysOnly(r, {"kind", "name", "entity", "sensorNum", "sensorType", "readingType", "unitsFlags",
                         "unitsBase", "unitsMod", "M", "B", "Bexp", "Rexp", "oem", "upperNonRec", "upperCrit",
                         "upperNonCrit", "physloc", "extension", "ranges", "ids", "insts", "reading", "comment"},
                     p);
        std::string kind = r.value("kind", "full");
        if (kind != "full" && kind != "compact" && kind != "association" && kind != "fru")
            throw SectionError{p + "/kind", "\"full\", \"compact\", \"association\" or \"fru\""};
        optionalType(r, "name", json::value_t::string, p, "the sensor's name");
        // hwSdrs reads both elements by index without looking, so exactly two integers are
        // required.
        if (r.contains("entity")) {
            const json& e = need(r, "entity", json::value_t::array, p, "[entity id, instance]");
            if (e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer())
                throw SectionError{p + "/entity", "[entity id, instance]"};
        }
        for (const char* k : {"sensorNum", "sensorType", "readingType", "unitsFlags", "unitsBase", "unitsMod", "M",
                              "B", "Bexp", "Rexp", "oem", "upperNonRec", "upperCrit", "upperNonCrit"})
            optionalType(r, k, json::value_t::number_integer, p, "a number");
        if (r.contains("physloc")) {
            physloc_t l;
            // Parsed with the function hwSdrs uses, into a scratch value, so a text that passes
            // here will parse there as well.
            if (!r["physloc"].is_string() || !hwPhysloc(r["physloc"].get<std::string>(), l))
                throw SectionError{p + "/physloc", "a location text such as FF-FF-FF-FF-FF-03-FF-85"};
        }
        if (r.contains("extension")) {
            const json& x = need(r, "extension", json::value_t::object, p, "the OEM extension");
            std::string xp = p + "/extension";
            needKeysOnly(x, {"redundancy", "feature", "interrogate"}, xp);
            optionalType(x, "redundancy", json::value_t::number_integer, xp, "the redundancy descriptor");
            // The limits, 8 here and 5 below, are the numbers of bytes hwSdrs copies into the
            // extension.
            checkHex(x, "feature", 8, xp);
            checkHex(x, "interrogate", 5, xp);
        }
        optionalType(r, "ranges", json::value_t::boolean, p, "whether ids/insts give ranges");
        for (const char* k : {"ids", "insts"})
            if (r.contains(k)) {
                const json& a = need(r, k, json::value_t::array, p, "up to four numbers");
                // Fewer than four are fine; hwSdrs fills the missing ones with 0.
                if (a.size() > 4)
                    throw SectionError{p + "/" + k, "up to four numbers"};
            }
        if (r.contains("reading")) {
            const json& rd = need(r, "reading", json::value_t::object, p, "the live reading");
            std::string rp = p + "/reading";
            needKeysOnly(rd, {"value", "masked", "raw", "error"}, rp);
            optionalType(rd, "value", json::value_t::number_float, rp, "the converted value");
            for (const char* k : {"masked", "raw", "error"})
                optionalType(rd, k, json::value_t::number_integer, rp, "a number");
        }
    }
}

// "id" and "entity" are required, since hwFruMatch and hwFruRead read them without a check; the
// texts may be missing and then come out empty.
void checkFrus(const json& s, const std::string& ptr)
{
    if (!s.is_array())
        throw SectionError{ptr, "the FRU records (an array)"};
    for (size_t i = 0; i < s.size(); ++i) {
        std::string p = ptr + "/" + std::to_string(i);
        needKeysOnly(s[i], {"id", "entity", "manufacturer", "productName", "serialNumber", "partNumber", "error"},
                     p);
        need(s[i], "id", json::value_t::number_integer, p, "the FRU identifier");
        const json& e = need(s[i], "entity", json::value_t::array, p, "[entity id, instance]");
        if (e.size() != 2)
            throw SectionError{p + "/entity", "[entity id, instance]"};
        for (const char* k : {"manufacturer", "productName", "serialNumber", "partNumber"})
            optionalType(s[i], k, json::value_t::string, p, "a text");
        optionalType(s[i], "error", json::value_t::number_integer, p, "the read's result code");
    }
}

void checkEventLog(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "the server event log (an object)"};
    needKeysOnly(s, {"entries"}, ptr);
    // A log without "entries" is an empty log.
    if (!s.contains("entries"))
        return;
    const json& e = need(s, "entries", json::value_t::array, ptr, "the log entries");
    for (size_t i = 0; i < e.size(); ++i) {
        std::string p = ptr + "/entries/" + std::to_string(i);
        needKeysOnly(e[i], {"id", "count", "initTime", "updateTime", "rev", "severity", "class", "code", "data",
                            "text", "reportId", "error"},
                     p);
        need(e[i], "id", json::value_t::number_integer, p, "the entry id");
        for (const char* k : {"count", "initTime", "updateTime", "rev", "severity", "class", "code", "reportId", "error"})
            optionalType(e[i], k, json::value_t::number_integer, p, "a number");
        checkHex(e[i], "data", 320, p);
        optionalType(e[i], "text", json::value_t::string, p, "text that follows the data bytes");
    }
}

// Both numbers are required because hwCmdRsp reads them without a default.
void checkLeds(const json& s, const std::string& ptr)
{
    if (!s.is_array())
        throw SectionError{ptr, "the indicator LEDs (an array)"};
    for (size_t i = 0; i < s.size(); ++i) {
        std::string p = ptr + "/" + std::to_string(i);
        needKeysOnly(s[i], {"number", "state", "comment"}, p);
        need(s[i], "number", json::value_t::number_integer, p, "the LED number");
        need(s[i], "state", json::value_t::number_integer, p, "the LED state code");
    }
}

// Constructing these objects ties each section name to its checker, so nothing has to call for it.
SectionRegistrar sdrsSection("sdrs", checkSdrs);
SectionRegistrar frusSection("frus", checkFrus);
SectionRegistrar eventLogSection("eventlog", checkEventLog);
SectionRegistrar ledsSection("leds", checkLeds);

// ---- event log ----------------------------------------------------------------

json entryJson(const RVL_entry_t& e)
{
    // The length comes from the caller's record, so it is held to the size of Data before the
    // bytes are read.
    size_t n = e.wDataLength < sizeof e.Data ? e.wDataLength : sizeof e.Data;
    std::string hex;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        // Two digits for each byte, so 5 becomes "05" and the text reads back byte for byte.
        snprintf(b, sizeof b, "%02x", e.Data[i]);
        hex += b;
    }
    // Text that followed the data is by now part of the data bytes, so no "text" key is written;
    // writing one would add it a second time on the next read.
    return json{{"id", e.ThisID},       {"count", e.dwCount},     {"initTime", e.InitTime},
                {"updateTime", e.UpdateTime}, {"rev", e.bHdrRev}, {"severity", e.bSeverity},
                {"class", e.wClass},    {"code", e.wCode},        {"data", hex}};
}

// Turns a document entry into a record: the data bytes, then the text, then a NUL. Data "0102"
// with text "ab" gives 01 02 61 62 00 and a length of 5. What does not fit in Data is dropped.
void fillEntry(const json& j, RVL_entry_t& e)
{
    memset(&e, 0, sizeof e);
    e.ThisID = j.value("id", 0u);
    e.dwCount = j.value("count", 1u);
    e.InitTime = j.value("initTime", 0);
    e.UpdateTime = j.value("updateTime", 0);
    e.bHdrRev = u8(j, "rev", 1);
    e.bSeverity = u8(j, "severity", 2);
    e.wClass = static_cast<uint16_t>(j.value("class", 0));
    e.wCode = static_cast<uint16_t>(j.value("code", 0));
    std::vector<uint8_t> d = hexBytes(j.value("data", ""));
    std::string text = j.value("text", "");
    size_t n = 0;
    for (uint8_t c : d)
        if (n < sizeof e.Data)
            e.Data[n++] = c;
    // Asks for the key, not for a text with characters: an empty "text" still adds its NUL, a
    // missing one adds nothing.
    if (j.contains("text")) {
        for (char c : text)
            if (n < sizeof e.Data)
                e.Data[n++] = static_cast<uint8_t>(c);
        // The record was zeroed at the start, so counting the byte is enough.
        if (n < sizeof e.Data)
            ++n; // its terminating NUL
    }
    e.wDataLength = static_cast<uint16_t>(n);
}

// Replaces the whole "eventlog" section. A failure to store is turned into false here, so callers
// can answer with a result code instead of an exception.
bool writeLog(const json& entries)
{
    try {
        setState(currentRoot(), "/eventlog", json{{"entries", entries}});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// ---- state ----------------------------------------------------------------------

namespace {

// The state of the current root, read again when its file changed; call
// with the cache's mutex held.
const json& currentState(StateCache& c)
{
    static const json* none = new json(json::object()); // lives to the end of the process
    // (The root compared where the environment holds it: no copy is made
    // of it for each read.)
    const char* root = currentRootText();
    // Noted before c.root is overwritten, because the test below needs to know that the root
    // changed.
    const bool moved = c.root != root;
    if (moved)
        c.root = root;
    std::shared_ptr<const json> doc = readStateShared(c.root);
    // Comparing pointers is enough: c.doc keeps the old document alive, so a new one cannot have
    // the same address. With no document the generation rises at each call, so nothing worked out
    // earlier is used again.
    if (!doc || doc != c.doc || moved) {
        ++c.generation;
        c.doc = doc;
    }
    // Refers into c.doc, so it is good only until the mutex is released; another thread may then
    // replace the document.
    return c.doc ? *c.doc : *none;
}

// The same, to read without the cache's mutex.
std::shared_ptr<const json> sharedState()
{
    static const auto* none = new std::shared_ptr<const json>(new json(json::object())); // lives to the end
    StateCache& c = cache();
    std::lock_guard<std::mutex> lock(c.m);
    // Called to bring c.doc up to date; the reference it returns is not needed.
    currentState(c);
    // The caller's copy of the pointer keeps this document alive even when the cache moves on to
    // another.
    return c.doc ? c.doc : *none;
}

} // namespace

json hwState()
{
    // Copies the whole document; hwStateAt copies only the part asked for.
    return *sharedState();
}

json hwStateAt(const std::string& pointer)
{
    std::shared_ptr<const json> doc = sharedState();
    json::json_pointer p(pointer);
    // A pointer that leads nowhere gives null, the same as a null in the document. One that is not
    // well formed throws from the constructor above.
    return doc->contains(p) ? doc->at(p) : json();
}

bool hwPhysloc(const std::string& text, physloc_t& out)
{
    unsigned v[8];
    char tail;
    // Eight pairs and seven hyphens make 23 characters. The ninth conversion must fail: if it
    // matches, something is left over behind the last pair. `out` is untouched when the text is
    // refused.
    if (text.size() != 23 || sscanf(text.c_str(), "%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x%c", &v[0], &v[1], &v[2], &v[3],
                                    &v[4], &v[5], &v[6], &v[7], &tail) != 8)
        return false;
    out.cab = static_cast<uint8_t>(v[0]);
    out.bay = static_cast<uint8_t>(v[1]);
    out.ioc = static_cast<uint8_t>(v[2]);
    out.cell = static_cast<uint8_t>(v[3]);
    out.ext = static_cast<uint8_t>(v[4]);
    out.slot = static_cast<uint8_t>(v[5]);
    out.subslot = static_cast<uint8_t>(v[6]);
    // The last byte holds two fields of four bits: 85 gives source 8 and detail 5.
    out.source = static_cast<uint8_t>(v[7] >> 4);
    out.detail = static_cast<uint8_t>(v[7] & 0x0F);
    return true;
}

// ---- sensor data records ---------------------------------------------------------

std::unique_ptr<SdrSet> hwSdrs()
{
    // Builds the set anew for each call and gives it to the caller, extensions included.
    std::unique_ptr<SdrSet> set(new SdrSet());
    json list = sectionOf("sdrs", json::array());
    for (size_t i = 0; i < list.size(); ++i) {
        const json& r = list[i];
        SDR_entry_t e;
        memset(&e, 0, sizeof e);
        // All ones stand for a record without a location; zeros would read as a real one.
        memset(&e.physloc, 0xFF, sizeof e.physloc);
        // The id is the index in the array, which is also how readingIn finds the record again.
        e.RecID = static_cast<uint16_t>(i);
        std::string kind = r.value("kind", "full");
        e.RecType = kind == "compact"       ? SDR_RECTYPE_COMPACT
                    : kind == "association" ? SDR_RECTYPE_ENTITY_ASSOC
                    : kind == "fru"         ? SDR_RECTYPE_FRU_LOCATOR
                                            : SDR_RECTYPE_FULL;
        copyText(e.Name, r.value("name", ""));
        if (r.contains("entity")) {
            e.EntityID = static_cast<uint8_t>(r["entity"][0].get<int>());
            e.EntityInst = static_cast<uint8_t>(r["entity"][1].get<int>());
        }
        if (r.contains("physloc"))
            hwPhysloc(r["physloc"].get<std::string>(), e.physloc);
        // Associations fill `a`; the other kinds, FRU locators among them, fill `s`.
        if (e.RecType == SDR_RECTYPE_ENTITY_ASSOC) {
            e.a.Flags = r.value("ranges", false) ? 0x80 : 0;
            json ids = r.value("ids", json::array()), insts = r.value("insts", json::array());
            for (size_t k = 0; k < 4; ++k) {
                e.a.ID[k] = k < ids.size() ? static_cast<uint8_t>(ids[k].get<int>()) : 0;
                e.a.Inst[k] = k < insts.size() ? static_cast<uint8_t>(insts[k].get<int>()) : 0;
            }
        } else {
            // A sensor without a number gets its index in the list.
            e.s.SensorNum = u8(r, "sensorNum", static_cast<int>(i));
            e.s.SensorType = u8(r, "sensorType");
            e.s.EvRdType = u8(r, "readingType");
            e.s.UnitsFlags = u8(r, "unitsFlags");
            e.s.UnitsBase = u8(r, "unitsBase");
            e.s.UnitsMod = u8(r, "unitsMod");
            e.s.M = static_cast<int16_t>(r.value("M", 1));
            e.s.B = static_cast<int16_t>(r.value("B", 0));
            e.s.Bexp = static_cast<int8_t>(r.value("Bexp", 0));
            e.s.Rexp = static_cast<int8_t>(r.value("Rexp", 0));
            e.s.OEM = u8(r, "oem");
            e.s.UpperNonRec = u8(r, "upperNonRec");
            e.s.UpperCrit = u8(r, "upperCrit");
            e.s.UpperNonCrit = u8(r, "upperNonCrit");
        }
        if (r.contains("extension")) {
            const json& x = r["extension"];
            std::unique_ptr<SDR_Extension_entry_t> ext(new SDR_Extension_entry_t());
            memset(ext.get(), 0, sizeof *ext);
            unsigned red = x.value("redundancy", 0u);
            // Stored low byte first: 0x1234 becomes 34 12.
            ext->RedundancyDescriptor[0] = static_cast<uint8_t>(red & 0xFF);
            ext->RedundancyDescriptor[1] = static_cast<uint8_t>(red >> 8);
            std::vector<uint8_t> f = hexBytes(x.value("feature", "")), q = hexBytes(x.value("interrogate", ""));
            for (size_t k = 0; k < f.size() && k < 8; ++k)
                ext->FeatureDescriptor[k] = f[k];
            for (size_t k = 0; k < q.size() && k < 5; ++k)
                ext->Interrogate[k] = q[k];
            // The record holds a plain pointer to an extension that the set owns. Moving the
            // unique_ptr does not move the object, so the pointer stays good, but only as long as
            // the set lives.
            e.pSDRX = ext.get();
            set->extensions.push_back(std::move(ext));
        }
        set->sdrs.push_back(e);
    }
    // Sensors are copies of the full and compact records in list order, and share the extensions
    // with the originals.
    for (const SDR_entry_t& e : set->sdrs)
        if (e.RecType == SDR_RECTYPE_FULL || e.RecType == SDR_RECTYPE_COMPACT)
            set->sensors.push_back(e);
    return set;
}

namespace {

// The reading the document gives record rec (whatever it throws, as a
// value of another type, is thrown on).
StateCache::Reading readingIn(const json& doc, unsigned rec)
{
    StateCache::Reading r;
    // Set before anything can be missing, so that "no reading" is remembered too and not looked up
    // at each read.
    r.known = true;
    static const json none;
    const json* at = &none;
    auto sdrs = doc.is_object() ? doc.find("sdrs") : doc.end();
    // Records may be an array, found by index, or an object with the id in decimal as key: record
    // 12 is then under "12".
    if (sdrs != doc.end() && sdrs->is_array() && rec < sdrs->size())
        at = &(*sdrs)[rec];
    else if (sdrs != doc.end() && sdrs->is_object() && sdrs->contains(std::to_string(rec)))
        at = &(*sdrs)[std::to_string(rec)];
    auto reading = at->is_object() ? at->find("reading") : at->end();
    if (reading == at->end() || !reading->is_object()) {
        // A record that is missing or gives no reading answers as busy.
        r.rc = BMC_ERR_BUSY;
        return r;
    }
    const json& rd = *reading;
    r.rc = rd.value("error", 0);
    // With an error the values stay 0.
    if (r.rc != 0)
        return r;
    r.value = rd.value("value", 0.0f);
    r.masked = static_cast<uint16_t>(rd.value("masked", 0));
    r.raw = u8(rd, "raw");
    return r;
}

} // namespace

int hwSensorRead(const SDR_entry_t* sdr, IPMI_sensor_values_t* values)
{
    // Cleared first, so each failing return leaves zeros and no values of an earlier read.
    memset(values, 0, sizeof *values);
    Mp::instance().passRequestHold();
    int fault = 0;
    // Faults are asked for at each read and never go into the cache, so the reading behind them is
    // unchanged for the next one.
    if (Mp::instance().takeSensorReadFault(sdr->RecID, fault))
        return fault;
    // The record's reading as the current document gives it: looked up
    // in the document once for each document.
    const unsigned rec = sdr->RecID;
    StateCache& c = cache();
    StateCache::Reading r;
    {
        std::lock_guard<std::mutex> lock(c.m);
        currentState(c);
        // One test for all records: when the document has changed, every reading is forgotten, and
        // each is looked up again when it is next asked for.
        if (c.readingsGeneration != c.generation) {
            c.readings.clear();
            c.readingsGeneration = c.generation;
        }
        // Slots added here start as not known. Reading record 5 first makes six slots, of which
        // only the last gets filled.
        if (rec >= c.readings.size())
            c.readings.resize(rec + 1);
        if (!c.readings[rec].known) {
            static const json* none = new json(json::object()); // lives to the end of the process
            // If the lookup throws, the slot stays unknown and the next read tries again.
            c.readings[rec] = readingIn(c.doc ? *c.doc : *none, rec);
        }
        // Copied out, so the rest runs without the mutex.
        r = c.readings[rec];
    }
    if (r.rc != 0)
        return r.rc;
    values->Converted = r.value;
    values->MaskedStates = r.masked;
    // The document has one number for both fields, so they are always equal.
    values->States = values->MaskedStates;
    values->raw[0] = r.raw;
    return 0;
}

// Fills at most 16 addresses, the size of the loop's bound, and leaves the entries past the list
// as the caller set them.
void hwBladeIPv6(const json& blade, BMC_Enclosure_t& enc)
{
    json list = blade.value("enclosure", json::object()).value("ipv6", json::array());
    for (size_t i = 0; i < list.size() && i < 16; ++i) {
        BMC_IPv6_t& a = enc.IPv6[i];
        // The origin takes the low three bits; the rest of the header is 0.
        a.header = static_cast<uint8_t>(list[i].value("origin", 0) & 7);
        inet_pton(AF_INET6, list[i].value("address", "::").c_str(), a.address);
        a.prefix = static_cast<uint8_t>(list[i].value("prefix", 64));
    }
}

// ---- FRU records -------------------------------------------------------------------

int hwFruMatch(int entityID, int entityInst)
{
    // The first record with this entity wins; -1 means there is none.
    for (const json& f : sectionOf("frus", json::array()))
        if (f["entity"][0].get<int>() == entityID && f["entity"][1].get<int>() == entityInst)
            return f["id"].get<int>();
    return -1;
}

int hwFruRead(int fruID, const SDR_entry_t* sdr, FRU_entry_t* fru)
{
    for (const json& f : sectionOf("frus", json::array())) {
        // With a sensor data record the entity decides and fruID is ignored; without one, the
        // identifier decides.
        bool match = sdr != nullptr ? (f["entity"][0].get<int>() == sdr->EntityID &&
                                       f["entity"][1].get<int>() == sdr->EntityInst)
                                    : f["id"].get<int>() == fruID;
        if (!match)
            continue;
        int err = f.value("error", 0);
        // A partial read is not a failure: the texts are filled in and the code is returned with
        // them. Other errors return before `fru` is touched.
        if (err != 0 && err != BMC_FRU_PARTIAL)
            return err;
        fru->type = FRU_TYPE_IPMI;
        auto item = [&](FRU_item_t& it, const char* key) {
            std::string v = f.value(key, "");
            copyText(it.text, v);
            // The two top bits are set, and the low six hold the length, at most 63: a text of
            // four characters gives 0xC4.
            it.TL = static_cast<uint8_t>(0xC0 | (v.size() < 63 ? v.size() : 63));
        };
        item(fru->ipmi.BoardManufacturer, "manufacturer");
        item(fru->ipmi.BoardProductName, "productName");
        item(fru->ipmi.BoardSerialNumber, "serialNumber");
        item(fru->ipmi.BoardPartNumber, "partNumber");
        return err;
    }
    return BMC_ERR_NOENT;
}

// ---- raw IPMI: indicator LEDs ------------------------------------------------------

int hwCmdRsp(const uint8_t* req, int reqLen, uint8_t* resp, int respSize)
{
    // The maker's LED query: D8 01 <led> 01 00 00 00.
    if (reqLen >= 7 && req[0] == 0xD8 && req[1] == 0x01 && respSize >= 3) {
        // A number that no LED in the section has ends in BMC_ERR_IO; commands other than this
        // query get BMC_ERR_NOTSUP.
        for (const json& l : sectionOf("leds", json::array())) {
            if (l["number"].get<int>() != req[2])
                continue;
            // The whole buffer is cleared, not just the three bytes set below, so no old bytes are
            // left in it.
            memset(resp, 0, static_cast<size_t>(respSize));
            resp[0] = req[2];
            resp[1] = 0;
            resp[2] = static_cast<uint8_t>(l["state"].get<int>());
            return 0;
        }
        return BMC_ERR_IO;
    }
    return BMC_ERR_NOTSUP;
}

// ---- server event log ---------------------------------------------------------------

int hwRvlGet(RVL_entry_t* entry)
{
    // Passed before the mutex is taken; time spent here must not hold up sensor reads, which need
    // the same mutex.
    Mp::instance().eventLogHold().pass();
    StateCache& c = cache();
    std::lock_guard<std::mutex> lock(c.m);
    const json& doc = currentState(c);
    if (c.logGeneration != c.generation) {
        c.log.clear();
        if (doc.contains("eventlog") && doc["eventlog"].is_object())
            for (const json& j : doc["eventlog"].value("entries", json::array())) {
                // Filed under the id it is asked for by. When two entries share an id, the later
                // one replaces the earlier completely, as fillEntry clears the record first.
                StateCache::LogEntry& e = c.log[j.value("id", 0u)];
                fillEntry(j, e.entry);
                // A processor that answers with another id than the one
                // asked for (seen with damaged logs).
                if (j.contains("reportId"))
                    e.entry.ThisID = j["reportId"].get<uint32_t>();
                e.error = j.value("error", 0);
            }
        c.logGeneration = c.generation;
    }
    // ThisID is both question and answer: it names the entry wanted and is overwritten with the
    // record found.
    auto at = c.log.find(entry->ThisID);
    if (at != c.log.end()) {
        // Returns with the caller's record unchanged.
        if (at->second.error != 0)
            return at->second.error;
        *entry = at->second.entry;
        return 0;
    }
    // A gap and the end differ. With entries 3 and 7, asking for 5 gives BMC_RVL_NOENTRY, while 8
    // succeeds with the id 0xFFFFFFFF, which tells a caller walking the log to stop. In an empty
    // log each id is past the end.
    if (c.log.upper_bound(entry->ThisID) != c.log.end())
        return BMC_RVL_NOENTRY;
    // Past the newest entry.
    memset(entry, 0, sizeof *entry);
    entry->ThisID = 0xFFFFFFFFu;
    return 0;
}

int hwRvlModify(const RVL_entry_t* entry)
{
    // Works on a copy of the entries; the log changes only when writeLog stores it.
    json entries = sectionOf("eventlog", json::object()).value("entries", json::array());
    for (json& j : entries) {
        if (j.value("id", 0u) != entry->ThisID)
            continue;
        // The entry is built anew from the record, so keys that entryJson does not write, such as
        // "error" and "reportId", are gone afterwards.
        j = entryJson(*entry);
        return writeLog(entries) ? 0 : BMC_ERR_IO;
    }
    return BMC_RVL_NOENTRY;
}

int hwRvlAppend(const RVL_entry_t* entry, int* newID)
{
    json entries = sectionOf("eventlog", json::object()).value("entries", json::array());
    // One above the largest id, wherever it stands in the list: 3 and 7 give 8, and an empty log
    // starts at 0. Gaps are not filled.
    uint32_t next = 0;
    for (const json& j : entries)
        if (j.value("id", 0u) >= next)
            next = j.value("id", 0u) + 1;
    RVL_entry_t e = *entry;
    // The id in the caller's record is not used, and the record itself is left unchanged.
    e.ThisID = next;
    entries.push_back(entryJson(e));
    if (!writeLog(entries))
        return BMC_ERR_IO;
    // Told only once the entry is stored; a caller that does not want the id passes null.
    if (newID != nullptr)
        *newID = static_cast<int>(next);
    return 0;
}

int hwRvlClear()
{
    // Leaves an empty list, so the next entry appended gets the id 0 again.
    return writeLog(json::array()) ? 0 : BMC_ERR_IO;
}

} // namespace Sim
