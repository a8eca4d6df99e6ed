#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "velbric/test_home.h"

int main(int argc, char** argv) {
  // Windows are tested headless unless the caller asks otherwise.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::string rt = velbric::test::MakeTempDir("xdg");
    setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
  }
  velbric::test::PrepareTestHome();
  testing::InitGoogleMock(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
