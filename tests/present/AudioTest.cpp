#include <gtest/gtest.h>

TEST(Audio, Placeholder) {
    GTEST_SKIP();
}
