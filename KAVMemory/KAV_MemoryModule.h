#ifndef KAV_KAV_MEMORYMODULE_H
#define KAV_KAV_MEMORYMODULE_H
// An installed memory module (DIMM), from its socket's record.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_MemoryModule : public CmpiManagedInstance {
public:
    static const std::string _name;
    static const unsigned short MemoryFormFactorUnknown = 0;
    static const unsigned short MemoryFormFactorOther = 1;
    static const unsigned short MemoryFormFactorDIMM = 8;
    static const unsigned short MemoryTypeUnknown = 0;
    static const unsigned short MemoryTypeOther = 1;
    static const unsigned short MemoryTypeDRAM = 2;
    static const unsigned short MemoryTypeEDO = 4;
    static const unsigned short MemoryTypeSDRAM = 17;

    KAV_MemoryModule(Logger& log, const std::string& nameSpace, int id, const MemoryMRAMemModuleSlotObject& rec);
    ~KAV_MemoryModule() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void getCaption(std::string& caption);
    const MemoryMRAMemModuleSlotObject& record() const { return _moduleSlotDO; }
    std::string tag();

    bool failureIndicationSent;

private:
    MemoryMRAMemModuleSlotObject _moduleSlotDO;
    const std::string _nameSpace;
    Logger _log;
    int _id;
    unsigned short _status;
    bool _firstStatus;
};

} // namespace KAV

#endif
