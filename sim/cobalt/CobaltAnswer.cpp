// What a simulated controller answers to each command, from its section.

#include <algorithm>
#include <cstring>

#include "Cobalt.h"

namespace Sim {

namespace {

template <size_t N>
void text(uint8_t (&dst)[N], const std::string& s, char pad = ' ')
{
    memset(dst, pad, N);
    memcpy(dst, s.data(), std::min(N, s.size()));
}

void le16(void* p, uint16_t v) { memcpy(p, &v, 2); }
void le32(void* p, uint32_t v) { memcpy(p, &v, 4); }
void le64(void* p, uint64_t v) { memcpy(p, &v, 8); }

void setBit(uint8_t* map, int bit) { map[bit / 8] = static_cast<uint8_t>(map[bit / 8] | (1u << (bit % 8))); }

// A list member of a section without copying it (an empty list when absent).
const json& listOf(const json& c, const char* key)
{
    static const json empty = json::array();
    auto it = c.find(key);
    return it != c.end() && it->is_array() ? *it : empty;
}

// The entry of a list whose key is number (a copy), or null. Lists are
// usually in number order, so the entry at that index is tried first.
json findByNumber(const json& list, const char* key, int number)
{
    if (number >= 0 && static_cast<size_t>(number) < list.size() && list[static_cast<size_t>(number)].is_object() &&
        list[static_cast<size_t>(number)].value(key, -1) == number)
        return list[static_cast<size_t>(number)];
    for (const json& e : list)
        if (e.value(key, -1) == number)
            return e;
    return json();
}

std::vector<uint8_t> hex16(const std::string& hex)
{
    std::vector<uint8_t> out(16, 0);
    for (size_t i = 0; i < 16 && 2 * i + 1 < hex.size(); ++i)
        out[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

// A volume's 16-byte identifier: the profile's, or one made from the
// controller's serial and the volume number (NAA 6, so peers decode it).
std::vector<uint8_t> volumeId(const json& c, const json& ld)
{
    if (ld.contains("uniqueId"))
        return hex16(ld["uniqueId"].get<std::string>());
    std::vector<uint8_t> id(16, 0);
    id[0] = 0x60;
    id[1] = 0x0c;
    id[2] = 0x0f;
    std::string serial = c.value("serial", "");
    for (size_t i = 0; i < serial.size() && i < 11; ++i)
        id[3 + i] = static_cast<uint8_t>(serial[i]);
    id[15] = static_cast<uint8_t>(ld.value("number", 0));
    return id;
}

struct Out {
    uint8_t* buf;
    uint32_t size;
    std::vector<uint8_t> data;
    explicit Out(size_t n) : buf(nullptr), size(0), data(n, 0) {}
};

void identifyController(const json& c, std::vector<uint8_t>& d)
{
    bmic_identify_controller_t* id = reinterpret_cast<bmic_identify_controller_t*>(d.data());
    const json& lds = listOf(c, "logicalDrives");
    // More than 254 volumes: 255 says the count is in the extended field.
    id->num_logical_drives = static_cast<uint8_t>(lds.size() > 254 ? 255 : lds.size());
    le16(&id->usExtLogicalUnitCount, static_cast<uint16_t>(lds.size()));
    le32(&id->signature, 0x51434f42);
    std::string fw = c.value("firmware", "1.00");
    text(id->firm_rev, fw);
    text(id->rom_firm_rev, fw);
    le32(&id->board_id, cobaltBoardId(c));
    id->bMoreControllerFlags = c.value("sas", true) ? 0x20 : 0;
    // "carrierAuthentication": the controller authenticates drive carriers.
    // "wearReporting": the controller reports its solid-state drives' wear.
    le32(&id->even_more_controller_flags, (c.value("carrierAuthentication", false) ? 0x4000u : 0u) |
                                              (c.value("wearReporting", false) ? 0x1000u : 0u));
    // Controllers of more than 128 drives give the present map after the
    // fixed fields.
    const json& drives = listOf(c, "drives");
    bool extended = false;
    for (const json& dr : drives)
        extended = extended || dr.value("number", 0) >= 128;
    uint8_t* present = reinterpret_cast<uint8_t*>(id->big_drive_present_map);
    if (extended) {
        le16(&id->usOffsetToEDPbitmap, 290);
        present = d.data() + 290;
    }
    for (const json& dr : drives) {
        int n = dr.value("number", 0);
        if (dr.value("status", std::string("ok")) != "pulled" && n >= 0 && n < 1024)
            setBit(present, n);
    }
    le16(&id->usMaxLogicalUnits, 64);
    le16(&id->usMaxPhysicalDevices, extended ? 1024 : 128);
    id->bEnclosureCount = static_cast<uint8_t>(listOf(c, "boxes").size());
    id->scsi_chip_count = 1;
    text(id->bVendorID, "QN");
    text(id->bProductID, c.value("productId", ""));
}

void identifyPhysical(const json& c, int number, std::vector<uint8_t>& d, CobaltReply& r)
{
    // A controller without SAS numbers its drives from 0x80 in commands;
    // the profile and the bitmaps count from 0.
    if (!c.value("sas", true) && number >= 0x80)
        number -= 0x80;
    json found = findByNumber(listOf(c, "drives"), "number", number);
    const json* dr = found.is_null() ? nullptr : &found;
    if (dr == nullptr || dr->value("status", std::string("ok")) == "pulled") {
        r.commandStatus = 4;
        return;
    }
    bmic_identify_physical_device_t* pd = reinterpret_cast<bmic_identify_physical_device_t*>(d.data());
    le16(&pd->block_size, 512);
    uint64_t blocks = dr->value("blocks", static_cast<uint64_t>(1953525168));
    le32(&pd->total_blocks, blocks > 0xFFFFFFFFULL ? 0xFFFFFFFF : static_cast<uint32_t>(blocks));
    memcpy(&pd->qwBigTotalBlockCount, &blocks, 8);
    text(pd->model, dr->value("model", ""));
    text(pd->serial_number, dr->value("serial", ""));
    text(pd->firmware_revision, dr->value("firmware", ""));
    text(pd->phys_connector, dr->value("port", ""));
    pd->phys_box_on_bus = static_cast<uint8_t>(dr->value("box", 0));
    pd->phys_bay_in_box = static_cast<uint8_t>(dr->value("bay", 0));
    pd->bBoxIndex = static_cast<uint8_t>(dr->value("box", 0));
    // A drive reached over more than one controller port lists its paths:
    // "paths" [{"port", "box" (the drive's by default), "failed"}]; the
    // first working one is active.
    const json paths = dr->value("paths", json::array());
    for (size_t i = 0; i < paths.size() && i < 8; ++i) {
        const json& p = paths[i];
        uint8_t bit = static_cast<uint8_t>(1u << i);
        if (p.value("failed", false)) {
            pd->bPathFailureMap |= bit;
        } else {
            if (pd->bPathPresentMap == 0)
                pd->bActivePathNum = static_cast<uint8_t>(i);
            pd->bPathPresentMap |= bit;
        }
        std::string port = p.value("port", std::string("  ")) + "  ";
        memcpy(pd->bPathPhysConnector + 2 * i, port.data(), 2);
        pd->bPathPhysBoxOnPort[i] = static_cast<uint8_t>(p.value("box", dr->value("box", 0)));
    }
    le32(&pd->rpm, dr->value("rpm", 7200));
    // "wear": a solid-state drive's wear, {"endurance" (hundredths of a
    // percent used), "hours" (powered on)}.
    if (dr->contains("wear")) {
        const json& w = (*dr)["wear"];
        le16(&pd->extra_physical_drive_flags, 0x400);
        le16(&pd->percent_endurance_used, static_cast<uint16_t>(w.value("endurance", 0)));
        le16(&pd->power_on_hours, static_cast<uint16_t>(w.value("hours", 0)));
    }
    pd->bDriveType = 1;
    pd->bNegotiatedLinkRate[0] = 10;
    std::string st = dr->value("status", std::string("ok"));
    // A working drive is usable (and answers the statistics command).
    pd->flags = st == "failed" ? 0x00 : 0x01;
    if (st == "failed")
        pd->last_failure_reason = 1;
    if (st == "predictive")
        pd->more_flags = 0x07; // bits 0 to 2 together: predictive failure
    // What the controller says the drive is used for: "config" "data" or
    // "spare" (unassigned when left out).
    std::string config = dr->value("config", std::string());
    if (config == "data")
        pd->more_flags |= 0x20;
    else if (config == "spare")
        pd->more_flags |= 0x40;
    // "carrier": the drive's and its carrier's authentication states and
    // the carrier's application and boot loader firmware versions.
    if (dr->contains("carrier")) {
        const json& k = (*dr)["carrier"];
        pd->drive_authentication = static_cast<uint8_t>(k.value("drive", 0));
        pd->keslo_carrier_authentication = static_cast<uint8_t>(k.value("carrier", 0));
        pd->keslo_carrier_app_fw_version = static_cast<uint8_t>(k.value("app", 0));
        pd->keslo_carrier_bootloader_fw_version = static_cast<uint8_t>(k.value("boot", 0));
    }
}

// Monitor and performance statistics of a drive: the profile's "stats"
// object, counters it leaves out are zero.
void driveStatistics(const json& c, int number, std::vector<uint8_t>& d, CobaltReply& r)
{
    if (!c.value("sas", true) && number >= 0x80)
        number -= 0x80;
    json dr = findByNumber(listOf(c, "drives"), "number", number);
    if (dr.is_null() || dr.value("status", std::string("ok")) == "pulled") {
        r.commandStatus = 4;
        return;
    }
    bmic_sense_monitor_and_performance_statistics_t* m =
        reinterpret_cast<bmic_sense_monitor_and_performance_statistics_t*>(d.data());
    const json st = dr.value("stats", json::object());
    auto u64 = [&](const char* key, uint64_t dflt) { return st.value(key, dflt); };
    auto put64 = [](void* p, uint64_t v) { memcpy(p, &v, 8); };
    text(m->serial_number, dr.value("serial", ""));
    text(m->firmware_revision, dr.value("firmware", ""));
    le32(&m->service_time, static_cast<uint32_t>(u64("serviceMinutes", 60000)));
    put64(&m->sectors_read[0], u64("sectorsRead", 1000000 + 1000 * static_cast<uint64_t>(number)));
    put64(&m->sectors_written[0], u64("sectorsWritten", 500000 + 1000 * static_cast<uint64_t>(number)));
    le32(&m->read_errors_hard, static_cast<uint32_t>(u64("hardReadErrors", 0)));
    le32(&m->write_errors_hard, static_cast<uint32_t>(u64("hardWriteErrors", 0)));
    le32(&m->hot_plug_count, static_cast<uint32_t>(u64("hotPlugs", 1)));
    le16(&m->media_errors, static_cast<uint16_t>(u64("mediaErrors", 0)));
    le16(&m->hardware_errors, static_cast<uint16_t>(u64("hardwareErrors", 0)));
    // "fields": raw little-endian values at byte offsets of the record
    // ({"offset", "size" 2, 4 or 8, "value"}), written over the counters above.
    for (const json& f : st.value("fields", json::array())) {
        size_t at = f.value("offset", static_cast<size_t>(0)), size = f.value("size", static_cast<size_t>(4));
        uint64_t v = f.value("value", static_cast<uint64_t>(0));
        if ((size == 2 || size == 4 || size == 8) && at + size <= sizeof *m)
            for (size_t b = 0; b < size; ++b)
                d[at + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

// Posted write (cache) status from the controller's "cache" object: status
// "ok", "temporarilyDisabled", "permanentlyDisabled" or "none"; batteries
// with "battery" "ok", "charging" or "failed"; backupPower "battery",
// "capacitor" or "module" (the centralized backup-power module).
void postedWriteStatus(const json& c, std::vector<uint8_t>& d)
{
    const json cache = c.value("cache", json::object());
    bmic_posted_write_status_t* p = reinterpret_cast<bmic_posted_write_status_t*>(d.data());
    std::string st = cache.value("status", std::string("ok"));
    uint32_t status = st == "ok" ? 1 : st == "temporarilyDisabled" ? 2 : st == "permanentlyDisabled" ? 4 : 0;
    std::string backup = cache.value("backupPower", std::string("battery"));
    if (backup == "capacitor")
        status |= 0x10000;
    le32(&p->status, status);
    le16(&p->disable_code, static_cast<uint16_t>(cache.value("disableCode", 0)));
    uint16_t mib = static_cast<uint16_t>(cache.value("sizeMiB", 2048));
    le16(&p->total_memory_size, mib);
    le16(&p->TotalAttachedMemory, mib);
    p->PercentReadCache = static_cast<uint8_t>(cache.value("readPercent", 10));
    p->PercentWriteCache = static_cast<uint8_t>(cache.value("writePercent", 90));
    p->daughter_board_attached = st == "none" ? 0 : 1;
    int batteries = cache.value("batteries", 1);
    le16(&p->battery_count, static_cast<uint16_t>(batteries));
    std::string battery = cache.value("battery", std::string("ok"));
    uint16_t all = static_cast<uint16_t>((1u << batteries) - 1);
    le16(&p->good_battery_map, battery == "ok" ? all : 0);
    le16(&p->failed_battery_map, battery == "failed" ? all : 0);
    p->backup_power_type = backup == "module" ? 3 : 0;
    le32(&p->ulTotalLength, sizeof(bmic_posted_write_status_t));
}

void ldStatus(const json& c, const json& ld, std::vector<uint8_t>& d)
{
    bmic_identify_logical_drive_status_t* s = reinterpret_cast<bmic_identify_logical_drive_status_t*>(d.data());
    std::string st = ld.value("status", std::string("ok"));
    s->status = st == "failed" ? 1 : st == "degraded" ? 3 : st == "rebuilding" ? 5 : 0;
    s->big_drive_rebuild = 255;
    le16(&s->usExtDrvRebuilding, 0xFFFF);
    for (const json& n : ld.value("drives", json::array())) {
        json found = findByNumber(listOf(c, "drives"), "number", n.get<int>());
        const json* dr = found.is_null() ? nullptr : &found;
        std::string ds = dr != nullptr ? dr->value("status", std::string("ok")) : "pulled";
        if (ds == "failed" || ds == "pulled")
            setBit(reinterpret_cast<uint8_t*>(s->big_failure_map), n.get<int>());
    }
    // A spare stands by unless it has taken a data drive over
    // ("spareTaken": {"<spare>": <data drive>}) or is failed or pulled.
    const json taken = ld.value("spareTaken", json::object());
    bool standing = false;
    for (const json& n : ld.value("spares", json::array())) {
        int spare = n.get<int>();
        std::string key = std::to_string(spare);
        if (taken.is_object() && taken.contains(key) && spare < 32) {
            setBit(reinterpret_cast<uint8_t*>(s->big_active_spare_map), spare);
            s->spare_to_replace_map[spare] = static_cast<uint8_t>(taken[key].get<int>());
            continue;
        }
        json found = findByNumber(listOf(c, "drives"), "number", spare);
        std::string ds = found.is_null() ? "pulled" : found.value("status", std::string("ok"));
        standing = standing || (ds != "failed" && ds != "pulled");
    }
    if (standing)
        s->spare_status |= 0x20;
    if (s->status == 5 && ld.contains("rebuildingDrive"))
        s->big_drive_rebuild = static_cast<uint8_t>(ld["rebuildingDrive"].get<int>());
    le16(&s->usMaxPhysDeviceSupported, 128);
    le32(&s->dwTotalStructLength, c.value("statusLength", 1536));
}

void senseConfiguration(const json& c, const json& ld, std::vector<uint8_t>& d)
{
    (void)c;
    bmic_sense_configuration_t* s = reinterpret_cast<bmic_sense_configuration_t*>(d.data());
    std::string raid = ld.value("raid", std::string("0"));
    // fault tolerance: 0 none, 2 mirroring, 3 distributed parity
    uint16_t fault = raid == "1" || raid == "10" ? 2 : raid == "5" || raid == "50" ? 3 : raid == "6" || raid == "60" ? 5 : 0;
    le16(&s->fault_type, fault);
    // distributed parity, striped over parity groups for 50 and 60
    s->data_dist_mode = raid == "5" || raid == "6" ? 2 : raid == "50" || raid == "60" ? 7 : 0;
    // A cache volume ("lun": "cache") or a data volume it serves ("lun":
    // "data", "relatedLUN" the cache volume's number).
    std::string lun = ld.value("lun", std::string());
    s->LUcache_flags = lun == "cache" ? 1 : lun == "data" ? 2 : 0;
    s->LUcache_state = lun.empty() ? 0 : 1;
    le16(&s->Other_LUN, static_cast<uint16_t>(ld.value("relatedLUN", 0xFFFF)));
    le16(&s->log_drv, static_cast<uint16_t>(ld.value("number", 0)));
    const json& drives = ld.value("drives", json::array());
    le16(&s->phys_drv, static_cast<uint16_t>(drives.size()));
    for (const json& n : drives)
        setBit(reinterpret_cast<uint8_t*>(s->big_drive_info), n.get<int>());
    for (const json& n : ld.value("spares", json::array()))
        setBit(reinterpret_cast<uint8_t*>(s->big_spare_map), n.get<int>());
    le16(&s->dist_factor, 512);
    uint64_t blocks = ld.value("blocks", static_cast<uint64_t>(1953525168));
    le32(&s->blocks_on_volume, blocks > 0xFFFFFFFFULL ? 0xFFFFFFFF : static_cast<uint32_t>(blocks));
    // The blocks each member gives the volume from its start
    // ("blocksPerDrive"; by default the volume's blocks over its drives
    // less those that hold mirrors or parity).
    uint64_t members = drives.size();
    uint64_t share = raid == "1" || raid == "10" ? members / 2
                     : raid == "5"                ? members - 1
                     : raid == "6" || raid == "50" ? members - 2
                     : raid == "60"               ? members - 4
                                                  : members;
    uint64_t perDrive = ld.value("blocksPerDrive", share > 0 && members > 0 ? blocks / share : 0);
    if (perDrive > 0xFFFFFFFEULL) {
        le32(&s->blocks_per_drive, 0xFFFFFFFF);
        le64(&s->extended_blocks_per_drive, perDrive);
    } else {
        le32(&s->blocks_per_drive, static_cast<uint32_t>(perDrive));
    }
    le32(&s->total_structure_length, sizeof(bmic_sense_configuration_t));
}

void identifyLogical(const json& c, const json& ld, std::vector<uint8_t>& d)
{
    bmic_identify_logical_drive_t* l = reinterpret_cast<bmic_identify_logical_drive_t*>(d.data());
    le16(&l->block_len, 512);
    uint64_t blocks = ld.value("blocks", static_cast<uint64_t>(1953525168));
    le32(&l->num_blks, blocks > 0xFFFFFFFFULL ? 0xFFFFFFFF : static_cast<uint32_t>(blocks));
    le32(&l->big_blocks_available_lo, static_cast<uint32_t>(blocks));
    le32(&l->big_blocks_available_hi, static_cast<uint32_t>(blocks >> 32));
    text(l->log_drive_label, ld.value("label", ""), '\0');
    std::vector<uint8_t> id = volumeId(c, ld);
    memcpy(l->unique_volume_id, id.data(), 16);
}

void busParameters(const json& c, int box, std::vector<uint8_t>& d, CobaltReply& r)
{
    json found = findByNumber(listOf(c, "boxes"), "index", box);
    const json* b = found.is_null() ? nullptr : &found;
    if (b == nullptr) {
        r.commandStatus = 4;
        return;
    }
    bmic_sense_bus_parameters_t* p = reinterpret_cast<bmic_sense_bus_parameters_t*>(d.data());
    p->inquiry.peripheral_type = 0x0D;
    text(p->inquiry.vendor_id, "QN");
    text(p->inquiry.product_id, b->value("product", std::string("QN-ENC")));
    // A box without a revision leaves the field unset.
    std::string revision = b->value("firmware", std::string("1.00"));
    text(p->inquiry.product_revision, revision, revision.empty() ? '\0' : ' ');
    p->inquiry_valid = 1;
    p->bPhysBoxOnPort = static_cast<uint8_t>(box);
    text(p->phys_connector, b->value("port", ""));
    p->bay_count = static_cast<uint8_t>(b->value("bays", 0));
    // Fans, temperature and power supplies are monitored; "fan" is ok,
    // degraded or failed, "power" ok or degraded, "temperature" ok,
    // warning or critical.
    bmic_vesk_alarm_struct& alarm = p->vesk_alarm_data;
    alarm.valid_alarm_bits = 0x01 | 0x02 | 0x08;
    std::string fan = b->value("fan", std::string("ok"));
    if (fan == "failed")
        alarm.alarm_status |= 0x01;
    if (fan == "degraded")
        p->fan_status = 1;
    if (b->value("power", std::string("ok")) != "ok")
        alarm.alarm_status |= 0x08;
    std::string temp = b->value("temperature", std::string("ok"));
    alarm.temp_status = temp == "critical" ? 0x02 : temp == "warning" ? 0x01 : 0;
    if (b->value("link", std::string("ok")) != "ok")
        p->redundant_path_failure_map = 1;
    // A box reached over more than one controller port lists its paths as
    // a drive does: "paths" [{"port", "box" (the box's by default),
    // "failed"}]; the first working one is active.
    const json paths = b->value("paths", json::array());
    for (size_t i = 0; i < paths.size() && i < 8; ++i) {
        const json& path = paths[i];
        uint8_t bit = static_cast<uint8_t>(1u << i);
        if (path.value("failed", false)) {
            p->redundant_path_failure_map |= bit;
        } else {
            if (p->redundant_path_present_map == 0)
                p->active_path_num = static_cast<uint8_t>(i);
            p->redundant_path_present_map |= bit;
        }
        std::string port = path.value("port", std::string("  ")) + "  ";
        memcpy(p->alternate_paths_phys_connector + 2 * i, port.data(), 2);
        p->alternate_paths_box_on_port[i] = static_cast<uint8_t>(path.value("box", box));
    }
    text(p->chassis_serial_number, b->value("serial", ""), '\0');
    le32(&p->total_structure_length, sizeof(bmic_sense_bus_parameters_t));
}

void subsystemInfo(const json& c, std::vector<uint8_t>& d)
{
    bmic_sense_subsystem_info_t* s = reinterpret_cast<bmic_sense_subsystem_info_t*>(d.data());
    text(s->pri_array_se_no, c.value("serial", ""), '\0');
    uint8_t in = 0, ex = 0;
    for (const json& p : c.value("ports", json::array())) {
        bool internal = p.value("internal", true);
        uint8_t& n = internal ? in : ex;
        if (n >= 8)
            continue;
        sense_subsystem_port_info_t& e = internal ? s->InternalPortInfo[n] : s->ExternalPortInfo[n];
        text(e.bPhysConnector, p.value("name", ""));
        ++n;
    }
    s->bInternalPorts = in;
    s->bExternalPorts = ex;
    s->bCurrentCntlrTemp = 48;
    s->bCurrentCacheModTemp = 35;
    s->bCurrentCapPackTemp = 28;
}

void scsiInquiry(const json& c, const uint8_t* lun, const uint8_t* cdb, std::vector<uint8_t>& d)
{
    bool vpd = cdb[1] & 1;
    uint8_t page = cdb[2];
    // A volume is addressed by its LUN id with 0x40 in the top byte.
    json found;
    if (lun != nullptr && (lun[3] & 0xC0) == 0x40) {
        int number = lun[0] | ((lun[1] & 0x3F) << 8);
        found = findByNumber(listOf(c, "logicalDrives"), "number", number);
    }
    const json* ld = found.is_null() ? nullptr : &found;
    if (!vpd) {
        d[0] = 0x0C;
        d[2] = 0x05;
        d[3] = 0x02;
        d[4] = 31;
        memcpy(d.data() + 8, "QN      ", 8);
        std::string pid = c.value("productId", "");
        memcpy(d.data() + 16, pid.data(), std::min<size_t>(16, pid.size()));
        std::string fw = c.value("firmware", "") + "    ";
        memcpy(d.data() + 32, fw.data(), 4);
        return;
    }
    d[0] = 0x0C;
    d[1] = page;
    if (page == 0x00) {
        d[3] = 3;
        d[4] = 0x00;
        d[5] = 0x80;
        d[6] = 0x83;
    } else if (page == 0x80) {
        std::string serial = c.value("serial", "");
        d[3] = static_cast<uint8_t>(serial.size());
        memcpy(d.data() + 4, serial.data(), std::min<size_t>(serial.size(), 60));
    } else if (page == 0x83) {
        std::vector<uint8_t> id = ld != nullptr ? volumeId(c, *ld) : volumeId(c, json::object({{"number", 255}}));
        d[3] = 20;
        d[4] = 0x01; // binary
        d[5] = 0x03; // NAA
        d[7] = 16;
        memcpy(d.data() + 8, id.data(), 16);
    }
}

} // namespace

void cobaltAnswer(int index, const uint8_t* lun, const uint8_t* cdb, int cdbLen, int direction, uint8_t* buf,
                  uint32_t size, CobaltReply& r)
{
    Cobalt& cb = Cobalt::instance();
    const json& c = cb.section()["controllers"][index];
    std::vector<uint8_t> d(std::max<uint32_t>(size, 8704), 0);
    bool fill = direction != 1;
    (void)cdbLen;
    if (cdb[0] == 0x12) {
        scsiInquiry(c, lun, cdb, d);
    } else if (cdb[0] == 0xC0 && cdb[1] == 0xD0) {
        cb.pickUpChanges();
        CobaltEvent e;
        if (cb.popEvent(index, e)) {
            bmic_notify_on_event_t* n = reinterpret_cast<bmic_notify_on_event_t*>(d.data());
            le16(&n->usEventClass, e.eventClass);
            le16(&n->usEventSubClass, e.subClass);
            le16(&n->usEventDetail, e.detail);
            if (!e.data.empty())
                memcpy(n->bEventData, e.data.data(), std::min<size_t>(e.data.size(), sizeof n->bEventData));
            if (!e.message.empty())
                memcpy(n->szMessage, e.message.data(), std::min<size_t>(e.message.size(), sizeof n->szMessage - 1));
        }
    } else if (cdb[0] == 0x26 || cdb[0] == 0x27) {
        int drive = cdb[1] | (cdb[9] << 8);
        const json& lds = listOf(c, "logicalDrives");
        switch (cdb[6]) {
        case 0x11:
            identifyController(c, d);
            break;
        case 0x10:
        case 0x12:
        case 0x50:
        case 0x55: {
            json found = findByNumber(lds, "number", drive);
            const json* ld = found.is_null() ? nullptr : &found;
            if (ld == nullptr) {
                r.commandStatus = 4;
                break;
            }
            if (cdb[6] == 0x10)
                identifyLogical(c, *ld, d);
            else if (cdb[6] == 0x12)
                ldStatus(c, *ld, d);
            else
                senseConfiguration(c, *ld, d);
            break;
        }
        case 0x15:
            identifyPhysical(c, (lun == nullptr || std::all_of(lun, lun + 8, [](uint8_t b) { return b == 0; })
                                     ? cdb[2]
                                     : cdb[5]) |
                                    (cdb[9] << 8),
                             d, r);
            break;
        case 0x16:
            cb.setBlink(index, std::vector<uint8_t>(buf, buf + size));
            break;
        case 0x5D:
            le32(d.data() + 516, c.value("mirrorLength", 4620));
            le32(d.data() + 520, 512);
            break;
        case 0x64: {
            bmic_controller_parameters_t* p = reinterpret_cast<bmic_controller_parameters_t*>(d.data());
            memcpy(p->szSoftwareName, "QN array firmware", 17);
            break;
        }
        case 0x65:
            busParameters(c, cdb[5], d, r);
            break;
        case 0x66:
            subsystemInfo(c, d);
            break;
        case 0xA0:
            driveStatistics(c, cdb[2] | (cdb[9] << 8), d, r);
            break;
        case 0xC1:
            postedWriteStatus(c, d);
            break;
        case 0x98:
        case 0x99:
        case 0xF1:
            break;
        case 0xE5:
            le32(d.data() + 0, 24);
            le32(d.data() + 4, 24 + 2 * 1024);
            le32(d.data() + 12, 8704);
            break;
        default:
            r.commandStatus = 4;
        }
    } else {
        r.commandStatus = 4;
    }
    if (fill && r.commandStatus == 0 && buf != nullptr) {
        memcpy(buf, d.data(), size);
        // A reply that needs more room than it was given says so.
        uint32_t need = 0;
        if ((cdb[0] == 0x26) && cdb[6] == 0x12)
            need = c.value("statusLength", 1536);
        if ((cdb[0] == 0x26) && cdb[6] == 0x5D)
            need = c.value("mirrorLength", 4620);
        if (need > size)
            r.commandStatus = 3;
    }
}

} // namespace Sim
