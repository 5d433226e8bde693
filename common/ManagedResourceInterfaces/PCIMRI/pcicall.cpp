#include "pcicall.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "HostSeam.h"
#include "KAVPlatformConfig.h"

namespace {

const char* const procBusPci = "/proc/bus/pci";

// One line of a pci.ids file without its line end; false at the end.
bool readLine(FILE* f, std::string& line)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = fgetc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

void copyName(char* out, const char* text)
{
    size_t n = strnlen(text, PCI_NAME_BUFSIZE - 1);
    memcpy(out, text, n);
    out[n] = '\0';
}

bool startsWith(const char* s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// Device and subsystem names of one vendor block, read from the current
// position. A device line is indented by one tab, a subsystem line by two;
// the ids are matched as lower-case text at the start of the entry, and a
// subsystem only below the device it belongs to, so that a subsystem entry
// of another device that happens to contain the wanted digits is never
// taken for the wanted one. inBlock: the position is already below the
// wanted device's line.
int productSearch(FILE* f, int device, int subvendor, int subdevice, char* productName, bool inBlock)
{
    bool withSub = subvendor >= 0 && subdevice >= 0;
    char devText[16];
    char subText[32];
    snprintf(devText, sizeof devText, "%04x  ", static_cast<unsigned>(device));
    snprintf(subText, sizeof subText, "%04x %04x  ", static_cast<unsigned>(subvendor),
             static_cast<unsigned>(subdevice));
    bool found = false;
    std::string line;
    while (readLine(f, line)) {
        const char* s = line.c_str();
        if (s[0] == '#')
            continue;
        if (s[0] != ' ' && s[0] != '\t')
            break; // the next vendor
        size_t depth = 0;
        while (s[depth] == '\t')
            ++depth;
        const char* body = s + depth;
        if (depth == 1) {
            if (inBlock)
                break; // the next device
            if (startsWith(body, devText)) {
                copyName(productName, body + strlen(devText));
                found = true;
                if (!withSub)
                    break;
                inBlock = true;
            }
        } else if (depth >= 2 && withSub && inBlock && startsWith(body, subText)) {
            copyName(productName, body + strlen(subText));
            found = true;
            break;
        }
    }
    return found ? 0 : -1;
}

int lookupInFile(FILE* f, int vendor, int device, int subvendor, int subdevice, char* vendorName,
                 char* productName)
{
    int rc = pci_get_vendor_name(f, vendor, vendorName);
    if (rc == 0)
        rc = pci_get_product_name(f, device, subvendor, subdevice, productName);
    return rc;
}

bool isHexName(const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

} // namespace

int pci_get_vendor_name(FILE* f, int vendor, char* vendorName)
{
    std::string line;
    while (readLine(f, line)) {
        const char* s = line.c_str();
        if (s[0] == ' ' || s[0] == '\t' || s[0] == '\0')
            continue;
        unsigned id = 0;
        char word[PCI_NAME_BUFSIZE];
        if (sscanf(s, "%4x  %255s", &id, word) != 2 || id != static_cast<unsigned>(vendor))
            continue;
        copyName(vendorName, line.size() > 6 ? s + 6 : "");
        return 0;
    }
    return -1;
}

int pci_get_product_name(FILE* f, int device, int subvendor, int subdevice, char* productName)
{
    return productSearch(f, device, subvendor, subdevice, productName, false);
}

int pci_get_product_name_from_driver(int vendor, int device, int subvendor, int subdevice, char* vendorName,
                                     char* productName, const char* directory)
{
    struct dirent** entries = nullptr;
    int n = scandir(KAVHost::hostPath(directory).c_str(), &entries, nullptr, alphasort);
    if (n < 0)
        return -1;
    int rc = -1;
    bool done = false;
    for (int i = n - 1; i >= 0; --i) {
        const char* name = entries[i]->d_name;
        if (!done && strcmp(name, ".") != 0 && strcmp(name, "..") != 0) {
            std::string path = std::string(directory) + "/" + name;
            if (FILE* f = fopen(KAVHost::hostPath(path).c_str(), "r")) {
                rc = lookupInFile(f, vendor, device, subvendor, subdevice, vendorName, productName);
                fclose(f);
                done = rc == 0 && productName[0] != '\0';
            }
        }
        free(entries[i]);
    }
    free(entries);
    return rc;
}

int pci_find_Lumo_product_name(int vendor, int device, int subvendor, int subdevice, char* vendorName,
                               char* productName)
{
    FILE* f = fopen(KAVHost::hostPath(esx5x_qnlumo_pciids_file).c_str(), "r");
    if (f == nullptr)
        return -1;
    // Without the vendor the file is at its end and the device is not found.
    pci_get_vendor_name(f, vendor, vendorName);
    int rc = productSearch(f, device, -1, -1, productName, false);
    if (rc == 0) {
        char subName[PCI_NAME_BUFSIZE];
        subName[0] = '\0';
        if (productSearch(f, device, subvendor, subdevice, subName, true) == 0) {
            std::string both = std::string(productName) + " (" + subName + ")";
            copyName(productName, both.c_str());
        }
    }
    fclose(f);
    return rc;
}

int subsysId_is_Lumo(int subsystemId)
{
    for (int id : KAVConfig::lumoSubsystemIds)
        if (id == subsystemId)
            return 1;
    return 0;
}

int pci_get_device_name(int vendor, int device, int subvendor, int subdevice, char* vendorName, char* productName)
{
    if (subvendor == KAVConfig::makerPciVendorId && subsysId_is_Lumo(subdevice))
        return pci_find_Lumo_product_name(vendor, device, subvendor, subdevice, vendorName, productName);
    int rc = pci_get_product_name_from_driver(vendor, device, subvendor, subdevice, vendorName, productName,
                                              esx55_pciids_dir);
    if (rc != 0)
        rc = pci_get_product_name_from_driver(vendor, device, subvendor, subdevice, vendorName, productName,
                                              esx5_pciids_dir);
    if (rc == 0)
        return 0;
    FILE* f = fopen(KAVHost::hostPath(vmware_pciids_file).c_str(), "r");
    if (f == nullptr)
        return rc;
    rc = lookupInFile(f, vendor, device, subvendor, subdevice, vendorName, productName);
    fclose(f);
    return rc;
}

// ---- configuration space ----------------------------------------------

int pci_open(int bus, int dev, int fn, int flags)
{
    char path[64];
    snprintf(path, sizeof path, "%s/%2.2x/%2.2x.%1.1x", procBusPci, bus & 0xFF, dev & 0xFF, fn & 0xFF);
    return open(KAVHost::hostPath(path).c_str(), flags);
}

int pci_close(int fd)
{
    close(fd);
    return 0;
}

int pci_read_config(int bus, int dev, int fn, int64_t offset, void* buf, size_t size)
{
    memset(buf, 0xFF, size);
    int fd = pci_open(bus, dev, fn, O_RDONLY);
    if (fd < 0)
        return -1;
    int rc = -1;
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset)) {
        ssize_t got = read(fd, buf, size);
        if (got >= 0 && static_cast<size_t>(got) == size)
            rc = 0;
    }
    pci_close(fd);
    return rc;
}

