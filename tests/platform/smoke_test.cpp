#include <gtest/gtest.h>

#include "harness/harness.h"

TEST(PlatformSmoke, SessionRunsFrames) {
  qmh::Session s;
  EXPECT_EQ(qmh::run(3), 3);
}
