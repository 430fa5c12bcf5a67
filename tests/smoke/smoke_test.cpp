#include <gtest/gtest.h>
#include <windows.h>

// corvane_add_gtest passes every ENVIRONMENT variable, not just the first.
TEST(Smoke, SeesEveryEnvironmentVariable)
{
    char value[8];
    ASSERT_EQ(GetEnvironmentVariableA("CORVANE_SMOKE_A", value, sizeof value), 1u);
    EXPECT_STREQ(value, "1");
    ASSERT_EQ(GetEnvironmentVariableA("CORVANE_SMOKE_B", value, sizeof value), 1u);
    EXPECT_STREQ(value, "2");
}
