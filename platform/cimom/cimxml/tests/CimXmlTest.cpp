// The CIM-XML front checked with a client no one here wrote (Debian's
// sblim-wbemcli): its answers must show, value for value, what the object
// manager's own client is answered over the socket.

#include <arpa/inet.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <crypt.h>
#include <dlfcn.h>
#include <gnutls/crypto.h>
#include <dirent.h>
#include <gnutls/gnutls.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>
#include <gnutls/gnutls.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <microhttpd.h>

#include "AnswerRead.h"
#include "CimXml.h"
#include "CmpiCpp.h"
#include "Front.h"
#include "Http.h"
#include "FrontCredentials.h"
#include "Handshakes.h"
#include "ObjectManagerPeers.h"
#include "OtherUser.h"
#include "ObjectManager.h"
#include "ScalarText.h"
#include "ToyFixture.h"
#include "XmlRead.h"

using nlohmann::json;
using ToyTest::Toy;

// What the logins ran, seen from here: these definitions are taken before
// the libraries' own, which they call.
namespace {

struct Crypted {
    std::string setting, hash;
};
std::mutex cryptedMutex;
std::vector<Crypted> crypted;
std::atomic<bool> hmacFails{false};

std::vector<Crypted> cryptsRun()
{
    std::lock_guard<std::mutex> lock(cryptedMutex);
    return crypted;
}

} // namespace

extern "C" char* crypt_r(const char* phrase, const char* setting, struct crypt_data* data) __THROW
{
    using Real = char* (*)(const char*, const char*, struct crypt_data*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "crypt_r"));
    char* h = real(phrase, setting, data);
    std::lock_guard<std::mutex> lock(cryptedMutex);
    crypted.push_back({setting, h && h[0] != '*' ? h : ""});
    return h;
}

extern "C" int gnutls_hmac_fast(gnutls_mac_algorithm_t algorithm, const void* key, size_t keylen, const void* text,
                                size_t textlen, void* digest)
{
    using Real = int (*)(gnutls_mac_algorithm_t, const void*, size_t, const void*, size_t, void*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gnutls_hmac_fast"));
    if (hmacFails)
        return GNUTLS_E_INTERNAL_ERROR;
    return real(algorithm, key, keylen, text, textlen, digest);
}

// What the HTTP server's tests see of the library: a connection's thread
// held where the server reads a request's headers, at a test's word, or
// every TLS handshake held before it begins (the library's threads slow to
// come to them), each let go at the test's word or once the server stops.
namespace {

struct LibraryHold {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false;      // the next request's headers are held
    bool holding = false;    // a thread of the library's is held there
    bool handshakes = false; // every handshake begun is held
    bool stopping = false;   // in MHD_stop_daemon
    void arm()
    {
        std::lock_guard<std::mutex> lock(m);
        armed = true;
    }
    void holdHandshakes(bool hold)
    {
        std::lock_guard<std::mutex> lock(m);
        handshakes = hold;
        cv.notify_all();
    }
    bool held()
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(30), [this] { return holding; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m);
        holding = armed = false;
        cv.notify_all();
    }
} libraryHold;

} // namespace

extern "C" int MHD_get_connection_values(struct MHD_Connection* connection, enum MHD_ValueKind kind,
                                         MHD_KeyValueIterator iterator, void* cls)
{
    using Real = int (*)(struct MHD_Connection*, enum MHD_ValueKind, MHD_KeyValueIterator, void*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "MHD_get_connection_values"));
    {
        std::unique_lock<std::mutex> lock(libraryHold.m);
        if (libraryHold.armed && !libraryHold.holding) {
            libraryHold.holding = true;
            libraryHold.cv.notify_all();
            libraryHold.cv.wait(lock, [] { return !libraryHold.holding || libraryHold.stopping; });
        }
    }
    return real(connection, kind, iterator, cls);
}

// (Seen by the library, which the build's hidden symbols would not let it.)
extern "C" __attribute__((visibility("default"))) int gnutls_handshake(gnutls_session_t session)
{
    using Real = int (*)(gnutls_session_t);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gnutls_handshake"));
    {
        std::unique_lock<std::mutex> lock(libraryHold.m);
        libraryHold.cv.wait(lock, [] { return !libraryHold.handshakes || libraryHold.stopping; });
    }
    return real(session);
}

extern "C" void MHD_stop_daemon(struct MHD_Daemon* daemon)
{
    using Real = void (*)(struct MHD_Daemon*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "MHD_stop_daemon"));
    {
        std::lock_guard<std::mutex> lock(libraryHold.m);
        libraryHold.stopping = true;
        libraryHold.cv.notify_all();
    }
    real(daemon);
    std::lock_guard<std::mutex> lock(libraryHold.m);
    libraryHold.stopping = false;
    libraryHold.holding = libraryHold.armed = libraryHold.handshakes = false;
}

namespace {

struct Ran {
    int status;
    std::string out;
};

Ran wbemcli(const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args);
    return {r.status, r.output};
}

std::string shellQuoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Whom a connection comes from, as if each address were another host's:
// for the tests of what clients counted by their addresses may do.
CimXml::PeerOwner byAddress(const sockaddr_storage&, const sockaddr_storage&)
{
    return CimXml::PeerOwner();
}

// The toy and the front beside it.
struct Fixture {
    explicit Fixture(const std::string& credentials = "",
                     const std::function<void(CimXml::FrontConfig&)>& configure = nullptr)
    {
        CimXml::raiseDescriptorLimit(); // (the test's clients and the front's connections)
        config.socket = toy.socket();
        config.port = 0;
        if (!credentials.empty())
            config.credentials = credentials;
        config.readTimeoutSeconds = 1;
        config.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logged += line + "\n";
            logGrew.notify_all();
        };
        if (configure)
            configure(config);
        front.reset(new CimXml::Front(config));
        url = "http://localhost:" + std::to_string(front->port());
    }
    // The front first: its threads log until it is gone.
    ~Fixture() { front.reset(); }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(logMutex);
        return logged;
    }
    // Until the log holds the text (or a generous guard runs out).
    bool logs(const std::string& text)
    {
        std::unique_lock<std::mutex> lock(logMutex);
        return logGrew.wait_for(lock, std::chrono::seconds(60),
                                [&] { return logged.find(text) != std::string::npos; });
    }
    // A client of the front with the test's login.
    std::unique_ptr<httplib::Client> client() const
    {
        std::unique_ptr<httplib::Client> c(new httplib::Client("localhost", front->port()));
        c->set_basic_auth(KAVTest::frontCredentials.user.c_str(), KAVTest::frontCredentials.password.c_str());
        return c;
    }
    Toy toy;
    CimXml::FrontConfig config; // the front's (for another one like it)
    std::unique_ptr<CimXml::Front> front;
    std::string url;
    std::mutex logMutex;
    std::condition_variable logGrew;
    std::string logged;
};

// ---- what wbemcli shows for the socket's answers ----

std::string keysText(const CmpiCpp::CmpiObjectPath& p);

// wbemcli writes a reference as host/namespaceClass.keys.
std::string refText(const std::string& pathText)
{
    CmpiCpp::CmpiObjectPath p(Cimom::parseObjectPath(pathText));
    return p.getHost() + "/" + p.getNameSpace().str() + p.getClassName().str() + "." + keysText(p);
}

std::string keysText(const CmpiCpp::CmpiObjectPath& p)
{
    std::string s;
    for (unsigned i = 0; i < p.getKeyCount(); i++) {
        std::pair<CmpiCpp::CmpiName, CmpiCpp::CmpiData> k = p.getKeyAt(i);
        std::string v = k.second.str();
        bool ref = v.compare(0, 2, "//") == 0;
        s += (i ? "," : "") + k.first.str() + "=" +
             (ref ? refText(v) : k.second.getType() == CMPI_string ? "\"" + v + "\"" : v);
    }
    return s;
}

// host/ns:Class.keys; an instance name without a host shows the URL's.
std::string pathText(const std::string& text, const std::string& urlHost)
{
    CmpiCpp::CmpiObjectPath p(Cimom::parseObjectPath(text));
    std::string host = urlHost.empty() ? p.getHost() : urlHost;
    return host + "/" + p.getNameSpace().str() + ":" + p.getClassName().str() + "." + keysText(p);
}

std::string scalarText(const std::string& type, const json& v, bool inArray)
{
    if (v.is_null())
        return type == "string" && inArray ? "\"\"" : "";
    if (type == "string") {
        std::string s = "\"";
        for (char c : v.get<std::string>())
            s += c == '"' ? std::string("\\\"") : std::string(1, c);
        return s + "\"";
    }
    if (type == "boolean")
        return v.get<bool>() ? "TRUE" : "FALSE";
    if (type == "ref")
        return refText(v.get<std::string>());
    return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string instanceText(const json& inst, const std::string& urlHost)
{
    std::string s = pathText(inst["path"], urlHost) + " ";
    bool first = true;
    for (const json& p : inst["properties"]) {
        std::string type = p["type"];
        std::string v;
        if (p.value("array", false)) {
            for (size_t i = 0; i < p["value"].size(); i++)
                v += (i ? "," : "") + scalarText(type, p["value"][i], true);
        } else {
            v = scalarText(type, p["value"], false);
        }
        s += (first ? "" : ",") + p["name"].get<std::string>() + "=" + v;
        first = false;
    }
    return s;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

const std::string widget1 = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\"";
const std::string gizmo2 = "root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"g2\"";

TEST(CimXml, WbemcliSeesWhatTheSocketClientSees)
{
    Fixture f;
    std::string host = f.url.substr(7); // localhost:PORT
    struct Case {
        const char* command;
        std::string target; // after the URL
        json request;
        bool names;
        bool withHost; // the answer's paths carry their host
        const char* after = ""; // more arguments: a property list
    } cases[] = {
        {"ei", "/root/toy:Toy_Widget",
         {{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}, {"properties", {"Name", "U8"}}},
         false, false, " Name,U8"},
        {"ei", "/root/toy:Toy_ManagedElement",
         {{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}}, false, false},
        {"ein", "/root/toy:Toy_ManagedElement",
         {{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}}, true, false},
        {"ai", "/" + widget1, {{"op", "associators"}, {"path", widget1}}, false, true},
        {"ain", "/" + gizmo2, {{"op", "associatorNames"}, {"path", gizmo2}}, true, true},
        {"ri", "/" + widget1, {{"op", "references"}, {"path", widget1}}, false, true},
        {"rin", "/" + gizmo2, {{"op", "referenceNames"}, {"path", gizmo2}}, true, true},
        {"ai -ac Toy_Link -arc Toy_Widget", "/" + gizmo2,
         {{"op", "associators"}, {"path", gizmo2}, {"assocClass", "Toy_Link"}, {"resultClass", "Toy_Widget"}}, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        json answer = f.toy.call(c.request);
        std::vector<std::string> expected;
        for (const json& item : answer[c.names ? "paths" : "instances"])
            expected.push_back(c.names ? pathText(item, c.withHost ? "" : host)
                                       : instanceText(item, c.withHost ? "" : host));
        ASSERT_FALSE(expected.empty());
        Ran r = wbemcli(std::string(c.command) + " " + shellQuoted(f.url + c.target) + c.after);
        EXPECT_EQ(0, r.status) << r.out;
        EXPECT_EQ(expected, lines(r.out));
    }
    // One instance, and a method's return value.
    json got = f.toy.call({{"op", "get"}, {"path", widget1}});
    Ran gi = wbemcli("gi " + shellQuoted(f.url + "/" + widget1));
    EXPECT_EQ(std::vector<std::string>{instanceText(got["instances"][0], host)}, lines(gi.out));
    std::string state = f.toy.state();
    Ran cm = wbemcli("cm " + shellQuoted(f.url + "/" + widget1) + " State");
    EXPECT_EQ(0, cm.status) << cm.out;
    EXPECT_EQ(std::vector<std::string>{host + "/" + widget1 + " State: " + state}, lines(cm.out));
}

TEST(CimXml, WbemcliCreatesModifiesAndDeletes)
{
    Fixture f;
    std::string w7 = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"7\"";
    Ran ci = wbemcli("ci " + shellQuoted(f.url + "/" + w7) + " 'CreationClassName=\"Toy_Widget\",Id=\"7\",Name=\"seventh\"'");
    EXPECT_EQ(0, ci.status) << ci.out;
    auto name = [&] {
        json got = f.toy.call({{"op", "get"}, {"path", w7}});
        for (const json& p : got["instances"][0]["properties"])
            if (p["name"] == "Name")
                return p["value"].get<std::string>();
        return std::string();
    };
    EXPECT_EQ("seventh", name());
    Ran again = wbemcli("ci " + shellQuoted(f.url + "/" + w7) + " 'CreationClassName=\"Toy_Widget\",Id=\"7\",Name=\"x\"'");
    EXPECT_NE(0, again.status);
    EXPECT_NE(std::string::npos, again.out.find("(11) CIM_ERR_ALREADY_EXISTS")) << again.out;
    Ran mi = wbemcli("mi " + shellQuoted(f.url + "/" + w7) + " 'Name=\"renamed\"'");
    EXPECT_EQ(0, mi.status) << mi.out;
    EXPECT_EQ("renamed", name());
    Ran di = wbemcli("di " + shellQuoted(f.url + "/" + w7));
    EXPECT_EQ(0, di.status) << di.out;
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, f.toy.failure({{"op", "get"}, {"path", w7}}).getRC());
    // Errors arrive as the object manager gave them.
    Ran missing = wbemcli("gi " + shellQuoted(f.url + "/" + w7));
    EXPECT_NE(std::string::npos, missing.out.find("(6) CIM_ERR_NOT_FOUND: no such toy")) << missing.out;
    Ran nons = wbemcli("ei " + shellQuoted(f.url + "/root/none:Toy_Widget"));
    EXPECT_NE(std::string::npos, nons.out.find("(3) CIM_ERR_INVALID_NAMESPACE")) << nons.out;
    // A class of more instances than one piece of an answer holds: the key
    // names learnt from the first leave nothing unread behind.
    f.toy.invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 200}}}));
    std::string w700 = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"700\"";
    Ran many = wbemcli("ci " + shellQuoted(f.url + "/" + w700) + " 'CreationClassName=\"Toy_Widget\",Id=\"700\",Name=\"x\"'");
    EXPECT_EQ(0, many.status) << many.out;
    EXPECT_NE(std::string::npos, many.out.find("Id=\"700\"")) << many.out;
    EXPECT_EQ(0, wbemcli("di " + shellQuoted(f.url + "/" + w700)).status);
}

TEST(CimXml, ValuesAreEscaped)
{
    Fixture f;
    std::string odd = "a<b&c\"d'e>";
    std::string path = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"a<b&c\\\"d'e>\"";
    // (Kept with the keys its path leaves out filled.)
    const std::string kept =
        f.toy.call({{"op", "create"},
                    {"path", path},
                    {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", odd}},
                                    {{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM X WHERE A < 1 & B"}}}}})["path"];
    Ran ein = wbemcli("ein " + shellQuoted(f.url + "/root/interop:CIM_IndicationFilter"));
    EXPECT_EQ(0, ein.status) << ein.out;
    EXPECT_EQ(std::vector<std::string>{f.url.substr(7) + "/" + kept}, lines(ein.out));
    Ran ei = wbemcli("ei " + shellQuoted(f.url + "/root/interop:CIM_IndicationFilter"));
    EXPECT_NE(std::string::npos, ei.out.find("Query=\"SELECT * FROM X WHERE A < 1 & B\"")) << ei.out;
    // And back in a request.
    std::unique_ptr<httplib::Client> client = f.client();
    httplib::Client& c = *client;
    std::string body = "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"9\" "
                       "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"GetInstance\"><LOCALNAMESPACEPATH>"
                       "<NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"interop\"/></LOCALNAMESPACEPATH>"
                       "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\">"
                       "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>CIM_IndicationFilter</KEYVALUE></KEYBINDING>"
                       "<KEYBINDING NAME=\"Name\"><KEYVALUE VALUETYPE=\"string\">a&lt;b&amp;c&quot;d&apos;e&gt;"
                       "</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    httplib::Result r = c.Post("/cimom", {{"CIMOperation", "MethodCall"}, {"CIMMethod", "GetInstance"}}, body,
                               "application/xml");
    ASSERT_TRUE(r);
    EXPECT_NE(std::string::npos, r->body.find("<VALUE>a&lt;b&amp;c&quot;d&apos;e&gt;</VALUE>")) << r->body;
}

std::string call(const std::string& method, const std::string& inside, const char* ns = "toy")
{
    return std::string("<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
                       "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"") +
           method + "\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"" + ns +
           "\"/></LOCALNAMESPACEPATH>" + inside + "</IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
}

// A CreateInstance of what the object manager keeps, in root/interop,
// of an instance of that class with those PROPERTY elements.
std::string keptCreate(const std::string& cls, const std::string& properties)
{
    return call("CreateInstance",
                "<IPARAMVALUE NAME=\"NewInstance\"><INSTANCE CLASSNAME=\"" + cls + "\">" + properties +
                    "</INSTANCE></IPARAMVALUE>",
                "interop");
}

std::string stringProperty(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\" TYPE=\"string\"><VALUE>" + value + "</VALUE></PROPERTY>";
}

std::string posted(const Fixture& f, const std::string& method, const std::string& body)
{
    httplib::Result r = f.client()->Post("/cimom", {{"CIMOperation", "MethodCall"}, {"CIMMethod", method}}, body,
                                         "application/xml");
    return r ? r->body : "(no answer)";
}

// A null array goes out as its PROPERTY.ARRAY alone, an empty one with an
// empty VALUE.ARRAY: a client reads the one as no value, the other as an
// array of none.
TEST(CimXml, ANullArrayGoesOutWithoutAValueArray)
{
    Fixture f;
    const struct {
        const char* name;
        json value;
        const char* written;
    } cases[] = {
        {"null", nullptr, "<PROPERTY.ARRAY NAME=\"SourceNamespaces\" TYPE=\"string\"></PROPERTY.ARRAY>"},
        {"empty", json::array(),
         "<PROPERTY.ARRAY NAME=\"SourceNamespaces\" TYPE=\"string\"><VALUE.ARRAY></VALUE.ARRAY></PROPERTY.ARRAY>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.toy.call({{"op", "create"},
                    {"path", std::string("root/interop:CIM_IndicationFilter.Name=\"") + c.name + "\""},
                    {"properties",
                     {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM Toy_Alert"}},
                      {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", c.value}}}}});
        const std::string body = posted(
            f, "GetInstance",
            call("GetInstance",
                 std::string("<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\">"
                             "<KEYBINDING NAME=\"Name\"><KEYVALUE>") +
                     c.name + "</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>",
                 "interop"));
        EXPECT_NE(std::string::npos, body.find(c.written)) << body;
    }
}

// Through the front as over the socket, what the object manager keeps is
// held to its class's declaration (each refused kind answered its error),
// a filter or handler made with its name alone is kept with every key and
// answered so, and a modify keeps a reference property a reference
// whatever form its value comes in.
TEST(CimXml, KeptInstancesAreHeldToTheirDeclarations)
{
    Fixture f;
    const std::string query = stringProperty("Query", "SELECT * FROM Toy_Alert");
    const struct {
        const char* what;
        std::string body;
        const char* error;
    } refused[] = {
        {"a property the class does not declare",
         keptCreate("CIM_IndicationFilter", stringProperty("Name", "a") + query + stringProperty("Colour", "red")),
         "<ERROR CODE=\"12\""},
        {"a reference for a string key",
         keptCreate("CIM_IndicationFilter", "<PROPERTY.REFERENCE NAME=\"Name\"><VALUE.REFERENCE><INSTANCENAME "
                                            "CLASSNAME=\"CIM_IndicationFilter\"><KEYBINDING NAME=\"Name\"><KEYVALUE>a"
                                            "</KEYVALUE></KEYBINDING></INSTANCENAME></VALUE.REFERENCE>"
                                            "</PROPERTY.REFERENCE>" + query),
         "<ERROR CODE=\"13\""},
        {"an abstract class", keptCreate("CIM_ManagedElement", stringProperty("InstanceID", "a")), "<ERROR CODE=\"5\""},
        {"a null key", keptCreate("CIM_IndicationFilter", "<PROPERTY NAME=\"Name\" TYPE=\"string\"/>" + query),
         "<ERROR CODE=\"4\""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(std::string::npos, posted(f, "CreateInstance", c.body).find(c.error)) << posted(f, "CreateInstance", c.body);
    }
    EXPECT_TRUE(f.toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_ManagedElement"}})["paths"]
                    .empty());
    // Made with their names alone: kept and answered with every key.
    char own[256] = {};
    ASSERT_EQ(0, gethostname(own, sizeof own - 1));
    const std::string madeFilter = posted(f, "CreateInstance", keptCreate("CIM_IndicationFilter", stringProperty("Name", "n") + query));
    const std::string madeHandler =
        posted(f, "CreateInstance", keptCreate("CIM_IndicationHandlerCIMXML", stringProperty("Name", "n") +
                                                                       stringProperty("Destination", "http://localhost:1/")));
    const std::vector<std::string> filled = {
        "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE VALUETYPE=\"string\">CIM_",
        "<KEYBINDING NAME=\"SystemCreationClassName\"><KEYVALUE VALUETYPE=\"string\">CIM_ComputerSystem</KEYVALUE>",
        "<KEYBINDING NAME=\"SystemName\"><KEYVALUE VALUETYPE=\"string\">" + std::string(own) + "</KEYVALUE>"};
    for (const std::string* made : {&madeFilter, &madeHandler})
        for (const std::string& key : filled)
            EXPECT_NE(std::string::npos, made->find(key)) << *made;
    EXPECT_NE(std::string::npos, posted(f, "CreateInstance", keptCreate("CIM_IndicationFilter", stringProperty("Name", "n") + query))
                                     .find("<ERROR CODE=\"11\""));
    // A subscription's Filter sent back as its path's text stays the
    // reference it was; a text naming no path, or a null, is refused.
    const std::string sub = f.toy.subscribe("s", "SELECT * FROM Toy_Alert", "root/toy");
    auto keys = [](const std::string& cls) {
        std::string k;
        for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
                 {"CreationClassName", cls}, {"Name", "s"}, {"SystemCreationClassName", "CIM_ComputerSystem"},
                 {"SystemName", "localhost"}})
            k += "<KEYBINDING NAME=\"" + n + "\"><KEYVALUE VALUETYPE=\"string\">" + v + "</KEYVALUE></KEYBINDING>";
        return "<INSTANCENAME CLASSNAME=\"" + cls + "\">" + k + "</INSTANCENAME>";
    };
    const std::string subName = "<INSTANCENAME CLASSNAME=\"CIM_IndicationSubscription\"><KEYBINDING NAME=\"Filter\">"
                                "<VALUE.REFERENCE>" + keys("CIM_IndicationFilter") + "</VALUE.REFERENCE></KEYBINDING>"
                                "<KEYBINDING NAME=\"Handler\"><VALUE.REFERENCE>" + keys("CIM_IndicationHandlerCIMXML") +
                                "</VALUE.REFERENCE></KEYBINDING></INSTANCENAME>";
    const std::string filter =
        "root/interop:CIM_IndicationFilter.CreationClassName=&quot;CIM_IndicationFilter&quot;,Name=&quot;s&quot;,"
        "SystemCreationClassName=&quot;CIM_ComputerSystem&quot;,SystemName=&quot;localhost&quot;";
    const struct {
        const char* what;
        std::string property;
        const char* error; // "": none
    } forms[] = {
        {"its path's text", stringProperty("Filter", filter), ""},
        {"a text naming no path", stringProperty("Filter", "no path"), "<ERROR CODE=\"13\""},
        {"a null", "<PROPERTY NAME=\"Filter\" TYPE=\"string\"/>", "<ERROR CODE=\"4\""},
    };
    for (const auto& m : forms) {
        SCOPED_TRACE(m.what);
        const std::string answer =
            posted(f, "ModifyInstance",
                   call("ModifyInstance",
                        "<IPARAMVALUE NAME=\"ModifiedInstance\"><VALUE.NAMEDINSTANCE>" + subName +
                            "<INSTANCE CLASSNAME=\"CIM_IndicationSubscription\">" + m.property +
                            "</INSTANCE></VALUE.NAMEDINSTANCE></IPARAMVALUE>",
                        "interop"));
        if (*m.error)
            EXPECT_NE(std::string::npos, answer.find(m.error)) << answer;
        else
            EXPECT_EQ(std::string::npos, answer.find("<ERROR")) << answer;
        const json kept = f.toy.call({{"op", "get"}, {"path", sub}})["instances"][0];
        ASSERT_NE(nullptr, ToyTest::property(kept, "Filter"));
        EXPECT_EQ("ref", (*ToyTest::property(kept, "Filter"))["type"]) << kept.dump();
    }
}

// Through the front, SetProperty and ModifyInstance of a kept instance's
// key are refused where they change its value (CIM_ERR_INVALID_PARAMETER,
// naming it) and taken where they give the value it has.
TEST(CimXml, AKeptKeyIsNotChangedUnderItsPath)
{
    Fixture f;
    f.toy.subscribe("k", "SELECT * FROM Toy_Alert", "root/toy");
    const std::string keys =
        "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>CIM_IndicationFilter</KEYVALUE></KEYBINDING>"
        "<KEYBINDING NAME=\"Name\"><KEYVALUE>k</KEYVALUE></KEYBINDING>"
        "<KEYBINDING NAME=\"SystemCreationClassName\"><KEYVALUE>CIM_ComputerSystem</KEYVALUE></KEYBINDING>"
        "<KEYBINDING NAME=\"SystemName\"><KEYVALUE>localhost</KEYVALUE></KEYBINDING>";
    const std::string name = "<INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\">" + keys + "</INSTANCENAME>";
    auto setName = [&](const std::string& value) {
        return posted(f, "SetProperty",
                      call("SetProperty",
                           "<IPARAMVALUE NAME=\"InstanceName\">" + name +
                               "</IPARAMVALUE><IPARAMVALUE NAME=\"PropertyName\"><VALUE>Name</VALUE></IPARAMVALUE>"
                               "<IPARAMVALUE NAME=\"NewValue\"><VALUE>" + value + "</VALUE></IPARAMVALUE>",
                           "interop"));
    };
    auto modifyName = [&](const std::string& value) {
        return posted(f, "ModifyInstance",
                      call("ModifyInstance",
                           "<IPARAMVALUE NAME=\"ModifiedInstance\"><VALUE.NAMEDINSTANCE>" + name +
                               "<INSTANCE CLASSNAME=\"CIM_IndicationFilter\">" + stringProperty("Name", value) +
                               "</INSTANCE></VALUE.NAMEDINSTANCE></IPARAMVALUE>",
                           "interop"));
    };
    for (const auto& change : {std::function<std::string(const std::string&)>(setName),
                               std::function<std::string(const std::string&)>(modifyName)}) {
        const std::string refused = change("kX");
        EXPECT_NE(std::string::npos, refused.find("<ERROR CODE=\"4\"")) << refused;
        EXPECT_NE(std::string::npos, refused.find("Name")) << refused;
        const std::string taken = change("k");
        EXPECT_EQ(std::string::npos, taken.find("<ERROR")) << taken;
        const json kept = f.toy.call({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}});
        ASSERT_EQ(1u, kept["instances"].size()) << kept.dump();
        EXPECT_NE(std::string::npos, kept["instances"][0]["path"].get<std::string>().find("Name=\"k\"")) << kept.dump();
        const json* p = ToyTest::property(kept["instances"][0], "Name");
        EXPECT_TRUE(p == nullptr || (*p)["value"] == "k") << kept.dump();
    }
}

// A value's text is read by its type's one grammar wherever it enters:
// the same text, of each type, gets the same answer through the front (a
// method's parameter echoed back) and over the socket (the text given for
// a typed value), each refused CIM_ERR_TYPE_MISMATCH. Reals take the
// grammar's form (a decimal point, an exponent or none) and NaN, INF and
// -INF, nothing strtod would read besides, nor an overflow.
TEST(CimXml, AValuesTextIsReadByOneGrammarThroughTheFrontAndTheSocket)
{
    Fixture f;
    const struct {
        const char* type;
        const char* text;
        const char* read; // as the front writes it back; null: refused
    } cases[] = {
        {"uint8", "255", "255"},          {"uint8", "256", nullptr},     {"uint8", "-1", nullptr},
        {"uint8", "+7", "7"},             {"uint8", "-0", "0"},          {"uint8", "0x1F", "31"},
        {"uint8", "101b", "5"},           {"uint8", "017", "15"},        {"uint8", "08", nullptr},
        {"uint8", "abc", nullptr},        {"uint8", " 1", nullptr},      {"uint8", "1 ", nullptr},
        {"uint8", "", nullptr},           {"uint8", "1.0", nullptr},     {"uint16", "65535", "65535"},
        {"uint16", "65536", nullptr},     {"uint32", "4294967296", nullptr},
        {"uint64", "18446744073709551615", "18446744073709551615"},
        {"uint64", "18446744073709551616", nullptr},
        {"sint8", "-128", "-128"},        {"sint8", "128", nullptr},     {"sint8", "-129", nullptr},
        {"sint8", "-0x80", "-128"},       {"sint16", "-32769", nullptr}, {"sint32", "2147483647", "2147483647"},
        {"sint64", "-9223372036854775808", "-9223372036854775808"},
        {"sint64", "9223372036854775808", nullptr},
        {"boolean", "TRUE", "TRUE"},      {"boolean", "false", "FALSE"}, {"boolean", "yes", nullptr},
        {"boolean", "1", nullptr},        {"char16", "A", "A"},          {"char16", "AB", nullptr},
        {"char16", "", nullptr},
        {"real64", "1.5", "1.5"},         {"real64", ".5", "0.5"},       {"real64", "-2.5e3", "-2500.0"},
        {"real64", "+1.0E+20", "1.0e+20"}, {"real64", "NaN", "NaN"},     {"real64", "INF", "INF"},
        {"real64", "-INF", "-INF"},       {"real64", "1", nullptr},      {"real64", "1.", nullptr},
        {"real64", "1e5", nullptr},       {"real64", "0x10", nullptr},   {"real64", "inf", nullptr},
        {"real64", "infinity", nullptr},  {"real64", "nan", nullptr},    {"real64", " 1.5", nullptr},
        {"real64", "1.5 ", nullptr},      {"real64", "1.5x", nullptr},   {"real64", "1.0e400", nullptr},
        {"real64", "-1.0e400", nullptr},  {"real32", "1.5", "1.5"},      {"real32", "1.0e39", nullptr},
        {"real32", "3.4028234664E+38", "3.4028235e+38"},                 {"real32", "-INF", "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " \"" + c.text + "\"");
        const std::string front = posted(
            f, "Echo",
            "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
            "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><METHODCALL NAME=\"Echo\"><LOCALINSTANCEPATH>"
            "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH>"
            "<INSTANCENAME CLASSNAME=\"Toy_Widget\"><KEYBINDING NAME=\"Id\"><KEYVALUE VALUETYPE=\"string\">1"
            "</KEYVALUE></KEYBINDING></INSTANCENAME></LOCALINSTANCEPATH><PARAMVALUE NAME=\"X\" PARAMTYPE=\"" +
                std::string(c.type) + "\"><VALUE>" + c.text + "</VALUE></PARAMVALUE></METHODCALL></SIMPLEREQ>"
                                                              "</MESSAGE></CIM>");
        const json request = {{"op", "invoke"},
                              {"path", ToyTest::widget1},
                              {"method", "Echo"},
                              {"args", {{{"name", "X"}, {"type", c.type}, {"value", c.text}}}}};
        const CmpiCpp::CmpiStatus socket = f.toy.failure(request);
        if (c.read == nullptr) {
            EXPECT_NE(std::string::npos, front.find("<ERROR CODE=\"13\"")) << front;
            EXPECT_EQ(CMPI_RC_ERR_TYPE_MISMATCH, socket.getRC()) << socket.str();
            continue;
        }
        EXPECT_NE(std::string::npos, front.find("<PARAMVALUE NAME=\"X\" PARAMTYPE=\"" + std::string(c.type) +
                                                "\"><VALUE>" + c.read + "</VALUE>"))
            << front;
        ASSERT_EQ(CMPI_RC_OK, socket.getRC()) << socket.str();
        const json echoed = f.toy.call(request)["out"][0]["value"];
        const std::string type = c.type;
        if (type == "boolean")
            EXPECT_EQ(std::string(c.read) == "TRUE", echoed.get<bool>());
        else if (type == "char16")
            EXPECT_EQ(static_cast<unsigned char>(c.read[0]), echoed.get<unsigned>());
        else if (echoed.is_string())
            EXPECT_EQ(c.read, echoed.get<std::string>());
        else if (type == "real32")
            EXPECT_EQ(strtof(c.read, nullptr), static_cast<float>(echoed.get<double>()));
        else if (type == "real64")
            EXPECT_EQ(strtod(c.read, nullptr), echoed.get<double>());
        else
            EXPECT_EQ(c.read, echoed.dump());
    }
}

TEST(CimXml, BadRequestsGetTheirStatusAndTheFrontKeepsServing)
{
    Fixture f;
    const std::string gizmos = "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>";
    struct Case {
        const char* what;
        std::string body;
        httplib::Headers headers;
        int status;
        const char* cimError; // the header, or in the body: ERROR CODE="..."
    } cases[] = {
        {"malformed XML", "<CIM><MESSAGE", {{"CIMOperation", "MethodCall"}}, 400, "request-not-well-formed"},
        {"not an operation", call("EnumerateInstances", gizmos), {}, 400, "unsupported-operation"},
        {"another method in the header", call("EnumerateInstances", gizmos),
         {{"CIMOperation", "MethodCall"}, {"CIMMethod", "DeleteInstance"}}, 400, "header-mismatch"},
        {"a document type", "<?xml version=\"1.0\"?><!DOCTYPE CIM [<!ENTITY a \"aaaa\">]><CIM>&a;</CIM>",
         {{"CIMOperation", "MethodCall"}}, 400, "request-not-valid"},
        {"no message", "<CIM CIMVERSION=\"2.0\"/>", {{"CIMOperation", "MethodCall"}}, 400, "request-not-valid"},
        {"unknown operation", call("DeleteClass", ""), {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"7\""},
        {"unknown parameter", call("EnumerateInstances", gizmos + "<IPARAMVALUE NAME=\"Colour\"/>"),
         {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"4\""},
        {"missing class", call("EnumerateInstances", ""), {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"4\""},
        {"unknown namespace", call("EnumerateInstances", gizmos, "none"), {{"CIMOperation", "MethodCall"}}, 200,
         "CODE=\"3\""},
        {"bad boolean", call("EnumerateInstances", gizmos + "<IPARAMVALUE NAME=\"LocalOnly\"><VALUE>maybe</VALUE></IPARAMVALUE>"),
         {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"4\""},
        {"oversize", std::string(16u << 20, ' ') + "x", {{"CIMOperation", "MethodCall"}}, 413, ""},
    };
    std::unique_ptr<httplib::Client> client = f.client();
    httplib::Client& c = *client;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        httplib::Result r = c.Post("/cimom", k.headers, k.body, "application/xml");
        ASSERT_TRUE(r);
        EXPECT_EQ(k.status, r->status);
        if (k.status == 200) {
            EXPECT_NE(std::string::npos, r->body.find(k.cimError)) << r->body;
        } else if (*k.cimError) {
            EXPECT_EQ(k.cimError, r->get_header_value("CIMError"));
        }
        httplib::Result ok = c.Post("/cimom", {{"CIMOperation", "MethodCall"}}, call("EnumerateInstanceNames", gizmos),
                                    "application/xml");
        ASSERT_TRUE(ok);
        EXPECT_NE(std::string::npos, ok->body.find("g2"));
    }
    // A request that stops half-way is dropped once its time is up.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(f.front->port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    timeval guard = {30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    std::string half = "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\nContent-Length: 500\r\n\r\n<CIM>";
    ASSERT_EQ(ssize_t(half.size()), send(fd, half.data(), half.size(), MSG_NOSIGNAL));
    char buf[512];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) {
    }
    EXPECT_EQ(0, n); // closed by the front, not by the guard
    close(fd);
    httplib::Result ok = c.Post("/cimom", {{"CIMOperation", "MethodCall"}}, call("EnumerateInstanceNames", gizmos),
                                "application/xml");
    ASSERT_TRUE(ok);
    EXPECT_EQ(200, ok->status);
}

// A class the namespace does not have (unknown, or another namespace's):
// not found for GetClass, invalid for an enumeration; a base class the
// namespace's classes derive from is described.
TEST(CimXml, AClassTheNamespaceLacksIsNotFoundByGetClass)
{
    Fixture f;
    auto named = [](const char* cls) {
        return "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"" + std::string(cls) + "\"/></IPARAMVALUE>";
    };
    const struct {
        const char* what;
        std::string body;
        const char* holds;
    } cases[] = {
        {"unknown", call("GetClass", named("Toy_None")), "<ERROR CODE=\"6\""},
        {"another namespace's", call("GetClass", named("Toy_Widget"), "interop"), "<ERROR CODE=\"6\""},
        {"enumerated unknown", call("EnumerateInstanceNames", named("Toy_None")), "<ERROR CODE=\"5\""},
        {"enumerated in another namespace", call("EnumerateInstanceNames", named("Toy_Widget"), "interop"),
         "<ERROR CODE=\"5\""},
        {"a base class", call("GetClass", named("Toy_ManagedElement")), "<CLASS NAME=\"Toy_ManagedElement\""},
    };
    std::unique_ptr<httplib::Client> client = f.client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, c.body, "application/xml");
        ASSERT_TRUE(r);
        EXPECT_EQ(200, r->status);
        EXPECT_NE(std::string::npos, r->body.find(c.holds)) << r->body;
    }
}

// The flags of GetClass and EnumerateClasses are honoured whatever the case
// their names are given in (a parameter's name, as every CIM name, compares
// without case): LocalOnly leaves out what a class inherits, IncludeQualifiers
// false every qualifier, IncludeClassOrigin gives each element's origin.
TEST(CimXml, TheClassOperationsHonourTheirFlagsNamedInAnyCase)
{
    Fixture f;
    auto spelt = [](std::string name, int spelling) {
        for (char& c : name)
            c = static_cast<char>(spelling == 1 ? tolower(c) : spelling == 2 ? toupper(c) : c);
        return name;
    };
    auto parameter = [&](const char* name, int spelling, const std::string& inside) {
        return "<IPARAMVALUE NAME=\"" + spelt(name, spelling) + "\">" + inside + "</IPARAMVALUE>";
    };
    auto boolean = [](bool b) { return std::string("<VALUE>") + (b ? "TRUE" : "FALSE") + "</VALUE>"; };
    std::unique_ptr<httplib::Client> client = f.client();
    for (const char* op : {"GetClass", "EnumerateClasses"})
        for (int spelling : {0, 1, 2})
            for (bool given : {false, true}) {
                SCOPED_TRACE(std::string(op) + " " + spelt("LocalOnly", spelling) + " " + (given ? "true" : "false"));
                const bool get = strcmp(op, "GetClass") == 0;
                std::string inside =
                    parameter("ClassName", spelling,
                              std::string("<CLASSNAME NAME=\"") + (get ? "CIM_IndicationFilter" : "CIM_ManagedElement") +
                                  "\"/>") +
                    parameter("LocalOnly", spelling, boolean(given)) +
                    parameter("IncludeQualifiers", spelling, boolean(given)) +
                    parameter("IncludeClassOrigin", spelling, boolean(!given));
                if (!get)
                    inside += parameter("DeepInheritance", spelling, boolean(true));
                httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}},
                                                 call(op, inside, "interop"), "application/xml");
                ASSERT_TRUE(r);
                size_t at = r->body.find("<CLASS NAME=\"CIM_IndicationFilter\"");
                ASSERT_NE(std::string::npos, at) << r->body;
                const std::string cls = r->body.substr(at, r->body.find("</CLASS>", at) - at);
                EXPECT_EQ(!given, cls.find("<PROPERTY NAME=\"ElementName\"") != std::string::npos) << cls;
                EXPECT_EQ(given, cls.find("<QUALIFIER ") != std::string::npos) << cls;
                EXPECT_EQ(!given, cls.find(" CLASSORIGIN=\"") != std::string::npos) << cls;
            }
}

// A property list of very many names (100,000 in a request of 2 MiB) is
// read once, not once for each property of each instance or class
// answered: an enumeration of a thousand instances, and a class, each come
// with only the properties it names (in any case).
TEST(CimXml, AHugePropertyListLimitsEachAnswerToWhatItNames)
{
    Fixture f;
    const unsigned widgets = 1000;
    f.toy.invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", widgets}}}));
    std::string list = "<IPARAMVALUE NAME=\"PropertyList\"><VALUE.ARRAY>";
    for (int i = 0; list.size() < (2u << 20); i++)
        list += "<VALUE>P" + std::to_string(i) + "</VALUE>";
    list += "<VALUE>nAmE</VALUE><VALUE>ID</VALUE></VALUE.ARRAY></IPARAMVALUE>";
    // The names of the PROPERTY elements of an answer, and how many came.
    auto properties = [](const std::string& body) {
        std::map<std::string, size_t> seen;
        const std::string tag = "<PROPERTY NAME=\"";
        for (size_t at = body.find(tag); at != std::string::npos; at = body.find(tag, at + 1)) {
            size_t from = at + tag.size();
            seen[body.substr(from, body.find('"', from) - from)]++;
        }
        return seen;
    };
    std::unique_ptr<httplib::Client> client = f.client();
    client->set_read_timeout(120, 0); // (a guard)
    httplib::Result r = client->Post(
        "/cimom", {{"CIMOperation", "MethodCall"}},
        call("EnumerateInstances", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_ManagedElement\"/>"
                                   "</IPARAMVALUE>" + list),
        "application/xml");
    ASSERT_TRUE(r);
    ASSERT_EQ(200, r->status);
    EXPECT_EQ(std::string::npos, r->body.find("<ERROR")) << r->body.substr(0, 2000);
    const size_t instances = widgets + 2; // (and the two gizmos)
    EXPECT_EQ((std::map<std::string, size_t>{{"Id", instances}, {"Name", instances}}), properties(r->body));
    r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}},
                     call("GetClass",
                          "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>" + list),
                     "application/xml");
    ASSERT_TRUE(r);
    ASSERT_EQ(200, r->status);
    EXPECT_NE(std::string::npos, r->body.find("<CLASS NAME=\"Toy_Widget\"")) << r->body.substr(0, 2000);
    EXPECT_EQ((std::map<std::string, size_t>{{"Id", 1}, {"Name", 1}}), properties(r->body)) << r->body.substr(0, 2000);
}

TEST(CimXml, BasicAuthenticationFromAnOwnersOnlyFile)
{
    KAVTest::TempDir dir;
    std::string file = dir("credentials");
    CimXml::FrontConfig config;
    config.port = 0;
    config.credentials = file;
    const std::string& admin = KAVTest::frontCredentials.user;
    std::string good = admin + ":" + CimXml::hashPassword("s3cret pass") + "\n";
    // Refused: a password in the clear, a weak scheme, a hash no password
    // can match, a link to a good file, a file others may read, none.
    KAVTest::writeFile(dir("good"), good);
    chmod(dir("good").c_str(), 0600);
    const std::pair<std::string, const char*> refused[] = {
        {"admin:s3cret pass\n", "line 1 is not user:hash"},
        {"# md5\nadmin:$1$saltsalt$qjWmdwDCe7W9EVoSa5ysN.\n", "line 2 (admin) is of a weak scheme"},
        {"admin:$5$saltsalt$1234567890123456789012345678901234567890123\n", "is of a weak scheme"},
        {"admin:$6$saltsalt$\n", "holds a hash that no password can match"},
        {"admin:$6$saltsalt$x\n", "holds a hash that no password can match"},
        {"->good", "is a symbolic link"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.first);
        unlink(file.c_str());
        if (r.first == "->good") {
            ASSERT_EQ(0, symlink(dir("good").c_str(), file.c_str()));
        } else {
            KAVTest::writeFile(file, r.first);
        }
        chmod(file.c_str(), 0600);
        try {
            CimXml::Front front(config);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(r.second)) << e.what();
        }
    }
    unlink(file.c_str());
    KAVTest::writeFile(file, good);
    chmod(file.c_str(), 0644);
    EXPECT_THROW(CimXml::Front front(config), std::runtime_error);
    config.credentials.clear();
    EXPECT_THROW(CimXml::Front front(config), std::runtime_error);
    chmod(file.c_str(), 0600);
    Fixture f(file);
    std::string target = "/root/toy:Toy_Gizmo";
    Ran none = wbemcli("ein " + shellQuoted(f.url + target));
    EXPECT_NE(0, none.status);
    Ran wrong = wbemcli("ein " + shellQuoted("http://" + admin + ":guess@" + f.url.substr(7) + target));
    EXPECT_NE(0, wrong.status);
    Ran right = wbemcli("ein " + shellQuoted("http://" + admin + ":s3cret pass@" + f.url.substr(7) + target));
    EXPECT_EQ(0, right.status) << right.out;
    EXPECT_EQ(2u, lines(right.out).size());
    httplib::Client c("localhost", f.front->port());
    httplib::Result r = c.Post("/cimom", {{"CIMOperation", "MethodCall"}}, call("EnumerateInstanceNames", ""), "application/xml");
    ASSERT_TRUE(r);
    EXPECT_EQ(401, r->status);
    EXPECT_EQ(std::string::npos, f.log().find("s3cret"));
    EXPECT_EQ(std::string::npos, f.log().find("guess"));
}

