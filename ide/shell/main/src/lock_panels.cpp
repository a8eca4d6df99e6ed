#include "lock_panels.h"

#include <QApplication>
#include <QKeyEvent>

#include "velbric/keyboard_locks.h"

namespace velbric {

LockPanels::LockPanels(QLabel* caps, QLabel* num, QObject* parent) : QObject(parent), caps_(caps), num_(num) {
  qApp->installEventFilter(this);
  // A lock switched while another program had the keyboard shows once this one is back, and
  // the slow poll catches the rest.
  poll_.setInterval(1000);
  connect(&poll_, &QTimer::timeout, this, &LockPanels::refresh);
  refresh();
}

void LockPanels::refresh() {
  const std::optional<KeyboardLocks> locks = ReadKeyboardLocks();
  if (caps_) caps_->setEnabled(!locks || locks->caps);
  if (num_) num_->setEnabled(!locks || locks->num);
  if (locks && !poll_.isActive()) poll_.start();
  if (!locks) poll_.stop();
}

bool LockPanels::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock) refresh();
      break;
    }
    case QEvent::ApplicationActivate:
      refresh();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velbric
