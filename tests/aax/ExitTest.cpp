// A host process that ends with exit() while the deliverable's objects are alive ends with the status it asked
// for, in each state a host can be in; one that released everything first leaves none of the module's threads
// (label gui: the child process opens windows on the display).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Runs the exit host in `state` and describes how it ended: "status N", "signal N" or "hung".
std::string EndOf(const std::string& state)
{
    const std::string path = BH_EXIT_HOST;
    char* const args[] = {const_cast<char*>(path.c_str()), const_cast<char*>(state.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, args, environ) != 0)
        return "not started";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return "hung";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

TEST(HostExit, EndsWithTheHostsStatusWhateverIsStillAlive)
{
    for (const char* state : {"effect", "gui", "view", "in-report"})
        EXPECT_EQ(EndOf(state), "status 0") << state;
}

// Nothing of the framework can be touched under a host thread that holds the message thread's role and never
// hands it back, so its timer thread may run on into the destruction of the statics, which the thread sanitizer
// reports: here the process must only end, without hanging or a crash.
TEST(HostExit, EndsWhileAnotherHostThreadHoldsTheMessageThread)
{
    const std::string end = EndOf("role-held");
    EXPECT_NE(end, "hung");
    EXPECT_EQ(end.rfind("signal", 0), std::string::npos) << end;
}

TEST(HostExit, AnOrderlyReleaseAndUnloadLeaveNoThreadOfTheModule)
{
    EXPECT_EQ(EndOf("released"), "status 0");
}
