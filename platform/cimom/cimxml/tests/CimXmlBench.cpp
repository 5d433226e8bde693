// Enumerating the toy's widgets over CIM-XML beside the same enumeration
// over the socket, with the peak resident set each adds to the process
// (object manager, front and client all run in it); and small requests on
// keep-alive connections, through the front and through the socket, side
// by side.

#include <algorithm>
#include <cerrno>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gnutls/gnutls.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include <httplib.h>

#include "CimXml.h"
#include "Export.h"
#include "ExportPeers.h"
#include "Front.h"
#include "Http.h"
#include "OmObjects.h"
#include "HttpServer.h" // (the answers' queue alone)
#include "FrontCredentials.h"
#include "Handshakes.h"
#include "ObjectManagerPeers.h"
#include "OtherUser.h"
#include "TestSupport.h"
#include "ToyFixture.h"

using nlohmann::json;

namespace {

ToyTest::Toy& toy()
{
    static ToyTest::Toy t;
    return t;
}

// Whom a connection comes from, as if each loopback address were another
// host's: the benchmarks whose clients, many of them, come from this
// process as many addresses stand for clients elsewhere.
CimXml::PeerOwner byAddress(const sockaddr_storage&, const sockaddr_storage&)
{
    return CimXml::PeerOwner();
}

// A front's settings on the toy (hashing every login: nothing remembered),
// exporting nothing and logging nothing.
CimXml::FrontConfig hashingFront()
{
    CimXml::raiseDescriptorLimit(); // (the benchmark's clients and the front's connections)
    CimXml::FrontConfig c;
    c.socket = toy().socket();
    c.port = 0;
    c.exportIndications = false;
    c.logins.rememberMs = 0;
    c.log = [](const std::string&) {};
    return c;
}

// A front on the toy, its workers taking jobs in the clients' turns (each
// client's line, and its share of the workers) or, with oneQueue, from one
// queue, first come first served.
CimXml::FrontConfig toyFront(bool oneQueue = false)
{
    CimXml::raiseDescriptorLimit(); // (the benchmark's clients and the front's connections)
    CimXml::FrontConfig c;
    c.socket = toy().socket();
    c.port = 0;
    c.exportIndications = false;
    c.log = [](const std::string&) {};
    c.peerOwner = byAddress;
    c.oneWorkQueue = oneQueue;
    return c;
}

CimXml::Front& front()
{
    static CimXml::Front f(toyFront());
    return f;
}

void setPopulation(long n)
{
    toy().invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", n}}}));
}

// kB from a process's /proc status (this one's by default).
long status(const char* field, const std::string& pid = "self")
{
    FILE* f = fopen(("/proc/" + pid + "/status").c_str(), "r");
    char line[256];
    long kb = -1;
    size_t n = strlen(field);
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0)
            kb = atol(line + n + 1);
    if (f)
        fclose(f);
    return kb;
}

// Starts a new peak: the resident set now becomes the high-water mark.
void resetPeak()
{
    FILE* f = fopen("/proc/self/clear_refs", "w");
    if (f) {
        fputs("5", f);
        fclose(f);
    }
}

// Per instance in wall time: the work runs on the object manager's and
// the front's threads, not the benchmark's.
void report(benchmark::State& state, size_t items, std::chrono::steady_clock::time_point start, long before)
{
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["us_per_instance"] = items ? us / static_cast<double>(items) : 0;
    state.counters["peak_MB_over_idle"] = static_cast<double>(status("VmHWM:") - before) / 1024.0;
}

// The exchange alone, its items read as the front reads them (their text,
// no tree of JSON): beside BM_EnumerateOverCimXml, what the exchange costs
// against the XML it becomes, in time and in bytes an instance.
void BM_EnumerateOverTheSocket(benchmark::State& state)
{
    setPopulation(state.range(0));
    CmpiCpp::CimClient client(toy().socket());
    json request = {{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}, {"refKeys", true}};
    long before = status("VmRSS:");
    resetPeak();
    size_t n = 0, bytes = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        client.send(request);
        json last;
        while (!client.receivePieceText([&](const std::string&, CmpiCpp::JsonCursor& item) { n++, bytes += item.skip().size(); },
                                        last)) {
        }
    }
    report(state, n, start, before);
    state.counters["bytes_per_instance"] = n ? static_cast<double>(bytes) / static_cast<double>(n) : 0;
}

void BM_EnumerateOverCimXml(benchmark::State& state)
{
    setPopulation(state.range(0));
    httplib::Client client("127.0.0.1", front().port());
    client.set_basic_auth(KAVTest::frontCredentials.user.c_str(), KAVTest::frontCredentials.password.c_str());
    client.set_read_timeout(300, 0);
    std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
        "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstances\"><LOCALNAMESPACEPATH>"
        "<NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\">"
        "<CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    long before = status("VmRSS:");
    resetPeak();
    size_t n = 0, bytes = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Counted as it arrives, not kept: the client's memory is not the
        // object manager's.
        httplib::Request req;
        req.method = "POST";
        req.path = "/cimom";
        req.headers = {{"CIMOperation", "MethodCall"}, {"CIMMethod", "EnumerateInstances"},
                       {"Content-Type", "application/xml"}};
        req.body = body;
        std::string carry;
        req.content_receiver = [&](const char* data, size_t len, uint64_t, uint64_t) {
            bytes += len;
            carry.append(data, len);
            size_t at = 0, found;
            while ((found = carry.find("</VALUE.NAMEDINSTANCE>", at)) != std::string::npos) {
                n++;
                at = found + 1;
            }
            carry.erase(0, carry.size() > 32 ? carry.size() - 32 : 0);
            return true;
        };
        httplib::Result r = client.send(req);
        if (!r || r->status != 200)
            state.SkipWithError("the front failed");
    }
    report(state, n, start, before);
    state.counters["bytes_per_instance"] = n ? static_cast<double>(bytes) / static_cast<double>(n) : 0;
}

// ---- the exchange between the object manager and the front, beside the
// XML it becomes, on the same instances ----

// Instances as the object manager holds them (clones, released at the end).
struct Instances {
    std::vector<CMPIInstance*> list;
    Instances() = default;
    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;
    ~Instances()
    {
        for (CMPIInstance* i : list)
            i->ft->release(i);
    }
};

// What the toy's provider answers of a class, through the object manager.
void enumerated(const char* cls, Instances& into)
{
    Cimom::OmContext* octx = toy().om().requestContext("root");
    CMPIObjectPath* op = Cimom::newObjectPath("root/toy", cls);
    toy().om().enumerate(Cimom::contextOf(octx), op, nullptr, false, [&](const CMPIData& d) {
        into.list.push_back(d.value.inst->ft->clone(d.value.inst, nullptr));
    });
    op->ft->release(op);
    Cimom::deleteContext(octx);
}

// A hardware module's instances, as its provider makes them: fan speed
// sensors, their four keys and status properties.
void fanSensors(unsigned count, Instances& into)
{
    for (unsigned i = 0; i < count; i++) {
        std::string id = "KAV_FanSpeedSensor-0x" + std::to_string(0x10 + i) + "-" + std::to_string(i);
        CMPIObjectPath* op = Cimom::parseObjectPath(
            "root/kav:KAV_FanSpeedSensor.CreationClassName=\"KAV_FanSpeedSensor\",DeviceID=\"" + id +
            "\",SystemCreationClassName=\"KAV_ComputerSystem\",SystemName=\"stratum-07.lab.example\"");
        CMPIInstance* inst = Cimom::newInstance(op);
        op->ft->release(op);
        std::string name = "Fan " + std::to_string(i + 1) + " (system board)";
        std::string where = "Chassis 1, fan bay " + std::to_string(i + 1);
        const json properties = json::array({
            {{"name", "DeviceID"}, {"type", "string"}, {"value", id}},
            {{"name", "CreationClassName"}, {"type", "string"}, {"value", "KAV_FanSpeedSensor"}},
            {{"name", "SystemCreationClassName"}, {"type", "string"}, {"value", "KAV_ComputerSystem"}},
            {{"name", "SystemName"}, {"type", "string"}, {"value", "stratum-07.lab.example"}},
            {{"name", "Name"}, {"type", "string"}, {"value", "Fan speed sensor for " + name + " at " + where}},
            {{"name", "Caption"}, {"type", "string"}, {"value", "Fan speed sensor for " + name + " at " + where}},
            {{"name", "ElementName"}, {"type", "string"}, {"value", "Fan speed sensor for " + name + " at " + where}},
            {{"name", "EnabledState"}, {"type", "uint16"}, {"value", 5}},
            {{"name", "RequestedState"}, {"type", "uint16"}, {"value", 12}},
            {{"name", "EnabledDefault"}, {"type", "uint16"}, {"value", 2}},
            {{"name", "HealthState"}, {"type", "uint16"}, {"value", 5}},
            {{"name", "Status"}, {"type", "string"}, {"value", "OK"}},
            {{"name", "OperationalStatus"}, {"type", "uint16"}, {"array", true}, {"value", {2}}},
            {{"name", "StatusDescriptions"}, {"type", "string"}, {"array", true},
             {"value", {"Fan speed sensor is operating properly"}}},
            {{"name", "Description"}, {"type", "string"},
             {"value", name + " detects fan speed. Located at " + where + ". Fan speed sensor is operating properly"}},
            {{"name", "PossibleStates"}, {"type", "string"}, {"array", true}, {"value", {"Normal"}}},
            {{"name", "CurrentState"}, {"type", "string"}, {"value", "Normal"}},
            {{"name", "SensorType"}, {"type", "uint16"}, {"value", 5}},
            {{"name", "RateUnits"}, {"type", "uint16"}, {"value", 0}},
            {{"name", "UnitModifier"}, {"type", "sint32"}, {"value", 0}},
            {{"name", "CurrentReading"}, {"type", "sint32"}, {"value", 4200 + 37 * i}},
            {{"name", "BaseUnits"}, {"type", "uint16"}, {"value", 19}},
        });
        for (const json& p : properties) {
            CMPIData d = Cimom::jsonToData(p);
            inst->ft->setProperty(inst, p["name"].get<std::string>().c_str(), &d.value, d.type);
            Cimom::freeData(d);
        }
        into.list.push_back(inst);
    }
}

