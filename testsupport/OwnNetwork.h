#ifndef KAV_TESTSUPPORT_OWNNETWORK_H
#define KAV_TESTSUPPORT_OWNNETWORK_H
// For a test that needs a network of its own (a privileged port, a socket
// table of its own): the test program started anew to run the test under
// way alone, so that it may enter a network namespace of its own
// (KAVTest::privateNetwork) before it has another thread.
//
//   if (!KAVTest::inOwnNetwork())
//       return;
//   ASSERT_EQ("", KAVTest::privateNetwork());

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace KAVTest {

// True in that start, where the test goes on; elsewhere the test's
// outcome is that start's.
inline bool inOwnNetwork()
{
    if (getenv("KAV_OWN_NETWORK_TEST"))
        return true;
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + t->test_suite_name() + "." + t->name();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("KAV_OWN_NETWORK_TEST", "1", 1);
        execl("/proc/self/exe", "own-network", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    EXPECT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test in its own network: " << status;
    return false;
}

} // namespace KAVTest

#endif