// Logins on a clock of the test's own, whose turns run as they come due.
struct ClockedLogins {
    explicit ClockedLogins(std::vector<CimXml::Credential> users, const CimXml::LoginLimits& limits = {})
        : limits(limits), logins(std::move(users), limits, [this] { return now; })
    {
    }
    struct Done {
        std::string tag;
        int64_t at;
        bool verified;
        std::string user;
    };
    // Checks the login: one accepted is done at once, one to verify in its
    // turn (then told to then).
    CimXml::Logins::Outcome attempt(const std::string& header, const std::string& peer, const std::string& tag = "",
                                    std::function<void()> then = nullptr)
    {
        std::string user;
        CimXml::Logins::Outcome o = logins.check(header, peer, user, [this, header, peer, tag, then](bool verify) {
            std::string u;
            bool ok = verify && logins.verify(header, peer, u);
            done.push_back({tag, now, ok, u});
            if (then)
                then();
        });
        if (o == CimXml::Logins::Accepted)
            done.push_back({tag, now, true, user});
        return o;
    }
    // Runs the turns that come due until the clock shows until, moving it
    // to each; with no until, all those waiting.
    void run(int64_t until = INT64_MAX)
    {
        for (;;) {
            int64_t wait;
            if (std::function<void()> turn = logins.next(wait)) {
                turn();
                continue;
            }
            if (wait < 0 || now + wait > until) {
                if (until != INT64_MAX && until > now)
                    now = until;
                return;
            }
            now += wait;
        }
    }
    int64_t now = 1000000;
    CimXml::LoginLimits limits;
    CimXml::Logins logins;
    std::vector<Done> done;
};

std::string basic(const std::string& user, const std::string& password)
{
    return httplib::make_basic_authentication_header(user, password, false).second;
}

// What is hashed, counted in what crypt(3) ran (a dummy hash of the user's
// own scheme, cost and salt for an unknown name, nothing for an overlong
// password or for a login verified a moment ago), and how failures slow the
// next attempts from the client's address.
TEST(CimXmlLogin, HashesWhatItMustAndSlowsFailures)
{
    const std::string adminHash = CimXml::hashPassword("right");
    const std::string setting = adminHash.substr(0, adminHash.rfind('$'));
    ClockedLogins c({{"admin", adminHash}});
    const CimXml::LoginLimits& limits = c.limits;
    struct Attempt {
        const char* what;
        std::string header;
        const char* peer;
        CimXml::Logins::Outcome outcome;
        int64_t delay;
        bool verified;
        unsigned long hashes; // in all, after it
    } attempts[] = {
        {"an unknown name", basic("ghost", "right"), "A", CimXml::Logins::Verify, 0, false, 1},
        {"a wrong password", basic("admin", "wrong"), "B", CimXml::Logins::Verify, 0, false, 2},
        {"an overlong password", basic("admin", std::string(limits.maxPassword + 1, 'x')), "C",
         CimXml::Logins::Refused, 0, false, 2},
        {"no base64", "Basic !!!!", "C", CimXml::Logins::Refused, 0, false, 2},
        // A has failed once.
        {"the right password", basic("admin", "right"), "A", CimXml::Logins::Verify, limits.firstDelayMs, true, 3},
        {"the same login again", basic("admin", "right"), "B", CimXml::Logins::Accepted, 0, true, 3},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        c.done.clear();
        size_t crypts = cryptsRun().size();
        int64_t asked = c.now;
        EXPECT_EQ(a.outcome, c.attempt(a.header, a.peer));
        c.run();
        if (a.outcome != CimXml::Logins::Refused) {
            ASSERT_EQ(1u, c.done.size());
            EXPECT_EQ(a.delay, c.done[0].at - asked);
            EXPECT_EQ(a.verified, c.done[0].verified);
            EXPECT_EQ(a.verified ? "admin" : "", c.done[0].user);
        } else {
            EXPECT_TRUE(c.done.empty());
        }
        EXPECT_EQ(a.hashes, c.logins.hashes());
        // Each hash counted ran whole, against the user's hash or one of
        // the same cost.
        std::vector<Crypted> ran = cryptsRun();
        ran.erase(ran.begin(), ran.begin() + static_cast<long>(crypts));
        EXPECT_EQ(a.outcome == CimXml::Logins::Verify ? 1u : 0u, ran.size());
        for (const Crypted& r : ran) {
            EXPECT_EQ(setting, r.setting.substr(0, r.setting.rfind('$')));
            EXPECT_EQ(adminHash.size(), r.hash.size());
            EXPECT_EQ(setting, r.hash.substr(0, r.hash.rfind('$')));
        }
    }
    // Remembered a short time only; B, whose login was remembered, not
    // hashed, is not made familiar to the name by it (A is).
    c.now += limits.rememberMs;
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("admin", "right"), "B"));
    EXPECT_EQ(CimXml::Logins::Familiar, c.attempt(basic("admin", "right"), "A"));
    c.run();
    // Attempts sent at once after a failure take slots one after another,
    // for the address (D). The hashes for a name are spaced whoever asks
    // (bob, from E after D); another address and name wait for nothing.
    c.now += limits.forgetMs;
    c.done.clear();
    int64_t asked = c.now;
    ASSERT_EQ(CimXml::Logins::Verify, c.attempt(basic("bob", "x"), "D", "bob from D"));
    c.run();
    const std::pair<const char*, int64_t> expected[] = {
        {"bob from D", 0},
        {"dave from F", 0},
        {"bob from E", limits.nameIntervalMs}, // (no failure of its address: first)
        {"carol 1", limits.firstDelayMs},
        {"carol 2", 2 * limits.firstDelayMs},
        {"carol 3", 3 * limits.firstDelayMs},
    };
    for (const char* carol : {"carol 1", "carol 2", "carol 3"})
        EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("carol", "x"), "D", carol));
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("bob", "x"), "E", "bob from E"));
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("dave", "x"), "F", "dave from F"));
    c.run();
    ASSERT_EQ(6u, c.done.size());
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(expected[i].first, c.done[i].tag);
        EXPECT_EQ(expected[i].second, c.done[i].at - asked) << c.done[i].tag;
    }
    // Too many waiting from one address are refused unhashed.
    int refused = 0;
    c.done.clear();
    asked = c.now;
    for (int i = 0; i < 40; i++)
        refused += c.attempt(basic("carol", "x"), "D") == CimXml::Logins::Refused;
    EXPECT_GT(refused, 0);
    c.run();
    EXPECT_EQ(40u - static_cast<unsigned>(refused), c.done.size());
    for (const ClockedLogins::Done& d : c.done)
        EXPECT_LE(d.at - asked, 2 * limits.maxDelayMs + limits.firstDelayMs);
    // Failures are forgotten in time.
    c.now += limits.forgetMs + 2 * 40 * limits.firstDelayMs;
    c.done.clear();
    asked = c.now;
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("carol", "x"), "D"));
    c.run();
    ASSERT_EQ(1u, c.done.size());
    EXPECT_EQ(asked, c.done[0].at);
}

// Guesses at a user's name from other addresses, however many they send
// and from however many addresses, are hashed at the name's rate; the
// user's right password is never refused for them, and once the guessing
// addresses have failed it takes the name's next turn.
TEST(CimXmlLogin, GuessesFromElsewhereNeitherRefuseNorHoldUpTheRightPassword)
{
    const struct {
        const char* what;
        int addresses, inFlight; // each address keeps that many waiting
    } attacks[] = {
        {"eight at once from one address", 1, 8},
        {"one at a time from each of 64 addresses", 64, 1},
    };
    const std::string hash = CimXml::hashPassword("right");
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.what);
        CimXml::LoginLimits limits;
        limits.rememberMs = 0; // each right password hashed too
        ClockedLogins c({{"root", hash}}, limits);
        const int64_t start = c.now, length = 30000, step = 10;
        std::vector<int> waiting(static_cast<size_t>(attack.addresses), 0);
        std::vector<int64_t> rootAsked;
        int rootRefused = 0;
        for (int64_t t = 0; t < length; t += step) {
            for (int a = 0; a < attack.addresses; a++) {
                int& w = waiting[static_cast<size_t>(a)];
                // A refused guess is sent again in the next step.
                while (w < attack.inFlight && c.attempt(basic("root", "guess"), "10.0.0." + std::to_string(a), "guess",
                                                        [&w] { w--; }) == CimXml::Logins::Verify)
                    w++;
            }
            if (t == 20000 || t == 24000 || t == 28000) {
                rootAsked.push_back(c.now);
                rootRefused += c.attempt(basic("root", "right"), "127.0.0.1", "root") == CimXml::Logins::Refused;
            }
            c.run(start + t + step);
        }
        EXPECT_EQ(0, rootRefused);
        std::vector<ClockedLogins::Done> root;
        unsigned long guesses = 0;
        for (const ClockedLogins::Done& d : c.done) {
            if (d.tag == "root")
                root.push_back(d);
            else
                guesses += !d.verified;
        }
        ASSERT_EQ(rootAsked.size(), root.size());
        for (size_t i = 0; i < root.size(); i++) {
            EXPECT_TRUE(root[i].verified);
            EXPECT_LE(root[i].at - rootAsked[i], c.limits.nameIntervalMs);
        }
        EXPECT_GT(guesses, 0u);
        EXPECT_LE(c.logins.hashes(), static_cast<unsigned long>(length / c.limits.nameIntervalMs + 1));
    }
}

// The turns of one name go round the addresses waiting with as many
// failures, whatever each sends.
TEST(CimXmlLogin, TurnsAtANameGoRoundTheAddresses)
{
    ClockedLogins c({{"root", CimXml::hashPassword("right")}});
    // B and C have failed once each, long ago enough to wait for nothing.
    for (const char* peer : {"B", "C"})
        c.attempt(basic("root", "guess"), peer);
    c.run();
    c.now += c.limits.maxDelayMs;
    c.done.clear();
    for (const char* tag : {"B1", "B2", "B3"})
        c.attempt(basic("root", "guess"), "B", tag);
    c.attempt(basic("root", "guess"), "C", "C1");
    c.run();
    ASSERT_EQ(4u, c.done.size());
    EXPECT_EQ("B1", c.done[0].tag);
    EXPECT_EQ("C1", c.done[1].tag);
}

// Logins that wait longer than the most a login may are refused unhashed,
// and so never more wait than come in that time, whatever their addresses.
TEST(CimXmlLogin, LoginsThatWaitTooLongAreRefusedUnhashed)
{
    ClockedLogins c({{"root", CimXml::hashPassword("right")}});
    const int64_t asked = c.now;
    for (int a = 0; a < 100; a++)
        EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("root", "guess"), "10.0.1." + std::to_string(a)));
    c.run();
    ASSERT_EQ(100u, c.done.size());
    unsigned long inTime = static_cast<unsigned long>(c.limits.maxWaitMs / c.limits.nameIntervalMs);
    EXPECT_EQ(inTime, c.logins.hashes());
    for (const ClockedLogins::Done& d : c.done) {
        EXPECT_FALSE(d.verified);
        EXPECT_LE(d.at - asked, c.limits.maxWaitMs);
    }
    // Refused for lateness counts as a failure of the address (the last
    // to come had no turn): its next login waits out the first delay.
    c.done.clear();
    const int64_t again = c.now;
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("root", "guess"), "10.0.1.99"));
    c.run();
    ASSERT_EQ(1u, c.done.size());
    EXPECT_EQ(c.limits.firstDelayMs, c.done[0].at - again);
}

// The order of a name's turns among logins waiting at once, after a guess
// from X (never seen before, as U and V) has just had one, or right after
// F's own: F, which has logged in as the name, goes first however many
// came before it, while it is familiar to the name (a day); its own turn
// that logged in never puts it after others.
TEST(CimXmlLogin, AFamiliarAddressTakesTheNextTurn)
{
    const std::string hash = CimXml::hashPassword("right");
    const struct {
        const char* what;
        size_t familiarPerName; // 0: no address is familiar
        int64_t after;          // from F's login to the next ones (0: X waits for the name's next turn)
        const char* arrivals;
        const char* order;
    } cases[] = {
        {"F familiar, last to come", 64, 1000, "UVF", "XFUV"},
        {"F not familiar, first to come", 0, 0, "FUV", "XFUV"},
        {"F familiar no more, last to come", 64, 24 * 3600 * 1000, "UVF", "XUVF"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CimXml::LoginLimits limits;
        limits.rememberMs = 0; // (each hashed)
        limits.familiarPerName = k.familiarPerName;
        ClockedLogins c({{"root", hash}}, limits);
        c.attempt(basic("root", "right"), "F");
        c.run();
        c.now += k.after;
        c.done.clear();
        c.attempt(basic("root", "guess"), "X", "X");
        c.run(c.now);
        for (const char* a = k.arrivals; *a; a++) {
            std::string peer(1, *a);
            bool familiar = peer == "F" && k.familiarPerName && k.after < limits.familiarMs;
            EXPECT_EQ(familiar ? CimXml::Logins::Familiar : CimXml::Logins::Verify,
                      c.attempt(basic("root", peer == "F" ? "right" : "guess"), peer, peer));
        }
        c.run();
        std::string order;
        for (const ClockedLogins::Done& d : c.done) {
            order += d.tag;
            EXPECT_EQ(d.tag == "F", d.verified);
        }
        EXPECT_EQ(k.order, order);
    }
}

// The attack of a local user who may send from any loopback address: 200
// guesses for root kept waiting at once, from a pool of 5,000 addresses
// taken in turn, for 70 s, while root logs in from its usual address every
// 3 s (a hash needed once its last is no longer remembered). Every one of
// root's logins is served within the name's interval, and the guesses are
// hashed at no more than the name's rate.
TEST(CimXmlLogin, GuessesFromAPoolOfAddressesLeaveAFamiliarOneServed)
{
    ClockedLogins c({{"root", CimXml::hashPassword("right")}});
    const int64_t start = c.now, length = 70000, step = 10;
    ASSERT_EQ(CimXml::Logins::Verify, c.attempt(basic("root", "right"), "127.0.0.1", "root"));
    c.run();
    int waiting = 0, next = 0;
    std::vector<int64_t> rootAsked;
    for (int64_t t = 0; t < length; t += step) {
        while (waiting < 200) {
            std::string from = "10.1." + std::to_string(next / 250) + "." + std::to_string(next % 250);
            next = (next + 1) % 5000;
            if (c.attempt(basic("root", "guess"), from, "guess", [&waiting] { waiting--; }) ==
                CimXml::Logins::Refused)
                break;
            waiting++;
        }
        if (t % 3000 == 0) {
            rootAsked.push_back(c.now);
            c.attempt(basic("root", "right"), "127.0.0.1", "root");
        }
        c.run(start + t + step);
    }
    c.run();
    std::vector<ClockedLogins::Done> root;
    for (const ClockedLogins::Done& d : c.done)
        if (d.tag == "root")
            root.push_back(d);
    ASSERT_EQ(rootAsked.size() + 1, root.size());
    for (size_t i = 0; i < rootAsked.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(root[i + 1].verified);
        EXPECT_LE(root[i + 1].at - rootAsked[i], c.limits.nameIntervalMs);
    }
    EXPECT_LE(c.logins.hashes(), static_cast<unsigned long>((c.now - start) / c.limits.nameIntervalMs + 2));
}

// A login whose digest cannot be made is not remembered, nor taken for
// another that could not be: each is hashed.
TEST(CimXmlLogin, ALoginWithoutADigestIsNotRemembered)
{
    ClockedLogins c({{"admin", CimXml::hashPassword("right")}});
    hmacFails = true;
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("admin", "right"), "A"));
    c.run();
    const std::pair<const char*, bool> after[] = {{"wrong", false}, {"right", true}};
    for (const auto& a : after) {
        SCOPED_TRACE(a.first);
        c.now += c.limits.maxDelayMs;
        EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("admin", a.first), "B"));
        c.run();
        EXPECT_EQ(a.second, c.done.back().verified);
    }
    hmacFails = false;
    ASSERT_EQ(3u, c.done.size());
    EXPECT_TRUE(c.done[0].verified);
    EXPECT_EQ(3u, c.logins.hashes());
}

// Each login is read for the logins that check it, and read again when it
// changes: two of them checking one header on one thread each remember
// only what each verified, and a changed header is checked as new.
TEST(CimXmlLogin, ALoginIsReadAgainForOtherLoginsAndOnceChanged)
{
    const std::string hash = CimXml::hashPassword("right");
    ClockedLogins one({{"admin", hash}}), other({{"admin", hash}});
    const std::string right = basic("admin", "right"), wrong = basic("admin", "wrong");
    const struct {
        const char* what;
        ClockedLogins& logins;
        std::string header;
        CimXml::Logins::Outcome outcome;
        bool verified; // once run (where it waits)
    } attempts[] = {
        {"the first verifies", one, right, CimXml::Logins::Verify, true},
        {"the other verifies", other, right, CimXml::Logins::Verify, true},
        {"the first remembers", one, right, CimXml::Logins::Accepted, true},
        {"the other remembers", other, right, CimXml::Logins::Accepted, true},
        {"a changed header", one, wrong, CimXml::Logins::Familiar, false},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.what);
        a.logins.done.clear();
        EXPECT_EQ(a.outcome, a.logins.attempt(a.header, "A"));
        a.logins.run();
        if (a.outcome != CimXml::Logins::Accepted) {
            ASSERT_EQ(1u, a.logins.done.size());
            EXPECT_EQ(a.verified, a.logins.done[0].verified);
        }
    }
    EXPECT_EQ(2u, one.logins.hashes());
    EXPECT_EQ(1u, other.logins.hashes());
}

// Logins waiting at once are bounded per client, failed before or not
// and familiar or not: a client with a login of its own cannot hold the
// slots with its wrong passwords waiting as familiar ones.
TEST(CimXmlLogin, AClientsLoginsWaitingAreBounded)
{
    ClockedLogins c({{"guest", CimXml::hashPassword("right")}});
    ASSERT_EQ(CimXml::Logins::Verify, c.attempt(basic("guest", "right"), "F"));
    c.run();
    ASSERT_TRUE(c.done.back().verified);
    size_t waiting = 0;
    for (int i = 0; i < 64; i++) {
        CimXml::Logins::Outcome o = c.attempt(basic("guest", "wrong" + std::to_string(i)), "F");
        EXPECT_NE(CimXml::Logins::Verify, o);
        waiting += o == CimXml::Logins::Familiar;
    }
    EXPECT_EQ(c.limits.waitingPerClient, waiting);
    // Another client's wait for nothing of F's.
    EXPECT_EQ(CimXml::Logins::Verify, c.attempt(basic("guest", "wrong"), "G"));
}

