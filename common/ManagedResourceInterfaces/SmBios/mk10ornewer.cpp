// mk10ornewer: tells through its exit status whether the server is of
// generation 10 or newer.
//
// Exit status: 1 generation 10 or newer; 0 older or not the maker's
// server; -1 scan failed; -2 no BIOS record, or no system record when one
// is needed.

#include <algorithm>
#include <cctype>
#include <string>

#include "Logger.h"
#include "SmBios.h"

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return s;
}

int check(SmBios& smbios)
{
    if (smbios.scan() != SmBios::scanPass)
        return -1;
    DmiBios* bios = smbios.getDmiBios();
    if (bios == nullptr)
        return -2;
    if (bios->Mk10orNewer)
        return 1;
    DmiSystem* system = smbios.getDmiSystem();
    if (system == nullptr)
        return -2;
    std::string maker = upper(system->manufacturer);
    if (maker != "QN" && maker != "VYR")
        return 0;
    return upper(system->productName).find("MK10") != std::string::npos ? 1 : 0;
}

} // namespace

int main()
{
    Logger* log = new Logger("mk10ornewer");
    SmBios* smbios = new SmBios(*log);
    int status = check(*smbios);
    delete smbios;
    delete log;
    return status;
}
