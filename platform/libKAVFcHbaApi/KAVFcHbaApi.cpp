// The Fibre Channel library: the HBA API loader as the system's Debian
// package gives it, and the vendor library behind one adapter.

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>

#include <hbaapi.h>

#include "FcBackend.h"
#include "KAVFcHbaApi.h"

void* HBA_GetLibraryPath(HBA_UINT32 adapterIndex, char* path, HBA_HANDLE* handle)
{
    if (path)
        path[0] = 0;
    char name[256] = {0};
    if (HBA_GetAdapterName(adapterIndex, name) != HBA_STATUS_OK)
        return nullptr;
    // The libraries the loader read from its configuration; the one that
    // owns the adapter's name gives its own handle of the adapter.
    std::ifstream conf("/etc/hba.conf");
    std::string line;
    while (std::getline(conf, line)) {
        std::istringstream in(line);
        std::string id, lib;
        if (!(in >> id >> lib) || id[0] == '#')
            continue;
        void* so = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!so)
            continue;
        // The loader keeps the library loaded: this reference is not needed.
        dlclose(so);
        void* sym = dlsym(so, "kav_fc_vendor_handle");
        if (!sym)
            continue;
        HBA_HANDLE own = reinterpret_cast<KavFcVendorHandleFunc>(sym)(name);
        if (own == HBA_HANDLE_INVALID)
            continue;
        if (path)
            snprintf(path, 256, "%s", lib.c_str());
        if (handle)
            *handle = own;
        return so;
    }
    return nullptr;
}
