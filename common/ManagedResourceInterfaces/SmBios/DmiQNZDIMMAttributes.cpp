#include "DmiQNZDIMMAttributes.h"

DmiQNZDIMMAttributes::DmiQNZDIMMAttributes(const DmiElement& e)
    : DmiElement(e), memDeviceHandle(0), veramem(0), minVoltage(0), configuredVoltage(0), lrdimm(0)
{
    name = "QNZ DIMMAttributes ";
}

void DmiQNZDIMMAttributes::decode()
{
    if (length < 12)
        return;
    _getNonZero(4, memDeviceHandle);
    uint8_t a = 0;
    if (_get(6, a)) {
        static const uint8_t qualification[4] = {1, 2, 0, 3}; // by bits 1-0
        veramem = qualification[a & 0x03];
        if (a & 0x04)
            lrdimm = (a >> 3) & 1;
    }
    _getNonZero(10, minVoltage);
    _getNonZero(12, configuredVoltage);
}

void DmiQNZDIMMAttributes::print()
{
    DmiElement::print();
    _printHex("Memory Device Handle", memDeviceHandle, 4);
    _printField("Qualification", veramem);
    _printField("Minimum Voltage (mV)", minVoltage);
    _printField("Configured Voltage (mV)", configuredVoltage);
    _printField("LRDIMM", lrdimm);
}
