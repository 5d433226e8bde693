#ifndef CIMOM_CIMXML_TESTS_AUTHORITY_H
#define CIMOM_CIMXML_TESTS_AUTHORITY_H
// A throwaway certificate authority of a test's, made with openssl in the
// test's directory, and the listeners' certificates it signs.

#include <string>
#include <sys/stat.h>

#include "TestSupport.h"
#include "WbemcliText.h" // (quoted)

namespace {

// A key and the certificate for it (PEM files).
struct Certified {
    std::string certificate, key;
};

class Authority {
public:
    // Its key and certificate as dir/NAME.key and dir/NAME.pem.
    Authority(const std::string& dir, const std::string& name) : _dir(dir)
    {
        certificate = dir + "/" + name + ".pem";
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "
            "'/CN=Test authority " + name + "' -addext basicConstraints=critical,CA:TRUE -addext "
            "keyUsage=critical,keyCertSign,cRLSign -keyout " + KAVTest::quoted(dir + "/" + name + ".key") +
            " -out " + KAVTest::quoted(certificate));
        _key = dir + "/" + name + ".key";
    }
    // A listener's key (EC, or RSA) and certificate for the subject's
    // other names ("DNS:localhost,IP:127.0.0.1") and the purposes given
    // (its extended key usage; none: no such extension), signed by it, as
    // dir/NAME.key and dir/NAME.pem (the key readable by its owner only).
    Certified issue(const std::string& name, const std::string& altNames, bool rsa = false,
                    const std::string& purposes = "serverAuth")
    {
        Certified made;
        made.key = _dir + "/" + name + ".key";
        made.certificate = _dir + "/" + name + ".pem";
        const std::string request = _dir + "/" + name + ".csr", extensions = _dir + "/" + name + ".ext";
        KAVTest::writeFile(extensions, "subjectAltName=" + altNames + "\n" +
                                           (purposes.empty() ? "" : "extendedKeyUsage=" + purposes + "\n"));
        run(std::string("openssl req -newkey ") + (rsa ? "rsa:3072" : "ec -pkeyopt ec_paramgen_curve:prime256v1") +
            " -nodes -subj /CN=" + name + " -keyout " +
            KAVTest::quoted(made.key) + " -out " + KAVTest::quoted(request));
        run("openssl x509 -req -days 1 -in " + KAVTest::quoted(request) + " -CA " + KAVTest::quoted(certificate) +
            " -CAkey " + KAVTest::quoted(_key) + " -set_serial " + std::to_string(++_serial) + " -extfile " +
            KAVTest::quoted(extensions) + " -out " + KAVTest::quoted(made.certificate));
        chmod(made.key.c_str(), 0600);
        return made;
    }
    // Whether every step so far succeeded; else what failed.
    bool ok() const { return _problem.empty(); }
    const std::string& problem() const { return _problem; }
    std::string certificate; // PEM file

private:
    void run(const std::string& command)
    {
        KAVTest::CommandRun r = KAVTest::runCommand(command + " 2>&1");
        if (r.status != 0 && _problem.empty())
            _problem = command + ": " + r.output;
    }
    std::string _dir, _key, _problem;
    unsigned _serial = 0;
};

} // namespace

#endif
