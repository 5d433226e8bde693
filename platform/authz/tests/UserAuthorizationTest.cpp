// The stand-in authorization service through the object manager: 5 only
// for users of the root-owned list, or the answer their line gives.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "OmHarness.h"

namespace {

const std::string kService =
    "root/cimv2:VMware_UserAuthorizationService.Name=\"VMware:UserAuthorizationService\"";

CMPIUint16 check(KAVTest::OmHarness& om, const std::string& user) {
  CmpiCpp::CmpiArgs in = om.args();
  in.addArg("User", user);
  return static_cast<CMPIUint16>(om.invoke(om.local(kService), "CheckPermissions", in));
}

TEST(UserAuthorization, GrantsListedUsersOfARootOwnedListOnly) {
  KAV_NEED_ROOT("the list must be owned by root");
  KAVTest::OmHarness om({"root/cimv2 VMware_UserAuthorizationService CIM_EnabledLogicalElement KAVUserAuthorization " AUTHZ_MODULE
                         " method\n",
                         {}, "authzhost"});
  const std::string list = om.root()("/etc/cim/authorized-users");
  EXPECT_EQ(0, check(om, "root"));  // no list: nobody
  KAVTest::writeFile(list, "root\nfwadmin\nreader 3\nodd 3x\nhuge 65536\n");
  ASSERT_EQ(0, chmod(list.c_str(), 0644));
  struct Case { const char* user; CMPIUint16 answer; } cases[] = {
      {"root", 5}, {"fwadmin", 5}, {"fwadmi", 0}, {"", 0}, {"guest", 0},
      {"reader", 3}, {"odd", 0}, {"huge", 0},  // "name N" answers N
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, check(om, c.user)) << c.user;
  ASSERT_EQ(0, chmod(list.c_str(), 0666));  // anyone could have added a name
  EXPECT_EQ(0, check(om, "root"));
  EXPECT_EQ(CMPI_RC_ERR_METHOD_NOT_FOUND, KAVTest::OmHarness::failure([&] {
              om.invoke(om.local(kService), "Other", om.args());
            }).getRC());
}

}  // namespace
