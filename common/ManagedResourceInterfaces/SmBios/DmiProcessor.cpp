#include "DmiProcessor.h"

#include <cstdio>

namespace {

const char* const ProcessorTypeStrings[] = {"Undefined",        "Other",         "Unknown",        "Central Processor",
                                            "Math Processor",   "DSP Processor", "Video Processor"};

const char* const CPUStatusStrings[] = {"Unknown", "Enabled", "Disabled by user via BIOS",
                                        "Disabled by BIOS, POST error", "Idle, waiting to be enabled"};

const char* const ProcessorUpgradeStrings[] = {"Undefined",
                                               "Other",
                                               "Unknown",
                                               "DaughterBoard",
                                               "ZIF Socket",
                                               "Replaceable Piggy Back",
                                               "None",
                                               "LIF Socket",
                                               "Slot 1",
                                               "Slot 2",
                                               "370 Pin Socket",
                                               "Slot A",
                                               "Slot M",
                                               "Socket 423",
                                               "SocketA (Socket 462)",
                                               "Socket 478",
                                               "Socket 754",
                                               "Socket 940",
                                               "Socket 939",
                                               "Socketm PGA604",
                                               "Socket LGA771",
                                               "Socket LGA775",
                                               "Socket S1",
                                               "Socket AM2",
                                               "Socket F (1207)",
                                               "Socket LGA1366",
                                               "Socket G34",
                                               "Socket AM3",
                                               "Socket C32",
                                               "Socket LGA1156",
                                               "Socket LGA1567",
                                               "Socket PGA988A",
                                               "Socket BGA1288",
                                               "Socket rPGA988B",
                                               "Socket BGA1023",
                                               "Socket BGA1224",
                                               "Socket LGA1155",
                                               "Socket LGA1356",
                                               "Socket LGA2011",
                                               "Socket FS1",
                                               "Socket FS2",
                                               "Socket FM1",
                                               "Socket FM2",
                                               "Socket LGA2011-3",
                                               "Socket LGA1356-3"};
static_assert(sizeof ProcessorUpgradeStrings / sizeof ProcessorUpgradeStrings[0] == 45, "upgrade table");

struct FamilyName {
    unsigned char code;
    const char* text;
};

// The family names with a code; every other code of the 256 is
// "Undefined". The texts are kept as the firmware vocabulary has them.
// Codes 48-55 (Alpha), 144-150 (PA-RISC) and 201-203 (mainframe
// generations) follow the SMBIOS specification's wording.
constexpr FamilyName familyNames[] = {
    {1, "Other"},
    {2, "Unknown"},
    {3, "8086"},
    {4, "80286"},
    {5, "Intel386(TM) Processor"},
    {6, "Intel486(TM) Processor"},
    {7, "8087"},
    {8, "80287"},
    {9, "80387"},
    {10, "80487"},
    {11, "Intel(R)Pentium(R) Processor"},
    {12, "Pentium(R) Pro Processor"},
    {13, "Pentium(R) II Processor"},
    {14, "Pentium(R) Processor with MMX(TM) technology"},
    {15, "Intel(R)Celeron(R) Processor"},
    {16, "Pentium(R) II Xeon(TM) Processor"},
    {17, "Pentium(R) III Processor"},
    {18, "M1 Family"},
    {19, "M2 Family"},
    {20, "Intel(R) Celeron(R) M Processor"},
    {21, "Intel(R) Pentium(R) 4 HT Processor"},
    {24, "AMD Duron(TM) Processor Family"},
    {25, "K5 Family"},
    {26, "K6 Family"},
    {27, "K6-2"},
    {28, "K6-3"},
    {29, "AMD Athlon(TM) Processor Family"},
    {30, "AMD2900 Family"},
    {31, "K6-2+"},
    {32, "Power PC Family"},
    {33, "Power PC 601"},
    {34, "Power PC 603"},
    {35, "Power PC 603+"},
    {36, "Power PC 604"},
    {37, "Power PC 620"},
    {38, "Power PC x704"},
    {39, "Power PC 750"},
    {40, "Intel(R) Core(TM) Duo Processor"},
    {41, "Intel(R) Core(TM) Duo mobile Processor"},
    {42, "Intel(R) Core(TM) Solo Processor"},
    {43, "Intel(R) Atom(TM) Processor"},
    {48, "Alpha Family"},
    {49, "Alpha 21064"},
    {50, "Alpha 21066"},
    {51, "Alpha 21164"},
    {52, "Alpha 21164PC"},
    {53, "Alpha 21164a"},
    {54, "Alpha 21264"},
    {55, "Alpha 21364"},
    {56, "AMD Turion(TM) II Ultra Dual-Core Mobile M Processor Family"},
    {57, "AMD Turion(TM) II Dual-Core Mobile M Processor Family"},
    {58, "AMD Athlon(TM) II Dual-Core M Processor Family"},
    {59, "AMD Opteron(TM) 6100 Series Processor"},
    {60, "AMD Opteron(TM) 4100 Series Processor"},
    {61, "AMD Opteron(TM) 6200 Series Processor"},
    {62, "AMD Opteron(TM) 4200 Series Processor"},
    {63, "AMD FX(TM) Series Processor"},
    {64, "MIPS Family"},
    {65, "MIPS R4000"},
    {66, "MIPS R4200"},
    {67, "MIPS R4400"},
    {68, "MIPS R4600"},
    {69, "MIPS R10000"},
    {70, "AMD C-Series Processor"},
    {71, "AMD E-Series Processor"},
    {72, "AMD A-Series Processor"},
    {73, "AMD G-Series Processor"},
    {74, "AMD Z-Series Processor"},
    {75, "AMD R-Series Processor"},
    {76, "AMD Opteron(TM) 4300 Series Processor"},
    {77, "AMD Opteron(TM) 6300 Series Processor"},
    {78, "AMD Opteron(TM) 3300 Series Processor"},
    {79, "AMD FirePro(TM) Series Processor"},
    {80, "SPARC Family"},
    {81, "SuperSPARC"},
    {82, "MicroSPARC II"},
    {83, "MicroSPARC IIep"},
    {84, "UltraSPARC"},
    {85, "UltraSPARC II"},
    {86, "UltraSPARC Iii"},
    {87, "UltraSPARC III"},
    {88, "UltraSPARC IIIi"},
    {96, "68040 Family"},
    {97, "68xxx"},
    {98, "68000"},
    {99, "68010"},
    {100, "68020"},
    {101, "68030"},
    {112, "Hobbit Family"},
    {120, "Crusoe(TM) TM5000"},
    {121, "Crusoe(TM) TM3000"},
    {122, "Efficeon(TM) TM8000"},
    {128, "Weitek"},
    {130, "Itanium(TM) Processor"},
    {131, "AMD Athlon(TM) 64 Processor Family"},
    {132, "AMD Opteron(TM) Processor Family"},
    {133, "AMD Sempron(TM) Processor Family"},
    {134, "AMD Turion(TM) 64 Mobile Technology"},
    {135, "Dual-Core AMD Opteron(TM) Processor Family"},
    {136, "AMD Athlon(TM) 64 X2 Dual-Core Processor Family"},
    {137, "AMD Turion(TM) 64x2 Mobile Technology"},
    {138, "Quad-Core AMD Opteron(TM) Processor Family"},
    {139, "Third-Generation AMD Opteron(TM) Processor Family"},
    {140, "AMD Phenom(TM) FX Quad-Core Processor Family"},
    {141, "AMD Phenom(TM) X4 Quad-Core Processor Family"},
    {142, "AMD Phenom(TM) X2 Dual-Core Processor Family"},
    {143, "AMD Athlon(TM) X2 Dual-Core Processor Family"},
    {144, "PA-RISC Family"},
    {145, "PA-RISC 8500"},
    {146, "PA-RISC 8000"},
    {147, "PA-RISC 7300LC"},
    {148, "PA-RISC 7200"},
    {149, "PA-RISC 7100LC"},
    {150, "PA-RISC 7100"},
    {160, "V30"},
    {161, "Quad-Core Intel(R) Xeon(R) Processor 3200 Series"},
    {162, "Dual-Core Intel(R) Xeon(R) Processor 3000 Series"},
    {163, "Quad-Core Intel(R) Xeon(R) Processor 5300 Series"},
    {164, "Dual-Core Intel(R) Xeon(R) Processor 5100 Series"},
    {165, "Dual-Core Intel(R) Xeon(R) Processor 5000 Series"},
    {166, "Dual-Core Intel(R) Xeon(R) Processor LV"},
    {167, "Dual-Core Intel(R) Xeon(R) Processor ULV"},
    {168, "Dual-Core Intel(R) Xeon(R) Processor 7100 Series"},
    {169, "Quad-Core Intel(R) Xeon(R) Processor 5400 Series"},
    {170, "Quad-Core Intel(R) Xeon(R) Processor"},
    {171, "Dual-Core Intel(R) Xeon(R) Processor 5200 Series"},
    {172, "Dual-Core Intel(R) Xeon(R) Processor 7200 Series"},
    {173, "Quad-Core Intel(R) Xeon(R) Processor 7300 Series"},
    {174, "Quad-Core Intel(R) Xeon(R) Processor 7400 Series"},
    {175, "Multi-Core Intel(R) Xeon(R) Processor 7400 Series"},
    {176, "Pentium(R) III Xeon(TM) Processor"},
    {177, "Pentium(R) III Processor with Intel(R) SpeedStep(TM) Technology"},
    {178, "Pentium(R) 4 Processor"},
    {179, "Intel(R) Xeon(R)"},
    {180, "AS400 Family"},
    {181, "Intel(R) Xeon(TM) Processor MP"},
    {182, "AMD Athlon(TM) XP Processor Family"},
    {183, "AMD Athlon(TM) MP Processor Family"},
    {184, "Intel(R) Itanium(R) 2 Processor"},
    {185, "Intel(R) Pentium(R) M Processor"},
    {186, "Intel(R) Celeron(R) D Processor"},
    {187, "Intel(R) Pentium(R) D Processor"},
    {188, "Intel(R) Pentium(R) Processor Extreme Edition"},
    {189, "Intel(R) Core(TM) Solo Processor"},
    {191, "Intel(R) Core(TM)2 Duo Processor"},
    {192, "Intel(R) Core(TM)2 Solo Processor"},
    {193, "Intel(R) Core(TM)2 Extreme Processor"},
    {194, "Intel(R) Core(TM)2 Quad Processor"},
    {195, "Intel(R) Core(TM)2 Extreme mobile Processor"},
    {196, "Intel(R) Core(TM)2 Duo mobile Processor"},
    {197, "Intel(R) Core(TM)2 Solo mobile Processor"},
    {198, "Intel(R) Core(TM) i7 Processor"},
    {199, "Dual-Core Intel(R) Core(TM) Celeron(R) Processor"},
    {200, "IBM390 Family"},
    {201, "G4"},
    {202, "G5"},
    {203, "ESA/390 G6"},
    {204, "z/Architectur base"},
    {205, "Intel(R) Core(TM) i5 processor"},
    {206, "Intel(R) Core(TM) i3 processor"},
    {210, "VIA C7(TM)-M Processor Family"},
    {211, "VIA C7(TM)-D Processor Family"},
    {212, "VIA C7(TM) Processor Family"},
    {213, "VIA Eden(TM) Processor Family"},
    {214, "Multi-Core Intel(R) Xeon(R) Processor"},
    {215, "Dual-Core Intel(R) Xeon(R) Processor 3xxx Series"},
    {216, "Quad-Core Intel(R) Xeon(R) Processor 3xxx Series"},
    {217, "VIA Nano(TM) Processor Family"},
    {218, "Dual-Core Intel(R) Xeon(R) Processor 5xxx Series"},
    {219, "Quad-Core Intel(R) Xeon(R) Processor 5xxx Series"},
    {221, "Dual-Core Intel(R) Xeon(R) Processor 7xxx Series"},
    {222, "Quad-Core Intel(R) Xeon(R) Processor 7xxx Series"},
    {223, "Multi-Core Intel(R) Xeon(R) Processor 7xxx Series"},
    {224, "Multi-Core Intel(R) Xeon(R) processor 3400 Series"},
    {228, "AMD Opteron(TM) 3000 Series Processor"},
    {229, "AMD Sempron(TM) II Processor"},
    {230, "Embedded AMD Opteron(TM) Quad-Core Processor Family"},
    {231, "AMD Phenom(TM) Triple-Core Processor Family"},
    {232, "AMD Turion(TM) Ultra Dual-Core Mobile Processor Family"},
    {233, "AMD Turion(TM) Dual-Core Mobile Processor Family"},
    {234, "AMD Athlon(TM) Dual-Core Processor Family"},
    {235, "AMD Sem,pron(TM) SI Processor Family"},
    {236, "AMD Phenom(TM) II Processor Family"},
    {237, "AMD Athlon(TM) II Processor Family"},
    {238, "Six-Core AMD Opteron(TM) Processor Family"},
    {239, "AMD Sempron(TM) M Processor Family"},
    {250, "i860"},
    {251, "i960"},
    {254, "family2Indicator"},
};

// The 256-entry table, filled once from the list above.
struct FamilyTable {
    const char* names[256];
    FamilyTable()
    {
        for (auto& n : names)
            n = "Undefined";
        for (const auto& f : familyNames)
            names[f.code] = f.text;
    }
};

const FamilyTable& familyTable()
{
    static const FamilyTable t;
    return t;
}

struct Family2Name {
    uint16_t code;
    const char* text;
};
constexpr Family2Name ProcessorFamily2Strings[] = {{260, "SH-3"},     {261, "SH-4"},    {280, "ARM"},
                                                   {281, "StrongARM"}, {300, "6x86"},   {301, "MediaGX"},
                                                   {302, "MII"},       {320, "WinChip"}, {350, "DSP"},
                                                   {500, "Video Processor"}};

} // namespace

