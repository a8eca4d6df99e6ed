// The step list window, the motor window and the navigator of the script program.
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "velbric/columns.h"
#include "velbric/controls/ServoSlide.h"
#include "velbric/grid_keys.h"
#include "velbric/paths.h"
#include "velbric/script/dravanelle.h"
#include "velbric/text.h"

namespace velbric::script {

namespace {

constexpr int kTwipsPerPixel = 15;
// Whole-number division drops the remainder: Px(1425) is 95, but Px(500) is 33, not 33.3. Each
// measure is cut on its own, so a sum of converted values can fall a pixel short of the converted
// sum.
int Px(int twips) { return twips / kTwipsPerPixel; }

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  // A plain line frame is drawn in the palette's WindowText colour, so the light grey is set
  // there.
  QPalette p = line->palette();
  p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  line->setPalette(p);
  return line;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(QLatin1String(name));
  // In a QDialog, Qt makes push buttons auto-default and Return would press one of them; this
  // turns that off wherever the button is placed.
  b->setAutoDefault(false);
  return b;
}

// A combo box beside a small caption, indented under its button.
QWidget* ListWithCaption(QWidget* parent, QComboBox* list, const char* caption) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(10, 0, 0, 0);
  // Adding the list to this layout moves it from its first parent into w, so hiding or deleting w
  // takes the list with it.
  h->addWidget(list, 1);
  h->addWidget(new QLabel(QString::fromLatin1(caption), w));
  return w;
}

// The step grid: a click or a run moves the current step up and down but never scrolls the
// wide step column sideways, so the step numbers and the start of every step stay in view.
class StepTable : public QTableView {
 public:
  using QTableView::QTableView;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    // The base class may scroll both ways. The sideways position is taken before the call and put
    // back after it, so the up and down movement is what remains.
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(h);
  }
};

