#include "ComputerSystemMRA.h"

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <new>
#include <pthread.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "HostSeam.h"
#include "KAVModelIds.h"
#include "KAVPlatformConfig.h"
#include "ManagedResourceInterfaces/SmBios/SmBios.h"
#include "taplink.h"

namespace {

// The library's one management-processor handle, shared by every adapter.
BMC_t _bmc_x86_structure;
BMC_t* _bmc_x86 = nullptr;
int _bmc_x86_refcount = 0;
pthread_mutex_t _initializeMutex_x86 = PTHREAD_MUTEX_INITIALIZER;
// The partition number, read once per process.
int gpartition = -1;

// SMBIOS chassis type to CIM chassis package type.
const int biosToChassisMap[30] = {0,  1,  0,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 28};

// Event-log walks stop after this many entries whatever the log answers.
const unsigned kMaxLogEntries = 65536;

int _mapBiosToProfileType(int t)
{
    if (t < 0 || t > 29)
        return 0;
    return biosToChassisMap[t];
}

void _common_initialize()
{
    pthread_mutex_lock(&_initializeMutex_x86);
    ++_bmc_x86_refcount;
    if (_bmc_x86 == nullptr) {
        if (BMC_open(&_bmc_x86_structure, 0, 97) == 0)
            _bmc_x86 = &_bmc_x86_structure;
        else
            --_bmc_x86_refcount;
    }
    pthread_mutex_unlock(&_initializeMutex_x86);
}

void _common_destructor()
{
    pthread_mutex_lock(&_initializeMutex_x86);
    if (_bmc_x86 != nullptr && _bmc_x86_refcount > 0 && --_bmc_x86_refcount == 0) {
        BMC_close(_bmc_x86);
        _bmc_x86 = nullptr;
    }
    pthread_mutex_unlock(&_initializeMutex_x86);
}

bool isLargeServer(const BMC_t& b)
{
    return b.Cap.IANA == KAV::ModelIds::MakerIANA && b.Cap.ProductID == KAV::ModelIds::LargeServerProductId;
}

// The BIOS date month/day/year as year.month.day; a two-digit year gets
// "19" in front. Empty when the text has not two "/".
std::string biosDate(const std::string& d)
{
    size_t a = d.find('/');
    if (a == std::string::npos)
        return std::string();
    size_t b = d.find('/', a + 1);
    size_t last = d.rfind('/');
    if (b == std::string::npos)
        return std::string();
    std::string month = d.substr(0, a), day = d.substr(a + 1, b - a - 1), year = d.substr(last + 1);
    if (year.size() == 2)
        year = "19" + year;
    return year + "." + month + "." + day;
}

// The version inside a Tarnwick BIOS version text: after "Bundle:" (one
// more character skipped before the number) up to "SFW".
std::string tarnwickVersion(const std::string& v)
{
    size_t b = v.find("Bundle:");
    if (b == std::string::npos)
        return v;
    size_t s = v.find("SFW");
    if (s != std::string::npos && s >= b + 8)
        return v.substr(b + 8, s - (b + 8));
    return b + 7 <= v.size() ? v.substr(b + 7) : std::string();
}

std::string macText(const uint8_t m[6])
{
    char buf[18];
    snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return buf;
}

// One variable read into a zeroed 256-byte buffer; bracketed for the large
// server's processor. Called with the library mutex held.
int readVariable(const char* name, uint8_t (&buf)[256])
{
    char n[8];
    memset(n, 0, sizeof n);
    strncpy(n, name, sizeof n);
    memset(buf, 0, sizeof buf);
    uint16_t len = sizeof buf;
    bool bracket = isLargeServer(*_bmc_x86);
    if (bracket)
        BMC_open_QUILL(_bmc_x86);
    int rc = BMC_EV_get(_bmc_x86, n, buf, &len);
    if (bracket)
        BMC_close_QUILL(_bmc_x86);
    return rc;
}

} // namespace

// Control bytes and bytes above 0x7F become "\x" and the byte's value in
// decimal.
std::string _escapeStr(const std::string& in)
{
    std::string out;
    for (unsigned char c : in) {
        if (static_cast<signed char>(c) <= 31 || c == 0x7F)
            out += "\\x" + std::to_string(static_cast<unsigned>(c));
        else
            out += static_cast<char>(c);
    }
    return out;
}

// ---- base -------------------------------------------------------------------------

ComputerSystemMRA::ComputerSystemMRA(Logger& log) : _log(log), _iterationNumber(0), _bladeIterationNumber(0) {}

