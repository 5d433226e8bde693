#include "MPMRATaplink.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

#include "KAVModelIds.h"
#include "taplink.h"

namespace {

using namespace KAV::ModelIds;

std::string text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string dotted(uint32_t networkOrder)
{
    char buf[INET_ADDRSTRLEN];
    struct in_addr a;
    a.s_addr = networkOrder;
    if (inet_ntop(AF_INET, &a, buf, sizeof buf) == nullptr)
        return "0.0.0.0";
    return buf;
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// The version of the first management-processor firmware entry that is not
// banked, or is the active bank.
bool firmwareVersion(const BMC_t& bmc, std::string& out)
{
    for (int i = 0; i < bmc.Cap.nFPUs && bmc.Cap.FPU != nullptr; ++i) {
        const FPU_t& f = bmc.Cap.FPU[i];
        std::string name = text(f.Name, sizeof f.Name);
        if ((startsWith(name, "MP") || startsWith(name, "Lumo") || startsWith(name, "BMC")) &&
            (f.isBank == 0 || f.active == 1)) {
            out = text(f.Value, sizeof f.Value);
            return true;
        }
    }
    return false;
}

bool isOneOf(uint16_t v, const uint16_t (&list)[2])
{
    return v == list[0] || v == list[1];
}

} // namespace

MPMRATaplink::MPMRATaplink(Logger& log) : MPMRA(log)
{
}

MPMRATaplink::~MPMRATaplink()
{
}

void MPMRATaplink::fillDataEmpty(mpData& mp)
{
    _log.info("Filling empty MP");
    mp.mpEnabled = Disabled;
    mp.mpType = UnknownType;
    mp.mpNICCondition = DisabledNICCond;
    mp.mpIPv4Addr = "0.0.0.0";
    mp.mpIPv6SubnetPrefixLen = 0;
    mp.mpURL = "https://" + mp.mpIPv4Addr;
    mp.mpDate = 0;
    mp.mpHWVer = 0;
    mp.mpFWVer = "0.0";
}

void MPMRATaplink::gatherData()
{
    _mps.clear();
    BMC_t bmc;
    int rc = BMC_open(&bmc, 0, 2);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        mpData mp;
        fillDataEmpty(mp);
        mp.pciDataList.clear();
        _mps.push_back(mp);
        return;
    }
    const bool maker = bmc.Cap.IANA == MakerIANA;
    for (int i = 0; i < bmc.Cap.nMPLANs && bmc.Cap.MPLANParms != nullptr; ++i) {
        const MPLANParms_t& lan = bmc.Cap.MPLANParms[i];
        // Each entry starts from an empty record, so that a field one entry
        // lacks is not taken over from the entry before it.
        mpData mp;
        mp.mpEnabled = lan.enabled == 2 ? Enabled : Disabled;
        if (bmc.Cap.nMPLANs > 1)
            mp.mpSpecialRole = i == 0 ? "Private" : "Customer";
        if (maker && bmc.Cap.ProductID == VMHostProductId)
            mp.mpSpecialRole = i == 0 ? "" : "VM Host";
        mp.mpNICCondition = OKNICCond;
        mp.mpProtocols = {HTTP, Telnet};
        char mac[13];
        snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", lan.MAC[0], lan.MAC[1], lan.MAC[2], lan.MAC[3],
                 lan.MAC[4], lan.MAC[5]);
        mp.mpUID = mac;
        mp.mpMacAddr = mac;
        mp.mpIPv4Addr = dotted(lan.IP);
        mp.mpIPv4SubnetMask = dotted(lan.Netmask);
        mp.mpIPv4GatewayAddr = dotted(lan.Gateway);
        std::string host = text(lan.hostname, sizeof lan.hostname);
        if (host.size() > 1)
            mp.mpHostname = host;
        std::string url = text(lan.URL, sizeof lan.URL);
        if (url.size() > 1 && !(maker && bmc.Cap.DeviceID == EM100DeviceId))
            mp.mpURL = url;
        else
            mp.mpURL = "https://" + text(lan.FQDN, sizeof lan.FQDN);
        firmwareVersion(bmc, mp.mpFWVer);
        if (maker && isOneOf(bmc.Cap.ProductID, IronvaleLumo2ProductIds)) {
            mp.mpType = IronvaleLumo2;
            mp.mpProtocols.push_back(SSH);
        } else if (maker && isOneOf(bmc.Cap.ProductID, IronvaleMPProductIds)) {
            mp.mpType = IronvaleMP;
        } else if (maker && bmc.Cap.DeviceID == EM100DeviceId) {
            mp.mpType = EM100;
        } else {
            mp.mpType = IronvaleLumo;
        }
        mp.mpDate = 0;
        mp.mpHWVer = 0;
        mp.mpIPv6SubnetPrefixLen = 0;
        mp.pciDataList.clear();
        _mps.push_back(mp);
    }
    BMC_close(&bmc);
}

MRAStatusEnum MPMRATaplink::updateMPFW(mpData& mp)
{
    BMC_t bmc;
    int rc = BMC_open(&bmc, 0, 2);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        return MRA_STATUS_FAILED;
    }
    if (bmc.Cap.nMPLANs >= 1)
        firmwareVersion(bmc, mp.mpFWVer);
    BMC_close(&bmc);
    _log.info("updateMPFW():  MPFWVer is %s", mp.mpFWVer.c_str());
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRATaplink::getUpdatedMPNicStatus(mpNICCondEnum& condition)
{
    _log.info("Getting updated MP Nic Status: initial NIC Condition %d", condition);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRATaplink::updateMPStatus(mpData& mp)
{
    _log.info("updateMPStatus()");
    if (mp.mpEnabled == Enabled)
        _log.info("mpEnabled");
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRATaplink::updateMPIPAddress(mpData& mp)
{
    _log.info("MPMRATaplink::updateMPIPAddress");
    if (!mp.mpURL.empty())
        _log.info("https://%s", mp.mpIPv4Addr.c_str());
    // The access library gives no addresses of their own to refresh with:
    // the gathered ones stand.
    return MRA_STATUS_DATA_NOT_AVAILABLE;
}

MRAStatusEnum MPMRATaplink::setOSHostNameInMP(const std::string&)
{
    _log.info("setOSHostNameInMP()");
    return MRA_STATUS_SUCCESS;
}