// The column of command buttons beside the step grid. Where the window is shorter than the
// column (a small screen, or a language whose font has taller lines), the column scrolls
// rather than holding the window taller than the screen. It is as wide as its buttons, and its
// scroll bar, while it is shown, stands beside them.
class CommandColumn : public QScrollArea {
 public:
  CommandColumn(QWidget* parent, QWidget* column) : QScrollArea(parent) {
    setObjectName(QStringLiteral("commandColumn"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setWidgetResizable(true);
    // The scroll area takes ownership of the column here, which is why the caller can make it
    // without a parent.
    setWidget(column);
    // Not a stop of its own for Tab: the keys go to its buttons, and a button that Tab
    // reaches is scrolled into view.
    setFocusPolicy(Qt::NoFocus);
    // The bar comes and goes with the height of the window. Watching it lets eventFilter ask for a
    // new width at that moment.
    verticalScrollBar()->installEventFilter(this);
  }
  QSize sizeHint() const override {
    QSize s = widget()->sizeHint();
    // The horizontal size policy is Fixed, so this hint is the width the layout gives. Without the
    // bar's share the bar would cover the right edge of the buttons. isVisibleTo answers for the
    // bar within this column, even while the window itself is not on the screen yet.
    if (verticalScrollBar()->isVisibleTo(this)) s.rwidth() += verticalScrollBar()->sizeHint().width();
    return s;
  }
  // The width may not shrink below the hint, but the height may: the scroll area's own small
  // minimum is used instead of the column's, which lets the window become shorter than the buttons
  // need.
  QSize minimumSizeHint() const override { return {sizeHint().width(), QScrollArea::minimumSizeHint().height()}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // updateGeometry makes the surrounding layout ask for sizeHint again. The event is then passed
    // to the base class, so the bar still handles it as usual.
    if (watched == verticalScrollBar() && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) updateGeometry();
    return QScrollArea::eventFilter(watched, e);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Grid model

ScriptGridModel::ScriptGridModel(ScriptGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

// Row 0 of the grid is not shown: with grid_.Rows() at 101 the view has 100 rows, and model row 0
// stands for step 1. A valid parent gets 0, since the table has no child rows.
int ScriptGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.Rows() - 1; }
int ScriptGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ScriptGridModel::data(const QModelIndex& index, int role) const {
  const int r = index.row() + 1;
  if (role == Qt::DisplayRole) {
    if (index.column() == 0) return QString::number(r);
    return QString::fromStdString(grid_.Text(r));
  }
  // The highlight is worked out from CurrentStep at each painting and stored nowhere, so a move of
  // the current step shows once the rows it left and entered are announced through RowChanged.
  // White and black are given outright so that the text stays readable under a dark desktop theme.
  if (role == Qt::BackgroundRole && index.column() == 1)
    return QColor(r == grid_.CurrentStep() ? QColor(255, 255, 0) : QColor(255, 255, 255));
  if (role == Qt::ForegroundRole && index.column() == 1) return QColor(Qt::black);
  return {};
}

QVariant ScriptGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole) return section == 0 ? QStringLiteral("No") : QStringLiteral("Program");
  return QAbstractTableModel::headerData(section, o, role);
}

// The model keeps no copy of the steps; data reads the grid directly. The reset makes the views
// ask for the row count and contents again, as they must when steps were added or removed.
// RowChanged is enough when just the look or text of one step changed.
void ScriptGridModel::Refresh() {
  beginResetModel();
  endResetModel();
}

void ScriptGridModel::RowChanged(int r) {
  // r is a step number counted from 1, not a model row. Numbers outside the listed steps are
  // ignored, so a caller may pass a step that is not in the list, such as 0.
  if (r < 1 || r > rowCount()) return;
  emit dataChanged(index(r - 1, 0), index(r - 1, 1));
}

// ---------------------------------------------------------------------------------------
// Step list window

frmScript::frmScript(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Dravanelle_frmScript"));

  frameExecute = new QGroupBox(QStringLiteral(" Execute "), this);
  frameExecute->setObjectName(QStringLiteral("frameExecute"));
  cmdRun = Button(frameExecute, "cmdRun", "Run");
  cmdStop = Button(frameExecute, "cmdStop", "Stop");
  auto* ex = new QVBoxLayout(frameExecute);
  ex->addWidget(cmdRun);
  ex->addWidget(cmdStop);

  frameCommand = new QGroupBox(QStringLiteral(" Command "), this);
  frameCommand->setObjectName(QStringLiteral("frameCommand"));
  cmdDelay = Button(frameCommand, "cmdDelay", "Delay");
  cboDelaySec = new QComboBox(frameCommand);
  cboDelaySec->setObjectName(QStringLiteral("cboDelaySec"));
  cboDelaySec->addItems({"0.5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "30"});
  cmdGoto = Button(frameCommand, "cmdGoto", "Goto");
  txtGotoLine = new QLineEdit(QStringLiteral("1"), frameCommand);
  txtGotoLine->setObjectName(QStringLiteral("txtGotoLine"));
  txtGotoLine->setMaximumWidth(50);
  cmdPTP_on = Button(frameCommand, "cmdPTP_on", "PTP ON");
  cmdPTP_off = Button(frameCommand, "cmdPTP_off", "PTP OFF");
  cmdSpeed = Button(frameCommand, "cmdSpeed", "Speed");
  cboSpeed = new QComboBox(frameCommand);
  cboSpeed->setObjectName(QStringLiteral("cboSpeed"));
  for (int i = 1; i <= 15; ++i) cboSpeed->addItem(QString::number(i));
  cmdInsert = Button(frameCommand, "cmdInsert", "Insert Move");

  auto* gotoRow = new QWidget(frameCommand);
  auto* gh = new QHBoxLayout(gotoRow);
  gh->setContentsMargins(10, 0, 0, 0);
  gh->addWidget(new QLabel(QStringLiteral("Line"), gotoRow));
  gh->addWidget(txtGotoLine);
  // The separator and its buttons share one container, so SetControllerType can hide the group
  // together with its line and leave no stray line or gap. The speed group below is built the same
  // way.
  ptpPart_ = new QWidget(frameCommand);
  auto* pv = new QVBoxLayout(ptpPart_);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->addWidget(Separator(ptpPart_));
  pv->addWidget(cmdPTP_on);
  pv->addWidget(cmdPTP_off);
  speedPart_ = new QWidget(frameCommand);
  auto* sv = new QVBoxLayout(speedPart_);
  sv->setContentsMargins(0, 0, 0, 0);
  sv->addWidget(Separator(speedPart_));
  sv->addWidget(cmdSpeed);
  sv->addWidget(ListWithCaption(speedPart_, cboSpeed, "Level"));

  auto* cv = new QVBoxLayout(frameCommand);
  cv->addWidget(cmdDelay);
  cv->addWidget(ListWithCaption(frameCommand, cboDelaySec, "Sec"));
  cv->addWidget(Separator(frameCommand));
  cv->addWidget(cmdGoto);
  cv->addWidget(gotoRow);
  cv->addWidget(ptpPart_);
  cv->addWidget(speedPart_);
  cv->addWidget(Separator(frameCommand));
  cv->addWidget(cmdInsert);

  cmdCopy = Button(this, "cmdCopy", "Copy");

  // The command column comes before the step list in the window, as Tab goes: down the
  // column, then into the step list beside it.
  auto* column = new QWidget;
  auto* left = new QVBoxLayout(column);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(frameExecute);
  left->addWidget(frameCommand);
  left->addWidget(cmdCopy);
  left->addStretch(1);
  auto* commands = new CommandColumn(this, column);

  model_ = new ScriptGridModel(grid_, this);
  ScriptGridView = new StepTable(this);
  ScriptGridView->setObjectName(QStringLiteral("ScriptGrid"));
  ScriptGridView->setModel(model_);
  ScriptGridView->verticalHeader()->hide();
  ScriptGridView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ScriptGridView->verticalHeader()->setDefaultSectionSize(ScriptGridView->fontMetrics().height() + 4);
  ScriptGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The current step is marked by the model's yellow background, so the view's own selection is
  // turned off and cannot paint over it.
  ScriptGridView->setSelectionMode(QAbstractItemView::NoSelection);
  UseGridKeys(ScriptGridView);
  ScriptGridView->setColumnWidth(1, Px(15000));
  ScriptGridView->setWordWrap(false);
  QFont mono = ScriptGridView->font();
  mono.setFamily(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  // The font is set before the number column is measured, because the width below comes from the
  // metrics of the font in use. The column is at least Px(500) + 6 = 39 pixels wide, more if the
  // five digits need it.
  ScriptGridView->setFont(mono);
  // The step numbers go up to five digits: none is cut off.
  ScriptGridView->setColumnWidth(
      0, std::max(Px(500) + 6, ScriptGridView->fontMetrics().horizontalAdvance(QStringLiteral("32767")) + 16));
  // Both rows must be announced: the one left loses the yellow and the one entered gains it. With
  // one of them missing, the list could show two marked steps or none until its next repaint.
  grid_.OnCurrentMoved = [this](int from, int to) {
    model_->RowChanged(from);
    model_->RowChanged(to);
  };

  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(4, 4, 4, 4);
  h->addWidget(commands);
  h->addWidget(ScriptGridView, 1);
  // One fixed width for the three, 95 + 10 = 105 pixels, keeps their edges in line and gives
  // CommandColumn a steady width to report.
  for (QWidget* w : {static_cast<QWidget*>(frameExecute), static_cast<QWidget*>(frameCommand),
                     static_cast<QWidget*>(cmdCopy)})
    w->setFixedWidth(Px(1425) + 10);

  // Load.
  ResetScriptGrid();
  // These are positions in the lists, not values: index 1 is a delay of "1" second, and index 2
  // below is speed level 3. Changing the order of the items changes the defaults.
  cboDelaySec->setCurrentIndex(1);
  cboSpeed->setCurrentIndex(2);
}

void frmScript::ResetScriptGrid() {
  // The grid is emptied first and the views are told second, so that they read the new contents.
  // Without the Refresh they would go on with the old row count.
  grid_.Reset();
  model_->Refresh();
}

void frmScript::ShowRow(int r) {
  // r counts from 1. A number outside the list gives an invalid index and the call does nothing.
  // The current step is not changed; StepTable::scrollTo brings the row into view and keeps the
  // sideways position.
  const QModelIndex i = model_->index(r - 1, 0);
  if (!i.isValid()) return;
  ScriptGridView->scrollTo(i);
}

void frmScript::SetControllerType(int conType) {
  // With a controller type other than kSerialController the PTP, speed and copy commands are
  // hidden. The layout closes the space they took, while run, stop, delay, goto and insert stay.
  const bool serial = conType == kSerialController;
  ptpPart_->setVisible(serial);
  speedPart_->setVisible(serial);
  cmdCopy->setVisible(serial);
}

// ---------------------------------------------------------------------------------------
// Motor window

frmMotorWindow::frmMotorWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Dravanelle_frmMotorWindow"));
  setWindowTitle(QStringLiteral("Motor Window"));
  setProperty("Tag", QStringLiteral("6000"));
  frameMotorWindow = new QGroupBox(this);
  frameMotorWindow->setObjectName(QStringLiteral("frameMotorWindow"));
  frameMotorWindow->setGeometry(Px(360), Px(120), Px(10515), Px(3015));
  // Left edges in twips, in four groups of six, one group for each name in kGroups. Slides within
  // a group stand about 390 apart, and 540 separates the last slide of one group from the first of
  // the next. The label loop below relies on the groups being six long.
  static constexpr int kLefts[24] = {420,  810,  1200, 1590, 1980, 2370, 2910, 3300, 3720, 4110, 4500, 4890,
                                     5430, 5820, 6210, 6600, 6990, 7380, 7920, 8310, 8700, 9090, 9480, 9870};
  static constexpr const char* kGroups[4] = {"Left Leg", "Left Arm", "Right Arm", "Right Leg"};
  for (int k = 0; k < 24; ++k) {
    auto* s = new controls::ServoSlide(frameMotorWindow);
    s->setObjectName(QStringLiteral("ServoSlide(%1)").arg(k));
    s->SetCaption(QString::number(k));
    s->move(Px(kLefts[k]), Px(450));
    s->SetIndicator(s->MotorVal);
    // k is captured by value, since the loop variable is gone when the signal comes. The window's
    // own signal adds the slide's number, so a listener connects once rather than to 24 slides.
    connect(s, &controls::ServoSlide::ServoChange, this, [this, k](quint8& v) { emit ServoChange(k, v); });
    ServoSlide[k] = s;
  }
  for (int g = 0; g < 4; ++g) {
    lbl[g] = new QLabel(QString::fromLatin1(kGroups[g]), frameMotorWindow);
    lbl[g]->setObjectName(QStringLiteral("lbl_%1").arg(g + 1));
    lbl[g]->setAlignment(Qt::AlignCenter);
    const int left = Px(kLefts[g * 6]);
    // The caption reaches from the left edge of the group's first slide to the right edge of its
    // sixth. For the first group that is from 28 to 158 + kWidth, so the centred text stands over
    // the middle of the group.
    lbl[g]->setGeometry(left, 6, Px(kLefts[g * 6 + 5]) + controls::ServoSlide::kWidth - left, 20);
  }
  // The tops become 48, 102 and 156 pixels: 54 pixels for a step of 90 on the scale. The labels
  // end at pixel 26, just before the first slide at 28. Their offsets are tied to how ServoSlide
  // draws its track, so a change there has to be carried over here.
  const int scaleTop = Px(450);
  const struct {
    const char* text;
    int top;
  } scale[3] = {{"190", scaleTop + 18}, {"100", scaleTop + 72}, {"10", scaleTop + 126}};
  for (const auto& s : scale) {
    auto* l = new QLabel(QString::fromLatin1(s.text), frameMotorWindow);
    l->setGeometry(2, s.top, Px(420) - 4, 16);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // The frame's offset is counted twice, once for each side: 24 * 2 + 701 = 749 by 8 * 2 + 201 =
  // 217 pixels, so the frame fits with even margins.
  setMinimumSize(Px(360) * 2 + Px(10515), Px(120) * 2 + Px(3015));
}

Pose frmMotorWindow::Positions() const {
  Pose p;
  // Hidden slides are read as well, so the pose has 24 values whatever controller type is set.
  for (int k = 0; k < 24; ++k) p[k] = ServoSlide[k]->MotorVal;
  return p;
}

void frmMotorWindow::SetControllerType(int conType) {
  const bool serial = conType == kSerialController;
  for (QLabel* l : lbl) l->setVisible(serial);
  // Slides 0 to 5 stay in view for the other controller types. Hiding does not touch a slide's
  // MotorVal.
  for (int k = 6; k < 24; ++k) ServoSlide[k]->setVisible(serial);
}

// ---------------------------------------------------------------------------------------
// Navigator

frmNav::frmNav(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Dravanelle_frmNav"));
  setWindowTitle(QStringLiteral("Assist Window"));
  setProperty("Tag", QStringLiteral("3111"));
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("Tbs"));
  auto* page = new QWidget(tabs);
  page->setObjectName(QStringLiteral("Picture4"));
  const int tab = tabs->addTab(page, QStringLiteral("Files"));
  tabs->tabBar()->setTabData(tab, 3112);

  Drive1 = new QComboBox(page);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  QStringList roots;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
    if (s.isValid() && s.isReady() && !s.rootPath().startsWith(QStringLiteral("/proc")) &&
        !s.rootPath().startsWith(QStringLiteral("/sys")) && !s.rootPath().startsWith(QStringLiteral("/dev")) &&
        !s.rootPath().startsWith(QStringLiteral("/run")))
      roots << s.rootPath();
  // The home folder is usually not a volume of its own, so it is added by hand. Where it is one,
  // removeDuplicates drops the second entry. SetPath relies on these texts being plain folder
  // paths.
  roots << QDir::homePath();
  roots.removeDuplicates();
  roots.sort();
  Drive1->addItems(roots);

  dirs_ = new QFileSystemModel(this);
  dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  dirs_->setRootPath(QStringLiteral("/"));
  Dir1 = new QTreeView(page);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setModel(dirs_);
  for (int c = 1; c < dirs_->columnCount(); ++c) Dir1->hideColumn(c);
  Dir1->setHeaderHidden(true);
  // A deep folder's name is shown whole: the box scrolls sideways rather than cut it short.
  Dir1->header()->setStretchLastSection(false);
  Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  File1 = new QTreeWidget(page);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Path")});
  File1->setRootIsDecorated(false);
  File1->setColumnWidth(0, 96);
  File1->setColumnWidth(1, 96);

  splitter = new QSplitter(Qt::Vertical, page);
  splitter->setObjectName(QStringLiteral("imgSize"));
  splitter->addWidget(Dir1);
  splitter->addWidget(File1);
  splitter->setChildrenCollapsible(false);
  // The two numbers act as proportions: when the splitter has a different height, Qt shares it out
  // in about this ratio.
  splitter->setSizes({128, 200});

  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(2, 2, 2, 2);
  v->addWidget(Drive1);
  v->addWidget(splitter, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(tabs);

  // The font of the UI language (string 20), 9 points in the lists.
  QFont f = File1->font();
  const QString family = LoadText(20);
  if (!family.isEmpty()) f.setFamilies({family, f.family()});
  f.setPointSize(9);
  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)})
    w->setFont(f);

  // The folders above the listed one are read in the background: each batch of rows, and
  // each sorting of them, can push the listed folder out of view again.
  reveal_ = new QTimer(this);
  // Many rows can arrive in one burst. Starting a running timer merely restarts it, so with an
  // interval of 0 a burst leads to one revealPath, run from the event loop after the model and the
  // view have dealt with the change.
  reveal_->setSingleShot(true);
  reveal_->setInterval(0);
  connect(reveal_, &QTimer::timeout, this, &frmNav::revealPath);
  const auto keepInView = [this] {
    if (revealing_) reveal_->start();
  };
  connect(dirs_, &QFileSystemModel::rowsInserted, this, keepInView);
  connect(dirs_, &QFileSystemModel::rowsRemoved, this, keepInView);
  connect(dirs_, &QFileSystemModel::layoutChanged, this, keepInView);
  connect(dirs_, &QFileSystemModel::directoryLoaded, this, keepInView);
  // Once the user moves the folder box it stays where the user put it.
  Dir1->viewport()->installEventFilter(this);
  // Mouse and wheel events go to the viewport but keys go to the tree itself, so both need the
  // filter.
  Dir1->installEventFilter(this);
  // actionTriggered comes from the user's handling of a bar and not from setValue. The scrolling
  // that revealPath does itself therefore leaves revealing_ on.
  for (QScrollBar* bar : {Dir1->verticalScrollBar(), Dir1->horizontalScrollBar()})
    connect(bar, &QScrollBar::actionTriggered, this, [this] { revealing_ = false; });

  // activated is sent for a choice by the user and not for setCurrentIndex, so SetPath can set
  // this box without calling itself again.
  connect(Drive1, &QComboBox::activated, this, [this](int i) { SetPath(Drive1->itemText(i)); });
  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& i) { SetPath(dirs_->filePath(i)); });
  connect(Dir1, &QTreeView::activated, this, [this](const QModelIndex& i) { SetPath(dirs_->filePath(i)); });
  connect(File1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item || item->text(0).isEmpty()) return;
    const QString path =
        QString::fromStdString(AddBackslash(path_.toStdString())) + item->text(0).trimmed();
    // The list shows the folder as it was at the last Refill. The file may have gone since, so it
    // is looked up again before it is announced.
    if (QFileInfo(path).isFile()) emit scriptChosen(path);
  });
}

