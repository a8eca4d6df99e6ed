#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "velbric/test_home.h"

int main(int argc, char** argv) {
  // Windows are tested headless unless the caller asks otherwise.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A test binary may ask for a headless screen of its own size (VELBRIC_TEST_SCREEN=1366x768,
  // the SCREEN option of velbric_add_test) instead of the platform's default one.
  int width = 0, height = 0;
  const char* screen = std::getenv("VELBRIC_TEST_SCREEN");
  if (screen && std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen" &&
      std::sscanf(screen, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
    const std::string config = velbric::test::MakeTempDir("screen") + "/screen.json";
    std::ofstream(config) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": " << width
                          << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}\n";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::string rt = velbric::test::MakeTempDir("xdg");
    setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
  }
  velbric::test::PrepareTestHome();
  testing::InitGoogleMock(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
