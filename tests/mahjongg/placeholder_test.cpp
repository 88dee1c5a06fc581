#include <gtest/gtest.h>

#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"

TEST(MahjonggBoard, LinksWithTheGame) {
  EXPECT_EQ(qm::stoneanz, 0);
  EXPECT_EQ(qm::mover1, 0);
}
