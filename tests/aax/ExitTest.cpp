// A host process that ends with exit() while the deliverable's objects are alive, or while its own threads are
// still inside the module, ends with the status it asked for, in each state a host can be in; one that released
// everything first leaves none of the module's threads (label gui: the child process opens windows on the display).
#include "support/ChildEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string EndOf(const std::string& state, const std::string& status = "0", const std::string& delay = "0")
{
    return bh::test::EndOfChild({BH_EXIT_HOST, state, status, delay});
}

} // namespace

TEST(HostExit, EndsWithTheHostsStatusWhateverIsStillAlive)
{
    for (const char* state : {"effect", "gui", "view", "in-report"})
        EXPECT_EQ(EndOf(state), "status 0") << state;
    EXPECT_EQ(EndOf("view", "7"), "status 7");
}

// The host's cleanup, registered before it loaded the module, releases everything after the module's statics
// have gone: every call returns at once.
TEST(HostExit, ACleanupAfterTheModulesEndReleasesWithoutWaiting)
{
    for (const char* state : {"cleanup-effect", "cleanup-gui", "cleanup-view"})
        EXPECT_EQ(EndOf(state), "status 0") << state;
}

// A host thread that calls again as soon as it has returned does not keep the end waiting for the time allowed
// a stuck one (status 6).
TEST(HostExit, ABusyGuiThreadDoesNotHoldTheEndUp)
{
    EXPECT_EQ(EndOf("busy-gui"), "status 0");
}

// Each a few times: what such a thread meets depends on where it is as the statics go.
TEST(HostExit, HostThreadsStillInsideTheModuleAtExit)
{
    for (int run = 0; run < 3; ++run)
        for (const char* state : {"audio", "automation", "creation", "creation-alone"})
            EXPECT_EQ(EndOf(state), "status 0") << state << ", run " << run;
}

// Nothing of the framework can be touched under a host thread that holds the message thread's role and never
// hands it back, so its timer thread may run on into the destruction of the statics, which the thread sanitizer
// reports: here the process must only reach the state and end, without hanging or a crash.
TEST(HostExit, EndsWhileAnotherHostThreadHoldsTheMessageThread)
{
    const std::string end = EndOf("role-held");
    EXPECT_NE(end, "hung");
    EXPECT_NE(end, "status 3");
    EXPECT_EQ(end.rfind("signal", 0), std::string::npos) << end;
}

// A host thread releases its effect, shuts the module down and unloads it while the process's end runs, at moments
// spread over the first milliseconds of the exit: the unload must not take away code that still runs.
TEST(HostExit, AHostThreadUnloadingTheModuleAtExit)
{
    for (int run = 0; run < BH_EXIT_UNLOAD_RUNS; ++run)
        for (const char* delay : {"0", "100", "300", "1000", "2000", "4000"})
            EXPECT_EQ(EndOf("unload", "0", delay), "status 0") << delay << " us, run " << run;
}

TEST(HostExit, AnOrderlyReleaseAndUnloadLeaveNoThreadOfTheModule)
{
    EXPECT_EQ(EndOf("released"), "status 0");
}

TEST(HostExit, WithoutAnEventCounterTheModuleStillRunsAndUnloads)
{
    EXPECT_EQ(EndOf("no-counter"), "status 0");
}
