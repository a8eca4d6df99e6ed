#include "velbric/debugui/frmDebugScreen.h"

#include "grid_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>

#include "velbric/link/qxio.h"
#include "velbric/localise.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::debug {

namespace {

using ui::Cell;
using ui::kTwips;
using ui::Px;

constexpr uint8_t kStepDone = 170;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Caption(QWidget* parent, const char* name, int tag, const char* text, int x, int y) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QLatin1String(name));
  l->setProperty("Tag", QString::number(tag));
  l->move(Px(x), Px(y));
  l->adjustSize();
  return l;
}

QLabel* PcBox(QWidget* parent, const char* name, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(Px(x), Px(y), Px(960), Px(285));
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Box);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: rgb(255,255,0); color: black;"));
  return l;
}

// Column 0 always shows its own colours (the current-line mark), also inside the selection.
class LineNumberDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    if (index.column() == 0 && index.row() > 0) o.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, o, index);
  }
};

// A grid whose row 0 is the header row of centred cells, kept in sight as the grid's fixed row
// once the grid is set up.
ui::FixedRowGrid* Grid(QWidget* parent, const char* name, bool anyRowOnTop) {
  auto* g = new ui::FixedRowGrid(parent, anyRowOnTop);
  g->setObjectName(QLatin1String(name));
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(18);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::ContiguousSelection);
  return g;
}

}  // namespace

