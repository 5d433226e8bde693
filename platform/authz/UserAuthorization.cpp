// Stand-in for the host's user authorization service (not part of the
// system): "CheckPermissions" on the service in "root/cimv2" answers 5 for
// the users named in a root-owned list, one name a line, and 0 for anyone
// else; a line "name N" answers N for that user instead (the host's other
// answers). A list that anyone but root could have written grants nothing.

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "CmpiCpp.h"
#include "Host/HostSeam.h"
#include "KAVExport.h"

using namespace CmpiCpp;

namespace {

const char* const kUsers = "/etc/cim/authorized-users";

CMPIUint16 answerFor(const std::string& user) {
  const std::string path = KAVHost::hostPath(kUsers);
  struct stat st;
  if (user.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
      (st.st_mode & 022) != 0)
    return 0;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line == user) return 5;
    const std::string answer = line.compare(0, user.size() + 1, user + " ") == 0 ? line.substr(user.size() + 1) : "";
    if (!answer.empty() && answer.size() <= 5 && answer.find_first_not_of("0123456789") == std::string::npos &&
        std::stoul(answer) <= 0xFFFF)
      return static_cast<CMPIUint16>(std::stoul(answer));
  }
  return 0;
}

class UserAuthorization : public CmpiMethodProvider {
 public:
  explicit UserAuthorization(const CMPIBroker* broker) : _broker(broker) {}
  const CMPIBroker* getBroker() override { return _broker; }

  void invokeMethod(const CmpiContext&, const CmpiObjectPath&, const CmpiName& method, const CmpiArgs& in,
                    CmpiMethodResult& result) override {
    if (method != CmpiName("CheckPermissions")) throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    std::string user = in.getArg("User").str();
    result.deliver(answerFor(user));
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
