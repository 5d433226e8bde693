// Fuzz target: the whole SMBIOS device as the daemon's reader takes it,
// with the firmware table built and every record type extracted.
#include "FuzzRoot.h"
#include "SmBios.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KAVTest::writeFile(TokdFuzz::root()("/vmfs/devices/char/mem/smbios"),
                       std::string(reinterpret_cast<const char*>(data), size));
    if (SmBiosInit(0) != 0)
        return 0;
    for (int type : {0, 1, 9, 41, 195, 203, 204, 222, 240}) {
        void* records = nullptr;
        int count = 0;
        if (getSmbiosRecordsByType(type, &records, &count) == 0 && (records == nullptr || count <= 0))
            abort();
        free(records);
    }
    _QOV_FW_TBL* table = nullptr;
    int count = 0;
    getQovFwTable(&table, &count);
    char version[256];
    for (int i = 0; i < count; ++i)
        getFwVersionfromBios(table[i].busNumber, table[i].deviceNumber, version);
    SmBiosDeinit();
    return 0;
}
