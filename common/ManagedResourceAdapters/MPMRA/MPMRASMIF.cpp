#include "MPMRASMIF.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "KAVModelIds.h"

namespace {

// Dotted text of four bytes that the reply stores least significant first.
std::string dottedReversed(const uint8_t b[4])
{
    char buf[16];
    snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[3], b[2], b[1], b[0]);
    return buf;
}

mpIPv6CurrentStatesEnum v6State(uint8_t s)
{
    switch (s) {
    case 0: return CurrentStatesActive;
    case 1: return CurrentStatesPending;
    case 2: return CurrentStatesFailed;
    default: return CurrentStateUnknown;
    }
}

mpNICCondEnum conditionOfNic(const pkt_8032& nic)
{
    if ((nic.option_bits & 0x1) == 0)
        return DisabledNICCond;
    if (nic.option_bits & 0x20)
        return NotOperNICCond;
    switch (nic.nic_condition) {
    case 3: return FailedNICCond;
    case 2: return OKNICCond;
    case 4: return DisconnectedNICCond;
    default: return UnknownNICCond;
    }
}

} // namespace

void decodeAddress(const uint8_t* addr, char* out, size_t len)
{
    if (out == nullptr || len == 0)
        return;
    bool zero = true;
    for (int i = 0; i < 16; ++i)
        zero = zero && addr[i] == 0;
    if (zero) {
        snprintf(out, len, "::");
        return;
    }
    snprintf(out, len, "%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X", addr[0], addr[1],
             addr[2], addr[3], addr[4], addr[5], addr[6], addr[7], addr[8], addr[9], addr[10], addr[11], addr[12],
             addr[13], addr[14], addr[15]);
}

MPMRASMIF::MPMRASMIF(Logger& log) : MPMRA(log)
{
}

MPMRASMIF::~MPMRASMIF()
{
}

void MPMRASMIF::gatherData()
{
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr)
        return;
    getMPS(smif);
    delete smif;
}

void MPMRASMIF::getMPS(SMIFMRI* smif)
{
    _log.info("Getting MP information");
    _mps.clear();
    pkt_8002 status;
    pkt_8032 nic;
    pkt_8067 misc;
    pkt_805D security;
    pkt_8120 ipv6;
    memset(&status, 0, sizeof status);
    memset(&nic, 0, sizeof nic);
    memset(&misc, 0, sizeof misc);
    memset(&security, 0, sizeof security);
    memset(&ipv6, 0, sizeof ipv6);
    bool all = false;
    if (smif->openMP()) {
        pkt_hdr req;
        memset(&req, 0, sizeof req);
        bool ok = smif->getResponse(0x0002, &req, sizeof req, &status, sizeof status);
        memset(&req, 0, sizeof req);
        ok = smif->getResponse(0x0032, &req, sizeof req, &nic, sizeof nic) && ok;
        memset(&req, 0, sizeof req);
        ok = smif->getResponse(0x0067, &req, sizeof req, &misc, sizeof misc) && ok;
        memset(&req, 0, sizeof req);
        bool sec = smif->getResponse(0x005D, &req, sizeof req, &security, sizeof security);
        ok = sec && ok;
        memset(&req, 0, sizeof req);
        ok = smif->getResponse(0x0120, &req, sizeof req, &ipv6, sizeof ipv6) && ok;
        _log.info("security %d hacker threshold %d", sec ? 1 : 0, security.hacker_threshold);
        smif->closeMP();
        all = ok;
    } else {
        _log.info("Open MP Failled\n");
    }
    mpData mp;
    if (all)
        fillData(mp, status, nic, misc, security, ipv6);
    else
        fillDataEmpty(mp);
    fillPCIData(mp);
    _mps.push_back(mp);
}

void MPMRASMIF::fillData(mpData& mp, const pkt_8002& status, const pkt_8032& nic, const pkt_8067& misc,
                         const pkt_805D& security, const pkt_8120& ipv6)
{
    _log.info("Filling MP");
    if (status.hw_revision < 2 || status.ovb_class < 4)
        fillDataEmpty(mp);
    else
        fillDataLumo(mp, status, nic, misc, security, ipv6);
}

