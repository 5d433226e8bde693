#include "DmiCache.h"

namespace {
const char* const cacheOpMods[] = {"Write Through", "Write Back", "Varies", "Unknown"};
const char* const cacheLocations[] = {"Internal", "External", "Reserved", "Unknown"};
const char* const errorCorrections[] = {"Undefined", "Other",          "Unknown",      "None",
                                        "Parity",    "Single Bit ECC", "Multi Bit ECC"};
const char* const systemCacheTypes[] = {"Undefined", "Other", "Unknown", "Instruction", "Data", "Unified"};
const char* const associativityTypes[] = {"Undefined",
                                          "Other",
                                          "Unknown",
                                          "Direct Mapped",
                                          "2 Way Set-Associative",
                                          "4 Way Set-Associative",
                                          "Fully Associative",
                                          "8-Way Associative",
                                          "16-Way Associative",
                                          "12-way Associative",
                                          "24-way Associative",
                                          "32-way Associative",
                                          "48-way Associative",
                                          "64-way Associative",
                                          "20-way Associative"};
const char* const sramTypes[] = {"Other ", "Unknown ", "Non Burst ", "Burst ", "Pipeline Burst ", "Synchronous ",
                                 "Asynchronous "};

void cacheSize(uint16_t raw, uint16_t& size, CacheGranularityEnum& gran)
{
    if (raw & 0x8000) {
        size = raw & 0x7FFF;
        gran = CacheGranularity64K;
    } else {
        size = raw;
        gran = CacheGranularity1K;
    }
}
} // namespace

DmiCache::DmiCache(const DmiElement& e)
    : DmiElement(e), cacheConfiguration(0), cacheOperationalMode(CacheOpModeUnknown), strCacheOperationalMode("Unknown"),
      cacheEnabledAtBoot(false), cacheLocation(CacheLocationUnknown), strCacheLocation("Unknown"),
      cacheSocketed(false), cacheLevel(0), maxCacheSize(0), maxCacheGranularity(CacheGranularityUnkown),
      installedSize(0), installedSizeGranularity(CacheGranularityUnkown), supportedSRAMType(0), currentSRAMType(0),
      cacheSpeed(0), errorCorrectionType(ErrorCorrectionUndefined), systemCacheType(SystemCacheTypeUndefined),
      strSystemCacheType("Undefined"), associativity(AssociativityTypeUndefined), strAssociativity("Undefined")
{
    name = "Cache";
    handle = 0;
}

void DmiCache::decode()
{
    uint16_t h = 0;
    if (data != nullptr && length >= 4) {
        h = static_cast<uint16_t>(data[2] | (data[3] << 8));
        if (h != 0)
            handle = h;
    }
    _getString(4, socketDesignation);
    _getNonZero(5, cacheConfiguration);
    if (_has(5, 2)) {
        unsigned mode = (cacheConfiguration >> 8) & 0x3;
        cacheOperationalMode = static_cast<CacheOpModeEnum>(mode);
        strCacheOperationalMode = cacheOpMods[mode];
        cacheEnabledAtBoot = (cacheConfiguration & 0x80) != 0;
        unsigned loc = (cacheConfiguration >> 5) & 0x3;
        cacheLocation = static_cast<CacheLocationEnum>(loc);
        strCacheLocation = cacheLocations[loc];
        cacheSocketed = (cacheConfiguration & 0x08) != 0;
        cacheLevel = cacheConfiguration & 0x07;
    }
    uint16_t w = 0;
    if (_get(7, w))
        cacheSize(w, maxCacheSize, maxCacheGranularity);
    if (_get(9, w))
        cacheSize(w, installedSize, installedSizeGranularity);
    _get(11, supportedSRAMType);
    _get(13, currentSRAMType);
    _get(15, cacheSpeed);
    uint8_t v = 0;
    if (_get(16, v)) {
        errorCorrectionType = static_cast<ErrorCorrectionEnum>(v);
        if (v <= 6)
            strErrorCorrectionType = errorCorrections[v];
    }
    if (_get(17, v)) {
        systemCacheType = static_cast<SystemCacheTypeEnum>(v);
        if (v <= 5)
            strSystemCacheType = systemCacheTypes[v];
    }
    if (_get(18, v)) {
        associativity = static_cast<AssociativityTypeEnum>(v);
        if (v <= 14)
            strAssociativity = associativityTypes[v];
    }
}

std::string DmiCache::getSRAMTypes(uint16_t mask)
{
    std::string s;
    for (unsigned bit = 0; bit < 7; ++bit)
        if (mask & (1u << bit))
            s += sramTypes[bit];
    return s;
}

void DmiCache::print()
{
    DmiElement::print();
    _printField("Socket Designation", socketDesignation);
    _printHex("Configuration", cacheConfiguration, 4);
    _printField("Operational Mode", strCacheOperationalMode);
    _printField("Enabled At Boot", cacheEnabledAtBoot ? "yes" : "no");
    _printField("Location", strCacheLocation);
    _printField("Socketed", cacheSocketed ? "yes" : "no");
    _printField("Level", cacheLevel);
    _printField("Maximum Size", std::to_string(maxCacheSize) + (maxCacheGranularity == CacheGranularity64K ? " x 64 KB" : " KB"));
    _printField("Installed Size",
                std::to_string(installedSize) + (installedSizeGranularity == CacheGranularity64K ? " x 64 KB" : " KB"));
    _printField("Supported SRAM Types", getSRAMTypes(supportedSRAMType));
    _printField("Installed SRAM Type", getSRAMTypes(currentSRAMType));
    _printField("Speed (ns)", cacheSpeed);
    _printField("Error Correction Type", strErrorCorrectionType);
    _printField("System Type", strSystemCacheType);
    _printField("Associativity", strAssociativity);
}
