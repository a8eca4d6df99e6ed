// The first-run wizard frmFirst and the default settings file.
#include "velbric/linkui/frmFirst.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tag.h"
#include "velbric/linkui/designed_places.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/localise.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {

// The options from top to bottom: element number and the controller type it selects.
struct Option {
  int index;
  int textId;
  const char* text;
  int conType;
};
// The order here is the order on the page, which differs from the element numbers: the top row is
// OptCon(5) and selects type 1, the second is OptCon(0) and selects type 3.
constexpr Option kOptions[] = {
    {5, 1078, "QX-A1 Serial", 1},  {0, 1047, "QX-B1 Serial", 3},  {1, 1086, "QX-B1F Serial", 7},
    {2, 1077, "QX-B2 Serial", 4},  {3, 1087, "QX-B2F Serial", 8}, {4, 1088, "Pimu Serial", 9},
};

}  // namespace

// Only ConType and CommPort vary; the other values are fixed defaults. commPort is the port number
// itself, counted from 1, not the list index.
QByteArray DefaultSettingsFile(int conType, int commPort) {
  const QByteArray t = QByteArray::number(conType);
  const QByteArray n = QByteArray::number(commPort);
  const QByteArray lines[] = {
      "[Port]",
      "CommPort = " + n,
      "COMMtimeout = 3000",
      "[Controller]",
      "ConType = " + t,
      "ConID = 2",
      "Interface = 1",
      "[Colors]",
      "comment = 32896",
      "bookmark = 65280",
      "bookmarkbk = 0",
      "commentbk = -1",
      "divider = -1",
      "HighLight = 65535",
      "keyword = 16711680",
      "keywordbk = -1",
      "Left = 8421504",
      "linenum = 16777215",
      "linenumbk = 8421504",
      "Number = 0",
      "numberbk = -1",
      "operator = 255",
      "operatorbk = -1",
      "scope = 16711680",
      "scopebk = -1",
      "string= 8388736",
      "stringbk = -1",
      "tagattrib = 16711680",
      "tagattribbk = -1",
      "tagele = 128",
      "tagelebk = -1",
      "tagent = 255",
      "tagentbk = -1",
      "tagtxt = 0",
      "tagtxtbk = -1",
      "Text = 0",
      "textbk = -1",
      "vdivider = -1",
      "window = -1",
      "[Options]",
      "SelBounds = 1",
      "leftmargin = 0",
      "whitespace = 0",
      "hlline = 0",
      "[Data]",
      "numbering = 1",
      "lttips = 1",
      "numberingstyle = 10",
      "numberingstart = 1",
      "[Font]",
      "Bold = False",
      "Italic = False",
      "Size = 9.75",
      "strike = False",
      "under = False",
      "Name = Courier",
  };
  QByteArray out;
  // Each line, the last one too, ends in CR LF.
  for (const QByteArray& line : lines) out += line + "\r\n";
  return out;
}

// Writes the whole content to a temporary file and gives it the target name only once it is
// complete, so a failure midway leaves no half-written settings file under that name. What already
// stands at the target is left as it is, even if it appears while the temporary file is being
// written.
SettingsWrite CreateSettingsFile(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  struct stat st {};
  // lstat does not follow links, so a symbolic link counts as existing even when it points to
  // nothing.
  if (::lstat(target.constData(), &st) == 0) return SettingsWrite::AlreadyExists;
  // Only ENOENT shows that the name is free. Another error, such as a directory that may not be
  // searched, leaves that open, and nothing is written.
  if (errno != ENOENT) return SettingsWrite::CannotCheck;

  // Written beside the target, then moved into place only where nothing is.
  QByteArray temp = target + ".XXXXXX";
  // mkstemp replaces the X letters in temp itself, so temp names the created file from here on.
  // Its place in the target's directory keeps both on one file system, which the rename and the
  // hard link below need.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return SettingsWrite::Failed;
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // mkstemp creates the file for its owner alone. This gives it the mode of an ordinarily created
  // file: a mask of 022 makes 0644.
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (ok && left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; another error, or no progress, ends the loop as failed.
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= n;
  }
  // The data is flushed before the rename, so that the final name does not come to stand for
  // content still unwritten. The call stands left of && in this line and the next, so both run
  // even after a failed write and the descriptor is closed in either case.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  SettingsWrite result = SettingsWrite::Failed;
  if (ok) {
    // After a successful move the temporary name no longer exists, so this path returns without
    // the unlink that the others need.
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
      return SettingsWrite::Written;
    // Something took the target name after the lstat check; it stays, and the caller learns of it
    // as if it had been there from the start.
    if (errno == EEXIST) {
      result = SettingsWrite::AlreadyExists;
    } else if (errno == EINVAL || errno == ENOSYS) {
      // A file system without the no-replace move: a hard link never replaces either.
      if (::link(temp.constData(), target.constData()) == 0)
        result = SettingsWrite::Written;
      else if (errno == EEXIST)
        result = SettingsWrite::AlreadyExists;
    }
  }
  ::unlink(temp.constData());
  // Removing the temporary name does no harm after a successful hard link: the file lives on under
  // the target name.
  return result;
}

