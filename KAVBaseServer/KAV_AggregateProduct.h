/*
 * Declares the managed instance for a whole multi-blade server, which answers with its class name,
 * path and instance like the other members of the provider's collection.
 */
#ifndef KAV_KAV_AGGREGATEPRODUCT_H
#define KAV_KAV_AGGREGATEPRODUCT_H
// A Tarnwick server as one product assembled from its blades.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

class KAV_AggregateProduct : public CmpiManagedInstance {
public:
    static const std::string _className; // "KAV_AggregateProduct"
    KAV_AggregateProduct(Logger& log, const std::string& nameSpace, ComputerSystemMRADataObject& record);
    ~KAV_AggregateProduct() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

private:
    const std::string _nameSpace;
    Logger _log;
    // Held by value, so the product does not depend on the factory's local record, which is gone
    // once the build returns.
    ComputerSystemMRADataObject _computerSystemMRADataObject;
};

} // namespace KAV

#endif