// This thread's processor time (what others running beside it take is
// not counted), in nanoseconds.
double threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Nanoseconds an instance, the least of the passes (the machine is shared).
struct Least {
    double ns = 0;
    void take(double start, size_t instances)
    {
        double t = (threadNs() - start) / static_cast<double>(instances);
        ns = ns == 0 || t < ns ? t : ns;
    }
};

// On the same instances, in this thread (no provider, no dispatch, no
// socket between): (a) the exchange, the object manager writing each
// instance's text from its CMPI values in the pieces of an enumeration's
// answer, and the front reading those pieces and their items (all it does
// but write XML), beside (b) the XML, the front writing the CIM-XML of
// what it read. The sets: the toy's widgets (a property of every type),
// its links (references) and a hardware module's fan speed sensors. And
// the front as it goes, each item read and written by appendItem.
void BM_ExchangeBesideXml(benchmark::State& state)
{
    Instances instances;
    const char* set = "";
    switch (state.range(0)) {
    case 0:
        setPopulation(500);
        enumerated("Toy_Widget", instances);
        set = "widgets";
        break;
    case 1:
        setPopulation(500); // (a link for each widget)
        enumerated("Toy_Link", instances);
        set = "links";
        break;
    default:
        fanSensors(64, instances);
        set = "fan sensors";
    }
    const size_t n = instances.list.size();
    if (n == 0) {
        state.SkipWithError("no instances");
        return;
    }
    CimXml::ReplacedText replaced([](const std::string&) {});
    CimXml::Call call;
    call.name = "EnumerateInstances";
    call.nameSpace = "root/toy";
    call.replaced = &replaced;
    std::vector<std::unique_ptr<CimXml::InstanceItem>> read;
    for (size_t i = 0; i < n; i++)
        read.emplace_back(new CimXml::InstanceItem);
    std::vector<std::string> pieces;
    std::string xml;
    Least write, take, toXml, front;
    size_t exchangeBytes = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 20; pass++) {
            // The object manager's pieces, as an enumeration sends them.
            double start = threadNs();
            pieces.clear();
            for (size_t i = 0; i < n; i += 64) {
                std::string piece;
                piece.reserve(pieces.empty() ? 0 : pieces.back().size());
                piece += "{\"instances\":[";
                for (size_t k = i; k < n && k < i + 64; k++) {
                    if (k > i)
                        piece += ',';
                    Cimom::writeInstance(piece, instances.list[k], true);
                }
                piece += "],\"more\":true}";
                pieces.push_back(std::move(piece));
            }
            write.take(start, n);
            // The front's reading of them.
            start = threadNs();
            size_t at = 0;
            json last;
            for (const std::string& piece : pieces)
                CmpiCpp::CimClient::takePieceText(
                    piece, [&](const std::string&, CmpiCpp::JsonCursor& item) { read[at++]->read(item); }, last);
            take.take(start, n);
            // Its XML.
            start = threadNs();
            xml.clear();
            for (size_t i = 0; i < n; i++)
                read[i]->append(xml, call);
            toXml.take(start, n);
            benchmark::DoNotOptimize(xml.data());
            start = threadNs();
            std::string whole;
            for (const std::string& piece : pieces)
                CmpiCpp::CimClient::takePieceText(
                    piece, [&](const std::string&, CmpiCpp::JsonCursor& item) { CimXml::appendItem(whole, call, item); },
                    last);
            front.take(start, n);
            benchmark::DoNotOptimize(whole.data());
        }
        exchangeBytes = 0;
        for (const std::string& piece : pieces)
            exchangeBytes += piece.size();
    }
    state.SetLabel(set);
    state.counters["exchange_ns"] = write.ns + take.ns;
    state.counters["om_write_ns"] = write.ns;
    state.counters["front_read_ns"] = take.ns;
    state.counters["xml_ns"] = toXml.ns;
    state.counters["front_whole_ns"] = front.ns;
    state.counters["exchange_bytes"] = static_cast<double>(exchangeBytes) / static_cast<double>(n);
    state.counters["xml_bytes"] = static_cast<double>(xml.size()) / static_cast<double>(n);
}

// A connection to the front from the given loopback address.
int connectFrom(const char* from)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, from, &addr.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        perror("bind");
    addr.sin_port = htons(static_cast<uint16_t>(front().port()));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        perror("connect");
    return fd;
}

std::string loginHeader()
{
    return "Authorization: " +
           httplib::make_basic_authentication_header(KAVTest::frontCredentials.user, KAVTest::frontCredentials.password,
                                                     false)
               .second +
           "\r\n";
}

// Four clients each sending a chunked body of 256 MiB at once, against the
// 16 MiB limit: the front's peak resident set over idle, and what it keeps
// once they are refused.
void BM_ChunkedBodiesOverTheLimit(benchmark::State& state)
{
    front();
    long before = status("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        std::vector<std::thread> clients;
        for (int i = 0; i < 4; i++)
            clients.emplace_back([] {
                int fd = connectFrom("127.0.0.1");
                std::string head = "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\n" +
                                   loginHeader() + "Transfer-Encoding: chunked\r\n\r\n";
                std::string chunk = "100000\r\n" + std::string(1u << 20, ' ') + "\r\n";
                bool ok = send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
                for (int m = 0; ok && m < 256; m++)
                    ok = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(chunk.size());
                char buf[4096];
                while (recv(fd, buf, sizeof buf, 0) > 0) {
                }
                close(fd);
            });
        for (std::thread& t : clients)
            t.join();
    }
    state.counters["peak_MB_over_idle"] = static_cast<double>(status("VmHWM:") - before) / 1024.0;
    state.counters["kept_MB"] = static_cast<double>(status("VmRSS:") - before) / 1024.0;
}

// N clients (of one login, from a few addresses) each sending a body of
// 16 MiB at once, which the decoder refuses at its first byte: what the
// front holds is the bodies as they come. Its peak resident set over idle,
// held by the bodies' budget (256 MiB, a quarter of it an address's), and
// how many were answered by the decoder and refused (503). (A body that is
// parsed costs about as much again while a worker decodes it: at most the
// workers' number of bodies.)
void BM_LongBodiesAtOnce(benchmark::State& state)
{
    front();
    const size_t length = 16u << 20;
    const std::string body(length, 'x');
    const std::string head = "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\n" + loginHeader() +
                             "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    std::atomic<long> answered{0}, refused{0};
    long before = status("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        std::vector<std::thread> clients;
        for (long i = 0; i < state.range(0); i++)
            clients.emplace_back([&, i] {
                std::string from = "127.0.0." + std::to_string(2 + i / 50);
                int fd = connectFrom(from.c_str());
                if (KAVTest::sendAll(fd, head))
                    KAVTest::sendAll(fd, body);
                char answer[16] = "";
                if (recv(fd, answer, sizeof answer - 1, MSG_WAITALL) > 12) {
                    answered += strncmp(answer + 9, "400", 3) == 0;
                    refused += strncmp(answer + 9, "503", 3) == 0;
                }
                close(fd);
            });
        for (std::thread& t : clients)
            t.join();
    }
    state.counters["peak_MB_over_idle"] = static_cast<double>(status("VmHWM:") - before) / 1024.0;
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["refused"] = static_cast<double>(refused);
}

// The front's decoding of one element with N attributes (refused).
void BM_ElementWithManyAttributes(benchmark::State& state)
{
    std::string body = "<?xml version=\"1.0\"?><CIM";
    for (long i = 0; i < state.range(0); i++)
        body += " a" + std::to_string(i) + "=\"1\"";
    body += "/>";
    for (auto _ : state) {
        try {
            CimXml::decode(body.data(), body.size());
        } catch (const std::exception&) {
        }
    }
}

