#ifndef KAV_KAV_CBSTORAGEPOOL_H
#define KAV_KAV_CBSTORAGEPOOL_H
// The concrete pool of one array of a controller. Each controller is
// shown as one array, so the pool reports the space of every drive of the
// controller, the same as the controller's primordial pool.

#include <cstdint>
#include <string>

#include "CBArrayInstance.h"
#include "CobaltZCTArray.h"

namespace KAV {

// The managed space of a controller's drives in bytes, both sums over the
// last-seen drive list, so the remaining space never exceeds the total.
struct CBManagedSpace {
    uint64_t total = 0;
    uint64_t remaining = 0;
};
CBManagedSpace cbManagedSpace(CobaltController* cb);

class KAV_CBStoragePool : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBStoragePool"

    KAV_CBStoragePool(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                      CobaltZCTArray& ZCTArray, CobaltController* cb);
    ~KAV_CBStoragePool() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    std::string getArrayID() const { return _arrayID; }

private:
    const std::string _arrayID;
};

} // namespace KAV

#endif