// A client's remembered login lapses while many of its connections ask
// at once with it: those past the bound of its logins waiting follow the
// one waiting with the same header and are taken on its one hash (their
// connections not kept as familiar ones are, so that followers never hold
// the slots); a wrong one sent so is hashed no more than the bound
// allows, and every one is refused within the wait; a different one is
// still refused at once.
TEST(CimXmlLogin, OneLoginSentOnManyConnectionsAtOnceWaitsForOneHash)
{
    const std::pair<const char*, bool> cases[] = {{"right", true}, {"wrong", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.first);
        ClockedLogins c({{"admin", CimXml::hashPassword("right")}});
        ASSERT_EQ(CimXml::Logins::Verify, c.attempt(basic("admin", "right"), "F"));
        c.run();
        ASSERT_TRUE(c.done.back().verified);
        c.now += c.limits.rememberMs;
        const unsigned long before = c.logins.hashes();
        const size_t many = 4 * c.limits.waitingPerClient;
        for (size_t i = 0; i < many; i++)
            EXPECT_EQ(i < c.limits.waitingPerClient ? CimXml::Logins::Familiar : CimXml::Logins::Verify,
                      c.attempt(basic("admin", k.first), "F", "same"))
                << i;
        EXPECT_EQ(CimXml::Logins::Refused, c.attempt(basic("admin", "other"), "F"));
        const int64_t asked = c.now;
        c.run();
        ASSERT_EQ(many + 1, c.done.size());
        for (size_t i = 1; i < c.done.size(); i++) {
            EXPECT_EQ(k.second, c.done[i].verified) << i;
            EXPECT_LE(c.done[i].at - asked, c.limits.maxWaitMs) << i;
        }
        if (k.second)
            EXPECT_EQ(before + 1, c.logins.hashes());
        else
            EXPECT_LE(c.logins.hashes() - before, c.limits.waitingPerClient);
    }
}

// A client familiar to a name and forgotten for its age no longer counts
// against the bound of all names' familiar clients: those that log in
// after it are all kept.
TEST(CimXmlLogin, AFamiliarClientForgottenForAgeFreesItsPlace)
{
    CimXml::LoginLimits limits;
    limits.maxRecords = 2;
    limits.rememberMs = 0; // (each hashed)
    ClockedLogins c({{"root", CimXml::hashPassword("right")}}, limits);
    auto logIn = [&](const char* client) {
        c.attempt(basic("root", "right"), client);
        c.run();
        c.now += limits.nameIntervalMs;
    };
    logIn("A");
    logIn("B");
    c.now += limits.familiarMs;
    logIn("C");
    logIn("D");
    for (const char* client : {"C", "D"}) {
        SCOPED_TRACE(client);
        EXPECT_EQ(CimXml::Logins::Familiar, c.attempt(basic("root", "right"), client));
        c.run();
    }
}

// The first element of that name under n, depth first.
const xmlNode* find(const xmlNode* n, const char* name)
{
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && strcmp(reinterpret_cast<const char*>(n->name), name) == 0)
            return n;
        if (const xmlNode* c = find(n->children, name))
            return c;
    }
    return nullptr;
}

// The methods of a class as the object manager serves it type the calls
// that come without types: its parameters that are neither arrays nor
// references.
TEST(CimXml, AClassesMethodsTypeTheCallsThatComeWithout)
{
    json widgetClass = json::parse(R"({"name":"Toy_Widget","methods":[
        {"name":"Blink","type":"uint32","parameters":[{"name":"Duration","type":"uint32"},{"name":"Why","type":"string"},
         {"name":"Levels","type":"uint8","array":true},{"name":"Peer","type":"reference","referenceClass":"Toy_Widget"}]},
        {"name":"Reset","type":"uint16","parameters":[]}]})");
    std::map<std::string, std::vector<CimXml::MethodDeclaration>> methods = {
        {"Toy_Widget", CimXml::methodDeclarations(widgetClass)}};
    const std::vector<CimXml::MethodDeclaration>& widget = methods["Toy_Widget"];
    ASSERT_EQ(2u, widget.size());
    EXPECT_EQ("Blink", widget[0].name);
    EXPECT_EQ("uint32", widget[0].returnType);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Duration", "uint32"}, {"Why", "string"}}),
              widget[0].parameters);
    EXPECT_TRUE(widget[1].parameters.empty());
    EXPECT_TRUE(CimXml::methodDeclarations(json::object()).empty());

    // A call's parameters sent without types (as wbemcli sends them) take
    // the declared ones; others stay as they came. Their texts go on as
    // they are, for the object manager to read by those types.
    auto call = [](const std::string& params) {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">"
                           "<MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><METHODCALL NAME=\"blink\">"
                           "<LOCALINSTANCEPATH><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/>"
                           "</LOCALNAMESPACEPATH><INSTANCENAME CLASSNAME=\"toy_widget\"><KEYBINDING NAME=\"Id\">"
                           "<KEYVALUE VALUETYPE=\"string\">1</KEYVALUE></KEYBINDING></INSTANCENAME></LOCALINSTANCEPATH>" +
                           params + "</METHODCALL></SIMPLEREQ></MESSAGE></CIM>";
        return CimXml::decode(body.data(), body.size());
    };
    CimXml::Call typed = call("<PARAMVALUE NAME=\"Duration\"><VALUE>5</VALUE></PARAMVALUE>"
                              "<PARAMVALUE NAME=\"Why\"><VALUE>7</VALUE></PARAMVALUE>"
                              "<PARAMVALUE NAME=\"Other\"><VALUE>8</VALUE></PARAMVALUE>"
                              "<PARAMVALUE NAME=\"Given\" PARAMTYPE=\"uint8\"><VALUE>9</VALUE></PARAMVALUE>");
    CimXml::typeArguments(typed, methods);
    EXPECT_EQ(json::parse(R"([{"name":"Duration","type":"uint32","value":"5"},{"name":"Why","type":"string","value":"7"},
                              {"name":"Other","type":"string","value":"8"},{"name":"Given","type":"uint8","value":"9"}])"),
              typed.request["args"]);
    CimXml::Call undeclared = call("<PARAMVALUE NAME=\"Duration\"><VALUE>5</VALUE></PARAMVALUE>");
    CimXml::typeArguments(undeclared, {});
    EXPECT_EQ(json::parse(R"([{"name":"Duration","type":"string","value":"5"}])"), undeclared.request["args"]);

    EXPECT_EQ("toy_widget", CimXml::untypedArgumentsClass(call("<PARAMVALUE NAME=\"Duration\"><VALUE>5</VALUE></PARAMVALUE>")));
    EXPECT_EQ("", CimXml::untypedArgumentsClass(
                      call("<PARAMVALUE NAME=\"Given\" PARAMTYPE=\"uint8\"><VALUE>9</VALUE></PARAMVALUE>")));
}

// A char16 is written as the one character it is, in an instance, an
// array and a method's output alike; a code that is no character XML
// carries (a surrogate, NUL and the other controls but tab and line ends,
// U+FFFE, U+FFFF) is refused with CIM_ERR_FAILED rather than written as
// bytes that no client could read.
// A value (a named one: a property, an output) written each way an answer
// carries one: a property, an array's element, a method's output and its
// return value (get an instance's call, method a method's).
struct Way {
    const char* as;
    std::function<void(std::string&)> write;
};
CimXml::Call namedCall(const char* name, bool intrinsic = true)
{
    CimXml::Call call;
    call.name = name;
    call.intrinsic = intrinsic;
    return call;
}

std::vector<Way> valueWays(const json& scalar, const CimXml::Call& get, const CimXml::Call& method)
{
    json array = scalar;
    array["array"] = true;
    array["value"] = json::array({scalar["value"]});
    const json instance = {{"className", "X"}, {"properties", {scalar}}};
    return {
        {"property", [&get, instance](std::string& out) { CimXml::appendItem(out, get, instance); }},
        {"array element",
         [&get, array](std::string& out) {
             CimXml::appendItem(out, get, {{"className", "X"}, {"properties", {array}}});
         }},
        {"output", [&method, scalar](std::string& out) { CimXml::appendMethodResult(out, method, {{"out", {scalar}}}); }},
        {"return value",
         [&method, scalar](std::string& out) {
             CimXml::appendMethodResult(out, method, {{"return", {{"type", scalar["type"]}, {"value", scalar["value"]}}}});
         }},
    };
}

TEST(CimXml, Char16IsWrittenOnlyAsACharacter)
{
    const struct {
        unsigned code;
        const char* written; // nullptr: refused
    } cases[] = {
        {0x41, "A"},           {0x9, "\t"},         {0xa, "\n"},      {0xd, "&#13;"},  {0x20, " "},
        {0x3c, "&lt;"},        {0xe9, "\xc3\xa9"},  {0x7ff, "\xdf\xbf"}, {0x800, "\xe0\xa0\x80"},
        {0xd7ff, "\xed\x9f\xbf"}, {0xe000, "\xee\x80\x80"}, {0x20ac, "\xe2\x82\xac"}, {0xfffd, "\xef\xbf\xbd"},
        {0x0, nullptr},        {0x1, nullptr},       {0x1f, nullptr},   {0xd800, nullptr}, {0xdbff, nullptr},
        {0xdc00, nullptr},     {0xdfff, nullptr},    {0xfffe, nullptr}, {0xffff, nullptr},
    };
    const CimXml::Call get = namedCall("GetInstance"), method = namedCall("Echo", false);
    for (const auto& c : cases) {
        char hex[16];
        snprintf(hex, sizeof hex, "U+%04X", c.code);
        SCOPED_TRACE(hex);
        for (const Way& w : valueWays({{"name", "C"}, {"type", "char16"}, {"value", c.code}}, get, method)) {
            SCOPED_TRACE(w.as);
            std::string out;
            try {
                w.write(out);
                if (c.written)
                    EXPECT_NE(std::string::npos, out.find(std::string("<VALUE>") + c.written + "</VALUE>")) << out;
                else
                    ADD_FAILURE() << "written: " << out;
            } catch (const CimXml::Error& e) {
                EXPECT_EQ(nullptr, c.written) << e.what();
                EXPECT_EQ(1, e.code);
                EXPECT_NE(std::string::npos, std::string(e.what()).find(hex)) << e.what();
            }
        }
    }
}

// An item read where another was read before (the front keeps what it
// read for the next) is written as it is when read alone: nothing of the
// one before (its properties, their elements, values, references and
// refKeys) shows in the next, of more properties or fewer.
TEST(CimXml, AnItemReadAfterAnotherIsWrittenAsReadAlone)
{
    const std::string widget = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\"";
    const std::string link =
        "root/toy:Toy_Link.Gizmo=" + CimXml::quotedText("root/toy:Toy_Gizmo.Id=\"g1\"") +
        ",Widget=" + CimXml::quotedText(widget);
    const json items[] = {
        {{"className", "Toy_Link"},
         {"path", link},
         {"refKeys", {{"Widget", json::object()}, {"Gizmo", json::object()}}},
         {"properties",
          {{{"name", "Widget"}, {"type", "ref"}, {"value", widget}},
           {{"name", "Others"}, {"type", "ref"}, {"array", true}, {"value", {widget, nullptr, widget}},
            {"refKeys", {json::object(), json::object(), json::object()}}},
           {{"name", "Tags"}, {"type", "string"}, {"array", true}, {"value", {"a<b", "c", "d"}}},
           {{"name", "Note"}, {"type", "string"}, {"value", "long enough to be kept apart from its object"}}}}},
        {{"className", "Toy_Widget"},
         {"path", widget},
         {"properties",
          {{{"name", "Tags"}, {"type", "uint16"}, {"array", true}, {"value", {7}}},
           {{"name", "Note"}, {"type", "string"}, {"value", nullptr}}}}},
        {{"className", "Toy_Widget"}, {"path", widget}, {"properties", json::array()}},
        {{"className", "Toy_Widget"},
         {"path", widget},
         {"properties", {{{"name", "Levels"}, {"type", "uint16"}, {"array", true}, {"value", nullptr}}}}},
    };
    for (const char* operation : {"EnumerateInstances", "GetInstance", "Associators"}) {
        SCOPED_TRACE(operation);
        const CimXml::Call call = namedCall(operation);
        CimXml::InstanceItem kept;
        for (int round = 0; round < 2; round++) {
            for (const json& item : items) {
                SCOPED_TRACE(item.dump());
                CimXml::InstanceItem alone;
                alone.read(item.dump());
                std::string expected;
                alone.append(expected, call);
                kept.read(item.dump());
                std::string written;
                kept.append(written, call);
                EXPECT_EQ(expected, written);
                std::string byItem;
                CimXml::appendItem(byItem, call, item.dump());
                EXPECT_EQ(expected, byItem);
            }
        }
    }
}

// Each kind of property goes out as its element: its name escaped, its
// type as CIM-XML names it (a reference's by its element alone), its
// value's text escaped, none where it is null.
TEST(CimXml, EachKindOfPropertyIsWrittenAsItsElement)
{
    const std::string widget = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\"";
    const std::string when = "20260101000000.000000+000";
    const struct {
        json property;
        std::string element; // as written, whole
    } cases[] = {
        {{{"name", "A<b"}, {"type", "string"}, {"value", "x&y"}},
         "<PROPERTY NAME=\"A&lt;b\" TYPE=\"string\"><VALUE>x&amp;y</VALUE></PROPERTY>"},
        {{{"name", "Note"}, {"type", "string"}, {"value", nullptr}}, "<PROPERTY NAME=\"Note\" TYPE=\"string\"></PROPERTY>"},
        {{{"name", "On"}, {"type", "boolean"}, {"value", true}},
         "<PROPERTY NAME=\"On\" TYPE=\"boolean\"><VALUE>TRUE</VALUE></PROPERTY>"},
        {{{"name", "Speed"}, {"type", "uint32"}, {"value", 1200}},
         "<PROPERTY NAME=\"Speed\" TYPE=\"uint32\"><VALUE>1200</VALUE></PROPERTY>"},
        {{{"name", "When"}, {"type", "dateTime"}, {"value", when}},
         "<PROPERTY NAME=\"When\" TYPE=\"datetime\"><VALUE>" + when + "</VALUE></PROPERTY>"},
        {{{"name", "Whens"}, {"type", "dateTime"}, {"array", true}, {"value", {when}}},
         "<PROPERTY.ARRAY NAME=\"Whens\" TYPE=\"datetime\"><VALUE.ARRAY><VALUE>" + when +
             "</VALUE></VALUE.ARRAY></PROPERTY.ARRAY>"},
        {{{"name", "Widget"}, {"type", "ref"}, {"value", widget}}, "<PROPERTY.REFERENCE NAME=\"Widget\"><VALUE.REFERENCE>"},
        {{{"name", "Others"}, {"type", "ref"}, {"array", true}, {"value", {widget}}},
         "<PROPERTY.ARRAY NAME=\"Others\" TYPE=\"reference\"><VALUE.REFARRAY><VALUE.REFERENCE>"},
    };
    const CimXml::Call call = namedCall("GetInstance");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property.dump());
        CimXml::InstanceItem item;
        item.read(json{{"className", "Toy_W&"}, {"path", widget}, {"properties", {c.property}}}.dump());
        std::string written;
        item.append(written, call);
        EXPECT_EQ(0u, written.find("<INSTANCE CLASSNAME=\"Toy_W&amp;\">" + c.element)) << written;
    }
}

// A path's text is read into what its XML says whatever its form: the
// common one (printable ASCII, each number in its shortest form) as the
// others, which are read as an object path reads them; what is malformed
// is refused either way.
TEST(CimXml, EveryFormOfAPathsTextIsWrittenAsItReads)
{
    struct Case {
        std::string path;
        std::vector<std::string> keys; // each KEYBINDING written, in order; none where it is refused
    };
    auto key = [](const std::string& name, const std::string& type, const std::string& value) {
        return "<KEYBINDING NAME=\"" + name + "\"><KEYVALUE VALUETYPE=\"" + type + "\">" + value +
               "</KEYVALUE></KEYBINDING>";
    };
    const Case cases[] = {
        {"root/x:C.A=\"a\\\"b\\\\\",B=true,N=18446744073709551615,S=-9223372036854775808",
         {key("A", "string", "a&quot;b\\"), key("B", "boolean", "TRUE"), key("N", "numeric", "18446744073709551615"),
          key("S", "numeric", "-9223372036854775808")}},
        {"//h.example/root/x:C.B=FaLsE,E=\"\",Z=0", {key("B", "boolean", "FALSE"), key("E", "string", ""), key("Z", "numeric", "0")}},
        {"root/x:C.N=007,M=-0,P=1844674407370955161", {key("N", "numeric", "7"), key("M", "numeric", "0"), key("P", "numeric", "1844674407370955161")}},
        {"root/x:C.A=\"caf\xc3\xa9 \\\"ok\\\"\"", {key("A", "string", "caf\xc3\xa9 &quot;ok&quot;")}},
        {"root/x:C.A=\"a:b.c\"", {key("A", "string", "a:b.c")}},
        {"root/x:C", {}},
        {"root/x:C.N=18446744073709551616", {"refused"}},
        {"root/x:C.N=-9223372036854775809", {"refused"}},
        {"root/x:C.N=-10000000000000000000", {"refused"}},
        {"root/x:C.A=\"x\",a=\"y\"", {"refused"}},
        {"root/x:C.A=\"open", {"refused"}},
        {"root/x:C.A=", {"refused"}},
        {"root/x:C.A=1x", {"refused"}},
        {"root/x:C.A=\"v\"B=1", {"refused"}},
        {":C.A=1", {"refused"}},
        {"root/x:.A=1", {"refused"}},
        {"", {"refused"}},
    };
    CimXml::Call names;
    names.name = "EnumerateInstanceNames";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out;
        if (!c.keys.empty() && c.keys[0] == "refused") {
            EXPECT_THROW(CimXml::appendItem(out, names, json(c.path)), CmpiCpp::CmpiStatus);
            continue;
        }
        CimXml::appendItem(out, names, json(c.path));
        std::string expected = "<INSTANCENAME CLASSNAME=\"C\">";
        for (const std::string& k : c.keys)
            expected += k;
        EXPECT_EQ(expected + "</INSTANCENAME>\n", out);
    }
}

// A real-valued key, as a provider makes it, goes out in its one text and
// reads back as the value it was: from the path's text the object manager
// writes, and through the front as a numeric KEYVALUE sent back.
TEST(CimXml, ARealKeyIsWrittenAndReadBackAsItWas)
{
    const struct {
        CMPIType type;
        double value;
    } cases[] = {
        {CMPI_real64, 1.5},     {CMPI_real64, 1e20},  {CMPI_real64, -2.5e-300},         {CMPI_real64, 0.1},
        {CMPI_real64, 1.0 / 3}, {CMPI_real32, 0.1f}, {CMPI_real32, 1e20f},              {CMPI_real32, -FLT_MAX},
    };
    CimXml::Call names;
    names.name = "EnumerateInstanceNames";
    for (const auto& c : cases) {
        const bool real32 = c.type == CMPI_real32;
        SCOPED_TRACE(CmpiCpp::realText(c.value, real32));
        std::unique_ptr<CMPIObjectPath, void (*)(CMPIObjectPath*)> made(Cimom::newObjectPath("root/x", "C"),
                                                                       [](CMPIObjectPath* o) { o->ft->release(o); });
        CMPIValue v;
        if (real32)
            v.real32 = static_cast<float>(c.value);
        else
            v.real64 = c.value;
        made->ft->addKey(made.get(), "R", &v, c.type);
        const std::string text = CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(made.get())).str();
        auto readBack = [&](const std::string& path) {
            CmpiCpp::CmpiObjectPath read(Cimom::parseObjectPath(path));
            const CMPIData d = read.getKey("R").toCMPI();
            ASSERT_TRUE(d.type == CMPI_real32 || d.type == CMPI_real64) << path;
            const double got = d.type == CMPI_real32 ? d.value.real32 : d.value.real64;
            if (real32)
                EXPECT_EQ(static_cast<float>(c.value), static_cast<float>(got)) << path;
            else
                EXPECT_EQ(c.value, got) << path;
        };
        readBack(text);
        std::string out;
        CimXml::appendItem(out, names, json(text));
        const std::string keyValue =
            "<KEYVALUE VALUETYPE=\"numeric\">" + CmpiCpp::realText(c.value, real32) + "</KEYVALUE>";
        ASSERT_NE(std::string::npos, out.find(keyValue)) << out;
        const std::string body = call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\">" + out + "</IPARAMVALUE>", "x");
        readBack(CimXml::decode(body.data(), body.size()).request["path"]);
    }
}

// A reference key says as much as its path names: without a host it goes
// out as a LOCALINSTANCEPATH, with one as an INSTANCEPATH of that host; and
// the name read back is the one that went out.
TEST(CimXml, AReferenceKeyWithoutAHostGoesOutAsALocalPath)
{
    const std::string local = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\"";
    const std::string far = "//far.example/root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"2\"";
    const std::string path =
        "root/toy:Toy_Link.Gizmo=" + CimXml::quotedText(far) + ",Widget=" + CimXml::quotedText(local);
    CimXml::Call names;
    names.name = "EnumerateInstanceNames";
    std::string out;
    CimXml::appendItem(out, names, {{"path", path}, {"refKeys", {{"Widget", json::object()}, {"Gizmo", json::object()}}}});
    EXPECT_NE(std::string::npos,
              out.find("<KEYBINDING NAME=\"Widget\"><VALUE.REFERENCE><LOCALINSTANCEPATH><LOCALNAMESPACEPATH>"
                       "<NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH>"
                       "<INSTANCENAME CLASSNAME=\"Toy_Widget\">"))
        << out;
    EXPECT_NE(std::string::npos,
              out.find("<KEYBINDING NAME=\"Gizmo\"><VALUE.REFERENCE><INSTANCEPATH><NAMESPACEPATH>"
                       "<HOST>far.example</HOST>"))
        << out;
    const std::string body = call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\">" + out + "</IPARAMVALUE>");
    CmpiCpp::CmpiObjectPath read(Cimom::parseObjectPath(CimXml::decode(body.data(), body.size()).request["path"]));
    EXPECT_EQ(local, read.getKey("Widget").str());
    EXPECT_EQ(far, read.getKey("Gizmo").str());
}

// Text is written so that a parser reads it as it was: a carriage return as
// a character reference (raw, a parser reads a line feed); a character XML
// cannot carry (a provider's: the object manager keeps none) as U+FFFD, in
// a property, an array's element, a method's output and return value, a
// key and an indication alike, its class and property logged once each.
TEST(CimXml, TextIsWrittenAsAParserReadsItBack)
{
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        std::string given, written, read;
    } cases[] = {
        {"a\rb\r\nc", "a&#13;b&#13;\nc", "a\rb\r\nc"},
        {"\ttab\nline", "\ttab\nline", "\ttab\nline"},
        {"a<&>\"'", "a&lt;&amp;&gt;&quot;&apos;", "a<&>\"'"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"QNC\x01X", "QNC" + fffd + "X", "QNC" + fffd + "X"},
        {"\x1f\r", fffd + "&#13;", fffd + "\r"},
        {"a\xef\xbf\xbe\xef\xbf\xbf", "a" + fffd + fffd, "a" + fffd + fffd},
        {"\xff<", fffd + "&lt;", fffd + "<"},            // (no UTF-8)
        {"\xed\xa0\x80", fffd + fffd + fffd, fffd + fffd + fffd}, // (a surrogate's bytes)
        {"\xc3", fffd, fffd},                             // (cut short)
        {"\xc0\xbc", fffd + fffd, fffd + fffd},          // (overlong)
        {std::string("a\0b", 3), "a" + fffd + "b", "a" + fffd + "b"}, // (which the socket's JSON carries)
    };
    std::vector<std::string> logged;
    CimXml::ReplacedText replaced([&](const std::string& line) { logged.push_back(line); });
    CimXml::Call get = namedCall("GetInstance"), names = namedCall("EnumerateInstanceNames"),
                 method = namedCall("Echo", false);
    get.replaced = names.replaced = method.replaced = &replaced;
    method.request = {{"path", "root/toy:Toy_Widget.Id=\"1\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const json scalar = {{"name", "S"}, {"type", "string"}, {"value", c.given}};
        std::vector<Way> ways = valueWays(scalar, get, method);
        ways.push_back({"key", [&](std::string& out) {
                            CimXml::appendItem(out, names, json("root/toy:X.S=" + CimXml::quotedText(c.given)));
                        }});
        ways.push_back({"indication", [&](std::string& out) {
                            out = CimXml::exportRequest("1", {{"className", "X"}, {"properties", {scalar}}}, &replaced);
                        }});
        for (const Way& w : ways) {
            SCOPED_TRACE(w.as);
            std::string out;
            w.write(out);
            const char* value = strcmp(w.as, "key") == 0 ? "<KEYVALUE VALUETYPE=\"string\">" : "<VALUE>";
            EXPECT_NE(std::string::npos, out.find(value + c.written + "<")) << out;
            // And read back so.
            const size_t at = out.find("<INSTANCE ");
            if (at == std::string::npos)
                continue;
            const std::string body = call("CreateInstance", "<IPARAMVALUE NAME=\"NewInstance\">" +
                                                                out.substr(at, out.find("</INSTANCE>") + 11 - at) +
                                                                "</IPARAMVALUE>");
            json read;
            EXPECT_NO_THROW(read = CimXml::decode(body.data(), body.size()).request["properties"][0]["value"]) << body;
            EXPECT_EQ(strcmp(w.as, "array element") == 0 ? json::array({c.read}) : json(c.read), read);
        }
    }
    // Once for each class and property, whatever wrote it.
    EXPECT_EQ((std::vector<std::string>{"a value of X.S holds a character XML cannot carry: it is written with "
                                        "U+FFFD in its place",
                                        "a value of Toy_Widget.Echo.S holds a character XML cannot carry: it is "
                                        "written with U+FFFD in its place",
                                        "a value of Toy_Widget.Echo.ReturnValue holds a character XML cannot carry: "
                                        "it is written with U+FFFD in its place"}),
              logged);
}

// Every real is written as the grammar of real values has it (a decimal
// point in the mantissa, which strict clients insist on), in the shortest
// text that reads back as the same value of its type, wherever a value is
// written: a property, an array's element, a method's output, a class's
// default, an indication; and the front reads each back as it was. NaN and
// the infinities, which that grammar lacks, go as XML Schema has them (and
// as their texts on the socket, whose JSON has no such numbers).
TEST(CimXml, RealsAreWrittenInTheirGrammarAndReadBackAsTheyWere)
{
    const struct {
        const char* type;
        json value; // as the socket gives it
        const char* written;
    } cases[] = {
        {"real64", 0.0, "0.0"},
        {"real64", -0.0, "-0.0"},
        {"real64", 100.0, "100.0"},
        {"real64", 100, "100.0"}, // (a whole number the socket wrote so)
        {"real64", -42.0, "-42.0"},
        {"real64", 0.5, "0.5"},
        {"real64", -1.5, "-1.5"},
        {"real64", 0.1, "0.1"},
        {"real64", 1.0 / 3, "0.3333333333333333"},
        {"real64", 1e20, "1.0e+20"},
        {"real64", -2.5e-7, "-2.5e-07"},
        {"real64", 123456789012345.0, "123456789012345.0"},
        {"real64", 1e15, "1.0e+15"},
        {"real64", DBL_MAX, "1.7976931348623157e+308"},
        {"real64", -DBL_MAX, "-1.7976931348623157e+308"},
        {"real64", DBL_MIN, "2.2250738585072014e-308"},
        {"real64", DBL_TRUE_MIN, "4.94065645841247e-324"},
        {"real32", 0.0, "0.0"},
        {"real32", 100.0, "100.0"},
        {"real32", -7.0, "-7.0"},
        {"real32", static_cast<double>(0.1f), "0.1"},
        {"real32", static_cast<double>(16777216.0f), "16777216.0"},
        {"real32", 1e20f, "1.0e+20"},
        {"real32", static_cast<double>(FLT_MAX), "3.4028235e+38"},
        {"real32", static_cast<double>(-FLT_MAX), "-3.4028235e+38"},
        {"real32", static_cast<double>(FLT_MIN), "1.1754944e-38"},
        {"real32", static_cast<double>(FLT_TRUE_MIN), "1.4013e-45"},
        {"real64", "NaN", "NaN"},
        {"real64", "INF", "INF"},
        {"real32", "-INF", "-INF"},
    };
    // [ "+" | "-" ] *decimalDigit "." 1*decimalDigit [ ( "e" | "E" ) [ "+" | "-" ] 1*decimalDigit ]
    const std::regex grammar("[+-]?[0-9]*\\.[0-9]+([eE][+-]?[0-9]+)?");
    const CimXml::Call get = namedCall("GetInstance"), method = namedCall("Echo", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value.dump() + " " + c.written);
        const bool number = c.value.is_number() && std::isfinite(c.value.get<double>());
        // (A real32 reads back as the same real32.)
        const bool real32 = strcmp(c.type, "real32") == 0;
        auto same = [&](double a, double b) {
            return real32 ? static_cast<float>(a) == static_cast<float>(b) && std::signbit(a) == std::signbit(b)
                          : a == b && std::signbit(a) == std::signbit(b);
        };
        if (number) {
            EXPECT_TRUE(std::regex_match(c.written, grammar));
            EXPECT_TRUE(same(c.value.get<double>(), strtod(c.written, nullptr)));
        }
        const json scalar = {{"name", "R"}, {"type", c.type}, {"value", c.value}};
        std::vector<Way> ways = valueWays(scalar, get, method);
        ways.push_back({"class default", [&](std::string& out) {
                            CimXml::appendClass(out, json{{"name", "X"}, {"properties", {scalar}}}.dump());
                        }});
        ways.push_back({"indication", [&](std::string& out) {
                            out = CimXml::exportRequest("1", {{"className", "X"}, {"properties", {scalar}}});
                        }});
        for (const Way& w : ways) {
            SCOPED_TRACE(w.as);
            std::string out;
            w.write(out);
            EXPECT_NE(std::string::npos, out.find(std::string("<VALUE>") + c.written + "</VALUE>")) << out;
        }
        // Passed on by the front as it came, and read back by the object
        // manager's reader of a value's text as the value it was.
        const std::string body = call("CreateInstance", std::string("<IPARAMVALUE NAME=\"NewInstance\">"
                                                                    "<INSTANCE CLASSNAME=\"X\"><PROPERTY NAME=\"R\" TYPE=\"") +
                                                            c.type + "\"><VALUE>" + c.written +
                                                            "</VALUE></PROPERTY></INSTANCE></IPARAMVALUE>");
        const json read = CimXml::decode(body.data(), body.size()).request["properties"][0]["value"];
        EXPECT_EQ(json(c.written), read);
        CMPIValue v;
        std::string why;
        ASSERT_TRUE(Cimom::scalarFromText(real32 ? CMPI_real32 : CMPI_real64, c.written, v, why)) << why;
        const double back = real32 ? v.real32 : v.real64;
        if (number)
            EXPECT_TRUE(same(c.value.get<double>(), back)) << back;
        else
            EXPECT_EQ(c.written, std::string(CmpiCpp::nonFiniteText(back)));
    }
}

