#include "velbric/window_helpers.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include "velbric/localise.h"

namespace velbric {
namespace {

constexpr char kFlatProperty[] = "velbricFlatBorder";

std::function<void(const QString&)>& HelpViewer() {
  static std::function<void(const QString&)> viewer;
  return viewer;
}

std::function<void(const QUrl&)>& UrlOpener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
}

void OpenUrl(const QUrl& url) {
  if (UrlOpener())
    UrlOpener()(url);
  else
    QDesktopServices::openUrl(url);
}

// Which controls get the flat border: buttons, text boxes, list boxes, tree views, progress
// bars and picture boxes (a plain QFrame; a separator line stays a line).
bool TakesFlatBorder(const QWidget* w) {
  if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
      qobject_cast<const QListView*>(w) || qobject_cast<const QTreeView*>(w) ||
      qobject_cast<const QProgressBar*>(w))
    return true;
  if (qstrcmp(w->metaObject()->className(), "QFrame") != 0) return false;
  const QFrame::Shape shape = static_cast<const QFrame*>(w)->frameShape();
  return shape != QFrame::HLine && shape != QFrame::VLine;
}

// Takes the closing that comes from the window system: it clicks the window's close button
// when the window has one, else it refuses it. The program's own close() goes on.
class CloseGuard : public QObject {
 public:
  using QObject::QObject;
  void SetCloseButton(QAbstractButton* button) { closeButton_ = button; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Close && e->spontaneous()) {
      e->ignore();
      // The click runs once this close event has ended: Qt would take a close started inside
      // it for part of it and do nothing.
      if (closeButton_)
        QMetaObject::invokeMethod(
            closeButton_, [button = closeButton_] {
              if (button && button->isEnabled()) button->click();
            },
            Qt::QueuedConnection);
      return true;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  QPointer<QAbstractButton> closeButton_;
};

}  // namespace

void FlatBorder(QWidget* control) {
  if (!control) return;
  if (auto* frame = qobject_cast<QFrame*>(control)) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
  } else {
    control->setStyleSheet(control->styleSheet() + QStringLiteral("\nborder: 1px solid palette(dark);"));
  }
  control->setProperty(kFlatProperty, true);
}

bool HasFlatBorder(const QWidget* control) { return control && control->property(kFlatProperty).toBool(); }

void FlatControls(QWidget* form) {
  if (!form) return;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (TakesFlatBorder(w)) FlatBorder(w);
}

void RemoveCloseMenu(QWidget* form, QAbstractButton* closeButton) {
  if (!form) return;
  const bool visible = form->isVisible();
  Qt::WindowFlags flags = form->windowFlags();
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  flags &= ~Qt::WindowCloseButtonHint;
  form->setWindowFlags(flags);
  // The guard is the form's only child of that name.
  auto* guard = static_cast<CloseGuard*>(
      form->findChild<QObject*>(QStringLiteral("velbricCloseGuard"), Qt::FindDirectChildrenOnly));
  if (!guard) {
    guard = new CloseGuard(form);
    guard->setObjectName(QStringLiteral("velbricCloseGuard"));
    form->installEventFilter(guard);
  }
  guard->SetCloseButton(closeButton);
  if (visible) form->show();
}

void ShowHelp(const QString& file, const QString& topic) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  QString path = file.trimmed();
  if (!topic.isEmpty()) path += QStringLiteral("::/") + topic.trimmed();
  if (HelpViewer()) {
    HelpViewer()(path);
    return;
  }
  // The desktop's help viewer opens the file; the topic cannot be passed on through it.
  OpenUrl(QUrl::fromLocalFile(QFileInfo(file.trimmed()).absoluteFilePath()));
}

void ShellOpen(const QString& target, QWidget*) {
  const QString t = target.trimmed();
  if (t.isEmpty()) return;
  const QUrl url(t, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto"))) {
    OpenUrl(url);
    return;
  }
  if (scheme == QLatin1String("file") && url.isValid()) {
    if (QFileInfo::exists(url.toLocalFile())) OpenUrl(url);
    return;
  }
  // A local document (a drive letter such as "C:" parses as a scheme: test the file too).
  if (QFileInfo::exists(t)) OpenUrl(QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath()));
}

void SetHelpViewer(std::function<void(const QString&)> viewer) { HelpViewer() = std::move(viewer); }
void SetUrlOpener(std::function<void(const QUrl&)> opener) { UrlOpener() = std::move(opener); }

// ---------------------------------------------------------------------------------------
// The please-wait window. Sizes are the designed twips at 15 twips per pixel.

WaitWindow::WaitWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      label_(new QLabel(this)),
      pb_(new QProgressBar(this)),
      timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("frmWait"));
  setFixedSize(361, 68);  // 5415 x 1020
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 0xC0));
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);

  label_->setObjectName(QStringLiteral("Label1"));
  label_->setProperty("Tag", QStringLiteral("4534"));
  label_->setAlignment(Qt::AlignCenter);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  pb_->setObjectName(QStringLiteral("pb"));
  pb_->setGeometry(20, 40, 325, 13);  // 300,600 4875 x 195
  pb_->setRange(0, 100);
  pb_->setValue(0);
  pb_->setTextVisible(false);

  timer_->setInterval(10);
  connect(timer_, &QTimer::timeout, this, &WaitWindow::tick);

  LocaliseForm(this);
  label_->adjustSize();
  label_->move((width() - label_->width()) / 2, 16);  // centred on 2700, 240
  timer_->start();
}

WaitWindow::~WaitWindow() { timer_->stop(); }

void WaitWindow::tick() {
  ++counter_;
  if (counter_ > 100) counter_ = 0;
  pb_->setValue(counter_);
}

void WaitWindow::closeEvent(QCloseEvent* e) {
  timer_->stop();
  QWidget::closeEvent(e);
}

void WaitWindow::showEvent(QShowEvent* e) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  QWidget::showEvent(e);
}

void WaitWindow::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  QPainter p(this);
  p.setPen(Qt::white);
  p.setBrush(Qt::NoBrush);
  p.drawRect(2, 4, 357 - 1, 61 - 1);  // Shape1: 30,60 5355 x 915
}

QFont FittingFont(const QFont& font, const std::function<bool(const QFont&)>& fits) {
  if (fits(font)) return font;
  QFont f = font;
  for (int stretch = 95; stretch >= 80; stretch -= 5) {
    f.setStretch(stretch);
    if (fits(f)) return f;
  }
  for (int px = QFontInfo(font).pixelSize() - 1; px >= 7; --px) {
    f.setPixelSize(px);
    if (fits(f)) return f;
  }
  return f;
}

}  // namespace velbric
