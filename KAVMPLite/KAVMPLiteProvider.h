#ifndef KAV_KAVMPLITEPROVIDER_H
#define KAV_KAVMPLITEPROVIDER_H
// The management processor module: each processor with its controller and
// firmware, their links to the central system and to the processor's PCI
// functions, the collection of all processors with its consolidated status
// view, built once from the management processor adapter; "PerformWork"
// turns the processors' alarms and the collection's changes into alerts
// and posts the collection's status. A client excludes a processor from
// the roll-up through "Included" of its membership.

#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "DataStore.h"
#include "HardwareProvider.h"
#include "KAVEVFilters.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MPMRA/MPMRA.h"

namespace KAV {

class KAVMPLiteProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVMPLite"
    static const std::string providerNameSpace; // "root/qnz"

    KAVMPLiteProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVMPLiteProvider() override;

    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void modifyInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& inst, const char** properties) override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
    // The collection's roll-up from every instance, afresh.
    void _recomputeCollection(bool policyChanged);

    EVFilterReference _filterReference;
    std::unique_ptr<DataStore> _filter;
    std::vector<bool> _filterEV;
    std::unique_ptr<MPMRA> _mpMRA;
};

} // namespace KAV

#endif