frmFirst::frmFirst(const QString& iniPath, QWidget* parent) : QDialog(parent), iniPath_(iniPath) {
  setObjectName(QStringLiteral("frmFirst"));
  SetTag(this, 4550);
  setWindowTitle(QStringLiteral("Welcome to Velbric"));
  // No title-bar buttons. A window manager that offers its close all the same (close box,
  // Alt+F4), and Escape, close the wizard as a dialog closes: rejected, nothing written.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  setFixedSize(Px(7500), Px(4740));

  auto* picQX = new QLabel(this);
  picQX->setObjectName(QStringLiteral("picQX"));
  picQX->setAlignment(Qt::AlignCenter);
  picQX->setText(QStringLiteral("Velbric"));
  picQX->setStyleSheet(QStringLiteral(
      "QLabel#picQX { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d4f91, stop:1 #6fa7e0);"
      " color: white; font-size: 20px; font-weight: bold; }"));
  Place(picQX, 120, 120, 2250, 4500);

  // Forward buttons stand at 3495 and backward ones at 2190; with a width of 1215 this leaves 90
  // twips between them. fit() measures these distances and keeps them. The index is captured by
  // value because the click comes long after this lambda has returned.
  auto makeButton = [this](QWidget* page, int index, int textId, const char* text, bool forward) {
    auto* b = TaggedButton(page, QString::fromLatin1(text), ArrayName("cmdNext", index), textId);
    connect(b, &QPushButton::clicked, this, [this, index] { cmdNext_Click(index); });
    Place(b, forward ? 3495 : 2190, 4005, 1215, 375);
    return b;
  };
  // The label gets its English text and the size this needs; the tag carries the text id for
  // LocaliseForm, after which fit() sizes the label again.
  auto makeLabel = [](QWidget* owner, int textId, const char* text, int left, int top) {
    auto* l = new QLabel(QString::fromLatin1(text), owner);
    SetTag(l, textId);
    PlaceSized(l, left, top);
    return l;
  };
  // The pages lie on top of each other beside the picture.
  auto makePage = [this](int textId, const char* title, const char* name) {
    auto* page = new QGroupBox(QString::fromLatin1(title), this);
    page->setObjectName(QLatin1String(name));
    SetTag(page, textId);
    Place(page, 2490, 60, 4890, 4560);
    return page;
  };

  // Page 1: the controller type.
  frameStep1_ = makePage(4521, " Step 1 ", "frameStep1");
  {
    makeLabel(frameStep1_, 4522, "Choice current controller type.", 180, 360);
    auto* type = new QGroupBox(QStringLiteral(" Type "), frameStep1_);
    type->setObjectName(QStringLiteral("frameType"));
    SetTag(type, 4523);
    Place(type, 180, 690, 4530, 2850);
    int row = 0;
    for (const Option& o : kOptions) {
      auto* r = new QRadioButton(type);
      r->setObjectName(ArrayName("OptCon", o.index));
      SetTag(r, o.textId);
      r->setText(QString::fromLatin1(o.text));
      // The rows are 390 twips apart: the first at 330, the sixth at 2280, inside the box of 2850.
      PlaceSized(r, 210, 330 + 390 * row++);
    }
    makeButton(frameStep1_, 0, 4525, "Next >", true);
  }

  // Page 2: the serial port.
  frameStep2_ = makePage(4526, " Step 2 ", "frameStep2");
  {
    makeLabel(frameStep2_, 4527, "Choice current port.", 180, 360);
    auto* comm = new QGroupBox(QStringLiteral(" Serial(Comm) Port "), frameStep2_);
    comm->setObjectName(QStringLiteral("frameCOMM"));
    SetTag(comm, 4529);
    Place(comm, 180, 690, 4530, 960);
    makeLabel(comm, 3125, "Port No :", 180, 420)->setObjectName(QStringLiteral("lblPortNo"));
    cmbCOMM_ = new QComboBox(comm);
    cmbCOMM_->setObjectName(QStringLiteral("cmbCOMM"));
    for (int i = 1; i <= 16; ++i) cmbCOMM_->addItem(QString::number(i));
    cmbCOMM_->setGeometry(Px(1200), Px(360), Px(960), cmbCOMM_->sizeHint().height());
    // The device the chosen port opens, as Set Port shows it.
    QLabel* device = MakeDeviceLabel(comm);
    device->move(Px(2280), Px(420));
    // List index 0 is port 1, hence the + 1, here and when the file is written.
    const auto showDevice = [this, device] { ShowDevice(device, SerialPortDevice(cmbCOMM_->currentIndex() + 1)); };
    // With the label as context the connection ends when the label is destroyed, so the lambda
    // cannot use a dead pointer.
    connect(cmbCOMM_, &QComboBox::currentIndexChanged, device, showDevice);
    // Filling the list already selected its first entry, before the connection existed, so the
    // first device has to be shown by hand.
    showDevice();
    makeButton(frameStep2_, 2, 4524, "< Previous", false);
    makeButton(frameStep2_, 1, 4525, "Next >", true);
  }

  // The last page.
  frameStep4_ = makePage(4537, " Last Step ", "frameStep4");
  {
    const std::pair<int, const char*> lines[] = {
        {4538, "For use Velbric,"},
        {4539, "initial controller setting is finished."},
        {4540, "1. For change of controller, use <Set> menu ->"},
        {4541, "<Controller Type>"},
        {4542, "2. If controller error, reset controller setting"},
        {4543, "in <Set> menu -> <Set Port> menu"},
        {4544, "Check port setting and hardware."},
    };
    int row = 0;
    for (const auto& [id, text] : lines) makeLabel(frameStep4_, id, text, 180, 360 + 330 * row++);
    makeButton(frameStep4_, 7, 4524, "< Previous", false);
    makeButton(frameStep4_, 5, 4545, "End", true);
  }

  // Load.
  FlatControls(this);
  // The order matters: fit() measures captions, so the localised texts must be in before it, and
  // the centring below needs the final size that it leaves.
  LocaliseForm(this);
  fit();
  chosenType_ = 0;
  // Preselects QX-B1 Serial, the second row. chosenType_ stays 0 until Next on page 1 stores the
  // type of the checked option.
  OptCon(0)->setChecked(true);
  cmbCOMM_->setCurrentIndex(0);
  showPage(1);

  // Centred on the screen.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// Works from the inside out: it notes the designed distances, sizes the captions, then finds one
// button width and one page width for all pages, places the buttons from the right edge and grows
// the window last. The distances must be read before anything is resized, otherwise they would no
// longer be those of the design.
void frmFirst::fit() {
  BoxRoom window(this);
  const QList<QGroupBox*> pages{frameStep1_, frameStep2_, frameStep4_};
  // The room right of a page's contents, and of the buttons (at the page's right edge).
  const int pageRoom = BoxRoom(frameStep1_).right();
  const QPushButton* forward = cmdNext(0);
  // By design 4890 - 3495 - 1215 = 180 twips.
  const int buttonRoom = frameStep1_->width() - (forward->x() + forward->width());
  // The two buttons are on different pages, but the pages share one place and size, so their
  // positions can be compared.
  const int buttonGap = forward->x() - (cmdNext(2)->x() + cmdNext(2)->width());

  // Every caption as wide as its text; the boxes in a page grow to hold theirs.
  for (QLabel* l : findChildren<QLabel*>())
    if (l->objectName() != QLatin1String("picQX")) SizeToText(l);
  for (QRadioButton* r : findChildren<QRadioButton*>()) SizeToText(r);
  auto* type = findChild<QGroupBox*>(QStringLiteral("frameType"));
  auto* comm = findChild<QGroupBox*>(QStringLiteral("frameCOMM"));
  {
    // The list right of "Port No :", the device right of the list.
    const QLabel* port = comm->findChild<QLabel*>(QStringLiteral("lblPortNo"));
    auto* device = comm->findChild<QLabel*>(QStringLiteral("lblDevice"));
    // A label at 12 that is 70 wide, with the list at 80, gives 12 + 70 + 4 - 80 = 6 pixels of
    // shift. A label that ends early enough gives a negative number, and the list keeps its place.
    const int shift = std::max(0, port->x() + port->width() + 4 - cmbCOMM_->x());
    cmbCOMM_->move(cmbCOMM_->x() + shift, cmbCOMM_->y());
    device->move(device->x() + shift, device->y());
  }
  for (QGroupBox* box : {type, comm}) {
    BoxRoom room(box);
    WidenToText(box);
    room.Grow();
  }

  // The buttons of all pages have one width: Next, End and Previous stand at the same places
  // on every page, in every language.
  int buttonWidth = forward->width();
  // The widest caption on any page decides, hidden pages included.
  for (QPushButton* b : findChildren<QPushButton*>()) buttonWidth = std::max(buttonWidth, WidthForText(b));
  // The pages have one width: the widest contents with their room, and the buttons.
  int pageWidth = frameStep1_->width();
  for (QGroupBox* page : pages) {
    pageWidth = std::max(pageWidth, WidthForText(page));
    // Buttons are left out because they are placed from the right edge once the width is known;
    // counting their present places would mix up cause and result.
    for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!qobject_cast<QPushButton*>(c)) pageWidth = std::max(pageWidth, c->x() + c->width() + pageRoom);
  }
  // The page must also hold two buttons side by side, with the left margin of the type box before
  // them. In the design this is 180 + 2 * 1215 + 90 + 180 = 2880 twips, well below the 4890 of the
  // page, so it matters only for long captions.
  pageWidth = std::max(pageWidth, type->x() + 2 * buttonWidth + buttonGap + buttonRoom);
  for (QGroupBox* page : pages) {
    page->resize(pageWidth, page->height());
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
      // A button missing here is placed as a backward one, so a new forward button has to be added
      // to this test.
      const bool isForward = b == cmdNext(0) || b == cmdNext(1) || b == cmdNext(5);
      // For a page of 326 pixels, room 12, width 81 and gap 6, the forward button starts at 326 -
      // 12 - 81 = 233 and Previous at 233 - 87 = 146.
      const int x = pageWidth - buttonRoom - buttonWidth - (isForward ? 0 : buttonWidth + buttonGap);
      b->setGeometry(x, b->y(), buttonWidth, b->height());
    }
  }
  // The boxes in the pages span them.
  for (QGroupBox* box : {type, comm}) box->resize(std::max(box->width(), pageWidth - 2 * box->x()), box->height());
  // The room was taken at the top of this method, so the window keeps its designed margin right of
  // the widened pages.
  window.Grow();
}

