#ifndef KAV_DMIMEMORYENUMS_H
#define KAV_DMIMEMORYENUMS_H
// Codes of the memory records.

enum LocationEnum : int {
    LocationUndefined = 0,
    LocationOther,
    LocationUnknown,
    LocationSystemBoard,
    LocationISAAddOnCard,
    LocationEISAAddOnCard,
    LocationPCIAddOnCard,
    LocationMCAAddOnCard,
    LocationPCMCIAAddOnCard,
    LocationProprietaryAddOnCard,
    LocationNuBus,
    LocationPC98C20AddOnCard,
    LocationPC98C24AddOnCard,
    LocationPC98EAddOnCard,
    LocationPC98LocalBusAddOnCard
};

enum UseEnum : int {
    UseUndefined = 0,
    UseOther,
    UseUnknown,
    UseSystemMemory,
    UseVideoMemory,
    UseFlashMemory,
    UseNonVolatileRAM,
    UseCacheMemory
};

enum MemCorrectionEnum : int {
    MemCorrectionUndefined = 0,
    MemCorrectionOther,
    MemCorrectionUnknown,
    MemCorrectionNone,
    MemCorrectionParity,
    MemCorrectionSingleBitECC,
    MemCorrectionMultiBitECC,
    MemCorrectionCRC
};

enum FormFactorEnum : int {
    FormFactorUndefined = 0,
    FormFactorOther,
    FormFactorUnknown,
    FormFactorSIMM,
    FormFactorSIP,
    FormFactorChip,
    FormFactorDIP,
    FormFactorZIP,
    FormFactorProprietaryCard,
    FormFactorDIMM,
    FormFactorTSOP,
    FormFactorRowOfChips,
    FormFactorRIMM,
    FormFactorSODIMM,
    FormFactorSRIMM,
    FormFactorFBDIMM
};

enum MemoryDeviceTypeEnum : int {
    MemoryDeviceTypeUndefined = 0,
    MemoryDeviceTypeOther,
    MemoryDeviceTypeUnknown,
    MemoryDeviceTypeDRAM,
    MemoryDeviceTypeEDRAM,
    MemoryDeviceTypeVRAM,
    MemoryDeviceTypeSRAM,
    MemoryDeviceTypeRAM,
    MemoryDeviceTypeROM,
    MemoryDeviceTypeFLASH,
    MemoryDeviceTypeEEPROM,
    MemoryDeviceTypeFEPROM,
    MemoryDeviceTypeEPROM,
    MemoryDeviceTypeCDRAM,
    MemoryDeviceType3DRAM,
    MemoryDeviceTypeSDRAM,
    MemoryDeviceTypeSGRAM,
    MemoryDeviceTypeRDRAM,
    MemoryDeviceTypeDDR,
    MemoryDeviceTypeDDR2,
    MemoryDeviceTypeDDRFBDIMM,
    MemoryDeviceTypeDDR3 = 24,
    MemoryDeviceTypeFBD2,
    MemoryDeviceTypeDDR4
};
#endif
