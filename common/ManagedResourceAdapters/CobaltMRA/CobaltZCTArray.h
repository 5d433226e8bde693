#ifndef KAV_COBALT_ZCT_ARRAY_H
#define KAV_COBALT_ZCT_ARRAY_H
// The value record of one array: the physical drives that logical drives
// are built on, with the spares assigned to them, and the provider's
// snapshots of both lists.

#include <string>
#include <vector>

#include "CobaltPhysicalDisk.h"
#include "CobaltRecordHelpers.h"
#include "KAVExport.h"
#include "Logger.h"

class KAV_EXPORT CobaltZCTArray {
public:
    CobaltZCTArray();
    explicit CobaltZCTArray(Logger& log);
    CobaltZCTArray(const CobaltZCTArray& other) = default;
    CobaltZCTArray& operator=(const CobaltZCTArray& other) = default;
    virtual ~CobaltZCTArray();

    std::string getArrayID() const { return _arrayID; }
    void setArrayID(std::string id) { _arrayID = id; }
    void getLastDataDisks(std::vector<CobaltPhysicalDisk>& out) const { out = _lastDataDisks.get(); }
    void setLastDataDisks(std::vector<CobaltPhysicalDisk>& disks) { _lastDataDisks.set(disks); }
    void getLastSpareDisks(std::vector<CobaltPhysicalDisk>& out) const { out = _lastSpareDisks.get(); }
    void setLastSpareDisks(std::vector<CobaltPhysicalDisk>& disks) { _lastSpareDisks.set(disks); }

    std::vector<CobaltPhysicalDisk> dataDisks;
    std::vector<CobaltPhysicalDisk> spareDisks;

private:
    Logger _log;
    std::string _arrayID = "Undefined";
    CobaltRecord::Guarded<std::vector<CobaltPhysicalDisk>> _lastDataDisks;
    CobaltRecord::Guarded<std::vector<CobaltPhysicalDisk>> _lastSpareDisks;
};

KAV_EXPORT bool CBZCTArrayInVector(CobaltZCTArray& array, std::vector<CobaltZCTArray>& arrays);
KAV_EXPORT void findNewCBZCTArrays(std::vector<CobaltZCTArray>& previous, std::vector<CobaltZCTArray>& current,
                                   std::vector<CobaltZCTArray>& found);
KAV_EXPORT void findRemovedCBZCTArrays(std::vector<CobaltZCTArray>& previous, std::vector<CobaltZCTArray>& current,
                                       std::vector<CobaltZCTArray>& removed);
KAV_EXPORT long findZCTArrayInVector(std::string arrayID, std::vector<CobaltZCTArray>& arrays);

#endif
