#ifndef KAV_DMIPROCESSOR_H
#define KAV_DMIPROCESSOR_H
#include "DmiElement.h"

enum CpuStatusEnum : int {
    CpuStatusUnknown = 0,
    CpuStatusEnabled = 1,
    CpuStatusDisabledByUser = 2,
    CpuStatusDisabledByBios = 3,
    CpuStatusIdle = 4
};

enum ProcessorUpgradeEnum : int {
    ProcessorUpgradeUndefined = 0,
    ProcessorUpgradeOther,
    ProcessorUpgradeUnknown,
    ProcessorUpgradeDaughterBoard,
    ProcessorUpgradeZIFSocket,
    ProcessorUpgradeReplaceablePiggyBack,
    ProcessorUpgradeNone,
    ProcessorUpgradeLIFSocket,
    ProcessorUpgradeSlot1,
    ProcessorUpgradeSlot2,
    ProcessorUpgrade370PinSocket,
    ProcessorUpgradeSlotA,
    ProcessorUpgradeSlotM,
    ProcessorUpgradeSocket423,
    ProcessorUpgradeSocketA,
    ProcessorUpgradeSocket478,
    ProcessorUpgradeSocket754,
    ProcessorUpgradeSocket940,
    ProcessorUpgradeSocket939,
    ProcessorUpgradeSocketmPGA604,
    ProcessorUpgradeSocketLGA771,
    ProcessorUpgradeSocketLGA775,
    ProcessorUpgradeSocketS1,
    ProcessorUpgradeSocketAM2,
    ProcessorUpgradeSocketF1207,
    ProcessorUpgradeSocketLGA1366,
    ProcessorUpgradeSocketG34,
    ProcessorUpgradeSocketAM3,
    ProcessorUpgradeSocketC32,
    ProcessorUpgradeSocketLGA1156,
    ProcessorUpgradeSocketLGA1567,
    ProcessorUpgradeSocketPGA988A,
    ProcessorUpgradeSocketBGA1288,
    ProcessorUpgradeSocketrPGA988B,
    ProcessorUpgradeSocketBGA1023,
    ProcessorUpgradeSocketBGA1224,
    ProcessorUpgradeSocketLGA1155,
    ProcessorUpgradeSocketLGA1356,
    ProcessorUpgradeSocketLGA2011,
    ProcessorUpgradeSocketFS1,
    ProcessorUpgradeSocketFS2,
    ProcessorUpgradeSocketFM1,
    ProcessorUpgradeSocketFM2,
    ProcessorUpgradeSocketLGA2011_3,
    ProcessorUpgradeSocketLGA1356_3
};

enum ProcessorFamily2Enum : int {
    ProcessorFamily2None = 0,
    ProcessorFamily2SH3 = 260,
    ProcessorFamily2SH4 = 261,
    ProcessorFamily2ARM = 280,
    ProcessorFamily2StrongARM = 281,
    ProcessorFamily26x86 = 300,
    ProcessorFamily2MediaGX = 301,
    ProcessorFamily2MII = 302,
    ProcessorFamily2WinChip = 320,
    ProcessorFamily2DSP = 350,
    ProcessorFamily2VideoProcessor = 500
};

// Type 4.
class KAV_EXPORT DmiProcessor : public DmiElement {
public:
    explicit DmiProcessor(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string socketDesignation;
    int processorType;
    std::string strProcessorType;
    int processorFamily;
    std::string strProcessorFamily;
    std::string processorManufacturer;
    uint8_t processorId[8];
    std::string processorVersion;
    uint8_t voltage;
    uint16_t externalClock;
    uint16_t maxSpeed;
    uint16_t currentSpeed;
    bool isSocketPopulated;
    CpuStatusEnum cpuStatus;
    std::string strCpuStatus;
    ProcessorUpgradeEnum processorUpgrade;
    std::string strProcessorUpgrade;
    uint16_t L1CacheHandle;
    uint16_t L2CacheHandle;
    uint16_t L3CacheHandle;
    std::string serialNumber;
    std::string assetTag;
    std::string partNumber;
    int coreCount;
    int coreEnabled;
    int threadCount;
    uint16_t processorCharacteristics;
    uint16_t procfamily2;
    uint16_t family2;
    ProcessorFamily2Enum processorFamily2;
    std::string strProcessorFamily2;
};

// The processor family name of a family code (0-255) as this system
// reports it: "Undefined" for codes without a name.
KAV_EXPORT const char* processorFamilyName(unsigned code);
#endif
