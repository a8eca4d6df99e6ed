// Controls grown to their texts: a caption that fits keeps the designed width, one that does
// not is given the room it needs, and a row makes way for a grown control.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "velbric/text_room.h"
#include "velbric/test_windows.h"
#include "velbric/window_helpers.h"

namespace velbric {
namespace {

struct Kind {
  const char* name;
  std::function<QWidget*(QWidget*, const QString&)> make;
};

const Kind kKinds[] = {
    {"button", [](QWidget* p, const QString& t) { return new QPushButton(t, p); }},
    {"check box", [](QWidget* p, const QString& t) { return new QCheckBox(t, p); }},
    {"option button", [](QWidget* p, const QString& t) { return new QRadioButton(t, p); }},
    {"label", [](QWidget* p, const QString& t) { return new QLabel(t, p); }},
};

TEST(TextRoom, AFittingCaptionKeepsItsWidthAndALongerOneGetsWhatItNeeds) {
  for (const Kind& kind : kKinds) {
    for (bool flat : {false, true}) {
      QWidget window;
      window.resize(600, 100);
      QWidget* fits = kind.make(&window, QStringLiteral("&Read"));
      fits->setGeometry(10, 10, 90, 24);
      QWidget* cut = kind.make(&window, QString::fromUtf8("設定の読み込み(&R)"));
      cut->setGeometry(10, 50, 60, 24);
      if (flat) FlatControls(&window);
      window.show();
      EXPECT_THAT(test::CutTexts(&window), testing::SizeIs(1)) << kind.name;  // the long one
      EXPECT_EQ(WidenToText(fits), 0) << kind.name;
      EXPECT_EQ(fits->width(), 90) << kind.name;
      EXPECT_GT(WidenToText(cut), 0) << kind.name;
      EXPECT_EQ(cut->x(), 10) << kind.name;
      EXPECT_THAT(test::CutTexts(&window), testing::IsEmpty()) << kind.name << (flat ? ", flat" : "");
    }
  }
}

TEST(TextRoom, ARowMakesWayForAGrownControlAndKeepsItsGaps) {
  QWidget window;
  window.resize(800, 60);
  auto* a = new QPushButton(QString::fromUtf8("設定の書き込み(&W)"), &window);
  auto* b = new QPushButton(QStringLiteral("Insert"), &window);
  auto* c = new QPushButton(QStringLiteral("Close"), &window);
  a->setGeometry(6, 10, 60, 25);
  b->setGeometry(70, 10, 88, 25);
  c->setGeometry(300, 10, 88, 25);  // further right than the row needs: stays
  window.show();
  const int right = WidenRow({a, b, c}, 4);
  EXPECT_GT(a->width(), 60);
  EXPECT_EQ(b->x(), a->x() + a->width() + 4);
  EXPECT_EQ(b->width(), 88);
  EXPECT_EQ(c->x(), 300);
  EXPECT_EQ(right, 388);
  EXPECT_THAT(test::CutTexts(&window), testing::IsEmpty());
}

// A grid whose first row is its header row, as the debug screen's.
TEST(TextRoom, AGridColumnAsWideAsItsHeader) {
  QWidget window;
  auto* grid = new QTableWidget(2, 1, &window);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8("十六进制")));
  grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("FFFF")));
  grid->setGeometry(0, 0, 200, 120);
  window.resize(200, 120);
  window.show();
  grid->setColumnWidth(0, grid->fontMetrics().horizontalAdvance(QStringLiteral("FFFF")) + 12);
  EXPECT_THAT(test::CutTexts(&window), testing::Not(testing::IsEmpty()));  // as it was
  grid->setColumnWidth(0, ColumnWidthForTexts(grid, {QString::fromUtf8("十六进制"), QStringLiteral("FFFF")}));
  EXPECT_THAT(test::CutTexts(&window), testing::IsEmpty());
}

}  // namespace
}  // namespace velbric
