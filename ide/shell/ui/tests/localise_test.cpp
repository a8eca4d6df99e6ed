/*
 * Builds small forms in code, stores text numbers in them the way a designed form would, runs
 * LocaliseForm and compares the captions, titles and tips that result. Depending on the widget,
 * the number sits in the "Tag" property, in the caption itself, in the tab data, in a header
 * item's kTagRole or in the tool tip. A number that cannot be used leaves the designed text
 * standing, which many cases check with a caption such as "keep". The language comes from a shared
 * override that has to be set before localising and cleared afterwards. The last test covers the
 * translators for the toolkit's own texts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "velbric/localise.h"
#include "velbric/text.h"

using namespace velbric;

namespace {

// Holds the language at English for a scope, also when a fatal assertion leaves the test early.
// The destructor clears the override rather than putting back an earlier one, so a nested use
// would end the outer one's effect too.
struct English {
  English() { SetUiLanguageOverride(UiLanguage::English); }
  ~English() { SetUiLanguageOverride(std::nullopt); }
};

// The tag is a QVariant so that a case can pass a string, an integer or nothing; setting an
// invalid QVariant leaves the dynamic property unset.
QLabel* Label(QWidget* parent, const QString& caption, const QVariant& tag) {
  auto* l = new QLabel(caption, parent);
  l->setProperty("Tag", tag);
  return l;
}

QPushButton* Button(QWidget* parent, const QString& caption, const QVariant& tag) {
  auto* b = new QPushButton(caption, parent);
  b->setProperty("Tag", tag);
  return b;
}

}  // namespace

TEST(LocaliseForm, WindowTitle) {
  English en;
  QDialog main;
  main.setWindowTitle(QStringLiteral("Velbric v2.72"));
  main.setProperty("Tag", QStringLiteral("1001"));  // no table holds it
  LocaliseForm(&main);
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Velbric v2.72"));

  QDialog port;
  // The spaces around the number are ignored, so this reads as 3121. The dialog has no title
  // beforehand, so the expected one can only come from the table.
  port.setProperty("Tag", QStringLiteral(" 3121 "));
  LocaliseForm(&port);
  EXPECT_EQ(port.windowTitle(), QStringLiteral("Port Setting Window"));

  QDialog untagged;
  untagged.setWindowTitle(QStringLiteral("Designed"));
  LocaliseForm(&untagged);
  EXPECT_EQ(untagged.windowTitle(), QStringLiteral("Designed"));
}

// Labels need a whole number; buttons and frames take the number their Tag begins with.
TEST(LocaliseForm, LabelsButtonsAndFrames) {
  English en;
  QDialog form;
  // The flag chooses between a label and a button, which read their tags by different rules; the
  // two strings are the caption before and after localising.
  struct Case {
    bool label;
    QVariant tag;
    const char* designed;
    const char* want;
  };
  // The same tag "12abc" appears for both kinds: a label rejects it and stays "keep", while a
  // button reads the leading 12 and becomes "Cancel". Leading spaces do not stop a button either,
  // so "  11" gives "OK". Zero, a negative number, an empty tag and a number without a text leave
  // the button as designed.
  const Case cases[] = {
      {true, QStringLiteral(" 3071 "), "x", "Motor ID :"},
      {true, 3072, "x", "Motor Speed :"},
      {true, QStringLiteral("12abc"), "keep", "keep"},
      {true, QStringLiteral("40000"), "keep", "keep"},
      {true, QStringLiteral("3213.5"), "keep", "keep"},
      {true, QVariant(), "keep", "keep"},
      {false, QStringLiteral("12abc"), "x", "Cancel"},
      {false, QStringLiteral("  11"), "x", "OK"},
      {false, QStringLiteral("0"), "keep", "keep"},
      {false, QStringLiteral("-12"), "keep", "keep"},
      {false, QString(), "keep", "keep"},
      {false, QStringLiteral("10"), "Close", "Close"},  // no text 10: designed caption stays
      {false, QStringLiteral("99999"), "keep", "keep"},
  };
  // Kept in the order of the cases, so that one index finds both the widget and its expectation.
  // The form owns the widgets.
  std::vector<QWidget*> made;
  for (const Case& c : cases)
    made.push_back(c.label ? static_cast<QWidget*>(Label(&form, QString::fromUtf8(c.designed), c.tag))
                           : static_cast<QWidget*>(Button(&form, QString::fromUtf8(c.designed), c.tag)));
  auto* dock = new QDockWidget(QStringLiteral("designed"), &form);
  dock->setProperty("Tag", QStringLiteral("3111"));
  auto* frame = new QGroupBox(QStringLiteral("designed"), &form);
  frame->setProperty("Tag", QStringLiteral("3122"));
  auto* labelWithTip = Label(&form, QStringLiteral("x"), QStringLiteral("3071"));
  labelWithTip->setToolTip(QStringLiteral("2004"));
  // An empty tag leaves the caption alone, yet the tip is still looked up by its own number.
  auto* buttonWithTip = Button(&form, QStringLiteral("x"), QString());
  buttonWithTip->setToolTip(QStringLiteral("2004"));
  auto* buttonPlainTip = Button(&form, QStringLiteral("x"), QString());
  buttonPlainTip->setToolTip(QStringLiteral("Press here"));

  LocaliseForm(&form);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The flag that chose the widget's class when it was made also chooses the cast here, so the
    // two must stay in step.
    QString got = cases[i].label ? static_cast<QLabel*>(made[i])->text() : static_cast<QPushButton*>(made[i])->text();
    EXPECT_EQ(got, QString::fromUtf8(cases[i].want)) << "case " << i;
  }
  EXPECT_EQ(frame->title(), QStringLiteral(" Port "));
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Assist Window"));
  EXPECT_EQ(labelWithTip->toolTip(), QStringLiteral("2004"));  // a label's tip is left alone
  EXPECT_EQ(buttonWithTip->toolTip(), QStringLiteral("Toggle Bookmark"));
  EXPECT_EQ(buttonPlainTip->toolTip(), QStringLiteral("Press here"));
}

// Menu entries carry the number as their caption, in submenus as well. A caption that is no
// number, such as "Exit", gives way to the action's Tag, here 1029 for "Select All". Separators,
// "-" and numbers without a text stay as they are.
TEST(LocaliseForm, MenusInTheirCaption) {
  English en;
  QMainWindow w;
  QMenu* file = w.menuBar()->addMenu(QStringLiteral("1002"));
  QAction* newFile = file->addAction(QStringLiteral("1011"));
  QAction* sep = file->addSeparator();
  QAction* recent = file->addAction(QString());
  QMenu* sub = file->addMenu(QStringLiteral("1045"));
  QAction* model = sub->addAction(QStringLiteral("1046"));
  QAction* unknown = file->addAction(QStringLiteral("1001"));
  QAction* dash = file->addAction(QStringLiteral("-"));
  QAction* tagged = file->addAction(QStringLiteral("Exit"));
  tagged->setProperty("Tag", 1029);
  QAction* taggedEmpty = file->addAction(QString());
  // Combines an empty caption with a tag that is not a whole number; the entry has to stay empty.
  taggedEmpty->setProperty("Tag", QStringLiteral("1020x"));
  LocaliseForm(&w);
  EXPECT_EQ(file->title(), QStringLiteral("&File"));
  EXPECT_EQ(newFile->text(), QStringLiteral("New Program File"));
  EXPECT_TRUE(sep->text().isEmpty());
  EXPECT_TRUE(recent->text().isEmpty());
  EXPECT_EQ(sub->title(), QStringLiteral("Contoller Type"));
  EXPECT_EQ(model->text(), QStringLiteral("QX-A1 Parallel"));
  EXPECT_EQ(unknown->text(), QStringLiteral("1001"));
  EXPECT_EQ(dash->text(), QStringLiteral("-"));
  EXPECT_EQ(tagged->text(), QStringLiteral("Select All"));
  EXPECT_TRUE(taggedEmpty->text().isEmpty());
}

TEST(LocaliseForm, ToolBarTabsHeadersAndStatusPanels) {
  English en;
  QMainWindow w;
  // Tool bar: caption from Tag, tip from the tip.
  QToolBar* bar = w.addToolBar(QStringLiteral("tbar2"));
  bar->setProperty("Tag", QStringLiteral("2001"));
  bar->setToolTip(QStringLiteral("2002"));
  QAction* bookmark = bar->addAction(QStringLiteral("bm"));
  bookmark->setProperty("Tag", QStringLiteral("1031"));
  bookmark->setToolTip(QStringLiteral("2004"));
  QAction* noTip = bar->addAction(QStringLiteral("plain"));

  // Tabs: caption from the tab's data, tip from its tip.
  auto* tabs = new QTabWidget;
  tabs->addTab(new QWidget, QStringLiteral("a"));
  tabs->addTab(new QWidget, QStringLiteral("b"));
  tabs->tabBar()->setTabData(0, QStringLiteral("3112"));
  tabs->setTabToolTip(0, QStringLiteral("3111"));
  // Not a whole number, so the tab keeps "b"; tabs do not take leading digits as buttons do.
  tabs->tabBar()->setTabData(1, QStringLiteral("3113x"));

  // List view headers.
  auto* tree = new QTreeWidget(tabs->widget(0));
  tree->setColumnCount(3);
  tree->setHeaderLabels({QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("keep")});
  // One header number is stored as a string and the next as an integer, and both must be read. The
  // third column has none and keeps its label.
  tree->headerItem()->setData(0, kTagRole, QStringLiteral("4609"));
  tree->headerItem()->setData(1, kTagRole, 4610);
  auto* table = new QTableWidget(1, 1, tabs->widget(1));
  table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("l")));
  table->horizontalHeaderItem(0)->setData(kTagRole, QStringLiteral("4611"));
  // The tab widget was made without a parent; this puts it and its pages under the window, which
  // must happen before LocaliseForm walks the window.
  w.setCentralWidget(tabs);

  // Status bar panels: the text holds the id.
  auto* notice = new QLabel(QStringLiteral("2009"));
  notice->setToolTip(QStringLiteral("2010"));
  auto* caps = new QLabel(QStringLiteral("CAPS"));
  w.statusBar()->addWidget(notice);
  w.statusBar()->addPermanentWidget(caps);
  w.statusBar()->setToolTip(QStringLiteral("2008"));

  LocaliseForm(&w);
  EXPECT_EQ(bookmark->text(), QStringLiteral("Find"));
  EXPECT_EQ(bookmark->toolTip(), QStringLiteral("Toggle Bookmark"));
  EXPECT_EQ(noTip->text(), QStringLiteral("plain"));
  // QAction::toolTip() falls back to the action's text when no tip is set, so this reads the
  // caption back.
  EXPECT_EQ(noTip->toolTip(), QStringLiteral("plain"));  // still none of its own
  EXPECT_EQ(bar->toolTip(), QStringLiteral("2002"));     // the container keeps its own
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Files"));
  EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Assist Window"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("b"));
  EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Type"));
  EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("keep"));
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Line"));
  EXPECT_EQ(notice->text(), QStringLiteral("Current Cursor Position"));
  // A status panel's tip is translated, unlike the tip of a label placed directly on a form, which
  // keeps its number.
  EXPECT_EQ(notice->toolTip(), QStringLiteral("Controller"));
  EXPECT_EQ(caps->text(), QStringLiteral("CAPS"));
  EXPECT_EQ(w.statusBar()->toolTip(), QStringLiteral("2008"));
}

// Each language's telling rows through the localiser.
TEST(LocaliseForm, TellingRowsInEachLanguage) {
  struct Row {
    UiLanguage lang;
    const char* wait;     // button Tag 3213, designed "Wait"
    const char* move;     // label Tag 4513
    const char* untitled; // label Tag 21
    const char* port;     // label Tag 3004
    const char* arrow;    // button Tag 30
  };
  // The labels and the arrow button start as "x", so "MOVE " in the Japanese and Chinese rows is
  // text the localiser put there, trailing space included. "Wait" is also the designed caption, so
  // only the Japanese row shows that button changing.
  const Row rows[] = {
      {UiLanguage::English, "Wait", "MOVE ", "Untitled", "..", ">"},
      {UiLanguage::Korean, "Wait", "동작 ", "제목없음", "통신포트가 열려 있지 않습니다.", "▼"},
      {UiLanguage::Japanese, "待機", "MOVE ", "無題", "..", ">"},
      {UiLanguage::Chinese, "Wait", "MOVE ", "无题", "..", ">"},
  };
  for (const Row& r : rows) {
    SetUiLanguageOverride(r.lang);
    // A new form for each language, so that no caption left by the previous row can satisfy a
    // check.
    QDialog form;
    auto* wait = Button(&form, QStringLiteral("Wait"), QStringLiteral("3213"));
    auto* move = Label(&form, QStringLiteral("x"), QStringLiteral("4513"));
    auto* untitled = Label(&form, QStringLiteral("x"), QStringLiteral("21"));
    auto* port = Label(&form, QStringLiteral("x"), QStringLiteral("3004"));
    auto* arrow = Button(&form, QStringLiteral("x"), QStringLiteral("30"));
    LocaliseForm(&form);
    EXPECT_EQ(wait->text(), QString::fromUtf8(r.wait));
    EXPECT_EQ(move->text(), QString::fromUtf8(r.move));
    EXPECT_EQ(untitled->text(), QString::fromUtf8(r.untitled));
    EXPECT_EQ(port->text(), QString::fromUtf8(r.port));
    EXPECT_EQ(arrow->text(), QString::fromUtf8(r.arrow));
  }
  // The checks in the loop are non-fatal, so this line is reached even after a mismatch and later
  // tests do not inherit the last language.
  SetUiLanguageOverride(std::nullopt);
}

// The toolkit's own buttons speak the table's language where its translation is installed;
// English leaves them alone.
TEST(ToolkitTranslations, FollowTheActiveTable) {
  {
    // The inner block ends the English override before the Korean one is set; otherwise its
    // destructor would run only at the end of the test.
    English en;
    EXPECT_FALSE(LoadToolkitTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  }
  SetUiLanguageOverride(UiLanguage::Korean);
  const bool loaded = LoadToolkitTranslations();
  // The override is needed only while loading; translators that were installed stay in effect for
  // the checks below.
  SetUiLanguageOverride(std::nullopt);
  // Without the Korean file loading must report false, and the remaining checks are skipped, since
  // they need a real translation.
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ko.qm")) {
    EXPECT_FALSE(loaded);
    GTEST_SKIP() << "the toolkit's Korean translation is not installed";
  }
  EXPECT_TRUE(loaded);
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  // Installed translators would change the toolkit's texts for later tests. findChildren returns a
  // list of its own, so deleting a translator does not disturb the loop.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}