// A class and a qualifier declaration as the object manager serves them,
// written as the elements of CIM-XML: each kind of property and parameter,
// qualifiers with their flavors, defaults, origins; every element closed
// by its own end tag (wbemcli reads no empty ones).
TEST(CimXml, ClassesAndQualifierDeclarationsAreWrittenAsTheirElements)
{
    // (Its text as it comes, read in place: its members in any order.)
    const std::string cls = R"({"name":"Toy_Widget","superclass":"Toy_Base",
        "qualifiers":[{"name":"Description","type":"string","value":"A <widget>.","translatable":true},
                      {"name":"Abstract","type":"boolean","value":true,"toSubclass":false,"propagated":true}],
        "properties":[{"name":"Id","type":"string","classOrigin":"Toy_Base","propagated":true,
                       "qualifiers":[{"name":"Key","type":"boolean","value":true,"overridable":false}]},
                      {"name":"Levels","type":"uint16","array":true,"arraySize":2,"value":[1,2]},
                      {"name":"State","type":"uint16","value":5},
                      {"name":"Peer","type":"reference","referenceClass":"Toy_Base"}],
        "methods":[{"name":"Blink","type":"uint32","classOrigin":"Toy_Widget",
                    "qualifiers":[{"name":"ValueMap","type":"string","array":true,"value":["0","1"]}],
                    "parameters":[{"name":"Duration","type":"uint32"},{"name":"Masks","type":"uint8","array":true},
                                  {"name":"Peer","type":"reference","referenceClass":"Toy_Base"},
                                  {"name":"Peers","type":"reference","array":true,"referenceClass":"Toy_Base"}]}]})";
    std::string out;
    CimXml::appendClass(out, cls);
    EXPECT_EQ("<CLASS NAME=\"Toy_Widget\" SUPERCLASS=\"Toy_Base\">"
              "<QUALIFIER NAME=\"Description\" TYPE=\"string\" TRANSLATABLE=\"true\"><VALUE>A &lt;widget&gt;.</VALUE>"
              "</QUALIFIER><QUALIFIER NAME=\"Abstract\" TYPE=\"boolean\" PROPAGATED=\"true\" TOSUBCLASS=\"false\">"
              "<VALUE>TRUE</VALUE></QUALIFIER>"
              "<PROPERTY NAME=\"Id\" CLASSORIGIN=\"Toy_Base\" PROPAGATED=\"true\" TYPE=\"string\">"
              "<QUALIFIER NAME=\"Key\" TYPE=\"boolean\" OVERRIDABLE=\"false\"><VALUE>TRUE</VALUE></QUALIFIER></PROPERTY>"
              "<PROPERTY.ARRAY NAME=\"Levels\" TYPE=\"uint16\" ARRAYSIZE=\"2\"><VALUE.ARRAY><VALUE>1</VALUE>"
              "<VALUE>2</VALUE></VALUE.ARRAY></PROPERTY.ARRAY>"
              "<PROPERTY NAME=\"State\" TYPE=\"uint16\"><VALUE>5</VALUE></PROPERTY>"
              "<PROPERTY.REFERENCE NAME=\"Peer\" REFERENCECLASS=\"Toy_Base\"></PROPERTY.REFERENCE>"
              "<METHOD NAME=\"Blink\" CLASSORIGIN=\"Toy_Widget\" TYPE=\"uint32\"><QUALIFIER NAME=\"ValueMap\" "
              "TYPE=\"string\"><VALUE.ARRAY><VALUE>0</VALUE><VALUE>1</VALUE></VALUE.ARRAY></QUALIFIER>"
              "<PARAMETER NAME=\"Duration\" TYPE=\"uint32\"></PARAMETER>"
              "<PARAMETER.ARRAY NAME=\"Masks\" TYPE=\"uint8\"></PARAMETER.ARRAY>"
              "<PARAMETER.REFERENCE NAME=\"Peer\" REFERENCECLASS=\"Toy_Base\"></PARAMETER.REFERENCE>"
              "<PARAMETER.REFARRAY NAME=\"Peers\" REFERENCECLASS=\"Toy_Base\"></PARAMETER.REFARRAY></METHOD></CLASS>",
              out);

    std::string q;
    CimXml::appendQualifierDeclaration(q, json::parse(R"({"name":"Values","type":"string","array":true,
        "scope":["property","method","parameter"],"flavor":["enableoverride","tosubclass","translatable"]})"));
    CimXml::appendQualifierDeclaration(q, json::parse(R"({"name":"Abstract","type":"boolean","array":false,
        "value":false,"scope":["any"],"flavor":["restricted"]})"));
    EXPECT_EQ("<QUALIFIER.DECLARATION NAME=\"Values\" TYPE=\"string\" ISARRAY=\"true\" OVERRIDABLE=\"true\" "
              "TOSUBCLASS=\"true\" TRANSLATABLE=\"true\"><SCOPE CLASS=\"false\" ASSOCIATION=\"false\" "
              "REFERENCE=\"false\" PROPERTY=\"true\" METHOD=\"true\" PARAMETER=\"true\" INDICATION=\"false\">"
              "</SCOPE></QUALIFIER.DECLARATION>\n"
              "<QUALIFIER.DECLARATION NAME=\"Abstract\" TYPE=\"boolean\" ISARRAY=\"false\" OVERRIDABLE=\"true\" "
              "TOSUBCLASS=\"false\" TRANSLATABLE=\"false\"><SCOPE CLASS=\"true\" ASSOCIATION=\"true\" "
              "REFERENCE=\"true\" PROPERTY=\"true\" METHOD=\"true\" PARAMETER=\"true\" INDICATION=\"true\">"
              "</SCOPE><VALUE>FALSE</VALUE></QUALIFIER.DECLARATION>\n",
              q);
}

// Classes kept as written: each text asked again writes what appendClass
// writes of it, while those kept stay within the bytes given (the least
// recently written given up first, the others still written right), and a
// text that cannot be written fails each time and is not kept.
TEST(CimXml, WrittenClassesWriteEachTextAsItsOwnWithinTheirBound)
{
    auto text = [](int i) {
        return json{{"name", "Toy_" + std::to_string(i)},
                    {"properties", {{{"name", "P" + std::to_string(i)}, {"type", "uint16"}, {"value", i}}}}}
            .dump();
    };
    auto written = [](const std::string& t) {
        std::string out;
        CimXml::appendClass(out, t);
        return out;
    };
    const size_t one = text(10).size() + written(text(10)).size();
    CimXml::WrittenClasses kept(4 * one + 1024); // (room for a few, not for all)
    for (int round = 0; round < 3; round++)
        for (int i : {10, 11, 10, 12, 13, 14, 10, 15, 16, 11, 17, 10}) {
            std::string out = "<before/>";
            kept.append(out, text(i));
            EXPECT_EQ("<before/>" + written(text(i)), out) << i;
            EXPECT_LE(kept.bytes(), 4 * one + 1024);
        }
    EXPECT_GT(kept.bytes(), 0u);
    for (int i = 0; i < 2; i++) {
        std::string out;
        size_t before = kept.bytes();
        EXPECT_ANY_THROW(kept.append(out, R"({"name":"Toy_Bad","properties":[{"name":)")); // (cut short)
        EXPECT_EQ(before, kept.bytes());
    }
    CimXml::WrittenClasses none(16); // (no text fits: each written, none kept)
    std::string out;
    none.append(out, text(1));
    EXPECT_EQ(written(text(1)), out);
    EXPECT_EQ(0u, none.bytes());
}

// A request answered late (on the watch over every connection's deadlines)
// is answered from its head alone: its message ID and method are read
// however the attributes are written, and nothing past the head is read,
// so that a body of the limit costs that thread no more than a short one.
TEST(CimXml, ALateAnswerReadsOnlyTheRequestsHead)
{
    const std::string tail = "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"X\"/></IPARAMVALUE>" +
                             std::string(4u << 20, 'x') + "<unclosed";
    const struct {
        const char* head;
        const char* id;
        const char* name;
        bool intrinsic;
    } cases[] = {
        {"<CIM CIMVERSION=\"2.0\"><MESSAGE ID=\"17\" PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL "
         "NAME=\"EnumerateInstances\">",
         "17", "EnumerateInstances", true},
        {"<CIM><MESSAGE\n PROTOCOLVERSION = '1.0'  ID = 'a&amp;b&lt;c' ><SIMPLEREQ><METHODCALL NAME='Blink'>", "a&b<c",
         "Blink", false},
        {"<CIM><MESSAGES ID=\"9\"/><MESSAGE ID=\"10\"><SIMPLEREQ><IMETHODCALLS NAME=\"No\"/><IMETHODCALL "
         "NAME=\"GetInstance\">",
         "10", "GetInstance", true},
        {"<CIM><MESSAGE><SIMPLEREQ>", "", "", true},
        {"<CIM><MESSAGE ID=\"3", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const std::string body = std::string("<?xml version=\"1.0\"?>") + c.head + tail;
        CimXml::Call call;
        CimXml::decodeHead(body.data(), body.size(), call);
        EXPECT_EQ(c.id, call.messageId);
        EXPECT_EQ(c.name, call.name);
        EXPECT_EQ(c.intrinsic, call.intrinsic);
    }
}

TEST(CimXml, IndicationsLeaveAsExportRequests)
{
    // A listener of the test's own, on loopback.
    struct Received {
        std::string exportHeader, method, body;
    };
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Received> received;
    httplib::Server listener;
    listener.Post("/listen", [&](const httplib::Request& req, httplib::Response&) {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back({req.get_header_value("CIMExport"), req.get_header_value("CIMExportMethod"), req.body});
        arrived.notify_all();
    });
    int port = listener.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { listener.listen_after_bind(); });
    auto waitFor = [&](size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return received.size() >= n; });
    };
    {
        Fixture f;
        // A destination elsewhere is not reached (and is not tried: the
        // address is only looked at).
        f.toy.subscribe("far", "SELECT * FROM CIM_AlertIndication", "root/toy", "http://192.0.2.1/listen");
        f.toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy",
                        "http://127.0.0.1:" + std::to_string(port) + "/listen");
        f.toy.raise("fan 3 failed & <gone>");
        ASSERT_TRUE(waitFor(1));
        EXPECT_TRUE(f.logs("http://192.0.2.1/listen is not sent: the destination is not on this host")) << f.log();
        f.toy.raise("fan 4 failed");
        ASSERT_TRUE(waitFor(2));
    }
    listener.stop();
    serving.join();
    ASSERT_EQ(2u, received.size()); // one request per indication
    const char* messages[] = {"fan 3 failed & <gone>", "fan 4 failed"};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ("MethodRequest", received[i].exportHeader);
        EXPECT_EQ("ExportIndication", received[i].method);
        xmlDoc* doc = xmlReadMemory(received[i].body.data(), static_cast<int>(received[i].body.size()), "export",
                                    nullptr, XML_PARSE_NONET);
        ASSERT_NE(nullptr, doc);
        const xmlNode* root = xmlDocGetRootElement(doc);
        EXPECT_EQ("ExportIndication", KAVTest::xmlAttributeValue(find(root, "EXPMETHODCALL"), "NAME"));
        EXPECT_EQ("NewIndication", KAVTest::xmlAttributeValue(find(root, "EXPPARAMVALUE"), "NAME"));
        const xmlNode* inst = find(root, "INSTANCE");
        EXPECT_EQ("Toy_Alert", KAVTest::xmlAttributeValue(inst, "CLASSNAME"));
        std::string message;
        for (const xmlNode* p = inst ? inst->children : nullptr; p; p = p->next)
            if (KAVTest::xmlAttributeValue(p, "NAME") == "Message") {
                xmlChar* t = xmlNodeGetContent(const_cast<xmlNode*>(p));
                message = reinterpret_cast<const char*>(t);
                xmlFree(t);
            }
        EXPECT_EQ(messages[i], message);
        xmlFreeDoc(doc);
    }
}

// A handler's listener of the test's own, on loopback: the message of
// each indication it is sent.
class Listener {
public:
    Listener()
    {
        _server.Post("/listen", [this](const httplib::Request& req, httplib::Response&) {
            const std::string name = "NAME=\"Message\"", open = "<VALUE>";
            size_t at = req.body.find(open, req.body.find(name));
            size_t end = req.body.find("</VALUE>", at);
            std::lock_guard<std::mutex> lock(_mutex);
            _messages.push_back(at == std::string::npos || end == std::string::npos
                                    ? std::string()
                                    : req.body.substr(at + open.size(), end - at - open.size()));
            _arrived.notify_all();
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) // (a stop before it runs would be missed)
            std::this_thread::yield();
    }
    ~Listener()
    {
        _server.stop();
        _thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/listen"; }
    // Until n have come (or a generous guard runs out).
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _arrived.wait_for(lock, std::chrono::seconds(30), [&] { return _messages.size() >= n; });
    }
    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _messages;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<std::string> _messages;
};

// A peer that accepts connections and never answers: on a TCP port, a
// handler's listener that reads each request and sends nothing back; on
// a socket path, an object manager that ends each connection unanswered.
class Mute {
public:
    explicit Mute(const std::string& socketPath = "")
    {
        if (socketPath.empty()) {
            _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr = {};
            addr.sin_family = AF_INET;
            inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
            EXPECT_EQ(0, bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
            socklen_t size = sizeof addr;
            getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &size);
            _port = ntohs(addr.sin_port);
        } else {
            _listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr = {};
            addr.sun_family = AF_UNIX;
            snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
            EXPECT_EQ(0, bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr)) << socketPath;
            _path = socketPath;
        }
        EXPECT_EQ(0, listen(_listen, 16));
        EXPECT_EQ(0, pipe(_wake));
        _thread = std::thread([this] { serve(); });
    }
    ~Mute()
    {
        EXPECT_EQ(1, write(_wake[1], "x", 1));
        _thread.join();
        for (int fd : {_listen, _wake[0], _wake[1]})
            close(fd);
        if (!_path.empty())
            unlink(_path.c_str());
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/listen"; }
    // Until n connections have brought something (or were taken, on a
    // socket path), or a generous guard runs out.
    bool waitFor(unsigned n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _came.wait_for(lock, std::chrono::seconds(30), [&] { return _heard >= n; });
    }

private:
    void serve()
    {
        std::vector<int> open;
        for (;;) {
            std::vector<pollfd> fds = {{_wake[0], POLLIN, 0}, {_listen, POLLIN, 0}};
            for (int fd : open)
                fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents)
                break;
            if (fds[1].revents) {
                int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0 && !_path.empty()) {
                    close(fd);
                    count();
                } else if (fd >= 0) {
                    open.push_back(fd);
                }
            }
            for (size_t i = 2; i < fds.size(); i++) {
                char buf[4096];
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                ssize_t n = recv(fds[i].fd, buf, sizeof buf, 0);
                if (n > 0 && _counted.insert(fds[i].fd).second)
                    count();
                if (n <= 0) {
                    close(fds[i].fd);
                    open.erase(std::find(open.begin(), open.end(), fds[i].fd));
                    _counted.erase(fds[i].fd);
                }
            }
        }
        for (int fd : open)
            close(fd);
    }
    void count()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _heard++;
        _came.notify_all();
    }
    int _listen = -1, _port = 0, _wake[2] = {-1, -1};
    std::string _path;
    std::thread _thread;
    std::set<int> _counted; // the connections that brought something
    std::mutex _mutex;
    std::condition_variable _came;
    unsigned _heard = 0;
};

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// The sum of the counts that begin the lines that end with the text.
unsigned long loggedCount(const std::string& log, const std::string& text)
{
    unsigned long sum = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        size_t line = log.rfind('\n', at);
        sum += strtoul(log.c_str() + (line == std::string::npos ? 0 : line + 1), nullptr, 10);
    }
    return sum;
}

// The object manager gone and back, in both orders with the front's start:
// the front says so once each way, however long the object manager stays
// away (here a few of the front's tries, answered by a socket that ends
// each connection), and exports again; and it stops with the object
// manager gone.
TEST(CimXml, IndicationsAreExportedAgainOnceTheObjectManagerIsBack)
{
    struct Case {
        const char* name;
        bool downAtStart;
        const char* gone; // what the front says of it
    };
    const Case cases[] = {
        {"restarted under the front", false, "lost the object manager ("},
        {"down when the front starts", true, "indications wait for the object manager: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener listener;
        Fixture f;
        f.toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy", listener.url());
        size_t before = 0;
        std::unique_ptr<Mute> refusing;
        if (c.downAtStart) {
            f.front.reset();
            f.toy.stopServing();
            f.front.reset(new CimXml::Front(f.config));
        } else {
            f.toy.raise("before");
            ASSERT_TRUE(listener.waitFor(1));
            before = 1;
            f.toy.stopServing();
        }
        ASSERT_TRUE(f.logs(c.gone)) << f.log();
        refusing.reset(new Mute(f.toy.socket()));
        ASSERT_TRUE(refusing->waitFor(2)); // two tries
        refusing.reset();
        f.toy.serveAgain();
        ASSERT_TRUE(f.logs("regained the object manager: indications are exported again")) << f.log();
        f.toy.raise("after");
        ASSERT_TRUE(listener.waitFor(before + 1));
        EXPECT_EQ("after", listener.messages().back());
        std::string log = f.log();
        EXPECT_EQ(1u, occurrences(log, "indications wait")) << log;
        EXPECT_EQ(1u, occurrences(log, c.gone)) << log;
        EXPECT_EQ(1u, occurrences(log, "regained the object manager")) << log;
        f.toy.stopServing();
        f.front.reset();
    }
}

// A destination that takes its connection and never answers delays no
// other: the request that raises an indication returns, the other
// destination gets every indication at once, the stuck one's queue drops
// its oldest (and the log counts them), and the front stops without
// waiting out the stuck send.
TEST(CimXml, ADestinationThatNeverAnswersDelaysNoOther)
{
    Listener good;
    Mute stuck;
    const int timeoutMs = 120000; // far longer than the test
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.exportQueue = 8;
        c.exportTimeoutMs = timeoutMs;
    });
    f.toy.subscribe("stuck", "SELECT * FROM Toy_Alert", "root/toy", stuck.url());
    f.toy.subscribe("good", "SELECT * FROM Toy_Alert", "root/toy", good.url());
    const int raised = 40;
    for (int i = 1; i <= raised; i++) {
        f.toy.raise(std::to_string(i));
        ASSERT_TRUE(good.waitFor(static_cast<size_t>(i))) << i;
        // Its first indication is sent, and waits, before the rest come:
        // what the queue then holds and drops does not depend on when a
        // sender took it.
        if (i == 1) {
            ASSERT_TRUE(stuck.waitFor(1));
        }
    }
    std::vector<std::string> want;
    for (int i = 1; i <= raised; i++)
        want.push_back(std::to_string(i));
    EXPECT_EQ(want, good.messages());
    auto stopping = std::chrono::steady_clock::now();
    f.front.reset();
    double stopMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopping).count();
    EXPECT_LT(stopMs, timeoutMs / 2);
    // The one in the send that was cut and the 8 in the queue not sent,
    // the rest dropped (counted in the log's lines together).
    std::string log = f.log();
    EXPECT_EQ(31u, loggedCount(log, " indications for " + stuck.url() + " were dropped: its queue of 8 was full"))
        << log;
    EXPECT_NE(std::string::npos, log.find("9 indications for " + stuck.url() + " were not sent before the front stopped"))
        << log;
}

// ---- clients no one should be: raw connections ----

// A connection to the front from a loopback address of its own (a client
// address the front counts apart), whose reads give up after a while
// rather than hang the test.
class Raw {
public:
    // A receive buffer of that size (before the connection, so that the
    // window the front sees is as small): a client that reads slowly.
    Raw(int port, const char* from = "127.0.0.1", int receiveBuffer = 0)
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer)
            setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, from, &addr.sin_addr);
        EXPECT_EQ(0, bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        addr.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        EXPECT_EQ(0, connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        timeval guard = {30, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    }
    ~Raw() { close(_fd); }
    int fd() const { return _fd; } // (to wait on several at once)
    void done() { shutdown(_fd, SHUT_WR); } // nothing more to send
    // Whether the front has closed its end by now (nothing unread before).
    bool closedNow()
    {
        char c;
        return recv(_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    // What has come by now (at least a byte, unless the front has closed).
    std::string some()
    {
        char buf[65536];
        ssize_t n = recv(_fd, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
    // False once the front has closed its end.
    bool put(const std::string& bytes) { return KAVTest::sendAll(_fd, bytes); }
    // What comes until the text has (or the front closes the connection,
    // or the guard runs out).
    std::string until(const std::string& text)
    {
        std::string out;
        char c;
        while (out.find(text) == std::string::npos && recv(_fd, &c, 1, 0) == 1)
            out += c;
        return out;
    }
    // Everything until the front closes the connection (or the guard runs out).
    std::string rest()
    {
        std::string out;
        char buf[65536];
        ssize_t n;
        while ((n = recv(_fd, buf, sizeof buf, 0)) > 0)
            out.append(buf, static_cast<size_t>(n));
        closed = n == 0;
        return out;
    }
    // One answer, read whole by its length, off a connection kept open.
    std::string answer() { return readAnswer(_fd); }
    bool closed = false;

private:
    int _fd;
};

int statusOf(const std::string& answer)
{
    return answer.compare(0, 9, "HTTP/1.1 ") == 0 ? atoi(answer.c_str() + 9) : -1;
}

std::string login()
{
    return httplib::make_basic_authentication_header(KAVTest::frontCredentials.user,
                                                     KAVTest::frontCredentials.password, false)
               .second;
}

// A POST of the body with the test's login and these headers for its framing.
std::string post(const std::string& framing, const std::string& body, const std::string& auth = login())
{
    return "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\nContent-Type: application/xml\r\n" +
           (auth.empty() ? std::string() : "Authorization: " + auth + "\r\n") + framing + "\r\n" + body;
}

std::string withLength(const std::string& body, const std::string& auth = login())
{
    return post("Content-Length: " + std::to_string(body.size()) + "\r\n", body, auth);
}

// The body in chunks of that size, and the last.
std::string chunks(const std::string& body, size_t size)
{
    std::string out;
    for (size_t at = 0; at < body.size(); at += size) {
        std::string piece = body.substr(at, size);
        char head[32];
        snprintf(head, sizeof head, "%zx\r\n", piece.size());
        out += head + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string inChunks(const std::string& body, size_t size)
{
    return post("Transfer-Encoding: chunked\r\n", chunks(body, size));
}

const std::string gizmoNames = call("EnumerateInstanceNames",
                                    "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>");

// The request for gizmos' names, at that target.
std::string atTarget(const std::string& target)
{
    std::string r = withLength(gizmoNames);
    return r.replace(5, 6, target);
}

TEST(CimXmlFront, HostileRequestsAreRefusedAndTheFrontKeepsServing)
{
    const size_t limit = 4u << 20;
    Fixture f("", [&](CimXml::FrontConfig& c) { c.maxBody = limit; });
    std::string nestedBody;
    for (int i = 0; i < 100000; i++)
        nestedBody += "<a>";
    std::string attributes = "<?xml version=\"1.0\"?><CIM";
    for (int i = 0; i < 100000; i++)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    attributes += "/>";
    // Small elements as densely as a body may hold them, and an element of
    // many attributes in EBCDIC (which no check of ASCII markup sees).
    std::string small = "<?xml version=\"1.0\"?><CIM>";
    while (small.size() < limit - 16)
        small += "<a/>";
    small += "</CIM>";
    std::string ebcdic;
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"IBM037\"?><CIM";
        for (int i = 0; i < 80000; i++)
            text += " a" + std::to_string(i) + "=\"1\"";
        text += "/>";
        iconv_t cd = iconv_open("IBM037", "UTF-8");
        ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
        ebcdic.resize(text.size());
        char *in = &text[0], *out = &ebcdic[0];
        size_t inLeft = text.size(), outLeft = ebcdic.size();
        ASSERT_NE(static_cast<size_t>(-1), iconv(cd, &in, &inLeft, &out, &outLeft));
        ebcdic.resize(ebcdic.size() - outLeft);
        iconv_close(cd);
    }
    std::string declared = gizmoNames;
    declared.replace(0, 21, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    std::string nulClass = gizmoNames;
    nulClass.replace(nulClass.find("Toy_Gizmo"), 9, "Toy_Gizmo&#0;x");
    std::string over(limit + 1, ' ');
    const char nulHead[] = "POST /cimom HTTP/1.1\r\nX-Pad: a\0b\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* inAnswer; // a part of the answer
    } cases[] = {
        {"no login", withLength(gizmoNames, ""), 401, "WWW-Authenticate: Basic"},
        {"a wrong password",
         withLength(gizmoNames, httplib::make_basic_authentication_header(KAVTest::frontCredentials.user, "guess", false).second),
         401, ""},
        {"a login that is no base64", withLength(gizmoNames, "Basic !!!!"), 401, ""},
        {"a well-formed request in chunks", inChunks(gizmoNames, 7), 200, "g2"},
        {"chunks over the limit, one", post("Transfer-Encoding: chunked\r\n", "500000\r\n" + over), 413, ""},
        {"chunks over the limit, many", inChunks(over, 65536), 413, ""},
        {"a body without a length", post("", gizmoNames), 411, ""},
        {"a length over the limit", post("Content-Length: " + std::to_string(limit + 1) + "\r\n", ""), 413, ""},
        {"a length and chunks", post("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"), 400, ""},
        // (a request whole in either framing, whichever came first)
        {"a length and a request in chunks",
         post("Content-Length: " + std::to_string(chunks(gizmoNames, 100).size()) + "\r\nTransfer-Encoding: chunked\r\n",
              chunks(gizmoNames, 100)),
         400, ""},
        {"a request in chunks and a length",
         post("Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", chunks(gizmoNames, 100)), 400, ""},
        {"two lengths", post("Content-Length: 5\r\nContent-Length: 6\r\n", "<CIM/>"), 400, ""},
        {"another transfer encoding", post("Transfer-Encoding: gzip\r\n", ""), 501, ""},
        {"a malformed chunk", post("Transfer-Encoding: chunked\r\n", "zz\r\nabc\r\n0\r\n\r\n"), 400, ""},
        {"a head without end", "POST /cimom HTTP/1.1\r\nX-Pad: " + std::string(70000, 'x'), 431, ""},
        {"a NUL in the head", std::string(nulHead, sizeof nulHead - 1), 400, ""},
        {"a NUL in the target", atTarget(std::string("/cimom\0x", 8)), 400, ""},
        {"an escaped NUL in the target", atTarget("/cimom%00x"), 400, ""},
        {"an escaped line feed in the target", atTarget("/cimom%0a"), 400, ""},
        {"an escaped DEL in the query", atTarget("/cimom?a=%7f"), 400, ""},
        {"a control character in the target", atTarget("/ci\x01mom"), 400, ""},
        {"an escaped character in the target", atTarget("/ci%6Dom?a=%20"), 200, "g2"},
        {"no request line (closed unanswered)", "GARBAGE\r\n\r\n", -1, ""},
        {"another method", "GET / HTTP/1.1\r\nHost: localhost\r\nAuthorization: " + login() + "\r\n\r\n", 405,
         "Allow: POST"},
        {"two transfer encodings", post("Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n", "0\r\n\r\n"), 400,
         ""},
        {"a bare CR in a header", post("X-Pad: a\rb\r\nContent-Length: 0\r\n", ""), 400, ""},
        // (past the connection's memory: the library answers 500)
        {"a long chunk extension",
         post("Transfer-Encoding: chunked\r\n", "3;" + std::string(60000, 'x') + "\r\nabc\r\n0\r\n\r\n"), 500, ""},
        {"elements nested 100,000 deep", withLength(nestedBody), 400, "CIMError: request-not-valid"},
        {"an element with 100,000 attributes", withLength(attributes), 400, "CIMError: request-not-valid"},
        {"a class name with a NUL", withLength(nulClass), 400, "CIMError: request-not-well-formed"},
        {"a value with a NUL", withLength(keptCreate("CIM_IndicationFilter", stringProperty("Name", "a&#0;b"))), 400,
         "CIMError: request-not-well-formed"},
        {"a value with a raw NUL",
         withLength(keptCreate("CIM_IndicationFilter", stringProperty("Name", std::string("a\0b", 3)))), 400,
         "CIMError: request-not-well-formed"},
        {"a million small elements", withLength(small), 400, "CIMError: request-not-valid"},
        {"80,000 attributes in EBCDIC", withLength(ebcdic), 400, "CIMError: request-not-well-formed"},
        {"another declared encoding", withLength(declared), 400, "CIMError: request-not-well-formed"},
        {"a byte-order mark", withLength("\xef\xbb\xbf" + gizmoNames), 400, "CIMError: request-not-well-formed"},
        {"UTF-16", withLength("\xff\xfe<\0C\0I\0M\0/\0>\0"), 400, "CIMError: request-not-well-formed"},
        {"an accepted encoding", withLength(call("EnumerateInstanceNames", "<IPARAMVALUE NAME=\"ClassName\">"
                                                 "<CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>")
                                                .replace(0, 21, "<?xml version='1.0' encoding='UTF-8'?>")),
         200, "g2"},
    };
    std::unique_ptr<httplib::Client> client = f.client();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Raw raw(f.front->port());
        raw.put(k.bytes);
        raw.done();
        std::string answer = raw.rest();
        EXPECT_TRUE(raw.closed || k.status == 200);
        EXPECT_EQ(k.status, statusOf(answer)) << answer.substr(0, 200);
        EXPECT_NE(std::string::npos, answer.find(k.inAnswer)) << answer.substr(0, 400);
        httplib::Result ok = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, gizmoNames, "application/xml");
        ASSERT_TRUE(ok);
        EXPECT_NE(std::string::npos, ok->body.find("g2"));
    }
    EXPECT_EQ(std::string::npos, f.log().find(KAVTest::frontCredentials.password));
}

// The decoder's refusals that no other check stands behind: a body in
// UTF-16 without a byte-order mark (of either order; the parser would
// take it, and the bounds see its markup askew), and elements whose
// attributes, each within an element's bound, are more for the body's
// size than the parsed tree may cost. Each is refused for its own reason;
// the same elements with few attributes are not refused for their shape.
TEST(CimXml, DecoderRefusesWhatItsBoundsCannotSee)
{
    auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string out;
        for (char c : text) {
            out += bigEndian ? '\0' : c;
            out += bigEndian ? c : '\0';
        }
        return out;
    };
    auto elements = [](unsigned attributes) {
        std::string body = "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\">";
        for (int i = 0; i < 1000; i++) {
            body += "<A";
            for (unsigned a = 0; a < attributes; a++)
                body += " b" + std::to_string(a) + "=\"\"";
            body += std::string(32 * 7 - attributes * 7, ' ') + "/>"; // (about the same size however many)
        }
        return body + "</CIM>";
    };
    const struct {
        const char* what;
        std::string body;
        const char* cimError;
        const char* why; // a part of the refusal's reason
    } cases[] = {
        {"UTF-16, little-endian, without a mark", utf16(gizmoNames, false), "request-not-well-formed",
         "not well-formed XML"},
        {"UTF-16, big-endian, without a mark", utf16(gizmoNames, true), "request-not-well-formed",
         "does not begin with markup in UTF-8"},
        {"elements of 32 attributes", elements(32), "request-not-valid",
         "elements and attributes for the body's size"},
        {"the same elements of one attribute", elements(1), "request-not-valid", "no MESSAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            CimXml::decode(c.body.data(), c.body.size());
            ADD_FAILURE() << "decoded";
        } catch (const CimXml::Refusal& r) {
            EXPECT_EQ(c.cimError, r.cimError);
            EXPECT_NE(std::string::npos, std::string(r.what()).find(c.why)) << r.what();
        }
    }
}

// Each thread's parser is kept from one request to the next: whatever the
// one before left it (a body it refused midway, more names than it keeps),
// the next is read as it would be alone.
TEST(CimXml, EachRequestIsReadAsAloneWhateverCameBefore)
{
    const std::string good = call("GetInstance",
                                  "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
                                  "<KEYBINDING NAME=\"Id\"><KEYVALUE VALUETYPE=\"string\">g&amp;1</KEYVALUE>"
                                  "</KEYBINDING></INSTANCENAME></IPARAMVALUE>",
                                  "other");
    const CimXml::Call alone = CimXml::decode(good.data(), good.size());
    ASSERT_EQ("GetInstance", alone.name);
    ASSERT_EQ("root/other", alone.nameSpace);
    std::string manyNames = "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\">";
    for (int i = 0; i < 5000; i++)
        manyNames += "<N" + std::to_string(i) + std::string(12, ' ') + "/>"; // (within the decoder's bounds)
    manyNames += "</CIM>";
    const struct {
        const char* what;
        std::string body;
    } before[] = {
        {"cut off inside a tag", good.substr(0, good.size() / 2)},
        {"an undefined entity", call("GetInstance", "<IPARAMVALUE NAME=\"&nope;\"/>")},
        {"tags that do not match", call("GetInstance", "<IPARAMVALUE NAME=\"x\"></KEYVALUE>")},
        {"more names than a parser keeps", manyNames},
        {"another request", gizmoNames},
    };
    for (const auto& b : before) {
        SCOPED_TRACE(b.what);
        try {
            CimXml::decode(b.body.data(), b.body.size());
        } catch (const CimXml::Refusal&) {
        }
        CimXml::Call next = CimXml::decode(good.data(), good.size());
        EXPECT_EQ(alone.messageId, next.messageId);
        EXPECT_EQ(alone.name, next.name);
        EXPECT_EQ(alone.nameSpace, next.nameSpace);
        EXPECT_EQ(alone.request.dump(), next.request.dump());
    }
}

// A request is read as XML has it: an attribute's references undone, an
// element's text all the text within it (CDATA too, but no comment or
// processing instruction), and names as their namespaces make them (an
// element of a declared prefix is named by its local name; one whose
// prefix is declared nowhere keeps the prefix, and is not the element
// without it).
TEST(CimXml, MarkupIsReadAsXmlHasIt)
{
    auto get = [](const std::string& keyName, const std::string& keyValue, const std::string& nameSpaces) {
        return std::string("<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
                           "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"GetInstance\"><LOCALNAMESPACEPATH>") +
               nameSpaces +
               "</LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
               "<KEYBINDING " +
               keyName + "><KEYVALUE VALUETYPE=\"string\">" + keyValue +
               "</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    };
    const std::string rootToy = "<NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/>";
    const struct {
        const char* what;
        std::string body;
        const char* path;
    } cases[] = {
        {"references in an attribute", get("NAME=\"I&#38;d&amp;&quot;&#9;x&#38;#38;&lt;\"", "1", rootToy),
         "root/toy:Toy_Gizmo.I&d&\"\tx&#38;<=\"1\""},
        {"white space in an attribute", get("NAME=\"a\r\nb\tc\"", "1", rootToy), "root/toy:Toy_Gizmo.a b c=\"1\""},
        {"references, CDATA and a comment in a text",
         get("NAME=\"Id\"", "a&amp;b&#38;c&lt;<!--x-->d<![CDATA[e<f]]>&#x41;<?p q?>\r\n", rootToy),
         "root/toy:Toy_Gizmo.Id=\"a&b&c<de<fA\n\""},
        {"a text within elements within", get("NAME=\"Id\"", "a<X>b<Y>c</Y></X>d", rootToy),
         "root/toy:Toy_Gizmo.Id=\"abcd\""},
        {"names of declared prefixes",
         get("p:NAME=\"Id\" xmlns:p=\"urn:p\"", "1", "<p:NAMESPACE xmlns:p=\"urn:p\" NAME=\"root\"/>"),
         "root:Toy_Gizmo.Id=\"1\""},
        {"names of prefixes declared nowhere",
         get("NAME=\"Id\" q:NAME=\"Other\"", "1", "<q:NAMESPACE NAME=\"other\"/><NAMESPACE NAME=\"root\"/>"),
         "root:Toy_Gizmo.Id=\"1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CimXml::Call decoded = CimXml::decode(c.body.data(), c.body.size());
        EXPECT_EQ(c.path, decoded.request.value("path", std::string()));
    }
}

// An ERROR leaves with a code the operations define (1 to 17, 20 to 28)
// as it is; any other (a provider's own, such as CMPI's 100) as
// CIM_ERR_FAILED with the code named in its description.
TEST(CimXml, AnErrorLeavesOnlyWithTheOperationsCodes)
{
    const struct {
        int code;
        const char* description;
        const char* written;
    } cases[] = {
        {1, "failed.", "CODE=\"1\" DESCRIPTION=\"failed.\""},
        {17, "", "CODE=\"17\" DESCRIPTION=\"\""},
        {20, "not empty", "CODE=\"20\" DESCRIPTION=\"not empty\""},
        {28, "shutting down", "CODE=\"28\" DESCRIPTION=\"shutting down\""},
        {100, "lengths do not match.", "CODE=\"1\" DESCRIPTION=\"lengths do not match (provider status 100)\""},
        {18, "", "CODE=\"1\" DESCRIPTION=\"provider status 18\""},
        {29, "x", "CODE=\"1\" DESCRIPTION=\"x (provider status 29)\""},
        {0, "ok?", "CODE=\"1\" DESCRIPTION=\"ok? (provider status 0)\""},
        {-1, "", "CODE=\"1\" DESCRIPTION=\"provider status -1\""},
    };
    CimXml::Call call;
    call.name = "EnumerateInstances";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string out = CimXml::errorResponse(call, c.code, c.description);
        EXPECT_NE(std::string::npos, out.find(c.written)) << out;
    }
}

// All the bodies the front holds at once share a budget: a declared length
// that would pass it is refused with 503 before its body is sent, and
// chunks once they would; requests within it are served meanwhile, and
// what a body held is given back once it has been handled (though its
// answer is still being taken) or its client has gone.
// The authenticated user is the one the object manager answers, under the
// rule it keeps for the peers of its socket: a user who may not manage it
// changes nothing.
TEST(CimXmlFront, RequestsAreAnsweredForTheAuthenticatedUser)
{
    KAVTest::TempDir dir;
    std::string file = dir("credentials");
    KAVTest::writeFile(file, "nobody:" + CimXml::hashPassword("n0body") + "\n" + KAVTest::frontCredentials.user + ":" +
                                 CimXml::hashPassword("adm1n") + "\n");
    chmod(file.c_str(), 0600);
    Fixture f(file);
    std::string w7 = "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"7\"";
    f.toy.call({{"op", "create"}, {"path", w7}, {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "7"}}}}});
    std::string deleteWidget =
        call("DeleteInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\">"
                               "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING>"
                               "<KEYBINDING NAME=\"Id\"><KEYVALUE>7</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>");
    json widgets = {{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}};
    httplib::Client c("localhost", f.front->port());
    c.set_basic_auth("nobody", "n0body");
    for (const std::string& body : {gizmoNames, deleteWidget}) {
        httplib::Result r = c.Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
        ASSERT_TRUE(r);
        EXPECT_EQ(200, r->status);
        EXPECT_NE(std::string::npos, r->body.find("CODE=\"2\"")) << r->body;
    }
    EXPECT_EQ(4u, f.toy.call(widgets)["paths"].size());
    c.set_basic_auth(KAVTest::frontCredentials.user, "adm1n");
    httplib::Result r = c.Post("/cimom", {{"CIMOperation", "MethodCall"}}, deleteWidget, "application/xml");
    ASSERT_TRUE(r);
    EXPECT_EQ(std::string::npos, r->body.find("ERROR")) << r->body;
    EXPECT_EQ(3u, f.toy.call(widgets)["paths"].size());
}

// A hundred requests sent at once on one connection: a hundred answers, in
// order, the last closing the connection (its requests are counted).
// Every answer on a kept HTTP/1.1 connection comes in chunks, long or
// short, so that a client carrying one answer's framing into the next
// reads each at once; HTTP/1.0 gets a length, and a long answer there ends
// with its connection.
TEST(CimXmlFront, EveryAnswerOnAKeptConnectionIsFramedAlike)
{
    Fixture f;
    const std::string get =
        call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\">"
                            "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING>"
                            "<KEYBINDING NAME=\"Id\"><KEYVALUE>1</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>");
    const std::string enumerate =
        call("EnumerateInstances", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>");
    Raw raw(f.front->port());
    for (const std::string* body : {&enumerate, &get, &enumerate, &gizmoNames}) {
        ASSERT_TRUE(raw.put(withLength(*body)));
        AnswerFraming framing;
        std::string answer = readAnswer(raw.fd(), &framing);
        EXPECT_EQ(200, statusOf(answer)) << answer;
        EXPECT_TRUE(framing.chunked) << answer;
        EXPECT_NE(std::string::npos, answer.find("</CIM>")) << answer;
    }
    ASSERT_TRUE(raw.put(withLength("<CIM>")));
    AnswerFraming framing;
    EXPECT_EQ(400, statusOf(readAnswer(raw.fd(), &framing)));
    EXPECT_TRUE(framing.chunked);

    for (const std::string* body : {&get, &enumerate}) {
        Raw old(f.front->port());
        std::string request = withLength(*body);
        request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
        ASSERT_TRUE(old.put(request));
        std::string answer = old.rest();
        EXPECT_EQ(std::string::npos, answer.find("Transfer-Encoding")) << answer;
        EXPECT_NE(std::string::npos, answer.find("</CIM>")) << answer;
        EXPECT_EQ(body == &get, answer.find("Content-Length: ") != std::string::npos) << answer;
    }
}

// Requests sent at once on one connection are answered in the order they
// came, and a client that keeps its connection busy keeps it, however many
// requests it has sent on it.
TEST(CimXmlFront, PipelinedRequestsAreAnsweredInOrder)
{
    Fixture f;
    auto numbered = [](int i) {
        std::string body = gizmoNames;
        body.replace(body.find("ID=\"1\""), 6, "ID=\"" + std::to_string(i) + "\"");
        return withLength(body);
    };
    std::string all;
    for (int i = 0; i < 100; i++)
        all += numbered(i);
    Raw raw(f.front->port());
    ASSERT_TRUE(raw.put(all));
    // (Each answer ends with its last chunk: the hundredth has come whole
    // once a hundred have ended so.)
    auto ended = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("</CIM>"); at != std::string::npos; at = text.find("</CIM>", at + 1))
            n++;
        return n == 100 && text.size() >= 5 && text.compare(text.size() - 5, 5, "0\r\n\r\n") == 0;
    };
    std::string answers;
    char buf[4096];
    while (!ended(answers)) {
        ssize_t got = recv(raw.fd(), buf, sizeof buf, 0);
        ASSERT_GT(got, 0) << "the connection ended (or was silent for 30 s) before the hundredth answer:\n"
                          << answers.substr(answers.size() > 2000 ? answers.size() - 2000 : 0);
        answers.append(buf, static_cast<size_t>(got));
    }
    int n = 0;
    for (size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1)) {
        EXPECT_EQ(200, statusOf(answers.substr(at)));
        size_t id = answers.find("MESSAGE ID=\"", at);
        ASSERT_NE(std::string::npos, id);
        EXPECT_EQ(n, atoi(answers.c_str() + id + 12));
        n++;
    }
    EXPECT_EQ(100, n);
    EXPECT_EQ(std::string::npos, answers.find("Connection: close"));
    ASSERT_TRUE(raw.put(numbered(100)));
    std::string next = readAnswer(raw.fd());
    EXPECT_EQ(200, statusOf(next)) << next;
    EXPECT_NE(std::string::npos, next.find("MESSAGE ID=\"100\"")) << next;
}

