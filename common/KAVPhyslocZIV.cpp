// The platform tests, from the SMBIOS table read once per process.

#include "KAVPhysloc.h"

#include "AutoMutex.h"
#include "KAVPlatformConfig.h"
#include "SmBios.h"

namespace KAV {

pthread_mutex_t KAVPhysloc::_smBiosMutex = PTHREAD_MUTEX_INITIALIZER;
bool KAVPhysloc::_smBios_scanned = false;
std::string KAVPhysloc::gproductfamily;
bool KAVPhysloc::_mk6ProcessorNumbers = false;

void KAVPhysloc::chk_ifSmBiosScanned()
{
    AutoMutex lock(&_smBiosMutex);
    if (_smBios_scanned)
        return;
    Logger silent;
    SmBios smBios(silent);
    if (smBios.scan() != SmBios::scanPass)
        return;
    _smBios_scanned = true;
    if (DmiSystem* system = smBios.getDmiSystem()) {
        gproductfamily = system->family;
        silent.info("gproductfamily=%s", gproductfamily.c_str());
    }
    std::vector<DmiQNZDIMMLocation*> dimms;
    smBios.getQNZDIMMLocations(dimms);
    if (dimms.empty() || (dimms[0]->processorNumber != 0 && dimms[0]->boardNumber == 0xFF))
        _mk6ProcessorNumbers = true;
}

bool KAVPhysloc::isTarnwick()
{
    chk_ifSmBiosScanned();
    AutoMutex lock(&_smBiosMutex);
    return KAVConfig::isTarnwickFamily(gproductfamily);
}

void KAVPhysloc::platformTests(bool& tarnwick, bool& mk6)
{
    chk_ifSmBiosScanned();
    AutoMutex lock(&_smBiosMutex);
    tarnwick = KAVConfig::isTarnwickFamily(gproductfamily);
    mk6 = _mk6ProcessorNumbers;
}

bool KAVPhysloc::use_mk6ProcessorNumbers()
{
    chk_ifSmBiosScanned();
    AutoMutex lock(&_smBiosMutex);
    return _mk6ProcessorNumbers;
}

} // namespace KAV
