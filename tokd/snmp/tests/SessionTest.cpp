// The session against real net-snmp peers on 127.0.0.1: traps and informs
// to snmptrapd, notifications from snmptrap, retries to a silent port.
#include "HostAddress.h"
#include "SnmpPeers.h"

#include "Snmp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostSeam.h"

namespace {

// The trap the daemon's trap path builds.
Pdu daemonTrap(const char* id)
{
    // The type is left unset, because Snmp::trap chooses it from the version of the target. The -1
    // below shows whether a negative integer keeps its sign.
    Pdu pdu;
    pdu.set_notify_id(Oid(id));
    pdu.set_notify_timestamp(TimeTicks(4200));
    Vb name{Oid("1.3.6.1.2.1.1.5.0")};
    name.set_value("host1");
    pdu += name;
    Vb count{Oid("1.3.6.1.4.1.47011.1.1")};
    count.set_value(-1);
    pdu += count;
    Vb addr{Oid("1.3.6.1.4.1.47011.1.2")};
    addr.set_value(IpAddress("10.1.2.3"));
    pdu += addr;
    return pdu;
}

// A UDP socket on 127.0.0.1 that reads but never answers.
class SilentPort {
public:
    // The socket stays open for the object's whole life. On a closed port the system would refuse
    // the datagrams, and the sender could see an error instead of silence.
    SilentPort()
    {
        fd = Peers::loopbackUdpSocket(port);
        // Without this flag recv would wait for ever in datagrams() once the queue is empty.
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    ~SilentPort() { close(fd); }
    // Counts the waiting datagrams and takes them out of the queue, so a second call reports only
    // what has arrived since the first.
    int datagrams()
    {
        int n = 0;
        char buf[2048];
        while (recv(fd, buf, sizeof(buf), 0) > 0)
            ++n;
        return n;
    }
    int fd;
    unsigned short port;
};

std::string at(unsigned short port) { return "127.0.0.1:" + std::to_string(port); }

} // namespace

// Sends one trap in each version through a real receiver and compares the lines it reports. The
// SNMPv1 line is checked for the header fields that load derives from the identifier, the SNMPv2
// line for the two leading bindings.
TEST(SnmpSession, TrapsReachSnmptrapd)
{
    Peers::TrapReceiver receiver;
    ASSERT_TRUE(receiver.started());
    HostAddress host("10.9.8.7");
    // The start value is not 0, so success can only have been reported by the constructor.
    int status = -1;
    Snmp snmp(status, 0);
    ASSERT_EQ(status, 0);

    CTarget target;
    target.set_version(version1);
    GenAddress address(at(receiver.port()).c_str());
    ASSERT_EQ(address.get_type(), type_udp);
    ASSERT_EQ(target.set_address(address), 1);
    Pdu pdu = daemonTrap("1.3.6.1.4.1.47011.0.6061");
    {
        KAVTest::StdoutCapture out;
        EXPECT_EQ(snmp.trap(pdu, target), 0);
    }
    // trap writes the request id it used back into the caller's Pdu, and ids begin at 1000.
    EXPECT_GE(pdu.get_request_id(), 1000u);

    target.set_version(version2c);
    Pdu v2 = daemonTrap("1.3.6.1.4.1.47011.0.6060");
    EXPECT_EQ(snmp.trap(v2, target), 0);
    EXPECT_EQ(v2.get_type(), sNMP_PDU_TRAP);

    std::vector<std::string> lines = receiver.lines(2);
    ASSERT_EQ(lines.size(), 2u);
    // The part before the community is compared as a whole; the rest is searched piece by piece
    // below.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" comm=")),
              "V1 agent=10.9.8.7 ent=.1.3.6.1.4.1.47011 gen=6 spec=.6061 up=4200");
    EXPECT_NE(lines[0].find("community public"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(".1.3.6.1.2.1.1.5.0 = STRING: \"host1\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(".1.3.6.1.4.1.47011.1.1 = INTEGER: -1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(".1.3.6.1.4.1.47011.1.2 = IpAddress: 10.1.2.3"), std::string::npos) << lines[0];
    // rfind with position 0 tests for a prefix. The header uptime is 0 because an SNMPv2 trap has
    // no such field; the 4200 ticks arrive as the first binding.
    EXPECT_EQ(lines[1].rfind("V2 up=0 comm=TRAP2, SNMP v2c, community public", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("vbs=.1.3.6.1.2.1.1.3.0 = Timeticks: (4200)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(".1.3.6.1.6.3.1.1.4.1.0 = OID: .1.3.6.1.4.1.47011.0.6060"), std::string::npos)
        << lines[1];
}

// Each step removes one obstacle and meets the next: no address, an address of an unsupported
// kind, too many bindings, no identifier. The sequence also fixes which check comes first.
TEST(SnmpSession, TrapRefusals)
{
    int status = -1;
    Snmp snmp(status, 0);
    ASSERT_EQ(status, 0);
    CTarget target;
    Pdu pdu = daemonTrap("1.3.6.1.4.1.47011.0.1");
    EXPECT_EQ(snmp.trap(pdu, target), ZV_INVALID_TARGET);
    IpxAddress ipx("01020304:0a0b0c0d0e0f");
    target.set_address(ipx);
    EXPECT_EQ(snmp.trap(pdu, target), ZV_TRANSPORT_UNSUPPORTED);
    // 26 is one more than a Pdu can hold. The target still has the IPX address here, so the result
    // shows that the Pdu is checked before the transport.
    std::vector<Vb> many(26, Vb(Oid("1.3")));
    Pdu invalid(many.data(), 26);
    EXPECT_EQ(snmp.trap(invalid, target), ZV_INVALID_PDU);
    // A usable UDP address is needed now, or the call would stop at the transport and never get to
    // the missing identifier.
    UdpAddress to("127.0.0.1:9");
    target.set_address(to);
    Pdu noId;
    {
        KAVTest::StdoutCapture out;
        EXPECT_EQ(snmp.trap(noId, target), ZV_INVALID_NOTIFYID);
    }
}

// Takes values on both sides of the edges of the tables: 18 has a text and 19 does not, -23 has
// one and -24 does not. The value -9 lies inside the range and still has no text.
TEST(SnmpSession, ErrorTexts)
{
    EXPECT_STREQ(Snmp::error_msg(0), "Success");
    EXPECT_STREQ(Snmp::error_msg(18), "SNMP: Cannot create variable, Inconsistent Name");
    EXPECT_STREQ(Snmp::error_msg(19), "SNMP: Unknown Error Status");
    EXPECT_STREQ(Snmp::error_msg(-5), "ZODAV: SNMP request timed out");
    EXPECT_STREQ(Snmp::error_msg(-9), "Unknown error code");
    EXPECT_STREQ(Snmp::error_msg(-23), "ZODAV: Blocked Mode Shutdown");
    EXPECT_STREQ(Snmp::error_msg(-24), "Unknown error code");
}

TEST(SnmpSession, SilentAgentIsRetriedThenTimesOut)
{
    SilentPort silent;
    int status = -1;
    Snmp snmp(status, 0);
    UdpAddress to(at(silent.port).c_str());
    CTarget target(to);
    // 2 hundredths are 20 milliseconds for each attempt, which keeps the blocking call short.
    target.set_timeout(2); // hundredths of a second
    target.set_retry(1);
    Pdu pdu;
    pdu += Vb(Oid("1.3.6.1.2.1.1.1.0"));
    EXPECT_EQ(snmp.get(pdu, target), ZV_TIMEOUT);
    EXPECT_EQ(silent.datagrams(), 2) << "the first send and one retry";
    // The request must leave the list when it times out, or it would be sent again in a later
    // pass.
    EXPECT_EQ(snmpEventList->GetCount(), 0);

    // A callback-form request is called back once, with the time-out.
    struct Seen {
        int calls = 0;
        int reason = 0;
    } seen;
    // A lambda without captures can be passed as a plain function pointer, so the results travel
    // through the data argument.
    auto callback = [](int reason, Snmp*, Pdu&, SnmpTarget&, void* data) {
        Seen* s = static_cast<Seen*>(data);
        ++s->calls;
        s->reason = reason;
    };
    target.set_retry(2);
    EXPECT_EQ(snmp.get_next(pdu, target, callback, &seen), 0);
    // The callback runs only while events are processed. The limit on the passes lets the test
    // fail instead of hanging if no callback comes.
    for (int i = 0; i < 1000 && seen.calls == 0; ++i)
        SNMPProcessEvents();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.reason, ZV_TIMEOUT);
    // One send and two retries. The two datagrams of the blocking get were already taken out by
    // the earlier call of datagrams().
    EXPECT_EQ(silent.datagrams(), 3);

    // A request pending when its session closes is called back with -8.
    seen.calls = 0;
    {
        int st;
        Snmp closing(st, 0);
        // 100000 hundredths are 1000 seconds, so the request cannot time out before the block
        // ends. The callback must then come from the destructor of closing, which is why the count
        // is checked straight after the block.
        target.set_timeout(100000);
        EXPECT_EQ(closing.get(pdu, target, callback, &seen), 0);
        EXPECT_EQ(snmpEventList->GetCount(), 1);
    }
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.reason, ZV_SESSION_CLOSING);
    EXPECT_EQ(snmpEventList->GetCount(), 0);

    Pdu p2;
    p2.set_type(sNMP_PDU_GET);
    EXPECT_EQ(snmp.get(p2, target, callback, &seen), 0) << "the callback form sets its own type";
    // The request is still pending, since the target keeps the long time-out from above. The first
    // cancel removes it, so the second finds no such id.
    EXPECT_EQ(snmp.cancel(p2.get_request_id()), 0);
    EXPECT_EQ(snmp.cancel(p2.get_request_id()), ZV_INVALID_REQID);
}

// inform blocks until the receiver answers and then puts the response into the same Pdu. The
// uptime and the trap identifier are added by hand here, and the answer brings back exactly these
// two bindings.
TEST(SnmpSession, InformIsAnsweredBySnmptrapd)
{
    Peers::TrapReceiver receiver;
    ASSERT_TRUE(receiver.started());
    int status = -1;
    Snmp snmp(status, 0);
    UdpAddress to(at(receiver.port()).c_str());
    CTarget target(to);
    target.set_version(version2c);
    Pdu pdu;
    Vb up{Oid("1.3.6.1.2.1.1.3.0")};
    up.set_value(TimeTicks(77));
    pdu += up;
    Vb id{Oid("1.3.6.1.6.3.1.1.4.1.0")};
    id.set_value(Oid("1.3.6.1.4.1.47011.0.7"));
    pdu += id;
    EXPECT_EQ(snmp.inform(pdu, target), 0);
    EXPECT_EQ(pdu.get_type(), sNMP_PDU_RESPONSE);
    EXPECT_EQ(pdu.get_vb_count(), 2);
}

TEST(SnmpSession, NotificationsFromSnmptrapAreFiltered)
{
    // The number is picked in advance because the listener and the snmptrap commands must agree on
    // it.
    unsigned short port = Peers::freeUdpPort();
    struct Seen {
        std::vector<std::string> ids;
        std::vector<std::string> senders;
    } seen;
    // Collects the identifier and the sender of each notification; the checks follow once events
    // have been processed.
    auto callback = [](int reason, Snmp*, Pdu& pdu, SnmpTarget& from, void* data) {
        Seen* s = static_cast<Seen*>(data);
        EXPECT_EQ(reason, ZV_NOTIFICATION);
        Vb vb;
        // An SNMPv2 trap's second binding is snmpTrapOID.0.
        if (pdu.get_vb(vb, 1))
            s->ids.push_back(vb.get_printable_value());
        GenAddress a;
        from.get_address(a);
        s->senders.push_back(a.get_printable());
    };
    int status;
    Snmp listener(status, 0);
    OidCollection ids;
    TargetCollection targets;
    AddressCollection addresses;
    addresses += GenAddress(("127.0.0.1/" + std::to_string(port)).c_str());
    ASSERT_EQ(listener.notify_register(ids, targets, addresses, callback, &seen), 0);
    // Registering opens the socket, so the traps sent below wait in it until events are processed.
    ASSERT_GE(notifyEventList->GetSocket(), 0);

    std::string dest = at(port);
    ASSERT_EQ(Peers::runTool({"snmptrap", "-v2c", "-c", "public", dest, "42", "1.3.6.1.4.1.47011.0.1",
                              "1.3.6.1.2.1.1.5.0", "s", "host1"}),
              0);
    ASSERT_EQ(Peers::runTool({"snmptrap", "-v2c", "-c", "other", dest, "42", "1.3.6.1.4.1.47011.0.2"}), 0);
    // One call delivers both waiting traps. With no identifiers and no targets given nothing is
    // filtered, so the one with the community "other" arrives too.
    SNMPProcessPendingEvents();
    ASSERT_EQ(seen.ids.size(), 2u);
    EXPECT_EQ(seen.ids[0], "1.3.6.1.4.1.47011.0.1");
    // Only the start is compared, because snmptrap sends from a port that the system chooses.
    EXPECT_EQ(seen.senders[0].rfind("127.0.0.1/", 0), 0u);

    // Only the sender with the target's address text and community.
    CTarget only;
    UdpAddress exact("10.1.2.3/162");
    only.set_address(exact);
    targets += only;
    // Registering again replaces the earlier filter of this session. If the old one were still in
    // force, the trap below would be counted as a third.
    ASSERT_EQ(listener.notify_register(ids, targets, addresses, callback, &seen), 0);
    ASSERT_EQ(Peers::runTool({"snmptrap", "-v2c", "-c", "public", dest, "42", "1.3.6.1.4.1.47011.0.3"}), 0);
    SNMPProcessPendingEvents();
    EXPECT_EQ(seen.ids.size(), 2u) << "a sender other than 10.1.2.3/162 is filtered out";

    EXPECT_EQ(listener.notify_unregister(), 0);
    EXPECT_LT(notifyEventList->GetSocket(), 0);
    // Unregistering a session that is no longer registered is no error.
    EXPECT_EQ(listener.notify_unregister(), 0);
}

namespace {

std::string valueOf(const Pdu& pdu, int i)
{
    Vb vb;
    if (!pdu.get_vb(vb, i))
        return "<none>";
    return std::string(vb.get_printable_oid()) + "=" + vb.get_printable_value();
}

Pdu request(std::initializer_list<const char*> names)
{
    Pdu pdu;
    for (const char* n : names)
        pdu += Vb(Oid(n));
    return pdu;
}

} // namespace

// Runs the request types against a real agent, first blocking and then with a callback. The
// blocking calls overwrite the Pdu with the answer, so it is built anew before each request.
TEST(SnmpSession, RequestsAgainstSnmpd)
{
    Peers::Agent agent;
    ASSERT_TRUE(agent.started());
    int status = -1;
    Snmp snmp(status, 0);
    UdpAddress to(at(agent.port()).c_str());
    CTarget v2(to);
    v2.set_version(version2c);
    CTarget v1(to);

    Pdu pdu = request({"1.3.6.1.2.1.1.6.0", "1.3.6.1.2.1.1.3.0"});
    EXPECT_EQ(snmp.get(pdu, v2), 0);
    EXPECT_EQ(pdu.get_type(), sNMP_PDU_RESPONSE);
    EXPECT_EQ(valueOf(pdu, 0), "1.3.6.1.2.1.1.6.0=rack 4");
    Vb up;
    pdu.get_vb(up, 1);
    EXPECT_EQ(up.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_TIMETICKS));

    // The name has no instance part, so get-next must move on to the first instance below it,
    // which ends in 5.0.
    pdu = request({"1.3.6.1.2.1.1.5"});
    EXPECT_EQ(snmp.get_next(pdu, v2), 0);
    EXPECT_EQ(valueOf(pdu, 0).rfind("1.3.6.1.2.1.1.5.0=", 0), 0u) << valueOf(pdu, 0);

    pdu = request({"1.3.6.1.2.1.1"});
    // The arguments mean no non-repeaters and three repetitions, so one name gives 0 + 1 * 3 = 3
    // bindings. The third object after the start is 1.3.0.
    EXPECT_EQ(snmp.get_bulk(pdu, v2, 0, 3), 0);
    EXPECT_EQ(pdu.get_vb_count(), 3);
    EXPECT_EQ(valueOf(pdu, 2).rfind("1.3.6.1.2.1.1.3.0=", 0), 0u) << valueOf(pdu, 2);
    pdu = request({"1.3.6.1.2.1.1"});
    EXPECT_EQ(snmp.get_bulk(pdu, v1, 0, 3), 0) << "towards SNMPv1 a get-next is sent";
    EXPECT_EQ(pdu.get_vb_count(), 1);

    // Error statuses come back as the result.
    pdu = request({"1.3.6.1.2.1.1.99.0"});
    EXPECT_EQ(snmp.get(pdu, v1), 2) << "noSuchName";
    pdu = request({"1.3.6.1.2.1.1.99.0"});
    // SNMPv2c reports the missing object in the binding itself, so the call returns 0 and a caller
    // must look at the syntax of each binding. The SNMPv1 request above fails as a whole with
    // status 2.
    EXPECT_EQ(snmp.get(pdu, v2), 0);
    Vb missing;
    pdu.get_vb(missing, 0);
    EXPECT_EQ(missing.get_syntax(), static_cast<SmiUINT32>(sNMP_SYNTAX_NOSUCHOBJECT));

    // A set goes with the write community.
    CTarget writer(to, "public", "private");
    writer.set_version(version2c);
    Pdu set;
    Vb contact{Oid("1.3.6.1.2.1.1.4.0")};
    contact.set_value("ops desk");
    set += contact;
    EXPECT_EQ(snmp.set(set, writer), 0);
    pdu = request({"1.3.6.1.2.1.1.4.0"});
    EXPECT_EQ(snmp.get(pdu, v2), 0);
    EXPECT_EQ(valueOf(pdu, 0), "1.3.6.1.2.1.1.4.0=ops desk");
    Pdu wrong;
    // The contact is a text, so an integer is the wrong type for it. The earlier set is complete
    // by now and is not affected by the change.
    contact.set_value(5);
    wrong += contact;
    EXPECT_EQ(snmp.set(wrong, writer), 7) << "wrongType";
    Pdu readOnly;
    readOnly += contact;
    EXPECT_NE(snmp.set(readOnly, v2), 0) << "the read community cannot write";

    // The callback form answers through the event loop.
    struct Seen {
        int calls = 0;
        int reason = 0;
        std::string value;
    } seen;
    auto callback = [](int reason, Snmp*, Pdu& answer, SnmpTarget&, void* data) {
        Seen* s = static_cast<Seen*>(data);
        ++s->calls;
        s->reason = reason;
        s->value = valueOf(answer, 0);
    };
    pdu = request({"1.3.6.1.2.1.1.6.0"});
    EXPECT_EQ(snmp.get(pdu, v2, callback, &seen), 0);
    for (int i = 0; i < 1000 && seen.calls == 0; ++i)
        SNMPProcessEvents();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.reason, ZV_RESPONSE);
    EXPECT_EQ(seen.value, "1.3.6.1.2.1.1.6.0=rack 4");
    // The answer must also take the request off the list, or a retry would follow.
    EXPECT_EQ(snmpEventList->GetCount(), 0);
}

// Request ids run from 1000 to 32767 and then start at 1000 again; a
// fresh process (the test re-runs itself) shows the first one.
TEST(SnmpSessionDeathTest, RequestIdsStartAt1000AndWrap)
{
    // In this style the child starts the test program afresh, so the id counter has its first
    // value. A plain fork would inherit the count from the sessions tested before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first trap must get 1000, and the loop checks 1001 to 32767. After these 31768 ids the
    // next one has to be 1000 again. The child reports through its exit code, since the parent
    // does not see its variables.
    EXPECT_EXIT(
        {
            SilentPort silent;
            int status = -1;
            Snmp snmp(status, 0);
            UdpAddress to(at(silent.port).c_str());
            CTarget target(to);
            target.set_version(version2c);
            Pdu pdu = daemonTrap("1.3.6.1.4.1.47011.0.1");
            bool ok = snmp.trap(pdu, target) == 0 && pdu.get_request_id() == 1000;
            for (int i = 1001; ok && i <= 32767; ++i)
                ok = snmp.trap(pdu, target) == 0 && pdu.get_request_id() == static_cast<unsigned long>(i);
            ok = ok && snmp.trap(pdu, target) == 0 && pdu.get_request_id() == 1000;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A listener that names identifiers gets the notifications with those
// identifiers, SNMPv1 traps by their RFC 3584 form.
TEST(SnmpSession, NotificationIdFilterMatchesV1AndV2Traps)
{
    unsigned short port = Peers::freeUdpPort();
    std::vector<std::string> got;
    auto callback = [](int, Snmp*, Pdu& pdu, SnmpTarget&, void* data) {
        Oid id;
        pdu.get_notify_id(id);
        static_cast<std::vector<std::string>*>(data)->push_back(id.get_printable());
    };
    int status;
    Snmp listener(status, 0);
    OidCollection ids;
    ids += Oid("1.3.6.1.4.1.47011.0.1");
    ids += Oid("1.3.6.1.6.3.1.1.5.3");
    TargetCollection targets;
    AddressCollection addresses;
    addresses += GenAddress(("127.0.0.1/" + std::to_string(port)).c_str());
    ASSERT_EQ(listener.notify_register(ids, targets, addresses, callback, &got), 0);
    // A second listener without filters shares the one socket.
    std::vector<std::string> all;
    Snmp second(status, 0);
    // This form takes no addresses and joins the socket that the first listener opened.
    ASSERT_EQ(second.notify_register(OidCollection(), targets, callback, &all), 0);
    std::string dest = at(port);
    // The first and third sends match the first identifier: an SNMPv1 trap with generic 6 and
    // specific 1 counts as its enterprise followed by 0.1. The second and fourth end in 0.2 and
    // match nothing. The fifth has generic 2, which becomes 1.3.6.1.6.3.1.1.5.3, the second
    // identifier of the filter.
    const std::vector<std::vector<std::string>> sends = {
        {"snmptrap", "-v2c", "-c", "public", dest, "42", "1.3.6.1.4.1.47011.0.1"},
        {"snmptrap", "-v2c", "-c", "public", dest, "42", "1.3.6.1.4.1.47011.0.2"},
        {"snmptrap", "-v1", "-c", "public", dest, "1.3.6.1.4.1.47011", "127.0.0.1", "6", "1", "42"},
        {"snmptrap", "-v1", "-c", "public", dest, "1.3.6.1.4.1.47011", "127.0.0.1", "6", "2", "42"},
        {"snmptrap", "-v1", "-c", "public", dest, "1.3.6.1.4.1.47011", "127.0.0.1", "2", "0", "42"},
    };
    for (const auto& argv : sends)
        ASSERT_EQ(Peers::runTool(argv), 0);
    SNMPProcessPendingEvents();
    // Three of the five pass the filter, in the order in which they were sent. The unfiltered
    // listener below sees them all.
    EXPECT_EQ(got, (std::vector<std::string>{"1.3.6.1.4.1.47011.0.1", "1.3.6.1.4.1.47011.0.1",
                                             "1.3.6.1.6.3.1.1.5.3"}));
    EXPECT_EQ(all.size(), 5u);
    listener.notify_unregister();
    // The socket belongs to the listeners together and is closed when the last of them
    // unregisters.
    EXPECT_GE(notifyEventList->GetSocket(), 0) << "the second listener still listens";
    second.notify_unregister();
    EXPECT_LT(notifyEventList->GetSocket(), 0);
}

namespace {

// Runs fn in a child process inside a network namespace of its own (only
// its loopback, brought up here), so that it may use the privileged trap
// port. The child's exit code; 77 when no namespace can be made.
int inPrivateNetwork(int (*fn)())
{
    // The child leaves through _exit, so it does not run the exit handlers or flush the output
    // buffers it inherited from the test program. An fn used here should not return 77 itself, as
    // that means the namespace could not be made.
    pid_t pid = fork();
    if (pid == 0)
        _exit(KAVTest::privateNetwork().empty() ? fn() : 77);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that was ended by a signal gives -1, which differs from the codes that fn returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs in the child, where a failed gtest check would not reach the parent, so each failure has
// its own number: 1 the listener, 2 the send, 3 a wrong identifier or none at all.
int trapToTheDefaultPort()
{
    std::string seen;
    auto callback = [](int, Snmp*, Pdu& pdu, SnmpTarget&, void* data) {
        Oid id;
        pdu.get_notify_id(id);
        *static_cast<std::string*>(data) = id.get_printable();
    };
    int status = -1;
    Snmp listener(status, 0);
    // No listen address: every local address of this namespace, port 162.
    if (listener.notify_register(OidCollection(), TargetCollection(), callback, &seen) != 0)
        return 1;
    Snmp sender(status, 0);
    // An address without a port, so the sender has to supply 162 itself.
    IpAddress to("127.0.0.1");
    CTarget target(to);
    Pdu pdu = daemonTrap("1.3.6.1.4.1.47011.0.6061");
    {
        KAVTest::StdoutCapture out;
        if (sender.trap(pdu, target) != 0)
            return 2;
    }
    // The events are processed again and again until the callback has filled seen, because the
    // trap need not be there on the first pass.
    KAVTest::eventually([&] {
        SNMPProcessPendingEvents();
        return !seen.empty();
    });
    return seen == "1.3.6.1.4.1.47011.0.6061" ? 0 : 3;
}

} // namespace

// An address without a port gets the trap port 162, where a listener
// without listen addresses waits.
TEST(SnmpSession, DefaultTrapPortInAPrivateNetwork)
{
    int rc = inPrivateNetwork(trapToTheDefaultPort);
    // Without the right to make a namespace the test cannot be run at all, so it is skipped and
    // does not count as a failure.
    if (rc == 77)
        GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(rc, 0);
}