// Clients that hold connections idle or send a byte at a time hold no
// worker: others are answered meanwhile, a request that trickles is
// dropped at its deadline however steadily it trickles, and one client
// address (each counted as another host's) gets no more than its share of
// connections.
TEST(CimXmlFront, SlowClientsDoNotStopTheFront)
{
    KAV_NEED_DESCRIPTORS(2048, "some 460 clients of the front and its ends of them");
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.connectionsPerClient = 60;
        c.peerOwner = byAddress;
    });
    std::vector<std::unique_ptr<Raw>> idle, trickling;
    for (int i = 0; i < 200; i++) {
        std::string from = "127.0.0." + std::to_string(2 + i / 50);
        idle.emplace_back(new Raw(f.front->port(), from.c_str()));
        from = "127.0.0." + std::to_string(10 + i / 50);
        trickling.emplace_back(new Raw(f.front->port(), from.c_str()));
    }
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    // Each trickling request's line comes whole, so that its deadline runs
    // from the start however slowly the busy test sends the rest (before
    // its line a connection counts as idle, with a longer deadline).
    std::string request = withLength(gizmoNames);
    const size_t line = request.find("\r\n") + 2;
    for (auto& t : trickling)
        t->put(request.substr(0, line));
    std::thread trickle([&] {
        std::unique_lock<std::mutex> lock(m);
        for (size_t at = line; !stop; at = at + 1 < request.size() ? at + 1 : line) {
            for (auto& t : trickling)
                t->put(request.substr(at, 1));
            cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return stop; });
        }
    });
    std::unique_ptr<httplib::Client> client = f.client();
    client->set_read_timeout(20, 0);
    httplib::Result ok = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, gizmoNames, "application/xml");
    ASSERT_TRUE(ok);
    EXPECT_NE(std::string::npos, ok->body.find("g2"));
    // The trickling requests run out of time (a second, as the fixture has it).
    std::string answer = trickling[0]->rest();
    EXPECT_TRUE(trickling[0]->closed);
    EXPECT_EQ(408, statusOf(answer)) << answer;
    {
        std::lock_guard<std::mutex> lock(m);
        stop = true;
    }
    cv.notify_all();
    trickle.join();
    // One address: 60 connections, then refusals.
    std::vector<std::unique_ptr<Raw>> many;
    for (int i = 0; i < 60; i++)
        many.emplace_back(new Raw(f.front->port(), "127.0.0.30"));
    Raw extra(f.front->port(), "127.0.0.30");
    EXPECT_EQ(503, statusOf(extra.rest()));
    EXPECT_TRUE(extra.closed);
    ok = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, gizmoNames, "application/xml");
    ASSERT_TRUE(ok);
    EXPECT_EQ(200, ok->status);
}

// When every slot is taken, the oldest connection that has not logged in
// makes room for a new one; one that does not log in within its budget is
// closed, told 408 if it had begun a request.
TEST(CimXmlFront, FullSlotsMakeRoomAndLoginsHaveABudget)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.maxConnections = 16;
        c.idleTimeoutMs = 60000;
        c.readTimeoutSeconds = 60;
    });
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 16; i++)
        idle.emplace_back(new Raw(f.front->port(), "127.0.0.2"));
    std::unique_ptr<httplib::Client> client = f.client();
    httplib::Result ok = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, gizmoNames, "application/xml");
    ASSERT_TRUE(ok);
    EXPECT_EQ(200, ok->status);
    int closed = 0;
    for (auto& r : idle)
        closed += r->closedNow();
    EXPECT_EQ(1, closed);
    EXPECT_NE(std::string::npos, f.log().find("room was needed for a new one")) << f.log();

    Fixture g("", [](CimXml::FrontConfig& c) {
        c.loginTimeoutMs = 300;
        c.idleTimeoutMs = 60000;
        c.readTimeoutSeconds = 60;
    });
    Raw begun(g.front->port());
    begun.put("POST /cimom HTTP/1.1\r\nHost: localhost\r\nX-Pad: ");
    std::string answer = begun.rest();
    EXPECT_TRUE(begun.closed);
    EXPECT_EQ(408, statusOf(answer)) << answer;
    Raw silent(g.front->port());
    EXPECT_EQ("", silent.rest());
    EXPECT_TRUE(silent.closed);
    EXPECT_NE(std::string::npos, g.log().find("no login in time")) << g.log();
}

// A request that asks for the connection to end after its answer.
std::string closing(const std::string& body, const std::string& auth = login())
{
    return post("Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n", body, auth);
}

// Wrong passwords for the test's user, sent without pause by two threads
// from each of eight other addresses (each counted as another host's),
// leave its right password served (each
// try hashed anew); the hashes for that name stay within its rate.
TEST(CimXmlFront, GuessesFromElsewhereLeaveTheRightPasswordServed)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.logins.rememberMs = 0;
        c.peerOwner = byAddress;
    });
    const CimXml::LoginLimits limits;
    const std::string& user = KAVTest::frontCredentials.user;
    std::atomic<bool> stop{false};
    std::atomic<unsigned> guesses{0}, served{0};
    unsigned long before = f.front->hashes();
    auto began = std::chrono::steady_clock::now();
    std::vector<std::thread> attackers;
    for (int i = 0; i < 16; i++)
        attackers.emplace_back([&, i] {
            std::string from = "127.0.0." + std::to_string(2 + i / 2);
            while (!stop) {
                Raw r(f.front->port(), from.c_str());
                r.put(closing(gizmoNames, basic(user, "guess")));
                guesses++;
                // (refused, or cut when its turn came too late)
                served += statusOf(r.rest()) == 200;
            }
        });
    // Once every address has had a guess hashed.
    while (f.front->hashes() - before < 8 && std::chrono::steady_clock::now() - began < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 5; i++) {
        auto asked = std::chrono::steady_clock::now();
        Raw r(f.front->port());
        r.put(closing(gizmoNames));
        EXPECT_EQ(200, statusOf(r.rest())) << "try " << i;
        // (well under the login's own deadline)
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(8)) << "try " << i;
    }
    stop = true;
    for (std::thread& t : attackers)
        t.join();
    auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    EXPECT_EQ(0u, served);
    EXPECT_GT(guesses, 16u);
    EXPECT_LE(f.front->hashes() - before, static_cast<unsigned long>(lasted.count() / limits.nameIntervalMs + 1));
}

// While the slots are full of connections that begin a request and never
// end it, made one after another from a few addresses (each counted as
// another host's), and guesses wait
// for their turn at the test's user, that user's right password from the
// address it logged in from before waits for its turn (the name's next,
// two seconds on) with its connection kept, and is served.
TEST(CimXmlFront, UnfinishedRequestsAndGuessesLeaveAFamiliarLoginServed)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.maxConnections = 48;
        c.readTimeoutSeconds = 10;
        c.idleTimeoutMs = c.loginTimeoutMs = 60000;
        c.logins.rememberMs = 0; // (each login hashed)
        c.logins.nameIntervalMs = 2000;
        c.peerOwner = byAddress;
    });
    const std::string& user = KAVTest::frontCredentials.user;
    {
        Raw first(f.front->port());
        first.put(closing(gizmoNames));
        ASSERT_EQ(200, statusOf(first.rest()));
    }
    // Until n more connections wait for their login's turn.
    auto waitingFor = [&f](uint64_t before, uint64_t n) {
        return KAVTest::eventually([&] { return f.front->loginsWaited() >= before + n; });
    };
    const std::string begun = "POST /cimom HTTP/1.1\r\nHost: localhost\r\n";
    std::vector<std::unique_ptr<Raw>> attack;
    auto from = [](size_t i, int base) { return "127.0.0." + std::to_string(base + static_cast<int>(i % 4)); };
    for (size_t i = 0; i < 8; i++) {
        uint64_t before = f.front->loginsWaited();
        attack.emplace_back(new Raw(f.front->port(), from(i, 10).c_str()));
        attack.back()->put(closing(gizmoNames, basic(user, "guess")));
        ASSERT_TRUE(waitingFor(before, 1));
    }
    for (size_t i = 0; i < 38; i++) {
        attack.emplace_back(new Raw(f.front->port(), from(i, 2).c_str()));
        attack.back()->put(begun);
    }
    uint64_t before = f.front->loginsWaited();
    Raw root(f.front->port());
    root.put(closing(gizmoNames));
    ASSERT_TRUE(waitingFor(before, 1));
    // A few hundred more, each taking the place of one before.
    for (size_t i = 0; i < 300; i++) {
        attack.emplace_back(new Raw(f.front->port(), from(i, 2).c_str()));
        attack.back()->put(begun);
    }
    EXPECT_EQ(200, statusOf(root.rest()));
    EXPECT_NE(std::string::npos, f.log().find("room was needed")) << f.log();
}

// How many of the front's connections from that address hold bytes it has
// yet to read, as /proc shows them (-1: none is there).
int unreadFrom(int port, const char* from)
{
    in_addr a = {}, front = {};
    inet_pton(AF_INET, from, &a);
    inet_pton(AF_INET, "127.0.0.1", &front);
    FILE* f = fopen("/proc/net/tcp", "re");
    char line[512];
    int unread = -1;
    while (f && fgets(line, sizeof line, f)) {
        unsigned local, localPort, remote, queued;
        if (sscanf(line, " %*u: %x:%x %x:%*x %*x %*x:%x", &local, &localPort, &remote, &queued) == 4 &&
            local == front.s_addr && localPort == static_cast<unsigned>(port) && remote == a.s_addr)
            unread = std::max(unread, 0) + (queued > 0);
    }
    if (f)
        fclose(f);
    return unread;
}

// Another local user (uid 65534), who may send from any address of
// loopback, attacks: it takes from root's client none of its connection
// quota, its logins' turns or the room made for it, whatever addresses it
// uses. Each attack is kept up while root asks, as itself (uid 0), from
// 127.0.0.1 or from an address it never used, with its right password
// (hashed each time).
TEST(CimXmlFront, AnotherLocalUserTakesNothingOfRoots)
{
    KAV_NEED_ROOT("the attacker is another local user, uid 65534");
    KAVTest::TempDir dir;
    // (the attacker's own login, for the attack that needs one)
    const std::string file = KAVTest::credentialsWith(dir, "guest", "guest-pass");
    const struct {
        const char* what;
        const char* kind;
        int count;
        const char* from; // the attacker's
        const char* root; // root's, after one login from 127.0.0.1
        size_t slots;     // the front's (0: its default)
        int64_t nameIntervalMs = 250; // (long: few of the attacker's hashed meanwhile)
        // A request must arrive whole within this. Where the attack's
        // connections are to be held throughout, it is longer than any
        // test: a loaded host may take seconds to read them all, and those
        // read first must not be closed before the last.
        int readTimeoutSeconds = 5;
    } attacks[] = {
        // The connections one client may hold, from root's own address.
        {"its 64 silent connections from 127.0.0.1", "hold", 64, "127.0.0.1", "127.0.0.1", 0, 250, 600},
        // Failures of 127.0.0.1 once slowed and refused root's logins there.
        {"guesses for root from 127.0.0.1", "guess", 8, "127.0.0.1", "127.0.0.1", 0},
        // Guesses from fresh addresses once went before root's from one
        // it never used.
        {"guesses for root from fresh addresses", "guess", 32, "pool", "127.0.0.77", 0},
        // Its logins waiting, as familiar ones, are never cut for room.
        {"wrong passwords of its own familiar login filling the slots", "familiar", 40, "127.0.0.2", "127.0.0.1",
         40, 4000},
        // A client between its connect and its first bytes once made room
        // before requests begun without a login.
        {"requests begun without a login filling the slots", "begun", 15, "127.0.0.3", "127.0.0.1", 16, 250, 600},
    };
    for (const auto& a : attacks) {
        SCOPED_TRACE(a.what);
        Fixture f(file, [&](CimXml::FrontConfig& c) {
            c.logins.rememberMs = 0; // (root's each hashed)
            c.readTimeoutSeconds = a.readTimeoutSeconds;
            c.logins.nameIntervalMs = a.nameIntervalMs;
            if (a.slots)
                c.maxConnections = a.slots;
        });
        const std::string& user = KAVTest::frontCredentials.user;
        {
            // Root has logged in before, from 127.0.0.1.
            Raw first(f.front->port());
            first.put(closing(gizmoNames));
            ASSERT_EQ(200, statusOf(first.rest()));
        }
        uint64_t waitedBefore = f.front->loginsWaited();
        unsigned long hashesBefore = f.front->hashes();
        bool guest = std::string(a.kind) == "familiar";
        KAVTest::OtherUser attacker(f.front->port(), a.kind, a.count, a.from, guest ? "guest" : user,
                                    guest ? "guest-pass" : "");
        ASSERT_TRUE(attacker.running());
        if (std::string(a.kind) == "guess") {
            // Under way: guesses hashed.
            ASSERT_TRUE(KAVTest::eventually([&] { return f.front->hashes() >= hashesBefore + 4; }));
        } else if (guest) {
            // Every wrong login of its waits for its turn, or was refused.
            ASSERT_TRUE(KAVTest::eventually([&] {
                return f.front->loginsWaited() - waitedBefore + occurrences(f.log(), "refused a request from") >=
                       static_cast<uint64_t>(a.count);
            }));
        }
        if (std::string(a.kind) == "begun") {
            // Root's client has connected, and sent nothing yet, when the
            // attacker's next connection needs room (its requests begun
            // read by then).
            ASSERT_TRUE(KAVTest::eventually([&] { return unreadFrom(f.front->port(), a.from) == 0; }));
            Raw root(f.front->port(), a.root);
            ASSERT_TRUE(attacker.more());
            ASSERT_TRUE(KAVTest::eventually([&] { return f.log().find("room was needed") != std::string::npos; }));
            root.put(closing(gizmoNames));
            EXPECT_EQ(200, statusOf(root.rest()));
        }
        for (int i = 0; i < 3; i++) {
            Raw root(f.front->port(), a.root);
            root.put(closing(gizmoNames));
            EXPECT_EQ(200, statusOf(root.rest())) << "try " << i;
        }
        EXPECT_GT(attacker.stop(), 0);
    }
}

// A connection whose owner on this host cannot be found (here, those from
// 127.0.0.9) is an unknown local user's: never root's, and sharing none of
// root's counts. Said once in the log.
TEST(CimXmlFront, AnUnknownLocalUserSharesNothingOfRoots)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.peerOwner = [](const sockaddr_storage& peer, const sockaddr_storage&) {
            CimXml::PeerOwner o;
            o.kind = CimXml::addressText(peer) == "127.0.0.9" ? CimXml::PeerOwner::Unknown : CimXml::PeerOwner::Local;
            o.uid = 0;
            return o;
        };
    });
    std::vector<std::unique_ptr<Raw>> held;
    for (size_t i = 0; i < f.config.connectionsPerClient; i++)
        held.emplace_back(new Raw(f.front->port(), "127.0.0.9"));
    Raw extra(f.front->port(), "127.0.0.9");
    EXPECT_EQ(503, statusOf(extra.rest()));
    Raw root(f.front->port());
    root.put(closing(gizmoNames));
    EXPECT_EQ(200, statusOf(root.rest()));
    EXPECT_EQ(1u, occurrences(f.log(), "counts as an unknown local user's"));
    EXPECT_NE(std::string::npos, f.log().find("127.0.0.9 (an unknown local user)")) << f.log();
}

// The owner of a connection's client end, as the kernel tells it (both
// ways it is asked): its local user while a process holds it, an unknown
// local user once none does (closed, or in TIME_WAIT, which the kernel
// shows as root's), and a host elsewhere for an address of none of ours.
TEST(CimXmlPeer, TheClientsEndTellsItsOwner)
{
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(listener, 8));
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    // The server's end of a connection just made: its peer and its own address.
    struct Accepted {
        int fd;
        sockaddr_storage peer, local;
    };
    auto accepted = [&] {
        Accepted a = {};
        socklen_t n = sizeof a.peer;
        a.fd = accept4(listener, reinterpret_cast<sockaddr*>(&a.peer), &n, SOCK_CLOEXEC);
        n = sizeof a.local;
        getsockname(a.fd, reinterpret_cast<sockaddr*>(&a.local), &n);
        return a;
    };
    // The client end's state, as /proc shows it (0: not there).
    auto stateOf = [port](const sockaddr_storage& peer) {
        const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(peer);
        unsigned state = 0;
        FILE* f = fopen("/proc/net/tcp", "re");
        char line[512];
        while (f && fgets(line, sizeof line, f)) {
            unsigned from, fromPort, toPort, st;
            if (sscanf(line, " %*u: %x:%x %*x:%x %x", &from, &fromPort, &toPort, &st) == 4 &&
                from == in.sin_addr.s_addr && fromPort == ntohs(in.sin_port) && toPort == static_cast<unsigned>(port))
                state = st;
        }
        if (f)
            fclose(f);
        return state;
    };
    const CimXml::PeerOwners::Way ways[] = {CimXml::PeerOwners::Netlink, CimXml::PeerOwners::Proc};
    for (CimXml::PeerOwners::Way way : ways) {
        SCOPED_TRACE(way == CimXml::PeerOwners::Netlink ? "netlink" : "/proc");
        CimXml::PeerOwners owners(way);
        {
            SCOPED_TRACE("a socket of ours");
            int client = KAVTest::OtherUserSide::connectFrom(port, "127.0.0.5");
            Accepted a = accepted();
            CimXml::PeerOwner o = owners.of(a.peer, a.local);
            EXPECT_EQ(CimXml::PeerOwner::Local, o.kind);
            EXPECT_EQ(geteuid(), o.uid);
            SCOPED_TRACE("closed by its owner, unread");
            close(client);
            ASSERT_TRUE(KAVTest::eventually([&] { return stateOf(a.peer) != 1; }));
            EXPECT_EQ(CimXml::PeerOwner::Unknown, owners.of(a.peer, a.local).kind);
            // In TIME_WAIT, or gone at once where the host's table of
            // them is full (as other tests' connection churn can leave it).
            SCOPED_TRACE("in TIME_WAIT or gone");
            close(a.fd);
            ASSERT_TRUE(KAVTest::eventually([&] {
                unsigned st = stateOf(a.peer);
                return st == 6 || st == 0;
            }));
            EXPECT_EQ(CimXml::PeerOwner::Unknown, owners.of(a.peer, a.local).kind);
        }
        if (geteuid() == 0) {
            SCOPED_TRACE("a socket of another user's");
            KAVTest::OtherUser other(port, "connect", 1, "127.0.0.6");
            ASSERT_TRUE(other.running());
            Accepted a = accepted();
            CimXml::PeerOwner o = owners.of(a.peer, a.local);
            EXPECT_EQ(CimXml::PeerOwner::Local, o.kind);
            EXPECT_EQ(KAVTest::OtherUser::Uid, o.uid);
            SCOPED_TRACE("its owner gone");
            other.stop();
            EXPECT_EQ(CimXml::PeerOwner::Unknown, owners.of(a.peer, a.local).kind);
            close(a.fd);
        }
        {
            SCOPED_TRACE("a host elsewhere");
            Accepted a = {};
            sockaddr_in& far = reinterpret_cast<sockaddr_in&>(a.peer);
            far.sin_family = AF_INET;
            far.sin_port = htons(40000);
            inet_pton(AF_INET, "192.0.2.1", &far.sin_addr);
            memcpy(&a.local, &addr, sizeof addr);
            EXPECT_EQ(CimXml::PeerOwner::Elsewhere, owners.of(a.peer, a.local).kind);
        }
    }
    close(listener);
}

// The credentials file is read again once it has changed, replaced or
// rewritten in place: a user removed and an old password are refused
// (though served a moment before), a user added is served. A file that
// would be refused at the start is refused whole and logged, and the users
// read before are still served.
TEST(CimXmlFront, ChangedCredentialsAreReadAgain)
{
    KAVTest::TempDir dir;
    const std::string file = dir("credentials");
    auto line = [](const std::string& user, const std::string& password) {
        return user + ":" + CimXml::hashPassword(password) + "\n";
    };
    const std::string alice1 = line("alice", "a1"), alice2 = line("alice", "a2"), bob = line("bob", "b1"),
                      carol = line("carol", "c1");
    auto replace = [&](const std::string& text) {
        KAVTest::writeFile(dir("new"), text);
        chmod(dir("new").c_str(), 0600);
        ASSERT_EQ(0, rename(dir("new").c_str(), file.c_str()));
    };
    auto rewrite = [&](const std::string& text) {
        int fd = open(file.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_LE(0, fd);
        EXPECT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
        close(fd);
    };
    replace(alice1);
    Fixture f(file);
    auto status = [&](const std::string& user, const std::string& password) {
        Raw r(f.front->port());
        r.put(closing(gizmoNames, basic(user, password)));
        return statusOf(r.rest());
    };
    ASSERT_EQ(200, status("alice", "a1")); // (and remembered)
    struct Login {
        const char* user;
        const char* password;
        int status;
    };
    const struct {
        const char* what;
        std::function<void()> change;
        const char* logged;
        std::vector<Login> logins;
    } steps[] = {
        {"replaced", [&] { replace(alice2 + bob); }, "again: 2 users",
         {{"alice", "a1", 401}, {"alice", "a2", 200}, {"bob", "b1", 200}}},
        {"rewritten in place", [&] { rewrite(bob); }, "again: 1 user", {{"alice", "a2", 401}, {"bob", "b1", 200}}},
        {"made readable by others", [&] { chmod(file.c_str(), 0644); }, "that only its owner may read",
         {{"bob", "b1", 200}}},
        {"replaced by one with a malformed line", [&] { replace(carol + "carol c1\n"); }, "line 2 is not user:hash",
         {{"bob", "b1", 200}, {"carol", "c1", 401}}},
        {"replaced by a link",
         [&] {
             KAVTest::writeFile(dir("good"), carol);
             chmod(dir("good").c_str(), 0600);
             unlink(file.c_str());
             ASSERT_EQ(0, symlink(dir("good").c_str(), file.c_str()));
         },
         "is a symbolic link", {{"bob", "b1", 200}, {"carol", "c1", 401}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_TRUE(f.logs(step.logged)) << f.log();
        for (const Login& l : step.logins)
            EXPECT_EQ(l.status, status(l.user, l.password)) << l.user << ":" << l.password;
    }
    EXPECT_NE(std::string::npos, f.log().find("the users read before are still served")) << f.log();
}

// A client that does not read its answer (longer than the sockets'
// buffers hold) holds no worker: the only one answers another client
// meanwhile. An answer not taken at the minimum rate is cut.
TEST(CimXmlFront, SlowReadersHoldNoWorkerAndAreCut)
{
    const std::string widgets = call("EnumerateInstances",
                                     "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>");
    auto populate = [](Fixture& f) {
        f.toy.invoke(ToyTest::widget1, "SetPopulation",
                     json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 3000}}}));
    };
    {
        Fixture f("", [](CimXml::FrontConfig& c) {
            c.workers = 1;
            c.answerWindowMs = 600000;
        });
        populate(f);
        Raw slow(f.front->port(), "127.0.0.1", 4096);
        ASSERT_TRUE(slow.put(withLength(widgets)));
        std::unique_ptr<httplib::Client> client = f.client();
        client->set_read_timeout(30, 0);
        httplib::Result ok = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, gizmoNames, "application/xml");
        ASSERT_TRUE(ok);
        EXPECT_NE(std::string::npos, ok->body.find("g2"));
    }
    Fixture f("", [](CimXml::FrontConfig& c) { c.answerWindowMs = 200; });
    populate(f);
    Raw slow(f.front->port(), "127.0.0.1", 4096);
    ASSERT_TRUE(slow.put(withLength(widgets)));
    ASSERT_TRUE(f.logs("the answer was taken too slowly")) << f.log();
    std::string answer = slow.rest();
    EXPECT_TRUE(slow.closed);
    EXPECT_EQ(200, statusOf(answer));
    EXPECT_EQ(std::string::npos, answer.find("</CIM>")) << answer.size();
}

