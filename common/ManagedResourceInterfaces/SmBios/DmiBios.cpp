#include "DmiBios.h"

DmiBios::DmiBios(const DmiElement& e)
    : DmiElement(e), address(0), romSize(0), systemBIOSMajorRelease(255), systemBIOSMinorRelease(255),
      embControllerFWMajorRelease(0), embControllerFWMinorRelease(0), characteristics{},
      extensionsCharacteristics1(0), extensionsCharacteristics2(0), UEFIsupport(false), Mk10orNewer(false)
{
    name = "BIOS";
}

void DmiBios::decode()
{
    if (length >= 18) {
        _getString(4, vendor);
        _getString(5, version);
        _getString(8, releaseDate);
        uint16_t seg = 0;
        if (_get(6, seg) && seg != 0)
            address = seg;
        uint8_t rom = 0;
        if (_get(9, rom))
            romSize = static_cast<uint16_t>((rom + 1) * 64);
        if (_has(10, 8))
            memcpy(characteristics, data + 10, 8);
    }
    if (length >= 24) {
        uint8_t v = 0;
        if (_get(20, v))
            systemBIOSMajorRelease = v;
        if (_get(21, v))
            systemBIOSMinorRelease = v;
        if (_get(22, v))
            embControllerFWMajorRelease = v;
        if (_get(23, v))
            embControllerFWMinorRelease = v;
    }
    if (length >= 20) {
        _get(18, extensionsCharacteristics1);
        _get(19, extensionsCharacteristics2);
        UEFIsupport = (extensionsCharacteristics2 & 0x08) != 0;
    }
    Mk10orNewer = length >= 25;
}

void DmiBios::print()
{
    DmiElement::print();
    _printField("Vendor", vendor);
    _printField("Version", version);
    _printField("Release Date", releaseDate);
    _printHex("Address", address, 4);
    _printField("ROM Size (KB)", romSize);
    _printField("BIOS Revision", std::to_string(systemBIOSMajorRelease) + "." + std::to_string(systemBIOSMinorRelease));
    _printField("Firmware Revision",
                std::to_string(embControllerFWMajorRelease) + "." + std::to_string(embControllerFWMinorRelease));
    _printField("UEFI Supported", UEFIsupport ? "yes" : "no");
    _printField("Generation 10 or Newer", Mk10orNewer ? "yes" : "no");
}
