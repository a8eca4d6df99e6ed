#pragma once
// A started main window with the documents plugged in, headless, English tables, and every
// message box and file dialog answered from a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>

#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/docs/frmNav.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace velbric::test {

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class DocsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    dir = QString::fromStdString(MakeTempDir("docs"));
    messages = std::make_unique<ScriptedMessages>();
    StartMain();
  }
  // (Re)starts the main window with its documents, as the program's start-up does.
  void StartMain(const CommandLine& commandLine = {}) {
    docs.reset();
    main.reset();
    main = std::make_unique<FrmMain>(commandLine);
    docs = std::make_unique<Documents>(*main);
    main->setDocumentHost(docs.get());
    main->start();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }
  void TearDown() override {
    docs.reset();
    main.reset();
    messages.reset();
    SetUiLanguageOverride(std::nullopt);
  }
  FrmDoc* active() const { return docs->activeDoc(); }
  QString path(const QString& name) const { return dir + QLatin1Char('/') + name; }
  int tabIndexOf(int slot) const {
    for (int i = 0; i < main->documentTabs()->count(); ++i)
      if (main->documentTabSlot(i) == slot) return i;
    return -1;
  }
  // Types text into the active editor with real key events. A character beyond ASCII comes as
  // an input method gives it: a key event with no key code of its own and the character as text.
  void type(const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 0x80) QTest::keyClick(active()->rt, c.toLatin1());
      else QTest::sendKeyEvent(QTest::Click, active()->rt, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  QString dir;
  std::unique_ptr<ScriptedMessages> messages;
  std::unique_ptr<FrmMain> main;
  std::unique_ptr<Documents> docs;
};

}  // namespace velbric::test
