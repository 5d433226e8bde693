#ifndef KAV_KAV_SERVERPRODUCT_H
#define KAV_KAV_SERVERPRODUCT_H
// One blade of a Tarnwick server as a product, with its links to the
// blade's chassis and to the whole system's product.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

class KAV_ServerProduct : public CmpiManagedInstance {
public:
    static const std::string _className; // "KAV_ServerProduct"
    KAV_ServerProduct(Logger& log, const std::string& nameSpace, ComputerSystemMRADataObject& system,
                      ComputerSystemChassisMRADataObject& chassis);
    ~KAV_ServerProduct() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

private:
    const std::string _nameSpace;
    Logger _log;
    ComputerSystemMRADataObject _computerSystemMRADataObject;
    ComputerSystemChassisMRADataObject _computerSystemChassisMRADataObject;
};

inline constexpr AssociationRow ServerProductPhysicalComponentRow = {"KAV_ServerProductPhysicalComponent",
                                                                     "PartComponent", "GroupComponent", SecondEndFirst};
inline constexpr AssociationRow ProductParentChildRow = {"KAV_ProductParentChild", "Child", "Parent", SecondEndFirst};
using KAV_ServerProductPhysicalComponent = Association<ServerProductPhysicalComponentRow>; // chassis, product
using KAV_ProductParentChild = Association<ProductParentChildRow>;                         // product, aggregate

} // namespace KAV

#endif
