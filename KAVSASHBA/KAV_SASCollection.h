#ifndef KAV_KAV_SASCOLLECTION_H
#define KAV_KAV_SASCOLLECTION_H
// The module's consolidated status: one collection whose group status is
// the worst condition over every HBA the library reports, read live.

#include "KAV_SASElement.h"
#include "SasRecords.h"

namespace KAV {

class KAV_SASStorageSpecificCollection : public KAV_SASElement {
public:
    static const std::string _name;
    KAV_SASStorageSpecificCollection(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hbaList)
        : KAV_SASElement(_name, log, nameSpace), _hbalist(hbaList)
    {
    }
    // The roll-up: 2, 3, 6 or 0 as an operational status.
    CMPIUint16 groupStatus() const;

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    SAS_LL_HBA* _hbalist;
};

} // namespace KAV

#endif
