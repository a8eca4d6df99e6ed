/*
 * Shows a program snapshot's object code in two modal dialogs: frm_Obj renders the whole image as
 * text, frm_Obj_Line lists each source line with its start and bytes. Both build their widgets
 * first and take over the snapshot only when it is usable, which sets copied_; rendering does
 * nothing without that flag. The DEC and HEX buttons render again from the same snapshot, and the
 * button of the base on show is disabled. The first display is hexadecimal, started by a timer in
 * frm_Obj and directly by the constructor in frm_Obj_Line.
 */
#include "velbric/debugui/object_views.h"

#include "grid_helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTimer>

#include "velbric/debugcore/object_views.h"
#include "velbric/localise.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric::debug {

namespace {

using ui::Cell;
using ui::kTwips;
using ui::Px;
// Each value is divided by 15 on its own: (90, 60, 525, 450) becomes (6, 4, 35, 30) pixels.
QRect Twips(int x, int y, int w, int h) { return QRect(Px(x), Px(y), Px(w), Px(h)); }

QPushButton* Button(QWidget* parent, const QString& text, const char* name, const QRect& r, int tag = 0) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(r);
  // A tag of 0 leaves the Tag property unset.
  if (tag) b->setProperty("Tag", QString::number(tag));
  return b;
}

// The progress text of the object view (fixed Korean in every language).
QString ProgressText(int64_t k, int64_t total) {
  // The division drops the fraction, so 1 of 3 shows 33, and the lower bound of 1 keeps an empty
  // image from dividing by zero.
  return QStringLiteral(" ") + QString::number(k * 100 / std::max<int64_t>(total, 1)) + QString::fromUtf8("% 진행중 ");
}

// The pitch has to be fixed: the column digits of the header label are placed with blanks alone
// and must stand above the bytes.
QFont CodeFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(9.75);
  return f;
}

}  // namespace

// ---------------------------------------------------------------- frm_Obj

frm_Obj::frm_Obj(ProgramSnapshot snapshot, bool usable, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frm_Obj"));
  setProperty("Tag", QStringLiteral("3141"));
  setWindowTitle(QStringLiteral("View Object Code"));
  setModal(true);
  setFixedSize(Px(5280), Px(5025));
  dec_ = Button(this, QStringLiteral("DEC"), "cmd_10", Twips(90, 60, 525, 450));
  hex_ = Button(this, QStringLiteral("HEX"), "cmd_16", Twips(645, 60, 525, 450));
  // HEX starts disabled because the timer's first display is hexadecimal.
  hex_->setEnabled(false);
  process_ = new QLabel(this);
  process_->setObjectName(QStringLiteral("lblProcess"));
  process_->setGeometry(Twips(1590, 150, 1515, 255));
  process_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  process_->setFrameShape(QFrame::Box);
  process_->setStyleSheet(QStringLiteral("background-color: white;"));
  close_ = Button(this, QStringLiteral("Close"), "cmd_Close", Twips(4080, 60, 1035, 435));
  header_ = new QLabel(QStringLiteral("        0   1   2   3   4   5   6   7"), this);
  header_->setObjectName(QStringLiteral("Label1"));
  header_->setGeometry(Twips(75, 585, 4875, 240));
  header_->setFrameShape(QFrame::Box);
  header_->setStyleSheet(QStringLiteral("background-color: rgb(255,255,0); color: black;"));
  header_->setFont(CodeFont());
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("txt_obj"));
  text_->setGeometry(Twips(90, 840, 5115, 4125));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(CodeFont());
  // Picture1: a grey bar between the address column and the bytes.
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("Picture1"));
  // The distance from the edit's left edge to its first character; the bar and the header's indent
  // both build on it, so they stay aligned with the text.
  const int margin = text_->frameWidth() + int(text_->document()->documentMargin());
  const QFontMetrics fm(text_->font());
  // It stands in the blank between a row's address and its first byte, clear of the digits
  // in both number bases (a decimal byte fills the three characters after that blank).
  const int blankLeft = fm.horizontalAdvance(QStringLiteral(" 0000 "));
  // The two strings differ by one blank, so the difference is that blank's width. In a blank of 8
  // pixels the 3 pixel bar starts (8 - 3) / 2 = 2 pixels in.
  const int blankWidth = fm.horizontalAdvance(QStringLiteral(" 0000  ")) - blankLeft;
  bar->setGeometry(text_->x() + margin + blankLeft + (blankWidth - 3) / 2, header_->y(), 3,
                   text_->geometry().bottom() - header_->y());
  bar->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192);"));
  // The label's own position and frame are taken off, so its first character starts at the same x
  // as the text below it.
  header_->setIndent(text_->x() + margin - header_->x() - header_->frameWidth());
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Init_Timer"));
  timer_->setInterval(500);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &frm_Obj::ShowHexadecimal);
  connect(dec_, &QPushButton::clicked, this, &frm_Obj::ShowDecimal);
  connect(hex_, &QPushButton::clicked, this, &frm_Obj::ShowHexadecimal);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  LocaliseForm(this);
  if (owner) move(owner->geometry().center() - rect().center());
  // Without a usable snapshot the timer is not started and copied_ is not set, so the buttons only
  // switch their enabled states over an empty text.
  if (!usable) return;
  snap_ = std::move(snapshot);
  copied_ = true;
  timer_->start();
}

