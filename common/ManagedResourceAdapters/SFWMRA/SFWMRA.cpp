/*
 * Turns the SMBIOS records into a short list of ROM image descriptions and hands them out one at a
 * time. All the reading happens in the SFWMRA constructor, which fills _sfws; getFirstData and
 * getNextData then only copy entries into a caller's SFWMRADataObject, whose getters report each
 * value or say it is not available. The constructor cannot return an error, so a failed scan shows
 * up later as an empty list. The helpers at the top parse dates and version texts and yield empty
 * strings or 0 for text they cannot use.
 */
#include "SFWMRA.h"

#include <cstdio>
#include <cstdlib>

#include "KAVPlatformConfig.h"
#include "ManagedResourceInterfaces/SmBios/SmBios.h"

namespace {

std::string slashesToDashes(std::string s)
{
    for (char& c : s)
        if (c == '/')
            c = '-';
    return s;
}

// An empty string is refused, so atoi is later given at least one digit and no sign or blank.
bool digits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "MM/DD/YYYY" (or a two-digit year) at fixed positions; false when the
// text is too short or the positions hold no numbers.
bool splitDate(const std::string& d, std::string& year, std::string& month, std::string& day)
{
    // Eight characters is the length of "MM/DD/YY". Shorter text leaves the three outputs
    // untouched, while longer text that fails the digit test has already overwritten them.
    if (d.size() < 8)
        return false;
    month = d.substr(0, 2);
    day = d.substr(3, 2);
    // The year is everything from position 6 on, so trailing characters after it make the digit
    // test fail.
    year = d.substr(6);
    // Two-digit years are placed in the 1900s: "03/12/99" gives 1999.
    if (year.size() == 2)
        year = "19" + year;
    return digits(month) && digits(day) && digits(year);
}

// Local midnight of the day; 0 when the text is not a date.
time_t localMidnight(const std::string& d)
{
    std::string y, m, dd;
    if (!splitDate(d, y, m, dd))
        return 0;
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so "03/12/2019" becomes 119, 2, 12.
    t.tm_year = atoi(y.c_str()) - 1900;
    t.tm_mon = atoi(m.c_str()) - 1;
    t.tm_mday = atoi(dd.c_str());
    // A negative value lets mktime work out whether daylight saving applies on that day; 0 would
    // shift summer dates by an hour where it does.
    t.tm_isdst = -1;
    time_t r = mktime(&t);
    return r == static_cast<time_t>(-1) ? 0 : r;
}

// The Tarnwick version: after "Bundle:" (one more character skipped) up to
// the character before "SFW".
std::string tarnwickVersion(const std::string& v)
{
    size_t b = v.find("Bundle:");
    if (b == std::string::npos)
        return v;
    size_t s = v.find("SFW");
    // The bound keeps the length from going below zero. In "Bundle: 2.10 SFW: 1.2" b is 0 and s is
    // 13, so four characters from position 8 give "2.10".
    if (s != std::string::npos && s >= b + 9)
        return v.substr(b + 8, s - 1 - (b + 8));
    // Without a usable "SFW" the cut starts right after the colon, so the blank stays: "Bundle:
    // 2.10" gives " 2.10".
    return b + 7 <= v.size() ? v.substr(b + 7) : std::string();
}

std::string safeSub(const std::string& s, size_t pos, size_t n = std::string::npos)
{
    // substr throws when the start lies beyond the end; this returns an empty string instead.
    return pos <= s.size() ? s.substr(pos, n) : std::string();
}

} // namespace

SFWMRADataObject::SFWMRADataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":SFWMRADataObject");
    _log.info("cxtor()");
}

SFWMRADataObject::~SFWMRADataObject()
{
    _log.info("dxtor()");
}

// The unavailable argument is pasted into the member function, so it can test _sfw itself. When it
// holds, v keeps the caller's value.
#define KAV_SFW_GET(Name, Type, field, unavailable)                                                                \
    MRAStatusEnum SFWMRADataObject::Name(Type& v)                                                                  \
    {                                                                                                              \
        if (unavailable)                                                                                           \
            return MRA_STATUS_DATA_NOT_AVAILABLE;                                                                  \
        v = _sfw.field;                                                                                            \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }
