// The status panels with real widgets: a panel narrower than its text shows it cut short
// with an ellipsis, never clipped in the middle of a letter, and tells the whole text on
// hovering.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include "velbric/status_panels.h"
#include "velbric/text.h"

using namespace velbric;

TEST(StatusPanels, ANarrowPanelEndsItsTextWithAnEllipsis) {
  SetUiLanguageOverride(UiLanguage::English);
  QMainWindow w;
  auto* panels = new StatusPanels(w.statusBar());
  StatusPanel* first = panels->panel(1);
  w.resize(1200, 300);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(first->shownText(), first->text());
  EXPECT_TRUE(first->text().startsWith(QStringLiteral("Copyright")));

  w.resize(800, 300);
  QApplication::processEvents();
  const QString shown = first->shownText();
  EXPECT_LT(shown.size(), first->text().size());
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LE(first->fontMetrics().horizontalAdvance(shown), first->contentsRect().width());
  // The others keep the room their texts need.
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(panels->panel(n)->shownText(), panels->panel(n)->text()) << n;

  const QPoint at = first->rect().center();
  QHelpEvent hover(QEvent::ToolTip, at, first->mapToGlobal(at));
  QApplication::sendEvent(first, &hover);
  EXPECT_EQ(QToolTip::text(), first->text());
  QToolTip::hideText();
  SetUiLanguageOverride(std::nullopt);
}
