/*
 * Shows compile progress in a window and keeps events flowing during waits. AttachQtHost installs
 * two handlers on a control: the compile callback fetches the thread's window, updates it and
 * pumps events, and the delay handler blocks its caller in a nested event loop.
 */
#include "velbric/compiler/qt_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace velbric::compiler {

CompileProgressWindow::CompileProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmCompile"));
  setWindowTitle(QStringLiteral(u"목적코드 생성 중..."));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("PB"));
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  label_ = new QLabel(QStringLiteral("0%"), this);
  label_->setObjectName(QStringLiteral("lblpercent"));
  // Reserves room for the widest text, so the bar keeps its width while the digits grow from 0% to
  // 100%.
  label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* row = new QHBoxLayout(this);
  row->addWidget(bar_, 1);
  row->addWidget(label_);
  setFixedSize(320, sizeHint().height());
  ChangeValue(0);
}

void CompileProgressWindow::ChangeValue(int percent) {
  label_->setText(QString::number(percent) + QLatin1Char('%'));
  bar_->setValue(percent);
}

CompileProgressWindow& ThreadCompileProgressWindow() {
  // The QPointer turns null when the window is destroyed, so the next call builds a new one rather
  // than returning a dangling reference.
  thread_local QPointer<CompileProgressWindow> window;
  if (!window) window = new CompileProgressWindow;
  return *window;
}

void AttachQtHost(VELBRICv2& basic) {
  basic.SetCompileCallback([](CompilePhase phase, int16_t percent) {
    CompileProgressWindow& w = ThreadCompileProgressWindow();
    switch (phase) {
      case CompilePhase::Begin:
        w.ChangeValue(0);
        w.show();
        break;
      case CompilePhase::Yield:
        w.ChangeValue(percent);
        break;
      case CompilePhase::End:
        w.hide();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  basic.SetDelayHandler([](int32_t milliseconds) {
    QEventLoop loop;
    // The quit can only arrive once exec runs the loop, so even a wait of 0 ms ends.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  });
}

}  // namespace velbric::compiler