int pci_read_config_header(int bus, int dev, int fn, void* header64)
{
    return pci_read_config(bus, dev, fn, 0, header64, 64);
}

int pci_read_config_byte(int bus, int dev, int fn, int64_t offset, uint8_t& value)
{
    return pci_read_config(bus, dev, fn, offset, &value, 1);
}

void print_pci_header(const PCIDEV_CONFIG_HEADER* h)
{
    printf("VendorID %4x\n", h->VendorID);
    printf("DeviceID %4x\n", h->DeviceID);
    printf("SubVendorID %4x\n", h->SubVendorID);
    printf("SubSystemID %4x\n", h->SubSystemID);
    printf("Class Subclass ProgIf %x %x %x\n", h->BaseClass, h->SubClass, h->ProgIf);
}

int next_bus(DIR* dir)
{
    if (dir == nullptr)
        return -1;
    while (struct dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (strlen(e->d_name) == 2 && isHexName(e->d_name, 2))
            return static_cast<int>(strtol(e->d_name, nullptr, 16));
    }
    closedir(dir);
    return -1;
}

int first_bus(DIR*& dir)
{
    dir = opendir(KAVHost::hostPath(procBusPci).c_str());
    if (dir == nullptr)
        return -1;
    return next_bus(dir);
}

int next_device(DIR* dir)
{
    if (dir == nullptr)
        return -1;
    while (struct dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        size_t len = strlen(n);
        if (len <= 3 || !isHexName(n, 2) || !isHexName(n + 3, len - 3))
            continue;
        int dev = static_cast<int>(strtol(n, nullptr, 16));
        int fn = static_cast<int>(strtol(n + 3, nullptr, 16));
        return dev * 8 + fn;
    }
    closedir(dir);
    return -1;
}

