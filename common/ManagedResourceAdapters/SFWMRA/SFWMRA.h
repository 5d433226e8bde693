/*
 * Declares the record for one ROM image, the object that exposes it through status-returning
 * getters, and the adapter that walks the images. A caller gets an adapter from sfwMRAFactory,
 * passes its own SFWMRADataObject to getFirstData and then to getNextData until the status is no
 * longer success, and reads the getters after each step.
 */
#ifndef KAV_SFWMRA_H
#define KAV_SFWMRA_H
// The images of the system ROM: the active one and, when the server has
// one, the redundant image, read from the firmware tables.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

struct sfwData {
    std::string caption;
    std::string elementName;
    std::string identityInfo;
    std::string version;
    std::string majminVersion;
    // 255 marks a missing number, so an image whose version has no numeric parts can leave both
    // defaults alone.
    uint16_t major = 255;
    uint16_t minor = 255;
    bool isActive = false;
    time_t releaseDate = 0;
    int bootModeIndicator = 0;
};

class KAV_EXPORT SFWMRADataObject {
public:
    explicit SFWMRADataObject(Logger& log);
    ~SFWMRADataObject();
    SFWMRADataObject(const SFWMRADataObject&) = default;
    SFWMRADataObject& operator=(const SFWMRADataObject&) = default;

    MRAStatusEnum getSFWCaption(std::string& v);
    MRAStatusEnum getSFWElementName(std::string& v);
    MRAStatusEnum getSFWIdentityInfo(std::string& v);
    MRAStatusEnum getSFWVersion(std::string& v);
    MRAStatusEnum getSFWMajminVersion(std::string& v);
    MRAStatusEnum getSFWMajor(uint16_t& v);
    MRAStatusEnum getSFWMinor(uint16_t& v);
    MRAStatusEnum getSFWActive(bool& v);
    MRAStatusEnum getSFWReleaseDate(time_t& v);
    MRAStatusEnum getSFWBootIndicator(int& v);

    Logger _log;
    // Public because SFWMRA overwrites it on each step.
    sfwData _sfw;
};

class KAV_EXPORT SFWMRA {
public:
    explicit SFWMRA(Logger& log);
    ~SFWMRA();
    SFWMRA(const SFWMRA&) = delete;
    SFWMRA& operator=(const SFWMRA&) = delete;
    MRAStatusEnum getFirstData(SFWMRADataObject* obj);
    MRAStatusEnum getNextData(SFWMRADataObject* obj);

private:
    Logger _log;
    // Index in _sfws of the entry that getNextData hands out next.
    uint32_t _iterationNumber;
    std::vector<sfwData> _sfws;
};

KAV_EXPORT SFWMRA* sfwMRAFactory(Logger& log);

#endif
