// The SMIF fuzz target's seeds are the simulator's replies to the
// target's exchanges on the servers described beside them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Backends.h"
#include "FuzzSeeds.h"
#include "Layout.h"
#include "Mp.h"
#include "SMIFPackets.h"
#include "TestSupport.h"
#include "fuzz/SmifExchanges.h"

namespace {

bool forwarding = false;

// A management-processor node that passes everything to the simulator's
// own node and keeps each reply it hands out, in the target's input form.
class RecordingNode : public Sim::Node {
public:
    RecordingNode(int fd, std::string& out) : _fd(fd), _out(out) {}
    ~RecordingNode() override { Sim::Devices::instance().close(_fd); }
    long read(void* buf, size_t len) override { return Sim::Devices::instance().read(_fd, buf, len); }
    long write(const void* buf, size_t len) override { return Sim::Devices::instance().write(_fd, buf, len); }
    int ioctl(unsigned long request, void* arg) override
    {
        int rc = Sim::Devices::instance().ioctl(_fd, request, arg);
        if (request != SMIF_IOCTL_REPLY)
            return rc;
        size_t len = 0;
        if (rc >= 0) {
            pkt_hdr h;
            memcpy(&h, arg, sizeof h);
            len = h.pktsize < sizeof h ? sizeof h : h.pktsize > SMIF_REPLY_AREA ? SMIF_REPLY_AREA : h.pktsize;
        }
        _out.push_back(static_cast<char>(len & 0xFF));
        _out.push_back(static_cast<char>(len >> 8));
        _out.append(static_cast<const char*>(arg), len);
        return rc;
    }
    short pollEvents(short requested) override
    {
        struct pollfd p = {_fd, requested, 0};
        Sim::Devices::instance().poll(&p, 1, 0);
        return p.revents;
    }

private:
    int _fd;
    std::string& _out;
};

std::string record(const Sim::json& d)
{
    KAVTest::TempRoot root;
    Sim::layout(Sim::builtInProfile(d["profile"]), root.path());
    if (d.contains("set"))
        for (auto it = d["set"].begin(); it != d["set"].end(); ++it)
            Sim::setState(root.path(), it.key(), it.value());
    Sim::Mp::instance().reload();
    std::string out(1, '\0'); // mode: headers made to answer
    // The recorder is served first; while it opens the simulator's node it
    // steps aside.
    Sim::Devices::instance().clear();
    Sim::Devices::instance().serve(
        "recorder",
        [](const std::string& p) {
            return !forwarding && p.compare(0, strlen(SMIF_DEVICE_PREFIX), SMIF_DEVICE_PREFIX) == 0;
        },
        [&out](const std::string& p, int flags) -> std::unique_ptr<Sim::Node> {
            forwarding = true;
            int fd = Sim::Devices::instance().open(p.c_str(), flags);
            forwarding = false;
            if (fd < 0)
                return nullptr;
            return std::unique_ptr<Sim::Node>(new RecordingNode(fd, out));
        });
    Sim::serveMpNodes();
    Sim::Clock::instance().setManual(1700000000LL * 1000000000LL);
    Logger log;
    SmifExchanges::runAll(log);
    Sim::Clock::instance().setReal();
    Sim::Devices::instance().stopServing("recorder");
    return out;
}

} // namespace

TEST(MpSmifSeeds, CorpusMatchesItsDescriptions)
{
    KAVTest::checkSeeds("common/ManagedResourceAdapters/MPMRA/tests/fuzz/seeds.json",
                        "common/ManagedResourceAdapters/MPMRA/tests/fuzz/corpus", [](const Sim::json& d) {
                            std::string bytes = record(d);
                            EXPECT_GT(bytes.size(), 64u); // the exchanges were answered
                            return bytes;
                        });
}
