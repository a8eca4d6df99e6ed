#pragma once
// A layout maker window on a fresh program folder, with scripted message boxes and the
// English string table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "velbric/maker/frmMain.h"
#include "velbric/messages.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace velbric::maker::test {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class MakerFixture : public testing::Test {
 protected:
  void SetUp() override {
    home = velbric::test::MakeTempDir("forvex");
    setenv("VELBRIC_HOME", home.c_str(), 1);
    SetUiLanguageOverride(UiLanguage::English);
    messages = std::make_unique<ScriptedMessages>();
  }
  void TearDown() override {
    if (main) {
      main->hide();
      main.reset();
    }
    messages.reset();
    SetUiLanguageOverride(std::nullopt);
  }

  // Starts the window (after the test has put the files it wants in place).
  void Start() {
    main = std::make_unique<FrmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }

  std::string definitionPath() const { return home + "/user/userRobot.dat"; }
  std::string settingsPath() const { return home + "/kvx2.ini"; }

  // A picture file of the given size in the user folder.
  void writePicture(const std::string& name, int w, int h, const char* format = nullptr) {
    std::filesystem::create_directories(home + "/user");
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 220, 255));
    ASSERT_TRUE(image.save(QString::fromStdString(home + "/user/" + name), format));
  }

  // Clicks a check box or a button as a user would.
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  std::string home;
  std::unique_ptr<ScriptedMessages> messages;
  std::unique_ptr<FrmMain> main;
};

}  // namespace velbric::maker::test