void frmNav::SetPath(const QString& folder) {
  // A path that is not an existing folder changes nothing: the old folder, its file list and the
  // drive box stay as they are.
  if (!QFileInfo(folder).isDir()) return;
  path_ = QDir(folder).absolutePath();
  // The drive box shows the volume the folder lies on (the longest root that holds it).
  int drive = -1;
  for (int k = 0; k < Drive1->count(); ++k) {
    const QString root = Drive1->itemText(k);
    // The root is compared together with its closing separator, so that "/mnt/data" does not count
    // as holding "/mnt/database". For "/mnt/data/walks" both "/mnt" and "/mnt/data" hold the
    // folder, and the longer one wins with 9 characters against 4.
    const bool holds = path_ == root || path_.startsWith(QString::fromStdString(AddBackslash(root.toStdString())));
    if (holds && (drive < 0 || root.size() > Drive1->itemText(drive).size())) drive = k;
  }
  if (drive >= 0) Drive1->setCurrentIndex(drive);
  // Switched on before the first reveal, so that rows which arrive later bring the folder back
  // into view until the user scrolls, clicks or presses a key in the tree.
  revealing_ = true;
  revealPath();
  Refill();
}

void frmNav::revealPath() {
  const QModelIndex i = dirs_->index(path_);
  if (!i.isValid()) return;
  // A background reading that began before the folder was made can drop its row and add it
  // anew: it is made current again.
  if (Dir1->currentIndex() != i) Dir1->setCurrentIndex(i);  // current and selected
  // The walk goes from the folder up to the root. A row shows only when the folders above it are
  // open, and opening the folder itself shows its subfolders. Opening can make the model read
  // more, which leads back here through the timer.
  for (QModelIndex p = i; p.isValid(); p = p.parent()) Dir1->expand(p);
  QRect row = Dir1->visualRect(i);
  // The tree is scrolled up or down only if the row is not wholly in view, so a folder clicked in
  // plain sight does not jump. The rectangle is read again afterwards because scrolling has moved
  // it.
  if (row.top() < 0 || row.bottom() >= Dir1->viewport()->height()) {
    Dir1->scrollTo(i, QAbstractItemView::PositionAtCenter);
    row = Dir1->visualRect(i);
  }
  // Sideways: the folder's name whole, with its opening mark when there is room for both.
  const int name = Dir1->sizeHintForIndex(i).width();
  if (row.left() < 0 || row.left() + name > Dir1->viewport()->width()) {
    QScrollBar* bar = Dir1->horizontalScrollBar();
    const int room = Dir1->viewport()->width() - name;
    // The clamp picks where the name's left edge lands. In a view 200 wide with an indentation of
    // 20, a name of 120 leaves 80 free and lands at 20, which leaves the mark visible; from a left
    // edge of 150 the bar moves on by 130. A name of 190 lands at 10, its end just fitting. A name
    // of 250 lands at 0, so its beginning is what shows.
    bar->setValue(bar->value() + row.left() - std::clamp(room, 0, Dir1->indentation()));
  }
}

bool frmNav::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      // A click on a folder passes here first, and then its clicked signal calls SetPath, which
      // switches revealing_ on again for the new folder. The filter just takes note: the event
      // goes on to the tree.
      revealing_ = false;
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

void frmNav::Refill() {
  File1->clear();
  const QString folder = QString::fromStdString(AddBackslash(path_.toStdString()));
  QFileIconProvider icons;
  const QFileInfoList files = QDir(path_).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& fi : files) {
    const QString name = fi.fileName();
    // The ending is compared without regard to case: "walk.dvf" and "WALK.Dvf" are both listed,
    // "walk.txt" is not. allFiles is read while the list is filled, so a change to it shows at the
    // next Refill.
    if (!allFiles && !(name.size() >= 4 && name.right(4).toUpper() == QStringLiteral(".DVF"))) continue;
    // Made with File1 as its parent, the item joins the end of the list, keeping the name order of
    // entryInfoList, and belongs to it: the clear at the next Refill deletes it.
    auto* item = new QTreeWidgetItem(File1, {name, folder});
    item->setIcon(0, icons.icon(fi));
  }
  WidenColumnsToContents(File1);  // no file name is cut short
}

}  // namespace velbric::script