void frm_Obj::ShowDecimal() {
  showHex_ = false;
  dec_->setEnabled(false);
  hex_->setEnabled(true);
  render();
}

void frm_Obj::ShowHexadecimal() {
  // Both the timer and the HEX button lead here; stopping the timer keeps an early click from
  // being followed by a second rendering.
  timer_->stop();
  showHex_ = true;
  hex_->setEnabled(false);
  dec_->setEnabled(true);
  render();
}

void frm_Obj::render() {
  text_->clear();
  if (!copied_) return;
  const int64_t total = snap_.image.size();
  const std::string text = RenderObjectCode(snap_.image, showHex_, [&](int64_t k) {
    // Lets the window repaint during a long rendering. User input is held back, so a click on DEC
    // or HEX cannot start another rendering inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    process_->setText(ProgressText(k, total));
  });
  text_->setPlainText(QString::fromStdString(text));
}

// ---------------------------------------------------------------- frm_Obj_Line

frm_Obj_Line::frm_Obj_Line(ProgramSnapshot snapshot, bool usable, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner) {
  setObjectName(QStringLiteral("frm_Obj_Line"));
  setProperty("Tag", QStringLiteral("3142"));
  setWindowTitle(QStringLiteral("View Line Object Code"));
  setModal(true);
  resize(Px(9735), Px(7470));
  dec_ = Button(this, QStringLiteral("DEC"), "cmd_10", Twips(60, 60, 525, 450));
  hex_ = Button(this, QStringLiteral("HEX"), "cmd_16", Twips(660, 60, 525, 450));
  hex_->setEnabled(false);
  close_ = Button(this, QStringLiteral("OK"), "cmd_Close", Twips(8640, 60, 1035, 435), 11);
  list_ = new ui::FixedRowGrid(this);
  list_->setObjectName(QStringLiteral("List"));
  list_->setGeometry(Twips(60, 570, 9600, 6840));
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(18);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFont(CodeFont());
  // CODE takes the rest of the list's width, whatever the vertical scroll bar leaves, and a
  // line whose bytes need more room wraps them onto more lines of its row: nothing scrolls
  // sideways, and the CODE header stays in sight.
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setWordWrap(true);
  // CODE is the stretched column, so its width follows the window and the other columns; each
  // change can alter which rows need to wrap.
  connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
    if (column == 3) fitCodeRows();
  });
  connect(dec_, &QPushButton::clicked, this, [this] { ShowLineCode(false); });
  connect(hex_, &QPushButton::clicked, this, [this] { ShowLineCode(true); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  LocaliseForm(this);
  // Only the line count is taken here, so the grid gets its header and one row per line even when
  // the snapshot is not usable.
  snap_.totalLines = snapshot.totalLines;
  setupLineGrid();
  if (owner) setGeometry(owner->geometry());
  if (!usable) return;
  snap_ = std::move(snapshot);
  copied_ = true;
  // The rows must exist before the next two calls fill them: the listing goes into columns 0 and
  // 1, the code into columns 2 and 3.
  setupLineGrid();
  fillLineSource();
  ShowLineCode(true);
}

void frm_Obj_Line::setupLineGrid() {
  // This drops the header items along with the cells, so row 0 has to be filled and copied to the
  // header again on each call.
  list_->clear();
  list_->setColumnCount(4);
  list_->setRowCount(std::max(snap_.totalLines, 0) + 1);
  ui::HeaderRow(list_, {QStringLiteral("NO"), QStringLiteral("SOURCE"), QStringLiteral("START"), QStringLiteral("CODE")});
  // The cast holds only as long as the constructor creates list_ as a FixedRowGrid.
  static_cast<ui::FixedRowGrid*>(list_)->FixHeaderRow();  // the header stays in sight while the lines scroll
}

void frm_Obj_Line::fillLineSource() { ui::FillListing(list_, snap_); }

void frm_Obj_Line::ShowLineCode(bool hex) {
  if (copied_) {
    for (int i = 1; i <= snap_.totalLines; ++i) {
      if (hex) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      const LineCode cells = LineCodeCells(snap_.image, snap_.lineObjPos, snap_.totalLines, i, hex);
      // A line with no start gets no cells, so its START and CODE stay blank. For the others,
      // setItem deletes the cell of the previous base and takes ownership of the new one.
      if (cells.start.empty()) continue;
      list_->setItem(i, 2, Cell(QString::fromStdString(cells.start), Qt::AlignHCenter));
      list_->setItem(i, 3, Cell(QString::fromStdString(cells.code), Qt::AlignLeft));
    }
  }
  hex_->setEnabled(!hex);
  dec_->setEnabled(hex);
  // Decimal and hexadecimal texts differ in length while the column keeps its width, so no resize
  // signal would refit the rows.
  fitCodeRows();
}

void frm_Obj_Line::fitCodeRows() {
  const int width = list_->columnWidth(3);
  const int one = list_->verticalHeader()->defaultSectionSize();
  const QFontMetrics fm(list_->font());
  for (int r = 1; r < list_->rowCount(); ++r) {
    const QTableWidgetItem* code = list_->item(r, 3);
    // The 12 pixels allow for space around the text: a code 300 pixels wide fits on one line in a
    // column of 312 but wraps at 311. Rows that wrapped earlier return to the default height once
    // they fit again.
    if (code && fm.horizontalAdvance(code->text().trimmed()) + 12 > width)
      list_->resizeRowToContents(r);
    else if (list_->rowHeight(r) != one)
      list_->setRowHeight(r, one);
  }
}

void frm_Obj_Line::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // When the window was grown back, that resize brings its own event, which does the layout at the
  // final size.
  if (ui::SnapToOwnerSize(this, owner_)) return;
  const int w = width() * kTwips, h = height() * kTwips;
  list_->setGeometry(Px(60), Px(570), Px(w - 240), Px(h - 1020));
  close_->move(Px(w - 1215), Px(60));
  const int listW = w - 240;
  // Columns 0 and 2 are 700 twips wide, or what their texts need in this desktop's font.
  const QFontMetrics fm(list_->font());
  // Font widths are in pixels and the layout in twips: a text of 40 pixels needs (40 + 12) * 15 =
  // 780 and wins over 700, while one of 30 needs 630 and leaves 700.
  const int numberW = std::max(700, (fm.horizontalAdvance(QStringLiteral("99999")) + 12) * kTwips);
  const int startW = std::max(700, (fm.horizontalAdvance(QStringLiteral("START")) + 12) * kTwips);
  list_->setColumnWidth(0, Px(numberW));
  list_->setColumnWidth(2, Px(startW));
  // Only the excess over two 700 twip columns is taken off: with widths of 780 and 700,
  // SourceColumnWidth gets listW - 80.
  const int source = SourceColumnWidth(listW - (numberW + startW - 1400));
  list_->setColumnWidth(1, Px(source));
}

}  // namespace velbric::debug
