#include "DmiQNZVersionIndicator.h"

#include <cstdio>

namespace {
std::string ConvertToString(uint16_t v)
{
    char buf[8];
    snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v));
    return buf;
}

std::string ConvertToSPSVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint8_t e)
{
    return ConvertToString(a) + "." + ConvertToString(b) + "." + ConvertToString(c) + "." + ConvertToString(d) + "." +
           ConvertToString(e & 0x0F);
}
} // namespace

DmiQNZVersionIndicator::DmiQNZVersionIndicator(const DmiElement& e)
    : DmiElement(e), versionIndicator_FWType(0), versionIndicator_VersionData(0), VersionIndicator_VersionData1(0),
      VersionIndicator_VersionData2(0), VersionIndicator_VersionData3(0), VersionIndicator_VersionData4(0),
      VersionIndicator_VersionData5(0)
{
    name = "QNZ Version Indicator";
}

void DmiQNZVersionIndicator::decode()
{
    if (length < 23)
        return;
    uint16_t t = 0;
    if (_get(4, t) && t != 0) {
        versionIndicator_FWType = t;
        if (t == 4)
            _getString(7, versionString);
    }
    uint32_t raw = 0;
    if (!_get(9, raw) || raw == 0)
        return;
    if (versionIndicator_FWType == 4)
        _get(9, versionIndicator_VersionData);
    uint8_t format = 0;
    _get(8, format);
    if (format == 3) {
        _get(9, VersionIndicator_VersionData1);
        _get(11, VersionIndicator_VersionData2);
        _get(13, VersionIndicator_VersionData3);
        _get(15, VersionIndicator_VersionData4);
        _get(17, VersionIndicator_VersionData5);
        versionString = ConvertToSPSVersion(VersionIndicator_VersionData1, VersionIndicator_VersionData2,
                                            VersionIndicator_VersionData3, VersionIndicator_VersionData4,
                                            VersionIndicator_VersionData5);
    } else if (format == 1) {
        _get(9, versionIndicator_VersionData);
        uint8_t b = 0, r = 0;
        _get(9, b);
        _get(10, r);
        if (b == 0) {
            if (r == 0 || (r & 0x80))
                return;
            version_codeRelease = ConvertToString(r & 0x7F);
            versionString = "Version 0x" + version_codeRelease;
        } else if (b & 0x80) {
            if (r & 0x80)
                return;
            version_Bootleg = ConvertToString(b & 0x7F);
            version_codeRelease = ConvertToString(r & 0x7F);
            versionString = "BL 0x" + version_Bootleg + "Version 0x" + version_codeRelease;
        } else {
            version_codeRelease = ConvertToString(b);
            versionString = "Version 0x" + version_codeRelease;
        }
    }
}

void DmiQNZVersionIndicator::print()
{
    DmiElement::print();
    _printField("Firmware Type", versionIndicator_FWType);
    _printHex("Version Data", versionIndicator_VersionData, 4);
    _printField("Version", versionString);
}