void MPMRASMIF::fillDataLumo(mpData& mp, const pkt_8002& status, const pkt_8032& nic, const pkt_8067& misc,
                             const pkt_805D& security, const pkt_8120& ipv6)
{
    _log.info("Filling Lumo MP");
    if (status.hw_revision == 2)
        mp.mpType = Lumo2;
    else if (status.hw_revision < 2)
        mp.mpType = Lumo;
    else if (status.application == 3)
        mp.mpType = Lumo3;
    else if (status.application == 4)
        mp.mpType = Lumo4;
    mp.mpEnabled = (misc.option_bits & 0x1) ? Enabled : Disabled;
    getNicCondition(nic, status, mp);
    getIPv6Info(ipv6, mp);
    char mac[13];
    snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", nic.mac_addr[0], nic.mac_addr[1], nic.mac_addr[2],
             nic.mac_addr[3], nic.mac_addr[4], nic.mac_addr[5]);
    mp.mpMacAddr = mac;
    mp.mpHostname.assign(nic.host_name_ovb, strnlen(nic.host_name_ovb, sizeof nic.host_name_ovb));
    std::string serial(status.serial_num, strnlen(status.serial_num, sizeof status.serial_num));
    cleanStr(serial);
    mp.mpUID = serial;
    mp.mpHWVer = status.hw_revision;
    getMPFW(status, mp);
    mp.mpHackerAttemptThresholdExceeded = (status.statword & 0x40) != 0;
    mp.mpSelfTestError = status.diagerr & status.ovb_diag_err_mask;
    mp.mpHackerAttemptThreshold = security.hacker_threshold;
    mp.mpInterfaceError = false;
}

void MPMRASMIF::fillDataEmpty(mpData& mp)
{
    _log.info("Filling empty MP");
    mp.mpEnabled = Disabled;
    mp.mpType = UnknownType;
    mp.mpNICCondition = DisabledNICCond;
    mp.mpIPv6SubnetPrefixLen = 0;
    mp.mpIPv4Addr = "0.0.0.0";
    mp.mpURL = "https://" + mp.mpIPv4Addr;
    mp.mpDate = 0;
    mp.mpHWVer = 0;
    mp.mpFWVer = "0.0";
    mp.pciDataList.clear();
    mp.mpHackerAttemptThresholdExceeded = false;
    mp.mpHackerAttemptThreshold = 0;
    mp.mpSelfTestError = 0;
    mp.mpInterfaceError = false;
    mp.mpMangdAddr.clear();
    mp.mpMangdPrefixLength.clear();
    mp.mpMangdSource.clear();
    mp.mpMangdState.clear();
}

void MPMRASMIF::getNicCondition(const pkt_8032& nic, const pkt_8002& status, mpData& mp)
{
    if (mp.mpEnabled == Disabled || (nic.option_bits & 0x1) == 0)
        mp.mpNICCondition = DisabledNICCond;
    else if (nic.option_bits & 0x20)
        mp.mpNICCondition = NotOperNICCond;
    else if ((status.diagerr & status.ovb_diag_err_mask & 0x800) || nic.nic_condition == 3)
        mp.mpNICCondition = FailedNICCond;
    else if (nic.nic_condition == 2)
        mp.mpNICCondition = OKNICCond;
    else if (nic.nic_condition == 4)
        mp.mpNICCondition = DisconnectedNICCond;
    else
        mp.mpNICCondition = UnknownNICCond;

    if (mp.mpNICCondition == OKNICCond || mp.mpNICCondition == NotOperNICCond) {
        mp.mpProtocols.assign(1, HTTP);
        mp.mpIPv4Addr = dottedReversed(nic.ip_addr);
        mp.mpIPv4SubnetMask = dottedReversed(nic.subnet_mask);
        mp.mpIPv4GatewayAddr = dottedReversed(nic.gateway_ip);
    } else {
        mp.mpProtocols.clear();
        mp.mpIPv4Addr = "0.0.0.0";
    }
    mp.mpURL = "https://" + mp.mpIPv4Addr;
}

