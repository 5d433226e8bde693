// The CIM-XML front checked with a client no one here wrote (Debian's
// sblim-wbemcli): its answers must show, value for value, what the object
// manager's own client is answered over the socket.

#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "CimXml.h"
#include "CmpiCpp.h"
#include "Front.h"
#include "ObjectManager.h"
#include "ToyFixture.h"
#include "XmlRead.h"

using nlohmann::json;
using ToyTest::Toy;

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

// The toy and the front beside it.
struct Fixture {
    explicit Fixture(const std::string& credentials = "")
    {
        CimXml::FrontConfig config;
        config.socket = toy.socket();
        config.port = 0;
        config.credentials = credentials;
        config.readTimeoutSeconds = 1;
        config.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logged += line + "\n";
        };
        front.reset(new CimXml::Front(config));
        url = "http://localhost:" + std::to_string(front->port());
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(logMutex);
        return logged;
    }
    Toy toy;
    std::unique_ptr<CimXml::Front> front;
    std::string url;
    std::mutex logMutex;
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
}

TEST(CimXml, ValuesAreEscaped)
{
    Fixture f;
    std::string odd = "a<b&c\"d'e>";
    std::string path = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"a<b&c\\\"d'e>\"";
    f.toy.call({{"op", "create"},
                {"path", path},
                {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", odd}},
                                {{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM X WHERE A < 1 & B"}}}}});
    Ran ein = wbemcli("ein " + shellQuoted(f.url + "/root/interop:CIM_IndicationFilter"));
    EXPECT_EQ(0, ein.status) << ein.out;
    EXPECT_EQ(std::vector<std::string>{f.url.substr(7) + "/" + path}, lines(ein.out));
    Ran ei = wbemcli("ei " + shellQuoted(f.url + "/root/interop:CIM_IndicationFilter"));
    EXPECT_NE(std::string::npos, ei.out.find("Query=\"SELECT * FROM X WHERE A < 1 & B\"")) << ei.out;
    // And back in a request.
    httplib::Client c("localhost", f.front->port());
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
        {"unknown operation", call("EnumerateClasses", ""), {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"7\""},
        {"unknown parameter", call("EnumerateInstances", gizmos + "<IPARAMVALUE NAME=\"Colour\"/>"),
         {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"4\""},
        {"missing class", call("EnumerateInstances", ""), {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"4\""},
        {"unknown namespace", call("EnumerateInstances", gizmos, "none"), {{"CIMOperation", "MethodCall"}}, 200,
         "CODE=\"3\""},
        {"bad boolean", call("EnumerateInstances", gizmos + "<IPARAMVALUE NAME=\"LocalOnly\"><VALUE>maybe</VALUE></IPARAMVALUE>"),
         {{"CIMOperation", "MethodCall"}}, 200, "CODE=\"4\""},
        {"oversize", std::string(16u << 20, ' ') + "x", {{"CIMOperation", "MethodCall"}}, 413, ""},
    };
    httplib::Client c("localhost", f.front->port());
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

TEST(CimXml, BasicAuthenticationFromAnOwnersOnlyFile)
{
    KAVTest::TempDir dir;
    std::string file = dir("credentials");
    KAVTest::writeFile(file, "admin:s3cret pass\n");
    chmod(file.c_str(), 0644);
    CimXml::FrontConfig config;
    config.port = 0;
    config.credentials = file;
    EXPECT_THROW(CimXml::Front front(config), std::runtime_error);
    chmod(file.c_str(), 0600);
    Fixture f(file);
    std::string target = "/root/toy:Toy_Gizmo";
    Ran none = wbemcli("ein " + shellQuoted(f.url + target));
    EXPECT_NE(0, none.status);
    Ran wrong = wbemcli("ein " + shellQuoted("http://admin:guess@" + f.url.substr(7) + target));
    EXPECT_NE(0, wrong.status);
    Ran right = wbemcli("ein " + shellQuoted("http://admin:s3cret pass@" + f.url.substr(7) + target));
    EXPECT_EQ(0, right.status) << right.out;
    EXPECT_EQ(2u, lines(right.out).size());
    httplib::Client c("localhost", f.front->port());
    httplib::Result r = c.Post("/cimom", {{"CIMOperation", "MethodCall"}}, call("EnumerateInstanceNames", ""), "application/xml");
    ASSERT_TRUE(r);
    EXPECT_EQ(401, r->status);
    EXPECT_EQ(std::string::npos, f.log().find("s3cret"));
    EXPECT_EQ(std::string::npos, f.log().find("guess"));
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

// The method declarations a class is described with and its calls are
// typed by: read whole, each type checked, or refused with the line at
// fault.
TEST(CimXml, MethodDeclarationsTypeTheCallsThatComeWithout)
{
    auto methods = CimXml::readMethodDeclarations("# comment\n\nToy_Widget Blink uint32 Duration:uint32 Why:string\n"
                                                  "Toy_Widget Reset uint16\n");
    ASSERT_EQ(1u, methods.size());
    const std::vector<CimXml::MethodDeclaration>& widget = methods["Toy_Widget"];
    ASSERT_EQ(2u, widget.size());
    EXPECT_EQ("Blink", widget[0].name);
    EXPECT_EQ("uint32", widget[0].returnType);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Duration", "uint32"}, {"Why", "string"}}),
              widget[0].parameters);
    EXPECT_TRUE(widget[1].parameters.empty());
    std::string cls;
    CimXml::appendClassFromInstance(cls, "Toy_Widget", json::object(), widget);
    EXPECT_NE(std::string::npos, cls.find("<METHOD NAME=\"Blink\" TYPE=\"uint32\"><PARAMETER NAME=\"Duration\" "
                                          "TYPE=\"uint32\"></PARAMETER><PARAMETER NAME=\"Why\" TYPE=\"string\">"
                                          "</PARAMETER></METHOD>"))
        << cls;

    // A call's parameters sent without types (as wbemcli sends them) take
    // the declared ones; others stay as they came.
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
    EXPECT_EQ(json::parse(R"([{"name":"Duration","type":"uint32","value":5},{"name":"Why","type":"string","value":"7"},
                              {"name":"Other","type":"string","value":"8"},{"name":"Given","type":"uint8","value":9}])"),
              typed.request["args"]);
    CimXml::Call wrong = call("<PARAMVALUE NAME=\"Duration\"><VALUE>five</VALUE></PARAMVALUE>");
    EXPECT_THROW(CimXml::typeArguments(wrong, methods), CimXml::Error);
    CimXml::Call undeclared = call("<PARAMVALUE NAME=\"Duration\"><VALUE>5</VALUE></PARAMVALUE>");
    CimXml::typeArguments(undeclared, {});
    EXPECT_EQ(json::parse(R"([{"name":"Duration","type":"string","value":"5"}])"), undeclared.request["args"]);

    const std::pair<const char*, const char*> bad[] = {
        {"Toy_Widget Blink", "line 1: a class, a method and its return type are needed"},
        {"# one\nToy_Widget Blink uint33", "line 2: unknown type \"uint33\""},
        {"Toy_Widget Blink uint32 Duration", "line 1: \"Duration\" is not Parameter:Type"},
        {"Toy_Widget Blink uint32 :uint32", "line 1: \":uint32\" is not Parameter:Type"},
        {"Toy_Widget Blink uint32 Duration:", "line 1: \"Duration:\" is not Parameter:Type"},
        {"Toy_Widget Blink uint32 Duration:word", "line 1: unknown type \"word\""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.first);
        try {
            CimXml::readMethodDeclarations(b.first);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(b.second)) << e.what();
        }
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
        EXPECT_NE(std::string::npos, f.log().find("http://192.0.2.1/listen is not sent: the destination is not on this host"))
            << f.log();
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

} // namespace
