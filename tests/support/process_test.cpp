// process_test.cpp -- what a test starts does not outlive it.
#include "process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Process, AChildEndsWhenTheTestThatStartedItDies)
{
    // Orphans come back to this process, so it can see how the child ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test binary that starts a long-lived program and then dies without cleaning up.
        support::Process sleeper({"sh", "-c", "echo up; exec sleep 60"});
        const pid_t pid = sleeper.waitForLine("up", std::chrono::seconds(60)) ? sleeper.pid() : -1;
        (void)!write(fds[1], &pid, sizeof pid);
        _exit(0);
    }
    close(fds[1]);
    pid_t sleeper = -1;
    ASSERT_EQ(read(fds[0], &sleeper, sizeof sleeper), ssize_t(sizeof sleeper));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(test, &status, 0), test);
    ASSERT_GT(sleeper, 0);
    ASSERT_EQ(waitpid(sleeper, &status, 0), sleeper);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the sleeper ran to its end";
}

} // namespace
