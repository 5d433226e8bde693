#include "SmBios.h"

#include <cstdio>

SmBios::SmBios(Logger& log)
    : _found(false), _log(log), _major(0), _minor(0), _tableVersion(0), _numberOfTableStructures(0)
{
    _log.appendLogSource(":");
    _log.appendLogSource("SmBiosMRI");
    _log.info("cxtor()");
}

SmBios::~SmBios()
{
    _deleteElements();
    _log.info("dxtor()");
}

void SmBios::_deleteElements()
{
    _log.info("_deleteElements()");
    for (DmiElement* e : _elements)
        delete e;
    _elements.clear();
}

namespace {
template <typename T> DmiElement* make(const DmiElement& base)
{
    return new T(base);
}

using Maker = DmiElement* (*)(const DmiElement&);

struct TypeClass {
    uint8_t type;
    Maker make;
};

constexpr TypeClass recordClasses[] = {
    {0, make<DmiBios>},
    {1, make<DmiSystem>},
    {2, make<DmiBaseBoard>},
    {3, make<DmiChassis>},
    {4, make<DmiProcessor>},
    {5, make<DmiMemoryController>},
    {6, make<DmiMemoryModule>},
    {7, make<DmiCache>},
    {8, make<DmiPortConnector>},
    {9, make<DmiSystemSlot>},
    {10, make<DmiOnBoardDevice>},
    {11, make<DmiOemStrings>},
    {12, make<DmiSystemConfigOptions>},
    {13, make<DmiBiosLanguageOptions>},
    {14, make<DmiGroupAssociations>},
    {15, make<DmiSystemEventLog>},
    {16, make<DmiPhysMemoryArray>},
    {17, make<DmiMemoryDevice>},
    {18, make<DmiMemoryErrors32>},
    {19, make<DmiMemoryArrayMappedAddress>},
    {20, make<DmiMemoryDeviceMappedAddress>},
    {21, make<DmiBuiltInPointingDevice>},
    {22, make<DmiPortableBattery>},
    {23, make<DmiSystemReset>},
    {24, make<DmiHardwareSecurity>},
    {25, make<DmiSystemPowerControl>},
    {26, make<DmiVoltageProbe>},
    {27, make<DmiCoolingDevice>},
    {28, make<DmiTemperatureProbe>},
    {29, make<DmiElectricalCurrentProbe>},
    {30, make<DmiOOBRemoteAccess>},
    {31, make<DmiBootIntegrityServiceEntryPoint>},
    {32, make<DmiSystemBoot>},
    {33, make<DmiMemoryErrors64>},
    {34, make<DmiMgmtDevice>},
    {35, make<DmiMgmtDeviceComponent>},
    {36, make<DmiMgmtDeviceThresholdData>},
    {37, make<DmiMemoryChannel>},
    {38, make<DmiIPMIDevice>},
    {39, make<DmiSystemPowerSupply>},
    {126, make<DmiInactive>},
    {193, make<DmiQNZRedundantROM>},
    {195, make<DmiQNZServerSystemId>},
    {196, make<DmiQNZStratumSystemInfo>},
    {197, make<DmiQNZCPUInfo>},
    {202, make<DmiQNZDIMMLocation>},
    {204, make<DmiQNZRackLocation>},
    {209, make<DmiQNZMacInfo>},
    {212, make<DmiQNZCRU64Info>},
    {216, make<DmiQNZVersionIndicator>},
    {219, make<DmiQNZFeatureSupport>},
    {222, make<DmiQNZBladePortMap>},
    {224, make<DmiQNZTPMStatus>},
    {226, make<DmiQNZVirtualID>},
    {230, make<DmiQNZPowerSupplyInfo>},
    {232, make<DmiQNZDIMMAttributes>},
    {234, make<DmiQNZI2CDeviceInfo>},
};

struct FactoryTable {
    Maker byType[256] = {};
    FactoryTable()
    {
        for (const auto& c : recordClasses)
            byType[c.type] = c.make;
    }
};
} // namespace

