#include "KAVEVFilters.h"

#include <cstring>

#include "KAVModelIds.h"

namespace KAV {

BMC_t* KAVEVFilters::_pBMC = nullptr;
int KAVEVFilters::_bmc_refcount = 0;
pthread_mutex_t KAVEVFilters::_EVmutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

BMC_t _bmc;
bool bDH = false;

// Each variable is named by 8 bytes: the name, then NULs.
struct EVName {
    explicit EVName(const char* n)
    {
        memset(b, 0, sizeof b);
        memcpy(b, n, strnlen(n, sizeof b));
    }
    char b[8];
};

bool validDevice(const BMC_t& bmc)
{
    using namespace ModelIds;
    if (bmc.Cap.IANA != MakerIANA)
        return false;
    for (uint8_t id : SupportedDeviceIds)
        if (bmc.Cap.DeviceID == id)
            return true;
    return bmc.Cap.ProductID == LargeServerProductId;
}

// Takes one count on the shared handle, opening it for the first user; 0
// when a valid handle is open.
int acquire()
{
    pthread_mutex_lock(&KAVEVFilters::_EVmutex);
    ++KAVEVFilters::_bmc_refcount;
    if (KAVEVFilters::_pBMC == nullptr) {
        if (BMC_open(&_bmc, 0, 0x61) != 0) {
            KAVEVFilters::_pBMC = nullptr;
            --KAVEVFilters::_bmc_refcount;
            pthread_mutex_unlock(&KAVEVFilters::_EVmutex);
            return 1;
        }
        if (!validDevice(_bmc)) {
            BMC_close(&_bmc);
            KAVEVFilters::_pBMC = nullptr;
            --KAVEVFilters::_bmc_refcount;
            pthread_mutex_unlock(&KAVEVFilters::_EVmutex);
            return 1;
        }
        bDH = _bmc.Cap.ProductID == ModelIds::LargeServerProductId;
        KAVEVFilters::_pBMC = &_bmc;
    }
    pthread_mutex_unlock(&KAVEVFilters::_EVmutex);
    return 0;
}

int evGet(const char* name, uint8_t* buf, uint16_t* len, bool wrap)
{
    if (wrap)
        BMC_open_QUILL(KAVEVFilters::_pBMC);
    int rc = BMC_EV_get(KAVEVFilters::_pBMC, name, buf, len);
    if (wrap)
        BMC_close_QUILL(KAVEVFilters::_pBMC);
    return rc;
}

int evSet(const char* name, const uint8_t* buf, uint16_t len)
{
    if (bDH)
        BMC_open_QUILL(KAVEVFilters::_pBMC);
    int rc = BMC_EV_set(KAVEVFilters::_pBMC, name, buf, len);
    if (bDH)
        BMC_close_QUILL(KAVEVFilters::_pBMC);
    return rc;
}

} // namespace

int KAVEVFilters::init()
{
    return acquire();
}

int KAVEVFilters::close()
{
    pthread_mutex_lock(&_EVmutex);
    if (_bmc_refcount > 0) {
        --_bmc_refcount;
        if (_bmc_refcount == 0 && _pBMC != nullptr) {
            BMC_close(_pBMC);
            _pBMC = nullptr;
        }
    }
    pthread_mutex_unlock(&_EVmutex);
    return 0;
}

bool KAVEVFilters::isBMCInit()
{
    pthread_mutex_lock(&_EVmutex);
    bool open = _pBMC != nullptr;
    pthread_mutex_unlock(&_EVmutex);
    return open;
}

int KAVEVFilters::getBits(const char* name, uint16_t count, std::vector<bool>* flags)
{
    if (flags == nullptr)
        return 3;
    flags->clear();
    if (acquire() != 0) {
        close();
        return 2;
    }
    EVName n(name);
    uint8_t buf[256];
    memset(buf, 0xFF, sizeof buf);
    uint16_t len = sizeof buf;
    int rc = evGet(n.b, buf, &len, bDH);
    if (rc == BMC_ERR_NOENT) {
        memset(buf, 0xFF, sizeof buf);
    } else if (rc != 0) {
        close();
        return 3;
    }
    for (uint16_t i = 0; i < count; ++i)
        flags->push_back(((buf[i / 8] >> (i % 8)) & 1) != 0);
    close();
    return 0;
}

int KAVEVFilters::setBits(const char* name, uint16_t count, const std::vector<bool>& flags)
{
    if (flags.size() != count)
        return 4;
    if (acquire() != 0) {
        close();
        return 2;
    }
    EVName n(name);
    uint8_t buf[32];
    memset(buf, 0, sizeof buf);
    for (uint16_t i = 0; i < count; ++i)
        if (flags[i])
            buf[i / 8] = static_cast<uint8_t>(buf[i / 8] | (1u << (i % 8)));
    int rc = evSet(n.b, buf, static_cast<uint16_t>((count + 7) / 8));
    close();
    return rc != 0 ? 4 : 0;
}

int KAVEVFilters::getMPEVFilter(std::vector<bool>* f) { return getBits("VLHVM3", MaxMPFilters, f); }
int KAVEVFilters::getPSEVFilter(std::vector<bool>* f) { return getBits("VLHVM2", MaxPSFilters, f); }
int KAVEVFilters::getEthEVFilter(std::vector<bool>* f) { return getBits("VLHVM4", MaxEthFilters, f); }
int KAVEVFilters::getFcEVFilter(std::vector<bool>* f) { return getBits("VLHVM5", MaxFcFilters, f); }
int KAVEVFilters::setMPEVFilter(std::vector<bool> f) { return setBits("VLHVM3", MaxMPFilters, f); }
int KAVEVFilters::setPSEVFilter(std::vector<bool> f) { return setBits("VLHVM2", MaxPSFilters, f); }
int KAVEVFilters::setEthEVFilter(std::vector<bool> f) { return setBits("VLHVM4", MaxEthFilters, f); }
int KAVEVFilters::setFcEVFilter(std::vector<bool> f) { return setBits("VLHVM5", MaxFcFilters, f); }

int KAVEVFilters::getTimeIntervalEV(uint8_t* days)
{
    if (acquire() != 0) {
        close();
        return 2;
    }
    EVName n("VLHVM7");
    uint8_t b = 0;
    uint16_t len = 1;
    int rc = evGet(n.b, &b, &len, bDH);
    if (rc == BMC_ERR_NOENT) {
        b = 0;
    } else if (rc != 0) {
        close();
        return 3;
    }
    if (days != nullptr)
        *days = b;
    close();
    return 0;
}

int KAVEVFilters::setTimeIntervalEV(uint8_t days)
{
    if (acquire() != 0) {
        close();
        return 2;
    }
    EVName n("VLHVM7");
    int rc = evSet(n.b, &days, 1);
    close();
    return rc != 0 ? 4 : 0;
}

int KAVEVFilters::get_iCRU_EV(uint8_t* buf)
{
    if (acquire() != 0) {
        close();
        return 2;
    }
    if (buf == nullptr) {
        close();
        return 3;
    }
    EVName n("VLHICRU");
    memset(buf, 0xFF, 4);
    uint16_t len = 255;
    int rc = evGet(n.b, buf, &len, false);
    if (rc == BMC_ERR_NOENT) {
        memset(buf, 0xFF, 4);
    } else if (rc != 0) {
        close();
        return 3;
    }
    close();
    return 0;
}

} // namespace KAV
