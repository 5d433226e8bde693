// Fuzz target: the whole SMBIOS device (entry point and table) as the
// input, scanned and queried by the reader. The reader keeps each read of
// the device in a block of exactly the bytes read, so a read past the
// input is seen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "SmBios.h"

namespace {
std::string root, device;

void removeRoot()
{
    unlink(device.c_str());
    for (const char* d : {"/vmfs/devices/char/mem", "/vmfs/devices/char", "/vmfs/devices", "/vmfs", ""})
        rmdir((root + d).c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/kav-smbios-fuzz.XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        abort();
    root = tmpl;
    setenv("KAV_ROOT", root.c_str(), 1);
    for (const char* d : {"/vmfs", "/vmfs/devices", "/vmfs/devices/char", "/vmfs/devices/char/mem"})
        mkdir((root + d).c_str(), 0755);
    device = root + "/vmfs/devices/char/mem/smbios";
    atexit(removeRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(device.c_str(), "wb");
    if (f == nullptr)
        abort();
    if (size != 0 && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);

    Logger log;
    SmBios smbios(log);
    if (smbios.scan() != SmBios::scanPass)
        return 0;
    // Touch what callers read.
    volatile size_t sink = 0;
    if (DmiSystem* s = smbios.getDmiSystem())
        sink = sink + s->family.size() + s->systemUUID.size();
    std::vector<DmiProcessor*> p;
    smbios.getProcessors(p);
    for (DmiProcessor* x : p)
        sink = sink + x->socketDesignation.size();
    std::vector<DmiSystemSlot*> slots;
    smbios.getSystemSlots(slots);
    sink = sink + slots.size();
    return 0;
}
