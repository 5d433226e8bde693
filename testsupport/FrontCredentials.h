#ifndef KAV_TESTSUPPORT_FRONTCREDENTIALS_H
#define KAV_TESTSUPPORT_FRONTCREDENTIALS_H
// Throwaway credentials for the CIM-XML fronts a test program starts and
// the wbemcli it runs: made once per program, in a directory of its own,
// for the user the test runs as. Fronts find them as their default
// credentials file ($KAV_CIMXML_CREDENTIALS), wbemcli through its host
// indirection file (see runCommand), so that tests that start a front and
// ask it with wbemcli need not know of them.

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Front.h"
#include "TestSupport.h"

namespace KAVTest {

struct FrontCredentials {
    FrontCredentials()
    {
        struct passwd* pw = getpwuid(geteuid());
        user = pw ? pw->pw_name : "root";
        unsigned char random[12];
        FILE* r = fopen("/dev/urandom", "rb");
        if (r == nullptr || fread(random, 1, sizeof random, r) != sizeof random)
            abort();
        fclose(r);
        char hex[3];
        for (unsigned char b : random) {
            snprintf(hex, sizeof hex, "%02x", b);
            password += hex;
        }
        file = dir("credentials");
        writeFile(file, user + ":" + CimXml::hashPassword(password) + "\n");
        chmod(file.c_str(), 0600);
        setenv("KAV_CIMXML_CREDENTIALS", file.c_str(), 1);
        useWbemcliLogin(user, password, dir("wbemcli.ind"));
    }
    TempDir dir;
    std::string user, password, file;
};

// Made before main, so that every front of the program finds them.
inline FrontCredentials frontCredentials;

// A credentials file in dir for a front of the test's own: the test's user
// and one more, with that password.
inline std::string credentialsWith(const TempDir& dir, const std::string& user, const std::string& password)
{
    std::string file = dir("credentials");
    writeFile(file, frontCredentials.user + ":" + CimXml::hashPassword(frontCredentials.password) + "\n" + user +
                        ":" + CimXml::hashPassword(password) + "\n");
    chmod(file.c_str(), 0600);
    return file;
}

} // namespace KAVTest

#endif
