// Enumerating the toy's widgets over CIM-XML beside the same enumeration
// over the socket, with the peak resident set each adds to the process
// (object manager, front and client all run in it).

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <httplib.h>

#include "Front.h"
#include "ToyFixture.h"

using nlohmann::json;

namespace {

ToyTest::Toy& toy()
{
    static ToyTest::Toy t;
    return t;
}

CimXml::Front& front()
{
    static CimXml::Front f([] {
        CimXml::FrontConfig c;
        c.socket = toy().socket();
        c.port = 0;
        c.exportIndications = false;
        c.log = [](const std::string&) {};
        return c;
    }());
    return f;
}

void setPopulation(long n)
{
    toy().invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", n}}}));
}

// kB from /proc/self/status.
long status(const char* field)
{
    FILE* f = fopen("/proc/self/status", "r");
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

void BM_EnumerateOverTheSocket(benchmark::State& state)
{
    setPopulation(state.range(0));
    CmpiCpp::CimClient client(toy().socket());
    json request = {{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}};
    long before = status("VmRSS:");
    resetPeak();
    size_t n = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        client.stream(request, [&](const std::string&, json&) { n++; });
    report(state, n, start, before);
}

void BM_EnumerateOverCimXml(benchmark::State& state)
{
    setPopulation(state.range(0));
    httplib::Client client("127.0.0.1", front().port());
    client.set_read_timeout(300, 0);
    std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
        "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstances\"><LOCALNAMESPACEPATH>"
        "<NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"ClassName\">"
        "<CLASSNAME NAME=\"Toy_Widget\"/></IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    long before = status("VmRSS:");
    resetPeak();
    size_t n = 0;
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
}

BENCHMARK(BM_EnumerateOverTheSocket)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EnumerateOverCimXml)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
