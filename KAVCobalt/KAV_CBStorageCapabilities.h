#ifndef KAV_KAV_CBSTORAGECAPABILITIES_H
#define KAV_KAV_CBSTORAGECAPABILITIES_H
// The redundancy that the data drives of a controller allow, published
// for the primordial pool (empty array id) and for each array pool.

#include <string>

#include "CBArrayInstance.h"
#include "CobaltZCTArray.h"

namespace KAV {

class KAV_CBStorageCapabilities : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBStorageCapabilities"
    static const int ElementTypeStoragePool = 5;

    KAV_CBStorageCapabilities(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                              CobaltZCTArray& ZCTArray, CobaltController* cb);
    ~KAV_CBStorageCapabilities() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    std::string getArrayID() const { return _arrayID; }

private:
    const std::string _arrayID;
};

} // namespace KAV

#endif
