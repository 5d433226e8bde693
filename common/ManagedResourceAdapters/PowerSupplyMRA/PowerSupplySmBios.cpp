#include "PowerSupplySmBios.h"

#include "ManagedResourceInterfaces/SmBios/SmBios.h"

bool powerSupplySmBiosEntries(Logger& log, std::vector<PowerSupplySmBiosEntry>& out)
{
    out.clear();
    SmBios smb(log);
    if (smb.scan() != SmBios::scanPass)
        return false;
    std::vector<DmiSystemPowerSupply*> v;
    smb.getSystemPowerSupplies(v);
    for (DmiSystemPowerSupply* d : v)
        out.push_back(PowerSupplySmBiosEntry{d->deviceName, d->partNumber, d->serialNumber});
    return true;
}

std::string powerControllerSmBiosVersion(Logger& log)
{
    std::string version;
    SmBios smb(log);
    if (smb.scan() != SmBios::scanPass)
        return version;
    std::vector<DmiQNZVersionIndicator*> vi;
    smb.getQNZVersionIndicator(vi);
    if (vi.empty()) {
        log.info("enter into type 216 record size <= 0");
        DmiQNZRedundantROM* rom = smb.getQNZRedundantROM();
        if (rom != nullptr && !rom->firmwareversion.empty())
            version = rom->firmwareversion;
    } else {
        for (DmiQNZVersionIndicator* v : vi) {
            if (v->versionIndicator_FWType == 4) {
                log.info("SmBios version record found");
                version = v->versionString;
            }
        }
    }
    log.info("FirmWare Version read from SmBios");
    return version;
}
