/*
 * Checks the "pci" section of a profile and turns it into files under a simulated host's root: the
 * PCI function list, a configuration dump, the NIC list and the pci.ids files. The two objects at
 * the end register the checker and the writer under the section's name. The text builders fill in
 * defaults for missing keys but leave the form of the values to the checker: malformed hexadecimal
 * text, for example, makes them throw. A key added to the builders must therefore also be admitted
 * by the checker.
 */
#include "Pci.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Layout.h"

namespace Sim {

namespace {

// An entry ending in a slash stands for a directory whose files are allowed, any other for exactly
// that file; allowedIdsPath() tells them apart by the last character.
const char* const idSources[] = {"/opt/kav/pci.ids", "/usr/share/hwdata/default.pciids.d/",
                                 "/usr/share/hwdata/driver.pciids.d/", "/etc/vmware/pci.ids"};

unsigned hexValue(const json& f, const char* key, unsigned dflt)
{
    if (!f.contains(key))
        return dflt;
    // Base 16 without a prefix: "8086" gives 0x8086. The checker's limit of four digits keeps the
    // result within 16 bits; text without digits would throw here.
    return static_cast<unsigned>(std::stoul(f[key].get<std::string>(), nullptr, 16));
}

// The format must consume exactly one unsigned value, as nothing checks it against the argument.
// Text beyond 127 characters is cut.
std::string line(const char* format, unsigned v)
{
    char b[128];
    snprintf(b, sizeof b, format, v);
    return b;
}

// Accepts "10de" but not "0x10", as x is no hexadecimal digit. The cast matters because isxdigit()
// is undefined for negative characters.
bool isHexText(const std::string& s)
{
    if (s.empty() || s.size() > 4)
        return false;
    for (char c : s)
        if (!isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// writePciFiles() appends the path to the root, so this list bounds where a profile can place its
// files.
bool allowedIdsPath(const std::string& p)
{
    for (const char* s : idSources) {
        std::string src(s);
        if (src.back() == '/') {
            // The name must follow the directory directly: the bare directory, a path into a
            // subdirectory and anything containing ".." are refused.
            if (p.size() > src.size() && p.compare(0, src.size(), src) == 0 &&
                p.find('/', src.size()) == std::string::npos && p.find("..") == std::string::npos)
                return true;
        } else if (p == src) {
            return true;
        }
    }
    return false;
}

} // namespace

// One entry: the Address line and 34 lines, as the host's listing gives
// them (the readers take them by position).
std::string pciListText(const json& pci)
{
    std::ostringstream out;
    for (const json& f : pci.value("functions", json::array())) {
        // The three numbers are used for their own lines and again for the bus name further down.
        unsigned bus = f.value("bus", 0), dev = f.value("device", 0), fn = f.value("function", 0);
        out << "   Address: " << f.value("address", "") << "\n";
        out << "   Segment: 0x0000\n";
        out << line("   Bus: 0x%02x\n", bus);
        out << line("   Slot: 0x%02x\n", dev);
        out << line("   Function: 0x%x\n", fn);
        out << "   VMkernel Name: " << f.value("name", "") << "\n";
        out << "   Vendor Name: " << f.value("vendorName", "") << "\n";
        out << "   Device Name: " << f.value("deviceName", "") << "\n";
        out << "   Configured Owner: VMkernel\n";
        out << "   Current Owner: VMkernel\n";
        // Absent vendor and device IDs print as 0xffff, absent subsystem IDs as 0x0000. The line
        // is printed either way, so the positions of those after it hold.
        out << line("   Vendor ID: 0x%04x\n", hexValue(f, "vendor", 0xFFFF));
        out << line("   Device ID: 0x%04x\n", hexValue(f, "device_id", 0xFFFF));
        out << line("   SubVendor ID: 0x%04x\n", hexValue(f, "subvendor", 0));
        out << line("   SubDevice ID: 0x%04x\n", hexValue(f, "subdevice", 0));
        out << line("   Device Class: 0x%04x\n", hexValue(f, "class", 0));
        out << "   Device Class Name: " << f.value("className", "") << "\n";
        out << line("   Programming Interface: 0x%02x\n", f.value("progIf", 0u));
        out << line("   Revision ID: 0x%02x\n", f.value("revision", 0u));
        out << line("   Interrupt Line: 0x%02x\n", f.value("irq", 0u));
        out << line("   IRQ: %u\n", f.value("irq", 0u));
        out << "   Interrupt Vector: 0x00\n";
        out << "   PCI Pin: 0x00\n";
        out << "   Spawned Bus: 0x00\n";
        out << "   Flags: 0x3219\n";
        out << "   Module ID: " << f.value("moduleId", 0) << "\n";
        out << "   Module Name: " << f.value("module", "None") << "\n";
        out << "   Chassis: 0\n";
        out << line("   Physical Slot: %u\n", f.value("physicalSlot", 255u));
        out << "   Slot Description: " << f.value("slotDescription", "Embedded Device 0") << "\n";
        // Packs the location into one number: bus 2, device 3, function 1 is 512 + 24 + 1 = 537,
        // printed as s00000219. The ranges enforced by the checker keep the three parts from
        // overlapping.
        out << "   Device Layer Bus Name: s" << line("%08x", bus * 256 + dev * 8 + fn) << "\n";
        out << "   Parent Device: PCI " << f.value("parent", "0:0:0:0") << "\n";
        out << "   Passthru Capable: true\n";
        out << "   Reset Method: " << f.value("resetMethod", "Function reset") << "\n";
        out << "   FPT Sharable: true\n";
        // This blank line is the last of the 34, so adding or removing a line above shifts what
        // position-based readers find.
        out << "\n";
    }
    // Copied as they stand after the last entry; no layout is imposed, so such lines must bring
    // their own.
    for (const json& l : pci.value("raw", json::array()))
        out << l.get<std::string>() << "\n";
    return out.str();
}

// The functions' configuration headers as "lspci -x" prints them (which
// "lspci -F" reads back): the address line, then 64 bytes, 16 a line.
std::string pciConfigDumpText(const json& pci)
{
    std::ostringstream out;
    for (const json& f : pci.value("functions", json::array())) {
        // Bytes that are not set below stay zero in the dump, the address registers among them.
        uint8_t h[64] = {0};
        // PCI configuration space is little-endian: vendor 0x8086 at offset 0 is stored as 86 80.
        auto put16 = [&](unsigned at, unsigned v) {
            h[at] = static_cast<uint8_t>(v & 0xFF);
            h[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        };
        unsigned cls = hexValue(f, "class", 0);
        put16(0x00, hexValue(f, "vendor", 0xFFFF));
        put16(0x02, hexValue(f, "device_id", 0xFFFF));
        put16(0x04, 0x0007);
        h[0x08] = static_cast<uint8_t>(f.value("revision", 0u));
        h[0x09] = static_cast<uint8_t>(f.value("progIf", 0u));
        // Class 0x0604 is split into sub-class 04 here and base class 06 in the next byte.
        h[0x0a] = static_cast<uint8_t>(cls & 0xFF);
        h[0x0b] = static_cast<uint8_t>(cls >> 8);
        h[0x0c] = 0x10;
        // A PCI-to-PCI bridge uses header type 1. In that layout offsets 0x2c to 0x2f do not hold
        // the subsystem IDs, so they are written for other functions only.
        bool bridge = cls == 0x0604;
        h[0x0e] = bridge ? 1 : 0;
        if (!bridge) {
            put16(0x2c, hexValue(f, "subvendor", 0));
            put16(0x2e, hexValue(f, "subdevice", 0));
        }
        h[0x3c] = static_cast<uint8_t>(f.value("irq", 0u));
        out << f.value("address", "") << " " << f.value("className", "") << "\n";
        // Each row starts with its offset in hexadecimal, so the four rows are labelled 00, 10, 20
        // and 30.
        for (unsigned row = 0; row < sizeof h; row += 16) {
            out << line("%02x:", row);
            for (unsigned i = 0; i < 16; ++i)
                out << line(" %02x", h[row + i]);
            out << "\n";
        }
        out << "\n";
    }
    return out.str();
}

std::string nicListText(const json& pci)
{
    std::ostringstream out;
    out << "Name    PCI Device    Driver  Admin Status  Link Status  Speed  Duplex  MAC Address        MTU   "
           "Description\n";
    // Values are parted by two spaces and not padded to the heading's columns. The description,
    // which may contain blanks itself, comes last.
    for (const json& n : pci.value("nics", json::array())) {
        out << n.value("name", "") << "  " << n.value("address", "") << "  " << n.value("driver", "") << "  Up  "
            << n.value("link", "Up") << "  " << n.value("speed", 0) << "  Full  " << n.value("mac", "")
            << "  1500  " << n.value("description", "") << "\n";
    }
    return out.str();
}

void writePciFiles(const json& pci, const std::string& root)
{
    // Presence decides, not content: an empty "functions" list still writes an empty listing,
    // while a section with neither key leaves the files unwritten.
    if (pci.contains("functions") || pci.contains("raw")) {
        // The host command's listing where the providers read it, and
        // where the agent proxy daemon keeps its own copy of it.
        std::string list = pciListText(pci);
        writeFile(root + "/opt/kav/pcilist.txt", list);
        writeFile(root + "/opt/qov/pcilist.txt", list);
        // Not read by the system: the same functions for pciutils.
        writeFile(root + "/opt/kav/pciconfig.txt", pciConfigDumpText(pci));
    }
    if (pci.contains("nics"))
        writeFile(root + "/opt/kav/niclist.txt", nicListText(pci));
    for (const json& ids : pci.value("pciIds", json::array())) {
        std::string path = ids.at("path").get<std::string>();
        std::string text;
        if (ids.contains("copyOf")) {
            std::string from = ids["copyOf"].get<std::string>();
            // The source is a file of the machine running the simulation, not one below root; only
            // the target lies there. Binary mode keeps its bytes unchanged.
            std::ifstream in(from, std::ios::binary);
            // An unreadable source ends the layout with an exception, after the lists above have
            // already been written.
            if (!in)
                throw std::runtime_error("cannot read " + from + " for " + path +
                                         " (install Debian's pci.ids package)");
            std::stringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        } else {
            for (const json& l : ids.at("lines"))
                text += l.get<std::string>() + "\n";
        }
        writeFile(root + path, text);
    }
}

// Throws at the first problem found, naming its place as a path built up from ptr, such as ptr +
// "/functions/0/class" for the first function.
void checkPciSection(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object with functions, nics and pciIds"};
    needKeysOnly(s, {"functions", "nics", "nicListFault", "pciIds", "raw"}, ptr);
    if (s.contains("functions")) {
        const json& fs = need(s, "functions", json::value_t::array, ptr, "the PCI functions");
        for (size_t i = 0; i < fs.size(); ++i) {
            std::string fp = ptr + "/functions/" + std::to_string(i);
            const json& f = fs[i];
            needKeysOnly(f, {"address", "bus", "device", "function", "name", "vendor", "device_id", "subvendor",
                             "subdevice", "class", "className", "vendorName", "deviceName", "progIf", "revision",
                             "irq", "module", "moduleId", "physicalSlot", "slotDescription", "resetMethod",
                             "parent"},
                         fp);
            need(f, "address", json::value_t::string, fp, "the PCI address text");
            // Required, because the range check below indexes and converts these keys without
            // asking whether they exist.
            for (const char* k : {"bus", "device", "function"})
                need(f, k, json::value_t::number_integer, fp, "a number");
            need(f, "class", json::value_t::string, fp, "the device class in hexadecimal (base and sub-class)");
            // The IDs other than the class are optional and are checked only when given; the
            // builders have defaults for them.
            for (const char* k : {"vendor", "device_id", "subvendor", "subdevice", "class"})
                if (f.contains(k) && (!f[k].is_string() || !isHexText(f[k].get<std::string>())))
                    throw SectionError{fp + "/" + k, "up to four hexadecimal digits"};
            for (const char* k : {"bus", "device", "function"}) {
                int v = f[k].get<int>();
                // The limits follow from the PCI address, with 8 bits for the bus, 5 for the
                // device and 3 for the function.
                int max = std::string(k) == "bus" ? 255 : std::string(k) == "device" ? 31 : 7;
                if (v < 0 || v > max)
                    throw SectionError{fp + "/" + k, "a number from 0 to " + std::to_string(max)};
            }
        }
    }
    if (s.contains("nics")) {
        const json& ns = need(s, "nics", json::value_t::array, ptr, "the NIC list");
        for (size_t i = 0; i < ns.size(); ++i) {
            std::string np = ptr + "/nics/" + std::to_string(i);
            needKeysOnly(ns[i], {"name", "address", "driver", "link", "speed", "mac", "description", "duplex", "cable",
                                "mtu", "autoNeg", "wakeOn", "version", "firmware", "busInfo", "sampleInterval",
                                "stats", "faults"},
                         np);
            need(ns[i], "name", json::value_t::string, np, "the NIC's name");
            if (ns[i].contains("stats"))
                need(ns[i], "stats", json::value_t::object, np, "counters by name");
            if (ns[i].contains("faults")) {
                const json& fs = need(ns[i], "faults", json::value_t::object, np, "faults by command");
                needKeysOnly(fs, {"properties", "coalesce", "stats", "driver"}, np + "/faults");
                for (auto it = fs.begin(); it != fs.end(); ++it) {
                    // A value that is not text matches none of the four kinds and is refused with
                    // the same message. The kinds are accepted alike for each command, though
                    // "needMore" has an effect only on "properties".
                    std::string k = it.value().is_string() ? it.value().get<std::string>() : "";
                    if (k != "error" && k != "needMore" && k != "noWrite" && k != "unterminated")
                        throw SectionError{np + "/faults/" + it.key(), "error, needMore, noWrite or unterminated"};
                }
            }
            need(ns[i], "address", json::value_t::string, np, "the PCI address text");
        }
    }
    if (s.contains("pciIds")) {
        const json& is = need(s, "pciIds", json::value_t::array, ptr, "the pci.ids files");
        for (size_t i = 0; i < is.size(); ++i) {
            std::string ip = ptr + "/pciIds/" + std::to_string(i);
            needKeysOnly(is[i], {"path", "lines", "copyOf"}, ip);
            std::string path = need(is[i], "path", json::value_t::string, ip, "the file's host path").get<std::string>();
            if (!allowedIdsPath(path))
                throw SectionError{ip + "/path", "/opt/kav/pci.ids, /etc/vmware/pci.ids or a file in "
                                                 "/usr/share/hwdata/default.pciids.d or driver.pciids.d"};
            // Equal answers mean that both keys are there or neither is, so exactly one of them is
            // demanded.
            if (is[i].contains("lines") == is[i].contains("copyOf"))
                throw SectionError{ip, "either lines or copyOf"};
            if (is[i].contains("lines"))
                need(is[i], "lines", json::value_t::array, ip, "the file's lines");
            else
                need(is[i], "copyOf", json::value_t::string, ip, "a pci.ids file of this machine");
        }
    }
    if (s.contains("raw"))
        need(s, "raw", json::value_t::array, ptr, "lines appended to the PCI list");
}

namespace {

// Both objects do their work in their constructors as the program starts, and nothing refers to
// them by name afterwards.
SectionRegistrar pciSection("pci", checkPciSection);
// A profile without a "pci" section writes nothing. The contains() test also protects the lookup,
// as a constant document cannot be indexed with a missing key.
AreaRegistrar pciArea("pci", [](const Profile& p, const std::string& root) {
    if (p.doc.contains("pci"))
        writePciFiles(p.doc["pci"], root);
});

} // namespace

} // namespace Sim