const char* processorFamilyName(unsigned code)
{
    return code < 256 ? familyTable().names[code] : "Undefined";
}

DmiProcessor::DmiProcessor(const DmiElement& e)
    : DmiElement(e), processorType(0), processorFamily(0), processorId{}, voltage(0), externalClock(0), maxSpeed(0),
      currentSpeed(0), isSocketPopulated(false), cpuStatus(CpuStatusUnknown), processorUpgrade(ProcessorUpgradeUndefined),
      L1CacheHandle(0), L2CacheHandle(0), L3CacheHandle(0), coreCount(-1), coreEnabled(-1), threadCount(-1),
      processorCharacteristics(0), procfamily2(0), family2(0), processorFamily2(ProcessorFamily2None)
{
    name = "Processor";
}

void DmiProcessor::decode()
{
    uint8_t v = 0;
    _getString(4, socketDesignation);
    if (_get(5, v)) {
        processorType = v;
        strProcessorType = ProcessorTypeStrings[v <= 6 ? v : 0];
    }
    if (_get(6, v)) {
        processorFamily = v;
        if (v != 255)
            strProcessorFamily = processorFamilyName(v);
    }
    _getString(7, processorManufacturer);
    if (_has(8, 8))
        memcpy(processorId, data + 8, 8);
    _getString(16, processorVersion);
    _get(17, voltage);
    _getNonZero(18, externalClock);
    _getNonZero(20, maxSpeed);
    _getNonZero(22, currentSpeed);
    if (_get(24, v)) {
        isSocketPopulated = (v & 0x40) != 0;
        unsigned st = v & 0x07;
        if (st <= 4) {
            cpuStatus = static_cast<CpuStatusEnum>(st);
            strCpuStatus = CPUStatusStrings[st];
        }
    }
    if (_get(25, v) && v <= 44) {
        processorUpgrade = static_cast<ProcessorUpgradeEnum>(v);
        strProcessorUpgrade = ProcessorUpgradeStrings[v];
    }
    if (length >= 32) {
        _getNonZero(26, L1CacheHandle);
        _getNonZero(28, L2CacheHandle);
        _getNonZero(30, L3CacheHandle);
    }
    if (length >= 35) {
        _getString(32, serialNumber);
        _getString(33, assetTag);
        _getString(34, partNumber);
    }
    if (length >= 40) {
        if (_get(35, v))
            coreCount = v;
        if (_get(36, v))
            coreEnabled = v;
        if (_get(37, v))
            threadCount = v;
        _getNonZero(38, processorCharacteristics);
    }
    if (length >= 42 && strProcessorFamily == "family2Indicator" && _get(40, family2)) {
        if (family2 >= 260 && family2 <= 500) {
            processorFamily2 = static_cast<ProcessorFamily2Enum>(family2);
            for (const auto& f : ProcessorFamily2Strings)
                if (f.code == family2)
                    strProcessorFamily = f.text;
        }
    }
}