frmDebugScreen::frmDebugScreen(link::QxIO& io, ProgramSnapshot snapshot, QWidget* mainWindow, Hooks hooks)
    : ClosingDialog(mainWindow), io_(io), snap_(std::move(snapshot)), mainWindow_(mainWindow), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("frmDebugScreen"));
  setProperty("Tag", QStringLiteral("4601"));
  setWindowTitle(QStringLiteral("Debug Window"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no control box
  TakeNoEscape();  // no cancel button: its toolbar has the Close
  resize(Px(9120), Px(6390));

  tb_ = new QToolBar(this);
  tb_->setObjectName(QStringLiteral("TB"));
  tb_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tb_->setIconSize(QSize(24, 24));
  struct Button {
    int tag;
    const char* text;
    const char* name;
    QStyle::StandardPixmap icon;
  };
  const Button buttons[] = {{4602, "Single Run", "Step", QStyle::SP_ArrowForward},
                            {4603, "Run", "Run", QStyle::SP_MediaPlay},
                            {4604, "Clear Mem.", "ClearMem", QStyle::SP_TrashIcon},
                            {4605, "Close", "Close", QStyle::SP_DialogCloseButton}};
  tb_->addSeparator();  // position 1 carries no command
  for (int i = 0; i < 4; ++i) {
    if (i == 3) tb_->addSeparator();  // position 5 carries no command
    QAction* a = tb_->addAction(style()->standardIcon(buttons[i].icon), QString::fromLatin1(buttons[i].text));
    a->setObjectName(QLatin1String(buttons[i].name));
    a->setProperty("Tag", QString::number(buttons[i].tag));
  }
  // The toolbar's commands are the window's only buttons: Tab stops at them too, before the
  // grids, and Space presses the one it stands on.
  for (int position : {2, 3, 4, 6}) tb_->widgetForAction(button(position))->setFocusPolicy(Qt::TabFocus);
  connect(button(2), &QAction::triggered, this, &frmDebugScreen::SingleStep);
  connect(button(3), &QAction::triggered, this, &frmDebugScreen::RunAndClose);
  connect(button(4), &QAction::triggered, this, &frmDebugScreen::ClearMemory);
  connect(button(6), &QAction::triggered, this, &QDialog::reject);

  frameVar_ = new QFrame(this);
  frameVar_->setObjectName(QStringLiteral("frame_Var"));
  frameVar_->setFrameShape(QFrame::StyledPanel);
  QLabel* dec = Caption(frameVar_, "Label2", 4606, "Dec", 1260, 330);
  QLabel* hex = Caption(frameVar_, "Label4", 4607, "Hex", 2145, 330);
  auto* pc = Caption(frameVar_, "Label3", 0, "PC", 390, 615);
  pc->setProperty("Tag", QVariant());
  pcDec_ = PcBox(frameVar_, "lbl_PC_DEC", 945, 540);
  pcHex_ = PcBox(frameVar_, "lbl_PC_HEX", 1890, 540);
  QLabel* table = Caption(frameVar_, "Label1", 4608, "Variables Table", 150, 1035);
  gridVar_ = Grid(frameVar_, "Grid_Var", false);
  gridProg_ = Grid(this, "Grid_Prog", true);  // the marked line is scrolled to the top
  gridProg_->setItemDelegate(new LineNumberDelegate(gridProg_));

  LocaliseForm(this);
  FlatControls(this);
  // The captions take the size of their texts in this language; the two column captions stand
  // above the counter boxes even where the language's font is taller.
  for (QLabel* l : {dec, hex, table}) l->adjustSize();
  for (QLabel* l : {dec, hex}) l->move(l->x(), std::min(l->y(), pcDec_->y() - l->height()));
}

frmDebugScreen::~frmDebugScreen() = default;

QAction* frmDebugScreen::button(int position) const {
  static const char* const names[] = {nullptr, nullptr, "Step", "Run", "ClearMem", nullptr, "Close"};
  if (position < 0 || position > 6 || !names[position]) return nullptr;
  return tb_->findChild<QAction*>(QLatin1String(names[position]));
}

QTableWidget* frmDebugScreen::Grid_Var() const { return gridVar_; }
QTableWidget* frmDebugScreen::Grid_Prog() const { return gridProg_; }

void frmDebugScreen::pump() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

bool frmDebugScreen::Load() {
  conId_ = io_.Profile.ConID;
  serial_ = io_.Profile.Interface == 1;
  claim_ = io_.ClaimPort(windowTitle());
  if (!claim_) return false;
  bool stopped = false;
  {
    const link::PortClaim::Use use(*claim_);
    io_.LinkErrNo = 0;
    if (serial_) {
      io_.OpenComm();
      opened_ = io_.LinkErrNo == 0;
    } else if (io_.Profile.Interface == 0) {
      if (io_.ParInport() == 0 && io_.LinkErrNo == 0) {
        io_.ParOutport(1);
        // Tx_TimeOut + 1 turns of the event loop, never longer than the link's time-out.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i <= io_.Port.Tx_TimeOut && t.elapsed() <= io_.Comm().TimeOutInterval(); ++i) pump();
      }
    }
    if (io_.LinkErrNo == 0) io_.StopProgram();
    stopped = io_.LinkErrNo == 0;
    if (!stopped && opened_) io_.CloseComm();
  }
  if (!stopped) {
    opened_ = false;
    claim_.reset();
    return false;
  }
  setupGrids();
  if (mainWindow_) setGeometry(mainWindow_->geometry());
  currentRow_ = 1;
  fillListing();
  buildVariableTable();
  layoutChildren();
  return true;
}

void frmDebugScreen::setupGrids() {
  const int vars = int(snap_.vars.size());
  gridVar_->setRowCount(vars + 1);
  gridVar_->setColumnCount(4);
  ui::HeaderRow(gridVar_, {LoadText(4609), LoadText(4610), LoadText(4606), LoadText(4607)});
  gridVar_->FixHeaderRow();
  gridProg_->setRowCount(std::max(snap_.totalLines, 0) + 1);
  gridProg_->setColumnCount(2);
  ui::HeaderRow(gridProg_, {LoadText(4611), LoadText(4612)});
  gridProg_->FixHeaderRow();
}

void frmDebugScreen::fillListing() { ui::FillListing(gridProg_, snap_); }

void frmDebugScreen::buildVariableTable() {
  for (int i = 1; i <= int(snap_.vars.size()); ++i) {
    const Variable& v = snap_.vars[size_t(i - 1)];
    gridVar_->setItem(i, 0, Cell(QString::fromStdU16String(v.name), Qt::AlignLeft));
    gridVar_->setItem(i, 1, Cell(LoadText(v.wide() ? 4613 : 4614), Qt::AlignLeft));
  }
  readControllerRam();
  if (io_.LinkErrNo == 0) refreshVariables();
}

void frmDebugScreen::readControllerRam() {
  if (!claim_) return;
  const link::PortClaim::Use use(*claim_);
  for (uint16_t a : RamReadOrder(snap_.vars, conId_)) {
    const uint8_t v = io_.ReadRamByte(a);
    if (io_.LinkErrNo != 0) return;
    ram_.set(a, v);
  }
}

void frmDebugScreen::refreshVariables() {
  for (int i = 1; i <= int(snap_.vars.size()); ++i) {
    const int value = VariableValue(ram_, snap_.vars[size_t(i - 1)], conId_);
    gridVar_->setItem(i, 2, Cell(Q(Decimal(value)), Qt::AlignRight));
    gridVar_->setItem(i, 3, Cell(Q(Hex(value)), Qt::AlignRight));
  }
  pc_ = ProgramCounter(ram_, conId_);
  pcDec_->setText(Q(Decimal(pc_)));
  pcHex_->setText(Q(Hex(pc_)));
  markCurrentLine();
}

void frmDebugScreen::markCurrentLine() {
  if (QTableWidgetItem* old = gridProg_->item(currentRow_, 0)) {
    old->setBackground(QColor(255, 255, 0));
    old->setForeground(Qt::black);
  }
  currentRow_ = MarkedLine(snap_.lineObjPos, snap_.totalLines, pc_);
  if (QTableWidgetItem* now = gridProg_->item(currentRow_, 0)) {
    now->setBackground(QColor(255, 0, 0));
    now->setForeground(Qt::white);
    gridProg_->clearSelection();
    // The marked row is also the grid's current row (not the header row), so the keys move on from it.
    gridProg_->setCurrentItem(now, QItemSelectionModel::NoUpdate);
    gridProg_->setRangeSelected(QTableWidgetSelectionRange(currentRow_, 0, currentRow_, 1), true);
    // The marked row becomes the top visible row, below the header row.
    gridProg_->ScrollToTop(currentRow_);
  }
}

bool frmDebugScreen::fetchStepAnswer(uint8_t& answer) {
  if (conId_ == 1) {
    // The controller lowers the status line's bit 6 when its answer is ready; the wait ends
    // at the link's time-out like a missing answer.
    QElapsedTimer t;
    t.start();
    for (;;) {
      const uint8_t status = io_.ParInport();
      if (io_.LinkErrNo != 0) return false;
      if (!(status & 64)) break;
      if (t.elapsed() > io_.Comm().TimeOutInterval()) {
        io_.LinkErrNo = link::errParTimeOut;
        return false;
      }
      pump();
    }
    answer = io_.ParReceiveData();
    return io_.LinkErrNo == 0;
  }
  io_.SendZeroByte();
  if (io_.LinkErrNo != 0) return false;
  answer = io_.ReceiveByte();
  return io_.LinkErrNo == 0;
}

void frmDebugScreen::SingleStep() {
  if (!claim_ || io_.InsideWait()) return;  // a step is under way
  {
    const link::PortClaim::Use use(*claim_);
    io_.StepProgram();
    uint8_t answer = 0;
    if (io_.LinkErrNo == 0 && fetchStepAnswer(answer) && answer == kStepDone) readControllerRam();
  }
  refreshVariables();
}

void frmDebugScreen::RunAndClose() {
  if (claim_) {
    const link::PortClaim::Use use(*claim_);
    io_.RunProgram();
  }
  accept();
}

void frmDebugScreen::ClearMemory() {
  if (!claim_ || !hooks_.clearMemory) return;
  {
    const link::PortClaim::Use use(*claim_);
    hooks_.clearMemory();
  }
  // The controller no longer holds the program this window shows.
  if (!hooks_.programDownloaded || !hooks_.programDownloaded()) accept();
}

void frmDebugScreen::ClosingSteps() {
  if (claim_) {
    const link::PortClaim::Use use(*claim_);
    if (serial_ && opened_) io_.CloseComm();
    opened_ = false;
  }
  claim_.reset();
}

void frmDebugScreen::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  gridProg_->setFocus();
}

