// The installer's four associations: the service with its capabilities
// and with the host system, and each job with the service twice.
#pragma once

#include "PathAssociation.h"

namespace KAV {

// The element-capabilities association also says that the capabilities
// are the service's default and current ones.
class ElementCapabilitiesAssociation : public EndAssociation {
 public:
  static const CMPIUint16 PQIServiceCharacteristicDefault = 2;
  static const CMPIUint16 PQIServiceCharacteristicCurrent = 3;
  using EndAssociation::EndAssociation;

 protected:
  void addProperties(CmpiCpp::CmpiInstance& inst) override {
    CmpiCpp::CmpiArray a = CmpiCpp::makeCmpiArray(CmpiCpp::CmpiBroker(KAVUtil::getBroker()), 2, CMPI_uint16);
    a.setElementAt(0, PQIServiceCharacteristicDefault);
    a.setElementAt(1, PQIServiceCharacteristicCurrent);
    inst.addProperty("Characteristics", a);
  }
};

// Constructor ends: (service, capabilities), (service, system path),
// (service, job), (service, job).
constexpr AssociationRow PQInstallerElementCapabilitiesRow = {"KAV_PQInstallerElementCapabilities", "ManagedElement",
                                                              "Capabilities", FirstEndFirst};
constexpr AssociationRow PQInstallerHostedServiceRow = {"KAV_PQInstallerHostedService", "Dependent", "Antecedent",
                                                        SecondEndFirst};
constexpr AssociationRow PQInstallerJobHostedDependencyRow = {"KAV_PQInstallerJobHostedDependency", "Antecedent",
                                                              "Dependent", FirstEndFirst};
constexpr AssociationRow PQInstallerOwningJobElementRow = {"KAV_PQInstallerOwningJobElement", "OwningElement",
                                                           "OwnedElement", FirstEndFirst};

using KAV_PQInstallerElementCapabilities =
    Association<PQInstallerElementCapabilitiesRow, ElementCapabilitiesAssociation>;
using KAV_PQInstallerHostedService = Association<PQInstallerHostedServiceRow>;
using KAV_PQInstallerJobHostedDependency = Association<PQInstallerJobHostedDependencyRow>;
using KAV_PQInstallerOwningJobElement = Association<PQInstallerOwningJobElementRow>;

}  // namespace KAV