void MPMRASMIF::getIPv6Info(const pkt_8120& ipv6, mpData& mp)
{
    if (ipv6.errcode != 0)
        mp.mpIPv6SubnetPrefixLen = 0;
    if ((ipv6.ipv6_options & 0x2) == 0)
        return;
    for (int i = 0; i < 12; ++i) {
        const v6addr& a = ipv6.address[i];
        char text[48];
        decodeAddress(a.addr, text, sizeof text);
        if (a.source == 1) {
            mp.mpIPv6Addr = text;
            mp.mpIPv6SubnetPrefixLen = a.prefix;
            mp.mpIPv6Source = a.source;
            mp.mpIPv6State = v6State(a.state);
        } else if (strcmp(text, "::") != 0) {
            mp.mpMangdAddr.push_back(text);
            mp.mpMangdPrefixLength.push_back(a.prefix);
            mp.mpMangdSource.push_back(a.source);
            mp.mpMangdState.push_back(v6State(a.state));
        }
    }
}

void MPMRASMIF::getMPFW(const pkt_8002& status, mpData& mp)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    uint32_t d = status.fwdate;
    t.tm_year = static_cast<int>(1990 + (d >> 26)) - 1900;
    t.tm_mon = static_cast<int>((d >> 22) & 0xF) - 1;
    t.tm_mday = static_cast<int>((d >> 17) & 0x1F);
    t.tm_hour = static_cast<int>((d >> 12) & 0x1F);
    t.tm_min = static_cast<int>((d >> 6) & 0x3F);
    t.tm_sec = static_cast<int>(d & 0x3F);
    t.tm_isdst = -1;
    mp.mpDate = mktime(&t);
    char ver[16];
    snprintf(ver, sizeof ver, "%u.%02u", static_cast<unsigned>(status.fwver >> 8),
             static_cast<unsigned>(status.fwver & 0xFF));
    mp.mpFWVer = ver;
    _log.info("mpFWVer is %s", mp.mpFWVer.c_str());
}

void MPMRASMIF::cleanStr(std::string& text)
{
    std::string kept;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            kept += c;
    }
    text = kept;
}

void MPMRASMIF::fillPCIData(mpData& mp)
{
    using namespace KAV::ModelIds;
    _log.info("Getting MP PCI Data");
    mp.pciDataList.clear();
    MPPCIDeviceSource* pci = createMPPCIDeviceSource(_log);
    _log.info("after PCI Device MRA factory");
    if (pci == nullptr) {
        _log.info("create PCI Device MRA Factory failed");
        return;
    }
    _log.info("calling getFirst PCI Device MRA");
    MRAStatusEnum st = pci->getFirstData();
    if (st != MRA_STATUS_SUCCESS)
        _log.info("getFirst PCI Device MRA failed");
    while (st == MRA_STATUS_SUCCESS) {
        uint16_t subVendor = 0, subDevice = 0;
        if (pci->getSubVendorID(subVendor) != MRA_STATUS_SUCCESS ||
            pci->getSubDeviceID(subDevice) != MRA_STATUS_SUCCESS)
            _log.info("get PCI Vendor and subDevice MRA failed");
        bool ours = subVendor == LegacyPCIVendor && subDevice == LegacyMPSubsystemId;
        for (uint16_t id : MakerMPSubsystemIds)
            ours = ours || (subVendor == MakerPCIVendor && subDevice == id);
        if (ours) {
            _log.info("found Lumo PCI Device");
            MP_PCIData t;
            if (pci->getPCITuple(t) != MRA_STATUS_SUCCESS) {
                _log.info("getPCITuple PCI Device MRA failed");
            } else {
                _log.info("getPCITuple worked");
                mp.pciDataList.push_back(t);
                char id[48];
                snprintf(id, sizeof id, "%04x:%02x:%02d.%d", t.domain, t.bus, t.device, t.function);
                _log.info("formatted PCI ID %s", id);
            }
        }
        st = pci->getNextData();
        if (st != MRA_STATUS_SUCCESS && st != MRA_STATUS_NO_NEXT)
            _log.info("getNext PCI Device MRA failed");
    }
    delete pci;
}