// Between the front and the object manager: carries the bytes of each
// connection the front opens, and counts them (and those open whose last
// bytes were the front's: a request awaits its answer on them).
class Relay {
public:
    Relay(const std::string& path, const std::string& to) : path(path), _to(to)
    {
        _listen = listeningAt(path, 16);
        EXPECT_GE(_listen, 0);
        _accepting = std::thread([this] {
            int c;
            while ((c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                opened++;
                _carrying.emplace_back([this, c] { carry(c); });
            }
        });
    }
    ~Relay()
    {
        shutdown(_listen, SHUT_RDWR);
        _accepting.join();
        for (std::thread& t : _carrying)
            t.join();
        close(_listen);
    }
    const std::string path;
    std::atomic<int> opened{0}, closed{0}, awaiting{0};

private:
    void carry(int c)
    {
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", _to.c_str());
        int om = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool up = connect(om, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        char buf[65536];
        bool asked = false;
        while (up) {
            pollfd p[2] = {{c, POLLIN, 0}, {om, POLLIN, 0}};
            poll(p, 2, -1);
            for (int i = 0; i < 2 && up; i++) {
                if (!p[i].revents)
                    continue;
                ssize_t n = read(p[i].fd, buf, sizeof buf);
                up = n > 0 && send(p[1 - i].fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
                if (up && asked != (i == 0))
                    awaiting += (asked = i == 0) ? 1 : -1;
            }
        }
        if (asked)
            awaiting--;
        close(om);
        close(c);
        closed++;
    }
    std::string _to;
    int _listen;
    std::thread _accepting;
    std::vector<std::thread> _carrying;
};

// The front keeps its connections to the object manager: a keep-alive
// client's requests, of every kind, take one connection in all (besides
// the one indications come by), however many they are.
TEST(CimXmlFront, ConnectionsToTheObjectManagerAreKept)
{
    KAVTest::TempDir dir;
    std::unique_ptr<Relay> relay;
    Fixture f("", [&](CimXml::FrontConfig& c) {
        relay.reset(new Relay(dir("relay.sock"), c.socket));
        c.socket = relay->path;
        c.exportIndications = false;
    });
    const std::string gizmo = "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>";
    const std::string get = "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
                            "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Gizmo</KEYVALUE></KEYBINDING>"
                            "<KEYBINDING NAME=\"Id\"><KEYVALUE>g2</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>";
    std::unique_ptr<httplib::Client> client = f.client();
    for (int i = 0; i < 10; i++) {
        for (const std::string& body : {call("EnumerateInstanceNames", gizmo), call("EnumerateInstances", gizmo),
                                        call("GetInstance", get), call("GetClass", gizmo)}) {
            httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
            ASSERT_TRUE(r);
            EXPECT_EQ(std::string::npos, r->body.find("<ERROR")) << r->body;
        }
    }
    EXPECT_EQ(1, relay->opened.load());
    f.front.reset();
}

// A TLS client of the front that offers only what the GnuTLS priority
// string names: the protocol and key exchange of the session made, or ""
// when the front refused the handshake.
std::string tlsSession(int port, const char* priority)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    gnutls_certificate_credentials_t credentials;
    gnutls_certificate_allocate_credentials(&credentials);
    gnutls_session_t session;
    gnutls_init(&session, GNUTLS_CLIENT);
    const char* wrong = nullptr;
    EXPECT_EQ(GNUTLS_E_SUCCESS, gnutls_priority_set_direct(session, priority, &wrong)) << wrong;
    gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_transport_set_int(session, fd);
    gnutls_handshake_set_timeout(session, 30000);
    int rc;
    do {
        rc = gnutls_handshake(session);
    } while (rc < 0 && !gnutls_error_is_fatal(rc));
    std::string made;
    if (rc == GNUTLS_E_SUCCESS) {
        made = gnutls_protocol_get_name(gnutls_protocol_get_version(session));
        made += std::string(" ") + gnutls_kx_get_name(gnutls_kx_get(session));
        gnutls_bye(session, GNUTLS_SHUT_RDWR);
    }
    gnutls_deinit(session);
    gnutls_certificate_free_credentials(credentials);
    close(fd);
    return made;
}

// A throwaway certificate for localhost and its key (readable by its
// owner only), made in dir as cert.pem and key.pem.
void throwawayCertificate(KAVTest::TempDir& dir)
{
    KAVTest::CommandRun made = KAVTest::runCommand(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
        "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " + dir("key.pem") + " -out " + dir("cert.pem"));
    ASSERT_EQ(0, made.status) << made.output;
    chmod(dir("key.pem").c_str(), 0600);
}

// HTTPS with a throwaway certificate: wbemcli that trusts it is answered,
// one that does not is refused, and nothing is served in the clear. An
// address outside loopback is not served without a certificate, nor with
// a key others may read or a certificate others may replace.
TEST(CimXmlFront, HttpsWithACertificate)
{
    KAVTest::TempDir dir;
    std::string cert = dir("cert.pem"), key = dir("key.pem");
    ASSERT_NO_FATAL_FAILURE(throwawayCertificate(dir));
    auto certificateCopy = [&](const char* name, mode_t mode, uid_t owner) {
        std::string copy = dir(name);
        KAVTest::writeFile(copy, KAVTest::readFile(cert));
        EXPECT_EQ(0, chmod(copy.c_str(), mode));
        EXPECT_EQ(0, chown(copy.c_str(), owner, static_cast<gid_t>(-1)));
        return copy;
    };
    const struct {
        const char* what;
        std::function<void(CimXml::FrontConfig&)> configure;
        const char* why; // a part of the refusal
    } refused[] = {
        {"outside loopback", [](CimXml::FrontConfig& c) { c.bindAddress = "0.0.0.0"; }, "outside loopback"},
        {"a certificate without its key", [&](CimXml::FrontConfig& c) { c.certificate = cert; },
         "a certificate needs its key"},
        {"a key others may read",
         [&](CimXml::FrontConfig& c) {
             c.certificate = cert;
             c.key = dir("open.pem");
             KAVTest::writeFile(c.key, KAVTest::readFile(key));
             chmod(c.key.c_str(), 0644);
         },
         "only its owner may read"},
        {"a key through a link",
         [&](CimXml::FrontConfig& c) {
             c.certificate = cert;
             c.key = dir("link.pem");
             EXPECT_EQ(0, symlink(key.c_str(), c.key.c_str()));
         },
         "is a symbolic link"},
        {"a certificate its group may write",
         [&](CimXml::FrontConfig& c) {
             c.certificate = certificateCopy("group.pem", 0664, geteuid());
             c.key = key;
         },
         "only its owner may write"},
        {"a certificate others may write",
         [&](CimXml::FrontConfig& c) {
             c.certificate = certificateCopy("others.pem", 0646, geteuid());
             c.key = key;
         },
         "only its owner may write"},
        {"a certificate of another user",
         [&](CimXml::FrontConfig& c) {
             c.certificate = certificateCopy("foreign.pem", 0644, geteuid() == 0 ? 65534 : geteuid());
             c.key = key;
         },
         "must be a file of root's (or ours)"},
        {"a certificate through a link",
         [&](CimXml::FrontConfig& c) {
             c.certificate = dir("certlink.pem");
             EXPECT_EQ(0, symlink(cert.c_str(), c.certificate.c_str()));
             c.key = key;
         },
         "is a symbolic link"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        if (geteuid() != 0 && strstr(r.what, "another user")) {
            // (only root makes a file another's)
            continue;
        }
        CimXml::FrontConfig config;
        config.port = 0;
        config.exportIndications = false;
        r.configure(config);
        try {
            CimXml::Front front(config);
            ADD_FAILURE() << "served";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(r.why)) << e.what();
        }
    }
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.certificate = cert;
        c.key = key;
        c.maxBody = 4096;
    });
    // The login through an indirection file of the test's own, not on a
    // command line.
    std::string ind = dir("tls.ind");
    KAVTest::writeFile(ind, "kavtls: https://" + KAVTest::frontCredentials.user + ":" +
                                KAVTest::frontCredentials.password + "@localhost:" + std::to_string(f.front->port()) +
                                "\n");
    chmod(ind.c_str(), 0600);
    std::string target = " kavtls/root/toy:Toy_Gizmo";
    KAVTest::CommandRun ok = KAVTest::runCommand("WBEMCLI_IND=" + ind + " wbemcli ein -cacert " + cert + target);
    EXPECT_EQ(0, ok.status) << ok.output;
    EXPECT_EQ(2u, lines(ok.output).size()) << ok.output;
    KAVTest::CommandRun untrusted = KAVTest::runCommand("WBEMCLI_IND=" + ind + " wbemcli ein" + target);
    EXPECT_NE(0, untrusted.status) << untrusted.output;
    Raw raw(f.front->port());
    raw.put(withLength(gizmoNames));
    raw.done();
    std::string answer = raw.rest();
    EXPECT_EQ(-1, statusOf(answer)) << answer.substr(0, 200);
    EXPECT_EQ(std::string::npos, answer.find("g2"));
    // Inside TLS as in the clear: a request answered, a body past the
    // limit refused once it has come, a wrong login refused.
    const struct {
        const char* what;
        std::string request;
        int status;
    } overTls[] = {
        {"a request", withLength(gizmoNames), 200},
        {"chunks over the limit", inChunks(std::string(10000, ' '), 1000), 413},
        {"a wrong password",
         withLength(gizmoNames, httplib::make_basic_authentication_header(KAVTest::frontCredentials.user, "guess", false).second),
         401},
    };
    for (const auto& t : overTls) {
        SCOPED_TRACE(t.what);
        KAVTest::writeFile(dir("request"), t.request + "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
        KAVTest::CommandRun r = KAVTest::runCommand("openssl s_client -quiet -ign_eof -CAfile " + cert +
                                                    " -connect 127.0.0.1:" + std::to_string(f.front->port()) + " < " +
                                                    dir("request"));
        size_t at = r.output.find("HTTP/1.1 ");
        ASSERT_NE(std::string::npos, at) << r.output;
        EXPECT_EQ(t.status, statusOf(r.output.substr(at))) << r.output;
    }
}

// TLS 1.2 and 1.3 only, and a key exchange with forward secrecy only, as
// far as the host's GnuTLS policy allows: its administrator's default
// priorities narrow what the front offers (here, one without DHE), never
// widen it (one adding the NULL cipher, 3DES, RC4, MD5, TLS 1.0 and static
// RSA). GnuTLS reads its policy file (GNUTLS_SYSTEM_PRIORITY_FILE)
// as it loads, so each policy's rows run in a start of this program of
// their own under it (the front and its client alike), whatever the host's.
TEST(CimXmlFront, HttpsSessionsUnderAPolicy)
{
    const char* const policies[] = {
        "", // none
        "[overrides]\ndefault-priority-string = NORMAL:-DHE-RSA\n",
        "[overrides]\ndefault-priority-string = NORMAL:+NULL:+3DES-CBC:+ARCFOUR-128:+MD5:+VERS-TLS1.0:+RSA\n",
    };
    const struct {
        size_t policy;
        const char* client; // offers
        const char* priority;
        const char* made; // "": refused
    } sessions[] = {
        {0, "TLS 1.0", "NORMAL:-VERS-ALL:+VERS-TLS1.0", ""},
        {0, "TLS 1.1", "NORMAL:-VERS-ALL:+VERS-TLS1.1", ""},
        {0, "TLS 1.2, static RSA only", "NORMAL:-VERS-ALL:+VERS-TLS1.2:-KX-ALL:+RSA", ""},
        {0, "TLS 1.2, ECDHE", "NORMAL:-VERS-ALL:+VERS-TLS1.2:-KX-ALL:+ECDHE-RSA", "TLS1.2 ECDHE-RSA"},
        {0, "TLS 1.2, DHE", "NORMAL:-VERS-ALL:+VERS-TLS1.2:-KX-ALL:+DHE-RSA", "TLS1.2 DHE-RSA"},
        {0, "TLS 1.3", "NORMAL:-VERS-ALL:+VERS-TLS1.3", "TLS1.3 ECDHE-RSA"},
        {0, "any", "NORMAL", "TLS1.3 ECDHE-RSA"},
        {1, "TLS 1.2, DHE, where the host's default leaves DHE out", "NORMAL:-VERS-ALL:+VERS-TLS1.2:-KX-ALL:+DHE-RSA",
         ""},
        {1, "any, where the host's default leaves DHE out", "NORMAL", "TLS1.3 ECDHE-RSA"},
        {2, "TLS 1.2, the NULL cipher only, where the host's default adds it",
         "NORMAL:-VERS-ALL:+VERS-TLS1.2:-CIPHER-ALL:+NULL", ""},
        {2, "TLS 1.2, 3DES only, where the host's default adds it", "NORMAL:-VERS-ALL:+VERS-TLS1.2:-CIPHER-ALL:+3DES-CBC",
         ""},
        {2, "TLS 1.2, RC4 only, where the host's default adds it",
         "NORMAL:-VERS-ALL:+VERS-TLS1.2:-CIPHER-ALL:+ARCFOUR-128", ""},
        {2, "TLS 1.0, where the host's default adds it", "NORMAL:-VERS-ALL:+VERS-TLS1.0", ""},
        {2, "any, where the host's default adds those", "NORMAL", "TLS1.3 ECDHE-RSA"},
    };
    const char* mine = getenv("KAV_TLS_POLICY");
    if (!mine) {
        char self[PATH_MAX] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        KAVTest::TempDir dir;
        for (size_t p = 0; p < sizeof policies / sizeof *policies; p++) {
            std::string file = dir("policy" + std::to_string(p));
            KAVTest::writeFile(file, policies[p]);
            // (the whole test, not a share of it)
            KAVTest::CommandRun run = KAVTest::runCommand(
                "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX GNUTLS_SYSTEM_PRIORITY_FILE=" + file +
                " KAV_TLS_POLICY=" + std::to_string(p) + " " + self +
                " --gtest_filter=CimXmlFront.HttpsSessionsUnderAPolicy --gtest_brief=1");
            EXPECT_TRUE(run.status == 0 && run.output.find("PASSED  ] 1 test.") != std::string::npos)
                << "under the policy \"" << policies[p] << "\":\n" << run.output;
        }
        return;
    }
    KAVTest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(throwawayCertificate(dir));
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.certificate = dir("cert.pem");
        c.key = dir("key.pem");
    });
    for (const auto& t : sessions) {
        if (t.policy != strtoul(mine, nullptr, 10))
            continue;
        SCOPED_TRACE(t.client);
        EXPECT_EQ(t.made, tlsSession(f.front->port(), t.priority));
    }
}

// ---- the front and the object manager when one of them fails ----

// kavcimom as a process of its own, with the toy module: started, killed
// and stopped as the host would.
class OmProcess {
public:
    OmProcess() : socket(_dir("om.sock")) { KAVTest::writeFile(_dir("providers.reg"), ToyTest::registrations()); }
    ~OmProcess()
    {
        if (_pid > 0)
            stop(SIGKILL);
    }
    // Until it answers on its socket; with options of kavcimom's besides.
    void start(const std::vector<std::string>& options = {})
    {
        std::string registrations = _dir("providers.reg");
        std::vector<const char*> argv = {"kavcimom", "--socket", socket.c_str(), "--registrations",
                                         registrations.c_str(), "--classes", CIMOM_CLASSES, "--quiet"};
        for (const std::string& o : options)
            argv.push_back(o.c_str());
        argv.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            execv(KAVCIMOM, const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        ASSERT_GT(_pid, 0);
        for (;;) {
            try {
                CmpiCpp::CimClient(socket).call({{"op", "ping"}});
                return;
            } catch (const CmpiCpp::CmpiStatus&) {
            }
            ASSERT_EQ(0, waitpid(_pid, nullptr, WNOHANG)) << "kavcimom ended before it served";
            usleep(10000);
        }
    }
    // The status it ended with, on the signal.
    int stop(int sig)
    {
        kill(_pid, sig);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }
    json call(const json& request) { return CmpiCpp::CimClient(socket).call(request); }
    // Hung (as when a provider never returns), and running again.
    void pause() { kill(_pid, SIGSTOP); }
    void resume() { kill(_pid, SIGCONT); }

private:
    KAVTest::TempDir _dir;
    pid_t _pid = -1;

public:
    const std::string socket;
};

const std::string widgets =
    call("EnumerateInstances", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>");

// The object manager down, killed or stopped mid-answer, and back: the
// front answers every kind of request with the CIM error meanwhile (a
// streamed answer under way ends unfinished, on its connection only),
// and serves again on fresh connections once it is back, even where it
// kept connections the object manager has closed.
TEST(CimXmlFront, TheFrontOutlivesTheObjectManager)
{
    OmProcess om;
    Fixture f("", [&](CimXml::FrontConfig& c) { c.socket = om.socket; });
    const std::string gizmo = "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>";
    const std::string requests[] = {
        call("EnumerateInstances", gizmo), call("EnumerateInstanceNames", gizmo), call("GetClass", gizmo),
        call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
                            "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Gizmo</KEYVALUE></KEYBINDING>"
                            "<KEYBINDING NAME=\"Id\"><KEYVALUE>g2</KEYVALUE></KEYBINDING></INSTANCENAME>"
                            "</IPARAMVALUE>")};
    std::unique_ptr<httplib::Client> client = f.client();
    auto ask = [&](bool up) {
        for (const std::string& body : requests) {
            httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
            ASSERT_TRUE(r) << body;
            EXPECT_EQ(200, r->status);
            if (up) {
                EXPECT_EQ(std::string::npos, r->body.find("<ERROR")) << r->body;
            } else {
                EXPECT_NE(std::string::npos, r->body.find("<ERROR CODE=\"1\"")) << r->body;
                EXPECT_NE(std::string::npos, r->body.find("cannot reach the object manager")) << r->body;
            }
        }
    };
    // A long answer under way when the object manager ends.
    auto midAnswer = [&](int sig) {
        om.call({{"op", "invoke"}, {"path", ToyTest::widget1}, {"method", "SetPopulation"},
                 {"args", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 20000}}})}});
        Raw slow(f.front->port(), "127.0.0.1", 4096);
        EXPECT_TRUE(slow.put(withLength(widgets)));
        std::string answer = slow.some();
        EXPECT_EQ(200, statusOf(answer)) << answer;
        int status = om.stop(sig);
        answer += slow.rest();
        EXPECT_TRUE(slow.closed);
        EXPECT_EQ(std::string::npos, answer.find("</CIM>"));
        return status;
    };
    {
        SCOPED_TRACE("never started");
        ask(false);
    }
    om.start();
    {
        SCOPED_TRACE("started");
        ask(true);
    }
    {
        SCOPED_TRACE("killed mid-answer");
        EXPECT_TRUE(WIFSIGNALED(midAnswer(SIGKILL)));
        ask(false);
    }
    om.start();
    {
        SCOPED_TRACE("started again");
        ask(true);
    }
    {
        SCOPED_TRACE("stopped mid-answer");
        int status = midAnswer(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ask(false);
    }
    // Restarted while the front keeps connections to it: each is found
    // closed and replaced.
    om.start();
    for (int sig : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(sig == SIGKILL ? "killed and restarted while idle" : "stopped and restarted while idle");
        ask(true);
        om.stop(sig);
        om.start();
        ask(true);
    }
    EXPECT_EQ(std::string::npos, f.log().find("a request failed")) << f.log();
}

// What the object manager, restarted under the front, raises for a
// CIM-XML handler before the front watches it again waits for the front,
// and is exported once it does.
TEST(CimXmlFront, IndicationsRaisedBeforeTheFrontWatchesAgainAreExported)
{
    OmProcess om;
    Listener listener;
    om.start();
    Fixture f("", [&](CimXml::FrontConfig& c) { c.socket = om.socket; });
    auto subscribe = [&] {
        // (Subscriptions live as long as the object manager's process.)
        ToyTest::subscribe([&](const json& r) { return om.call(r); }, "near", "SELECT * FROM Toy_Alert", "root/toy",
                           listener.url());
    };
    auto raise = [&](const std::string& message) {
        om.call({{"op", "invoke"}, {"path", ToyTest::widget1}, {"method", "Raise"},
                 {"args", {{{"name", "Message"}, {"type", "string"}, {"value", message}}}}});
    };
    subscribe();
    raise("before");
    ASSERT_TRUE(listener.waitFor(1));
    om.stop(SIGTERM);
    om.start();
    subscribe();
    raise("after 1");
    raise("after 2");
    ASSERT_TRUE(listener.waitFor(3)) << f.log();
    EXPECT_EQ((std::vector<std::string>{"before", "after 1", "after 2"}), listener.messages());
}

// The request on a connection of its own (with a generous guard).
std::future<httplib::Result> asking(const Fixture& f, const std::string& body)
{
    std::shared_ptr<httplib::Client> c = f.client();
    return std::async(std::launch::async, [c, body] {
        c->set_read_timeout(60, 0);
        return c->Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
    });
}

// The front takes no more than its share of the object manager's
// connections, however many slow enumerations hold them: past it requests
// wait their turn (none refused), and are served once connections come
// back.
TEST(CimXmlFront, TheFrontTakesOnlyItsShareOfTheObjectManager)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.objectManagerConnections = 2;
        c.objectManagerTimeoutMs = 600000; // (never, in this test)
        c.answerWindowMs = 600000;
        c.exportIndications = false;
        c.peerOwner = byAddress; // (each address another host's)
    });
    f.toy.invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 20000}}}));
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 2; i++) {
        // (from two clients: one takes at most half of the share)
        slow.emplace_back(new Raw(f.front->port(), i ? "127.0.0.3" : "127.0.0.2", 4096));
        ASSERT_TRUE(slow.back()->put(withLength(widgets)));
        EXPECT_EQ(200, statusOf(slow.back()->some()));
    }
    std::vector<std::future<httplib::Result>> asked;
    for (int i = 0; i < 3; i++)
        asked.push_back(asking(f, gizmoNames));
    ASSERT_TRUE(KAVTest::eventually([&] { return f.front->waiting() == 3; })) << f.front->waiting();
    for (auto& a : asked)
        EXPECT_EQ(std::future_status::timeout, a.wait_for(std::chrono::seconds(0)));
    slow.pop_back();
    for (auto& a : asked) {
        httplib::Result r = a.get();
        ASSERT_TRUE(r);
        EXPECT_EQ(200, r->status);
        EXPECT_NE(std::string::npos, r->body.find("g2")) << r->body;
    }
}

// One client (whom it counts as with its login; here each address counted
// as another host's) takes at most half of the front's share of the
// object manager, and its requests past that wait in its own line: however
// many slow enumerations it keeps under way, another client is served at
// once, or once a connection comes back, before it.
TEST(CimXmlFront, OneClientTakesAtMostHalfOfTheShare)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.objectManagerConnections = 4;
        c.objectManagerTimeoutMs = 600000; // (never, in this test)
        c.answerWindowMs = 600000;
        c.exportIndications = false;
        c.peerOwner = byAddress;
    });
    f.toy.invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 20000}}}));
    // Enumerations whose client does not read them: each holds its connection.
    auto slow = [&](const char* from) {
        std::unique_ptr<Raw> r(new Raw(f.front->port(), from, 4096));
        EXPECT_TRUE(r->put(withLength(widgets)));
        return r;
    };
    std::vector<std::unique_ptr<Raw>> a, c;
    for (int i = 0; i < 2; i++) {
        a.push_back(slow("127.0.0.2"));
        EXPECT_EQ(200, statusOf(a.back()->some()));
    }
    // Two more of its own, while half the share is free: both wait.
    std::unique_ptr<Raw> more[] = {slow("127.0.0.2"), slow("127.0.0.2")};
    ASSERT_TRUE(KAVTest::eventually([&] { return f.front->waiting() == 2; })) << f.front->waiting();
    // Another client takes the rest.
    for (int i = 0; i < 2; i++) {
        c.push_back(slow("127.0.0.4"));
        std::string begun = c.back()->some();
        EXPECT_EQ(200, statusOf(begun));
        EXPECT_EQ(std::string::npos, begun.find("<ERROR")) << begun.substr(0, 400);
    }
    // A third waits too, and is served once one of the second's goes (not
    // the first's, which has its half); then again.
    const std::string get = call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
                                                "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Gizmo</KEYVALUE>"
                                                "</KEYBINDING><KEYBINDING NAME=\"Id\"><KEYVALUE>g2</KEYVALUE>"
                                                "</KEYBINDING></INSTANCENAME></IPARAMVALUE>");
    Raw b(f.front->port(), "127.0.0.3");
    ASSERT_TRUE(b.put(withLength(get)));
    ASSERT_TRUE(KAVTest::eventually([&] { return f.front->waiting() == 3; })) << f.front->waiting();
    c.pop_back();
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        if (i) {
            ASSERT_TRUE(b.put(withLength(get)));
        }
        std::string answer = b.answer();
        EXPECT_EQ(200, statusOf(answer)) << answer.substr(0, 200);
        EXPECT_NE(std::string::npos, answer.find("g2")) << answer;
        EXPECT_EQ(std::string::npos, answer.find("<ERROR")) << answer;
    }
    // The first's own (nothing has come for them yet), one each time it
    // holds less than its half.
    std::vector<Raw*> left = {more[0].get(), more[1].get()};
    while (!left.empty()) {
        SCOPED_TRACE(left.size());
        std::vector<pollfd> p;
        for (Raw* r : left)
            p.push_back({r->fd(), POLLIN, 0});
        EXPECT_EQ(0, poll(p.data(), p.size(), 0));
        a.pop_back();
        ASSERT_EQ(1, poll(p.data(), p.size(), 30000)); // (a guard)
        const size_t served = p[0].revents ? 0 : 1;
        EXPECT_EQ(200, statusOf(left[served]->some()));
        left.erase(left.begin() + static_cast<long>(served));
    }
}

// One client whose requests all wait on the object manager (a slow
// provider's) holds at most half of the front's workers: another client
// is answered meanwhile.
TEST(CimXmlFront, OneClientHoldsAtMostHalfOfTheWorkers)
{
    KAVTest::TempDir dir;
    const std::string file = KAVTest::credentialsWith(dir, "slow", "slow-pass");
    Staller om(dir("om.sock"), "slow");
    Fixture f(file, [&](CimXml::FrontConfig& c) {
        c.socket = om.path;
        c.exportIndications = false;
        c.objectManagerTimeoutMs = 600000;
    });
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 12; i++) {
        slow.emplace_back(new Raw(f.front->port()));
        ASSERT_TRUE(slow.back()->put(withLength(gizmoNames, basic("slow", "slow-pass"))));
    }
    const int half = static_cast<int>(f.config.workers / 2);
    ASSERT_TRUE(KAVTest::eventually([&] { return om.stalled >= half; }));
    Raw other(f.front->port());
    ASSERT_TRUE(other.put(withLength(gizmoNames)));
    std::string answer = other.answer();
    EXPECT_EQ(200, statusOf(answer)) << answer;
    EXPECT_NE(std::string::npos, answer.find("no such instance")) << answer;
    EXPECT_EQ(half, om.stalled);
}

// Many keep-alive clients of one user (one client of the front's shares)
// asking at once long enumerations, names and single instances: past its
// share of the workers and of the object manager's connections each
// request waits in its client's line and is served, none refused.
TEST(CimXmlFront, ManyClientsOfOneUserAreAllServed)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.objectManagerConnections = 8; // (the client's share: 4, held by a few enumerations)
        c.exportIndications = false;
    });
    const unsigned widgets = 300; // (an answer of several pieces)
    f.toy.invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", widgets}}}));
    const std::string w300 = "<KEYVALUE VALUETYPE=\"string\">300</KEYVALUE>";
    const struct {
        std::string body, holds;
    } asked[] = {
        {call("EnumerateInstances",
              "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_ManagedElement\"/></IPARAMVALUE>"),
         w300},
        {call("EnumerateInstanceNames", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>"),
         w300},
        {call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\">"
                             "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING>"
                             "<KEYBINDING NAME=\"Id\"><KEYVALUE>7</KEYVALUE></KEYBINDING></INSTANCENAME>"
                             "</IPARAMVALUE>"),
         "<VALUE>widget 7</VALUE>"},
    };
    constexpr int clients = 32, rounds = 3;
    std::mutex m;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; i++)
        threads.emplace_back([&, i] {
            std::unique_ptr<httplib::Client> c = f.client();
            c->set_keep_alive(true);
            c->set_read_timeout(60, 0); // (a guard)
            for (int n = 0; n < rounds * 3; n++) {
                const auto& a = asked[(i + n) % 3];
                httplib::Result r = c->Post("/cimom", {{"CIMOperation", "MethodCall"}}, a.body, "application/xml");
                if (r && r->status == 200 && r->body.find("<ERROR") == std::string::npos &&
                    r->body.find(a.holds) != std::string::npos && r->body.find("</CIM>") != std::string::npos)
                    continue;
                std::lock_guard<std::mutex> lock(m);
                failures.push_back(!r ? "no answer" : std::to_string(r->status) + " " + r->body.substr(0, 300));
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0u, failures.size()) << failures.size() << " of " << clients * rounds * 3 << " failed, the first: "
                                   << (failures.empty() ? "" : failures[0]);
}

// An object manager that answers an enumeration with its first piece and
// then makes no more (as one whose provider is slow), and sees when the
// front lets the connection go: once the front says anything more (or
// closes), the next piece can no longer be written.
class Holder {
public:
    explicit Holder(const std::string& path) : path(path)
    {
        _listen = listeningAt(path, 4);
        EXPECT_GE(_listen, 0);
        _thread = std::thread([this] {
            int c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            std::string request;
            const std::string piece = json{{"ok", true}, {"more", true}, {"instances", json::array()}}.dump();
            if (CmpiCpp::readMessage(c, request))
                CmpiCpp::writeMessage(c, piece);
            char byte;
            ::recv(c, &byte, 1, 0);
            bool gone = !CmpiCpp::writeMessage(c, piece);
            close(c);
            std::lock_guard<std::mutex> lock(_mutex);
            _gone = gone;
            _ended = true;
            _changed.notify_all();
        });
    }
    ~Holder()
    {
        shutdown(_listen, SHUT_RDWR);
        _thread.join();
        close(_listen);
    }
    // Whether the front has let the connection go (within a generous guard).
    bool letGo()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait_for(lock, std::chrono::seconds(30), [this] { return _ended; });
        return _gone;
    }
    const std::string path;

private:
    int _listen;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _gone = false, _ended = false;
};

// A streamed answer whose client has gone lets its connection to the
// object manager go at once, even while the next piece is awaited on it.
TEST(CimXmlFront, AnAnswerWhoseClientHasGoneLetsItsConnectionGo)
{
    KAVTest::TempDir dir;
    Holder om(dir("held.sock"));
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.socket = om.path;
        c.exportIndications = false;
        c.answerWindowMs = 600000;
    });
    {
        Raw client(f.front->port());
        ASSERT_TRUE(client.put(withLength(widgets)));
        EXPECT_EQ(200, statusOf(client.some()));
    }
    EXPECT_TRUE(om.letGo());
    EXPECT_TRUE(f.logs("the client has gone")) << f.log();
}

