/*
 * Sets up the test home, then runs the tests under GoogleMock.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "velbric/test_home.h"

int main(int argc, char** argv) {
  velbric::test::PrepareTestHome();
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
