// A host that ends with exit() on one thread while its UI thread is busy with the editor of an instance of the built
// VST 2 plug-in ends with its own status.
#include "support/ChildEnd.h"

#include <gtest/gtest.h>

TEST(Vst2HostExit, AUiThreadBusyWithTheEditorAtExit)
{
    for (int run = 0; run < BH_VST2_EXIT_RUNS / 4 + 3; ++run)
        for (const char* state : {"editor-idle", "editor-reopen"})
            EXPECT_EQ(bh::test::EndOfChild({BH_VST2_EXIT_HOST, state}), "status 0") << state << ", run " << run;
}
