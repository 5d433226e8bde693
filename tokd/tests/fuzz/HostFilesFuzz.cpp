// Fuzz target: the host files the daemon reads. The input is the SNMP
// configuration "snmp.xml", the interface list "ipv4.txt" and the PCI list
// of the supported-system check, cut apart by two NUL bytes each.
#include "FuzzRoot.h"
#include "QovUtil.h"
#include "SmBios.h"
#include "TrapPath.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A supported server's SMBIOS image: entry point and one system record.
std::string supportedServer()
{
    std::string table = std::string("\x01\x1b\x01\x00\x01\x02\x03\x04", 8) + std::string(16, '\x11') +
                        std::string("\x06\x05\x06", 3) + "QN Systems" + '\0' + "S" + '\0' + "1" + '\0' + "N" +
                        '\0' + "K" + '\0' + "Stratum 5" + '\0' + '\0' + std::string("\x7f\x04\x02\x00\x00\x00", 6);
    std::string ep(31, '\0');
    memcpy(&ep[0], "_SM_", 4);
    ep[5] = 31;
    memcpy(&ep[16], "_DMI_", 5);
    ep[22] = static_cast<char>(table.size());
    unsigned char sum = 0;
    for (int i = 16; i < 31; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(ep[i]));
    ep[21] = static_cast<char>(-sum);
    sum = 0;
    for (int i = 0; i < 31; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(ep[i]));
    ep[4] = static_cast<char>(-sum);
    return ep + table;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KAVTest::writeFile(TokdFuzz::root()("/vmfs/devices/char/mem/smbios"), supportedServer());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KAVTest::TempRoot& root = TokdFuzz::root();
    std::vector<std::string> files = TokdFuzz::parts(data, size, 3);
    KAVTest::writeFile(root("/etc/vmware/snmp.xml"), files[0]);
    KAVTest::writeFile(root("/opt/qov/ipv4.txt"), files[1]);
    // Always there, so that the check never runs the host's lister.
    KAVTest::writeFile(root("/opt/qov/pcilist.txt"), files[2]);

    int enabled = snmpEnabled();
    if (enabled != 0 && enabled != 1)
        abort();
    if (trapTargets.size() > TOK_MAX_TARGETS || trapTargets.size() != trapCommunities.size() ||
        trapTargets.size() != trapPorts.size() || numDest != static_cast<int>(trapTargets.size()))
        abort();
    for (size_t i = 0; i < trapTargets.size(); ++i)
        if (trapTargets[i].size() > 31 || trapCommunities[i].size() > 255 || trapPorts[i] == 0)
            abort();
    get_host_ipaddress();
    if (strnlen(host_ipaddr, sizeof host_ipaddr) >= sizeof host_ipaddr)
        abort();
    // The system family comes from a supported server's SMBIOS image.
    if (SmBiosInit(1) != 0)
        abort();
    for (int generation : {4, 5}) {
        int supported = system_is_supported(generation);
        if (supported != 0 && supported != 1)
            abort();
    }
    SmBiosDeinit();
    return 0;
}
