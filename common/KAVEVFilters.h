#ifndef KAV_KAVEVFILTERS_H
#define KAV_KAVEVFILTERS_H
// Small settings of the providers kept in environment variables of the
// management processor: per-element enable bits, the test-alert interval
// and the ROM memory services' iCRU setting.

#include <cstdint>
#include <pthread.h>
#include <vector>

#include "KAVExport.h"
#include "taplink.h"

namespace KAV {

class KAV_EXPORT KAVEVFilters {
public:
    static const uint16_t MaxMPFilters = 8;
    static const uint16_t MaxEthFilters = 256;
    static const uint16_t MaxFcFilters = 256;
    static const uint16_t MaxPSFilters = 16;

    static int init();
    static int close();
    static bool isBMCInit();

    static int getMPEVFilter(std::vector<bool>* flags);
    static int getPSEVFilter(std::vector<bool>* flags);
    static int getEthEVFilter(std::vector<bool>* flags);
    static int getFcEVFilter(std::vector<bool>* flags);
    static int setMPEVFilter(std::vector<bool> flags);
    static int setPSEVFilter(std::vector<bool> flags);
    static int setEthEVFilter(std::vector<bool> flags);
    static int setFcEVFilter(std::vector<bool> flags);

    static int getTimeIntervalEV(uint8_t* days);
    static int setTimeIntervalEV(uint8_t days);
    static int get_iCRU_EV(uint8_t* buf);

    static BMC_t* _pBMC;
    static int _bmc_refcount;
    static pthread_mutex_t _EVmutex;

private:
    KAVEVFilters() = delete;
    static int getBits(const char* name, uint16_t count, std::vector<bool>* flags);
    static int setBits(const char* name, uint16_t count, const std::vector<bool>& flags);
};

// One reference on the event-filter handle, taken when it is made and
// given back when it goes (only when it was taken). result() is init()'s.
class EVFilterReference {
public:
    EVFilterReference() : _result(KAVEVFilters::init()) {}
    ~EVFilterReference()
    {
        if (_result == 0)
            KAVEVFilters::close();
    }
    EVFilterReference(const EVFilterReference&) = delete;
    EVFilterReference& operator=(const EVFilterReference&) = delete;
    int result() const { return _result; }

private:
    int _result;
};

} // namespace KAV

#endif