// One request answered while 200 clients sit idle and 200 send a byte
// every 100 ms: its time in wall time.
void BM_RequestBesideSlowClients(benchmark::State& state)
{
    std::vector<int> idle, trickling;
    for (int i = 0; i < 200; i++) {
        std::string from = "127.0.0." + std::to_string(2 + i / 50);
        idle.push_back(connectFrom(from.c_str()));
        from = "127.0.0." + std::to_string(10 + i / 50);
        trickling.push_back(connectFrom(from.c_str()));
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            for (int fd : trickling)
                send(fd, "P", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    httplib::Client client("127.0.0.1", front().port());
    client.set_basic_auth(KAVTest::frontCredentials.user.c_str(), KAVTest::frontCredentials.password.c_str());
    std::string body =
        "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
        "<SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstanceNames\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
        "<NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/>"
        "</IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    for (auto _ : state) {
        httplib::Result r = client.Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
        if (!r || r->status != 200)
            state.SkipWithError("the front did not answer");
    }
    stop = true;
    trickle.join();
    for (int fd : idle)
        close(fd);
    for (int fd : trickling)
        close(fd);
}

// The names of the toy's gizmos asked with that login, the connection to
// end after the answer.
std::string gizmoNamesAs(const std::string& authorization)
{
    const std::string body =
        "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
        "<SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstanceNames\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
        "<NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/>"
        "</IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    return "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\nConnection: close\r\n"
           "Authorization: " + authorization + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A request on a connection of its own from the given loopback address,
// and all that comes back until the front closes the connection.
std::string answerFrom(int port, const char* from, const std::string& request)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval guard = {10, 0}; // (an answer later than this counts as none)
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, from, &addr.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buf[4096];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
            answer.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return answer;
}

// One request on a connection of its own from the given loopback address,
// the connection ended after the answer: the answer's status (-1: none).
int askFrom(int port, const char* from, const std::string& authorization)
{
    std::string answer = answerFrom(port, from, gizmoNamesAs(authorization));
    return answer.compare(0, 9, "HTTP/1.1 ") == 0 ? atoi(answer.c_str() + 9) : -1;
}

// The right password of the test's user, asked again and again (each time
// hashed: nothing remembered) while eight threads send it wrong without
// pause, from one address or from eight (each taken for another host's):
// how many guesses a second are
// hashed for that name (and sent), and how long each right login then takes.
void BM_RightPasswordBesideGuesses(benchmark::State& state)
{
    CimXml::FrontConfig c = hashingFront();
    c.peerOwner = byAddress;
    CimXml::Front guarded(c);
    const std::string& user = KAVTest::frontCredentials.user;
    std::string wrong = httplib::make_basic_authentication_header(user, "guess", false).second;
    std::string right = httplib::make_basic_authentication_header(user, KAVTest::frontCredentials.password, false).second;
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    std::vector<std::thread> attackers;
    for (long i = 0; i < 8; i++)
        attackers.emplace_back([&, i] {
            std::string from = "127.0.0." + std::to_string(2 + i % state.range(0));
            while (!stop) {
                askFrom(guarded.port(), from.c_str(), wrong);
                sent++;
            }
        });
    // The attack alone, once under way: the guesses hashed a second.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    unsigned long hashedBefore = guarded.hashes();
    long sentBefore = sent;
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double hashedPerSecond = static_cast<double>(guarded.hashes() - hashedBefore) / s;
    double sentPerSecond = static_cast<double>(sent - sentBefore) / s;
    // Then the right password beside it.
    double worst = 0, total = 0;
    long tries = 0, refused = 0;
    for (auto _ : state) {
        auto asked = std::chrono::steady_clock::now();
        refused += askFrom(guarded.port(), "127.0.0.1", right) != 200;
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        worst = ms > worst ? ms : worst;
        total += ms;
        tries++;
    }
    stop = true;
    for (std::thread& t : attackers)
        t.join();
    state.counters["worst_login_ms"] = worst;
    state.counters["mean_login_ms"] = tries ? total / static_cast<double>(tries) : 0;
    state.counters["right_refused"] = static_cast<double>(refused);
    state.counters["guesses_hashed_per_s"] = hashedPerSecond;
    state.counters["guesses_sent_per_s"] = sentPerSecond;
}

// Hosts elsewhere (loopback addresses, each taken for another host's) guess
// root's password from a pool of 5,000 addresses, 200 guesses at once (each a
// connection of its own), and with the argument 1 also keeps 450
// connections that begin a request and never end it (each made again once
// closed: as soon as it is, or with a second argument, at most that many a
// second in all, as an attacker slower than this one would). Root, who
// logged in from its usual address before, sends its right password from
// there every 3 s (its login remembered as usual).
// For KAV_LOGIN_ATTACK_SECONDS (default 3): how many of root's tries were
// answered 200 within 3 s, refused, closed unanswered or slower; the
// guesses hashed (and sent) a second; the connections cut for room (in all
// and a second).
int beginHandshake(int port, const std::string& from);

void BM_RootBesideGuessesFromManyAddresses(benchmark::State& state)
{
    CimXml::raiseDescriptorLimit();
    const char* env = getenv("KAV_LOGIN_ATTACK_SECONDS");
    const int seconds = env && atoi(env) > 0 ? atoi(env) : 3;
    std::atomic<long> cuts{0};
    CimXml::FrontConfig c;
    c.socket = toy().socket();
    c.port = 0;
    c.exportIndications = false;
    c.log = [&cuts](const std::string& line) { cuts += line.find("room was needed") != std::string::npos; };
    c.peerOwner = byAddress;
    const std::string& user = KAVTest::frontCredentials.user;
    const std::string wrong = httplib::make_basic_authentication_header(user, "guess", false).second;
    const std::string right =
        httplib::make_basic_authentication_header(user, KAVTest::frontCredentials.password, false).second;
    for (auto _ : state) {
        CimXml::Front guarded(c);
        const int port = guarded.port();
        if (askFrom(port, "127.0.0.1", right) != 200) {
            state.SkipWithError("root's first login failed");
            break;
        }
        cuts = 0;
        std::atomic<bool> stop{false};
        std::atomic<long> sent{0};
        std::atomic<unsigned> nextAddress{0};
        std::vector<std::thread> attackers;
        for (int i = 0; i < 200; i++)
            attackers.emplace_back([&] {
                while (!stop) {
                    unsigned a = nextAddress++ % 5000;
                    std::string from = "127.2." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250);
                    askFrom(port, from.c_str(), wrong);
                    sent++;
                }
            });
        const long perSecond = state.range(1);
        if (state.range(0))
            attackers.emplace_back([&] {
                const std::string begun = "POST /cimom HTTP/1.1\r\nHost: localhost\r\n";
                std::vector<int> fds(450, -1);
                auto from = [](size_t i) { return "127.3.0." + std::to_string(1 + i % 30); };
                std::vector<pollfd> p(fds.size());
                // Paced: made again no sooner than the rate allows (the
                // first 450 at once).
                long made = -static_cast<long>(fds.size());
                const auto began = std::chrono::steady_clock::now();
                while (!stop) {
                    double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
                    for (size_t i = 0; i < fds.size(); i++) {
                        if (fds[i] >= 0)
                            continue;
                        if (perSecond && static_cast<double>(made) >= since * static_cast<double>(perSecond))
                            break;
                        made++;
                        fds[i] = beginHandshake(port, from(i));
                        p[i] = {fds[i], POLLOUT, 0};
                    }
                    for (size_t i = 0; i < fds.size(); i++)
                        p[i].fd = fds[i];
                    if (poll(p.data(), p.size(), perSecond ? 5 : 50) <= 0)
                        continue;
                    for (size_t i = 0; i < fds.size(); i++) {
                        char buf[256];
                        if (!p[i].revents)
                            continue;
                        if (p[i].events == POLLOUT && !(p[i].revents & (POLLERR | POLLHUP))) {
                            send(fds[i], begun.data(), begun.size(), MSG_NOSIGNAL);
                            p[i].events = POLLIN;
                            continue;
                        }
                        if (recv(fds[i], buf, sizeof buf, MSG_DONTWAIT) > 0)
                            continue;
                        close(fds[i]);
                        fds[i] = -1;
                    }
                }
                for (int fd : fds)
                    if (fd >= 0)
                        close(fd);
            });
        unsigned long hashedBefore = guarded.hashes();
        long served = 0, refused = 0, closed = 0, slow = 0, tries = 0;
        double worst = 0;
        auto start = std::chrono::steady_clock::now();
        for (auto next = start; std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
             next += std::chrono::seconds(3)) {
            std::this_thread::sleep_until(next);
            auto asked = std::chrono::steady_clock::now();
            int status = askFrom(port, "127.0.0.1", right);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
            worst = std::max(worst, ms);
            tries++;
            if (status == 200 && ms <= 3000)
                served++;
            else if (status == 200)
                slow++;
            else if (status < 0)
                closed++;
            else
                refused++;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        long sentThen = sent;
        unsigned long hashed = guarded.hashes() - hashedBefore;
        stop = true;
        for (std::thread& t : attackers)
            t.join();
        state.counters["root_tries"] = static_cast<double>(tries);
        state.counters["root_served_3s"] = static_cast<double>(served);
        state.counters["root_refused"] = static_cast<double>(refused);
        state.counters["root_closed"] = static_cast<double>(closed);
        state.counters["root_slower"] = static_cast<double>(slow);
        state.counters["root_worst_ms"] = worst;
        state.counters["hashed_per_s"] = static_cast<double>(hashed) / s;
        state.counters["guesses_sent_per_s"] = static_cast<double>(sentThen) / s;
        state.counters["cut_for_room"] = static_cast<double>(cuts);
        state.counters["cut_per_s"] = static_cast<double>(cuts) / s;
    }
}

// Another local user (uid 65534; the benchmark runs as root) attacks the
// front on loopback as the front's tests have it (see OtherUser.h), by the
// argument: 0 its 64 silent connections from 127.0.0.1; 1 guesses for
// root from 127.0.0.1, 8 at once; 2 guesses for root from fresh addresses,
// 200 at once, beside 64 connections that send half a TLS hello, each made
// again at once once closed; 3 wrong passwords of its own login (familiar,
// its password hashed before), 64 kept at once; 4 over TLS, 600 half hellos
// made again at once once closed. Root, who logged in from 127.0.0.1
// before, sends its right password (hashed each time) every 250 ms, in
// turn from 127.0.0.1 and from an address it never used (over TLS, from
// 127.0.0.1 only), for KAV_LOGIN_ATTACK_SECONDS (default 3): how many of
// each were answered 200 within 3 s, and the attack's connections or
// guesses made.
void BM_RootBesideAnotherLocalUser(benchmark::State& state)
{
    if (geteuid() != 0) {
        state.SkipWithError("needs root: the attacker is another local user, uid 65534");
        return;
    }
    const char* env = getenv("KAV_LOGIN_ATTACK_SECONDS");
    const int seconds = env && atoi(env) > 0 ? atoi(env) : 3;
    const long attack = state.range(0);
    const bool tls = attack == 4;
    KAVTest::TempDir dir;
    const std::string& user = KAVTest::frontCredentials.user;
    CimXml::FrontConfig c = hashingFront();
    c.credentials = KAVTest::credentialsWith(dir, "guest", "guest-pass");
    if (tls) {
        c.certificate = dir("cert.pem");
        c.key = dir("key.pem");
        KAVTest::runCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                            "-subj /CN=localhost -keyout " + c.key + " -out " + c.certificate);
        chmod(c.key.c_str(), 0600);
    }
    const std::string right =
        httplib::make_basic_authentication_header(user, KAVTest::frontCredentials.password, false).second;
    for (auto _ : state) {
        CimXml::Front guarded(c);
        const int port = guarded.port();
        auto ask = [&](const char* from) {
            if (!tls)
                return askFrom(port, from, right);
            std::string out = TlsClient(port).request(gizmoNamesAs(right));
            return out.compare(0, 9, "HTTP/1.1 ") == 0 ? atoi(out.c_str() + 9) : -1;
        };
        if (ask("127.0.0.1") != 200) {
            state.SkipWithError("root's first login failed");
            break;
        }
        static const struct {
            const char* kind;
            int count;
            const char* from;
        } kinds[] = {{"hold", 64, "127.0.0.1"}, {"guess", 8, "127.0.0.1"}, {"guess", 200, "pool"},
                     {"familiar", 64, "127.0.0.2"}, {"churn", 600, "pool"}};
        const auto& k = kinds[attack];
        bool guest = std::string(k.kind) == "familiar";
        KAVTest::OtherUser attacker(port, k.kind, k.count, k.from, guest ? "guest" : user, guest ? "guest-pass" : "");
        std::unique_ptr<KAVTest::OtherUser> churn;
        if (attack == 2)
            churn.reset(new KAVTest::OtherUser(port, "churn", 64, "127.0.0.3"));
        if (!attacker.running() || (churn && !churn->running())) {
            state.SkipWithError("the attacker did not start");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // (under way)
        long tries[2] = {0, 0}, served[2] = {0, 0};
        double worst[2] = {0, 0};
        unsigned fresh = 0;
        auto start = std::chrono::steady_clock::now();
        for (auto next = start; std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
             next += std::chrono::milliseconds(250)) {
            std::this_thread::sleep_until(next);
            int where = tls ? 0 : (tries[0] + tries[1]) % 2;
            std::string from = where ? "127.9." + std::to_string(fresh / 250) + "." + std::to_string(1 + fresh % 250)
                                     : std::string("127.0.0.1");
            fresh += where;
            auto asked = std::chrono::steady_clock::now();
            int status = ask(from.c_str());
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
            tries[where]++;
            served[where] += status == 200 && ms <= 3000;
            worst[where] = std::max(worst[where], ms);
        }
        long made = attacker.stop() + (churn ? churn->stop() : 0);
        state.counters["root_tries_127.0.0.1"] = static_cast<double>(tries[0]);
        state.counters["root_served_3s_127.0.0.1"] = static_cast<double>(served[0]);
        state.counters["root_worst_ms_127.0.0.1"] = worst[0];
        state.counters["root_tries_fresh"] = static_cast<double>(tries[1]);
        state.counters["root_served_3s_fresh"] = static_cast<double>(served[1]);
        state.counters["root_worst_ms_fresh"] = worst[1];
        state.counters["attack_made"] = static_cast<double>(made);
    }
}

// One client (a login of its own, "slow") with 12 requests under way that
// its provider never answers (an object manager of the benchmark's own
// holds them), while root's other client asks every 250 ms for
// KAV_LOGIN_ATTACK_SECONDS (default 3): how many of root's were answered
// within 3 s, and their median and longest time (an answer later than
// 10 s counts as none).
void BM_OtherClientBesideSlowCalls(benchmark::State& state)
{
    const char* env = getenv("KAV_LOGIN_ATTACK_SECONDS");
    const int seconds = env && atoi(env) > 0 ? atoi(env) : 3;
    const std::string& user = KAVTest::frontCredentials.user;
    const std::string right =
        httplib::make_basic_authentication_header(user, KAVTest::frontCredentials.password, false).second;
    const std::string slowLogin = httplib::make_basic_authentication_header("slow", "slow-pass", false).second;
    for (auto _ : state) {
        KAVTest::TempDir dir;
        Staller om(dir("om.sock"), "slow");
        CimXml::FrontConfig c = hashingFront();
        c.logins = CimXml::LoginLimits();
        c.socket = om.path;
        c.credentials = KAVTest::credentialsWith(dir, "slow", "slow-pass");
        c.objectManagerTimeoutMs = 600000;
        std::unique_ptr<CimXml::Front> guarded(new CimXml::Front(c));
        const int port = guarded->port();
        std::vector<std::thread> slow;
        for (int i = 0; i < 12; i++)
            slow.emplace_back([&] { askFrom(port, "127.0.0.5", slowLogin); });
        while (om.stalled < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // (as many held as will be)
        std::vector<double> times;
        long served = 0;
        auto start = std::chrono::steady_clock::now();
        for (auto next = start; std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
             next += std::chrono::milliseconds(250)) {
            std::this_thread::sleep_until(next);
            auto asked = std::chrono::steady_clock::now();
            int status = askFrom(port, "127.0.0.1", right);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
            times.push_back(status == 200 ? ms : 10000);
            served += status == 200 && ms <= 3000;
        }
        state.counters["slow_calls_held"] = om.stalled.load();
        guarded.reset();
        for (std::thread& t : slow)
            t.join();
        std::sort(times.begin(), times.end());
        state.counters["root_tries"] = static_cast<double>(times.size());
        state.counters["root_served_3s"] = static_cast<double>(served);
        state.counters["root_median_ms"] = times.empty() ? 0 : times[times.size() / 2];
        state.counters["root_worst_ms"] = times.empty() ? 0 : times.back();
    }
}

// A small request (the names of the toy's two gizmos) asked again and
// again by N clients at once on connections each keeps: requests per second
// in all, through the front and through the object manager's socket.
const int requestsPerClient = 1000;

void keepAliveReport(benchmark::State& state, std::chrono::steady_clock::time_point start, long requests)
{
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["requests_per_second"] = s > 0 ? static_cast<double>(requests) / s : 0;
}

void BM_KeepAliveOverTheSocket(benchmark::State& state)
{
    const json request = {{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Gizmo"}};
    std::atomic<long> done{0};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<std::thread> clients;
        for (long c = 0; c < state.range(0); c++)
            clients.emplace_back([&] {
                CmpiCpp::CimClient client(toy().socket());
                for (int i = 0; i < requestsPerClient; i++) {
                    client.call(request);
                    done++;
                }
            });
        for (std::thread& t : clients)
            t.join();
    }
    keepAliveReport(state, start, done);
}

// Runs client on n threads at once, until each has returned.
void atOnce(long n, const std::function<void()>& client)
{
    std::vector<std::thread> clients;
    for (long c = 0; c < n; c++)
        clients.emplace_back(client);
    for (std::thread& t : clients)
        t.join();
}

// A client of the shared front, logged in, on a connection it keeps.
std::unique_ptr<httplib::Client> keptClient()
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", front().port());
    client->set_keep_alive(true);
    // (as curl, and so wbemcli, does: httplib sends a request's head and
    // body apart, which Nagle's algorithm holds back for the front's
    // delayed acknowledgement, 40 ms a request)
    client->set_tcp_nodelay(true);
    client->set_basic_auth(KAVTest::frontCredentials.user.c_str(), KAVTest::frontCredentials.password.c_str());
    return client;
}

void BM_KeepAliveOverCimXml(benchmark::State& state)
{
    const std::string body =
        "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
        "<SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstanceNames\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
        "<NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/>"
        "</IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    front();
    std::atomic<long> done{0};
    std::atomic<bool> failed{false};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        atOnce(state.range(0), [&] {
            std::unique_ptr<httplib::Client> client = keptClient();
            for (int i = 0; i < requestsPerClient && !failed; i++) {
                httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
                if (!r || r->status != 200)
                    failed = true;
                else
                    done++;
            }
        });
    if (failed)
        state.SkipWithError("the front failed");
    keepAliveReport(state, start, done);
}

// GetClass of ten classes of two namespaces in turn, whole (LocalOnly
// false), with their qualifiers or without (the second argument), by N
// clients at once on connections each keeps: each call's median and
// slowest time, calls per second in all, and the bytes of an answer.
void BM_GetClassOverCimXml(benchmark::State& state)
{
    static const std::pair<const char*, const char*> classes[] = {
        {"interop", "CIM_IndicationFilter"},
        {"interop", "CIM_ListenerDestinationCIMXML"},
        {"interop", "CIM_IndicationSubscription"},
        {"interop", "KAVCIM_ObjectManager"},
        {"interop", "KAVCIM_Namespace"},
        {"interop", "KAVCIM_ObjectManagerCommunicationMechanism"},
        {"interop", "KAVCIM_HostedService"},
        {"root/qnz", "KAV_ComputerSystem"},
        {"root/qnz", "CIM_ComputerSystem"},
        {"root/qnz", "KAV_FCHBAComputerSystem"},
    };
    const bool qualifiers = state.range(1) != 0;
    std::vector<std::string> bodies;
    for (const auto& [ns, cls] : classes) {
        std::string path, rest = ns;
        for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest.erase(0, slash + 1))
            path += "<NAMESPACE NAME=\"" + rest.substr(0, slash) + "\"/>";
        path += "<NAMESPACE NAME=\"" + rest + "\"/>";
        bodies.push_back("<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
                         "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"GetClass\"><LOCALNAMESPACEPATH>" +
                         path + "</LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"" + cls +
                         "\"/></IPARAMVALUE><IPARAMVALUE NAME=\"LocalOnly\"><VALUE>FALSE</VALUE></IPARAMVALUE>"
                         "<IPARAMVALUE NAME=\"IncludeQualifiers\"><VALUE>" +
                         (qualifiers ? "TRUE" : "FALSE") + "</VALUE></IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>");
    }
    constexpr int rounds = 20;
    front();
    std::mutex mutex;
    std::vector<double> times;
    std::atomic<size_t> bytes{0};
    std::atomic<bool> failed{false};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        atOnce(state.range(0), [&] {
            std::unique_ptr<httplib::Client> client = keptClient();
            std::vector<double> mine;
            for (int i = 0; i < rounds * 10 && !failed; i++) {
                auto t0 = std::chrono::steady_clock::now();
                httplib::Result r = client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, bodies[i % 10],
                                                "application/xml");
                mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                if (!r || r->status != 200 || r->body.find("<CLASS ") == std::string::npos)
                    failed = true;
                else
                    bytes += r->body.size();
            }
            std::lock_guard<std::mutex> lock(mutex);
            times.insert(times.end(), mine.begin(), mine.end());
        });
    if (failed)
        state.SkipWithError("the front failed");
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(times.begin(), times.end());
    state.counters["calls_per_second"] = s > 0 ? static_cast<double>(times.size()) / s : 0;
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["slowest_ms"] = times.empty() ? 0 : times.back();
    state.counters["answer_bytes"] = times.empty() ? 0 : static_cast<double>(bytes) / static_cast<double>(times.size());
}

