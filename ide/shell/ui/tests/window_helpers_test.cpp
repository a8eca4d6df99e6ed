/*
 * Runs the window helpers on real widgets and reads back what they did: borders set, closes
 * refused or passed on, names and addresses handed out, a progress bar moved. The help viewer and
 * the address opener are replaced by lambdas that append to a local list, so nothing is launched
 * and the list shows which calls got through. These hooks and the language override outlive a
 * single call, so the tests set them first and put them back at the end.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/qtestspontaneevent.h>

#include "velbric/text.h"
#include "velbric/test_home.h"
#include "velbric/window_helpers.h"

using namespace velbric;

TEST(FlatControls, OnlyTheListedKindsChange) {
  QDialog form;
  auto* label = new QLabel(QStringLiteral("l"), &form);
  auto* frame = new QGroupBox(QStringLiteral("f"), &form);
  auto* text = new QLineEdit(frame);
  auto* button = new QPushButton(&form);
  auto* list = new QListWidget(&form);
  auto* tree = new QTreeWidget(&form);
  auto* bar = new QProgressBar(&form);
  auto* picture = new QFrame(&form);
  auto* combo = new QComboBox(&form);
  // A line differs from the plain frame above only in its shape, and that shape is what keeps it
  // out of the flat border.
  auto* line = new QFrame(&form);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  FlatControls(&form);
  EXPECT_FALSE(HasFlatBorder(line));
  EXPECT_EQ(line->frameShape(), QFrame::HLine);
  EXPECT_FALSE(HasFlatBorder(label));
  EXPECT_FALSE(HasFlatBorder(frame));
  EXPECT_FALSE(HasFlatBorder(combo));
  // The list type is spelled out because the pointers are of different classes and no common type
  // would be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{text, button, list, tree, bar, picture})
    EXPECT_TRUE(HasFlatBorder(w)) << w->metaObject()->className();
  // QLabel derives from QFrame, so this shows that the treatment of a bare QFrame does not extend
  // to labels.
  EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(list->frameShadow(), QFrame::Plain);
  EXPECT_EQ(list->lineWidth(), 1);
}

TEST(RemoveCloseMenu, RefusesTheWindowSystemsCloseOnly) {
  QDialog form;
  RemoveCloseMenu(&form);
  form.show();
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  ASSERT_TRUE(form.isVisible());
  // The window system's close (close box, Alt+F4) arrives as a spontaneous close event.
  QCloseEvent fromSystem;
  QSpontaneKeyEvent::setSpontaneous(&fromSystem);
  // Calls notify directly because sendEvent would clear the spontaneous mark again.
  QApplication::instance()->notify(&form, &fromSystem);
  EXPECT_FALSE(fromSystem.isAccepted());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.close());  // the program's own close goes through
  EXPECT_FALSE(form.isVisible());
}

// A window manager that draws its close box all the same gets the window closed as its own
// Close button closes it.
TEST(RemoveCloseMenu, TheWindowSystemsCloseClicksTheCloseButton) {
  QDialog form;
  auto* close = new QPushButton(QStringLiteral("Close"), &form);
  int clicks = 0;
  QObject::connect(close, &QPushButton::clicked, &form, [&] {
    ++clicks;
    form.close();
  });
  RemoveCloseMenu(&form, close);
  form.show();
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  QCloseEvent fromSystem;
  QSpontaneKeyEvent::setSpontaneous(&fromSystem);
  QApplication::instance()->notify(&form, &fromSystem);
  // Gives a click that was posted rather than made at once its turn before the count is read.
  QApplication::processEvents();
  // Exactly one: the handler's own form.close() is not spontaneous, so it closes the form without
  // another click.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(form.isVisible());
}

TEST(ShowHelp, PassesTheTrimmedNameAndTopic) {
  QStringList opened;
  SetHelpViewer([&](const QString& p) { opened << p; });
  const QString dir = QString::fromStdString(test::MakeTempDir("help"));
  const QString file = dir + QStringLiteral("/kvx2.chm");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  ShowHelp(dir + QStringLiteral("/missing.chm"), QStringLiteral("x.htm"));
  ShowHelp(file, QString());
  ShowHelp(file, QStringLiteral("  commands/move.htm "));
  ShowHelp(file + QStringLiteral("  "), QString());  // the untrimmed name does not exist
  ShowHelp(dir, QString());                          // a folder is no help file
  SetHelpViewer(nullptr);
  // Two of the five calls get through: the bare file, and the topic stripped of its blanks and
  // joined to the file with "::/".
  EXPECT_EQ(opened, (QStringList{file, file + QStringLiteral("::/commands/move.htm")}));

  // A name with blanks around it that exists as such opens under the trimmed name.
  const QString blank = dir + QStringLiteral("/ b.chm ");
  QFile g(blank);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.close();
  opened.clear();
  SetHelpViewer([&](const QString& p) { opened << p; });
  ShowHelp(blank, QString());
  SetHelpViewer(nullptr);
  // Only the blank at the end goes; the one after the slash is inside the path and stays.
  EXPECT_EQ(opened, (QStringList{blank.trimmed()}));
}

TEST(ShellOpen, WebAddressesAndLocalDocumentsOnly) {
  QList<QUrl> opened;
  SetUrlOpener([&](const QUrl& u) { opened << u; });
  const QString dir = QString::fromStdString(test::MakeTempDir("shell"));
  QFile f(dir + QStringLiteral("/readme.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ShellOpen(QStringLiteral("https://www.velbric.example/en/"));
  ShellOpen(QStringLiteral(" http://127.0.0.1/x "));
  ShellOpen(dir + QStringLiteral("/readme.txt"));
  ShellOpen(QStringLiteral("javascript:alert(1)"));
  ShellOpen(QStringLiteral("smb://server/share"));
  ShellOpen(dir + QStringLiteral("/missing.txt"));
  ShellOpen(QString());
  // Taken out before the ASSERT below, which leaves the test on failure while the lambda still
  // refers to the local list.
  SetUrlOpener(nullptr);
  // The script address, the smb address, the missing file and the empty text are dropped, leaving
  // three of seven. The indexing below needs that count.
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.velbric.example/en/"));
  EXPECT_EQ(opened[1].toString(), QStringLiteral("http://127.0.0.1/x"));
  EXPECT_EQ(opened[2], QUrl::fromLocalFile(dir + QStringLiteral("/readme.txt")));
}

TEST(WaitWindow, LocalisedAndCycling) {
  SetUiLanguageOverride(UiLanguage::English);
  {
    QWidget owner;
    WaitWindow wait(&owner);
    EXPECT_EQ(wait.label()->text(), QStringLiteral("wait a second."));
    EXPECT_TRUE(wait.timer()->isActive());
    EXPECT_EQ(wait.timer()->interval(), 10);
    EXPECT_EQ(wait.counter(), 0);
    // The running timer cannot add ticks here, since no event loop runs before the window is
    // shown. The bar therefore follows the calls exactly: 100 after the hundredth, 0 after the
    // next, then 1, a cycle of 101 values.
    for (int i = 1; i <= 100; ++i) wait.tick();
    EXPECT_EQ(wait.bar()->value(), 100);
    wait.tick();
    EXPECT_EQ(wait.bar()->value(), 0);
    wait.tick();
    EXPECT_EQ(wait.bar()->value(), 1);
    wait.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&wait));
    wait.close();
    EXPECT_FALSE(wait.timer()->isActive());
  }
  SetUiLanguageOverride(UiLanguage::Korean);
  {
    WaitWindow wait;
    EXPECT_EQ(wait.label()->text(), LoadText(4534));
    // Guards the check above: it would prove little if the Korean text were the same as the
    // English one.
    EXPECT_NE(wait.label()->text(), QStringLiteral("wait a second."));
  }
  SetUiLanguageOverride(std::nullopt);
}

// The timer really drives the bar.
TEST(WaitWindow, TimerAdvancesTheBar) {
  WaitWindow wait;
  // The window is never shown, so the timer must run from construction. At 10 ms a tick, 3 is due
  // after about 30 ms, and the 2000 ms limit leaves room for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return wait.bar()->value() >= 3; }, 2000));
}
