// Fuzz target for the pci.ids readers. The input's first line names the
// ids looked up ("vendor device subvendor subdevice" in hexadecimal, a
// subsystem id of "-" for none); the rest is a pci.ids file, read from an
// exact-size copy in memory and, as every pci.ids source, from the root.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "pcicall.h"

namespace {

KAVTest::TempRoot& root()
{
    static KAVTest::TempRoot r;
    return r;
}

int id(const std::string& word)
{
    if (word.empty() || word == "-")
        return -1;
    return static_cast<int>(strtoul(word.c_str(), nullptr, 16) & 0xFFFF);
}

// Name buffers of exactly the size the readers are told.
struct Names {
    std::unique_ptr<char[]> vendor{new char[PCI_NAME_BUFSIZE]()};
    std::unique_ptr<char[]> product{new char[PCI_NAME_BUFSIZE]()};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t eol = input.find('\n');
    std::string first = input.substr(0, eol);
    std::string file = eol == std::string::npos ? std::string() : input.substr(eol + 1);
    char w[4][16] = {};
    sscanf(first.c_str(), "%15s %15s %15s %15s", w[0], w[1], w[2], w[3]);
    int vendor = id(w[0]), device = id(w[1]), subvendor = id(w[2]), subdevice = id(w[3]);

    if (!file.empty()) {
        std::unique_ptr<char[]> copy(new char[file.size()]);
        memcpy(copy.get(), file.data(), file.size());
        if (FILE* f = fmemopen(copy.get(), file.size(), "r")) {
            Names n;
            if (pci_get_vendor_name(f, vendor, n.vendor.get()) == 0)
                pci_get_product_name(f, device, subvendor, subdevice, n.product.get());
            fclose(f);
        }
    }

    for (const char* path : {"/opt/kav/pci.ids", "/etc/vmware/pci.ids", "/usr/share/hwdata/default.pciids.d/a.ids",
                             "/usr/share/hwdata/driver.pciids.d/b.ids"})
        KAVTest::writeFile(root()(path), file);
    Names n;
    pci_get_device_name(vendor, device, subvendor, subdevice, n.vendor.get(), n.product.get());
    Names m;
    pci_find_Lumo_product_name(vendor, device, subvendor, subdevice, m.vendor.get(), m.product.get());
    return 0;
}
