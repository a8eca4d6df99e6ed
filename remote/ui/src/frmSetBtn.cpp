/*
 * Shows the remote's keys in one window, as a picture of numbered keys and as a grid of their
 * settings, and edits one key at a time in a modal dialog. The settings live in the main window's
 * RemoteButtons; the grid holds only a copy, which ShowRecord refreshes after a change. A click on
 * a pictured key or a double click in the grid opens the dialog for selectedButtonRow_, and its OK
 * writes the record and has the row redrawn. Download passes the chosen control mode straight to
 * the main window, while closing the window stores that mode and refreshes the labels there.
 */
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "velbric/grid_keys.h"
#include "velbric/messages.h"
#include "velbric/remote/region.h"
#include "velbric/remote/remote_layout.h"
#include "velbric/remoteui/remote_windows.h"

namespace velbric::remoteui {

using namespace velbric::remote;

namespace {

// Left, top, width and height are each converted on their own, so callers give a position and a
// size in twips, not two corners.
QRect PxRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// Records keep their text as UTF-8 in std::string; this and Trimmed are the two ways across to
// QString and back.
QString Utf8(const std::string& s) { return QString::fromStdString(s); }
std::string Trimmed(const QString& s) { return s.trimmed().toStdString(); }

// The owner deletes the label; the pointer is returned only so that a caller can name it. The text
// is read as Latin-1, so other characters need another conversion.
QLabel* Caption(QWidget* owner, const char* text, int left, int top) {
  auto* l = new QLabel(QString::fromLatin1(text), owner);
  l->move(TwipsToPixels(left), TwipsToPixels(top));
  l->adjustSize();
  return l;
}

// A window with a title bar that carries no buttons and no window menu, owned by the window
// that opens it (the window system keeps it above its owner).
constexpr Qt::WindowFlags kTitleOnly =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

// ------------------------------------------------------------------ key settings window

frmSetBtn::frmSetBtn(frmMain& main) : QWidget(&main, kTitleOnly), main_(main) {
  setObjectName(QStringLiteral("frmSetBtn"));
  setWindowTitle(QStringLiteral("Setting Buttons"));
  setFixedSize(TwipsToPixels(10035), TwipsToPixels(5895));

  Caption(this, "Button No.", 60, 90)->setObjectName(QStringLiteral("Label1"));
  picture1_ = new QLabel(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  const QImage small = RemotePicture(QStringLiteral("remote_small"));
  picture1_->setPixmap(QPixmap::fromImage(small));
  picture1_->setGeometry(PxRect(60, 330, kSmallRemoteWidth, kSmallRemoteHeight));
  QFont arial(QStringLiteral("Arial"));
  arial.setStyleHint(QFont::SansSerif);
  arial.setPointSizeF(9.75);
  for (int n = 1; n <= kButtonCount; ++n) {
    const TwipsRect& r = kSmallKeyPlaces[n - 1];
    // The labels are children of the picture, so kSmallKeyPlaces is measured from the picture's
    // corner, not the window's.
    auto* l = new ClickLabel(QString::number(n), picture1_);
    l->setObjectName(QStringLiteral("lblbtn(%1)").arg(n));
    l->setGeometry(PxRect(r.left, r.top, r.width, r.height));
    l->setFont(arial);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // n is captured by value, as the loop variable is gone by the time a key is clicked.
    connect(l, &ClickLabel::Click, this, [this, n] { lblbtn_Click(n); });
    lblbtn_[n - 1] = l;
  }

  Caption(this, "Button Setting", 1770, 90)->setObjectName(QStringLiteral("Label2"));
  grid_ = new QTableWidget(kButtonCount, 4, this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setGeometry(PxRect(1770, 330, 8205, 4725));
  grid_->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Label"), QStringLiteral("File"),
                                    QStringLiteral("Tip")});
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  UseGridKeys(grid_);
  // The columns as designed, or as wide as their headers need in this desktop's font.
  const int widths[] = {400, 600, 6000, 2000};
  for (int c = 0; c < 4; ++c)
    grid_->setColumnWidth(c, std::max(TwipsToPixels(widths[c]), grid_->horizontalHeader()->sectionSizeHint(c)));
  // The file column gives up what the grid lacks, so the tips stay in view.
  const int spare = grid_->width() - 2 * grid_->frameWidth() - grid_->verticalScrollBar()->sizeHint().width() -
                    grid_->columnWidth(0) - grid_->columnWidth(1) - grid_->columnWidth(3);
  // Worked at 15 twips to a pixel: the grid is 547 wide, and with a frame of 1, a scroll bar of 15
  // and other columns of 27, 40 and 133, 330 is left. That lies between the limits of 133 and 400
  // and is used as it is. With less than 133 left the column stays at 133 and the grid has to
  // scroll sideways.
  grid_->setColumnWidth(2, std::clamp(spare, TwipsToPixels(2000), TwipsToPixels(6000)));
  const QBrush fixed = palette().button();
  for (int n = 1; n <= kButtonCount; ++n) {
    auto* number = new QTableWidgetItem(QString::number(n));
    // Enabled only: the number can be neither selected nor edited, unlike the cells beside it.
    number->setFlags(Qt::ItemIsEnabled);
    number->setBackground(fixed);
    grid_->setItem(n - 1, 0, number);
    // ShowRecord writes into these items without a null check, so they must be in the grid before
    // it is called.
    for (int c = 1; c < 4; ++c) grid_->setItem(n - 1, c, new QTableWidgetItem);
    ShowRecord(n);
  }
  grid_->setCurrentCell(0, 1);
  // Key events go to the grid, not to this window, so Delete is picked up through eventFilter.
  grid_->installEventFilter(this);
  // The first click of a double click arrives here before cellDoubleClicked does, so
  // selectedButtonRow_ already names the row when Grid_DblClick reads it.
  connect(grid_, &QTableWidget::cellClicked, this, [this] { Grid_Click(); });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { Grid_DblClick(); });