// Texts and the release date report success even when empty or 0. Just 255 in major or minor, and
// 0 in the boot indicator, count as not available.
KAV_SFW_GET(getSFWCaption, std::string, caption, false)
KAV_SFW_GET(getSFWElementName, std::string, elementName, false)
KAV_SFW_GET(getSFWIdentityInfo, std::string, identityInfo, false)
KAV_SFW_GET(getSFWVersion, std::string, version, false)
KAV_SFW_GET(getSFWMajor, uint16_t, major, _sfw.major == 255)
KAV_SFW_GET(getSFWMinor, uint16_t, minor, _sfw.minor == 255)
KAV_SFW_GET(getSFWActive, bool, isActive, false)
KAV_SFW_GET(getSFWReleaseDate, time_t, releaseDate, false)
KAV_SFW_GET(getSFWBootIndicator, int, bootModeIndicator, _sfw.bootModeIndicator == 0)
#undef KAV_SFW_GET

MRAStatusEnum SFWMRADataObject::getSFWMajminVersion(std::string& v)
{
    // Unlike the getters above, this one assigns v before it decides, so the caller's string is
    // cleared when there is no value.
    v = _sfw.majminVersion;
    return v.empty() ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

SFWMRA* sfwMRAFactory(Logger& log)
{
    // The caller owns the returned object and has to delete it.
    return new SFWMRA(log);
}

SFWMRA::SFWMRA(Logger& log) : _log(log), _iterationNumber(0)
{
    _log.appendLogSource(":SFWMRA");
    _log.info("cxtor()");
    SmBios smb(_log);
    if (smb.scan() != SmBios::scanPass)
        return;
    DmiBios* bios = smb.getDmiBios();
    if (bios == nullptr)
        return;
    bool tarnwick = false;
    if (DmiSystem* sys = smb.getDmiSystem()) {
        _log.info("family =%s", sys->family.c_str());
        tarnwick = KAVConfig::isTarnwickFamily(sys->family);
        _log.info("twROM value =%d", tarnwick ? 1 : 0);
    }
    int bootMode = 0;
    // The Tarnwick family has a fixed value; other systems take it from their system information
    // record. Without that record it stays 0, which getSFWBootIndicator reports as not available.
    if (tarnwick)
        bootMode = 2;
    else if (DmiQNZStratumSystemInfo* si = smb.getQNZStratumSystemInfo())
        bootMode = si->bootModeIndicator;

    std::vector<std::string> dates;
    _log.info("dmiBios->releaseDate =%s", bios->releaseDate.c_str());
    // This date must go in first: the loop below takes index 0 as the active image.
    dates.push_back(bios->releaseDate);
    std::string prefix;
    DmiQNZRedundantROM* rom = smb.getQNZRedundantROM();
    if (rom != nullptr && rom->available) {
        std::string d = rom->date;
        size_t open = d.find('('), close = d.find(')');
        // "v2.10 (03/12/2019)" is split into the prefix "v2.10 " and the date "03/12/2019". Text
        // of ten characters or fewer, such as "(1/2/26)", is kept whole, brackets included.
        if (open != std::string::npos && close != std::string::npos && close > open && d.size() > 10 &&
            bios->UEFIsupport) {
            prefix = d.substr(0, open);
            d = d.substr(open + 1, close - open - 1);
        }
        dates.push_back(d);
    }
    // 0xFF in either release byte means the firmware gives no number, and the version is then
    // built from the date.
    bool newRomFormat =
        bios->UEFIsupport && bios->systemBIOSMajorRelease != 0xFF && bios->systemBIOSMinorRelease != 0xFF;
    _log.info("newRomFormat =%d", newRomFormat ? 1 : 0);

    // The branches are tried in order for each image: Tarnwick bundle text, release numbers for
    // the active image, the prefix for the redundant one, and last the date alone.
    for (size_t i = 0; i < dates.size(); ++i) {
        sfwData s;
        const std::string& date = dates[i];
        s.isActive = i == 0;
        s.releaseDate = localMidnight(date);
        if (tarnwick) {
            _log.info("Inside tw ROM format Block");
            // Both images get the same text here. major and minor keep their default 255 and
            // majminVersion stays empty, so their getters report no data.
            s.version = tarnwickVersion(bios->version);
            _log.info("sfw.version =%s ", s.version.c_str());
        } else if (newRomFormat && i == 0) {
            _log.info("Inside new version format Block");
            s.major = bios->systemBIOSMajorRelease;
            s.minor = bios->systemBIOSMinorRelease;
            char mm[16];
            // The minor number is padded to two digits: release 2 and 5 give "2.05", and with the
            // date "2.05_03-12-2019".
            snprintf(mm, sizeof mm, "%d.%02d", s.major, s.minor);
            s.majminVersion = mm;
            s.version = s.majminVersion + "_" + slashesToDashes(date);
        } else if (i > 0 && !prefix.empty()) {
            std::string d = slashesToDashes(date);
            // For the prefix "v2.10 " v is 0, dot is 2 and blank is 5, so the major text is "2"
            // and the minor text is the two characters "10".
            size_t dot = prefix.find('.'), v = prefix.find('v'), blank = prefix.find(' ');
            std::string majorText, minorText;
            if (dot != std::string::npos && v != std::string::npos) {
                majorText = dot >= 1 ? safeSub(prefix, v + 1, dot - 1) : std::string();
                if (blank != std::string::npos && blank > dot)
                    minorText = prefix.substr(dot + 1, blank - dot - 1);
            }
            s.version = majorText + "." + minorText + "_" + d;
            s.majminVersion = majorText + "." + minorText;
            s.major = static_cast<uint16_t>(atoi(majorText.c_str()));
            s.minor = static_cast<uint16_t>(atoi(minorText.c_str()));
        } else {
            std::string y, m, dd;
            // "03/12/2019" becomes "2019.03.12", which serves as both version texts. A date that
            // does not split leaves both empty.
            if (splitDate(date, y, m, dd))
                s.version = s.majminVersion = y + "." + m + "." + dd;
            s.major = s.minor = 255;
        }
        // Both images carry the version text of the one BIOS record; the suffix is what tells
        // their captions apart.
        s.caption = "System ROM Firmware-" + bios->version + (s.isActive ? " (Active)" : " (Redundant)");
        s.elementName = s.caption;
        s.identityInfo = "QNZ:" + bios->version;
        s.bootModeIndicator = bootMode;
        _sfws.push_back(s);
    }
}

SFWMRA::~SFWMRA()
{
    _log.info("dxtor()");
}

MRAStatusEnum SFWMRA::getFirstData(SFWMRADataObject* obj)
{
    _log.info("getFirstData()");
    // The position is reset before the null check, so a call with a null object also rewinds the
    // list.
    _iterationNumber = 0;
    if (obj == nullptr) {
        _log.error("Passed in object is not expected type");
        return MRA_STATUS_FAILED;
    }
    if (_sfws.empty()) {
        _log.error("Array of SFWs is empty");
        return MRA_STATUS_NO_NEXT;
    }
    // The entry is copied, so the object stays usable after this adapter is deleted.
    obj->_sfw = _sfws[0];
    _iterationNumber = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum SFWMRA::getNextData(SFWMRADataObject* obj)
{
    _log.info("getNextData()");
    if (obj == nullptr) {
        _log.error("Passed in object is not expected type");
        return MRA_STATUS_FAILED;
    }
    // At the end the position stays put and obj is left unchanged, so further calls keep returning
    // MRA_STATUS_NO_NEXT. Called without getFirstData on a new adapter, this starts at the first
    // entry.
    if (_iterationNumber >= _sfws.size())
        return MRA_STATUS_NO_NEXT;
    obj->_sfw = _sfws[_iterationNumber++];
    return MRA_STATUS_SUCCESS;
}
