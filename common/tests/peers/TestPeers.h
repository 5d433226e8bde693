#ifndef KAV_TESTS_TESTPEERS_H
#define KAV_TESTS_TESTPEERS_H
// What the test peer module answers and records: the central computer
// system's "PostStatus" method and the host's IP endpoints, as the base
// server and Ethernet port providers would serve them.

#include <string>
#include <utility>
#include <vector>

namespace KAVTestPeers {

struct Endpoint {
    unsigned type; // ProtocolIFType
    std::string ipv4, ipv6;
};

struct State {
    // "PostStatus": each call's ClassName and Status; a failure code to
    // answer with (0: success).
    std::vector<std::pair<std::string, unsigned>> posts;
    int postRc = 0;
    // KAV_IPProtocolEndpoint instances, delivered in order; the enumeration
    // fails with code 100 just before the endpoint at failAt (-1: never).
    std::vector<Endpoint> endpoints;
    int failAt = -1;
};

} // namespace KAVTestPeers

// Exported by the module: its one state.
#define KAV_TEST_PEERS_SYMBOL "kav_test_peers"

#endif
