// kavcimxml's command line as a user gives it: the counts and sizes it
// takes (the front then serves) and those it refuses before it starts
// (exit 2, a message naming the option and what it was given).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Login.h"
#include "TestSupport.h"

namespace {

struct Ran {
    bool served = false; // it said it serves (and then stopped on SIGTERM, exit 0)
    int status = 0;      // as waitpid has it
    std::string said;    // on its standard error
    std::string line;    // the first it wrote on its standard output
};

// kavcimxml with those options besides its own socket, credentials and
// port (no object manager answers; none is needed to start): once it
// serves it is stopped.
Ran run(const std::vector<std::string>& options)
{
    KAVTest::TempDir dir;
    KAVTest::writeFile(dir("credentials"), "root:" + CimXml::hashPassword("secret") + "\n");
    Ran ran;
    if (chmod(dir("credentials").c_str(), 0600) != 0) {
        ADD_FAILURE() << "chmod";
        return ran;
    }
    std::vector<std::string> args = {"kavcimxml", "--socket", dir("om.sock"), "--credentials", dir("credentials"),
                                     "--port", "0", "--bind", "127.0.0.1"};
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return ran;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int err = open(dir("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (err < 0 || dup2(err, 2) < 0 || dup2(out[1], 1) < 0)
            _exit(126);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(KAVCIMXML, argv.data());
        _exit(127);
    }
    close(out[1]);
    // Its line that it serves, or the end of its output as it exits.
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1)
        line += c;
    ran.served = line.find("kavcimxml: serving HTTP on 127.0.0.1 port ") == 0;
    ran.line = line;
    if (ran.served)
        kill(pid, SIGTERM);
    close(out[0]);
    if (waitpid(pid, &ran.status, 0) != pid)
        ADD_FAILURE() << "waitpid";
    ran.said = KAVTest::readFile(dir("stderr"));
    return ran;
}

void expectServed(const Ran& ran)
{
    EXPECT_TRUE(ran.served) << ran.said;
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.status << " " << ran.said;
}

void expectRefused(const Ran& ran, const std::string& why)
{
    EXPECT_FALSE(ran.served);
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 2) << ran.status;
    EXPECT_NE(std::string::npos, ran.said.find(why)) << ran.said;
}

// The sizes in bytes are whole numbers, with K, M or G after them for KiB,
// MiB or GiB; the rest, and 0, are refused before the front starts. The
// bodies' budget holds at least one body of the limit: the units' exact
// sizes show where one just holds it and where it falls a byte short.
TEST(CommandLine, SizesTakeUnitsAndTheRestIsRefused)
{
    const struct {
        std::vector<std::string> options;
        const char* refused; // none: served
    } cases[] = {
        {{"--answer-budget", "256M"}, nullptr},
        {{"--answer-budget", "1"}, nullptr},
        {{"--body-budget", "1G"}, nullptr},
        {{"--body-budget", "16777216"}, nullptr}, // (one body of the default limit)
        {{"--max-body", "1024", "--body-budget", "1K"}, nullptr},
        {{"--max-body", "1025", "--body-budget", "1K"}, "must hold one body of --max-body"},
        {{"--max-body", "1M", "--body-budget", "1048576"}, nullptr},
        {{"--max-body", "1048577", "--body-budget", "1M"}, "must hold one body of --max-body"},
        {{"--max-body", "1G", "--body-budget", "1073741823"}, "must hold one body of --max-body"},
        {{"--body-budget", "16777215"}, "must hold one body of --max-body"},
        {{"--answer-budget", "256MB"}, "--answer-budget needs a number of bytes from 1 to "},
        {{"--answer-budget", "-1"}, "not \"-1\""},
        {{"--answer-budget", "0"}, "not \"0\""},
        {{"--answer-budget", "0K"}, "not \"0K\""},
        {{"--answer-budget", ""}, "not \"\""},
        {{"--answer-budget", "K"}, "not \"K\""},
        {{"--answer-budget", "+5"}, "not \"+5\""},
        {{"--answer-budget", "1.5M"}, "not \"1.5M\""},
        {{"--answer-budget", "1 M"}, "not \"1 M\""},
        {{"--answer-budget", "0x10"}, "not \"0x10\""},
        {{"--body-budget", "18446744073709551616"}, "--body-budget needs a number of bytes"},
        {{"--body-budget", "17179869184G"}, "not \"17179869184G\""},
        {{"--max-body", "12kB"}, "--max-body needs a number of bytes"},
    };
    for (const auto& c : cases) {
        std::string given;
        for (const std::string& o : c.options)
            given += o + " ";
        SCOPED_TRACE(given);
        std::vector<std::string> options = c.options;
        options.push_back("--no-export");
        Ran ran = run(options);
        if (c.refused)
            expectRefused(ran, c.refused);
        else
            expectServed(ran);
    }
}

// The counts of object-manager connections, export senders and destinations
// are taken up to the most documented; one past it, and what is no whole
// number, are refused.
TEST(CommandLine, CountsAreTakenUpToTheirMost)
{
    const struct {
        const char* option;
        const char* value;
        bool served;
    } cases[] = {
        {"--export-senders", "1", true},
        {"--export-senders", "1024", true},
        {"--export-senders", "1025", false},
        {"--export-destinations", "1", true},
        {"--export-destinations", "1048576", true},
        {"--export-destinations", "1048577", false},
        {"--om-connections", "1", true},
        {"--om-connections", "1024", true},
        {"--om-connections", "1025", false},
        {"--om-connections", "0", false},
        {"--om-connections", "8x", false},
        {"--om-connections", "-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        Ran ran = run({c.option, c.value});
        if (c.served)
            expectServed(ran);
        else
            expectRefused(ran, std::string(c.option) + " needs a number from 1 to ");
    }
}

// The port is a number from 1 to 65535 in digits only (0: any free one);
// whatever else is given is refused, however much of it reads as a number.
TEST(CommandLine, APortIsANumberFrom1To65535)
{
    // A port of loopback none takes meanwhile: bound here, not listening,
    // and shared (both ends reuse the address) with the front, which listens.
    int held = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(0, bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ASSERT_EQ(0, getsockname(held, reinterpret_cast<sockaddr*>(&a), &length));
    const std::string port = std::to_string(ntohs(a.sin_port));
    {
        SCOPED_TRACE("--port " + port);
        Ran ran = run({"--port", port, "--no-export"});
        expectServed(ran);
        EXPECT_EQ("kavcimxml: serving HTTP on 127.0.0.1 port " + port + "\n", ran.line);
    }
    close(held);
    const char* const refused[] = {"abc", "", "59x9", "4294967297", "65536", "-1", "+80", " 80", "80 ", "0x50", "1e3"};
    for (const char* v : refused) {
        SCOPED_TRACE(std::string("--port \"") + v + "\"");
        expectRefused(run({"--port", v, "--no-export"}), std::string("--port needs a number from 0 to 65535") +
                                                             " (0: any free one), not \"" + v + "\"");
    }
}

} // namespace
