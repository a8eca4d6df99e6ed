/*
 * Two modal dialogs and the check that stands before any web address they open. Both dialogs fill
 * themselves in their constructors and centre on their owner, and both watch plain labels through
 * an event filter, because a QLabel has no click signal of its own. In the about box a double
 * click on the info text leads to a prompt, and a matching code is reported outward as a signal.
 * The notice shows a text it was handed and stores it in the cache as it closes, which is what
 * keeps the same text from counting as new later.
 */
#include "velbric/mainwindow/about.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "velbric/mainwindow/update_info.h"
#include "velbric/messages.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric {

namespace {
void Tag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }
const char kBlue[] = "color: #0000ff;";
const char kRed[] = "color: #ff0000;";
}  // namespace

// The blank title is set here because windowHandle() is null until the native window exists. It
// goes to the QWindow alone, so windowTitle() stays empty and the test holds again at a later
// show.
void FrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The box's title is empty, and the platform would fill an empty title with the program's
  // name: the window system is given a blank one instead.
  if (windowTitle().isEmpty() && windowHandle()) windowHandle()->setTitle(QStringLiteral(" "));
}

// Silently does nothing for text that fails strict parsing or has another scheme, such as a file
// address or a bare host name. Blanks around the address are dropped first.
void OpenWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return;
  ShellOpen(url.toString(), nullptr);
}

FrmAbout::FrmAbout(QWidget* owner, const QString& specialMenuCode) : QDialog(owner), code_(specialMenuCode) {
  setObjectName(QStringLiteral("frmAbout"));
  Tag(this, 1001);  // no table holds 1001: the title stays empty
  setWindowTitle(QString());
  // A fixed box without size buttons and without a close command.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("picTop"));
  top->setAutoFillBackground(true);
  QPalette pal = top->palette();
  pal.setColor(QPalette::Window, Qt::white);
  top->setPalette(pal);
  lblHeader = new QLabel(top);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setTextFormat(Qt::PlainText);
  lblHeader->setText(LoadText(3051) + '\n' + LoadText(3052));
  auto* topLayout = new QVBoxLayout(top);
  topLayout->addWidget(lblHeader);

  lblInfo = new QLabel(this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setTextFormat(Qt::PlainText);
  lblInfo->setWordWrap(true);
  // The numbers are not padded, so 2, 7 and 2 show as "Ver. 2.7.2".
  lblInfo->setText(LoadText(3053) + QStringLiteral("\n\n") + LoadText(3054) + QStringLiteral("\n\n") + LoadText(3055) +
                   QStringLiteral("\nVer. ") + QString::number(kVersionMajor) + '.' + QString::number(kVersionMinor) +
                   '.' + QString::number(kVersionRevision));
  lblInfo->installEventFilter(this);

  label2 = new QLabel(this);
  label2->setObjectName(QStringLiteral("Label2"));
  Tag(label2, 3056);
  label2->setTextFormat(Qt::PlainText);
  label2->setText(LoadText(3056));
  label2->setStyleSheet(QLatin1String(kBlue));
  label2->setCursor(Qt::PointingHandCursor);
  label2->installEventFilter(this);

  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("cmdOk"));
  Tag(ok, 11);
  ok->setText(LoadText(11));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The close box a window manager draws all the same closes the box as OK does.
  RemoveCloseMenu(this, ok);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(label2);
  bottom->addStretch(1);
  bottom->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(top);
  auto* middle = new QVBoxLayout;
  middle->setContentsMargins(12, 8, 12, 0);
  middle->addWidget(lblInfo);
  middle->addLayout(bottom);
  layout->addLayout(middle);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ok->setFocus();

  // The size must be settled before centring, as width() and height() enter the sum: an owner 1000
  // wide at left 100 and a box 400 wide give 100 + 600 / 2 = 400.
  if (owner) {
    adjustSize();
    const QRect o = owner->frameGeometry();
    move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
  }
}