// A number that no option has gives 3, the type of the option that is preselected.
int frmFirst::ConTypeOfOption(int index) {
  for (const Option& o : kOptions)
    if (o.index == index) return o.conType;
  return 3;
}

// Found by the object name given in the constructor, so a renamed button is no longer found. The
// numbers have gaps: 3, 4 and 6 give nullptr.
QPushButton* frmFirst::cmdNext(int index) const { return findChild<QPushButton*>(ArrayName("cmdNext", index)); }

QRadioButton* frmFirst::OptCon(int index) const { return findChild<QRadioButton*>(ArrayName("OptCon", index)); }

// There is no page 3; the last page is number 4, as its frame is named.
QGroupBox* frmFirst::page(int n) const {
  switch (n) {
    case 1: return frameStep1_;
    case 2: return frameStep2_;
    case 4: return frameStep4_;
    default: return nullptr;
  }
}

// Shows one page and makes its forward button the default, so that Enter leads on through the
// wizard. The default must move with the page, or it would stay with a button that is now hidden.
void frmFirst::showPage(int n) {
  frameStep1_->setVisible(n == 1);
  frameStep2_->setVisible(n == 2);
  frameStep4_->setVisible(n == 4);
  QPushButton* next = n == 1 ? cmdNext(0) : n == 2 ? cmdNext(1) : cmdNext(5);
  next->setDefault(true);
  next->setFocus();
}

