// A GetInstance of one fan through the front, on the default server with
// every module of the provider build behind it, beside what the HTTP
// library alone costs the same exchange (HttpFloor.h: the front's daemon
// flags and threads, the same login checked, a body as long as the
// front's answer): at 1 and 8 clients on kept connections, one load
// client for both (CimXmlLoad.h), in rounds taking turns so that a load on
// the machine meets both alike. Each round's median time of a request as
// its client waits for it; printed: the rounds' medians and the front's
// over the floor's, with the rounds' lowest and highest ratio, and beside
// them the object manager alone (the request the front makes of it, on
// its socket, kept connections too), the part of the front's time that is
// not the front's.
// KAV_BENCH_ROUNDS rounds (default 9) of KAV_BENCH_REQUESTS requests of
// each client (default 400). Nothing is asserted but that all answer.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CimClient.h"
#include "CimXml.h"
#include "CimXmlLoad.h"
#include "FrontCredentials.h"
#include "HttpFloor.h"
#include "PywbemPeer.h"

namespace {

using Clock = std::chrono::steady_clock;

int envInt(const char* name, int otherwise)
{
    const char* v = getenv(name);
    return v && atoi(v) > 0 ? atoi(v) : otherwise;
}

struct Round {
    double medianMs = 0;
    size_t failures = 0;
    std::string failed; // the start of a failed answer
};

// The median over every client's requests' times.
Round summed(const std::vector<std::vector<double>>& each, size_t failures, const std::string& failed)
{
    std::vector<double> all;
    for (const auto& ms : each)
        all.insert(all.end(), ms.begin(), ms.end());
    std::sort(all.begin(), all.end());
    Round r;
    r.medianMs = all.empty() ? 0 : all[all.size() / 2];
    r.failures = failures;
    r.failed = failed;
    return r;
}

// Each client its requests one after another on its own connection; the
// median over every request's time.
Round round(int port, const std::string& auth, const std::string& body, int clients, int requests)
{
    std::vector<std::vector<double>> each(static_cast<size_t>(clients));
    std::atomic<size_t> failures{0};
    std::mutex failedMutex;
    std::string failed;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; c++)
        threads.emplace_back([&, c] {
            KAVTest::LoadConnection conn(port, auth);
            std::vector<double>& ms = each[static_cast<size_t>(c)];
            ms.reserve(static_cast<size_t>(requests));
            for (int i = 0; i < requests; i++) {
                Clock::time_point t0 = Clock::now();
                std::string answer = conn.request("GetInstance", body, "root/qnz");
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (answer.find("</IRETURNVALUE>") == std::string::npos || answer.find("<ERROR") != std::string::npos) {
                    failures++;
                    std::lock_guard<std::mutex> lock(failedMutex);
                    failed = answer.empty() ? "(no answer: " + conn.why() + ")" : answer.substr(0, 300);
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    return summed(each, failures, failed);
}

// The same of the object manager alone: each client its own connection to
// its socket, asking what the front asks of it.
Round omRound(const std::string& socket, const nlohmann::json& request, int clients, int requests)
{
    std::vector<std::vector<double>> each(static_cast<size_t>(clients));
    std::atomic<size_t> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; c++)
        threads.emplace_back([&, c] {
            std::vector<double>& ms = each[static_cast<size_t>(c)];
            try {
                CmpiCpp::CimClient om(socket, 30000);
                for (int i = 0; i < requests; i++) {
                    Clock::time_point t0 = Clock::now();
                    nlohmann::json answer = om.call(request);
                    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    auto instances = answer.find("instances"); // (not copied)
                    if (instances == answer.end() || instances->empty())
                        failures++;
                }
            } catch (const std::exception&) {
                failures++;
            }
        });
    for (std::thread& t : threads)
        t.join();
    return summed(each, failures, failures ? "(the object manager alone failed)" : "");
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main()
{
    KAVTest::PywbemFront front;
    if (!front.ok()) {
        fprintf(stderr, "the front did not start: %s\n", front.problem().c_str());
        return 1;
    }
    const int port = atoi(front.url.substr(front.url.rfind(':') + 1).c_str());
    const std::string auth =
        KAVTest::base64(KAVTest::frontCredentials.user + ":" + KAVTest::frontCredentials.password);

    // The first fan's name, as the front gives it, and the answer to its
    // GetInstance, whose length the floor answers.
    KAVTest::LoadConnection probe(port, auth);
    const std::string names = probe.request(
        "EnumerateInstanceNames",
        KAVTest::callBody("EnumerateInstanceNames", "root/qnz",
                          KAVTest::param("ClassName", "<CLASSNAME NAME=\"KAV_Fan\"/>")),
        "root/qnz");
    size_t from = names.find("<INSTANCENAME"), to = names.find("</INSTANCENAME>", from);
    if (from == std::string::npos || to == std::string::npos) {
        fprintf(stderr, "no fan named: %s\n", names.substr(0, 300).c_str());
        return 1;
    }
    const std::string fan = names.substr(from, to + 15 - from);
    const std::string body = KAVTest::callBody(
        "GetInstance", "root/qnz", KAVTest::param("InstanceName", fan) + KAVTest::flagParam("LocalOnly", false));
    const std::string answer = probe.request("GetInstance", body, "root/qnz");
    if (answer.find("<INSTANCE ") == std::string::npos) {
        fprintf(stderr, "the fan's GetInstance failed: %s\n", answer.substr(0, 300).c_str());
        return 1;
    }
    // What the front asks of the object manager, as that user.
    CimXml::Call decoded = CimXml::decode(body.data(), body.size());
    decoded.request["user"] = KAVTest::frontCredentials.user;
    const std::string socket = front.root() + "/var/run/kavcimom.sock";
    CimXmlBench::HttpFloor floor(KAVTest::frontCredentials.user, KAVTest::frontCredentials.password,
                                 answer);

    const int rounds = envInt("KAV_BENCH_ROUNDS", 9), requests = envInt("KAV_BENCH_REQUESTS", 400);
    // For a profiler: one side alone (KAV_BENCH_ONLY front, floor or om)
    // at KAV_BENCH_CLIENTS clients (default 1), each round's median printed.
    if (const char* only = getenv("KAV_BENCH_ONLY")) {
        const std::string side = only;
        const int clients = envInt("KAV_BENCH_CLIENTS", 1);
        for (int r = 0; r < rounds; r++) {
            Round one = side == "om"      ? omRound(socket, decoded.request, clients, requests)
                        : side == "floor" ? round(floor.port(), auth, body, clients, requests)
                                          : round(port, auth, body, clients, requests);
            printf("%s %d clients: %.4f ms%s\n", side.c_str(), clients, one.medianMs,
                   one.failures ? (" failed: " + one.failed).c_str() : "");
        }
        return 0;
    }
    printf("GetInstance %s\n(an answer of %zu bytes), through the front and from libmicrohttpd alone:\n"
           "%d rounds taking turns of %d requests each client (KAV_BENCH_ROUNDS, KAV_BENCH_REQUESTS),\n"
           "kept connections; the median time of a request, median of the rounds, and the front's over\n"
           "the floor's [the rounds' lowest and highest]; the object manager alone on its socket:\n\n",
           fan.c_str(), answer.size(), rounds, requests);
    printf("%7s %10s %10s  %-20s %10s\n", "clients", "front ms", "floor ms", "ratio", "om ms");
    int failed = 0;
    for (int clients : {1, 8}) {
        round(port, auth, body, clients, std::max(1, requests / 10)); // (each warmed once)
        round(floor.port(), auth, body, clients, std::max(1, requests / 10));
        omRound(socket, decoded.request, clients, std::max(1, requests / 10));
        std::vector<double> f, b, o, ratio;
        size_t failures = 0;
        std::string why;
        for (int r = 0; r < rounds; r++) {
            // (Which goes first alternates.)
            Round rf, rb;
            if (r % 2 == 0) {
                rf = round(port, auth, body, clients, requests);
                rb = round(floor.port(), auth, body, clients, requests);
            } else {
                rb = round(floor.port(), auth, body, clients, requests);
                rf = round(port, auth, body, clients, requests);
            }
            Round ro = omRound(socket, decoded.request, clients, requests);
            o.push_back(ro.medianMs);
            failures += ro.failures;
            f.push_back(rf.medianMs);
            b.push_back(rb.medianMs);
            ratio.push_back(rb.medianMs > 0 ? rf.medianMs / rb.medianMs : 0);
            failures += rf.failures + rb.failures;
            why = !rf.failed.empty() ? rf.failed : !rb.failed.empty() ? rb.failed : !ro.failed.empty() ? ro.failed : why;
        }
        std::sort(ratio.begin(), ratio.end());
        char r[64];
        snprintf(r, sizeof r, "%.2f [%.2f-%.2f]", median(b) > 0 ? median(f) / median(b) : 0.0, ratio.front(),
                 ratio.back());
        printf("%7d %10.4f %10.4f  %-20s %10.4f%s\n", clients, median(f), median(b), r, median(o),
               failures ? (" failed: " + std::to_string(failures)).c_str() : "");
        if (!why.empty())
            printf("    %s\n", why.c_str());
        failed += failures > 0;
    }
    return failed ? 1 : 0;
}
