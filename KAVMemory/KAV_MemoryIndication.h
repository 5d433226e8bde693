#ifndef KAV_KAV_MEMORYINDICATION_H
#define KAV_KAV_MEMORYINDICATION_H
// Turns one memory event into an alert indication and, for a failed module
// and a redundancy change, into the trap the management processor relays.

#include <list>
#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "IndicationDB.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MPMRA/MPMRASMIF.h"

namespace KAV {

class KAV_MemoryModule;

class KAV_MemoryIndication {
public:
    static const int MemoryFailed = 1;
    static const int MemoryError = 2;
    static const int MemoryRedundancyDegraded = 3;
    static const int MemoryRedundancyRestored = 4;
    static const int MemoryHeartBeat = 100;
    static const std::string _name;

    KAV_MemoryIndication(Logger& log, const std::string& nameSpace);
    ~KAV_MemoryIndication();
    KAV_MemoryIndication(const KAV_MemoryIndication&) = delete;
    KAV_MemoryIndication& operator=(const KAV_MemoryIndication&) = delete;

    void sendIndication(int eventID, const std::string& elementPath, const std::string& descriptionAddition,
                        const CmpiCpp::CmpiContext& context, KAV_MemoryModule* element);


private:
    const std::string _nameSpace;
    Logger _log;
    std::unique_ptr<IndicationDB> _memoryDB;
};

} // namespace KAV

#endif