// A long answer whose client goes while its last piece is taken in: the
// piece under way is ended (its connection cut) as the worker gives the
// connection back, each under the lock of the answer's connection (which
// ThreadSanitizer sees). The object manager is one that sends the answer's
// first piece, then, once told, a last one long enough to keep the worker
// busy after it has come.
TEST(CimXmlFront, ALongAnswerCutAsItsConnectionGoesBack)
{
    KAVTest::TempDir dir;
    std::string path = dir("feeder.sock");
    int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(0, bind(listening, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(listening, 4));
    std::promise<void> send, sent;
    std::thread feeder([&] {
        int c = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        if (c >= 0 && CmpiCpp::readMessage(c, request)) {
            CmpiCpp::writeMessage(c, json{{"ok", true}, {"more", true}, {"paths", json::array()}}.dump());
            send.get_future().wait();
            json last = {{"ok", true}, {"paths", json::array()}};
            for (int i = 0; i < 50000; i++)
                last["paths"].push_back("root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"" +
                                        std::to_string(i) + "\"");
            CmpiCpp::writeMessage(c, last.dump());
        }
        sent.set_value();
        char byte;
        while (c >= 0 && ::recv(c, &byte, 1, 0) > 0) {
        }
        if (c >= 0)
            close(c);
    });
    {
        Fixture f("", [&](CimXml::FrontConfig& c) {
            c.socket = path;
            c.exportIndications = false;
            c.answerWindowMs = 600000;
            c.idleTimeoutMs = 40; // (the deadlines looked at every 10 ms)
        });
        {
            Raw client(f.front->port());
            ASSERT_TRUE(client.put(withLength(call("EnumerateInstanceNames", "<IPARAMVALUE NAME=\"ClassName\">"
                                                                           "<CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>"))));
            EXPECT_EQ(200, statusOf(client.some()));
            send.set_value();
            sent.get_future().wait();
        }
        EXPECT_TRUE(f.logs("the client has gone")) << f.log();
        shutdown(listening, SHUT_RDWR);
    }
    feeder.join();
    close(listening);
}

// GetInstance's instance is read where its answer came: what the answer
// says of its status comes first, an instance the front cannot read is
// answered CIM_ERR_FAILED once the answer was had whole, and the connection
// of an answer had whole goes back for the next request, whatever its
// instance was (one object manager connection serves them all).
TEST(CimXmlFront, GetInstanceReadsItsInstanceWhereItCame)
{
    const std::string widget = "{\"className\":\"Toy_Widget\",\"path\":\"toy:Toy_Widget.Id=\\\"7\\\"\","
                               "\"properties\":[{\"name\":\"Name\",\"type\":\"string\",\"value\":\"w\\u00e9\"}]}";
    const struct {
        const char* what;
        std::string answer; // the object manager's
        std::string holds;  // the front's
    } cases[] = {
        {"an instance", "{\"instances\":[" + widget + "],\"ok\":true}", "<VALUE>w\xc3\xa9</VALUE>"},
        {"no instance", "{\"instances\":[],\"ok\":true}", "<IRETURNVALUE></IRETURNVALUE>"},
        {"an instance it cannot read", "{\"instances\":[{\"className\":\"Toy_Widget\",\"properties\":"
                                       "[{\"name\":\"Name\",\"value\":\"\\uZZZZ\"}]}],\"ok\":true}",
         "<ERROR CODE=\"1\" DESCRIPTION=\"the object manager sent a malformed answer\"/>"},
        {"instances that are no list", "{\"instances\":null,\"ok\":true}",
         "<ERROR CODE=\"1\" DESCRIPTION=\"the object manager sent a malformed answer\"/>"},
        {"a failure beside what it cannot read", "{\"code\":6,\"instances\":[{\"properties\":[{\"value\":\"\\uZZZZ\"}]}],"
                                                 "\"message\":\"no such widget\",\"ok\":false}",
         "<ERROR CODE=\"6\" DESCRIPTION=\"no such widget\"/>"},
    };
    KAVTest::TempDir dir;
    const std::string path = dir("scripted.sock");
    int listening = listeningAt(path, 4);
    ASSERT_LE(0, listening);
    std::atomic<int> connections{0};
    std::atomic<size_t> next{0};
    std::thread om([&] {
        for (int c; (c = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; close(c)) {
            connections++;
            std::string request;
            while (CmpiCpp::readMessage(c, request) && request.find("\"get\"") != std::string::npos &&
                   CmpiCpp::writeMessage(c, cases[next++ % (sizeof cases / sizeof cases[0])].answer)) {
            }
        }
    });
    {
        Fixture f("", [&](CimXml::FrontConfig& c) {
            c.socket = path;
            c.exportIndications = false;
        });
        std::unique_ptr<httplib::Client> client = f.client();
        const std::string get = call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\">"
                                                    "<KEYBINDING NAME=\"Id\"><KEYVALUE>7</KEYVALUE></KEYBINDING>"
                                                    "</INSTANCENAME></IPARAMVALUE>");
        for (int round = 0; round < 2; round++)
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, get, "application/xml");
                ASSERT_TRUE(r);
                EXPECT_EQ(200, r->status);
                EXPECT_NE(std::string::npos, r->body.find(c.holds)) << r->body;
            }
        EXPECT_EQ(1, connections.load());
        shutdown(listening, SHUT_RDWR);
    }
    om.join();
    close(listening);
}

// A long answer whose client goes just as its last piece has come: the
// worker is held before it gives the connection back until the watch has
// ended the piece under way (the client gone), so that the cut and the
// give-back meet on the answer's connection each time. Nothing orders the
// two but that connection's own lock (the test's waits are relaxed
// atomics), so that ThreadSanitizer sees a cut that reads it unlocked.
TEST(CimXmlFront, ALongAnswerCutWhileItsConnectionGoesBack)
{
    KAVTest::TempDir dir;
    std::string path = dir("feeder.sock");
    int listening = listeningAt(path, 4);
    ASSERT_LE(0, listening);
    // (Its first piece, and at once its last.)
    std::thread feeder([&] {
        int c = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        if (c >= 0 && CmpiCpp::readMessage(c, request)) {
            CmpiCpp::writeMessage(c, json{{"ok", true}, {"more", true}, {"paths", json::array()}}.dump());
            CmpiCpp::writeMessage(c, json{{"ok", true}, {"paths", json::array()}}.dump());
        }
        char byte;
        while (c >= 0 && ::recv(c, &byte, 1, 0) > 0) {
        }
        if (c >= 0)
            close(c);
    });
    std::atomic<bool> held{false}, gone{false};
    auto until = [](std::atomic<bool>& flag) {
        for (int i = 0; i < 60000 && !flag.load(std::memory_order_relaxed); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return flag.load(std::memory_order_relaxed);
    };
    {
        Fixture f("", [&](CimXml::FrontConfig& c) {
            c.socket = path;
            c.exportIndications = false;
            c.answerWindowMs = 600000;
            c.idleTimeoutMs = 40; // (the deadlines looked at every 10 ms)
            auto logged = c.log;
            c.log = [logged, &gone](const std::string& line) {
                if (line.find("the client has gone") != std::string::npos)
                    gone.store(true, std::memory_order_relaxed);
                logged(line);
            };
            c.givingBack = [&] {
                held.store(true, std::memory_order_relaxed);
                EXPECT_TRUE(until(gone));
            };
        });
        {
            Raw client(f.front->port());
            ASSERT_TRUE(client.put(withLength(call("EnumerateInstanceNames", "<IPARAMVALUE NAME=\"ClassName\">"
                                                                           "<CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>"))));
            ASSERT_TRUE(until(held));
        }
        EXPECT_TRUE(f.logs("the client has gone")) << f.log();
        shutdown(listening, SHUT_RDWR);
    }
    feeder.join();
    close(listening);
}

// ---- the front and an object manager that hangs ----

// A request of each kind the front carries to the object manager, and
// what its answer holds once served.
struct Asked {
    std::string body, holds;
};
const std::vector<Asked>& eachKind()
{
    static const std::string gizmo = "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>";
    static const std::vector<Asked> kinds = {
        {call("EnumerateInstances", gizmo), "g2"},
        {call("EnumerateInstanceNames", gizmo), "g2"},
        {call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
                             "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Gizmo</KEYVALUE></KEYBINDING>"
                             "<KEYBINDING NAME=\"Id\"><KEYVALUE>g2</KEYVALUE></KEYBINDING></INSTANCENAME>"
                             "</IPARAMVALUE>"),
         "g2"},
        {call("GetClass", gizmo), "<CLASS NAME=\"Toy_Gizmo\""},
    };
    return kinds;
}

// Served as the object manager answers: what the kind's answer holds, and
// no error (nor anything of another answer's, as a connection left with
// the rest of one would give).
void expectServed(const httplib::Result& r, const Asked& kind)
{
    ASSERT_TRUE(r) << kind.body;
    EXPECT_EQ(200, r->status);
    EXPECT_EQ(std::string::npos, r->body.find("<ERROR")) << r->body;
    EXPECT_NE(std::string::npos, r->body.find(kind.holds)) << r->body;
    EXPECT_EQ(std::string::npos, r->body.find("Toy_Widget")) << r->body;
}

// kavcimom as a process of its own, and a front beside it through a relay
// that sees the front's connections to it.
struct Relayed {
    explicit Relayed(const std::function<void(CimXml::FrontConfig&)>& configure)
    {
        om.start();
        relay.reset(new Relay(dir("relay.sock"), om.socket));
        fixture.reset(new Fixture("", [&](CimXml::FrontConfig& c) {
            c.socket = relay->path;
            c.exportIndications = false;
            c.peerOwner = byAddress; // (clients from two addresses are two)
            configure(c);
        }));
    }
    OmProcess om;
    KAVTest::TempDir dir;
    std::unique_ptr<Relay> relay;
    std::unique_ptr<Fixture> fixture; // (gone first)
};

// An object manager that hangs costs each request the CIM error once the
// front's bound has passed (a long answer whose next piece is late is cut
// short), and the connections that waited are not kept: once it runs
// again, every request is served as before.
TEST(CimXmlFront, AHungObjectManagerCostsEachRequestAnErrorInBoundedTime)
{
    Relayed r([](CimXml::FrontConfig& c) {
        c.objectManagerTimeoutMs = 1500;
        c.answerWindowMs = 600000;
    });
    OmProcess& om = r.om;
    Fixture& f = *r.fixture;
    Relay* relay = r.relay.get();
    om.call({{"op", "invoke"}, {"path", ToyTest::widget1}, {"method", "SetPopulation"},
             {"args", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 20000}}})}});
    auto askEach = [&](bool up) {
        std::vector<std::future<httplib::Result>> asked;
        for (const Asked& kind : eachKind())
            asked.push_back(asking(f, kind.body));
        for (size_t i = 0; i < asked.size(); i++) {
            httplib::Result r = asked[i].get();
            if (up) {
                expectServed(r, eachKind()[i]);
                continue;
            }
            ASSERT_TRUE(r) << eachKind()[i].body;
            EXPECT_EQ(200, r->status);
            EXPECT_NE(std::string::npos, r->body.find("<ERROR CODE=\"1\"")) << r->body;
            EXPECT_NE(std::string::npos, r->body.find("the object manager did not answer in time")) << r->body;
        }
    };
    askEach(true);
    {
        SCOPED_TRACE("hung between the pieces of a long answer");
        // Its chunks end with the trailer DSP0200 gives for an answer that
        // fails once begun.
        Raw slow(f.front->port(), "127.0.0.1", 4096);
        ASSERT_TRUE(slow.put(withLength(widgets)));
        std::string got = slow.some(), answer;
        EXPECT_EQ(200, statusOf(got));
        EXPECT_NE(std::string::npos, got.find("Trailer: CIMStatusCode, CIMStatusCodeDescription\r\n")) << got;
        om.pause();
        AnswerFraming framing;
        for (std::string more = "-"; !wholeAnswer(got, answer, &framing) && !more.empty(); got += more)
            more = slow.some();
        EXPECT_EQ(std::string::npos, answer.find("</CIM>"));
        EXPECT_TRUE(framing.chunked);
        EXPECT_EQ("CIMStatusCode: 1\r\nCIMStatusCodeDescription: the object manager did not answer in time\r\n",
                  framing.trailer);
        EXPECT_TRUE(f.logs("an answer was cut short: the object manager did not answer in time")) << f.log();
    }
    {
        SCOPED_TRACE("hung");
        askEach(false);
    }
    om.resume();
    // Each connection a request waited on was not kept for the next
    // request to take the late answer for its own: the answer can no longer
    // be written, and the connection ends.
    EXPECT_TRUE(KAVTest::eventually([&] { return relay->awaiting == 0; })) << relay->awaiting;
    SCOPED_TRACE("running again");
    askEach(true);
}

// While every worker waits on a hung object manager (however long the
// bound), a wrong password is still refused, and the front stops at once;
// once the object manager runs again, a front serves as before.
TEST(CimXmlFront, AHungObjectManagerHoldsUpNeitherARefusalNorTheStop)
{
    Relayed r([](CimXml::FrontConfig& c) {
        c.objectManagerTimeoutMs = 600000; // (never, in this test)
        c.workers = 4; // (one client holds at most two)
    });
    OmProcess& om = r.om;
    Fixture& f = *r.fixture;
    Relay* relay = r.relay.get();
    om.pause();
    // One waits for its answer whole, the other for a long answer's first piece.
    std::vector<std::future<httplib::Result>> waiting;
    for (size_t kind : {2, 0})
        waiting.push_back(asking(f, eachKind()[kind].body));
    ASSERT_TRUE(KAVTest::eventually([&] { return relay->opened >= 2; }));
    httplib::Client wrong("localhost", f.front->port());
    wrong.set_basic_auth(KAVTest::frontCredentials.user.c_str(), "not the password");
    wrong.set_read_timeout(60, 0);
    httplib::Result refused = wrong.Post("/cimom", {{"CIMOperation", "MethodCall"}}, gizmoNames, "application/xml");
    ASSERT_TRUE(refused);
    EXPECT_EQ(401, refused->status);

    std::promise<void> stopped;
    std::thread stopping([&] {
        f.front.reset();
        stopped.set_value();
    });
    bool inTime = stopped.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    om.resume(); // (else a front that waits on it would never stop)
    stopping.join();
    EXPECT_TRUE(inTime) << "the front did not stop while the object manager hung";
    for (auto& w : waiting)
        w.get();

    f.front.reset(new CimXml::Front(f.config));
    for (const Asked& kind : eachKind())
        expectServed(asking(f, kind.body).get(), kind);
}

// Connections the front keeps that the object manager has closed cost
// nothing: idle ones it closed (it restarted) give their share back, so
// that as many requests as the share are served at once again; and a kept
// one it closes as the next request arrives is replaced, and the request
// (one that may be asked twice) asked again on the new one.
TEST(CimXmlFront, KeptConnectionsTheObjectManagerClosedAreReplaced)
{
    {
        SCOPED_TRACE("closed while idle");
        Relayed r([](CimXml::FrontConfig& c) { c.objectManagerConnections = 2; });
        OmProcess& om = r.om;
        Fixture& f = *r.fixture;
        Relay* relay = r.relay.get();
        // The share's worth of requests, from two clients (each may take
        // half of it), each held on a connection of its own until all
        // have one (none waits for another's to come back).
        auto atOnce = [&](int opened) {
            om.pause();
            std::vector<std::future<std::string>> asked;
            for (const char* from : {"127.0.0.2", "127.0.0.3"})
                asked.push_back(std::async(std::launch::async, [&f, from] {
                    Raw client(f.front->port(), from);
                    client.put(withLength(eachKind()[2].body));
                    return client.answer();
                }));
            EXPECT_TRUE(KAVTest::eventually([&] { return relay->opened >= opened; })) << relay->opened;
            om.resume();
            for (auto& a : asked) {
                std::string answer = a.get();
                EXPECT_EQ(200, statusOf(answer)) << answer;
                EXPECT_EQ(std::string::npos, answer.find("<ERROR")) << answer;
                EXPECT_NE(std::string::npos, answer.find("g2")) << answer;
            }
        };
        atOnce(2);
        om.stop(SIGTERM);
        om.start();
        ASSERT_TRUE(KAVTest::eventually([&] { return relay->closed >= 2; }));
        atOnce(4);
    }
    SCOPED_TRACE("closed as the next request arrives");
    OmProcess om;
    om.start({"--close-after", "1"});
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.socket = om.socket;
        c.exportIndications = false;
    });
    std::unique_ptr<httplib::Client> client = f.client();
    for (int round = 0; round < 3; round++)
        for (const Asked& kind : eachKind())
            expectServed(client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, kind.body, "application/xml"),
                         kind);
}

// The toy's rendezvous of that many parties, over CIM-XML: its provider
// call returns once they have all come (or a call of fewer parties comes).
std::string rendezvous(unsigned parties)
{
    return "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
           "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><METHODCALL NAME=\"Rendezvous\"><LOCALINSTANCEPATH>"
           "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH>"
           "<INSTANCENAME CLASSNAME=\"Toy_Widget\"><KEYBINDING NAME=\"Id\"><KEYVALUE VALUETYPE=\"string\">1"
           "</KEYVALUE></KEYBINDING></INSTANCENAME></LOCALINSTANCEPATH><PARAMVALUE NAME=\"Parties\" "
           "PARAMTYPE=\"uint32\"><VALUE>" +
           std::to_string(parties) + "</VALUE></PARAMVALUE></METHODCALL></SIMPLEREQ></MESSAGE></CIM>";
}

// A call the front gave up on (its answer late) holds its room in the
// object manager until the provider returns: the front counts it as taken
// until the object manager has closed it, so that one client's hung calls
// take no more than its half of the share, and another client is served
// beside them (the object manager's room for the front being the share).
// Once the calls have returned, the share is whole again.
TEST(CimXmlFront, CallsGivenUpOnCountUntilTheObjectManagerHasClosedThem)
{
    OmProcess om;
    om.start({"--max-connections", "8", "--local-connections", "4"}); // (the front's: 4)
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.socket = om.socket;
        c.objectManagerConnections = 4;
        c.objectManagerTimeoutMs = 300;
        c.exportIndications = false;
        c.peerOwner = byAddress; // (each address another host's)
    });
    auto ask = [&](const char* from, const std::string& body) {
        Raw client(f.front->port(), from);
        EXPECT_TRUE(client.put(withLength(body)));
        return client.answer();
    };
    const std::string& get = eachKind()[2].body;
    // One client's calls that hang: its half of the share, then calls
    // that wait for its connections in vain, late as well.
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        std::string answer = ask("127.0.0.2", rendezvous(1000));
        EXPECT_EQ(200, statusOf(answer)) << answer;
        EXPECT_NE(std::string::npos, answer.find("the object manager did not answer in time")) << answer;
    }
    for (const char* from : {"127.0.0.3", "127.0.0.4"}) {
        SCOPED_TRACE(from);
        std::string answer = ask(from, get);
        EXPECT_EQ(200, statusOf(answer)) << answer;
        EXPECT_EQ(std::string::npos, answer.find("<ERROR")) << answer;
        EXPECT_NE(std::string::npos, answer.find("g2")) << answer;
    }
    // The calls return (the object manager closes their connections).
    om.call({{"op", "invoke"}, {"path", ToyTest::widget1}, {"method", "Rendezvous"},
             {"args", json::array({{{"name", "Parties"}, {"type", "uint32"}, {"value", 1}}})}});
    EXPECT_TRUE(KAVTest::eventually([&] {
        std::string a = ask("127.0.0.2", get), b = ask("127.0.0.2", get);
        return a.find("g2") != std::string::npos && b.find("g2") != std::string::npos;
    }));
}

// An answer the front has no room to hold for its client (past its part
// of the answers' budget) is answered CIM_ERR_FAILED saying so, whole or
// long; a short one beside it is served.
TEST(CimXmlFront, AnAnswerPastItsBudgetIsRefused)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.answerBudget = 40000; // (a client's quarter: 10000)
        c.exportIndications = false;
    });
    f.toy.subscribe("long", "SELECT * FROM Toy_Alert WHERE Message = '" + std::string(20000, 'a') + "'", "root/toy");
    const std::string filter =
        "<INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\"><KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>"
        "CIM_IndicationFilter</KEYVALUE></KEYBINDING><KEYBINDING NAME=\"Name\"><KEYVALUE>long</KEYVALUE></KEYBINDING>"
        "<KEYBINDING NAME=\"SystemCreationClassName\"><KEYVALUE>CIM_ComputerSystem</KEYVALUE></KEYBINDING>"
        "<KEYBINDING NAME=\"SystemName\"><KEYVALUE>localhost</KEYVALUE></KEYBINDING></INSTANCENAME>";
    const struct {
        const char* what;
        std::string body;
        bool refused;
    } asked[] = {
        {"whole", call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\">" + filter + "</IPARAMVALUE>", "interop"),
         true},
        {"long",
         call("EnumerateInstances",
              "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"CIM_IndicationFilter\"/></IPARAMVALUE>", "interop"),
         true},
        {"short", eachKind()[2].body, false},
    };
    std::unique_ptr<httplib::Client> client = f.client();
    for (const auto& a : asked) {
        SCOPED_TRACE(a.what);
        httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, a.body, "application/xml");
        ASSERT_TRUE(r);
        EXPECT_EQ(200, r->status);
        if (a.refused) {
            EXPECT_NE(std::string::npos, r->body.find("<ERROR CODE=\"1\"")) << r->body;
            EXPECT_NE(std::string::npos,
                      r->body.find("bytes is not sent: the answers held for this client would pass its share"))
                << r->body;
        } else {
            expectServed(r, eachKind()[2]);
        }
    }
    EXPECT_TRUE(f.logs("refused an answer of")) << f.log();
}

// ---- the HTTP server alone: its slots, handshakes, and stopping ----

// A throwaway certificate and its key (PEM texts), made once.
const std::pair<std::string, std::string>& throwawayCertificate()
{
    static const std::pair<std::string, std::string> made = [] {
        KAVTest::TempDir dir;
        std::string cert = dir("cert.pem"), key = dir("key.pem");
        KAVTest::CommandRun r = KAVTest::runCommand(
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=localhost "
            "-keyout " + key + " -out " + cert);
        EXPECT_EQ(0, r.status) << r.output;
        return std::make_pair(KAVTest::readFile(cert), KAVTest::readFile(key));
    }();
    return made;
}

// The server with handlers of the test's own: any Authorization is a
// login; "/hold" is answered once the test lets it go, "/stream" in many
// pieces; a login "Basic slow" waits for a turn that never comes.
struct Bare {
    explicit Bare(CimXml::HttpLimits limits, bool tls = false)
    {
        if (tls) {
            limits.certificate = throwawayCertificate().first;
            limits.key = throwawayCertificate().second;
        }
        CimXml::HttpHandlers h;
        // Its tests' clients from other addresses are other hosts'.
        h.owner = byAddress;
        h.login = [this](CimXml::HttpRequest& r, std::function<void(bool)> turn) {
            std::string login = r.header("Authorization");
            if (login == "Basic slow" || login == "Basic familiar") {
                std::lock_guard<std::mutex> lock(m);
                kept.push_back(std::move(turn)); // (never handed back)
                cv.notify_all();
                return login == "Basic slow" ? CimXml::HttpLogin::Verify : CimXml::HttpLogin::VerifyFamiliar;
            }
            return r.has("Authorization") ? CimXml::HttpLogin::Accepted : CimXml::HttpLogin::Refused;
        };
        h.nextLogin = [](int64_t& waitMs) {
            waitMs = -1;
            return std::function<void()>();
        };
        h.verify = [](CimXml::HttpRequest&) { return true; };
        h.handle = [this](CimXml::HttpRequest& r, CimXml::HttpAnswer& a) {
            {
                std::lock_guard<std::mutex> lock(m);
                order.push_back(r.target);
            }
            if (r.target == "/stream") {
                auto left = std::make_shared<int>(100000);
                a.stream(200, "text/plain", [left](std::string& out) {
                    out.append(1000, 'x');
                    return --*left > 0;
                });
                return;
            }
            // /long/N: N bytes whole, where there is room for them (507
            // and why not, where not); /pieces/N: ten pieces of N bytes.
            size_t n = strtoul(r.target.c_str() + r.target.find_last_of('/') + 1, nullptr, 10);
            if (r.target.compare(0, 6, "/long/") == 0) {
                if (const char* why = a.room(n))
                    a.send(507, why, "text/plain");
                else
                    a.send(200, std::string(n, 'x'), "text/plain");
                return;
            }
            if (r.target.compare(0, 8, "/pieces/") == 0) {
                auto left = std::make_shared<int>(10);
                a.stream(200, "text/plain", [left, n](std::string& out) {
                    out.append(n, 'x');
                    return --*left > 0;
                });
                return;
            }
            if (r.target == "/hold") {
                std::unique_lock<std::mutex> lock(m);
                held++;
                cv.notify_all();
                cv.wait(lock, [this] { return let; });
            }
            a.send(200, "ok", "text/plain");
        };
        h.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m);
            logged += line + "\n";
        };
        server.reset(new CimXml::HttpServer("127.0.0.1", 0, limits, h));
        port = server->port();
    }
    ~Bare() { stop(); }
    // Lets every held request go (and those to come).
    void letGo()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            let = true;
        }
        cv.notify_all();
    }
    // Lets every held request go, and stops the server.
    void stop()
    {
        letGo();
        server.reset();
    }
    // The targets of the requests handled, in the order their handling began.
    std::vector<std::string> handled()
    {
        std::lock_guard<std::mutex> lock(m);
        return order;
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(m);
        return logged;
    }
    bool holding(int n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return held >= n; });
    }
    // Until n logins wait for their turn.
    bool keeping(size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return kept.size() >= n; });
    }
    std::unique_ptr<CimXml::HttpServer> server;
    int port = 0;
    std::mutex m;
    std::condition_variable cv;
    int held = 0;
    bool let = false;
    std::string logged;
    std::vector<std::function<void(bool)>> kept; // logins' turns
    std::vector<std::string> order;              // see handled
};

std::string bareRequest(const std::string& target, const std::string& auth = "Basic ok")
{
    return "POST " + target + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: " + auth +
           "\r\nContent-Length: 2\r\n\r\nhi";
}

// A request with a body of that size.
std::string bareBody(const std::string& target, size_t size)
{
    return "POST " + target + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic ok\r\nContent-Length: " +
           std::to_string(size) + "\r\n\r\n" + std::string(size, 'x');
}

// The bodies held at once share a budget, charged as they arrive: lengths
// declared and not sent hold none of it; past it, and past a client's
// quarter of it, a body is refused 503 while others are still taken; what
// each held is given back once it is handled, refused, or its client has
// gone.
TEST(CimXmlHttp, BodiesShareABudget)
{
    CimXml::HttpLimits limits;
    limits.maxBody = 30000;
    limits.bodyBudget = 120000; // (a client's quarter: 30000)
    limits.workers = 6;
    limits.idleMs = limits.loginMs = 60000;
    limits.requestMs = 2000; // (which ends a body whose client has gone, if the server did not see it go)
    Bare b(limits);
    const std::string declared = "POST /hold HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic ok\r\n"
                                 "Expect: 100-continue\r\nContent-Length: 30000\r\n\r\n";
    {
        // One client's lengths, taken (as the 100 tells) and a byte of each sent.
        std::vector<std::unique_ptr<Raw>> lengths;
        for (int i = 0; i < 8; i++) {
            lengths.emplace_back(new Raw(b.port, "127.0.0.2"));
            ASSERT_TRUE(lengths.back()->put(declared));
            ASSERT_EQ(100, statusOf(lengths.back()->until("\r\n\r\n")));
            ASSERT_TRUE(lengths.back()->put("x"));
        }
        Raw other(b.port, "127.0.0.3");
        ASSERT_TRUE(other.put(bareBody("/", 30000)));
        EXPECT_EQ(200, statusOf(other.answer()));
    }
    // Four clients' bodies held by their handlers.
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 4; i++) {
        held.emplace_back(new Raw(b.port, ("127.0.0." + std::to_string(2 + i)).c_str()));
        ASSERT_TRUE(held.back()->put(bareBody("/hold", 25000)));
        ASSERT_TRUE(b.holding(i + 1));
    }
    auto chunked = [](size_t size, size_t each) {
        std::string r = "POST / HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic ok\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n";
        return r + chunks(std::string(size, 'x'), each);
    };
    // (A 100 comes first.)
    auto told = [](size_t size) {
        std::string r = bareBody("/", size);
        return r.insert(r.find("\r\n\r\n") + 2, "Expect: 100-continue\r\n");
    };
    const struct {
        const char* what;
        const char* from;
        std::string request;
        int status;
    } meanwhile[] = {
        {"past its client's quarter", "127.0.0.2", bareBody("/", 10000), 503},
        {"told to send, past its client's quarter", "127.0.0.2", told(25000), 503},
        {"chunks past its client's quarter", "127.0.0.3", chunked(10000, 1000), 503},
        {"past the budget", "127.0.0.6", bareBody("/", 25000), 503},
        // (within by more than the first lengths' bytes, which may be
        // given back only once the server has seen their clients go)
        {"within both", "127.0.0.6", bareBody("/", 19000), 200},
        {"chunks within both", "127.0.0.7", chunked(2000, 100), 200},
    };
    for (const auto& m : meanwhile) {
        SCOPED_TRACE(m.what);
        Raw raw(b.port, m.from);
        raw.put(m.request);
        if (m.request.find("Expect:") != std::string::npos) {
            EXPECT_EQ(100, statusOf(raw.until("\r\n\r\n")));
        }
        std::string answer = raw.answer();
        EXPECT_EQ(m.status, statusOf(answer)) << answer.substr(0, 200);
    }
    std::string log = b.log();
    EXPECT_NE(std::string::npos, log.find("would pass its share of their budget")) << log;
    EXPECT_NE(std::string::npos, log.find("would pass their budget")) << log;
    b.letGo();
    for (auto& h : held)
        EXPECT_EQ(200, statusOf(h->answer()));
    // Given back by those handled and refused, and by one whose client went
    // in the middle of its body (once the server has seen it go): the
    // client's whole quarter is taken again.
    {
        Raw gone(b.port, "127.0.0.2");
        std::string r = bareBody("/", 30000);
        ASSERT_TRUE(gone.put(r.substr(0, r.size() - 10000)));
    }
    EXPECT_TRUE(KAVTest::eventually([&] {
        Raw raw(b.port, "127.0.0.2");
        raw.put(bareBody("/", 30000));
        std::string a = raw.answer();
        return statusOf(a) == 200;
    })) << b.log();
}

