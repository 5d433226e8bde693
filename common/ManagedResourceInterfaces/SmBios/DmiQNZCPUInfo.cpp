#include "DmiQNZCPUInfo.h"

DmiQNZCPUInfo::DmiQNZCPUInfo(const DmiElement& e)
    : DmiElement(e), type4Handle(0), apicId(0), oemStatus(0), physSlotDesignator(0), physSocketDesignator(0),
      processorMaxWattage(0)
{
    name = "QNZ CPU Info";
}

void DmiQNZCPUInfo::decode()
{
    if (length < 10)
        return;
    _getNonZero(4, type4Handle);
    _get(6, apicId);
    _get(7, oemStatus);
    _get(8, physSlotDesignator);
    _get(9, physSocketDesignator);
    _getNonZero(10, processorMaxWattage);
}

void DmiQNZCPUInfo::print()
{
    DmiElement::print();
    _printHex("Processor Handle", type4Handle, 4);
    _printField("APIC ID", apicId);
    _printHex("OEM Status", oemStatus, 2);
    _printField("Slot", physSlotDesignator);
    _printField("Socket", physSocketDesignator);
    _printField("Maximum Power (W)", processorMaxWattage);
}
