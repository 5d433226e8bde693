// Stand-in for the host's user authorization service (not part of the
// system): "CheckPermissions" on the service in "root/cimv2" answers 5 for
// the users named in a root-owned list, one name a line, and 0 for anyone
// else. A list that anyone but root could have written grants nothing.

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "CmpiCpp.h"
#include "Host/HostSeam.h"
#include "KAVExport.h"

using namespace CmpiCpp;

namespace {

const char* const kUsers = "/etc/cim/authorized-users";

bool listed(const std::string& user) {
  const std::string path = KAVHost::hostPath(kUsers);
  struct stat st;
  if (user.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
      (st.st_mode & 022) != 0)
    return false;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line == user) return true;
  return false;
}

class UserAuthorization : public CmpiMethodProvider {
 public:
  explicit UserAuthorization(const CMPIBroker* broker) : _broker(broker) {}
  const CMPIBroker* getBroker() override { return _broker; }

  void invokeMethod(const CmpiContext&, const CmpiObjectPath&, const CmpiName& method, const CmpiArgs& in,
                    CmpiMethodResult& result) override {
    if (method != CmpiName("CheckPermissions")) throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    std::string user = in.getArg("User").str();
    result.deliver(static_cast<CMPIUint16>(listed(user) ? 5 : 0));
  }

 private:
  const CMPIBroker* _broker;
};

}  // namespace

extern "C" {

KAV_EXPORT CMPIMethodMI* _Generic_Create_MethodMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                  CMPIStatus*) {
  if (name == nullptr || CmpiName(name) != CmpiName("KAVUserAuthorization")) return nullptr;
  CmpiMethodProvider* p = new UserAuthorization(mb);
  p->incRefcount();
  return p->getMethodMI();
}

}  // extern "C"
