// A message box shows its whole text on the screen: a piece too long for a line (a long file
// name) wraps, at any character where it must. Run on a headless screen of a laptop's size and
// on a desktop with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include "velbric/messages.h"
#include "velbric/test_desktop.h"
#include "velbric/text.h"

using namespace velbric;

namespace {

struct Seen {
  QString text;           // the label's text as shown, marks of break places left out
  QRect label;            // on the screen
  QRect frame;            // the box with its frame, on the screen
  QRect screen;           // the screen's available area
  qreal widestLine = 0;   // the widest line of the text as the label lays it out
  qreal textHeight = 0;   // the height of all its lines
};

// Shows `text` in a box of the widget service and reads how the box shows it.
Seen Show(const QString& text) {
  Seen seen;
  QTimer::singleShot(0, [&] {
    const auto look = [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        if (!QTest::qWaitForWindowExposed(box)) continue;
        QTest::qWait(200);  // the window manager frames and places it
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label) break;
        seen.text = label->text().remove(QChar(0x200B));
        const QRect inside = label->contentsRect();
        seen.label = QRect(label->mapToGlobal(inside.topLeft()), inside.size());
        seen.frame = box->frameGeometry();
        seen.screen = box->screen()->availableGeometry();
        // The label draws plain text wrapped at word boundaries within its contents.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
          line.setLineWidth(inside.width());
          seen.widestLine = std::max(seen.widestLine, line.naturalTextWidth());
          seen.textHeight += line.height();
        }
        layout.endLayout();
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
      }
      return false;
    };
    static_cast<void>(QTest::qWaitFor(look, 10000));
  });
  Messages().message(nullptr, text, MessageService::Buttons::Ok, MessageService::Icon::Critical,
                     QStringLiteral("File Not Found"));
  return seen;
}

}  // namespace

TEST(MessageBoxFit, ALongNameWrapsAndStaysOnTheScreen) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  VELBRIC_REQUIRE_DESKTOP();
#endif
  QString latin;
  for (int i = 0; i < 18; ++i) latin += QStringLiteral("verylongname_");
  QString korean;
  for (int i = 0; i < 40; ++i) korean += QStringLiteral("아주긴이름_");
  const QString word250 = QString(250, QLatin1Char('w'));
  const QString cases[] = {
      QStringLiteral("File : /tmp/x/%1.bas is not exist. Do you create ?").arg(latin),
      QStringLiteral("/tmp/x/%1.bas").arg(korean),
      QStringLiteral("A word of 250 letters: %1 ends here.").arg(word250),
      QStringLiteral("Do you save this program ?"),
  };
  for (const QString& text : cases) {
    SCOPED_TRACE(text.toStdString());
    const Seen seen = Show(text);
    ASSERT_FALSE(seen.label.isEmpty()) << "no box came";
    EXPECT_EQ(seen.text, text);
    EXPECT_TRUE(seen.screen.contains(seen.frame)) << "box " << seen.frame.x() << "," << seen.frame.y() << " "
                                                  << seen.frame.width() << "x" << seen.frame.height();
    EXPECT_TRUE(seen.screen.contains(seen.label));
    // Every line within the label's width and all lines within its height: nothing cut.
    EXPECT_LE(seen.widestLine, seen.label.width() + 0.5);
    EXPECT_LE(seen.textHeight, seen.label.height() + 0.5);
  }
}