// ---- indications ----

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A front of its own (the shared one exports nothing) on the shared
// object manager (the toy module makes its provider once for the
// process, bound to the object manager that first loaded it, so that a
// second object manager's raises would go to the first), with a handler's
// listener that counts what it is sent, what the front has logged, and
// subscriptions of its own, deleted at its end.
struct Exporting {
    Exporting() : om(toy())
    {
        listener.Post("/listen", [this](const httplib::Request&, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            received++;
            changed.notify_all();
        });
        port = listener.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { listener.listen_after_bind(); });
        while (!listener.is_running())
            std::this_thread::yield();
        CimXml::FrontConfig c;
        c.socket = om.socket();
        c.port = 0;
        c.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            logged += line + "\n";
            changed.notify_all();
        };
        front.reset(new CimXml::Front(c));
        subscribe("good", "http://127.0.0.1:" + std::to_string(port) + "/listen");
    }
    ~Exporting()
    {
        front.reset();
        listener.stop();
        serving.join();
        for (const std::string& path : subscriptions)
            om.call({{"op", "delete"}, {"path", path}});
    }
    void subscribe(const std::string& name, const std::string& destination)
    {
        static unsigned made = 0;
        subscriptions.push_back(
            om.subscribe(name + std::to_string(++made), "SELECT * FROM Toy_Alert", "root/toy", destination));
    }
    bool waitFor(long n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return received >= n; });
    }
    bool logs(const std::string& text)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return logged.find(text) != std::string::npos; });
    }
    ToyTest::Toy& om;
    std::vector<std::string> subscriptions;
    httplib::Server listener;
    int port = 0;
    std::thread serving;
    std::unique_ptr<CimXml::Front> front;
    std::mutex mutex;
    std::condition_variable changed;
    long received = 0;
    std::string logged;
};

