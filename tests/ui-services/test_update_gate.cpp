// The gate of a window's handlers: fills nest and each releases only its own hold; being ready and
// being filled are apart, so neither the end of a fill nor readiness forces the gate open.

#include "UpdateGate.h"

#include <gtest/gtest.h>

TEST(UpdateGate, HoldsNestAndNeverForceTheGateOpen)
{
    UpdateGate gate;
    EXPECT_FALSE(gate);  // not ready before the first fill ends
    {
        const UpdateGate::Hold outer(gate);
        gate = true;  // ready while a fill lasts: still shut
        EXPECT_FALSE(gate);
        {
            const UpdateGate::Hold inner(gate);
        }
        EXPECT_FALSE(gate);  // the end of an inner fill leaves the outer one shut
    }
    EXPECT_TRUE(gate);
    gate = false;  // the window closes
    {
        const UpdateGate::Hold fill(gate);
    }
    EXPECT_FALSE(gate);  // the end of a fill does not reopen a closing window
}