void DmiProcessor::print()
{
    DmiElement::print();
    _printField("Socket Designation", socketDesignation);
    _printField("Type", strProcessorType);
    _printField("Family", strProcessorFamily);
    _printField("Manufacturer", processorManufacturer);
    char id[32];
    snprintf(id, sizeof id, "%02X %02X %02X %02X %02X %02X %02X %02X", processorId[0], processorId[1],
             processorId[2], processorId[3], processorId[4], processorId[5], processorId[6], processorId[7]);
    _printField("ID", id);
    _printField("Version", processorVersion);
    _printHex("Voltage", voltage, 2);
    _printField("External Clock (MHz)", externalClock);
    _printField("Max Speed (MHz)", maxSpeed);
    _printField("Current Speed (MHz)", currentSpeed);
    _printField("Populated", isSocketPopulated ? "yes" : "no");
    _printField("Status", strCpuStatus);
    _printField("Upgrade", strProcessorUpgrade);
    _printHex("L1 Cache Handle", L1CacheHandle, 4);
    _printHex("L2 Cache Handle", L2CacheHandle, 4);
    _printHex("L3 Cache Handle", L3CacheHandle, 4);
    _printField("Serial Number", serialNumber);
    _printField("Asset Tag", assetTag);
    _printField("Part Number", partNumber);
    _printField("Core Count", std::to_string(coreCount));
    _printField("Core Enabled", std::to_string(coreEnabled));
    _printField("Thread Count", std::to_string(threadCount));
    _printHex("Characteristics", processorCharacteristics, 4);
}
