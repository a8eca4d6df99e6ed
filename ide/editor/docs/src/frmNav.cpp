/*
 * Shows a side pane with two pages, one for browsing drives, folders and files and one for the
 * labels of the active document. Folder changes go through setDirPath, which stores the folder and
 * then rebuilds the folder list, the file list and the icons in that order. A double click on a
 * file opens it through Documents, and one on a label moves the caret of the active document.
 * Column widths and the splitter position enter and leave in twips through applyLayout and layout.
 */
#include "velbric/docs/frmNav.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QScrollBar>
#include <QSplitter>
#include <QStorageInfo>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "velbric/columns.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/text.h"

namespace velbric {
namespace {

constexpr double kTwips = kTwipsPerPixel;
constexpr int kMinSplit = 800;  // twips kept above and below the splitter

int Px(int twips) { return int(std::lround(twips / kTwips)); }
// The upper bound keeps a stored size within the largest signed 16-bit number, 32767.
int Tw(int px) { return int(std::min<long>(32767, std::lround(px * kTwips))); }

}  // namespace

FrmNav::FrmNav(Documents& docs, QWidget* parent) : QWidget(parent), docs_(docs) {
  setObjectName(QStringLiteral("frmNav"));
  setProperty("Tag", QStringLiteral("3111"));
  setWindowTitle(LoadText(3111));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);

  Tbs = new QTabBar(this);
  Tbs->setObjectName(QStringLiteral("Tbs"));
  Tbs->addTab(LoadText(3112));
  Tbs->setTabData(0, QStringLiteral("file"));
  Tbs->addTab(LoadText(3113));
  Tbs->setTabData(1, QStringLiteral("label"));
  layout->addWidget(Tbs);

  // The file page: drive, folders, splitter, files.
  Picture4 = new QWidget(this);
  Picture4->setObjectName(QStringLiteral("Picture4"));
  auto* filePage = new QVBoxLayout(Picture4);
  filePage->setContentsMargins(0, 2, 0, 0);
  imgSize = new QSplitter(Qt::Vertical, Picture4);
  imgSize->setObjectName(QStringLiteral("imgSize"));
  imgSize->setChildrenCollapsible(false);
  auto* top = new QWidget(imgSize);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(2);
  Drive1 = new QComboBox(top);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady()) Drive1->addItem(v.rootPath(), v.rootPath());
  // The root folder is offered even when the volume list lacks it, so the box is never empty.
  if (Drive1->findData(QDir::rootPath()) < 0) Drive1->insertItem(0, QDir::rootPath(), QDir::rootPath());
  Dir1 = new QListWidget(top);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  topLayout->addWidget(Drive1);
  topLayout->addWidget(Dir1, 1);
  top->setMinimumHeight(Px(kMinSplit));
  File1 = new QTreeWidget(imgSize);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Date")});
  File1->setRootIsDecorated(false);
  File1->header()->setStretchLastSection(false);
  File1->setMinimumHeight(Px(kMinSplit));
  imgSize->addWidget(top);
  imgSize->addWidget(File1);
  // Extra height goes to the file list, while the folder part keeps its size.
  imgSize->setStretchFactor(1, 1);
  filePage->addWidget(imgSize);
  layout->addWidget(Picture4, 1);

  // The label page.
  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  auto* labelPage = new QVBoxLayout(Picture1);
  labelPage->setContentsMargins(0, 2, 0, 0);
  Label1 = new QTreeWidget(Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Line")});
  Label1->setRootIsDecorated(false);
  Label1->header()->setStretchLastSection(false);
  Label1->setFont(QFont(QStringLiteral("Courier New"), 9));
  labelPage->addWidget(Label1);
  layout->addWidget(Picture1, 1);
  Picture1->hide();

  // Fonts: the tab strip in the table's font at 8 points, the lists at 9.
  QFont tabFont = Tbs->font();
  if (!LoadText(20).isEmpty()) tabFont.setFamily(LoadText(20));
  tabFont.setPointSize(8);
  Tbs->setFont(tabFont);
  QFont listFont = tabFont;
  listFont.setPointSize(9);
  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)})
    w->setFont(listFont);

  // Connected after the tabs are added, so building them does not call Tbs_Click; the first state
  // comes from hiding the label page above.
  connect(Tbs, &QTabBar::currentChanged, this, [this] { Tbs_Click(); });
  // activated is sent for a choice by the user and not for setCurrentIndex, so fillDirs can set
  // the drive without starting another folder change.
  connect(Drive1, &QComboBox::activated, this, [this](int i) { setDirPath(Drive1->itemData(i).toString()); });
  connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { onDirActivated(item); });
  connect(File1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { openFileItem(item); });
  connect(Label1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { gotoLabelItem(item); });
}