bool FrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblInfo && event->type() == QEvent::MouseButtonDblClick) {
    askAccessCode();
    return true;
  }
  // The label's events are only observed: they go on to the base filter and then to the label
  // itself.
  if (watched == label2) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      label2->setStyleSheet(QLatin1String(kRed));
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // Any button's release restores the colour, but only a left release inside the label opens
      // the address. Pressing, dragging off and letting go therefore cancels. Both rect() and
      // position() are in the label's own coordinates.
      label2->setStyleSheet(QLatin1String(kBlue));
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton && label2->rect().contains(me->position().toPoint()))
        OpenWebAddress(LoadText(3056));
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmAbout::askAccessCode() {
  const std::optional<QString> typed =
      Messages().inputBox(this, QStringLiteral("Type Number :"), QStringLiteral("Password"), QString());
  // The match is exact, including case and blanks, and a wrong code gives no message. An empty
  // code_ must be excluded, or confirming the empty prompt would match it.
  if (typed && !code_.isEmpty() && *typed == code_) emit specialMenuRevealed();
}

// Escape is accepted here so that it neither reaches QDialog nor travels on to the owner. Other
// keys keep QDialog's handling, such as Enter pressing the default button.
void FrmAbout::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's close event ends in reject(), and the dialog stays open when that leaves it visible.
// OK calls accept(), which does not pass through here.
void FrmAbout::reject() {}

FrmWebInfo::FrmWebInfo(QWidget* owner, const QString& text, const QString& cachePath,
                       const QString& productWebAddress)
    : QDialog(owner), text_(text), cachePath_(cachePath) {
  setObjectName(QStringLiteral("frmWebInfo"));
  Tag(this, 4);
  setWindowTitle(LoadText(4));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  c = new QLabel(this);
  c->setObjectName(QStringLiteral("c"));
  c->setTextFormat(Qt::PlainText);
  c->setText(LoadText(6) + QStringLiteral(" : ") + QString::number(kVersionMajor) + '.' +
             QString::number(kVersionMinor));
  t = new QPlainTextEdit(this);
  t->setObjectName(QStringLiteral("t"));
  t->setReadOnly(true);
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  t->setPlainText(text);  // shown as plain text, never interpreted
  l = new QLabel(this);
  l->setObjectName(QStringLiteral("l"));
  Tag(l, 5);
  l->setTextFormat(Qt::PlainText);
  l->setText(LoadText(5));
  w = new QLabel(this);
  w->setObjectName(QStringLiteral("w"));
  w->setTextFormat(Qt::PlainText);
  w->setText(productWebAddress);
  w->setStyleSheet(QLatin1String(kBlue));
  w->setCursor(Qt::PointingHandCursor);
  w->installEventFilter(this);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(l);
  bottom->addWidget(w);
  bottom->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(c);
  layout->addWidget(t, 1);
  layout->addLayout(bottom);
  resize(480, 320);
  if (owner) {
    const QRect o = owner->frameGeometry();
    move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
  }
  // Clicks open this copy, not the label's text.
  address_ = productWebAddress;
  FlatControls(this);
}

bool FrmWebInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == w && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) OpenWebAddress(address_);
  }
  return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end in done(), so the close box also writes the cache. The flag is
// set before the write, so a second call, even while the warning is up, neither writes nor warns
// again. A failed write does not keep the notice open.
void FrmWebInfo::done(int result) {
  if (!cacheWritten_) {
    cacheWritten_ = true;
    QString error;
    if (!WriteUpdateCache(cachePath_, text_, &error))
      Messages().message(this, LoadText(4011) + cachePath_ + (error.isEmpty() ? QString() : QStringLiteral(" (") + error + ')'),
                         MessageService::Buttons::Ok, MessageService::Icon::Warning, LoadText(4));
  }
  QDialog::done(result);
}

}  // namespace velbric
