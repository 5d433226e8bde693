#ifndef KAV_TEST_OMHARNESS_H
#define KAV_TEST_OMHARNESS_H
// Loads provider modules into the stand-in object manager, in the test's
// own process, on the default simulated server under a private root, and
// drives them as a management client would: every request goes through
// the object manager's dispatch and the modules' CMPI function tables.
// Log lines of the sources named are captured from their text logs.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "TestSupport.h"

namespace KAVTest {

// The filters of an association request; null for none.
struct OmFilter {
    const char* assocClass = nullptr;
    const char* resultClass = nullptr;
    const char* role = nullptr;
    const char* resultRole = nullptr;
    const char** properties = nullptr;
};

class OmHarness {
public:
    struct Options {
        // Registration lines: "namespace class superclass|- provider module [kinds]".
        std::string registrations;
        // Log sources whose text log is switched on (before any module loads).
        std::vector<std::string> logSources;
        std::string hostName = "fwhost";
    };
    explicit OmHarness(const Options& options);
    ~OmHarness();
    OmHarness(const OmHarness&) = delete;
    OmHarness& operator=(const OmHarness&) = delete;

    Cimom::ObjectManager& om() { return *_om; }
    const CMPIBroker* broker() { return _om->broker(); }
    const std::string& hostName() const { return _host; }
    const TempRoot& root() const { return _root; }
    CmpiCpp::CmpiObjectPath path(const std::string& text); // the object manager's text form
    // The text of a path with the local host ("//host/" before text).
    std::string local(const std::string& text) const { return "//" + _host + "/" + text; }

    // Requests; failures throw CmpiCpp::CmpiStatus.
    std::vector<std::string> enumerateNames(const std::string& ns, const std::string& cls);
    std::vector<CmpiCpp::CmpiInstance> enumerate(const std::string& ns, const std::string& cls,
                                                 const char** properties = nullptr);
    CmpiCpp::CmpiInstance get(const std::string& path);
    using Filter = OmFilter;
    // Paths (as texts) of the association requests' answers: for the
    // instance forms, the paths of the instances delivered.
    std::vector<std::string> associators(const std::string& path, const Filter& f = Filter());
    std::vector<std::string> associatorNames(const std::string& path, const Filter& f = Filter());
    std::vector<std::string> references(const std::string& path, const Filter& f = Filter());
    std::vector<std::string> referenceNames(const std::string& path, const Filter& f = Filter());
    CmpiCpp::CmpiData invoke(const std::string& path, const std::string& method, const CmpiCpp::CmpiArgs& in,
                             CmpiCpp::CmpiArgs* out = nullptr);
    CmpiCpp::CmpiArgs args(); // an empty argument list

    // The status a call fails with, or CMPI_RC_OK.
    static CmpiCpp::CmpiStatus failure(const std::function<void()>& call);

    // The captured lines of a source since the last take: "[source][Level] message".
    std::vector<std::string> takeLog(const std::string& source);

private:
    std::vector<std::string> _assoc(Cimom::ObjectManager::AssocOp op, const std::string& path, const Filter& f);
    TempRoot _root;
    TempDir _cwd{true};
    std::string _host;
    std::unique_ptr<Cimom::ObjectManager> _om;
    struct Ctx;
    std::unique_ptr<Ctx> _ctx;
    std::map<std::string, size_t> _taken;
};

} // namespace KAVTest

#endif