ComputerSystemMRA::~ComputerSystemMRA() {}

bool ComputerSystemMRA::IS_Tarnwick(DmiSystem*) { return false; }
bool ComputerSystemMRA::IS_Tarnwick() { return false; }

int ComputerSystemMRA::_getActiveMACAddress(uint8_t mac[6])
{
    int fd = KAVHost::netSocket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        _log.warn("open socket failed");
        return -1;
    }
    char buf[1024];
    memset(buf, 0, sizeof buf);
    struct ifconf ifc;
    ifc.ifc_len = sizeof buf;
    ifc.ifc_buf = buf;
    if (KAVHost::netIoctl(fd, SIOCGIFCONF, &ifc) < 0) {
        _log.warn("ioctl failed with SIOCGIFCONF");
        KAVHost::netClose(fd);
        return -1;
    }
    int n = ifc.ifc_len / static_cast<int>(sizeof(struct ifreq));
    if (n > static_cast<int>(sizeof buf / sizeof(struct ifreq)))
        n = sizeof buf / sizeof(struct ifreq);
    for (int i = 0; i < n; ++i) {
        struct ifreq r;
        memcpy(&r, buf + i * sizeof(struct ifreq), sizeof r);
        if (KAVHost::netIoctl(fd, SIOCGIFFLAGS, &r) < 0 || (r.ifr_flags & IFF_LOOPBACK))
            continue;
        if (KAVHost::netIoctl(fd, SIOCGIFHWADDR, &r) < 0)
            continue;
        memcpy(mac, r.ifr_hwaddr.sa_data, 6);
        KAVHost::netClose(fd);
        return 0;
    }
    KAVHost::netClose(fd);
    return 1;
}

int ComputerSystemMRA::_getMACAddress(uint8_t mac[6])
{
    int rc = _getActiveMACAddress(mac);
    if (rc <= 0)
        return rc;
    int fd = KAVHost::netSocket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        _log.warn("open socket failed");
        return -1;
    }
    struct ifreq r;
    memset(&r, 0, sizeof r);
    strncpy(r.ifr_name, "eth0", sizeof r.ifr_name - 1);
    rc = KAVHost::netIoctl(fd, SIOCGIFHWADDR, &r);
    KAVHost::netClose(fd);
    if (rc < 0) {
        _log.warn("failed to read MAC address using socket ioctl");
        return -1;
    }
    memcpy(mac, r.ifr_hwaddr.sa_data, 6);
    return 0;
}

// ---- the x86 adapter ----------------------------------------------------------------

ComputerSystemMRA* computerSystemMRAFactory(Logger& log)
{
    log.info("computerSystemMRAFactory()");
    return new (std::nothrow) ComputerSystemMRAx86(log);
}

ComputerSystemMRAx86::ComputerSystemMRAx86(Logger& log) : ComputerSystemMRA(log), _isCIMPAT(false)
{
    _log.appendLogSource(":ComputerSystemMRAx86");
    _log.info("cxtor()");
    _iterationNumber = 0;
    _common_initialize();
    struct stat st;
    if (stat(KAVHost::hostPath("/tmp/CIMPAT.text").c_str(), &st) == 0 && st.st_uid == 0) {
        _isCIMPAT = true;
        _log.info("CIMPAT flag file is present. Setting _isCIMPAT to true");
    } else {
        _isCIMPAT = false;
        _log.info("CIMPAT flag file is NOT present. Setting _isCIMPAT to FALSE");
    }
}

ComputerSystemMRAx86::~ComputerSystemMRAx86()
{
    _common_destructor();
}

bool ComputerSystemMRAx86::IS_Tarnwick(DmiSystem* sys)
{
    if (_isCIMPAT) {
        _log.info("IS_Tarnwick overriden by CIMPAT flag");
        return true;
    }
    return sys != nullptr && KAVConfig::isTarnwickFamily(sys->family);
}

bool ComputerSystemMRAx86::IS_Tarnwick()
{
    SmBios smb(_log);
    if (smb.scan() != SmBios::scanPass)
        return false;
    DmiSystem* sys = smb.getDmiSystem();
    if (sys == nullptr)
        return false;
    return IS_Tarnwick(sys);
}