SmBios::dmiFactoryStatus SmBios::_dmiElementFactory(const uint8_t* raw, size_t size, uint16_t)
{
    static const FactoryTable factories;
    DmiElement base(raw, size);
    Maker m = factories.byType[base.type];
    DmiElement* e = m != nullptr ? m(base) : new DmiElement(base);
    e->decode();
    _elements.push_back(e);
    return dmiFactorypass;
}

DmiElement* SmBios::_find(uint8_t type)
{
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it)
        if ((*it)->type == type)
            return *it;
    return nullptr;
}

template <typename T> void SmBios::_all(uint8_t type, std::vector<T*>& v)
{
    v.clear();
    for (DmiElement* e : _elements)
        if (e->type == type)
            v.push_back(static_cast<T*>(e));
}

void SmBios::print()
{
    if (!_found) {
        printf("SMBIOS not found!\n");
        return;
    }
    printf("SMBIOS %u.%u present\n", static_cast<unsigned>(_major), static_cast<unsigned>(_minor));
    printf("%u structures found\n", static_cast<unsigned>(_numberOfTableStructures));
    printf("====================\n\n");
    for (DmiElement* e : _elements) {
        e->print();
        printf("\n");
    }
}

#define KAV_SINGLE(Getter, Class, Type)                                                                              \
    Class* SmBios::Getter() { return static_cast<Class*>(_find(Type)); }
#define KAV_VECTOR(Getter, Class, Type)                                                                              \
    void SmBios::Getter(std::vector<Class*>& v) { _all(Type, v); }

KAV_SINGLE(getDmiBios, DmiBios, 0)
KAV_SINGLE(getDmiSystem, DmiSystem, 1)
KAV_SINGLE(getDmiBaseBoard, DmiBaseBoard, 2)
KAV_SINGLE(getDmiChassis, DmiChassis, 3)
KAV_SINGLE(getDmiOemStrings, DmiOemStrings, 11)
KAV_SINGLE(getQNZRedundantROM, DmiQNZRedundantROM, 193)
KAV_SINGLE(getQNZServerSystemId, DmiQNZServerSystemId, 195)
KAV_SINGLE(getQNZStratumSystemInfo, DmiQNZStratumSystemInfo, 196)
KAV_SINGLE(getQNZRackLocation, DmiQNZRackLocation, 204)
KAV_SINGLE(getQNMacInfo, DmiQNZMacInfo, 209)
KAV_SINGLE(getQNZBladePortMap, DmiQNZBladePortMap, 222)
KAV_SINGLE(getQNZTPMStatus, DmiQNZTPMStatus, 224)
KAV_SINGLE(getQNVirtualID, DmiQNZVirtualID, 226)

KAV_VECTOR(getChassisArray, DmiChassis, 3)
KAV_VECTOR(getProcessors, DmiProcessor, 4)
KAV_VECTOR(getCaches, DmiCache, 7)
KAV_VECTOR(getSystemSlots, DmiSystemSlot, 9)
KAV_VECTOR(getPhysMemoryArrays, DmiPhysMemoryArray, 16)
KAV_VECTOR(getMemoryDevices, DmiMemoryDevice, 17)
KAV_VECTOR(getMemoryArrayMappedAddresses, DmiMemoryArrayMappedAddress, 19)
KAV_VECTOR(getMemoryDeviceMappedAddresses, DmiMemoryDeviceMappedAddress, 20)
KAV_VECTOR(getSystemPowerSupplies, DmiSystemPowerSupply, 39)
KAV_VECTOR(getQNCPUInfo, DmiQNZCPUInfo, 197)
KAV_VECTOR(getQNZDIMMLocations, DmiQNZDIMMLocation, 202)
KAV_VECTOR(getQNZCRU64Info, DmiQNZCRU64Info, 212)
KAV_VECTOR(getQNZVersionIndicator, DmiQNZVersionIndicator, 216)
KAV_VECTOR(getQNZFeatureSupport, DmiQNZFeatureSupport, 219)
KAV_VECTOR(getQNZPowerSupplyInfo, DmiQNZPowerSupplyInfo, 230)
KAV_VECTOR(getQNZDIMMAttributes, DmiQNZDIMMAttributes, 232)
KAV_VECTOR(getQNZI2CDeviceInfo, DmiQNZI2CDeviceInfo, 234)
