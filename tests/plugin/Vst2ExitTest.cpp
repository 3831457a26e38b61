// A host that ends with exit() while its threads are still processing audio or setting parameters in an instance
// of the built VST 2 plug-in ends with its own status.
#include "support/ChildEnd.h"

#include <gtest/gtest.h>

// Each a few times: what such a thread meets depends on where it is as the statics go.
TEST(Vst2HostExit, HostThreadsStillInsideThePlugInAtExit)
{
    for (int run = 0; run < 3; ++run)
        for (const char* state : {"audio", "automation", "both"})
            EXPECT_EQ(bh::test::EndOfChild({BH_VST2_EXIT_HOST, state}), "status 0") << state << ", run " << run;
}