// N indications raised beside a destination that takes its connections
// and never answers (a port whose connections are never accepted), with
// the front's own queue and timeout: how long each raise takes (mean and
// longest), how long until the other destination has all N, and how long
// the front then takes to stop with a send to the stuck one under way.
void BM_IndicationsBesideAStuckDestination(benchmark::State& state)
{
    for (auto _ : state) {
        int stuck = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (bind(stuck, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(stuck, 64) != 0 ||
            getsockname(stuck, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
            state.SkipWithError("no port for the stuck destination");
            break;
        }
        Exporting e;
        e.subscribe("stuck", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/listen");
        double longest = 0, all = 0;
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < state.range(0); i++) {
            auto one = std::chrono::steady_clock::now();
            e.om.raise("tick");
            double ms = msSince(one);
            longest = std::max(longest, ms);
            all += ms;
        }
        if (!e.waitFor(state.range(0)))
            state.SkipWithError("the good destination did not get every indication");
        state.counters["all_received_ms"] = msSince(start);
        state.counters["raise_ms_mean"] = all / static_cast<double>(state.range(0));
        state.counters["raise_ms_longest"] = longest;
        auto stopping = std::chrono::steady_clock::now();
        e.front.reset();
        state.counters["front_stop_ms"] = msSince(stopping);
        close(stuck);
    }
}

// The object manager's socket closed and made again under a running
// front: how long until the front watches it again, and until an
// indication raised then has reached its destination.
void BM_ExportAfterTheObjectManagerIsBack(benchmark::State& state)
{
    for (auto _ : state) {
        Exporting e;
        e.om.stopServing();
        if (!e.logs("lost the object manager"))
            state.SkipWithError("the front did not see the object manager go");
        auto back = std::chrono::steady_clock::now();
        e.om.serveAgain();
        if (!e.logs("regained the object manager"))
            state.SkipWithError("the front did not see the object manager back");
        state.counters["watched_again_ms"] = msSince(back);
        e.om.raise("after");
        if (!e.waitFor(1))
            state.SkipWithError("the indication was not exported");
        state.counters["exported_again_ms"] = msSince(back);
    }
}

// The object manager's socket closed and made again (as when it
// restarts) while the front keeps connections to it: how long the first
// request takes once it is back (the kept ones are found closed and
// replaced).
void BM_RequestOnceTheObjectManagerIsBack(benchmark::State& state)
{
    const std::string body =
        "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
        "<SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstanceNames\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
        "<NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/>"
        "</IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    httplib::Client client("127.0.0.1", front().port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_basic_auth(KAVTest::frontCredentials.user.c_str(), KAVTest::frontCredentials.password.c_str());
    double slowest = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; i++)
            client.Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
        toy().stopServing();
        toy().serveAgain();
        auto back = std::chrono::steady_clock::now();
        httplib::Result r = client.Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - back).count();
        if (!r || r->status != 200 || r->body.find("<ERROR") != std::string::npos)
            state.SkipWithError("the front did not serve once the object manager was back");
        slowest = std::max(slowest, ms);
    }
    state.counters["slowest_ms_once_back"] = slowest;
}