int first_device(DIR*& dir, int bus)
{
    char path[64];
    snprintf(path, sizeof path, "%s/%2.2x", procBusPci, bus & 0xFF);
    dir = opendir(KAVHost::hostPath(path).c_str());
    if (dir == nullptr)
        return -1;
    return next_device(dir);
}

// ---- slot tables ---------------------------------------------------------

int compute_predecessor_bridge(int* table, int size)
{
    for (int i = 0; i < size; ++i)
        table[i] = -1;
    int highest = -1;
    DIR* buses = nullptr;
    for (int bus = first_bus(buses); bus >= 0; bus = next_bus(buses)) {
        if (bus > highest)
            highest = bus;
        DIR* devs = nullptr;
        for (int devfn = first_device(devs, bus); devfn >= 0; devfn = next_device(devs)) {
            uint8_t baseClass = 0, subClass = 0, secondary = 0;
            int dev = devfn >> 3, fn = devfn & 7;
            if (pci_read_config_byte(bus, dev, fn, 11, baseClass) != 0 ||
                pci_read_config_byte(bus, dev, fn, 10, subClass) != 0 || baseClass != 6 || subClass != 4)
                continue;
            if (pci_read_config_byte(bus, dev, fn, 25, secondary) == 0 && secondary < size)
                table[secondary] = bus * 256 + devfn;
        }
    }
    return highest;
}

int get_slot_table_index(const std::vector<PCI_SLOT_MAP>& table, uint8_t bus, uint8_t dev)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].bus == bus && ((table[i].devfn / 8) & 31) == dev)
            return static_cast<int>(i);
    return -1;
}

int add_to_slot_table(std::vector<PCI_SLOT_MAP>& table)
{
    int bridges[256];
    compute_predecessor_bridge(bridges, 256);
    DIR* buses = nullptr;
    for (int bus = first_bus(buses); bus >= 0; bus = next_bus(buses)) {
        int entry = bus < 256 ? bridges[bus] : -1;
        // A chain longer than the number of buses can only be a loop.
        for (int steps = 0; entry != -1 && steps < 256; ++steps) {
            int upBus = (entry >> 8) & 0xFF, upDevfn = entry & 0xFF;
            int idx = get_slot_table_index(table, static_cast<uint8_t>(upBus), static_cast<uint8_t>(upDevfn >> 3));
            if (idx >= 0) {
                int slot = table[idx].slot;
                DIR* devs = nullptr;
                for (int devfn = first_device(devs, bus); devfn >= 0; devfn = next_device(devs))
                    table.push_back(PCI_SLOT_MAP{bus, devfn, slot, -1, -1, -1, -1, 0});
                break;
            }
            entry = bridges[upBus];
        }
    }
    return -1;
}

int getSlotTableFromVMKDriver(std::vector<int>& entries)
{
    int fd = KAVHost::devOpen("/dev/char/vmkdriver/pcislot", O_RDONLY);
    if (fd < 0)
        return -1;
    unsigned char buf[4096];
    size_t have = 0;
    for (;;) {
        long got = KAVHost::devRead(fd, buf + have, sizeof buf - have);
        if (got <= 0)
            break;
        have += static_cast<size_t>(got);
        size_t whole = have - have % 4;
        for (size_t i = 0; i < whole; i += 4) {
            uint32_t v;
            memcpy(&v, buf + i, 4);
            entries.push_back(static_cast<int>(v));
        }
        memmove(buf, buf + whole, have - whole);
        have -= whole;
    }
    KAVHost::devClose(fd);
    return 0;
}