  auto* frame = new QGroupBox(QStringLiteral(" Download Type "), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(PxRect(1770, 5100, 4800, 690));
  // The shared parent makes the two buttons exclusive. Index 0 must stay PC control: its checked
  // state alone is what Download and closeEvent pass on.
  optDown_[0] = new QRadioButton(QStringLiteral("PC control"), frame);
  optDown_[1] = new QRadioButton(QStringLiteral("IR Remote control"), frame);
  for (int i = 0; i < 2; ++i) {
    optDown_[i]->setObjectName(QStringLiteral("optDown(%1)").arg(i));
    optDown_[i]->move(TwipsToPixels(240 + i * 2100), TwipsToPixels(300));
    optDown_[i]->adjustSize();
  }
  cmdDownload_ = new QPushButton(QStringLiteral("Download"), this);
  cmdDownload_->setObjectName(QStringLiteral("cmdDownload"));
  cmdDownload_->setGeometry(PxRect(6840, 5250, 1455, 435));
  cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  cmdClose_->setGeometry(PxRect(8520, 5250, 1455, 435));
  connect(cmdDownload_, &QPushButton::clicked, this, &frmSetBtn::cmdDownload_Click);
  connect(cmdClose_, &QPushButton::clicked, this, &frmSetBtn::cmdClose_Click);

  (main_.PcControlMode() ? optDown_[0] : optDown_[1])->setChecked(true);

  // Centred on the screen.
  if (const QScreen* screen = main_.screen()) move(screen->availableGeometry().center() - rect().center());
}

// Takes the key number, counted from 1, while grid rows count from 0. A cell with no item reads as
// empty text.
QString frmSetBtn::cell(int n, int column) const {
  const QTableWidgetItem* item = grid_->item(n - 1, column);
  return item ? item->text() : QString();
}

// Copies one way, from the record to the grid. Key 5 is record 4 and grid row 4; code that changes
// a record calls this afterwards, or the grid goes on showing the old text.
void frmSetBtn::ShowRecord(int n) {
  const RemoteButton& b = main_.RemoteButtons()[n - 1];
  grid_->item(n - 1, 1)->setText(Utf8(b.Label));
  grid_->item(n - 1, 2)->setText(Utf8(b.File));
  grid_->item(n - 1, 3)->setText(Utf8(b.Tag));
}

// With no current row currentRow() is -1, and the key chosen last is kept.
void frmSetBtn::Grid_Click() {
  if (grid_->currentRow() >= 0) selectedButtonRow_ = grid_->currentRow() + 1;
}

void frmSetBtn::Grid_DblClick() {
  // exec() runs its own event loop, so a further request can arrive while the dialog is up; set_
  // is non-null for just that time and turns it away.
  if (set_) return;
  frmSet dialog(main_, *this, selectedButtonRow_);
  set_ = &dialog;
  dialog.exec();
  set_ = nullptr;
}

void frmSetBtn::lblbtn_Click(int n) {
  // Set by hand, because setCurrentCell moves the grid's current row without emitting cellClicked.
  selectedButtonRow_ = n;
  grid_->setCurrentCell(n - 1, 1);
  Grid_DblClick();
}

// Empties the key's record after a Yes; the record itself stays, since its place in the list is
// the key's number.
void frmSetBtn::Grid_DeleteKey() {
  if (Messages().message(this, QStringLiteral("Delete button setting ?"), MessageService::Buttons::YesNo,
                         MessageService::Icon::None, QStringLiteral("Verify")) != MessageService::Answer::Yes)
    return;
  if (grid_->currentRow() < 0) return;
  // Taken from the grid's current row, because the arrow keys move that row without a click and
  // selectedButtonRow_ may still name another key.
  selectedButtonRow_ = grid_->currentRow() + 1;
  RemoteButton& b = main_.RemoteButtons()[selectedButtonRow_ - 1];
  b.File.clear();
  b.Label.clear();
  b.Tag.clear();
  ShowRecord(selectedButtonRow_);
}

bool frmSetBtn::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grid_ && e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    Grid_DeleteKey();
    // True ends the event here; the grid does not see this release.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void frmSetBtn::cmdDownload_Click() { main_.BuildRemoteProgram(optDown_[0]->isChecked()); }

void frmSetBtn::cmdClose_Click() { close(); }

// Whatever closes the window (its Close button, the window manager's close box that openbox
// draws all the same, Alt+F4, the remote closing), the remote shows the new labels.
void frmSetBtn::closeEvent(QCloseEvent* e) {
  main_.RefreshButtonLabels();
  // Until now the choice was held by the radio buttons alone.
  main_.SetPcControlMode(optDown_[0]->isChecked());
  e->accept();
}

// ------------------------------------------------------------------ one key

frmSet::frmSet(frmMain& main, frmSetBtn& owner, int n) : QDialog(&owner, kTitleOnly), main_(main), owner_(owner), n_(n) {
  // The fields start from the owner's grid cells, not from the records, so the row must be up to
  // date when the dialog opens.
  setObjectName(QStringLiteral("frmSet"));
  setWindowTitle(QStringLiteral("Set"));
  setModal(true);
  setFixedSize(TwipsToPixels(7620), TwipsToPixels(2520));

  // Captions sit 45 twips below the top of their field to line up with its text: "Label :" goes to
  // 585 beside a field at 540.
  auto row = [this](const char* caption, int top) { Caption(this, caption, 180, top + 45); };
  row("Button No.", 120);
  lblno_ = new QLabel(owner.cell(n, 0), this);
  lblno_->setObjectName(QStringLiteral("lblno"));
  lblno_->setFrameShape(QFrame::Box);
  lblno_->setAlignment(Qt::AlignCenter);
  lblno_->setGeometry(PxRect(1380, 120, 600, 315));

  auto edit = [this](const char* name, const QString& text, int top, int width) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(PxRect(1380, top, width, 315));
    return e;
  };
  row("Label :", 540);
  txtLabel_ = edit("txtLabel", owner.cell(n, 1), 540, 2400);
  row("DVF file :", 960);
  txtfname_ = edit("txtfname", owner.cell(n, 2), 960, 5160);
  // Read-only stops typing, not setText: the path changes through the two buttons beside it.
  txtfname_->setReadOnly(true);
  // It takes no typing and looks it: the window's colour behind its text.
  QPalette locked = txtfname_->palette();
  // A palette keeps a separate Base for each state, so all three are set, or the field would
  // change colour when the window loses the focus.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    locked.setColor(group, QPalette::Base, locked.color(group, QPalette::Window));
  txtfname_->setPalette(locked);
  cmdCMMD_ = new QPushButton(this);
  cmdCMMD_->setObjectName(QStringLiteral("cmdCMMD"));
  cmdCMMD_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  cmdCMMD_->setToolTip(QStringLiteral("Choose the script file"));
  cmdCMMD_->setGeometry(PxRect(6600, 945, 390, 345));
  cmdDelete_ = new QPushButton(this);
  cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
  cmdDelete_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  cmdDelete_->setToolTip(QStringLiteral("No script file"));
  cmdDelete_->setGeometry(PxRect(7020, 945, 390, 345));
  row("Tag :", 1380);
  txtTag_ = edit("txtTag", owner.cell(n, 3), 1380, 6030);

  cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  // Enter in a text field presses OK.
  cmdOK_->setDefault(true);
  cmdOK_->setGeometry(PxRect(4560, 1920, 1335, 405));
  cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setGeometry(PxRect(6060, 1920, 1335, 405));
  connect(cmdCMMD_, &QPushButton::clicked, this, &frmSet::cmdCMMD_Click);
  // Clears the field alone; the record keeps its file until OK, so Cancel still brings it back.
  connect(cmdDelete_, &QPushButton::clicked, this, [this] { txtfname_->clear(); });
  connect(cmdOK_, &QPushButton::clicked, this, &frmSet::cmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);  // Esc as well

  if (const QScreen* screen = owner.screen()) move(screen->availableGeometry().center() - rect().center());
}

void frmSet::cmdCMMD_Click() {
  const std::optional<QString> name =
      Messages().openFile(this, QStringLiteral("Open"), QString::fromLatin1(kFilter), QString(), QString());
  if (!name || name->isEmpty()) return;
  // The dialog's default extension: a name typed without one is taken with ".dvf".
  QString chosen = *name;
  // "wave" becomes "wave.dvf" unless a file named just "wave" exists; "wave.txt" has a suffix and
  // is left alone.
  if (QFileInfo(chosen).suffix().isEmpty() && !QFileInfo(chosen).isFile()) chosen += QStringLiteral(".dvf");
  // A name that leads to no file is dropped without a message, and the field keeps its earlier
  // path.
  if (QFileInfo(chosen).isFile()) txtfname_->setText(chosen.trimmed());
}

// The one place where the dialog writes the record, so every other way out leaves the key as it
// was. Empty fields are accepted and stored as empty strings.
void frmSet::cmdOK_Click() {
  RemoteButton& b = main_.RemoteButtons()[n_ - 1];
  b.Label = Trimmed(txtLabel_->text());
  b.File = Trimmed(txtfname_->text());
  b.Tag = Trimmed(txtTag_->text());
  owner_.ShowRecord(n_);
  accept();
}

}  // namespace velbric::remoteui
