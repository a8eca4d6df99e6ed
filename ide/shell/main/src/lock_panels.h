#pragma once
// The status bar's CAPS and NUM panels follow the keyboard's lock state where the display
// tells it (lit while on, greyed while off); elsewhere they keep their normal text.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace velbric {

class LockPanels : public QObject {
 public:
  LockPanels(QLabel* caps, QLabel* num, QObject* parent);
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QLabel> caps_, num_;
  QTimer poll_;
};

}  // namespace velbric
