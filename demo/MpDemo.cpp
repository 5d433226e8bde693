// The management processor: identity, network and firmware as the
// management processor adapter reads them.

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "Demo.h"
#include "Logger.h"
#include "MPMRA.h"
#include "Mp.h"

namespace {

// Prints each management processor that the adapter yields, then writes a host name through the
// adapter and shows what the simulated processor recorded. demoMp stops early if the profile has
// no processor; otherwise one data object is refilled by getFirstData and getNextData until a
// status other than success ends the loop. conditionText turns the network condition into words,
// and orNone replaces a value whose getter failed.
const char* conditionText(mpNICCondEnum c)
{
    switch (c) {
    case OKNICCond: return "OK";
    case DisabledNICCond: return "disabled";
    case NotOperNICCond: return "not operational";
    case DisconnectedNICCond: return "disconnected";
    case FailedNICCond: return "failed";
    default: return "unknown";
    }
}

// Callers pass the getter's status and the string it fills in the same call. Because v is a
// reference, its text is read only in the body, after the getter has run; passing it by value
// could copy the string too early.
std::string orNone(MRAStatusEnum rc, const std::string& v)
{
    return rc == MRA_STATUS_SUCCESS ? v : std::string("(not available)");
}

void demoMp(const std::string&)
{
    // The simulated processor answers the channel nodes of this root.
    if (!Sim::Mp::instance().present()) {
        printf("no management processor in this profile\n");
        return;
    }
    Logger log("KAVDemoMP");
    // The factory's object belongs to the unique_ptr, which deletes it on leaving the function,
    // before log is destroyed.
    std::unique_ptr<MPMRA> mra(mpMRAFactory(log));
    printf("adapter: %s\n", qnlumo_device_exists() ? "over SMIF (channel node 0 present)" : "over the access library");
    MPMRADataObject mp(log);
    int n = 0;
    for (MRAStatusEnum rc = mra->getFirstData(&mp); rc == MRA_STATUS_SUCCESS; rc = mra->getNextData(&mp)) {
        printf("management processor %d\n", ++n);
        std::string s;
        mp.getMPProductName(s);
        printf("  product:     %s\n", s.c_str());
        mp.getMPFirmwareFamily(s);
        printf("  family:      %s\n", s.c_str());
        mp.getMPUID(s);
        printf("  serial/UID:  %s\n", s.c_str());
        uint32_t hw = 0;
        mp.getMPHWVer(hw);
        printf("  hardware:    revision %u\n", hw);
        mp.getMPFWVer(s);
        time_t date = 0;
        // Holds the text for a missing date; strftime overwrites it only when the getter succeeds.
        char when[32] = "(no date)";
        if (mp.getMPDate(date) == MRA_STATUS_SUCCESS)
            strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", localtime(&date));
        printf("  firmware:    %s, %s\n", s.c_str(), when);
        mpNICCondEnum cond = UnknownNICCond;
        mp.getMPNICCondition(cond);
        printf("  network:     %s\n", conditionText(cond));
        printf("  host name:   %s\n", orNone(mp.getMPHostName(s), s).c_str());
        printf("  MAC:         %s\n", orNone(mp.getMPPermanentAddr(s), s).c_str());
        // Address, mask and gateway all go through s, so each has its own printf: within one call
        // the order in which the getters ran would not be fixed.
        printf("  IPv4:        %s", orNone(mp.getMPIPv4Addr(s), s).c_str());
        printf(" mask %s", orNone(mp.getMPIPv4SubnetMask(s), s).c_str());
        printf(" gateway %s\n", orNone(mp.getMPIPv4GatewayAddr(s), s).c_str());
        uint16_t prefix = 0;
        mp.getMPIPv6SubnetPrefixLength(prefix);
        printf("  IPv6:        %s/%u\n", orNone(mp.getMPIPv6Addr(s), s).c_str(), prefix);
        std::vector<std::string> managed;
        mp.getMPMangdAddr(managed);
        for (const auto& a : managed)
            printf("  IPv6 (more): %s\n", a.c_str());
        printf("  web:         %s\n", orNone(mp.getMPURL(s), s).c_str());
        std::vector<MP_PCIData> pci;
        mp.getPCIInfo(pci);
        for (const auto& f : pci)
            printf("  PCI:         %04x:%02x:%02x.%d\n", f.domain, f.bus, f.device, f.function);
    }
    mra->setOSHostNameInMP("stratum01");
    auto writes = Sim::Mp::instance().hostNameWrites();
    // back() needs a non-empty list, hence the test first; the last entry is the latest write.
    printf("host name written to the processor: %s\n", writes.empty() ? "(none)" : writes.back().c_str());
}

Demo::Part part(30, "Management processor: identity, network and firmware through libKAVMPMRA", demoMp);

} // namespace
