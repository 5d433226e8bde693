#ifndef KAV_TESTSUPPORT_OWNPROCESS_H
#define KAV_TESTSUPPORT_OWNPROCESS_H
// For code that keeps state for the life of its process: a test program's
// main that runs every test in a process of its own. Without a filter on
// the command line the program starts itself once per test, with that
// test's name as the filter, and fails when any of them fails. Given a
// share of the tests (GoogleTest's GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX) it starts only the tests of its share, each run
// whole.
//
//   int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace KAVTest {

inline int runEachTestAlone(int argc, char** argv)
{
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || strncmp(argv[i], "--gtest_filter", 14) == 0 || strncmp(argv[i], "--gtest_list", 12) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (filtered)
        return RUN_ALL_TESTS();
    std::vector<std::string> names;
    const ::testing::UnitTest& u = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < u.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *u.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }
    const char* total = getenv("GTEST_TOTAL_SHARDS");
    const char* index = getenv("GTEST_SHARD_INDEX");
    if (total != nullptr && index != nullptr && atoi(total) > 0) {
        size_t shards = static_cast<size_t>(atoi(total)), mine = static_cast<size_t>(atoi(index));
        std::vector<std::string> share;
        for (size_t k = 0; k < names.size(); ++k)
            if (k % shards == mine)
                share.push_back(names[k]);
        names.swap(share);
        // A child runs its one test whatever share that test falls in.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
    }
    int failed = 0;
    for (const std::string& n : names) {
        std::string filter = "--gtest_filter=" + n;
        pid_t pid = fork();
        if (pid == 0) {
            execl("/proc/self/exe", argv[0], filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "FAILED: %s\n", n.c_str());
            ++failed;
        }
    }
    printf("%zu tests, each in its own process: %d failed\n", names.size(), failed);
    return failed ? 1 : 0;
}

} // namespace KAVTest

#endif
