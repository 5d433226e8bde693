// Forwarding of alerts to the enclosure manager ("MPEventGen") through the
// simulated management processor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "FrameworkFixture.h"
#include "KAVIndication.h"
#include "Mp.h"

using KAV::QNAlertIndication;
using nlohmann::json;

namespace {

// The tests set the facts of a simulated server, send alerts and compare the argument line that
// reached the management processor. send() builds one alert, calls mp_event_gen() and hands back
// its result, the log, the commands it added and how often it opened the processor; line() then
// strips the command name from a single command. highdeck() has to come first, since its facts
// make the server one that alerts are forwarded for. What a test sets stays set for its later
// sends.
class Forward : public ::testing::Test {
protected:
    void SetUp() override { KAV_NEED_ROOT("the logs are read through a root-owned marker"); }
    // A Highdeck server with the sample's facts; the enclosure manager
    // answers "MPEventGen" with this result and status.
    void highdeck(int result = 0, int status = 0)
    {
        // The version becomes --SFWVER, the release --OSVER and the host name --SNAM, while the
        // empty uuid leaves --SGUID out. A test that needs other facts sets them after this call,
        // which would overwrite them.
        fw.editSmbios("bios", [&](json& r) { r["version"] = "2.52"; });
        fw.setState("/server/kernel/release", "6.0.0");
        fw.setState("/server/hostname", "srv1");
        fw.setState("/mp/productId", 4098);
        fw.setState("/mp/uuid", "");
        fw.setState("/mp/enclosureCommands", {{"MPEventGen", {{"result", result}, {"status", status}}}});
    }
    struct Sent {
        int result;
        std::string log;
        std::vector<std::string> commands;
        size_t opens = 0; // of the management processor by the forwarding
    };
    // Builds an alert as a sender does (setters, addresses, instance) and
    // forwards it.
    // Without build, the alert is forwarded before any instance was built,
    // so it knows no system firmware version.
    Sent send(const std::string& provider, const std::string& eventID, int severity,
              const std::function<void(QNAlertIndication&)>& setup = nullptr, bool build = true)
    {
        Sent s;
        // The processor's list of commands grows over all sends of a test, so the old length marks
        // where this send's own commands begin.
        size_t before = Sim::Mp::instance().cliCommands().size();
        s.log = fw.logOf([&](Logger& l) {
            QNAlertIndication ind(l, "KAV_BaseServerIndication", "root/qnz", severity);
            ind.setProviderName(provider);
            ind.setEventID(eventID);
            if (setup)
                setup(ind);
            ind.setNetworkIPAddress(fw.context());
            if (build)
                ind.getInstance();
            // Counted from here, so that an open made while the alert was being built is not taken
            // for one of the forwarding.
            size_t opens = Sim::Mp::instance().openFlags().size();
            s.result = ind.mp_event_gen();
            s.opens = Sim::Mp::instance().openFlags().size() - opens;
        });
        std::vector<std::string> all = Sim::Mp::instance().cliCommands();
        s.commands.assign(all.begin() + static_cast<long>(before), all.end());
        // Checked on every send, so a handle left open on an early return shows up too.
        EXPECT_EQ(0, Sim::Mp::instance().openHandles());
        return s;
    }
    // The argument line of the one command sent.
    static std::string line(const Sent& s)
    {
        // With no command or several, the empty string returned below makes the caller's
        // comparison fail instead of reading past the end of the list.
        EXPECT_EQ(1u, s.commands.size()) << s.log;
        if (s.commands.size() != 1 || s.commands[0].compare(0, 11, "MPEventGen ") != 0)
            return "";
        return s.commands[0].substr(11);
    }
    KAVTest::Framework fw;
};

TEST_F(Forward, TheSampleLine)
{
    highdeck();
    Sent s = send("QN WBEM", "4", KAV::severityInformational);
    EXPECT_EQ(0, s.result);
    EXPECT_EQ("--PNAM QN_WBEM --EID 4 --PVER 03.14.00 --OSTYP 39 --OSVER 6.0.0 --EVTTYP 2 --IMD 5 --SFWVER 2.52 "
              "--SNAM srv1",
              line(s));
    EXPECT_NE(std::string::npos, s.log.find("calling EW_CLI_Exec with arg --PNAM QN_WBEM"));
}

TEST_F(Forward, OptionsFollowTheAlert)
{
    using KAVTestPeers::Endpoint;
    const std::string tail = " --PVER 03.14.00 --OSTYP 39 --OSVER 6.0.0";
    // The event type follows the provider, not the severity: Ethernet gives 1 at severity 3, while
    // the WBEM alerts here give 2 at 3 and 4 alike. A part number that is empty, "NULL" or
    // "NULL-1" is left out, but lower-case "null" is sent. The location loses its dashes, 1-2-3
    // becoming 123, and two addresses are joined by two underscores.
    struct {
        const char* provider;
        const char* eventID;
        int severity;
        const char* part;
        const char* location;
        std::vector<Endpoint> endpoints;
        std::string line;
    } cases[] = {
        {"QN Ethernet", "7", 3, "", "", {},
         "--PNAM QN_Ethernet --EID 7" + tail + " --EVTTYP 1 --IMD 5 --SFWVER 2.52 --SNAM srv1"},
        {"QN FCHBA", "1", 2, "NULL-1", "", {},
         "--PNAM QN_Fibre_Channel --EID 1" + tail + " --EVTTYP 1 --IMD 5 --SFWVER 2.52 --SNAM srv1"},
        {"QN Test", "1", 2, "null", "1-2-3", {{4096, "10.0.0.1", ""}, {4097, "", "fe80::1"}},
         "--PNAM QN_Test --QNPART null --EID 1" + tail +
             " --EVTTYP 2 --IMD 5 --QNPHYL 123 --SFWVER 2.52 --NWADD 10.0.0.1__fe80::1 --SNAM srv1"},
        {"QN WBEM", "12abc", 4, "NULL", "", {{4096, "10.0.0.1", ""}},
         "--PNAM QN_WBEM --EID 12abc" + tail + " --EVTTYP 2 --IMD 5 --SFWVER 2.52 --NWADD 10.0.0.1 --SNAM srv1"},
        {"QN Fan Provider", "1", 6, "", "", {},
         "--PNAM QN_Fan_Provider --EID 1" + tail + " --EVTTYP 2 --IMD 5 --SFWVER 2.52 --SNAM srv1"},
    };
    highdeck();
    for (const auto& c : cases) {
        fw.peers().endpoints = c.endpoints;
        Sent s = send(c.provider, c.eventID, c.severity, [&](QNAlertIndication& ind) {
            ind.setHWPartNumber(c.part);
            ind.setHWPhysicalLocation(c.location);
        });
        EXPECT_EQ(0, s.result);
        EXPECT_EQ(c.line, line(s));
    }
}

TEST_F(Forward, ValuesCannotAddOrOverrideOptions)
{
    highdeck();
    fw.setState("/mp/uuid", "U U");
    // White space becomes an underscore, and so does a dash at the start of a value; dashes
    // further in stay. Each address is treated before the two are joined, which is why three
    // underscores stand before fe80::1: two from the join and one for its dash.
    fw.peers().endpoints = {{4096, "10.0.0.1 --SNAM x", ""}, {4097, "", "-fe80::1"}};
    // Severity 3 is needed here: this provider name and event ID would not qualify at a lower one.
    Sent s = send("QN\tWBEM", " --SNAM x", 3, [](QNAlertIndication& ind) {
        ind.setHWPartNumber("-P1 --SNAM x");
        ind.setHWPhysicalLocation(" --SNAM x");
    });
    EXPECT_EQ("--PNAM QN_WBEM --QNPART _P1_--SNAM_x --EID _--SNAM_x --PVER 03.14.00 --OSTYP 39 --OSVER 6.0.0 "
              "--EVTTYP 2 --IMD 5 --SGUID U_U --QNPHYL _SNAM_x --SFWVER 2.52 --NWADD 10.0.0.1_--SNAM_x___fe80::1 "
              "--SNAM srv1",
              line(s));

    // A line that would not fit the request drops whole options.
    fw.setState("/mp/uuid", "");
    fw.peers().endpoints.clear();
    // The part number alone is too long, so --QNPART goes as a whole and the options after it are
    // still sent.
    s = send("QN WBEM", "4", 3, [](QNAlertIndication& ind) { ind.setHWPartNumber(std::string(8000, 'p')); });
    std::string l = line(s);
    EXPECT_EQ("--PNAM QN_WBEM --EID 4 --PVER 03.14.00 --OSTYP 39 --OSVER 6.0.0 --EVTTYP 2 --IMD 5 --SFWVER 2.52 "
              "--SNAM srv1",
              l);
}

TEST_F(Forward, OnlyQualifyingAlertsOfHighdeckServersAreSent)
{
    highdeck();
    // From severity 3 on, an alert is sent whatever its provider and number, as "QN Fan" shows.
    // Below that the pair has to be a listed one, and the name is matched with its case, so "QN
    // test" fails. The number is read from the leading digits: "4x" counts as 4 and passes, "x4"
    // counts as 0 and does not.
    struct {
        const char* provider;
        const char* eventID;
        int severity;
        bool sent;
    } cases[] = {
        {"QN WBEM", "4", 2, true},   {"QN WBEM", "1", 0, true},    {"QN WBEM", "2", 2, false},
        {"QN FCHBA", "1", 2, true},  {"QN FCHBA", "4", 2, false},  {"QN Test", "1", 1, true},
        {"QN test", "1", 2, false},  {"QN Fan", "1", 2, false},    {"QN Fan", "1", 3, true},
        {"QN WBEM", "4x", 2, true},  {"QN WBEM", "x4", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " " + c.eventID);
        Sent s = send(c.provider, c.eventID, c.severity);
        EXPECT_EQ(0, s.result);
        EXPECT_EQ(c.sent ? 1u : 0u, s.commands.size());
        // An alert that does not qualify is turned away before the processor is opened.
        EXPECT_EQ(c.sent ? 1u : 0u, s.opens);
        if (!c.sent) {
            EXPECT_NE(std::string::npos, s.log.find(std::string("Not forwarded to EW since unsupported eventID ") +
                                                    std::to_string(atoi(c.eventID)) + " Providername " + c.provider +
                                                    " to forward to EW"));
        }
    }

    // Another maker's or product's processor: opened, closed, nothing sent.
    for (const char* ptr : {"/mp/productId", "/mp/iana"}) {
        // Puts the product ID back after the first pass, so that in the second the maker's number
        // alone is wrong.
        highdeck();
        fw.setState(ptr, 4097);
        Sent s = send("QN WBEM", "4", 3);
        EXPECT_EQ(0, s.result);
        EXPECT_TRUE(s.commands.empty());
        EXPECT_NE(std::string::npos, s.log.find("not forwarded to EW since not a Highdeck server"));
    }

    // No processor at all.
    fw.setState("/mp", nullptr);
    Sent s = send("QN WBEM", "4", 3);
    EXPECT_EQ(1, s.result);
    EXPECT_NE(std::string::npos, s.log.find("BMC_open() failed: "));
}

TEST_F(Forward, TheEnclosureManagersAnswers)
{
    // A result other than 0 is returned as it is; with result 0, a status other than 0 is returned
    // as 1, whatever its value. An unknown result is logged in hexadecimal, 0x5c as "5c".
    struct {
        int result, status;
        int returned;
        const char* line;
    } cases[] = {
        {0, 0, 0, nullptr},
        {221, 0, 221, "Command time out."},
        {238, 0, 238, "The size of stdout or stderr is not enough."},
        {170, 0, 170, "The pointer to the stdout or stderr is NULL."},
        {0x5c, 0, 0x5c, "Unknown interface error(5c)."},
        {0, 1, 1, "Provided command input data is not complete."},
        {0, 2, 1, "Internal error - internal error detected - memory could not be allocated, etc."},
        {0, 3, 1, "Error in index - given handle number does not match any currently outstanding requests."},
        {0, 4, 1, "Cli entries full - maximum number of outstanding ipmi cli entries has been reached."},
        {0, 5, 1, "Invalid command - provided command is not supported via the ipmi cli interface."},
        {0, 6, 1, "Internal error - internal error detected - memory could not be allocated, etc."},
        {0, 7, 1, "Response does not fit into cli response message - output data > excess data lost."},
        {0, 8, 1, "Length exceeded - argument or environment variable length exceeded limit."},
        {0, 9, 1, "Unknown response error."},
    };
    highdeck();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + "/" + std::to_string(c.status));
        fw.setState("/mp/enclosureCommands", {{"MPEventGen", {{"result", c.result}, {"status", c.status}}}});
        Sent s = send("QN WBEM", "4", 3);
        EXPECT_EQ(c.returned, s.result);
        if (c.line) {
            EXPECT_NE(std::string::npos, s.log.find(std::string("[Info] ") + c.line)) << s.log;
        }
    }
}

TEST_F(Forward, MissingSystemFactsLeaveTheirOptionsOut)
{
    highdeck();
    fw.setState("/mp/uuid", "7E1D5B08");
    Sent s = send("QN WBEM", "4", 3, nullptr, false);
    EXPECT_EQ("--PNAM QN_WBEM --EID 4 --PVER 03.14.00 --OSTYP 39 --OSVER 6.0.0 --EVTTYP 2 --IMD 5 --SGUID 7E1D5B08 "
              "--SFWVER  --SNAM srv1",
              line(s));
    // Both --OSVER and --SNAM disappear, but the alert is still sent with the facts that remain.
    fw.setState("/server/kernel/unameFails", true); // no release and no host name
    s = send("QN WBEM", "4", 3, nullptr, false);
    EXPECT_EQ("--PNAM QN_WBEM --EID 4 --PVER 03.14.00 --OSTYP 39 --EVTTYP 2 --IMD 5 --SGUID 7E1D5B08 --SFWVER ",
              line(s));
    EXPECT_NE(std::string::npos, s.log.find("gethostname Error="));
}

} // namespace