QSize FrmNav::sizeHint() const {
  QSize hint = QWidget::sizeHint();
  // The name is qualified because the class has its own layout(), which returns the stored sizes
  // and hides the one of QWidget.
  const QMargins m = QWidget::layout()->contentsMargins();
  // Wide enough for all the file columns plus the frame, the scroll bar and the margins, so no
  // sideways scrolling is needed at the preferred width.
  const int files = File1->header()->length() + 2 * File1->frameWidth() +
                    File1->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
  hint.setWidth(std::max(hint.width(), files));
  return hint;
}

// ---------------------------------------------------------------- folders

void FrmNav::setDirPath(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir()) return;  // a folder that is not there changes nothing
  // Set before the lists are filled, because fillDirs reads dirPath_. The cleaned absolute form is
  // also what onDirActivated compares with.
  dirPath_ = QDir::cleanPath(info.absoluteFilePath());
  fillDirs();
  ClearFileList();
  FillFile1WithFiles(dirPath_);
  GetAllIcons();
  ShowIcons();
}

void FrmNav::fillDirs() {
  Dir1->clear();
  QFileIconProvider icons;
  // The first row is the current folder itself; activating it does nothing, as its path equals
  // dirPath_.
  auto* self = new QListWidgetItem(icons.icon(QFileIconProvider::Folder), dirPath_, Dir1);
  self->setData(Qt::UserRole, dirPath_);
  QDir dir(dirPath_);
  // A root has no parent, so it gets no ".." row.
  if (!dir.isRoot()) {
    auto* up = new QListWidgetItem(icons.icon(QFileIconProvider::Folder), QStringLiteral(".."), Dir1);
    up->setData(Qt::UserRole, QFileInfo(dirPath_).dir().absolutePath());
  }
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder), sub.fileName(), Dir1);
    item->setData(Qt::UserRole, sub.absoluteFilePath());
  }
  for (int i = 0; i < Drive1->count(); ++i) {
    const QString root = Drive1->itemData(i).toString();
    if (dirPath_.startsWith(root)) Drive1->setCurrentIndex(i);
  }
}

void FrmNav::onDirActivated(QListWidgetItem* item) {
  if (!item) return;
  const QString target = item->data(Qt::UserRole).toString();
  // Activating the folder already shown would only rebuild the same lists.
  if (!target.isEmpty() && target != dirPath_) setDirPath(target);
}

// ---------------------------------------------------------------- files

void FrmNav::FillFile1WithFiles(const QString& path) {
  QString folder = path;
  // The root already ends with a slash and must not get a second one.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // allFiles is an optional callback. When it is not set, or says no, the extension filter
  // applies.
  const bool all = allFiles && allFiles();
  const QStringList names = QDir(path).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  const QLocale locale;
  for (const QString& name : names) {
    if (!all) {
      // The last four characters are compared in upper case, so "game.bas" gives ".BAS" and is
      // listed. A name shorter than four gives an empty string and is left out.
      const QString ext = name.size() >= 4 ? name.right(4).toUpper() : QString();
      if (ext != QLatin1String(".BAS") && ext != QLatin1String(".DVF")) continue;
    }
    const QString key = folder + name;
    // An optional hook that gets the full path just before the file is looked up, when the file
    // may still vanish.
    if (beforeMeasure) beforeMeasure(key);
    // A file that vanished since the folder was read is skipped; the others are listed.
    QFileInfo info(key);
    info.refresh();
    if (!info.exists() || !info.isFile()) continue;
    auto* item = new QTreeWidgetItem(File1);
    item->setText(0, name);
    // The full path goes with the row, for GetAllIcons to collect.
    item->setData(0, Qt::UserRole, key);
    item->setText(1, QString::number(info.size()));
    item->setText(2, locale.toString(info.lastModified(), QLocale::ShortFormat));
  }
}

void FrmNav::GetAllIcons() {
  // iconKeys_ runs parallel to the rows of File1, so it has to be rebuilt after each fill and
  // before ShowIcons.
  iconKeys_.clear();
  for (int i = 0; i < File1->topLevelItemCount(); ++i)
    iconKeys_.push_back(File1->topLevelItem(i)->data(0, Qt::UserRole).toString());
}