MRAStatusEnum ComputerSystemMRAx86::getFirstData(bool force, ComputerSystemMRADataObject& rec)
{
    _log.info("getFirstData() Forceget:%s", force ? "yes" : "no");
    SmBios smb(_log);
    if (smb.scan() != SmBios::scanPass) {
        _log.warn("could not find SMBios, ensure root permission");
    } else {
        // Identity.
        DmiSystem* sys = smb.getDmiSystem();
        bool tarnwick = false;
        if (sys == nullptr) {
            _log.warn("could  not find SMBios DMISystem Element");
        } else {
            tarnwick = IS_Tarnwick(sys);
            DmiQNZVirtualID* vid = smb.getQNVirtualID();
            if (vid != nullptr && !tarnwick) {
                rec.setSystemSerialNumber(vid->serialNumber);
                rec.setSystemUUID(vid->systemUUID);
                if (vid->serialNumber != sys->serialNumber && vid->systemUUID != sys->systemUUID) {
                    rec.setSystemVirtualSerialNumber(sys->serialNumber);
                    rec.setSystemVirtualUUID(sys->systemUUID);
                }
            } else {
                rec.setSystemSerialNumber(sys->serialNumber);
                rec.setSystemUUID(sys->systemUUID);
            }
            rec.setSystemProductName(sys->productName);
            rec.setManufacturer(sys->manufacturer);
            rec.setSystemHWVersion(sys->version);
            rec.setSystemSKUNumber(sys->skuNumber);

            // Partition.
            if (tarnwick) {
                rec.set_isTarnwick(true);
                if (gpartition == -1) {
                    BMC_t part;
                    memset(&part, 0, sizeof part);
                    if (BMC_open(&part, 0, 97) != 0) {
                        _log.info("Couldn't open BMC for system partition number");
                    } else {
                        if (part.PartCap != nullptr)
                            gpartition = part.PartCap->PartNum;
                        BMC_close(&part);
                    }
                }
                rec.setPartitionNumber(gpartition == -1 ? std::string() : std::to_string(gpartition));
            }
        }

        // System ROM.
        DmiBios* bios = smb.getDmiBios();
        if (bios == nullptr) {
            _log.warn("could not find SMBios DmiBios Element");
        } else {
            rec.setBiosVersion(tarnwick ? tarnwickVersion(bios->version) : bios->version);
            rec.setBiosReleaseDate(biosDate(bios->releaseDate));
        }

        // Programmable logic devices.
        std::vector<DmiQNZVersionIndicator*> vi;
        smb.getQNZVersionIndicator(vi);
        if (!vi.empty()) {
            std::vector<std::string> cpld;
            bool rk = false;
            for (DmiQNZVersionIndicator* v : vi) {
                if (v->versionIndicator_FWType == 8 || v->versionIndicator_FWType == 10)
                    cpld.push_back(v->versionString);
                rk = rk || v->versionIndicator_FWType == 10;
            }
            rec.setCPLDFirmwareVersion(cpld, rk);
        }

        // MAC address.
        uint8_t mac[6];
        bool haveMac = false;
        DmiQNZMacInfo* mi = smb.getQNMacInfo();
        if (mi != nullptr && mi->numberOfMacs != 0 && !mi->mac.empty()) {
            memcpy(mac, mi->mac[0].macAddr, 6);
            haveMac = true;
        } else if (_getMACAddress(mac) == 0) {
            haveMac = true;
        } else {
            _log.warn("failed to read MAC address from hardware");
        }
        if (haveMac) {
            rec.setSystemMACAddress(macText(mac));
            if (sys != nullptr)
                rec.setSystemCorrelatableId(sys->systemUUID + "::" + macText(mac));
        }

        // Chassis.
        if (tarnwick) {
            std::vector<DmiChassis*> ch;
            smb.getChassisArray(ch);
            _log.info("Chassis array # %d", static_cast<int>(ch.size()));
            if (ch.empty())
                _log.warn("could  not find SMBios DmiChassis Element");
            for (DmiChassis* c : ch) {
                if (_isCIMPAT)
                    c->OEMInformation = 0x01000000;
                ComputerSystemChassisMRADataObject blade(_log);
                blade._readChassisInfo(*c);
                if (strcasecmp(c->strType.c_str(), "blade") == 0 || _isCIMPAT)
                    _bladeArray.push_back(blade);
            }
            _log.info("Blade array # %d", static_cast<int>(_bladeArray.size()));
            _bladeIterationNumber = _bladeArray.size();
        } else {
            DmiChassis* c = smb.getDmiChassis();
            if (c == nullptr) {
                _log.warn("could  not find SMBios DmiChassis Element");
            } else {
                rec.setChassisType(_mapBiosToProfileType(c->chassisType));
                rec.setChassisType(c->strType);
                std::string tag = _escapeStr(c->assetTagNumber);
                if (!tag.empty())
                    rec.setSystemAssetTag(tag);
            }
        }

        // Product id.
        DmiOemStrings* oem = smb.getDmiOemStrings();
        std::string pid;
        if (oem != nullptr && !oem->productID.empty())
            pid = oem->productID;
        else if (sys != nullptr && !sys->skuNumber.empty())
            pid = sys->skuNumber;
        if (!pid.empty()) {
            rec.setSystemProductID(pid);
            _log.info("productID = %s", pid.c_str());
        } else {
            _log.warn("could  not find SMBios dmiSystem / dmiOemStrings Element");
        }
    }

    rec.setCanSystemBeReset(true);

    struct utsname u;
    if (KAVHost::sysUname(&u) == 0) {
        rec.setHostOSName(u.sysname);
        rec.setHostOSDescription(u.version);
        rec.setHostOSVersion(u.release);
    }

    updateSolutionInfo(rec);
    _checkRVLEvent(rec);

    DmiQNZTPMStatus* tpm = smb.getQNZTPMStatus();
    if (tpm == nullptr) {
        _log.warn("could  not find SMBios TPMStatus Element");
    } else {
        const TPMStatusEnum states[4] = {TPMStatusAbsent, TPMStatusPresentAndEnabled, TPMStatusPresentButDisabled,
                                         TPMStatusOther};
        rec.setTPMStatus(states[tpm->status & 3]);
    }
    ++_iterationNumber;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRAx86::getNextData(bool force, ComputerSystemMRADataObject&)
{
    _log.info("getNextData() Forceget:%s", force ? "yes" : "no");
    return MRA_STATUS_NO_NEXT;
}

MRAStatusEnum ComputerSystemMRAx86::commitSet(ComputerSystemMRADataObject&)
{
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRAx86::getFirstBladeData(bool, ComputerSystemChassisMRADataObject& rec)
{
    _log.info("getFirstBladeData()");
    _bladeIterationNumber = 0;
    if (_bladeArray.empty())
        return MRA_STATUS_NO_NEXT;
    rec = _bladeArray[0];
    _bladeIterationNumber = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum ComputerSystemMRAx86::getNextBladeData(bool, ComputerSystemChassisMRADataObject& rec)
{
    _log.info("getNextBladeData()");
    if (_bladeIterationNumber >= _bladeArray.size())
        return MRA_STATUS_NO_NEXT;
    rec = _bladeArray[_bladeIterationNumber];
    ++_bladeIterationNumber;
    return MRA_STATUS_SUCCESS;
}

void ComputerSystemMRAx86::updateSolutionInfo(ComputerSystemMRADataObject& rec)
{
    pthread_mutex_lock(&_initializeMutex_x86);
    if (_bmc_x86 == nullptr) {
        _log.info("Couldn't open BMC for Quorvex info, using 0");
        pthread_mutex_unlock(&_initializeMutex_x86);
        return;
    }
    uint8_t buf[256];
    if (readVariable("VLHRN11", buf) != 0) {
        _log.info("Couldn't get EV for Quorvex info, using 0");
        pthread_mutex_unlock(&_initializeMutex_x86);
        return;
    }
    bool configured = (buf[0] & 0x10) != 0;
    unsigned major = configured ? buf[1] : 0, minor = configured ? buf[2] : 0, update = configured ? buf[3] : 0;
    _log.info("isQuorvexIDConfigured %d majorVer %x minorVer %x updateNum %x", configured ? 1 : 0, major, minor,
              update);
    rec.setIncludedInSolution(configured);
    char name[64] = "";
    if (configured)
        snprintf(name, sizeof name, "Skyloom Quorvex v%d.%d.%d", major, minor, update);
    rec.setSolutionName(name);
    pthread_mutex_unlock(&_initializeMutex_x86);
}

void ComputerSystemMRAx86::_checkRVLEvent(ComputerSystemMRADataObject& rec)
{
    pthread_mutex_lock(&_initializeMutex_x86);
    _log.info("_checkRVLEvent");
    uint32_t checkTime = 0;
    if (_bmc_x86 == nullptr) {
        _log.info("Couldn't open BMC for RVL timestamp, using 0");
    } else {
        uint8_t buf[256];
        memset(buf, 0, sizeof buf);
        uint16_t len = sizeof buf;
        char name[8] = {'V', 'L', 'H', 'V', 'M', '1', 0, 0};
        if (BMC_EV_get(_bmc_x86, name, buf, &len) != 0) {
            _log.info("Couldn't get EV for RVL timestamp, using 0");
        } else {
            memcpy(&checkTime, buf, sizeof checkTime);
            _log.info("Read RVL timestamp %x", checkTime);
        }
    }
    time_t boot = 0;
    rec.getLastBootUpTime(boot);
    _log.info("lastBootTime (0x%x) and RVL time (0x%x)", static_cast<unsigned>(boot), checkTime);
    if (static_cast<int64_t>(boot) <= static_cast<int64_t>(checkTime) || _bmc_x86 == nullptr) {
        pthread_mutex_unlock(&_initializeMutex_x86);
        return;
    }
    shutdownCauseEnum cause;
    rec.getShutdownCause(cause);
    bool postErr = false;
    std::vector<uint8_t> codes;
    std::vector<std::string> messages;
    uint32_t id = 0;
    for (unsigned walked = 0; walked < kMaxLogEntries; ++walked) {
        RVL_entry_t e;
        memset(&e, 0, sizeof e);
        e.ThisID = id;
        if (BMC_RVL_get_entry(_bmc_x86, &e, 0) != 0 || e.ThisID == 0xFFFFFFFFu)
            break;
        bool recent = static_cast<int64_t>(e.UpdateTime) > static_cast<int64_t>(checkTime);
        if (e.wClass == 14 && e.wCode == 2 && recent) {
            switch (e.Data[0]) {
            case 1: cause = FanShutdown; break;
            case 2: cause = OverheatShutdown; break;
            case 3: cause = VRMShutdown; break;
            case 0x86: cause = ASRShutdown; break;
            default: break;
            }
        }
        if (e.wClass == 10 && e.wCode == 1 && recent) {
            postErr = true;
            codes.push_back(e.Data[0]);
            const char* text = reinterpret_cast<const char*>(e.Data + 1);
            messages.push_back(std::string(text, strnlen(text, sizeof e.Data - 1)));
        }
        // Only forward: an answer below the id asked for must not restart
        // the walk.
        if (e.ThisID == 0xFFFFFFFEu)
            break;
        id = (e.ThisID > id ? e.ThisID : id) + 1;
    }
    rec.setShutdownCause(cause);
    if (postErr)
        rec.setPostErrOccurred(true);
    rec.setPostErrorCodes(codes);
    rec.setPostErrorMessages(messages);
    uint32_t now = static_cast<uint32_t>(KAVHost::timeNow());
    char name[8] = {'V', 'L', 'H', 'V', 'M', '1', 0, 0};
    _log.info("Setting EV to current time 0x%x", now);
    if (BMC_EV_set(_bmc_x86, name, &now, sizeof now) != 0)
        _log.info("Couldn't set EV for RVL timestamp");
    pthread_mutex_unlock(&_initializeMutex_x86);
}

void ComputerSystemMRAx86::_update_os_status()
{
    // Written nowhere: this logger has no source and no sinks.
    Logger quiet;
    BMC_t bmc;
    memset(&bmc, 0, sizeof bmc);
    if (BMC_open(&bmc, 0, 0) != 0)
        return;
    for (int attempt = 0; attempt < 3; ++attempt) {
        quiet.info("_update_os_status");
        cli_request* req = new (std::nothrow) cli_request;
        if (req == nullptr)
            break;
        memset(req, 0, sizeof *req);
        strncpy(req->name, "ptstatus", sizeof req->name - 1);
        strncpy(req->arg, "-1", sizeof req->arg - 1);
        str_buf out, err;
        out.size = 200000;
        out.buffer = new (std::nothrow) char[200000];
        if (out.buffer == nullptr) {
            quiet.error("malloc for EW command stdout failed.");
            out.size = 0;
        }
        err.size = 15000;
        err.buffer = new (std::nothrow) char[15000];
        if (err.buffer == nullptr) {
            quiet.error("malloc for EW command stderr failed.");
            err.size = 0;
        }
        uint8_t status = 0;
        int rc = EW_CLI_Exec(&bmc, req, &status, &out, &err);
        delete[] out.buffer;
        delete[] err.buffer;
        delete req;
        if (rc == 0) {
            quiet.info("EW successfully run \"ptstatus -1\"");
            break;
        }
        quiet.error("EW_CLI_Exec() return 0x%x\n, status = %u", static_cast<unsigned>(rc), status);
    }
    BMC_close(&bmc);
}