// Next leads from page 1 to 2 to 4, and Previous back along the same way. End can be reached only
// through Next on page 1, so a type has been stored before the file is written.
void frmFirst::cmdNext_Click(int index) {
  switch (index) {
    case 0:
      // Radio buttons in one box exclude each other, so just one option matches. Going back to
      // page 1 and choosing again overwrites the earlier type.
      for (const Option& o : kOptions)
        if (OptCon(o.index)->isChecked()) chosenType_ = o.conType;
      showPage(2);
      break;
    case 1: showPage(4); break;
    case 2: showPage(1); break;
    case 7: showPage(2); break;
    case 5:
      // The port is read only now, so a change made after going back to page 2 counts. The wizard
      // is accepted whatever the result; result_ keeps the exact outcome and written_ tells
      // whether the file was created.
      result_ = CreateSettingsFile(iniPath_, DefaultSettingsFile(chosenType_, cmbCOMM_->currentIndex() + 1));
      written_ = result_ == SettingsWrite::Written;
      accept();
      break;
    default: break;
  }
}

bool RunFirstRunWizard(QWidget* parent, const QString& iniPath) {
  frmFirst w(iniPath, parent);
  // exec returns once End has accepted the dialog or closing it has rejected it.
  return w.exec() == QDialog::Accepted;
}

}  // namespace velbric::linkui