void FrmNav::ShowIcons() {
  QFileIconProvider icons;
  for (int i = 0; i < File1->topLevelItemCount() && i < int(iconKeys_.size()); ++i)
    File1->topLevelItem(i)->setIcon(0, icons.icon(QFileInfo(iconKeys_[std::size_t(i)])));
  // Names such as "big" and "big2" that begin alike are told apart: nothing is cut short.
  WidenColumnsToContents(File1);
}

void FrmNav::ClearFileList() {
  // The rows and their keys are cleared together, since ShowIcons matches them by position.
  File1->clear();
  iconKeys_.clear();
}

void FrmNav::refreshFiles() {
  // Cleared before the test, so the list ends up empty when no folder has been set.
  ClearFileList();
  if (dirPath_.isEmpty()) return;
  FillFile1WithFiles(dirPath_);
  GetAllIcons();
  ShowIcons();
}

void FrmNav::openFileItem(QTreeWidgetItem* item) {
  if (!item || item->text(0).isEmpty()) return;
  QString folder = dirPath_;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString path = folder + item->text(0).trimmed();
  // The file may have gone since the list was filled; then the double click does nothing.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  docs_.openDocument(path);
}

// ---------------------------------------------------------------- labels

void FrmNav::clearLabels() { Label1->clear(); }

void FrmNav::addLabel(const QString& label, int line) {
  auto* item = new QTreeWidgetItem(Label1);
  item->setText(0, label);
  // The line is kept as text, and gotoLabelItem reads it back from this column.
  item->setText(1, QString::number(line));
}

void FrmNav::gotoLabelItem(QTreeWidgetItem* item) {
  if (!item || item->text(0).isEmpty()) return;
  bool ok = false;
  const double value = item->text(1).trimmed().toDouble(&ok);
  // The range is checked before the cast to int, and text that is not a number is refused.
  if (!ok || value < -32768.5 || value > 32767.5) return;
  const int n = int(std::nearbyint(value));
  FrmDoc* d = docs_.activeDoc();
  // A label can outlive its line: after lines are deleted, or with another document active, a
  // number past the end is ignored.
  if (!d || n < 1 || n > d->rt->LineTotal()) return;
  d->rt->PlaceCaret(n - 1, 0);
  d->rt->setFocus();
}

void FrmNav::selectTab(int index) {
  // Setting the index that is already current sends no currentChanged, so the page switch is then
  // made directly.
  if (Tbs->currentIndex() != index) Tbs->setCurrentIndex(index);
  else Tbs_Click();
}

void FrmNav::Tbs_Click() {
  // The page is chosen by the key stored with the tab, not by its caption, which comes from the
  // text table. One page is hidden before the other is shown.
  const QString key = Tbs->tabData(Tbs->currentIndex()).toString();
  if (key == QLatin1String("file")) {
    Picture1->hide();
    Picture4->show();
  } else if (key == QLatin1String("label")) {
    Picture4->hide();
    Picture1->show();
  }
}

// ---------------------------------------------------------------- layout

void FrmNav::applyLayout(const NavPaneLayout& l) {
  auto width = [](QTreeWidget* list, int column, int twips) {
    // A width of zero or less means none was stored, and the column stays as it is.
    if (twips > 0) list->setColumnWidth(column, Px(twips));
  };
  width(File1, 0, l.FileWidth);
  width(File1, 1, l.SizeWidth);
  width(File1, 2, l.DateWidth);
  width(Label1, 0, l.LabelWidth);
  width(Label1, 1, l.LineWidth);
  WidenColumnsToContents(File1);  // the stored widths, or wider where the files need it
  if (l.Vert > 0) {
    // The splitter may still be lower than the stored position needs, so the total is at least the
    // top part plus the minimum below it. For a top of 200 pixels in a splitter 600 high, the
    // files get 400.
    const int total = std::max(imgSize->height(), Px(l.Vert) + Px(kMinSplit));
    imgSize->setSizes({Px(l.Vert), std::max(Px(kMinSplit), total - Px(l.Vert))});
  }
}

DocumentHost::NavigatorLayout FrmNav::layout() const {
  DocumentHost::NavigatorLayout l;
  const QList<int> sizes = imgSize->sizes();
  // When the top part has no height, vert is left at its default rather than set to 0.
  if (!sizes.isEmpty() && sizes[0] > 0) l.vert = Tw(sizes[0]);
  l.fileWidth = Tw(File1->columnWidth(0));
  l.sizeWidth = Tw(File1->columnWidth(1));
  l.dateWidth = Tw(File1->columnWidth(2));
  l.labelWidth = Tw(Label1->columnWidth(0));
  l.lineWidth = Tw(Label1->columnWidth(1));
  return l;
}

}  // namespace velbric
