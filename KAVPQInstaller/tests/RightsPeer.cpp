// A host authorization service for the installer's tests: "CheckPermissions"
// answers, for any user, the number written in "/etc/cim/rights-answer" of
// the test's root (0 when there is none), so that every answer the host may
// give can be put to the installer.

#include <fstream>
#include <string>

#include "CmpiCpp.h"
#include "Host/HostSeam.h"
#include "KAVExport.h"

using namespace CmpiCpp;

namespace {

class RightsPeer : public CmpiMethodProvider {
 public:
  explicit RightsPeer(const CMPIBroker* broker) : _broker(broker) {}
  const CMPIBroker* getBroker() override { return _broker; }

  void invokeMethod(const CmpiContext&, const CmpiObjectPath&, const CmpiName& method, const CmpiArgs&,
                    CmpiMethodResult& result) override {
    if (method != CmpiName("CheckPermissions")) throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    unsigned answer = 0;
    std::ifstream in(KAVHost::hostPath("/etc/cim/rights-answer"));
    in >> answer;
    result.deliver(static_cast<CMPIUint16>(answer));
  }

 private:
  const CMPIBroker* _broker;
};

}  // namespace

extern "C" {

KAV_EXPORT CMPIMethodMI* _Generic_Create_MethodMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                  CMPIStatus*) {
  if (name == nullptr || CmpiName(name) != CmpiName("KAVRightsPeer")) return nullptr;
  CmpiMethodProvider* p = new RightsPeer(mb);
  p->incRefcount();
  return p->getMethodMI();
}

}  // extern "C"
