// Set > Set Editor: the font chosen in the editor's settings box is what kvx2.ini keeps, what
// the box shows when it is opened again, and what the editor shows after a new start.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <Qsci/qsciscintillabase.h>
#include <cstdlib>
#include <functional>

#include "docs_fixture.h"
#include "velbric/editor_control.h"
#include "velbric/ini.h"

using namespace velbric;
using velbric::test::WriteAll;

namespace {

class SetEditorTest : public velbric::test::DocsFixture {
 protected:
  // Set > Set Editor; `use` works the settings box as a user would, then closes it.
  void setEditor(const std::function<void(QDialog*)>& use) {
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box || shown) return;
      shown = true;
      use(box);
    });
    poll.start(10);
    main->menuItem("editor")->trigger();
    ASSERT_TRUE(shown);
  }
  static QDoubleSpinBox* sizeBox(QDialog* box) { return box->findChild<QDoubleSpinBox*>(); }
  static QCheckBox* boldBox(QDialog* box) {
    for (QCheckBox* c : box->findChildren<QCheckBox*>())
      if (c->text() == QLatin1String("Bold")) return c;
    return nullptr;
  }
  static void press(QDialog* box, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(box->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
  }
  std::string font(const char* key) const { return ReadIni("Font", key, "<none>", main->settingsPath().toStdString()); }
  // The size and weight the editor draws its text in.
  static double shownSize(EditorControl* rt) {
    return double(rt->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, 0)) / 100.0;
  }
  // QScintilla hands Scintilla the font's weight negated.
  static bool shownBold(EditorControl* rt) {
    return std::abs(rt->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, 0)) >= QFont::DemiBold;
  }
};

TEST_F(SetEditorTest, TheChosenFontIsKeptShownAgainAndAppliedAtTheNextStart) {
  // kvx2.ini as the first-run wizard writes it.
  const QString ini = main->settingsPath();
  docs.reset();
  main.reset();
  WriteAll(ini, "[Font]\r\nBold = False\r\nItalic = False\r\nSize = 9.75\r\nstrike = False\r\nunder = False\r\n"
           "Name = Courier\r\n");
  StartMain();
  EditorControl* rt = active()->rt;
  ASSERT_DOUBLE_EQ(shownSize(rt), 9.75);
  ASSERT_FALSE(shownBold(rt));

  setEditor([](QDialog* box) {
    QDoubleSpinBox* size = sizeBox(box);
    QTest::mouseClick(size, Qt::LeftButton);
    QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(size, "16");
    QCheckBox* bold = boldBox(box);
    QTest::mouseClick(bold, Qt::LeftButton, {}, QPoint(8, bold->height() / 2));
    press(box, QDialogButtonBox::Ok);
  });
  EXPECT_DOUBLE_EQ(shownSize(rt), 16.0);
  EXPECT_TRUE(shownBold(rt));
  EXPECT_EQ(font("size"), "16");
  EXPECT_EQ(font("bold"), "1");
  EXPECT_EQ(font("italic"), "0");
  EXPECT_EQ(font("name"), "Courier");

  // Opened again, the box shows the font the editor has; its OK leaves it so.
  double sizeShown = 0;
  bool boldShown = false;
  setEditor([&](QDialog* box) {
    sizeShown = sizeBox(box)->value();
    boldShown = boldBox(box)->isChecked();
    press(box, QDialogButtonBox::Ok);
  });
  EXPECT_DOUBLE_EQ(sizeShown, 16.0);
  EXPECT_TRUE(boldShown);
  EXPECT_DOUBLE_EQ(shownSize(rt), 16.0);
  EXPECT_TRUE(shownBold(rt));
  EXPECT_EQ(font("size"), "16");

  // File > Exit and a new start with the same settings file.
  main->menuItem("exit")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(font("size"), "16");
  EXPECT_EQ(font("bold"), "1");
  StartMain();
  rt = active()->rt;
  EXPECT_DOUBLE_EQ(shownSize(rt), 16.0);
  EXPECT_TRUE(shownBold(rt));
  EXPECT_EQ(rt->Font().family(), QStringLiteral("Courier"));
  setEditor([&](QDialog* box) {
    sizeShown = sizeBox(box)->value();
    boldShown = boldBox(box)->isChecked();
    press(box, QDialogButtonBox::Cancel);
  });
  EXPECT_DOUBLE_EQ(sizeShown, 16.0);
  EXPECT_TRUE(boldShown);
}

// The box shows no strike-through or underline and a font list of the system's fonts: its OK
// keeps the editor's other font settings, and its name unless the user picks another font.
TEST_F(SetEditorTest, OkKeepsWhatTheBoxDoesNotShowAndTheNameUnlessAnotherIsPicked) {
  const QString ini = main->settingsPath();
  docs.reset();
  main.reset();
  WriteAll(ini, "[Font]\r\nbold=0\r\nitalic=0\r\nsize=9.75\r\nstrike=1\r\nunder=1\r\nname=Courier\r\n");
  StartMain();
  EditorControl* rt = active()->rt;
  setEditor([](QDialog* box) { press(box, QDialogButtonBox::Ok); });
  EXPECT_EQ(font("name"), "Courier");
  EXPECT_EQ(font("size"), "9.75");
  EXPECT_EQ(font("strike"), "1");
  EXPECT_EQ(font("under"), "1");

  QString picked;
  setEditor([&](QDialog* box) {
    auto* list = box->findChild<QFontComboBox*>();
    list->setFocus();
    const QString before = list->currentFont().family();
    QTest::keyClick(list, Qt::Key_Down);
    picked = list->currentFont().family();
    EXPECT_NE(picked, before);
    press(box, QDialogButtonBox::Ok);
  });
  EXPECT_EQ(rt->Font().family(), picked);
  EXPECT_EQ(font("name"), picked.toStdString());
  EXPECT_EQ(font("strike"), "1");
  EXPECT_EQ(font("under"), "1");
}

// A first line number written by hand into kvx2.ini outside what the settings box takes is
// read as the nearest number it takes: the editor numbers from it (no number runs past a
// 32-bit number into the negative ones), the box shows it and kvx2.ini keeps it.
TEST_F(SetEditorTest, AFirstNumberOutsideTheBoxsRangeIsReadAsItsNearest) {
  const QString ini = main->settingsPath();
  struct Case {
    const char* stored;
    int taken;
  } cases[] = {{"2147483640", 1000000}, {"1000001", 1000000}, {"-7", 0}, {"2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    docs.reset();
    main.reset();
    WriteAll(ini, QByteArray("[Data]\r\nnumberingstart=") + c.stored + "\r\n");
    StartMain();
    EditorControl* rt = active()->rt;
    rt->setText(QStringList(13, QStringLiteral("DELAY 10")).join(QStringLiteral("\r\n")));
    EXPECT_EQ(rt->NumberingFirst(), c.taken);
    for (int line = 0; line < 13; ++line) {
      char number[32] = {};
      rt->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), static_cast<void*>(number));
      EXPECT_EQ(QString::fromLatin1(number), QString::number(c.taken + line)) << "line " << line + 1;
    }
    int shown = -1;
    setEditor([&](QDialog* box) {
      shown = box->findChild<QSpinBox*>()->value();
      press(box, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(shown, c.taken);
    EXPECT_EQ(ReadIni("Data", "numberingstart", "<none>", ini.toStdString()), std::to_string(c.taken));
  }
}

}  // namespace
