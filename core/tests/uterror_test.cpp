#include "core/uterror.h"

#include <gtest/gtest.h>

// Callers catch the integer 0 around whole commands; any other type would escape them.
TEST(UtError, ThrowsTheIntegersCallersCatch)
{
    EXPECT_THROW(
        {
            try {
                UtThrowError();
            } catch (int code) {
                EXPECT_EQ(code, 0);
                throw;
            }
        },
        int);
    try {
        UtThrowShortRead();
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, -1);
    }
}