// Requests wait for a worker first come, first served: with the only
// worker held, those that came meanwhile are handled in the order they
// came.
// The bytes the process's allocator has handed out and not had back.
size_t allocated()
{
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A body refused part-way (past the limit) gives back its memory at once,
// not only its part of the budget, while the rest of it is still read and
// dropped.
TEST(CimXmlHttp, ABodyRefusedPartWayGivesBackItsMemory)
{
    CimXml::HttpLimits limits;
    limits.maxBody = 8u << 20;
    limits.requestMs = limits.idleMs = limits.loginMs = 60000;
    Bare b(limits);
    const std::string chunk = chunks(std::string(1u << 20, 'x'), 1u << 20);
    const std::string piece = chunk.substr(0, chunk.size() - 5); // (without the last chunk)
    Raw raw(b.port);
    ASSERT_TRUE(raw.put("POST / HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic ok\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n"));
    size_t before = allocated();
    if (before == 0)
        GTEST_SKIP() << "the allocator does not say what it has handed out (a sanitizer's)";
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(raw.put(piece));
    // (Held while it grows.)
    ASSERT_TRUE(KAVTest::eventually([&] { return allocated() >= before + (6u << 20); })) << allocated() - before;
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(raw.put(piece));
    EXPECT_EQ(413, statusOf(raw.until("\r\n\r\n")));
    // Still sending, and dropped: what the body held has gone.
    ASSERT_TRUE(raw.put(piece));
    EXPECT_LT(allocated(), before + (1u << 20)) << allocated() - before;
}

// The answers held until their clients take them share a budget: a whole
// one the handler asks room for is refused where it would take the
// answers held past it, or its client past a quarter of it (a short one
// is held anyway); a long one whose next piece would is cut short. What an
// answer held is given back as its client takes it.
TEST(CimXmlHttp, AnswersShareABudget)
{
    CimXml::HttpLimits limits;
    limits.answerBudget = 4000000; // (a client's quarter: 1000000)
    limits.sendBuffer = 4096;      // (so that the kernel takes little of an answer not read)
    limits.idleMs = limits.loginMs = 60000;
    limits.answerWindowMs = 600000;
    Bare b(limits);
    {
        SCOPED_TRACE("past its client's quarter");
        Raw raw(b.port, "127.0.0.7");
        raw.put(bareRequest("/long/1000001"));
        std::string answer = raw.answer();
        EXPECT_EQ(507, statusOf(answer)) << answer.substr(0, 200);
        EXPECT_NE(std::string::npos, answer.find("the answers held for this client would pass its share of their budget"))
            << answer.substr(0, 200);
    }
    // Four clients' answers, held for them as they do not read.
    const std::string big = bareRequest("/long/990000");
    std::vector<std::unique_ptr<Raw>> slow;
    std::vector<std::string> got;
    for (int i = 0; i < 4; i++) {
        slow.emplace_back(new Raw(b.port, ("127.0.0." + std::to_string(2 + i)).c_str(), 4096));
        ASSERT_TRUE(slow.back()->put(big));
        got.push_back(slow.back()->some());
        EXPECT_EQ(200, statusOf(got.back()));
    }
    const struct {
        const char* what;
        const char* from;
        std::string target;
        int status;
        const char* why;
    } meanwhile[] = {
        {"past the budget", "127.0.0.6", "/long/990000", 507, "the answers held for their clients would pass their budget"},
        {"within both", "127.0.0.6", "/long/1000", 200, ""},
        {"short, held anyway", "127.0.0.6", "/", 200, "ok"},
    };
    for (const auto& m : meanwhile) {
        SCOPED_TRACE(m.what);
        Raw raw(b.port, m.from);
        raw.put(bareRequest(m.target));
        std::string answer = raw.answer();
        EXPECT_EQ(m.status, statusOf(answer)) << answer.substr(0, 200);
        EXPECT_NE(std::string::npos, answer.find(m.why)) << answer.substr(0, 200);
    }
    // Taken whole by their clients: given back.
    for (size_t i = 0; i < slow.size(); i++) {
        auto whole = [&] {
            size_t head = got[i].find("\r\n\r\n");
            return head != std::string::npos && got[i].size() >= head + 4 + 990000;
        };
        for (std::string more = "-"; !whole() && !more.empty(); got[i] += more)
            more = slow[i]->some();
        EXPECT_TRUE(whole()) << got[i].size();
    }
    EXPECT_TRUE(KAVTest::eventually([&] {
        Raw raw(b.port, "127.0.0.6");
        raw.put(big);
        return statusOf(raw.answer()) == 200;
    })) << b.log();

    SCOPED_TRACE("a long answer");
    limits.answerBudget = 40000; // (a client's quarter: 10000)
    Bare pieces(limits);
    const struct {
        std::string target;
        bool whole;
    } longOnes[] = {{"/pieces/1000", true}, {"/pieces/20000", false}};
    for (const auto& l : longOnes) {
        SCOPED_TRACE(l.target);
        Raw raw(pieces.port);
        raw.put(bareRequest(l.target));
        std::string answer = raw.until("\r\n0\r\n\r\n"); // (the end of the chunks, or of the connection)
        EXPECT_EQ(200, statusOf(answer)) << answer.substr(0, 200);
        EXPECT_EQ(l.whole, answer.find("\r\n0\r\n\r\n") != std::string::npos) << answer.size();
    }
    EXPECT_NE(std::string::npos,
              pieces.log().find("an answer was cut short: the answers held for this client would pass its share"))
        << pieces.log();
}

TEST(CimXmlHttp, AnswersAreServedFirstComeFirstServed)
{
    CimXml::HttpLimits limits;
    limits.workers = 1;
    Bare b(limits);
    Raw holding(b.port);
    ASSERT_TRUE(holding.put(bareRequest("/hold")));
    ASSERT_TRUE(b.holding(1));
    std::vector<std::unique_ptr<Raw>> waiting;
    for (size_t i = 0; i < 4; i++) {
        waiting.emplace_back(new Raw(b.port));
        ASSERT_TRUE(waiting.back()->put(bareRequest("/" + std::to_string(i))));
        ASSERT_TRUE(KAVTest::eventually([&] { return b.server->waiting() == i + 1; })) << i;
    }
    b.letGo();
    EXPECT_EQ(200, statusOf(holding.answer()));
    for (auto& w : waiting)
        EXPECT_EQ(200, statusOf(w->answer()));
    EXPECT_EQ((std::vector<std::string>{"/hold", "/0", "/1", "/2", "/3"}), b.handled());
}

// A connection begun (without waiting) from that address; its half hello
// is sent at once if it is up already, else once it is (sent tells).
int connectingTo(int port, const std::string& from, bool& sent)
{
    sent = false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &addr.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    pollfd p = {fd, POLLOUT, 0};
    if (poll(&p, 1, 0) == 1)
        sent = halfHello(fd);
    return fd;
}

// Whether the server has closed the connection (having sent nothing on
// it).
bool endedNow(int fd)
{
    char c;
    return recv(fd, &c, 1, MSG_DONTWAIT) == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// A connection that begins a TLS handshake and stalls in the middle of its
// hello.
int stalledHello(int port, const std::string& from)
{
    bool sent;
    int fd = connectingTo(port, from, sent);
    pollfd p = {fd, POLLOUT, 0};
    if (fd >= 0 && !sent && poll(&p, 1, 10000) == 1)
        halfHello(fd);
    return fd;
}

// Many such connections, each made again as soon as the server closes it,
// from a few addresses of their own, until the churn is ended.
class Churn {
public:
    Churn(int port, int count) : _port(port), _fds(static_cast<size_t>(count)), _sent(_fds.size())
    {
        for (size_t i = 0; i < _fds.size(); i++) {
            bool sent;
            _fds[i] = connectingTo(port, from(i), sent);
            _sent[i] = sent;
        }
        _thread = std::thread([this] { run(); });
    }
    ~Churn() { end(); }
    void end()
    {
        if (_thread.joinable()) {
            _stop = true;
            _thread.join();
        }
        for (int fd : _fds)
            if (fd >= 0)
                close(fd);
        _fds.clear();
    }
    std::atomic<uint64_t> made{0};

private:
    static std::string from(size_t i) { return "127.0.1." + std::to_string(1 + i % 16); }
    void run()
    {
        std::vector<pollfd> p(_fds.size());
        while (!_stop) {
            for (size_t i = 0; i < _fds.size(); i++)
                p[i] = {_fds[i], static_cast<short>(_sent[i] ? POLLIN : POLLOUT), 0};
            if (poll(p.data(), p.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < _fds.size(); i++) {
                if (!p[i].revents)
                    continue;
                char c;
                if (!_sent[i] && !(p[i].revents & (POLLERR | POLLHUP))) {
                    _sent[i] = halfHello(_fds[i]);
                    continue;
                }
                if (_sent[i] && recv(_fds[i], &c, 1, MSG_DONTWAIT) > 0)
                    continue;
                if (_fds[i] >= 0)
                    close(_fds[i]);
                bool sent;
                _fds[i] = connectingTo(_port, from(i), sent);
                _sent[i] = sent;
                made++;
            }
        }
    }
    int _port;
    std::vector<int> _fds;
    std::vector<char> _sent; // the half hello, on each
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// When every slot is taken, a new connection closes the one the policy
// names, and no other: the oldest that has not authenticated (a stalled
// TLS hello before a handshake that was answered), then the oldest whose
// login waits for its turn, then the one idle longest; never one that has
// authenticated and is mid-request, nor one whose login waits for its
// turn from a client that has logged in so of late.
TEST(CimXmlHttp, FullSlotsCloseTheConnectionThePolicyNames)
{
    // Of each connection made in order: u has sent nothing, b has begun a
    // head, i has been answered and is idle, I is idle but was used again
    // after the others were made, m has been told to send its body (its
    // login taken) and has sent none yet, h waits on its handler, w has
    // sent a request whose login waits for its turn, f is as w from a
    // client that has logged in so of late; over TLS, s has stalled in its
    // hello, t has finished its handshake and sent nothing, T has been
    // answered and is idle, M is as m.
    const struct {
        const char* kinds;
        bool tls;
        int closed; // -1: none, and the new one is refused
    } cases[] = {
        {"uumm", false, 0},
        {"iumm", false, 1},
        {"ibmm", false, 1},
        {"iimm", false, 0},
        {"Iimm", false, 1},
        {"mhmh", false, -1},
        {"wbmm", false, 1},
        {"wimm", false, 0},
        {"fmm", false, -1},
        {"tsM", true, 1},
        {"stM", true, 0},
        {"ssM", true, 0}, // (the oldest of two stalled)
        {"TtM", true, 1},
        {"TMM", true, 0},
    };
    // (m and M wait for the 100 that says the login was taken)
    const std::string midHead =
        "POST / HTTP/1.1\r\nHost: x\r\nAuthorization: Basic ok\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kinds);
        CimXml::HttpLimits limits;
        limits.maxConnections = strlen(k.kinds);
        limits.idleMs = limits.loginMs = limits.requestMs = 60000;
        Bare b(limits, k.tls);
        std::vector<std::unique_ptr<Raw>> raw;
        std::vector<std::unique_ptr<TlsClient>> tls;
        std::vector<int> fds;
        int holding = 0;
        size_t waiting = 0;
        for (const char* kind = k.kinds; *kind; kind++) {
            if (*kind == 't' || *kind == 'T' || *kind == 'M') {
                tls.emplace_back(new TlsClient(b.port));
                ASSERT_FALSE(tls.back()->failed());
                fds.push_back(-1);
                if (*kind == 'T') {
                    EXPECT_EQ(200, statusOf(tls.back()->request(bareRequest("/"))));
                }
                if (*kind == 'M') {
                    EXPECT_EQ(100, statusOf(tls.back()->request(midHead)));
                }
                continue;
            }
            if (*kind == 's') {
                fds.push_back(stalledHello(b.port, "127.0.0.1"));
                continue;
            }
            raw.emplace_back(new Raw(b.port));
            fds.push_back(-2 - static_cast<int>(raw.size() - 1));
            Raw& r = *raw.back();
            if (*kind == 'b')
                r.put("POST / HTTP/1.1\r\nHost: x\r\n");
            if (*kind == 'i' || *kind == 'I') {
                ASSERT_TRUE(r.put(bareRequest("/")));
                EXPECT_EQ(200, statusOf(r.answer()));
            }
            if (*kind == 'm') {
                r.put(midHead);
                EXPECT_EQ(100, statusOf(r.answer()));
            }
            if (*kind == 'h') {
                r.put(bareRequest("/hold"));
                ASSERT_TRUE(b.holding(++holding));
            }
            if (*kind == 'w' || *kind == 'f') {
                r.put(bareRequest("/", *kind == 'w' ? "Basic slow" : "Basic familiar"));
                ASSERT_TRUE(b.keeping(++waiting));
            }
        }
        for (size_t i = 0; k.kinds[i]; i++)
            if (k.kinds[i] == 'I') {
                Raw& r = *raw[static_cast<size_t>(-2 - fds[i])];
                ASSERT_TRUE(r.put(bareRequest("/")));
                EXPECT_EQ(200, statusOf(r.answer()));
            }
        // The new one: told 503 when there was no room, or answered.
        if (k.tls) {
            TlsClient fresh(b.port);
            EXPECT_EQ(200, statusOf(fresh.request(bareRequest("/"))));
        } else {
            Raw fresh(b.port);
            fresh.put(bareRequest("/"));
            EXPECT_EQ(k.closed < 0 ? 503 : 200, statusOf(fresh.answer()));
        }
        size_t tlsAt = 0;
        for (size_t i = 0; k.kinds[i]; i++) {
            SCOPED_TRACE(i);
            bool closed;
            if (fds[i] == -1) {
                // A TLS client sees the end as its next request fails
                // (or, mid-body, as the rest of it is not answered).
                closed = statusOf(tls[tlsAt++]->request(k.kinds[i] == 'M' ? "1234567890" : bareRequest("/"))) != 200;
            } else if (fds[i] >= 0) {
                char c;
                pollfd p = {fds[i], POLLIN, 0};
                closed = poll(&p, 1, 0) == 1 && recv(fds[i], &c, 1, MSG_DONTWAIT) == 0;
                close(fds[i]);
            } else {
                closed = raw[static_cast<size_t>(-2 - fds[i])]->closedNow();
            }
            EXPECT_EQ(static_cast<int>(i) == k.closed, closed);
        }
    }
}

// A TLS server of three slots, the first held by a request on its handler,
// whose library comes to no handshake after (so that what comes after
// stays unread), until the end of the test.
struct HeldTlsLibrary {
    static CimXml::HttpLimits limits()
    {
        CimXml::HttpLimits l;
        l.maxConnections = 3;
        l.idleMs = l.loginMs = l.requestMs = 60000;
        return l;
    }
    bool hold()
    {
        if (holding.failed() || !holding.put(bareRequest("/hold")) || !b.holding(1))
            return false;
        libraryHold.holdHandshakes(true);
        return true;
    }
    ~HeldTlsLibrary() { libraryHold.holdHandshakes(false); }
    Bare b{limits(), true};
    TlsClient holding{b.port};
};

// Over TLS, with the library slow to come to handshakes, a connection that
// has sent nothing makes room before an older one whose hello the library
// has yet to read.
TEST(CimXmlHttp, FullSlotsCloseASilentConnectionBeforeAnUnreadOne)
{
    HeldTlsLibrary s;
    ASSERT_TRUE(s.hold());
    Bare& b = s.b;
    int unread = stalledHello(b.port, "127.0.0.1");
    ASSERT_GE(unread, 0);
    Raw silent(b.port);
    // (Its hello come to the server's socket, which a loaded host may be
    // slow to take in.)
    ASSERT_TRUE(KAVTest::eventually([&] { return unreadFrom(b.port, "127.0.0.1") == 1; }));
    Raw fresh(b.port);
    EXPECT_TRUE(KAVTest::eventually([&] { return silent.closedNow() || endedNow(unread); }));
    EXPECT_TRUE(silent.closedNow());
    EXPECT_FALSE(endedNow(unread));
    close(unread);
}

// So too, while the library is slow to read anything, a half hello makes
// room before an older whole one: a fresh client's, which the library
// answers as soon as it comes to it.
TEST(CimXmlHttp, FullSlotsCloseAHalfHelloBeforeAWholeOne)
{
    HeldTlsLibrary s;
    ASSERT_TRUE(s.hold());
    Bare& b = s.b;
    Raw whole(b.port);
    // A handshake record of 64 bytes, all there.
    ASSERT_TRUE(whole.put(std::string("\x16\x03\x01\x00\x40", 5) + std::string(64, '\x01')));
    int half = stalledHello(b.port, "127.0.0.1");
    ASSERT_GE(half, 0);
    // (Both come to the server's sockets, which a loaded host may be slow
    // to take in.)
    ASSERT_TRUE(KAVTest::eventually([&] { return unreadFrom(b.port, "127.0.0.1") == 2; }));
    Raw fresh(b.port);
    EXPECT_TRUE(KAVTest::eventually([&] { return whole.closedNow() || endedNow(half); }));
    EXPECT_TRUE(endedNow(half));
    EXPECT_FALSE(whole.closedNow());
    close(half);
}

// Whether the server stops within 10 s, stopped on a thread of its own
// (which keeps it, should the stop never return, so that the other tests
// still run).
bool stopsInTime(const std::shared_ptr<Bare>& b)
{
    auto stopped = std::make_shared<std::promise<void>>();
    std::future<void> done = stopped->get_future();
    std::thread stopping([b, stopped] {
        b->stop();
        stopped->set_value();
    });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        stopping.detach();
        return false;
    }
    stopping.join();
    return true;
}

// A request that comes as the server begins to stop, its login to wait
// for its turn (which no worker is left to hand it), ends with its
// connection: the server stops. (The connection's thread is held between
// the request's first look at the server's state and its login, until the
// server stops the library.)
TEST(CimXmlHttp, ALoginThatComesAsTheServerStopsEndsItsConnection)
{
    auto b = std::make_shared<Bare>(CimXml::HttpLimits());
    libraryHold.arm();
    Raw r(b->port);
    ASSERT_TRUE(r.put(bareRequest("/", "Basic slow")));
    ASSERT_TRUE(libraryHold.held());
    ASSERT_TRUE(stopsInTime(b)) << "the server did not stop within 10 s";
    EXPECT_TRUE(r.closedNow());
}

// Over TLS, stalled hellos made again as soon as each is closed take the
// slots over and over; a real client's fresh handshake still gets through
// and is answered. Once the churn ends, what it held is let go, and a
// handshake left stalled is closed at its bound (but not a connection
// that was through its handshake before).
TEST(CimXmlHttp, StalledHandshakesDoNotLockOutAFreshOne)
{
    CimXml::HttpLimits limits;
    limits.maxConnections = 64;
    limits.idleMs = limits.loginMs = limits.requestMs = 60000;
    limits.handshakeMs = 1000;
    Bare b(limits, true);
    size_t idle = openDescriptors();
    {
        Churn churn(b.port, 128);
        ASSERT_TRUE(KAVTest::eventually([&] { return churn.made > 1000; }));
        int served = 0;
        for (int i = 0; i < 10; i++) {
            TlsClient root(b.port);
            served += statusOf(root.request(bareRequest("/"))) == 200;
        }
        EXPECT_GE(served, 9);
    }
    // Within seconds (the handshakes' bound).
    EXPECT_TRUE(KAVTest::eventually([&] { return openDescriptors() <= idle; }, 10, 10))
        << openDescriptors() << " open, " << idle << " before";
    TlsClient through(b.port);
    EXPECT_EQ(200, statusOf(through.request(bareRequest("/"))));
    int stalled = stalledHello(b.port, "127.0.0.1");
    // The server's end (after an alert, perhaps), before a generous guard.
    bool ended = false;
    char buf[256];
    pollfd p = {stalled, POLLIN, 0};
    while (!ended && poll(&p, 1, 10000) == 1)
        ended = recv(stalled, buf, sizeof buf, MSG_DONTWAIT) <= 0;
    EXPECT_TRUE(ended);
    close(stalled);
    EXPECT_EQ(200, statusOf(through.request(bareRequest("/"))));
}

// The server stops, whatever its connections are doing: waiting on a
// login's delay, on a handler, in the middle of a long answer, stalled in
// a handshake made again as soon as it is closed, idle; many times over,
// to catch an order of stopping that leaves one of the library's threads
// waiting.
TEST(CimXmlHttp, StopsWhateverItsConnectionsDo)
{
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        bool tls = round % 2;
        CimXml::HttpLimits limits;
        limits.workers = 2;
        limits.maxConnections = 16;
        auto b = std::make_shared<Bare>(limits, tls);
        std::vector<std::unique_ptr<Raw>> raw;
        std::vector<std::unique_ptr<TlsClient>> clients;
        for (int i = 0; i < 2; i++) {
            if (tls) {
                clients.emplace_back(new TlsClient(b->port));
                continue;
            }
            // (from two clients: each holds at most one of the two workers)
            for (const char* target : {"/hold", "/stream"}) {
                raw.emplace_back(new Raw(b->port, i ? "127.0.0.2" : "127.0.0.1", 4096));
                raw.back()->put(bareRequest(target));
            }
            raw.emplace_back(new Raw(b->port));
            raw.back()->put(bareRequest("/", "Basic slow"));
        }
        if (!tls) {
            ASSERT_TRUE(b->holding(2));
        }
        Churn churn(b->port, 256);
        ASSERT_TRUE(KAVTest::eventually([&] { return churn.made > 500; }));
        ASSERT_TRUE(stopsInTime(b)) << "the server did not stop within 10 s";
    }
}


// ---- the budgets' shares, and the object manager's, as clients leave ----

// A client's share of the bodies' budget is a quarter of it, but never
// less than one body of the limit: with a budget of one to four bodies,
// a body of the limit is taken.
TEST(CimXmlShares, ABodyOfTheLimitIsTakenWhateverTheBudget)
{
    for (size_t budget : {30000, 45000, 90000, 119999}) {
        SCOPED_TRACE(budget);
        CimXml::HttpLimits limits;
        limits.maxBody = 30000;
        limits.bodyBudget = budget;
        Bare b(limits);
        Raw raw(b.port);
        ASSERT_TRUE(raw.put(bareBody("/", 30000)));
        std::string answer = raw.answer();
        EXPECT_EQ(200, statusOf(answer)) << answer.substr(0, 200) << b.log();
    }
}

// A long answer whose client leaves part-way through gives back what it
// held of the answers' budget: after many such, the client's whole
// quarter is taken again.
TEST(CimXmlShares, LongAnswersWhoseClientsLeaveGiveBackTheirShare)
{
    CimXml::HttpLimits limits;
    limits.answerBudget = 80000; // (a client's quarter: 20000, two pieces of 9000 and more)
    limits.sendBuffer = 4096;    // (so that the kernel takes little of an answer not read)
    limits.idleMs = limits.loginMs = 60000;
    limits.answerWindowMs = 600000;
    Bare b(limits);
    for (int i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        // Ten pieces of 9000: it leaves after a third, the rest held for it.
        Raw raw(b.port, "127.0.0.2", 4096);
        ASSERT_TRUE(raw.put(bareRequest("/pieces/9000")));
        std::string got = raw.some();
        EXPECT_EQ(200, statusOf(got));
        for (std::string more = "-"; got.size() < 30000 && !more.empty(); got += more)
            more = raw.some();
        EXPECT_GE(got.size(), 30000u);
    }
    EXPECT_TRUE(KAVTest::eventually([&] {
        Raw raw(b.port, "127.0.0.2");
        raw.put(bareRequest("/long/20000"));
        return statusOf(raw.answer()) == 200;
    })) << b.log();
}

// An object manager whose enumerations are slow: each answers its first
// piece, then goes on making the next until the test lets it finish, and
// only then finds whether the front has let the connection go (the
// piece's write fails) and closes it. It says when the front has let one
// go (the front has written to it, or ended it), counts the connections
// open at once, and, once let finish, answers every request whole.
class SlowMaker {
public:
    explicit SlowMaker(const std::string& path) : path(path)
    {
        _listen = listeningAt(path, 16);
        EXPECT_GE(_listen, 0);
        EXPECT_EQ(0, pipe2(_finish, O_CLOEXEC));
        _accepting = std::thread([this] {
            int c;
            while ((c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _most = std::max(_most, ++_open);
                }
                _serving.emplace_back([this, c] { serve(c); });
            }
        });
    }
    ~SlowMaker()
    {
        finish();
        shutdown(_listen, SHUT_RDWR);
        _accepting.join();
        for (std::thread& t : _serving)
            t.join();
        close(_listen);
        close(_finish[0]);
        close(_finish[1]);
    }
    void finish()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_finished && write(_finish[1], "x", 1) == 1)
            _finished = true;
    }
    // Until the front has let n go (within a generous guard).
    bool letGo(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(30), [&] { return _letGo >= n; });
    }
    size_t most()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _most;
    }
    const std::string path;

private:
    void serve(int c)
    {
        const std::string whole = json{{"ok", true}, {"instances", json::array()}}.dump();
        std::string request;
        pollfd finished = {_finish[0], POLLIN, 0};
        if (poll(&finished, 1, 0) == 0 && CmpiCpp::readMessage(c, request)) {
            CmpiCpp::writeMessage(c, json{{"ok", true}, {"more", true}, {"instances", json::array()}}.dump());
            pollfd p[2] = {{c, POLLIN, 0}, {_finish[0], POLLIN, 0}};
            if (poll(p, 2, -1) > 0 && p[0].revents) {
                std::lock_guard<std::mutex> lock(_mutex);
                _letGo++;
                _changed.notify_all();
            }
            poll(&finished, 1, -1);
            CmpiCpp::writeMessage(c, whole); // (the last piece, where the front still reads)
        }
        while (CmpiCpp::readMessage(c, request) && CmpiCpp::writeMessage(c, whole)) {
        }
        close(c);
        std::lock_guard<std::mutex> lock(_mutex);
        _open--;
    }
    int _listen = -1, _finish[2] = {-1, -1};
    std::thread _accepting;
    std::vector<std::thread> _serving; // (the accepting thread's)
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _finished = false;
    size_t _open = 0, _most = 0, _letGo = 0;
};

// A streamed answer whose client leaves keeps its connection counted in
// the front's share of the object manager until the object manager has
// ended it, though the object manager is still making the next piece:
// the front never holds more than its share at once, and other clients
// wait for it meanwhile (here until their deadline); once the object
// manager has ended them, they are served.
TEST(CimXmlShares, ConnectionsLetGoCountUntilTheObjectManagerEndsThem)
{
    KAVTest::TempDir dir;
    SlowMaker om(dir("om.sock"));
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.socket = om.path;
        c.objectManagerConnections = 2;
        c.objectManagerTimeoutMs = 500;
        c.exportIndications = false;
        c.answerWindowMs = 600000;
        c.peerOwner = byAddress; // (each address another host's: one takes at most half of the share)
    });
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        {
            Raw client(f.front->port(), i ? "127.0.0.3" : "127.0.0.2");
            ASSERT_TRUE(client.put(withLength(widgets)));
            EXPECT_EQ(200, statusOf(client.some()));
        }
        ASSERT_TRUE(om.letGo(i + 1)) << f.log();
    }
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        Raw client(f.front->port(), ("127.0.0." + std::to_string(10 + i)).c_str());
        ASSERT_TRUE(client.put(withLength(widgets)));
        std::string answer = client.answer();
        EXPECT_EQ(200, statusOf(answer)) << answer.substr(0, 200);
        EXPECT_NE(std::string::npos, answer.find(CmpiCpp::CimClient::lateMessage)) << answer.substr(0, 400);
    }
    EXPECT_EQ(2u, om.most());
    om.finish();
    EXPECT_TRUE(KAVTest::eventually([&] {
        Raw client(f.front->port(), "127.0.0.30");
        client.put(withLength(widgets));
        std::string answer = client.answer();
        return statusOf(answer) == 200 && answer.find("<ERROR") == std::string::npos;
    })) << f.log();
    EXPECT_LE(om.most(), 2u);
}

// Clients of one user that each read the head of a long enumeration
// through the front and then leave, more of them than the front's share
// of the object manager: each connection they held is let go at once on
// both sides, and that user is served next.
TEST(CimXmlShares, ClientsLeavingLongAnswersLeaveTheirUserServed)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.exportIndications = false;
        c.answerWindowMs = 600000;
    });
    f.toy.invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 5000}}}));
    for (int i = 0; i < 18; i++) {
        SCOPED_TRACE(i);
        Raw client(f.front->port(), "127.0.0.2", 4096);
        ASSERT_TRUE(client.put(withLength(widgets)));
        std::string got;
        for (std::string more; got.size() < 4096 && !(more = client.some()).empty();)
            got += more;
        EXPECT_EQ(200, statusOf(got));
    }
    const std::string get = call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\">"
                                                "<KEYBINDING NAME=\"CreationClassName\"><KEYVALUE>Toy_Gizmo</KEYVALUE>"
                                                "</KEYBINDING><KEYBINDING NAME=\"Id\"><KEYVALUE>g2</KEYVALUE>"
                                                "</KEYBINDING></INSTANCENAME></IPARAMVALUE>");
    std::string answer;
    EXPECT_TRUE(KAVTest::eventually(
        [&] {
            Raw client(f.front->port(), "127.0.0.2");
            client.put(withLength(get));
            answer = client.answer();
            return statusOf(answer) == 200;
        },
        10, 20))
        << answer.substr(0, 300);
    EXPECT_NE(std::string::npos, answer.find("g2")) << answer.substr(0, 300);
}

// A slow HTTP reader of a long answer from a provider that holds one lock
// over each call (the toy's Serialise, as the hardware modules' do), the
// object manager's answer queues made small: another client's GetInstance
// of that provider is answered meanwhile, and the slow reader's answer is
// cut short, its chunks ending with the trailer, and logged.
TEST(CimXmlShares, ASlowReaderOfALongAnswerHoldsUpNoOtherRequest)
{
    OmProcess om;
    om.start({"--answer-queue-bytes", "1048576"});
    Fixture f("", [&](CimXml::FrontConfig& c) {
        c.socket = om.socket;
        c.exportIndications = false;
        c.answerWindowMs = 600000;
        c.peerOwner = byAddress; // (each address another host's)
    });
    auto set = [&](const char* method, const char* name, const json& typed) {
        om.call({{"op", "invoke"}, {"path", ToyTest::widget1}, {"method", method},
                 {"args", json::array({{{"name", name}, {"type", typed.is_boolean() ? "boolean" : "uint32"},
                                        {"value", typed}}})}});
    };
    set("SetPopulation", "Count", 20000);
    set("Serialise", "Hold", true);
    Raw slow(f.front->port(), "127.0.0.2", 4096);
    ASSERT_TRUE(slow.put(withLength(widgets)));
    std::string tail = slow.some();
    EXPECT_EQ(200, statusOf(tail));
    {
        Raw other(f.front->port(), "127.0.0.3");
        ASSERT_TRUE(other.put(withLength(call("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME "
                                                             "CLASSNAME=\"Toy_Widget\"><KEYBINDING NAME=\"Creation"
                                                             "ClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING>"
                                                             "<KEYBINDING NAME=\"Id\"><KEYVALUE>2</KEYVALUE>"
                                                             "</KEYBINDING></INSTANCENAME></IPARAMVALUE>"))));
        std::string answer = other.answer();
        EXPECT_EQ(200, statusOf(answer)) << answer.substr(0, 300);
        EXPECT_EQ(std::string::npos, answer.find("<ERROR")) << answer.substr(0, 600);
        EXPECT_NE(std::string::npos, answer.find("Toy_Widget")) << answer.substr(0, 600);
    }
    // The rest, up to the last chunk and its trailer.
    for (std::string more; !(more = slow.some()).empty();) {
        tail = tail.substr(tail.size() > (64u << 10) ? tail.size() - (64u << 10) : 0) + more;
        size_t last = tail.find("\r\n0\r\n");
        if (last != std::string::npos && tail.find("\r\n\r\n", last + 2) != std::string::npos)
            break;
    }
    set("Serialise", "Hold", false);
    EXPECT_NE(std::string::npos, tail.find("CIMStatusCode: 1")) << tail.substr(tail.size() > 300 ? tail.size() - 300 : 0);
    EXPECT_TRUE(f.logs("the answer was cut short: its client did not take it in time")) << f.log();
}

} // namespace

// A provider that holds its mutex for each whole request, items delivered
// included (as the hardware modules' do), beside one client's requests:
// while its long answer is under way, the object manager's sender of it
// holds that mutex until the front reads on, and the client's next
// request, on the client's whole share of the workers, waits for that
// mutex. The answer is read on all the same, and then the request is
// answered; none waits for the object manager's bound.
TEST(CimXmlShares, AnAnswerUnderWayIsReadOnWhileItsClientsOtherRequestsWaitBehindIt)
{
    Fixture f("", [](CimXml::FrontConfig& c) {
        c.workers = 2; // (a client's share: one)
        c.objectManagerTimeoutMs = 15000;
    });
    const unsigned widgets = 1000; // (a megabyte of answer: far past what the sockets between hold)
    f.toy.invoke(widget1, "SetPopulation", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", widgets}}}));
    f.toy.invoke(widget1, "Serialise", json::array({{{"name", "Hold"}, {"type", "boolean"}, {"value", true}}}));
    auto asked = [&f] {
        std::string s = f.toy.state();
        return atol(s.c_str() + s.find("asked=") + 6);
    };
    const long before = asked();
    Raw enumeration(f.front->port());
    ASSERT_TRUE(enumeration.put(withLength(
        call("EnumerateInstances", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>"))));
    // Its answer has begun: its head came with its first piece, and its
    // worker is free again.
    std::string answer = enumeration.until("\r\n\r\n");
    ASSERT_EQ(200, statusOf(answer)) << answer;
    Raw get(f.front->port());
    ASSERT_TRUE(get.put(withLength(call(
        "GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\"><KEYBINDING "
                       "NAME=\"CreationClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING><KEYBINDING "
                       "NAME=\"Id\"><KEYVALUE>2</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>"))));
    // The request has reached the provider: the share's worker waits on it.
    EXPECT_TRUE(KAVTest::eventually([&] { return asked() >= before + 2; }));
    const std::string end = "\r\n0\r\n\r\n"; // (of the chunks)
    for (std::string more = "-"; !more.empty() && answer.compare(answer.size() - std::min(answer.size(), end.size()),
                                                                 std::string::npos, end) != 0;
         answer += more)
        more = enumeration.some();
    std::string instance = get.answer();
    f.toy.invoke(widget1, "Serialise", json::array({{{"name", "Hold"}, {"type", "boolean"}, {"value", false}}}));
    f.toy.invoke(widget1, "SetPopulation", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 3}}}));
    std::string whole; // (its chunks joined)
    EXPECT_TRUE(wholeAnswer(answer, whole)) << answer.size() << f.log();
    size_t items = 0;
    for (size_t at = 0; (at = whole.find("<VALUE.NAMEDINSTANCE>", at)) != std::string::npos; at++)
        items++;
    EXPECT_EQ(widgets, items);
    EXPECT_EQ(200, statusOf(instance)) << instance.substr(0, 300);
    EXPECT_EQ(std::string::npos, instance.find("<ERROR")) << instance.substr(0, 600) << f.log();
    EXPECT_NE(std::string::npos, instance.find("<VALUE>2</VALUE>")) << instance.substr(0, 600);
}
