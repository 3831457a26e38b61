// A host that ends with exit() while its threads are still inside an instance of the built VST 2 plug-in, processing
// audio, setting parameters, or opening and closing instances, ends with its own status.
#include "support/ChildEnd.h"

#include <gtest/gtest.h>

// Each state a few times: what such a thread meets depends on where it is as the process ends.
TEST(Vst2HostExit, HostThreadsStillInsideThePlugInAtExit)
{
    for (int run = 0; run < 3; ++run)
        for (const char* state : {"audio", "automation", "both"})
            EXPECT_EQ(bh::test::EndOfChild({BH_VST2_EXIT_HOST, state}), "status 0") << state << ", run " << run;
}

// The end must take turns with a thread that makes and closes instances, some of which start and shut down the
// framework (when the host holds none of its own).
TEST(Vst2HostExit, AHostThreadOpeningAndClosingInstancesAtExit)
{
    for (int run = 0; run < BH_VST2_EXIT_RUNS; ++run)
        for (const char* state : {"instances", "instances-held"})
            EXPECT_EQ(bh::test::EndOfChild({BH_VST2_EXIT_HOST, state}), "status 0") << state << ", run " << run;
}

// A scanner's thread loads, probes and unloads the library pass after pass as the process ends, or the host's
// exit-time cleanup closes its instance and unloads the library after the plug-in's end: the unload must not take
// away code that the end, or anything it leaves running, still runs in, and an instance closed too late stays.
TEST(Vst2HostExit, AHostThreadUnloadingThePlugInAtExit)
{
    for (int run = 0; run < BH_VST2_EXIT_RUNS; ++run)
        for (const char* state : {"scan", "scan-two", "scan-held", "cleanup-unload"})
            EXPECT_EQ(bh::test::EndOfChild({BH_VST2_EXIT_HOST, state}), "status 0") << state << ", run " << run;
}