// Clients that asked for long enumerations and read none of them while the
// object manager stops (as on SIGTERM): how long it takes to stop.
void BM_ObjectManagerStopsBesideUnreadEnumerations(benchmark::State& state)
{
    setPopulation(100000);
    double slowest = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CmpiCpp::CimClient>> unread;
        for (long i = 0; i < state.range(0); i++) {
            unread.emplace_back(new CmpiCpp::CimClient(toy().socket()));
            unread.back()->send({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
            json first;
            unread.back()->receive(first);
        }
        auto start = std::chrono::steady_clock::now();
        toy().stopServing();
        slowest = std::max(
            slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        toy().serveAgain();
    }
    state.counters["slowest_stop_ms"] = slowest;
    setPopulation(3);
}

// ---- HTTPS under churned handshakes ----

// A connection from that address, begun without waiting; the first bytes
// of a client hello follow once it is up.
int beginHandshake(int port, const std::string& from)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &addr.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// A real TLS client's request on a fresh connection: its status (-1: none).
int overTls(int port, const std::string& request)
{
    std::string out = TlsClient(port).request(request);
    return out.compare(0, 9, "HTTP/1.1 ") == 0 ? atoi(out.c_str() + 9) : -1;
}

// 600 connections stalled in a half-sent client hello, each made again as
// soon as it is closed, from 16 addresses (each taken for another host's),
// against the HTTP server alone over TLS (its default slots): the churn's connections a second, how many of ten
// fresh clients were served meanwhile, how long after the churn ended
// its descriptors took to be back, and how long the server then took to
// stop while another such churn ran.
void BM_HttpsUnderChurnedHandshakes(benchmark::State& state)
{
    KAVTest::TempDir dir;
    std::string cert = dir("cert.pem"), key = dir("key.pem");
    KAVTest::runCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                        "-subj /CN=localhost -keyout " + key + " -out " + cert);
    CimXml::HttpLimits limits;
    limits.certificate = KAVTest::readFile(cert);
    limits.key = KAVTest::readFile(key);
    CimXml::HttpHandlers handlers;
    handlers.owner = byAddress;
    handlers.login = [](CimXml::HttpRequest&, std::function<void(bool)>) { return CimXml::HttpLogin::Accepted; };
    handlers.handle = [](CimXml::HttpRequest&, CimXml::HttpAnswer& a) { a.send(200, "ok", "text/plain"); };
    const std::string request = "POST / HTTP/1.1\r\nHost: x\r\nAuthorization: Basic x\r\nContent-Length: 0\r\n\r\n";
    for (auto _ : state) {
        std::unique_ptr<CimXml::HttpServer> server(new CimXml::HttpServer("127.0.0.1", 0, limits, handlers));
        int port = server->port();
        size_t idle = openDescriptors();
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> made{0};
        auto churn = [&] {
            std::vector<int> fds(600);
            std::vector<char> sent(fds.size());
            auto from = [](size_t i) { return "127.0.1." + std::to_string(1 + i % 16); };
            for (size_t i = 0; i < fds.size(); i++)
                fds[i] = beginHandshake(port, from(i));
            std::vector<pollfd> p(fds.size());
            while (!stop) {
                for (size_t i = 0; i < fds.size(); i++)
                    p[i] = {fds[i], static_cast<short>(sent[i] ? POLLIN : POLLOUT), 0};
                if (poll(p.data(), p.size(), 50) <= 0)
                    continue;
                for (size_t i = 0; i < fds.size(); i++) {
                    char c;
                    if (!p[i].revents)
                        continue;
                    if (!sent[i] && !(p[i].revents & (POLLERR | POLLHUP))) {
                        sent[i] = halfHello(fds[i]);
                        continue;
                    }
                    if (sent[i] && recv(fds[i], &c, 1, MSG_DONTWAIT) > 0)
                        continue;
                    close(fds[i]);
                    fds[i] = beginHandshake(port, from(i));
                    sent[i] = false;
                    made++;
                }
            }
            for (int fd : fds)
                if (fd >= 0)
                    close(fd);
        };
        std::thread attack(churn);
        auto start = std::chrono::steady_clock::now();
        int served = 0;
        for (int i = 0; i < 10; i++)
            served += overTls(port, request) == 200;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stop = true;
        attack.join();
        state.counters["churned_per_s"] = static_cast<double>(made) / seconds;
        state.counters["served_of_10"] = served;
        auto ended = std::chrono::steady_clock::now();
        while (openDescriptors() > idle && std::chrono::steady_clock::now() - ended < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state.counters["s_to_idle_descriptors"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count();
        stop = false;
        std::thread again(churn);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto stopping = std::chrono::steady_clock::now();
        server.reset();
        state.counters["ms_to_stop"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopping).count();
        stop = true;
        again.join();
    }
}

// One indication to each of N destinations (paths of one listener), on the
// exporter alone with an object manager of the benchmark's own, so that
// the figures are the front's: the threads and resident memory it adds at
// most while they go out, and how long until every one has come.
void BM_OneIndicationToManyDestinations(benchmark::State& state)
{
    for (auto _ : state) {
        KAVTest::TempDir dir;
        WatchedSocket om(dir("om.sock"));
        Listeners listeners;
        httplib::Client("127.0.0.1", listeners.port()).Post("/listen/warm", "", "text/plain"); // (its threads made)
        long threadsBefore = status("Threads:"), before = status("VmRSS:");
        resetPeak();
        CimXml::ExportConfig c;
        c.socket = dir("om.sock");
        std::atomic<size_t> failed{0}; // (logged: one line for each that did not go)
        c.log = [&](const std::string& line) { failed += line.find("indication for") != std::string::npos; };
        CimXml::Exporter exporter(c);
        if (!om.waitForWatch()) {
            state.SkipWithError("the exporter did not watch");
            break;
        }
        const size_t n = static_cast<size_t>(state.range(0));
        auto start = std::chrono::steady_clock::now();
        long threads = 0;
        for (size_t i = 0; i < n; i++) {
            om.exportTo(listeners.url(std::to_string(i)), "tick");
            if (i % 64 == 0)
                threads = std::max(threads, status("Threads:"));
        }
        while (listeners.count() + failed < n + 1 && msSince(start) < 120000) {
            threads = std::max(threads, status("Threads:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.counters["not_delivered"] = static_cast<double>(n + 1 - listeners.count());
        state.counters["all_received_ms"] = msSince(start);
        state.counters["threads_added_most"] = static_cast<double>(std::max(threads, status("Threads:")) - threadsBefore);
        state.counters["rss_MB_added_most"] = static_cast<double>(status("VmHWM:") - before) / 1024.0;
    }
}

// 64 indications of 1 MiB for each of 24 destinations that never answer
// (the senders' default timeout, 2 s), on the exporter alone with an
// object manager of the benchmark's own: the resident memory the front
// adds at most while they wait, and how many it dropped (as logged).
void BM_LargeIndicationsForSilentDestinations(benchmark::State& state)
{
    for (auto _ : state) {
        KAVTest::TempDir dir;
        WatchedSocket om(dir("om.sock"));
        RawDestination silent;
        long before = status("VmRSS:");
        resetPeak();
        std::atomic<unsigned long> dropped{0};
        std::atomic<bool> synced{false};
        CimXml::ExportConfig c;
        c.socket = dir("om.sock");
        c.log = [&](const std::string& line) {
            if (line.find(" were dropped") != std::string::npos)
                dropped += strtoul(line.c_str(), nullptr, 10);
            if (line.find("ftp://sync") != std::string::npos)
                synced = true;
        };
        {
            CimXml::Exporter exporter(c);
            if (!om.waitForWatch()) {
                state.SkipWithError("the exporter did not watch");
                break;
            }
            const std::string mib(1u << 20, 'x');
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 64; i++)
                for (int d = 0; d < 24; d++)
                    om.exportTo(silent.url("/" + std::to_string(d)), mib);
            om.exportTo("ftp://sync", "sync"); // (its refusal says all before it was taken)
            while (!synced && msSince(start) < 300000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            state.counters["all_taken_ms"] = msSince(start);
            state.counters["rss_MB_added_most"] = static_cast<double>(status("VmHWM:") - before) / 1024.0;
        }
        state.counters["dropped"] = static_cast<double>(dropped);
    }
}

// A burst to one listener that answers at once, through the object
// manager and a front of their own defaults, beside filters kept in the
// interop namespace: R raisers (threads, each on connections of its own)
// raise N indications in all, each with its raiser's number and its own;
// how many the listener got, whether each raiser's came in the order
// raised, how many the logs counted dropped (and by which bound), and how
// long until the last came.
void BM_BurstToOneListener(benchmark::State& state)
{
    const size_t raisers = static_cast<size_t>(state.range(0)), n = static_cast<size_t>(state.range(1)),
                 kept = static_cast<size_t>(state.range(2));
    std::vector<std::string> filters;
    for (size_t i = 0; i < kept; i++)
        filters.push_back(toy().call({{"op", "create"},
                                      {"path", "root/interop:CIM_IndicationFilter.CreationClassName="
                                               "\"CIM_IndicationFilter\",Name=\"kept" +
                                                   std::to_string(i) +
                                                   "\",SystemCreationClassName=\"CIM_ComputerSystem\","
                                                   "SystemName=\"localhost\""},
                                      {"properties",
                                       {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM CIM_AlertIndication"}},
                                        {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/cimv2"}}}}})["path"]);
    for (auto _ : state) {
        Listeners listeners;
        std::mutex mutex;
        std::map<std::string, unsigned long> dropped; // by the bound the log names
        auto counted = [&](const std::string& line) {
            size_t at = line.find(" were dropped: ");
            if (at == std::string::npos)
                return;
            std::lock_guard<std::mutex> lock(mutex);
            dropped[line.substr(at + 15)] += strtoul(line.c_str(), nullptr, 10);
        };
        CimXml::FrontConfig c;
        c.socket = toy().socket();
        c.port = 0;
        c.log = counted;
        std::unique_ptr<CimXml::Front> front(new CimXml::Front(c));
        static unsigned made = 0;
        size_t refused = 0; // raises that failed (under mutex)
        const std::string sub =
            toy().subscribe("burst" + std::to_string(++made), "SELECT * FROM Toy_Alert", "root/toy", listeners.url("burst"));
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (size_t r = 0; r < raisers; r++)
            threads.emplace_back([&, r] {
                for (size_t i = r; i < n; i += raisers)
                    try {
                        toy().raise(std::to_string(r) + "." + std::to_string(i));
                    } catch (const CmpiCpp::CmpiStatus& e) {
                        std::lock_guard<std::mutex> lock(mutex);
                        if (!refused++)
                            fprintf(stderr, "a raise failed: %s\n", e.str().c_str());
                    }
            });
        for (std::thread& t : threads)
            t.join();
        // Until all have come or been dropped, or none has come for 10 s.
        auto droppedAll = [&] {
            std::lock_guard<std::mutex> lock(mutex);
            size_t all = 0;
            for (const auto& d : dropped)
                all += d.second;
            return all;
        };
        auto quiet = std::chrono::steady_clock::now();
        for (size_t seen = 0, now; (now = listeners.count()) + droppedAll() < n; seen = now) {
            if (now != seen)
                quiet = std::chrono::steady_clock::now();
            else if (msSince(quiet) > 10000)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.counters["all_received_ms"] = msSince(start);
        front.reset();
        toy().call({{"op", "delete"}, {"path", sub}});
        std::map<size_t, size_t> last; // each raiser's latest, plus one
        bool inOrder = true;
        for (const std::string& m : listeners.messages("burst")) {
            size_t r = strtoul(m.c_str(), nullptr, 10), i = strtoul(m.c_str() + m.find('.') + 1, nullptr, 10);
            inOrder = inOrder && i + 1 > last[r];
            last[r] = i + 1;
        }
        state.counters["delivered"] = static_cast<double>(listeners.count());
        state.counters["raises_failed"] = static_cast<double>(refused);
        state.counters["in_order_per_raiser"] = inOrder;
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& d : dropped) {
            state.counters["dropped"] += static_cast<double>(d.second);
            fprintf(stderr, "dropped %lu: %s\n", d.second, d.first.c_str());
        }
    }
    for (const std::string& path : filters)
        toy().call({{"op", "delete"}, {"path", path}});
}

// A CIM request with root's login on a connection of its own from the
// given loopback address, read whole.
std::string exchangeFrom(int port, const char* from, const std::string& body)
{
    return answerFrom(port, from,
                      "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\nConnection: close\r\n" +
                          loginHeader() + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

std::string cimCall(const std::string& method, const std::string& inside, const char* ns = "toy")
{
    return std::string("<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
                       "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"") +
           method + "\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"" + ns +
           "\"/></LOCALNAMESPACEPATH>" + inside + "</IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
}

// One client (root's login from 127.0.0.5) keeps 6 calls at a time that
// the provider holds for a minute, each given up by the front after its
// --om-timeout (here 1 s) and asked again: after 10 s of that, how many of
// 60 requests of root's from 127.0.0.1 are served (within 3 s each), and
// their median time.
void BM_OtherClientBesideGivenUpCalls(benchmark::State& state)
{
    CimXml::FrontConfig c;
    c.socket = toy().socket();
    c.port = 0;
    c.exportIndications = false;
    c.objectManagerTimeoutMs = 1000;
    c.peerOwner = byAddress;
    c.log = [](const std::string&) {};
    CimXml::Front f(c);
    const std::string hang =
        "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
        "<SIMPLEREQ><METHODCALL NAME=\"Rendezvous\"><LOCALINSTANCEPATH><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
        "<NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><INSTANCENAME CLASSNAME=\"Toy_Widget\"><KEYBINDING NAME=\"Id\">"
        "<KEYVALUE VALUETYPE=\"string\">1</KEYVALUE></KEYBINDING></INSTANCENAME></LOCALINSTANCEPATH><PARAMVALUE "
        "NAME=\"Parties\" PARAMTYPE=\"uint32\"><VALUE>1000</VALUE></PARAMVALUE></METHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    const std::string get = cimCall(
        "GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Gizmo\"><KEYBINDING "
                       "NAME=\"CreationClassName\"><KEYVALUE>Toy_Gizmo</KEYVALUE></KEYBINDING><KEYBINDING NAME=\"Id\">"
                       "<KEYVALUE>g2</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>");
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> attack;
        for (int i = 0; i < 6; i++)
            attack.emplace_back([&] {
                while (!stop) {
                    std::string a = exchangeFrom(f.port(), "127.0.0.5", hang);
                    if (a.compare(0, 12, "HTTP/1.1 503") == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::vector<double> ms;
        int served = 0;
        for (int i = 0; i < 60; i++) {
            auto start = std::chrono::steady_clock::now();
            std::string a = exchangeFrom(f.port(), "127.0.0.1", get);
            double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ms.push_back(took);
            served += a.compare(0, 12, "HTTP/1.1 200") == 0 && a.find("<ERROR") == std::string::npos &&
                      a.find("g2") != std::string::npos && took <= 3000;
        }
        stop = true;
        for (std::thread& t : attack)
            t.join();
        toy().invoke(ToyTest::widget1, "Rendezvous",
                     json::array({{{"name", "Parties"}, {"type", "uint32"}, {"value", 1}}}));
        std::sort(ms.begin(), ms.end());
        state.counters["served_of_60"] = served;
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
}

// 8 and 32 keep-alive clients of one user (one address), and as many of
// several (each client its own address), beside a provider that holds its
// mutex for each whole request, items delivered included (the toy
// serialised, as the hardware modules' providers are), through the front
// (8 workers, a client's share 4; its bound on the object manager 30 s):
// each client asks in turn an enumeration of the largest class (600
// widgets, some megabyte of answer), one of their base class (two of the
// provider's calls) and a GetInstance, 3 rounds of them (KAV_BENCH_ROUNDS:
// CTest gives 1, so that its run stays short). Each request's time: the
// median, the slowest, the slowest over the median, and how many failed or
// took half the bound or more.
void BM_ClientsBesideASerialisedProvider(benchmark::State& state)
{
    const long clients = state.range(0);
    const bool oneUser = state.range(1) != 0;
    const long rounds = ToyTest::counts("KAV_BENCH_ROUNDS", "3").at(0);
    setPopulation(600);
    auto serialise = [](bool hold) {
        toy().invoke(ToyTest::widget1, "Serialise",
                     json::array({{{"name", "Hold"}, {"type", "boolean"}, {"value", hold}}}));
    };
    serialise(true);
    auto enumerate = [](const char* cls) {
        return cimCall("EnumerateInstances",
                       std::string("<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"") + cls + "\"/></IPARAMVALUE>");
    };
    const std::string asks[] = {
        enumerate("Toy_Widget"), enumerate("Toy_ManagedElement"),
        cimCall("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\"><KEYBINDING "
                               "NAME=\"CreationClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING><KEYBINDING "
                               "NAME=\"Id\"><KEYVALUE>7</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>")};
    const double boundMs = 30000;
    for (auto _ : state) {
        std::mutex mutex;
        std::vector<double> ms;
        long failed = 0;
        std::vector<std::thread> asking;
        for (long c = 0; c < clients; c++)
            asking.emplace_back([&, c] {
                const std::string from = oneUser ? "127.0.0.1" : "127.0.2." + std::to_string(10 + c);
                httplib::Client client("127.0.0.1", front().port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(60, 0);
                client.set_socket_options([from](int fd) {
                    sockaddr_in addr = {};
                    addr.sin_family = AF_INET;
                    inet_pton(AF_INET, from.c_str(), &addr.sin_addr);
                    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                    } // (then from the loopback address the kernel picks)
                });
                client.set_basic_auth(KAVTest::frontCredentials.user.c_str(),
                                      KAVTest::frontCredentials.password.c_str());
                for (long r = 0; r < rounds; r++)
                    for (size_t i = 0; i < sizeof asks / sizeof asks[0]; i++) {
                        const std::string& body = asks[(i + static_cast<size_t>(c)) % 3];
                        auto start = std::chrono::steady_clock::now();
                        httplib::Result res =
                            client.Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
                        double took =
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                        bool ok = res && res->status == 200 && res->body.find("<ERROR") == std::string::npos &&
                                  res->body.find("</CIM>") != std::string::npos;
                        std::lock_guard<std::mutex> lock(mutex);
                        ms.push_back(took);
                        failed += !ok;
                    }
            });
        for (std::thread& t : asking)
            t.join();
        std::sort(ms.begin(), ms.end());
        double median = ms[ms.size() / 2], slowest = ms.back();
        state.counters["median_ms"] = median;
        state.counters["slowest_ms"] = slowest;
        state.counters["slowest_over_median"] = median > 0 ? slowest / median : 0;
        state.counters["failed"] = static_cast<double>(failed);
        state.counters["near_the_bound"] =
            static_cast<double>(ms.end() - std::lower_bound(ms.begin(), ms.end(), boundMs / 2));
    }
    serialise(false);
    setPopulation(3);
}

// 8 and then 32 keep-alive clients of one user (one address) through the
// front (a client's share: 4 of its 8 workers, 16 of its 32 connections to
// the object manager), each asking in turn an enumeration of the toy's
// base class (300 widgets and the two gizmos: an answer of several
// pieces), the widgets' names and a GetInstance, for 2 s times
// KAV_BENCH_ROUNDS (3; CTest gives 1): the requests answered a second
// with each, 32's against 8's, and how many failed (refused, or answered
// an error).
void BM_ClientsOfOneUser(benchmark::State& state)
{
    const long rounds = ToyTest::counts("KAV_BENCH_ROUNDS", "3").at(0);
    setPopulation(300);
    const std::string asks[] = {
        cimCall("EnumerateInstances",
                "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_ManagedElement\"/></IPARAMVALUE>"),
        cimCall("EnumerateInstanceNames", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE>"),
        cimCall("GetInstance", "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"Toy_Widget\"><KEYBINDING "
                               "NAME=\"CreationClassName\"><KEYVALUE>Toy_Widget</KEYVALUE></KEYBINDING><KEYBINDING "
                               "NAME=\"Id\"><KEYVALUE>7</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>")};
    front();
    for (auto _ : state) {
        double perSecond[2] = {0, 0};
        std::atomic<long> failed{0};
        for (int run = 0; run < 2; run++) {
            const long clients = run ? 32 : 8;
            std::atomic<long> done{0};
            const auto start = std::chrono::steady_clock::now();
            const auto end = start + std::chrono::seconds(2 * rounds);
            atOnce(clients, [&] {
                std::unique_ptr<httplib::Client> client = keptClient();
                client->set_read_timeout(60, 0);
                for (size_t i = static_cast<size_t>(done % 3); std::chrono::steady_clock::now() < end; i++) {
                    httplib::Result r =
                        client->Post("/cimom", {{"CIMOperation", "MethodCall"}}, asks[i % 3], "application/xml");
                    if (r && r->status == 200 && r->body.find("<ERROR") == std::string::npos &&
                        r->body.find("</CIM>") != std::string::npos)
                        done++;
                    else
                        failed++;
                }
            });
            perSecond[run] =
                static_cast<double>(done) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["per_second_8"] = perSecond[0];
        state.counters["per_second_32"] = perSecond[1];
        state.counters["32_over_8"] = perSecond[0] > 0 ? perSecond[1] / perSecond[0] : 0;
        state.counters["failed"] = static_cast<double>(failed);
    }
    setPopulation(3);
}

// 48 slow readers (each taking 16 KiB every 2 s, within the deadlines) of
// one GetInstance answer of a filter whose stored query is range(0) MiB of
// '"' (escaped as &quot; some 6 times as long), from 4 client addresses:
// the peak resident set over idle (object manager, front and clients in
// one process), how many were answered the instance and how many
// CIM_ERR_FAILED past the answers' budget (the others late, past their wait
// for a share of the object manager's connections).
void BM_SlowReadersOfALongAnswer(benchmark::State& state)
{
    CimXml::FrontConfig c;
    c.socket = toy().socket();
    c.port = 0;
    c.exportIndications = false;
    c.peerOwner = byAddress;
    std::atomic<int> refused{0};
    c.log = [&](const std::string& line) { refused += line.find("refused an answer") != std::string::npos; };
    CimXml::Front f(c);
    std::string name = "long" + std::to_string(state.range(0));
    std::string keys = ",Name=\"" + name + "\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    std::string path = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\"" + keys;
    toy().call({{"op", "create"},
                {"path", path},
                {"properties",
                 {{{"name", "Query"}, {"type", "string"}, {"value", std::string(size_t(state.range(0)) << 20, '"')}},
                  {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}});
    const std::string get = cimCall(
        "GetInstance",
        "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\"><KEYBINDING "
        "NAME=\"CreationClassName\"><KEYVALUE>CIM_IndicationFilter</KEYVALUE></KEYBINDING><KEYBINDING NAME=\"Name\">"
        "<KEYVALUE>" + name + "</KEYVALUE></KEYBINDING><KEYBINDING NAME=\"SystemCreationClassName\"><KEYVALUE>"
        "CIM_ComputerSystem</KEYVALUE></KEYBINDING><KEYBINDING NAME=\"SystemName\"><KEYVALUE>localhost</KEYVALUE>"
        "</KEYBINDING></INSTANCENAME></IPARAMVALUE>",
        "interop");
    std::string request = "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\n" + loginHeader() +
                          "Content-Length: " + std::to_string(get.size()) + "\r\n\r\n" + get;
    // (Each address logged in once first: the logins are remembered, and
    // the readers' are not hashed.)
    const std::string names = cimCall("EnumerateInstanceNames", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/></IPARAMVALUE>");
    for (int i = 0; i < 4; i++)
        exchangeFrom(f.port(), ("127.0.0." + std::to_string(2 + i)).c_str(), names);
    long before = status("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        const int readers = 48;
        std::atomic<int> started{0}, instances{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> slow;
        for (int i = 0; i < readers; i++)
            slow.emplace_back([&, i] {
                std::string from = "127.0.0." + std::to_string(2 + i % 4);
                int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                int small = 4096;
                setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
                sockaddr_in addr = {};
                addr.sin_family = AF_INET;
                inet_pton(AF_INET, from.c_str(), &addr.sin_addr);
                bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
                addr.sin_port = htons(static_cast<uint16_t>(f.port()));
                inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
                if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                // The head and the start of the body: the instance, or an
                // error (CIM_ERR_FAILED past the budget, or late).
                char buf[16384];
                std::string first;
                ssize_t n = 1;
                size_t head;
                while (n > 0 && ((head = first.find("\r\n\r\n")) == std::string::npos || first.size() < head + 1024)) {
                    n = recv(fd, buf, sizeof buf, 0);
                    if (n > 0)
                        first.append(buf, static_cast<size_t>(n));
                    else if (head != std::string::npos)
                        break;
                }
                instances += first.compare(0, 12, "HTTP/1.1 200") == 0 && first.find("<ERROR") == std::string::npos;
                started++;
                while (!stop && n > 0) {
                    for (int t = 0; t < 20 && !stop; t++)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                    if (n < 0 && errno == EAGAIN)
                        n = 1;
                }
                close(fd);
            });
        while (started < readers)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["peak_MB_over_idle"] = static_cast<double>(status("VmHWM:") - before) / 1024.0;
        state.counters["answered"] = instances.load();
        state.counters["refused_for_budget"] = refused.load();
        stop = true;
        for (std::thread& t : slow)
            t.join();
    }
    toy().call({{"op", "delete"}, {"path", path}});
}

// ---- the clients' turns beside one queue ----

// Two fronts alike on the toy but for the order their workers take jobs
// in: the clients' turns (each client's line, and its share of the
// workers), or one queue, first come first served.
CimXml::Front& frontOrdered(bool oneQueue)
{
    static CimXml::Front turns(toyFront(false)), queue(toyFront(true));
    return oneQueue ? queue : turns;
}

// The gizmos' names asked n times by one client of the front, on a
// connection it keeps or on a new one each time, from that address:
// false at the first failure.
bool askAgain(int port, const std::string& from, bool keep, int n)
{
    static const std::string body =
        "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
        "<SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstanceNames\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
        "<NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Toy_Gizmo\"/>"
        "</IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    const std::string request = "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\n" +
                                std::string(keep ? "" : "Connection: close\r\n") + loginHeader() +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    int fd = -1;
    std::string in;
    char buf[16384];
    bool ok = true;
    for (int i = 0; i < n && ok; i++) {
        if (fd < 0) {
            fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            timeval guard = {30, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // (Its port chosen as it connects: the client's own ports in
            // TIME_WAIT cost it nothing to bind.)
            setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
            sockaddr_in addr = {};
            addr.sin_family = AF_INET;
            inet_pton(AF_INET, from.c_str(), &addr.sin_addr);
            bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            addr.sin_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                ok = false;
        }
        ok = ok && send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
        // (Chunked: the answer ends with its last, empty chunk.)
        in.clear();
        while (ok && (in.size() < 5 || in.compare(in.size() - 5, 5, "0\r\n\r\n") != 0)) {
            ssize_t got = recv(fd, buf, sizeof buf, 0);
            ok = got > 0;
            if (ok)
                in.append(buf, static_cast<size_t>(got));
        }
        ok = ok && in.compare(0, 12, "HTTP/1.1 200") == 0;
        // (A kept connection too ends after so many requests.)
        if (!keep || !ok || in.find("Connection: close\r\n") != std::string::npos) {
            close(fd);
            fd = -1;
        }
    }
    if (fd >= 0)
        close(fd);
    return ok;
}

// N clients asking the gizmos' names at once, again and again, on
// connections they keep (1) or a connection a request (0), all from one
// address (1) or each from its own (0): through the clients' turns and
// through one queue, in rounds of a pair taken in turn (each pair once one
// first, once the other) so that the machine's noise falls on both alike.
// Requests per second of each in all, and the turns' rate as a share of the
// queue's: the median of the pairs' (a burst of noise on one pair moves it
// little); and the same of the process's processor time a request (the
// front's, the object manager's and the clients' threads), which the
// machine's other work moves less than it does the time an answer takes.
void BM_ClientsTurnsBesideOneQueue(benchmark::State& state)
{
    const long clients = state.range(0);
    const bool keep = state.range(1) != 0, oneAddress = state.range(2) != 0;
    const int perRound = static_cast<int>((keep ? 1200 : 800) / clients), rounds = 16;
    double seconds[2] = {0, 0}, cpu[2] = {0, 0};
    long done[2] = {0, 0};
    std::vector<double> shares, cpuShares;
    auto processorSeconds = [] {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    bool failed = false;
    double lastCpu = 0; // of the last run, a request
    auto run = [&](bool oneQueue) {
        int port = frontOrdered(oneQueue).port();
        std::atomic<bool> bad{false};
        double startCpu = processorSeconds();
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> asking;
        for (long c = 0; c < clients; c++)
            asking.emplace_back([&, c] {
                std::string from = oneAddress ? "127.0.0.1" : "127.0.1." + std::to_string(10 + c);
                if (!askAgain(port, from, keep, perRound))
                    bad = true;
            });
        for (std::thread& t : asking)
            t.join();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double used = processorSeconds() - startCpu;
        seconds[oneQueue] += s;
        cpu[oneQueue] += used;
        lastCpu = used / static_cast<double>(clients * perRound);
        done[oneQueue] += clients * perRound;
        failed = failed || bad;
        return static_cast<double>(clients * perRound) / s;
    };
    run(false); // (each front's first connections and logins, uncounted)
    run(true);
    seconds[0] = seconds[1] = cpu[0] = cpu[1] = 0;
    done[0] = done[1] = 0;
    for (auto _ : state)
        for (int r = 0; r < rounds; r++) {
            double turns, queue, turnsCpu, queueCpu;
            if (r % 2) {
                queue = run(true);
                queueCpu = lastCpu;
                turns = run(false);
                turnsCpu = lastCpu;
            } else {
                turns = run(false);
                turnsCpu = lastCpu;
                queue = run(true);
                queueCpu = lastCpu;
            }
            shares.push_back(turns / queue);
            cpuShares.push_back(turnsCpu / queueCpu);
        }
    if (failed)
        state.SkipWithError("the front failed");
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["turns_per_second"] = static_cast<double>(done[0]) / seconds[0];
    state.counters["one_queue_per_second"] = static_cast<double>(done[1]) / seconds[1];
    state.counters["turns_share"] = median(shares);
    state.counters["turns_cpu_us"] = 1e6 * cpu[0] / static_cast<double>(done[0]);
    state.counters["one_queue_cpu_us"] = 1e6 * cpu[1] / static_cast<double>(done[1]);
    state.counters["turns_cpu_share"] = median(cpuShares);
}

// The requests' turns alone, without a server about it: a request of each
// of N clients waiting, then each given its turn and done, again and again, by
// the clients' turns and by one queue in turn (the lock held as the server
// holds it, the idle lines swept as often as the watch over deadlines
// would at the least): nanoseconds a job of each.
void BM_TurnsAloneBesideOneQueue(benchmark::State& state)
{
    const long clients = state.range(0);
    const int rounds = 200000 / static_cast<int>(clients);
    std::vector<std::string> names;
    for (long c = 0; c < clients; c++)
        names.push_back("127.0.1." + std::to_string(10 + c) + "\n" + KAVTest::frontCredentials.user);
    double ns[2] = {0, 0};
    CimXml::HttpServer::Impl::Exchange ex;
    for (auto _ : state)
        for (int pass = 0; pass < 10; pass++)
            for (int one : {pass % 2, 1 - pass % 2}) {
                CimXml::HttpServer::Impl q;
                q.limits.workers = 8;
                q.limits.oneQueue = one != 0;
                std::lock_guard<std::mutex> lock(q.mutex);
                auto start = std::chrono::steady_clock::now();
                for (int r = 0; r < rounds; r++) {
                    for (long c = 0; c < clients; c++) {
                        CimXml::HttpServer::Impl::Job job;
                        job.ex = &ex;
                        q.queueAnswer(names[static_cast<size_t>(c)], std::move(job));
                    }
                    for (long c = 0; c < clients; c++) {
                        CimXml::HttpServer::Impl::Job job;
                        CimXml::HttpServer::Impl::Line* line;
                        if (q.nextAnswer(job, line) && line)
                            line->running--;
                    }
                    if (r % 1000 == 0)
                        q.sweepLines();
                }
                ns[one] += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            }
    double jobs = 5.0 * rounds * static_cast<double>(clients);
    state.counters["turns_ns_a_job"] = ns[0] / jobs;
    state.counters["one_queue_ns_a_job"] = ns[1] / jobs;
}

pid_t spawn(const std::vector<std::string>& args, bool quiet)
{
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
        }
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return pid;
}

// The object manager as a process of its own (the toy its one module),
// and kavcimcli's enumeration of the toy's widgets: the object manager's
// peak resident set over its idle one, which a streamed answer keeps
// within the answer queue's bound whatever its length.
void BM_ObjectManagerPeakBesideKavcimcli(benchmark::State& state)
{
    KAVTest::TempDir dir;
    const std::string socket = dir("om.sock"), regs = dir("providers.reg");
    KAVTest::writeFile(regs, ToyTest::registrations());
    pid_t om = spawn({KAVCIMOM, "--socket", socket, "--registrations", regs, "--classes", CIMOM_CLASSES, "--quiet"},
                     false);
    for (int i = 0;; i++) {
        try {
            CmpiCpp::CimClient(socket).call({{"op", "ping"}});
            break;
        } catch (const CmpiCpp::CmpiStatus&) {
        }
        if (i > 3000 || waitpid(om, nullptr, WNOHANG) != 0) {
            state.SkipWithError("kavcimom did not serve");
            return;
        }
        usleep(10000);
    }
    auto population = [&](long n) {
        CmpiCpp::CimClient(socket).call(
            {{"op", "invoke"}, {"path", ToyTest::widget1}, {"method", "SetPopulation"},
             {"args", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", n}}})}});
    };
    auto enumerate = [&] {
        pid_t cli = spawn({KAVCIMCLI, "--socket", socket, "enumerate", "root/toy", "Toy_Widget"}, true);
        int status = 0;
        waitpid(cli, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    population(100);
    enumerate(); // (the module loaded, a request's threads made)
    population(state.range(0));
    long idle = status("VmRSS:", std::to_string(om));
    FILE* f = fopen(("/proc/" + std::to_string(om) + "/clear_refs").c_str(), "w");
    if (f) {
        fputs("5", f);
        fclose(f);
    }
    bool whole = true;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        whole = enumerate() && whole;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["om_peak_MB_over_idle"] = static_cast<double>(status("VmHWM:", std::to_string(om)) - idle) / 1024.0;
    state.counters["after_MB_over_idle"] = static_cast<double>(status("VmRSS:", std::to_string(om)) - idle) / 1024.0;
    state.counters["seconds"] = s;
    kill(om, SIGTERM);
    waitpid(om, nullptr, 0);
    if (!whole)
        state.SkipWithError("kavcimcli did not read the whole answer");
}

BENCHMARK(BM_ObjectManagerPeakBesideKavcimcli)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_KeepAliveOverTheSocket)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_KeepAliveOverCimXml)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GetClassOverCimXml)->Args({1, 0})->Args({1, 1})->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TurnsAloneBesideOneQueue)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClientsTurnsBesideOneQueue)->Args({1, 1, 1})->Args({8, 1, 1})->Args({8, 1, 0})->Args({1, 0, 1})->Args({8, 0, 1})->Args({8, 0, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ChunkedBodiesOverTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LongBodiesAtOnce)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ElementWithManyAttributes)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RightPasswordBesideGuesses)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RootBesideGuessesFromManyAddresses)->Args({0, 0})->Args({1, 0})->Args({1, 300})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RootBesideAnotherLocalUser)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OtherClientBesideSlowCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RequestBesideSlowClients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EnumerateOverTheSocket)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RequestOnceTheObjectManagerIsBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ObjectManagerStopsBesideUnreadEnumerations)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExchangeBesideXml)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EnumerateOverCimXml)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IndicationsBesideAStuckDestination)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ExportAfterTheObjectManagerIsBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OtherClientBesideGivenUpCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClientsBesideASerialisedProvider)->Args({8, 1})->Args({32, 1})->Args({8, 0})->Args({32, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClientsOfOneUser)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SlowReadersOfALongAnswer)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OneIndicationToManyDestinations)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BurstToOneListener)->Args({8, 1000, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LargeIndicationsForSilentDestinations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HttpsUnderChurnedHandshakes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();