bool MPMRASMIF::exchangeAlone(SMIFMRI& smif, uint16_t cmd, void* reply, int size)
{
    memset(reply, 0, static_cast<size_t>(size));
    if (!smif.openMP())
        return false;
    pkt_hdr req;
    memset(&req, 0, sizeof req);
    bool ok = smif.getResponse(cmd, &req, sizeof req, reply, size);
    smif.closeMP();
    return ok;
}

MRAStatusEnum MPMRASMIF::getUpdatedMPNicStatus(mpNICCondEnum& condition)
{
    _log.info("Getting updated MP Nic Status: initial NIC Condition %d", condition);
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr) {
        _log.info("SMIFMRI failed!");
        return MRA_STATUS_FAILED;
    }
    pkt_8032 nic;
    if (exchangeAlone(*smif, 0x0032, &nic, sizeof nic))
        condition = conditionOfNic(nic);
    _log.info("Returning NIC Condition %d", condition);
    delete smif;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRASMIF::updateMPStatus(mpData& mp)
{
    _log.info("updateMPStatus()");
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    pkt_8002 status;
    if (exchangeAlone(*smif, 0x0002, &status, sizeof status)) {
        mp.mpInterfaceError = false;
        mp.mpHackerAttemptThresholdExceeded = (status.statword & 0x40) != 0;
        mp.mpSelfTestError = status.diagerr & status.ovb_diag_err_mask;
    } else {
        mp.mpInterfaceError = true;
    }
    delete smif;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRASMIF::updateMPFW(mpData& mp)
{
    _log.info("updateMPFW()");
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    pkt_8002 status;
    if (exchangeAlone(*smif, 0x0002, &status, sizeof status))
        getMPFW(status, mp);
    delete smif;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRASMIF::updateMPIPAddress(mpData& mp)
{
    _log.info("updateMPIPAddress()");
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    pkt_8032 nic;
    pkt_8002 status;
    pkt_8120 ipv6;
    exchangeAlone(*smif, 0x0032, &nic, sizeof nic);
    bool statusOk = exchangeAlone(*smif, 0x0002, &status, sizeof status);
    bool ipv6Ok = exchangeAlone(*smif, 0x0120, &ipv6, sizeof ipv6);
    if (statusOk)
        getNicCondition(nic, status, mp);
    if (ipv6Ok)
        getIPv6Info(ipv6, mp);
    delete smif;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRASMIF::setOSHostNameInMP(const std::string& hostName)
{
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    setMPHostName(hostName, smif);
    delete smif;
    return MRA_STATUS_SUCCESS;
}

void MPMRASMIF::setMPHostName(const std::string& hostName, SMIFMRI* smif)
{
    _log.info("Setting host name to %s in MP", hostName.c_str());
    if (!smif->openMP())
        return;
    pkt_hdr req;
    memset(&req, 0, sizeof req);
    pkt_serverInfo info;
    memset(&info, 0, sizeof info);
    if (!smif->getResponse(0x0004, &req, sizeof req, &info, sizeof info) || info.errcode != 0) {
        _log.error("Failed to get server info");
    } else {
        memset(info.svrname, 0, sizeof info.svrname);
        size_t n = hostName.size() < sizeof info.svrname - 1 ? hostName.size() : sizeof info.svrname - 1;
        memcpy(info.svrname, hostName.data(), n);
        pkt_setInfoResp resp;
        memset(&resp, 0, sizeof resp);
        if (!smif->getResponse(0x0005, &info, sizeof info, &resp, sizeof resp) || resp.errcode != 0)
            _log.error("Failed to set server info");
    }
    smif->closeMP();
}
