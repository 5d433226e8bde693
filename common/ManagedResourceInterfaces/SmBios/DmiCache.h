#ifndef KAV_DMICACHE_H
#define KAV_DMICACHE_H
#include "DmiElement.h"

enum CacheOpModeEnum : int { CacheOpModeWriteThrough = 0, CacheOpModeWriteBack, CacheOpModeVaries, CacheOpModeUnknown };
enum CacheLocationEnum : int { CacheLocationInternal = 0, CacheLocationExternal, CacheLocationReserved, CacheLocationUnknown };
enum CacheGranularityEnum : int { CacheGranularityUnkown = 0, CacheGranularity1K = 1, CacheGranularity64K = 2 };
enum ErrorCorrectionEnum : int {
    ErrorCorrectionUndefined = 0,
    ErrorCorrectionOther,
    ErrorCorrectionUnknown,
    ErrorCorrectionNone,
    ErrorCorrectionParity,
    ErrorCorrectionSingleBitECC,
    ErrorCorrectionMultiBitECC
};
enum SystemCacheTypeEnum : int {
    SystemCacheTypeUndefined = 0,
    SystemCacheTypeOther,
    SystemCacheTypeUnknown,
    SystemCacheTypeInstruction,
    SystemCacheTypeData,
    SystemCacheTypeUnified
};
enum AssociativityTypeEnum : int {
    AssociativityTypeUndefined = 0,
    AssociativityTypeOther,
    AssociativityTypeUnknown,
    AssociativityTypeDirectMapped,
    AssociativityType2Way,
    AssociativityType4Way,
    AssociativityTypeFully,
    AssociativityType8Way,
    AssociativityType16Way,
    AssociativityType12Way,
    AssociativityType24Way,
    AssociativityType32Way,
    AssociativityType48Way,
    AssociativityType64Way,
    AssociativityType20Way
};

// Type 7.
class KAV_EXPORT DmiCache : public DmiElement {
public:
    explicit DmiCache(const DmiElement& e);
    void print() override;
    void decode() override;
    std::string getSRAMTypes(uint16_t mask);

    std::string socketDesignation;
    uint16_t cacheConfiguration;
    CacheOpModeEnum cacheOperationalMode;
    std::string strCacheOperationalMode;
    bool cacheEnabledAtBoot;
    CacheLocationEnum cacheLocation;
    std::string strCacheLocation;
    bool cacheSocketed;
    uint8_t cacheLevel;
    uint16_t maxCacheSize;
    CacheGranularityEnum maxCacheGranularity;
    uint16_t installedSize;
    CacheGranularityEnum installedSizeGranularity;
    uint16_t supportedSRAMType;
    uint16_t currentSRAMType;
    uint8_t cacheSpeed;
    ErrorCorrectionEnum errorCorrectionType;
    std::string strErrorCorrectionType;
    SystemCacheTypeEnum systemCacheType;
    std::string strSystemCacheType;
    AssociativityTypeEnum associativity;
    std::string strAssociativity;
};
#endif