void frmDebugScreen::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (ui::SnapToOwnerSize(this, mainWindow_)) return;
  layoutChildren();
}

void frmDebugScreen::layoutChildren() {
  // The layout in twips, widened where this desktop's font needs more room: the toolbar
  // keeps its captions, the variable grid its widest texts.
  const int h = height() * kTwips;
  const int tbHeight = std::max(Px(615), tb_->sizeHint().height());
  const int dy = tbHeight - Px(615);
  tb_->setGeometry(0, 0, width(), tbHeight);
  // Each column is as wide as its header and its widest value need.
  const int typeW = std::max(Px(650), ColumnWidthForTexts(gridVar_, {LoadText(4610), LoadText(4613), LoadText(4614)}));
  const int decW = std::max(Px(600), ColumnWidthForTexts(gridVar_, {LoadText(4606), QStringLiteral("65535")}));
  const int hexW = std::max(Px(600), ColumnWidthForTexts(gridVar_, {LoadText(4607), QStringLiteral("FFFF")}));
  const int nameW = std::max(Px(2790 - 1850), ColumnWidthForTexts(gridVar_, {LoadText(4609), QStringLiteral("COUNTER")}));
  const int frameH = std::max(Px(h - 1095) - dy, 60);
  const int gridVarH = std::max(frameH - Px(1455), 40);
  // Where the variables do not all fit, the grid is wider by its vertical scroll bar, which
  // would otherwise cover the Hex column.
  const int barW = ui::ScrollBarRoom(gridVar_, int(snap_.vars.size()), gridVarH);
  const int gridVarW = nameW + typeW + decW + hexW + barW + 2 * gridVar_->frameWidth() + 2;
  const int frameW = std::max(Px(3045), gridVarW + 2 * Px(135));
  frameVar_->setGeometry(Px(45), Px(645) + dy, frameW, frameH);
  gridVar_->setGeometry(Px(135), Px(1335), gridVarW, gridVarH);
  gridVar_->setColumnWidth(0, nameW);
  gridVar_->setColumnWidth(1, typeW);
  gridVar_->setColumnWidth(2, decW);
  gridVar_->setColumnWidth(3, hexW);
  const int progX = frameVar_->geometry().right() + Px(75);
  const int progW = std::max(width() - progX - Px(135), 100);
  const int progH = std::max(Px(h - 1215) - dy, 60);
  gridProg_->setGeometry(progX, Px(735) + dy, progW, progH);
  const int lineW = std::max(Px(700), ColumnWidthForTexts(gridProg_, {LoadText(4611)}));
  gridProg_->setColumnWidth(0, lineW);
  // The program column takes the rest, beside the scroll bar where the lines do not all fit.
  const int progBarW = ui::ScrollBarRoom(gridProg_, snap_.totalLines, progH);
  ui::FitColumn(gridProg_, 1, std::max(progW - lineW - progBarW - 2 * gridProg_->frameWidth() - 2, 20));
}

}  // namespace velbric::debug
