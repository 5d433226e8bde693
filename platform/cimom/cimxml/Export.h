#ifndef CIMOM_CIMXML_EXPORT_H
#define CIMOM_CIMXML_EXPORT_H
// The front's sender of indications: what the object manager gives it for
// CIM-XML handlers goes on to each handler's destination as an
// ExportIndication request.
//
// The object manager is watched on a connection of its own; when that
// connection ends, the loss is logged once, the connection is made again
// with a back-off (100 ms doubling to 5 s), and the return is logged once.
// Each destination has a queue and a thread of its own (given back after a
// minute without indications), so that one that is slow or never answers
// delays no other: past its bound the oldest waiting indication is
// dropped, and the drops are counted in the log.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace CmpiCpp {
class CimClient;
}

namespace CimXml {

// Whether every address the host name stands for is a loopback one.
bool loopbackOnly(const std::string& host);

struct ExportConfig {
    std::string socket; // the object manager's
    // Destinations other than loopback addresses are refused unless set.
    bool anyHost = false;
    size_t queue = 64;    // indications waiting for one destination
    int timeoutMs = 2000; // to connect to a destination, and for each step of its answer
    std::function<void(const std::string&)> log;
};

class Exporter {
public:
    // Watches the object manager at once, so that once it returns what the
    // object manager raises is exported; one that cannot be reached yet is
    // logged and watched for.
    explicit Exporter(const ExportConfig& config);
    // Stops at once: a send under way is cut, whatever its timeout (one
    // still connecting, within its timeout).
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;
    // Indications a destination took (answered 200).
    unsigned exported() const { return _exported; }

private:
    struct Destination;
    bool watch(std::string& why); // a new watch connection; false: none, and why
    std::string takeExports();    // until the watch connection ends: why it did
    void watchLoop(bool watching);
    void queue(const std::string& destination, std::string&& body);
    void sendLoop(Destination* d);
    void log(const std::string& line) const;

    ExportConfig _config;
    std::mutex _mutex; // guards _stopping, _om and the destinations
    std::condition_variable _wake;
    bool _stopping = false;
    std::unique_ptr<CmpiCpp::CimClient> _om; // the watch connection
    std::map<std::string, std::unique_ptr<Destination>> _destinations;
    std::thread _watchThread;
    unsigned long _ids = 0; // (the watch's thread's only)
    std::atomic<unsigned> _exported{0};
};

} // namespace CimXml

#endif
