// The window commands: which window opens for which model, and the menus switched off while
// it is open, on a started main window with its build commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "velbric/buildui/build_commands.h"
#include "velbric/link/qxio.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/window_commands.h"
#include "velbric/text.h"

namespace velbric {
namespace {

class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    main = std::make_unique<FrmMain>();
    build = new build::BuildCommands(*main, [] { return std::optional<build::ActiveDocument>(); });
    windows = new WindowCommands(*main);
    build->otherCommand = [this](const QString& key) { windows->RunCommand(key); };
    main->setBuildHost(build);
    main->start();
  }
  void TearDown() override {
    main.reset();
    SetUiLanguageOverride(std::nullopt);
  }

  void SelectModel(int conType) { build->applyControllerModel(conType); }
  // An opener that shows a window which gives the menus back when it closes.
  WindowOpener Opener(const char* name, bool modal = false) {
    return [this, name, modal](const WindowRequest& r) {
      ++opened[name];
      lastConType = r.conType;
      auto* w = new QWidget(&r.main, Qt::Window);
      w->setObjectName(QLatin1String(name));
      w->setAttribute(Qt::WA_DeleteOnClose);
      WindowCommands* commands = &r.commands;
      QObject::connect(w, &QObject::destroyed, &r.main, [commands] { commands->RestoreMenus(); });
      window = w;
      w->show();
      if (modal) w->close();  // stands for exec() returning
    };
  }
  // Keys reach the shortcuts of the active window.
  void ActivateMain() {
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }
  bool MenuOn(const char* name) { return main->menu(QLatin1String(name))->isEnabled(); }
  bool ItemOn(const char* name) { return main->menuItem(QLatin1String(name))->isEnabled(); }
  bool AllOn() {
    return MenuOn("mnuSet") && MenuOn("mnuBuild") && MenuOn("mnuController") &&
           main->toolbar("tBar3")->isEnabled() && ItemOn("mnuMotorControl");
  }
  bool AllOff() {
    return !MenuOn("mnuSet") && !MenuOn("mnuBuild") && !MenuOn("mnuController") &&
           !main->toolbar("tBar3")->isEnabled() && !ItemOn("mnuMotorControl") && !ItemOn("mnuMotorControlGantrel");
  }

  std::unique_ptr<FrmMain> main;
  build::BuildCommands* build = nullptr;
  WindowCommands* windows = nullptr;
  std::map<std::string, int> opened;
  int lastConType = -1;
  QPointer<QWidget> window;
};

TEST_F(WindowCommandsTest, EachModelOpensItsRegisteredWindowFromMenuKeyAndToolbar) {
  windows->Register(WindowCommand::Servo, {0}, Opener("frmMove6"));
  windows->Register(WindowCommand::Servo, {3, 4, 7, 8, 9}, Opener("frmMove32"));
  windows->Register(WindowCommand::Humanoid, {4, 8, 9}, Opener("frmMoveGantrel"));
  SelectModel(4);
  main->menuItem("mnuMotorControl")->trigger();
  EXPECT_EQ(opened["frmMove32"], 1);
  EXPECT_EQ(lastConType, 4);
  EXPECT_TRUE(AllOff());
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(AllOn());
  EXPECT_TRUE(ItemOn("mnuMotorControlGantrel"));  // the model offers it

  main->toolButton("tBar3", "gantrel")->trigger();
  EXPECT_EQ(opened["frmMoveGantrel"], 1);
  window->close();
  QApplication::processEvents();

  SelectModel(0);
  ActivateMain();
  QTest::keyClick(main.get(), Qt::Key_F7);
  EXPECT_EQ(opened["frmMove6"], 1);
  EXPECT_TRUE(AllOff());
  ASSERT_TRUE(window);
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(AllOn());
  EXPECT_FALSE(ItemOn("mnuMotorControlGantrel"));  // QX-A1 does not offer it
}

TEST_F(WindowCommandsTest, ModelWithoutWindowOpensNothingAndDisablesNothing) {
  windows->Register(WindowCommand::Zero, {0, 1}, Opener("frmZero6", true));
  SelectModel(6);  // QX-A2: no zero-point window
  main->menuItem("mnuZero")->trigger();
  windows->mnuZero_Click();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(AllOn());
  EXPECT_FALSE(windows->MenusDisabled());

  SelectModel(1);  // a modal window: the menus are back once exec() returns
  windows->mnuZero_Click();
  QApplication::processEvents();
  EXPECT_EQ(opened["frmZero6"], 1);
  EXPECT_TRUE(AllOn());
}

TEST_F(WindowCommandsTest, WhileAWindowIsOpenNoSecondOpensAndMenuKeysDoNothing) {
  windows->Register(WindowCommand::Servo, {3}, Opener("frmMove32"));
  windows->Register(WindowCommand::Zero, {3}, Opener("frmZero32"));
  SelectModel(3);
  windows->mnuMotorControl_Click();
  ASSERT_TRUE(AllOff());
  ActivateMain();
  QSignalSpy runAll(main->menuItem("mnuAllRun"), &QAction::triggered);
  windows->mnuZero_Click();          // called directly, past the disabled menu
  QTest::keyClick(main.get(), Qt::Key_F7);
  QTest::keyClick(main.get(), Qt::Key_F9);  // Run All, in the switched-off Compile menu
  EXPECT_EQ(runAll.count(), 0);
  EXPECT_EQ(opened["frmMove32"], 1);
  EXPECT_EQ(opened["frmZero32"], 0);
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(AllOn());
  EXPECT_FALSE(ItemOn("mnuMotorControlGantrel"));  // QX-B1 does not offer it
  ActivateMain();
  QTest::keyClick(main.get(), Qt::Key_F9);  // the key works again
  EXPECT_EQ(runAll.count(), 1);
}

TEST_F(WindowCommandsTest, RestoringKeepsTheItemsTheModelSwitchedOff) {
  windows->Register(WindowCommand::Servo, {2}, Opener("frmMotorQXM1"));
  SelectModel(2);  // QX-M1: Debug and Zero off, toolbar button 14 off
  ASSERT_FALSE(ItemOn("mnuDebug"));
  windows->mnuMotorControl_Click();
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(AllOn());
  EXPECT_FALSE(ItemOn("mnuDebug"));
  EXPECT_FALSE(ItemOn("mnuZero"));
  EXPECT_FALSE(main->toolButton("tBar3", "gantrel")->isEnabled());
  EXPECT_TRUE(main->toolButton("tBar3", "download")->isEnabled());
}

TEST_F(WindowCommandsTest, OtherKeysAreNotTheirs) {
  EXPECT_FALSE(windows->RunCommand("mnuDebug"));
  EXPECT_TRUE(windows->RunCommand("motor"));  // nothing registered: nothing happens
  EXPECT_FALSE(windows->MenusDisabled());
}

}  // namespace
}  // namespace velbric
