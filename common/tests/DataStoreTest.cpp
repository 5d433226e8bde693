// The data store's file: its bytes, its reading of hand-edited files, its
// encoding of keys and values, and what a failed or killed write leaves.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "DataStoreTxt.h"
#include "PrivateMounts.h"
#include "TestSupport.h"

using KAV::DataStore;
using KAV::DataStoreError;
using KAV::DataStoreTxt;

namespace {

// Each test gets a temporary root of its own, under which the store's fixed path is placed, so no
// test sees another's file or the system's.
class Store : public ::testing::Test {
protected:
    std::string file() const { return root("/etc/cim/KAVTest.txt"); }
    std::string bytes() const { return KAVTest::readFile(file()); }
    KAVTest::TempRoot root;
};

TEST_F(Store, WritesPlainEntriesInFirstStoredOrder)
{
    std::unique_ptr<DataStore> s(KAV::makeDataStore("KAVTest"));
    struct stat st;
    ASSERT_EQ(0, stat(file().c_str(), &st));
    // The mask drops the file type and keeps the permission bits: the owner alone may read or
    // write.
    EXPECT_EQ(0600u, st.st_mode & 07777);
    // Opening a store already creates its file, empty.
    EXPECT_EQ("", bytes());
    EXPECT_EQ(0, s->storeString("k", "1"));
    // A key stored again keeps its place: k stays before j although its value is the newer one.
    EXPECT_EQ(0, s->storeString("k", "100"));
    EXPECT_EQ(0, s->storeString("j", "2"));
    EXPECT_EQ("k 100\r\nj 2\r\n", bytes());
    EXPECT_EQ(0, s->storeString("k", "7")); // shorter: no trace of the longer
    EXPECT_EQ("k 7\r\nj 2\r\n", bytes());
    EXPECT_EQ("7", s->fetchString("k"));
    ASSERT_EQ(0, stat(file().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777); // the rewritten file too

    EXPECT_EQ(0, s->storeBool("b", true));
    // The largest 64 bit value, and below it a negative time, must come back unchanged from their
    // decimal text.
    EXPECT_EQ(0, s->storeUint64("u", 18446744073709551615ull));
    EXPECT_EQ(0, s->storeTimeT("t", -5));
    EXPECT_EQ("k 7\r\nj 2\r\nb 1\r\nu 18446744073709551615\r\nt -5\r\n", bytes());
    EXPECT_TRUE(s->fetchBool("b"));
    EXPECT_EQ(18446744073709551615ull, s->fetchUint64("u"));
    EXPECT_EQ(-5, s->fetchTimeT("t"));

    // Absent keys, and texts of another kind, give the defaults.
    EXPECT_EQ("", s->fetchString("none"));
    EXPECT_FALSE(s->fetchBool("none"));
    EXPECT_EQ(0u, s->fetchUint64("none"));
    // A missing time reads as -1, which is also a time that could be stored; exists() tells the
    // two apart.
    EXPECT_EQ(-1, s->fetchTimeT("none"));
    EXPECT_EQ(0, s->storeString("x", "abc"));
    EXPECT_FALSE(s->fetchBool("x"));
    EXPECT_EQ(0u, s->fetchUint64("x"));
    EXPECT_EQ(-1, s->fetchTimeT("x"));
    EXPECT_TRUE(s->exists("x"));
    EXPECT_FALSE(s->exists("X")); // case counts
}

TEST_F(Store, ReadsHandEditedFilesAndRemovesEveryCopy)
{
    // Tabs and spaces in a row separate like one space, and lines may end with or without a
    // carriage return. "lone" has no value and is no entry, words after the value are ignored, and
    // the first of two equal keys counts.
    KAVTest::writeFile(file(), "Port1  \t 1\nport1 0\r\n lone\r\nPort1 9\r\nk v extra\r\nlast 5");
    DataStoreTxt s("KAVTest");
    EXPECT_EQ("1", s.fetchString("Port1"));
    EXPECT_EQ("0", s.fetchString("port1"));
    EXPECT_EQ("v", s.fetchString("k"));
    EXPECT_FALSE(s.exists("lone"));
    EXPECT_FALSE(s.exists("extra"));
    EXPECT_EQ("5", s.fetchString("last"));
    // The new entry must start a line of its own, or it would run into "last 5" and spoil both.
    EXPECT_EQ(0, s.storeString("new", "1")); // after a last line without its end
    EXPECT_EQ("5", s.fetchString("last"));
    EXPECT_EQ("1", s.fetchString("new"));
    // remove() returns false when it succeeds, and also when there was nothing to remove; true
    // means failure. Both Port1 lines go, since taking the first alone would bring the old value 9
    // back.
    EXPECT_FALSE(s.remove("Port1"));
    // The rewrite keeps entries only, so "lone", "extra" and the extra blanks are gone and each
    // line ends the same way.
    EXPECT_EQ("port1 0\r\nk v\r\nlast 5\r\nnew 1\r\n", bytes());
    EXPECT_FALSE(s.remove("absent"));
    EXPECT_EQ("port1 0\r\nk v\r\nlast 5\r\nnew 1\r\n", bytes());
}

TEST_F(Store, AnyTextIsKeptWithoutBreakingItsNeighbours)
{
    // Has a blank, which would end the key in the file, and a "%20" of its own. Percent signs are
    // encoded too, giving "%2520", so that reading it back gives "%20" and not a blank.
    const std::string path = "//h/root/qnz:KAV_EthernetPort.DeviceID=\"Port 1\",Name=\"a%20b\"";
    DataStoreTxt s("KAVTest");
    EXPECT_EQ(0, s.storeString("before", "1"));
    EXPECT_EQ(0, s.storeString(path, "two words\r\nand a line"));
    EXPECT_EQ(0, s.storeString("after", "3"));
    EXPECT_EQ("before 1\r\n//h/root/qnz:KAV_EthernetPort.DeviceID=\"Port%201\",Name=\"a%2520b\" "
              "two%20words%0D%0Aand%20a%20line\r\nafter 3\r\n",
              bytes());
    DataStoreTxt again("KAVTest");
    EXPECT_EQ("two words\r\nand a line", again.fetchString(path));
    EXPECT_EQ("1", again.fetchString("before"));
    EXPECT_EQ("3", again.fetchString("after"));

    // What the file cannot hold is refused, and nothing else changes.
    std::string longest(DataStoreTxt::MaxToken, 'x');
    EXPECT_EQ(0, s.storeString(longest, longest));
    // This second store was opened before the write and still sees it, so values come from the
    // file and not from a copy made on opening.
    EXPECT_EQ(longest, again.fetchString(longest));
    std::string before = bytes();
    // A line needs both a key and a value, so neither may be empty. The limit holds for the
    // encoded text: 342 blanks take three bytes each, 1026 in all.
    for (const auto& kv : std::vector<std::pair<std::string, std::string>>{
             {"", "1"}, {"k", ""}, {longest + "x", "1"}, {"k", std::string(342, ' ')}}) {
        EXPECT_NE(0, s.storeString(kv.first, kv.second));
    }
    EXPECT_EQ(before, bytes());
}

TEST_F(Store, FilesThatCannotBeOpenedAreReported)
{
    // The link's target does not exist, so following it would create a file elsewhere; the check
    // after the catch makes sure none appeared.
    symlink(root("/etc/cim/elsewhere").c_str(), file().c_str());
    try {
        DataStoreTxt s("KAVTest");
        ADD_FAILURE() << "opened through a link";
    } catch (const DataStoreError& e) {
        EXPECT_EQ(strerror(ELOOP), e.getMessage());
    }
    EXPECT_FALSE(KAVTest::fileExists(root("/etc/cim/elsewhere")));
    EXPECT_THROW(KAV::makeDataStore("no/such/dir"), DataStoreError);
}

// A store on a read-only file system gives its values and refuses every
// write; where there is no store yet, none can be made.
TEST_F(Store, AReadOnlyStoreReadsAndRefusesWrites)
{
    // Mounting needs a mount namespace of its own, which also keeps the mount from the rest of the
    // system. Where the system grants none, the reason is shown and the test skipped.
    std::string why = KAVTest::privateMountNamespace();
    if (!why.empty())
        GTEST_SKIP() << why;
    {
        DataStoreTxt setup("KAVTest");
        ASSERT_EQ(0, setup.storeString("a", "1"));
    }
    std::string before = bytes();
    KAVTest::CoveredDirectory dir(root("/etc/cim"));
    ASSERT_EQ("", dir.readOnly());
    DataStoreTxt s("KAVTest");
    EXPECT_EQ("1", s.fetchString("a"));
    EXPECT_TRUE(s.exists("a"));
    EXPECT_NE(0, s.storeString("a", "2"));
    EXPECT_NE(0, s.storeString("b", "2"));
    // True is remove()'s failure result, and the value is still there afterwards.
    EXPECT_TRUE(s.remove("a"));
    EXPECT_EQ("1", s.fetchString("a"));
    EXPECT_EQ(before, bytes());
    try {
        DataStoreTxt none("KAVOther");
        ADD_FAILURE() << "made a store on a read-only file system";
    } catch (const DataStoreError& e) {
        EXPECT_EQ(strerror(EROFS), e.getMessage());
    }
}

TEST_F(Store, ThreadsShareOneStore)
{
    DataStoreTxt s("KAVTest");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&s, t] {
            for (int i = 0; i < 20; ++i) {
                // Each thread has five keys of its own and stores each four times. Writers thus
                // compete for the file but not for a key, and a lost update shows as a missing or
                // old value.
                std::string key = "t" + std::to_string(t) + "." + std::to_string(i % 5);
                EXPECT_EQ(0, s.storeUint64(key, static_cast<uint64_t>(i)));
                EXPECT_TRUE(s.exists(key));
            }
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 15; i < 20; ++i)
            EXPECT_EQ(static_cast<uint64_t>(i), s.fetchUint64("t" + std::to_string(t) + "." + std::to_string(i % 5)));
}

// ---- failures and crashes at each step of a write ----------------------

// A store whose Nth file-changing call (counted from 1) fails as on a full
// disk (a write keeps half its bytes, later writes, syncs and renames
// fail), or kills the process there (a write first keeps half its bytes).
class FaultyStore : public DataStoreTxt {
public:
    enum Mode { Fail, Kill };
    FaultyStore(Mode mode, int at) : DataStoreTxt("KAVTest"), _mode(mode), _at(at) {}
    // Moves the failing call out of reach, so that the calls after it go through.
    void heal() { _at = 1 << 30; }
    // Writes, syncs and renames share this one count, so a single number picks any step of a store
    // operation.
    int calls = 0;

protected:
    long sysWrite(int fd, const void* buf, size_t len) override
    {
        if (++calls < _at)
            return DataStoreTxt::sysWrite(fd, buf, len);
        // At the chosen call half the bytes reach the file. In Fail mode the short count is
        // returned as a success, as the system may do, and the next call then fails. A write of
        // one byte cannot be halved and fails at once.
        if (calls == _at && len > 1) {
            long n = DataStoreTxt::sysWrite(fd, buf, len / 2);
            if (_mode == Kill)
                raise(SIGKILL);
            return n;
        }
        return fault(ENOSPC);
    }
    int sysSync(int fd) override { return ++calls < _at ? DataStoreTxt::sysSync(fd) : fault(EIO); }
    int sysRename(const char* from, const char* to) override
    {
        return ++calls < _at ? DataStoreTxt::sysRename(from, to) : fault(EIO);
    }

private:
    int fault(int e)
    {
        // SIGKILL cannot be caught, so no destructor or clean-up code of the store runs.
        if (_mode == Kill)
            raise(SIGKILL);
        errno = e;
        return -1;
    }
    Mode _mode;
    int _at;
};

using Content = std::vector<std::pair<std::string, std::string>>;

// Reads in the order of the given keys, not of the file, and leaves out absent ones, so that
// contents compare by value alone.
Content contentOf(DataStoreTxt& s, const std::vector<std::string>& keys)
{
    Content c;
    for (const std::string& k : keys)
        if (s.exists(k))
            c.emplace_back(k, s.fetchString(k));
    return c;
}

struct Step {
    const char* what;
    // Evens out the two conventions: storeString() reports success as 0, remove() as false.
    std::function<bool(DataStore&)> run; // true when it reports success
};

const std::vector<std::string> keys = {"a", "b", "c", "d"};
const std::vector<Step> steps = {
    {"append", [](DataStore& s) { return s.storeString("d", "4") == 0; }},
    {"replace", [](DataStore& s) { return s.storeString("b", "twenty two") == 0; }},
    {"remove", [](DataStore& s) { return !s.remove("a"); }},
};
// The content before each step and after the last.
const std::vector<Content> states = {
    {{"a", "1"}, {"b", "2"}, {"c", "3"}},
    {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
    {{"a", "1"}, {"b", "twenty two"}, {"c", "3"}, {"d", "4"}},
    {{"b", "twenty two"}, {"c", "3"}, {"d", "4"}},
};

TEST_F(Store, AFailedWriteIsReportedAndLeavesTheOldContent)
{
    for (size_t step = 0; step < steps.size(); ++step) {
        // Moves the fault one call further each round and ends when the step succeeds, so the
        // number of calls a step makes need not be known here.
        for (int at = 1;; ++at) {
            SCOPED_TRACE(std::string(steps[step].what) + " failing at call " + std::to_string(at));
            ::unlink(file().c_str());
            {
                DataStoreTxt setup("KAVTest");
                for (const auto& kv : states[0])
                    ASSERT_EQ(0, setup.storeString(kv.first, kv.second));
                // Replays the earlier steps without faults, so that the step under test starts
                // from states[step].
                for (size_t i = 0; i < step; ++i)
                    ASSERT_TRUE(steps[i].run(setup));
            }
            FaultyStore s(FaultyStore::Fail, at);
            bool ok = steps[step].run(s);
            DataStoreTxt check("KAVTest");
            // Read through a fresh store, the file must match the reported result: the new content
            // on success, the old on failure, nothing between.
            EXPECT_EQ(states[ok ? step + 1 : step], contentOf(check, keys));
            EXPECT_FALSE(KAVTest::fileExists(file() + ".tmp"));
            if (ok)
                break;
            s.heal(); // the disk has room again: the store still works
            EXPECT_TRUE(steps[step].run(s));
            DataStoreTxt after("KAVTest");
            EXPECT_EQ(states[step + 1], contentOf(after, keys));
        }
    }
}

TEST_F(Store, AWriterKilledAtAnyStepLosesNothingStored)
{
    for (int at = 1;; ++at) {
        // Here one count runs through all three steps, so a kill can fall in any of them, with the
        // earlier ones already complete.
        SCOPED_TRACE("killed at call " + std::to_string(at));
        ::unlink(file().c_str());
        {
            // A killed writer cannot tidy up, and only the store's own file is removed above, so
            // this setup may run beside a leftover of the previous round.
            DataStoreTxt setup("KAVTest");
            for (const auto& kv : states[0])
                ASSERT_EQ(0, setup.storeString(kv.first, kv.second));
        }
        pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            FaultyStore s(FaultyStore::Kill, at);
            for (const Step& st : steps)
                if (!st.run(s))
                    _exit(2);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        DataStoreTxt check("KAVTest");
        Content c = contentOf(check, keys);
        bool known = false;
        // The kill may fall before or after a step takes effect, so any of the four states will
        // do; half a value or a lost neighbour matches none.
        for (const Content& s : states)
            known = known || s == c;
        EXPECT_TRUE(known) << bytes();
        // A normal exit means the kill number was beyond the last call, so all steps completed and
        // the loop can end.
        if (WIFEXITED(status)) {
            EXPECT_EQ(0, WEXITSTATUS(status));
            EXPECT_EQ(states.back(), c);
            EXPECT_GT(at, 8); // every step of the three writes was reached
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
    }
}

} // namespace
