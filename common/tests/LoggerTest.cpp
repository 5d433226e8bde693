/*
 * Checks Logger by what it leaves behind: a marker file under the temporary root's /tmp, named for
 * a log source and a sink type, switches a sink on, and the tests read back the text log, the XML
 * log or the captured standard output. Markers are laid before the Logger that should find them is
 * made. The fixture supplies the temporary root, the working directory the logs land in and the
 * helpers that read them. The tests go from marker rules through record layout, escaping, file
 * modes, filter and length limits to sinks shared by copies, assignments and threads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Logger.h"
#include "TestSupport.h"

using KAVTest::fileExists;
using KAVTest::makeMarker;
using KAVTest::readFile;
using KAVTest::splitLines;

namespace {

// The record that stands in for a message over the length limit; LengthRules compares it character
// for character.
const char Notice[] = "<<<< logger msg over max len, cannot log this message! >>>";
// The fraction is six digits after a colon, not a dot. Keep this free of capture groups:
// ConcurrentWritersNeverInterleave splices it in front of its own groups and counts on them being
// 1 and 2.
const std::string TimeRe = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{6})";

class LoggerTest : public ::testing::Test {
protected:
    KAVTest::TempRoot root;
    KAVTest::TempDir cwd{true}; // log files are written to the current directory

    void SetUp() override { KAV_NEED_ROOT("the logger follows only root-owned markers, and only root makes them"); }
    void marker(const std::string& name, uid_t uid = 0) { makeMarker(root("/tmp/" + name), uid); }
    std::string text(const std::string& src) { return readFile(cwd(src + ".log")); }
    std::string xml(const std::string& src) { return readFile(cwd(src + ".log.xml")); }
};

struct MarkerCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only
    // characters googletest allows there, which rules out spaces and dashes.
    const char* name;
    std::vector<std::pair<std::string, uid_t>> markers; // created before the Logger
    bool symlinkMarker;                                 // Src.text is a link to a root-owned file
    bool textOn;
};

class LoggerMarkerTest : public LoggerTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(LoggerMarkerTest, TextSinkFollowsRootOwnedMarkers)
{
    const MarkerCase& c = GetParam();
    for (const auto& m : c.markers)
        marker(m.first, m.second);
    // Both the link and its target belong to root, so ownership alone would let this marker count;
    // it has to be refused for being a link.
    if (c.symlinkMarker) {
        marker("target", 0);
        ASSERT_EQ(0, symlink(root("/tmp/target").c_str(), root("/tmp/Src.text").c_str()));
    }
    {
        Logger log("Src");
        log.info("hello %d", 1);
    }
    if (c.textOn) {
        auto lines = splitLines(text("Src"));
        ASSERT_EQ(1u, lines.size());
        EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[)" + TimeRe + R"(\]\[Src\]\[Info\] hello 1)")))
            << lines[0];
    } else {
        EXPECT_FALSE(fileExists(cwd("Src.log")));
    }
}

// In otherType the root-owned Src.texts merely starts with the right name, so a marker has to
// match in full, and Src.xml fails by its owner. A source's own marker and KAVLogAll each suffice
// alone.
INSTANTIATE_TEST_SUITE_P(
    Markers, LoggerMarkerTest,
    ::testing::Values(MarkerCase{"none", {}, false, false},
                      MarkerCase{"sourceOwnedByUser", {{"Src.text", 1000}}, false, false},
                      MarkerCase{"sourceOwnedByRoot", {{"Src.text", 0}}, false, true},
                      MarkerCase{"allOwnedByRoot", {{"KAVLogAll.text", 0}}, false, true},
                      MarkerCase{"allOwnedByUser", {{"KAVLogAll.text", 1000}}, false, false},
                      MarkerCase{"otherSource", {{"Other.text", 0}}, false, false},
                      MarkerCase{"otherType", {{"Src.xml", 1000}, {"Src.texts", 0}}, false, false},
                      MarkerCase{"symlinkToRootFile", {}, true, false}),
    [](const ::testing::TestParamInfo<MarkerCase>& i) { return std::string(i.param.name); });

TEST_F(LoggerTest, DirectoryNamedLikeMarkerDoesNotCount)
{
    // The directory is root's, like a good marker, so only its file type can rule it out.
    ASSERT_EQ(0, mkdir(root("/tmp/Src.text").c_str(), 0755));
    Logger log("Src");
    log.info("x");
    EXPECT_FALSE(fileExists(cwd("Src.log")));
}

TEST_F(LoggerTest, NoMarkerOpensNothingAndWritesNothing)
{
    KAVTest::StdoutCapture out;
    {
        Logger log("Src");
        EXPECT_FALSE(log.detectAndSetOutput("Src"));
        log.info("a");
        log.warn("b");
        log.error("c");
    }
    EXPECT_EQ("", out.text());
    // Looks at the whole directory, so a log made under an unexpected name fails the test too.
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
    EXPECT_FALSE(fileExists(cwd("Src.log")));
    EXPECT_FALSE(fileExists(cwd("Src.log.xml")));
}

TEST_F(LoggerTest, LevelsHaveTheirNamesInEverySink)
{
    marker("Src.text");
    marker("Src.xml");
    marker("Src.stdout");
    KAVTest::StdoutCapture out;
    {
        Logger log("Src");
        log.appendLogSource(":Fan");
        log.info("i %s", "one");
        log.warn("w %s", "two");
        log.error("e %s", "three");
    }
    std::string so = out.text();
    const char* expect[][2] = {{"Info", "i one"}, {"Warn", "w two"}, {"Error", "e three"}};
    auto tl = splitLines(text("Src"));
    auto sl = splitLines(so);
    ASSERT_EQ(3u, tl.size());
    ASSERT_EQ(3u, sl.size());
    for (int i = 0; i < 3; ++i) {
        // One pattern serves both sinks: the text log and standard output must lay out a record
        // identically.
        std::regex re(R"(\[)" + TimeRe + R"(\]\[Src:Fan\]\[)" + expect[i][0] + R"(\] )" + expect[i][1]);
        EXPECT_TRUE(std::regex_match(tl[i], re)) << tl[i];
        EXPECT_TRUE(std::regex_match(sl[i], re)) << sl[i];
    }
    std::string x = xml("Src");
    EXPECT_EQ(0u, x.find("<?xml version=\"1.0\"?>\n<logfile>\n<logmsg>\n   <timestamp>"));
    std::regex rec("<logmsg>\n   <timestamp>" + TimeRe +
                   "</timestamp>\n   <source>Src:Fan</source>\n   <level>Warn</level>\n"
                   "   <message>w two</message>\n</logmsg>\n");
    // A search, not a full match, since the Warn record sits between the Info and Error ones.
    EXPECT_TRUE(std::regex_search(x, rec)) << x;
}

TEST_F(LoggerTest, XmlHeaderOnlyWhenTheFileIsNewAndOutsideTextIsEscaped)
{
    marker("Src.xml");
    {
        Logger first("Src");
        // Format and arguments together hold all five characters XML reserves, so escaping must
        // cover the finished message and not just the arguments.
        first.info("fan <%s> & \"%s\"", "3", "ok's");
    }
    {
        // The first Logger is gone by now, so this one finds a log that already has its header and
        // must append without writing another.
        Logger second("Src");
        second.info("again");
    }
    std::string x = xml("Src");
    size_t first = x.find("<?xml");
    EXPECT_EQ(0u, first);
    EXPECT_EQ(std::string::npos, x.find("<?xml", 1));
    EXPECT_NE(std::string::npos, x.find("<message>fan &lt;3&gt; &amp; &quot;ok&apos;s&quot;</message>")) << x;
    EXPECT_NE(std::string::npos, x.find("<message>again</message>"));
    // A real XML parser accepts the log once the never-written end tag is added.
    std::string closed = cwd("closed.xml");
    KAVTest::writeFile(closed, x + "</logfile>\n");
    std::string cmd = "xmllint --noout '" + closed + "' 2>&1";
    EXPECT_EQ(0, system(cmd.c_str()));
}

// The logs may hold what only their user should read: new files are made
// for that user alone, whatever the process's umask.
TEST_F(LoggerTest, NewLogFilesAreTheirUsersAlone)
{
    marker("Src.text");
    marker("Src.xml");
    // With no mask bits set, the 0600 expected below can come only from the mode the logger itself
    // asks for.
    mode_t old = umask(0);
    {
        Logger log("Src");
        log.info("x");
    }
    // Restored before the assertions, because a failing ASSERT returns at once and would leave the
    // whole process with an empty mask.
    umask(old);
    for (const char* name : {"Src.log", "Src.log.xml"}) {
        struct stat st;
        ASSERT_EQ(0, lstat(cwd(name).c_str(), &st)) << name;
        EXPECT_EQ(0600u, st.st_mode & 07777) << name;
    }
}

TEST_F(LoggerTest, FilterLetsOnlyItsLevelsThrough)
{
    marker("Src.text");
    // The filter is a set of bits, not a threshold: 10 is 8 + 2 and passes Info and Error while
    // holding back the Warn between them.
    struct {
        uint8_t filter;
        const char* expected;
    } cases[] = {{Logger::FilterNone, ""},     {0, ""},         {Logger::FilterInfo, "I"},
                 {Logger::FilterWarn, "W"},    {Logger::FilterError, "E"},
                 {Logger::FilterAll, "IWE"},   {10, "IE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        // Logs are appended to, so records of the previous case would otherwise be counted in this
        // one.
        unlink(cwd("Src.log").c_str());
        {
            Logger log("Src");
            EXPECT_EQ(Logger::FilterAll, log.getFilter());
            log.setFilter(c.filter);
            log.info("I");
            log.warn("W");
            log.error("E");
        }
        std::string got;
        // Each message is a single letter, so the last characters of the lines spell out which
        // levels got through, in order.
        for (const auto& l : splitLines(text("Src")))
            got += l.substr(l.size() - 1);
        EXPECT_EQ(c.expected, got);
    }
}

TEST_F(LoggerTest, LengthRules)
{
    marker("Src.text");
    // A format over 512 characters logs nothing. Otherwise the notice replaces the message once
    // the formatted length reaches 512 minus the format's length. With the 10-character format the
    // bound is 502: 8 + 494 = 502 gives the notice, 8 + 493 = 501 is still written.
    struct {
        const char* name;
        size_t formatLen;  // a format of this many characters, all 'f' ...
        size_t argLen;     // ... followed by "%s" with an argument of this length
        const char* expect; // "none", "notice" or "text"
    } cases[] = {
        {"format513", 513, 0, "none"},
        {"format512", 512, 0, "notice"},
        {"format511", 511, 0, "notice"},       // formatted 511 >= 512 - 511
        {"short255", 255, 0, "text"},          // 255 < 512 - 255
        {"short256", 256, 0, "notice"},       // 256 >= 512 - 256
        {"tenFormat502", 8, 494, "notice"},    // format "ffffffff%s" is 10 characters
        {"tenFormat501", 8, 493, "text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(cwd("Src.log").c_str());
        std::string fmt(c.formatLen, 'f');
        std::string arg(c.argLen, 'a');
        if (c.argLen > 0)
            fmt += "%s";
        {
            Logger log("Src");
            log.info(fmt.c_str(), arg.c_str());
        }
        auto lines = splitLines(text("Src"));
        if (std::string(c.expect) == "none") {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(1u, lines.size());
        // The search starts at the level, so it skips the brackets before it and takes everything
        // after "[Info] ".
        std::string msg = lines[0].substr(lines[0].find("] ", lines[0].find("[Info]")) + 2);
        if (std::string(c.expect) == "notice")
            EXPECT_EQ(Notice, msg);
        else
            EXPECT_EQ(std::string(c.formatLen, 'f') + arg, msg);
    }
}

TEST_F(LoggerTest, ConversionsInArgumentsAreWrittenLiterally)
{
    marker("Src.text");
    marker("Src.xml");
    marker("Src.stdout");
    KAVTest::StdoutCapture out;
    {
        Logger log("Src");
        // If a sink used the finished message as a format again, %s and %n would reach for
        // arguments that are not there.
        log.info("name %s", "%s%n%d 100%");
    }
    std::string so = out.text();
    EXPECT_NE(std::string::npos, text("Src").find("] name %s%n%d 100%\n"));
    EXPECT_NE(std::string::npos, so.find("] name %s%n%d 100%\n"));
    EXPECT_NE(std::string::npos, xml("Src").find("<message>name %s%n%d 100%</message>"));
}

TEST_F(LoggerTest, CopiesShareSinksAndOnlyTheOwnerCloses)
{
    marker("Src.text");
    // On the heap so that it can be destroyed while the Logger assigned from it still lives.
    Logger* owner = new Logger("Src");
    {
        Logger copy(*owner);
        // Changes the copy's source alone: the owner's next record still says [Src].
        copy.appendLogSource(":Copy");
        copy.info("from copy");
    } // destroying the copy closes nothing
    owner->info("owner after copy");
    Logger assigned;
    assigned = *owner;
    assigned.info("from assigned");
    delete owner; // closes the file
    assigned.info("after owner"); // the owner is gone: nothing is written, no crash
    auto lines = splitLines(text("Src"));
    // Three records from four calls made after the copy was taken: the one after the owner's
    // deletion must leave no trace.
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("[Src:Copy][Info] from copy"));
    EXPECT_NE(std::string::npos, lines[1].find("[Src][Info] owner after copy"));
    EXPECT_NE(std::string::npos, lines[2].find("[Src][Info] from assigned"));
}

TEST_F(LoggerTest, AssigningToAnOwnerClosesWhatItOwned)
{
    marker("A.text");
    marker("B.text");
    Logger a("A");
    Logger b("B");
    a.info("a1");
    // The source comes along with the sinks, so a2 appears in B's log labelled [B].
    a = b; // a's own file is closed; a now writes through b's sinks
    a.info("a2");
    b.info("b1");
    EXPECT_EQ(1u, splitLines(text("A")).size());
    auto lines = splitLines(text("B"));
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("[B][Info] a2"));
    // Sources set later change what is written, not where.
    b.setLogSource("Renamed");
    b.info("b2");
    // Read while both Loggers are alive, so a record must be in the file as soon as the call
    // returns.
    EXPECT_NE(std::string::npos, text("B").find("[Renamed][Info] b2"));
    EXPECT_EQ("Renamed", b.getLogSource());
}

TEST_F(LoggerTest, ConcurrentWritersNeverInterleave)
{
    marker("Src.text");
    marker("Src.xml");
    marker("Src.stdout");
    // At most 8 threads fit the pattern below, which allows the letters a to h and a single digit
    // for the thread.
    const int threads = 8, perThread = 200;
    KAVTest::StdoutCapture out;
    {
        Logger owner("Src");
        std::vector<std::thread> ts;
        for (int t = 0; t < threads; ++t) {
            ts.emplace_back([&owner, t] {
                // Each thread logs through its own copy, so the sources differ while the sinks are
                // shared. The owner outlives them all because the joins come before its scope
                // ends.
                Logger mine(owner);
                mine.appendLogSource(":T" + std::to_string(t));
                std::string payload(100, static_cast<char>('a' + t));
                for (int i = 0; i < perThread; ++i)
                    mine.info("%d %s", i, payload.c_str());
            });
        }
        for (auto& t : ts)
            t.join();
    }
    std::string so = out.text();
    // One letter and 99 repeats of it make up the 100-character payload, so a piece of another
    // thread's record inside it breaks the match.
    std::regex line(R"(\[)" + TimeRe + R"(\]\[Src:T(\d)\]\[Info\] \d+ ([a-h])\2{99})");
    for (const std::string& sink : {text("Src"), so}) {
        auto lines = splitLines(sink);
        ASSERT_EQ(static_cast<size_t>(threads * perThread), lines.size());
        for (const auto& l : lines) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, line)) << l;
            // Thread 3 must carry the letter d: this catches a source joined to another thread's
            // payload, which the pattern alone would accept.
            EXPECT_EQ(m[1].str()[0] - '0', m[2].str()[0] - 'a');
        }
    }
    std::string x = xml("Src");
    size_t records = 0;
    for (size_t p = x.find("<logmsg>\n   <timestamp>"); p != std::string::npos;
         p = x.find("<logmsg>\n   <timestamp>", p + 1)) {
        size_t end = x.find("</logmsg>\n", p);
        ASSERT_NE(std::string::npos, end);
        // Starting one character in skips this record's own opening tag, so a tag found before the
        // end means a second record began inside the first.
        EXPECT_EQ(std::string::npos, x.substr(p + 1, end - p).find("<logmsg>"));
        ++records;
    }
    EXPECT_EQ(static_cast<size_t>(threads * perThread), records);
}

} // namespace
